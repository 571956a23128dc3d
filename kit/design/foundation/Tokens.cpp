/*
 * Hashes the design value types and evaluates timing curves. The composite hashes pass the seed
 * from field to field, so the position of a value counts as well as the value. A curve gives both
 * x and y as functions of a hidden parameter s, so reading it at a time t means solving x(s) = t
 * first and then taking y at that s.
 */
#include "design/foundation/Tokens.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// Adding +0.0 turns -0.0 into +0.0, so values that compare equal hash alike.
size_t hashNumber(double value, size_t seed) {
  return ::qHash(value + 0.0, seed);
}

// One coordinate of the curve; its end points are fixed at 0 and 1, so only the two inner control
// values are passed.
double bezier(double p1, double p2, double s) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
  const double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

size_t qHash(const Rgba &value, size_t seed) noexcept {
  seed = hashNumber(value.r, seed);
  seed = hashNumber(value.g, seed);
  seed = hashNumber(value.b, seed);
  return hashNumber(value.a, seed);
}

size_t qHash(const ThemedColor &value, size_t seed) noexcept {
  return qHash(value.dark, qHash(value.light, seed));
}

size_t qHash(const ShadowSpec &value, size_t seed) noexcept {
  seed = hashNumber(value.x, seed);
  seed = hashNumber(value.y, seed);
  seed = hashNumber(value.radius, seed);
  return qHash(value.color, seed);
}

size_t qHash(const TypeSpec &value, size_t seed) noexcept {
  seed = hashNumber(value.size, seed);
  seed = hashNumber(value.lineHeight, seed);
  seed = ::qHash(int(value.weight), seed);
  seed = hashNumber(value.tracking, seed);
  seed = ::qHash(value.uppercase, seed);
  return ::qHash(value.mono, seed);
}

double Curve::valueAt(double t) const {
  if (t <= 0) {
    return 0;
  }
  if (t >= 1) {
    return 1;
  }
  // Find the curve parameter whose x is t: Newton steps, then bisection when they stall.
  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(x1, x2, s) - t;
    if (std::abs(error) < 1e-7) {
      return bezier(y1, y2, s);
    }
    const double slope = bezierSlope(x1, x2, s);
    // A nearly flat slope would throw the Newton step far off, so bisection takes over.
    if (std::abs(slope) < 1e-6) {
      break;
    }
    s = std::clamp(s - error / slope, 0.0, 1.0);
  }
  // Halving relies on x growing with s, which holds while x1 and x2 lie in 0 to 1.
  double low = 0;
  double high = 1;
  s = t;
  for (int i = 0; i < 60; ++i) {
    const double x = bezier(x1, x2, s);
    if (std::abs(x - t) < 1e-7) {
      break;
    }
    (x < t ? low : high) = s;
    s = (low + high) / 2;
  }
  return bezier(y1, y2, s);
}

} // namespace vto
