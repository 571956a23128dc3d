/*
 * Works out the area a row is about to take, or takes the row itself, and leaves the fade to
 * FadeOver.
 */
#include "leads/results/ColumnMotion.h"

#include "design/foundation/Motion.h"
#include "overlays/widgets/FadeOver.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace vto {

namespace {

constexpr double columnMotionSeconds = 0.22;

} // namespace

void ColumnMotion::enter(QWidget *entering, int top, QWidget *host) {
  if (entering == nullptr || host == nullptr) {
    return;
  }
  // Foretells the height before the row is laid out: from the width where the row supports that,
  // otherwise its hint within its limits, so a hint of 50 under a maximum of 40 gives 40.
  const int height = entering->hasHeightForWidth()
                         ? entering->heightForWidth(host->width())
                         : std::clamp(entering->sizeHint().height(), entering->minimumHeight(),
                                      entering->maximumHeight());
  FadeOver::startArea(host, QRect(0, top, host->width(), height),
                      Motion::emphasized(columnMotionSeconds));
}

void ColumnMotion::leave(QWidget *leaving, QWidget *host, QPoint drift) {
  FadeOver::start(leaving, host, Motion::emphasized(columnMotionSeconds), drift);
}

} // namespace vto
