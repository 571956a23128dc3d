#pragma once

#include "design/foundation/Tokens.h"

class QPainter;
class QRectF;

namespace vto {

class RemoteImages;
struct VtoMenuItem;

// Draws one action entry of a menu panel, which paints its rows itself: a leading workspace
// mark (ringed when current) or icon, the label, then at the trailing end the hint and a
// check mark. Highlighted, it stands on a rounded hover fill (reddish for a destructive
// entry), with the focus ring around it while the keyboard moved the highlight there;
// disabled, it is dimmed. Every text is plain: "&" is a character and markup shows as
// typed.
struct MenuRow {
  static constexpr double height = 36;
  static constexpr double padding = Tokens::Space::s2_5;
  static constexpr double spacing = Tokens::Space::s2_5;
  static constexpr double markSize = 20;
  static constexpr double iconSize = Tokens::Size::iconSm;

  const VtoMenuItem &item;
  bool active = false;
  // The highlight came from the keyboard.
  bool keyed = false;

  // The width the row needs to show everything without cutting its label.
  static double idealWidth(const VtoMenuItem &item);
  // Draws the row in `rect`; logos come from `images` (memory or disk, never the network).
  void paint(QPainter &painter, const QRectF &rect, ColorScheme scheme, RemoteImages &images) const;
};

} // namespace vto
