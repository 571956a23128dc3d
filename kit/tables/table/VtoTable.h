#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "tables/table/PiecePointer.h"
#include "tables/table/RowFocus.h"
#include "tables/table/RowPointer.h"
#include "tables/table/RowsAccessible.h"
#include "tables/table/TableLoadMore.h"
#include "tables/table/TableOffsets.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QPainter;

namespace vto {

class ListEndLoader;
class RowActionsHost;
class RowSurface;
class TableHeader;
class TableListView;
class TileList;
struct TileMove;

// What every table shares whatever its row type: the card with its pinned, sortable header,
// columns fitted to the width, placeholder rows while the first page loads, the empty view,
// hover with the hovered row's actions, and the next page at the end of the list. Rows draw
// through a tile list when the table fills its container with a fixed row height, and
// through a plain scrolling list otherwise. `VtoTable<Row>` holds the rows.
//
// Pieces of cells may answer the pointer (`CellBuilder::target`, `tooltip`, `tick`): the
// table finds them with the layout the rows were painted with, shows their pointer shape and
// tooltip, and gives a click on a target to the screen instead of the row. Pieces may move
// (`CellBuilder::animate`); only their areas repaint, on the app's frame clock, while they are
// in view. The rows are seen by assistive technology and walked with the keyboard
// (`RowFocus`).
//
// The screen sets what it has on every change of its store (rows, flags, sort); the table
// applies the lot once, on the next turn of the event loop, and keeps its own view state
// (hover, scroll, loader) across them.
class VtoTableBase : public QWidget, protected AccessibleRows {
  Q_OBJECT

public:
  ~VtoTableBase() override;

  // Only read while the rows are absent: placeholder rows when true, the empty view when not.
  void setLoading(bool loading);
  bool isLoading() const { return loading_; }
  // The screen fetches the next page.
  void setLoadingMore(bool loadingMore);
  bool isLoadingMore() const { return loadingMore_; }
  // True: the table takes all the height it is offered. False: its height follows its rows,
  // up to 12.
  void setFill(bool fill);
  bool fills() const { return fill_; }
  // A fixed row height; none lets rows size themselves (at least 36) and turns the tile list
  // and hover tracking by position off. A height of 0 or less, or not finite, counts as none.
  void setRowHeight(std::optional<double> height);
  std::optional<double> rowHeight() const { return rowHeight_; }
  // Makes the sortable columns' headers clickable, sorted by `sort` (none: unsorted until the
  // first click).
  void setSort(std::optional<VtoSort> sort);
  const std::optional<VtoSort> &sort() const { return sort_; }
  bool isSortable() const { return sortable_; }
  // The screen's empty view; the table takes it in.
  void setEmptyView(QWidget *view);
  // The width of the row-actions column, while the rows have actions (56 by default).
  void setActionsWidth(double width);
  double actionsWidth() const { return actionsWidth_; }
  // True: the columns take the widths their rules give, whatever their cells hold (a fixed
  // column exactly its width, the flexible ones sharing the free width evenly), instead of
  // spare width going first to cut texts. Off by default.
  void setWidthsByRule(bool byRule);
  bool widthsByRule() const { return widthsByRule_; }

  // Applies what was set at once instead of on the next turn of the event loop.
  void sync();

  // View state, for the screens and tests.
  const RowPointer &pointer() const { return pointer_; }
  const TableLoadMore &loadMore() const { return *loadMore_; }
  const EndState &endState() const { return endState_; }
  double lastOffset() const { return lastOffset_.value; }
  std::optional<ColumnRange> shownColumns() const { return shownColumns_; }
  bool usesTiles() const;
  TileList *tileList() const;
  TableListView *listView() const;
  TableHeader *header() const;
  ListEndLoader *loader() const;
  // The hovered row's action buttons, while they show.
  QWidget *actionsWidget() const;
  // The view that draws the rows now, and the widget they are painted in.
  RowSurface *rowSurface() const;
  QWidget *rowsViewport() const;
  // The marked piece at `point` in the rows' viewport, and the one under the pointer.
  std::optional<PieceHit> pieceAt(QPoint point) const;
  const std::optional<PieceHit> &hoveredPiece() const { return pieces_.hovered(); }
  // The pointer came onto another marked piece or off every one (read `hoveredPiece()`): a
  // screen whose pieces look different under the pointer builds their cells again.
  void setOnPieceHover(std::function<void()> onHover) { onPieceHover_ = std::move(onHover); }
  // Where a marked piece of the row with `key` was painted, in the rows' viewport; none while
  // the row is not drawn.
  std::optional<QRectF> pieceRect(const QString &key, const QString &column, int piece = 0) const;
  // The row the keyboard is on, and whether its focus is drawn.
  const RowFocus &focus() const { return focus_; }
  // The width header, rows and placeholders are laid out at.
  double contentWidth() const { return contentWidth_; }
  // Every column's width rule fitted to the content width, columns left out included.
  std::vector<ColumnWidth> fittedColumns() const;
  // The sum of every column's own width, with the actions column.
  double minimumContentWidth() const;
  // The columns as they sit now: widths (0 for one left out) and whether the table is at its
  // minimum width, scrolling sideways.
  const ColumnPlan &columnPlan() const { return plan_; }
  // The ids of the columns shown, those left out for want of width not among them.
  QStringList shownColumnIds() const;
  // The height while the table follows its content.
  double fixedHeight() const;
  // How many rows show: all, or those there when the loader started.
  qsizetype shownRowCount() const;

  // Hover rules for rows of a fixed height, `y` in the rows' content (the header band at
  // its top): the row there becomes the hovered one, `notify` telling the screen.
  void hoverAt(bool notify, double y);
  // The scrolling list moved to `y`: the hover clears and comes back at the still pointer
  // about 0.1 s after the list stops.
  void scrolledVertically(double y);
  // The columns drawn while the table scrolls sideways (at its minimum width), for an offset
  // and visible width.
  void updateShownColumns(double offset, double viewport);

signals:
  // A sortable header was clicked: the table sorts by `sort` and tells the screen.
  void sortChanged(const vto::VtoSort &sort);

protected:
  explicit VtoTableBase(Clock &clock, QWidget *parent);

  // For the row-typed table.
  void setColumnInfos(std::vector<ColumnInfo> columns);
  void setHasActions(bool actions);
  // The rows or their order changed.
  void rowsChanged();
  // Rows were appended; `order` maps each new place in the display order to the place the row
  // had before (none for a new row), so the rows already shown keep their keys and view.
  void rowsAppended(const std::vector<std::optional<qsizetype>> &order);
  // Rows were appended after the rows from place `from` on, every earlier row keeping its
  // place: only the new rows are asked for their keys.
  void rowsAppendedAtEnd(qsizetype from);
  // What the rows' cells read changed (the rows themselves did not): every cell is made again.
  void cellsChanged();
  void requestSync();
  const QStringList &keys() const { return keys_; }

  virtual std::optional<qsizetype> rowTotal() const = 0;
  virtual QString keyAt(qsizetype index) const = 0;
  virtual TableRow makeRow(qsizetype index,
                           const std::shared_ptr<const RowLayout> &layout) const = 0;
  // A row made only for its cells' natural widths, without the marks a drawn row carries.
  virtual TableRow measureRow(qsizetype index,
                              const std::shared_ptr<const RowLayout> &layout) const {
    return makeRow(index, layout);
  }
  // Makes rows later from the rows, their order and the columns as they stand now: a row the
  // list makes when it first draws it is the row this sync listed, whatever came since.
  virtual std::function<TableRow(qsizetype index)>
  rowMaker(std::shared_ptr<const RowLayout> layout) const = 0;
  virtual bool clickable() const = 0;
  virtual void rowClicked(qsizetype index) = 0;
  virtual void rowHovered(qsizetype index) = 0;
  virtual void pieceClicked(qsizetype index, const PieceHit &hit,
                            Qt::KeyboardModifiers modifiers) = 0;
  virtual void hoverEnded() = 0;
  virtual QString rowName(qsizetype index) const = 0;
  virtual QWidget *makeActions(qsizetype index) = 0;
  // Whether the row at `index` is no longer the row its shown actions were made from.
  virtual bool actionsOutdated(qsizetype index) const = 0;
  virtual bool canLoadMore() const = 0;
  virtual void requestMore(bool scrolled) = 0;
  // Sorts the rows again by `sort()`.
  virtual void applySort() = 0;

  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

  // Assistive technology's view of the rows.
  int accessibleRowCount() const override;
  QString accessibleRowKey(int row) const override;
  std::optional<int> accessibleRowIndex(const QString &key) const override;
  QString accessibleRowName(int row) const override;
  QRect accessibleRowRect(int row) const override;
  bool accessibleRowFocused(int row) const override;
  std::optional<int> accessibleFocusedRow() const override;
  void accessibleRowPress(int row) override;
  std::vector<AccessibleTick> accessibleTicks(int row) const override;
  void accessibleTickPress(int row, int tick) override;

private:
  std::unique_ptr<TableLoadMore> makeLoadMore(bool settled);
  // A sync for the table's own size or scroll, nothing the screen set.
  void requestLayoutSync();
  // Takes the table's own parts back from a path that goes, then deletes it.
  void retire(QWidget *path);
  QRect contentArea() const;
  void syncTiles(const std::shared_ptr<const RowLayout> &layout, qsizetype shown);
  void syncList(const std::shared_ptr<const RowLayout> &layout, qsizetype shown);
  std::shared_ptr<const TableCell> cellAt(int index, const std::shared_ptr<const RowLayout> &layout,
                                          qsizetype shown) const;
  void onTileMoved(const TileMove &move);
  void onTilePointer(std::optional<double> y, bool scrolling);
  void onListPointer(std::optional<double> y, std::optional<int> row);
  void onListEnd(const std::optional<AtBottom::End> &old, const AtBottom::End &now);
  void onFooterShown();
  void onSortClicked(int column);
  void rowLookChanged(const QString &key);
  void updateActions();
  void placeActions();
  std::optional<qsizetype> locate(const QString &key, qsizetype hint) const;
  bool listEndEnabled() const;
  // What each column's content asks for: its header and the cells of the first rows; without
  // `cells`, nothing measured (the plain width rules).
  void measureColumns(bool cells = true);
  // Whether the table is shown but lies wholly outside what the views it sits in show (a page
  // scrolled away from it): nothing of it can be painted until one of them moves or resizes.
  bool outOfView() const;
  // Measures the cells when the table next comes into view, watching it and the widgets it
  // sits in until then; forgets the watch once measured.
  void measureWhenInView();
  void stopWatchingView();
  // Measures the cells now if a move, resize, showing or paint of the table or a widget it sits
  // in brought it into view.
  void viewMayHaveChanged(QEvent::Type type);
  void adoptSurface(QAbstractScrollArea *path);
  void releaseSurface(QAbstractScrollArea *path);
  // The pointer left the rows (not scrolled from under them).
  void leftRows();
  std::vector<MarkedPiece> keyTargets(qsizetype index) const;
  void pressTarget(qsizetype index, const MarkedPiece &mark);
  void decorate(QPainter &painter, int row, const QRectF &rect) const;
  // Keeps the first row in view where it stands while rows are merged in above it.
  struct ViewAnchor {
    QString key;
    int top = 0;
    qsizetype row = -1; // where the row stood, looked at first
  };
  std::optional<ViewAnchor> viewAnchor() const;
  void restoreAnchor(const std::optional<ViewAnchor> &anchor);

  Clock &clock_;
  std::vector<ColumnInfo> columns_;
  bool hasActions_ = false;
  double actionsWidth_;
  bool widthsByRule_ = false;
  bool loading_ = false;
  bool loadingMore_ = false;
  bool fill_ = true;
  std::optional<double> rowHeight_;
  bool sortable_ = false;
  std::optional<VtoSort> sort_;
  QStringList keys_;
  // The first this many keys stand as the row surface last got them.
  qsizetype keysKept_ = 0;
  // The first this many rows' cells stand as the scrolling list last made them, at the layout
  // it last got, out of the rows it showed then. They are kept only when the one change since
  // is rows appended at the end: any other sync makes every cell again, so that cells reading
  // the screen's state follow it.
  qsizetype listCellsKept_ = 0;
  bool listAppending_ = false;
  std::shared_ptr<const RowLayout> listLayout_;
  qsizetype listShown_ = 0;

  // View state
  bool synced_ = false;
  bool syncPending_ = false;
  bool syncing_ = false;
  std::optional<bool> loadingMoreChange_;
  std::optional<ColumnRange> shownColumns_;
  OffsetBox lastOffset_;
  EndState endState_;
  RowPointer pointer_;
  std::unique_ptr<TableLoadMore> loadMore_;
  TaskHandle watcher_;
  double contentWidth_ = 0;
  double offeredWidth_ = -1;
  std::vector<ColumnDemand> demands_;
  // The cells are still to be measured: set by a change until a sync measures them, which it
  // puts off while the table is out of view (the columns then stand by their width rules).
  bool demandsStale_ = true;
  // The table and the widgets it sits in, watched for the table coming into view.
  std::vector<QPointer<QWidget>> viewWatched_;
  // The rows the columns were last measured with, every column built: until anything the
  // cells read changes, or a sync after the screen set anything, a row drawn with every column
  // takes its built row rather than being built again. A sync for the table's own size or
  // scroll alone keeps them.
  mutable std::vector<std::optional<TableRow>> measured_;
  // The screen set something since the last sync (not only the table's size or scroll).
  bool toldSinceSync_ = false;
  ColumnPlan plan_;
  QStringList columnIds_;
  std::shared_ptr<const RowLayout> layout_;
  std::optional<QString> enteredRow_;
  std::optional<QString> endPartKey_;
  std::optional<QString> actionsKey_;
  bool hoverTold_ = false;
  bool appended_ = false;
  std::function<void()> onPieceHover_;
  PiecePointer pieces_;
  RowFocus focus_;
  RowsAccessibility *accessibility_ = nullptr;

  QPointer<TableHeader> header_;
  QPointer<TileList> tiles_;
  QPointer<TableListView> list_;
  QPointer<ListEndLoader> loader_;
  QPointer<QWidget> empty_;
  QPointer<RowActionsHost> actionsHost_;
};

namespace detail {

template <typename Row>
concept HasId = requires(const Row &row) {
  row.id;
};

// A row's key: its `id`, as text.
template <typename Row> QString defaultRowKey(const Row &row) {
  if constexpr (HasId<Row>) {
    using Id = std::decay_t<decltype(row.id)>;
    if constexpr (std::is_convertible_v<Id, QString>) {
      return row.id;
    } else if constexpr (std::is_integral_v<Id>) {
      return QString::number(row.id);
    } else {
      return QString(row.id);
    }
  } else {
    static_assert(HasId<Row>, "rows without an id need setRowKey");
    return {};
  }
}

} // namespace detail

// The table of a list screen over rows of type `Row`. Rows are identified by their `id`
// (or by `setRowKey`), sorted once whenever they or the sort are set.
template <typename Row> class VtoTable final : public VtoTableBase {
public:
  explicit VtoTable(QList<VtoColumn<Row>> columns, QWidget *parent = nullptr,
                    Clock &clock = Clock::system())
      : VtoTableBase(clock, parent) {
    if constexpr (detail::HasId<Row>) {
      key_ = &detail::defaultRowKey<Row>;
    }
    setColumns(std::move(columns));
  }

  void setColumns(QList<VtoColumn<Row>> columns) {
    columns_ = std::move(columns);
    std::vector<ColumnInfo> infos;
    infos.reserve(size_t(columns_.size()));
    for (const VtoColumn<Row> &column : columns_) {
      infos.push_back(column.info());
    }
    setColumnInfos(std::move(infos));
    resort();
  }

  // The loaded rows in the store's order (none: not loaded yet); they show sorted.
  void setRows(std::optional<QList<Row>> rows) {
    rows_ = std::move(rows);
    resort();
  }
  // Adds a page of rows after the loaded ones, as if they had come with them: the rows shown
  // keep their prepared pictures and their place in view; only the new rows are sorted, then
  // merged in by the same ordering. Before any rows, it sets them.
  void appendRows(QList<Row> more) {
    if (!rows_) {
      setRows(std::move(more));
      return;
    }
    const int from = int(rows_->size());
    rows_->append(std::move(more));
    const VtoColumn<Row> *column = sortColumn();
    if (column == nullptr) {
      // Unsorted, the new rows go after the others and nothing else moves.
      for (int i = from; i < int(rows_->size()); ++i) {
        order_.push_back(i);
      }
      rowsAppendedAtEnd(from);
      return;
    }
    for (int i = from; i < int(rows_->size()); ++i) {
      sortKeys_.push_back(column->sortValue((*rows_)[i]));
    }
    std::vector<int> order = mergeOrder(sortKeys_, order_, sort()->ascending);
    // Where each row stood in the old display order, found through its incoming place.
    std::vector<qsizetype> placeOf(size_t(from), -1);
    for (size_t p = 0; p < order_.size(); ++p) {
      placeOf[size_t(order_[p])] = qsizetype(p);
    }
    std::vector<std::optional<qsizetype>> before;
    before.reserve(order.size());
    for (int incoming : order) {
      before.push_back(incoming < from ? std::optional(placeOf[size_t(incoming)]) : std::nullopt);
    }
    order_ = std::move(order);
    rowsAppended(before);
  }
  const std::optional<QList<Row>> &rows() const { return rows_; }
  // The row at a place in the display order.
  const Row &rowAt(qsizetype index) const { return (*rows_)[order_[size_t(index)]]; }
  qsizetype rowCount() const { return rows_ ? rows_->size() : 0; }

  void setRowKey(std::function<QString(const Row &)> key) {
    key_ = std::move(key);
    rowsChanged();
  }
  void setOnRowClick(std::function<void(const Row &)> onClick) {
    onClick_ = std::move(onClick);
    requestSync();
  }
  void setOnRowHover(std::function<void(const Row &)> onHover) { onHover_ = std::move(onHover); }
  // The pointer left the rows after hovering one.
  void setOnHoverEnd(std::function<void()> onHoverEnd) { onHoverEnd_ = std::move(onHoverEnd); }
  // A click on a click target of a cell (`CellBuilder::target`, `tick`), with the row, the
  // piece and the Shift and Ctrl keys held; a click anywhere else stays the row's click.
  void setOnPieceClick(
      std::function<void(const Row &, const PieceHit &, Qt::KeyboardModifiers)> onPieceClick) {
    onPieceClick_ = std::move(onPieceClick);
  }
  // What assistive technology calls each row.
  void setRowName(std::function<QString(const Row &)> name) { rowName_ = std::move(name); }
  // Pages: the table asks for the next page at the end of its rows, with whether the list
  // was scrolled to get there.
  void setOnLoadMore(std::function<void(bool scrolled)> onLoadMore) {
    onLoadMore_ = std::move(onLoadMore);
    requestSync();
  }
  void setIsSelected(std::function<bool(const Row &)> isSelected) {
    isSelected_ = std::move(isSelected);
    cellsChanged();
  }
  // The hovered row's action buttons; their presence adds the actions column.
  void setActions(std::function<QWidget *(const Row &)> actions) {
    actions_ = std::move(actions);
    setHasActions(bool(actions_));
  }

protected:
  std::optional<qsizetype> rowTotal() const override {
    return rows_ ? std::optional(rows_->size()) : std::nullopt;
  }
  QString keyAt(qsizetype index) const override { return key_ ? key_(rowAt(index)) : QString(); }
  TableRow makeRow(qsizetype index, const std::shared_ptr<const RowLayout> &layout) const override {
    return buildRow(rowAt(index), columns_, isSelected_, layout);
  }
  TableRow measureRow(qsizetype index,
                      const std::shared_ptr<const RowLayout> &layout) const override {
    return buildRow(rowAt(index), columns_, isSelected_, layout, true);
  }
  std::function<TableRow(qsizetype index)>
  rowMaker(std::shared_ptr<const RowLayout> layout) const override {
    return [rows = rows_.value_or(QList<Row>{}), order = order_, columns = columns_,
            isSelected = isSelected_, layout = std::move(layout)](qsizetype index) {
      return buildRow(rows[order[size_t(index)]], columns, isSelected, layout);
    };
  }
  bool clickable() const override { return bool(onClick_); }
  void rowClicked(qsizetype index) override {
    if (onClick_) {
      onClick_(rowAt(index));
    }
  }
  void rowHovered(qsizetype index) override {
    if (onHover_) {
      onHover_(rowAt(index));
    }
  }
  void pieceClicked(qsizetype index, const PieceHit &hit,
                    Qt::KeyboardModifiers modifiers) override {
    if (onPieceClick_) {
      onPieceClick_(rowAt(index), hit, modifiers);
    }
  }
  void hoverEnded() override {
    if (onHoverEnd_) {
      onHoverEnd_();
    }
  }
  QString rowName(qsizetype index) const override {
    return rowName_ ? rowName_(rowAt(index)) : keyAt(index);
  }
  QWidget *makeActions(qsizetype index) override {
    if (!actions_) {
      return nullptr;
    }
    if constexpr (std::equality_comparable<Row>) {
      actionsRow_ = rowAt(index);
    }
    return actions_(rowAt(index));
  }
  bool actionsOutdated(qsizetype index) const override {
    if constexpr (std::equality_comparable<Row>) {
      return !actionsRow_ || !(*actionsRow_ == rowAt(index));
    } else {
      return false;
    }
  }
  bool canLoadMore() const override { return bool(onLoadMore_); }
  void requestMore(bool scrolled) override {
    if (onLoadMore_) {
      onLoadMore_(scrolled);
    }
  }
  void applySort() override { resort(); }

private:
  static TableRow buildRow(const Row &row, const QList<VtoColumn<Row>> &columns,
                           const std::function<bool(const Row &)> &isSelected,
                           const std::shared_ptr<const RowLayout> &layout, bool measuring = false) {
    TableRow made;
    made.layout = layout;
    made.cells.resize(size_t(columns.size()));
    for (int c = layout->shownFrom; c < layout->shownTo && c < columns.size(); ++c) {
      const bool left = size_t(c) < layout->left.size() && layout->left[size_t(c)];
      if (columns[c].cell && !left) {
        CellBuilder builder(measuring);
        columns[c].cell(builder, row);
        made.cells[size_t(c)] = builder.take();
        for (MarkedPiece &mark : builder.takeMarks()) {
          mark.column = c;
          made.marks.push_back(std::move(mark));
        }
      }
    }
    made.selected = isSelected && isSelected(row);
    return made;
  }

  // The sorted column with its key, if the rows are sorted.
  const VtoColumn<Row> *sortColumn() const {
    if (!sort()) {
      return nullptr;
    }
    const auto it = std::ranges::find(columns_, sort()->column, &VtoColumn<Row>::id);
    return it != columns_.end() && it->sortValue ? &*it : nullptr;
  }

  void resort() {
    order_.clear();
    sortKeys_.clear();
    if (rows_) {
      if (const VtoColumn<Row> *column = sortColumn()) {
        sortKeys_.reserve(size_t(rows_->size()));
        for (const Row &row : *rows_) {
          sortKeys_.push_back(column->sortValue(row));
        }
        order_ = sortOrder(sortKeys_, sort()->ascending);
      } else {
        order_.resize(size_t(rows_->size()));
        for (int i = 0; i < int(order_.size()); ++i) {
          order_[size_t(i)] = i;
        }
      }
    }
    rowsChanged();
  }

  QList<VtoColumn<Row>> columns_;
  std::optional<QList<Row>> rows_;
  std::vector<int> order_;
  // Each row's key in the sorted column, in incoming order; empty while unsorted.
  std::vector<VtoSortValue> sortKeys_;
  std::function<QString(const Row &)> key_;
  std::function<void(const Row &)> onClick_;
  std::function<void(const Row &)> onHover_;
  std::function<void()> onHoverEnd_;
  std::function<void(const Row &, const PieceHit &, Qt::KeyboardModifiers)> onPieceClick_;
  std::function<QString(const Row &)> rowName_;
  std::function<void(bool)> onLoadMore_;
  std::function<bool(const Row &)> isSelected_;
  std::function<QWidget *(const Row &)> actions_;
  // The row the shown actions were made from, for rows that compare.
  std::optional<Row> actionsRow_;
};

} // namespace vto
