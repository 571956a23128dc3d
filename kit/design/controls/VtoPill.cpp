/*
 * Measures and draws a rounded tag through two static functions that need no widget, so a painted
 * cell and the widget get the same pill. The widget adds the stored text and tone and the rules
 * for refreshing: a new text can change the size and asks for a new layout, a new tone only
 * repaints.
 */
#include "design/controls/VtoPill.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// The pill's own text size and insets, between those of the type scale.
constexpr double textSize = 11.5;
constexpr double pillPadX = 8.8;
constexpr double pillPadY = 3.5;

const QFont &pillFont() {
  static const QFont font = VtoType::inter(textSize, QFont::DemiBold);
  return font;
}

} // namespace

VtoPill::VtoPill(const QString &text, BadgeTone tone, QWidget *parent)
    : QWidget(parent), text_(text), tone_(tone) {
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Clicks and hover go to what lies beneath, so a pill does not swallow them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(text_);
}

void VtoPill::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

void VtoPill::setTone(BadgeTone tone) {
  if (tone_ != tone) {
    tone_ = tone;
    update();
  }
}

QSizeF VtoPill::size(const QString &text) {
  // Pills show a few words again and again (a kind, a status) in one fixed font: each is
  // shaped once. A list of every text ever shown is not kept.
  constexpr qsizetype kept = 256;
  // One table per thread needs no lock. The text alone is enough as key because the font and the
  // insets are the same for all pills.
  thread_local QHash<QString, QSizeF> measured;
  if (const auto found = measured.constFind(text); found != measured.constEnd()) {
    return *found;
  }
  const QFontMetricsF fm(pillFont());
  // Rounded up to whole pixels: a text 40.3 wide gives 17.6 + 40.3 = 57.9, so 58.
  const QSizeF size(std::ceil(2 * pillPadX + fm.horizontalAdvance(text)),
                    std::ceil(fm.height() + 2 * pillPadY));
  // The first 256 texts stay for the life of the thread; later ones are measured at each call.
  if (measured.size() < kept) {
    measured.insert(text, size);
  }
  return size;
}

void VtoPill::paint(QPainter &painter, const QRectF &rect, const QString &text, BadgeTone tone,
                    ColorScheme scheme) {
  const BadgeColors colors = Palette::badge(tone);
  // The painter may belong to a caller, so its font, pen and hints are put back at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect, Tokens::Radius::rpill, colors.background.resolved(scheme));
  const QRectF textRect = rect.adjusted(pillPadX, 0, -pillPadX, 0);
  painter.setFont(pillFont());
  painter.setPen(colors.foreground.resolved(scheme));
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(pillFont()).elidedText(text, Qt::ElideRight, textRect.width()));
  painter.restore();
}

QSize VtoPill::sizeHint() const {
  return size(text_).toSize();
}

QSize VtoPill::minimumSizeHint() const {
  // Room for the insets alone, so a layout may narrow the pill and leave the text to be elided.
  return QSize(int(std::ceil(2 * pillPadX)), sizeHint().height());
}

void VtoPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), text_, tone_, schemeFor(this));
}

} // namespace vto
