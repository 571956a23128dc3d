/*
 * Builds the two deliverability reads, the workspace's report and one inbox's detail, and includes
 * the full answer types that its header only declares.
 */
#include "models/deliverability/RequestsDeliverability.h"

#include "models/deliverability/DeliverabilityReport.h"

namespace vto::Requests {

APIRequest<DeliverabilityReport> deliverability() {
  return read<DeliverabilityReport>(path("/deliverability"));
}

APIRequest<DeliverabilityInboxDetail> deliverabilityInbox(const QString &inboxId) {
  return read<DeliverabilityInboxDetail>(path("/deliverability/inboxes/", inboxId));
}

} // namespace vto::Requests
