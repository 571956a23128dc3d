/*
 * Stacks a caption, a number or placeholder, a detail text and a sparkline. The caption and detail
 * are painted by the card itself, while the others are child widgets it places. Setters store the
 * new state, then recolour, lay out again or announce a new height as far as the change needs. The
 * height calculation, the placing of children and the painting each walk down the same stack, so a
 * change to one row must be made in all three.
 */
#include "overlays/widgets/KpiCard.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/EdgeLight.h"
#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/ClampedText.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/Sparkline.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double kpiRadius = Tokens::Radius::r2xl;
constexpr double kpiPadding = Tokens::Space::s4;
constexpr double gap = Tokens::Space::s1;
constexpr double placeholderFraction = 0.5;
constexpr double placeholderHeight = 24;
constexpr double placeholderPadding = 3;
constexpr int detailLines = 2;
constexpr double sparkPadding = Tokens::Space::s1;
constexpr double sparkHeight = 40;

VtoTextStyle labelStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}
VtoTextStyle detailStyle() {
  return vtoText(Tokens::Typography::small);
}
double labelHeight() {
  return labelStyle().height();
}

} // namespace

KpiCard::KpiCard(const QString &label, std::optional<qint64> value, bool loading,
                 std::optional<QString> detail, bool danger, std::optional<QList<qint64>> spark,
                 QWidget *parent)
    : QWidget(parent), label_(label), value_(value), loading_(loading), detail_(std::move(detail)),
      danger_(danger) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  vtoCardSurface(this, CardSurface{kpiRadius, Palette::surfaceCard, Palette::borderSubtle, true});
  rebuildNumber();
  setSpark(std::move(spark));
  vtoEdgeLight(this, kpiRadius);
}

bool KpiCard::showsDanger(bool danger, std::optional<qint64> value) {
  // No value and a value of 0 both count as no danger.
  return danger && value && *value > 0;
}

QString KpiCard::detailText() const {
  // A detail given as an empty string is passed on as it is; the space stands in for a missing
  // one.
  return loading_ || !detail_ ? QStringLiteral(" ") : *detail_;
}

void KpiCard::setValue(std::optional<qint64> value) {
  if (value_ == value) {
    return;
  }
  value_ = value;
  // While loading there is no number: the value is just stored, and the number made when loading
  // ends starts from it. An existing number is updated in place, not made anew.
  if (number_ != nullptr) {
    number_->setValue(value_);
  }
  // The danger colour depends on the value, so going from 0 to 3 can change it.
  restyle();
}

void KpiCard::setLoading(bool loading) {
  if (loading_ == loading) {
    return;
  }
  loading_ = loading;
  detailHeights_.clear(); // the detail is blank while loading
  rebuildNumber();
}

void KpiCard::setDetail(std::optional<QString> detail) {
  if (detail_ == detail) {
    return;
  }
  detail_ = std::move(detail);
  // The heights are kept by width alone, so a new text must drop them before the layout below
  // reads them.
  detailHeights_.clear();
  relayout();
  updateGeometry();
}

void KpiCard::setDanger(bool danger) {
  if (danger_ != danger) {
    danger_ = danger;
    restyle();
  }
}

void KpiCard::setSpark(std::optional<QList<qint64>> spark) {
  spark_ = std::move(spark);
  // One point makes no line: a list of one value, an empty list and no list all remove the
  // sparkline.
  const bool shows = spark_ && spark_->size() > 1;
  const bool made = shows && sparkline_ == nullptr;
  if (made) {
    sparkline_ = new Sparkline(*spark_, Palette::brand, this);
  } else if (shows) {
    sparkline_->setValues(*spark_);
  } else if (sparkline_ != nullptr) {
    // The member is null before the sparkline is destroyed, so the layout below does not touch a
    // deleted child.
    delete std::exchange(sparkline_, nullptr);
  }
  relayout();
  if (made) {
    sparkline_->show(); // placed first, as the number is
  }
  updateGeometry();
}

void KpiCard::rebuildNumber() {
  // A number made anew comes on screen anew, so it counts up again after each load.
  delete std::exchange(number_, nullptr);
  // After this, exactly one of the two is made again, and the layout tells the loading state from
  // which one exists.
  delete std::exchange(placeholder_, nullptr);
  if (loading_) {
    placeholder_ = new SkeletonLine(placeholderFraction, placeholderHeight, this);
  } else {
    number_ = new CountUp(value_, VtoType::display(), Palette::textPrimary, &Format::num, this);
  }
  // A new number starts in the primary colour, so the danger colour has to be applied again.
  restyle();
  // Placed before it is shown: a child shown without a size of its own is first sized to its
  // hint, which measures the text.
  relayout();
  (placeholder_ != nullptr ? static_cast<QWidget *>(placeholder_) : number_)->show();
  updateGeometry();
}

void KpiCard::restyle() {
  if (number_ != nullptr) {
    number_->setColor(showsDanger(danger_, value_) ? Palette::danger : Palette::textPrimary);
  }
  update();
}

// Looks the height up by the exact inside width and lays the text out only on a miss. Whatever
// changes the text shown must clear the kept heights.
double KpiCard::detailHeight(double inner) const {
  auto found = detailHeights_.constFind(inner);
  if (found != detailHeights_.constEnd()) {
    return *found;
  }
  // Up to eight widths are kept; the ninth new one empties the table and starts it again.
  if (detailHeights_.size() >= 8) {
    detailHeights_.clear(); // a window being resized asks for ever new widths
  }
  const double height = ClampedText::height(detailText(), detailStyle(), inner, detailLines);
  detailHeights_.insert(inner, height);
  return height;
}

double KpiCard::contentHeight(double inner) const {
  double y = labelHeight() + gap;
  // The bar's row counts 30: its height of 24 with 3 above and below.
  y += loading_ ? placeholderHeight + 2 * placeholderPadding
                : double(number_ != nullptr ? number_->lineHeight() : 0);
  y += gap + detailHeight(inner);
  if (sparkline_ != nullptr) {
    y += gap + sparkPadding + sparkHeight;
  }
  return y;
}

int KpiCard::heightForWidth(int width) const {
  // The padding comes off the width before the detail is measured and goes onto the height
  // afterwards. A card narrower than its padding measures at an inside width of 0, and rounding up
  // keeps a fractional height from cutting off the last row.
  return int(std::ceil(2 * kpiPadding + contentHeight(std::max(0.0, width - 2 * kpiPadding))));
}

QSize KpiCard::sizeHint() const {
  const int width = 240;
  return QSize(width, heightForWidth(width));
}

void KpiCard::relayout() {
  // The same inside width as in heightForWidth, so the detail height kept there is found again
  // here.
  const double inner = std::max(0.0, width() - 2 * kpiPadding);
  double y = kpiPadding + labelHeight() + gap;
  if (placeholder_ != nullptr) {
    // The bar sits 3 below the top of its row, and y then moves on by the whole 30.
    placeholder_->setGeometry(int(kpiPadding), int(std::lround(y + placeholderPadding)), int(inner),
                              int(placeholderHeight));
    y += placeholderHeight + 2 * placeholderPadding;
  } else if (number_ != nullptr) {
    const int h = number_->lineHeight();
    number_->setGeometry(int(kpiPadding), int(std::lround(y)), int(inner), h);
    y += h;
  }
  // The detail has no widget to place; this leaves room for what paintEvent draws.
  y += gap + detailHeight(inner);
  if (sparkline_ != nullptr) {
    sparkline_->setGeometry(int(kpiPadding), int(std::lround(y + gap + sparkPadding)), int(inner),
                            int(sparkHeight));
  }
  update();
}

void KpiCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

void KpiCard::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double inner = width() - 2 * kpiPadding;
  // The cards show a handful of fixed captions: each is shaped once, not once per card.
  labelStyle().drawKept(painter, QRectF(kpiPadding, kpiPadding, inner, labelHeight()), label_,
                        scheme);
  double top = kpiPadding + labelHeight() + gap;
  // The number's height was set to its line height by relayout, so the detail starts right beneath
  // it.
  top += placeholder_ != nullptr ? placeholderHeight + 2 * placeholderPadding
                                 : double(number_ != nullptr ? number_->height() : 0);
  top += gap;
  // While loading, the value may still be the previous one, so it does not colour the detail.
  const QColor detailColor = showsDanger(danger_, value_) && !loading_
                                 ? Palette::danger.resolved(scheme)
                                 : Palette::textSecondary.resolved(scheme);
  ClampedText::draw(painter, QRectF(kpiPadding, top, inner, 0), detailText(), detailStyle(),
                    detailLines, detailColor);
}

} // namespace vto
