/*
 * Paints the small marks that show where leads come from. DatabaseMark picks one by database name,
 * centres a 16-point square in the frame and hands it to LinkedInMark, InstagramMark or the icon
 * painter. Both logos are laid out in a 24-unit square and scaled by the frame's width alone, so
 * they expect a square frame. Each logo saves the painter first and restores it last, which keeps
 * the caller's state.
 */
#include "leads/filters/SourceMarks.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/SVGPathParser.h"
#include "design/foundation/Tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vto {

namespace {

constexpr double sourceMarksBox = 24;
constexpr Rgba sourceMarksLinkedInBlue{0.039, 0.4, 0.761, 1};
constexpr Rgba sourceMarksWhite{1, 1, 1, 1};
constexpr Rgba sourceMarksInstagramStops[] = {
    {1, 0.867, 0.333, 1}, {1, 0.329, 0.243, 1}, {0.784, 0.216, 0.671, 1}};

// The letters "i" (stem and dot) and "n" in the 24-unit square.
constexpr char16_t sourceMarksInGlyph[] =
    u"M5 9.5h3.4V19H5z"
    u"M6.7 4.6a1.95 1.95 0 1 1 0 3.9a1.95 1.95 0 1 1 0-3.9z"
    u"M10.4 9.5h3.25v1.35c.5-.9 1.7-1.6 3.3-1.6c2.6 0 3.55 1.7 3.55 4.3V19h-3.4v-5"
    u"c0-1.2-.3-2.1-1.5-2.1c-1.25 0-1.8.95-1.8 2.2V19h-3.4z";

const QPainterPath &sourceMarksInPath() {
  // Parsed once, on the first call, then shared by later paints. The path stays in 24-unit
  // coordinates, so the painter has to be scaled before it is filled.
  static const QPainterPath path = SVGPathParser(QStringView(sourceMarksInGlyph)).path();
  return path;
}

} // namespace

double LinkedInMark::cornerRadius(double width) {
  return 4 * width / sourceMarksBox;
}

void LinkedInMark::paint(QPainter &painter, const QRectF &frame) {
  const double s = frame.width() / sourceMarksBox;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  square.addRoundedRect(frame, cornerRadius(frame.width()), cornerRadius(frame.width()));
  // The square is filled in frame coordinates, so the move and the scale for the letters have to
  // come after it.
  painter.fillPath(square, sourceMarksLinkedInBlue.color());
  painter.translate(frame.topLeft());
  painter.scale(s, s);
  painter.fillPath(sourceMarksInPath(), sourceMarksWhite.color());
  painter.restore();
}

double InstagramMark::cornerRadius(double width) {
  return 6 * width / sourceMarksBox;
}

void InstagramMark::paint(QPainter &painter, const QRectF &frame) {
  const double w = frame.width();
  const double h = frame.height();
  const double s = w / sourceMarksBox;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // For a 16-point frame at the origin the centre is (4.8, 17.12), just below the bottom edge, and
  // the radius is 19.2. The first colour is held for a tenth of that, 1.92.
  QRadialGradient glow(frame.topLeft() + QPointF(0.3 * w, 1.07 * h), 1.2 * w);
  glow.setColorAt(0, sourceMarksInstagramStops[0].color());
  glow.setColorAt(0.1, sourceMarksInstagramStops[0].color());
  glow.setColorAt(0.5, sourceMarksInstagramStops[1].color());
  glow.setColorAt(1, sourceMarksInstagramStops[2].color());
  QPainterPath square;
  square.addRoundedRect(frame, cornerRadius(w), cornerRadius(w));
  painter.fillPath(square, glow);

  painter.translate(frame.topLeft());
  QPen pen(sourceMarksWhite.color(), 1.8 * s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(5.5 * s, 5.5 * s, 13 * s, 13 * s), 4 * s, 4 * s);
  painter.drawEllipse(QRectF(8.9 * s, 8.9 * s, 6.2 * s, 6.2 * s));
  // With the pen still on, the stroke would make the dot larger than its 2 units.
  painter.setPen(Qt::NoPen);
  painter.setBrush(sourceMarksWhite.color());
  painter.drawEllipse(QRectF(15.1 * s, 6.9 * s, 2 * s, 2 * s));
  painter.restore();
}

void DatabaseMark::paint(QPainter &painter, const QRectF &frame, const QString &database,
                         const QColor &color) {
  // Only the frame's centre counts: a frame of 40 by 28 at the origin gives a square at (12, 6).
  const QRectF square(frame.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
  if (database == QLatin1String("linkedin")) {
    LinkedInMark::paint(painter, square);
  } else if (database == QLatin1String("instagram")) {
    InstagramMark::paint(painter, square);
  } else {
    // Names are compared exactly, so an empty name or one in capitals lands here too. `color` is
    // used in this branch only.
    ControlPaint::icon(painter, square, Icons::layers.toString(), color, 2);
  }
}

} // namespace vto
