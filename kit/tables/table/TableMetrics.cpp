/*
 * Works out column widths, row heights and row counts for a table from plain numbers, and keeps no
 * state between calls. Widths come by two routes: the rules alone, where columns are fitted to a
 * width before their frames are taken, or a plan that also weighs how wide the content is. The
 * plan first drops optional columns until the rest fit, then shares out the width that is left.
 * Both routes add the actions slot to the minimum width, and both treat a table within the
 * tolerance of that minimum as being at it.
 */
#include "tables/table/TableMetrics.h"

#include <algorithm>
#include <cmath>

namespace vto {

// A fixed column of 120 with content 70 keeps 70 and can lend 50. Content 0 means unknown, so such
// a column keeps its full width and lends nothing.
double ColumnDemand::floor() const {
  return width.isFixed() && content > 0 ? std::min(width.value, content) : width.value;
}

double ColumnDemand::cut() const {
  return std::max(0.0, content - width.value);
}

} // namespace vto

namespace vto::TableMetrics {

namespace {

// Shares `pool` among `needs`, the smallest first: each gets what it needs or an even share of
// what is left, whichever is less.
std::vector<double> waterfill(const std::vector<double> &needs, double pool) {
  std::vector<size_t> order;
  for (size_t i = 0; i < needs.size(); ++i) {
    if (needs[i] > 0) {
      order.push_back(i);
    }
  }
  // Going from the smallest need up lets what a small need leaves over raise the share of the
  // larger ones. Needs of 10, 50 and 60 with a pool of 90 get 10, then 80 / 2 = 40, then the last
  // 40.
  std::ranges::stable_sort(order, {}, [&needs](size_t i) { return needs[i]; });
  std::vector<double> given(needs.size(), 0);
  double left = std::max(0.0, pool);
  size_t waiting = order.size();
  for (size_t i : order) {
    // `waiting` counts this column too, so it is at least 1 here and the division holds.
    const double give = std::min(needs[i], left / double(waiting));
    given[i] = give;
    left -= give;
    --waiting;
  }
  return given;
}

// The columns not left out, each in `width` points of row (the actions column not counted).
std::vector<double> share(const std::vector<ColumnDemand> &columns, const std::vector<bool> &left,
                          double width) {
  const size_t n = columns.size();
  std::vector<double> widths(n, 0);
  std::vector<double> needs(n, 0);
  std::vector<double> slack(n, 0);
  double room = width;
  double slackSum = 0;
  for (size_t i = 0; i < n; ++i) {
    if (left[i]) {
      continue;
    }
    // Every kept column starts at its floor, so the width lent by fixed columns is already part of
    // `room`. Fixed columns of 120 (content 70) and 100 (content 130) in 220 leave a room of 50:
    // 30 goes to the cut one, 20 back to the lender, giving 90 and 130.
    widths[i] = columns[i].floor();
    room -= widths[i];
    needs[i] = columns[i].cut();
    slack[i] = columns[i].width.value - widths[i];
    slackSum += slack[i];
  }
  // What is cut first, fixed columns before flexible ones, then the unused width the fixed
  // columns lent.
  for (const bool fixed : {true, false}) {
    std::vector<double> these(n, 0);
    for (size_t i = 0; i < n; ++i) {
      these[i] = columns[i].width.isFixed() == fixed ? needs[i] : 0;
    }
    // The flexible pass gets only the room that the fixed pass left.
    const std::vector<double> given = waterfill(these, room);
    for (size_t i = 0; i < n; ++i) {
      widths[i] += given[i];
      room -= given[i];
    }
  }
  // Lenders get back at most what they lent, in proportion to it: slacks of 30 and 10 with a room
  // of 20 regain 15 and 5.
  const double regained = slackSum > 0 ? std::clamp(room, 0.0, slackSum) : 0;
  for (size_t i = 0; i < n && regained > 0; ++i) {
    widths[i] += regained * slack[i] / slackSum;
  }
  room -= regained;
  // The rest as the rules say: the flexible columns share it, or the wide fixed ones do.
  size_t flex = 0;
  double stretchable = 0;
  for (size_t i = 0; i < n; ++i) {
    if (left[i]) {
      continue;
    }
    if (!columns[i].width.isFixed()) {
      ++flex;
    } else if (columns[i].width.value >= stretchFrom) {
      stretchable += columns[i].width.value;
    }
  }
  if (room <= 0) {
    return widths;
  }
  for (size_t i = 0; i < n; ++i) {
    if (left[i]) {
      continue;
    }
    if (flex > 0) {
      if (!columns[i].width.isFixed()) {
        // An equal part for each flexible column, whatever its minimum.
        widths[i] += room / double(flex);
      }
    } else if (stretchable > 0 && room > tolerance && columns[i].width.value >= stretchFrom) {
      // Weighted by the rule's width, the same values `stretchable` sums, so the parts add up to
      // `room`. With neither flexible nor wide fixed columns the room stays unused.
      widths[i] += room * columns[i].width.value / stretchable;
    }
  }
  return widths;
}

} // namespace

std::optional<double> validRowHeight(std::optional<double> height) {
  // Infinity and NaN count as no height at all; they are not capped.
  if (height && std::isfinite(*height) && *height > 0) {
    return std::min(*height, maxRowHeight);
  }
  return std::nullopt;
}

double minimumWidth(const std::vector<ColumnWidth> &columns, bool actions, double slot) {
  double sum = actions ? slot : 0;
  for (const ColumnWidth &c : columns) {
    sum += c.base();
  }
  return sum;
}

double stretchableWidth(const std::vector<ColumnWidth> &columns) {
  double sum = 0;
  for (const ColumnWidth &c : columns) {
    if (c.isFixed() && c.value >= stretchFrom) {
      sum += c.value;
    }
  }
  return sum;
}

double contentWidth(const std::vector<ColumnWidth> &columns, bool actions, double offered,
                    double slot) {
  return std::max(offered, minimumWidth(columns, actions, slot));
}

std::vector<ColumnWidth> fittedColumns(const std::vector<ColumnWidth> &columns, bool actions,
                                       double width, double slot) {
  const bool anyFlex =
      std::ranges::any_of(columns, [](const ColumnWidth &c) { return !c.isFixed(); });
  const double stretchable = stretchableWidth(columns);
  const double spare = width - minimumWidth(columns, actions, slot);
  // Flexible columns take the spare width later, in `columnFrames`; the check on `stretchable`
  // also keeps the division below from a zero.
  if (anyFlex || stretchable <= 0 || spare <= tolerance) {
    return columns;
  }
  // Fixed columns of 50, 100 and 300 in 530 have 80 to spare over a stretchable 400: the factor is
  // 1.2 and they become 50, 120 and 360.
  const double factor = spare / stretchable + 1;
  std::vector<ColumnWidth> fitted = columns;
  for (ColumnWidth &c : fitted) {
    if (c.isFixed() && c.value >= stretchFrom) {
      c.value *= factor;
    }
  }
  return fitted;
}

std::optional<std::vector<double>> columnSpans(const std::vector<ColumnWidth> &columns,
                                               bool actions, double width, double slot) {
  if (width > minimumWidth(columns, actions, slot) + tolerance) {
    return std::nullopt;
  }
  std::vector<double> spans;
  spans.reserve(columns.size());
  for (const ColumnWidth &c : columns) {
    spans.push_back(c.base());
  }
  return spans;
}

std::vector<double> columnFrames(const std::vector<ColumnWidth> &fitted, bool actions, double width,
                                 double slot) {
  const auto flexCount =
      std::ranges::count_if(fitted, [](const ColumnWidth &c) { return !c.isFixed(); });
  // Never negative, so flexible columns keep their minimum in a row that is too narrow. The
  // division below runs only for a flexible column, when `flexCount` is at least 1.
  const double free = std::max(0.0, width - minimumWidth(fitted, actions, slot));
  std::vector<double> frames;
  frames.reserve(fitted.size());
  for (const ColumnWidth &c : fitted) {
    frames.push_back(c.isFixed() ? c.value : c.value + free / double(flexCount));
  }
  return frames;
}

std::optional<ColumnRange> shownColumns(const std::vector<ColumnWidth> &columns, bool actions,
                                        double offset, double viewport, double width, double slot) {
  const auto spans = columnSpans(columns, actions, width, slot);
  return spans ? shownColumns(*spans, offset, viewport) : std::nullopt;
}

ColumnPlan plan(const std::vector<ColumnDemand> &columns, bool actions, double offered,
                double slot) {
  const double extra = actions ? slot : 0;
  ColumnPlan made;
  made.left.assign(columns.size(), false);
  // Reads `made.left` anew at each call, so the loop below sees the total shrink with each column
  // dropped.
  const auto minimum = [&] {
    double total = extra;
    for (size_t i = 0; i < columns.size(); ++i) {
      total += made.left[i] ? 0 : columns[i].width.value;
    }
    return total;
  };
  // Optional columns give way, the highest first (the rightmost of equals), before the table
  // scrolls sideways.
  while (minimum() > offered + tolerance) {
    std::optional<size_t> next;
    for (size_t i = 0; i < columns.size(); ++i) {
      // `>=` lets a later column replace an earlier one of equal order, which makes the rightmost
      // go first.
      if (!made.left[i] && columns[i].leaveOut &&
          (!next || *columns[i].leaveOut >= *columns[*next].leaveOut)) {
        next = i;
      }
    }
    // No optional column remains, so the loop must end although the table is still too wide.
    if (!next) {
      break;
    }
    made.left[*next] = true;
  }
  made.width = std::max(offered, minimum());
  made.atMinimum = made.width <= minimum() + tolerance;
  // At the minimum, a sliver of spare width within the tolerance is not shared out, so the widths
  // add up to the minimum. The actions slot comes off because `share` counts only the columns.
  made.widths = share(columns, made.left, (made.atMinimum ? minimum() : made.width) - extra);
  return made;
}

std::optional<ColumnRange> shownColumns(const std::vector<double> &spans, double offset,
                                        double viewport) {
  if (viewport <= 0) {
    return std::nullopt;
  }
  const double bandStart = offset - bandMargin;
  const double bandEnd = offset + viewport + bandMargin;
  std::optional<int> first;
  int last = -1;
  double x = 0;
  for (int i = 0; i < int(spans.size()); ++i) {
    const double span = spans[size_t(i)];
    // Five spans of 100 at offset 200 in a viewport of 100 give a band from 110 to 390, so columns
    // 1 to 3 are drawn and the range is 1 to 4. A column that only touches the band's edge is out.
    if (x < bandEnd && bandStart < x + span) {
      if (!first) {
        first = i;
      }
      last = i;
    }
    x += span;
  }
  if (!first) {
    return ColumnRange{0, int(spans.size())};
  }
  return ColumnRange{*first, last + 1};
}

double fixedHeight(std::optional<double> rowHeight, std::optional<qsizetype> rows) {
  const double height = validRowHeight(rowHeight).value_or(naturalRowHeight);
  qsizetype n = 3;
  if (rows) {
    n = *rows == 0 ? 4 : std::min<qsizetype>(*rows, contentRowCap);
  }
  // Adds one pixel per row: 5 rows of 36 under the header of 32 come to 180 + 32 + 5 = 217.
  return height * double(n) + headerHeight + double(n);
}

int placeholderCount(double offered, std::optional<double> rowHeight) {
  const double height = validRowHeight(rowHeight).value_or(naturalRowHeight);
  const double fit = std::floor(std::max(0.0, offered) / height);
  // Checked before the cast, since an infinite or huge quotient does not fit an int. An offer of
  // 100 with rows of 36 fits 2 whole rows and gives 3.
  if (!std::isfinite(fit) || fit >= placeholderCap) {
    return placeholderCap;
  }
  return std::min(placeholderCap, int(fit) + 1);
}

} // namespace vto::TableMetrics
