#pragma once

#include <QImage>
#include <QSize>

#include <optional>

class QPainter;
class QRectF;
class QScreen;

namespace vto {

// The brand backdrop as one still image: the base colour with the light at rest, and the
// grain in the dark scheme. Rendered once per scheme for the main screen's size and stretched
// to any area, so a surface behind the whole signed-in window costs nothing per frame.
struct ShellCanvas {
  bool light = false;

  // Draws the still image stretched over `rect`, or the plain base colour when there is none.
  void paint(QPainter &painter, const QRectF &rect) const;

  // The cached image of a scheme, rendered on first use; none when it cannot be made (then it
  // is tried again on the next use).
  static std::optional<QImage> stillCanvasImage(bool light);
  // Starts rendering the image of a scheme on a thread of its own, unless it is cached or
  // already under way, so that the main thread goes on building the window meanwhile; the next
  // stillCanvasImage() of the scheme takes it, waiting for it if need be.
  static void prepareStillCanvasImage(bool light);
  // What the still image is rendered at: the screen's size in points, else 1728 x 1117.
  static QSize canvasSize(const QScreen *screen);
  // Renders the image of a scheme at `size`, without the cache; on any thread.
  static std::optional<QImage> render(bool light, QSize size);
};

} // namespace vto
