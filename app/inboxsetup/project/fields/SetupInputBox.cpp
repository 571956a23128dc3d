/*
 * Paints the rounded background and border behind a field's editor and animates the border between
 * its states. Hover comes from the box's own enter and leave events, focus and error from its
 * owner; each real change goes through stateChanged(), which sets new targets for two animated
 * values that paintEvent blends into one border colour. The editors' colours are renewed while
 * painting, when the scheme differs from the one last applied.
 */
#include "inboxsetup/project/fields/SetupInputBox.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"

#include <QLineEdit>
#include <QPainter>

namespace vto {

namespace {

constexpr double boxRadius = Tokens::Radius::rmd;
constexpr double boxFillOpacity = 0.025;
constexpr double boxDangerOpacity = 0.7;
constexpr double savedFillOpacity = 0.5;
constexpr double savedBorderOpacity = 0.25;

} // namespace

SetupInputBox::SetupInputBox(QWidget *parent)
    : QWidget(parent), border_(TextInputLook::borderRest), danger_(0) {
  border_.setOwner(this);
  danger_.setOwner(this);
  setAttribute(Qt::WA_Hover);
}

void SetupInputBox::setLook(Look look) {
  if (look_ != look) {
    look_ = look;
    update();
  }
}

void SetupInputBox::addEditor(QWidget *editor) {
  editors_.append(editor);
  // Under a page whose scroll area has a style sheet, a line edit paints its base through the
  // sheet's style, which takes no clear base from the palette: the sheet says it here.
  if (qobject_cast<QLineEdit *>(editor) != nullptr) {
    editor->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  }
  // Coloured at once, because paintEvent acts only on a change of scheme and would pass over an
  // editor added after the first paint.
  TextInputLook::applyEditorColors(editor, schemeFor(this));
}

void SetupInputBox::setFocused(bool focused) {
  if (focused_ != focused) {
    focused_ = focused;
    stateChanged();
  }
}

void SetupInputBox::setError(bool error) {
  if (error_ != error) {
    error_ = error;
    stateChanged();
  }
}

// Focus wins over hover, and hover over rest. The error is a second value of its own: a focused
// box with an error heads for borderFocus and full danger together, so clearing the error fades
// back to the focus border.
void SetupInputBox::stateChanged() {
  const double target = focused_   ? TextInputLook::borderFocus
                        : hovered_ ? TextInputLook::borderHover
                                   : TextInputLook::borderRest;
  const auto animation = Motion::resolved(Motion::standard, reduceMotion());
  border_.animateTo(target, animation);
  danger_.animateTo(error_ ? 1 : 0, animation);
  update();
}

void SetupInputBox::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (!hovered_) {
    hovered_ = true;
    stateChanged();
    // Emitted after hovered_ has changed, since a listener may read isHovered(), as SetupField
    // does when it decides on its clear button.
    emit hoverChanged(true);
  }
}

void SetupInputBox::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (hovered_) {
    hovered_ = false;
    stateChanged();
    emit hoverChanged(false);
  }
}

void SetupInputBox::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  // appliedScheme_ starts at -1, so the first paint applies the colours too. Editors destroyed
  // meanwhile have become null pointers and are skipped.
  if (appliedScheme_ != int(scheme)) {
    appliedScheme_ = int(scheme);
    for (const QPointer<QWidget> &editor : std::as_const(editors_)) {
      if (editor) {
        TextInputLook::applyEditorColors(editor, scheme);
      }
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (look_ == Look::saved) {
    ControlPaint::fill(
        painter, rect(), boxRadius,
        ControlPaint::withAlpha(Palette::successSoft.resolved(scheme), savedFillOpacity));
    ControlPaint::strokeInside(
        painter, rect(), boxRadius,
        ControlPaint::withAlpha(Palette::success.resolved(scheme), savedBorderOpacity));
    // The saved look ends here, so focus, hover and error do not alter its border.
    return;
  }
  const QColor ink = Palette::textPrimary.resolved(scheme);
  ControlPaint::fill(painter, rect(), boxRadius, ControlPaint::withAlpha(ink, boxFillOpacity));
  // At danger 0 this is the ink border alone, at 1 the danger colour at opacity 0.7 whatever the
  // focus; values between blend the two.
  const QColor border = ControlPaint::mix(
      ControlPaint::withAlpha(ink, border_.value()),
      ControlPaint::withAlpha(Palette::danger.resolved(scheme), boxDangerOpacity), danger_.value());
  ControlPaint::strokeInside(painter, rect(), boxRadius, border);
}

} // namespace vto
