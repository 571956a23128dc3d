/*
 * Pairs each wire key of the blocklist types with the member that holds it. A BlockPage nests
 * BlockEntry values in its items, and BlockIds serves both as a request body and as an answer.
 */
#include "models/settings/BlockEntry.h"

#include "api/RecordFields.h"

#include <utility>

namespace vto {

VTO_RECORD_FIELDS(BlockEntry, field("id", &Self::id), field("kind", &Self::kind),
                  field("value", &Self::value), field("reason", &Self::reason),
                  field("note", &Self::note), field("createdAt", &Self::createdAt),
                  field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(BlockPage, field("items", &Self::items), field("nextCursor", &Self::nextCursor),
                  field("total", &Self::total), field("archivedCount", &Self::archivedCount));

// The text is taken by value and moved into the field of the same name. The reason is filled in
// here, so a caller gives only the text.
BlockAdd::BlockAdd(QString text) : text(std::move(text)), reason(QStringLiteral("blocklist")) {}

VTO_BODY_FIELDS(BlockAdd, field("text", &Self::text), field("reason", &Self::reason));

VTO_RECORD_FIELDS(BlockAdded, field("added", &Self::added), field("skipped", &Self::skipped));

VTO_RECORD_FIELDS(BlockIds, field("ids", &Self::ids));

VTO_RECORD_FIELDS(BlockRestored, field("restored", &Self::restored),
                  field("already", &Self::already));

} // namespace vto
