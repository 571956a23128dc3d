/*
 * Holds the selection as a value and searches the items for its index when needed, so items can be
 * replaced without touching the selection. Clicks and arrow keys both end in `pick`, which starts
 * the marker's glide and emits the signal; the setters place the marker at once and emit nothing.
 * Subclasses supply the item rectangles, which drive both hit testing and the marker.
 */
#include "design/controls/ChoiceControl.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vto {

namespace {

// Mixes the edges separately, so position and size change together: a left edge going from 0 to
// 100 is at 50 when `t` is 0.5.
QRectF lerp(const QRectF &a, const QRectF &b, double t) {
  const auto mixed = [t](double x, double y) { return x + (y - x) * t; };
  return QRectF(QPointF(mixed(a.left(), b.left()), mixed(a.top(), b.top())),
                QPointF(mixed(a.right(), b.right()), mixed(a.bottom(), b.bottom())));
}

} // namespace

// A move value of 1 means the marker rests on its item. Mouse tracking delivers moves with no
// button held, which the hover pointer needs.
ChoiceControl::ChoiceControl(const QList<SegmentItem> &items, const QVariant &selection,
                             QWidget *parent)
    : QWidget(parent), items_(items), selection_(selection), markerMove_(1) {
  markerMove_.setOwner(this);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

const QFont &ChoiceControl::itemFont() {
  static const QFont font = [] {
    QFont f = VtoType::small();
    f.setWeight(QFont::DemiBold);
    return f;
  }();
  return font;
}

QColor ChoiceControl::itemInk(bool picked, ColorScheme scheme) {
  return (picked ? Palette::textSidebarActive : Palette::textMuted).resolved(scheme);
}

void ChoiceControl::setItems(const QList<SegmentItem> &items) {
  items_ = items;
  // Ends any glide, whose starting rectangle was measured on the old items.
  markerMove_.jumpTo(1);
  updateGeometry();
  update();
}

void ChoiceControl::setItemIcon(int index, std::optional<QString> icon) {
  if (index >= 0 && index < items_.size()) {
    items_[index].icon = std::move(icon);
    updateGeometry();
    update();
  }
}

void ChoiceControl::setSelection(const QVariant &selection) {
  // A caller that answers `selectionChanged` by setting the same value returns here, so the glide
  // just started is not cut short.
  if (selection_ == selection) {
    return;
  }
  selection_ = selection;
  markerMove_.jumpTo(1);
  update();
}

int ChoiceControl::selectedIndex() const {
  for (int i = 0; i < items_.size(); ++i) {
    if (items_[i].id == selection_) {
      return i;
    }
  }
  return -1;
}

QRectF ChoiceControl::markerRect() const {
  const int index = selectedIndex();
  if (index < 0) {
    return {};
  }
  const QRectF target = itemRects().value(index);
  const double t = markerMove_.value();
  // At rest the marker uses the current layout and so follows a resize. An empty start, as when
  // nothing was picked before, puts it straight on the target.
  if (t >= 1 || markerFrom_.isEmpty()) {
    return target;
  }
  return lerp(markerFrom_, target, t);
}

void ChoiceControl::pick(int index) {
  if (index < 0 || index >= items_.size()) {
    return;
  }
  const QVariant id = items_[index].id;
  if (id != selection_) {
    // Must be read before `selection_` changes, as it depends on the selected item. During a glide
    // it gives the marker's present place, so a new pick continues from there.
    markerFrom_ = markerRect();
    selection_ = id;
    markerMove_.jumpTo(0);
    markerMove_.animateTo(1,
                          Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
    update();
  }
  // Also sent when the current item is picked again.
  emit selectionChanged(id);
}

int ChoiceControl::itemAt(const QPointF &point) const {
  const QList<QRectF> rects = itemRects();
  for (int i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(point)) {
      return i;
    }
  }
  return -1;
}

void ChoiceControl::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = itemAt(event->position());
  event->accept();
}

void ChoiceControl::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const int index = itemAt(event->position());
  // A click counts only when press and release hit the same item; dragging off it cancels.
  if (index >= 0 && index == pressed_) {
    pick(index);
  }
  pressed_ = -1;
  event->accept();
}

void ChoiceControl::mouseMoveEvent(QMouseEvent *event) {
  applyPointer(this, itemAt(event->position()) >= 0 ? VtoCursor::link : VtoCursor::arrow);
  QWidget::mouseMoveEvent(event);
}

void ChoiceControl::leaveEvent(QEvent *event) {
  applyPointer(this, VtoCursor::arrow);
  QWidget::leaveEvent(event);
}

void ChoiceControl::keyPressEvent(QKeyEvent *event) {
  const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
  const bool forth = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
  if (!back && !forth) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int step = forth ? 1 : -1;
  const int current = selectedIndex();
  // With nothing selected, forward starts at the first item and back at the last: for three items,
  // 0 or 2. Steps past either end, or in an empty list, fail the range check, so there is no
  // wrapping.
  const int next = current < 0 ? (step > 0 ? 0 : int(items_.size()) - 1) : current + step;
  if (next >= 0 && next < items_.size()) {
    pick(next);
  }
  event->accept();
}

} // namespace vto
