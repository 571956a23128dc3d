#pragma once

#include "design/foundation/Motion.h"
#include "design/foundation/Tokens.h"

#include <optional>

class QPainter;
class QRectF;

namespace vto {

// The fixed look of the sign-in surfaces. They always draw on the dark backdrop, in white at
// fixed opacities rather than themed colours, so every value here is one colour for both
// schemes.
namespace SignInLook {

constexpr ThemedColor fixed(Rgba color) {
  return {color, color};
}

inline constexpr Rgba white = hex(0xFFFFFF);
inline constexpr Rgba black = hex(0x000000);
// The error banner's red.
inline constexpr Rgba bannerRed{0.97, 0.44, 0.44, 1};

// Text.
inline constexpr double textStrong = 1.0;
inline constexpr double textBody = 0.85;
inline constexpr double textSoft = 0.70;
inline constexpr double textFaint = 0.45;

// Fills and strokes of the fields and the outlined controls: at rest, and focused or hovered.
inline constexpr double fillRest = 0.04;
inline constexpr double fillFocus = 0.06;
inline constexpr double strokeRest = 0.11;
inline constexpr double strokeFocus = 0.24;
inline constexpr double placeholder = 0.40;
inline constexpr double codePlaceholder = 0.25;

// The primary button: white, a little see-through under the pointer; its label in black.
inline constexpr double buttonHover = 0.92;
inline constexpr double buttonLabel = 0.88;
inline constexpr double buttonRing = 0.80;

// The Google button's capsule.
inline constexpr double googleFillRest = 0.05;
inline constexpr double googleFillHover = 0.09;

inline constexpr double bannerFill = 0.14;

// Sizes, in logical pixels.
inline constexpr double controlHeight = 40;
inline constexpr double codeHeight = 48;
inline constexpr double codeRadius = 14;
inline constexpr double codeFontSize = 22;
inline constexpr double fieldInset = 16;
inline constexpr double ringSize = 16;
inline constexpr double googleMark = 16;
inline constexpr double iconGap = 8;
inline constexpr double bannerInset = 12;
inline constexpr double bannerRadius = 8;
inline constexpr double bannerIcon = 16;
inline constexpr double bannerIconStroke = 1.75;
inline constexpr double bannerIconDrop = 2;
inline constexpr double dividerGap = 12;
inline constexpr double dividerInset = 4;

// Hover and focus changes of the controls: 0.16 s, ease in and out; none under reduce motion.
std::optional<Animation> lookChange();

// The box of a field: filled and outlined inside its edge, from rest (0) to focused (1).
void paintFieldBox(QPainter &painter, const QRectF &rect, double radius, double focus);

} // namespace SignInLook

} // namespace vto
