/*
 * Paints a four-colour mark from path strings. The strings are parsed once into painter paths, and
 * the static paint() fills each in its colour under a transform that maps the 24-unit box onto the
 * frame. The widget passes its own rectangle to that same function, so the mark can also be drawn
 * without a widget.
 */
#include "design/controls/GoogleG.h"

#include "design/foundation/SVGPathParser.h"
#include "design/foundation/Tokens.h"

#include <QPainter>

#include <array>

namespace vto {

namespace {

constexpr double box = 24;

struct Outline {
  const char16_t *path;
  Rgba color;
};

// In drawing order: the right arm with the crossbar, the lower, left and upper arcs.
constexpr std::array outlines{
    Outline{
        u"M22.56 12.25c0-.78-.07-1.53-.2-2.25H12v4.26h5.92c-.26 1.37-1.04 2.53-2.21 3.31v2.77h3.57"
        u"c2.08-1.92 3.28-4.74 3.28-8.09z",
        {0.26, 0.52, 0.96, 1}},
    Outline{
        u"M12 23c2.97 0 5.46-.98 7.28-2.66l-3.57-2.77c-.98.66-2.23 1.06-3.71 1.06-2.86 0-5.29-1.93"
        u"-6.16-4.53H2.18v2.84C3.99 20.53 7.7 23 12 23z",
        {0.2, 0.66, 0.33, 1}},
    Outline{
        u"M5.84 14.09c-.22-.66-.35-1.36-.35-2.09s.13-1.43.35-2.09V7.07H2.18C1.43 8.55 1 10.22 1 12"
        u"s.43 3.45 1.18 4.93l2.85-2.22.81-.62z",
        {0.98, 0.74, 0.02, 1}},
    Outline{
        u"M12 5.38c1.62 0 3.06.56 4.21 1.64l3.15-3.15C17.45 2.09 14.97 1 12 1 7.7 1 3.99 3.47 2.18"
        u" 7.07l3.66 2.84c.87-2.6 3.3-4.53 6.16-4.53z",
        {0.92, 0.26, 0.21, 1}},
};

// The static local is filled on the first call and reused by later paints. Entry i belongs to
// outlines[i], which is how paint() pairs a path with its colour.
const std::array<QPainterPath, outlines.size()> &paths() {
  static const auto parsed = [] {
    std::array<QPainterPath, outlines.size()> result;
    for (size_t i = 0; i < outlines.size(); ++i) {
      result[i] = SVGPathParser(QStringView(outlines[i].path)).path();
    }
    return result;
  }();
  return parsed;
}

} // namespace

GoogleG::GoogleG(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QStringLiteral("Google"));
}

void GoogleG::paint(QPainter &painter, const QRectF &frame) {
  // A frame 48 wide gives a scale of 2, whatever its height.
  const double scale = frame.width() / box;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The translation comes before the scale, so the frame's offset is not multiplied by it: box
  // point (12, 12) in a 48 wide frame at (10, 10) lands at (34, 34).
  painter.translate(frame.topLeft());
  painter.scale(scale, scale);
  for (size_t i = 0; i < outlines.size(); ++i) {
    painter.setBrush(outlines[i].color.color());
    painter.drawPath(paths()[i]);
  }
  painter.restore();
}

QSize GoogleG::sizeHint() const {
  return QSize(int(Tokens::Size::iconSm), int(Tokens::Size::iconSm));
}

void GoogleG::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  GoogleG::paint(painter, QRectF(rect()));
}

} // namespace vto
