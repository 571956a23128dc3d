#pragma once

#include "design/foundation/Tokens.h"

#include <QString>

#include <optional>
#include <utility>

class QPainter;
class QRectF;

namespace vto {

struct CommandItem;

// One row of the command palette, painted: an icon box, the label with the part that matches
// the query marked, the hint, the shortcut's key caps and a return glyph that shows only on
// the highlighted row but always keeps its place. A label or hint too long for the row is cut
// with an ellipsis.
struct PaletteRow {
  const CommandItem &item;
  bool active = false;
  // The palette's query as typed, untrimmed.
  QString query;

  // The shortest a row is.
  static constexpr double minHeight = 40;

  // The part of `label` marked for `query` (start and length in UTF-16 units): the first
  // place where the trimmed query occurs in the label itself, ignoring case; none for an empty
  // query or no occurrence.
  static std::optional<std::pair<qsizetype, qsizetype>> highlightRange(const QString &label,
                                                                       const QString &query);

  // Paints the row into `rect`, the whole padded rectangle that takes hover and clicks.
  void paint(QPainter &painter, const QRectF &rect, ColorScheme scheme) const;
};

} // namespace vto
