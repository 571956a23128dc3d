#pragma once

#include "models/credits/Credits.h"

#include <QString>

namespace vto::e2e {

// The credits of one seeded workspace. "south" is billed in credits: a free trial with a
// ledger and card checkout on; the others are on a plan of their own. Checkout and the
// portal answer addresses of a made-up payment site, and checkout starts the plan as if it
// had been paid there; a plan change, a cancellation and a resumption take effect at once.
class SeededCredits {
public:
  static SeededCredits of(const QString &slug);

  const Credits &credits() const { return credits_; }
  // The checkout page's address; none for an unknown plan.
  std::optional<QString> checkout(const QString &plan);
  QString portalAddress() const;
  // The credits a change adds (an upgrade starts a new month); none for an unknown plan.
  std::optional<qint64> changePlan(const QString &plan);
  void cancel();
  void resume();

private:
  Credits credits_;
};

} // namespace vto::e2e
