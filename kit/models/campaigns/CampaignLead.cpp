/*
 * Maps a campaign's leads, their pages and their history to JSON keys, and builds a lead's display
 * name. The records nest: a page holds leads, while a detail holds one lead, its next send and its
 * activity.
 */
#include "models/campaigns/CampaignLead.h"

#include "api/RecordFields.h"

namespace vto {

QString CampaignLead::name() const {
  QString joined;
  // The braces fix the order, first name before last, and hold copies of both optionals for the
  // length of the loop.
  for (const std::optional<QString> &part : {firstName, lastName}) {
    // Presence is checked before the value is read. Only a zero-length text counts as empty, so a
    // name of one space is still joined.
    if (!part || part->isEmpty())
      continue;
    // The space depends on what has been joined so far, not on the position of the part: "Ann" and
    // "Lee" give "Ann Lee", while an absent first name gives "Lee" with no leading space.
    if (!joined.isEmpty())
      joined += u' ';
    joined += *part;
  }
  return joined;
}

VTO_RECORD_FIELDS(CampaignLead, field("id", &Self::id), field("email", &Self::email),
                  field("verification", &Self::verification), field("esp", &Self::esp),
                  field("website", &Self::website), field("firstName", &Self::firstName),
                  field("lastName", &Self::lastName), field("company", &Self::company),
                  field("title", &Self::title), field("data", &Self::data),
                  field("status", &Self::status), field("stopReason", &Self::stopReason),
                  field("sentiment", &Self::sentiment), field("currentStep", &Self::currentStep),
                  field("nextSendAt", &Self::nextSendAt),
                  field("senderAddress", &Self::senderAddress), field("source", &Self::source),
                  field("enrolledAt", &Self::enrolledAt), field("firstSentAt", &Self::firstSentAt),
                  field("lastSentAt", &Self::lastSentAt), field("repliedAt", &Self::repliedAt),
                  field("inboxThreadId", &Self::inboxThreadId), field("interest", &Self::interest),
                  field("removedAt", &Self::removedAt));

VTO_RECORD_FIELDS(LeadPage, field("items", &Self::items), field("nextCursor", &Self::nextCursor),
                  field("counts", &Self::counts), field("archivedCount", &Self::archivedCount));

// "step" is optional here, so an event can stand without one, while LeadDetail::Next holds a plain
// number.
VTO_RECORD_FIELDS(LeadActivity, field("kind", &Self::kind), field("at", &Self::at),
                  field("step", &Self::step), field("variant", &Self::variant),
                  field("subject", &Self::subject), field("detail", &Self::detail),
                  field("account", &Self::account), field("messageId", &Self::messageId));

VTO_RECORD_FIELDS(LeadDetail::Next, field("step", &Self::step), field("at", &Self::at));

// "steps" is a count in this record, whereas the same key in a campaign holds the list of steps
// itself.
VTO_RECORD_FIELDS(LeadDetail, field("lead", &Self::lead), field("steps", &Self::steps),
                  field("next", &Self::next), field("activity", &Self::activity));

} // namespace vto
