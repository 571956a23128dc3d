#pragma once

#include <optional>

namespace vto {

// Whether a table's rows were last seen scrolled down from their top. Written on every
// scroll report; writing it repaints nothing.
struct EndState {
  bool scrolled = false;
};

// A table's last known horizontal scroll offset. Writing it repaints nothing.
struct OffsetBox {
  double value = 0;
};

// Reaching the end of a scrolled list, from its scroll geometry.
struct AtBottom {
  // One reading of the geometry: at most 24 points of content below the visible area, the
  // list scrolled from its top, and the content's height.
  struct End {
    bool near = false;
    bool scrolled = false;
    double height = 0;

    friend bool operator==(const End &, const End &) = default;
  };

  static End reading(double offset, double container, double content);

  // The reading changed from `old` to `now`: keeps `state` in step and tells whether the end
  // was reached, with `enabled` on: entered anew, or still in view while the content's height
  // changed (a page that did not fill the view asks again).
  static bool reached(const std::optional<End> &old, const End &now, bool enabled, EndState &state);
};

} // namespace vto
