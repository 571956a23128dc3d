#include "tables/table/TableMetrics.h"

#include <algorithm>
#include <cmath>

namespace vto::TableMetrics {

std::optional<double> validRowHeight(std::optional<double> height) {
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
  if (anyFlex || stretchable <= 0 || spare <= tolerance) {
    return columns;
  }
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
  if (!spans || viewport <= 0) {
    return std::nullopt;
  }
  const double bandStart = offset - bandMargin;
  const double bandEnd = offset + viewport + bandMargin;
  std::optional<int> first;
  int last = -1;
  double x = 0;
  for (int i = 0; i < int(spans->size()); ++i) {
    const double span = (*spans)[size_t(i)];
    if (x < bandEnd && bandStart < x + span) {
      if (!first) {
        first = i;
      }
      last = i;
    }
    x += span;
  }
  if (!first) {
    return ColumnRange{0, int(spans->size())};
  }
  return ColumnRange{*first, last + 1};
}

double fixedHeight(std::optional<double> rowHeight, std::optional<qsizetype> rows) {
  const double height = validRowHeight(rowHeight).value_or(naturalRowHeight);
  qsizetype n = 3;
  if (rows) {
    n = *rows == 0 ? 4 : std::min<qsizetype>(*rows, contentRowCap);
  }
  return height * double(n) + headerHeight + double(n);
}

int placeholderCount(double offered, std::optional<double> rowHeight) {
  const double height = validRowHeight(rowHeight).value_or(naturalRowHeight);
  const double fit = std::floor(std::max(0.0, offered) / height);
  if (!std::isfinite(fit) || fit >= placeholderCap) {
    return placeholderCap;
  }
  return std::min(placeholderCap, int(fit) + 1);
}

} // namespace vto::TableMetrics
