/*
 * Maps the activity feed and the send log to JSON and works out the two texts that depend on more
 * than one field. shownName() and shownState() are for display only and have no entry in the field
 * tables, so encoding uses the stored name and state.
 */
#include "models/campaigns/FeedItem.h"

#include "api/RecordFields.h"

namespace vto {

QString FeedItem::Who::shownName() const {
  // The presence test must stay first, since dereferencing an empty optional is undefined.
  return name && !name->isEmpty() ? *name : email;
}

QString SentMessage::shownState() const {
  // Only the presence of the time counts, not its text. A message in state "sent" with both
  // `repliedAt` and `bouncedAt` reads "bounced", so the order of the two tests matters.
  if (bouncedAt)
    return QStringLiteral("bounced");
  if (repliedAt)
    return QStringLiteral("replied");
  return state;
}

VTO_RECORD_FIELDS(FeedItem::Who, field("id", &Self::id), field("email", &Self::email),
                  field("name", &Self::name));

VTO_RECORD_FIELDS(FeedItem, field("kind", &Self::kind), field("at", &Self::at),
                  field("step", &Self::step), field("variant", &Self::variant),
                  field("subject", &Self::subject), field("detail", &Self::detail),
                  field("account", &Self::account), field("messageId", &Self::messageId),
                  field("lead", &Self::lead), field("count", &Self::count));

// `nextCursor` is what campaignActivity() takes as its `cursor` for the following page.
VTO_RECORD_FIELDS(FeedPage, field("items", &Self::items), field("nextCursor", &Self::nextCursor));

VTO_RECORD_FIELDS(SentMessage, field("id", &Self::id), field("leadId", &Self::leadId),
                  field("to", &Self::to), field("from", &Self::from), field("step", &Self::step),
                  field("variant", &Self::variant), field("subject", &Self::subject),
                  field("state", &Self::state), field("scheduledAt", &Self::scheduledAt),
                  field("sentAt", &Self::sentAt), field("repliedAt", &Self::repliedAt),
                  field("bouncedAt", &Self::bouncedAt), field("error", &Self::error));

VTO_RECORD_FIELDS(MessagePage, field("items", &Self::items),
                  field("nextCursor", &Self::nextCursor));

} // namespace vto
