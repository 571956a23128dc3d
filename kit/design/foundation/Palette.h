/*
 * Names the colour tokens for the views to paint with, and maps a badge tone to the colours of a
 * badge or of a status dot. The mapping functions pick among the constants declared above them, so
 * a changed token reaches badges and dots as well. What they return is still a themed colour: the
 * caller resolves it against a light or dark scheme when it paints.
 */
#pragma once

#include "api/BadgeTone.h"
#include "design/foundation/Tokens.h"

namespace vto {

// The foreground and background of a badge in one tone.
struct BadgeColors {
  // Keep the background first: badge() fills the two by position, and as both have the same type a
  // swapped order would still compile.
  ThemedColor background;
  ThemedColor foreground;

  friend constexpr bool operator==(const BadgeColors &, const BadgeColors &) = default;
};

// The named colours every view paints with. Each holds a light and a dark value; a view
// resolves it against the scheme it is drawn in:
//   painter.setPen(Palette::textPrimary.resolved(schemeFor(this)));
namespace Palette {
// Being constexpr, these can serve as initialisers for the derived colours further down and as
// results of the constexpr functions.
inline constexpr ThemedColor brand = Tokens::Color::brand;
inline constexpr ThemedColor brandDeep = Tokens::Color::brandDeep;
inline constexpr ThemedColor brandSoft = Tokens::Color::brandSoft;
inline constexpr ThemedColor action = Tokens::Color::action;
inline constexpr ThemedColor actionHover = Tokens::Color::actionHover;
inline constexpr ThemedColor actionPressed = Tokens::Color::actionPressed;
inline constexpr ThemedColor dangerAction = Tokens::Color::dangerAction;
inline constexpr ThemedColor dangerActionHover = Tokens::Color::dangerActionHover;
inline constexpr ThemedColor link = Tokens::Color::link;
inline constexpr ThemedColor brandText = Tokens::Color::brandText;
inline constexpr ThemedColor surfacePage = Tokens::Color::surfacePage;
inline constexpr ThemedColor surfaceAlt = Tokens::Color::surfaceAlt;
inline constexpr ThemedColor surfaceCard = Tokens::Color::surfaceCard;
inline constexpr ThemedColor surfaceRaised = Tokens::Color::surfaceRaised;
inline constexpr ThemedColor surfaceSidebar = Tokens::Color::surfaceSidebar;
inline constexpr ThemedColor surfaceSidebarHover = Tokens::Color::surfaceSidebarHover;
inline constexpr ThemedColor surfaceSidebarActive = Tokens::Color::surfaceSidebarActive;
inline constexpr ThemedColor surfaceOverlay = Tokens::Color::surfaceOverlay;
inline constexpr ThemedColor surfaceMenu = Tokens::Color::surfaceMenu;
inline constexpr ThemedColor textPrimary = Tokens::Color::textPrimary;
inline constexpr ThemedColor textSecondary = Tokens::Color::textSecondary;
inline constexpr ThemedColor textMuted = Tokens::Color::textMuted;
inline constexpr ThemedColor textHint = Tokens::Color::textHint;
inline constexpr ThemedColor textOnBrand = Tokens::Color::textOnBrand;
inline constexpr ThemedColor textSidebarActive = Tokens::Color::textSidebarActive;
inline constexpr ThemedColor borderDefault = Tokens::Color::borderDefault;
inline constexpr ThemedColor borderSubtle = Tokens::Color::borderSubtle;
inline constexpr ThemedColor borderStrong = Tokens::Color::borderStrong;
inline constexpr ThemedColor borderControl = Tokens::Color::borderControl;
inline constexpr ThemedColor borderHoverHalo = Tokens::Color::borderHoverHalo;
inline constexpr ThemedColor focusRing = Tokens::Color::focusRing;
inline constexpr ThemedColor focusBorder = Tokens::Color::focusBorder;
// From here the state colours drop the "state" prefix of their tokens. Each comes in three forms:
// the plain one colours a dot, the soft one a badge's background and the text one a badge's
// foreground.
inline constexpr ThemedColor success = Tokens::Color::stateSuccess;
inline constexpr ThemedColor successSoft = Tokens::Color::stateSuccessSoft;
inline constexpr ThemedColor successText = Tokens::Color::stateSuccessText;
inline constexpr ThemedColor warning = Tokens::Color::stateWarning;
inline constexpr ThemedColor warningSoft = Tokens::Color::stateWarningSoft;
inline constexpr ThemedColor warningText = Tokens::Color::stateWarningText;
inline constexpr ThemedColor danger = Tokens::Color::stateDanger;
inline constexpr ThemedColor dangerSoft = Tokens::Color::stateDangerSoft;
inline constexpr ThemedColor dangerText = Tokens::Color::stateDangerText;
inline constexpr ThemedColor info = Tokens::Color::stateInfo;
inline constexpr ThemedColor infoSoft = Tokens::Color::stateInfoSoft;
inline constexpr ThemedColor infoText = Tokens::Color::stateInfoText;
// The neutral tone has only this soft colour of its own; badge() pairs it with textSecondary, and
// dot() falls back on textMuted.
inline constexpr ThemedColor neutralSoft = Tokens::Color::neutralSoft;
inline constexpr ThemedColor skeletonBase = Tokens::Color::skeletonBase;
inline constexpr ThemedColor skeletonShine = Tokens::Color::skeletonShine;
inline constexpr ThemedColor toastBg = Tokens::Color::toastBg;
inline constexpr ThemedColor tooltipBg = Tokens::Color::tooltipBg;
inline constexpr ThemedColor tooltipText = Tokens::Color::tooltipText;
inline constexpr ThemedColor toggleOffTrack = Tokens::Color::toggleOffTrack;
inline constexpr ThemedColor toggleOffBorder = Tokens::Color::toggleOffBorder;
inline constexpr ThemedColor segmentTrackBorder = Tokens::Color::segmentTrackBorder;
inline constexpr ThemedColor segmentActive = Tokens::Color::segmentActive;
inline constexpr ThemedColor segmentActiveBorder = Tokens::Color::segmentActiveBorder;
inline constexpr ThemedColor highlight = Tokens::Color::highlight;
inline constexpr ThemedColor glow = Tokens::Color::glow;

// Derived by an opacity applied to the value of each scheme.
inline constexpr ThemedColor rowHover = textPrimary.withOpacity(0.09);
// Has to stay below the colour it is made from, since a constant's initialiser can only use what
// is already declared.
inline constexpr ThemedColor rowHoverDanger = danger.withOpacity(0.12);

// Takes both colours from the same tone, so warning gives warningSoft under warningText. Neutral
// leaves the switch and gets the pair at the end, as would a value outside the enumerators, so
// there is a result for any input.
constexpr BadgeColors badge(BadgeTone tone) {
  switch (tone) {
  case BadgeTone::info:
    return {infoSoft, infoText};
  case BadgeTone::success:
    return {successSoft, successText};
  case BadgeTone::warning:
    return {warningSoft, warningText};
  case BadgeTone::danger:
    return {dangerSoft, dangerText};
  case BadgeTone::brand:
    return {brandSoft, brandText};
  // Listed although it only breaks: with no default label, compilers that check switches over
  // enums can warn when a new tone has no case.
  case BadgeTone::neutral:
    break;
  }
  return {neutralSoft, textSecondary};
}

// The colour of a status dot; the neutral dot is the muted text colour, not a tint.
constexpr ThemedColor dot(BadgeTone tone) {
  // The same shape as badge(), but with the plain colours: the soft ones are meant to lie behind
  // text. A tone added to one switch needs a case in the other too, or it is drawn as neutral
  // there.
  switch (tone) {
  case BadgeTone::info:
    return info;
  case BadgeTone::success:
    return success;
  case BadgeTone::warning:
    return warning;
  case BadgeTone::danger:
    return danger;
  case BadgeTone::brand:
    return brand;
  case BadgeTone::neutral:
    break;
  }
  // Reached by neutral and by any value without a case.
  return textMuted;
}

} // namespace Palette

} // namespace vto
