/*
 * Shows tags as chips on a wrapping row, or a hint when there are none, with an optional field for
 * a new tag. A click changes no chip here: it emits toggled, and the owner answers by calling
 * show() with the new set. The text of the new tag goes the same way, out through newTagEdited and
 * back through setNewTag().
 */
#include "campaigns/settings/TagArea.h"

#include "campaigns/settings/TagChip.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "tables/layouts/FlowRow.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace vto::settingstab {

namespace {

constexpr double chipSpacing = Tokens::Space::s1_5;
constexpr int newTagWidth = 240;

} // namespace

TagArea::TagArea(bool adding, QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  empty_ = new TextBlock(adding ? QStringLiteral("No tags yet. Type one below.")
                                : QStringLiteral("No tags yet. Tag inboxes on the Accounts page."),
                         vtoText(Tokens::Typography::small, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop, this);
  flow_ = new QWidget(this);
  flowLayout_ = new FlowRow(chipSpacing, flow_);
  column->addWidget(empty_);
  column->addWidget(flow_);
  if (adding) {
    newTag_ = new VtoTextField(QStringLiteral("New tag, then Return"), QString(),
                               QString(Icons::tag), 32, false, true, this);
    newTag_->setFixedWidth(newTagWidth);
    newTag_->editor()->setAccessibleName(QStringLiteral("New tag"));
    connect(newTag_, &VtoTextField::textChanged, this, &TagArea::newTagEdited);
    connect(newTag_, &VtoTextField::submitted, this, &TagArea::newTagSubmitted);
    column->addWidget(newTag_, 0, Qt::AlignLeft);
  }
}

void TagArea::show(const QList<QString> &choices, const QSet<QString> &on) {
  empty_->setVisible(choices.isEmpty());
  flow_->setVisible(!choices.isEmpty());
  if (choices != choices_) {
    choices_ = choices;
    for (TagChip *chip : std::as_const(chips_)) {
      // show() may run inside a chip's own click, so the chip must not be destroyed on the spot.
      // deleteLater() waits for the event loop, and hiding takes the old chip off the screen until
      // then.
      chip->hide();
      chip->deleteLater();
    }
    chips_.clear();
    chips_.reserve(choices.size());
    for (const QString &tag : choices) {
      auto *chip = new TagChip(tag, on.contains(tag), flow_);
      connect(chip, &QAbstractButton::clicked, this, [this, tag] { emit toggled(tag); });
      flowLayout_->addWidget(chip);
      chips_.append(chip);
    }
    // The new chips got their state in the constructor, so the loop below has nothing to add.
    return;
  }
  for (TagChip *chip : std::as_const(chips_)) {
    chip->setOn(on.contains(chip->text()));
  }
}

void TagArea::setNewTag(const QString &text) {
  // The field exists only in an area made for adding; equal text is not written back while the
  // user types.
  if (newTag_ != nullptr && newTag_->text() != text) {
    newTag_->setText(text);
  }
}

} // namespace vto::settingstab
