#pragma once

#include "design/foundation/FrameClock.h"
#include "overlays/widgets/AuthLight.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace vto {

class DustView;

// The full-window background of the brand surfaces: a near-black (dark) or pale blue-grey
// (light) base, the breathing light, the film grain in the dark scheme, and optionally the
// drifting dust. Still, it shows the one pre-rendered image of the same composition instead
// (`ShellCanvas`). It takes no clicks and is hidden from accessibility.
//
// The light takes a new pose on the dust's frames, 20 a second at most, and only when the pose
// would look different; between its poses the composition is kept, so the dust's frames do not
// redraw it. A pose is drawn when the backdrop is painted: covered, it draws none. Under reduce
// motion the light and the dust stand still.
class AuthBackdrop final : public QWidget {
  Q_OBJECT

public:
  AuthBackdrop(bool dust, bool still, bool light, QWidget *parent = nullptr);
  ~AuthBackdrop() override;

  static QColor baseColor(bool light);
  static double lightOpacity(bool light);

  bool hasDust() const { return dust_ != nullptr; }
  bool isStill() const { return still_; }
  bool isLight() const { return light_; }
  DustView *dustView() const { return dust_; }
  // The breathing value the light was last drawn at.
  double breathingShown() const { return shownBreathing_; }
  // The light moves: not still, and motion not reduced.
  bool isBreathing() const;

  // The wall clock the light breathes by, in seconds since 1970; the system's by default.
  void setWallClock(std::function<double()> seconds);

  // Draws what this backdrop shows under `rect` (its own coordinates) without the dust, as a
  // glass panel over it would see it through its blur.
  void paintBehindGlass(QPainter &painter, const QRectF &target, const QRectF &rect) const;
  // The glass backdrop of a panel floating over a backdrop: finds the backdrop beneath
  // `widget` in its window and draws its part under `shape`. False, drawing nothing, when there
  // is none.
  static bool paintGlassBackdrop(QPainter &painter, const QRectF &shape, double radius,
                                 QWidget *widget);
  // Makes glass over a backdrop show the backdrop itself (its light is a blur already, and it
  // moves); other glass keeps the backdrop hook that was set before.
  static void installGlassBackdrop();
  // Where glass that has drawn itself over this backdrop stands now (its own coordinates), each
  // area inset from the glass's rounded corners: what lies wholly inside is seen only through
  // the glass's blur.
  std::vector<QRectF> glassAreas() const;

  // Renders one frame of the composition (base, light, grain) at `size`, breathing at `b`.
  static QImage composeFrame(QSize size, qreal pixelRatio, bool light, double b);
  // The same into `frame`, whose size and pixel ratio it keeps.
  static void paintFrame(QImage &frame, bool light, double b);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void reconsider();
  void placeDust();
  void onFrame();
  void noteGlass(QWidget *widget, const QRectF &shape, double radius);
  void compose(double b);
  double wallSeconds() const;

  struct Glass {
    QPointer<QWidget> widget;
    QRectF shape; // in the widget
    double radius = 0;
  };

  bool still_;
  bool light_;
  // Held while the backdrop draws the light's frames (never when still).
  std::optional<AuthLight::Use> lightUse_;
  std::vector<Glass> glass_;
  DustView *dust_ = nullptr;
  std::function<double()> wallClock_;
  // The composition last drawn, its breathing value and when on the frame clock it was made.
  QImage frame_;
  double shownBreathing_ = 0;
  std::optional<double> frameMadeAt_;
  // The pose the next paint draws.
  std::optional<double> nextBreathing_;
  FrameClock::Subscription subscription_;
};

} // namespace vto
