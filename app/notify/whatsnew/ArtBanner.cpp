/*
 * Paints a release's picture as a wide rounded strip whose height follows its width. The layout
 * asks heightForWidth() for the height, and paintEvent() fills the shape, draws the picture
 * clipped to it and adds a faint border.
 */
#include "notify/whatsnew/ArtBanner.h"

#include "notify/whatsnew/WhatsNewLook.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

constexpr double whatsNewArtRatio = 3.1;
constexpr double whatsNewArtCut = 480.0 / 1240.0;
constexpr ThemedColor whatsNewNavy{hex(0x0B1A33), hex(0x0B1A33)};

} // namespace

ArtBanner::ArtBanner(QImage art, QWidget *parent) : QWidget(parent), art_(std::move(art)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// A width of 572 gives 572 / 3.1 = 184.5, rounded to 185.
int ArtBanner::heightForWidth(int width) const {
  return int(std::lround(width / whatsNewArtRatio));
}

QSize ArtBanner::sizeHint() const {
  return {572, heightForWidth(572)};
}

void ArtBanner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  QPainterPath shape;
  shape.addRoundedRect(box, WhatsNewLook::corner, WhatsNewLook::corner);
  painter.fillPath(shape, whatsNewNavy.resolved(true));
  painter.save();
  painter.setClipPath(shape);
  // Stretched to the width at the picture's own proportions, cut equally top and bottom.
  const double height = box.width() * whatsNewArtCut;
  // At 572 by 185 the picture is 221.4 high and starts at -18.2, so the clip takes about 18 pixels
  // off each end.
  painter.drawImage(QRectF(0, (box.height() - height) / 2, box.width(), height), art_);
  painter.restore();
  painter.setPen(QPen(WhatsNewLook::white(0.10).resolved(true), 1));
  // The half-pixel inset keeps the one-pixel line wholly inside the widget.
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), WhatsNewLook::corner,
                          WhatsNewLook::corner);
}

} // namespace vto
