/*
 * Binds the id of a newly created item to its wire key.
 */
#include "models/workspace/Created.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(Created, field("id", &Created::id));

} // namespace vto
