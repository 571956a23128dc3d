#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>

namespace vto {

// The workspace's monthly-plan subscription.
struct CreditSubscription {
  // A MonthlyPlan id such as "monthly_5k"; possibly one the client does not know.
  QString plan;
  // The plan that takes over at the next renewal, when a change is booked.
  std::optional<QString> nextPlan;
  bool paymentFailed = false;
  // The subscription ends with the current period.
  bool cancelAtPeriodEnd = false;
  // The next renewal, the end of the current period, as the service writes it.
  std::optional<QString> renewsAt;

  VTO_RECORD(CreditSubscription);
};

// One movement of the credit balance. Its identity is `id`.
struct CreditEntry {
  QString id;
  // "trial", "purchase", "spend", "refund", "adjust", "expire" or a word added later.
  QString kind;
  // Positive adds credits, negative takes them away.
  qint64 amount = 0;
  qint64 balanceAfter = 0;
  std::optional<QString> note;
  QString createdAt;

  VTO_RECORD(CreditEntry);
};

// The workspace's credits: balance, plan, subscription and ledger.
struct Credits {
  // The billing plan as the service names it; "credits" marks a workspace billed in credits.
  QString plan;
  // The credits come free of charge.
  bool comped = false;
  qint64 balance = 0;
  // Buying a monthly plan through checkout is open for this workspace.
  bool checkoutOn = false;
  std::optional<CreditSubscription> subscription;
  QList<CreditEntry> history;

  VTO_RECORD(Credits);
};

// The monthly plan chosen for checkout or a plan change.
struct CreditPlanBody {
  QString plan;

  VTO_BODY(CreditPlanBody);
};

// An address of the service's billing (a checkout page or the billing portal) that the app
// opens in the browser.
struct CreditURL {
  QString url;

  // The address to open: only one that reads as https with a host. Anything else (another
  // scheme, no host, text that is no address) gives nothing, so an answer can never make the
  // app open a local file or run a handler of another scheme.
  std::optional<QUrl> webAddress() const;

  VTO_RECORD(CreditURL);
};

// The answer to a plan change: the credits it added.
struct CreditsAdded {
  qint64 added = 0;

  VTO_RECORD(CreditsAdded);
};

size_t qHash(const CreditSubscription &subscription, size_t seed = 0);
size_t qHash(const CreditEntry &entry, size_t seed = 0);
size_t qHash(const Credits &credits, size_t seed = 0);
size_t qHash(const CreditURL &url, size_t seed = 0);
size_t qHash(const CreditsAdded &added, size_t seed = 0);

} // namespace vto
