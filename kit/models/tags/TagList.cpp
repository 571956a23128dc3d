/*
 * Binds tags and their list to wire keys; only the label of each tag is read.
 */
#include "models/tags/TagList.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(TagList::Tag, field("label", &Self::label));

VTO_RECORD_FIELDS(TagList, field("items", &Self::items));

} // namespace vto
