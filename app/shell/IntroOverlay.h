#pragma once

#include "design/foundation/FrameClock.h"
#include "overlays/widgets/AuthLight.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class BootIntro;

// The boot intro over the whole window: the brand backdrop, the spinning (later flying) product
// mark, and at the bottom a thin indeterminate progress bar over the caption, each at the
// intro's opacities. It redraws on every frame of the shared clock while it lives, swallows
// every click, and reads as its caption to accessibility. The first time it is shown it
// starts the intro's clock (`BootIntro::appear()`).
class IntroOverlay final : public QWidget {
  Q_OBJECT

public:
  explicit IntroOverlay(BootIntro *intro, QWidget *parent = nullptr);
  ~IntroOverlay() override;

  BootIntro *intro() const;

  // The progress bar's size and the caption's look.
  static constexpr QSizeF barSize{160, 2};
  static constexpr double barGap = 8;
  static constexpr double captionHeight = 16;
  static constexpr double captionBottom = 40;
  static constexpr double captionInset = 24;

  // Where the bar's moving segment starts at `seconds` on a clock, for a bar `width` wide.
  static double segmentX(double seconds, double width);
  // The bar and caption rectangles in an overlay of `size`.
  static QRectF barRect(QSizeF size);
  static QRectF captionRect(QSizeF size);

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  void paintBackdrop(QPainter &painter, bool light);
  void paintChrome(QPainter &painter);

  QPointer<BootIntro> intro_;
  // The light's working images are kept from frame to frame while the intro lives.
  AuthLight::Use lightUse_;
  FrameClock::Subscription subscription_;
  // The backdrop's composition, made again at most 30 times a second.
  QImage backdrop_;
  std::optional<double> backdropMadeAt_;
  bool backdropLight_ = false;
};

} // namespace vto
