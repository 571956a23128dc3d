/*
 * Collects a list of tags in a modal, from typing in the editor or from clicking offered chips,
 * and hands it to a callback on confirm. Both sources end in one setter, which keeps the list, the
 * editor and the confirm button in step and redraws the chips when the list has changed. The chips
 * are derived from the offered tags minus the chosen ones, so they are rebuilt rather than edited
 * in place. Confirming copies the list, closes the modal and then calls back, because the modal
 * may not outlive its own closing.
 */
#include "accounts/bulk/BulkTagsModal.h"

#include "accounts/detail/TagEditor.h"
#include "core/AppModel.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "tables/layouts/FlowRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double bulkTagsWidth = 420;
constexpr int bulkTagsSpacing = 16;
constexpr int bulkTagsButtonGap = 8;
constexpr double bulkTagsChipGap = 6;
constexpr double bulkTagsChipPadX = 8;
constexpr double bulkTagsChipPadY = 4;

// Measuring and drawing both take their style from here, so a chip's size always fits the text it
// paints.
VtoTextStyle bulkTagsChipStyle() {
  VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::textSecondary);
  style.type.weight = QFont::Medium;
  return style;
}

// One offered tag: its text in a bordered capsule, clicked as a whole.
class BulkTagsChip final : public QAbstractButton {
public:
  BulkTagsChip(const QString &tag, QWidget *parent) : QAbstractButton(parent) {
    setText(tag);
    setAccessibleName(QStringLiteral("Add ") + tag);
    setFocusPolicy(Qt::TabFocus);
    // Fixed both ways, so that a layout gives the chip exactly its size hint and the capsule hugs
    // its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyPointer(this, VtoCursor::link);
  }

  QSize sizeHint() const override {
    const QSizeF text = bulkTagsChipStyle().measure(this->text());
    // Rounded up so that a fraction never clips the text: a text 41.2 wide needs 41.2 + 16 = 57.2
    // and gets 58.
    return QSize(int(std::ceil(text.width() + 2 * bulkTagsChipPadX)),
                 int(std::ceil(text.height() + 2 * bulkTagsChipPadY)));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const QRectF capsule(rect());
    // Half the height makes the two ends full half circles.
    const double radius = capsule.height() / 2;
    // The fill is the only mark of keyboard focus, which Tab can bring here but a click does not.
    if (hasFocus()) {
      ControlPaint::fill(painter, capsule, radius, Palette::neutralSoft.resolved(scheme));
    }
    ControlPaint::strokeInside(painter, capsule, radius, Palette::borderSubtle.resolved(scheme));
    // The insets are the paddings that sizeHint added, so the two must change together.
    bulkTagsChipStyle().draw(
        painter,
        capsule.adjusted(bulkTagsChipPadX, bulkTagsChipPadY, -bulkTagsChipPadX, -bulkTagsChipPadY),
        text(), scheme, Qt::AlignLeft | Qt::AlignVCenter);
  }
};

} // namespace

BulkTagsModal::BulkTagsModal(const QString &text, QList<QString> offered, const QString &confirm,
                             ButtonVariant tone, bool needsOne,
                             std::function<void(QStringList)> done, AppModel *model,
                             QWidget *parent)
    : QWidget(parent), offered_(std::move(offered)), needsOne_(needsOne), done_(std::move(done)),
      model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(bulkTagsSpacing);
  column->addWidget(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted),
                                  true, Qt::AlignLeft | Qt::AlignTop));

  editor_ = new TagEditor;
  column->addWidget(new VtoField(QStringLiteral("Tags"), std::nullopt, std::nullopt, editor_));

  chips_ = new QWidget;
  flow_ = new FlowRow(bulkTagsChipGap, chips_);
  column->addWidget(chips_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(bulkTagsButtonGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  confirm_ = new VtoButton(confirm, std::nullopt, tone, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  connect(editor_, &TagEditor::tagsChanged, this,
          [this](const QStringList &tags) { setTags(tags); });
  connect(confirm_, &VtoButton::clicked, this, &BulkTagsModal::submit);
  connect(cancel_, &VtoButton::clicked, this, [this] { close(); });
  // The list is already empty, so this call finds no change and builds no chips. It is needed for
  // the confirm button, which starts disabled when a tag is required; the chips come from the
  // explicit call below.
  setTags({});
  rebuildSuggestions();
  editor_->field()->setFocus();
}

BulkTagsModal *BulkTagsModal::open(const QString &title, const QString &text,
                                   QList<QString> offered, const QString &confirm,
                                   ButtonVariant tone, bool needsOne,
                                   std::function<void(QStringList)> done, AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  BulkTagsModal *content = nullptr;
  // The builder moves `offered` and `done` out of this call's parameters and writes `content` by
  // reference, so it has to run before present returns.
  model->overlays()->present(title, std::nullopt, bulkTagsWidth, [&] {
    content = new BulkTagsModal(text, std::move(offered), confirm, tone, needsOne, std::move(done),
                                model);
    return content;
  });
  return content;
}

QStringList BulkTagsModal::suggestions() const {
  QStringList out;
  for (const QAbstractButton *chip : shown_) {
    out << chip->text();
  }
  return out;
}

QAbstractButton *BulkTagsModal::suggestion(const QString &tag) const {
  for (QAbstractButton *chip : shown_) {
    if (chip->text() == tag) {
      return chip;
    }
  }
  return nullptr;
}

// The one place where tags_ is replaced. The comparison has to come before the move, and it is by
// order as well as content, so a reordered list also counts as a change.
void BulkTagsModal::setTags(QStringList tags) {
  const bool changed = tags_ != tags;
  tags_ = std::move(tags);
  editor_->setTags(tags_);
  confirm_->setEnabled(!(needsOne_ && tags_.isEmpty()));
  if (changed) {
    rebuildSuggestions();
  }
}

void BulkTagsModal::rebuildSuggestions() {
  // The chip clicked may be the one being replaced: let it finish its click first.
  for (QAbstractButton *chip : std::as_const(shown_)) {
    // Leaving the layout and hiding take effect at once, while the deletion waits for the event
    // loop, so the old chips don't show beside the new ones in the meantime.
    flow_->removeWidget(chip);
    chip->hide();
    chip->deleteLater();
  }
  shown_.clear();
  for (const QString &tag : std::as_const(offered_)) {
    // The cap counts chips shown, not tags looked at. With 35 offered and 3 of them chosen, 30 of
    // the remaining 32 show, and choosing one more lets the next one in.
    if (shown_.size() == shownSuggestions) {
      break;
    }
    // The match is case-sensitive: choosing "sales" leaves an offered "Sales" on show.
    if (tags_.contains(tag)) {
      continue;
    }
    auto *chip = new BulkTagsChip(tag, chips_);
    flow_->addWidget(chip);
    shown_.append(chip);
    // The tag is captured by value, because the loop's reference would not outlast this function.
    connect(chip, &QAbstractButton::clicked, this, [this, tag] {
      if (!tags_.contains(tag)) {
        QStringList next = tags_;
        next.append(tag);
        setTags(next);
      }
    });
  }
  chips_->setVisible(!shown_.isEmpty());
}

void BulkTagsModal::submit() {
  // The same condition that disables the confirm button, repeated because submit is public and can
  // be called without a click.
  if (needsOne_ && tags_.isEmpty()) {
    return;
  }
  // Only once, and only after this modal has closed (which may delete it).
  auto done = std::exchange(done_, nullptr);
  // Copied while the modal surely exists; after the close tags_ may be gone.
  const QStringList tags = tags_;
  if (!close()) {
    done_ = std::move(done);
    return;
  }
  if (done) {
    done(tags);
  }
}

// A false result means nothing was dismissed, and submit relies on that to keep its callback.
bool BulkTagsModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
    return true;
  }
  return false;
}

} // namespace vto
