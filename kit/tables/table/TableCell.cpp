#include "tables/table/TableCell.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/KeptPerFont.h"
#include "design/foundation/Motion.h"
#include "design/foundation/TextLine.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/ListEnd.h"
#include "tables/table/RowSurface.h"
#include "tables/table/TableMetrics.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace vto {

RowSurface::~RowSurface() = default;
TilePaint::~TilePaint() = default;
TileCell::~TileCell() = default;

const std::vector<QRectF> &TilePaint::motionAreas() const {
  static const std::vector<QRectF> none;
  return none;
}

bool TilePaint::covers(const QRectF &, const QRect &) const {
  return false;
}

bool TileMove::atEnd() const {
  const double remaining = left();
  return remaining <= ListEnd::inView && (remaining <= 0 || y > 0);
}

NumText::NumText(qint64 value, ThemedColor color) : text(Format::num(value)), color(color) {}

NumText::NumText(QString text, ThemedColor color) : text(std::move(text)), color(color) {}

double RowLayout::x(int column) const {
  double x = 0;
  for (int i = 0; i < column && i < int(widths.size()); ++i) {
    x += widths[size_t(i)];
  }
  return x;
}

bool operator==(const TableRow &a, const TableRow &b) {
  const bool sameLayout = a.layout == b.layout || (a.layout && b.layout && *a.layout == *b.layout);
  return sameLayout && a.selected == b.selected && a.cells == b.cells && a.marks == b.marks;
}

namespace {

// The pulse ring drawn once per frame of its period at a pixel ratio, by colour and size, so
// that a table full of pulsing dots copies a small picture per dot and frame rather than
// drawing a shape.
constexpr int pulseFrames = 90; // one per frame at 60 a second over the 1.5 s period

struct PulseKey {
  double diameter;
  QRgb color;
  double dpr;

  friend bool operator==(const PulseKey &, const PulseKey &) = default;
};

// Which of the pulse's frames stands at `now`.
int pulseIndex(double now) {
  const double period = Tokens::Motion::pulse;
  double phase = std::fmod(now, period) / period;
  phase = phase < 0 ? phase + 1 : phase;
  return std::clamp(int(phase * pulseFrames), 0, pulseFrames - 1);
}

const QPixmap &pulseFrame(double diameter, const QColor &color, double dpr, double now) {
  // Made once, kept for the life of the process, like the cell fonts.
  using Frames = std::pair<PulseKey, std::vector<QPixmap>>;
  static auto *cache = new std::vector<Frames>();
  const PulseKey key{diameter, color.rgba(), dpr};
  auto it = std::ranges::find(*cache, key, &Frames::first);
  if (it == cache->end()) {
    cache->push_back({key, std::vector<QPixmap>(pulseFrames)});
    it = cache->end() - 1;
  }
  const double period = Tokens::Motion::pulse;
  const int index = pulseIndex(now);
  QPixmap &frame = it->second[size_t(index)];
  if (frame.isNull()) {
    const double side = diameter + 2 * (ControlPaint::pulseReach(diameter) + 1);
    frame = QPixmap(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))));
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    ControlPaint::pulseRing(painter, QPointF(side / 2, side / 2), diameter, color,
                            period * index / pulseFrames);
  }
  return frame;
}

} // namespace

PieceMotion PieceMotion::pulse(QPointF centre, double diameter, ThemedColor color) {
  const double reach = ControlPaint::pulseReach(diameter) + diameter / 2;
  const QRectF area(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
  return PieceMotion{
      QStringLiteral("pulse %1 %2 %3 %4 %5")
          .arg(centre.x())
          .arg(centre.y())
          .arg(diameter)
          .arg(color.resolved(ColorScheme::light).name(QColor::HexArgb),
               color.resolved(ColorScheme::dark).name(QColor::HexArgb)),
      area,
      [centre, diameter, color](QPainter &painter, const QRectF &piece, ColorScheme scheme,
                                double now) {
        const double dpr = painter.device()->devicePixelRatioF();
        const QPixmap &frame = pulseFrame(diameter, color.resolved(scheme), dpr, now);
        // On whole device pixels, where a copy is plain.
        const QPointF at =
            piece.topLeft() + centre - QPointF(frame.width(), frame.height()) / (2 * dpr);
        painter.drawPixmap(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr),
                           frame);
      },
      pulseIndex};
}

PieceTarget *CellBuilder::lastMark() {
  if (pieces_.empty() || measuring_) {
    return nullptr; // a mark names the piece before it
  }
  const int piece = int(pieces_.size()) - 1;
  if (marks_.empty() || marks_.back().piece != piece) {
    marks_.push_back(MarkedPiece{0, piece, {}});
  }
  return &marks_.back().target;
}

void CellBuilder::target(QString id, std::optional<VtoCursor> cursor) {
  if (PieceTarget *mark = lastMark()) {
    mark->id = std::move(id);
    mark->cursor = cursor;
  }
}

void CellBuilder::cursor(VtoCursor cursor) {
  if (PieceTarget *mark = lastMark()) {
    mark->cursor = cursor;
  }
}

void CellBuilder::tooltip(QString text, TooltipPlacement placement) {
  if (PieceTarget *mark = lastMark()) {
    mark->tooltip = std::move(text);
    mark->placement = placement;
  }
}

void CellBuilder::tooltip(const std::function<QString()> &text, TooltipPlacement placement) {
  if (PieceTarget *mark = lastMark()) {
    mark->tooltip = text();
    mark->placement = placement;
  }
}

void CellBuilder::tick(QString id, bool ticked, QString name) {
  if (PieceTarget *mark = lastMark()) {
    mark->id = std::move(id);
    mark->ticked = ticked;
    mark->name = std::move(name);
    if (!mark->cursor) {
      mark->cursor = VtoCursor::link;
    }
  }
}

void CellBuilder::name(QString name) {
  if (PieceTarget *mark = lastMark()) {
    mark->name = std::move(name);
  }
}

void CellBuilder::animate(PieceMotion motion) {
  if (PieceTarget *mark = lastMark()) {
    mark->motion = std::move(motion);
  }
}

namespace {

// Whether a placed piece runs a motion that draws.
bool moves(const PlacedTarget &placed) {
  return placed.target.motion && placed.target.motion->paint;
}

} // namespace

QRectF PlacedTarget::motionArea() const {
  return target.motion ? target.motion->area.translated(bounds.topLeft()) : QRectF();
}

namespace {

// The gap between the pieces of one cell.
constexpr double pieceSpacing = Tokens::Space::s2;
constexpr double nameOpacity = 0.72;
constexpr double selectedOpacity = 0.55;
constexpr double hoverOpacity = 0.05;

QFont rowNameFont(double size) {
  return VtoType::inter(size, size >= 16 ? QFont::DemiBold : QFont::Medium);
}

QFont textFont(const CellText &text) {
  return text.type ? VtoType::font(*text.type) : VtoType::small();
}

// The cell font's glyphs and the width every digit takes in a tabular number.
struct NumberFont {
  QRawFont raw;
  double digitCell = 0;
  double ascent = 0;
  double height = 0;
};

const NumberFont &numberFont() {
  // Made once and kept for the life of the process: font engines outlive no application.
  static const NumberFont *font = [] {
    auto *made = new NumberFont;
    const QFont &cellFont = VtoType::small();
    made->raw = QRawFont::fromFont(cellFont);
    const QFontMetricsF metrics(cellFont);
    for (char digit = '0'; digit <= '9'; ++digit) {
      made->digitCell = std::max(made->digitCell, metrics.horizontalAdvance(QChar(digit)));
    }
    made->ascent = metrics.ascent();
    made->height = metrics.height();
    return made;
  }();
  return *font;
}

double pieceHeight(const CellPiece &piece) {
  return std::visit(
      [](const auto &p) -> double {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, CellText>) {
          return QFontMetricsF(textFont(p)).height();
        } else if constexpr (std::is_same_v<P, RowName>) {
          return QFontMetricsF(rowNameFont(p.size)).height();
        } else if constexpr (std::is_same_v<P, NumText>) {
          return numberFont().height;
        } else {
          return p.size.height();
        }
      },
      piece);
}

double pieceWidth(const CellPiece &piece) {
  return std::visit(
      [](const auto &p) -> double {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, CellText>) {
          const QString shown = p.type && p.type->uppercase ? p.text.toUpper() : p.text;
          return keptAdvance(textFont(p), shown);
        } else if constexpr (std::is_same_v<P, RowName>) {
          return QFontMetricsF(rowNameFont(p.size)).horizontalAdvance(p.text);
        } else if constexpr (std::is_same_v<P, NumText>) {
          return TabularText::width(VtoType::small(), p.text);
        } else {
          return p.size.width();
        }
      },
      piece);
}

// One piece made ready to paint, placed relative to the row's top left corner.
struct ReadyText {
  QStaticText text;
  QFont font;
  QPointF at;
  QColor color;
  QColor litColor;
};

struct ReadyNumber {
  QGlyphRun glyphs;
  QPointF baseline;
  QColor color;
};

struct ReadyCustom {
  std::function<void(QPainter &, const QRectF &, ColorScheme, bool)> paint;
  ColorScheme scheme = ColorScheme::light;
  QString key; // two pieces with the same key and size paint the same
};

struct ReadyPiece {
  QRectF bounds;
  std::variant<ReadyText, ReadyNumber, ReadyCustom> body;
};

} // namespace

struct TableRowPaint::Ready : ReadyPiece {};

struct TableRowPaint::SharedStrip {
  // One piece of the still strip: where it stands in the strip and what it draws.
  struct Piece {
    QRectF bounds;
    QPointF at;   // a text's or a number's origin
    QString text; // a text, or a custom piece's key
    QFont font;
    QGlyphRun glyphs;
    QColor color;

    friend bool operator==(const Piece &, const Piece &) = default;
  };
  // One motion: what it draws, and the piece it draws over, in the strip.
  struct Motion {
    QString key;
    QRectF piece;

    friend bool operator==(const Motion &, const Motion &) = default;
  };
  // Everything the strip's pixels depend on: rows that look alike here paint the same.
  struct Look {
    ColorScheme scheme = ColorScheme::light;
    bool lit = false;
    QColor selection;
    QColor hover;
    QColor line;
    QSizeF row;
    QSizeF strip;
    double left = 0; // of the strip in the row
    double dpr = 0;
    std::vector<Piece> pieces;
    std::vector<Motion> motions;

    friend bool operator==(const Look &, const Look &) = default;
  };
  Look look;
  QPixmap still;
  std::vector<int> frames; // the motions' frames in `composed`; empty before the first
  QPixmap composed;
};

TableRowPaint::TableRowPaint() = default;
TableRowPaint::~TableRowPaint() = default;

namespace {

// Whether a picture copied by `painter` onto `strip` gives the very pixels that drawing into
// it gave: a painter that only places and scales by the pixel ratio, onto whole device pixels.
bool copiesExactly(const QPainter &painter, const QRectF &strip, double dpr) {
  if (painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return false;
  }
  const QTransform &t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != dpr || t.m22() != dpr) {
    return false;
  }
  const QPointF at = t.map(strip.topLeft());
  return at.x() == std::round(at.x()) && at.y() == std::round(at.y());
}

} // namespace

TableRowPaint::Still &TableRowPaint::stillFor(const QPainter &painter, const QRectF &strip,
                                              const QRectF &row, bool lit) const {
  Still &still = still_[lit ? 1 : 0];
  const double dpr = painter.device()->devicePixelRatioF();
  if (still.picture.isNull() || still.row != row.size() || still.dpr != dpr) {
    still.shared = sharedStill(strip, row, lit, dpr);
    still.picture = still.shared ? still.shared->still : stillPicture(strip, row, lit, dpr);
    still.row = row.size();
    still.dpr = dpr;
  }
  return still;
}

void TableRowPaint::paint(QPainter &painter, const QRectF &row, bool lit,
                          const QRect &exposed) const {
  const bool moving = !motionAreas_.empty() && !reduceMotion();
  const QPointF origin = row.topLeft();
  const QRectF strip = moving ? movingStrip(row) : QRectF();
  if (!strip.isEmpty() &&
      strip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(exposed).intersected(row))) {
    // A frame of the motions alone: the still strip as made once, the motions over it.
    const Still &still = stillFor(painter, strip, row, lit);
    if (paintShared(painter, still, strip, row, FrameClock::shared().now())) {
      return;
    }
    painter.drawPixmap(strip.topLeft(), still.picture);
  } else if (!strip.isEmpty() && QRectF(exposed).intersects(strip) &&
             !QRectF(exposed).contains(row)) {
    // Part of the row beyond the strip, as a scroll step uncovers it: the rest as usual, and
    // the strip, where rows alike share its picture, copied from it rather than drawn piece by
    // piece. A row painted whole is drawn piece by piece.
    const Still &still = stillFor(painter, strip, row, lit);
    if (still.shared && copiesExactly(painter, strip, still.dpr)) {
      paintStill(painter, row, lit, exposed, strip);
      paintShared(painter, still, strip, row, FrameClock::shared().now());
      return;
    }
    paintStill(painter, row, lit, exposed);
  } else {
    paintStill(painter, row, lit, exposed);
  }
  if (!moving) {
    return;
  }
  const double now = FrameClock::shared().now();
  for (const PlacedTarget &placed : targets_) {
    if (!moves(placed) || !placed.motionArea().translated(origin).intersects(QRectF(exposed))) {
      continue;
    }
    placed.target.motion->paint(painter, placed.bounds.translated(origin), scheme_, now);
  }
}

void TableRowPaint::paintStill(QPainter &painter, const QRectF &row, bool lit, const QRect &exposed,
                               const QRectF &left) const {
  if (selection_.isValid()) {
    painter.fillRect(row, selection_);
  }
  if (lit) {
    painter.fillRect(row, hover_);
  }
  const QPointF origin = row.topLeft();
  for (const Ready &piece : pieces_) {
    const QRectF bounds = piece.bounds.translated(origin);
    if (!bounds.intersects(QRectF(exposed)) || left.contains(bounds)) {
      continue;
    }
    if (const auto *text = std::get_if<ReadyText>(&piece.body)) {
      painter.setFont(text->font);
      painter.setPen(lit && text->litColor.isValid() ? text->litColor : text->color);
      painter.drawStaticText(text->at + origin, text->text);
    } else if (const auto *number = std::get_if<ReadyNumber>(&piece.body)) {
      painter.setPen(number->color);
      painter.drawGlyphRun(number->baseline + origin, number->glyphs);
    } else if (const auto *custom = std::get_if<ReadyCustom>(&piece.body)) {
      if (custom->paint) {
        painter.save();
        custom->paint(painter, bounds, custom->scheme, lit);
        painter.restore();
      }
    }
  }
  if (line_.isValid()) {
    hairline(painter, row, line_, Edge::bottom);
  }
}

bool TableRowPaint::covers(const QRectF &row, const QRect &exposed) const {
  if (!stillOpaque_ || motionAreas_.empty() || reduceMotion()) {
    return false;
  }
  // The strip's picture is opaque and copied onto whole pixels: the row's edges must lie on
  // whole pixels too, and what is painted within the strip.
  const auto whole = [](double v) { return v == std::round(v); };
  const QRectF strip = movingStrip(row);
  return whole(row.top()) && whole(row.bottom()) && strip.contains(QRectF(exposed) & row);
}

QPixmap TableRowPaint::stillPicture(const QRectF &strip, const QRectF &row, bool lit,
                                    double dpr) const {
  // Made on the card the rows lie on, so that it is copied rather than blended.
  QPixmap picture((strip.size() * dpr).toSize());
  picture.setDevicePixelRatio(dpr);
  picture.fill(Palette::surfaceCard.resolved(scheme_));
  QPainter into(&picture);
  into.translate(-strip.topLeft());
  paintStill(into, row, lit, strip.toAlignedRect());
  return picture;
}

std::shared_ptr<TableRowPaint::SharedStrip>
TableRowPaint::sharedStill(const QRectF &strip, const QRectF &row, bool lit, double dpr) const {
  if (strip.left() * dpr != std::round(strip.left() * dpr) ||
      strip.top() * dpr != std::round(strip.top() * dpr)) {
    return nullptr;
  }
  SharedStrip::Look look{scheme_,
                         lit,
                         selection_,
                         lit ? hover_ : QColor(),
                         line_,
                         row.size(),
                         strip.size(),
                         strip.left() - row.left(),
                         dpr,
                         {},
                         {}};
  const QPointF origin = row.topLeft();
  for (const PlacedTarget &placed : targets_) {
    if (!moves(placed)) {
      continue;
    }
    const QRectF area = placed.motionArea().translated(origin);
    // A motion that reaches past the strip, or draws anew at every moment, is drawn row by row.
    if (!placed.target.motion->frame || !strip.contains(area)) {
      return nullptr;
    }
    look.motions.push_back(
        {placed.target.motion->key, placed.bounds.translated(origin - strip.topLeft())});
  }
  // What the still paint draws in the strip, piece by piece, as it draws it.
  const QRectF painted(strip.toAlignedRect());
  for (const Ready &ready : pieces_) {
    const QRectF bounds = ready.bounds.translated(origin);
    if (!bounds.intersects(painted)) {
      continue;
    }
    SharedStrip::Piece piece;
    piece.bounds = bounds.translated(-strip.topLeft());
    if (const auto *text = std::get_if<ReadyText>(&ready.body)) {
      piece.at = text->at + origin - strip.topLeft();
      piece.text = text->text.text();
      piece.font = text->font;
      piece.color = lit && text->litColor.isValid() ? text->litColor : text->color;
    } else if (const auto *number = std::get_if<ReadyNumber>(&ready.body)) {
      piece.at = number->baseline + origin - strip.topLeft();
      piece.glyphs = number->glyphs;
      piece.color = number->color;
    } else if (const auto *custom = std::get_if<ReadyCustom>(&ready.body)) {
      if (custom->key.isEmpty()) {
        return nullptr; // nothing tells what it paints
      }
      piece.text = custom->key;
    }
    look.pieces.push_back(std::move(piece));
  }
  // Kept while rows use them; a column shows a handful (a dot per status, lit or not).
  static auto *kept = new std::vector<std::weak_ptr<SharedStrip>>();
  std::erase_if(*kept, [](const std::weak_ptr<SharedStrip> &shared) { return shared.expired(); });
  for (const std::weak_ptr<SharedStrip> &weak : *kept) {
    if (auto shared = weak.lock(); shared && shared->look == look) {
      return shared;
    }
  }
  if (kept->size() >= 64) {
    return nullptr;
  }
  auto shared = std::make_shared<SharedStrip>();
  shared->still = stillPicture(strip, row, lit, dpr);
  shared->look = std::move(look);
  kept->push_back(shared);
  return shared;
}

bool TableRowPaint::paintShared(QPainter &painter, const Still &still, const QRectF &strip,
                                const QRectF &row, double now) const {
  SharedStrip *shared = still.shared.get();
  if (shared == nullptr || !copiesExactly(painter, strip, still.dpr)) {
    return false;
  }
  // The motions' frames now, against those the picture shows.
  bool same = !shared->frames.empty();
  size_t index = 0;
  for (const PlacedTarget &placed : targets_) {
    if (moves(placed)) {
      same = same && index < shared->frames.size() &&
             shared->frames[index] == placed.target.motion->frame(now);
      ++index;
    }
  }
  if (!same || index != shared->frames.size()) {
    shared->frames.clear();
    // The still strip with the motions over it, drawn as they would be in the row's place.
    shared->composed = shared->still.copy();
    shared->composed.setDevicePixelRatio(still.dpr);
    QPainter into(&shared->composed);
    into.translate(-strip.topLeft());
    for (const PlacedTarget &placed : targets_) {
      if (moves(placed)) {
        placed.target.motion->paint(into, placed.bounds.translated(row.topLeft()), scheme_, now);
        shared->frames.push_back(placed.target.motion->frame(now));
      }
    }
    into.end();
  }
  painter.drawPixmap(strip.topLeft(), shared->composed);
  return true;
}

QRectF TableRowPaint::movingStrip(const QRectF &row) const {
  if (motionAreas_.empty()) {
    return {};
  }
  // Whole pixels, as the repaint that asks for it.
  const double x = std::floor(row.left() + motionSpan_.first);
  return QRectF(x, row.top(), std::ceil(row.left() + motionSpan_.second) - x, row.height());
}

const PlacedTarget *TableRowPaint::targetAt(QPointF point) const {
  // The last placed wins, as it is drawn on top.
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (it->bounds.contains(point)) {
      return &*it;
    }
  }
  return nullptr;
}

namespace {

// Cell texts repeat down a column (a dash, a template's name): each is prepared once per font
// and shared, as prepared texts are.
QStaticText staticText(const QString &text, const QFont &font) {
  static KeptPerFont<QStaticText> kept;
  return kept.get(font, text, [&] {
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), font);
    return prepared;
  });
}

// A number's glyphs with every digit centred in a cell of the widest digit's width.
QGlyphRun tabularGlyphs(const QString &text, double *width) {
  const NumberFont &font = numberFont();
  const QList<quint32> glyphs = font.raw.glyphIndexesForString(text);
  const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(glyphs);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  double x = 0;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    const double advance = i < advances.size() ? advances[i].x() : 0;
    const bool digit = i < text.size() && text[i].isDigit();
    const double cell = digit ? font.digitCell : advance;
    positions.append(QPointF(x + (cell - advance) / 2, 0));
    x += cell;
  }
  QGlyphRun run;
  run.setRawFont(font.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  *width = x;
  return run;
}

// Lays one cell's pieces out in `inner` (the cell less its side insets).
void layoutCell(const std::vector<CellPiece> &cell, const QRectF &inner, ColumnAlign align,
                ColorScheme scheme, std::vector<ReadyPiece> &out) {
  if (cell.empty() || inner.width() <= 0) {
    return;
  }
  struct Placed {
    double width = 0;
    ReadyPiece piece;
  };
  std::vector<Placed> placed;
  placed.reserve(cell.size());
  // Widths that do not shrink come off first; texts share what is left, in order.
  double fixed = pieceSpacing * double(cell.size() - 1);
  // A custom piece never reaches past its cell: one wider than the cell gets the cell's width
  // and paints into that.
  const auto customWidth = [&inner](const CellCustom &custom) {
    return std::min(custom.size.width(), inner.width());
  };
  for (const CellPiece &piece : cell) {
    if (std::holds_alternative<CellCustom>(piece)) {
      fixed += customWidth(std::get<CellCustom>(piece));
    } else if (const auto *number = std::get_if<NumText>(&piece)) {
      fixed += TabularText::width(VtoType::small(), number->text);
    }
  }
  double room = std::max(0.0, inner.width() - fixed);
  const double middle = inner.center().y();
  for (const CellPiece &piece : cell) {
    Placed p;
    if (const auto *text = std::get_if<CellText>(&piece)) {
      const QFont font = textFont(*text);
      const QFontMetricsF metrics(font);
      const QString shown = text->type && text->type->uppercase ? text->text.toUpper() : text->text;
      // Cell texts repeat down a column: a text that fits is measured once and not elided.
      const double whole = keptAdvance(font, shown);
      const QString cut = whole <= room ? shown : metrics.elidedText(shown, Qt::ElideRight, room);
      p.width = std::min(room, whole <= room ? whole : metrics.horizontalAdvance(cut));
      room = std::max(0.0, room - p.width);
      ReadyText ready{staticText(cut, font), font, QPointF(0, middle - metrics.height() / 2),
                      text->color.resolved(scheme), QColor()};
      p.piece.bounds = QRectF(0, middle - metrics.height() / 2, p.width, metrics.height());
      p.piece.body = std::move(ready);
    } else if (const auto *name = std::get_if<RowName>(&piece)) {
      const QFont font = rowNameFont(name->size);
      const QFontMetricsF metrics(font);
      const QString cut = metrics.elidedText(name->text, Qt::ElideRight, room);
      p.width = std::min(room, metrics.horizontalAdvance(cut));
      room = std::max(0.0, room - p.width);
      const QColor full = Palette::textPrimary.resolved(scheme);
      ReadyText ready{staticText(cut, font), font, QPointF(0, middle - metrics.height() / 2),
                      Palette::textPrimary.withOpacity(nameOpacity).resolved(scheme), full};
      p.piece.bounds = QRectF(0, middle - metrics.height() / 2, p.width, metrics.height());
      p.piece.body = std::move(ready);
    } else if (const auto *number = std::get_if<NumText>(&piece)) {
      const NumberFont &font = numberFont();
      double width = 0;
      QGlyphRun run = tabularGlyphs(number->text, &width);
      p.width = width;
      const double top = middle - font.height / 2;
      p.piece.bounds = QRectF(0, top, width, font.height);
      p.piece.body = ReadyNumber{std::move(run), QPointF(0, top + font.ascent),
                                 number->color.resolved(scheme)};
    } else if (const auto *custom = std::get_if<CellCustom>(&piece)) {
      p.width = customWidth(*custom);
      p.piece.bounds =
          QRectF(0, middle - custom->size.height() / 2, p.width, custom->size.height());
      p.piece.body = ReadyCustom{custom->paint, scheme, custom->key};
    }
    placed.push_back(std::move(p));
  }
  double total = pieceSpacing * double(placed.size() - 1);
  for (const Placed &p : placed) {
    total += p.width;
  }
  // Pieces that fill share the room the others left.
  int filling = 0;
  for (const CellPiece &piece : cell) {
    const auto *custom = std::get_if<CellCustom>(&piece);
    filling += custom != nullptr && custom->fills ? 1 : 0;
  }
  if (filling > 0 && total < inner.width()) {
    const double extra = (inner.width() - total) / filling;
    for (size_t i = 0; i < cell.size(); ++i) {
      const auto *custom = std::get_if<CellCustom>(&cell[i]);
      if (custom != nullptr && custom->fills) {
        placed[i].width += extra;
        placed[i].piece.bounds.setWidth(placed[i].width);
      }
    }
    total = inner.width();
  }
  double x = align == ColumnAlign::end ? inner.right() - total : inner.left();
  for (Placed &p : placed) {
    p.piece.bounds.moveLeft(x);
    if (auto *text = std::get_if<ReadyText>(&p.piece.body)) {
      text->at.setX(x);
    } else if (auto *number = std::get_if<ReadyNumber>(&p.piece.body)) {
      number->baseline.setX(x);
    }
    x += p.width + pieceSpacing;
    out.push_back(std::move(p.piece));
  }
}

} // namespace

namespace {

constexpr double badgePadX = Tokens::Space::s2;
constexpr double badgePadY = Tokens::Space::s0_5;
constexpr double badgeDotGap = Tokens::Space::s1_5;

} // namespace

CellCustom badgeCell(const QString &key, const QString &text, BadgeTone tone, bool dot) {
  const QFont font = VtoType::caption();
  const QFontMetricsF metrics(font);
  const double lead = dot ? Tokens::Size::dot + badgeDotGap : 0;
  // A table makes a badge for each of its rows, mostly with a handful of texts (a status, a
  // phase): the width of a text is shaped once per font, not once per row.
  const double textWidth = keptAdvance(font, text);
  const QSizeF size(2 * badgePadX + lead + textWidth, metrics.height() + 2 * badgePadY);
  // Two badges alike but for the dot draw differently, so the key tells them apart.
  return CellCustom{
      dot ? key : key + QStringLiteral("\nno dot"), size,
      [text, tone, dot, lead](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const BadgeColors colors = Palette::badge(tone);
        const QColor foreground = colors.foreground.resolved(scheme);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlPaint::fill(painter, rect, Tokens::Radius::rsm, colors.background.resolved(scheme));
        if (dot) {
          const QPointF centre(rect.left() + badgePadX + Tokens::Size::dot / 2, rect.center().y());
          painter.setPen(Qt::NoPen);
          painter.setBrush(foreground);
          painter.drawEllipse(centre, Tokens::Size::dot / 2, Tokens::Size::dot / 2);
        }
        const double x = rect.left() + badgePadX + lead;
        const QRectF textRect(x, rect.top(), rect.right() - x - badgePadX, rect.height());
        const QFont font = VtoType::caption();
        painter.setFont(font);
        painter.setPen(foreground);
        // Rows repeat a handful of captions: each is shaped once, not once per row and paint.
        keptLine(font, text).draw(painter, textRect, text, font, Qt::AlignLeft | Qt::AlignVCenter);
      }};
}

PieceMotion badgePulse(BadgeTone tone) {
  const double height = QFontMetricsF(VtoType::caption()).height() + 2 * badgePadY;
  // Every pulsing badge of a tone pulses alike: a table asks once per row, the ring is made
  // once per tone and caption height.
  struct Made {
    BadgeTone tone;
    double height;
    PieceMotion motion;
  };
  static std::vector<Made> made;
  const auto found = std::ranges::find_if(
      made, [&](const Made &m) { return m.tone == tone && m.height == height; });
  if (found != made.end()) {
    return found->motion;
  }
  PieceMotion motion = PieceMotion::pulse(QPointF(badgePadX + Tokens::Size::dot / 2, height / 2),
                                          Tokens::Size::dot, Palette::badge(tone).foreground);
  // Tones are few; a change of caption size starts the list again.
  if (made.size() >= 16) {
    made.clear();
  }
  made.push_back(Made{tone, height, motion});
  return motion;
}

double naturalWidth(const std::vector<CellPiece> &cell) {
  double width = cell.empty() ? 0 : pieceSpacing * double(cell.size() - 1);
  for (const CellPiece &piece : cell) {
    width += pieceWidth(piece);
  }
  return width;
}

double TableRow::naturalHeight() const {
  double tallest = 0;
  for (const auto &cell : cells) {
    for (const CellPiece &piece : cell) {
      tallest = std::max(tallest, pieceHeight(piece));
    }
  }
  return std::max(TableMetrics::naturalRowHeight, tallest);
}

bool TableCell::equals(const TileCell &other) const {
  const auto *cell = dynamic_cast<const TableCell *>(&other);
  return cell != nullptr && cell->last_ == last_ && cell->row_ == row_;
}

std::unique_ptr<TilePaint> TableCell::prepare(ColorScheme scheme) const {
  auto prepared = std::make_unique<TableRowPaint>();
  prepared->scheme_ = scheme;
  if (row_.selected) {
    prepared->selection_ = Palette::brandSoft.withOpacity(selectedOpacity).resolved(scheme);
  }
  prepared->hover_ = Palette::textPrimary.withOpacity(hoverOpacity).resolved(scheme);
  prepared->stillOpaque_ = Palette::surfaceCard.resolved(scheme).alpha() == 255;
  if (!last_) {
    prepared->line_ = Palette::borderSubtle.resolved(scheme);
  }
  if (!row_.layout) {
    return prepared;
  }
  const RowLayout &layout = *row_.layout;
  const double height = layout.height > 0 ? layout.height : row_.naturalHeight();
  double x = layout.x(layout.shownFrom);
  std::vector<ReadyPiece> laid;
  for (int column = layout.shownFrom; column < layout.shownTo; ++column) {
    const double width = layout.widths[size_t(column)];
    if (column < int(row_.cells.size())) {
      const QRectF inner(x + TableMetrics::cellInset, 0, width - 2 * TableMetrics::cellInset,
                         height);
      laid.clear();
      layoutCell(row_.cells[size_t(column)], inner, layout.aligns[size_t(column)], scheme, laid);
      // The marked pieces keep the bounds they were painted in.
      for (const MarkedPiece &mark : row_.marks) {
        if (mark.column == column && mark.piece >= 0 && mark.piece < int(laid.size())) {
          prepared->targets_.push_back(
              PlacedTarget{laid[size_t(mark.piece)].bounds, mark.column, mark.piece, mark.target});
          if (mark.target.motion && mark.target.motion->paint) {
            const QRectF area = prepared->targets_.back().motionArea();
            auto &[left, right] = prepared->motionSpan_;
            const bool firstArea = prepared->motionAreas_.empty();
            left = firstArea ? area.left() : std::min(left, area.left());
            right = firstArea ? area.right() : std::max(right, area.right());
            prepared->motionAreas_.push_back(area);
          }
        }
      }
      for (ReadyPiece &piece : laid) {
        prepared->pieces_.push_back(TableRowPaint::Ready{std::move(piece)});
      }
    }
    x += width;
  }
  return prepared;
}

} // namespace vto
