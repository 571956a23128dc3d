/*
 * Paints a square tile with one bold letter, whose colour is looked up by provider id in a fixed
 * table. tint() and monogram() depend on the id alone, and paintEvent() combines them at each
 * repaint with measures scaled from the side.
 */
#include "settings/connections/RegistrarLogo.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace vto {

namespace {

// Both are fractions of the side: at 32 the corner radius is 7.04, and the letter is 14.72,
// rounded to 15 pixels.
constexpr double registrarLogoRadius = 0.22;
constexpr double registrarLogoLetter = 0.46;
// The tile stays white in both schemes, as the registrars' own marks are drawn on white.
constexpr ThemedColor registrarLogoTile{{1, 1, 1, 1}, {1, 1, 1, 1}};

// Gives both schemes the same colour, so a tint does not change with the theme.
constexpr ThemedColor registrarLogoFixed(double r, double g, double b) {
  return ThemedColor{{r, g, b, 1}, {r, g, b, 1}};
}

struct RegistrarTint {
  const char *id;
  ThemedColor color;
};

// The size in the type must grow with the rows, as one row too many does not compile.
constexpr std::array<RegistrarTint, 9> registrarLogoTints{{
    {"cloudflare", registrarLogoFixed(0.953, 0.502, 0.125)},
    {"namecheap", registrarLogoFixed(0.871, 0.216, 0.137)},
    {"godaddy", registrarLogoFixed(0.106, 0.71, 0.71)},
    {"porkbun", registrarLogoFixed(0.937, 0.471, 0.471)},
    {"hostinger", registrarLogoFixed(0.404, 0.278, 0.78)},
    {"digitalocean", registrarLogoFixed(0, 0.502, 1)},
    {"gandi", registrarLogoFixed(0.4, 0.251, 0.996)},
    {"ionos", registrarLogoFixed(0, 0.239, 0.561)},
    {"route53", registrarLogoFixed(1, 0.6, 0)},
}};

} // namespace

RegistrarLogo::RegistrarLogo(const QString &id, double size, QWidget *parent)
    : QWidget(parent), id_(id), size_(size) {
  setFixedSize(sizeHint());
}

ThemedColor RegistrarLogo::tint(const QString &id) {
  for (const RegistrarTint &row : registrarLogoTints) {
    if (id == QLatin1String(row.id)) {
      return row.color;
    }
  }
  return Palette::brand;
}

// An empty id gives an empty string, which leaves the tile blank.
QString RegistrarLogo::monogram(const QString &id) {
  return id.left(1).toUpper();
}

QSize RegistrarLogo::sizeHint() const {
  // Rounded up so that a fractional side is not cut off: 20.5 gives 21.
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void RegistrarLogo::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The border is one pixel wide and centred on its path. Inset by half a pixel, a side of 32 runs
  // from 0.5 to 31.5 and the stroke stays within the tile.
  const QRectF tile = QRectF(0, 0, size_, size_).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = registrarLogoRadius * size_;
  QPainterPath shape;
  shape.addRoundedRect(tile, radius, radius);
  painter.fillPath(shape, resolved(registrarLogoTile, this));
  painter.setPen(QPen(resolved(Palette::borderSubtle, this), 1));
  painter.drawPath(shape);

  QFont font = this->font();
  // A font's pixel size must be above zero, and a side of 1 would round to 0.
  font.setPixelSize(std::max(1, int(std::lround(registrarLogoLetter * size_))));
  font.setWeight(QFont::Bold);
  painter.setFont(font);
  painter.setPen(resolved(tint(id_), this));
  painter.drawText(QRectF(0, 0, size_, size_), Qt::AlignCenter, monogram(id_));
}

} // namespace vto
