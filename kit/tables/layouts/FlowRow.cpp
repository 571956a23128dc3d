/*
 * Lays out the visible children in lines that wrap. sizesOf(shownItems()) supplies the sizes;
 * measure() turns them into a total for Qt's size queries, and place() turns them into the frames
 * that setGeometry() applies. Both walk the children with the same line-break rule, so a change to
 * one must be made in the other, or the reported height would not match the lines laid out.
 */
#include "tables/layouts/FlowRow.h"

#include "tables/layouts/LayoutMath.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

QSizeF FlowRow::measure(const QList<QSizeF> &sizes, std::optional<double> width, double spacing) {
  const double limit = width.value_or(std::numeric_limits<double>::infinity());
  double x = 0;
  double y = 0;
  double lineHeight = 0;
  for (const QSizeF &size : sizes) {
    // x > 0 keeps a child wider than the limit from leaving an empty line above itself. With
    // widths of 40, 40 and 40, heights of 20, spacing 10 and limit 100, the second child ends at
    // 90 and stays, the third would end at 140 and wraps, and the result is 100 by 50.
    if (x > 0 && x + size.width() > limit) {
      y += lineHeight + spacing;
      x = 0;
      lineHeight = 0;
    }
    x += size.width() + spacing;
    lineHeight = std::max(lineHeight, size.height());
  }
  return QSizeF(std::isfinite(limit) ? limit : x, y + lineHeight);
}

QList<QRectF> FlowRow::place(const QList<QSizeF> &sizes, const QRectF &bounds, double spacing) {
  QList<QRectF> frames;
  frames.reserve(sizes.size());
  double x = bounds.left();
  double y = bounds.top();
  double lineHeight = 0;
  for (const QSizeF &size : sizes) {
    if (x > bounds.left() && x + size.width() > bounds.right()) {
      x = bounds.left();
      y += lineHeight + spacing;
      lineHeight = 0;
    }
    frames.append(QRectF(QPointF(x, y), size));
    x += size.width() + spacing;
    lineHeight = std::max(lineHeight, size.height());
  }
  return frames;
}

FlowRow::FlowRow(double spacing, QWidget *parent) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and the base destructor can no longer reach this class's takeAt(), so
// they are deleted here.
FlowRow::~FlowRow() {
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

void FlowRow::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

// Null past the end is how Qt's loops over a layout know that they are done.
QLayoutItem *FlowRow::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *FlowRow::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

QList<QLayoutItem *> FlowRow::shownItems() const {
  QList<QLayoutItem *> shown;
  for (QLayoutItem *item : items_) {
    // The item of a hidden widget reports itself empty, so it takes up neither room nor spacing.
    if (!item->isEmpty()) {
      shown.append(item);
    }
  }
  return shown;
}

QList<QSizeF> FlowRow::sizesOf(const QList<QLayoutItem *> &items) {
  QList<QSizeF> sizes;
  sizes.reserve(items.size());
  for (const QLayoutItem *item : items) {
    // A child's own size: never shrunk, never stretched.
    sizes.append(item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize()));
  }
  return sizes;
}

int FlowRow::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const QSizeF size = measure(sizesOf(shownItems()), width - m.left() - m.right(), spacing_);
  // Rounded up, so that a fractional spacing does not cost the last line a pixel.
  return int(std::ceil(size.height())) + m.top() + m.bottom();
}

QSize FlowRow::sizeHint() const {
  const QMargins m = contentsMargins();
  const QSizeF size = measure(sizesOf(shownItems()), std::nullopt, spacing_);
  return QSize(int(std::ceil(size.width())) + m.left() + m.right(),
               int(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize FlowRow::minimumSize() const {
  // Any width lays out (a wide child reaches past the edge); the height follows the width.
  int height = 0;
  for (const QLayoutItem *item : shownItems()) {
    height = std::max(height, item->minimumSize().height());
  }
  const QMargins m = contentsMargins();
  return QSize(m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowRow::setGeometry(const QRect &rect) {
  // Stores the rectangle that contentsRect() reads below, so it has to come first.
  QLayout::setGeometry(rect);
  const QList<QLayoutItem *> shown = shownItems();
  const QList<QRectF> frames = place(sizesOf(shown), QRectF(contentsRect()), spacing_);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QRectF &frame = frames.at(i);
    shown.at(i)->setGeometry(QRect(LayoutMath::pixel(frame.left()), LayoutMath::pixel(frame.top()),
                                   LayoutMath::pixel(frame.width()),
                                   LayoutMath::pixel(frame.height())));
  }
}

} // namespace vto
