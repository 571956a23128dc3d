/*
 * Keeps a shared rectangle in step with a widget's place in its window. A small QObject filters
 * the events of the view and its ancestors, rewrites the box when one of them moves, resizes or is
 * shown, and rebuilds its watch list when a parent changes.
 */
#include "design/controls/FrameBox.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace vto {

namespace {

class FrameReporter final : public QObject {
public:
  FrameReporter(QWidget *view, std::shared_ptr<FrameBox> box)
      : QObject(view), view_(view), box_(std::move(box)) {
    watchAncestors();
    write();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
    case QEvent::ParentChange:
      watchAncestors();
      write();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      write();
      break;
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void watchAncestors() {
    for (const QPointer<QWidget> &w : watched_) {
      if (w) {
        w->removeEventFilter(this);
      }
    }
    watched_.clear();
    for (QWidget *w = view_; w != nullptr; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_.emplace_back(w);
      // The window is the last one watched, as the frame is measured from its corner.
      if (w->isWindow()) {
        break;
      }
    }
  }

  void write() {
    // While the view is hidden the box keeps the last frame written.
    if (!view_ || !view_->isVisible()) {
      return;
    }
    const QRect frame(view_->mapTo(view_->window(), QPoint(0, 0)), view_->size());
    if (box_->frame != frame) {
      box_->frame = frame;
    }
  }

  QWidget *view_;
  std::shared_ptr<FrameBox> box_;
  std::vector<QPointer<QWidget>> watched_;
};

} // namespace

void reportFrame(QWidget *view, std::shared_ptr<FrameBox> box) {
  // The view owns the reporter and deletes it; the reporter shares ownership of the box until
  // then.
  new FrameReporter(view, std::move(box));
}

} // namespace vto
