#pragma once

#include "signin/DustField.h"

#include "design/foundation/FrameClock.h"

#include <QWidget>

#include <memory>

namespace vto {

// Shows a dust field over whatever lies beneath it, stepped on the shared frame clock at most
// 60 times a second. Each step repaints only where motes were and are, so the window beneath
// is not redrawn for them. Still, it stops ticking and nothing moves. It takes no clicks.
class DustView final : public QWidget {
  Q_OBJECT

public:
  explicit DustView(bool still, QWidget *parent = nullptr);

  bool isStill() const { return still_; }
  void setStill(bool still);

  // Made on the first paint and kept for the view's life.
  DustField *field() const { return field_.get(); }
  // Ticks with the frame clock.
  bool isTicking() const { return subscription_.isActive(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void onFrame();
  void ensureField();

  bool still_;
  std::unique_ptr<DustField> field_;
  // The time of the frame being shown: it moves at most every 1/60 s.
  std::optional<double> frameTime_;
  FrameClock::Subscription subscription_;
};

} // namespace vto
