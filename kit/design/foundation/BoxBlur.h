#pragma once

class QImage;

namespace vto {

// Blurs `image` in place with three box blurs in a row, which come within a level or two of a
// Gaussian of standard deviation `sigma` pixels, at a cost that does not grow with `sigma`. The
// image's outside counts as transparent, and the result keeps the image's size. An alpha-only
// image stays one; any other becomes premultiplied ARGB.
void boxBlur(QImage &image, double sigma);

} // namespace vto
