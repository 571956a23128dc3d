/*
 * Queues a call to the callback when the widget is shown, reparented or given a new callback;
 * window and callback are both looked up when the call runs, so the latest ones count.
 */
#include "tables/layouts/WindowAccessor.h"

#include <QEvent>
#include <QTimer>

namespace vto {

WindowAccessor::WindowAccessor(std::function<void(QWidget *window)> configure, QWidget *parent)
    : QWidget(parent), configure_(std::move(configure)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void WindowAccessor::setConfigure(std::function<void(QWidget *window)> configure) {
  configure_ = std::move(configure);
  scheduleConfigure();
}

bool WindowAccessor::event(QEvent *event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
    scheduleConfigure();
  }
  return QWidget::event(event);
}

void WindowAccessor::scheduleConfigure() {
  // The timer belongs to this widget: once the widget is gone, the call never comes.
  QTimer::singleShot(0, this, [this] {
    QWidget *window = this->window();
    // A widget without a parent is its own window(), which leaves nothing to configure.
    if (window != this && configure_) {
      configure_(window);
    }
  });
}

} // namespace vto
