#pragma once

#include "design/foundation/Tokens.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;

namespace vto {

// A row's paint made ready once for one scheme: texts laid out, colours resolved. Painting
// it lays out nothing.
class TilePaint {
public:
  virtual ~TilePaint();

  // Paints the row into `row`; `lit` while the row is under the pointer. Parts of the row
  // outside `exposed` may be skipped.
  virtual void paint(QPainter &painter, const QRectF &row, bool lit,
                     const QRect &exposed) const = 0;
  // The parts of the row that move while motion is on (a pulsing dot), relative to the row's
  // top left corner: they repaint on every frame while the row is in view. None by default.
  virtual const std::vector<QRectF> &motionAreas() const;
  // Whether painting the row into `exposed` covers every pixel of the row there with opaque
  // pixels of its own, so that nothing need be painted under it. False by default.
  virtual bool covers(const QRectF &row, const QRect &exposed) const;
};

// What one row of a tile list shows: a plain value that compares equal when it would paint
// the same, so a tile is made again only when its cell or the scheme changed.
class TileCell {
public:
  virtual ~TileCell();

  virtual bool equals(const TileCell &other) const = 0;
  virtual std::unique_ptr<TilePaint> prepare(ColorScheme scheme) const = 0;
};

// One scroll report of a tile list.
struct TileMove {
  double x = 0; // horizontal offset of the visible area
  double y = 0; // vertical offset of the visible area
  QSizeF viewport;
  double contentHeight = 0; // rows, header and footer; never raised to the viewport
  double speed = 0;         // points per second, never negative

  // How much content lies below the visible area.
  double left() const { return contentHeight - (y + viewport.height()); }
  // At most 24 points remain below, and either nothing does or the list has been scrolled:
  // an unscrolled list with a little content below is not at its end.
  bool atEnd() const;

  friend bool operator==(const TileMove &, const TileMove &) = default;
};

} // namespace vto
