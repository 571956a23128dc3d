#pragma once

#include "tables/layouts/VisibleBand.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <limits>
#include <optional>

namespace vto {

// The arithmetic of an evenly spaced grid of `count` fixed-height cards in reading order, as
// many columns as `width` allows at `minWidth` (at least one), the cards stretched to fill
// the row, `spacing` between cards and between rows. A row height plus spacing that is not a
// positive finite length, or any length that is not finite, makes a grid of no height in
// which nothing is placed and no card is hit; a minimum width plus spacing that is not a
// positive finite length gives one column. A `maxWidth` keeps cards from stretching past it:
// the row of cards is then narrower than `width` and stands in its middle.
class GridGeometry {
public:
  static constexpr qsizetype blockRows = 5;
  // The band the first pass covers, before any has been reported.
  static constexpr VisibleBand firstBand{0, 1000};

  struct PlacedBlock {
    qsizetype id = 0;
    double y = 0;
    // The block's cards: `count` cards from `first`.
    qsizetype first = 0;
    qsizetype count = 0;

    friend bool operator==(const PlacedBlock &, const PlacedBlock &) = default;
  };

  GridGeometry(qsizetype count, double width, double minWidth, double rowHeight, double spacing,
               double maxWidth = std::numeric_limits<double>::infinity());

  bool isUsable() const;
  qsizetype count() const { return count_; }
  double width() const { return width_; }
  qsizetype columns() const { return columns_; }
  qsizetype rows() const;
  double rowStride() const { return rowHeight_ + spacing_; }
  double blockHeight() const { return double(blockRows) * rowStride(); }
  qsizetype cardsPerBlock() const { return blockRows * columns_; }
  double cardWidth() const;
  // Where the row of cards starts: 0 unless the maximum width left room on both sides.
  double rowInset() const;
  double totalHeight() const;

  // The blocks that meet `band` (the first band when none); none while the width is 0.
  QList<PlacedBlock> place(std::optional<VisibleBand> band) const;
  // The height of a block's rows, and where its card `position` goes within it.
  double blockInnerHeight(const PlacedBlock &block) const;
  QRectF cardFrame(qsizetype position) const;

  // The card at `point`: the spacing right of and below a card counts as that card.
  std::optional<qsizetype> indexAt(QPointF point) const;

private:
  qsizetype count_;
  double width_;
  double rowHeight_;
  double spacing_;
  double maxWidth_;
  qsizetype columns_ = 1;
};

} // namespace vto
