/*
 * Draws a plan's card for the Credits tab and the one-line figures and capsule captions it is
 * built from. Figures and pills size themselves from the font they later paint with, so a changed
 * text asks for a new layout as well as a repaint. The card fills its column once, in the
 * constructor, from its own plan; afterwards setCurrent alone changes it, by showing a pill and
 * recolouring the border. Figures, pills and the card's surface look up the colour scheme at each
 * paint and keep no resolved colour.
 */
#include "settings/CreditsTabParts.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int creditsPlanCardSpacing = 12;
constexpr int creditsPlanCardTopBottom = 24;
constexpr int creditsPlanCardSides = 20;
constexpr int creditsPlanCardMinHeight = 300;
constexpr int creditsPlanCardNameRow = 22;
constexpr int creditsPlanCardPriceSpacing = 8;
constexpr int creditsPlanCardMinGap = 8;
constexpr double creditsPlanCardGoldBorder = 0.7;

} // namespace

// The line height is rounded to a whole number: size 15 gives 18.75, so 19.
TypeSpec CreditsTabParts::type(double size, QFont::Weight weight, double tracking) {
  return TypeSpec{size, std::round(size * 1.25), weight, tracking, false, false};
}

CreditsFigure::CreditsFigure(QFont font, ThemedColor color, QWidget *parent)
    : QWidget(parent), font_(std::move(font)), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CreditsFigure::setText(const QString &text) {
  // The same text again costs neither a layout pass nor a repaint. A different one needs
  // updateGeometry too, because the size hint follows the text.
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

void CreditsFigure::setElides(bool elides) {
  elides_ = elides;
  // Ignored lets a layout squeeze the figure below its text's width; with Preferred,
  // minimumSizeHint holds it at the full width.
  setSizePolicy(elides_ ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Fixed);
  updateGeometry();
}

QSize CreditsFigure::minimumSizeHint() const {
  // Only the width may fall to zero; the height stays, so a shortened figure still has its whole
  // line.
  return elides_ ? QSize(0, sizeHint().height()) : sizeHint();
}

QSize CreditsFigure::sizeHint() const {
  const QFontMetricsF metrics(font_);
  // Rounded up so that a figure given its hint is never elided: a text 40.2 wide asks for 41, and
  // paintEvent shortens only what exceeds the widget's width.
  return QSize(int(std::ceil(TabularText::width(font_, text_))),
               int(std::ceil(metrics.ascent() + metrics.descent())));
}

void CreditsFigure::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(color_.resolved(schemeFor(this)));
  const QFontMetricsF metrics(font_);
  // Centres the line in the widget, then goes down by the ascent. With height 30, ascent 17 and
  // descent 5, the baseline is (30 - 22) / 2 + 17 = 21.
  const double baseline = (height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
  // The shortened text is drawn by the painter itself, which therefore needs the font set first; a
  // text that fits goes through TabularText, the same helper that measured it.
  if (elides_ && TabularText::width(font_, text_) > width()) {
    painter.setFont(font_);
    painter.drawText(QPointF(0, baseline), metrics.elidedText(text_, Qt::ElideRight, width()));
    return;
  }
  TabularText::draw(painter, QPointF(0, baseline), font_, text_);
}

CreditsPill::CreditsPill(const QString &text, QFont font, ThemedColor color, double fillOpacity,
                         QMarginsF padding, QWidget *parent)
    : QWidget(parent), text_(text), font_(std::move(font)), color_(color),
      fillOpacity_(fillOpacity), padding_(padding) {
  // Fixed both ways, so a row with room to spare cannot stretch the capsule.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text_);
}

void CreditsPill::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

QSize CreditsPill::sizeHint() const {
  const QFontMetricsF metrics(font_);
  // Includes the padding that paintEvent takes off again. An advance of 60.4 with 9 on each side
  // makes 78.4, so the pill asks for 79.
  return QSize(
      int(std::ceil(metrics.horizontalAdvance(text_) + padding_.left() + padding_.right())),
      int(std::ceil(metrics.height() + padding_.top() + padding_.bottom())));
}

void CreditsPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF shape = QRectF(rect());
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_.withOpacity(fillOpacity_).resolved(scheme));
  // A radius of half the height turns both ends into half circles.
  painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  painter.setPen(color_.resolved(scheme));
  painter.setFont(font_);
  painter.drawText(shape.marginsRemoved(padding_), Qt::AlignCenter, text_);
}

CreditsPlanCard::CreditsPlanCard(const MonthlyPlan &plan, QWidget *parent)
    : QWidget(parent), plan_(plan) {
  setMinimumHeight(creditsPlanCardMinHeight);
  // The four cards share the row evenly, whatever their content asks for.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(creditsPlanCardSides, creditsPlanCardTopBottom, creditsPlanCardSides,
                            creditsPlanCardTopBottom);
  stack->setSpacing(creditsPlanCardSpacing);

  auto *nameRow = new QWidget;
  // A floor for the row, so that showing a pill lower than this does not move the lines below.
  nameRow->setMinimumHeight(creditsPlanCardNameRow);
  auto *nameLayout = new QHBoxLayout(nameRow);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->addWidget(new TextBlock(
      plan.name, vtoText(CreditsTabParts::type(15, QFont::DemiBold), Palette::textPrimary), false,
      Qt::AlignLeft | Qt::AlignVCenter));
  nameLayout->addStretch(1);
  QFont badge = VtoType::inter(10, QFont::Bold);
  badge.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  yours_ = new CreditsPill(QStringLiteral("YOUR PLAN"), badge, CreditsTabParts::planGold, 0.16,
                           QMarginsF(9, 2, 9, 2));
  // Must match current_, which starts false: setCurrent(false) on a new card returns early and
  // would not hide it.
  yours_->hide();
  nameLayout->addWidget(yours_, 0, Qt::AlignVCenter);
  stack->addWidget(nameRow);

  auto *amounts = new QVBoxLayout;
  amounts->setSpacing(4);
  QFont figure = VtoType::inter(34, QFont::ExtraBold);
  figure.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
  auto *credits = new CreditsFigure(figure, Palette::textPrimary);
  credits->setText(Format::num(plan.credits));
  amounts->addWidget(credits);
  amounts->addWidget(new TextBlock(QStringLiteral("credits a month"),
                                   vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                   Qt::AlignLeft | Qt::AlignTop));
  stack->addLayout(amounts);

  auto *priceRow = new QHBoxLayout;
  priceRow->setSpacing(creditsPlanCardPriceSpacing);
  auto *price = new QHBoxLayout;
  price->setSpacing(0);
  auto *dollars = new CreditsFigure(VtoType::inter(18, QFont::Medium), Palette::textSecondary);
  dollars->setText(CreditsTab::priceText(plan.cents));
  price->addWidget(dollars, 0, Qt::AlignBaseline);
  auto *perMonth = new CreditsFigure(VtoType::inter(13, QFont::Normal), Palette::textMuted);
  perMonth->setText(QStringLiteral(" a month"));
  // Makes this the part of the price that gives way in a narrow card, while the dollars keep their
  // full width.
  perMonth->setElides(true);
  // Stops the figure from growing past its text. The hint is read after setText and still gives
  // the full width although the figure elides; the cap does not follow a later text.
  perMonth->setMaximumWidth(perMonth->sizeHint().width());
  price->addWidget(perMonth, 1, Qt::AlignBottom);
  priceRow->addLayout(price, 1);
  // A saving of zero or less adds no pill; 17 reads "Save 17%".
  if (const qint64 saves = plan.saves(); saves > 0) {
    priceRow->addWidget(
        new CreditsPill(
            QStringLiteral("Save ") + QString::asprintf("%lld", static_cast<long long>(saves)) +
                QStringLiteral("%"),
            VtoType::inter(12, QFont::DemiBold), Palette::success, 0.14, QMarginsF(8, 1, 8, 1)),
        0, Qt::AlignVCenter);
  }
  priceRow->addStretch(1);
  stack->addLayout(priceRow);

  // This gap remains when the stretch after it shrinks to nothing; in a taller card the stretch
  // takes the spare height and keeps the button at the bottom.
  stack->addSpacing(creditsPlanCardMinGap);
  stack->addStretch(1);
  // Created without a label; whoever holds the card reaches it through button().
  button_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  button_->setBlock(true);
  stack->addWidget(button_);
}

void CreditsPlanCard::setCurrent(bool current) {
  if (current_ != current) {
    current_ = current;
    yours_->setVisible(current_);
    // The border is chosen in paintEvent from current_, so it changes only with a repaint.
    update();
  }
}

void CreditsPlanCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const CardSurface surface{CreditsTabParts::cardRadius, Palette::surfaceCard,
                            current_
                                ? CreditsTabParts::planGold.withOpacity(creditsPlanCardGoldBorder)
                                : Palette::borderSubtle,
                            false};
  // Covers the whole card; the child widgets paint afterwards, on top of it.
  surface.paint(painter, QRectF(rect()), schemeFor(this));
}

} // namespace vto
