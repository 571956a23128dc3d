#pragma once

namespace vto {

// The side of its anchor on which a menu opens: below with left edges aligned (centred when the
// menu has a search field), below with right edges aligned, to the right with top edges
// aligned, or above with left edges aligned.
enum class MenuPlacement { bottom, bottomTrailing, right, top };

} // namespace vto
