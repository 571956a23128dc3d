#include "overlays/widgets/DetailTile.h"

#include "overlays/widgets/ClampedText.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double detailTilePadding = 16;
constexpr double detailTileSpacing = 4;
constexpr double detailTileFigureHeight = 26;
constexpr double detailTileFigureSize = 20;
constexpr double detailTileRadius = 10;
constexpr int detailTileSubLines = 2;
// A redacted figure or view stands for a short value; a redacted line of explanation for most
// of a line.
constexpr double detailTileRedactedFigure = 0.45;
constexpr double detailTileRedactedView = 0.7;

VtoTextStyle detailTileCaption() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

QFont detailTileFigureFont() {
  return VtoType::inter(detailTileFigureSize, QFont::DemiBold);
}

} // namespace

DetailTile::DetailTile(const QString &label, std::optional<QString> value, const QString &sub,
                       QWidget *extra, QWidget *parent)
    : QWidget(parent), label_(label), value_(std::move(value)), sub_(sub), extra_(extra) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (extra_) {
    extra_->setParent(this);
  }
  changed();
}

void DetailTile::setValue(std::optional<QString> value) {
  if (value_ != value) {
    value_ = std::move(value);
    changed();
  }
}

void DetailTile::setSub(const QString &sub) {
  if (sub_ != sub) {
    sub_ = sub;
    changed();
  }
}

bool DetailTile::showsExtra() const {
  return extra_ && !value_ && !redacted_;
}

void DetailTile::setRedacted(bool redacted) {
  if (redacted_ != redacted) {
    redacted_ = redacted;
    changed();
  }
}

void DetailTile::changed() {
  if (extra_) {
    extra_->setVisible(showsExtra());
    extra_->setGeometry(extraRect().toAlignedRect());
  }
  QStringList parts{label_};
  if (value_) {
    parts << *value_;
  }
  parts << sub_;
  setAccessibleName(parts.join(QStringLiteral(", ")));
  updateGeometry();
  update();
}

int DetailTile::heightForWidth(int width) const {
  const double inner = std::max(0.0, width - 2 * detailTilePadding);
  const VtoTextStyle caption = detailTileCaption();
  double height =
      2 * detailTilePadding + caption.height() + detailTileSpacing + detailTileFigureHeight;
  if (!sub_.isEmpty()) {
    height += detailTileSpacing + ClampedText::height(sub_, caption, inner, detailTileSubLines);
  }
  return int(std::ceil(height));
}

QSize DetailTile::sizeHint() const {
  const double figure =
      value_ ? QFontMetricsF(detailTileFigureFont()).horizontalAdvance(*value_) : 0;
  const double extra = extra_ ? extra_->sizeHint().width() : 0;
  const double label = detailTileCaption().measure(label_).width();
  const int width = int(std::ceil(std::max({figure, extra, label}) + 2 * detailTilePadding));
  return QSize(width, heightForWidth(width));
}

QSize DetailTile::minimumSizeHint() const {
  return QSize(int(2 * detailTilePadding), heightForWidth(int(2 * detailTilePadding)));
}

QRectF DetailTile::extraRect() const {
  const double top = detailTilePadding + detailTileCaption().height() + detailTileSpacing;
  const double inner = std::max(0.0, width() - 2 * detailTilePadding);
  const double wanted = extra_ ? extra_->sizeHint().width() : 0;
  const double height =
      extra_ ? std::min<double>(detailTileFigureHeight, std::max(0, extra_->sizeHint().height()))
             : 0;
  // Leading-aligned and vertically centred in the figure's row.
  return QRectF(detailTilePadding, top + (detailTileFigureHeight - height) / 2,
                std::min(inner, wanted), height);
}

void DetailTile::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (extra_) {
    extra_->setGeometry(extraRect().toAlignedRect());
  }
}

void DetailTile::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath shape = ControlPaint::roundedRect(box, detailTileRadius);
  painter.fillPath(shape, Palette::surfaceCard.resolved(scheme));
  painter.setPen(QPen(Palette::borderDefault.resolved(scheme), Tokens::Size::hairline));
  painter.drawPath(shape);

  const VtoTextStyle caption = detailTileCaption();
  const double inner = std::max(0.0, width() - 2 * detailTilePadding);
  const QRectF labelRect(detailTilePadding, detailTilePadding, inner, caption.height());
  const QRectF figureRect(detailTilePadding, labelRect.bottom() + detailTileSpacing, inner,
                          detailTileFigureHeight);
  const double subHeight = ClampedText::height(sub_, caption, inner, detailTileSubLines);
  const QRectF subRect(detailTilePadding, figureRect.bottom() + detailTileSpacing, inner,
                       subHeight);
  const QFont figureFont = detailTileFigureFont();

  if (redacted_) {
    const QColor bar = Palette::skeletonBase.resolved(scheme);
    QPainterPath bars = ControlPaint::redactedLines(labelRect, caption.height(), caption.type.size,
                                                    1, caption.measure(label_).width());
    const double figureWidth =
        value_ ? QFontMetricsF(figureFont).horizontalAdvance(*value_)
               : inner * (extra_ ? detailTileRedactedView : detailTileRedactedFigure);
    bars.addPath(
        ControlPaint::redactedLines(figureRect, detailTileFigureHeight, detailTileFigureSize, 1,
                                    std::max(figureWidth, inner * detailTileRedactedFigure)));
    const int subLines = ClampedText::lineCount(sub_, caption, inner, detailTileSubLines);
    if (subLines > 0) {
      const double pitch = subLines > 1 ? caption.height(2) - caption.height() : caption.height();
      bars.addPath(ControlPaint::redactedLines(subRect, pitch, caption.type.size, subLines,
                                               subLines > 1 ? inner * detailTileRedactedView
                                                            : caption.measure(sub_).width()));
    }
    painter.fillPath(bars, bar);
    return;
  }

  painter.setRenderHint(QPainter::TextAntialiasing);
  caption.draw(painter, labelRect, label_, scheme, Qt::AlignLeft | Qt::AlignVCenter);
  if (value_) {
    const QFontMetricsF metrics(figureFont);
    const QString shown = metrics.elidedText(*value_, Qt::ElideRight, inner);
    const double baseline =
        figureRect.top() + (figureRect.height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(figureRect.left(), baseline), figureFont, shown);
  }
  ClampedText::draw(painter, subRect, sub_, caption, detailTileSubLines,
                    Palette::textMuted.resolved(scheme));
}

} // namespace vto
