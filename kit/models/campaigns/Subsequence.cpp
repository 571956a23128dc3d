/*
 * Ties a subsequence and its list to their keys in the service's answers; each entry under "items"
 * is one Subsequence, so both field lists together describe the whole answer.
 */
#include "models/campaigns/Subsequence.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(Subsequence, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("status", &Self::status),
                  field("trigger", &Self::trigger), field("steps", &Self::steps),
                  field("leads", &Self::leads), field("sent", &Self::sent),
                  field("replied", &Self::replied), field("createdAt", &Self::createdAt),
                  field("version", &Self::version));

VTO_RECORD_FIELDS(SubsequenceList, field("items", &Self::items));

} // namespace vto
