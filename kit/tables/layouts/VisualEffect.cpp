#include "tables/layouts/VisualEffect.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/Underlay.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vto {

namespace {

// The blurred copy is kept at a quarter of the panel's pixels and blurred there: three box
// passes of radius 3 come close to a gaussian blur of about 12 logical pixels.
constexpr int downscale = 4;
constexpr int blurRadius = 3;
constexpr int blurPasses = 3;
// What lies this far around the panel is blurred into its edges.
constexpr int captureMargin = 8 * downscale;
// The heads-up-display material veils what it blurs in the page colour of the scheme.
constexpr ThemedColor hudTint = Palette::surfacePage.withOpacity(0.55);
// Behind the window, and before the first copy exists: the surface colour, nearly opaque.
constexpr double surfaceTintOpacity = 0.85;

const auto cacheName = QStringLiteral("vtoBackdropCache");

// One pass of a box blur along rows or columns of a premultiplied image; the edge pixels
// repeat beyond the edges.
void boxBlur(QImage &image, int radius, bool alongRows) {
  const int length = alongRows ? image.width() : image.height();
  const int lines = alongRows ? image.height() : image.width();
  const int span = 2 * radius + 1;
  std::vector<QRgb> line(size_t(length), 0);
  const auto at = [&image, alongRows](int line, int i) -> QRgb & {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(alongRows ? line : i));
    return row[alongRows ? i : line];
  };
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < length; ++i) {
      line[size_t(i)] = at(l, i);
    }
    const auto pixel = [&line, length](int i) {
      return line[size_t(std::clamp(i, 0, length - 1))];
    };
    int a = 0, r = 0, g = 0, b = 0;
    for (int j = -radius; j <= radius; ++j) {
      const QRgb p = pixel(j);
      a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
    for (int i = 0; i < length; ++i) {
      at(l, i) = qRgba(r / span, g / span, b / span, a / span);
      const QRgb in = pixel(i + radius + 1);
      const QRgb out = pixel(i - radius);
      a += qAlpha(in) - qAlpha(out), r += qRed(in) - qRed(out);
      g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
    }
  }
}

// Draws `widget`, and what it holds, within `area` (its own coordinates) into `image`, its
// top-left corner at `origin`; `skip`, what it holds and what it casts (its shadow) are left
// out. Only the top window fills its background.
void renderWithout(QWidget *widget, QImage &image, QPoint origin, const QRect &area,
                   const QWidget *skip, bool top) {
  const auto *underlay = qobject_cast<const Underlay *>(widget);
  if (widget == skip || (underlay != nullptr && underlay->target() == skip)) {
    return;
  }
  const QRect part = area.intersected(widget->rect());
  if (part.isEmpty()) {
    return;
  }
  const QWidget::RenderFlags background =
      top ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
  if (!widget->isAncestorOf(skip)) {
    widget->render(&image, origin + part.topLeft(), QRegion(part),
                   background | QWidget::DrawChildren);
    return;
  }
  // The widget alone, then its children bottom to top, so that the skipped one is passed by.
  widget->render(&image, origin + part.topLeft(), QRegion(part), background);
  for (QObject *object : widget->children()) {
    auto *child = qobject_cast<QWidget *>(object);
    if (child != nullptr && child->isVisible() && !child->isWindow()) {
      renderWithout(child, image, origin + child->pos(), area.translated(-child->pos()), skip,
                    false);
    }
  }
}

// The blurred copy of what lies under one panel, and what it was made for.
class BackdropCache final : public QObject {
public:
  struct Key {
    QRect area; // the panel in its window's coordinates
    ColorScheme scheme = ColorScheme::light;
    qreal ratio = 1;

    friend bool operator==(const Key &, const Key &) = default;
  };

  static BackdropCache *of(QWidget *panel) {
    auto *cache = panel->findChild<QObject *>(cacheName, Qt::FindDirectChildrenOnly);
    return cache != nullptr ? static_cast<BackdropCache *>(cache) : new BackdropCache(panel);
  }

  static Key keyOf(QWidget *panel) {
    return {QRect(panel->mapTo(panel->window(), QPoint(0, 0)), panel->size()), schemeFor(panel),
            panel->devicePixelRatioF()};
  }

  const QImage &image() const { return image_; }
  const Key &key() const { return key_; }

  // Copies again on the next turn of the event loop; a copy that comes out the same as the
  // one held changes nothing, so painting the panel again ends there.
  void refresh() {
    if (scheduled_ || capturing) {
      return;
    }
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      scheduled_ = false;
      capture();
    });
  }

  // A copy is being made: panels painted meanwhile ask for none.
  static inline bool capturing = false;

private:
  explicit BackdropCache(QWidget *panel) : QObject(panel), panel_(panel) {
    setObjectName(cacheName);
  }

  void capture() {
    QWidget *window = panel_->window();
    const Key key = keyOf(panel_);
    if (!panel_->isVisible() || key.area.isEmpty()) {
      return;
    }
    const QRect area =
        key.area.adjusted(-captureMargin, -captureMargin, captureMargin, captureMargin)
            .intersected(window->rect());
    QImage copy(area.size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
    copy.setDevicePixelRatio(key.ratio);
    copy.fill(Qt::transparent);
    capturing = true;
    renderWithout(window, copy, -area.topLeft(), area, panel_, true);
    capturing = false;
    const QSize small((area.width() + downscale - 1) / downscale,
                      (area.height() + downscale - 1) / downscale);
    QImage blurred = copy.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(1);
    for (int pass = 0; pass < blurPasses; ++pass) {
      boxBlur(blurred, blurRadius, true);
      boxBlur(blurred, blurRadius, false);
    }
    // The panel's own part of the blurred area.
    const QRect panelPart((key.area.left() - area.left()) / downscale,
                          (key.area.top() - area.top()) / downscale,
                          (key.area.width() + downscale - 1) / downscale,
                          (key.area.height() + downscale - 1) / downscale);
    const QImage image = blurred.copy(panelPart);
    if (key == key_ && image == image_) {
      return;
    }
    key_ = key;
    image_ = image;
    panel_->update();
  }

  QPointer<QWidget> panel_;
  QImage image_;
  Key key_;
  bool scheduled_ = false;
};

} // namespace

void VisualEffect::paint(QPainter &painter, const QRectF &shape, QWidget *panel) const {
  const ColorScheme scheme = schemeFor(panel);
  const QColor surface = Palette::surfaceCard.withOpacity(surfaceTintOpacity).resolved(scheme);
  if (blending_ == Blending::behindWindow || panel == nullptr) {
    painter.fillRect(shape, surface);
    return;
  }
  BackdropCache *cache = BackdropCache::of(panel);
  const QImage &image = cache->image();
  // A copy made for another place still shows, stretched, until the new one is ready; one
  // made in the other scheme does not.
  if (!image.isNull() && cache->key().scheme == scheme) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), panel->size()), image);
    painter.restore();
  } else {
    painter.fillRect(shape, surface);
  }
  painter.fillRect(shape, hudTint.resolved(scheme));
  cache->refresh();
}

void VisualEffect::installGlassBackdrop() {
  ControlHooks::glassBackdrop = [](QPainter &painter, const QRectF &shape, double, QWidget *panel) {
    static const VisualEffect hud(Material::hudWindow, Blending::withinWindow);
    hud.paint(painter, shape, panel);
  };
}

} // namespace vto
