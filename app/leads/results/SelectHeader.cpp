/*
 * Draws the tick box above a lead table's select column, with a chevron menu beside it, and turns
 * clicks into selection calls on the result set. State runs in a circle: a click or a menu choice
 * calls selectLoaded() or selectFirst(), the result set signals its change, and follow() works out
 * the box again from the result set. The header therefore doesn't tick itself. The menu offers the
 * loaded rows, some fixed counts and a dialog for a custom count. Menu actions and dialog hold the
 * result set and the model through QPointers, as either may go away while they are open.
 */
#include "leads/results/SelectHeader.h"

#include "core/AppModel.h"
#include "leads/LeadResults.h"
#include "leads/pickers/ListPicker.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

// Menu order. These go straight to selectFirst() without the dialog's range check, so they should
// stay within selectCustomMost.
constexpr qint64 selectPresets[] = {100, 500, 1000, 10000, 50000};
// The hint, the range message and the check all read this one value.
constexpr qint64 selectCustomMost = 100000;
constexpr double selectBoxSide = 16;
constexpr double selectBoxRadius = 4;
constexpr double selectBoxTint = 0.025;
constexpr double selectMarkSize = 12;
constexpr double selectMarkStroke = 2.5;

// The menu's face: a chevron that turns while the menu is open.
class SelectHeaderChevron final : public QWidget {
public:
  explicit SelectHeaderChevron(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedSize(SelectHeader::menuWidth, SelectHeader::frameHeight);
    // Lets clicks fall through to the menu button that this face lies on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setOpen(bool open) {
    open_ = open;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (open_) {
      // Turns the chevron about the widget's middle: the corner at 0,0 lands on the opposite
      // corner. Without the two shifts it would turn about the top left corner and be drawn
      // outside the widget.
      painter.translate(width() / 2.0, height() / 2.0);
      painter.rotate(180);
      painter.translate(-width() / 2.0, -height() / 2.0);
    }
    Icon(QString(Icons::chevronDown), 12, 2.25)
        .paint(painter, QRectF(rect()), Palette::textMuted.resolved(schemeFor(this)));
  }

private:
  bool open_ = false;
};

// Makes a plain menu item. Just the id, the label and the action differ between the header's
// items; every other option is left off.
VtoMenuItem selectHeaderItem(const QString &id, const QString &label, std::function<void()> run) {
  return VtoMenuItem(id, label, std::nullopt, false, false, std::nullopt, false, false,
                     std::nullopt, std::move(run));
}

// "Select leads": the count field with its hint or range message, Cancel and Select.
class SelectCustomModal final : public QWidget {
public:
  // The order counts: the field has to exist before the box that wraps it, and all three widgets
  // before the closing render(), which sets the button's first state.
  SelectCustomModal(LeadResults *results, AppModel *model) : results_(results), model_(model) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(Tokens::Space::s5));
    field_ =
        new VtoTextField(QStringLiteral("e.g. 2500"), QString(), std::nullopt, 36, true, false);
    field_->setAccessibleName(QStringLiteral("How many"));
    box_ = new VtoField(QStringLiteral("How many"), hint(), std::nullopt, field_);
    column->addWidget(box_);
    auto *row = new QHBoxLayout;
    row->setSpacing(int(Tokens::Space::s2));
    row->addStretch(1);
    auto *cancel = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                                 ButtonSize::md);
    select_ = new VtoButton(QStringLiteral("Select"), std::nullopt, ButtonVariant::primary,
                            ButtonSize::md);
    row->addWidget(cancel);
    row->addWidget(select_);
    column->addLayout(row);
    connect(cancel, &VtoButton::clicked, this, [this] { close(); });
    connect(select_, &VtoButton::clicked, this, [this] { submit(); });
    // The field's own submit doesn't pass through the button, so it arrives even while the button
    // is disabled. submit() checks the number again for that reason.
    connect(field_, &VtoTextField::submitted, this, [this] { submit(); });
    connect(field_, &VtoTextField::textChanged, this,
            [this](const QString &typed) { edited(typed); });
    render();
  }

  VtoButton *selectButton() const { return select_; }

private:
  static QString hint() {
    return QStringLiteral("Up to ") + Format::num(selectCustomMost) + QStringLiteral(" at a time.");
  }

  // The range message, or none for an empty field or a number in range.
  std::optional<QString> rangeError() const {
    const QString value = field_->text();
    if (value.isEmpty()) {
      return std::nullopt;
    }
    const std::optional<qint64> parsed = ListPicker::capValue(value);
    if (!parsed || *parsed < 1 || *parsed > selectCustomMost) {
      return QStringLiteral("A whole number from 1 to ") + Format::num(selectCustomMost);
    }
    return std::nullopt;
  }

  // Numeric characters stay as typed; the range message says when they are no number.
  void edited(const QString &typed) {
    // The editor is settled first, so that render() judges the text the field really holds.
    showKeptNumbers(field_->editor(), Format::digitsOnly(typed));
    render();
  }

  // Shows either the message or the hint. The button needs its own test for an empty field,
  // because rangeError() lets that through.
  void render() {
    const std::optional<QString> error = rangeError();
    box_->setError(error);
    box_->setHelper(error ? std::nullopt : std::optional(hint()));
    select_->setEnabled(!field_->text().isEmpty() && !error);
  }

  void submit() {
    const std::optional<qint64> parsed = ListPicker::capValue(field_->text());
    // Covers an empty field, a number out of range and a result set destroyed while the dialog was
    // open. In each case the dialog stays as it is.
    if (!parsed || rangeError() || results_.isNull()) {
      return;
    }
    // Selects before closing, so nothing here touches the dialog once it has been dismissed.
    results_->selectFirst(*parsed);
    close();
  }

  void close() {
    // Dismisses just when the modal on show is this one; otherwise the call would close somebody
    // else's.
    if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
      model_->overlays()->dismiss();
    }
  }

  QPointer<LeadResults> results_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  VtoField *box_;
  VtoButton *select_;
};

} // namespace

// Lays out the menu alone. The box is no widget: paintEvent() draws it in the left margin, and
// mouseReleaseEvent() takes clicks there.
SelectHeader::SelectHeader(LeadResults *results, AppModel *model, QWidget *parent)
    : QWidget(parent), results_(results), model_(model) {
  setAccessibleName(QStringLiteral("Select all loaded rows"));
  applyPointer(this, VtoCursor::link);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(boxFrameWidth, 0, 0, 0);
  row->setSpacing(0);
  auto *face = new SelectHeaderChevron;
  menu_ = new VtoMenuButton(
      MenuPlacement::bottom, 200, std::nullopt, [this] { return items(); }, face, this);
  menu_->setAccessibleName(QStringLiteral("Select how many leads"));
  connect(menu_, &VtoMenuButton::openChanged, face, &SelectHeaderChevron::setOpen);
  row->addWidget(menu_);
  row->addStretch(1);
  // The box depends on the rows ticked, on a "first N" selection and on the page with its count,
  // so a change in any of the three runs follow().
  if (results_) {
    connect(results_, &LeadResults::selectedChanged, this, &SelectHeader::follow);
    connect(results_, &LeadResults::firstNChanged, this, &SelectHeader::follow);
    connect(&results_->page(), &ResourceBase::stateChanged, this, &SelectHeader::follow);
  }
  // Takes over a selection that was there before this header was made.
  follow();
}

QSize SelectHeader::sizeHint() const {
  return {boxFrameWidth + menuWidth, frameHeight};
}

// Works out the box in two ways. A "first N" selection ticks it at once and compares N with the
// search's count; otherwise the loaded rows decide, and some of them selected is enough to tick it
// as partial. A partial state thus comes with a ticked one, which paintEvent() relies on.
void SelectHeader::follow() {
  bool on = false;
  bool partial = false;
  if (results_) {
    if (const std::optional<qint64> &first = results_->firstN()) {
      on = true;
      const LeadSearchPage *page = results_->page().value();
      // A full tick needs a known, exact count that N reaches. With N at 500, a count of 1200
      // gives 500 < 1200 and a minus; a count of 300 gives 300 < 300, which is false, and a check.
      // Without a page or with an inexact count it stays a minus.
      partial = page == nullptr || !page->count.exact ||
                std::min(*first, page->count.value) < page->count.value;
    } else {
      partial = results_->someLoadedSelected();
      on = results_->allLoadedSelected() || partial;
    }
  }
  if (on != on_ || partial != partial_) {
    on_ = on;
    partial_ = partial;
    update();
  }
}

// Asks for all loaded rows unless they are all selected already or a "first N" selection is set;
// in those two cases it passes false. A partial selection by hand is thus filled up first, and a
// second click clears it.
void SelectHeader::toggle() {
  if (results_) {
    results_->selectLoaded(!results_->allLoadedSelected() && !results_->firstN());
  }
}

QList<VtoMenuItem> SelectHeader::items() {
  // The actions capture these copies and not the header, so they don't depend on the header still
  // being there when they run.
  const QPointer<LeadResults> results = results_;
  const QPointer<AppModel> model = model_;
  QList<VtoMenuItem> list{selectHeaderItem(QStringLiteral("page"),
                                           QStringLiteral("Select loaded rows"),
                                           [results] {
                                             if (results) {
                                               results->selectLoaded(true);
                                             }
                                           }),
                          VtoMenuItem::separator()};
  // The item's id is "n" plus the number, such as "n500", and each action keeps its own n.
  for (const qint64 n : selectPresets) {
    list << selectHeaderItem(QStringLiteral("n") + QString::number(n),
                             QStringLiteral("Select ") + Format::num(n), [results, n] {
                               if (results) {
                                 results->selectFirst(n);
                               }
                             });
  }
  list << VtoMenuItem::separator()
       << selectHeaderItem(QStringLiteral("custom"), QStringLiteral("Custom number\u2026"),
                           [results, model] { presentSelectCustomModal(results, model); });
  return list;
}

void SelectHeader::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF frame(0, (height() - frameHeight) / 2.0, boxFrameWidth, frameHeight);
  const QRectF box(frame.center().x() - selectBoxSide / 2, frame.center().y() - selectBoxSide / 2,
                   selectBoxSide, selectBoxSide);
  if (on_) {
    ControlPaint::fill(painter, box, selectBoxRadius, Palette::action.resolved(scheme));
    // The minus stands for a partial selection, the check for a complete one.
    Icon(QString(partial_ ? Icons::minus : Icons::check), selectMarkSize, selectMarkStroke)
        .paint(painter, box, Palette::textOnBrand.resolved(scheme));
  } else {
    ControlPaint::fill(painter, box, selectBoxRadius,
                       Palette::textPrimary.withOpacity(selectBoxTint).resolved(scheme));
    ControlPaint::strokeInside(painter, box, selectBoxRadius,
                               Palette::borderStrong.resolved(scheme));
  }
}

// Acts on release of the left button inside the box's strip, over the full height. The rect() test
// drops a release after dragging out, such as one with a negative x, which the width test alone
// would accept.
void SelectHeader::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && event->position().x() < boxFrameWidth &&
      rect().contains(event->position().toPoint())) {
    toggle();
  }
}

// Opens the dialog, or does nothing when the result set or the model is gone by the time the menu
// item runs.
void presentSelectCustomModal(LeadResults *results, AppModel *model) {
  if (model == nullptr || results == nullptr) {
    return;
  }
  SelectCustomModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Select leads"),
      QStringLiteral("The first this many leads of this search, in list order."), 420, [&] {
        // The function captures by reference, so it has to run before present() returns; it also
        // hands the new dialog back to the code below.
        content = new SelectCustomModal(results, model);
        return content;
      });
  // Names Select as the modal's default button. This comes after present(), as the modal and its
  // content exist from then on, and it is skipped when either is missing.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->selectButton();
  }
}

} // namespace vto
