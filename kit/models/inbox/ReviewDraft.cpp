/*
 * Ties the review queue's records to their JSON keys: pages of drafts with their threads, the
 * rewrites offered for a draft, and what the agent learned from its review.
 */
#include "models/inbox/ReviewDraft.h"

#include "api/RecordFields.h"

namespace vto {

// The draft reads its own keys from the whole object and ignores "thread".
VTO_DECODED_FIELDS(ReviewDraft, flatten(&Self::draft), field("thread", &Self::thread));

VTO_DECODED_FIELDS(ReviewDraftPage, field("items", &Self::items),
                   field("nextCursor", &Self::nextCursor));

VTO_RECORD_FIELDS(DraftVersion, field("style", &Self::style), field("label", &Self::label),
                  field("body", &Self::body));

VTO_RECORD_FIELDS(DraftVersions, field("versions", &Self::versions));

VTO_RECORD_FIELDS(DraftTraining::Lesson, field("id", &Self::id), field("text", &Self::text),
                  field("times", &Self::times));

// Apart from "done" these fields are optionals, so an unfinished training can be decoded without a
// lesson.
VTO_RECORD_FIELDS(DraftTraining, field("done", &Self::done), field("kind", &Self::kind),
                  field("lesson", &Self::lesson), field("refreshed", &Self::refreshed));

} // namespace vto
