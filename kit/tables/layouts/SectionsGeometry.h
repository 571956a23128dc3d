#pragma once

#include "tables/layouts/BlockSlots.h"
#include "tables/layouts/VisibleBand.h"

#include <QHashFunctions>
#include <QList>

#include <optional>

namespace vto {

// One row of a sectioned list: its section and its place in that section.
struct SectionRow {
  qsizetype section = 0;
  qsizetype row = 0;

  friend bool operator==(const SectionRow &, const SectionRow &) = default;
};

// A block of up to three rows of one section: rows index × 3 up to index × 3 + 3.
struct SectionBlock {
  qsizetype section = 0;
  qsizetype index = 0;

  friend bool operator==(const SectionBlock &, const SectionBlock &) = default;
};

inline size_t qHash(const SectionBlock &block, size_t seed = 0) noexcept {
  return qHashMulti(seed, block.section, block.index);
}

// The arithmetic of a list of fixed-height rows in sections stacked from the top with `gap`
// between them: heights, the blocks that meet a band, and the row under a position. A row
// height that is not a positive finite length, or a gap that is not finite, makes a list of
// no height in which nothing is placed and no row is hit.
class SectionsGeometry {
public:
  static constexpr qsizetype blockRows = 3;
  // The band the first pass covers, before any has been reported.
  static constexpr VisibleBand firstBand{0, 1000};

  struct PlacedSection {
    qsizetype id = 0;
    double y = 0;
    double height = 0;

    friend bool operator==(const PlacedSection &, const PlacedSection &) = default;
  };

  struct PlacedBlock {
    SectionBlock block;
    double y = 0;
    // The block's rows: `count` rows from `first` of its section.
    qsizetype first = 0;
    qsizetype count = 0;
    int slot = 0;

    friend bool operator==(const PlacedBlock &, const PlacedBlock &) = default;
  };

  struct Placement {
    QList<PlacedSection> sections;
    // Ordered by slot.
    QList<PlacedBlock> blocks;
  };

  SectionsGeometry() = default;
  // `counts` holds the number of rows of each section, in display order.
  SectionsGeometry(QList<qsizetype> counts, double rowHeight, double gap);

  bool isUsable() const;
  const QList<qsizetype> &counts() const { return counts_; }
  double rowHeight() const { return rowHeight_; }
  double gap() const { return gap_; }
  double blockHeight() const { return double(blockRows) * rowHeight_; }
  // The sections and the gaps between them; never below 0.
  double totalHeight() const;

  // The sections and the blocks that meet `band` (the first band when none), the blocks
  // given their slots from `recycled`.
  Placement place(std::optional<VisibleBand> band, BlockSlots<SectionBlock> &recycled) const;

  // The row at height `y`; none in a gap, above the first section or below the last.
  std::optional<SectionRow> rowAt(double y) const;

private:
  QList<qsizetype> counts_;
  double rowHeight_ = 0;
  double gap_ = 0;
};

} // namespace vto
