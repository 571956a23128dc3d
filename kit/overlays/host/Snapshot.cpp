/*
 * Draws a picture of a widget faded, scaled, shifted and blurred, for transitions. A caller grabs
 * the picture once with snapshotOf(), blends two looks with mix() for each step and hands the
 * result to paintSnapshot(), which applies transform() and, when needed, blurred(). Blur radii are
 * logical pixels in a look but device pixels in blurred(), so paintSnapshot() converts between
 * them.
 */
#include "overlays/host/Snapshot.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vto {

// The position is not clamped: scales 0.9 and 1 give 0.95 at 0.5, and a position beyond 1
// overshoots the target.
SnapshotLook SnapshotLook::mix(const SnapshotLook &from, const SnapshotLook &to, double t) {
  const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  return {lerp(from.opacity, to.opacity), lerp(from.scale, to.scale),
          QPointF(lerp(from.offset.x(), to.offset.x()), lerp(from.offset.y(), to.offset.y())),
          lerp(from.blur, to.blur)};
}

// Qt applies the last call to a point first: centre to origin, scale, then back with the offset.
// For a 100 by 50 frame at the origin, scale 0.5 and offset (0, 10), the corner (0, 0) lands on
// (25, 22.5).
QTransform SnapshotLook::transform(const QRectF &frame) const {
  const QPointF centre = frame.center();
  QTransform t;
  t.translate(centre.x() + offset.x(), centre.y() + offset.y());
  t.scale(scale, scale);
  t.translate(-centre.x(), -centre.y());
  return t;
}

namespace {

// The blur's reach in pixels: three standard deviations, the deviation being half the radius
// as in CSS.
int reachOf(double radius) {
  // A radius of 4 has deviation 2 and reach 6, hence a kernel of 13 weights; a negative radius
  // gives 0.
  return int(std::ceil(1.5 * std::max(0.0, radius)));
}

} // namespace

QImage blurred(const QImage &image, double radius) {
  const int reach = reachOf(radius);
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Without a reach the result is not grown, and the division by sigma below is avoided.
  if (reach == 0 || source.isNull()) {
    return source;
  }
  const double sigma = radius / 2;
  std::vector<double> kernel(size_t(2 * reach + 1));
  double sum = 0;
  for (int i = -reach; i <= reach; ++i) {
    kernel[size_t(i + reach)] = std::exp(-(i * i) / (2 * sigma * sigma));
    sum += kernel[size_t(i + reach)];
  }
  // Weights that sum to 1 keep an even area at its original opacity.
  for (double &weight : kernel) {
    weight /= sum;
  }

  const int width = source.width() + 2 * reach;
  const int height = source.height() + 2 * reach;
  QImage padded(width, height, QImage::Format_ARGB32_Premultiplied);
  padded.fill(Qt::transparent);
  {
    QPainter painter(&padded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(reach, reach, source);
  }

  // Two passes over the four premultiplied channels: rows, then columns.
  std::vector<double> line(size_t(std::max(width, height)) * 4);
  const auto pass = [&](int count, int length, auto pixel) {
    for (int n = 0; n < count; ++n) {
      for (int i = 0; i < length; ++i) {
        double channels[4] = {0, 0, 0, 0};
        for (int k = -reach; k <= reach; ++k) {
          const int j = i + k;
          // Samples beyond the edge add nothing, which equals reading transparent pixels there.
          if (j < 0 || j >= length) {
            continue;
          }
          const QRgb value = *pixel(n, j);
          const double weight = kernel[size_t(k + reach)];
          channels[0] += weight * qAlpha(value);
          channels[1] += weight * qRed(value);
          channels[2] += weight * qGreen(value);
          channels[3] += weight * qBlue(value);
        }
        for (int c = 0; c < 4; ++c) {
          // Results wait in a buffer, because writing them straight back would feed blurred pixels
          // into their neighbours.
          line[size_t(i) * 4 + size_t(c)] = channels[c];
        }
      }
      for (int i = 0; i < length; ++i) {
        const auto channel = [&](int c) {
          return std::clamp(int(std::lround(line[size_t(i) * 4 + size_t(c)])), 0, 255);
        };
        // A premultiplied colour may not exceed its alpha, so each one is capped by it.
        const int alpha = channel(0);
        *pixel(n, i) = qRgba(std::min(channel(1), alpha), std::min(channel(2), alpha),
                             std::min(channel(3), alpha), alpha);
      }
    }
  };
  pass(height, width,
       [&](int y, int x) { return reinterpret_cast<QRgb *>(padded.scanLine(y)) + x; });
  pass(width, height,
       [&](int x, int y) { return reinterpret_cast<QRgb *>(padded.scanLine(y)) + x; });
  padded.setDevicePixelRatio(image.devicePixelRatio());
  return padded;
}

QPixmap snapshotOf(QWidget *widget) {
  const double dpr = widget->devicePixelRatioF();
  QPixmap picture(widget->size() * dpr);
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  restoreUpdates(widget);
  return picture;
}

void restoreUpdates(QWidget *widget) {
  // Parents come before their children here, and a parent given its updates back hands them
  // on to its children.
  for (QWidget *child : widget->findChildren<QWidget *>()) {
    QWidget *parent = child->parentWidget();
    // WA_ForceUpdatesDisabled is set when setUpdatesEnabled(false) is called on the widget itself,
    // which marks a deliberate choice.
    if (!child->updatesEnabled() && !child->isWindow() && parent != nullptr &&
        parent->updatesEnabled() && !child->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
      child->setUpdatesEnabled(true);
    }
  }
}

void paintSnapshot(QPainter &painter, const QPixmap &picture, const QRectF &frame,
                   const SnapshotLook &look) {
  if (picture.isNull() || look.opacity <= 0) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Opacity and transform combine with what the painter already carries instead of replacing it.
  painter.setOpacity(painter.opacity() * look.opacity);
  painter.setTransform(look.transform(frame), true);
  const double dpr = picture.devicePixelRatio();
  // Even a tiny positive radius rounds up to a reach of 1 and costs both passes, so negligible
  // blurs take the plain path.
  if (look.blur > 0.01) {
    const QImage soft = blurred(picture.toImage(), look.blur * dpr);
    // The blur's reach in logical pixels: blur 4 at ratio 2 gives radius 8 and reach 12, so the
    // image is 24 wider and starts 6 further out.
    const double grown = double(soft.width() - picture.width()) / 2 / dpr;
    painter.drawImage(frame.topLeft() - QPointF(grown, grown), soft);
  } else {
    painter.drawPixmap(frame.topLeft(), picture);
  }
  painter.restore();
}

} // namespace vto
