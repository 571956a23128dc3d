#pragma once

#include "design/foundation/Tokens.h"

namespace vto {

// The fixed looks of the overlays that the design tokens do not name: the modal panel's edge,
// the toast pill's surface, edge, sheen, action button, shadow and tone icons, the menu card's
// shadow in the dark scheme, and the tooltip bubble's fill, sheen, edge and shadows.
namespace OverlayStyle {

// A 1-pixel light line inside the modal panel's edge.
inline constexpr Rgba panelEdge = hex(0xFFFFFF, 0.08);

// The toast pill: the toast colour at 86 %, a light sheen fading downwards, a light edge.
inline constexpr double toastFillOpacity = 0.86;
inline constexpr Rgba toastSheen = hex(0xFFFFFF, 0.06);
inline constexpr Rgba toastEdge = hex(0xFFFFFF, 0.10);
inline constexpr Rgba toastActionFill = hex(0xFFFFFF, 0.12);
inline constexpr ShadowSpec toastShadow{0, 10, 17, {hex(0x000000, 0.40), hex(0x000000, 0.40)}};
// The same on both schemes: the pill is dark on both.
inline constexpr Rgba toastSuccessIcon{0.29, 0.87, 0.50, 1};
inline constexpr Rgba toastErrorIcon{0.97, 0.44, 0.44, 1};

// The menu card's shadow in the dark scheme: closer and tighter than `Tokens::Shadow::menu`,
// in its colour.
inline constexpr ShadowSpec menuShadowDark{0, 12, 16, Tokens::Shadow::menu.color};

// The tooltip bubble: the tooltip colour at 92 %, a light sheen fading to the middle, a light
// edge, a soft far shadow and a tight near one.
inline constexpr double tooltipFillOpacity = 0.92;
inline constexpr Rgba tooltipSheen = hex(0xFFFFFF, 0.07);
inline constexpr Rgba tooltipEdge = hex(0xFFFFFF, 0.11);
inline constexpr ShadowSpec tooltipFarShadow{0, 8, 12, {hex(0x000000, 0.28), hex(0x000000, 0.28)}};
inline constexpr ShadowSpec tooltipNearShadow{
    0, 2, 2.5, {hex(0x000000, 0.18), hex(0x000000, 0.18)}};

} // namespace OverlayStyle

} // namespace vto
