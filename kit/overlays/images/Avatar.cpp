/*
 * Draws a name's initials on a filled circle. The static `paint()` does the drawing for any
 * painter and bounds, and the widget calls it with its own name, size and colour scheme.
 */
#include "overlays/images/Avatar.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/Graphemes.h"

#include <QPainter>

#include <cmath>

namespace vto {

Avatar::Avatar(QString name, double size, QWidget *parent)
    : QWidget(parent), name_(std::move(name)), size_(size) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Unlike the marks, the initials are read out.
  setAccessibleName(initials(name_));
}

QString Avatar::initials(const QString &name) {
  // Skipping empty parts makes leading, trailing and doubled spaces harmless. "north east wind"
  // gives "NW", the middle word being ignored, and "north" gives "NO".
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) {
    return QStringLiteral("?");
  }
  QString letters;
  if (words.size() == 1) {
    letters = Graphemes::first(words.constFirst(), 2).join(QString());
  } else {
    letters = Graphemes::first(words.constFirst(), 1).join(QString()) +
              Graphemes::first(words.constLast(), 1).join(QString());
  }
  return letters.toUpper();
}

void Avatar::paint(QPainter &painter, const QRectF &bounds, const QString &name,
                   ColorScheme scheme) {
  // The shorter side decides: bounds of 60 by 40 get a circle 40 across, centred, with type of
  // size 16.
  const double diameter = std::min(bounds.width(), bounds.height());
  QRectF circle(0, 0, diameter, diameter);
  circle.moveCenter(bounds.center());
  // The painter belongs to the caller, so its pen, brush, font and hints are put back afterwards.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Palette::brandSoft.resolved(scheme));
  painter.drawEllipse(circle);
  painter.setFont(VtoType::inter(initialsSize(diameter), QFont::DemiBold));
  painter.setPen(Palette::brandText.resolved(scheme));
  painter.drawText(circle, Qt::AlignCenter, initials(name));
  painter.restore();
}

QSize Avatar::sizeHint() const {
  // Rounded up so a fractional circle is not cut: 31.5 asks for 32, and `paintEvent()` centres the
  // exact 31.5 in it.
  const int side = int(std::ceil(size_));
  return {side, side};
}

void Avatar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QRectF frame(0, 0, size_, size_);
  frame.moveCenter(QRectF(rect()).center());
  paint(painter, frame, name_, schemeFor(this));
}

} // namespace vto
