#include "design/foundation/FrameClock.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

double monotonicSeconds() {
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return double(started.nsecsElapsed()) / 1e9;
}

// Whether any of `widget` can be seen now: shown, in a window that is not minimized, and not
// clipped away by its ancestors (scrolled out of view).
bool onScreen(const QWidget *widget) {
  if (widget == nullptr || !widget->isVisible() || widget->window()->isMinimized()) {
    return false;
  }
  QRect seen = widget->rect();
  for (const QWidget *w = widget; !seen.isEmpty() && !w->isWindow(); w = w->parentWidget()) {
    seen = seen.translated(w->pos()) & w->parentWidget()->rect();
  }
  return !seen.isEmpty();
}

// Whether `event` on `watched` may bring a subscriber onto the screen or take it off.
bool mayMoveOnOrOffScreen(const QObject *watched, const QEvent *event) {
  switch (event->type()) {
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::ParentChange:
  case QEvent::WindowStateChange:
    return watched->isWidgetType();
  default:
    return false;
  }
}

double displayRate() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
}

} // namespace

FrameClock::Subscription::Subscription(Subscription &&other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

FrameClock::Subscription &FrameClock::Subscription::operator=(Subscription &&other) noexcept {
  if (this != &other) {
    reset();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

FrameClock::Subscription::~Subscription() {
  reset();
}

void FrameClock::Subscription::reset() {
  if (id_ != 0) {
    FrameClock::shared().unsubscribe(std::exchange(id_, 0));
  }
}

FrameClock::FrameClock() {
  timer_.setTimerType(Qt::PreciseTimer);
  displayIntervalMs_ = std::max(1, int(1000.0 / displayRate()));
  intervalMs_ = displayIntervalMs_;
  timer_.setInterval(intervalMs_);
  connect(&timer_, &QTimer::timeout, this, &FrameClock::tick);
}

FrameClock &FrameClock::shared() {
  // Lives until the process ends: subscriptions may be released during static destruction.
  static FrameClock *clock = new FrameClock;
  return *clock;
}

double FrameClock::now() const {
  return timeSource_ ? timeSource_() : monotonicSeconds();
}

FrameClock::Subscription FrameClock::subscribe(QWidget *widget, Repaint repaint,
                                               double framesPerSecond) {
  if (widget == nullptr) {
    return {};
  }
  if (entries_.empty()) {
    watchScreen(true);
  }
  const quint64 id = nextId_++;
  entries_.push_back({id, widget, repaint, std::max(0.0, framesPerSecond)});
  ancestryDirty_ = true;
  reconsider();
  return Subscription(id);
}

void FrameClock::unsubscribe(quint64 id) {
  const auto it = std::ranges::find(entries_, id, &Entry::id);
  if (it == entries_.end()) {
    return;
  }
  entries_.erase(it);
  ancestryDirty_ = true;
  if (entries_.empty()) {
    watchScreen(false);
  }
  reconsider();
  oweFrame();
}

void FrameClock::oweFrame() {
  // A movement often ends between two frames: its value read in a paint after the last tick
  // ends its subscription, and the clock may then stop. Whoever settles on frames (a panel
  // put in place once it has come in) would wait for a frame that never comes, so the end of
  // a subscription always brings one more.
  if (timer_.isActive() || frameOwed_ || QCoreApplication::instance() == nullptr ||
      QCoreApplication::closingDown()) {
    return;
  }
  frameOwed_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        frameOwed_ = false;
        if (!timer_.isActive()) {
          emit frame();
        }
      },
      Qt::QueuedConnection);
}

void FrameClock::setTimeSource(std::function<double()> source) {
  timeSource_ = std::move(source);
}

void FrameClock::watchScreen(bool watch) {
  // A subscriber comes into view or leaves it through things that happen to it or to any of
  // its ancestors (a window minimized, a page scrolled), so the clock listens to the whole
  // application while anything is subscribed.
  if (QCoreApplication::instance() == nullptr) {
    return;
  }
  if (watch) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool FrameClock::concerns(const QObject *watched) const {
  if (ancestryDirty_) {
    ancestry_.clear();
    for (const Entry &e : entries_) {
      for (const QWidget *w = e.widget; w != nullptr && !ancestry_.contains(w);
           w = w->parentWidget()) {
        ancestry_.insert(w);
        if (w->isWindow()) {
          break;
        }
      }
    }
    ancestryDirty_ = false;
  }
  return ancestry_.contains(watched);
}

void FrameClock::reconsider() {
  // Ticks at the fastest rate a subscriber on screen needs, never above the display's.
  const double display = displayRate();
  double rate = 0;
  for (const Entry &e : entries_) {
    if (onScreen(e.widget)) {
      rate = std::max(rate, e.framesPerSecond > 0 ? std::min(e.framesPerSecond, display) : display);
    }
  }
  if (rate > 0) {
    const int interval = std::max(1, int(1000.0 / rate));
    if (interval != intervalMs_ || !timer_.isActive()) {
      intervalMs_ = interval;
      arm();
    }
  } else if (timer_.isActive()) {
    timer_.stop();
  }
}

void FrameClock::arm() {
  if (intervalMs_ <= displayIntervalMs_) {
    timer_.start(intervalMs_);
    return;
  }
  // A slow tick lands a little after the next whole interval of the time line, safely inside
  // the frame it starts whatever the timer's jitter.
  constexpr double lead = 0.004;
  const double interval = intervalMs_ / 1000.0;
  const double now = this->now();
  const double next = (std::floor(now / interval) + 1) * interval + lead;
  timer_.start(std::max(1, int(std::ceil((next - now) * 1000))));
}

void FrameClock::tick() {
  // Copy first: a repaint may subscribe or unsubscribe.
  std::vector<QPointer<QWidget>> visible;
  for (const Entry &e : entries_) {
    if (e.repaint == Repaint::whole && onScreen(e.widget) &&
        std::ranges::find(visible, e.widget) == visible.end()) {
      visible.push_back(e.widget);
    }
  }
  for (const QPointer<QWidget> &w : visible) {
    if (w) {
      w->update();
    }
  }
  emit frame();
  reconsider();
  if (timer_.isActive() && intervalMs_ > displayIntervalMs_) {
    arm();
  }
}

bool FrameClock::eventFilter(QObject *watched, QEvent *event) {
  // Each of these arrives once what it announces has happened (the widget shown, moved or
  // minimized), so the subscribers can be looked at again at once.
  if (mayMoveOnOrOffScreen(watched, event) && concerns(watched)) {
    if (event->type() == QEvent::ParentChange) {
      ancestryDirty_ = true;
    }
    reconsider();
  }
  return QObject::eventFilter(watched, event);
}

} // namespace vto
