/*
 * Lays out, paints and hit-tests one row of column headers. setColumns is the way in: it takes
 * over the columns, widths and sort, matches the custom views to their column ids and places them.
 * Painting and pointer handling then read that state through the same two tests, shows and
 * sortsBy, so a column that is left out or has its own view is neither drawn nor clickable as a
 * sort control. A sort click is reported through the callback, and sort_ changes when setColumns
 * is next called.
 */
#include "tables/table/TableHeader.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/TableMetrics.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vto {

TableHeader::TableHeader(QWidget *parent) : QWidget(parent) {
  setMouseTracking(true);
  setFixedHeight(int(TableMetrics::headerHeight));
}

void TableHeader::setColumns(std::vector<ColumnInfo> columns, ColumnStrip strip, bool sortable,
                             std::optional<VtoSort> sort) {
  // The table sets its columns on every sync (a page appended, say): the header draws again
  // only when what it draws changed.
  const auto hoveredBefore = hovered_;
  // Compared before the moves below empty the arguments. Views are compared by presence alone, so
  // a different factory for a column whose view is kept causes no repaint.
  const bool same =
      strip == strip_ && sortable == sortable_ && sort == sort_ &&
      std::ranges::equal(columns, columns_, [](const ColumnInfo &a, const ColumnInfo &b) {
        return a.id == b.id && a.header == b.header && a.align == b.align &&
               a.sortable == b.sortable && bool(a.headerView) == bool(b.headerView);
      });
  columns_ = std::move(columns);
  strip_ = std::move(strip);
  sortable_ = sortable;
  sort_ = std::move(sort);
  // Custom header views are made once per column and kept while the column stays.
  QHash<QString, QPointer<QWidget>> kept;
  for (const ColumnInfo &column : columns_) {
    if (!column.headerView) {
      continue;
    }
    // Taking the view out of views_ leaves behind just the views whose columns are gone, and the
    // loop after this one deletes those.
    QPointer<QWidget> view = views_.take(column.id);
    if (!view) {
      view = column.headerView(this);
      if (view) {
        view->setParent(this);
        view->show();
      }
    }
    kept.insert(column.id, view);
  }
  for (const QPointer<QWidget> &gone : std::as_const(views_)) {
    delete gone.data();
  }
  views_ = std::move(kept);
  // The hovered index may now point at a column that is missing, hidden or no longer sortable.
  if (hovered_ && !sortsBy(*hovered_)) {
    hovered_.reset();
  }
  // Runs even when nothing drawn has changed, because widths set here also decide where the views
  // stand.
  placeViews();
  if (!same || hovered_ != hoveredBefore) {
    update();
  }
}

// A width of zero marks a column left out. The sign is tested before the cast, as a negative index
// would become a huge size_t.
bool TableHeader::shows(int column) const {
  return column >= 0 && size_t(column) < strip_.widths.size() && strip_.widths[size_t(column)] > 0;
}

bool TableHeader::sortsBy(int column) const {
  return sortable_ && shows(column) && column < int(columns_.size()) &&
         columns_[size_t(column)].sortable && !columns_[size_t(column)].headerView;
}

// The index must be valid, since it is not checked here. The direction stays empty unless the
// table is sorted by this column.
SortHeader TableHeader::sortHeader(int column) const {
  const ColumnInfo &info = columns_[size_t(column)];
  SortHeader header{info.header, info.align == ColumnAlign::end, std::nullopt, hovered_ == column};
  if (sort_ && sort_->column == info.id) {
    header.ascending = sort_->ascending;
  }
  return header;
}

QRectF TableHeader::titleRect(int column) const {
  return strip_.titleRect(column, QRectF(0, 0, strip_.width, height()));
}

std::optional<int> TableHeader::sortControlAt(const QPointF &point) const {
  const QRectF row(0, 0, strip_.width, height());
  for (int i = 0; i < int(columns_.size()); ++i) {
    // The hit area is the label's rectangle and not the whole cell, so empty space beside a title
    // does not sort.
    if (sortsBy(i) && sortHeader(i).labelRect(strip_.titleRect(i, row)).contains(point)) {
      return i;
    }
  }
  return std::nullopt;
}

void TableHeader::placeViews() {
  const QRectF row(0, 0, strip_.width, height());
  for (int i = 0; i < int(columns_.size()); ++i) {
    if (QWidget *view = views_.value(columns_[size_t(i)].id)) {
      view->setVisible(shows(i)); // a column left out shows no header
      // Like a title, a view may reach into the inset on the side away from its alignment: a
      // narrow column that the table has no room to widen still shows its view whole.
      const QRectF cell = strip_.titleRect(i, row);
      // A view never outgrows its cell: a hint of 80 by 20 in a cell 60 by 32 becomes 60 by 20.
      const QSize hint = view->sizeHint().boundedTo(cell.size().toSize());
      const double x =
          columns_[size_t(i)].align == ColumnAlign::end ? cell.right() - hint.width() : cell.left();
      view->setGeometry(QRect(int(std::lround(x)),
                              int(std::lround(cell.center().y() - hint.height() / 2.0)),
                              hint.width(), hint.height()));
    }
  }
}

void TableHeader::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  const QRectF row(0, 0, width(), height());
  TablePainters::headerBackground(painter, row, scheme);
  for (int i = 0; i < int(columns_.size()); ++i) {
    const ColumnInfo &column = columns_[size_t(i)];
    if (column.headerView || !shows(i)) {
      continue; // the view draws itself; a column left out has no header
    }
    const QRectF cell = strip_.titleRect(i, row);
    if (sortsBy(i)) {
      sortHeader(i).paint(painter, cell, scheme);
    } else {
      TablePainters::headerTitle(painter, cell, column.header, column.align, scheme);
    }
  }
}

void TableHeader::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeViews();
}

// Mouse moves arrive constantly, so an unchanged column returns early without a repaint.
void TableHeader::setHovered(std::optional<int> column) {
  if (column == hovered_) {
    return;
  }
  hovered_ = column;
  applyPointer(this, column ? VtoCursor::link : VtoCursor::arrow);
  update();
}

void TableHeader::mouseMoveEvent(QMouseEvent *event) {
  setHovered(sortControlAt(event->position()));
  QWidget::mouseMoveEvent(event);
}

void TableHeader::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton ? sortControlAt(event->position()) : std::nullopt;
  event->accept();
}

void TableHeader::mouseReleaseEvent(QMouseEvent *event) {
  // Cleared before the callback runs, so a press counts for one release at most. The release must
  // land on the control that was pressed.
  const auto pressed = std::exchange(pressed_, std::nullopt);
  if (pressed && sortControlAt(event->position()) == pressed && sortClicked) {
    sortClicked(*pressed);
  }
  event->accept();
}

void TableHeader::leaveEvent(QEvent *event) {
  setHovered(std::nullopt);
  QWidget::leaveEvent(event);
}

} // namespace vto
