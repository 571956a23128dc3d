#include "overlays/widgets/TileGrid.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

namespace {

// 2^63: the first double beyond the range of a 64-bit integer.
constexpr double gridInt64Limit = 9223372036854775808.0;

// The largest column count the fit allows, before `maxColumns` caps it; nullopt when the fit
// is no usable number.
std::optional<qint64> fittingColumns(double width, double minWidth, double spacing) {
  const double fit = (width + spacing) / (minWidth + spacing);
  const double whole = std::trunc(fit);
  if (!std::isfinite(whole) || whole >= gridInt64Limit || whole < -gridInt64Limit) {
    return std::nullopt;
  }
  return static_cast<qint64>(whole);
}

// A height a card reports, made safe for summing: nothing below 0, nothing undefined.
double usableHeight(double height) {
  return std::isfinite(height) ? std::max(0.0, height) : 0.0;
}

int toPixels(double length) {
  if (!std::isfinite(length)) {
    return length > 0 ? QWIDGETSIZE_MAX : 0;
  }
  return int(std::clamp(std::ceil(length), 0.0, double(QWIDGETSIZE_MAX)));
}

} // namespace

int TileGrid::columnCount(qsizetype count, int maxColumns, bool even, double width, double minWidth,
                          double spacing) {
  const qint64 cap = std::max(maxColumns, 1);
  const std::optional<qint64> fit = fittingColumns(width, minWidth, spacing);
  const qint64 c = fit ? std::min<qint64>(maxColumns, *fit) : cap;
  if (c <= 0) {
    return 1;
  }
  if (!even) {
    return int(c);
  }
  if (count <= 0) {
    return c >= 2 ? int(c) : 1; // every count divides no cards at all
  }
  // No divisor of `count` is larger than `count` itself, so the search starts there.
  for (qint64 d = std::min<qint64>(c, count); d >= 2; --d) {
    if (count % d == 0) {
      return int(d);
    }
  }
  return 1;
}

TileGrid::Measure TileGrid::measure(qsizetype count,
                                    const std::function<double(qsizetype, double)> &heightOf,
                                    int maxColumns, bool even, double width, double minWidth,
                                    double spacing) {
  Measure result;
  result.columns = columnCount(count, maxColumns, even, width, minWidth, spacing);
  result.columnWidth = (width - spacing * (result.columns - 1)) / result.columns;
  for (qsizetype start = 0; start < count; start += result.columns) {
    double row = 0;
    for (qsizetype i = start; i < std::min(count, start + result.columns); ++i) {
      row = std::max(row, usableHeight(heightOf(i, result.columnWidth)));
    }
    result.rowHeights.append(row);
  }
  return result;
}

TileGrid::TileGrid(int maxColumns, double minWidth, double spacing, bool even, QWidget *parent)
    : QLayout(parent), maxColumns_(maxColumns), minWidth_(minWidth), spacing_(spacing),
      even_(even) {
  setContentsMargins(0, 0, 0, 0);
}

TileGrid::~TileGrid() {
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

double TileGrid::naturalWidth() const {
  return maxColumns_ * minWidth_ + (maxColumns_ - 1) * spacing_;
}

void TileGrid::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

QLayoutItem *TileGrid::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *TileGrid::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

int TileGrid::count() const {
  return int(items_.size());
}

Qt::Orientations TileGrid::expandingDirections() const {
  return Qt::Horizontal;
}

TileGrid::Measure TileGrid::measureAt(double width) const {
  const auto heightOf = [this](qsizetype index, double columnWidth) -> double {
    QLayoutItem *item = items_.at(index);
    if (item->isEmpty()) {
      return 0;
    }
    if (item->hasHeightForWidth()) {
      return item->heightForWidth(toPixels(columnWidth));
    }
    return item->sizeHint().height();
  };
  return measure(items_.size(), heightOf, maxColumns_, even_, width, minWidth_, spacing_);
}

double TileGrid::totalHeight(const Measure &m) const {
  double height = 0;
  for (double row : m.rowHeights) {
    height += row;
  }
  if (!m.rowHeights.isEmpty()) {
    height += spacing_ * double(m.rowHeights.size() - 1);
  }
  return height;
}

int TileGrid::heightForWidth(int width) const {
  if (items_.isEmpty()) {
    return 0;
  }
  const QMargins m = contentsMargins();
  const double inner = width - m.left() - m.right();
  return toPixels(totalHeight(measureAt(inner))) + m.top() + m.bottom();
}

QSize TileGrid::sizeHint() const {
  if (items_.isEmpty()) {
    return {0, 0};
  }
  const QMargins m = contentsMargins();
  const int width = toPixels(naturalWidth()) + m.left() + m.right();
  return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSize() const {
  // Any width lays out, as one column when narrower than one; the height follows the width
  // through heightForWidth, so only the smallest a card may be is a lower bound.
  int height = 0;
  for (const QLayoutItem *item : items_) {
    height = std::max(height, item->minimumSize().height());
  }
  const QMargins m = contentsMargins();
  return {m.left() + m.right(), items_.isEmpty() ? 0 : height + m.top() + m.bottom()};
}

void TileGrid::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  if (items_.isEmpty()) {
    return;
  }
  const QRect bounds = contentsRect();
  const Measure m = measureAt(bounds.width());
  double y = bounds.top();
  qsizetype next = 0;
  for (double rowHeight : m.rowHeights) {
    for (int column = 0; column < m.columns && next < items_.size(); ++column, ++next) {
      const double x = bounds.left() + column * (m.columnWidth + spacing_);
      // Whole pixels: each cell runs from its rounded left edge to the rounded left edge of
      // where the next one would start, so the gaps stay even.
      const int left = int(std::lround(x));
      const int right = int(std::lround(x + m.columnWidth));
      items_.at(next)->setGeometry(
          QRect(left, int(std::lround(y)), std::max(0, right - left), toPixels(rowHeight)));
    }
    y += rowHeight + spacing_;
  }
}

} // namespace vto
