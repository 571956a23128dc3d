#pragma once

#include "design/foundation/FrameClock.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

// The animated product mark: a square that plays one of the kit's two mark animations, the
// blue "vantoro-mark-light" for light backgrounds or the white "vantoro-mark-dark". Frames are
// drawn with rlottie on the shared frame clock; playback pauses while the app is inactive or
// the mark hidden, and resumes where it was. With reduce motion on, every mode shows the
// resting frame.
class BrandMark final : public QWidget {
  Q_OBJECT

public:
  // `boot` loops frames 0 to 140; `once` plays 0 to 70 and rests there; `still` shows 70.
  enum class Mode { boot, once, still };

  static constexpr int restFrame = 70;
  static constexpr int lastFrame = 140;

  // `white`: force the white variant on or off; none follows the colour scheme.
  BrandMark(Mode mode, double size, std::optional<bool> white = std::nullopt,
            QWidget *parent = nullptr);

  Mode mode() const { return mode_; }
  // A new mode (or variant, below) starts the playback anew.
  void setMode(Mode mode);
  std::optional<bool> white() const { return white_; }
  void setWhite(std::optional<bool> white);

  // The variant that shows: the white one when forced, else in the dark scheme.
  bool showsWhite() const;
  // The frame that shows now.
  int currentFrame() const;
  // The playback moves (it is not paused, resting or still).
  bool isPlaying() const { return runningSince_.has_value(); }
  // "true-boot": the variant and the mode; a new identity restarts the playback.
  QString identity() const;

  // The file of a variant: "vantoro-mark-dark" for white, else "vantoro-mark-light".
  static QString animationName(bool white);
  // How many frames a variant's file has; 0 when it does not load.
  static int frameCount(bool white);
  // One frame of a variant fitted into `pixels` with its aspect kept, on transparency.
  static QImage renderFrame(bool white, int frame, QSize pixels);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  // Starts the playback from frame 0 (a new identity).
  void restart();
  // Runs or pauses the playback as the mode, motion setting, visibility and app state ask.
  void reconsider();
  bool shouldRun() const;
  // Frames played so far, fractional.
  double position() const;
  double framesPerSecond() const;

  Mode mode_;
  double size_;
  std::optional<bool> white_;
  bool shownWhite_ = false;
  // Frames played before the current run, and when on the frame clock the run began.
  double played_ = 0;
  std::optional<double> runningSince_;
  FrameClock::Subscription subscription_;
  // The last frame drawn, kept until the frame, variant or pixel size changes.
  QImage frameImage_;
  QString frameKey_;
};

} // namespace vto
