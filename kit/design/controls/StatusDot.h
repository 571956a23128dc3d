#pragma once

#include "design/foundation/Tokens.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class RepeatingAnimation;
class Underlay;

// A 6-pixel dot in any themed colour, optionally with a pulse ring that marks something live.
// The ring grows past the dot, so a sibling beneath the dot draws it (the pulse ring); it
// exists only while the dot pulses and motion is not reduced, and lets clicks through.
class StatusDot final : public QWidget {
  Q_OBJECT

public:
  explicit StatusDot(const ThemedColor &color, bool pulse = false, QWidget *parent = nullptr);

  ThemedColor color() const { return color_; }
  void setColor(const ThemedColor &color);
  bool pulse() const { return pulse_; }
  void setPulse(bool pulse);

  // The pulse ring beneath the dot, or null when none is drawn.
  QWidget *pulseRing() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void refreshRing();

  ThemedColor color_;
  bool pulse_;
  QPointer<Underlay> ring_;
};

} // namespace vto
