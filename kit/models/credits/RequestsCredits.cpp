/*
 * Builds the requests for the workspace's credits: one read, two writes that name a plan in a
 * CreditPlanBody, and three actions without arguments. It includes the full answer types, which
 * its header only declares.
 */
#include "models/credits/RequestsCredits.h"

#include "models/credits/Credits.h"

namespace vto::Requests {

APIRequest<Credits> credits() {
  return read<Credits>(path("/credits"));
}

APIRequest<CreditURL> creditsCheckout(const QString &plan) {
  return write<CreditURL>(HTTPMethod::post, path("/credits/checkout"), CreditPlanBody{plan});
}

APIRequest<CreditsAdded> creditsPlan(const QString &plan) {
  return write<CreditsAdded>(HTTPMethod::post, path("/credits/plan"), CreditPlanBody{plan});
}

// Cancel and resume differ only in their path and answer Empty, so the changed state has to be
// read with credits().
APIRequest<Empty> creditsCancel() {
  return action<Empty>(path("/credits/cancel"), Key::byDefault);
}

APIRequest<Empty> creditsResume() {
  return action<Empty>(path("/credits/resume"), Key::byDefault);
}

APIRequest<CreditURL> creditsPortal() {
  return action<CreditURL>(path("/credits/portal"), Key::byDefault);
}

} // namespace vto::Requests
