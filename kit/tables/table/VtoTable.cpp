/*
 * Drives a table widget that shows its rows on one of two surfaces: a tile list when the table
 * fills its space with rows of a fixed height, a plain list otherwise. Setters and row notices
 * record what changed and queue one `sync`, which measures the columns, plans their widths, builds
 * a shared row layout and hands keys, cell makers and callbacks to the surface in use. The
 * surfaces report scrolling, pointer and end-of-list events back, and these drive hover, row
 * actions, column windowing and loading more. Rows are followed by key, since positions shift when
 * rows are merged, and resolved to a position through `locate`.
 */
#include "tables/table/VtoTable.h"

#include "design/controls/CardSurface.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/ListEnd.h"
#include "overlays/widgets/ListEndLoader.h"
#include "tables/table/RowActionsHost.h"
#include "tables/table/TableHeader.h"
#include "tables/table/TableListView.h"
#include "tables/table/TablePainters.h"
#include "tables/table/TileList.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

namespace vto {

namespace {

using namespace std::chrono_literals;

// The scroll-pause watcher looks this often whether the list has stopped, and counts it
// stopped once this long has passed without a scroll.
constexpr Clock::Duration watchStep = 40ms;
constexpr Clock::Duration scrollPause = 100ms;
// The card's line is inside its edge: the rows sit within it, rounded to match.
constexpr double border = Tokens::Size::hairline;
constexpr double innerRadius = TableMetrics::cardRadius - border;
// Columns are measured against the cells of this many rows from the top.
constexpr qsizetype measuredRows = 64;
// The view and the rows a tile list builds ahead of it while idle, in views.
constexpr double lookAheadViews = 3;
// The keyboard focus: a ring around the focused row or target.
constexpr double focusWidth = 1.5;
// For a focused row the ring is drawn this far inside the row; for a focused target it is drawn
// this far outside the piece.
constexpr double focusGap = 2;
constexpr double focusRadius = Tokens::Radius::rsm;

std::vector<ColumnWidth> widthsOf(const std::vector<ColumnInfo> &columns) {
  std::vector<ColumnWidth> widths;
  widths.reserve(columns.size());
  for (const ColumnInfo &c : columns) {
    widths.push_back(c.width);
  }
  return widths;
}

} // namespace

// The callbacks given to `pieces_` and `focus_` read members that are set later, `accessibility_`
// among them, so neither may call back before the constructor's body has run.
VtoTableBase::VtoTableBase(Clock &clock, QWidget *parent)
    : QWidget(parent), clock_(clock), actionsWidth_(TableMetrics::actionsWidth),
      pieces_(PiecePointer::Host{
          [this] { return rowSurface(); }, [this](int row) { return keys_.value(row); },
          [this](int column) {
            return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].id
                                                                : QString();
          },
          [this] { return clickable() ? VtoCursor::link : VtoCursor::arrow; },
          [this](const PieceHit &hit, Qt::KeyboardModifiers modifiers) {
            // The row may have moved or gone between press and release. The hit's row is just a
            // hint, its key decides, and a click on a row that is no longer shown is dropped.
            if (const auto index = locate(hit.key, hit.row)) {
              pieceClicked(*index, hit, modifiers);
            }
          },
          [this] {
            if (onPieceHover_) {
              onPieceHover_();
            }
          }}),
      focus_(
          RowFocus::Host{[this] { return rowTotal() ? shownRowCount() : 0; },
                         [this](qsizetype row) { return keys_.value(row); },
                         [this](const QString &key) { return locate(key, -1); },
                         [this](qsizetype row) { return keyTargets(row); },
                         [this](qsizetype row) {
                           if (clickable()) {
                             rowClicked(row);
                           }
                         },
                         [this](qsizetype row, const MarkedPiece &mark) { pressTarget(row, mark); },
                         [this](qsizetype row) {
                           if (RowSurface *surface = rowSurface()) {
                             surface->revealRow(int(row));
                           }
                         },
                         [this](const QString &key) {
                           if (tiles_ && usesTiles()) {
                             tiles_->repaintKey(key);
                           } else if (list_) {
                             list_->repaintKey(key);
                           }
                         },
                         [this] {
                           // The focus holds a key, so the position is looked up at the moment of
                           // the report. A focused row that has left the shown rows is reported as
                           // no row.
                           const auto row = focus_.row() ? locate(*focus_.row(), -1) : std::nullopt;
                           accessibility_->focusMoved(row ? std::optional(int(*row)) : std::nullopt,
                                                      focus_.target());
                         }}),
      header_(new TableHeader(this)), loader_(new ListEndLoader(false, this)) {
  accessibility_ = new RowsAccessibility(this, this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  vtoCardSurface(this, CardSurface{TableMetrics::cardRadius, Palette::surfaceCard,
                                   Palette::borderSubtle, true});
  header_->hide();
  loader_->hide();
  header_->sortClicked = [this](int column) { onSortClicked(column); };
  pointer_.rowChanged = [this](const QString &key) { rowLookChanged(key); };
  // Built here so that `loadMore_` can be used before the first sync, which replaces it by a
  // settled one if rows are already there.
  loadMore_ = makeLoadMore(false);
}

// The host reads the table's members through `this` at each call, so a replacement made in `sync`
// picks up the current state without being told of it.
std::unique_ptr<TableLoadMore> VtoTableBase::makeLoadMore(bool settled) {
  TableLoadMore::Host host;
  host.rowCount = [this] { return rowTotal(); };
  host.loadingMore = [this] { return loadingMore_; };
  host.canLoadMore = [this] { return canLoadMore(); };
  host.requestMore = [this](bool scrolled) { requestMore(scrolled); };
  host.offset = [this] { return lastOffset_.value; };
  host.changed = [this] { requestSync(); };
  return std::make_unique<TableLoadMore>(clock_, std::move(host), settled);
}

VtoTableBase::~VtoTableBase() {
  // The widgets around the table send their events to `eventFilter`, which can start a sync.
  // Unhooking first keeps teardown from running one on half-destroyed surfaces.
  stopWatchingView();
  // The rows go first, while what their reports reach still stands; the loader's waits and
  // the scroll watcher end here too, before anything they touch goes.
  for (QAbstractScrollArea *path : {static_cast<QAbstractScrollArea *>(tiles_.data()),
                                    static_cast<QAbstractScrollArea *>(list_.data())}) {
    if (path != nullptr) {
      releaseSurface(path);
      delete path;
    }
  }
  watcher_.cancel();
  loadMore_.reset();
}

void VtoTableBase::setLoading(bool loading) {
  if (loading != loading_) {
    loading_ = loading;
    requestSync();
  }
}

void VtoTableBase::setLoadingMore(bool loadingMore) {
  if (loadingMore == loadingMore_) {
    return;
  }
  // One pending value is kept, the last one set: turning loading on and off again before the sync
  // reports just the off.
  loadingMore_ = loadingMore;
  // Handled with the rows that come in the same update, whatever order they were set in.
  loadingMoreChange_ = loadingMore;
  requestSync();
}

void VtoTableBase::setFill(bool fill) {
  if (fill != fill_) {
    fill_ = fill;
    requestSync();
  }
}

void VtoTableBase::setRowHeight(std::optional<double> height) {
  // Normalised before the comparison, so a height that is brought to the current value does not
  // cause a sync.
  height = TableMetrics::validRowHeight(height);
  if (height != rowHeight_) {
    rowHeight_ = height;
    requestSync();
  }
}

// The first call goes through even when it passes no sort, because it is also what makes the
// headers sortable. Later calls with an equal sort do nothing.
void VtoTableBase::setSort(std::optional<VtoSort> sort) {
  if (sortable_ && sort == sort_) {
    return;
  }
  sortable_ = true;
  sort_ = std::move(sort);
  applySort();
}

// The table owns the view: the previous one is deleted and the new one becomes its child. Null
// removes the view. It stays hidden until a surface shows it for an empty table.
void VtoTableBase::setEmptyView(QWidget *view) {
  if (view == empty_) {
    return;
  }
  delete empty_.data();
  empty_ = view;
  if (empty_) {
    empty_->setParent(this);
    empty_->hide();
  }
  requestSync();
}

void VtoTableBase::setActionsWidth(double width) {
  // A negative width becomes 0, and NaN or infinity falls back to the standard width, so the
  // column plan gets a finite number.
  width = std::isfinite(width) ? std::max(0.0, width) : TableMetrics::actionsWidth;
  if (width != actionsWidth_) {
    actionsWidth_ = width;
    requestSync();
  }
}

// By rule, the columns stand on their declared widths, and `sync` then skips measuring headers and
// cells. Both directions need new demands, hence the stale mark.
void VtoTableBase::setWidthsByRule(bool byRule) {
  if (byRule != widthsByRule_) {
    widthsByRule_ = byRule;
    demandsStale_ = true;
    measured_.clear();
    requestSync();
  }
}

// The infos hold functions, which cannot be compared, so each call counts as a change and has the
// columns measured again.
void VtoTableBase::setColumnInfos(std::vector<ColumnInfo> columns) {
  columns_ = std::move(columns);
  demandsStale_ = true;
  measured_.clear();
  requestSync();
}

void VtoTableBase::setHasActions(bool actions) {
  if (actions != hasActions_) {
    hasActions_ = actions;
  }
  requestSync();
}

// For rows replaced as a whole: each key is read again, and zeroing both kept counts tells the
// surfaces that nothing from the last sync can be reused. Without a row total, `keys_` ends up
// empty.
void VtoTableBase::rowsChanged() {
  demandsStale_ = true;
  measured_.clear();
  keysKept_ = 0;
  listCellsKept_ = 0;
  keys_.clear();
  if (const auto total = rowTotal()) {
    keys_.reserve(*total);
    for (qsizetype i = 0; i < *total; ++i) {
      keys_.append(keyAt(i));
    }
  }
  requestSync();
}

// `order` has one entry per row in the new display order: the row's former position, or nothing
// for a new row. With keys a, b and order 0, none, 1 the result is a, `keyAt(1)`, b. Since new
// rows may land anywhere, no leading run of keys or cells is reported as kept.
void VtoTableBase::rowsAppended(const std::vector<std::optional<qsizetype>> &order) {
  // The rows that were there keep their keys; only the new ones are asked for theirs.
  QStringList keys;
  keys.reserve(qsizetype(order.size()));
  for (qsizetype place = 0; place < qsizetype(order.size()); ++place) {
    const auto &before = order[size_t(place)];
    // A former position beyond the old keys is treated like a new row, so a mismatched order asks
    // for the key again instead of reading past the end.
    keys.append(before && *before < keys_.size() ? keys_.at(*before) : keyAt(place));
  }
  keys_ = std::move(keys);
  keysKept_ = 0;
  listCellsKept_ = 0;
  appended_ = true;
  demandsStale_ = true;
  measured_.clear();
  requestSync();
}

// `from` is the number of rows there were before, all of which keep their places. With `from` 100
// and a total of 150, the first 100 keys stay and 50 are added, and the column widths stand
// because 100 is not below `measuredRows`. The kept counts can shrink here but not grow.
void VtoTableBase::rowsAppendedAtEnd(qsizetype from) {
  const qsizetype total = rowTotal().value_or(0);
  measured_.clear();
  keys_.resize(std::min(from, keys_.size()));
  keysKept_ = std::min(keysKept_, keys_.size());
  listCellsKept_ = std::min(listCellsKept_, from);
  listAppending_ = true;
  for (qsizetype place = keys_.size(); place < total; ++place) {
    keys_.append(keyAt(place));
  }
  appended_ = true;
  // The columns are measured over the first rows only: rows appended after them ask nothing.
  if (from < measuredRows) {
    demandsStale_ = true;
  }
  requestSync();
}

// For content that changed under the same keys: cells are made again, but neither the keys nor the
// column widths are, as the demands are not marked stale.
void VtoTableBase::cellsChanged() {
  listCellsKept_ = 0;
  measured_.clear();
  requestSync();
}

// For changes to what the table shows. The mark makes the next sync throw away rows built while
// measuring, which could hold old content. Resizes and sideways scrolling go through
// `requestLayoutSync` and leave those rows usable.
void VtoTableBase::requestSync() {
  toldSinceSync_ = true;
  requestLayoutSync();
}

// Queued, so that several setters called in a row end in one sync that sees all their values,
// whatever their order. While one is pending, further requests are absorbed by it.
void VtoTableBase::requestLayoutSync() {
  if (syncPending_) {
    return;
  }
  syncPending_ = true;
  QMetaObject::invokeMethod(this, &VtoTableBase::sync, Qt::QueuedConnection);
}

QRect VtoTableBase::contentArea() const {
  const int inset = int(border);
  return rect().adjusted(inset, inset, -inset, -inset);
}

TileList *VtoTableBase::tileList() const {
  return tiles_;
}

TableListView *VtoTableBase::listView() const {
  return list_;
}

TableHeader *VtoTableBase::header() const {
  return header_;
}

ListEndLoader *VtoTableBase::loader() const {
  return loader_;
}

// Tiles need a known row height and at least one row. Loading and empty tables therefore go to the
// list, which is the surface that draws placeholders and the empty view.
bool VtoTableBase::usesTiles() const {
  return fill_ && rowHeight_ && rowTotal().value_or(0) > 0;
}

QStringList VtoTableBase::shownColumnIds() const {
  QStringList ids;
  for (size_t i = 0; i < columns_.size(); ++i) {
    // Before the first sync the plan is shorter than the columns, and a column it does not cover
    // counts as shown.
    if (i >= plan_.left.size() || !plan_.left[i]) {
      ids.append(columns_[i].id);
    }
  }
  return ids;
}

// A table without any size yet counts as out of view too, since its rectangle is empty before the
// first cut.
bool VtoTableBase::outOfView() const {
  if (!isVisible()) {
    return false; // measured as soon as asked: nothing decides when it shows
  }
  // The table's rectangle cut by each widget it sits in, in the table's coordinates.
  QRect shown = rect();
  QPoint offset;
  for (const QWidget *w = this; !w->isWindow() && w->parentWidget() != nullptr;
       w = w->parentWidget()) {
    // `offset` is now the parent's origin as seen from the table. For a table at y 1200 in a
    // parent 800 high it is -1200, so the parent covers -1200 to -401, misses the table's
    // rectangle that starts at 0, and the table is out of view.
    offset -= w->pos();
    shown &= QRect(offset, w->parentWidget()->size());
    if (shown.isEmpty()) {
      return true;
    }
  }
  return false;
}

// Watches the widgets from the table up to its window, as a move or resize of any of them can
// bring the table into view. An unchanged chain returns early, so repeated syncs do not install
// the filters again.
void VtoTableBase::measureWhenInView() {
  std::vector<QPointer<QWidget>> chain;
  for (QWidget *w = this; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    chain.emplace_back(w);
  }
  if (chain == viewWatched_) {
    return;
  }
  stopWatchingView();
  viewWatched_ = std::move(chain);
  // The table's own events come to `event`.
  for (size_t i = 1; i < viewWatched_.size(); ++i) {
    viewWatched_[i]->installEventFilter(this);
  }
}

// The check comes before the base class handles the event, so that on a paint event the columns
// are measured before anything is drawn.
bool VtoTableBase::event(QEvent *event) {
  if (!viewWatched_.empty()) {
    viewMayHaveChanged(event->type());
  }
  return QWidget::event(event);
}

// The order of the branches matters. Measured columns end the watch; a new parent renews the
// chain; and an event raised by a running sync is put off, since calling `sync` there would nest
// it within itself.
void VtoTableBase::viewMayHaveChanged(QEvent::Type type) {
  if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show &&
      type != QEvent::Paint && type != QEvent::ParentChange) {
    return;
  }
  if (!demandsStale_) {
    stopWatchingView();
  } else if (type == QEvent::ParentChange) {
    measureWhenInView(); // it sits in other widgets now
  } else if (syncing_) {
    requestLayoutSync(); // a sync's own resize: the next one measures
  } else if (!outOfView()) {
    sync(); // now, before the paint that shows it
  }
}

// The list is emptied before the filters are removed. Watched widgets may have been destroyed
// meanwhile, which the guarded pointers show as null. Entry 0 is the table itself, on which no
// filter was installed.
void VtoTableBase::stopWatchingView() {
  const std::vector<QPointer<QWidget>> watched = std::exchange(viewWatched_, {});
  for (size_t i = 1; i < watched.size(); ++i) {
    if (watched[i]) {
      watched[i]->removeEventFilter(this);
    }
  }
}

// Fills `demands_` with one entry per column, in column order, which `sync` turns into widths.
// With `cells` false just the width rules count. Otherwise the headers and the first rows are
// measured too, and some of the rows built for that are left in `measured_` for `cellAt` to take.
void VtoTableBase::measureColumns(bool cells) {
  demands_.clear();
  measured_.clear();
  const double insets = 2 * TableMetrics::cellInset;
  // A title may use the inset on the side away from its alignment; a header view stands in
  // the cell.
  const double titleInsets = TableMetrics::cellInset + TableMetrics::titleGap;
  for (const ColumnInfo &c : columns_) {
    double header = 0;
    if (!cells) {
      // Not measured yet: the columns stand by their width rules alone.
    } else if (c.headerView) {
      const QWidget *view = header_->headerView(c.id);
      header = view != nullptr ? view->sizeHint().width() + insets : 0;
    } else {
      // A sortable title is measured as the sort control draws it, so that its column also has
      // room for the control.
      const double title = sortable_ && c.sortable
                               ? SortHeader{c.header, false, std::nullopt, false}.naturalWidth()
                               : TablePainters::titleWidth(c.header);
      // An empty title asks for nothing, not even its insets, leaving the width to the cells and
      // the rule.
      header = title > 0 ? title + titleInsets : 0;
    }
    demands_.push_back(ColumnDemand{c.width, header, c.leaveOut});
  }
  const qsizetype total = rowTotal().value_or(0);
  if (!cells || total == 0 || columns_.empty()) {
    return;
  }
  // Every column built, at its own width: the cells' natural widths do not depend on it.
  auto every = std::make_shared<RowLayout>();
  for (const ColumnInfo &c : columns_) {
    every->widths.push_back(c.width.value);
    every->aligns.push_back(c.align);
  }
  every->shownTo = int(columns_.size());
  // The rows that may show in the first frame, or that the tile list builds ahead of the
  // table's view while idle (two views below it), are kept to be drawn as they are; the rest
  // are only measured, so they are made without what the pointer needs (tooltips, ticks'
  // names).
  qsizetype kept = measuredRows;
  if (rowHeight_ && *rowHeight_ > 0) {
    const QScreen *shown = screen();
    const int tallest = std::max(window()->height(), shown ? shown->geometry().height() : 0);
    const double reach = std::max(double(tallest), lookAheadViews * height());
    // With rows 50 high and a reach of 1080 this is 22 + 1 = 23, so rows 0 to 22 are kept. A
    // result above `measuredRows` has no further effect, as the loop below ends there.
    kept = qsizetype(std::ceil(reach / *rowHeight_)) + 1;
  }
  for (qsizetype i = 0; i < std::min(total, measuredRows); ++i) {
    TableRow row = i < kept ? makeRow(i, every) : measureRow(i, every);
    // Bounded by both counts, as a row may bring fewer cells than there are columns.
    for (size_t c = 0; c < columns_.size() && c < row.cells.size(); ++c) {
      if (!row.cells[c].empty()) {
        demands_[c].content = std::max(demands_[c].content, naturalWidth(row.cells[c]) + insets);
      }
    }
    if (i < kept) {
      // Kept rows are a run from row 0, so a row's place in `measured_` equals its display
      // position. `cellAt` relies on that.
      measured_.emplace_back(std::move(row));
    }
  }
}

std::vector<ColumnWidth> VtoTableBase::fittedColumns() const {
  return TableMetrics::fittedColumns(widthsOf(columns_), hasActions_, contentWidth_, actionsWidth_);
}

double VtoTableBase::minimumContentWidth() const {
  return TableMetrics::minimumWidth(widthsOf(columns_), hasActions_, actionsWidth_);
}

double VtoTableBase::fixedHeight() const {
  return TableMetrics::fixedHeight(rowHeight_, rowTotal());
}

// The rows on show can be fewer than the rows there are. Key lists for the surfaces, `locate` and
// the accessible row count all stop at this number, so they agree on which rows exist.
qsizetype VtoTableBase::shownRowCount() const {
  return loadMore_->shownCount(rowTotal().value_or(0));
}

// Actions that are fading out belong to a row the pointer has left, so they are not given out.
QWidget *VtoTableBase::actionsWidget() const {
  return actionsHost_ && !actionsHost_->isLeaving() ? actionsHost_->content() : nullptr;
}

// The tile list counts only while the table qualifies for it. Between a change and its sync the
// other surface may not exist yet, so the result can be null and callers must check it.
RowSurface *VtoTableBase::rowSurface() const {
  if (tiles_ && usesTiles()) {
    return tiles_.data();
  }
  return list_.data();
}

QWidget *VtoTableBase::rowsViewport() const {
  RowSurface *surface = rowSurface();
  return surface != nullptr ? surface->rowsViewport() : nullptr;
}

std::optional<PieceHit> VtoTableBase::pieceAt(QPoint point) const {
  return pieces_.hitAt(point);
}

// The rectangle is in the surface's coordinates: the piece's place within its row, moved by the
// row's place. Nothing comes back when the row is not shown, has no table painting at the moment
// or holds no such piece.
std::optional<QRectF> VtoTableBase::pieceRect(const QString &key, const QString &column,
                                              int piece) const {
  RowSurface *surface = rowSurface();
  const auto index = locate(key, -1);
  if (surface == nullptr || !index) {
    return std::nullopt;
  }
  const auto *paint = dynamic_cast<const TableRowPaint *>(surface->rowPaint(int(*index)));
  if (paint == nullptr) {
    return std::nullopt;
  }
  for (const PlacedTarget &placed : paint->targets()) {
    if (placed.piece == piece && placed.column >= 0 && placed.column < int(columns_.size()) &&
        columns_[size_t(placed.column)].id == column) {
      return placed.bounds.translated(surface->rowRect(int(*index)).topLeft());
    }
  }
  return std::nullopt;
}

void VtoTableBase::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  requestLayoutSync();
}

void VtoTableBase::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Synced at once instead of waiting for the queued call, so that the first frame already has its
  // layout.
  if (syncPending_ || !synced_) {
    sync();
  }
}

// Runs on each sideways move, so it does little: the actions are moved along, and a sync is asked
// for just when the range of columns in view changes. No range means that the layout covers all
// columns.
void VtoTableBase::updateShownColumns(double offset, double viewport) {
  lastOffset_.value = offset;
  loadMore_->followOffset(offset);
  // The hovered row's actions sit at the row's trailing end, which moves with the offset.
  placeActions();
  const auto shown =
      plan_.atMinimum ? TableMetrics::shownColumns(plan_.widths, offset, viewport) : std::nullopt;
  if (shown != shownColumns_) {
    shownColumns_ = shown;
    requestLayoutSync();
  }
}

// Brings the widgets in line with everything set since the last time. The steps build on each
// other: load-more state, column demands, width plan, row layout, header, surface, then height,
// actions, focus and accessibility, which need the surface's new rows.
void VtoTableBase::sync() {
  // Setting sizes below sends events back to the table. With this flag up, `viewMayHaveChanged`
  // queues another sync for them instead of entering this one again.
  const QScopedValueRollback syncing(syncing_, true);
  syncPending_ = false;
  if (!synced_) {
    synced_ = true;
    // A table whose rows were there before it first showed has no first appearance to play.
    if (rowTotal()) {
      loadMore_ = makeLoadMore(true);
    }
  }
  if (const auto change = std::exchange(loadingMoreChange_, std::nullopt)) {
    loadMore_->loadingMoreChanged(*change);
  }
  // Read without a copy of the keys: the row surface shares them.
  loadMore_->firstRowChanged(keys_.isEmpty() ? std::nullopt : std::optional(keys_.constFirst()));
  syncPending_ = false; // what the load-more steps asked for is done below
  // Taken after the load-more steps, so that a request they made counts for this run.
  const bool told = std::exchange(toldSinceSync_, false);

  const QRect area = contentArea();
  const double offered = area.width();
  if (demandsStale_ && outOfView()) {
    // A table scrolled out of view is measured when it comes into view, before it is painted:
    // a long page does not build the first rows of a table below the fold for its first frame.
    measureColumns(false);
    // `demandsStale_` is left set on this path. It is what makes `viewMayHaveChanged` run the real
    // measurement once the table can be seen.
    measureWhenInView();
  } else if (std::exchange(demandsStale_, false)) {
    stopWatchingView();
    measureColumns(!widthsByRule_);
  } else if (told) {
    // The widths still hold, but rows left over from measuring may show content from before the
    // change.
    measured_.clear();
  }
  ColumnPlan plan = TableMetrics::plan(demands_, hasActions_, offered, actionsWidth_);
  contentWidth_ = plan.width;
  QStringList ids;
  for (const ColumnInfo &c : columns_) {
    ids.append(c.id);
  }
  if (offered != offeredWidth_ || ids != columnIds_ || plan != plan_) {
    offeredWidth_ = offered;
    columnIds_ = ids;
    plan_ = std::move(plan);
    // A narrower content can leave the offset past its end: with content 1200 wide in 900, an
    // offset of 400 comes down to 300. When the content fits, it becomes 0.
    lastOffset_.value = std::min(lastOffset_.value, std::max(0.0, contentWidth_ - offered));
    shownColumns_ = plan_.atMinimum
                        ? TableMetrics::shownColumns(plan_.widths, lastOffset_.value, offered)
                        : std::nullopt;
  }
  auto layout = std::make_shared<RowLayout>();
  layout->widths = plan_.widths;
  // Left empty when no column is left out, so that layouts without omissions compare equal.
  if (std::ranges::find(plan_.left, true) != plan_.left.end()) {
    layout->left = plan_.left;
  }
  for (const ColumnInfo &c : columns_) {
    layout->aligns.push_back(c.align);
  }
  const int n = int(columns_.size());
  layout->shownFrom = 0;
  layout->shownTo = n;
  // Cells are built just for the columns in view when the table scrolls sideways. The range is
  // half open: 2 to 6 of 8 columns builds columns 2, 3, 4 and 5. The range may stem from an
  // earlier plan, so one that does not fit the present columns is ignored and all are built.
  if (plan_.atMinimum && shownColumns_ && int(plan_.widths.size()) == n &&
      shownColumns_->upper <= n && shownColumns_->lower >= 0 && shownColumns_->count() < n) {
    layout->shownFrom = shownColumns_->lower;
    layout->shownTo = shownColumns_->upper;
  }
  layout->width = contentWidth_;
  layout->height = rowHeight_.value_or(0);
  layout->actions = hasActions_;
  // An equal layout keeps the old object. `syncList` compares layouts by pointer to decide whether
  // cells can be kept, so a new object on each sync would have them all made again.
  if (!layout_ || !(*layout_ == *layout)) {
    layout_ = std::move(layout);
  }

  ColumnStrip strip;
  strip.widths = layout_->widths;
  strip.aligns = layout_->aligns;
  for (const ColumnInfo &c : columns_) {
    strip.skeletons.push_back(c.skeleton);
  }
  strip.width = contentWidth_;
  strip.actions = hasActions_;
  header_->setColumns(columns_, strip, sortable_, sort_);

  loader_->setLoading(loadMore_->loaderActive());
  const qsizetype shown = shownRowCount();
  // Read before the surface gets the new keys, while it still shows the old rows. Taking the flag
  // limits this to syncs that follow an append.
  const auto anchor = std::exchange(appended_, false) ? viewAnchor() : std::nullopt;
  if (usesTiles()) {
    // The other surface goes first. It may hold the shared header and loader as children, and
    // `retire` hands them back before they are given to the next surface.
    retire(list_);
    syncTiles(layout_, shown);
  } else {
    retire(tiles_);
    syncList(layout_, shown);
  }
  restoreAnchor(anchor);
  if (!fill_) {
    double height = fixedHeight();
    // A table that follows its rows still gives its empty view the room it asks for, inside
    // the card's border.
    if (rowTotal().value_or(0) == 0 && !(loading_ && !rowTotal()) && empty_) {
      height = std::max(height, TableMetrics::headerHeight + empty_->sizeHint().height() +
                                    2 * TableMetrics::emptyPadding + 2 * border);
    }
    // Rounded up, so that a fractional height does not cut into the last row.
    setFixedHeight(int(std::ceil(height)));
  } else {
    // Undoes an earlier `setFixedHeight`, which pins both the minimum and the maximum.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  updateActions();
  focus_.rowsChanged();
  accessibility_->rowsChanged();
  // What lies under a still pointer may have changed with the rows.
  pieces_.follow();
}

// Remembers the topmost visible row and where it stands. The keys come from the surface's own
// inputs, because `keys_` already holds the new order while the surface still has the old one.
std::optional<VtoTableBase::ViewAnchor> VtoTableBase::viewAnchor() const {
  RowSurface *surface = rowSurface();
  if (surface == nullptr) {
    return std::nullopt;
  }
  const QStringList &shown = tiles_ && usesTiles() ? tiles_->inputs().keys : list_->inputs().keys;
  const auto [first, end] = surface->visibleRows();
  if (first >= end || first >= shown.size()) {
    return std::nullopt;
  }
  return ViewAnchor{shown[first], surface->rowRect(first).top(), first};
}

void VtoTableBase::restoreAnchor(const std::optional<ViewAnchor> &anchor) {
  RowSurface *surface = rowSurface();
  if (!anchor || surface == nullptr) {
    return;
  }
  // Rows appended below leave it where it stood; a merge may have moved it.
  const auto index = locate(anchor->key, anchor->row);
  if (!index) {
    return;
  }
  auto *path = dynamic_cast<QAbstractScrollArea *>(surface);
  // If the row stood at -10 and rows merged above it put it at 190, the view scrolls 200 further
  // and the row is back at -10.
  const int moved = surface->rowRect(int(*index)).top() - anchor->top;
  if (path != nullptr && moved != 0) {
    path->verticalScrollBar()->setValue(path->verticalScrollBar()->value() + moved);
  }
}

// Deletes a surface that is no longer used. Deleting it would take its children along, so the
// widgets that belong to the table are moved out first and hidden until a surface takes them.
void VtoTableBase::retire(QWidget *path) {
  if (path == nullptr) {
    return;
  }
  // The header, loader and empty view live on with the table, whichever path shows them.
  for (QWidget *kept : {static_cast<QWidget *>(header_.data()),
                        static_cast<QWidget *>(loader_.data()), empty_.data()}) {
    if (kept != nullptr && path->isAncestorOf(kept)) {
      kept->hide();
      kept->setParent(this);
    }
  }
  if (actionsHost_) {
    // Dismissed without animation, since the viewport it sits on is about to go. The key is
    // cleared with it so that `updateActions` starts afresh on the next surface.
    actionsHost_->dismiss(false);
    actionsHost_ = nullptr;
    actionsKey_.reset();
  }
  if (auto *area = qobject_cast<QAbstractScrollArea *>(path)) {
    releaseSurface(area);
  }
  delete path;
}

std::shared_ptr<const TableCell>
VtoTableBase::cellAt(int index, const std::shared_ptr<const RowLayout> &layout,
                     qsizetype shown) const {
  // Measured rows were built with all columns, so they fit just a layout that shows them all.
  const bool everyColumn = layout->shownFrom == 0 && layout->shownTo == int(columns_.size()) &&
                           std::ranges::find(layout->left, true) == layout->left.end();
  if (everyColumn && index >= 0 && size_t(index) < measured_.size() && measured_[size_t(index)]) {
    // Moved out, so a measured row serves once; asking for the same index again makes a new one.
    // Its layout is replaced because measuring used the bare rule widths instead of the planned
    // ones.
    TableRow row = std::move(*measured_[size_t(index)]);
    measured_[size_t(index)].reset();
    row.layout = layout;
    return std::make_shared<TableCell>(std::move(row), index == shown - 1);
  }
  return std::make_shared<TableCell>(makeRow(index, layout), index == shown - 1);
}

// Call only when `usesTiles` holds: the row height is read below without a check.
void VtoTableBase::syncTiles(const std::shared_ptr<const RowLayout> &layout, qsizetype shown) {
  if (!tiles_) {
    tiles_ = new TileList(this);
    tiles_->setCornerRadius(innerRadius);
    adoptSurface(tiles_);
    tiles_->show();
  }
  if (empty_) {
    empty_->hide();
  }
  tiles_->setGeometry(contentArea());
  const ColumnStrip placeholderStrip{layout->widths, layout->aligns,
                                     [&] {
                                       std::vector<double> s;
                                       for (const ColumnInfo &c : columns_) {
                                         s.push_back(c.skeleton);
                                       }
                                       return s;
                                     }(),
                                     contentWidth_, hasActions_};
  TileList::Inputs in;
  in.keys = shown == keys_.size() ? keys_ : keys_.first(shown);
  // Tells the tile list how many leading keys are the same as at the last sync. After 50 rows are
  // appended to 100 this is 100, while a full `rowsChanged` has set it to 0.
  in.keptKeys = std::min(keysKept_, shown);
  keysKept_ = keys_.size();
  in.rowHeight = *rowHeight_;
  in.contentWidth = contentWidth_;
  in.headerHeight = TableMetrics::headerHeight;
  in.footerHeight = canLoadMore() ? ListEnd::height : 0;
  in.header = header_;
  in.footer = canLoadMore() ? loader_.data() : nullptr;
  if (!canLoadMore()) {
    loader_->hide();
  }
  in.placeholder = [placeholderStrip](QPainter &painter, const QRectF &row, ColorScheme scheme) {
    TablePainters::placeholderRow(painter, row, placeholderStrip, scheme);
  };
  // The layout and the count are captured by value, so cells built later still match the inputs
  // they were handed over with.
  in.cell = [this, layout, shown](int index) { return cellAt(index, layout, shown); };
  in.rise = [this](int index) { return loadMore_->riseOrder(index); };
  in.moved = [this](const TileMove &move) { onTileMoved(move); };
  in.pointer = [this](std::optional<double> y, bool scrolling) { onTilePointer(y, scrolling); };
  if (clickable()) {
    in.clicked = [this](int index) { rowClicked(index); };
  }
  in.decorate = [this](QPainter &painter, int row, const QRectF &rect) {
    decorate(painter, row, rect);
  };
  tiles_->setInputs(std::move(in));
}

void VtoTableBase::syncList(const std::shared_ptr<const RowLayout> &layout, qsizetype shown) {
  if (!list_) {
    list_ = new TableListView(this);
    list_->setCornerRadius(innerRadius);
    adoptSurface(list_);
    list_->show();
  }
  const QRect area = contentArea();
  list_->setGeometry(area);
  const ColumnStrip strip{layout->widths, layout->aligns,
                          [&] {
                            std::vector<double> s;
                            for (const ColumnInfo &c : columns_) {
                              s.push_back(c.skeleton);
                            }
                            return s;
                          }(),
                          contentWidth_, hasActions_};
  TableListView::Inputs in;
  const std::optional<qsizetype> total = rowTotal();
  const double placeholderHeight = rowHeight_.value_or(TableMetrics::naturalRowHeight);
  // Placeholders stand for rows that are unknown and loading. Known rows win over the loading
  // flag, so a reload keeps them on screen. Zero rows, or unknown rows with nothing loading, show
  // the empty state.
  if (!total && loading_) {
    in.content = TableListView::Content::placeholders;
    in.placeholders = TableMetrics::placeholderCount(height(), rowHeight_);
  } else if (total && *total > 0) {
    in.content = TableListView::Content::rows;
  } else {
    in.content = TableListView::Content::empty;
  }
  if (empty_ && in.content != TableListView::Content::empty) {
    empty_->hide();
  }
  in.placeholderHeight = placeholderHeight;
  in.skeleton = [strip](QPainter &painter, const QRectF &row, ColorScheme scheme,
                        std::optional<double> shimmer) {
    TablePainters::skeletonRow(painter, row, strip, scheme, shimmer);
  };
  if (in.content == TableListView::Content::rows) {
    in.keys = shown == keys_.size() ? keys_ : keys_.first(shown);
    in.cell = [make = rowMaker(layout), shown](int index) {
      return std::make_shared<TableCell>(make(index), index == shown - 1);
    };
    // Rows the list made at this layout keep their cells, but for the last one it had: that
    // one is drawn as the last row.
    if (std::exchange(listAppending_, false) && layout == listLayout_) {
      // With 50 rows shown before and 70 now, 49 keep their cells: row 49 was drawn as the last
      // row and must be made again without that look. The clamp covers a list that had no rows,
      // where the count would be -1.
      in.keptRows = int(std::clamp(std::min(listCellsKept_, listShown_ - 1), qsizetype(0), shown));
    }
    listLayout_ = layout;
    // Updated after the kept count is worked out, which needs the previous values.
    listCellsKept_ = shown;
    listShown_ = shown;
  } else {
    // Without rows on show there are no cells to keep, and a pending append must not carry over to
    // a later list.
    listCellsKept_ = 0;
    listAppending_ = false;
  }
  in.rowHeight = rowHeight_.value_or(0);
  in.contentWidth = contentWidth_;
  in.headerHeight = TableMetrics::headerHeight;
  in.header = header_;
  if (canLoadMore() && in.content == TableListView::Content::rows) {
    in.footer = loader_;
    in.footerHeight = ListEnd::height;
    in.footerX = loadMore_->cometX();
    in.footerWidth = area.width();
  } else {
    loader_->hide();
  }
  in.empty = empty_;
  in.emptyPadding = TableMetrics::emptyPadding;
  in.rise = [this](int index) { return loadMore_->riseOrder(index); };
  in.isLit = [this](const QString &key) { return pointer_.isOn(key); };
  in.horizontalOffset = [this, area](double x) { updateShownColumns(x, area.width()); };
  in.verticalOffset = [this](double y) { scrolledVertically(y); };
  in.endChanged = [this](const std::optional<AtBottom::End> &old, const AtBottom::End &now) {
    onListEnd(old, now);
  };
  in.pointer = [this](std::optional<double> y, std::optional<int> row) { onListPointer(y, row); };
  if (clickable()) {
    in.clicked = [this](int index) { rowClicked(index); };
  }
  in.footerShown = [this] { onFooterShown(); };
  in.decorate = [this](QPainter &painter, int row, const QRectF &rect) {
    decorate(painter, row, rect);
  };
  list_->setInputs(std::move(in));
}

// --- Reports from the rows -------------------------------------------------------------------

void VtoTableBase::onTileMoved(const TileMove &move) {
  if (move.x != lastOffset_.value) {
    updateShownColumns(move.x, move.viewport.width());
  }
  // Compared before the new position is stored, so that the pieces hear of vertical movement
  // alone.
  if (move.y != pointer_.scrollY) {
    pieces_.scrolled();
  }
  pointer_.scrollY = move.y;
  endState_.scrolled = move.y > 0;
  loadMore_->tileMoved(move);
}

void VtoTableBase::onTilePointer(std::optional<double> y, bool scrolling) {
  pointer_.setMoving(scrolling);
  if (!y) {
    pointer_.point(std::nullopt);
    // The end of hovering is not reported in the middle of a scroll, when the pointer may come
    // back over a row right away.
    if (!scrolling) {
      leftRows();
    }
    return;
  }
  hoverAt(!scrolling, *y);
  if (!scrolling) {
    pieces_.follow(); // the rows came to rest under the pointer
  }
}

// With a fixed row height the row is worked out from `y`; otherwise the list names the row itself
// and `y` is not used.
void VtoTableBase::onListPointer(std::optional<double> y, std::optional<int> row) {
  if (rowHeight_) {
    if (!y) {
      pointer_.point(std::nullopt);
      leftRows();
    } else {
      hoverAt(true, *y);
    }
    return;
  }
  // Rows of natural height hear the pointer enter and leave them.
  const std::optional<QString> key = row ? std::optional(keys_.value(*row)) : std::nullopt;
  if (key == enteredRow_) {
    return;
  }
  // Cleared just if the pointer still stands on the row being left, as something else may have
  // moved it on.
  if (enteredRow_ && pointer_.isOn(*enteredRow_)) {
    pointer_.point(std::nullopt);
  }
  enteredRow_ = key;
  if (key) {
    // Going straight from one row to the next reports the new row without an end in between;
    // `hoverEnded` is for leaving the rows altogether.
    pointer_.point(key, *row);
    hoverTold_ = true;
    rowHovered(*row);
  } else {
    leftRows();
  }
}

// The flag pairs the reports: `hoverEnded` follows a `rowHovered` once, and repeated leaves are
// silent.
void VtoTableBase::leftRows() {
  if (std::exchange(hoverTold_, false)) {
    hoverEnded();
  }
}

// `y` counts from the top of the content, header and scrolled part included. If the header were 40
// high and rows 50, a `y` of 190 would give (190 - 40) / 50 = 3, the fourth row.
void VtoTableBase::hoverAt(bool notify, double y) {
  if (pointer_.scrolling) {
    return;
  }
  const double header = TableMetrics::headerHeight;
  const std::optional<qsizetype> total = rowTotal();
  // The first test catches a pointer over the header, which stays at the top of the view: rows
  // scrolled beneath it must not light up.
  if (y - pointer_.scrollY < header || y < header || !total || *total == 0 || !rowHeight_) {
    pointer_.point(std::nullopt);
    if (notify) {
      leftRows();
    }
    return;
  }
  const double index = std::floor((y - header) / *rowHeight_);
  // Tested as a floating-point number before the conversion, and written as a negation so that NaN
  // is turned away too.
  if (!(index >= 0 && index < double(*total))) {
    pointer_.point(std::nullopt);
    if (notify) {
      leftRows();
    }
    return;
  }
  const auto i = qsizetype(index);
  const QString &key = keys_.at(i);
  if (pointer_.isOn(key)) {
    return;
  }
  pointer_.point(key, int(i));
  if (notify) {
    hoverTold_ = true;
    rowHovered(i);
  }
}

void VtoTableBase::scrolledVertically(double y) {
  if (y == pointer_.scrollY) {
    return;
  }
  pointer_.scrollY = y;
  pointer_.lastScroll = clock_.uptime();
  // No row is lit while the list moves. The watcher below restores the hover when the list has
  // stopped.
  pointer_.point(std::nullopt);
  pieces_.scrolled();
  enteredRow_.reset();
  // A watcher is already running and will see the new `lastScroll`, so one is enough for a whole
  // run of scroll events.
  if (pointer_.scrolling) {
    return;
  }
  pointer_.scrolling = true;
  watcher_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    // After a single scroll at 0 ms the checks come at about 0, 40, 80 and 120 ms, and the last
    // one ends the wait because 100 ms have passed.
    while (clock_.uptime() - pointer_.lastScroll < scrollPause) {
      if (!co_await clock_.sleep(watchStep, cancel)) {
        co_return; // the table is gone
      }
    }
    pointer_.scrolling = false;
    // Rows of natural height report their own pointer entry, so nothing needs restoring for them.
    if (!rowHeight_ || !list_ || !isVisible()) {
      co_return;
    }
    // The pointer may not have moved, so no mouse event tells where it is. Its position in the
    // view plus the scrolled distance gives the content position that `hoverAt` expects.
    const QPoint at = list_->mapFromGlobal(QCursor::pos());
    if (list_->rect().contains(at)) {
      hoverAt(true, at.y() + pointer_.scrollY);
      pieces_.follow();
    }
  });
}

void VtoTableBase::onListEnd(const std::optional<AtBottom::End> &old, const AtBottom::End &now) {
  if (AtBottom::reached(old, now, listEndEnabled(), endState_)) {
    loadMore_->loadMore(now.scrolled);
  }
}

// Reaching the end asks for more just when there are rows, more can be had and no load is under
// way.
bool VtoTableBase::listEndEnabled() const {
  return canLoadMore() && !loadingMore_ && !loadMore_->loaderFrom() && rowTotal().value_or(0) > 0;
}

void VtoTableBase::onFooterShown() {
  // Once per first row: a list that ends inside its view, never scrolled, asks for more
  // without the loader.
  const std::optional<QString> first =
      keys_.isEmpty() ? std::nullopt : std::optional(keys_.constFirst());
  if (first == endPartKey_) {
    return;
  }
  // Remembered even when the list has been scrolled and nothing is asked for, so the same first
  // row does not ask later either.
  endPartKey_ = first;
  if (!endState_.scrolled) {
    loadMore_->loadMore(false);
  }
}

// An unsorted `end` column goes to descending on the first click and to ascending on the second.
// The signal is sent for clicks alone; `setSort` does not send it, so a listener may pass the sort
// back without a loop.
void VtoTableBase::onSortClicked(int column) {
  if (column < 0 || column >= int(columns_.size())) {
    return;
  }
  const ColumnInfo &info = columns_[size_t(column)];
  const VtoSort next = nextSort(info.id, info.align, sort_);
  sort_ = next;
  applySort();
  emit sortChanged(next);
}

// --- Hover and row actions -------------------------------------------------------------------

void VtoTableBase::rowLookChanged(const QString &key) {
  if (tiles_ && usesTiles()) {
    tiles_->repaintKey(key);
  } else if (list_) {
    list_->repaintKey(key);
  }
  updateActions();
}

// Tries the hint first, which spares a search through the keys and settles duplicates: among a, b,
// a the key a is found at 2 with hint 2, but at 0 without one. Pass -1 for no hint. A row beyond
// the shown ones counts as not found.
std::optional<qsizetype> VtoTableBase::locate(const QString &key, qsizetype hint) const {
  const qsizetype shown = shownRowCount();
  if (hint >= 0 && hint < shown && keys_.value(hint) == key) {
    return hint;
  }
  const qsizetype found = keys_.indexOf(key);
  return found >= 0 && found < shown ? std::optional(found) : std::nullopt;
}

// Keeps at most one live set of actions, for the row under the pointer. It first removes a set
// that belongs to another row, another viewport or outdated content, then makes one if a row needs
// it, and otherwise just moves the present one. Safe to call repeatedly, as an up-to-date set is
// left alone.
void VtoTableBase::updateActions() {
  std::optional<qsizetype> index;
  if (hasActions_ && pointer_.actions()) {
    index = locate(*pointer_.id(), pointer_.index());
  }
  const bool tiles = tiles_ && usesTiles();
  QWidget *viewport = tiles ? tiles_->viewport() : list_ ? list_->viewport() : nullptr;
  const bool animated = !reduceMotion() && !pointer_.moving();
  // The hovered row changed under the pointer (paused, say): its actions are made again from
  // it at once, in place of the old ones.
  const bool outdated = actionsHost_ && index && viewport && actionsKey_ == pointer_.id() &&
                        actionsHost_->parentWidget() == viewport && actionsOutdated(*index);
  if (actionsHost_ && (outdated || !index || !viewport || actionsKey_ != pointer_.id() ||
                       actionsHost_->parentWidget() != viewport)) {
    // Outdated actions vanish without animation, and their replacements appear likewise, so the
    // swap does not flicker under the pointer.
    actionsHost_->dismiss(animated && !outdated && actionsHost_->parentWidget() == viewport);
    actionsHost_ = nullptr;
    actionsKey_.reset();
  }
  if (index && viewport && !actionsHost_) {
    QWidget *content = makeActions(*index);
    // A row may have no actions. The host then stays null, and the next update asks again.
    if (content == nullptr) {
      return;
    }
    actionsHost_ = new RowActionsHost(content, tiles, viewport);
    actionsKey_ = pointer_.id();
    // Positioned before it appears, so that it does not show at a wrong place first.
    placeActions();
    actionsHost_->appear(animated && !outdated);
    return;
  }
  placeActions();
}

void VtoTableBase::placeActions() {
  if (!actionsHost_ || !actionsKey_) {
    return;
  }
  const auto index = locate(*actionsKey_, pointer_.index());
  if (!index) {
    return;
  }
  const QRect row = tiles_ && usesTiles() ? tiles_->rowRect(int(*index))
                    : list_               ? list_->rowRect(int(*index))
                                          : QRect();
  // With content 1200 wide and actions 120 wide they begin 1080 from the row's left edge. That
  // edge moves with sideways scrolling, which is why `updateShownColumns` calls this.
  actionsHost_->setGeometry(QRect(row.left() + int(std::lround(contentWidth_ - actionsWidth_)),
                                  row.top(), int(std::lround(actionsWidth_)), row.height()));
}

// --- Pieces, keyboard and assistive technology -------------------------------------------------

void VtoTableBase::adoptSurface(QAbstractScrollArea *path) {
  // Both are needed: keys and focus changes arrive at the scroll area, mouse events at its
  // viewport. `releaseSurface` takes both filters off again.
  path->installEventFilter(this);
  path->viewport()->installEventFilter(this);
  accessibility_->attach(path->viewport());
}

void VtoTableBase::releaseSurface(QAbstractScrollArea *path) {
  // What the view hears while it goes is no longer the table's.
  path->removeEventFilter(this);
  path->viewport()->removeEventFilter(this);
  pieces_.drop();
  // Detached just if it is still on this viewport, so that releasing an old surface does not cut
  // off a newer one.
  if (accessibility_->viewport() == path->viewport()) {
    accessibility_->attach(nullptr);
  }
}

// Serves two groups of widgets: those around the table, watched until it comes into view, and the
// current surface with its viewport. Returning true ends the event there, so the surface does not
// act on it as well.
bool VtoTableBase::eventFilter(QObject *watched, QEvent *event) {
  if (std::ranges::any_of(viewWatched_, [watched](const auto &w) { return w == watched; })) {
    viewMayHaveChanged(event->type());
  }
  // Looked up after the visibility check, which may have run a sync and replaced the surface.
  RowSurface *surface = rowSurface();
  auto *path = dynamic_cast<QAbstractScrollArea *>(surface);
  if (path == nullptr || (watched != path && watched != path->viewport())) {
    return QWidget::eventFilter(watched, event);
  }
  if (watched == path->viewport()) {
    switch (event->type()) {
    case QEvent::MouseMove:
      pieces_.moved(static_cast<QMouseEvent *>(event)->position().toPoint());
      break;
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      focus_.pointerUsed();
      if (mouse->button() == Qt::LeftButton && pieces_.pressed(mouse->position().toPoint())) {
        return true; // the piece's, not the row's
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton &&
          pieces_.released(mouse->position().toPoint(), mouse->modifiers())) {
        return true;
      }
      break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
      pieces_.left();
      break;
    default:
      break;
    }
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
  case QEvent::KeyPress:
    if (focus_.key(static_cast<QKeyEvent *>(event))) {
      return true;
    }
    break;
  case QEvent::FocusIn: {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // These reasons mean the focus came by keyboard, which `focus_` is told apart from focus
    // gained by a click.
    focus_.focusIn(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason);
    break;
  }
  case QEvent::FocusOut:
    focus_.focusOut();
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// The parts of a row that can be pressed from the keyboard or by assistive technology. A place in
// this list is the number used by `focus_.target()` and the accessible ticks, so all of them must
// go through this method; a different filter elsewhere would press the wrong piece.
std::vector<MarkedPiece> VtoTableBase::keyTargets(qsizetype index) const {
  std::vector<MarkedPiece> targets;
  if (!layout_ || index < 0 || index >= rowTotal().value_or(0)) {
    return targets;
  }
  for (MarkedPiece &mark : makeRow(index, layout_).marks) {
    if ((mark.target.ticked || !mark.target.name.isEmpty()) && mark.target.isClickTarget()) {
      targets.push_back(std::move(mark));
    }
  }
  return targets;
}

// Builds the hit a mouse click on the piece would give, so that both take the same way through
// `pieceClicked`. The point is the piece's centre relative to its corner: (10, 5) for one of 20 by
// 10. A piece that is not painted is pressed all the same, without bounds.
void VtoTableBase::pressTarget(qsizetype index, const MarkedPiece &mark) {
  PieceHit hit;
  hit.row = int(index);
  hit.key = keys_.value(index);
  hit.columnIndex = mark.column;
  hit.column = mark.column < int(columns_.size()) ? columns_[size_t(mark.column)].id : QString();
  hit.piece = mark.piece;
  hit.id = mark.target.id;
  hit.target = mark.target;
  if (const auto rect = pieceRect(hit.key, hit.column, hit.piece)) {
    hit.bounds = *rect;
    hit.at = rect->center() - rect->topLeft();
  }
  pieceClicked(index, hit, Qt::NoModifier);
}

void VtoTableBase::decorate(QPainter &painter, int row, const QRectF &rect) const {
  if (!focus_.isShown() || !focus_.isFocused(keys_.value(row))) {
    return;
  }
  QRectF ring = rect.adjusted(focusGap, focusGap, -focusGap, -focusGap);
  if (const auto target = focus_.target()) {
    const std::vector<MarkedPiece> targets = keyTargets(row);
    if (*target < int(targets.size())) {
      const MarkedPiece &mark = targets[size_t(*target)];
      const auto piece = pieceRect(
          keys_.value(row),
          mark.column < int(columns_.size()) ? columns_[size_t(mark.column)].id : QString(),
          mark.piece);
      if (piece) {
        // `pieceRect` answers in the surface's coordinates, while `rect` is where the painter has
        // the row. The difference between the two row corners carries the piece over. If the piece
        // is not found, the ring stays around the whole row.
        ring = piece->translated(rect.topLeft() - rowSurface()->rowRect(row).topLeft())
                   .adjusted(-focusGap, -focusGap, focusGap, focusGap);
      }
    }
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Palette::action.resolved(schemeFor(this)), focusWidth));
  painter.setBrush(Qt::NoBrush);
  // A pen draws half its width to either side of the line, so moving in by 0.75 keeps the 1.5 wide
  // stroke within the ring.
  const double inset = focusWidth / 2;
  painter.drawRoundedRect(ring.adjusted(inset, inset, -inset, -inset), focusRadius, focusRadius);
  painter.restore();
}

int VtoTableBase::accessibleRowCount() const {
  return rowTotal() ? int(shownRowCount()) : 0;
}

QString VtoTableBase::accessibleRowKey(int row) const {
  return keys_.value(row);
}

std::optional<int> VtoTableBase::accessibleRowIndex(const QString &key) const {
  const auto index = locate(key, -1);
  return index ? std::optional(int(*index)) : std::nullopt;
}

QString VtoTableBase::accessibleRowName(int row) const {
  return row >= 0 && row < accessibleRowCount() ? rowName(row) : QString();
}

// Rows outside the visible range give an empty rectangle, which `accessibleTicks` takes as a sign
// to skip looking for pieces.
QRect VtoTableBase::accessibleRowRect(int row) const {
  RowSurface *surface = rowSurface();
  if (surface == nullptr) {
    return {};
  }
  const auto [first, end] = surface->visibleRows();
  return row >= first && row < end ? surface->rowRect(row) : QRect();
}

// When a target within the row has the focus, the row itself is not reported as focused; the tick
// is, in `accessibleTicks`.
bool VtoTableBase::accessibleRowFocused(int row) const {
  return focus_.isFocused(keys_.value(row)) && !focus_.target();
}

std::optional<int> VtoTableBase::accessibleFocusedRow() const {
  const auto index = focus_.row() ? locate(*focus_.row(), -1) : std::nullopt;
  return index ? std::optional(int(*index)) : std::nullopt;
}

void VtoTableBase::accessibleRowPress(int row) {
  if (clickable() && row >= 0 && row < accessibleRowCount()) {
    rowClicked(row);
  }
}

std::vector<AccessibleTick> VtoTableBase::accessibleTicks(int row) const {
  std::vector<AccessibleTick> ticks;
  const QString key = keys_.value(row);
  const std::vector<MarkedPiece> targets = keyTargets(row);
  for (int i = 0; i < int(targets.size()); ++i) {
    const MarkedPiece &mark = targets[size_t(i)];
    const QString column =
        mark.column < int(columns_.size()) ? columns_[size_t(mark.column)].id : QString();
    const auto rect =
        accessibleRowRect(row).isNull() ? std::nullopt : pieceRect(key, column, mark.piece);
    // A target without a tick state is reported as unticked, and the last field tells it apart
    // from one that can be ticked.
    ticks.push_back(AccessibleTick{mark.target.name, mark.target.ticked.value_or(false),
                                   rect ? rect->toAlignedRect() : QRect(),
                                   focus_.isFocused(key) && focus_.target() == i,
                                   mark.target.ticked.has_value()});
  }
  return ticks;
}

void VtoTableBase::accessibleTickPress(int row, int tick) {
  const std::vector<MarkedPiece> targets = keyTargets(row);
  if (tick >= 0 && tick < int(targets.size())) {
    pressTarget(row, targets[size_t(tick)]);
  }
}

} // namespace vto
