#include "design/foundation/FrameClock.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

int frameIntervalMs() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
  return std::max(1, int(1000.0 / rate));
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
  timer_.setInterval(frameIntervalMs());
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

FrameClock::Subscription FrameClock::subscribe(QWidget *widget) {
  if (widget == nullptr) {
    return {};
  }
  const bool watched =
      std::ranges::any_of(entries_, [&](const Entry &e) { return e.widget == widget; });
  if (!watched) {
    widget->installEventFilter(this);
  }
  const quint64 id = nextId_++;
  entries_.push_back({id, widget});
  reconsider();
  return Subscription(id);
}

void FrameClock::unsubscribe(quint64 id) {
  const auto it = std::ranges::find(entries_, id, &Entry::id);
  if (it == entries_.end()) {
    return;
  }
  QPointer<QWidget> widget = it->widget;
  entries_.erase(it);
  if (widget &&
      std::ranges::none_of(entries_, [&](const Entry &e) { return e.widget == widget; })) {
    widget->removeEventFilter(this);
  }
  reconsider();
}

void FrameClock::setTimeSource(std::function<double()> source) {
  timeSource_ = std::move(source);
}

bool FrameClock::anyVisible() const {
  return std::ranges::any_of(entries_,
                             [](const Entry &e) { return e.widget && e.widget->isVisible(); });
}

void FrameClock::reconsider() {
  const bool wanted = anyVisible();
  if (wanted && !timer_.isActive()) {
    timer_.start();
  } else if (!wanted && timer_.isActive()) {
    timer_.stop();
  }
}

void FrameClock::tick() {
  // Copy first: a repaint may subscribe or unsubscribe.
  std::vector<QPointer<QWidget>> visible;
  for (const Entry &e : entries_) {
    if (e.widget && e.widget->isVisible() &&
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
}

bool FrameClock::eventFilter(QObject *watched, QEvent *event) {
  // A widget is shown or hidden, by itself or with an ancestor: its visibility is already
  // updated when the event arrives.
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    reconsider();
  }
  return QObject::eventFilter(watched, event);
}

} // namespace vto
