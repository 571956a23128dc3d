/*
 * Lays out a card in three stacked bands: label, figure and sub text. heightForWidth(),
 * resizeEvent() and paintEvent() each work out this stack anew from the shared padding, gap and
 * style helpers, so a change to the order or spacing in one must be made in the others. The figure
 * band holds either the painted value or the caller's child widget, which is placed on resize and
 * paints itself.
 */
#include "overlays/widgets/DetailTile.h"

#include "design/controls/CardSurface.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/ClampedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double detailTilePadding = 16;
constexpr double detailTileGap = 4;
constexpr double detailTileValueSize = 20;
constexpr double detailTileExtraHeight = 26;
constexpr double detailTileRadius = 10;
constexpr int detailTileSubLines = 2;
constexpr double detailTileMinWidth = 140;

VtoTextStyle detailTileLabelStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

VtoTextStyle detailTileSubStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

QFont detailTileValueFont() {
  return VtoType::inter(detailTileValueSize, QFont::DemiBold);
}

double detailTileFigureHeight() {
  // Taking the larger of the two keeps the band, and with it the tile's height, the same whether
  // it holds a value or the extra widget.
  return std::max(QFontMetricsF(detailTileValueFont()).height(), detailTileExtraHeight);
}

} // namespace

DetailTile::DetailTile(QString label, std::optional<QString> value, QString sub, QWidget *extra,
                       QWidget *parent)
    : QWidget(parent), label_(std::move(label)), value_(std::move(value)), sub_(std::move(sub)),
      extra_(extra) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  vtoCardSurface(
      this, CardSurface{detailTileRadius, Palette::surfaceCard, Palette::borderDefault, false});
  setAccessibleName(label_);
  setAccessibleDescription(value_.value_or(QString()) + QLatin1Char(' ') + sub_);
  if (extra_) {
    // setParent() hides a widget, so the visibility has to be set after it; with a value present
    // the extra stays hidden.
    extra_->setParent(this);
    extra_->setVisible(!value_.has_value());
  }
}

int DetailTile::heightForWidth(int width) const {
  // A width of 200 leaves 168 for the text; below 32 the room stops at 0 rather than going
  // negative.
  const double inner = std::max(0.0, double(width) - 2 * detailTilePadding);
  // The sub text counts for at least one line of its style, so an empty one does not make the tile
  // lower.
  const double sub =
      std::max(detailTileSubStyle().height(),
               ClampedText::height(sub_, detailTileSubStyle(), inner, detailTileSubLines));
  return int(std::ceil(2 * detailTilePadding + detailTileLabelStyle().height() + detailTileGap +
                       detailTileFigureHeight() + detailTileGap + sub));
}

QSize DetailTile::sizeHint() const {
  return QSize(int(detailTileMinWidth), heightForWidth(int(detailTileMinWidth) + 60));
}

QSize DetailTile::minimumSizeHint() const {
  return QSize(0, heightForWidth(int(detailTileMinWidth)));
}

void DetailTile::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (extra_) {
    const double top = detailTilePadding + detailTileLabelStyle().height() + detailTileGap;
    const QSize hint = extra_->sizeHint();
    // Left-aligned and centred in the figure band: in a band of 26, a hint 20 high starts 3 below
    // the band's top. The width is limited to the tile's inner room, the height is not.
    extra_->setGeometry(
        int(detailTilePadding), int(top + (detailTileFigureHeight() - hint.height()) / 2),
        std::min(hint.width(), std::max(0, int(width() - 2 * detailTilePadding))), hint.height());
  }
}

void DetailTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double inner = std::max(0.0, width() - 2 * detailTilePadding);
  double y = detailTilePadding;
  detailTileLabelStyle().draw(painter,
                              QRectF(detailTilePadding, y, inner, detailTileLabelStyle().height()),
                              label_, scheme);
  y += detailTileLabelStyle().height() + detailTileGap;
  if (value_) {
    const QFont font = detailTileValueFont();
    const QFontMetricsF metrics(font);
    const double baseline =
        y + (detailTileFigureHeight() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(detailTilePadding, baseline), font,
                      metrics.elidedText(*value_, Qt::ElideRight, inner));
  }
  // This step is taken with or without a value, so the sub text keeps its place under the extra
  // widget too.
  y += detailTileFigureHeight() + detailTileGap;
  ClampedText::draw(painter, QRectF(detailTilePadding, y, inner, height() - y - detailTilePadding),
                    sub_, detailTileSubStyle(), detailTileSubLines,
                    Palette::textMuted.resolved(scheme));
}

} // namespace vto
