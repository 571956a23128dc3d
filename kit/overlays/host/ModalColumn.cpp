/*
 * Stacks its items top to bottom at full width and shortens the second one, the body, when the
 * stack would pass the height limit. Both the height it reports and the slots it hands out come
 * from heights(), so the two agree.
 */
#include "overlays/host/ModalColumn.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// An item whose widget is hidden counts as empty and takes no height.
int naturalHeight(const QLayoutItem *item, int width) {
  if (item->isEmpty()) {
    return 0;
  }
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

ModalColumn::ModalColumn(double maxHeight, double spacing, QWidget *parent)
    : QLayout(parent), maxHeight_(maxHeight), spacing_(spacing) {}

ModalColumn::~ModalColumn() {
  // The layout owns its items until takeAt() hands one to the caller.
  qDeleteAll(items_);
}

void ModalColumn::setMaxHeight(double maxHeight) {
  if (maxHeight_ != maxHeight) {
    maxHeight_ = maxHeight;
    invalidate();
  }
}

void ModalColumn::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

QLayoutItem *ModalColumn::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *ModalColumn::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

QList<int> ModalColumn::heights(int width) const {
  QList<int> heights;
  for (const QLayoutItem *item : items_) {
    heights.append(naturalHeight(item, width));
  }
  if (heights.size() < 2) {
    return heights;
  }
  int sum = 0;
  for (int h : heights) {
    sum += h;
  }
  const double gaps = spacing_ * double(heights.size() - 1);
  // With a limit of 664, a header of 60, a footer of 40 and two gaps of 16, the body gets at most
  // 532. Where less than minimumBody is left, the body keeps that much, or its natural height if
  // smaller, and the stack passes the limit.
  const double room = maxHeight_ - double(sum - heights[1]) - gaps;
  heights[1] = std::min(int(std::floor(std::max(room, double(minimumBody)))), heights[1]);
  return heights;
}

int ModalColumn::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  const QList<int> measured = heights(width - margins.left() - margins.right());
  int total = 0;
  for (int h : measured) {
    total += h;
  }
  const double gaps = spacing_ * double(std::max<qsizetype>(measured.size() - 1, 0));
  return total + int(std::ceil(gaps)) + margins.top() + margins.bottom();
}

QSize ModalColumn::sizeHint() const {
  const QMargins margins = contentsMargins();
  const int width = openWidth + margins.left() + margins.right();
  return QSize(width, heightForWidth(width));
}

// Counts the margins alone, so no item's minimum keeps the panel from being made smaller.
QSize ModalColumn::minimumSize() const {
  const QMargins margins = contentsMargins();
  return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void ModalColumn::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  const QRect area = contentsRect();
  const QList<int> measured = heights(area.width());
  double y = area.top();
  for (int i = 0; i < items_.size(); ++i) {
    QRect slot(area.left(), int(std::lround(y)), area.width(), measured[i]);
    if (i == 1) {
      // The outset spreads into the space around the body; y moves on by the measured height
      // alone, so the footer stays in place.
      slot.adjust(-bodyOutset, -bodyOutset, bodyOutset, bodyOutset);
    }
    items_[i]->setGeometry(slot);
    y += measured[i] + spacing_;
  }
}

} // namespace vto
