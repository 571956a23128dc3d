/*
 * Defines the value types of the design system and fills them with its constants: colours, type
 * styles, spacing, sizes, shadows, motion and stacking order. A themed colour holds a light and a
 * dark value and becomes a QColor only when a scheme is chosen, so one token serves both. Colours
 * are written through `hex`, which turns bytes into fractions at compile time. The types compare
 * by value and, apart from the curve, have matching hashes, so they can serve as lookup keys.
 */
#pragma once

#include <QColor>
#include <QFont>

#include <array>
#include <cstddef>

namespace vto {

// The two colour schemes every themed colour has a value for.
enum class ColorScheme { light, dark };

// One colour in sRGB, components from 0 to 1.
struct Rgba {
  double r = 0;
  double g = 0;
  double b = 0;
  // Opaque by default, so a default-made colour is solid black and not transparent.
  double a = 1;

  QColor color() const { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

  // Scales the existing alpha instead of replacing it: 0.10 with an opacity of 0.5 gives 0.05.
  // Nothing is clamped, so an opacity above 1 can push alpha out of range.
  constexpr Rgba withOpacity(double opacity) const { return {r, g, b, a * opacity}; }

  // Compares the doubles exactly, without a tolerance; two colours reached by different arithmetic
  // may differ in the last bit and count as unequal.
  friend constexpr bool operator==(const Rgba &, const Rgba &) = default;
};

// A colour token: one value per scheme.
struct ThemedColor {
  Rgba light;
  Rgba dark;

  // Returns a reference into this object, so it must not outlive the token; take a copy when
  // calling this on a temporary.
  constexpr const Rgba &in(ColorScheme scheme) const {
    return scheme == ColorScheme::dark ? dark : light;
  }
  // The fixed colour for one scheme.
  QColor resolved(bool isDark) const { return (isDark ? dark : light).color(); }
  QColor resolved(ColorScheme scheme) const { return in(scheme).color(); }

  // Multiplies the alpha of both values, so the result follows the scheme like its source.
  constexpr ThemedColor withOpacity(double opacity) const {
    return {light.withOpacity(opacity), dark.withOpacity(opacity)};
  }

  friend constexpr bool operator==(const ThemedColor &, const ThemedColor &) = default;
};

// One drop shadow; y is positive downwards, all in logical pixels.
struct ShadowSpec {
  double x = 0;
  double y = 0;
  double radius = 0;
  ThemedColor color;

  // The colour takes part with both schemes, so two shadows that look the same in light still
  // differ if their dark values do.
  friend constexpr bool operator==(const ShadowSpec &, const ShadowSpec &) = default;
};

// One text style. `mono` selects the system's monospaced face instead of the UI font.
struct TypeSpec {
  // Font sizes are set in whole pixels: `makeFont` rounds this and keeps it at 1 or more, while
  // line spacing is computed from the unrounded value.
  double size = 0;
  // The wanted distance from line to line. `VtoTextStyle::lineSpacing` turns it into an extra gap
  // of lineHeight - 1.21 * size, never below 0: for size 14 and line height 20 that is 20 - 16.94
  // = 3.06 pixels.
  double lineHeight = 0;
  QFont::Weight weight = QFont::Normal;
  // Extra space per letter in logical pixels, not a fraction of the size, so it has to be changed
  // along with the size.
  double tracking = 0;
  bool uppercase = false;
  bool mono = false;

  // `styled` finds its kept fonts with this comparison. A field that affects the font must take
  // part, or two different styles would share one font.
  friend constexpr bool operator==(const TypeSpec &, const TypeSpec &) = default;
};

// Hashes agree with equality: a component of 0 and one of -0 hash alike.
size_t qHash(const Rgba &value, size_t seed = 0) noexcept;
// These overloads live in the namespace of their types, where QHash finds them through
// argument-dependent lookup. A field added to a type's equality should be added to its hash too,
// or keys that differ only there will collide.
size_t qHash(const ThemedColor &value, size_t seed = 0) noexcept;
size_t qHash(const ShadowSpec &value, size_t seed = 0) noexcept;
size_t qHash(const TypeSpec &value, size_t seed = 0) noexcept;

// A cubic Bézier timing curve from (0, 0) to (1, 1) with the control points (x1, y1), (x2, y2).
struct Curve {
  // The defaults put the control points on the end points, which makes x and y the same function
  // of the parameter: the curve is then linear and valueAt(t) gives t, up to the solver's
  // tolerance.
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;

  // The curve's progress at time fraction t (0 to 1); may leave 0...1 for overshooting curves.
  double valueAt(double t) const;

  friend constexpr bool operator==(const Curve &, const Curve &) = default;
};

namespace detail {
// An 8-bit sRGB component stored as a fraction rounded to four decimals.
constexpr double component(unsigned value) {
  // Adding 0.5 before the truncating cast rounds to nearest, which is right only because the value
  // is never negative. For 0x87 = 135: 135 * 10000 / 255 = 5294.12, plus 0.5 truncates to 5294,
  // giving 0.5294. 255 gives exactly 1.
  return double(static_cast<long long>(double(value) * 10000.0 / 255.0 + 0.5)) / 10000.0;
}
} // namespace detail

// A colour written as 0xRRGGBB with an optional alpha.
constexpr Rgba hex(unsigned rgb, double alpha = 1.0) {
  // Takes the bytes from high to low, so 0x0087F7 becomes r 0, g 0.5294, b 0.9686. Bits above the
  // lowest 24 are masked away: an alpha written into a top byte is lost and must be passed as the
  // second argument, which is stored as given.
  return {detail::component((rgb >> 16) & 0xFF), detail::component((rgb >> 8) & 0xFF),
          detail::component(rgb & 0xFF), alpha};
}

// The fixed numbers of the visual language. Views take colours from `Palette`, not from here.
namespace Tokens {

namespace Color {
// In each token the first value is for light and the second for dark; swapping them still
// compiles. A token that looks the same in both schemes repeats its value.
inline constexpr ThemedColor brand{hex(0x0087F7), hex(0x0087F7)};
inline constexpr ThemedColor brandDeep{hex(0x006FD4), hex(0x1A93FF)};
// The alpha lets the surface below show through, so the final colour depends on what it is painted
// over.
inline constexpr ThemedColor brandSoft{hex(0x0087F7, 0.10), hex(0x0087F7, 0.16)};
// The action fills are the same in both schemes and darken step by step from rest to hover to
// pressed.
inline constexpr ThemedColor action{hex(0x006FD4), hex(0x006FD4)};
inline constexpr ThemedColor actionHover{hex(0x005FB8), hex(0x005FB8)};
inline constexpr ThemedColor actionPressed{hex(0x00529F), hex(0x00529F)};
inline constexpr ThemedColor dangerAction{hex(0xDC2626), hex(0xDC2626)};
inline constexpr ThemedColor dangerActionHover{hex(0xB91C1C), hex(0xB91C1C)};
inline constexpr ThemedColor link{hex(0x006FD4), hex(0x0087F7)};
inline constexpr ThemedColor brandText{hex(0x005FB8), hex(0x4AA8FF)};
inline constexpr ThemedColor surfacePage{hex(0xFAFAFA), hex(0x161618)};
inline constexpr ThemedColor surfaceAlt{hex(0xF6F9FC), hex(0x1E1E21)};
inline constexpr ThemedColor surfaceCard{hex(0xFFFFFF), hex(0x1C1C1F)};
inline constexpr ThemedColor surfaceRaised{hex(0xFFFFFF), hex(0x232326)};
inline constexpr ThemedColor surfaceSidebar{hex(0xF5F8FF), hex(0x161618)};
// White at a low alpha lightens whatever dark surface lies below, so the dark value works over
// several backgrounds; many border and control tokens below do the same.
inline constexpr ThemedColor surfaceSidebarHover{hex(0x94A3B8, 0.18), hex(0xFFFFFF, 0.06)};
inline constexpr ThemedColor surfaceSidebarActive{hex(0xE4E4E7), hex(0xFFFFFF, 0.08)};
inline constexpr ThemedColor surfaceOverlay{hex(0x0A2540, 0.40), hex(0x000000, 0.48)};
inline constexpr ThemedColor surfaceMenu{hex(0xFFFFFF), hex(0x1F1F23)};
inline constexpr ThemedColor textPrimary{hex(0x0A2540), hex(0xF4F4F5)};
inline constexpr ThemedColor textSecondary{hex(0x334155), hex(0xD4D4D8)};
inline constexpr ThemedColor textMuted{hex(0x5F6B7D), hex(0xA1A1AA)};
inline constexpr ThemedColor textHint{hex(0x94A3B8), hex(0x71717A)};
inline constexpr ThemedColor textOnBrand{hex(0xFFFFFF), hex(0xFFFFFF)};
inline constexpr ThemedColor textSidebarActive{hex(0x18181B), hex(0xFAFAFA)};
inline constexpr ThemedColor borderDefault{hex(0xE3E8EE), hex(0xFFFFFF, 0.09)};
inline constexpr ThemedColor borderSubtle{hex(0xF0F4F8), hex(0xFFFFFF, 0.06)};
inline constexpr ThemedColor borderStrong{hex(0xCBD5E1), hex(0xFFFFFF, 0.18)};
inline constexpr ThemedColor borderControl{hex(0x0F172A, 0.08), hex(0xFFFFFF, 0.10)};
inline constexpr ThemedColor borderHoverHalo{hex(0x94A3B8, 0.30), hex(0xFFFFFF, 0.08)};
inline constexpr ThemedColor focusRing{hex(0x0F172A, 0.07), hex(0xFFFFFF, 0.06)};
inline constexpr ThemedColor focusBorder{hex(0x94A3B8), hex(0xFFFFFF, 0.28)};
inline constexpr ThemedColor stateSuccess{hex(0x16A34A), hex(0x4ADE80)};
// The soft state fills are opaque pale tints in light, but in dark they are the state colour
// itself at 0.14 alpha. A change to a state's dark colour has to be repeated here, since the
// values are written out and not derived.
inline constexpr ThemedColor stateSuccessSoft{hex(0xDCFCE7), hex(0x4ADE80, 0.14)};
inline constexpr ThemedColor stateWarning{hex(0xD97706), hex(0xFBBF24)};
inline constexpr ThemedColor stateWarningSoft{hex(0xFEF3C7), hex(0xFBBF24, 0.14)};
inline constexpr ThemedColor stateDanger{hex(0xDC2626), hex(0xF87171)};
inline constexpr ThemedColor stateDangerSoft{hex(0xFEE2E2), hex(0xF87171, 0.14)};
inline constexpr ThemedColor stateInfo{hex(0x0284C7), hex(0x38BDF8)};
inline constexpr ThemedColor stateInfoSoft{hex(0xE0F2FE), hex(0x38BDF8, 0.14)};
// The state text tokens are darker than the plain state colours in light, and equal to them in
// dark.
inline constexpr ThemedColor stateSuccessText{hex(0x15803D), hex(0x4ADE80)};
inline constexpr ThemedColor stateWarningText{hex(0xA95207), hex(0xFBBF24)};
inline constexpr ThemedColor stateDangerText{hex(0xB91C1C), hex(0xF87171)};
inline constexpr ThemedColor stateInfoText{hex(0x0369A1), hex(0x38BDF8)};
inline constexpr ThemedColor neutralSoft{hex(0xEEF2F7), hex(0x1E1E21)};
inline constexpr ThemedColor skeletonBase{hex(0xF0F4F8), hex(0x21262D)};
inline constexpr ThemedColor skeletonShine{hex(0xE3E8EE), hex(0x30363D)};
inline constexpr ThemedColor toastBg{hex(0x18181B), hex(0x26262B)};
// Holds the same values as `toastBg` but is a separate token, so changing one leaves the other as
// it is.
inline constexpr ThemedColor toastErrorBg{hex(0x18181B), hex(0x26262B)};
inline constexpr ThemedColor tooltipBg{hex(0x0A2540), hex(0x3F3F46)};
inline constexpr ThemedColor tooltipText{hex(0xFFFFFF), hex(0xFFFFFF)};
inline constexpr ThemedColor toggleOffTrack{hex(0xDBE4F0), hex(0xFFFFFF, 0.12)};
inline constexpr ThemedColor toggleOffBorder{hex(0xCBD5E1), hex(0xFFFFFF, 0.18)};
inline constexpr ThemedColor toggleOnHalo{hex(0x0087F7, 0.18), hex(0x0087F7, 0.18)};
inline constexpr ThemedColor toggleKnob{hex(0xFFFFFF), hex(0xFFFFFF)};
inline constexpr ThemedColor segmentTrackBorder{hex(0x0F172A, 0.08), hex(0xFFFFFF, 0.06)};
inline constexpr ThemedColor segmentActive{hex(0xFFFFFF), hex(0x3F3F46)};
inline constexpr ThemedColor segmentActiveBorder{hex(0x0F172A, 0.10), hex(0xFFFFFF, 0.18)};
inline constexpr ThemedColor highlight{hex(0xFFFFFF, 0.12), hex(0xFFFFFF, 0.12)};
inline constexpr ThemedColor glow{hex(0x0087F7, 0.08), hex(0x0087F7, 0.14)};
} // namespace Color

namespace Typography {
// The family name of the UI font.
inline constexpr const char *family = "Inter";
// The fields are given in the order size, line height, weight, tracking, upper case, mono. Here
// the gap between lines is 30 - 1.21 * 24 = 0.96 pixels.
inline constexpr TypeSpec display{24, 30, QFont::DemiBold, 0, false, false};
inline constexpr TypeSpec title{20, 26, QFont::DemiBold, 0, false, false};
inline constexpr TypeSpec heading{16, 22, QFont::DemiBold, 0, false, false};
inline constexpr TypeSpec body{14, 20, QFont::Normal, 0, false, false};
inline constexpr TypeSpec bodyStrong{14, 20, QFont::Medium, 0, false, false};
inline constexpr TypeSpec small{13, 18, QFont::Normal, 0, false, false};
inline constexpr TypeSpec caption{12, 16, QFont::Medium, 0, false, false};
// The tracking is 3% of the size, 0.03 * 13 = 0.39; the overline style below uses 8%, 0.08 * 11 =
// 0.88. Both are stored as results, so a new size needs a new tracking.
inline constexpr TypeSpec label{13, 16, QFont::DemiBold, 0.39, true, false};
inline constexpr TypeSpec overline{11, 14, QFont::DemiBold, 0.88, true, false};
inline constexpr TypeSpec mono{13, 18, QFont::Normal, 0, false, true};
} // namespace Typography

// A 4-pixel scale; half steps are written _5.
namespace Space {
// The number in a name times 4 gives the pixels: s2_5 is 2.5 * 4 = 10. The scale has gaps, so
// there is no s9 between s8 and s10.
inline constexpr double s0 = 0;
inline constexpr double s0_5 = 2;
inline constexpr double s1 = 4;
inline constexpr double s1_5 = 6;
inline constexpr double s2 = 8;
inline constexpr double s2_5 = 10;
inline constexpr double s3 = 12;
inline constexpr double s3_5 = 14;
inline constexpr double s4 = 16;
inline constexpr double s5 = 20;
inline constexpr double s6 = 24;
inline constexpr double s7 = 28;
inline constexpr double s8 = 32;
inline constexpr double s10 = 40;
inline constexpr double s12 = 48;
inline constexpr double s16 = 64;
} // namespace Space

namespace Size {
// Shell
inline constexpr double sidebar = 260;
inline constexpr double sidebarRail = 72;
inline constexpr double topbar = 64;
inline constexpr double topbarMobile = 56;
// Controls
inline constexpr double controlSm = 32;
inline constexpr double controlMd = 36;
inline constexpr double controlLg = 44;
// Icons
inline constexpr double iconXs = 12;
inline constexpr double iconSm = 16;
inline constexpr double iconMd = 20;
inline constexpr double iconLg = 24;
inline constexpr double iconXl = 48;
// Toggle
inline constexpr double toggleWidth = 42;
inline constexpr double toggleHeight = 24;
// Leaves (24 - 18) / 2 = 3 pixels above and below the knob within the toggle's height.
inline constexpr double toggleKnob = 18;
// Follows from the other toggle sizes: width 42 less the knob's 18 less a 3-pixel inset at both
// ends is 18. Change the width or the knob and this must change too, or the knob stops off its
// inset.
inline constexpr double toggleTravel = 18;
// Layout
inline constexpr double contentMax = 1400;
inline constexpr double gutter = 24;
inline constexpr double gutterMobile = 12;
inline constexpr double drawer = 480;
// Modals and overlays
inline constexpr double modalSm = 420;
inline constexpr double modalMd = 520;
inline constexpr double modalLg = 720;
inline constexpr double menuMax = 340;
inline constexpr double tooltipMax = 240;
inline constexpr double toastMax = 440;
// Empty and offline states
inline constexpr double emptyIcon = 72;
inline constexpr double emptyMax = 420;
inline constexpr double offlineBar = 36;
// Avatars
inline constexpr double avatarSm = 24;
inline constexpr double avatarMd = 28;
inline constexpr double avatarLg = 40;
// Product mark
inline constexpr double markInline = 34;
inline constexpr double markCard = 48;
inline constexpr double markPage = 72;
inline constexpr double markIntro = 80;
inline constexpr double markSignIn = 128;
inline constexpr double markBoot = 192;
// Small parts
inline constexpr double dot = 6;
inline constexpr double hairline = 1;
inline constexpr double ring = 3;
inline constexpr double row = 36;
inline constexpr double rowComfortable = 48;
inline constexpr double skeletonLine = 14;
inline constexpr double spark = 48;
} // namespace Size

// Widths at which layouts change.
namespace Breakpoint {
inline constexpr double sm = 640;
inline constexpr double md = 768;
inline constexpr double lg = 1024;
inline constexpr double xl = 1280;
} // namespace Breakpoint

namespace Radius {
inline constexpr double rxs = 4;
inline constexpr double rsm = 6;
inline constexpr double rmd = 8;
inline constexpr double rlg = 10;
inline constexpr double rxl = 12;
inline constexpr double r2xl = 16;
// Larger than any control, so the ends round fully; not infinite.
inline constexpr double rpill = 999;
} // namespace Radius

namespace Shadow {
// The fields are x, y, radius, colour. Every shadow here has x = 0 and falls straight down. All
// but `modal` use a higher alpha in dark, where a faint shadow would hardly show against the
// surface.
inline constexpr ShadowSpec sm{0, 1, 1, {hex(0x0A2540, 0.04), hex(0x000000, 0.35)}};
inline constexpr ShadowSpec md{0, 2, 4, {hex(0x0A2540, 0.06), hex(0x000000, 0.45)}};
inline constexpr ShadowSpec lg{0, 4, 12, {hex(0x0A2540, 0.08), hex(0x000000, 0.55)}};
inline constexpr ShadowSpec menu{0, 16, 24, {hex(0x0F172A, 0.14), hex(0x000000, 0.45)}};
inline constexpr ShadowSpec modal{0, 28, 45, {hex(0x000000, 0.28), hex(0x000000, 0.28)}};
inline constexpr ShadowSpec toast{0, 12, 16, {hex(0x0F172A, 0.28), hex(0x000000, 0.55)}};
inline constexpr ShadowSpec buttonPrimary{0, 1, 1, {hex(0x0F172A, 0.10), hex(0x000000, 0.35)}};
inline constexpr ShadowSpec knob{0, 1, 1, {hex(0x0F172A, 0.18), hex(0x000000, 0.35)}};
} // namespace Shadow

// Durations in seconds and timing curves.
namespace Motion {
// A duration of zero: code that divides elapsed time by a duration has to treat it separately.
inline constexpr double instant = 0;
inline constexpr double fast = 0.12;
inline constexpr double base = 0.16;
inline constexpr double toast = 0.18;
inline constexpr double medium = 0.22;
inline constexpr double overlay = 0.26;
inline constexpr double slow = 0.32;
inline constexpr double theme = 0.38;
inline constexpr double enter = 0.42;
inline constexpr double popIn = 0.30;
inline constexpr double popOut = 0.17;
inline constexpr double themeBg = 0.45;
inline constexpr double reveal = 0.62;
inline constexpr double dots = 0.8;
inline constexpr double shimmer = 1.35;
inline constexpr double pulse = 1.5;
// About half of `mark`, 2.333 / 2 = 1.1665; the two are written separately and do not follow each
// other.
inline constexpr double markSettle = 1.167;
inline constexpr double mark = 2.333;
inline constexpr double glide = 0.44;
inline constexpr double rise = 0.38;

// Both control points have y = 1, so most of the change comes early: at curve parameter 0.5, x is
// 0.3425 and y is 0.875, meaning 87.5% of the way after about a third of the time.
inline constexpr Curve emphasizedCurve{0.22, 1.0, 0.36, 1.0};
inline constexpr Curve menuCurve{0.2, 0.8, 0.2, 1.0};
// Passes the halfway value at 35% of the time and eases into the end.
inline constexpr Curve decelerateCurve{0.4, 0.0, 0.2, 1.0};
// The counterpart of the curve above: it starts slowly and is halfway only at 65% of the time.
inline constexpr Curve accelerateCurve{0.4, 0.0, 1.0, 1.0};
// y1 above 1: the value passes its target before settling.
inline constexpr Curve overshootCurve{0.34, 1.2, 0.64, 1.0};
inline constexpr Curve glideCurve{0.32, 0.72, 0.0, 1.0};
} // namespace Motion

// Stacking order: higher draws above lower.
namespace Z {
// Only the order of these numbers matters, and the gaps leave room for new layers. A dropdown
// ranks below a drawer or a modal, and a toast above both.
inline constexpr double base = 0;
inline constexpr double sticky = 10;
inline constexpr double sidebar = 40;
inline constexpr double topbar = 50;
inline constexpr double dropdown = 120;
inline constexpr double drawer = 900;
inline constexpr double modal = 1000;
inline constexpr double toast = 9000;
inline constexpr double boot = 10000;
} // namespace Z

} // namespace Tokens

} // namespace vto
