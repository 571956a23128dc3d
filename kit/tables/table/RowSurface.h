#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <utility>

class QWidget;

namespace vto {

class TilePaint;

// What a table asks of the view that draws its rows, whichever of its two it is: where the
// rows are, and each row's paint as it was drawn, so that the pointer and the keyboard find the
// pieces the user sees.
class RowSurface {
public:
  virtual ~RowSurface();

  // The widget the rows are painted in; points and rectangles are in its coordinates.
  virtual QWidget *rowsViewport() const = 0;
  virtual std::optional<int> rowAtPoint(QPoint point) const = 0;
  virtual QRect rowRect(int row) const = 0;
  // The row's paint, made the way it is (or will next be) drawn; null while it has none.
  virtual const TilePaint *rowPaint(int row) const = 0;
  // The half-open range of rows in view.
  virtual std::pair<int, int> visibleRows() const = 0;
  // Scrolls the row into view.
  virtual void revealRow(int row) = 0;
};

} // namespace vto
