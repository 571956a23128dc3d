#pragma once

#include "design/foundation/FrameClock.h"
#include "design/foundation/Tokens.h"

#include <QWidget>

#include <optional>

namespace vto {

// The comet: a ring whose tail fades behind a bright head and turns once every 1.05 s. When
// shown it opens as an outline that grows from the centre and thins to the ring while the
// comet scales up and fades in; the tail and head rise in after 0.22 s. When hidden it fades
// out over 0.18 s from the opacity actually on screen, shrinking a little, and stops turning
// once the fade has ended. Under reduce motion it only fades in over 0.24 s, still, and out
// over 0.18 s. It ticks on the shared frame clock only while it moves and is on screen, and
// lets clicks through to what lies beneath.
class LoadingComet final : public QWidget {
  Q_OBJECT

public:
  LoadingComet(double size, const ThemedColor &color, QWidget *parent = nullptr);

  bool isShown() const { return shown_; }
  void setShown(bool shown);
  ThemedColor color() const { return color_; }
  void setColor(const ThemedColor &color);

  // The show animations run (shown, and on screen since).
  bool isPlaying() const { return playing_; }
  // Asks the frame clock for frames.
  bool isTicking() const { return ticking_.isActive(); }
  // The whole comet's opacity and scale now, as drawn.
  double stageOpacity() const;
  double stageScale() const;
  // The opening outline's opacity now.
  double bloomOpacity() const;
  // The ring's turn now, in degrees clockwise from the top.
  double turn() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void syncPlaying();
  void startAnimations();
  void stopAnimations();
  double sinceStart() const;
  double spinnerOpacity() const;
  bool isMoving() const;

  double size_;
  ThemedColor color_;
  bool shown_ = false;
  bool playing_ = false;
  // Whether the show animations run still (reduce motion), fixed when they start.
  bool still_ = false;
  // Whether the fade-out shrinks, fixed when it starts.
  bool fadeStill_ = false;
  // Nothing has played since the comet was made or last faded out.
  bool idle_ = true;
  // The frame-clock time the show animations started.
  double startedAt_ = 0;
  // The frame-clock time the fade-out started and the opacity it starts from.
  std::optional<double> fadeAt_;
  double fadeFrom_ = 1;
  FrameClock::Subscription ticking_;
};

} // namespace vto
