/*
 * Renders a backdrop per colour scheme into an image, caches it and stretches it over whatever
 * area is painted. A caller may start the rendering early on another thread; the next request for
 * that scheme collects the result and moves it into the cache. The cache has no lock, so the calls
 * that use it belong on one thread, while the rendering itself never touches it.
 */
#include "overlays/widgets/ShellCanvas.h"

#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/AuthLight.h"

#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QScreen>

#include <future>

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
  // A size the image can't be allocated for, such as an empty one, gives a null image, on which a
  // painter can't draw.
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) {
    return std::nullopt;
  }
  QPainter painter(&image);
  painter.fillRect(QRectF(0, 0, w, h), AuthBackdrop::baseColor(light));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(AuthBackdrop::lightOpacity(light));
  // The light reaches 20% past each edge: for a width of 1000 it starts at -200 and spans 1400, so
  // only its middle part shows.
  painter.drawImage(QRectF(-canvasStillOverhang * w, -canvasStillOverhang * h,
                           (1 + 2 * canvasStillOverhang) * w, (1 + 2 * canvasStillOverhang) * h),
                    *glow);
  // Back to full opacity, or the grain would be dimmed by the light's setting.
  painter.setOpacity(1);
  if (!light) {
    AuthLight::paintGrain(painter, QRectF(0, 0, w, h));
  }
  painter.end();
  return image;
}

namespace {

// The images of the two schemes, and those being rendered ahead on threads of their own.
struct CanvasCache {
  QMap<bool, QImage> images;
  QMap<bool, std::shared_future<std::optional<QImage>>> ahead;
};

CanvasCache &canvasCache() {
  static CanvasCache cache;
  return cache;
}

// A rendering still under way ends before the application it paints with.
void finishCanvasesAhead() {
  // Only waits and takes no result, so the entries stay in the map.
  for (const auto &ahead : std::as_const(canvasCache().ahead)) {
    ahead.wait();
  }
}

} // namespace

std::optional<QImage> ShellCanvas::stillCanvasImage(bool light) {
  CanvasCache &cache = canvasCache();
  if (const auto found = cache.images.constFind(light); found != cache.images.cend()) {
    return *found;
  }
  std::optional<QImage> made;
  if (const auto ahead = cache.ahead.constFind(light); ahead != cache.ahead.cend()) {
    // The result is copied out before the entry goes. A failed rendering is thus forgotten as
    // well, and the next call renders anew instead of getting the same failure again.
    made = ahead->get();
    cache.ahead.remove(light);
  } else {
    made = render(light, canvasSize(QGuiApplication::primaryScreen()));
  }
  if (made) {
    cache.images.insert(light, *made);
  }
  return made;
}

void ShellCanvas::prepareStillCanvasImage(bool light) {
  CanvasCache &cache = canvasCache();
  if (cache.images.contains(light) || cache.ahead.contains(light)) {
    return;
  }
  // A function-local static, so the routine is registered once however many schemes are prepared;
  // Qt runs it as the application object is destroyed.
  static const bool finishing = (qAddPostRoutine(finishCanvasesAhead), true);
  Q_UNUSED(finishing);
  // The screen is the main thread's to ask.
  const QSize size = canvasSize(QGuiApplication::primaryScreen());
  // The size is captured by value, so the thread needs neither the screen nor the cache.
  cache.ahead.insert(
      light, std::async(std::launch::async, [light, size] { return render(light, size); }).share());
}

void ShellCanvas::paint(QPainter &painter, const QRectF &rect) const {
  const std::optional<QImage> image = stillCanvasImage(light);
  if (!image) {
    painter.fillRect(rect, AuthBackdrop::baseColor(light));
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fills the whole rectangle without keeping the image's proportions.
  painter.drawImage(rect, *image);
  painter.restore();
}

} // namespace vto
