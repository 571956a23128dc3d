/*
 * Keeps a frame on each child widget and applies it when the layout runs. setPlacedFrame() stores
 * the frame as a property of the widget, and setGeometry() reads it back through placedFrameOf(),
 * so the layout itself holds just its items and its height.
 */
#include "tables/layouts/PlacedStack.h"

#include "tables/layouts/LayoutMath.h"

#include <QVariant>
#include <QWidget>

namespace vto {

namespace {

const char *const placedFrameProperty = "vtoPlacedFrame";

} // namespace

QRectF PlacedFrame::in(const QRectF &bounds) const {
  return QRectF(bounds.left() + x, bounds.top() + y, width.value_or(bounds.width()), height);
}

void setPlacedFrame(QWidget *widget, const PlacedFrame &frame) {
  widget->setProperty(placedFrameProperty, QVariant::fromValue(frame));
  // Setting the property moves nothing by itself; this asks the parent's layout to run again with
  // the new frame.
  widget->updateGeometry();
}

PlacedFrame placedFrameOf(const QWidget *widget) {
  // An item that holds a nested layout or a spacer has no widget, so null arrives here and yields
  // the default frame.
  const QVariant value = widget != nullptr ? widget->property(placedFrameProperty) : QVariant();
  return value.canConvert<PlacedFrame>() ? value.value<PlacedFrame>() : PlacedFrame{};
}

PlacedStack::PlacedStack(double height, QWidget *parent) : QLayout(parent), height_(height) {
  setContentsMargins(0, 0, 0, 0);
}

PlacedStack::~PlacedStack() {
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

void PlacedStack::setHeight(double height) {
  if (height != height_) {
    height_ = height;
    invalidate();
  }
}

void PlacedStack::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

QLayoutItem *PlacedStack::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *PlacedStack::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

QSize PlacedStack::sizeHint() const {
  return QSize(0, std::max(0, LayoutMath::pixel(height_)));
}

void PlacedStack::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  const QRectF bounds = contentsRect();
  for (QLayoutItem *item : std::as_const(items_)) {
    const QRectF frame = placedFrameOf(item->widget()).in(bounds);
    const int left = LayoutMath::pixel(frame.left());
    const int top = LayoutMath::pixel(frame.top());
    // Edges are rounded, not sizes, so that adjoining frames still meet: two frames 10.4 high, at
    // 0 and 10.4, get the edges 0, 10 and 21, and so the heights 10 and 11.
    item->setGeometry(QRect(left, top, std::max(0, LayoutMath::pixel(frame.right()) - left),
                            std::max(0, LayoutMath::pixel(frame.bottom()) - top)));
  }
}

} // namespace vto
