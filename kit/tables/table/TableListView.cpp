/*
 * Shows a scrolling list of rows, placeholders or an empty view under a fixed header, painting the
 * rows itself and making them as late as it can. setInputs replaces the whole input, saves what it
 * can of the prepared rows and rebuilds tops_, the row edges that painting, hit testing and
 * scrolling share. relayout then derives the scroll ranges and places the child widgets. Content
 * coordinates start at the top of the header, so a viewport y becomes a content y by adding the
 * scroll offset and the header height. Scrolling shifts the pixels already drawn, and paintEvent
 * fills in what was exposed.
 */
#include "tables/table/TableListView.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ScrollIndicator.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/RowMotion.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// The entrance of a row: up by 7 points while fading in, rows a little apart.
constexpr double riseDuration = 0.22;
constexpr double riseStagger = 0.014;
// Caps the delay: a row with place 20 waits as long as one with place 14, 14 * 0.014 = 0.196 s, so
// the rise is over about 0.42 s after it starts.
constexpr int riseSteps = 14;
constexpr double riseDrop = 7;
constexpr Curve riseCurve = Tokens::Motion::emphasizedCurve;

} // namespace

TableListView::TableListView(QWidget *parent)
    : QAbstractScrollArea(parent), shimmer_(new RepeatingAnimation(viewport())),
      motion_(new RowMotion(viewport(), [this] { return motionAreas(); })) {
  setFrameShape(QFrame::NoFrame);
  // The native bars stay hidden, but their ranges and values still hold the scroll position.
  // ScrollIndicator draws the visible strips from them.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAutoFillBackground(false);
  // Qt no longer clears the viewport before painting, so paintEvent has to fill the exposed region
  // first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  // Feeds the current inputs through again. The parameter is passed by value, so list_ is copied
  // before setInputs overwrites it, and a changed scheme drops the prepared paints.
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          [this] { setInputs(list_); });
}

TableListView::~TableListView() = default;

double TableListView::scrollX() const {
  return horizontalScrollBar()->value();
}

double TableListView::scrollY() const {
  return verticalScrollBar()->value();
}

void TableListView::setCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  applyMask();
}

// The mask is cut from the current size, so it has to be made again after each resize, which
// relayout does. It clips the header and other children as well as the rows.
void TableListView::applyMask() {
  if (cornerRadius_ <= 0) {
    clearMask();
    return;
  }
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void TableListView::setInputs(Inputs inputs) {
  const ColorScheme scheme = schemeFor(this);
  // Prepared rows stay with their keys while their cells and the scheme stay the same.
  std::vector<std::shared_ptr<const TableCell>> oldCells = std::move(cells_);
  std::vector<std::shared_ptr<const TableCell>> oldCarried = std::move(carried_);
  std::vector<std::unique_ptr<TilePaint>> oldPaints = std::move(paints_);
  QHash<QString, int> oldIndex = std::move(indexOf_);
  std::vector<double> oldTops = std::move(tops_);
  // This and hadRows must be read before list_ and scheme_ are replaced just below.
  const bool sameScheme = scheme == scheme_;
  const bool hadRows = list_.content == Content::rows;
  list_ = std::move(inputs);
  scheme_ = scheme;
  cells_.clear();
  carried_.clear();
  paints_.clear();
  tops_.clear();
  indexOf_.clear();
  if (list_.content == Content::rows && list_.cell) {
    const int n = int(list_.keys.size());
    // keptRows says how many leading rows are unchanged. Their cells, paints and tops are reused
    // unchecked, so their keys and heights and the header height must match the last call. The
    // count is clamped to both lists, and falls to 0 if the scheme changed or the old edges are
    // incomplete.
    const int kept = hadRows && sameScheme && oldTops.size() == oldCells.size() + 1
                         ? std::clamp(list_.keptRows, 0, std::min(n, int(oldCells.size())))
                         : 0;
    if (kept > 0) {
      // The kept rows' index is the old one without the rows after them.
      for (auto it = oldIndex.begin(); it != oldIndex.end();) {
        it = *it >= kept ? oldIndex.erase(it) : std::next(it);
      }
      indexOf_ = std::move(oldIndex);
      oldCells.resize(size_t(kept));
      cells_ = std::move(oldCells);
      oldCarried.resize(size_t(kept));
      carried_ = std::move(oldCarried);
      oldPaints.resize(size_t(kept));
      paints_ = std::move(oldPaints);
      // Drops the edges from row `kept` on, which the loop below appends again. With a header of
      // 32, rows of 40 and 2 kept rows, tops_ holds 32 and 72 here, and y resumes at 72 + 40 =
      // 112.
      oldTops.resize(size_t(kept));
      tops_ = std::move(oldTops);
    }
    cells_.resize(size_t(n));
    carried_.resize(size_t(n));
    paints_.resize(size_t(n));
    tops_.reserve(size_t(n) + 1);
    indexOf_.reserve(n);
    for (int i = kept; i < n; ++i) {
      const QString &key = list_.keys.at(i);
      // For a duplicate key the first row wins, so repaintKey reaches that one.
      if (!indexOf_.contains(key)) {
        indexOf_.insert(key, i);
      }
      // A prepared row keeps its paint until its new cell is made and found to differ.
      const int old = oldIndex.value(key, -1);
      // Finds a row by key even if it moved. The paint is moved out, so a second row with the same
      // key gets none. When rows were kept above, the old vectors have been moved away and the
      // size test fails, so later rows start afresh.
      if (sameScheme && old >= 0 && size_t(old) < oldPaints.size() && oldPaints[size_t(old)]) {
        // A row that was not drawn since the last call has no cell of its own yet, so the cell it
        // was carrying is passed on. Without either there is nothing to compare with later, and
        // the paint is dropped.
        carried_[size_t(i)] =
            oldCells[size_t(old)] ? oldCells[size_t(old)] : oldCarried[size_t(old)];
        if (carried_[size_t(i)]) {
          paints_[size_t(i)] = std::move(oldPaints[size_t(old)]);
        }
      }
    }
    // Rows of one height are made when first drawn: a table as tall as its rows, in a page
    // that scrolls, would otherwise make every row for the few in view.
    double y =
        kept > 0 ? tops_.back() + rowExtent(list_.rowHeight > 0 ? nullptr : cellOf(kept - 1).get())
                 : list_.headerHeight;
    for (int i = kept; i < n; ++i) {
      tops_.push_back(y);
      y += rowExtent(list_.rowHeight > 0 ? nullptr : cellOf(i).get());
    }
    // One edge more than there are rows: the last is the bottom of the last row. rowRect and the
    // searches rely on it.
    tops_.push_back(y);
    // Rows no longer listed may rise again if they come back.
    for (auto it = riseStart_.begin(); it != riseStart_.end();) {
      it = indexOf_.contains(it.key()) ? std::next(it) : riseStart_.erase(it);
    }
  }
  shimmer_->setWanted(list_.content == Content::placeholders);
  applyPointer(viewport(), list_.clicked && list_.content == Content::rows ? VtoCursor::link
                                                                           : VtoCursor::arrow);
  relayout();
  viewport()->update();
  motion_->check();
}

// Without a fixed row height the cell's natural height decides, so setInputs has to make each row
// it measures. A row with no cell takes the placeholder height.
double TableListView::rowExtent(const TableCell *cell) const {
  if (list_.rowHeight > 0) {
    return list_.rowHeight;
  }
  return cell != nullptr ? cell->row().naturalHeight() : list_.placeholderHeight;
}

// contentHeight_ includes the header in each case. For rows, tops_ already starts at the header
// height: a header of 32, three rows of 40 and a footer of 48 give 152 + 48 = 200.
void TableListView::relayout() {
  double height = list_.headerHeight;
  switch (list_.content) {
  case Content::placeholders:
    height += list_.placeholders * list_.placeholderHeight;
    break;
  case Content::rows:
    height = (tops_.empty() ? list_.headerHeight : tops_.back()) +
             (list_.footer ? list_.footerHeight : 0);
    break;
  case Content::empty:
    height += 2 * list_.emptyPadding + (list_.empty ? list_.empty->sizeHint().height() : 0);
    break;
  }
  contentHeight_ = height;
  // Reserves the strip the header stands in. It comes before the page steps and ranges because it
  // changes the viewport's height.
  setViewportMargins(0, int(std::ceil(list_.headerHeight)), 0, 0);
  QScrollBar *vbar = verticalScrollBar();
  vbar->setPageStep(std::max(1, viewport()->height()));
  vbar->setSingleStep(20);
  // Placeholder rows fill the view and a little more; there is nothing to scroll to yet.
  const bool scrolls = list_.content != Content::placeholders;
  // Measured against the whole widget, not the viewport, because contentHeight_ counts the header
  // too: 200 of content in a widget 150 high scrolls by 50.
  vbar->setRange(0, scrolls ? std::max(0, int(std::ceil(contentHeight_ - this->height()))) : 0);
  QScrollBar *hbar = horizontalScrollBar();
  // Half a pixel of slack keeps a rounding remainder from making the table scroll sideways.
  const bool wide = list_.contentWidth > viewport()->width() + 0.5;
  hbar->setPageStep(std::max(1, viewport()->width()));
  hbar->setRange(0, wide ? int(std::ceil(list_.contentWidth - viewport()->width())) : 0);
  applyMask();
  // The footer check below reads the footer's geometry, so the children are placed first.
  placeChildren();
  checkEnd();
  checkFooter();
}

void TableListView::placeChildren() {
  // A replaced widget is hidden but not deleted. The slots are QPointers, so a widget destroyed
  // elsewhere leaves its slot null.
  const auto adopt = [](QPointer<QWidget> &slot, QWidget *widget, QWidget *parent) {
    if (slot != widget) {
      if (slot) {
        slot->hide();
      }
      slot = widget;
      if (slot) {
        slot->setParent(parent);
      }
    }
  };
  // The header is a child of the list itself, in the margin above the viewport, so it follows
  // horizontal scrolling but not vertical. The footer and the empty view live in the viewport and
  // move both ways.
  adopt(header_, list_.header, this);
  adopt(footer_, list_.content == Content::rows ? list_.footer : nullptr, viewport());
  adopt(empty_, list_.content == Content::empty ? list_.empty : nullptr, viewport());
  const double top = scrollY() + list_.headerHeight; // content y at the viewport's top
  if (header_) {
    header_->setGeometry(QRect(-int(scrollX()), 0, int(std::ceil(list_.contentWidth)),
                               int(std::ceil(list_.headerHeight))));
    header_->show();
    header_->raise();
  }
  if (footer_) {
    const double y = (tops_.empty() ? list_.headerHeight : tops_.back()) - top;
    footer_->setGeometry(QRect(int(std::lround(list_.footerX - scrollX())), int(std::lround(y)),
                               int(std::ceil(list_.footerWidth)),
                               int(std::ceil(list_.footerHeight))));
    footer_->show();
  }
  if (empty_) {
    const int height = empty_->sizeHint().height();
    empty_->setGeometry(QRect(-int(scrollX()),
                              int(std::lround(list_.headerHeight + list_.emptyPadding - top)),
                              std::max(0, this->width()), height));
    empty_->show();
  }
}

// The strip at the bottom whose pixels must not be shifted when scrolling, because the rounded
// corners or the horizontal indicator stay put there. Null when there is neither.
QRect TableListView::bottomBand() const {
  const int height = int(std::ceil(
      std::max(cornerRadius_, horizontalScrollBar()->maximum() > 0 ? ScrollIndicator::band : 0.0)));
  const QRect area = viewport()->rect();
  return height > 0 ? QRect(0, area.height() - height, area.width(), height) : QRect();
}

void TableListView::checkEnd() {
  const AtBottom::End now = AtBottom::reading(scrollY(), height(), contentHeight_);
  if (end_ && *end_ == now) {
    return;
  }
  // Stored before the callback, so a callback that leads back here compares against the new
  // reading. The first report has no old value.
  const std::optional<AtBottom::End> old = std::exchange(end_, now);
  if (list_.endChanged) {
    list_.endChanged(old, now);
  }
}

void TableListView::checkFooter() {
  const bool inView =
      footer_ && footer_->isVisible() && footer_->geometry().intersects(viewport()->rect());
  if (inView && !footerInView_ && list_.footerShown) {
    // Set before the callback, which may supply new inputs and come back here; otherwise the
    // footer would be reported again. It is reported once each time it comes into view.
    footerInView_ = true;
    list_.footerShown();
    return;
  }
  footerInView_ = inView;
}

QRect TableListView::rowRect(int row) const {
  if (row < 0 || size_t(row) + 1 >= tops_.size()) {
    return {};
  }
  const double top = scrollY() + list_.headerHeight;
  // Rounded outwards so that a repaint covers partly touched pixels: a row from 10.4 to 50.4 gives
  // y 10 and height 41. A row outside the list gives a null rectangle.
  return QRectF(-scrollX(), tops_[size_t(row)] - top, list_.contentWidth,
                tops_[size_t(row) + 1] - tops_[size_t(row)])
      .toAlignedRect();
}

std::optional<int> TableListView::rowAtPoint(QPoint point) const {
  return rowAt(point.y() + scrollY() + list_.headerHeight);
}

const TilePaint *TableListView::rowPaint(int row) const {
  if (list_.content != Content::rows || row < 0 || size_t(row) >= cells_.size()) {
    return nullptr;
  }
  // Made before the paint is looked at, since cellOf discards a carried paint that no longer fits.
  const std::shared_ptr<const TableCell> &cell = cellOf(row);
  auto &paint = paints_[size_t(row)];
  if (!paint && cell) {
    paint = cell->prepare(scheme_);
  }
  return paint.get();
}

// Makes the cell on first use, which is why it can fill in state although const. The row must be
// in range, and the reference holds until setInputs rebuilds the vectors.
const std::shared_ptr<const TableCell> &TableListView::cellOf(int row) const {
  std::shared_ptr<const TableCell> &cell = cells_[size_t(row)];
  if (!cell && list_.cell) {
    cell = list_.cell(row);
    std::shared_ptr<const TableCell> before = std::exchange(carried_[size_t(row)], nullptr);
    // An equal cell lets the carried paint stand and saves preparing it again. A differing or null
    // cell resets it, and rowPaint prepares a new one if there is a cell.
    if (before && !(cell && before->equals(*cell))) {
      paints_[size_t(row)].reset();
    }
  }
  return cell;
}

bool TableListView::isMade(int row) const {
  return row >= 0 && size_t(row) < cells_.size() && cells_[size_t(row)] != nullptr;
}

// A half-open range of rows touching the viewport. With edges 32, 72, 112, 152, a header of 32, a
// scroll of 50 and a viewport 60 high, the view spans 82 to 142 and the result is {1, 3}, rows 1
// and 2.
std::pair<int, int> TableListView::visibleRows() const {
  if (list_.content != Content::rows || tops_.size() < 2) {
    return {0, 0};
  }
  const double top = scrollY() + list_.headerHeight;
  const double bottom = top + viewport()->height();
  const auto first = std::upper_bound(tops_.begin(), tops_.end() - 1, top);
  const auto end = std::lower_bound(tops_.begin(), tops_.end() - 1, bottom);
  const int lo = std::max(0, int(std::distance(tops_.begin(), first)) - 1);
  return {lo, std::max(lo, int(std::distance(tops_.begin(), end)))};
}

// Scrolls by the least that brings the row in. QRect::bottom is the last pixel inside, hence the
// 1: a row from 180 to 219 in a viewport 200 high scrolls by 219 + 1 - 200 = 20.
void TableListView::revealRow(int row) {
  const QRect rect = rowRect(row);
  if (rect.isNull()) {
    return;
  }
  QScrollBar *bar = verticalScrollBar();
  if (rect.top() < 0) {
    bar->setValue(bar->value() + rect.top());
  } else if (rect.bottom() >= viewport()->height()) {
    bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
  }
}

bool TableListView::isAnimating() const {
  return motion_->isRunning();
}

std::vector<QRect> TableListView::motionAreas() const {
  std::vector<QRect> areas;
  const auto [first, end] = visibleRows();
  const QRect view = viewport()->rect();
  for (int row = first; row < end; ++row) {
    // Reads the stored cell instead of calling rowPaint, so asking for the moving areas prepares
    // no rows. A carried paint is skipped too until its cell has been made.
    const TilePaint *paint = cells_[size_t(row)] ? paints_[size_t(row)].get() : nullptr;
    if (paint == nullptr) {
      continue; // painted soon, and looked at again then
    }
    const QPointF origin = rowRect(row).topLeft();
    for (const QRectF &area : paint->motionAreas()) {
      const QRect seen = area.translated(origin).toAlignedRect() & view;
      if (!seen.isEmpty()) {
        areas.push_back(seen);
      }
    }
  }
  return areas;
}

// A row owns its top edge but not its bottom one: with edges 32, 72, 112, 152, a y of 112 is row
// 2. The header, the footer and content without rows give no row.
std::optional<int> TableListView::rowAt(double contentY) const {
  if (tops_.size() < 2 || contentY < tops_.front() || contentY >= tops_.back()) {
    return std::nullopt;
  }
  const auto it = std::upper_bound(tops_.begin(), tops_.end(), contentY);
  return int(std::distance(tops_.begin(), it)) - 1;
}

void TableListView::repaintKey(const QString &key) {
  const int row = indexOf_.value(key, -1);
  if (row >= 0) {
    viewport()->update(rowRect(row));
  }
}

bool TableListView::isShimmering() const {
  return shimmer_->isRunning();
}

void TableListView::scrollContentsBy(int dx, int dy) {
  QWidget *view = viewport();
  const QRect band = bottomBand();
  // Leaves out the strips that are fixed to the viewport. Shifting them would smear the indicators
  // and corners over the rows, so they are repainted in place.
  QRect moving = view->rect();
  if (!band.isNull()) {
    moving.setBottom(band.top() - 1);
  }
  const bool vertical = verticalScrollBar()->maximum() > 0;
  if (vertical) {
    moving.setRight(moving.right() - int(ScrollIndicator::band));
    view->update(QRect(moving.right() + 1, 0, int(ScrollIndicator::band), view->height()));
  }
  view->scroll(dx, dy, moving);
  if (!band.isNull()) {
    view->update(band);
  }
  motion_->poke();
  // QWidget::scroll with a rectangle does not move child widgets, so they are placed again by
  // hand.
  placeChildren();
  if (dx != 0 && list_.horizontalOffset) {
    list_.horizontalOffset(scrollX());
  }
  if (dy != 0 && list_.verticalOffset) {
    list_.verticalOffset(scrollY());
  }
  checkEnd();
  checkFooter();
}

bool TableListView::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::Leave && list_.pointer) {
    // Both values empty tells the receiver that the pointer has left the list.
    list_.pointer(std::nullopt, std::nullopt);
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TableListView::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
  motion_->check();
}

void TableListView::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  for (const QRect &r : event->region()) {
    painter.fillRect(r, Palette::surfaceCard.resolved(scheme_));
  }
  const double top = scrollY() + list_.headerHeight;
  if (list_.content == Content::placeholders && list_.skeleton) {
    // The clock is read once, so the placeholder rows share one phase of the shimmer.
    const std::optional<double> shimmer =
        shimmer_->isRunning() ? std::optional(FrameClock::shared().now()) : std::nullopt;
    for (int k = 0; k < list_.placeholders; ++k) {
      const QRectF row(-scrollX(), list_.headerHeight + k * list_.placeholderHeight - top,
                       list_.contentWidth, list_.placeholderHeight);
      if (row.intersects(QRectF(exposed))) {
        list_.skeleton(painter, row, scheme_, shimmer);
      }
    }
  } else if (list_.content == Content::rows && tops_.size() > 1) {
    const double now = FrameClock::shared().now();
    bool rising = false;
    bool preparedNow = false;
    auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, top + exposed.top());
    int row = std::max(0, int(std::distance(tops_.begin(), it)) - 1);
    // Stops at the first row below the exposed area. The 1 makes up for QRect::bottom being the
    // last pixel inside.
    for (; size_t(row) + 1 < tops_.size() && tops_[size_t(row)] < top + exposed.bottom() + 1;
         ++row) {
      const QRectF rect(-scrollX(), tops_[size_t(row)] - top, list_.contentWidth,
                        tops_[size_t(row) + 1] - tops_[size_t(row)]);
      const QString &key = list_.keys.at(row);
      // Noted before rowPaint, which makes both the cell and the paint.
      const bool made = cells_[size_t(row)] && paints_[size_t(row)] != nullptr;
      const TilePaint *paint = rowPaint(row);
      if (paint == nullptr) {
        continue;
      }
      preparedNow = preparedNow || !made;
      // A row rises when it first shows with a place in the rise, at most once per key.
      auto seen = riseStart_.find(key);
      if (seen == riseStart_.end()) {
        const std::optional<int> order = list_.rise ? list_.rise(row) : std::nullopt;
        // A start of -1 means the row does not rise. It is stored as well, so a row first shown at
        // rest stays at rest later.
        const double start =
            order && !reduceMotion() ? now + std::min(*order, riseSteps) * riseStagger : -1;
        seen = riseStart_.insert(key, start);
      }
      const bool lit = list_.isLit && list_.isLit(key);
      const double t = *seen >= 0 ? (now - *seen) / riseDuration : 1;
      if (t >= 1) {
        paint->paint(painter, rect, lit, exposed);
        continue;
      }
      rising = true;
      // Still waiting for its turn, so the row stays blank. `rising` is already set, which keeps
      // the clock subscribed for the next frames.
      if (t <= 0) {
        continue;
      }
      const double progress = riseCurve.valueAt(t);
      painter.save();
      painter.setOpacity(progress);
      // The row starts 7 below its place and settles as it fades in: at progress 0.5 it is half
      // opaque and 3.5 too low.
      paint->paint(painter, rect.translated(0, riseDrop * (1 - progress)), lit, exposed);
      painter.restore();
    }
    if (rising && !riseTick_.isActive()) {
      riseTick_ = FrameClock::shared().subscribe(viewport());
    } else if (!rising && riseTick_.isActive()) {
      riseTick_.reset();
    }
    if (list_.decorate) {
      const auto [first, end] = visibleRows();
      for (int r = first; r < end; ++r) {
        list_.decorate(painter, r, QRectF(rowRect(r)));
      }
    }
    if (preparedNow) {
      motion_->poke(); // a row drawn for the first time may move
    }
  }
  // Drawn last so that the indicators lie over the rows and their decoration.
  for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    const ScrollIndicator bar = indicator(orientation);
    if (const auto strip = bar.strip(); strip && strip->intersects(exposed)) {
      bar.paint(painter, scheme_, dragging_ && dragging_->first == orientation);
    }
  }
}

ScrollIndicator TableListView::indicator(Qt::Orientation orientation) const {
  ScrollIndicator bar;
  bar.orientation = orientation;
  bar.area = viewport()->rect();
  if (orientation == Qt::Vertical) {
    bar.view = viewport()->height();
    // The viewport starts below the header, so the header's height is taken off again: 200 of
    // content under a header of 32 leaves 168.
    bar.content = contentHeight_ - list_.headerHeight;
    bar.offset = scrollY();
    bar.maxOffset = verticalScrollBar()->maximum();
  } else {
    bar.view = viewport()->width();
    bar.content = list_.contentWidth;
    bar.offset = scrollX();
    bar.maxOffset = horizontalScrollBar()->maximum();
  }
  return bar;
}

void TableListView::mouseMoveEvent(QMouseEvent *event) {
  if (dragging_) {
    const auto [orientation, from] = *dragging_;
    QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const double moved = orientation == Qt::Vertical ? event->position().y() - from.first
                                                     : event->position().x() - from.first;
    // Measured from where the drag began, not from the last move, so rounding does not add up.
    // Pressed at 40 with a value of 100 and moved to 50 at 3 per pixel, it gives 100 + 30 = 130.
    bar->setValue(from.second + int(std::lround(moved * indicator(orientation).offsetPerPixel())));
    return;
  }
  if (list_.pointer) {
    const double y = event->position().y() + scrollY() + list_.headerHeight;
    list_.pointer(y, rowAt(y));
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TableListView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    // Dragging a scroll bar scrolls the list.
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
      const auto strip = indicator(orientation).strip();
      if (strip && strip->contains(event->position())) {
        const double along =
            orientation == Qt::Vertical ? event->position().y() : event->position().x();
        const int value = orientation == Qt::Vertical ? verticalScrollBar()->value()
                                                      : horizontalScrollBar()->value();
        dragging_ = std::pair{orientation, std::pair{along, value}};
        // A drag begun on the strip must not end as a click on the row beneath it.
        pressed_.reset();
        viewport()->update(strip->toAlignedRect());
        event->accept();
        return;
      }
    }
  }
  pressed_ = event->button() == Qt::LeftButton
                 ? rowAt(event->position().y() + scrollY() + list_.headerHeight)
                 : std::nullopt;
  event->accept();
}

void TableListView::mouseReleaseEvent(QMouseEvent *event) {
  // The release that ends a drag stops here without clicking a row. The repaint returns the
  // indicator to its resting look.
  if (std::exchange(dragging_, std::nullopt)) {
    viewport()->update();
    event->accept();
    return;
  }
  // Cleared before the callback. A click needs the press and the release on the same row, and a
  // release outside the rows matches nothing.
  const auto pressed = std::exchange(pressed_, std::nullopt);
  const auto row = rowAt(event->position().y() + scrollY() + list_.headerHeight);
  if (event->button() == Qt::LeftButton && pressed && row == pressed && list_.clicked) {
    list_.clicked(*row);
  }
  event->accept();
}

} // namespace vto
