/*
 * Maps the managed reply labels and the label form's body to their wire keys. The body has no key
 * field, because updateLabel() puts the key in the path; replies, builtIn and archivedAt are on
 * the record only.
 */
#include "models/settings/ManagedLabel.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(ManagedLabel, field("key", &Self::key), field("name", &Self::name),
                  field("sentiment", &Self::sentiment), field("description", &Self::description),
                  field("useWithAi", &Self::useWithAi), field("builtIn", &Self::builtIn),
                  field("replies", &Self::replies), field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(ManagedLabelList, field("items", &Self::items),
                  field("archivedCount", &Self::archivedCount));

VTO_BODY_FIELDS(ManagedLabelBody, field("name", &Self::name), field("sentiment", &Self::sentiment),
                field("description", &Self::description), field("useWithAi", &Self::useWithAi));

} // namespace vto
