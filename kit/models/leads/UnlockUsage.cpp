/*
 * Ties the members of the unlock allowance, the unlock request and its answer to their JSON keys.
 * The answer carries a fresh allowance under "usage".
 */
#include "models/leads/UnlockUsage.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(UnlockUsage, field("locked", &Self::locked), field("used", &Self::used),
                  field("limit", &Self::limit), field("left", &Self::left),
                  field("resetsAt", &Self::resetsAt), field("credits", &Self::credits));

VTO_BODY_FIELDS(UnlockBody, field("leadIds", &Self::leadIds), field("filter", &Self::filter),
                field("limit", &Self::limit));
// A body that is to be hashed needs this line besides its fields; the header declares the matching
// qHash.
VTO_RECORD_HASH(UnlockBody)

VTO_RECORD_FIELDS(UnlockResult::Item, field("id", &Self::id), field("email", &Self::email),
                  field("phone", &Self::phone));

VTO_RECORD_FIELDS(UnlockResult, field("items", &Self::items), field("unlocked", &Self::unlocked),
                  field("usage", &Self::usage));

} // namespace vto
