#pragma once

namespace vto {

// How strongly, and in which sense, a badge, pill or status dot marks its word. The design
// system turns a tone into colours (`Palette::badge`, `Palette::dot`). Never encoded or stored.
enum class BadgeTone { neutral, info, success, warning, danger, brand };

} // namespace vto
