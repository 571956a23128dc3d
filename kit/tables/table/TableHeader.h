#pragma once

#include "tables/table/TablePainters.h"
#include "tables/table/VtoColumn.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

// The header row of a table: 32 high on the header fill with a line under it, one cell per
// column (a custom header view, a sort control, or the plain title), and the empty slot over
// the row actions. Clicking a sort control calls `sortClicked` with the column's index.
class TableHeader final : public QWidget {
  Q_OBJECT

public:
  explicit TableHeader(QWidget *parent = nullptr);

  // The columns as the table shows them, the widths they are laid out at, and the sort (none
  // while the table cannot sort).
  void setColumns(std::vector<ColumnInfo> columns, ColumnStrip strip, bool sortable,
                  std::optional<VtoSort> sort);

  std::function<void(int column)> sortClicked;

  // Where a column's title may stand.
  QRectF titleRect(int column) const;
  // The sort control under `point`, if any.
  std::optional<int> sortControlAt(const QPointF &point) const;
  std::optional<int> hoveredColumn() const { return hovered_; }
  // The custom header view of a column, once made.
  QWidget *headerView(const QString &column) const { return views_.value(column); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  bool shows(int column) const;
  bool sortsBy(int column) const;
  SortHeader sortHeader(int column) const;
  void placeViews();
  void setHovered(std::optional<int> column);

  std::vector<ColumnInfo> columns_;
  ColumnStrip strip_;
  bool sortable_ = false;
  std::optional<VtoSort> sort_;
  std::optional<int> hovered_;
  std::optional<int> pressed_;
  QHash<QString, QPointer<QWidget>> views_;
};

} // namespace vto
