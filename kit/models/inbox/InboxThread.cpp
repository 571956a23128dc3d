#include "models/inbox/InboxThread.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(InboxThread::LeadRef, field("id", &Self::id), field("fullName", &Self::fullName),
                  field("company", &Self::company), field("title", &Self::title));

VTO_RECORD_FIELDS(
    InboxThread, field("id", &Self::id), field("number", &Self::number),
    field("mailboxId", &Self::mailboxId), field("mailboxAddress", &Self::mailboxAddress),
    field("contactAddress", &Self::contactAddress), field("contactName", &Self::contactName),
    field("lead", &Self::lead), field("campaignId", &Self::campaignId),
    field("campaignStep", &Self::campaignStep), field("subject", &Self::subject),
    field("snippet", &Self::snippet), field("label", &Self::label),
    field("labelSource", &Self::labelSource), field("prospectState", &Self::prospectState),
    field("kind", &Self::kind), field("status", &Self::status),
    field("deletedAt", &Self::deletedAt), field("unread", &Self::unread),
    field("setterMode", &Self::setterMode), field("effectiveMode", &Self::effectiveMode),
    field("messageCount", &Self::messageCount), field("pendingDrafts", &Self::pendingDrafts),
    field("lastMessageAt", &Self::lastMessageAt), field("lastInboundAt", &Self::lastInboundAt),
    field("lastOutboundAt", &Self::lastOutboundAt), field("followupsSent", &Self::followupsSent),
    field("humanTookOver", &Self::humanTookOver), field("createdAt", &Self::createdAt));

// Only the id and two texts need setting, as the member defaults supply the rest. The contact
// fields stay empty, so displayName() returns an empty text for a placeholder.
InboxThread InboxThread::placeholder(const QString &id) {
  InboxThread thread;
  thread.id = id;
  thread.kind = QStringLiteral("reply");
  thread.status = QStringLiteral("open");
  return thread;
}

// A contactName of "" with a lead called "Sam" gives "Sam"; with no lead it gives the address.
// Each optional is tested before it is dereferenced, since reading an empty one is undefined
// behaviour.
QString InboxThread::displayName() const {
  if (contactName && !contactName->isEmpty())
    return *contactName;
  if (lead && lead->fullName && !lead->fullName->isEmpty())
    return *lead->fullName;
  return contactAddress;
}

} // namespace vto
