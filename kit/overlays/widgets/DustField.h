#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;
class QRegion;

namespace vto {

// The drifting dust of the sign-in backdrop: faint pale-blue motes that rise slowly, wander,
// twinkle and fade in and out. A particle simulation stepped and drawn once per frame by its
// view. About 70 % of the motes are simulated but never drawn.
class DustField {
public:
  struct Mote {
    double x = 0; // points from the canvas's left edge
    double y = 0; // points from its top edge
    double z = 0; // depth: 0 far, 1 near
    double vx = 0;
    double vy = 0;
    double ph = 0;      // seconds added to the clock
    double heading = 0; // radians
    double w1 = 0;      // rates of the heading's wobble, radians per second
    double w2 = 0;
    double ws = 0; // rate of the speed pulse
    double age = 0;
    double life = 0;
    bool shows = false;

    // A fresh mote for a canvas of `width` x `height`; only a first seeding gives it a random
    // age.
    static Mote spawn(bool first, double width, double height);
  };

  // Motes per 9000 square points, and never fewer than 40.
  static int countFor(QSizeF size);

  // Advances the field to `now` (seconds on a monotonic time line) and draws every visible
  // mote. A new canvas size reseeds the whole field. The step is `now` less the previous one,
  // at most 0.05 s, and 0 when `still`, at the first step, or when time ran backwards.
  void step(QPainter *painter, bool still, QSizeF size, double now);
  // Draws every visible mote as it stands, at `now` (the time of the last step).
  void draw(QPainter &painter, double now) const;
  // Areas (canvas points) that glass covers: seen through the glass's blur, a mote wholly
  // inside one is neither drawn nor repainted.
  void setCovered(std::vector<QRectF> areas) { covered_ = std::move(areas); }
  // Where each visible mote is drawn, antialiasing included, rounded out to whole cells of 16
  // points.
  QRegion drawnArea() const;

  const std::vector<Mote> &motes() const { return motes_; }
  std::vector<Mote> &motes() { return motes_; }
  QSizeF size() const { return size_; }
  std::optional<double> last() const { return last_; }

  // How opaque a mote is drawn at `now`: brightness, twinkle and its fade in and out.
  static double opacity(const Mote &mote, double now);
  // How far from its centre a mote's drawing reaches, its antialiased edge included.
  static double reach(const Mote &mote);

private:
  // Shown and not under glass.
  bool seen(const Mote &mote) const;

  std::vector<Mote> motes_;
  std::vector<QRectF> covered_;
  QSizeF size_{0, 0};
  std::optional<double> last_;
};

} // namespace vto
