/*
 * Ties a prepared answer, and the acceptance that wraps it, to their JSON keys, and decides from
 * the status text whether a draft still waits for a person.
 */
#include "models/inbox/Draft.h"

#include "api/RecordFields.h"

namespace vto {

// The comparison is case-sensitive, so "Pending", an empty status and a status unknown to this
// client all give false.
bool Draft::needsReview() const {
  return status == QLatin1String("pending") || status == QLatin1String("held");
}

// ReviewDraft flattens this list into its own object, where "thread" holds the conversation; a
// draft key of that name would collide with it.
VTO_RECORD_FIELDS(Draft, field("id", &Self::id), field("threadId", &Self::threadId),
                  field("kind", &Self::kind), field("step", &Self::step),
                  field("toAddress", &Self::toAddress), field("subject", &Self::subject),
                  field("body", &Self::body), field("source", &Self::source),
                  field("status", &Self::status), field("holdReason", &Self::holdReason),
                  field("dueAt", &Self::dueAt), field("approvedAt", &Self::approvedAt),
                  field("edited", &Self::edited), field("error", &Self::error),
                  field("createdAt", &Self::createdAt), field("updatedAt", &Self::updatedAt),
                  field("gate", &Self::gate), field("strategy", &Self::strategy),
                  field("aiBody", &Self::aiBody), field("reviewOutcome", &Self::reviewOutcome),
                  field("reviewedAt", &Self::reviewedAt), field("reviewStyle", &Self::reviewStyle),
                  field("reviewText", &Self::reviewText), field("learnedKind", &Self::learnedKind),
                  field("learnedText", &Self::learnedText),
                  field("lessonsUsed", &Self::lessonsUsed));

// The draft sits under its own "draft" key here, unlike in ReviewDraft.
VTO_RECORD_FIELDS(ReplyAccepted, field("draft", &Self::draft), field("jobId", &Self::jobId));

} // namespace vto
