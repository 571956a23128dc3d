/*
 * Works out where fixed-height rows in stacked sections lie, which blocks of them a band meets,
 * and which row a height falls on. Both place() and rowAt() walk the sections with a running top
 * that grows by each section's height and one gap. The geometry itself stays unchanged; the slots
 * live in the caller's BlockSlots, which place() updates on every call.
 */
#include "tables/layouts/SectionsGeometry.h"

#include "tables/layouts/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace vto {

SectionsGeometry::SectionsGeometry(QList<qsizetype> counts, double rowHeight, double gap)
    : counts_(std::move(counts)), rowHeight_(rowHeight), gap_(gap) {}

bool SectionsGeometry::isUsable() const {
  return rowHeight_ > 0 && std::isfinite(rowHeight_) && std::isfinite(gap_);
}

double SectionsGeometry::totalHeight() const {
  if (!isUsable()) {
    return 0;
  }
  double y = 0;
  for (qsizetype count : counts_) {
    y += double(count) * rowHeight_ + gap_;
  }
  // The loop adds a gap after the last section too, so one is taken off: counts 2 and 4, rows of
  // 10 and a gap of 5 give 25 + 45 - 5 = 65.
  return std::max(0.0, y - gap_);
}

SectionsGeometry::Placement SectionsGeometry::place(std::optional<VisibleBand> band,
                                                    BlockSlots<SectionBlock> &recycled) const {
  Placement placement;
  const VisibleBand covered = band.value_or(firstBand);
  if (!isUsable() || !std::isfinite(covered.top) || !std::isfinite(covered.bottom)) {
    recycled.assign({});
    return placement;
  }
  const double block = blockHeight();
  double y = 0;
  for (qsizetype s = 0; s < counts_.size(); ++s) {
    const qsizetype rows = std::max<qsizetype>(counts_.at(s), 0);
    const double height = double(rows) * rowHeight_;
    // Strict on both sides, so a section that only touches the band is left out; one without rows
    // inside the band is listed with no blocks.
    if (y + height > covered.top && covered.bottom > y) {
      placement.sections.append({s, y, height});
      const qsizetype blocks = (rows + blockRows - 1) / blockRows;
      // With blocks 60 high, a section of 10 rows at y 0 and a band from 70 to 130, first is 1 and
      // end is 3, so blocks 1 and 2 are placed.
      const qsizetype first =
          LayoutMath::clampedCount(std::floor((covered.top - y) / block), 0, blocks);
      const qsizetype end =
          LayoutMath::clampedCount(std::ceil((covered.bottom - y) / block), 0, blocks);
      for (qsizetype i = first; i < end; ++i) {
        const qsizetype from = i * blockRows;
        placement.blocks.append(
            {{s, i}, y + double(i) * block, from, std::min(from + blockRows, rows) - from, 0});
      }
    }
    y += height + gap_;
  }

  QList<SectionBlock> keys;
  keys.reserve(placement.blocks.size());
  for (const PlacedBlock &placed : std::as_const(placement.blocks)) {
    keys.append(placed.block);
  }
  const QList<int> assigned = recycled.assign(keys);
  for (qsizetype i = 0; i < placement.blocks.size(); ++i) {
    // The slots are matched to the blocks by position, so the sort has to wait until they are all
    // written.
    placement.blocks[i].slot = assigned.at(i);
  }
  std::stable_sort(placement.blocks.begin(), placement.blocks.end(),
                   [](const PlacedBlock &a, const PlacedBlock &b) { return a.slot < b.slot; });
  return placement;
}

std::optional<SectionRow> SectionsGeometry::rowAt(double y) const {
  if (!isUsable() || !std::isfinite(y)) {
    return std::nullopt;
  }
  double top = 0;
  for (qsizetype s = 0; s < counts_.size(); ++s) {
    const qsizetype rows = std::max<qsizetype>(counts_.at(s), 0);
    if (y < top) {
      return std::nullopt; // in the gap above this section
    }
    const double height = double(rows) * rowHeight_;
    if (y < top + height) {
      // The clamp keeps a division that rounds up at the bottom edge from giving a row past the
      // last.
      const qsizetype row =
          LayoutMath::clampedCount(std::trunc((y - top) / rowHeight_), 0, rows - 1);
      return SectionRow{s, row};
    }
    top += height + gap_;
  }
  return std::nullopt;
}

} // namespace vto
