/*
 * Ties a test e-mail's members to their answer keys and decides from its state whether it is
 * final.
 */
#include "models/campaigns/TestEmail.h"

#include "api/RecordFields.h"

namespace vto {

// An empty state counts as unfinished.
bool TestEmail::isFinished() const {
  return state == u"sent" || state == u"failed" || state == u"unknown";
}

VTO_RECORD_FIELDS(TestEmail, field("id", &Self::id), field("state", &Self::state),
                  field("from", &Self::from), field("to", &Self::to),
                  field("subject", &Self::subject), field("error", &Self::error),
                  field("warnings", &Self::warnings));

} // namespace vto
