/*
 * Wraps a `QDateEdit` in a field that draws its own box, border and calendar icon. The editor
 * holds what is being typed, and `date_` holds the last date handed on or set. `commit` carries
 * the editor's date to `date_` and emits `dateChanged`, while `setDate` goes the other way
 * silently. No date after today can be picked, and today is read from the clock again at each
 * showing and commit.
 */
#include "design/controls/VtoDateField.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include "api/Clock.h"
#include "api/Format.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr int dateFieldHeight = 36;
constexpr int dateFieldPadX = int(Tokens::Space::s3);
constexpr double dateFieldIconSide = Tokens::Size::iconSm;
constexpr double dateFieldIconStroke = 2;
// The editor's own box and arrow give way to the field's; its drop-down stays as the place a
// click opens the calendar, over the icon the field draws.
const char *const dateFieldSheet =
    "QDateEdit { background: transparent; border: none; padding: 0; }"
    "QDateEdit::drop-down { border: none; width: 20px; }"
    "QDateEdit::down-arrow { image: none; }";

} // namespace

VtoDateField::VtoDateField(const QString &label, QDate date, const Clock &clock, QWidget *parent)
    : QWidget(parent), clock_(clock), date_(date), editor_(new QDateEdit(this)),
      border_(TextInputLook::borderRest) {
  border_.setOwner(this);
  setFixedSize(fieldWidth, dateFieldHeight);
  // Focus given to the field goes to the editor, so the field learns about focus through the event
  // filter installed below.
  setFocusProxy(editor_);
  setAccessibleName(label);
  editor_->setAccessibleName(label);
  editor_->setFrame(false);
  editor_->setCalendarPopup(true);
  editor_->setFont(VtoType::body());
  editor_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  editor_->setStyleSheet(QString::fromLatin1(dateFieldSheet));
  editor_->installEventFilter(this);
  refreshMaximum();
  if (date_.isValid()) {
    editor_->setDate(date_);
  }
  // Typing only moves the editor; the date is handed on when editing ends or the pop-up picks.
  connect(editor_, &QDateEdit::editingFinished, this, &VtoDateField::commit);
  // Queued, so `commit` reads the editor after the calendar's direct slots have run. If one pick
  // emits both signals, the second `commit` finds nothing new and stays silent.
  connect(editor_->calendarWidget(), &QCalendarWidget::clicked, this, &VtoDateField::commit,
          Qt::QueuedConnection);
  connect(editor_->calendarWidget(), &QCalendarWidget::activated, this, &VtoDateField::commit,
          Qt::QueuedConnection);
  applyScheme();
}

// Storing the date first means a later `commit` of the same date emits nothing. An invalid date is
// stored, but the editor goes on showing its previous one.
void VtoDateField::setDate(QDate date) {
  date_ = date;
  if (date.isValid() && editor_->date() != date) {
    const QSignalBlocker blocker(editor_);
    editor_->setDate(date);
  }
}

// Today depends on the time zone: at 23:30 UTC on the 5th, a zone two hours ahead is already on
// the 6th.
QDate VtoDateField::maximumDate() const {
  return clock_.now().toTimeZone(Format::environment().timeZone).date();
}

void VtoDateField::refreshMaximum() {
  // Today moves on while the app stays open; each showing and each edit asks the clock again.
  const QSignalBlocker blocker(editor_);
  // Lowering the maximum can pull the editor's date back, which must not be reported as an edit;
  // hence the blocker.
  editor_->setMaximumDate(maximumDate());
}

// Settles the editor on an allowed date, then reports it once. If today is 10 June and the editor
// holds 12 June, the editor moves back to 10 June, and `dateChanged` is emitted with that date
// unless `date_` already holds it.
void VtoDateField::commit() {
  refreshMaximum();
  const QDate picked = std::min(editor_->date(), maximumDate());
  if (picked != editor_->date()) {
    const QSignalBlocker blocker(editor_);
    editor_->setDate(picked);
  }
  if (picked.isValid() && picked != date_) {
    // Updated before the signal, so a slot that leads back into `commit` or `setDate` meets the
    // new date and does not emit it twice.
    date_ = picked;
    emit dateChanged(picked);
  }
}

void VtoDateField::stateChanged() {
  // Focus wins over hover, so the pointer leaving a focused field does not change its border.
  const double target = focused_   ? TextInputLook::borderFocus
                        : hovered_ ? TextInputLook::borderHover
                                   : TextInputLook::borderRest;
  border_.animateTo(target, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

bool VtoDateField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    stateChanged();
  }
  // The event is only observed; the editor still receives it.
  return QWidget::eventFilter(watched, event);
}

void VtoDateField::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  stateChanged();
}

void VtoDateField::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  stateChanged();
}

void VtoDateField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int editorHeight = std::min(height(), editor_->sizeHint().height());
  // The right inset is half the left one, so the editor reaches past the right edge of the icon.
  // An editor 22 high in the 36-high field sits 7 from the top.
  editor_->setGeometry(dateFieldPadX, (height() - editorHeight) / 2,
                       std::max(0, width() - dateFieldPadX - dateFieldPadX / 2), editorHeight);
}

void VtoDateField::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  refreshMaximum();
}

void VtoDateField::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  // This runs on every paint, and recolouring the editor can itself cause a repaint, so an
  // unchanged scheme must do nothing.
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  appliedScheme_ = int(scheme);
  TextInputLook::applyEditorColors(editor_, scheme);
}

void VtoDateField::paintEvent(QPaintEvent *) {
  // Besides the constructor, this is where a changed colour scheme reaches the editor.
  applyScheme();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  TextInputLook::paintBox(painter, rect(), scheme, border_.value());
  const QRectF iconRect(width() - dateFieldPadX - dateFieldIconSide,
                        (height() - dateFieldIconSide) / 2, dateFieldIconSide, dateFieldIconSide);
  // Drawn beneath the editor and visible through it, because the style sheet makes its background
  // transparent and removes its arrow.
  ControlPaint::icon(painter, iconRect, QString(Icons::calendar),
                     Palette::textHint.resolved(scheme), dateFieldIconStroke);
}

} // namespace vto
