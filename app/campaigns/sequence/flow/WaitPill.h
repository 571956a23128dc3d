#pragma once

#include <QtGlobal>

class QPainter;
class QPointF;
class QSizeF;

namespace vto {

struct GlassColors;

// What the wait pill on an edge says: the wait before the step and its thread.
struct WaitPillStep {
  qint64 delayMinutes = 0;
  bool sameThread = false;

  friend bool operator==(const WaitPillStep &, const WaitPillStep &) = default;
};

// The wait pill, painted by the edge that holds it.
namespace WaitPill {
QSizeF size(const WaitPillStep &step);
void paint(QPainter &painter, const QPointF &topLeft, const WaitPillStep &step,
           const GlassColors &glass);
} // namespace WaitPill

} // namespace vto
