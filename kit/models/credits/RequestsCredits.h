#pragma once

#include "api/Requests.h"

#include <QString>

namespace vto {

struct CreditURL;
struct Credits;
struct CreditsAdded;

// The workspace's credits: balance and ledger, checkout, plan change, cancel, resume and the
// billing portal. Every POST carries a body, and with it a key.
namespace Requests {

// GET "/credits".
APIRequest<Credits> credits();
// POST "/credits/checkout" with {"plan": plan}: the checkout page's address.
APIRequest<CreditURL> creditsCheckout(const QString &plan);
// POST "/credits/plan" with {"plan": plan}.
APIRequest<CreditsAdded> creditsPlan(const QString &plan);
// POST "/credits/cancel" and "/credits/resume" with "{}".
APIRequest<Empty> creditsCancel();
APIRequest<Empty> creditsResume();
// POST "/credits/portal" with "{}": the billing portal's address.
APIRequest<CreditURL> creditsPortal();

} // namespace Requests
} // namespace vto
