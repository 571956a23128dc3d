/*
 * Defines how the inbox's outgoing bodies are written and hashed: each body type has a key table
 * followed by its hash.
 */
#include "models/inbox/ThreadPatch.h"

#include "api/RecordFields.h"

namespace vto {

// Only "label" has three states: unset, null or a text. The other fields are either set or left
// out.
VTO_BODY_FIELDS(ThreadPatch, field("label", &Self::label), field("status", &Self::status),
                field("unread", &Self::unread), field("humanTookOver", &Self::humanTookOver));
VTO_RECORD_HASH(ThreadPatch)

VTO_BODY_FIELDS(ReplyBody, field("body", &Self::body), field("cc", &Self::cc),
                field("bcc", &Self::bcc));
VTO_RECORD_HASH(ReplyBody)

VTO_BODY_FIELDS(ApproveDraftBody, field("body", &Self::body), field("subject", &Self::subject),
                field("undo", &Self::undo), field("style", &Self::style));
VTO_RECORD_HASH(ApproveDraftBody)

VTO_BODY_FIELDS(RejectDraftBody, field("reason", &Self::reason));
VTO_RECORD_HASH(RejectDraftBody)

} // namespace vto
