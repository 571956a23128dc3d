/*
 * Computes where the cards of a grid go, without touching widgets. The constructor fixes the
 * column count; rows, card width, inset and height are worked out from it on each call. place()
 * picks the blocks of rows that meet a band, cardFrame() positions a card inside its block, and
 * indexAt() leads from a point in the whole grid back to a card.
 */
#include "tables/layouts/GridGeometry.h"

#include "tables/layouts/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// More columns than any screen shows; keeps the counts far from overflowing.
constexpr qsizetype columnLimit = qsizetype(1) << 20;

} // namespace

GridGeometry::GridGeometry(qsizetype count, double width, double minWidth, double rowHeight,
                           double spacing, double maxWidth)
    : count_(std::max<qsizetype>(count, 0)), width_(width), rowHeight_(rowHeight),
      spacing_(spacing), maxWidth_(maxWidth) {
  const double across = minWidth + spacing;
  if (across > 0 && std::isfinite(across) && std::isfinite(width)) {
    // n cards and n - 1 gaps fit when n * minWidth + (n - 1) * spacing <= width, hence the spacing
    // added to both sides of the division. Width 1000, minWidth 240 and spacing 16 give 1016 / 256
    // = 3.97, so 3 columns.
    columns_ = LayoutMath::clampedCount(std::trunc((width + spacing) / across), 1, columnLimit);
  }
}

bool GridGeometry::isUsable() const {
  return rowStride() > 0 && std::isfinite(rowStride()) && std::isfinite(spacing_) &&
         std::isfinite(width_);
}

qsizetype GridGeometry::rows() const {
  return isUsable() ? (count_ + columns_ - 1) / columns_ : 0;
}

double GridGeometry::cardWidth() const {
  if (!isUsable()) {
    return 0;
  }
  const double stretched =
      std::max(0.0, (width_ - double(columns_ - 1) * spacing_) / double(columns_));
  // A maximum that is not a positive length leaves the cards stretched.
  return maxWidth_ > 0 && maxWidth_ < stretched ? maxWidth_ : stretched;
}

double GridGeometry::rowInset() const {
  if (!isUsable()) {
    return 0;
  }
  // With 3 columns, spacing 16 and cards held to 300, the row is 932 wide, and a width of 1000
  // leaves 34 on each side.
  const double row = double(columns_) * cardWidth() + double(columns_ - 1) * spacing_;
  return std::max(0.0, (width_ - row) / 2);
}

double GridGeometry::totalHeight() const {
  // The last row has no spacing below it. With no rows, a positive spacing would make this
  // negative, hence the floor of 0.
  return std::max(0.0, double(rows()) * rowStride() - spacing_);
}

QList<GridGeometry::PlacedBlock> GridGeometry::place(std::optional<VisibleBand> band) const {
  QList<PlacedBlock> blocks;
  const VisibleBand covered = band.value_or(firstBand);
  if (!isUsable() || !(width_ > 0) || !std::isfinite(covered.top) ||
      !std::isfinite(covered.bottom)) {
    return blocks;
  }
  const double height = blockHeight();
  const qsizetype blockCount = (rows() + blockRows - 1) / blockRows;
  const qsizetype first = LayoutMath::clampedCount(std::floor(covered.top / height), 0, blockCount);
  const qsizetype end = LayoutMath::clampedCount(std::ceil(covered.bottom / height), 0, blockCount);
  const qsizetype perBlock = cardsPerBlock();
  for (qsizetype b = first; b < end; ++b) {
    const qsizetype from = b * perBlock;
    // The last block may be short: 40 cards in blocks of 15 leave 10 for block 2.
    blocks.append({b, double(b) * height, from, std::min(from + perBlock, count_) - from});
  }
  return blocks;
}

double GridGeometry::blockInnerHeight(const PlacedBlock &block) const {
  return double((block.count + columns_ - 1) / columns_) * rowStride();
}

QRectF GridGeometry::cardFrame(qsizetype position) const {
  const double cardWidth = this->cardWidth();
  return QRectF(rowInset() + (cardWidth + spacing_) * double(position % columns_),
                rowStride() * double(position / columns_), cardWidth, rowHeight_);
}

std::optional<qsizetype> GridGeometry::indexAt(QPointF point) const {
  const double across = cardWidth() + spacing_;
  if (!isUsable() || !(across > 0) || !std::isfinite(point.x()) || !std::isfinite(point.y())) {
    return std::nullopt;
  }
  const double row = std::trunc(point.y() / rowStride());
  // Floored: a point in the room left of the row is before the first column.
  const double column = std::floor((point.x() - rowInset()) / across);
  // Compared as doubles, before the conversions below, so that a far-off point cannot overflow the
  // index.
  if (!(row >= 0) || !(column >= 0) || column >= double(columns_) || row >= double(rows())) {
    return std::nullopt;
  }
  const qsizetype index = qsizetype(row) * columns_ + qsizetype(column);
  // The last row may be partly filled: with 10 cards in 3 columns, row 3, column 1 gives index 10,
  // which is no card.
  return index < count_ ? std::optional(index) : std::nullopt;
}

} // namespace vto
