/*
 * Draws one icon whose opacity, and optionally size, follow a single animated value. show() and
 * hide() set where that value heads and paintEvent draws whatever it has reached, so a mark can
 * turn around in mid-fade.
 */
#include "inboxsetup/project/fields/SetupMark.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double setupMarkSide = Tokens::Size::iconSm;
constexpr double setupMarkGrownFrom = 0.8;

} // namespace

SetupMark::SetupMark(QWidget *parent) : QWidget(parent), look_(0) {
  look_.setOwner(this);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int side = int(std::round(setupMarkSide));
  setFixedSize(side, side);
}

void SetupMark::show(const QString &icon, const ThemedColor &color, double stroke, bool grows,
                     bool still) {
  // Showing the same icon again updates its colour and stroke without restarting the fade, so a
  // caller may repeat the call on every refresh.
  const bool changed = icon_ != icon || !showing_;
  icon_ = icon;
  color_ = color;
  stroke_ = stroke;
  grows_ = grows;
  showing_ = true;
  if (still) {
    look_.jumpTo(1);
  } else if (changed) {
    look_.jumpTo(0);
    look_.animateTo(1, Motion::resolved(Motion::standard, reduceMotion()));
  }
  update();
}

void SetupMark::hide() {
  if (!showing_) {
    return;
  }
  // The icon and colour are kept, as the fade-out still draws them. The widget itself stays
  // visible to Qt and keeps its place in a layout.
  showing_ = false;
  look_.animateTo(0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void SetupMark::setColor(const ThemedColor &color) {
  color_ = color;
  update();
}

void SetupMark::paintEvent(QPaintEvent *) {
  const double shown = look_.value();
  if (!icon_ || !color_ || shown <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(shown);
  // Halfway in, a growing mark has scale 0.8 + 0.2 * 0.5 = 0.9.
  const double scale = grows_ ? setupMarkGrownFrom + (1 - setupMarkGrownFrom) * shown : 1;
  const double side = setupMarkSide * scale;
  const QRectF frame((width() - side) / 2, (height() - side) / 2, side, side);
  ControlPaint::icon(painter, frame, *icon_, color_->resolved(schemeFor(this)), stroke_);
}

} // namespace vto
