/*
 * Draws a row of equal capsule ticks across the widget's width. The counts are stored as given and
 * clamped only when read, so painting, tickCount() and brandCount() share the same limits. Colours
 * are looked up at paint time, against this widget.
 */
#include "inbox/agent/AgentReadinessTicks.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <algorithm>

namespace vto {

namespace {

// A window is a handful of drafts; a larger one from the service still draws in a line of
// ticks no narrower than a pixel.
constexpr qint64 agentReadinessMostTicks = 1000;

} // namespace

AgentReadinessTicks::AgentReadinessTicks(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(tickHeight));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AgentReadinessTicks::setCounts(qint64 window, qint64 matched) {
  if (window_ != window || matched_ != matched) {
    window_ = window;
    matched_ = matched;
    update();
  }
}

// The clamp runs on 64 bits before the cast, so a huge window can't wrap and a negative one gives
// 0.
int AgentReadinessTicks::tickCount() const {
  return int(std::clamp<qint64>(window_, 0, agentReadinessMostTicks));
}

// Bounded by tickCount(): a window of 5 with 7 matched gives 5.
int AgentReadinessTicks::brandCount() const {
  return int(std::clamp<qint64>(matched_, 0, tickCount()));
}

QSize AgentReadinessTicks::sizeHint() const {
  return QSize(0, int(tickHeight));
}

QSize AgentReadinessTicks::minimumSizeHint() const {
  return QSize(0, int(tickHeight));
}

void AgentReadinessTicks::paintEvent(QPaintEvent *) {
  const int count = tickCount();
  if (count < 1) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The gaps come off first: 197 wide with 5 ticks leaves 185, so 37 each, starting at 0, 40, 80,
  // 120 and 160.
  const double share = std::max(0.0, (width() - tickGap * (count - 1)) / double(count));
  const QColor brand = resolved(Palette::brand, this);
  const QColor rest = resolved(Palette::borderDefault, this);
  const int lit = brandCount();
  for (int i = 0; i < count; ++i) {
    const QRectF tick(i * (share + tickGap), 0, share, tickHeight);
    ControlPaint::fill(painter, tick, tickHeight / 2, i < lit ? brand : rest);
  }
}

} // namespace vto
