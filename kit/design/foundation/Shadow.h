#pragma once

#include "design/foundation/Tokens.h"

#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace vto {

// How far a shadow reaches beyond its shape on each side (offset included); a widget that
// draws its own shadow keeps this much room around the shape.
QMarginsF shadowMargins(const ShadowSpec &shadow);

// Draws the drop shadow of a rounded rectangle `shape` (corner radius `cornerRadius`): the
// shape moved by the shadow's offset, blurred by its radius, in its colour for the scheme. The
// blurred corners and edges come from a cache, so drawing allocates nothing after the first
// time; no graphics effect is involved.
// `covered`, when given, is a rounded rectangle (corners of `coveredCorner`) the caller paints
// opaque pixels over afterwards: the parts of the shadow inside it are not drawn.
void vtoShadow(QPainter &painter, const QRectF &shape, double cornerRadius,
               const ShadowSpec &shadow, ColorScheme scheme, const QRectF &covered = QRectF(),
               double coveredCorner = 0);

} // namespace vto
