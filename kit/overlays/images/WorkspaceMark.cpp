/*
 * Draws a workspace's logo on a white backing, or the first letter of its name on a coloured tile,
 * both clipped to the same rounded corners. The constructor settles which one the widget uses:
 * with a logo address it creates a child image and hands it both painters, and without one
 * paintEvent() draws the letter. The name and the logo address are taken once, at construction.
 */
#include "overlays/images/WorkspaceMark.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/CachedImage.h"
#include "overlays/images/Graphemes.h"
#include "overlays/images/RemoteImages.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// A logo sits on white whatever the scheme: it is drawn for a white page.
const QColor logoBackground = Qt::white;

// Intersects with the clip already set, so a caller's own clip still holds. The clip stays on the
// painter, so callers wrap this in save() and restore().
void clipToMark(QPainter &painter, const QRectF &bounds) {
  painter.setClipPath(ControlPaint::roundedRect(bounds, WorkspaceMark::cornerRadius),
                      Qt::IntersectClip);
}

} // namespace

WorkspaceMark::WorkspaceMark(QString name, std::optional<QString> logo, double size,
                             QWidget *parent, RemoteImages *images)
    : QWidget(parent), name_(std::move(name)), logo_(std::move(logo)), size_(size) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Clicks and hovers pass through to whatever lies beneath, such as a row or button holding the
  // mark.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (logo_) {
    RemoteImages &cache = images ? *images : RemoteImages::shared();
    image_ = new CachedImage(
        cache, *logo_,
        [](QPainter &p, const QRectF &r, const QImage &logo) { paintLogo(p, r, logo); },
        [this](QPainter &p, const QRectF &r) { paintInitial(p, r, name_, schemeFor(this)); }, this);
    image_->setGeometry(markRect().toAlignedRect());
  }
}

// Works on whole graphemes, so an accented letter or an emoji made of several code units isn't
// split. Upper-casing can lengthen the result: "ß" becomes "SS".
QString WorkspaceMark::initial(const QString &name) {
  return Graphemes::first(name, 1).join(QString()).toUpper();
}

void WorkspaceMark::paintInitial(QPainter &painter, const QRectF &bounds, const QString &name,
                                 ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  clipToMark(painter, bounds);
  painter.fillRect(bounds, Palette::action.resolved(scheme));
  const QString letter = initial(name);
  // Without a letter the plain coloured tile remains.
  if (!letter.isEmpty()) {
    painter.setFont(
        VtoType::inter(initialSize(std::min(bounds.width(), bounds.height())), QFont::DemiBold));
    painter.setPen(Palette::textOnBrand.resolved(scheme));
    painter.drawText(bounds, Qt::AlignCenter, letter);
  }
  painter.restore();
}

void WorkspaceMark::paintLogo(QPainter &painter, const QRectF &bounds, const QImage &logo) {
  if (logo.isNull()) {
    return;
  }
  // Fitted inside a 1-point margin; the white covers the picture and its margin only, so a
  // wide logo leaves clear bands above and below.
  const QRectF inner = bounds.adjusted(1, 1, -1, -1);
  // In 32 x 32 bounds the inner square is 30 x 30, so a 200 x 100 logo becomes 30 x 15, and its
  // white backing 32 x 17.
  QSizeF fitted = QSizeF(logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
  QRectF picture(QPointF(), fitted);
  picture.moveCenter(inner.center());
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // Set before the fill, so that the white backing gets the rounded corners too.
  clipToMark(painter, bounds);
  painter.fillRect(picture.adjusted(-1, -1, 1, 1), logoBackground);
  painter.drawImage(picture, logo);
  painter.restore();
}

QSize WorkspaceMark::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

// The mark keeps its nominal size and stays centred even when a layout gives the widget more room.
QRectF WorkspaceMark::markRect() const {
  QRectF frame(0, 0, size_, size_);
  frame.moveCenter(QRectF(rect()).center());
  return frame;
}

void WorkspaceMark::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (image_) {
    image_->setGeometry(markRect().toAlignedRect());
  }
}

void WorkspaceMark::paintEvent(QPaintEvent *) {
  if (image_) {
    return; // the cached image paints the logo, or the initial while there is none
  }
  QPainter painter(this);
  paintInitial(painter, markRect(), name_, schemeFor(this));
}

} // namespace vto
