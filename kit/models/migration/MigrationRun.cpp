/*
 * Maps moves between workspaces to their service keys: the history list, one move in full, and the
 * inboxes inside it. The list and the detail both use the key items, but for different entries:
 * whole moves in the first, single inboxes in the second.
 */
#include "models/migration/MigrationRun.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(MigrationRun, field("id", &Self::id), field("direction", &Self::direction),
                  field("otherName", &Self::otherName),
                  field("otherPublicId", &Self::otherPublicId),
                  field("startedBy", &Self::startedBy), field("tag", &Self::tag),
                  field("total", &Self::total), field("moved", &Self::moved),
                  field("failed", &Self::failed), field("status", &Self::status),
                  field("createdAt", &Self::createdAt), field("finishedAt", &Self::finishedAt));

VTO_RECORD_FIELDS(MigrationRunList, field("items", &Self::items));

VTO_RECORD_FIELDS(MigrationRunItem, field("mailboxId", &Self::mailboxId),
                  field("address", &Self::address), field("status", &Self::status),
                  field("error", &Self::error), field("check", &Self::check),
                  field("checkError", &Self::checkError));

// Repeats the keys of MigrationRun except startedBy, and adds items. The two lists share nothing,
// so a key renamed in one has to be carried to the other by hand.
VTO_RECORD_FIELDS(MigrationRunDetail, field("id", &Self::id), field("direction", &Self::direction),
                  field("otherName", &Self::otherName),
                  field("otherPublicId", &Self::otherPublicId), field("tag", &Self::tag),
                  field("total", &Self::total), field("moved", &Self::moved),
                  field("failed", &Self::failed), field("status", &Self::status),
                  field("createdAt", &Self::createdAt), field("finishedAt", &Self::finishedAt),
                  field("items", &Self::items));

} // namespace vto
