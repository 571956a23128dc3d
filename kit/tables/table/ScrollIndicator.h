#pragma once

#include "design/foundation/Tokens.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace vto {

// The thin bar at the edge of a table's rows that shows, and lets the pointer drag, how far
// they are scrolled: drawn over the rows in a band along the edge, only while they overflow.
struct ScrollIndicator {
  Qt::Orientation orientation = Qt::Vertical;
  QRectF area;        // the rows' visible area
  double view = 0;    // visible length
  double content = 0; // scrollable length
  double offset = 0;  // scrolled so far
  double maxOffset = 0;

  // The band along the edge that the bar may take.
  static constexpr double band = 10;

  // The bar, while the content overflows.
  std::optional<QRectF> thumb() const;
  // The edge band the bar lies in, while the content overflows.
  std::optional<QRectF> strip() const;
  // How far one pixel of dragging the bar scrolls.
  double offsetPerPixel() const;
  void paint(QPainter &painter, ColorScheme scheme, bool dragging) const;
};

} // namespace vto
