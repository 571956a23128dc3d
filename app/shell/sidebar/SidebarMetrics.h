#pragma once

#include "design/foundation/Motion.h"

#include <QColor>

#include <optional>

namespace vto {

// The sidebar's measures and motion, shared by the column and the controls it draws itself.
namespace sidebarmetrics {

// Sizes in points.
inline constexpr double sideInset = 14;
inline constexpr double logoTop = 28;
inline constexpr double logoHeight = 64;
// Room around the logo's frame for the mark, which reaches past it.
inline constexpr double logoPad = 16;
inline constexpr double wordmarkHeight = 28;
inline constexpr double railMark = 34;
inline constexpr double switcherGap = 4;
inline constexpr double searchGap = 8;
inline constexpr double searchHeight = 36;
inline constexpr double searchRadius = 12;
inline constexpr double searchInset = 10;
inline constexpr double searchSpacing = 10;
inline constexpr double capSpacing = 3;
inline constexpr double listInset = 20;
inline constexpr double listSpacing = 10;
inline constexpr double footerTop = 12;
inline constexpr double footerBottom = 14;
inline constexpr double footerSpacing = 8;
inline constexpr double updateGap = 4;
inline constexpr double updateDrop = 8;
inline constexpr double fadeEdge = 12;
inline constexpr double controlSide = 36;
// Sidebar changes move along the standard ease; the entrance along the entry curve.
inline constexpr double changeSeconds = 0.32;
inline constexpr double entranceDelay = 0.48;
inline constexpr double entranceStep = 0.035;

std::optional<Animation> change();

QColor updateInk();

} // namespace sidebarmetrics

} // namespace vto
