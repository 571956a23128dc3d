/*
 * Places two groups of widgets in a row, the leading one from the left edge and the trailing one
 * from the right, and moves the trailing group to a second line when both do not fit. The height
 * reported for a width and the placing use the same width test, so the parent reserves the room
 * that the placing then fills.
 */
#include "inbox/ActionRow.h"

#include <QEvent>

#include <algorithm>

namespace vto {

namespace {

// What a button asks for, held to its own bounds: a widget of a fixed size may give no hint.
QSize actionRowSize(const QWidget *widget) {
  // The maximum is applied last and wins over the hint; an invalid hint of -1 is raised to the
  // minimum.
  return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

} // namespace

ActionRow::ActionRow(const QList<QWidget *> &leading, const QList<QWidget *> &trailing, int spacing,
                     QWidget *parent)
    : QWidget(parent), leading_(leading), trailing_(trailing), spacing_(spacing) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (QWidget *widget : leading_ + trailing_) {
    widget->setParent(this);
  }
}

int ActionRow::groupWidth(const QList<QWidget *> &group) const {
  int width = 0;
  int count = 0;
  for (const QWidget *widget : group) {
    if (!widget->isHidden()) {
      width += actionRowSize(widget).width();
      ++count;
    }
  }
  // Three visible widgets have two gaps; the `max` keeps an empty group at 0 instead of minus one
  // gap.
  return width + std::max(0, count - 1) * spacing_;
}

int ActionRow::oneLineWidth() const {
  // At least one gap between the two groups.
  return groupWidth(leading_) + groupWidth(trailing_) + spacing_;
}

int ActionRow::lineHeight() const {
  int height = 0;
  // Hidden widgets count here, unlike in the widths, so hiding a button does not change the row's
  // height.
  for (const QWidget *widget : leading_ + trailing_) {
    height = std::max(height, actionRowSize(widget).height());
  }
  return height;
}

int ActionRow::heightForWidth(int width) const {
  // With groups of 148 and 100 and a spacing of 8 the limit is 256: at 256 a 30 high line stays
  // 30, at 255 the row needs 68.
  return width >= oneLineWidth() ? lineHeight() : 2 * lineHeight() + spacing_;
}

QSize ActionRow::sizeHint() const {
  return QSize(oneLineWidth(), lineHeight());
}

QSize ActionRow::minimumSizeHint() const {
  return QSize(std::max(groupWidth(leading_), groupWidth(trailing_)), lineHeight());
}

bool ActionRow::event(QEvent *event) {
  // A button's size changed (a new title): the column asks for this row's size again.
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    // Placed here too, since a new title may leave the row's own size as it was, and then no
    // resize event comes.
    place();
  }
  return QWidget::event(event);
}

void ActionRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void ActionRow::place() {
  wrapped_ = width() < oneLineWidth();
  const int line = lineHeight();
  const auto lay = [&](const QList<QWidget *> &group, int x, int top, bool fromRight) {
    for (qsizetype i = 0; i < group.size(); ++i) {
      // From the right the group is walked backwards, which keeps its list order on screen. In a
      // row 300 wide, widgets of 100 and 50 with a spacing of 8 land at 142 and 250.
      QWidget *widget = group[fromRight ? group.size() - 1 - i : i];
      if (widget->isHidden()) {
        continue;
      }
      const QSize size = actionRowSize(widget);
      const int y = top + (line - size.height()) / 2;
      if (fromRight) {
        x -= size.width();
        widget->setGeometry(x, y, size.width(), size.height());
        x -= spacing_;
      } else {
        widget->setGeometry(x, y, size.width(), size.height());
        x += size.width() + spacing_;
      }
    }
  };
  lay(leading_, 0, 0, false);
  lay(trailing_, width(), wrapped_ ? line + spacing_ : 0, true);
}

} // namespace vto
