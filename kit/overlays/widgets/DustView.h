#pragma once

#include "overlays/widgets/DustField.h"

#include "design/foundation/FrameClock.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vto {

// Shows a dust field over whatever lies beneath it, stepped on the shared frame clock 20 times
// a second: the motes drift a few points a second, so a step moves them by a fraction of a
// pixel, drawn antialiased. Each step repaints only the cells where motes were and are, so the
// window beneath is not redrawn for them. Still, it stops ticking and nothing moves. It takes
// no clicks.
class DustView final : public QWidget {
  Q_OBJECT

public:
  explicit DustView(bool still, QWidget *parent = nullptr);

  bool isStill() const { return still_; }
  void setStill(bool still);

  // What covers the dust (areas in the view's coordinates), asked at each step: motes wholly
  // inside are seen only through a blur, and are neither drawn nor repainted.
  void setCoverage(std::function<std::vector<QRectF>()> coverage) {
    coverage_ = std::move(coverage);
  }

  // Made on the first paint and kept for the view's life.
  DustField *field() const { return field_.get(); }
  // Ticks with the frame clock.
  bool isTicking() const { return subscription_.isActive(); }

  // The dust's frames: the frame clock's time line cut into twentieths of a second, numbered.
  // The light of the backdrop beneath takes its new poses on the same frames, so that both
  // reach the screen in one repaint.
  static constexpr double frameRate = 20;
  static qint64 frameOf(double now);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void onFrame();
  void ensureField();

  bool still_;
  std::unique_ptr<DustField> field_;
  std::function<std::vector<QRectF>()> coverage_;
  // The time of the frame being shown, and which frame it is.
  std::optional<double> frameTime_;
  std::optional<qint64> frame_;
  FrameClock::Subscription subscription_;
};

} // namespace vto
