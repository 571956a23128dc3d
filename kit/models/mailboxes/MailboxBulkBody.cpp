#include "models/mailboxes/MailboxBulkBody.h"

#include "api/RecordFields.h"

namespace vto {

// The tracking domain is not in the list: whether it is written depends on the action.
VTO_FIELDS(MailboxBulkBody, field("action", &Self::action), field("ids", &Self::ids),
           field("sendLimit", &Self::sendLimit),
           field("sendingGapMinutes", &Self::sendingGapMinutes), field("tags", &Self::tags));

QJsonObject MailboxBulkBody::toJson() const {
  JSONWriter w;
  record::writeFields(w, *this);
  if (action == QLatin1String("set_tracking_domain"))
    w.setNullable("trackingDomain", trackingDomain);
  return w.object();
}

VTO_RECORD_FIELDS(MailboxBulkResult::Failed, field("id", &Self::id),
                  field("message", &Self::message));

VTO_RECORD_FIELDS(MailboxBulkResult, field("ok", &Self::ok), field("failed", &Self::failed),
                  field("verified", &Self::verified));

} // namespace vto
