#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vto {

// One of the four monthly plans the credits tab offers; the client's own catalogue, not a
// wire record. Its identity is `id`.
struct MonthlyPlan {
  QString id;
  QString name;
  // Credits added each month.
  qint64 credits = 0;
  // Monthly price in US cents.
  qint64 cents = 0;

  // Starter, Pro, Growth and Scale, in that order.
  static const QList<MonthlyPlan> &all();
  // The plan with exactly this id, or nothing (a plan the service added later, say).
  static std::optional<MonthlyPlan> of(const QString &id);

  // How much cheaper a credit is than on Starter (2.9 cents), in whole percent; 0 for a plan
  // without credits.
  qint64 saves() const;

  friend bool operator==(const MonthlyPlan &, const MonthlyPlan &) = default;
};

} // namespace vto
