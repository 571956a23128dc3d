/*
 * Paints the parts of a lead card: icons, a copy button, fact tiles, tag chips, campaign rows,
 * label and value rows, one long selectable text and two transitions. The row lists and the long
 * text draw their contents themselves instead of making a child widget per row or line, so
 * painting, hit testing and size hints lean on shared geometry helpers and must agree with them.
 * PaintedFieldRows and PaintedText work out a layout for a given width and keep it in members that
 * even their const methods replace, so code that uses line or row positions first asks for the
 * current width. PaintedFieldRows lays a single real text widget over the value that was pressed
 * and hands mouse events on to it. PaintedText keeps its selection as two offsets into the whole
 * text, while its pieces and lines count from the start of their paragraph.
 */
#include "leads/card/LeadCardPieces.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadWords.h"
#include "overlays/images/Clipboard.h"
#include "overlays/widgets/PaintedRowsAccessible.h"

#include "design/controls/SelectableText.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace vto {

namespace {

constexpr double factTilePadding = 12;
constexpr double factTileRadius = 10;
constexpr double factTileGap = 4;
constexpr double factValueSize = 18;
constexpr double factFillOpacity = 0.03;
constexpr double tagChipHeight = 22;
constexpr double tagChipInset = 8;
constexpr double tagChipSize = 12;
// CampaignRows::nameWidth takes campaignRowGap off twice and campaignNameGapAtLeast once, so 12 +
// 12 + 8 = 32 px of a row go to gaps, besides the badge and the date.
constexpr double campaignRowGap = 12;
constexpr double campaignNameGapAtLeast = 8;
constexpr double copyButtonSide = 20;
constexpr double copyIconSize = 13;
constexpr double cardIconStroke = 2;

// The font is made at the first call and kept. A QFont at namespace level would be made during
// static initialization, before the application object exists.
const QFont &factValueFont() {
  static const QFont font = VtoType::inter(factValueSize, QFont::DemiBold);
  return font;
}

const QFont &tagChipFont() {
  static const QFont font = VtoType::inter(tagChipSize, QFont::Medium);
  return font;
}

VtoTextStyle campaignNameStyle() {
  TypeSpec type = Tokens::Typography::small;
  type.weight = QFont::Medium;
  return vtoText(type, Palette::textPrimary);
}

// Stands in for a fact without a value. Measuring, painting and the accessible description all use
// it, and paintEvent compares against it to tell whether the value was shortened.
const QString factNone = QStringLiteral("-");

constexpr double fieldLabelWidth = 110;
constexpr double fieldGap = 8;
constexpr double fieldRowGap = 6;
// Bounds both the row heights in layoutFor and the text laid over a value. paintEvent also counts
// on it when it looks for the first row to draw.
constexpr int fieldLinesAtMost = 3;

// The extra fields on screen, as assistive tools read them: one text per row in view.
QList<PaintedRow> paintedFieldRowsOf(const QPointer<PaintedFieldRows> &rows) {
  QList<PaintedRow> out;
  // The accessible object holds a guarded pointer, which turns null when the widget is destroyed,
  // so a late question gets an empty list.
  if (rows.isNull()) {
    return out;
  }
  // Rows run from top to bottom, so those above the visible part are skipped and the first one
  // below it ends the loop. With nothing visible the rectangle is empty, its bottom is -1, and the
  // first row, at top 0, already ends the loop.
  const QRect seen = rows->visibleRegion().boundingRect();
  for (qsizetype i = 0; i < rows->fields().size(); ++i) {
    const QRect value = rows->valueRect(i);
    if (value.bottom() < seen.top()) {
      continue;
    }
    if (value.top() > seen.bottom()) {
      break;
    }
    const LeadCard::Field &field = rows->fields().at(i);
    PaintedRow row;
    // The index keeps two fields with the same label apart.
    row.key = field.label + QString::number(i);
    row.name = field.label + QStringLiteral(": ") + field.value;
    // The rectangle is in screen coordinates and starts at x = 0, so it covers the label as well
    // as the value, though its top and height come from the value.
    row.rect =
        QRect(rows->mapToGlobal(QPoint(0, value.top())), QSize(rows->width(), value.height()));
    out.append(std::move(row));
  }
  return out;
}

QAccessibleInterface *leadCardAccessible(const QString &className, QObject *object) {
  // The name must match the class's meta-object name, namespace included. For any other class the
  // factory returns null, which lets Qt go on to its other factories.
  if (className == QLatin1String("vto::PaintedFieldRows")) {
    QPointer rows(static_cast<PaintedFieldRows *>(object));
    return new PaintedRowsAccessible(rows, QAccessible::List, QStringLiteral("Extra fields"),
                                     QAccessible::StaticText,
                                     [rows] { return paintedFieldRowsOf(rows); });
  }
  return nullptr;
}

} // namespace

CardIcon::CardIcon(QString key, double size, ThemedColor color, QWidget *parent)
    : QWidget(parent), key_(std::move(key)), size_(size), color_(color) {
  // The size is fixed once, from size_. set() changes the key and the color but not the size, so
  // it needs a repaint and no new layout.
  setFixedSize(sizeHint());
  // Presses on the icon reach the widget beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardIcon::set(QString key, ThemedColor color) {
  key_ = std::move(key);
  color_ = color;
  update();
}

QSize CardIcon::sizeHint() const {
  // Rounded up so a fractional size is not cut off: 13.5 gives a side of 14, and paintEvent
  // centers the icon with 0.25 px on each side.
  const int side = int(std::ceil(size_));
  return {side, side};
}

void CardIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  ControlPaint::icon(painter, frame, key_, resolved(color_, this), cardIconStroke);
}

LeadCopyButton::LeadCopyButton(QWidget *parent) : VtoControl(parent) {
  setFixedSize(sizeHint());
  setAccessibleName(QStringLiteral("Copy email"));
  setFocusPolicy(Qt::TabFocus);
  applyPointer(this, VtoCursor::link);
}

void LeadCopyButton::setConfirming(bool confirming) {
  if (confirming_ == confirming) {
    return;
  }
  // The icon, its color and the accessible name all follow this flag, so they change together. The
  // check mark stays until this is called with false.
  confirming_ = confirming;
  setAccessibleName(confirming ? QStringLiteral("Copied") : QStringLiteral("Copy email"));
  update();
}

QSize LeadCopyButton::sizeHint() const {
  return {int(copyButtonSide), int(copyButtonSide)};
}

void LeadCopyButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame((width() - copyIconSize) / 2, (height() - copyIconSize) / 2, copyIconSize,
                     copyIconSize);
  ControlPaint::icon(painter, frame, QString(confirming_ ? Icons::check : Icons::copy),
                     resolved(confirming_ ? Palette::success : Palette::textHint, this),
                     cardIconStroke);
}

FactTile::FactTile(LeadCard::Fact fact, QWidget *parent) : QWidget(parent), fact_(std::move(fact)) {
  // The hinted width is ignored, so a layout can share its width among tiles whatever their texts
  // measure, while the height stays at the hint.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName(fact_.label);
  setAccessibleDescription(fact_.value.value_or(factNone));
}

QRectF FactTile::inner() const {
  // A tile narrower than 24 px gives a negative width here, which is why shownValue and shownHint
  // clamp their room to 0.
  return QRectF(rect()).adjusted(factTilePadding, factTilePadding, -factTilePadding,
                                 -factTilePadding);
}

QString FactTile::shownValue() const {
  const QString text = fact_.value.value_or(factNone);
  const double room = std::max(0.0, inner().width());
  // The fit is tested with the same measure that TabularText::draw goes with in paintEvent.
  // Ordinary font metrics come in just for a value that has to be shortened.
  if (TabularText::width(factValueFont(), text) <= room) {
    return text;
  }
  return QFontMetricsF(factValueFont()).elidedText(text, Qt::ElideRight, room);
}

QString FactTile::shownHint() const {
  // A missing hint becomes a blank. The tile is equally tall either way, because sizeHint counts
  // the caption line in both cases.
  const QString hint = fact_.hint.value_or(QStringLiteral(" "));
  return QFontMetricsF(vtoText(Tokens::Typography::caption).font())
      .elidedText(hint, Qt::ElideRight, std::max(0.0, inner().width()));
}

QSize FactTile::sizeHint() const {
  const double value = QFontMetricsF(factValueFont()).height();
  // The terms follow the steps of y in paintEvent: padding, label, gap, value, gap, hint, padding.
  // A line added there must be added here too, or the hint is cut off at the bottom.
  const double height = 2 * factTilePadding + vtoText(Tokens::Typography::overline).height() +
                        factTileGap + value + factTileGap +
                        vtoText(Tokens::Typography::caption).height();
  return {int(2 * factTilePadding + 40), int(std::ceil(height))};
}

QSize FactTile::minimumSizeHint() const {
  // The width may shrink to the padding alone, which leaves the texts no room, but the height may
  // not shrink.
  return {int(2 * factTilePadding), sizeHint().height()};
}

void FactTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  CardSurface{factTileRadius, Palette::textPrimary.withOpacity(factFillOpacity),
              Palette::borderSubtle, false}
      .paint(painter, QRectF(rect()), scheme);

  const QRectF area = inner();
  double y = area.top();
  const VtoTextStyle label = vtoText(Tokens::Typography::overline, Palette::textMuted);
  label.draw(painter, QRectF(area.left(), y, area.width(), label.height()), fact_.label, scheme);
  y += label.height() + factTileGap;

  const QFontMetricsF metrics(factValueFont());
  const double baseline = y + metrics.ascent();
  const QString value = shownValue();
  painter.setPen(resolved(fact_.value ? Palette::textPrimary : Palette::textHint, this));
  double x = area.left();
  // A result equal to the full text means it was not shortened, so it is drawn with tabular
  // figures and x moves to its end. A shortened value puts x at the right edge instead, and the
  // unit below then finds no room and is left out.
  if (value == fact_.value.value_or(factNone)) {
    TabularText::draw(painter, QPointF(x, baseline), factValueFont(), value);
    x += TabularText::width(factValueFont(), value);
  } else {
    painter.setFont(factValueFont());
    painter.drawText(QPointF(x, baseline), value);
    x = area.right();
  }
  // A unit needs a value to stand beside: it is not drawn after the placeholder.
  if (fact_.value && fact_.unit) {
    const VtoTextStyle unit = vtoText(Tokens::Typography::small, Palette::textMuted);
    const QFont font = unit.font();
    // The unit gets what the value leaves over. With a value ending at 60 and an area ending at
    // 100 it starts at 64 and is shortened to 36 px, on the same baseline as the larger value.
    const double left = x + factTileGap;
    if (left < area.right()) {
      painter.setFont(font);
      painter.setPen(resolved(Palette::textMuted, this));
      const QString shown =
          QFontMetricsF(font).elidedText(*fact_.unit, Qt::ElideRight, area.right() - left);
      painter.drawText(QPointF(left, baseline), shown);
    }
  }
  y += metrics.height() + factTileGap;

  const VtoTextStyle hint = vtoText(Tokens::Typography::caption, Palette::textHint);
  hint.draw(painter, QRectF(area.left(), y, area.width(), hint.height()), shownHint(), scheme);
}

LeadTagChip::LeadTagChip(QString tag, QWidget *parent) : QWidget(parent), tag_(std::move(tag)) {
  // sizeHint measures tag_, so this has to come after the tag is stored. The chip then stays at
  // that size, and a layout cannot squeeze it.
  setFixedSize(sizeHint());
  setAccessibleName(tag_);
}

QSize LeadTagChip::sizeHint() const {
  const double text = QFontMetricsF(tagChipFont()).horizontalAdvance(tag_);
  // Rounded up so the last letter is not clipped: a text of 30.2 px plus two insets of 8 makes
  // 46.2, so the chip is 47 px wide.
  return {int(std::ceil(text + 2 * tagChipInset)), int(tagChipHeight)};
}

QSize LeadTagChip::minimumSizeHint() const {
  return sizeHint();
}

void LeadTagChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame(rect());
  const double radius = frame.height() / 2;
  QPainterPath capsule;
  capsule.addRoundedRect(frame, radius, radius);
  painter.fillPath(capsule, resolved(Palette::neutralSoft, this));
  painter.setFont(tagChipFont());
  painter.setPen(resolved(Palette::textSecondary, this));
  painter.drawText(frame.adjusted(tagChipInset, 0, -tagChipInset, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, tag_);
}

CampaignRows::CampaignRows(QList<LeadCampaignHistory> entries, QWidget *parent)
    : QWidget(parent), entries_(std::move(entries)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // whens_ runs parallel to entries_, with one text for each entry at the same index. The texts
  // are made once here, and measuring and painting read them by that index.
  whens_.reserve(entries_.size());
  for (const LeadCampaignHistory &entry : entries_) {
    whens_ << LeadCard::campaignWhen(entry);
  }
  // Painted rows have no children for assistive tools: the list reads as one text.
  QStringList read;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    read << entries_.at(i).name + QStringLiteral(", ") + whens_.at(i) + QStringLiteral(", ") +
                LeadWords::titleCase(entries_.at(i).status);
  }
  setAccessibleName(QStringLiteral("Campaigns"));
  setAccessibleDescription(read.join(QStringLiteral("; ")));
}

QSize CampaignRows::sizeHint() const {
  // The height is exactly one rowHeight per entry, which paintEvent relies on to turn a y into a
  // row index. No entries give a height of 0.
  return {200, int(rowHeight * double(entries_.size()))};
}

QSize CampaignRows::minimumSizeHint() const {
  return {0, sizeHint().height()};
}

// Must agree with where paintEvent puts the date. In a row 400 wide, with a badge of 60 and a date
// of 80, the name gets 400 - 60 - 12 - 80 - 12 - 8 = 228, and the date starts at 248, 20 px
// further on. A row too narrow gives 0, not a negative width.
double CampaignRows::nameWidth(qsizetype index) const {
  const LeadCampaignHistory &entry = entries_.at(index);
  const double when =
      TabularText::width(vtoText(Tokens::Typography::small).font(), whens_.at(index));
  const double badge = VtoBadge::plainSize(LeadWords::titleCase(entry.status)).width();
  return std::max(0.0, width() - badge - campaignRowGap - when - campaignRowGap -
                           campaignNameGapAtLeast);
}

QString CampaignRows::shownName(qsizetype index) const {
  // Answers what fits of the name at the current width. paintEvent does not go through here: it
  // passes the full name and the same width to the text style.
  return QFontMetricsF(campaignNameStyle().font())
      .elidedText(entries_.at(index).name, Qt::ElideRight, nameWidth(index));
}

void CampaignRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QFont whenFont = vtoText(Tokens::Typography::small).font();
  const QFontMetricsF whenMetrics(whenFont);
  // Just the rows that the exposed rectangle touches are drawn, found by division since they are
  // equally tall. Without entries, last is -1 and the loop does not run.
  const qsizetype first = qsizetype(std::max(0.0, std::floor(event->rect().top() / rowHeight)));
  const qsizetype last = std::min(
      entries_.size() - 1, qsizetype(std::floor(double(event->rect().bottom()) / rowHeight)));
  for (qsizetype i = first; i <= last; ++i) {
    const LeadCampaignHistory &entry = entries_.at(i);
    const QRectF row(0, double(i) * rowHeight, width(), rowHeight);
    const QString status = LeadWords::titleCase(entry.status);
    const QSizeF badge = VtoBadge::plainSize(status);
    const QRectF badgeRect(row.right() - badge.width(), row.center().y() - badge.height() / 2,
                           badge.width(), badge.height());
    VtoBadge::paintPlain(painter, badgeRect, status, LeadWords::campaignTone(entry.status), this);
    const double when = TabularText::width(whenFont, whens_.at(i));
    const double whenLeft = badgeRect.left() - campaignRowGap - when;
    painter.setPen(resolved(Palette::textMuted, this));
    // Half of ascent minus descent below the middle is the baseline that centers the text. With an
    // ascent of 12 and a descent of 4 it lies 4 px below the middle, so the text reaches 8 px up
    // and 8 px down.
    TabularText::draw(
        painter,
        QPointF(whenLeft, row.center().y() + (whenMetrics.ascent() - whenMetrics.descent()) / 2),
        whenFont, whens_.at(i));
    campaignNameStyle().draw(painter, QRectF(row.left(), row.top(), nameWidth(i), row.height()),
                             entry.name, scheme, Qt::AlignLeft | Qt::AlignVCenter);
    hairline(painter, row, resolved(Palette::borderSubtle, this), Edge::bottom);
  }
}

PaintedFieldRows::PaintedFieldRows(QList<LeadCard::Field> fields, QWidget *parent)
    : QWidget(parent), fields_(std::move(fields)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Layouts ask heightForWidth just when the size policy says so. Without this the wrapped rows
  // would get a height worked out for some other width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Moves must arrive with no button down as well, so that mouseMoveEvent can change the cursor
  // over a value.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Extra fields"));
  // The static runs the lambda once for the whole program, so creating more of these widgets does
  // not install the factory again.
  static const bool readable = [] {
    QAccessible::installFactory(leadCardAccessible);
    return true;
  }();
  Q_UNUSED(readable);
}

const PaintedFieldRows::Layout &PaintedFieldRows::layoutFor(int width) const {
  // One layout is kept, for the width last asked about. The returned reference is to that one
  // object, so asking for another width changes what an earlier caller holds. paintEvent may keep
  // it while calling valueRect because both use width().
  if (layout_.width == width) {
    return layout_;
  }
  layout_ = Layout();
  layout_.width = width;
  const QFontMetricsF metrics(VtoType::small());
  const double line = metrics.lineSpacing();
  // At least 1 px, so a widget narrower than the label column still has a positive width to wrap
  // in.
  const double room = std::max(1.0, width - fieldLabelWidth - fieldGap);
  // Each value is measured once, whatever widths the layouts ask about: shaping 10 000 texts
  // again for each width takes a second.
  if (advances_.size() != fields_.size()) {
    advances_.clear();
    advances_.reserve(fields_.size());
    for (const LeadCard::Field &field : fields_) {
      // A value with line breaks counts as infinitely wide, so it takes the wrapping path below
      // however short its lines are.
      advances_ << (field.value.contains(u'\n') ? std::numeric_limits<double>::infinity()
                                                : metrics.horizontalAdvance(field.value));
    }
  }
  layout_.tops.reserve(fields_.size());
  layout_.heights.reserve(fields_.size());
  double y = 0;
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const LeadCard::Field &field = fields_.at(i);
    int lines = 1;
    // Most values fit one line; only the others are wrapped to count their lines.
    if (advances_.at(i) > room) {
      const QRectF wrapped = metrics.boundingRect(
          QRectF(0, 0, room, line * 100), Qt::TextWordWrap | Qt::TextWrapAnywhere, field.value);
      // The wrapped height is turned back into a number of lines. At 16 px a line, a height of 80
      // is 5 lines and is held to 3; an empty result still takes 1.
      lines = std::clamp(int(std::round(wrapped.height() / line)), 1, fieldLinesAtMost);
    }
    const double height = std::ceil(line * lines);
    // Tops must stay in ascending order for the binary searches in rowAt and paintEvent. Heights
    // of 17 and 34 give tops of 0 and 23, and y ends at 63.
    layout_.tops << y;
    layout_.heights << height;
    y += height + fieldRowGap;
  }
  // No gap follows the last row: in the example above the total is 63 - 6 = 57. Without fields
  // nothing may be taken off, or the height would be negative.
  layout_.height = fields_.isEmpty() ? 0 : y - fieldRowGap;
  return layout_;
}

int PaintedFieldRows::heightForWidth(int width) const {
  return int(std::ceil(layoutFor(width).height));
}

QSize PaintedFieldRows::sizeHint() const {
  // A widget narrower than 400 is hinted at 400, which replaces the kept layout. The next paint
  // lays the rows out again at the real width, but the measured text widths stay.
  const int width = std::max(this->width(), 400);
  return {width, heightForWidth(width)};
}

QSize PaintedFieldRows::minimumSizeHint() const {
  return {int(fieldLabelWidth + fieldGap), 0};
}

QRect PaintedFieldRows::valueRect(qsizetype index) const {
  // The index must be that of an existing field. The result is widened to whole pixels, and
  // painting, hit testing and the text laid over the value all use it.
  const Layout &layout = layoutFor(width());
  const double left = fieldLabelWidth + fieldGap;
  return QRectF(left, layout.tops.at(index), width() - left, layout.heights.at(index))
      .toAlignedRect();
}

qsizetype PaintedFieldRows::rowAt(double y) const {
  const Layout &layout = layoutFor(width());
  // Finds the last row that starts at or above y, then checks that y is not past its end. With
  // tops 0, 23, 46 and heights of 17, y = 30 gives row 1, while y = 20 falls in the gap after row
  // 0 and gives -1.
  const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), y);
  const qsizetype index = qsizetype(after - layout.tops.cbegin()) - 1;
  if (index < 0 || y > layout.tops.at(index) + layout.heights.at(index)) {
    return -1;
  }
  return index;
}

void PaintedFieldRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const Layout &layout = layoutFor(width());
  const QFont font = VtoType::small();
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QColor label = resolved(Palette::textMuted, this);
  const QColor value = resolved(Palette::textPrimary, this);
  // A row up to three lines tall can start above the exposed part and still reach into it, so the
  // search goes back that far and then one row more. With 16 px lines and an exposed top of 100 it
  // starts at the last row whose top is at most 52.
  const auto first = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(),
                                      double(event->rect().top()) - 3 * metrics.lineSpacing());
  for (qsizetype i = std::max<qsizetype>(0, qsizetype(first - layout.tops.cbegin()) - 1);
       i < fields_.size() && layout.tops.at(i) <= event->rect().bottom(); ++i) {
    const QRectF labelRect(0, layout.tops.at(i), fieldLabelWidth, metrics.lineSpacing());
    painter.setPen(label);
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(fields_.at(i).label, Qt::ElideRight, fieldLabelWidth));
    if (i == selected_ && selector_ && selector_->isVisible()) {
      continue; // the real text stands over the value
    }
    painter.setPen(value);
    // The clip keeps lines beyond the laid-out height from running into the next row. It must be
    // undone before the next label is drawn.
    painter.save();
    const QRect valueArea = valueRect(i);
    painter.setClipRect(valueArea);
    painter.drawText(valueArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     fields_.at(i).value);
    painter.restore();
  }
}

void PaintedFieldRows::forward(QMouseEvent *event) {
  // Needs selector_ to exist, as its callers make sure. The position is mapped to the text's own
  // coordinates while the global one stays. sendEvent delivers before it returns, so the event can
  // live on the stack.
  QMouseEvent moved(event->type(), selector_->mapFrom(this, event->position()),
                    event->globalPosition(), event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(selector_, &moved);
}

void PaintedFieldRows::mouseReleaseEvent(QMouseEvent *event) {
  // The press that put the text there keeps the pointer here: the drag goes on to the text.
  if (selector_ && selector_->isVisible()) {
    forward(event);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PaintedFieldRows::mouseMoveEvent(QMouseEvent *event) {
  // With the left button down and the text in place, the move is a drag over the text. Any other
  // move just picks the cursor.
  if (selector_ && selector_->isVisible() && (event->buttons() & Qt::LeftButton)) {
    forward(event);
    return;
  }
  const qsizetype row = rowAt(event->position().y());
  // rowAt looks at y alone, so the label column has to be ruled out by the rectangle.
  setCursor(row >= 0 && valueRect(row).contains(event->position().toPoint()) ? Qt::IBeamCursor
                                                                             : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void PaintedFieldRows::mousePressEvent(QMouseEvent *event) {
  const qsizetype row = rowAt(event->position().y());
  // A press outside the values leaves the text where an earlier press put it and goes to the base
  // class.
  if (row < 0 || !valueRect(row).contains(event->position().toPoint())) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The text widget is made at the first press and then moved from value to value, so a long list
  // has one of them and not one per row. This widget is its parent and destroys it.
  if (selector_ == nullptr) {
    selector_ =
        new SelectableText(QString(), Tokens::Typography::small, Palette::textPrimary, true, this);
    selector_->setMaxLines(fieldLinesAtMost);
    selector_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // The text needs its new content and place before the press is forwarded, because forward() maps
  // the pointer by that geometry and the text picks the character under it.
  selected_ = row;
  selector_->setText(fields_.at(row).value);
  selector_->setGeometry(valueRect(row));
  selector_->show();
  selector_->setFocus(Qt::MouseFocusReason);
  update();
  // The press goes on to the text, so the drag that follows selects.
  forward(event);
}

void PaintedFieldRows::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A new width changes how values wrap, and with it the top of every row below, so the text is
  // put back over its value.
  if (selector_ && selected_ >= 0) {
    selector_->setGeometry(valueRect(selected_));
  }
}

// Right-to-left text needs the reordering a full text layout does; everything else is
// measured piece by piece.
static bool paintedTextNeedsBidi(QStringView text) {
  // One right-to-left letter, embedding, override or isolate is enough: the whole paragraph is
  // then laid out by QTextLayout.
  for (const QChar c : text) {
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
      return true;
    default:
      break;
    }
  }
  return false;
}

// A paragraph is cut once into the pieces between its line-break opportunities, each measured
// once (a long text repeats its words, so each distinct piece is measured once), and broken
// into lines from them at each new width: shaping a megabyte again for every width asked
// takes half a second.
struct PaintedText::Paragraph {
  struct Piece {
    // Offsets count from the start of the paragraph, and end is exclusive.
    qsizetype start = 0;
    qsizetype end = 0;
    double advance = 0;
    // The advance without trailing spaces, which may hang past the line's end.
    double ink = 0;
  };
  // Offset into the whole text. The length leaves out the line break, so the next paragraph starts
  // at start + length + 1.
  qsizetype start = 0;
  qsizetype length = 0;
  // The top and the height hold for the width last broken and are stale for any other.
  double top = 0;
  double height = 0;
  std::vector<Piece> pieces;
  // Where each line starts in the paragraph, at the width last broken.
  std::vector<qsizetype> lineStarts;
  // Set only for right-to-left text, laid out whole.
  std::unique_ptr<QTextLayout> layout;

  qsizetype lineEnd(qsizetype line) const {
    return line + 1 < qsizetype(lineStarts.size()) ? lineStarts.at(size_t(line + 1)) : length;
  }
};

PaintedText::PaintedText(QString text, const TypeSpec &type, ThemedColor color, QWidget *parent)
    : QWidget(parent), text_(std::move(text)), font_(VtoType::font(type)), color_(color) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setFont(font_);
  setFocusPolicy(Qt::ClickFocus);
  applyPointer(this, VtoCursor::text);
  setAccessibleName(text_);
  const QFontMetricsF metrics(font_);
  {
    // A line as tall as a text layout makes it, so the text reads as the card's others do.
    QTextLayout sample(QStringLiteral("x"), font_, this);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    lineSpacing_ = line.height();
  }
  // Shared by all the paragraphs, so a word that comes back anywhere in the text is measured once.
  // It is dropped when the constructor ends.
  QHash<QString, std::pair<double, double>> measured;
  qsizetype start = 0;
  // Each line break starts a new paragraph, even an empty one: "a\n\nb" gives starts 0, 2, 3 with
  // lengths 1, 0, 1. An empty text still makes one paragraph, so paragraphs_ has at least one
  // entry, which paragraphAt needs.
  while (true) {
    const qsizetype end = text_.indexOf(u'\n', start);
    const qsizetype stop = end < 0 ? text_.size() : end;
    Paragraph paragraph;
    paragraph.start = start;
    paragraph.length = stop - start;
    const QString body = text_.mid(start, stop - start);
    if (paintedTextNeedsBidi(body)) {
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      paragraph.layout = std::make_unique<QTextLayout>(body, font_, this);
      paragraph.layout->setTextOption(option);
      paragraph.layout->setCacheEnabled(true);
    } else {
      QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, body);
      qsizetype from = 0;
      while (from < body.size()) {
        qsizetype to = breaks.toNextBoundary();
        // The finder answers -1 when it has no further boundary. Taking the rest of the paragraph
        // then makes the loop move on and end.
        if (to <= from) {
          to = body.size();
        }
        const QString piece = body.mid(from, to - from);
        auto kept = measured.constFind(piece);
        if (kept == measured.cend()) {
          // Counts the characters without trailing spaces. For "word " the ink is the width of
          // "word", while the advance includes the space.
          qsizetype inked = piece.size();
          while (inked > 0 && piece.at(inked - 1).isSpace()) {
            --inked;
          }
          kept = measured.insert(piece, {metrics.horizontalAdvance(piece),
                                         metrics.horizontalAdvance(piece.left(inked))});
        }
        paragraph.pieces.push_back({from, to, kept->first, kept->second});
        from = to;
      }
    }
    paragraphs_.push_back(std::move(paragraph));
    if (end < 0) {
      break;
    }
    start = end + 1;
  }
}

// Defined here because destroying the paragraphs needs the complete Paragraph type.
PaintedText::~PaintedText() = default;

// Breaks `text`, a piece wider than `room` that starts at `start` of its paragraph, between
// its characters (a long address), from `x` on its line; returns where its last line ends.
static double paintedTextBreakLong(const QString &text, qsizetype start, const QFont &font,
                                   double room, double x, std::vector<qsizetype> &lineStarts) {
  const QFontMetricsF metrics(font);
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype to = characters.toNextBoundary();
    if (to <= from) {
      to = text.size();
    }
    const double advance = metrics.horizontalAdvance(text.mid(from, to - from));
    // A new line needs x > 0, so each line takes at least one character even if that is wider than
    // the room. With characters of 20 px and a room of 50, lines break before the 3rd and the 5th.
    // Spaces do not start a line; they hang past its end.
    if (x > 0 && x + advance > room && !text.at(from).isSpace()) {
      lineStarts.push_back(start + from);
      x = 0;
    }
    x += advance;
    from = to;
  }
  return x;
}

void PaintedText::breakAt(int width) const {
  // The paragraphs hold the lines of one width at a time. A height asked for another width leaves
  // them broken at that width, so lineCount, positionAt and paintEvent each call this with width()
  // before reading lines.
  if (brokenAt_ == width) {
    return;
  }
  brokenAt_ = width;
  const double room = std::max(1, width);
  double y = 0;
  for (Paragraph &paragraph : paragraphs_) {
    paragraph.top = y;
    if (paragraph.layout) {
      QTextLayout &layout = *paragraph.layout;
      layout.beginLayout();
      double local = 0;
      while (true) {
        QTextLine line = layout.createLine();
        // createLine gives an invalid line once all the text is placed. beginLayout dropped the
        // lines of the earlier width.
        if (!line.isValid()) {
          break;
        }
        line.setLeadingIncluded(true);
        // Setting the width is what fills the line with text, so the height can be read just after
        // it.
        line.setLineWidth(room);
        line.setPosition(QPointF(0, local));
        local += line.height();
      }
      layout.endLayout();
      paragraph.height = local;
    } else {
      // The first line is there from the start, so an empty paragraph still takes up one line.
      paragraph.lineStarts.assign(1, 0);
      double x = 0;
      for (const Paragraph::Piece &piece : paragraph.pieces) {
        // The test goes by the ink, so a trailing space does not push its word down. With a room
        // of 100 and x at 60, a piece with ink 38 and advance 44 ends at 98 and stays; x becomes
        // 104 and the next piece starts a new line. A piece wider than the room starts its own
        // line too before it is cut up.
        if (x > 0 && x + piece.ink > room) {
          paragraph.lineStarts.push_back(piece.start);
          x = 0;
        }
        x = piece.ink > room
                ? paintedTextBreakLong(
                      text_.mid(paragraph.start + piece.start, piece.end - piece.start),
                      piece.start, font_, room, x, paragraph.lineStarts)
                : x + piece.advance;
      }
      paragraph.height = double(paragraph.lineStarts.size()) * lineSpacing_;
    }
    y += paragraph.height;
  }
  // Heights are kept for each width asked about. They stay right because the text and the font are
  // set once, in the constructor.
  heights_.insert(width, int(std::ceil(y)));
}

int PaintedText::heightForWidth(int width) const {
  // A height found here leaves the lines as they are, possibly broken at another width, so calling
  // this does not prepare them for painting.
  if (const auto kept = heights_.constFind(width); kept != heights_.cend()) {
    return *kept;
  }
  breakAt(width);
  return heights_.value(width);
}

QSize PaintedText::sizeHint() const {
  // Asked before it has a width, it answers for the width it was last broken at, so the hint
  // costs no layout of its own.
  const int width = this->width() > 0 ? this->width() : (brokenAt_ > 0 ? brokenAt_ : 400);
  return {width, heightForWidth(width)};
}

QSize PaintedText::minimumSizeHint() const {
  return {0, int(std::ceil(lineSpacing_))};
}

int PaintedText::lineCount() const {
  breakAt(width());
  int lines = 0;
  for (const Paragraph &paragraph : paragraphs_) {
    lines += paragraph.layout ? paragraph.layout->lineCount() : int(paragraph.lineStarts.size());
  }
  return lines;
}

const PaintedText::Paragraph &PaintedText::paragraphAt(double y) const {
  // Picks the last paragraph that starts at or above y. A point above the text gets the first and
  // a point below it the last, so a drag may leave the widget. The tops must already be those of
  // the current width.
  const auto after = std::upper_bound(paragraphs_.cbegin(), paragraphs_.cend(), y,
                                      [](double at, const Paragraph &p) { return at < p.top; });
  return after == paragraphs_.cbegin() ? paragraphs_.front() : *std::prev(after);
}

qsizetype PaintedText::positionAt(QPointF point) const {
  breakAt(width());
  const Paragraph &paragraph = paragraphAt(point.y());
  const double local = point.y() - paragraph.top;
  if (paragraph.layout) {
    const QTextLayout &layout = *paragraph.layout;
    // The lines run down the paragraph in order: the last one starting above the point.
    int low = 0;
    int high = layout.lineCount() - 1;
    while (low < high) {
      // The middle is rounded up because low may be set to it. With low 0 and high 1, rounding
      // down would give 0 again and the loop would not end.
      const int middle = (low + high + 1) / 2;
      if (layout.lineAt(middle).y() <= local) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    const QTextLine line = layout.lineAt(low);
    // The layout counts from the start of its paragraph, so the paragraph's own start is added to
    // get an offset into the whole text.
    return line.isValid() ? paragraph.start + line.xToCursor(point.x()) : paragraph.start;
  }
  const qsizetype line = std::clamp<qsizetype>(qsizetype(std::floor(local / lineSpacing_)), 0,
                                               qsizetype(paragraph.lineStarts.size()) - 1);
  const qsizetype lineStart = paragraph.lineStarts.at(size_t(line));
  const QString text = text_.mid(paragraph.start + lineStart, paragraph.lineEnd(line) - lineStart);
  const QFontMetricsF metrics(font_);
  // The last character boundary left of the point, then whichever side of it is nearer.
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(text.left(middle)) <= point.x()) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Between the edges of one character the nearer one wins. With edges at 30 and 40, a point at 36
  // is 6 from the left and 4 from the right and goes to the right; a tie stays left.
  if (low < text.size()) {
    const double before = metrics.horizontalAdvance(text.left(low));
    const double after = metrics.horizontalAdvance(text.left(low + 1));
    if (point.x() - before > after - point.x()) {
      ++low;
    }
  }
  // A character outside the basic plane takes two units. The position steps back to its start so a
  // selection cannot cut it in half.
  if (low > 0 && low < text.size() && text.at(low).isLowSurrogate()) {
    --low;
  }
  return paragraph.start + lineStart + low;
}

QString PaintedText::selectedText() const {
  // The cursor may lie before the anchor, after a drag to the left for example, so the two are put
  // in order first.
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void PaintedText::select(qsizetype anchor, qsizetype cursor) {
  // The selection changes through here, so both ends stay within the text, callers may pass
  // offsets past it, and one repaint follows each real change.
  anchor = std::clamp<qsizetype>(anchor, 0, text_.size());
  cursor = std::clamp<qsizetype>(cursor, 0, text_.size());
  if (anchor == anchor_ && cursor == cursor_) {
    return;
  }
  anchor_ = anchor;
  cursor_ = cursor;
  update();
}

void PaintedText::setSelection(qsizetype start, qsizetype length) {
  select(start, start + length);
}

void PaintedText::copy() {
  // With nothing selected the whole text is copied.
  copyPlainText(hasSelectedText() ? selectedText() : text_);
}

void PaintedText::paintEvent(QPaintEvent *event) {
  breakAt(width());
  QPainter painter(this);
  painter.setFont(font_);
  const QColor ink = resolved(color_, this);
  const QColor chosenInk = resolved(Palette::textPrimary, this);
  const QColor chosenGround = resolved(Palette::brandSoft, this);
  const QFontMetricsF metrics(font_);
  const QRectF exposed(event->rect());
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  QTextCharFormat chosen;
  chosen.setBackground(chosenGround);
  chosen.setForeground(chosenInk);
  for (const Paragraph &paragraph : paragraphs_) {
    if (paragraph.top + paragraph.height < exposed.top()) {
      continue;
    }
    if (paragraph.top > exposed.bottom()) {
      break;
    }
    painter.setPen(ink);
    if (paragraph.layout) {
      QList<QTextLayout::FormatRange> selections;
      // The selection is cut to the paragraph and counted from its start. A selection of 5 to 30
      // in a paragraph at 10 with a length of 8 becomes 0 to 8. If the two do not meet, end is not
      // greater than start and nothing is marked.
      const qsizetype start = std::max(from, paragraph.start) - paragraph.start;
      const qsizetype end = std::min(to, paragraph.start + paragraph.length) - paragraph.start;
      if (end > start) {
        selections.append({int(start), int(end - start), chosen});
      }
      // The layout skips the lines outside the exposed rect.
      paragraph.layout->draw(&painter, QPointF(0, paragraph.top), selections, exposed);
      continue;
    }
    const qsizetype lines = qsizetype(paragraph.lineStarts.size());
    const qsizetype first = std::clamp<qsizetype>(
        qsizetype(std::floor((exposed.top() - paragraph.top) / lineSpacing_)), 0, lines - 1);
    for (qsizetype line = first; line < lines; ++line) {
      const double top = paragraph.top + double(line) * lineSpacing_;
      if (top > exposed.bottom()) {
        break;
      }
      const qsizetype start = paragraph.start + paragraph.lineStarts.at(size_t(line));
      const QString text = text_.mid(start, paragraph.start + paragraph.lineEnd(line) - start);
      const QPointF baseline(0, top + metrics.ascent());
      painter.drawText(baseline, text);
      const qsizetype chosenFrom = std::max(from, start) - start;
      const qsizetype chosenTo = std::min(to, start + text.size()) - start;
      if (chosenTo > chosenFrom) {
        // Both edges are measured as widths from the start of the line, the way positionAt
        // measures them, so the highlight ends where the pointer picked.
        const double left = metrics.horizontalAdvance(text.left(chosenFrom));
        const double right = metrics.horizontalAdvance(text.left(chosenTo));
        const QRectF area(left, top, right - left, lineSpacing_);
        // The ground covers the ink drawn above, then the whole line is drawn again under a clip.
        // Drawing just the chosen letters could shape them differently and shift them against the
        // rest of the line.
        painter.save();
        painter.fillRect(area, chosenGround);
        painter.setClipRect(area);
        painter.setPen(chosenInk);
        painter.drawText(baseline, text);
        painter.restore();
      }
    }
  }
}

void PaintedText::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const qsizetype at = positionAt(event->position());
  dragging_ = true;
  // With Shift the anchor stays and the selection stretches to the press. A plain press puts both
  // ends at one place, which clears the selection and sets the anchor for a drag.
  if (event->modifiers() & Qt::ShiftModifier) {
    select(anchor_, at);
  } else {
    select(at, at);
  }
  event->accept();
}

void PaintedText::mouseMoveEvent(QMouseEvent *event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  select(anchor_, positionAt(event->position()));
  event->accept();
}

void PaintedText::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  // As a label does, a mouse selection goes on the primary selection too.
  QClipboard *clipboard = QGuiApplication::clipboard();
  // Platforms without a primary selection report no support for it. An empty selection leaves what
  // is there alone.
  if (hasSelectedText() && clipboard != nullptr && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
  event->accept();
}

qsizetype PaintedText::boundaryNear(qsizetype at, QTextBoundaryFinder::BoundaryType type,
                                    int direction) const {
  // Bounds are looked for in the text near `at`, not across a megabyte.
  constexpr qsizetype around = 256;
  // For at = 1000 the window covers 744 to 1256 and the finder starts at 256 in it, so a boundary
  // found at 260 is 1004 in the whole text. Near the start the window begins at 0.
  const qsizetype windowStart = std::max<qsizetype>(0, at - around);
  const QString near = text_.mid(windowStart, 2 * around);
  QTextBoundaryFinder finder(type, near);
  finder.setPosition(at - windowStart);
  // Direction 0 asks whether `at` itself is a boundary: the answer is `at`, or -1 if it is not.
  // The other directions return a position in the text.
  if (direction == 0) {
    return finder.isAtBoundary() ? at : -1;
  }
  const qsizetype found = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
  // With no boundary left, the edge of the window is the answer. At either end of the text that
  // edge is the end itself, so a key press there leaves the cursor in place.
  if (found < 0) {
    return direction > 0 ? windowStart + near.size() : windowStart;
  }
  return windowStart + found;
}

void PaintedText::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  const qsizetype at = positionAt(event->position());
  const qsizetype before = boundaryNear(at, QTextBoundaryFinder::Word, 0);
  // In "send mail", position 6 is inside a word, so the search goes back to 5 and on to 9 and
  // selects "mail". Position 5 is already a boundary and is itself the start. At the end of the
  // text both ends coincide and the selection stays as it was.
  const qsizetype start = before == at ? at : boundaryNear(at, QTextBoundaryFinder::Word, -1);
  const qsizetype end = boundaryNear(at, QTextBoundaryFinder::Word, 1);
  if (end > start) {
    select(start, end);
  }
  // Moves made while the button is still down then leave the word selected, as mouseMoveEvent
  // needs this flag to stretch a selection.
  dragging_ = false;
  event->accept();
}

void PaintedText::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    select(0, text_.size());
    event->accept();
    return;
  }
  // The selection's moving end goes by a character or a word, or to either end of the text.
  struct Move {
    QKeySequence::StandardKey key;
    QTextBoundaryFinder::BoundaryType type;
    int direction;
  };
  static constexpr Move moves[] = {
      {QKeySequence::SelectNextChar, QTextBoundaryFinder::Grapheme, 1},
      {QKeySequence::SelectPreviousChar, QTextBoundaryFinder::Grapheme, -1},
      {QKeySequence::SelectNextWord, QTextBoundaryFinder::Word, 1},
      {QKeySequence::SelectPreviousWord, QTextBoundaryFinder::Word, -1},
  };
  for (const Move &move : moves) {
    if (event->matches(move.key)) {
      // The anchor stays and the cursor moves, so going back toward the anchor shrinks the
      // selection, and going past it selects on the other side.
      select(anchor_, boundaryNear(cursor_, move.type, move.direction));
      event->accept();
      return;
    }
  }
  if (event->matches(QKeySequence::SelectStartOfDocument) ||
      event->matches(QKeySequence::SelectEndOfDocument)) {
    select(anchor_, event->matches(QKeySequence::SelectStartOfDocument) ? 0 : text_.size());
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PaintedText::contextMenuEvent(QContextMenuEvent *event) {
  // popup() returns while the menu is still open, so the menu lives on the heap and deletes itself
  // on closing.
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("Copy")), &QAction::triggered, this, &PaintedText::copy);
  connect(menu->addAction(tr("Select All")), &QAction::triggered, this,
          [this] { select(0, text_.size()); });
  menu->popup(event->globalPos());
  event->accept();
}

LineEntrance::LineEntrance(QWidget *line) : QGraphicsEffect(line), line_(line) {
  tween_.setOwner(line);
  // The reduced-motion setting is read once, at the start; changing it later does not affect this
  // entrance.
  tween_.start(Motion::resolved(Motion::glide(Motion::glideDuration),
                                ThemeEnvironment::shared().reduceMotion()));
  // From here on the widget owns the effect and deletes it along with itself, or when another
  // effect is set.
  line->setGraphicsEffect(this);
}

void LineEntrance::draw(QPainter *painter) {
  const double p = progress();
  // Once the entrance is over the line is drawn as it is, with no scaling or opacity.
  if (p >= 1) {
    drawSource(painter);
    return;
  }
  if (p <= 0) {
    return;
  }
  const double scale = startScale + (1 - startScale) * p;
  // The line grows from its leading edge: the left one, or the right one in a right-to-left
  // layout.
  const double leading = line_->layoutDirection() == Qt::RightToLeft ? line_->width() : 0;
  const QPointF anchor(leading, line_->height() / 2.0);
  painter->save();
  // Multiplied, so an opacity already set on the painter still counts.
  painter->setOpacity(painter->opacity() * p);
  // Moving to the anchor, scaling and moving back keeps the anchor still. With the anchor at (0,
  // 20) and a scale of 0.9, the point (100, 20) lands at (90, 20).
  painter->translate(anchor);
  painter->scale(scale, scale);
  painter->translate(-anchor);
  drawSource(painter);
  painter->restore();
}

SectionsFade::SectionsFade(QPixmap picture, QWidget *parent)
    : QWidget(parent), picture_(std::move(picture)) {
  // The picture lies over the real content, so presses have to pass through it while it fades.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fade_.setOwner(this);
  fade_.start(Motion::resolved(Motion::glide(Motion::glideDuration),
                               ThemeEnvironment::shared().reduceMotion()));
  // The parent must not be null. The picture's height is taken in device-independent pixels, so
  // one of 800 pixels at a ratio of 2 counts as 400. The taller of the two wins, so the widget
  // covers a picture that reaches below the parent.
  setGeometry(0, 0, parent->width(),
              std::max(parent->height(), int(picture_.deviceIndependentSize().height())));
  // The picture has to be above its siblings, and a child added to a parent already on screen
  // stays hidden until it is shown.
  raise();
  show();
}

void SectionsFade::paintEvent(QPaintEvent *) {
  const double t = fade_.value();
  // The paint that finds the fade finished also ends the widget. Deleting it here directly would
  // destroy it inside its own paint event, so that waits for the event loop. A plain pointer to it
  // must not be used after the fade.
  if (t >= 1) {
    hide();
    deleteLater();
    return;
  }
  QPainter painter(this);
  // The picture starts fully opaque and thins out, uncovering what is beneath: at t = 0.25 it is
  // drawn at 0.75.
  painter.setOpacity(1 - t);
  painter.drawPixmap(QPointF(0, 0), picture_);
}

} // namespace vto
