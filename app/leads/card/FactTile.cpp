/*
 * Paints one labelled figure as a tile, stacked from the top: label, value with an optional unit,
 * then hint. The height follows from the fonts alone while the width is the layout's choice, so
 * value, unit and hint are cut to the padded inner width. The size hint and the paint code add up
 * the same padding, line heights and gaps, and must be changed together.
 */
#include "leads/card/FactTile.h"

#include "design/controls/CardSurface.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double factTilePadding = 12;
constexpr double factTileRadius = 10;
constexpr double factTileGap = 4;
constexpr double factValueSize = 18;
constexpr double factFillOpacity = 0.03;

const QFont &factValueFont() {
  static const QFont font = VtoType::inter(factValueSize, QFont::DemiBold);
  return font;
}

const QString factNone = QStringLiteral("-");

} // namespace

FactTile::FactTile(LeadCard::Fact fact, QWidget *parent) : QWidget(parent), fact_(std::move(fact)) {
  // With the Ignored policy the layout disregards the hinted width, so tiles of equal stretch
  // share a row evenly however long their values are.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName(fact_.label);
  setAccessibleDescription(fact_.value.value_or(factNone));
}

QRectF FactTile::inner() const {
  return QRectF(rect()).adjusted(factTilePadding, factTilePadding, -factTilePadding,
                                 -factTilePadding);
}

QString FactTile::shownValue() const {
  const QString text = fact_.value.value_or(factNone);
  const double room = std::max(0.0, inner().width());
  // The fit is measured with tabular figures because a whole value is drawn that way. Only a value
  // that does not fit goes through plain metrics for the ellipsis.
  if (TabularText::width(factValueFont(), text) <= room) {
    return text;
  }
  return QFontMetricsF(factValueFont()).elidedText(text, Qt::ElideRight, room);
}

QString FactTile::shownHint() const {
  const QString hint = fact_.hint.value_or(QStringLiteral(" "));
  return QFontMetricsF(vtoText(Tokens::Typography::caption).font())
      .elidedText(hint, Qt::ElideRight, std::max(0.0, inner().width()));
}

QSize FactTile::sizeHint() const {
  const double value = QFontMetricsF(factValueFont()).height();
  const double height = 2 * factTilePadding + vtoText(Tokens::Typography::overline).height() +
                        factTileGap + value + factTileGap +
                        vtoText(Tokens::Typography::caption).height();
  return {int(2 * factTilePadding + 40), int(std::ceil(height))};
}

QSize FactTile::minimumSizeHint() const {
  return {int(2 * factTilePadding), sizeHint().height()};
}

void FactTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  CardSurface{factTileRadius, Palette::textPrimary.withOpacity(factFillOpacity),
              Palette::borderSubtle, false}
      .paint(painter, QRectF(rect()), scheme);

  const QRectF area = inner();
  double y = area.top();
  const VtoTextStyle label = vtoText(Tokens::Typography::overline, Palette::textMuted);
  label.draw(painter, QRectF(area.left(), y, area.width(), label.height()), fact_.label, scheme);
  y += label.height() + factTileGap;

  const QFontMetricsF metrics(factValueFont());
  const double baseline = y + metrics.ascent();
  const QString value = shownValue();
  painter.setPen(resolved(fact_.value ? Palette::textPrimary : Palette::textHint, this));
  double x = area.left();
  // Equality means the value was not cut, so it is drawn in tabular figures and the unit follows
  // its end. A cut value is drawn as plain text, matching the metrics that shortened it, and x
  // jumps to the right edge.
  if (value == fact_.value.value_or(factNone)) {
    TabularText::draw(painter, QPointF(x, baseline), factValueFont(), value);
    x += TabularText::width(factValueFont(), value);
  } else {
    painter.setFont(factValueFont());
    painter.drawText(QPointF(x, baseline), value);
    x = area.right();
  }
  if (fact_.value && fact_.unit) {
    const VtoTextStyle unit = vtoText(Tokens::Typography::small, Palette::textMuted);
    const QFont font = unit.font();
    const double left = x + factTileGap;
    // With an inner width of 100 and a value 60 wide, the unit starts at 64 and has 36 to fill.
    // After a cut value, left lies 4 past the edge, so the unit is dropped.
    if (left < area.right()) {
      painter.setFont(font);
      painter.setPen(resolved(Palette::textMuted, this));
      const QString shown =
          QFontMetricsF(font).elidedText(*fact_.unit, Qt::ElideRight, area.right() - left);
      painter.drawText(QPointF(left, baseline), shown);
    }
  }
  y += metrics.height() + factTileGap;

  const VtoTextStyle hint = vtoText(Tokens::Typography::caption, Palette::textHint);
  hint.draw(painter, QRectF(area.left(), y, area.width(), hint.height()), shownHint(), scheme);
}

} // namespace vto
