#include "models/credits/MonthlyPlan.h"

#include <algorithm>

namespace vto {

const QList<MonthlyPlan> &MonthlyPlan::all() {
  static const QList<MonthlyPlan> plans{
      {QStringLiteral("monthly_1k"), QStringLiteral("Starter"), 1000, 2900},
      {QStringLiteral("monthly_5k"), QStringLiteral("Pro"), 5000, 9900},
      {QStringLiteral("monthly_20k"), QStringLiteral("Growth"), 20000, 29900},
      {QStringLiteral("monthly_100k"), QStringLiteral("Scale"), 100000, 99900},
  };
  return plans;
}

std::optional<MonthlyPlan> MonthlyPlan::of(const QString &id) {
  for (const MonthlyPlan &plan : all())
    if (plan.id == id)
      return plan;
  return std::nullopt;
}

qint64 MonthlyPlan::saves() const {
  // A plan without credits has no price per credit to compare.
  if (credits <= 0)
    return 0;
  // Rounded to the nearest percent by adding a half and truncating: Starter's own price per
  // credit, 2.9 cents, comes out as 0 and never as -0 or 1. A price far above Starter's is held
  // well inside the integer range before it is converted.
  const double perCredit = double(cents) / double(credits);
  const double percent = (perCredit / -2.9 + 1) * 100 + 0.5;
  constexpr double limit = 1e18;
  return qint64(std::clamp(percent, -limit, limit));
}

} // namespace vto
