/*
 * Draws a dashboard tile in two layers: a backdrop paints the card and its shadows, and a body
 * widget carries the text, the number, the caller's view and the sparkline. The constructor and
 * the setters store content and then run relayout(), which places the children with the same
 * columnLayout() that heightForWidth() measures with. Until the entrance has finished, the body
 * stays parked and paintEvent() draws a picture of it; onFrame(), driven by the shared frame
 * clock, then moves the real widget into place. Both layers derive their offsets from entered_ and
 * hover_, which keeps content and card together.
 */
#include "overlays/widgets/StatTile.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/Underlay.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/ClampedText.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/Sparkline.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double tileRadius = Tokens::Radius::rxl;
constexpr double tilePadding = Tokens::Space::s5;
constexpr double tileGap = Tokens::Space::s1;
constexpr double numberPadding = Tokens::Space::s1;
// A floor for the column's height alone; heightForWidth() and minimumSizeHint() add the padding
// outside it.
constexpr double minColumn = 136;
constexpr double tilePlaceholderFraction = 0.44;
constexpr double tilePlaceholderHeight = 28;
constexpr double numberSize = 32;
constexpr int tileDetailLines = 2;
constexpr double tileSparkHeight = 40;
constexpr double arrowInset = Tokens::Space::s4;
constexpr double arrowSize = Tokens::Size::iconSm;
constexpr double arrowStroke = 2;
constexpr double arrowTravel = 4;
constexpr double liftHeight = 2;
constexpr double entranceDrop = 8;
constexpr double entranceStagger = 0.06;

VtoTextStyle tileLabelStyle() {
  return vtoText(Tokens::Typography::label, Palette::textMuted);
}
VtoTextStyle tileDetailStyle() {
  return vtoText(Tokens::Typography::small);
}
double tileLabelHeight() {
  return tileLabelStyle().height();
}
double tileDetailHeight(int lines) {
  // A line count outside 0 to 2 is clamped, so the height never covers more than tileDetailLines.
  return tileDetailStyle().height(std::clamp(lines, 0, tileDetailLines));
}

std::optional<Animation> hoverMotion() {
  return Motion::resolved(Motion::emphasized(Motion::base), reduceMotion());
}

// Where the column's parts go for an inner width; `sparkTop` is where the sparkline would
// sit with the column at its smallest.
struct ColumnLayout {
  double numberTop = 0;
  double numberHeight = 0;
  double extraTop = 0;
  double extraHeight = 0;
  double detailTop = 0;
  double height = 0; // the column's content, before the minimum applies
};

// Walks y down from the caption and adds a gap only for a part that is present, so a missing view
// or detail leaves no hole. The offsets exclude the tile's padding, which the callers add.
// Measuring and placing must both go through here, or the children would no longer fit the height
// the tile asked for.
ColumnLayout columnLayout(double inner, double numberHeight, QWidget *extra, const QString &detail,
                          bool spark) {
  ColumnLayout c;
  double y = tileLabelHeight();
  y += tileGap + numberPadding;
  c.numberTop = y;
  c.numberHeight = numberHeight;
  y += numberHeight;
  // Asks isHidden() and not isVisible(): before the tile is first shown no child is visible, yet
  // the view must already be counted in the height.
  if (extra != nullptr && !extra->isHidden()) {
    y += tileGap;
    c.extraTop = y;
    c.extraHeight =
        extra->hasHeightForWidth() ? extra->heightForWidth(int(inner)) : extra->sizeHint().height();
    y += c.extraHeight;
  }
  const int lines = ClampedText::lineCount(detail, tileDetailStyle(), inner, tileDetailLines);
  if (lines > 0) {
    y += tileGap;
  }
  c.detailTop = y;
  y += tileDetailHeight(lines);
  if (spark) {
    y += tileGap + tileGap + tileSparkHeight; // around the spacer, which may shrink to nothing
  }
  c.height = y;
  return c;
}

} // namespace

// The tile's content: caption, detail and corner arrow painted, the number, the caller's view
// and the sparkline as children. The card behind it is the tile's backdrop.
class StatTile::Body final : public QWidget {
public:
  explicit Body(StatTile *tile) : QWidget(tile), tile_(tile) {
    // Pointer moves pass through to the tile, which follows hover over its rounded shape.
    setMouseTracking(true);
  }

protected:
  // The caller's view is a child of this widget, so its layout requests arrive here and not at the
  // tile. The tile then places its parts again and tells its own parent that its height may
  // differ.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::LayoutRequest) {
      tile_->relayout(); // the caller's view changed its size
      tile_->updateGeometry();
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inner = width() - 2 * tilePadding;
    tileLabelStyle().draw(painter, QRectF(tilePadding, tilePadding, inner, tileLabelHeight()),
                          tile_->label_, scheme);
    ClampedText::draw(painter, QRectF(tilePadding, detailTop, inner, 0), tile_->detail_,
                      tileDetailStyle(), tileDetailLines, Palette::textMuted.resolved(scheme));
    if (tile_->action_) {
      const double h = tile_->hover_.value();
      // At h = 0 the arrow sits 4 to the left of and 4 below its final place, and it moves up and
      // right as it fades in. At h = 0.5 it is 2 off on both axes and half opaque.
      const QRectF frame(width() - arrowInset - arrowSize - arrowTravel * (1 - h),
                         arrowInset + arrowTravel * (1 - h), arrowSize, arrowSize);
      painter.setOpacity(h);
      Icon(Icons::arrowUpRight, arrowSize, arrowStroke)
          .paint(painter, frame, Palette::textHint.resolved(scheme));
    }
  }

public:
  // In this widget's coordinates, padding included. relayout() writes it and paintEvent() only
  // reads it, so a change to the content above the detail needs a relayout() first.
  double detailTop = 0;

private:
  StatTile *tile_;
};

StatTile::StatTile(const QString &label, std::optional<qint64> value, const QString &detail,
                   std::optional<QList<qint64>> spark, const ThemedColor &tone, qint64 index,
                   std::function<void()> action, QWidget *extra, QWidget *parent)
    : QWidget(parent), label_(label), value_(value), detail_(detail), spark_(std::move(spark)),
      tone_(tone), index_(index), action_(std::move(action)), extra_(extra), body_(new Body(this)) {
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The caption is painted: assistive technology finds the tile by it.
  setAccessibleName(label_);
  hover_.setOwner(this);
  entered_.setOwner(this);
  applyPointer(this, action_ ? VtoCursor::link : VtoCursor::arrow);
  if (extra_) {
    extra_->setParent(body_);
  }
  // Called directly because setValue() would return early: value_ already holds this value.
  rebuildNumber();
  // The parameter is a copy of spark_, so the setter's move back into the member does not empty
  // it.
  setSpark(spark_);
  WidgetPicture::park(body_);

  const QMarginsF shadow = shadowMargins(Tokens::Shadow::md);
  // The backdrop needs room beyond the tile for a moving card: the shadow plus the lift of 2
  // above, the shadow plus the entrance drop of 8 below. Fractions round up so that no edge is
  // lost.
  const QMargins outset(int(std::ceil(shadow.left())), int(std::ceil(shadow.top() + liftHeight)),
                        int(std::ceil(shadow.right())),
                        int(std::ceil(shadow.bottom() + entranceDrop)));
  // The tile and the backdrop each hold the other through a QPointer, so either may be destroyed
  // first.
  QPointer<StatTile> self(this);
  backdrop_ = new Underlay(this, outset, [self](QPainter &painter, const QRectF &tile) {
    if (self) {
      self->paintBackdrop(painter, tile);
    }
  });
  connect(&FrameClock::shared(), &FrameClock::frame, this, &StatTile::onFrame);
}

double StatTile::lift() const {
  // Without an action the tile stays level, though hover_ still runs for the shadow and border.
  // With one, hover at 0.5 gives a lift of 1.
  return action_ ? liftHeight * hover_.value() : 0;
}

void StatTile::setValue(std::optional<qint64> value) {
  if (value_ == value) {
    return;
  }
  value_ = value;
  rebuildNumber();
}

void StatTile::setDetail(const QString &detail) {
  if (detail_ == detail) {
    return;
  }
  detail_ = detail;
  relayout();
  updateGeometry();
  body_->update();
}

void StatTile::setSpark(std::optional<QList<qint64>> spark) {
  spark_ = std::move(spark);
  // A line needs two points: no list, an empty list or a single value removes the sparkline.
  const bool shows = spark_ && spark_->size() > 1;
  const bool made = shows && sparkline_ == nullptr;
  if (made) {
    sparkline_ = new Sparkline(*spark_, tone_, body_);
  } else if (shows) {
    sparkline_->setValues(*spark_);
  } else if (sparkline_ != nullptr) {
    // The pointer is cleared before relayout() runs, which reserves the sparkline's height by
    // testing it.
    delete std::exchange(sparkline_, nullptr);
  }
  relayout();
  if (made) {
    sparkline_->show(); // placed first, as the number is
  }
  updateGeometry();
}

// Leaves exactly one of number_ and placeholder_ in existence. A number that is already there is
// kept and given the new value; only a change between having a value and having none swaps the
// widgets.
void StatTile::rebuildNumber() {
  QWidget *made = nullptr;
  if (value_) {
    delete std::exchange(placeholder_, nullptr);
    if (number_ == nullptr) {
      number_ = new CountUp(value_, VtoType::inter(numberSize, QFont::DemiBold),
                            Palette::textPrimary, &Format::value, body_);
      made = number_;
    } else {
      number_->setValue(value_);
    }
  } else {
    delete std::exchange(number_, nullptr);
    if (placeholder_ == nullptr) {
      placeholder_ = new SkeletonLine(tilePlaceholderFraction, tilePlaceholderHeight, body_);
      made = placeholder_;
    }
  }
  relayout();
  if (made != nullptr) {
    // Placed before it is shown: a child shown without a size of its own is first sized to
    // its hint, which measures the text.
    made->show();
  }
  updateGeometry();
}

// The minimum applies to the content alone: a column of 100 is raised to 136 and one of 150 stays
// 150, with the padding added to either.
int StatTile::heightForWidth(int width) const {
  const double inner = std::max(0.0, width - 2 * tilePadding);
  const double numberHeight = number_ ? number_->lineHeight() : tilePlaceholderHeight;
  const ColumnLayout c = columnLayout(inner, numberHeight, extra_, detail_, sparkline_);
  return int(std::ceil(2 * tilePadding + std::max(minColumn, c.height)));
}

QSize StatTile::sizeHint() const {
  const int width = 260;
  return QSize(width, heightForWidth(width));
}

QSize StatTile::minimumSizeHint() const {
  return QSize(int(2 * tilePadding), int(2 * tilePadding + minColumn));
}

void StatTile::relayout() {
  const double inner = std::max(0.0, width() - 2 * tilePadding);
  const double numberHeight = number_ ? number_->lineHeight() : tilePlaceholderHeight;
  const ColumnLayout c = columnLayout(inner, numberHeight, extra_, detail_, sparkline_);
  const int left = int(tilePadding);
  const int innerWidth = int(inner);
  QWidget *number = number_ ? static_cast<QWidget *>(number_) : placeholder_;
  if (number != nullptr) {
    number->setGeometry(left, int(std::lround(tilePadding + c.numberTop)), innerWidth,
                        int(std::ceil(c.numberHeight)));
  }
  if (extra_) {
    extra_->setGeometry(left, int(std::lround(tilePadding + c.extraTop)), innerWidth,
                        int(std::ceil(c.extraHeight)));
  }
  body_->detailTop = tilePadding + c.detailTop;
  if (sparkline_ != nullptr) {
    // Anchored to the bottom edge and not to the column, so when a layout makes the tile taller
    // the spare height opens above the sparkline.
    sparkline_->setGeometry(left, int(std::lround(height() - tilePadding - tileSparkHeight)),
                            innerWidth, int(tileSparkHeight));
  }
  // Only the size is set here. The body's position tells whether it is parked or lifted, and
  // onFrame() keeps it.
  body_->resize(size());
  body_->update();
}

void StatTile::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

// Tests the resting rectangle and not the lifted card; otherwise a pointer on the bottom edge
// would lose its hover as the card rose away from it.
bool StatTile::inShape(const QPointF &point) const {
  return ControlPaint::roundedRect(QRectF(rect()), tileRadius).contains(point);
}

void StatTile::setHovered(bool hovered) {
  if (hovered_ == hovered) {
    return;
  }
  hovered_ = hovered;
  hover_.animateTo(hovered ? 1 : 0, hoverMotion());
  onFrame();
  update();
}

void StatTile::mouseMoveEvent(QMouseEvent *event) {
  setHovered(inShape(event->position()));
  QWidget::mouseMoveEvent(event);
}

void StatTile::leaveEvent(QEvent *event) {
  setHovered(false);
  // A release that arrives after the pointer has left is then no click.
  pressed_ = false;
  QWidget::leaveEvent(event);
}

void StatTile::mousePressEvent(QMouseEvent *event) {
  // Accepting the press claims the release too. Other buttons, the cut-off corners and tiles
  // without an action fall through to QWidget, which lets the parent have the event.
  pressed_ = event->button() == Qt::LeftButton && action_ && inShape(event->position());
  if (pressed_) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void StatTile::mouseReleaseEvent(QMouseEvent *event) {
  // The press is cleared whatever the outcome, so a release outside the shape cancels the click.
  const bool clicked = std::exchange(pressed_, false) && event->button() == Qt::LeftButton &&
                       inShape(event->position());
  if (clicked && action_) {
    event->accept();
    const auto action = action_; // the action may replace or delete the tile
    action();
    // Leaves without touching a member or the base class, as the tile may no longer exist.
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void StatTile::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only hideEvent() resets the tween, so a show without such a reset does not replay the
  // entrance. The tile at index 3 starts after a delay of 0.18.
  if (!entered_.isStarted()) {
    entered_.start(Motion::resolved(Motion::emphasized(Motion::enter), reduceMotion()),
                   double(index_) * entranceStagger);
  }
  onFrame();
}

void StatTile::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, for example on minimizing; the tile's
  // appearance goes on and nothing is reset.
  if (event->spontaneous()) {
    return;
  }
  // Hover and the entrance belong to this appearance.
  entered_.reset();
  hovered_ = false;
  hover_.jumpTo(0);
  WidgetPicture::park(body_);
}

void StatTile::onFrame() {
  // Every frame of the app passes here; only a tile that moves does any work.
  const bool inPlace = entered_.isStarted() && !entered_.isRunning();
  if (inPlace) {
    // Widgets sit on whole pixels: a lift of 1.2 puts the body at y = -1, while the backdrop draws
    // the card with the fraction.
    const int y = -int(std::lround(lift()));
    if (WidgetPicture::isParked(body_) || body_->y() != y) {
      body_->move(0, y);
    }
  } else if (!WidgetPicture::isParked(body_)) {
    WidgetPicture::park(body_);
  }
  const bool moving = !inPlace || hover_.isMoving();
  // The first still frame updates once more because moved_ is still true, then clears it; later
  // still frames skip the backdrop.
  if ((moving || moved_) && backdrop_) {
    backdrop_->update(); // the card beneath follows the tile's frames, and its last one
  }
  moved_ = moving;
}

void StatTile::paintBackdrop(QPainter &painter, const QRectF &tile) {
  const double e = entered_.value();
  if (e <= 0) {
    return;
  }
  const ColorScheme scheme = schemeFor(this);
  const double h = hover_.value();
  // The card starts 8 low and rises: at e = 0.25 it is 6 below its place, less any lift.
  const QRectF card = tile.translated(0, entranceDrop * (1 - e) - lift());
  painter.setRenderHint(QPainter::Antialiasing);
  // The card's fill, drawn over the shadows, hides what lies beneath it once it is opaque; a
  // shadow at no opacity draws nothing.
  const QRectF covered = e >= 1 ? card : QRectF();
  const auto drawShadow = [&](const ShadowSpec &shadow, double opacity) {
    if (opacity > 0) {
      painter.setOpacity(opacity);
      vtoShadow(painter, card, tileRadius, shadow, scheme, covered, tileRadius);
    }
  };
  // The two shadows cross-fade, their opacities adding up to e: fully entered with h = 0.25, the
  // small one has 0.75 and the larger one 0.25.
  drawShadow(Tokens::Shadow::sm, e * (1 - h));
  drawShadow(Tokens::Shadow::md, e * h);
  // drawShadow() leaves its own opacity on the painter, so it is set again for the fill and
  // border.
  painter.setOpacity(e);
  ControlPaint::fill(painter, card, tileRadius, Palette::surfaceCard.resolved(scheme));
  ControlPaint::strokeInside(painter, card, tileRadius,
                             ControlPaint::mix(Palette::borderSubtle.resolved(scheme),
                                               Palette::borderDefault.resolved(scheme), h));
}

void StatTile::paintEvent(QPaintEvent *) {
  if (!WidgetPicture::isParked(body_)) {
    return; // the body draws itself
  }
  const double e = entered_.value();
  if (e <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setOpacity(e);
  // The same offset as the card in paintBackdrop(); the two must change together, or the content
  // would slide against its card. Drawing one picture fades all the parts as a whole.
  painter.drawPixmap(QPointF(0, entranceDrop * (1 - e) - lift()), WidgetPicture::take(body_));
}

} // namespace vto
