#pragma once

#include "design/foundation/Tokens.h"

#include <QString>

class QPainter;
class QPointF;
class QSizeF;

namespace vto {

// A small key cap that shows a key glyph or word exactly as given ("↑", "esc", "Ctrl"): the
// text in the monospaced face on a sunken rounded cap, at least as wide as it is high.
struct KeyCap {
  QString text;

  explicit KeyCap(QString text) : text(std::move(text)) {}

  QSizeF size() const;
  // Draws the cap with its top-left corner at `at`.
  void paint(QPainter &painter, const QPointF &at, ColorScheme scheme) const;
};

} // namespace vto
