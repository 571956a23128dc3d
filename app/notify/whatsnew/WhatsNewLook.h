#pragma once

#include "design/foundation/Tokens.h"

class QVBoxLayout;
class QWidget;

namespace vto {

// What the pieces of the What's New window share: the corner of its banners, the white of the
// text and lines over them, and a bare column.
namespace WhatsNewLook {

inline constexpr double corner = 16;

constexpr ThemedColor white(double opacity) {
  return {hex(0xFFFFFF, opacity), hex(0xFFFFFF, opacity)};
}

// A column layout on `owner` with no margins and `spacing` between its items.
QVBoxLayout *column(QWidget *owner, int spacing);

} // namespace WhatsNewLook
} // namespace vto
