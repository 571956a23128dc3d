/*
 * Builds one plan's card: the name with a pill that marks the current plan, the monthly credits,
 * the price row and a button at the bottom. The content is laid out once in the card's
 * constructor; after that setCurrent switches the pill and the border together. The pill's
 * measuring and painting are static, so the price row can draw its saving in the same style
 * without a child widget. In both the pill and the price row, the size hint and the painting
 * repeat the same fonts and padding, and a change to one has to be made in the other.
 */
#include "settings/credits/CreditsPlanCard.h"

#include "settings/credits/CreditsFigure.h"
#include "settings/credits/CreditsStyle.h"
#include "settings/credits/CreditsTab.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMarginsF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int creditsPlanCardSpacing = 12;
constexpr int creditsPlanCardTopBottom = 24;
constexpr int creditsPlanCardSides = 20;
constexpr int creditsPlanCardMinHeight = 300;
constexpr int creditsPlanCardNameRow = 22;
constexpr int creditsPlanCardMinGap = 8;
constexpr double creditsPlanCardGoldBorder = 0.7;

constexpr int creditsPriceSpacing = 8;
constexpr double creditsPriceSize = 18;
constexpr double creditsPriceMonthSize = 13;
constexpr double creditsPriceSavingOpacity = 0.14;
const QMarginsF creditsPriceSavingPadding(8, 1, 8, 1);
// The leading space is the only gap between price and caption, since the caption is drawn exactly
// where the price ends.
const QString creditsPriceMonth = QStringLiteral(" a month");

QFont creditsPriceSavingFont() {
  return VtoType::inter(12, QFont::DemiBold);
}

} // namespace

// A short caption on a capsule of its own colour at a low opacity.
class CreditsPill final : public QWidget {
public:
  CreditsPill(const QString &text, QFont font, ThemedColor color, double fillOpacity,
              QMarginsF padding, QWidget *parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString &text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The size of such a pill, and the pill drawn into `shape`.
  static QSizeF measure(const QString &text, const QFont &font, const QMarginsF &padding);
  // Uses nothing but its arguments, so another widget can call it from its own paintEvent; `shape`
  // should have the size that measure gives for the same text, font and padding.
  static void paint(QPainter &painter, const QRectF &shape, const QString &text, const QFont &font,
                    ThemedColor color, double fillOpacity, const QMarginsF &padding,
                    ColorScheme scheme);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  QFont font_;
  ThemedColor color_;
  double fillOpacity_;
  QMarginsF padding_;
};

// A plan's price on one line: the price, " a month" (cut short first when the card is
// narrow), and the saving against Starter when there is one.
class CreditsPriceRow final : public QWidget {
public:
  explicit CreditsPriceRow(const MonthlyPlan &plan, QWidget *parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString price_;
  std::optional<QString> saving_;
};

CreditsPill::CreditsPill(const QString &text, QFont font, ThemedColor color, double fillOpacity,
                         QMarginsF padding, QWidget *parent)
    : QWidget(parent), text_(text), font_(std::move(font)), color_(color),
      fillOpacity_(fillOpacity), padding_(padding) {
  // Fixed both ways, so a layout keeps the pill at its hint and the capsule does not stretch away
  // from its text.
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

// The text's advance and the font's height, each with its padding: text 60 wide and 15 high with
// margins 8, 1, 8, 1 gives 76 by 17.
QSizeF CreditsPill::measure(const QString &text, const QFont &font, const QMarginsF &padding) {
  const QFontMetricsF metrics(font);
  return QSizeF(metrics.horizontalAdvance(text) + padding.left() + padding.right(),
                metrics.height() + padding.top() + padding.bottom());
}

void CreditsPill::paint(QPainter &painter, const QRectF &shape, const QString &text,
                        const QFont &font, ThemedColor color, double fillOpacity,
                        const QMarginsF &padding, ColorScheme scheme) {
  // The pen, brush, font and render hint set below are undone by restore, so the caller's painter
  // comes back as it was.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color.withOpacity(fillOpacity).resolved(scheme));
  // A radius of half the height makes the ends full half circles.
  painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  painter.setPen(color.resolved(scheme));
  painter.setFont(font);
  // Takes off the padding that measure added, which leaves the text its own width and height.
  painter.drawText(shape.marginsRemoved(padding), Qt::AlignCenter, text);
  painter.restore();
}

QSize CreditsPill::sizeHint() const {
  const QSizeF size = measure(text_, font_, padding_);
  // Rounded up, because a width of 75.2 cut to 75 would be narrower than the text and its padding.
  return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void CreditsPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), text_, font_, color_, fillOpacity_, padding_, schemeFor(this));
}

CreditsPriceRow::CreditsPriceRow(const MonthlyPlan &plan, QWidget *parent)
    : QWidget(parent), price_(CreditsTab::priceText(plan.cents)) {
  // A saving of zero or less leaves saving_ empty, and the hint, the accessible name and the
  // painting then all leave the pill out.
  if (const qint64 saves = plan.saves(); saves > 0) {
    saving_ = QStringLiteral("Save ") + QString::asprintf("%lld", static_cast<long long>(saves)) +
              QStringLiteral("%");
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Holds the full wording, for example the price, " a month" and ", Save 20%", even when the
  // painted caption is cut short.
  setAccessibleName(price_ + creditsPriceMonth +
                    (saving_ ? QStringLiteral(", ") + *saving_ : QString()));
}

// The width at which nothing is shortened. The height is that of the price font alone, and the
// pill is centred within it.
QSize CreditsPriceRow::sizeHint() const {
  const QFont price = VtoType::inter(creditsPriceSize, QFont::Medium);
  const QFont month = VtoType::inter(creditsPriceMonthSize, QFont::Normal);
  double width =
      TabularText::width(price, price_) + QFontMetricsF(month).horizontalAdvance(creditsPriceMonth);
  if (saving_) {
    width +=
        creditsPriceSpacing +
        CreditsPill::measure(*saving_, creditsPriceSavingFont(), creditsPriceSavingPadding).width();
  }
  return QSize(int(std::ceil(width)), int(std::ceil(QFontMetricsF(price).height())));
}

QSize CreditsPriceRow::minimumSizeHint() const {
  // A minimum width of zero lets the layout make the row narrower than its hint; paintEvent then
  // shortens the caption to suit.
  return QSize(0, sizeHint().height());
}

void CreditsPriceRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QFont price = VtoType::inter(creditsPriceSize, QFont::Medium);
  const QFont month = VtoType::inter(creditsPriceMonthSize, QFont::Normal);
  const QFontMetricsF priceMetrics(price);
  // Worked out from the larger price font and used for the caption too, so both sizes of text
  // stand on one line.
  const double baseline = (height() - priceMetrics.height()) / 2 + priceMetrics.ascent();
  painter.setPen(Palette::textSecondary.resolved(scheme));
  TabularText::draw(painter, QPointF(0, baseline), price, price_);
  double x = TabularText::width(price, price_);
  // The saving keeps its room; " a month" gives way first.
  QSizeF pill;
  if (saving_) {
    pill = CreditsPill::measure(*saving_, creditsPriceSavingFont(), creditsPriceSavingPadding);
  }
  const double reserved = saving_ ? creditsPriceSpacing + pill.width() : 0;
  // With a width of 200, a price of 50 and a pill of 70, 78 is reserved and 72 is left for the
  // caption. The floor of zero covers a row too narrow for price and pill together.
  const double room = std::max(0.0, width() - x - reserved);
  const QFontMetricsF monthMetrics(month);
  const QString shown = monthMetrics.horizontalAdvance(creditsPriceMonth) <= room
                            ? creditsPriceMonth
                            : monthMetrics.elidedText(creditsPriceMonth, Qt::ElideRight, room);
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.setFont(month);
  painter.drawText(QPointF(x, baseline), shown);
  // Moves on by what was really drawn, so the pill follows a shortened caption without a hole.
  x += monthMetrics.horizontalAdvance(shown);
  if (saving_) {
    x += creditsPriceSpacing;
    const QRectF shape(x, (height() - pill.height()) / 2, pill.width(), pill.height());
    CreditsPill::paint(painter, shape, *saving_, creditsPriceSavingFont(), Palette::success,
                       creditsPriceSavingOpacity, creditsPriceSavingPadding, scheme);
  }
}

CreditsPlanCard::CreditsPlanCard(const MonthlyPlan &plan, QWidget *parent)
    : QWidget(parent), plan_(plan) {
  setMinimumHeight(creditsPlanCardMinHeight);
  // The four cards share the row evenly, whatever their content asks for.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The layout belongs to the card, so the widgets created below without a parent get one as they
  // are added.
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(creditsPlanCardSides, creditsPlanCardTopBottom, creditsPlanCardSides,
                            creditsPlanCardTopBottom);
  stack->setSpacing(creditsPlanCardSpacing);

  auto *nameRow = new QWidget;
  // Holds the row at 22 or more whether or not the pill is visible, as a hidden widget takes no
  // room in the layout.
  nameRow->setMinimumHeight(creditsPlanCardNameRow);
  auto *nameLayout = new QHBoxLayout(nameRow);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->addWidget(new TextBlock(
      plan.name, vtoText(CreditsStyle::type(15, QFont::DemiBold), Palette::textPrimary), false,
      Qt::AlignLeft | Qt::AlignVCenter));
  // Takes up the free width, which keeps the name at the left and the pill at the right edge.
  nameLayout->addStretch(1);
  QFont badge = VtoType::inter(10, QFont::Bold);
  badge.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  yours_ = new CreditsPill(QStringLiteral("YOUR PLAN"), badge, CreditsStyle::planGold, 0.16,
                           QMarginsF(9, 2, 9, 2));
  yours_->hide();
  nameLayout->addWidget(yours_, 0, Qt::AlignVCenter);
  stack->addWidget(nameRow);

  auto *amounts = new QVBoxLayout;
  // Tighter than the card's own spacing of 12, so the figure and its caption read as one group.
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

  stack->addWidget(new CreditsPriceRow(plan));

  stack->addSpacing(creditsPlanCardMinGap);
  // Absorbs the height left over, so the button sits at the bottom however tall the card grows;
  // the fixed spacing before it keeps a gap when nothing is left over.
  stack->addStretch(1);
  button_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  button_->setBlock(true);
  stack->addWidget(button_);
}

// Does nothing when the state is unchanged. The pill reacts to setVisible, but the border colour
// is chosen in paintEvent, so the card itself needs the update as well.
void CreditsPlanCard::setCurrent(bool current) {
  if (current_ != current) {
    current_ = current;
    yours_->setVisible(current_);
    update();
  }
}

void CreditsPlanCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The border is gold at 0.7 opacity for the current plan and the subtle border colour otherwise;
  // child widgets paint on top of this surface.
  const CardSurface surface{CreditsStyle::cardRadius, Palette::surfaceCard,
                            current_ ? CreditsStyle::planGold.withOpacity(creditsPlanCardGoldBorder)
                                     : Palette::borderSubtle,
                            false};
  surface.paint(painter, QRectF(rect()), schemeFor(this));
}

} // namespace vto
