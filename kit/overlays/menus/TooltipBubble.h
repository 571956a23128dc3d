#pragma once

#include "design/controls/ControlHooks.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Snapshot.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vto {

// The tooltip's dark bubble: plain text in the caption style, wrapped at 216 onto at most
// three lines (the third cut with an ellipsis), on a rounded, faintly lit fill with a light
// edge, two soft shadows and a tail pointing at the anchor.
namespace TooltipBubble {

inline constexpr double paddingX = Tokens::Space::s3;
inline constexpr double paddingTop = 7;
inline constexpr double paddingBottom = Tokens::Space::s2;
inline constexpr double cornerRadius = Tokens::Radius::rxl;
inline constexpr int maxLines = 3;

// The bubble's size for a text, measured at the widest a bubble may be (240).
QSizeF size(const QString &text);
// How far the tail and the shadows reach beyond the bubble.
QMarginsF reach();
// Draws the bubble in `bubble` with its tail on `side` (the side of the anchor it stands on).
void paint(QPainter &painter, const QRectF &bubble, const QString &text, TooltipPlacement side,
           ColorScheme scheme);

} // namespace TooltipBubble

// How a bubble comes in: from 45 % opacity, blurred by 1.5, at 94 % about the middle of its
// edge facing the anchor and 4 towards the anchor, to in place. It leaves at once.
struct TipIn {
  // The look of a bubble standing in `bubble`; `active` is the state it enters from.
  static SnapshotLook look(bool active, TooltipPlacement side, const QRectF &bubble);
};

} // namespace vto
