#pragma once

#include "design/foundation/Tokens.h"
#include "tables/table/RowSurface.h"
#include "tables/table/TileCell.h"

#include <QAbstractScrollArea>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

// A long run of rows of one height that prepares only the rows in view. Each row's paint (its
// *tile*: texts laid out, colours resolved) is made from the row's cell once and kept by the
// row's key until the cell or the scheme changes; tiles of rows that left the view are reused
// for others, up to a cap. Rows without a tile yet show one shared placeholder picture. A
// display-rate timer builds the rows the user is about to meet within a part of each frame,
// and stops when nothing is left to do. A scroll step moves the pixels and paints only the
// rows it uncovers. An optional header stays pinned above the rows; an optional footer follows
// the last row. Moving parts of the rows in view (a pulsing dot) repaint alone on the app's
// frame clock.
class TileList : public QAbstractScrollArea, public RowSurface {
  Q_OBJECT

public:
  // What the owner gives on every update; the list compares it with the previous one and does
  // only the work the change needs.
  struct Inputs {
    QStringList keys; // one per row, in order
    // The first this many keys stand as in the previous inputs, rows having been appended
    // after them: the list then keeps where it found those keys.
    qsizetype keptKeys = 0;
    double rowHeight = 0;
    double contentWidth = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    QWidget *header = nullptr; // pinned above the rows; the list takes it in
    QWidget *footer = nullptr; // after the last row, kept in the visible width
    // What a row looks like before its tile is made.
    std::function<void(QPainter &, const QRectF &, ColorScheme)> placeholder;
    std::function<std::shared_ptr<const TileCell>(int row)> cell;
    // A row's place in the entrance animation when it is placed, if it rises.
    std::function<std::optional<int>(int row)> rise;
    std::function<void(const TileMove &)> moved;
    // The pointer's y in content coordinates (none when it left the rows), and whether the
    // report comes from the rows scrolling under it.
    std::function<void(std::optional<double> y, bool scrolling)> pointer;
    std::function<void(int row)> clicked;
    std::optional<QString> reveal; // a row to bring into view
    // Drawn over a row after its paint (the keyboard focus), with the row's rectangle.
    std::function<void(QPainter &, int row, const QRectF &rect)> decorate;
  };

  explicit TileList(QWidget *parent = nullptr);
  ~TileList() override;

  void setInputs(Inputs inputs);
  const Inputs &inputs() const;

  // The fill behind the rows (the card's surface by default).
  void setBackground(const ThemedColor &color);
  // Rounds the bottom corners of the rows' area, for a list inside a rounded card.
  void setCornerRadius(double radius);

  // Frames come from a timer at the display rate; tests step them by hand with `frame()`.
  void setManualFrames(bool manual);
  // The time line in seconds that speed, budgets and row costs are measured on (the shared
  // frame clock by default).
  void setTimeSource(std::function<double()> now);
  // One frame of the work loop.
  void frame();
  // The frame timer runs (or would, with manual frames).
  bool isLinkRunning() const;

  // Repaints a row whose look changed outside its cell (its hover).
  void repaintKey(const QString &key);

  // The half-open range of rows in view.
  std::pair<int, int> visibleRows() const override;
  // The rows still to build, most urgent first.
  std::vector<int> backlog() const;
  QRect rowRect(int row) const override; // in the viewport
  QWidget *rowsViewport() const override { return viewport(); }
  std::optional<int> rowAtPoint(QPoint point) const override;
  // The row's tile as drawn; null while the row shows the placeholder.
  const TilePaint *rowPaint(int row) const override;
  void revealRow(int row) override;
  // Moving parts of the rows in view repaint on the frame clock.
  bool isAnimating() const;
  QPoint scrollOffset() const;
  double contentHeight() const;
  int tileCap() const;
  int liveTileCount() const;
  int pooledTileCount() const;
  bool hasTile(const QString &key) const;
  std::optional<QString> litKey() const;
  bool hasPlaceholderPicture() const;
  double rowCost() const;
  double speed() const;
  bool isMoving() const;

protected:
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  struct Engine;
  std::unique_ptr<Engine> d_;
};

} // namespace vto
