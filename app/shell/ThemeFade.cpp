/*
 * Lays a still picture of a widget over it and thins the picture out as the tween advances. A
 * themeFading signal starts this when the widget is visible and motion is not reduced; the paint
 * that finds nothing left ends it.
 */
#include "shell/ThemeFade.h"

#include "core/Appearance.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

ThemeFade::ThemeFade(Appearance &appearance, QWidget *covered, QWidget *parent)
    : QWidget(parent), covered_(covered) {
  setObjectName(QStringLiteral("themeFade"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fade_.setOwner(this);
  fade_.finish();
  hide();
  connect(&appearance, &Appearance::themeFading, this, &ThemeFade::begin);
}

double ThemeFade::left() const {
  // With the tween at 0.25, the picture is drawn at opacity 0.75.
  return picture_.isNull() ? 0 : 1 - fade_.value();
}

void ThemeFade::begin(Animation fade) {
  if (!covered_ || !covered_->isVisible() || reduceMotion()) {
    return;
  }
  picture_ = covered_->grab();
  setGeometry(covered_->geometry());
  raise();
  show();
  fade_.start(fade);
}

void ThemeFade::paintEvent(QPaintEvent *) {
  const double shown = left();
  if (shown <= 0) {
    // Over: nothing is drawn, and the window takes the paint again.
    picture_ = QPixmap();
    // Queued, so hiding happens after this paint event has returned.
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    return;
  }
  QPainter painter(this);
  painter.setOpacity(shown);
  painter.drawPixmap(0, 0, picture_);
}

} // namespace vto
