/*
 * Lays out and paints a card of three stacked rows: a label, a large figure and a wrapped detail.
 * Measuring and painting build on the same paddings, gaps and row heights, so a change to one row
 * must be made in both the height sum and the paint code. New content passes through one setter,
 * which drops the cached heights before it asks for a new layout. While loading, a child skeleton
 * takes the figure's place and only the label is painted.
 */
#include "overlays/widgets/RampupStripCard.h"

#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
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

constexpr double rampupCardPadding = 16;
constexpr double rampupCardGap = 4;
constexpr double rampupCardFigureGap = 4;
constexpr double rampupCardSkeletonHeight = 24;
constexpr double rampupCardSkeletonPad = 3;
constexpr double rampupCardSkeletonFraction = 0.4;
constexpr double rampupCardRadius = 16;
constexpr double rampupCardMinWidth = 160;
constexpr double rampupCardLeastScale = 0.6;

VtoTextStyle rampupCardLabelStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

VtoTextStyle rampupCardDetailStyle() {
  return vtoText(Tokens::Typography::small);
}

// The row is as tall as the larger of the display font's line and the padded skeleton, 24 + 2 * 3
// = 30, so swapping one for the other moves nothing below it.
double rampupCardFigureHeight() {
  return std::max(QFontMetricsF(VtoType::display()).height(),
                  rampupCardSkeletonHeight + 2 * rampupCardSkeletonPad);
}

QString rampupCardOfText(const std::optional<QString> &of) {
  return of ? QStringLiteral("/ ") + *of : QString();
}

// Must add up the same parts that paintEvent draws, gap included, or the scale worked out from it
// would not fit the painted figure.
double rampupCardFigureWidth(const QString &value, const std::optional<QString> &of) {
  double width = TabularText::width(VtoType::display(), value);
  if (of) {
    width += rampupCardFigureGap + TabularText::width(VtoType::heading(), rampupCardOfText(of));
  }
  return width;
}

} // namespace

// The skeleton is a child widget, so Qt deletes it with the card. It gets its place from the first
// resize event, not here.
RampupStripCard::RampupStripCard(QString label, QString value, std::optional<QString> of,
                                 QString detail, bool loading, bool danger, int detailLines,
                                 QWidget *parent)
    : QWidget(parent), label_(std::move(label)), value_(std::move(value)), of_(std::move(of)),
      detail_(std::move(detail)), loading_(loading), danger_(danger), detailLines_(detailLines),
      skeleton_(new SkeletonLine(rampupCardSkeletonFraction, rampupCardSkeletonHeight, this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  vtoCardSurface(this,
                 CardSurface{rampupCardRadius, Palette::surfaceCard, Palette::borderSubtle, true});
  setAccessibleName(label_);
  setAccessibleDescription(loading_ ? QString()
                                    : value_ + QLatin1Char(' ') + rampupCardOfText(of_));
  skeleton_->setVisible(loading_);
}

RampupStripCard::~RampupStripCard() = default;

void RampupStripCard::set(QString value, std::optional<QString> of, QString detail, bool loading,
                          bool danger) {
  // Equal content returns early, which keeps the cached heights and spares the layout a new pass.
  if (value_ == value && of_ == of && detail_ == detail && loading_ == loading &&
      danger_ == danger) {
    return;
  }
  value_ = std::move(value);
  of_ = std::move(of);
  detail_ = std::move(detail);
  loading_ = loading;
  danger_ = danger;
  // Cleared before updateGeometry(), since the layout then asks for heights again and would be
  // given those of the old detail or loading state.
  heights_.clear();
  skeleton_->setVisible(loading_);
  setAccessibleDescription(loading_ ? QString()
                                    : value_ + QLatin1Char(' ') + rampupCardOfText(of_));
  updateGeometry();
  update();
}

// A card 192 wide leaves 160 inside the padding: a figure of 200 gets 160 / 200 = 0.8, while one
// of 400 would need 0.4, is held at 0.6 and is cut by the clip in paintEvent. An empty figure of
// no width returns 1 before the division.
double RampupStripCard::figureScale() const {
  const double inner = std::max(0.0, width() - 2 * rampupCardPadding);
  const double natural = rampupCardFigureWidth(value_, of_);
  if (natural <= inner || natural <= 0) {
    return 1;
  }
  return std::max(rampupCardLeastScale, inner / natural);
}

int RampupStripCard::heightForWidth(int width) const {
  if (const auto known = heights_.constFind(width); known != heights_.cend()) {
    return *known;
  }
  const int height = laidOutHeight(width);
  heights_.insert(width, height);
  return height;
}

// Padding and gaps take 2 * 16 + 2 * 4 = 40, and the three rows come on top. The detail counts for
// at least one line even when it is empty. The sum is rounded up so that a fractional line height
// doesn't lose its last pixel row.
int RampupStripCard::laidOutHeight(int width) const {
  const double inner = std::max(0.0, double(width) - 2 * rampupCardPadding);
  // While loading, the stored detail is left out of the measure, so a text that wraps to several
  // lines adds its height only once loading ends.
  const QString detail = loading_ ? QStringLiteral(" ") : detail_;
  const double detailHeight =
      std::max(rampupCardDetailStyle().height(),
               ClampedText::height(detail, rampupCardDetailStyle(), inner, detailLines_));
  return int(std::ceil(2 * rampupCardPadding + rampupCardLabelStyle().height() + rampupCardGap +
                       rampupCardFigureHeight() + rampupCardGap + detailHeight));
}

QSize RampupStripCard::sizeHint() const {
  return QSize(int(rampupCardMinWidth), heightForWidth(int(rampupCardMinWidth)));
}

// The width may shrink to 0, but the height is the one needed at 160; heightForWidth() answers for
// the real width.
QSize RampupStripCard::minimumSizeHint() const {
  return QSize(0, heightForWidth(int(rampupCardMinWidth)));
}

void RampupStripCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeSkeleton();
}

// Repeats the vertical steps of paintEvent down to the figure row, plus the skeleton's own pad of
// 3, so the two must change together.
void RampupStripCard::placeSkeleton() {
  const double top =
      rampupCardPadding + rampupCardLabelStyle().height() + rampupCardGap + rampupCardSkeletonPad;
  skeleton_->setGeometry(int(rampupCardPadding), int(top),
                         std::max(0, int(width() - 2 * rampupCardPadding)),
                         int(rampupCardSkeletonHeight));
}

void RampupStripCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double inner = std::max(0.0, width() - 2 * rampupCardPadding);
  double y = rampupCardPadding;
  // A card's label is one of a few fixed words: shaped once per font, not on each card made.
  const VtoTextStyle labelStyle = rampupCardLabelStyle();
  labelStyle.drawKept(painter, QRectF(rampupCardPadding, y, inner, labelStyle.height()), label_,
                      scheme);
  y += rampupCardLabelStyle().height() + rampupCardGap;

  if (!loading_) {
    const QFont big = VtoType::display();
    const QFont small = VtoType::heading();
    const double scale = figureScale();
    // Centres the display font's line in the row, then goes down by its ascent: in a row of 30, a
    // line of 26 with an ascent of 20 has its baseline 2 + 20 = 22 below the top.
    const double baseline = y + (rampupCardFigureHeight() - QFontMetricsF(big).height()) / 2 +
                            QFontMetricsF(big).ascent();
    painter.save();
    // Set before the translate and scale, so the clip is in card coordinates and isn't shrunk
    // along with the figure.
    painter.setClipRect(QRectF(rampupCardPadding, y, inner, rampupCardFigureHeight()));
    // Scaled about the figure's leading baseline, so that it shrinks in place.
    painter.translate(rampupCardPadding, baseline);
    painter.scale(scale, scale);
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(0, 0), big, value_);
    if (of_) {
      // Measured at full size because the painter's scale applies to this offset too; both texts
      // share the baseline at 0.
      const double x = TabularText::width(big, value_) + rampupCardFigureGap;
      painter.setPen(Palette::textMuted.resolved(scheme));
      TabularText::draw(painter, QPointF(x, 0), small, rampupCardOfText(of_));
    }
    // Drops the clip and the scale, which would otherwise also apply to the detail below.
    painter.restore();
  }
  y += rampupCardFigureHeight() + rampupCardGap;

  if (!loading_) {
    const QColor ink = (danger_ ? Palette::danger : Palette::textSecondary).resolved(scheme);
    ClampedText::draw(painter,
                      QRectF(rampupCardPadding, y, inner, height() - y - rampupCardPadding),
                      detail_, rampupCardDetailStyle(), detailLines_, ink);
  }
}

} // namespace vto
