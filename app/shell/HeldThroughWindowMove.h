#pragma once

#include "api/TaskHandle.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace vto {

class Clock;

// Holds its content still while the window's size changes: as long as the bottom-right corner
// of its area keeps moving, the content keeps the size it had when the corner last settled,
// pinned to the top-left (it overflows or leaves room at the right and bottom), and refits
// after a pause: at most every 0.09 s during a live resize, otherwise 0.05 s after the last
// change. A change that leaves the corner in place (the sidebar folding) passes at once.
//
// Linux does not say when the user drags a window's edge, so a change that comes less than
// 0.25 s after the previous one counts as live.
class HeldThroughWindowMove final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds liveDelay{90};
  static constexpr std::chrono::milliseconds settleDelay{50};
  static constexpr std::chrono::milliseconds liveGap{250};

  HeldThroughWindowMove(Clock &clock, QWidget *parent = nullptr);
  ~HeldThroughWindowMove() override;

  // The wrapped view; the holder owns it. A new one replaces (and deletes) the old.
  void setContent(QWidget *content);
  QWidget *content() const { return content_; }

  // The corner the content is fitted to, in window coordinates, once it has been shown.
  std::optional<QPointF> fitted() const { return fitted_; }
  // The corner of the area now, in window coordinates.
  QPointF corner() const;
  // A settle is waiting.
  bool isSettling() const { return pending_.isRunning(); }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void cornerMoved();
  void settle(QPointF corner);
  void place();

  Clock &clock_;
  QPointer<QWidget> content_;
  std::optional<QPointF> fitted_;
  QPointF latest_;
  std::optional<std::chrono::nanoseconds> lastChange_;
  TaskHandle pending_;
};

} // namespace vto
