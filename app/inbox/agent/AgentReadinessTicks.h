#pragma once

#include <QWidget>

namespace vto {

// The readiness bar: one capsule tick per draft of the review window, 4 high and 3 apart,
// sharing the width; those below the matched count in the brand colour, the rest in the
// default border colour. No ticks for a window below 1.
class AgentReadinessTicks final : public QWidget {
  Q_OBJECT

public:
  static constexpr double tickHeight = 4;
  static constexpr double tickGap = 3;

  explicit AgentReadinessTicks(QWidget *parent = nullptr);

  void setCounts(qint64 window, qint64 matched);
  // How many ticks are drawn, and how many of them in the brand colour.
  int tickCount() const;
  int brandCount() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qint64 window_ = 0;
  qint64 matched_ = 0;
};

} // namespace vto
