/*
 * Shows a workspace's credit plan, balance meter and a switchable lower part, all drawn from one
 * loaded Credits record. Loads report back through the resource's signals to sync, which picks the
 * skeleton, the not-billed card or the billing view and passes the record down. The static rules
 * turn the record into texts, fractions and button states without touching widgets. plans_ and
 * usage_ hold the widgets of the body on screen, so a tab change resets them before the old body
 * is deleted, and a new plans body needs syncPlans to take on the record.
 */
#include "settings/credits/CreditsTab.h"

#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/credits/CreditsFigure.h"
#include "settings/credits/CreditsPlanCard.h"
#include "settings/credits/CreditsSegment.h"
#include "settings/credits/CreditsStyle.h"
#include "settings/credits/CreditsTabBodies.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/credits/RequestsCredits.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr int creditsTabColumnSpacing = 16;
constexpr int creditsTabColumnWidth = 1040;
constexpr double creditsTabCardPadding = 24;
constexpr int creditsTabCurrentPadding = 20;
constexpr int creditsTabCurrentSpacing = 12;
constexpr double creditsTabSkeletonHeight = 14;
constexpr double creditsTabMeterHeight = 8;
constexpr int creditsTabPlanSpacing = 12;
// The meter's glide to a new balance.
constexpr Animation creditsTabMeterMotion{0.6, Curve{0.2, 0.8, 0.2, 1}};

const QString creditsTabPlans = QStringLiteral("plans");
const QString creditsTabUsage = QStringLiteral("usage");

QCoro::Task<> creditsTabReload(QPointer<CreditsTab> tab) {
  if (tab) {
    auto loading = tab->loadCredits();
    co_await loading;
  }
}

// The skeleton while nothing is held: two cards of placeholder lines.
QWidget *creditsTabSkeleton() {
  auto *skeleton = new QWidget;
  auto *stack = new QVBoxLayout(skeleton);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(creditsTabColumnSpacing);
  stack->addWidget(new VtoCard(std::nullopt, std::nullopt, false, creditsTabCardPadding,
                               new SkeletonLine(0.4, creditsTabSkeletonHeight)));
  auto *lines = new QWidget;
  auto *linesStack = new QVBoxLayout(lines);
  linesStack->setContentsMargins(0, 0, 0, 0);
  linesStack->setSpacing(creditsTabCurrentSpacing);
  for (const double fraction : {0.7, 0.5, 0.6}) {
    linesStack->addWidget(new SkeletonLine(fraction, creditsTabSkeletonHeight));
  }
  stack->addWidget(new VtoCard(std::nullopt, std::nullopt, false, creditsTabCardPadding, lines));
  return skeleton;
}

} // namespace

// A capsule track with the brand fill over it, gliding to each new fraction.
class CreditMeter final : public QWidget {
public:
  CreditMeter() {
    fraction_.setOwner(this);
    setFixedHeight(int(creditsTabMeterHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  double target() const { return fraction_.target(); }
  // Glides only on screen; a hidden meter takes the new fraction at once, so it is not caught
  // moving when it is next shown.
  void setFraction(double fraction, bool animated) {
    if (animated && isVisible()) {
      fraction_.animateTo(fraction, Motion::resolved(creditsTabMeterMotion, reduceMotion()));
    } else {
      fraction_.jumpTo(fraction);
    }
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const QRectF track(0, 0, width(), creditsTabMeterHeight);
    const double radius = creditsTabMeterHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::surfaceAlt.resolved(scheme));
    painter.drawRoundedRect(track, radius, radius);
    const double fill = track.width() * std::clamp(fraction_.value(), 0.0, 1.0);
    // A fill narrower than the bar is high could not keep its round ends, so it is widened to 8:
    // on a track 400 wide, 0.01 gives 4 and draws 8. A fraction of 0 skips this and leaves the
    // track bare.
    if (fill > 0) {
      painter.setBrush(Palette::brand.resolved(scheme));
      painter.drawRoundedRect(
          QRectF(0, 0, std::max(fill, creditsTabMeterHeight), creditsTabMeterHeight), radius,
          radius);
    }
  }

private:
  AnimatedValue fraction_;
};

CreditsTab::CreditsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                       QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model),
      credits_(new Resource<Credits>([](const Credits &) { return false; }, this)) {
  auto *outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *columnWidget = new QWidget;
  columnWidget->setMaximumWidth(creditsTabColumnWidth);
  column_ = new QVBoxLayout(columnWidget);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(creditsTabColumnSpacing);
  outer->addWidget(columnWidget, 1, Qt::AlignTop);
  outer->addStretch(0);

  skeleton_ = creditsTabSkeleton();
  column_->addWidget(skeleton_);
  column_->addStretch(1);

  connect(credits_, &ResourceBase::stateChanged, this, &CreditsTab::sync);
  connect(credits_, &ResourceBase::refreshingChanged, this, &CreditsTab::sync);
  // Back from the browser's checkout or portal: the service may have changed the plan.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && isVisible()) {
              startLoad();
            }
          });
  sync();
}

// Defined here because the unique_ptr members hold types the header only declares, and deleting
// them needs the full definitions.
CreditsTab::~CreditsTab() = default;

// Rules

bool CreditsTab::isBilled(const Credits &credits) {
  return credits.plan == QLatin1String("credits") || credits.comped;
}

// Empty without a subscription, and also when MonthlyPlan::of finds no plan for the subscription's
// id; callers treat both as having no current plan.
std::optional<MonthlyPlan> CreditsTab::currentPlan(const Credits &credits) {
  return credits.subscription ? MonthlyPlan::of(credits.subscription->plan) : std::nullopt;
}

// Hands the instant over as UTC text, so the offset it came with does not matter: 2 March 01:00 at
// +02:00 goes in as 1 March 23:00.
QString CreditsTab::renewalDate(const QDateTime &date) {
  return Format::dayMonthYear(date.toUTC().toString(Qt::ISODateWithMs));
}

QString CreditsTab::renewalText(const Credits &credits) {
  if (credits.subscription) {
    if (const auto date = PlatformDate::parse(credits.subscription->renewsAt)) {
      return renewalDate(*date);
    }
  }
  return QStringLiteral("your next renewal");
}

qint64 CreditsTab::meterMaximum(const Credits &credits) {
  if (const auto plan = currentPlan(credits)) {
    return plan->credits;
  }
  // Without a plan, a balance of 40 is measured against 100, while 250 is its own maximum and
  // fills the meter.
  return credits.balance >= 101 ? credits.balance : 100;
}

double CreditsTab::meterFraction(const Credits &credits) {
  // At least 1, so a plan of zero credits cannot divide by zero. With a maximum of 1,000, a
  // balance of 250 gives 0.25 and one of 1,300 is cut to 1.
  const double maximum = double(std::max<qint64>(meterMaximum(credits), 1));
  // A balance below zero draws an empty meter rather than a bar of negative width.
  return std::clamp(double(credits.balance) / maximum, 0.0, 1.0);
}

// The first case that applies wins: a failed payment hides the price and any pending change, and a
// cancellation is named ahead of a planned move. A next plan that MonthlyPlan::of does not find
// drops through to the plain renewal ending.
QString CreditsTab::planSummary(const std::optional<CreditSubscription> &subscription,
                                const QString &renewal) {
  if (!subscription) {
    return QStringLiteral("Pick a plan below when you\u2019re ready for more.");
  }
  if (subscription->paymentFailed) {
    return QStringLiteral("Your last payment failed. Update your card to keep your plan.");
  }
  const auto plan = MonthlyPlan::of(subscription->plan);
  if (!plan) {
    return QString();
  }
  QString line = Format::num(plan->credits) + QStringLiteral(" credits a month \u00B7 ") +
                 priceText(plan->cents) + QStringLiteral("/month");
  if (subscription->cancelAtPeriodEnd) {
    return line + QStringLiteral(" \u00B7 ends ") + renewal;
  }
  if (subscription->nextPlan) {
    if (const auto next = MonthlyPlan::of(*subscription->nextPlan)) {
      return line + QStringLiteral(" \u00B7 moves to ") + next->name + QStringLiteral(" on ") +
             renewal;
    }
  }
  return line + QStringLiteral(" \u00B7 renews ") + renewal;
}

QString CreditsTab::priceText(qint64 cents) {
  if (cents % 100 == 0) {
    return QStringLiteral("$") + Format::num(cents / 100);
  }
  return QString::asprintf("$%.2f", double(cents) / 100.0);
}

// The order of the tests carries meaning. With a 1,000 credit plan on and a move to a 500 credit
// one pending, the 500 card reads "From" and the renewal day, the 1,000 card "Keep", and a 2,000
// card "Upgrade to". Testing the credits first would offer the 500 card as a downgrade again.
CreditsTab::PlanButton CreditsTab::planButton(const MonthlyPlan &plan, const Credits &credits,
                                              const std::optional<QString> &busy) {
  const std::optional<MonthlyPlan> current = currentPlan(credits);
  // busy holds a plan id or a footer key. This plan's own id makes the card load without holding
  // it back; another value, such as "cancel", holds it back. With checkout off no card is enabled.
  const bool loading = busy == plan.id;
  const bool heldBack = !credits.checkoutOn || (busy && *busy != plan.id);
  const bool pending = credits.subscription && credits.subscription->nextPlan;
  const bool isCurrent = current && current->id == plan.id;
  if (!current) {
    return {QStringLiteral("Choose ") + plan.name, ButtonVariant::primary, loading, !heldBack,
            PlanButton::Action::checkout};
  }
  if (pending && *credits.subscription->nextPlan == plan.id) {
    return {QStringLiteral("From ") + renewalText(credits), ButtonVariant::secondary, false, false,
            PlanButton::Action::none};
  }
  // Choosing the current plan again is how a pending move is called off; changePlan sees equal ids
  // and asks no question.
  if (isCurrent && pending) {
    return {QStringLiteral("Keep ") + plan.name, ButtonVariant::secondary, loading, !heldBack,
            PlanButton::Action::change};
  }
  if (isCurrent) {
    return {QStringLiteral("Your plan"), ButtonVariant::secondary, false, false,
            PlanButton::Action::none};
  }
  // Plans are ranked by credits alone. An equal amount falls to "Downgrade", which matches the
  // comparison in changePlan.
  if (current->credits < plan.credits) {
    return {QStringLiteral("Upgrade to ") + plan.name, ButtonVariant::primary, loading, !heldBack,
            PlanButton::Action::change};
  }
  return {QStringLiteral("Downgrade"), ButtonVariant::ghost, loading, !heldBack,
          PlanButton::Action::change};
}

// Loading

void CreditsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as a window restored after being
  // minimised; only a show made by the program loads here.
  if (!event->spontaneous()) {
    startLoad();
  }
}

void CreditsTab::startLoad() {
  // The coroutine watches the tab instead of holding this, and creditsTabReload tests it before
  // the call, so a tab already gone loads nothing.
  QPointer<CreditsTab> self(this);
  loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
    auto loading = creditsTabReload(self);
    co_await loading;
  });
}

QCoro::Task<> CreditsTab::loadCredits() {
  auto loading = SettingsChanges::loadReported(*credits_, session_, Requests::credits());
  co_await loading;
}

void CreditsTab::setBusy(std::optional<QString> busy) {
  if (busy_ == busy) {
    return;
  }
  busy_ = std::move(busy);
  // Redraws only while the plans body exists. With Usage on screen the key just waits in busy_
  // until a plans body is made and synced.
  if (const Credits *held = credits_->value(); held != nullptr && plans_) {
    syncPlans(*held);
  }
}

void CreditsTab::setTab(const QString &tab) {
  // Unknown keys are dropped here, and repeating the current one does not rebuild the body.
  if (tab_ == tab || (tab != creditsTabPlans && tab != creditsTabUsage)) {
    return;
  }
  // Stored before the switch is told, so a selectionChanged that comes back with the same key
  // stops at the check above.
  tab_ = tab;
  if (segments_ != nullptr) {
    segments_->setSelection(tab_);
  }
  const Credits *held = credits_->value();
  if (segment_ == nullptr || held == nullptr) {
    return;
  }
  // Dropped before setContent deletes the old body, so neither struct is left pointing at dead
  // widgets. makePlansBody then fills plans_ again.
  plans_.reset();
  usage_.reset();
  segment_->setContent(tab_ == creditsTabPlans ? makePlansBody() : makeUsageBody(*held), true);
  if (plans_) {
    syncPlans(*held);
  }
}

// The view

void CreditsTab::sync() {
  // Runs for each change of the resource's state or refreshing flag, so it must be repeatable: the
  // not-billed card and the billing view are built the first time they are needed, then only shown
  // and hidden.
  const Credits *held = credits_->value();
  const std::optional<APIError> failure = credits_->error();
  skeleton_->setVisible(held == nullptr && !failure);
  // Comes before the early returns, so the error is kept right in each case. If a record is still
  // held after a failure, the view below is shown along with the error.
  SettingsChanges::syncErrorState(
      error_, QStringLiteral("Couldn\u2019t load your credits"), failure, held != nullptr,
      credits_->refreshing(), [this](VtoErrorState *error) { column_->insertWidget(0, error); },
      [this] { startLoad(); });
  if (held == nullptr) {
    if (notBilled_ != nullptr) {
      notBilled_->hide();
    }
    if (billing_ != nullptr) {
      billing_->hide();
    }
    return;
  }
  if (!isBilled(*held)) {
    if (notBilled_ == nullptr) {
      notBilled_ = new VtoCard(
          QStringLiteral("Credits"),
          QStringLiteral(
              "This workspace isn\u2019t billed in credits, so nothing here costs you any."),
          false, creditsTabCardPadding, nullptr);
      column_->insertWidget(0, notBilled_);
    }
    notBilled_->show();
    if (billing_ != nullptr) {
      billing_->hide();
    }
    return;
  }
  if (notBilled_ != nullptr) {
    notBilled_->hide();
  }
  if (billing_ == nullptr) {
    setupBilling();
  }
  billing_->show();
  syncBilling(*held);
}

void CreditsTab::setupBilling() {
  billing_ = new QWidget;
  auto *stack = new QVBoxLayout(billing_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(creditsTabColumnSpacing);

  auto *header = new QHBoxLayout;
  header->addWidget(
      new TextBlock(QStringLiteral("Billing & Usage"),
                    vtoText(CreditsStyle::type(24, QFont::Bold), Palette::textPrimary), false,
                    Qt::AlignLeft | Qt::AlignVCenter));
  header->addStretch(1);
  segments_ = new VtoSegmented({VtoSegmented::Item(creditsTabPlans, QStringLiteral("Plans")),
                                VtoSegmented::Item(creditsTabUsage, QStringLiteral("Usage"))},
                               tab_, false);
  segments_->setAccessibleName(QStringLiteral("Billing & Usage"));
  connect(segments_, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &selection) { setTab(selection.toString()); });
  header->addWidget(segments_, 0, Qt::AlignVCenter);
  stack->addLayout(header);

  // The current plan card.
  auto *current = new QWidget;
  vtoCardSurface(current, CardSurface{CreditsStyle::cardRadius, Palette::surfaceCard,
                                      Palette::borderSubtle, false});
  auto *currentStack = new QVBoxLayout(current);
  currentStack->setContentsMargins(creditsTabCurrentPadding, creditsTabCurrentPadding,
                                   creditsTabCurrentPadding, creditsTabCurrentPadding);
  currentStack->setSpacing(creditsTabCurrentSpacing);
  TypeSpec overline = Tokens::Typography::caption;
  overline.weight = QFont::Medium;
  overline.tracking = 0.9;
  currentStack->addWidget(new TextBlock(QStringLiteral("CURRENT PLAN"),
                                        vtoText(overline, Palette::textMuted), false,
                                        Qt::AlignLeft | Qt::AlignTop));
  auto *names = new QVBoxLayout;
  names->setSpacing(2);
  planName_ = new TextBlock(
      QString(), vtoText(CreditsStyle::type(30, QFont::ExtraBold, -0.6), Palette::textPrimary),
      false, Qt::AlignLeft | Qt::AlignTop);
  summary_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), true,
                           Qt::AlignLeft | Qt::AlignTop);
  names->addWidget(planName_);
  names->addWidget(summary_);
  currentStack->addLayout(names);
  auto *leftRow = new QHBoxLayout;
  TypeSpec strongSmall = Tokens::Typography::small;
  strongSmall.weight = QFont::DemiBold;
  leftRow->addWidget(new TextBlock(QStringLiteral("Credits left"),
                                   vtoText(strongSmall, Palette::textPrimary), false,
                                   Qt::AlignLeft | Qt::AlignVCenter));
  leftRow->addStretch(1);
  left_ = new CreditsFigure(VtoType::font(strongSmall), Palette::textPrimary);
  leftRow->addWidget(left_);
  currentStack->addLayout(leftRow);
  meter_ = new CreditMeter;
  currentStack->addWidget(meter_);
  stack->addWidget(current);

  segment_ = new CreditsSegment;
  stack->addWidget(segment_);
  column_->insertWidget(0, billing_);

  const Credits *held = credits_->value();
  // tab_ may have been set to "usage" before this view existed, so the first body follows it.
  // Nothing was there before, hence no fade.
  segment_->setContent(
      tab_ == creditsTabPlans || held == nullptr ? makePlansBody() : makeUsageBody(*held), false);
  if (held != nullptr) {
    // Placed at its value without motion, so the animated call in syncBilling that follows has no
    // distance to cover and the meter does not glide in at first sight.
    meter_->setFraction(meterFraction(*held), false);
  }
}

void CreditsTab::syncBilling(const Credits &credits) {
  const std::optional<MonthlyPlan> current = currentPlan(credits);
  const QString renewal = renewalText(credits);
  planName_->setText(current ? current->name : QStringLiteral("Free trial"));
  summary_->setText(planSummary(credits.subscription, renewal));
  const bool failed = credits.subscription && credits.subscription->paymentFailed;
  // Set on each sync, not only on failure, so the danger colour goes away once the record no
  // longer reports a failed payment.
  summary_->setStyle(
      vtoText(Tokens::Typography::small, failed ? Palette::danger : Palette::textMuted));
  left_->setText(Format::num(credits.balance) + QStringLiteral(" / ") +
                 Format::num(meterMaximum(credits)));
  meter_->setFraction(meterFraction(credits), true);
  // Plan cards are updated in place, while the usage body is built anew from the record and
  // swapped in without a fade, since the segment itself has not changed.
  if (plans_) {
    syncPlans(credits);
  } else if (usage_) {
    segment_->setContent(makeUsageBody(credits), false);
  }
}

QWidget *CreditsTab::makePlansBody() {
  // Must exist before makeFooter, which stores its widgets in it. The body returned has no parent;
  // CreditsSegment::setContent takes it over.
  plans_ = std::make_unique<PlansBody>();
  auto *body = new QWidget;
  auto *stack = new QVBoxLayout(body);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(creditsTabColumnSpacing);
  auto *grid = new QHBoxLayout;
  grid->setSpacing(creditsTabPlanSpacing);
  for (const MonthlyPlan &plan : MonthlyPlan::all()) {
    auto *card = new CreditsPlanCard(plan);
    // The plan is captured by copy, as the loop variable is gone when the click comes.
    connect(card->button(), &VtoButton::clicked, this, [this, plan] { planPressed(plan); });
    grid->addWidget(card, 1, Qt::AlignTop);
    plans_->cards << card;
  }
  stack->addLayout(grid);
  stack->addWidget(makeFooter());
  return body;
}

// Needs plans_, which the callers test first. It also runs when only busy_ has changed, so each
// button's look is worked out again from both the record and the key.
void CreditsTab::syncPlans(const Credits &credits) {
  const std::optional<MonthlyPlan> current = currentPlan(credits);
  for (CreditsPlanCard *card : std::as_const(plans_->cards)) {
    const PlanButton look = planButton(card->plan(), credits, busy_);
    card->setCurrent(current && current->id == card->plan().id);
    VtoButton *button = card->button();
    button->setTitle(look.title);
    button->setAccessibleName(look.title);
    button->setVariant(look.variant);
    button->setLoading(look.loading);
    button->setEnabled(look.enabled);
  }
  syncFooter(credits);
}

void CreditsTab::planPressed(const MonthlyPlan &plan) {
  const Credits *held = credits_->value();
  if (held == nullptr) {
    return;
  }
  // Worked out afresh from the record and key of this moment, not from what the button last
  // showed. planButton leaves a loading button enabled, so loading is tested too and stops a
  // second press.
  const PlanButton look = planButton(plan, *held, busy_);
  if (!look.enabled || look.loading) {
    return;
  }
  // planButton gives the change action only when there is a current plan; the test below still
  // guards the dereference.
  const std::optional<MonthlyPlan> current = currentPlan(*held);
  if (look.action == PlanButton::Action::checkout) {
    checkout(plan);
  } else if (look.action == PlanButton::Action::change && current) {
    startPlanChange(plan, *current, renewalText(*held));
  }
}

QList<VtoButton *> CreditsTab::planButtons() const {
  QList<VtoButton *> out;
  if (plans_) {
    for (CreditsPlanCard *card : std::as_const(plans_->cards)) {
      out << card->button();
    }
  }
  return out;
}

QList<QWidget *> CreditsTab::planCards() const {
  QList<QWidget *> out;
  if (plans_) {
    for (CreditsPlanCard *card : std::as_const(plans_->cards)) {
      out << card;
    }
  }
  return out;
}

QString CreditsTab::creditsLeftText() const {
  return left_ != nullptr ? left_->text() : QString();
}

double CreditsTab::meterTarget() const {
  return meter_ != nullptr ? meter_->target() : 0;
}

} // namespace vto
