/*
 * Ties the credit balance, subscription, ledger and plan types to their keys on the wire, and
 * turns a billing address received as text into a URL only when it passes the checks in
 * webAddress.
 */
#include "models/credits/Credits.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(CreditSubscription, field("plan", &Self::plan),
                  field("nextPlan", &Self::nextPlan), field("paymentFailed", &Self::paymentFailed),
                  field("cancelAtPeriodEnd", &Self::cancelAtPeriodEnd),
                  field("renewsAt", &Self::renewsAt));

VTO_RECORD_FIELDS(CreditEntry, field("id", &Self::id), field("kind", &Self::kind),
                  field("amount", &Self::amount), field("balanceAfter", &Self::balanceAfter),
                  field("note", &Self::note), field("createdAt", &Self::createdAt));

VTO_RECORD_FIELDS(Credits, field("plan", &Self::plan), field("comped", &Self::comped),
                  field("balance", &Self::balance), field("checkoutOn", &Self::checkoutOn),
                  field("subscription", &Self::subscription), field("history", &Self::history));

VTO_BODY_FIELDS(CreditPlanBody, field("plan", &Self::plan));

VTO_RECORD_FIELDS(CreditURL, field("url", &Self::url));

VTO_RECORD_FIELDS(CreditsAdded, field("added", &Self::added));

std::optional<QUrl> CreditURL::webAddress() const {
  // Strict parsing makes malformed text invalid, where QUrl's default tolerant mode would try to
  // repair it.
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
    return std::nullopt;
  return address;
}

} // namespace vto
