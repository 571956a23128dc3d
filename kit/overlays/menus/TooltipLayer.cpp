/*
 * Keeps one bubble in step with the overlays' tooltip and paints it. A new tooltip id places the
 * bubble, restarts the entrance from 0 and shows the layer; a change of window or layer size only
 * places it again. While the entrance runs, a cached picture is painted with a changing look, and
 * after that the bubble is drawn directly. Whatever changes the bubble's geometry or colours has
 * to drop that picture, or the entrance would go on showing the old one.
 */
#include "overlays/menus/TooltipLayer.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TipPlacer.h"
#include "overlays/menus/TooltipBubble.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

std::optional<Animation> entrance() {
  if (reduceMotion()) {
    return Animation{Motion::fast, Motion::easeOut}; // a plain fade
  }
  return Motion::emphasized(Motion::popOut);
}

} // namespace

TooltipLayer::TooltipLayer(Overlays &overlays, QWidget *parent)
    : QWidget(parent), overlays_(&overlays), presence_(std::make_unique<AnimatedValue>(1)) {
  setObjectName(QStringLiteral("tooltip-layer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  presence_->setOwner(this);
  hide();
  connect(&overlays, &Overlays::tooltipChanged, this, &TooltipLayer::follow);
  connect(&overlays, &Overlays::windowSizeChanged, this, &TooltipLayer::place);
  // Qt clears its QPointers before it emits this signal, so the slot finds no overlays and hides
  // the bubble.
  connect(&overlays, &QObject::destroyed, this, &TooltipLayer::follow);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this, [this] {
    picture_ = QPixmap();
    update();
  });
  // Picks up a tooltip that was already up before the layer was made.
  follow();
}

// Defined here because the unique_ptr needs the complete AnimatedValue to delete it.
TooltipLayer::~TooltipLayer() = default;

std::optional<TooltipPlacement> TooltipLayer::shownSide() const {
  return id_ ? std::optional(side_) : std::nullopt;
}

double TooltipLayer::presence() const {
  return presence_->value();
}

void TooltipLayer::follow() {
  const bool any = overlays_ && overlays_->tooltip();
  const std::optional<QUuid> id = any ? std::optional(overlays_->tooltip()->id) : std::nullopt;
  // The same id leaves a running entrance alone instead of starting it again.
  if (id == id_) {
    return;
  }
  // A replaced bubble vanishes at once; the new one comes in with its own entrance.
  id_ = id;
  picture_ = QPixmap();
  if (!id_) {
    bubble_ = QRectF();
    hide();
    return;
  }
  // Placed first, since painting needs the side and frame. The jump to 0 comes before the
  // animation, or a bubble that replaces a half-entered one would start from the middle.
  place();
  presence_->jumpTo(0);
  presence_->animateTo(1, entrance());
  show();
  update();
}

void TooltipLayer::place() {
  if (!id_ || !overlays_ || !overlays_->tooltip()) {
    return;
  }
  const Overlays::Tooltip &tip = *overlays_->tooltip();
  // The side is chosen by the window's size, but the clamping below uses the layer's own.
  side_ = TipPlacer::side(tip.placement, tip.anchor, overlays_->windowSize());
  const QSizeF size = TooltipBubble::size(tip.text);
  bubble_ = QRectF(TipPlacer::place(tip.anchor, side_, size, QSizeF(this->size())), size);
  picture_ = QPixmap();
  update();
}

void TooltipLayer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void TooltipLayer::paintEvent(QPaintEvent *) {
  if (!id_ || !overlays_ || !overlays_->tooltip()) {
    return;
  }
  QPainter painter(this);
  const ColorScheme scheme = schemeFor(this);
  const QString &text = overlays_->tooltip()->text;
  const double p = presence_->value();
  if (p >= 1) {
    TooltipBubble::paint(painter, bubble_, text, side_, scheme);
    return;
  }
  // Coming in: the bubble as one picture, faded, blurred, scaled and moved as a group.
  const QRectF frame = bubble_ + TooltipBubble::reach();
  if (picture_.isNull()) {
    const double dpr = devicePixelRatioF();
    // Sized in device pixels: a 100 x 60 frame at a ratio of 2 makes 201 x 121, the extra pixel
    // covering what rounding may cut off.
    picture_ = QPixmap((frame.size() * dpr).toSize() + QSize(1, 1));
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    QPainter into(&picture_);
    // Moves the frame's corner to the picture's origin, so the bubble can be painted with its
    // layer coordinates.
    into.translate(-frame.topLeft());
    TooltipBubble::paint(into, bubble_, text, side_, scheme);
  }
  // With reduce motion on it only fades in.
  const SnapshotLook from =
      reduceMotion() ? SnapshotLook{0, 1, {}, 0} : TipIn::look(true, side_, bubble_);
  const SnapshotLook look = SnapshotLook::mix(from, {}, p);
  // The look's scale and offset are for the bubble; the picture is the bubble and its reach.
  SnapshotLook shifted = look;
  // Scaling the picture about its own centre draws the bubble's centre towards it when the margins
  // are uneven. With the bubble's centre 3 above and a scale of 0.94, this adds 0.06 * -3 = -0.18
  // to undo that.
  shifted.offset += (1 - look.scale) * (bubble_.center() - frame.center());
  paintSnapshot(painter, picture_, frame, shifted);
}

} // namespace vto
