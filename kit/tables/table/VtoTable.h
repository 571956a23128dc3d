#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "tables/table/RowPointer.h"
#include "tables/table/TableLoadMore.h"
#include "tables/table/TableOffsets.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

class ListEndLoader;
class RowActionsHost;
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
// The screen sets what it has on every change of its store (rows, flags, sort); the table
// applies the lot once, on the next turn of the event loop, and keeps its own view state
// (hover, scroll, loader) across them.
class VtoTableBase : public QWidget {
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
  // The width header, rows and placeholders are laid out at.
  double contentWidth() const { return contentWidth_; }
  std::vector<ColumnWidth> fittedColumns() const;
  double minimumContentWidth() const;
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
  // The columns drawn while the table scrolls sideways, for an offset and visible width.
  void updateShownColumns(double offset, double viewport, double width);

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
  void requestSync();
  const QStringList &keys() const { return keys_; }

  virtual std::optional<qsizetype> rowTotal() const = 0;
  virtual QString keyAt(qsizetype index) const = 0;
  virtual TableRow makeRow(qsizetype index,
                           const std::shared_ptr<const RowLayout> &layout) const = 0;
  virtual bool clickable() const = 0;
  virtual void rowClicked(qsizetype index) = 0;
  virtual void rowHovered(qsizetype index) = 0;
  virtual QWidget *makeActions(qsizetype index) = 0;
  virtual bool canLoadMore() const = 0;
  virtual void requestMore(bool scrolled) = 0;
  // Sorts the rows again by `sort()`.
  virtual void applySort() = 0;

  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  std::unique_ptr<TableLoadMore> makeLoadMore(bool settled);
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

  Clock &clock_;
  std::vector<ColumnInfo> columns_;
  bool hasActions_ = false;
  bool loading_ = false;
  bool loadingMore_ = false;
  bool fill_ = true;
  std::optional<double> rowHeight_;
  bool sortable_ = false;
  std::optional<VtoSort> sort_;
  QStringList keys_;

  // View state
  bool synced_ = false;
  bool syncPending_ = false;
  std::optional<bool> loadingMoreChange_;
  std::optional<ColumnRange> shownColumns_;
  OffsetBox lastOffset_;
  EndState endState_;
  RowPointer pointer_;
  std::unique_ptr<TableLoadMore> loadMore_;
  TaskHandle watcher_;
  double contentWidth_ = 0;
  double offeredWidth_ = -1;
  QStringList columnIds_;
  std::shared_ptr<const RowLayout> layout_;
  std::optional<QString> enteredRow_;
  std::optional<QString> endPartKey_;
  std::optional<QString> actionsKey_;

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
  // Pages: the table asks for the next page at the end of its rows, with whether the list
  // was scrolled to get there.
  void setOnLoadMore(std::function<void(bool scrolled)> onLoadMore) {
    onLoadMore_ = std::move(onLoadMore);
    requestSync();
  }
  void setIsSelected(std::function<bool(const Row &)> isSelected) {
    isSelected_ = std::move(isSelected);
    requestSync();
  }
  // The hovered row's action buttons; their presence adds the 56-point actions column.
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
    const Row &row = rowAt(index);
    TableRow made;
    made.layout = layout;
    made.cells.resize(size_t(columns_.size()));
    for (int c = layout->shownFrom; c < layout->shownTo && c < columns_.size(); ++c) {
      if (columns_[c].cell) {
        CellBuilder builder;
        columns_[c].cell(builder, row);
        made.cells[size_t(c)] = builder.take();
      }
    }
    made.selected = isSelected_ && isSelected_(row);
    return made;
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
  QWidget *makeActions(qsizetype index) override {
    return actions_ ? actions_(rowAt(index)) : nullptr;
  }
  bool canLoadMore() const override { return bool(onLoadMore_); }
  void requestMore(bool scrolled) override {
    if (onLoadMore_) {
      onLoadMore_(scrolled);
    }
  }
  void applySort() override { resort(); }

private:
  void resort() {
    order_.clear();
    if (rows_) {
      order_ = sortOrder(*rows_, columns_, sort());
    }
    rowsChanged();
  }

  QList<VtoColumn<Row>> columns_;
  std::optional<QList<Row>> rows_;
  std::vector<int> order_;
  std::function<QString(const Row &)> key_;
  std::function<void(const Row &)> onClick_;
  std::function<void(const Row &)> onHover_;
  std::function<void(bool)> onLoadMore_;
  std::function<bool(const Row &)> isSelected_;
  std::function<QWidget *(const Row &)> actions_;
};

} // namespace vto
