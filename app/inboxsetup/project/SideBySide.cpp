/*
 * Lays children out in two columns or one stack, decided by the width alone. columns makes that
 * choice for both heightForWidth and setGeometry, which must round and measure alike, or the
 * height asked for would not match the space the children take. The layout owns its items from
 * addItem until takeAt hands them out.
 */
#include "inboxsetup/project/SideBySide.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vto {

SideBySide::SideBySide(double minWidth, double spacing, std::optional<double> trailing,
                       QWidget *parent)
    : QLayout(parent), minWidth_(minWidth), spacing_(spacing), trailing_(trailing) {
  // The geometry code works on the full rectangle and never reads the margins, so they have to
  // stay zero.
  setContentsMargins(0, 0, 0, 0);
}

SideBySide::~SideBySide() {
  // Deleting a layout item does not delete the widget it wraps; that belongs to its parent.
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

std::optional<std::pair<double, double>> SideBySide::columns(std::optional<double> width) const {
  if (!width || *width < minWidth_) {
    return std::nullopt;
  }
  if (!trailing_) {
    // With a minimum of 900 and spacing of 16, a width of 900 gives two columns of 442, while 899
    // stacks.
    const double half = (*width - spacing_) * 0.5;
    return std::pair{half, half};
  }
  // Not clamped: the callers' `minWidth` leaves the first column wide.
  return std::pair{*width - spacing_ - *trailing_, *trailing_};
}

void SideBySide::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

QLayoutItem *SideBySide::itemAt(int index) const {
  // Qt walks a layout by asking for rising indexes until it gets null, so an index past the end is
  // a normal call.
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *SideBySide::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

int SideBySide::heightAt(QLayoutItem *item, int width) {
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

QSize SideBySide::sizeHint() const {
  int width = 0;
  int height = 0;
  for (QLayoutItem *item : items_) {
    const QSize hint = item->sizeHint();
    width = std::max(width, hint.width());
    height += hint.height();
  }
  if (!items_.isEmpty()) {
    height += int(std::lround(spacing_ * double(items_.size() - 1)));
  }
  return {width, height};
}

QSize SideBySide::minimumSize() const {
  int width = 0;
  for (QLayoutItem *item : items_) {
    width = std::max(width, item->minimumSize().width());
  }
  // The widest child sets the minimum, not minWidth_, so the layout can shrink far enough to
  // stack. The height depends on the width and is left to heightForWidth.
  return {width, 0};
}

int SideBySide::heightForWidth(int width) const {
  if (const auto widths = columns(width)) {
    int tallest = 0;
    const double each[] = {widths->first, widths->second};
    // A single child is still measured at the first column's width, not at the whole row's.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, items_.size()); ++i) {
      tallest = std::max(tallest, heightAt(items_.at(i), int(std::lround(each[i]))));
    }
    return tallest;
  }
  int height = 0;
  for (QLayoutItem *item : items_) {
    height += heightAt(item, width);
  }
  if (!items_.isEmpty()) {
    // Gaps lie only between children: three of height 40 with spacing 16 need 120 + 32 = 152.
    height += int(std::lround(spacing_ * double(items_.size() - 1)));
  }
  return height;
}

void SideBySide::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  if (const auto widths = columns(rect.width())) {
    const double each[] = {widths->first, widths->second};
    double x = rect.left();
    for (qsizetype i = 0; i < items_.size(); ++i) {
      QLayoutItem *item = items_.at(i);
      if (i >= 2) {
        // An empty rectangle keeps a third or later child from covering the columns with its
        // former geometry.
        item->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
        continue;
      }
      const int width = int(std::lround(each[i]));
      item->setGeometry(QRect(int(std::lround(x)), rect.top(), width, heightAt(item, width)));
      x += each[i] + spacing_;
    }
    return;
  }
  // The position stays a double, so a fractional spacing is rounded for each child and the error
  // does not add up.
  double y = rect.top();
  for (QLayoutItem *item : items_) {
    const int height = heightAt(item, rect.width());
    item->setGeometry(QRect(rect.left(), int(std::lround(y)), rect.width(), height));
    y += height + spacing_;
  }
}

} // namespace vto
