#include "overlays/menus/TooltipModifier.h"

#include "overlays/menus/TooltipAnchor.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace vto {

void vtoTooltip(QWidget *widget, const QString &text, TooltipPlacement placement) {
  if (widget != nullptr) {
    TooltipModifier::of(widget)->set(text, placement);
  }
}

TooltipModifier *TooltipModifier::of(QWidget *widget) {
  if (auto *existing =
          widget->findChild<TooltipModifier *>(QString(), Qt::FindDirectChildrenOnly)) {
    return existing;
  }
  return new TooltipModifier(widget);
}

TooltipModifier::TooltipModifier(QWidget *widget)
    : QObject(widget), widget_(widget), anchor_(new TooltipAnchor(widget)) {
  widget->installEventFilter(this);
}

TooltipModifier::~TooltipModifier() {
  // Destroyed with its widget: a tooltip it shows goes with it.
  if (hovering_) {
    hide();
  }
}

void TooltipModifier::set(const QString &text, TooltipPlacement placement) {
  if (text == text_ && placement == placement_) {
    return;
  }
  text_ = text;
  placement_ = placement;
  if (!hovering_) {
    return;
  }
  // Changed under the pointer: the bubble says the new text, or goes.
  if (text_.isEmpty()) {
    hovering_ = false;
    hide();
  } else {
    show();
  }
}

bool TooltipModifier::eventFilter(QObject *watched, QEvent *event) {
  if (watched != widget_) {
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
  case QEvent::Enter:
    if (!text_.isEmpty() && !hovering_) {
      hovering_ = true;
      show();
    }
    break;
  case QEvent::Leave:
    if (!text_.isEmpty() && hovering_) {
      hovering_ = false;
      hide();
    }
    break;
  case QEvent::Hide:
    // Hidden under the pointer: shown again, it waits for the pointer to come back.
    if (hovering_) {
      hovering_ = false;
      hide();
    }
    break;
  case QEvent::Move:
  case QEvent::Resize:
    // Moved away from a still pointer (the window hears of no leave until the pointer moves):
    // the bubble would explain empty space.
    if (hovering_ && !underPointer()) {
      hovering_ = false;
      hide();
    }
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

void TooltipModifier::show() {
  if (anchor_) {
    anchor_->show(text_, QRectF(), placement_);
  }
}

void TooltipModifier::hide() {
  if (anchor_) {
    anchor_->hide();
  }
}

bool TooltipModifier::underPointer() const {
  return widget_->rect().contains(widget_->mapFromGlobal(QCursor::pos()));
}

} // namespace vto
