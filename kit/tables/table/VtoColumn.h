#pragma once

#include "tables/table/TableCell.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/VtoSort.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vto {

// What the table needs of a column whatever its row type.
struct ColumnInfo {
  QString id;
  QString header;
  ColumnWidth width;
  ColumnAlign align = ColumnAlign::start;
  double skeleton = 0.5;
  // Makes the custom header content; when set it replaces the title and the sort control.
  std::function<QWidget *(QWidget *parent)> headerView;
  bool sortable = false;
  std::optional<int> leaveOut;
};

// One column of a table of `Row`s: its identity, title, width rule, alignment, the painter of
// its cells, the share of the cell its placeholder bar covers, and optionally a custom header
// and a sort key. Screens describe their tables as a list of these:
//
//   VtoColumn<Campaign>("name", "Name", ColumnWidth::flex(220), ColumnAlign::start, 0.5,
//                       [](CellBuilder &cell, const Campaign &c) { cell.rowName(c.name); })
//       .sortedBy([](const Campaign &c) { return VtoSortValue::text(c.name); })
template <typename Row> struct VtoColumn {
  using Cell = std::function<void(CellBuilder &, const Row &)>;
  using SortKey = std::function<VtoSortValue(const Row &)>;
  using HeaderView = std::function<QWidget *(QWidget *parent)>;

  QString id;
  QString header;
  ColumnWidth width;
  ColumnAlign align = ColumnAlign::start;
  Cell cell;
  double skeleton = 0.5;
  HeaderView headerView;
  SortKey sortValue;
  // Set for a column the table may leave out when it is too narrow for every column: such
  // columns go in descending order, before the table scrolls sideways.
  std::optional<int> leaveOut;

  VtoColumn(QString id, QString header, ColumnWidth width, ColumnAlign align, double skeleton,
            Cell cell)
      : id(std::move(id)), header(std::move(header)), width(width), align(align),
        cell(std::move(cell)), skeleton(skeleton) {}

  // A column whose header shows a view of its own instead of a title and sort control.
  static VtoColumn withHeader(QString id, ColumnWidth width, ColumnAlign align, double skeleton,
                              HeaderView header, Cell cell) {
    VtoColumn column(std::move(id), QString(), width, align, skeleton, std::move(cell));
    column.headerView = std::move(header);
    return column;
  }

  // The same column, sortable by `key`; an earlier key is replaced.
  VtoColumn sortedBy(SortKey key) const {
    VtoColumn copy = *this;
    copy.sortValue = std::move(key);
    return copy;
  }

  // The same column, left out at `order` when the table cannot show every column.
  VtoColumn optional(int order) const {
    VtoColumn copy = *this;
    copy.leaveOut = order;
    return copy;
  }

  ColumnInfo info() const {
    return ColumnInfo{id, header, width, align, skeleton, headerView, bool(sortValue), leaveOut};
  }
};

// The display order of `rows` (positions into them) for `sort`: the incoming order when there
// is no sort, or it names no column or one without a key. Each row's key is read once.
template <typename Row>
std::vector<int> sortOrder(const QList<Row> &rows, const QList<VtoColumn<Row>> &columns,
                           const std::optional<VtoSort> &sort) {
  const VtoColumn<Row> *column = nullptr;
  if (sort) {
    for (const VtoColumn<Row> &c : columns) {
      if (c.id == sort->column) {
        column = &c;
        break;
      }
    }
  }
  if (column == nullptr || !column->sortValue) {
    std::vector<int> order(size_t(rows.size()));
    for (int i = 0; i < int(order.size()); ++i) {
      order[size_t(i)] = i;
    }
    return order;
  }
  std::vector<VtoSortValue> keys;
  keys.reserve(size_t(rows.size()));
  for (const Row &row : rows) {
    keys.push_back(column->sortValue(row));
  }
  return sortOrder(keys, sort->ascending);
}

// The rows in display order for `sort`; absent rows stay absent.
template <typename Row>
std::optional<QList<Row>> sortRows(const std::optional<QList<Row>> &rows,
                                   const QList<VtoColumn<Row>> &columns,
                                   const std::optional<VtoSort> &sort) {
  if (!rows || !sort) {
    return rows;
  }
  QList<Row> sorted;
  sorted.reserve(rows->size());
  for (int i : sortOrder(*rows, columns, sort)) {
    sorted.append((*rows)[i]);
  }
  return sorted;
}

// The sort after a click on `column`'s header.
template <typename Row>
VtoSort nextSort(const VtoColumn<Row> &column, const std::optional<VtoSort> &current) {
  return nextSort(column.id, column.align, current);
}

} // namespace vto
