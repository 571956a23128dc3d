#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

class QPainter;

namespace vto {

// The breathing light of the brand backdrop: three soft coloured glows rendered once per size
// into an image at 0.7 of the area, blurred, and shown stretched over 1.4 times the area,
// slowly growing, turning and drifting on a 32-second cycle; and the film grain laid over it in
// the dark scheme. Everything here belongs to the main thread, but makeLightImage(),
// grainImage() and paintGrain(), which make and read only their own images, also run on
// the threads that make images ahead (prepareLightImage(), ShellCanvas).
namespace AuthLight {

// The breathing value from 0 to 1 at `seconds` since 1970: a triangle wave over 32 s, eased
// in and out quadratically; 0 at multiples of 32 s, 1 halfway.
double breathing(double seconds);

// The light image for an area of `width` x `height` points: 0.7 of it in pixels, transparent
// but for the glows, blurred with a standard deviation of 32 pixels. None when the area has
// no pixels.
std::optional<QImage> makeLightImage(double width, double height);
// The light image for `screen` from the one-entry cache: a new size replaces the entry,
// taking the image made ahead when it is of that size.
std::optional<QImage> lightImage(QSizeF screen);
// Starts making the light image for `screen` on a thread of its own, unless the cache holds it
// or it is already under way, so that the main thread goes on building and laying out the
// window meanwhile; the next lightImage() of that size takes it, waiting for it if need be.
void prepareLightImage(QSizeF screen);

// Held by whatever draws the light's frames over time. While one lives, the light image and
// the working memory of the frames are kept from one frame to the next; when the last goes
// they are let go (the grain stays, made once per process).
class Use {
public:
  Use();
  ~Use();
  Use(const Use &) = delete;
  Use &operator=(const Use &) = delete;
};

// 360 x 360 pixels of grey noise from the system's secure random generator, opaque.
QImage makeGrainImage();
// Made once per process.
const QImage &grainImage();

// Three box blurs in a row approximate a Gaussian of standard deviation `sigma` pixels; the
// image's outside counts as transparent, and the result keeps the image's size.
void blur(QImage &image, double sigma);

// Draws the light for an area of `area` points at breathing `b` with the layer's opacity.
void paint(QPainter &painter, QSizeF area, double b, double opacity);
// Lays the grain over `rect`, tiled in 180-point squares: 7 % opacity, overlay blend.
void paintGrain(QPainter &painter, const QRectF &rect);

// Makes the whole of `frame` (opaque, its pixel ratio set) the base colour with the light at
// breathing `b` and the layer's opacity, and the grain over it when `grain`. The light is drawn
// at a quarter of the frame's size and enlarged, the grain laid over in the same pass: the
// light is so wide a blur that the smaller drawing loses nothing, and a frame costs a small
// part of drawing it whole.
void paintFrame(QImage &frame, const QColor &base, double b, double opacity, bool grain);

} // namespace AuthLight

} // namespace vto
