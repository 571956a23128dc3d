#pragma once

#include "api/Requests.h"

#include <QString>

namespace vto {

struct DeliverabilityInboxDetail;
struct DeliverabilityReport;

// The deliverability page's two reads.
namespace Requests {

// GET "/deliverability": every watched inbox and the decision log.
APIRequest<DeliverabilityReport> deliverability();
// GET "/deliverability/inboxes/{id}", the id one path segment.
APIRequest<DeliverabilityInboxDetail> deliverabilityInbox(const QString &inboxId);

} // namespace Requests
} // namespace vto
