/*
 * Binds the full tag rows and the tag form's body to wire keys. The counts and createdAt are only
 * read, since TagBody does not list them.
 */
#include "models/tags/TagRow.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(TagRow, field("label", &Self::label), field("description", &Self::description),
                  field("accounts", &Self::accounts), field("campaigns", &Self::campaigns),
                  field("createdAt", &Self::createdAt));

VTO_RECORD_FIELDS(TagRowList, field("items", &Self::items));

VTO_BODY_FIELDS(TagBody, field("label", &Self::label), field("description", &Self::description));

} // namespace vto
