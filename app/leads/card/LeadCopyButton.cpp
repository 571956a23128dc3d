/*
 * Paints a small fixed-size button whose icon and accessible name both follow one flag. The owner
 * sets the flag through setConfirming and has to clear it again, as no timer runs here.
 */
#include "leads/card/LeadCopyButton.h"

#include "leads/card/CardIcon.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double copyButtonSide = 20;
constexpr double copyIconSize = 13;

} // namespace

LeadCopyButton::LeadCopyButton(QWidget *parent) : VtoControl(parent) {
  setFixedSize(sizeHint());
  setAccessibleName(QStringLiteral("Copy email"));
  setFocusPolicy(Qt::TabFocus);
  applyPointer(this, VtoCursor::link);
}

void LeadCopyButton::setConfirming(bool confirming) {
  // Setting the same state twice costs no repaint and no accessible name change.
  if (confirming_ == confirming) {
    return;
  }
  confirming_ = confirming;
  setAccessibleName(confirming ? QStringLiteral("Copied") : QStringLiteral("Copy email"));
  update();
}

QSize LeadCopyButton::sizeHint() const {
  return {int(copyButtonSide), int(copyButtonSide)};
}

void LeadCopyButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Centres the icon: in the 20-point square it starts at (20 - 13) / 2 = 3.5 on both axes.
  const QRectF frame((width() - copyIconSize) / 2, (height() - copyIconSize) / 2, copyIconSize,
                     copyIconSize);
  ControlPaint::icon(painter, frame, QString(confirming_ ? Icons::check : Icons::copy),
                     resolved(confirming_ ? Palette::success : Palette::textHint, this),
                     CardIcon::stroke);
}

} // namespace vto
