#pragma once

#include "design/foundation/Tokens.h"

#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vto {

// A key hint: its key caps side by side, then the word that says what they do, in the muted
// caption type ("↑ ↓ move", "↵ open"). The caller places hints in a row and keeps the spacing
// between them.
struct KeyHintSpacing {
  double betweenCaps = 3;
  double beforeWord = 4;
};

// The width of the hint.
double keyHintWidth(const QStringList &keys, const QString &word, KeyHintSpacing spacing = {});
// Draws the hint from `leftMiddle` (its left edge, at the height of its vertical centre) and
// answers its width.
double keyHint(QPainter &painter, const QPointF &leftMiddle, const QStringList &keys,
               const QString &word, ColorScheme scheme, KeyHintSpacing spacing = {});

} // namespace vto
