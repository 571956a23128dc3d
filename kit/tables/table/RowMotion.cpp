#include "tables/table/RowMotion.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QWidget>

namespace vto {

RowMotion::RowMotion(QWidget *viewport, std::function<std::vector<QRect>()> areas)
    : QObject(viewport), viewport_(viewport), areas_(std::move(areas)) {
  connect(&FrameClock::shared(), &FrameClock::frame, this, &RowMotion::frame);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this,
          &RowMotion::reduceMotionChanged);
}

RowMotion::~RowMotion() = default;

void RowMotion::check() {
  shown_ = !viewport_ || reduceMotion() ? std::vector<QRect>() : areas_();
  if (shown_.empty()) {
    subscription_.reset();
  } else if (!subscription_.isActive()) {
    subscription_ = FrameClock::shared().subscribe(viewport_, FrameClock::Repaint::itself);
  }
}

void RowMotion::frame() {
  if (!subscription_.isActive()) {
    return;
  }
  check();
  for (const QRect &area : shown_) {
    viewport_->update(area);
  }
}

void RowMotion::reduceMotionChanged() {
  // The pieces that moved are drawn still now, or start moving.
  const std::vector<QRect> before = shown_;
  check();
  if (viewport_) {
    for (const QRect &area : before) {
      viewport_->update(area);
    }
  }
}

} // namespace vto
