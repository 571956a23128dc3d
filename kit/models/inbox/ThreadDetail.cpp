/*
 * Maps the one-thread answer onto its records: each table pairs a JSON key with the member it
 * belongs to.
 */
#include "models/inbox/ThreadDetail.h"

#include "api/RecordFields.h"

namespace vto {

bool InboxMessage::isOutbound() const {
  // An exact comparison, so "OUT" or an empty direction counts as received.
  return direction == QLatin1String("out");
}

VTO_RECORD_FIELDS(InboxMessage, field("id", &Self::id), field("direction", &Self::direction),
                  field("state", &Self::state), field("fromAddress", &Self::fromAddress),
                  field("fromName", &Self::fromName), field("toAddress", &Self::toAddress),
                  field("subject", &Self::subject), field("body", &Self::body),
                  field("html", &Self::html), field("kind", &Self::kind),
                  field("draftId", &Self::draftId), field("cc", &Self::cc),
                  field("bcc", &Self::bcc), field("scheduledAt", &Self::scheduledAt),
                  field("at", &Self::at));

// InboxMessage's table above describes the elements of "messages"; the table for drafts belongs to
// Draft.
VTO_RECORD_FIELDS(ThreadDetail, field("thread", &Self::thread), field("messages", &Self::messages),
                  field("drafts", &Self::drafts));

} // namespace vto
