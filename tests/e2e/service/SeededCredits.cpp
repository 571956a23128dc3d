/*
 * Plays the billing of one workspace in memory: a starting balance and plan, then checkout, plan
 * changes and cancellation on top. checkout has to come first, because it creates the subscription
 * that the other changes work on; without one, changePlan answers nothing and cancel and resume do
 * nothing. These later changes can move the balance but add no ledger entries.
 */
#include "e2e/service/SeededCredits.h"

#include "models/credits/MonthlyPlan.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

CreditEntry seededCreditEntry(const QString &id, const QString &kind, qint64 amount,
                              qint64 balanceAfter, const QDateTime &at,
                              std::optional<QString> note = std::nullopt) {
  CreditEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.amount = amount;
  entry.balanceAfter = balanceAfter;
  entry.note = std::move(note);
  entry.createdAt = at.toString(Qt::ISODate);
  return entry;
}

} // namespace

SeededCredits SeededCredits::of(const QString &slug) {
  SeededCredits seeded;
  Credits &credits = seeded.credits_;
  if (slug != QLatin1String("south")) {
    credits.plan = QStringLiteral("free");
    credits.balance = 1250;
    return seeded;
  }
  credits.plan = QStringLiteral("credits");
  credits.checkoutOn = true;
  credits.balance = 62;
  // Dated from now, so that some of the spending falls in this month.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Newest first, and the balances must add up: 100, less 25 is 75, plus 5 is 80, less 18 is 62,
  // the balance set above.
  credits.history << seededCreditEntry("ce-4", "spend", -18, 62, now.addSecs(-3600))
                  << seededCreditEntry("ce-3", "refund", 5, 80, now.addDays(-1),
                                       QStringLiteral("A lead that bounced"))
                  << seededCreditEntry("ce-2", "spend", -25, 75, now.addDays(-40))
                  << seededCreditEntry("ce-1", "trial", 100, 100, now.addDays(-45));
  return seeded;
}

std::optional<QString> SeededCredits::checkout(const QString &plan) {
  const auto target = MonthlyPlan::of(plan);
  if (!target) {
    return std::nullopt;
  }
  // The plan starts and its credits are added just the first time; a later checkout still answers
  // an address but changes nothing.
  if (!credits_.subscription) {
    CreditSubscription subscription;
    subscription.plan = target->id;
    subscription.renewsAt = QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate);
    credits_.subscription = subscription;
    credits_.balance += target->credits;
  }
  return QStringLiteral("https://pay.example/checkout/") + plan;
}

QString SeededCredits::portalAddress() const {
  return QStringLiteral("https://pay.example/portal");
}

std::optional<qint64> SeededCredits::changePlan(const QString &plan) {
  const auto target = MonthlyPlan::of(plan);
  if (!target) {
    return std::nullopt;
  }
  const auto current =
      credits_.subscription ? MonthlyPlan::of(credits_.subscription->plan) : std::nullopt;
  if (!credits_.subscription) {
    return std::nullopt;
  }
  CreditSubscription &subscription = *credits_.subscription;
  // Choosing the current plan again withdraws a smaller plan waiting in nextPlan.
  if (current && current->id == target->id) {
    subscription.nextPlan.reset();
    return 0;
  }
  // A plan with no more credits than the current one waits in nextPlan, and the 0 says it was
  // accepted with nothing added.
  if (current && current->credits >= target->credits) {
    subscription.nextPlan = target->id;
    return 0;
  }
  subscription.plan = target->id;
  subscription.nextPlan.reset();
  // An upgrade adds the new plan's full credits, not the difference: going from a plan of 100 to
  // one of 300 would add 300.
  credits_.balance += target->credits;
  return target->credits;
}

void SeededCredits::cancel() {
  if (credits_.subscription) {
    credits_.subscription->cancelAtPeriodEnd = true;
  }
}

void SeededCredits::resume() {
  if (credits_.subscription) {
    credits_.subscription->cancelAtPeriodEnd = false;
  }
}

} // namespace vto::e2e
