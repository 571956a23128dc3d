/*
 * Lays out two groups of children on as many lines as the width demands. All the geometry comes
 * from place, a const calculation that moves nothing: heightForWidth runs it for the bottom edge
 * alone, and setGeometry runs it again and applies the frames. Children are kept in two lists but
 * numbered as one, leading before trailing, and place returns its frames in that same order.
 * Hidden children are left out of both measuring and placing.
 */
#include "leads/results/WrappingBar.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace vto {

namespace {

// One line while it is being filled. The three lists run in parallel: index i is the same child in
// each. `right` is where the last leading child ends, from the bar's left edge.
struct Line {
  QList<QLayoutItem *> items;
  QList<int> lefts;
  QList<QSize> sizes;
  int right = 0;
  int height = 0;
};

// The hint is raised to the minimum, held to the maximum, then cut to the bar's width: hint 80,
// minimum 100 and a bar of 90 give 90. The height is not cut.
QSize ownSize(const QLayoutItem *item, int width) {
  const QSize size =
      item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
  return QSize(std::min(size.width(), width), size.height());
}

QList<QLayoutItem *> shownOf(const QList<QLayoutItem *> &items) {
  QList<QLayoutItem *> shown;
  for (QLayoutItem *item : items) {
    // An item whose widget is hidden counts as empty, so it takes neither room nor spacing.
    if (!item->isEmpty()) {
      shown.append(item);
    }
  }
  return shown;
}

} // namespace

WrappingBar::WrappingBar(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrappingBar::~WrappingBar() {
  // The layout owns its items, not the widgets in them. takeAt(0) moves on to the trailing list
  // once the leading one is empty, so this drains both.
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

void WrappingBar::setMinimumLineHeight(int height) {
  minimumLineHeight_ = height;
  invalidate();
}

void WrappingBar::addLeading(QWidget *widget) {
  // Gives the widget to the layout's parent widget; the item made next only refers to it.
  addChildWidget(widget);
  leading_.append(new QWidgetItem(widget));
  invalidate();
}

void WrappingBar::addTrailing(QWidget *widget) {
  addChildWidget(widget);
  trailing_.append(new QWidgetItem(widget));
  invalidate();
}

// Qt's general way of adding, which QLayout::addWidget also uses, so such children join the
// leading group.
void WrappingBar::addItem(QLayoutItem *item) {
  leading_.append(item);
  invalidate();
}

QLayoutItem *WrappingBar::itemAt(int index) const {
  if (index >= 0 && index < leading_.size()) {
    return leading_.at(index);
  }
  // Past the leading items the index counts into the trailing ones: with 1 leading child, index 3
  // is trailing child 2.
  index -= int(leading_.size());
  return index >= 0 && index < trailing_.size() ? trailing_.at(index) : nullptr;
}

QLayoutItem *WrappingBar::takeAt(int index) {
  QLayoutItem *item = nullptr;
  if (index >= 0 && index < leading_.size()) {
    item = leading_.takeAt(index);
  } else if (index -= int(leading_.size()); index >= 0 && index < trailing_.size()) {
    item = trailing_.takeAt(index);
  }
  if (item != nullptr) {
    invalidate();
  }
  return item;
}

QList<QLayoutItem *> WrappingBar::shown() const {
  return shownOf(leading_) + shownOf(trailing_);
}

QList<QRect> WrappingBar::place(const QRect &bounds, int *bottom) const {
  // Margins wider than the bar would otherwise give a negative width.
  const int width = std::max(0, bounds.width());
  const QList<QLayoutItem *> leading = shownOf(leading_);
  const QList<QLayoutItem *> trailing = shownOf(trailing_);

  int trailingWidth = 0;
  QList<QSize> trailingSizes;
  // The trailing group is measured whole before any line is filled, as it moves as one: four
  // buttons of 90 with gaps of 8 take 384.
  for (const QLayoutItem *item : trailing) {
    trailingSizes.append(ownSize(item, width));
    trailingWidth += (trailingSizes.size() > 1 ? spacing_ : 0) + trailingSizes.back().width();
  }

  QList<Line> lines(1);
  lines.back().height = minimumLineHeight_;
  for (QLayoutItem *item : leading) {
    const QSize size = ownSize(item, width);
    Line *line = &lines.back();
    const int left = line->items.isEmpty() ? 0 : line->right + spacing_;
    // The first child of a line is placed whatever its width, so no line is left empty ahead of
    // it.
    if (!line->items.isEmpty() && left + size.width() > width) {
      lines.append(Line{{}, {}, {}, 0, minimumLineHeight_});
      // Taken again because the append may have moved the lines in memory.
      line = &lines.back();
    }
    const int x = line->items.isEmpty() ? 0 : line->right + spacing_;
    line->items.append(item);
    line->lefts.append(x);
    line->sizes.append(size);
    line->right = x + size.width();
    line->height = std::max(line->height, size.height());
  }
  if (!trailing.isEmpty()) {
    Line *line = &lines.back();
    // In a bar 500 wide, a leading child of 110 needs 110 + 8 + 384 = 502, so the group goes to a
    // new line and starts at 500 - 384 = 116.
    if (!line->items.isEmpty() && line->right + spacing_ + trailingWidth > width) {
      lines.append(Line{{}, {}, {}, 0, minimumLineHeight_});
      line = &lines.back();
    }
    int x = std::max(0, width - trailingWidth);
    for (qsizetype i = 0; i < trailing.size(); ++i) {
      line->items.append(trailing.at(i));
      line->lefts.append(x);
      line->sizes.append(trailingSizes.at(i));
      line->height = std::max(line->height, trailingSizes.at(i).height());
      x += trailingSizes.at(i).width() + spacing_;
    }
  }

  QList<QRect> frames;
  int y = bounds.top();
  for (qsizetype l = 0; l < lines.size(); ++l) {
    const Line &line = lines.at(l);
    // Happens only when no child is shown; the bottom then stays at the top of the bounds, without
    // the minimum line height.
    if (line.items.isEmpty()) {
      continue;
    }
    if (l > 0) {
      y += lineSpacing_;
    }
    for (qsizetype i = 0; i < line.items.size(); ++i) {
      const QSize size = line.sizes.at(i);
      // Centred on the line: a child 24 tall on a line of 32 sits 4 below its top.
      frames.append(QRect(bounds.left() + line.lefts.at(i), y + (line.height - size.height()) / 2,
                          size.width(), size.height()));
    }
    y += line.height;
  }
  if (bottom != nullptr) {
    *bottom = y;
  }
  return frames;
}

int WrappingBar::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  int bottom = 0;
  // Laid out from 0, so the bottom is the height itself; the bounds' height plays no part in
  // place.
  place(QRect(0, 0, width - m.left() - m.right(), 0), &bottom);
  return bottom + m.top() + m.bottom();
}

QSize WrappingBar::sizeHint() const {
  const QMargins m = contentsMargins();
  int width = 0;
  int height = 0;
  // The natural size has every shown child on one line, with no limit on the width.
  for (const QLayoutItem *item : shown()) {
    const QSize size = ownSize(item, QWIDGETSIZE_MAX);
    width += (width > 0 ? spacing_ : 0) + size.width();
    height = std::max(height, size.height());
  }
  height = std::max(height, minimumLineHeight_);
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize WrappingBar::minimumSize() const {
  // As narrow as the widest child that cannot shrink; the height follows the width.
  const QMargins m = contentsMargins();
  int width = 0;
  int height = 0;
  for (const QLayoutItem *item : shown()) {
    width = std::max(width, item->minimumSize().width());
    height = std::max(height, item->minimumSize().height());
  }
  height = std::max(height, minimumLineHeight_);
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void WrappingBar::setGeometry(const QRect &rect) {
  // Comes first because contentsRect below is worked out from the rectangle stored here.
  QLayout::setGeometry(rect);
  const QList<QLayoutItem *> items = shownOf(leading_) + shownOf(trailing_);
  const QList<QRect> frames = place(contentsRect());
  for (qsizetype i = 0; i < items.size() && i < frames.size(); ++i) {
    items.at(i)->setGeometry(frames.at(i));
  }
}

} // namespace vto
