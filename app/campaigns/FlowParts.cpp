/*
 * Draws the small pieces of a vertical flow: round marks, the connecting line with its wait pill
 * and "+" button, and key caps. FlowEdge ties most of them together: a new step, a new height or a
 * resize leads to placeAdd, which positions the button from the pill's measured width, and
 * paintEvent then draws the line with the pill over it. WaitPill::size and WaitPill::paint must
 * agree on each gap, since the edge places by one and draws by the other. The entrance fade and
 * the button's hover fade are separate animated values.
 */
#include "campaigns/FlowParts.h"

#include "campaigns/FlowTexts.h"
#include "campaigns/GlassPane.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

constexpr int markSide = 28;
constexpr double markGlyph = 13;
constexpr double glyphStroke = 2;
constexpr int edgeShortHeight = 48;
constexpr int edgeTallHeight = 72;
constexpr int addSide = 24;
constexpr double addGlyph = 12;
constexpr double addGap = 8;
constexpr double entranceScale = 0.97;
constexpr double addFade = 0.2;
constexpr double entranceTime = 0.46;
// The edge's line: slate in light, a pale blue-grey in dark, faded at both ends.
constexpr ThemedColor edgeLine{{0x0F / 255.0, 0x17 / 255.0, 0x2A / 255.0, 0.14},
                               {0xDB / 255.0, 0xE4 / 255.0, 0xF0 / 255.0, 0.22}};
// The wait pill: font, gaps, padding, glyphs and divider.
constexpr double pillFontSize = 12;
constexpr double pillGap = 6;
constexpr double pillPadX = 10;
constexpr double pillPadY = 4;
constexpr double pillGlyph = 12;
constexpr double pillDividerHeight = 12;
// Both the least width of a key cap and its height, so a short key gets a square cap.
constexpr int keyCapMin = 20;
constexpr double keyCapRadius = 6;
constexpr double keyCapFontSize = 11;
constexpr double keyCapPad = 6;

QFont pillFont() {
  return VtoType::inter(pillFontSize, QFont::Normal);
}

} // namespace

FlowEntrance::FlowEntrance(QWidget *owner) {
  value_.setOwner(owner);
}

// Jumps to 0 first, so a repeated call replays from nothing wherever the last run stood. Until the
// first call the value rests at its initial 1 and apply leaves the painter alone.
void FlowEntrance::start() {
  value_.jumpTo(0);
  value_.animateTo(1, Motion::resolved(Motion::emphasized(entranceTime), reduceMotion()));
}

// Changes the painter without saving it, so whatever is drawn afterwards takes the effect; call it
// before the first stroke. At 0.5 the opacity is halved and the scale is 0.97 + 0.03 * 0.5 =
// 0.985.
void FlowEntrance::apply(QPainter &painter, const QRectF &bounds) const {
  const double amount = value_.value();
  if (amount >= 1) {
    return;
  }
  painter.setOpacity(painter.opacity() * amount);
  const double scale = entranceScale + (1 - entranceScale) * amount;
  const QPointF centre = bounds.center();
  // Scaling works from the origin, so the centre is moved there and back; otherwise the drawing
  // would shrink toward the top left.
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
}

FlowMark::FlowMark(const QString &icon, const QString &tip, QWidget *parent)
    : QWidget(parent), icon_(icon) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_Hover);
  setAccessibleName(tip);
  vtoTooltip(this, tip, TooltipPlacement::bottom);
}

QSize FlowMark::sizeHint() const {
  return {markSide, markSide};
}

void FlowMark::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QWidget::enterEvent(event);
}

void FlowMark::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QWidget::leaveEvent(event);
}

void FlowMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  // A 1-wide pen is centred on its path, so the half-pixel inset keeps the outline inside the
  // widget: in a 28 square the circle runs from 0.5 to 27.5.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.border(hover_ ? GlassColors::State::on : GlassColors::State::rest), 1));
  painter.drawEllipse(circle);
  Icon(icon_, markGlyph, glyphStroke)
      .paint(painter, QRectF(rect()),
             (hover_ ? Palette::textSecondary : Palette::textMuted).resolved(scheme));
}

namespace WaitPill {

namespace {

struct PillPieces {
  QString wait;
  QString ifNoReply = QStringLiteral("if no reply");
  QString thread;
};

// Shared by size and paint, so the measured words are the drawn ones.
PillPieces piecesOf(const WaitPillStep &step) {
  return {FlowTexts::waitWords(step.delayMinutes), QStringLiteral("if no reply"),
          step.sameThread ? QStringLiteral("same thread") : QStringLiteral("new thread")};
}

} // namespace

// Adds up the run of pieces that paint walks through. Padding, clock, gaps and divider come to 20
// + 12 + 24 + 1 = 57, so words 40, 60 and 70 wide give 227 for a new thread, and 245 for the same
// thread, whose arrow adds 12 + 6.
QSizeF size(const WaitPillStep &step) {
  const QFontMetricsF metrics(pillFont());
  const PillPieces pieces = piecesOf(step);
  double width = pillPadX * 2 + pillGlyph + pillGap + metrics.horizontalAdvance(pieces.wait) +
                 pillGap + metrics.horizontalAdvance(pieces.ifNoReply) + pillGap + 1 + pillGap +
                 metrics.horizontalAdvance(pieces.thread);
  if (step.sameThread) {
    width += pillGlyph + pillGap;
  }
  return {std::ceil(width), std::ceil(metrics.height() + pillPadY * 2)};
}

// Goes left to right with x as a cursor that each helper moves past its piece and one gap. A piece
// added here needs the same width in size, or the ring and the edge's "+" no longer fit the
// content.
void paint(QPainter &painter, const QPointF &topLeft, const WaitPillStep &step,
           const GlassColors &glass) {
  const ColorScheme scheme = glass.dark ? ColorScheme::dark : ColorScheme::light;
  const QRectF pill(topLeft, size(step));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.hairline(), 1));
  const QRectF ring = pill.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);

  const QFont font = pillFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  const QColor muted = Palette::textMuted.resolved(scheme);
  const double middle = pill.center().y();
  // drawText at a point takes the baseline, so the line box is centred first: middle 24, height 15
  // and ascent 12 give 24 - 7.5 + 12 = 28.5.
  const double baseline = middle - metrics.height() / 2 + metrics.ascent();
  double x = pill.left() + pillPadX;
  const auto glyph = [&](QLatin1StringView icon) {
    Icon(QString(icon), pillGlyph, glyphStroke)
        .paint(painter, QRectF(x, middle - pillGlyph / 2, pillGlyph, pillGlyph), muted);
    x += pillGlyph + pillGap;
  };
  const auto words = [&](const QString &text, const QColor &color) {
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), text);
    x += metrics.horizontalAdvance(text) + pillGap;
  };
  const PillPieces pieces = piecesOf(step);
  glyph(Icons::clock);
  words(pieces.wait, Palette::textPrimary.resolved(scheme));
  words(pieces.ifNoReply, muted);
  painter.fillRect(QRectF(x, middle - pillDividerHeight / 2, 1, pillDividerHeight),
                   Palette::borderSubtle.resolved(scheme));
  x += 1 + pillGap;
  if (step.sameThread) {
    glyph(Icons::cornerDownRight);
  }
  words(pieces.thread, muted);
  painter.restore();
}

} // namespace WaitPill

FlowAddButton::FlowAddButton(QWidget *parent) : VtoControl(parent) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Add email"));
  shown_.setOwner(this);
  applyPointer(this, VtoCursor::link);
}

QSize FlowAddButton::sizeHint() const {
  return {addSide, addSide};
}

// Changes only the opacity; FlowEdge::setCanAdd decides whether the widget is visible.
void FlowAddButton::setShown(bool shown) {
  shown_.animateTo(shown ? 1 : 0,
                   Motion::resolved(Animation{addFade, Motion::easeOut}, reduceMotion()));
}

// Tests the distance from the centre against 12: the corner (0, 0) is about 17 away and misses,
// while (12, 0) is exactly 12 away and hits.
bool FlowAddButton::hitButton(const QPoint &pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  return std::hypot(offset.x(), offset.y()) <= addSide / 2.0;
}

void FlowAddButton::controlStateChanged() {
  update();
}

void FlowAddButton::paintEvent(QPaintEvent *) {
  const double shown = shown_.value();
  if (shown <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(shown);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  const bool hot = isHovered();
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.border(hot ? GlassColors::State::on : GlassColors::State::rest), 1));
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  Icon(QString(Icons::plus), addGlyph, glyphStroke)
      .paint(painter, QRectF(rect()),
             (hot ? Palette::textPrimary : Palette::textMuted).resolved(scheme));
}

// The button is a child that paints itself, so the entrance effect on the edge's own painter does
// not reach it. It stays hidden until setCanAdd(true).
FlowEdge::FlowEdge(bool isShort, QWidget *parent)
    : QWidget(parent), short_(isShort), add_(new FlowAddButton(this)), entrance_(this) {
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
  add_->hide();
  connect(add_, &FlowAddButton::clicked, this, &FlowEdge::addRequested);
}

// The pill's width decides where the "+" goes, so a changed step moves the button as well as
// repainting.
void FlowEdge::setStep(std::optional<WaitPillStep> step) {
  if (step_ != step) {
    step_ = step;
    placeAdd();
    update();
  }
}

void FlowEdge::setShort(bool isShort) {
  if (short_ != isShort) {
    short_ = isShort;
    setFixedHeight(sizeHint().height());
    placeAdd();
  }
}

// Uses the remembered hover, so allowing an add under a resting pointer shows the "+" without a
// new enter event.
void FlowEdge::setCanAdd(bool canAdd) {
  add_->setVisible(canAdd);
  add_->setShown(hover_ && canAdd);
}

QSize FlowEdge::sizeHint() const {
  return {addSide, short_ ? edgeShortHeight : edgeTallHeight};
}

// Raises the opacity even while adding is off, since a hidden button paints nothing. Moving onto
// the "+" sends its parent no leave event, so the button stays shown under the pointer.
void FlowEdge::enterEvent(QEnterEvent *event) {
  hover_ = true;
  add_->setShown(true);
  QWidget::enterEvent(event);
}

void FlowEdge::leaveEvent(QEvent *event) {
  hover_ = false;
  add_->setShown(false);
  QWidget::leaveEvent(event);
}

void FlowEdge::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeAdd();
}

// The pill sits in the middle with the "+" just right of it; without a pill the "+" sits on
// the line.
void FlowEdge::placeAdd() {
  const double middle = height() / 2.0;
  double left = (width() - addSide) / 2.0;
  if (step_) {
    // At width 600 a pill of 200 spans 200 to 400, so the "+" starts at 408; without a pill it
    // starts at 288.
    const QSizeF pill = WaitPill::size(*step_);
    left = (width() - pill.width()) / 2.0 + pill.width() + addGap;
  }
  add_->move(int(std::round(left)), int(std::round(middle - addSide / 2.0)));
}

void FlowEdge::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  entrance_.apply(painter, QRectF(rect()));
  const ColorScheme scheme = schemeFor(this);
  const QColor line = edgeLine.resolved(scheme);
  // The ends use the line's own colour at zero alpha. On an edge 72 high the line is at full
  // strength from 18 to 54.
  QColor clear = line;
  clear.setAlphaF(0);
  QLinearGradient fade(0, 0, 0, height());
  fade.setColorAt(0, clear);
  fade.setColorAt(0.25, line);
  fade.setColorAt(0.75, line);
  fade.setColorAt(1, clear);
  // The floor keeps the line on one pixel column at odd widths: 601 gives 300, not 300.5.
  painter.fillRect(QRectF(std::floor(width() / 2.0), 0, 1, height()), fade);
  if (step_) {
    const QSizeF pill = WaitPill::size(*step_);
    WaitPill::paint(painter,
                    QPointF(std::round((width() - pill.width()) / 2.0),
                            std::round((height() - pill.height()) / 2.0)),
                    *step_, GlassColors{scheme == ColorScheme::dark});
  }
}

SequenceKeyCap::SequenceKeyCap(const QString &key, QWidget *parent) : QWidget(parent), key_(key) {
  setFixedSize(sizeHint());
}

// A key 9.4 wide needs 15.4, rounds up to 16 and is raised to 20; one 30.4 wide gets 37. The font
// must match the one in paintEvent, or the text may outgrow the cap.
QSize SequenceKeyCap::sizeHint() const {
  const QFontMetricsF metrics(VtoType::inter(keyCapFontSize, QFont::Normal));
  const int width = int(std::ceil(metrics.horizontalAdvance(key_) + keyCapPad));
  return {std::max(keyCapMin, width), keyCapMin};
}

void SequenceKeyCap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  painter.setPen(QPen(glass.hairline(), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), keyCapRadius,
                          keyCapRadius);
  painter.setFont(VtoType::inter(keyCapFontSize, QFont::Normal));
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QRectF(rect()), Qt::AlignCenter, key_);
}

} // namespace vto
