#include "overlays/widgets/ShellCanvas.h"

#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/AuthLight.h"

#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QScreen>

namespace vto {

namespace {

// Without a screen: the size of a common laptop's.
constexpr QSize canvasFallbackSize{1728, 1117};
constexpr double canvasStillOverhang = 0.2;

} // namespace

QSize ShellCanvas::canvasSize(const QScreen *screen) {
  if (screen == nullptr) {
    return canvasFallbackSize;
  }
  return screen->size();
}

std::optional<QImage> ShellCanvas::render(bool light, QSize size) {
  const int w = size.width();
  const int h = size.height();
  const std::optional<QImage> glow = AuthLight::makeLightImage(w, h);
  if (!glow) {
    return std::nullopt;
  }
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) {
    return std::nullopt;
  }
  QPainter painter(&image);
  painter.fillRect(QRectF(0, 0, w, h), AuthBackdrop::baseColor(light));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(AuthBackdrop::lightOpacity(light));
  painter.drawImage(QRectF(-canvasStillOverhang * w, -canvasStillOverhang * h,
                           (1 + 2 * canvasStillOverhang) * w, (1 + 2 * canvasStillOverhang) * h),
                    *glow);
  painter.setOpacity(1);
  if (!light) {
    AuthLight::paintGrain(painter, QRectF(0, 0, w, h));
  }
  painter.end();
  return image;
}

std::optional<QImage> ShellCanvas::stillCanvasImage(bool light) {
  static QMap<bool, QImage> cache;
  if (const auto found = cache.constFind(light); found != cache.cend()) {
    return *found;
  }
  const std::optional<QImage> made = render(light, canvasSize(QGuiApplication::primaryScreen()));
  if (made) {
    cache.insert(light, *made);
  }
  return made;
}

void ShellCanvas::paint(QPainter &painter, const QRectF &rect) const {
  const std::optional<QImage> image = stillCanvasImage(light);
  if (!image) {
    painter.fillRect(rect, AuthBackdrop::baseColor(light));
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, *image);
  painter.restore();
}

} // namespace vto
