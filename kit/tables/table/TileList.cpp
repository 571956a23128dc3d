#include "tables/table/TileList.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ScrollIndicator.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/RowMotion.h"

#include <QCursor>
#include <QHash>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

namespace {

// Above this speed (points per second) rows are not built during an update and the pointer
// counts as outside the rows.
constexpr double fastScroll = 3000;
// Scrolling counts as stopped this long after the last movement.
constexpr double settleTime = 0.1;
// Building time per frame: a share of the frame while scrolling, less after a missed frame,
// more while idle.
constexpr double movingShare = 0.62;
constexpr double missedBudget = 0.002;
constexpr double idleBudget = 0.008;
constexpr double missedFrame = 1.4;
// A single row's building time counts at most this much in the running average, so one slow
// row cannot lift it above every budget.
constexpr double rowCostSampleCap = 0.008;
constexpr double rowCostStart = 0.002;
constexpr double rowCostWeight = 0.1;
// Where the view will be: this far ahead at the current speed.
constexpr double lookAhead = 0.025;
// The entrance of a placed row: up by 7 points while fading in.
constexpr double tileRiseDuration = 0.22;
constexpr double tileRiseStagger = 0.014;
constexpr int tileRiseSteps = 14;
constexpr double tileRiseDrop = 7;
constexpr Curve tileRiseCurve{0.2, 0, 0, 1};
constexpr double revealDuration = 0.12;

double defaultNow() {
  return FrameClock::shared().now();
}

// A length the list can lay out with: finite and not negative, and small enough for any
// pixel count made from it. A row height that is not positive counts as no rows at all.
double usable(double length, double most) {
  return std::isfinite(length) && length > 0 ? std::min(length, most) : 0;
}

// A pixel position, within what an int holds.
int position(double value) {
  constexpr double most = std::numeric_limits<int>::max() / 2;
  return int(std::clamp(std::round(value), -most, most));
}

// A pixel count for a scroll range, never negative.
int pixels(double length) {
  return std::max(0, position(std::ceil(length)));
}

// Where each key first stands among the rows, learnt in row order only as far as a question
// needs: the first frame of a long list asks about the rows in view near its top, and hashing
// every key of it would cost more than building those rows. Rows appended after the learnt
// ones change nothing learnt.
class KeyIndex {
public:
  void clear() {
    first_.clear();
    learnt_ = 0;
  }

  // The first row with `key`; -1 when no row has it (every key is learnt then).
  int rowOf(const QStringList &keys, const QString &key) {
    if (const auto found = first_.constFind(key); found != first_.cend()) {
      return *found;
    }
    while (learnt_ < keys.size()) {
      const int row = int(learnt_);
      learn(keys.at(learnt_));
      if (keys.at(row) == key) {
        return row;
      }
    }
    return -1;
  }

  // Whether `row` is the first row with its key.
  bool isFirst(const QStringList &keys, int row) {
    while (learnt_ <= row) {
      learn(keys.at(learnt_));
    }
    return first_.value(keys.at(row), -1) == row;
  }

private:
  void learn(const QString &key) {
    if (!first_.contains(key)) {
      first_.insert(key, int(learnt_));
    }
    ++learnt_;
  }

  QHash<QString, int> first_;
  qsizetype learnt_ = 0;
};

// Where a scroll indicator's thumb draws, its antialiased edge included; empty without one.
QRect thumbPixels(const ScrollIndicator &bar) {
  const auto thumb = bar.thumb();
  return thumb ? thumb->toAlignedRect().adjusted(-1, -1, 1, 1) : QRect();
}

// The parts of a repaint painted one by one: rectangles that lie together go in one part. The
// rounded corners' mask cuts the band along the bottom into a rectangle per pixel row, and
// painting each on its own would paint the rows and the indicator under it as many times; a
// part never takes in much that is not to be painted, so the thin bands along two edges stay
// apart.
std::vector<QRect> paintParts(const QRegion &region) {
  struct Part {
    QRect bounds;
    qint64 area = 0;
  };
  const auto areaOf = [](const QRect &rect) { return qint64(rect.width()) * rect.height(); };
  std::vector<Part> parts;
  for (const QRect &rect : region) {
    const auto joins = std::ranges::find_if(parts, [&](const Part &part) {
      const qint64 both = part.area + areaOf(rect);
      return areaOf(part.bounds | rect) * 4 <= both * 5;
    });
    if (joins != parts.end()) {
      joins->bounds |= rect;
      joins->area += areaOf(rect);
    } else {
      parts.push_back(Part{rect, areaOf(rect)});
    }
  }
  std::vector<QRect> out;
  out.reserve(parts.size());
  for (const Part &part : parts) {
    out.push_back(part.bounds);
  }
  return out;
}

} // namespace

struct TileList::Engine {
  struct Tile {
    QString key; // empty while pooled
    std::shared_ptr<const TileCell> value;
    std::unique_ptr<TilePaint> paint;
    ColorScheme theme = ColorScheme::light;
    quint64 stamp = 0;
    double riseStart = -1; // time its entrance begins; negative when it does not rise
  };

  explicit Engine(TileList *list) : q(list) {}

  TileList *q;
  Inputs list;
  bool hasList = false;
  ColorScheme scheme = ColorScheme::light;
  QHash<QString, Tile *> tiles;
  std::vector<Tile *> pool;
  std::vector<std::unique_ptr<Tile>> owned; // every tile, live or pooled
  // Asked from const reads too (a row's paint, the moving areas): learning is not a change.
  mutable KeyIndex index;
  quint64 stamp = 0;
  QPointer<QWidget> header;
  QPointer<QWidget> footer;
  QPixmap picture;
  QString pictureKey;
  ThemedColor background = Palette::surfaceCard;
  double cornerRadius = 0;
  // Where the vertical bar's thumb was drawn since the last scroll step, in the viewport.
  QRect thumbShown;
  // The size and radius the mask was last made for.
  std::optional<std::pair<QSize, double>> masked;

  QTimer timer;
  bool linkRunning = false;
  bool manualFrames = false;
  std::function<double()> now = defaultNow;

  QPoint last;
  double lastTime = 0;
  double lastMove = -1;
  double speed = 0;
  double reportedHeight = -1;
  double lastTick = 0;
  double rowCost = rowCostStart;
  bool quiet = false; // scrolled since the last idle frame
  std::optional<QString> lit;
  bool rising = false;

  struct Reveal {
    double from = 0;
    double to = 0;
    double start = 0;
  };
  std::optional<Reveal> reveal;

  std::optional<int> pressedRow;
  std::optional<std::pair<Qt::Orientation, std::pair<double, int>>> dragging;
  RowMotion *motion = nullptr;

  // --- Geometry ---------------------------------------------------------------------------

  int count() const { return int(list.keys.size()); }
  double rowHeight() const { return list.rowHeight; }
  double scrollY() const { return q->verticalScrollBar()->value(); }
  double scrollX() const { return q->horizontalScrollBar()->value(); }
  double viewHeight() const { return q->height(); }
  double viewWidth() const { return q->viewport()->width(); }

  double contentHeight() const {
    return count() * std::max(0.0, rowHeight()) + list.headerHeight + list.footerHeight;
  }

  // Rows that a band of content from `top` to `bottom` touches.
  std::pair<int, int> rows(double top, double bottom) const {
    if (count() == 0 || !(rowHeight() > 0)) {
      return {0, 0};
    }
    const double first = std::floor((top - list.headerHeight) / rowHeight());
    const double end = std::ceil((bottom - list.headerHeight) / rowHeight());
    const int lo = int(std::clamp(first, 0.0, double(count())));
    const int hi = int(std::clamp(end, 0.0, double(count())));
    return {lo, std::max(lo, hi)};
  }

  std::pair<int, int> visibleRows() const {
    if (!hasList) {
      return {0, 0};
    }
    return rows(scrollY(), scrollY() + viewHeight());
  }

  QRectF rowRect(int row) const {
    const double top = list.headerHeight + row * rowHeight() - scrollY() - list.headerHeight;
    return QRectF(-scrollX(), top, list.contentWidth, rowHeight());
  }

  std::optional<int> rowAt(double contentY) const {
    if (!(rowHeight() > 0)) {
      return std::nullopt;
    }
    const double r = std::floor((contentY - list.headerHeight) / rowHeight());
    if (r < 0 || r >= count()) {
      return std::nullopt;
    }
    return int(r);
  }

  std::optional<QString> keyAt(double contentY) const {
    const auto row = rowAt(contentY);
    return row ? std::optional(list.keys.at(*row)) : std::nullopt;
  }

  int tileCap() const { return int((viewHeight() * 2.5 + 2000) / std::max(1.0, rowHeight())); }

  bool isMoving() const { return lastMove >= 0 && now() - lastMove < settleTime; }

  ScrollIndicator indicator(Qt::Orientation orientation) const {
    const QRectF area = q->viewport()->rect();
    ScrollIndicator bar;
    bar.orientation = orientation;
    bar.area = area;
    if (orientation == Qt::Vertical) {
      // The rows' area lies below the header: the bar measures the rows alone.
      bar.view = area.height();
      bar.content = contentHeight() - list.headerHeight;
      bar.offset = scrollY();
      bar.maxOffset = q->verticalScrollBar()->maximum();
    } else {
      bar.view = area.width();
      bar.content = list.contentWidth;
      bar.offset = scrollX();
      bar.maxOffset = q->horizontalScrollBar()->maximum();
    }
    return bar;
  }

  // The edges a scroll step repaints rather than moves: the band of the rounded corners
  // through which the card shows, with the horizontal bar, and, while the top corners lie
  // beside the rows too (no header covers them), the strip of the vertical bar.
  bool cornersOnTop() const { return cornerRadius > 0 && list.headerHeight < cornerRadius; }
  QRect rightStrip() const {
    const auto strip = indicator(Qt::Vertical).strip();
    return strip && cornersOnTop() ? strip->toAlignedRect() : QRect();
  }
  QRect bottomBand() const {
    const QRect area = q->viewport()->rect();
    double band = cornerRadius;
    if (indicator(Qt::Horizontal).strip()) {
      band = std::max(band, ScrollIndicator::band);
    }
    const int height = int(std::ceil(band));
    // As wide as the moving part, so that the band and the rows a step uncovers above it
    // make one area to paint.
    const QRect strip = rightStrip();
    const int width = strip.isNull() ? area.width() : strip.left();
    return height > 0 ? QRect(0, area.height() - height, width, height) : QRect();
  }

  // Moves the pixels of a scroll step and asks for what moving cannot bring: the rows the step
  // uncovers, the band along the bottom, and the thumb drawn over the rows, where it was and
  // where it is now.
  void shift(int dx, int dy) {
    QWidget *view = q->viewport();
    const QRect area = view->rect();
    const QRect strip = rightStrip();
    const QRect band = bottomBand();
    QRect moving = area;
    if (!strip.isNull()) {
      moving.setRight(strip.left() - 1);
    }
    if (!band.isNull()) {
      // No pixel is moved into the band, whose corners show the card. Scrolling down, the rows
      // in the band may move up out of it when nothing but rows and corners is there: the
      // corners they bring along are painted again.
      int end = band.top();
      if (dy < 0 && strip.isNull() && !indicator(Qt::Horizontal).strip()) {
        end = std::min(area.bottom() + 1, band.top() - dy);
      }
      moving.setBottom(end - 1);
    }
    view->scroll(dx, dy, moving);
    if (!strip.isNull()) {
      view->update(strip);
    }
    if (!band.isNull()) {
      view->update(band);
      const QRect carried = moving & band;
      if (!carried.isEmpty()) {
        const int corner = std::min(int(std::ceil(cornerRadius)), carried.width());
        for (const int left : {carried.left(), carried.right() + 1 - corner}) {
          view->update(QRect(left, carried.top(), corner, carried.height()).translated(dx, dy) &
                       area);
        }
      }
    }
    if (strip.isNull()) {
      if (!thumbShown.isEmpty()) {
        view->update(thumbShown.translated(dx, dy) & area);
      }
      view->update(thumbPixels(indicator(Qt::Vertical)) & area);
    }
    thumbShown = QRect();
  }

  void updateRow(int row) {
    if (row >= 0 && row < count()) {
      q->viewport()->update(rowRect(row).toAlignedRect());
    }
  }

  void updateKey(const std::optional<QString> &key) {
    if (key) {
      updateRow(index.rowOf(list.keys, *key));
    }
  }

  // The moving parts of the rows in view, in the viewport.
  std::vector<QRect> motionAreas() const {
    std::vector<QRect> areas;
    const auto [first, end] = visibleRows();
    const QRect view = q->viewport()->rect();
    for (int row = first; row < end; ++row) {
      const Tile *tile = tiles.value(list.keys.at(row));
      if (tile == nullptr || !tile->paint || !index.isFirst(list.keys, row)) {
        continue;
      }
      const QPointF origin = rowRect(row).topLeft();
      for (const QRectF &area : tile->paint->motionAreas()) {
        const QRect seen = area.translated(origin).toAlignedRect() & view;
        if (!seen.isEmpty()) {
          areas.push_back(seen);
        }
      }
    }
    return areas;
  }

  // --- Tiles ------------------------------------------------------------------------------

  void fill(Tile &tile, std::shared_ptr<const TileCell> cell, const QString &key) {
    tile.paint = cell->prepare(scheme);
    tile.value = std::move(cell);
    tile.key = key;
    tile.theme = scheme;
    tile.stamp = stamp;
  }

  void retire(Tile *tile) {
    const int row = index.rowOf(list.keys, tile->key);
    tiles.remove(tile->key);
    tile->key.clear();
    tile->value.reset();
    tile->paint.reset();
    tile->riseStart = -1;
    pool.push_back(tile);
    updateRow(row);
  }

  bool place(int row) {
    if (!hasList || !list.cell || row < 0 || row >= count()) {
      return false;
    }
    const QString &key = list.keys.at(row);
    if (tiles.contains(key)) {
      return true;
    }
    if (pool.empty()) {
      const int cap = tileCap();
      if (tiles.size() >= cap) {
        const auto [first, end] = visibleRows();
        const int middle = first + (end - first) / 2;
        Tile *farthest = nullptr;
        int distance = -1;
        for (Tile *tile : std::as_const(tiles)) {
          const int at = index.rowOf(list.keys, tile->key);
          if (at < 0) {
            continue;
          }
          const int d = std::abs(at - middle);
          if (d > distance) {
            distance = d;
            farthest = tile;
          }
        }
        if (farthest == nullptr || std::abs(row - middle) >= distance) {
          return false;
        }
        retire(farthest);
      }
    }
    std::shared_ptr<const TileCell> cell = list.cell(row);
    if (!cell) {
      return false;
    }
    Tile *tile = nullptr;
    if (!pool.empty()) {
      tile = pool.back();
      pool.pop_back();
    } else {
      owned.push_back(std::make_unique<Tile>());
      tile = owned.back().get();
    }
    fill(*tile, std::move(cell), key);
    tiles.insert(key, tile);
    if (list.rise && !reduceMotion()) {
      if (const auto order = list.rise(row)) {
        tile->riseStart = now() + std::min(*order, tileRiseSteps) * tileRiseStagger;
        rising = true;
      }
    }
    updateRow(row);
    return true;
  }

  void refresh(Tile &tile, int row) {
    if (!hasList || tile.stamp == stamp || !list.cell) {
      return;
    }
    tile.stamp = stamp;
    std::shared_ptr<const TileCell> cell = list.cell(row);
    if (!cell || (tile.value && cell->equals(*tile.value) && tile.theme == scheme)) {
      return;
    }
    fill(tile, std::move(cell), list.keys.at(row));
    updateRow(row);
  }

  // Brings the tiles in view up to date.
  void cover() {
    if (!hasList) {
      return;
    }
    const auto [first, end] = visibleRows();
    for (int row = first; row < end; ++row) {
      const QString &key = list.keys.at(row);
      if (Tile *tile = tiles.value(key); tile && index.isFirst(list.keys, row)) {
        refresh(*tile, row);
      }
    }
  }

  void snapshot() {
    if (!hasList || !list.placeholder || !(rowHeight() > 0) || list.contentWidth <= 0) {
      return;
    }
    const double dpr = q->devicePixelRatioF();
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(list.contentWidth)
                            .arg(rowHeight())
                            .arg(int(scheme))
                            .arg(dpr);
    if (key == pictureKey) {
      return;
    }
    pictureKey = key;
    // Drawn on the rows' own fill, so that placing it copies pixels without blending.
    QPixmap pixmap(
        QSize(int(std::ceil(list.contentWidth * dpr)), int(std::ceil(rowHeight() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(background.resolved(scheme));
    {
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      list.placeholder(painter, QRectF(0, 0, list.contentWidth, rowHeight()), scheme);
    }
    picture = pixmap;
    q->viewport()->update();
  }

  // --- Reports ------------------------------------------------------------------------------

  void report() {
    if (!hasList) {
      return;
    }
    reportedHeight = contentHeight();
    if (list.moved) {
      list.moved(TileMove{scrollX(), scrollY(), QSizeF(q->width(), q->height()), reportedHeight,
                          std::abs(speed)});
    }
  }

  void light(const std::optional<QString> &key) {
    if (key == lit) {
      return;
    }
    const std::optional<QString> old = std::exchange(lit, key);
    updateKey(old);
    updateKey(lit);
  }

  void pointed(std::optional<double> y) {
    light(y ? keyAt(*y) : std::nullopt);
    if (hasList && list.pointer) {
      list.pointer(y, false);
    }
  }

  void rehover(bool scrolling) {
    if (!hasList || !q->isVisible()) {
      return;
    }
    const QPoint at = q->viewport()->mapFromGlobal(QCursor::pos());
    const bool inside = q->viewport()->rect().contains(at) && std::abs(speed) <= fastScroll;
    if (inside) {
      const double y = at.y() + scrollY() + list.headerHeight;
      light(keyAt(y));
      if (list.pointer) {
        list.pointer(y, scrolling);
      }
    } else {
      light(std::nullopt);
      if (list.pointer) {
        list.pointer(std::nullopt, scrolling);
      }
    }
  }

  // --- Frames ---------------------------------------------------------------------------------

  double frameLength() const {
    const QScreen *screen = q->screen();
    if (manualFrames || screen == nullptr || screen->refreshRate() <= 1) {
      return 1.0 / 120;
    }
    return 1.0 / screen->refreshRate();
  }

  void wake() {
    linkRunning = true;
    if (!manualFrames && !timer.isActive()) {
      timer.setInterval(std::max(1, int(frameLength() * 1000)));
      timer.start();
    }
  }

  void pause() {
    linkRunning = false;
    timer.stop();
  }

  // Rows to build, most urgent first: centre-out around where the view will be, then ahead
  // in the scroll direction, then a little behind.
  std::vector<int> backlog() const {
    std::vector<int> out;
    if (!hasList || !(rowHeight() > 0)) {
      return out;
    }
    const double y = scrollY();
    const double h = viewHeight();
    const double p = y + speed * lookAhead;
    const auto missing = [&](int row) {
      return row >= 0 && row < count() && !tiles.contains(list.keys.at(row));
    };
    const auto [first, end] = rows(std::min(y, p), std::max(y, p) + h);
    const int n = end - first;
    const int middle = first + n / 2;
    for (int c = 0; c <= n; ++c) {
      for (int row : {middle + c, middle - c - 1}) {
        if (row >= first && row < end && missing(row)) {
          out.push_back(row);
        }
      }
    }
    const double spare = rowHeight() * tileCap() - h;
    const double ahead = std::min(0.75 * spare, std::max(2 * h, 0.25 * std::abs(speed)));
    const double behind = std::min(0.25 * spare, h);
    const auto ascending = [&](double top, double bottom) {
      const auto [a, b] = rows(top, bottom);
      for (int row = a; row < b; ++row) {
        if (missing(row)) {
          out.push_back(row);
        }
      }
    };
    const auto descending = [&](double top, double bottom) {
      const auto [a, b] = rows(top, bottom);
      for (int row = b - 1; row >= a; --row) {
        if (missing(row)) {
          out.push_back(row);
        }
      }
    };
    if (speed >= 0) {
      ascending(y + h, y + h + ahead);
      descending(y - behind, y);
    } else {
      descending(y - ahead, y);
      ascending(y + h, y + h + behind);
    }
    return out;
  }

  // Repaints the rows still rising; false once none is.
  bool stepRise() {
    if (!rising) {
      return false;
    }
    const double t = now();
    bool any = false;
    for (Tile *tile : std::as_const(tiles)) {
      if (tile->riseStart < 0) {
        continue;
      }
      if (t - tile->riseStart >= tileRiseDuration) {
        tile->riseStart = -1;
      } else {
        any = true;
      }
      updateKey(tile->key);
    }
    rising = any;
    return any;
  }

  void stepReveal() {
    if (!reveal) {
      return;
    }
    const double t = (now() - reveal->start) / revealDuration;
    const double progress = t >= 1 ? 1 : Motion::standard.curve.valueAt(std::max(0.0, t));
    q->verticalScrollBar()->setValue(
        int(std::lround(reveal->from + (reveal->to - reveal->from) * progress)));
    if (t >= 1) {
      reveal.reset();
    }
  }

  void advance() {
    advanceWork();
    motion->poke();
  }

  void advanceWork() {
    if (!hasList) {
      pause();
      return;
    }
    const double start = now();
    const double sinceTick = start - lastTick;
    lastTick = start;
    stepReveal();
    const bool moving = isMoving();
    double budget = idleBudget;
    if (moving) {
      const double frame = frameLength();
      budget = sinceTick > missedFrame * frame ? missedBudget : movingShare * frame;
    } else {
      speed = 0;
      if (quiet) {
        quiet = false;
        rehover(false);
      }
      snapshot();
    }
    const bool animating = stepRise() || reveal.has_value();
    bool first = true;
    for (int row : backlog()) {
      // One row is always started, so a slow row cannot stall the building for good.
      if (!first && now() - start + rowCost > budget) {
        cover();
        return;
      }
      first = false;
      const double before = now();
      const bool placed = place(row);
      const double cost = std::min(now() - before, rowCostSampleCap);
      rowCost = rowCostWeight * cost + (1 - rowCostWeight) * rowCost;
      if (!placed) {
        break;
      }
    }
    if (moving) {
      cover();
      return;
    }
    for (Tile *tile : tiles.values()) {
      if (tile->stamp == stamp) {
        continue;
      }
      if (now() - start >= budget) {
        cover();
        return;
      }
      const int row = index.rowOf(list.keys, tile->key);
      if (row >= 0) {
        refresh(*tile, row);
      }
    }
    cover();
    if (!animating && !rising) {
      pause();
    }
  }

  // --- Update pass --------------------------------------------------------------------------

  void placeHeader() {
    if (list.header != header) {
      if (header) {
        header->hide();
      }
      header = list.header;
      if (header) {
        header->setParent(q);
      }
    }
    if (header) {
      header->setGeometry(QRect(-int(scrollX()), 0, int(std::ceil(list.contentWidth)),
                                int(std::ceil(list.headerHeight))));
      header->show();
      header->raise();
    }
  }

  void placeFooter() {
    if (list.footer != footer) {
      if (footer) {
        footer->hide();
      }
      footer = list.footer;
      if (footer) {
        footer->setParent(q->viewport());
      }
    }
    if (footer) {
      const double top = list.headerHeight + count() * std::max(0.0, rowHeight());
      footer->setGeometry(QRect(0, position(top - scrollY() - list.headerHeight),
                                q->viewport()->width(), int(std::ceil(list.footerHeight))));
      footer->show();
    }
  }

  void updateRanges() {
    q->setViewportMargins(0, int(std::ceil(list.headerHeight)), 0, 0);
    QScrollBar *vbar = q->verticalScrollBar();
    vbar->setPageStep(std::max(1, q->viewport()->height()));
    vbar->setSingleStep(rowHeight() > 0 ? int(std::ceil(rowHeight())) : 20);
    vbar->setRange(0, pixels(contentHeight() - viewHeight()));
    QScrollBar *hbar = q->horizontalScrollBar();
    const bool wide = list.contentWidth > viewWidth() + 0.5;
    hbar->setPageStep(std::max(1, q->viewport()->width()));
    hbar->setRange(0, wide ? pixels(list.contentWidth - viewWidth()) : 0);
    applyMask();
  }

  // The whole list (header and rows) takes the card's rounded shape; the rounded bottom
  // corners lie in the band that scroll steps repaint rather than move.
  void applyMask() {
    if (cornerRadius <= 0) {
      masked.reset();
      q->clearMask();
      return;
    }
    // Every update pass comes here; the region is made again only when the shape changes.
    const std::pair<QSize, double> shaped(q->size(), cornerRadius);
    if (masked == shaped && !q->mask().isEmpty()) {
      return;
    }
    masked = shaped;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(q->rect()), cornerRadius, cornerRadius);
    q->setMask(QRegion(shape.toFillPolygon().toPolygon()));
  }

  void pass(bool newList, Inputs *previous) {
    scheme = schemeFor(q);
    if (newList) {
      ++stamp;
      const bool keysChanged = previous == nullptr || previous->keys != list.keys;
      // Rows appended after the previous ones keep every key and place: what the index learnt
      // of the previous keys still holds, so a page coming in costs its own rows.
      const bool extended = previous != nullptr && previous->keys.size() <= list.keptKeys &&
                            list.keptKeys <= list.keys.size();
      if (keysChanged && !extended) {
        index.clear();
        for (Tile *tile : tiles.values()) {
          if (index.rowOf(list.keys, tile->key) < 0) {
            retire(tile);
          }
        }
        if (lit && index.rowOf(list.keys, *lit) < 0) {
          lit.reset();
        }
      }
      const std::optional<QString> before = previous ? previous->reveal : std::nullopt;
      std::optional<int> revealing;
      if (list.reveal && list.reveal != before) {
        if (const int row = index.rowOf(list.keys, *list.reveal); row >= 0) {
          revealing = row;
        }
      }
      // Appended rows leave every row above where it was: the rows that come into view are
      // placed below, and nothing else needs drawing again.
      const bool sameLayout = previous != nullptr && (!keysChanged || extended) &&
                              previous->rowHeight == list.rowHeight &&
                              previous->contentWidth == list.contentWidth &&
                              previous->headerHeight == list.headerHeight;
      if (!sameLayout) {
        q->viewport()->update();
      }
      updateRanges();
      placeHeader();
      placeFooter();
      const bool fast = std::abs(speed) > fastScroll && isMoving();
      const auto [first, end] = visibleRows();
      for (int row = first; row < end; ++row) {
        const QString &key = list.keys.at(row);
        if (Tile *tile = tiles.value(key)) {
          if (index.isFirst(list.keys, row)) {
            refresh(*tile, row);
          }
        } else if (!fast) {
          place(row);
        }
      }
      cover();
      wake();
      QPointer<TileList> self(q);
      if (revealing) {
        QMetaObject::invokeMethod(
            q,
            [self, row = *revealing] {
              if (self) {
                self->d_->bringIntoView(row);
              }
            },
            Qt::QueuedConnection);
      }
      if (reportedHeight != contentHeight()) {
        reportedHeight = contentHeight();
        QMetaObject::invokeMethod(
            q,
            [self] {
              if (self) {
                self->d_->report();
              }
            },
            Qt::QueuedConnection);
      }
    } else {
      updateRanges();
      placeHeader();
      placeFooter();
      const auto [first, end] = visibleRows();
      for (int row = first; row < end; ++row) {
        if (!tiles.contains(list.keys.at(row))) {
          place(row);
        }
      }
      cover();
      wake();
    }
    motion->check();
  }

  // The rows a paint touches: each row's tile, null for a row without one or with a key seen
  // earlier in the list (painted from its own cell).
  std::vector<Tile *> shown;

  // Whether the rows that `exposed` touches, their tiles in `shown`, cover all of it with their
  // own opaque pixels, so that the background under them need not be painted (the strip of a
  // column of moving dots).
  bool rowsCover(const QRect &exposed, int first, int end, double t) const {
    if (first >= end || rowRect(first).top() > exposed.top() ||
        rowRect(end - 1).bottom() < exposed.bottom() + 1) {
      return false;
    }
    for (int row = first; row < end; ++row) {
      const QRectF rect = rowRect(row);
      const Tile *tile = shown[size_t(row - first)];
      if (rect.left() > exposed.left() || rect.right() < exposed.right() + 1 || tile == nullptr ||
          !tile->paint || (tile->riseStart >= 0 && t - tile->riseStart < tileRiseDuration) ||
          !tile->paint->covers(rect, exposed)) {
        return false;
      }
    }
    return true;
  }

  void paintArea(QPainter &painter, const QRect &exposed) {
    const double top = exposed.top() + scrollY() + list.headerHeight;
    const auto [first, end] = hasList ? rows(top, top + exposed.height()) : std::pair{0, 0};
    const double t = now();
    shown.clear();
    for (int row = first; row < end; ++row) {
      shown.push_back(index.isFirst(list.keys, row) ? tiles.value(list.keys.at(row)) : nullptr);
    }
    if (!hasList || !rowsCover(exposed, first, end, t)) {
      painter.fillRect(exposed, background.resolved(scheme));
    }
    if (!hasList) {
      return;
    }
    for (int row = first; row < end; ++row) {
      const QRectF rect = rowRect(row);
      const QString &key = list.keys.at(row);
      const bool isLit = lit && *lit == key;
      Tile *tile = shown[size_t(row - first)];
      if (tile == nullptr && !index.isFirst(list.keys, row)) {
        // A key seen earlier in the list: its tile belongs to the first row with it, so this
        // row is painted from its own cell.
        if (list.cell) {
          if (const auto cell = list.cell(row)) {
            cell->prepare(scheme)->paint(painter, rect, isLit, exposed);
          }
        }
        continue;
      }
      if (tile != nullptr && tile->paint) {
        if (tile->riseStart >= 0) {
          const double progress = (t - tile->riseStart) / tileRiseDuration;
          if (progress <= 0) {
            continue; // not begun: the row waits, transparent
          }
          if (progress < 1) {
            const double eased = tileRiseCurve.valueAt(progress);
            painter.save();
            painter.setOpacity(eased);
            tile->paint->paint(painter, rect.translated(0, tileRiseDrop * (1 - eased)), isLit,
                               exposed);
            painter.restore();
            continue;
          }
        }
        tile->paint->paint(painter, rect, isLit, exposed);
      } else if (!picture.isNull()) {
        painter.drawPixmap(rect.topLeft(), picture);
      }
    }
    if (list.decorate) {
      for (int row = first; row < end; ++row) {
        list.decorate(painter, row, rowRect(row));
      }
    }
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
      const ScrollIndicator bar = indicator(orientation);
      // Only the thumb is drawn; a part beside it would clip all of it away.
      const QRect drawn = thumbPixels(bar) & exposed;
      if (!drawn.isEmpty()) {
        if (orientation == Qt::Vertical) {
          thumbShown |= drawn;
        }
        bar.paint(painter, scheme, dragging && dragging->first == orientation);
      }
    }
  }

  void bringIntoView(int row) {
    if (!hasList || row < 0 || row >= count()) {
      return;
    }
    const double top = list.headerHeight + row * rowHeight();
    const double bottom = top + rowHeight();
    const double y = scrollY();
    double target = 0;
    if (top < y + list.headerHeight) {
      target = top - list.headerHeight;
    } else if (bottom > y + viewHeight()) {
      target = bottom - viewHeight();
    } else {
      return;
    }
    target = std::max(target, 0.0);
    if (reduceMotion()) {
      q->verticalScrollBar()->setValue(int(std::lround(target)));
      return;
    }
    reveal = Reveal{y, target, now()};
    wake();
  }
};

// --- TileList -------------------------------------------------------------------------------

TileList::TileList(QWidget *parent)
    : QAbstractScrollArea(parent), d_(std::make_unique<Engine>(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAutoFillBackground(false);
  // The rows paint every pixel of their area, so a scroll step can move the pixels already
  // drawn and paint only what it uncovers.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  d_->timer.setTimerType(Qt::PreciseTimer);
  connect(&d_->timer, &QTimer::timeout, this, [this] { d_->advance(); });
  d_->motion = new RowMotion(viewport(), [this] { return d_->motionAreas(); });
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this, [this] {
    if (d_->hasList) {
      d_->pass(true, &d_->list);
    }
  });
  d_->lastTime = d_->now();
}

TileList::~TileList() {
  d_->timer.stop();
}

void TileList::setInputs(Inputs inputs) {
  inputs.rowHeight = usable(inputs.rowHeight, 1e5);
  inputs.contentWidth = usable(inputs.contentWidth, 1e6);
  inputs.headerHeight = usable(inputs.headerHeight, 1e4);
  inputs.footerHeight = usable(inputs.footerHeight, 1e4);
  const bool clickable = bool(inputs.clicked);
  if (!d_->hasList) {
    d_->list = std::move(inputs);
    d_->hasList = true;
    d_->pass(true, nullptr);
  } else {
    Inputs previous = std::exchange(d_->list, std::move(inputs));
    d_->pass(true, &previous);
  }
  applyPointer(viewport(), clickable ? VtoCursor::link : VtoCursor::arrow);
}

const TileList::Inputs &TileList::inputs() const {
  return d_->list;
}

void TileList::setBackground(const ThemedColor &color) {
  d_->background = color;
  d_->pictureKey.clear();
  viewport()->update();
}

void TileList::setCornerRadius(double radius) {
  d_->cornerRadius = std::max(0.0, radius);
  d_->applyMask();
}

void TileList::setManualFrames(bool manual) {
  d_->manualFrames = manual;
  if (manual) {
    d_->timer.stop();
  } else if (d_->linkRunning) {
    d_->wake();
  }
}

void TileList::setTimeSource(std::function<double()> now) {
  d_->now = now ? std::move(now) : defaultNow;
  d_->lastTime = d_->now();
}

void TileList::frame() {
  d_->advance();
}

bool TileList::isLinkRunning() const {
  return d_->linkRunning;
}

void TileList::repaintKey(const QString &key) {
  d_->updateKey(key);
}

std::pair<int, int> TileList::visibleRows() const {
  return d_->visibleRows();
}

std::vector<int> TileList::backlog() const {
  return d_->backlog();
}

QRect TileList::rowRect(int row) const {
  return d_->rowRect(row).toAlignedRect();
}

std::optional<int> TileList::rowAtPoint(QPoint point) const {
  return d_->rowAt(point.y() + d_->scrollY() + d_->list.headerHeight);
}

const TilePaint *TileList::rowPaint(int row) const {
  const Engine &e = *d_;
  if (!e.hasList || row < 0 || row >= e.count()) {
    return nullptr;
  }
  const QString &key = e.list.keys.at(row);
  const Engine::Tile *tile = e.tiles.value(key);
  return tile != nullptr && e.index.isFirst(e.list.keys, row) ? tile->paint.get() : nullptr;
}

void TileList::revealRow(int row) {
  d_->bringIntoView(row);
}

bool TileList::isAnimating() const {
  return d_->motion->isRunning();
}

QPoint TileList::scrollOffset() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

double TileList::contentHeight() const {
  return d_->contentHeight();
}

int TileList::tileCap() const {
  return d_->tileCap();
}

int TileList::liveTileCount() const {
  return int(d_->tiles.size());
}

int TileList::pooledTileCount() const {
  return int(d_->pool.size());
}

bool TileList::hasTile(const QString &key) const {
  return d_->tiles.contains(key);
}

std::optional<QString> TileList::litKey() const {
  return d_->lit;
}

bool TileList::hasPlaceholderPicture() const {
  return !d_->picture.isNull();
}

double TileList::rowCost() const {
  return d_->rowCost;
}

double TileList::speed() const {
  return d_->speed;
}

bool TileList::isMoving() const {
  return d_->isMoving();
}

void TileList::scrollContentsBy(int dx, int dy) {
  Engine &e = *d_;
  QWidget *view = viewport();
  e.shift(dx, dy);
  // Children ride along with the rows (a hovered row's buttons); the footer stays in the
  // visible width.
  for (QObject *child : view->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    if (widget != nullptr && widget != e.footer && !widget->isWindow()) {
      widget->move(widget->pos() + QPoint(dx, dy));
    }
  }
  e.placeFooter();
  if (e.header && dx != 0) {
    e.header->move(-horizontalScrollBar()->value(), 0);
  }
  if (!e.hasList) {
    return;
  }
  // The scroll step: speed, a report, the pointer, and frames until things settle.
  const double now = e.now();
  const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
  e.speed = (origin.y() - e.last.y()) / std::max(1.0 / 240, now - e.lastTime) * 0.4 + e.speed * 0.6;
  e.lastTime = now;
  e.lastMove = now;
  e.last = origin;
  e.cover();
  e.motion->poke();
  e.report();
  e.quiet = true;
  e.rehover(true);
  e.wake();
}

bool TileList::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::Leave) {
    d_->pointed(std::nullopt);
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TileList::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  if (d_->hasList) {
    d_->pass(false, nullptr);
  }
}

void TileList::changeEvent(QEvent *event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::ParentChange && d_->hasList) {
    d_->pass(true, &d_->list);
  }
}

void TileList::paintEvent(QPaintEvent *event) {
  Engine &e = *d_;
  QPainter painter(viewport());
  // A scroll step uncovers a band at one edge and repaints the thin bands along the others;
  // each part is painted on its own, so the rows between them are not painted at all.
  const std::vector<QRect> parts = paintParts(event->region());
  if (parts.size() == 1) {
    e.paintArea(painter, parts.front());
    return;
  }
  for (const QRect &part : parts) {
    painter.save();
    // The paint event's own region still clips within the part.
    painter.setClipRect(part);
    e.paintArea(painter, part);
    painter.restore();
  }
}

void TileList::mouseMoveEvent(QMouseEvent *event) {
  Engine &e = *d_;
  if (e.dragging) {
    const auto [orientation, from] = *e.dragging;
    QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const double moved = orientation == Qt::Vertical ? event->position().y() - from.first
                                                     : event->position().x() - from.first;
    bar->setValue(from.second +
                  int(std::lround(moved * e.indicator(orientation).offsetPerPixel())));
    return;
  }
  e.pointed(event->position().y() + e.scrollY() + e.list.headerHeight);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TileList::mousePressEvent(QMouseEvent *event) {
  Engine &e = *d_;
  e.pressedRow.reset();
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    const auto strip = e.indicator(orientation).strip();
    if (strip && strip->contains(event->position())) {
      const double along =
          orientation == Qt::Vertical ? event->position().y() : event->position().x();
      const int value = orientation == Qt::Vertical ? verticalScrollBar()->value()
                                                    : horizontalScrollBar()->value();
      e.dragging = std::pair{orientation, std::pair{along, value}};
      viewport()->update(strip->toAlignedRect());
      event->accept();
      return;
    }
  }
  e.pressedRow = e.rowAt(event->position().y() + e.scrollY() + e.list.headerHeight);
  event->accept();
}

void TileList::mouseReleaseEvent(QMouseEvent *event) {
  Engine &e = *d_;
  if (e.dragging) {
    e.dragging.reset();
    viewport()->update();
    event->accept();
    return;
  }
  const auto pressed = std::exchange(e.pressedRow, std::nullopt);
  const auto row = e.rowAt(event->position().y() + e.scrollY() + e.list.headerHeight);
  if (event->button() == Qt::LeftButton && pressed && row == pressed && e.list.clicked) {
    e.list.clicked(*row);
  }
  event->accept();
}

} // namespace vto
