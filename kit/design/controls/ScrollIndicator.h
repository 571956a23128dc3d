#pragma once

#include "design/foundation/Tokens.h"

#include <QRectF>

#include <optional>

class QAbstractScrollArea;
class QPainter;

namespace vto {

// The thin bar at the edge of a scrolled list (a table's rows, a menu's entries, the palette's
// results) that shows, and lets the pointer drag, how far it is scrolled: drawn over the list
// in a band along the edge, only while the list overflows. The bar's share of its track is the
// visible share of the content, never shorter than a grip's length nor longer than the track.
struct ScrollIndicator {
  Qt::Orientation orientation = Qt::Vertical;
  QRectF area;        // the list's visible area
  double view = 0;    // visible length
  double content = 0; // scrollable length
  double offset = 0;  // scrolled so far
  double maxOffset = 0;

  // The band along the edge that the bar may take.
  static constexpr double band = 10;
  // The thumb's shortest length, and its distance from the band's ends.
  static constexpr double minLength = 24;
  static constexpr double inset = 3;

  // The bar, while the content overflows.
  std::optional<QRectF> thumb() const;
  // The edge band the bar lies in, while the content overflows.
  std::optional<QRectF> strip() const;
  // How far one pixel of dragging the bar scrolls.
  double offsetPerPixel() const;
  void paint(QPainter &painter, ColorScheme scheme, bool dragging) const;
};

// Gives a scroll view that Qt lays out (a page's, a pane's) the same bar: drawn over the
// content's edge instead of taking room beside it, without arrows or track. Dragging the thumb
// scrolls, a press beside it moves a page.
void useThinScrollBars(QAbstractScrollArea *area);

} // namespace vto
