/*
 * Turns a draft step into a plain model of texts and flags, then paints that model as a glass card
 * with an icon box and three lines of text. `FlowNodeModel::of` does the wording, `setModel`
 * stores the result and refreshes what hangs on it, and painting reads nothing but the model, the
 * hover state and the theme. The bin is a child control laid over the top right corner; its fade
 * and that of the figures beneath it share one duration and curve, so one gives way to the other.
 */
#include "campaigns/sequence/flow/FlowNode.h"

#include "campaigns/DraftStep.h"
#include "campaigns/sequence/GlassPane.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/CampaignStep.h"
#include "overlays/menus/TooltipModifier.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double padX = 16;
constexpr double padY = 14;
constexpr double iconBox = 36;
constexpr double iconBoxRadius = 12;
constexpr double iconGlyph = 18;
constexpr double nodeGlyphStroke = 2;
constexpr double nodeColumnGap = 12;
constexpr double lineGap = 2;
constexpr double topGap = 6;
constexpr double titleGap = 4;
constexpr double chipPadX = 6;
constexpr double tracking = 0.44;
constexpr int binSide = 28;
constexpr double binRadius = 10;
constexpr double binGlyph = 14;
constexpr double binInset = 8;
constexpr double hoverTime = 0.18;
// The icon box and chip off the brand: white at these opacities.
constexpr double boxWhiteLight = 0.88;
constexpr double boxWhiteDark = 0.045;

QFont topFont() {
  QFont font = VtoType::inter(11, QFont::Normal);
  font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return font;
}
QFont figuresFont() {
  return VtoType::inter(11, QFont::Normal);
}
QFont titleFont() {
  return VtoType::inter(14, QFont::DemiBold);
}
QFont reFont() {
  return VtoType::inter(14, QFont::Medium);
}
const QFont &previewFont() {
  return VtoType::small();
}

QColor boxWhite(ColorScheme scheme) {
  return QColor::fromRgbF(1, 1, 1, scheme == ColorScheme::dark ? boxWhiteDark : boxWhiteLight);
}

// One line of highlighted text from `origin` (its top left), cut with "…" to `width`.
void drawTemplateLine(QPainter &painter, const HighlightedTemplate &text, const QFont &font,
                      const QColor &color, const QPointF &origin, double width,
                      ColorScheme scheme) {
  // A copy, because text and runs are cut below while the caller's model must stay whole.
  HighlightedTemplate shown = text;
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  // Captures `shown` by reference, so the second call picks up the shortened runs. The layout
  // comes in by reference too, as the returned line points into it and is of use only while it
  // lives.
  const auto layOut = [&](QTextLayout &layout) {
    layout.setFont(font);
    layout.setTextOption(option);
    layout.setFormats(shown.formats(scheme));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than a card, so the natural width measured below is that of the whole text.
    line.setLineWidth(1e6);
    layout.endLayout();
    return line;
  };
  QTextLayout layout(shown.text);
  QTextLine line = layOut(layout);
  if (line.naturalTextWidth() > width) {
    const QString ellipsis(QChar(0x2026));
    // The ellipsis is paid for first, so that the cut text and the ellipsis fit in `width`
    // together.
    const double room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
    // Finds the character under that x, and `left(cut)` leaves it out, so a character that fits in
    // part is dropped. In a width narrower than the ellipsis, `room` is held at 0 and the text
    // shrinks to the ellipsis alone.
    const int cut = std::max(0, line.xToCursor(std::max(0.0, room), QTextLine::CursorOnCharacter));
    shown.text = shown.text.left(cut) + ellipsis;
    QList<HighlightedTemplate::Run> runs;
    for (HighlightedTemplate::Run run : std::as_const(shown.runs)) {
      if (run.start < cut) {
        // With a cut at 10, a run from 6 of length 8 keeps 4 characters, and a run starting at 10
        // or later is dropped. The ellipsis belongs to no run and takes the plain colour.
        run.length = std::min(run.length, cut - run.start);
        runs.append(run);
      }
    }
    shown.runs = runs;
    QTextLayout cutLayout(shown.text);
    layOut(cutLayout);
    painter.setPen(color);
    cutLayout.draw(&painter, origin);
    return;
  }
  painter.setPen(color);
  layout.draw(&painter, origin);
}

// Digits in cells of one width, so figures do not shift as they change.
double drawNodeFigures(QPainter *painter, const QString &text, const QFont &font,
                       QPointF baseline) {
  // A null painter makes this a pure measurement: the same steps are summed and returned, but
  // nothing is drawn.
  const QFontMetricsF metrics(font);
  double cell = 0;
  for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1)) {
    cell = std::max(cell, metrics.horizontalAdvance(digit));
  }
  double x = baseline.x();
  for (const QChar c : text) {
    const double advance = metrics.horizontalAdvance(c);
    const double step = c.isDigit() ? cell : advance;
    if (painter != nullptr) {
      // A digit is centred in its cell: with cells of 7, a "1" that is 4 wide is drawn 1.5 in and
      // still moves x on by 7. Other characters keep their own width.
      painter->drawText(QPointF(x + (step - advance) / 2, baseline.y()), QString(c));
    }
    x += step;
  }
  return x - baseline.x();
}

double nodeLineHeight(const QFont &font) {
  // Rounded up so that the lines add up to whole pixels in `sizeHint` and in painting alike.
  return std::ceil(QFontMetricsF(font).height());
}

} // namespace

FlowNodeModel FlowNodeModel::of(int index, const DraftStep &step, const QString &firstSubject,
                                double day, const std::optional<Stats4> &stats, bool on,
                                bool removable) {
  // `index` counts from 0, and `firstSubject` is the first step's subject, which a reply without
  // its own subject shows as its title.
  FlowNodeModel model;
  model.index = index;
  model.topLine = FlowTexts::topLine(index, day);
  model.chip = FlowTexts::variantChip(step);
  // Until something has been sent the figures stay empty, and the card then leaves their place
  // blank.
  if (stats && stats->sent >= 1) {
    model.figures = Format::num(stats->sent) + QStringLiteral(" sent \u00B7 ") +
                    Format::num(stats->replied) + QStringLiteral(" replied");
  }
  model.repliesWithoutSubject = FlowTexts::repliesWithoutSubject(index, step);
  model.title = highlightTemplate(FlowTexts::title(index, step, firstSubject));
  model.preview = highlightTemplate(FlowTexts::preview(step));
  // The first step has nothing to reply to, so it counts as a new e-mail even when its
  // `sameThread` is set.
  model.threaded = index > 0 && step.sameThread;
  model.on = on;
  model.removable = removable;
  return model;
}

FlowNodeBin::FlowNodeBin(QWidget *parent) : VtoControl(parent) {
  setFixedSize(sizeHint());
  // Takes no keyboard focus, so a click on the bin does not pull focus away from where it was.
  setFocusPolicy(Qt::NoFocus);
  opacity_.setOwner(this);
  applyPointer(this, VtoCursor::link);
}

QSize FlowNodeBin::sizeHint() const {
  return {binSide, binSide};
}

void FlowNodeBin::setIndex(int index) {
  const QString words = QStringLiteral("Remove email %1").arg(index + 1);
  // The words change only with the index, so a repeated call does not set up the tooltip again.
  if (accessibleName() != words) {
    setAccessibleName(words);
    vtoTooltip(this, words, TooltipPlacement::bottom);
  }
}

void FlowNodeBin::appear() {
  // Back to 0 first, so that a bin shown for the second time fades in too rather than starting at
  // full strength.
  opacity_.jumpTo(0);
  opacity_.animateTo(1, Motion::resolved(Animation{hoverTime, Motion::easeOut}, reduceMotion()));
}

void FlowNodeBin::controlStateChanged() {
  update();
}

void FlowNodeBin::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_.value());
  const ColorScheme scheme = schemeFor(this);
  const bool hot = isHovered();
  const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(Palette::danger.withOpacity(hot ? 0.2 : 0.09).resolved(scheme));
  painter.setPen(QPen(Palette::danger.withOpacity(hot ? 0.55 : 0.22).resolved(scheme), 1));
  painter.drawRoundedRect(square, binRadius, binRadius);
  Icon(QString(Icons::trash), binGlyph, nodeGlyphStroke)
      .paint(painter, QRectF(rect()), Palette::danger.withOpacity(hot ? 1 : 0.8).resolved(scheme));
}

FlowNode::FlowNode(QWidget *parent)
    : VtoControl(parent), bin_(new FlowNodeBin(this)), entrance_(this) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setFocusRingRadius(radius);
  hover_.setOwner(this);
  bin_->hide();
  connect(bin_, &FlowNodeBin::clicked, this, &FlowNode::removeRequested);
  applyPointer(this, VtoCursor::link);
  setFixedHeight(sizeHint().height());
}

void FlowNode::setModel(FlowNodeModel model) {
  // The owner may push a model on each sync; an equal one stops here and costs no repaint.
  if (model_ == model) {
    return;
  }
  model_ = std::move(model);
  bin_->setIndex(model_.index);
  setAccessibleName(model_.topLine + QStringLiteral(": ") + model_.title.text);
  // Whether the card is removable may have changed under a resting pointer, so the bin is shown or
  // hidden now instead of at the next pointer move.
  controlStateChanged();
  update();
}

QSize FlowNode::sizeHint() const {
  // Must be the same sum as in `paintEvent`, or the text would no longer sit centred within the
  // padding.
  const double column = nodeLineHeight(topFont()) + lineGap + nodeLineHeight(titleFont()) +
                        lineGap + nodeLineHeight(previewFont());
  // The width, 16 * 2 + 36 + 12 = 80, has no room for text; the expanding policy is what gives the
  // lines their space. The height is that of the taller of icon box and text, plus 28 of padding.
  return {int(padX * 2 + iconBox + nodeColumnGap), int(padY * 2 + std::max(iconBox, column))};
}

QSize FlowNode::minimumSizeHint() const {
  return sizeHint();
}

void FlowNode::resizeEvent(QResizeEvent *event) {
  VtoControl::resizeEvent(event);
  placeBin();
}

void FlowNode::placeBin() {
  // On a card 400 wide the bin's left edge is at 400 - 28 - 8 = 364.
  bin_->move(width() - binSide - int(binInset), int(binInset));
}

void FlowNode::controlStateChanged() {
  const bool hovered = isHovered();
  hover_.animateTo(hovered ? 1 : 0,
                   Motion::resolved(Animation{hoverTime, Motion::easeOut}, reduceMotion()));
  const bool showBin = hovered && model_.removable;
  // Compares with what is on screen, so that further state changes during one hover do not restart
  // the fade.
  if (showBin != bin_->isVisible()) {
    bin_->setVisible(showBin);
    if (showBin) {
      placeBin();
      bin_->appear();
    }
  }
  update();
}

void FlowNode::paintTopLine(QPainter &painter, const QRectF &line, ColorScheme scheme) const {
  const QFont font = topFont();
  const QFontMetricsF metrics(font);
  // Drawing text at a point takes the baseline, not the top, hence the ascent.
  const double baseline = line.top() + metrics.ascent();
  painter.setFont(font);
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QPointF(line.left(), baseline), model_.topLine);
  // The metrics come from the font with the letter spacing, so the advance includes it and the
  // chip keeps its gap.
  double x = line.left() + metrics.horizontalAdvance(model_.topLine) + topGap;
  if (!model_.chip.isEmpty()) {
    const QFont plain = figuresFont();
    const double chipWidth = QFontMetricsF(plain).horizontalAdvance(model_.chip) + chipPadX * 2;
    const QRectF chip(x, line.top(), chipWidth, line.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(boxWhite(scheme));
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.setFont(plain);
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(chip, Qt::AlignCenter, model_.chip);
  }
  if (model_.figures.isEmpty()) {
    return;
  }
  // The bin takes the figures' place while the pointer is on a removable card.
  const double shown = model_.removable ? 1 - hover_.value() : 1;
  if (shown <= 0) {
    return;
  }
  const QFont plain = figuresFont();
  // Measured with the same routine that draws, because digit cells make the text wider than its
  // plain advance and the figures must end at the right edge.
  const double width = drawNodeFigures(nullptr, model_.figures, plain, {});
  painter.save();
  // Multiplied rather than set, so the entrance fade still counts. The restore below keeps this
  // opacity from reaching the title and preview, which are painted later.
  painter.setOpacity(painter.opacity() * shown);
  painter.setFont(plain);
  painter.setPen(Palette::textMuted.resolved(scheme));
  drawNodeFigures(&painter, model_.figures, plain,
                  QPointF(line.right() - width, line.top() + QFontMetricsF(plain).ascent()));
  painter.restore();
}

void FlowNode::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect());
  // Changes the painter for all that follows, so fill, icon, texts and edge come in as one.
  entrance_.apply(painter, card);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  // Being the current step outranks the pointer: a picked card looks the same with or without
  // hover.
  const GlassColors::State state = model_.on     ? GlassColors::State::on
                                   : isHovered() ? GlassColors::State::hover
                                                 : GlassColors::State::rest;
  paintGlassFill(painter, card, radius, state, scheme);

  const QRectF box(padX, (height() - iconBox) / 2, iconBox, iconBox);
  if (model_.on) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brand.resolved(scheme));
  } else {
    painter.setPen(QPen(glass.hairline(), 1));
    painter.setBrush(boxWhite(scheme));
  }
  // The outlined box moves in by half a pixel so its border stays within 36 by 36; the filled
  // brand box has no pen and takes the full size.
  const QRectF boxShape = model_.on ? box : box.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(boxShape, iconBoxRadius, iconBoxRadius);
  Icon(QString(model_.threaded ? Icons::mail : Icons::mailPlus), iconGlyph, nodeGlyphStroke)
      .paint(painter, box, model_.on ? QColor(Qt::white) : Palette::textMuted.resolved(scheme));

  const double left = box.right() + nodeColumnGap;
  const double right = width() - padX;
  const double column = nodeLineHeight(topFont()) + lineGap + nodeLineHeight(titleFont()) +
                        lineGap + nodeLineHeight(previewFont());
  // Centres the three lines as one block, so they line up with the icon box whichever of the two
  // is taller.
  double y = (height() - column) / 2;
  paintTopLine(painter, QRectF(left, y, right - left, nodeLineHeight(topFont())), scheme);
  y += nodeLineHeight(topFont()) + lineGap;

  double x = left;
  if (model_.repliesWithoutSubject) {
    const QFont re = reFont();
    painter.setFont(re);
    painter.setPen(Palette::textMuted.resolved(scheme));
    const QString word = QStringLiteral("Re:");
    painter.drawText(QPointF(x, y + QFontMetricsF(re).ascent()), word);
    // The title starts after the "Re:" and has that much less width, so it is cut sooner and still
    // ends at the padding.
    x += QFontMetricsF(re).horizontalAdvance(word) + titleGap;
  }
  drawTemplateLine(painter, model_.title, titleFont(), Palette::textPrimary.resolved(scheme),
                   QPointF(x, y), right - x, scheme);
  y += nodeLineHeight(titleFont()) + lineGap;
  drawTemplateLine(painter, model_.preview, previewFont(), Palette::textMuted.resolved(scheme),
                   QPointF(left, y), right - left, scheme);

  // Last, so the edge lies over the fill and anything drawn near the border.
  paintGlassEdge(painter, card, radius, state, scheme);
}

} // namespace vto
