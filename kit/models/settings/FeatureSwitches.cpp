/*
 * Ties the feature switches to their wire keys. FeatureEnabled holds only the new state, because
 * setFeature() names the switch in the path.
 */
#include "models/settings/FeatureSwitches.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(FeatureSwitches::Item, field("key", &Self::key), field("enabled", &Self::enabled),
                  field("label", &Self::label), field("description", &Self::description),
                  field("updatedAt", &Self::updatedAt), field("updatedBy", &Self::updatedBy));

VTO_RECORD_FIELDS(FeatureSwitches, field("items", &Self::items));

VTO_BODY_FIELDS(FeatureEnabled, field("enabled", &Self::enabled));

} // namespace vto
