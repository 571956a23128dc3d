/*
 * Maps reply labels and their list to wire keys. It reads fewer fields than ManagedLabel, with no
 * reply count or archive date.
 */
#include "models/workspace/ReplyLabel.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(ReplyLabel, field("key", &ReplyLabel::key), field("name", &ReplyLabel::name),
                  field("sentiment", &ReplyLabel::sentiment),
                  field("description", &ReplyLabel::description),
                  field("builtIn", &ReplyLabel::builtIn));

VTO_RECORD_FIELDS(ReplyLabelList, field("items", &ReplyLabelList::items));

} // namespace vto
