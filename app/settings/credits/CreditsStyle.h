#pragma once

#include "design/foundation/Tokens.h"

#include <QFont>

#include <cmath>

namespace vto {

// The Credits tab's own look, shared by its cards: their corner radius, the gold that marks the
// current plan, and the type of its figures and names.
namespace CreditsStyle {

inline constexpr double cardRadius = 16;
// The tab's own accent: it marks the current plan's card.
inline constexpr Rgba planGoldValue{233.0 / 255.0, 185.0 / 255.0, 73.0 / 255.0, 1};
inline constexpr ThemedColor planGold{planGoldValue, planGoldValue};

// The UI face at `size` and `weight`, as a type style (line height 1.25 of the size).
inline TypeSpec type(double size, QFont::Weight weight, double tracking = 0) {
  return TypeSpec{size, std::round(size * 1.25), weight, tracking, false, false};
}

} // namespace CreditsStyle

} // namespace vto
