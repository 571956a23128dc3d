#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace vto {

// The one clock behind every animation of the kit. Widgets that move subscribe; while at least
// one subscriber is on screen (shown, in a window that is not minimized, and not scrolled or
// clipped out of view) the clock ticks at the display rate and repaints the subscribers on
// screen, otherwise it sleeps. A subscription that ends brings one more frame, also when the
// clock then sleeps, so that work done on frames sees every movement at its end. Repeating
// animations (shimmer, pulse, loading ring) take their phase from `now()` modulo their period, so
// every instance on screen runs in step whenever it started.
class FrameClock final : public QObject {
  Q_OBJECT

public:
  // Keeps one widget subscribed for as long as it lives; moving it transfers the subscription.
  class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription();

    bool isActive() const { return id_ != 0; }
    void reset();

  private:
    friend class FrameClock;
    explicit Subscription(quint64 id) : id_(id) {}
    quint64 id_ = 0;
  };

  static FrameClock &shared();

  // Seconds on the clock's monotonic time line.
  double now() const;

  // How a subscriber is repainted on each frame: as a whole, or not at all (it repaints what
  // changed itself, from `frame()`).
  enum class Repaint { whole, itself };

  // Repaints `widget` on every frame while it is on screen, until the subscription ends. A
  // subscriber that moves slowly names the most frames a second it needs (0: the display
  // rate); while only such subscribers are on screen the clock ticks no faster than the
  // fastest of them asks, and so wakes the process less often. Slow ticks fall just after each
  // whole interval of `now()`, so a subscriber that cuts the time line into frames of that
  // length sees exactly one tick in each.
  [[nodiscard]] Subscription subscribe(QWidget *widget, Repaint repaint = Repaint::whole,
                                       double framesPerSecond = 0);

  bool isRunning() const { return timer_.isActive(); }
  // Milliseconds between two frames while the clock ticks.
  int interval() const { return intervalMs_; }
  int subscriberCount() const { return int(entries_.size()); }

  // Tests drive the clock by hand: a fixed time line and single frames.
  void setTimeSource(std::function<double()> source);
  void tick();

signals:
  void frame();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FrameClock();
  void unsubscribe(quint64 id);
  void reconsider();
  void arm();
  // One frame after a subscription ends, when the clock no longer ticks.
  void oweFrame();
  void watchScreen(bool watch);
  // Whether what happens to `watched` may change what a subscriber shows of itself.
  bool concerns(const QObject *watched) const;

  struct Entry {
    quint64 id = 0;
    QPointer<QWidget> widget;
    Repaint repaint = Repaint::whole;
    double framesPerSecond = 0;
  };
  std::vector<Entry> entries_;
  // The subscribers and their ancestors up to their windows, made again when a subscription
  // comes or goes or one of them is given another parent: every widget's show, move and resize
  // is looked up here.
  mutable QSet<const QObject *> ancestry_;
  mutable bool ancestryDirty_ = true;
  quint64 nextId_ = 1;
  QTimer timer_;
  int intervalMs_ = 16;
  int displayIntervalMs_ = 16;
  bool frameOwed_ = false;
  std::function<double()> timeSource_;
};

} // namespace vto
