#pragma once

#include "design/controls/ScrollIndicator.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Tokens.h"
#include "tables/table/RowSurface.h"
#include "tables/table/TableCell.h"
#include "tables/table/TableOffsets.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

class RepeatingAnimation;
class RowMotion;

// The table's scrolling list for everything the tile list does not draw: placeholder rows
// while the first page loads, the empty view, and rows of natural height or in a table that
// follows its content. It paints its rows itself under a pinned header, followed by the
// table's end-of-list part, and reports its offsets, the end of the list and the pointer.
// Moving parts of the rows in view (a pulsing dot) repaint alone on the app's frame clock.
class TableListView final : public QAbstractScrollArea, public RowSurface {
  Q_OBJECT

public:
  enum class Content { placeholders, rows, empty };

  struct Inputs {
    Content content = Content::empty;
    int placeholders = 0;
    double placeholderHeight = 0;
    std::function<void(QPainter &, const QRectF &, ColorScheme, std::optional<double> shimmer)>
        skeleton;
    QStringList keys;
    std::function<std::shared_ptr<const TableCell>(int row)> cell;
    // The first this many rows are the previous inputs' first rows with the same cells, at the
    // same scheme: they keep their cells, places and paints, and only the rows after them are
    // asked for theirs, so a page appended costs its own rows.
    int keptRows = 0;
    double rowHeight = 0; // 0: each row takes its natural height
    double contentWidth = 0;
    double headerHeight = 0;
    QWidget *header = nullptr;
    QWidget *footer = nullptr; // after the rows
    double footerHeight = 0;
    double footerX = 0; // where the footer sits across the content
    double footerWidth = 0;
    // Guarded: the table may delete its empty view, when it swaps it, before it hands over
    // the next one, and a resize in between lays out what is held.
    QPointer<QWidget> empty;
    double emptyPadding = 0;
    std::function<std::optional<int>(int row)> rise;
    std::function<bool(const QString &key)> isLit; // the row under the pointer
    std::function<void(double x)> horizontalOffset;
    std::function<void(double y)> verticalOffset;
    std::function<void(const std::optional<AtBottom::End> &old, const AtBottom::End &now)>
        endChanged;
    // The pointer's y in the list's content (the header band at its top) and the row under
    // it; none when it left.
    std::function<void(std::optional<double> y, std::optional<int> row)> pointer;
    std::function<void(int row)> clicked;
    std::function<void()> footerShown;
    // Drawn over a row after its paint (the keyboard focus), with the row's rectangle.
    std::function<void(QPainter &, int row, const QRectF &rect)> decorate;
  };

  explicit TableListView(QWidget *parent = nullptr);
  ~TableListView() override;

  void setInputs(Inputs inputs);
  const Inputs &inputs() const { return list_; }
  void setCornerRadius(double radius);

  QRect rowRect(int row) const override; // in the viewport
  std::optional<int> rowAt(double contentY) const;
  QWidget *rowsViewport() const override { return viewport(); }
  std::optional<int> rowAtPoint(QPoint point) const override;
  // The row's paint, made now if it was not yet drawn; the paint reuses it.
  const TilePaint *rowPaint(int row) const override;
  std::pair<int, int> visibleRows() const override;
  // Whether the row's cell was made: rows of one height are made when first drawn.
  bool isMade(int row) const;
  void revealRow(int row) override;
  // Moving parts of the rows in view repaint on the frame clock.
  bool isAnimating() const;
  double contentHeight() const { return contentHeight_; }
  void repaintKey(const QString &key);
  bool isShimmering() const;

protected:
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  double scrollX() const;
  double scrollY() const;
  QRect bottomBand() const;
  // A row's height in the content.
  double rowExtent(const TableCell *cell) const;
  void relayout();
  void placeChildren();
  void checkEnd();
  void checkFooter();
  void applyMask();
  ScrollIndicator indicator(Qt::Orientation orientation) const;
  std::vector<QRect> motionAreas() const;

  Inputs list_;
  ColorScheme scheme_ = ColorScheme::light;
  // The row's cell, made now if it was not yet.
  const std::shared_ptr<const TableCell> &cellOf(int row) const;

  // Made when a row is first drawn or pointed at, or at once where rows take their natural
  // heights; none until then.
  mutable std::vector<std::shared_ptr<const TableCell>> cells_;
  // A row's cell of the inputs before, while its paint waits to be checked against the new.
  mutable std::vector<std::shared_ptr<const TableCell>> carried_;
  // Made when a row is first drawn or pointed at.
  mutable std::vector<std::unique_ptr<TilePaint>> paints_;
  std::vector<double> tops_; // each row's top in the content, then the rows' bottom
  QHash<QString, int> indexOf_;
  QHash<QString, double> riseStart_; // rows seen, with when their rise began (-1: none)
  FrameClock::Subscription riseTick_;
  RepeatingAnimation *shimmer_;
  RowMotion *motion_;
  double contentHeight_ = 0;
  double cornerRadius_ = 0;
  std::optional<AtBottom::End> end_;
  bool footerInView_ = false;
  std::optional<int> pressed_;
  std::optional<std::pair<Qt::Orientation, std::pair<double, int>>> dragging_;
  QPointer<QWidget> header_;
  QPointer<QWidget> footer_;
  QPointer<QWidget> empty_;
};

} // namespace vto
