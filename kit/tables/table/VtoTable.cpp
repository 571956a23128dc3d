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

std::vector<ColumnWidth> widthsOf(const std::vector<ColumnInfo> &columns) {
  std::vector<ColumnWidth> widths;
  widths.reserve(columns.size());
  for (const ColumnInfo &c : columns) {
    widths.push_back(c.width);
  }
  return widths;
}

} // namespace

VtoTableBase::VtoTableBase(Clock &clock, QWidget *parent)
    : QWidget(parent), clock_(clock), header_(new TableHeader(this)),
      loader_(new ListEndLoader(false, this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  vtoCardSurface(this, CardSurface{TableMetrics::cardRadius, Palette::surfaceCard,
                                   Palette::borderSubtle, true});
  header_->hide();
  loader_->hide();
  header_->sortClicked = [this](int column) { onSortClicked(column); };
  pointer_.rowChanged = [this](const QString &key) { rowLookChanged(key); };
  loadMore_ = makeLoadMore(false);
}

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
  // The rows go first, while what their reports reach still stands; the loader's waits and
  // the scroll watcher end here too, before anything they touch goes.
  delete tiles_.data();
  delete list_.data();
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
  height = TableMetrics::validRowHeight(height);
  if (height != rowHeight_) {
    rowHeight_ = height;
    requestSync();
  }
}

void VtoTableBase::setSort(std::optional<VtoSort> sort) {
  if (sortable_ && sort == sort_) {
    return;
  }
  sortable_ = true;
  sort_ = std::move(sort);
  applySort();
}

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

void VtoTableBase::setColumnInfos(std::vector<ColumnInfo> columns) {
  columns_ = std::move(columns);
  requestSync();
}

void VtoTableBase::setHasActions(bool actions) {
  if (actions != hasActions_) {
    hasActions_ = actions;
  }
  requestSync();
}

void VtoTableBase::rowsChanged() {
  keys_.clear();
  if (const auto total = rowTotal()) {
    keys_.reserve(*total);
    for (qsizetype i = 0; i < *total; ++i) {
      keys_.append(keyAt(i));
    }
  }
  requestSync();
}

void VtoTableBase::requestSync() {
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

bool VtoTableBase::usesTiles() const {
  return fill_ && rowHeight_ && rowTotal().value_or(0) > 0;
}

std::vector<ColumnWidth> VtoTableBase::fittedColumns() const {
  return TableMetrics::fittedColumns(widthsOf(columns_), hasActions_, contentWidth_);
}

double VtoTableBase::minimumContentWidth() const {
  return TableMetrics::minimumWidth(widthsOf(columns_), hasActions_);
}

double VtoTableBase::fixedHeight() const {
  return TableMetrics::fixedHeight(rowHeight_, rowTotal());
}

qsizetype VtoTableBase::shownRowCount() const {
  return loadMore_->shownCount(rowTotal().value_or(0));
}

QWidget *VtoTableBase::actionsWidget() const {
  return actionsHost_ && !actionsHost_->isLeaving() ? actionsHost_->content() : nullptr;
}

void VtoTableBase::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  requestSync();
}

void VtoTableBase::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (syncPending_ || !synced_) {
    sync();
  }
}

void VtoTableBase::updateShownColumns(double offset, double viewport, double width) {
  lastOffset_.value = offset;
  loadMore_->followOffset(offset);
  const auto shown =
      TableMetrics::shownColumns(widthsOf(columns_), hasActions_, offset, viewport, width);
  if (shown != shownColumns_) {
    shownColumns_ = shown;
    requestSync();
  }
}

void VtoTableBase::sync() {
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
  loadMore_->firstRowChanged(keys_.isEmpty() ? std::nullopt : std::optional(keys_.first()));
  syncPending_ = false; // what the load-more steps asked for is done below

  const QRect area = contentArea();
  const std::vector<ColumnWidth> widths = widthsOf(columns_);
  const double offered = area.width();
  contentWidth_ = TableMetrics::contentWidth(widths, hasActions_, offered);
  QStringList ids;
  for (const ColumnInfo &c : columns_) {
    ids.append(c.id);
  }
  if (offered != offeredWidth_ || ids != columnIds_) {
    offeredWidth_ = offered;
    columnIds_ = ids;
    lastOffset_.value = std::min(lastOffset_.value, std::max(0.0, contentWidth_ - offered));
    shownColumns_ =
        TableMetrics::shownColumns(widths, hasActions_, lastOffset_.value, offered, contentWidth_);
  }
  const std::vector<ColumnWidth> fitted =
      TableMetrics::fittedColumns(widths, hasActions_, contentWidth_);
  const auto spans = TableMetrics::columnSpans(widths, hasActions_, contentWidth_);
  auto layout = std::make_shared<RowLayout>();
  layout->widths = spans ? *spans : TableMetrics::columnFrames(fitted, hasActions_, contentWidth_);
  for (const ColumnInfo &c : columns_) {
    layout->aligns.push_back(c.align);
  }
  const int n = int(columns_.size());
  layout->shownFrom = 0;
  layout->shownTo = n;
  if (spans && shownColumns_ && int(spans->size()) == n && shownColumns_->upper <= n &&
      shownColumns_->lower >= 0 && shownColumns_->count() < n) {
    layout->shownFrom = shownColumns_->lower;
    layout->shownTo = shownColumns_->upper;
  }
  layout->width = contentWidth_;
  layout->height = rowHeight_.value_or(0);
  layout->actions = hasActions_;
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
  if (usesTiles()) {
    retire(list_);
    syncTiles(layout_, shown);
  } else {
    retire(tiles_);
    syncList(layout_, shown);
  }
  if (!fill_) {
    setFixedHeight(int(std::ceil(fixedHeight())));
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  updateActions();
}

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
    actionsHost_->dismiss(false);
    actionsHost_ = nullptr;
    actionsKey_.reset();
  }
  delete path;
}

std::shared_ptr<const TableCell>
VtoTableBase::cellAt(int index, const std::shared_ptr<const RowLayout> &layout,
                     qsizetype shown) const {
  return std::make_shared<TableCell>(makeRow(index, layout), index == shown - 1);
}

void VtoTableBase::syncTiles(const std::shared_ptr<const RowLayout> &layout, qsizetype shown) {
  if (!tiles_) {
    tiles_ = new TileList(this);
    tiles_->setCornerRadius(innerRadius);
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
  in.cell = [this, layout, shown](int index) { return cellAt(index, layout, shown); };
  in.rise = [this](int index) { return loadMore_->riseOrder(index); };
  in.moved = [this](const TileMove &move) { onTileMoved(move); };
  in.pointer = [this](std::optional<double> y, bool scrolling) { onTilePointer(y, scrolling); };
  if (clickable()) {
    in.clicked = [this](int index) { rowClicked(index); };
  }
  tiles_->setInputs(std::move(in));
}

void VtoTableBase::syncList(const std::shared_ptr<const RowLayout> &layout, qsizetype shown) {
  if (!list_) {
    list_ = new TableListView(this);
    list_->setCornerRadius(innerRadius);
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
    in.cell = [this, layout, shown](int index) { return cellAt(index, layout, shown); };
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
  in.horizontalOffset = [this, area](double x) {
    updateShownColumns(x, area.width(), contentWidth_);
  };
  in.verticalOffset = [this](double y) { scrolledVertically(y); };
  in.endChanged = [this](const std::optional<AtBottom::End> &old, const AtBottom::End &now) {
    onListEnd(old, now);
  };
  in.pointer = [this](std::optional<double> y, std::optional<int> row) { onListPointer(y, row); };
  if (clickable()) {
    in.clicked = [this](int index) { rowClicked(index); };
  }
  in.footerShown = [this] { onFooterShown(); };
  list_->setInputs(std::move(in));
}

// --- Reports from the rows -------------------------------------------------------------------

void VtoTableBase::onTileMoved(const TileMove &move) {
  if (move.x != lastOffset_.value) {
    updateShownColumns(move.x, move.viewport.width(), contentWidth_);
  }
  pointer_.scrollY = move.y;
  endState_.scrolled = move.y > 0;
  loadMore_->tileMoved(move);
}

void VtoTableBase::onTilePointer(std::optional<double> y, bool scrolling) {
  pointer_.setMoving(scrolling);
  if (!y) {
    pointer_.point(std::nullopt);
    return;
  }
  hoverAt(!scrolling, *y);
}

void VtoTableBase::onListPointer(std::optional<double> y, std::optional<int> row) {
  if (rowHeight_) {
    if (!y) {
      pointer_.point(std::nullopt);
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
  if (enteredRow_ && pointer_.isOn(*enteredRow_)) {
    pointer_.point(std::nullopt);
  }
  enteredRow_ = key;
  if (key) {
    pointer_.point(key, *row);
    rowHovered(*row);
  }
}

void VtoTableBase::hoverAt(bool notify, double y) {
  if (pointer_.scrolling) {
    return;
  }
  const double header = TableMetrics::headerHeight;
  const std::optional<qsizetype> total = rowTotal();
  if (y - pointer_.scrollY < header || y < header || !total || *total == 0 || !rowHeight_) {
    pointer_.point(std::nullopt);
    return;
  }
  const double index = std::floor((y - header) / *rowHeight_);
  if (!(index >= 0 && index < double(*total))) {
    pointer_.point(std::nullopt);
    return;
  }
  const auto i = qsizetype(index);
  const QString &key = keys_[i];
  if (pointer_.isOn(key)) {
    return;
  }
  pointer_.point(key, int(i));
  if (notify) {
    rowHovered(i);
  }
}

void VtoTableBase::scrolledVertically(double y) {
  if (y == pointer_.scrollY) {
    return;
  }
  pointer_.scrollY = y;
  pointer_.lastScroll = clock_.uptime();
  pointer_.point(std::nullopt);
  enteredRow_.reset();
  if (pointer_.scrolling) {
    return;
  }
  pointer_.scrolling = true;
  watcher_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    while (clock_.uptime() - pointer_.lastScroll < scrollPause) {
      if (!co_await clock_.sleep(watchStep, cancel)) {
        co_return; // the table is gone
      }
    }
    pointer_.scrolling = false;
    if (!rowHeight_ || !list_ || !isVisible()) {
      co_return;
    }
    const QPoint at = list_->mapFromGlobal(QCursor::pos());
    if (list_->rect().contains(at)) {
      hoverAt(true, at.y() + pointer_.scrollY);
    }
  });
}

void VtoTableBase::onListEnd(const std::optional<AtBottom::End> &old, const AtBottom::End &now) {
  if (AtBottom::reached(old, now, listEndEnabled(), endState_)) {
    loadMore_->loadMore(now.scrolled);
  }
}

bool VtoTableBase::listEndEnabled() const {
  return canLoadMore() && !loadingMore_ && !loadMore_->loaderFrom() && rowTotal().value_or(0) > 0;
}

void VtoTableBase::onFooterShown() {
  // Once per first row: a list that ends inside its view, never scrolled, asks for more
  // without the loader.
  const std::optional<QString> first =
      keys_.isEmpty() ? std::nullopt : std::optional(keys_.first());
  if (first == endPartKey_) {
    return;
  }
  endPartKey_ = first;
  if (!endState_.scrolled) {
    loadMore_->loadMore(false);
  }
}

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

std::optional<qsizetype> VtoTableBase::locate(const QString &key, qsizetype hint) const {
  const qsizetype shown = shownRowCount();
  if (hint >= 0 && hint < shown && keys_.value(hint) == key) {
    return hint;
  }
  const qsizetype found = keys_.indexOf(key);
  return found >= 0 && found < shown ? std::optional(found) : std::nullopt;
}

void VtoTableBase::updateActions() {
  std::optional<qsizetype> index;
  if (hasActions_ && pointer_.actions()) {
    index = locate(*pointer_.id(), pointer_.index());
  }
  const bool tiles = tiles_ && usesTiles();
  QWidget *viewport = tiles ? tiles_->viewport() : list_ ? list_->viewport() : nullptr;
  const bool animated = !reduceMotion() && !pointer_.moving();
  if (actionsHost_ && (!index || !viewport || actionsKey_ != pointer_.id() ||
                       actionsHost_->parentWidget() != viewport)) {
    actionsHost_->dismiss(animated && actionsHost_->parentWidget() == viewport);
    actionsHost_ = nullptr;
    actionsKey_.reset();
  }
  if (index && viewport && !actionsHost_) {
    QWidget *content = makeActions(*index);
    if (content == nullptr) {
      return;
    }
    actionsHost_ = new RowActionsHost(content, tiles, viewport);
    actionsKey_ = pointer_.id();
    placeActions();
    actionsHost_->appear(animated);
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
  actionsHost_->setGeometry(
      QRect(row.left() + int(std::lround(contentWidth_ - TableMetrics::actionsWidth)), row.top(),
            int(TableMetrics::actionsWidth), row.height()));
}

} // namespace vto
