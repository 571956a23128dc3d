#include "tables/table/RowMotion.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QWidget>

#include <algorithm>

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

void RowMotion::poke() {
  if (!subscription_.isActive()) {
    check();
  }
}

void RowMotion::frame() {
  if (!subscription_.isActive()) {
    return;
  }
  check();
  // Moving pieces of one column stand one above the other: each such run repaints as one
  // strip, which costs one pass over the rows instead of one per row.
  std::vector<QRect> strips;
  for (const QRect &area : shown_) {
    const auto same = std::ranges::find_if(strips, [&area](const QRect &strip) {
      return strip.left() == area.left() && strip.right() == area.right();
    });
    if (same != strips.end()) {
      *same |= area;
    } else {
      strips.push_back(area);
    }
  }
  for (const QRect &strip : strips) {
    viewport_->update(strip);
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
