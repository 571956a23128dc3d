/*
 * Maps the training progress to JSON keys and derives from its counts whether the agent is ready
 * and how many reviews are missing.
 */
#include "models/agent/SetterTraining.h"

#include "api/RecordFields.h"

#include <limits>

namespace vto {

VTO_RECORD_FIELDS(SetterTraining::Record, field("total", &Self::total),
                  field("asWritten", &Self::asWritten), field("edited", &Self::edited),
                  field("picked", &Self::picked), field("skipped", &Self::skipped),
                  field("rules", &Self::rules), field("fromYou", &Self::fromYou),
                  field("usedIn", &Self::usedIn));

// The key "auto" is a C++ keyword, so the member has another name.
VTO_RECORD_FIELDS(SetterTraining::Flip, field("auto", &Self::toAuto), field("by", &Self::by),
                  field("at", &Self::at), field("reviewed", &Self::reviewed),
                  field("matched", &Self::matched));

VTO_RECORD_FIELDS(SetterTraining, field("reviewed", &Self::reviewed),
                  field("matched", &Self::matched), field("window", &Self::window),
                  field("target", &Self::target), field("record", &Self::record),
                  field("lastFlip", &Self::lastFlip));

// Both conditions count: with window 20 and target 15, 19 reviewed and 19 matched is not ready, 20
// and 15 is.
bool SetterTraining::isReady() const {
  return reviewed >= window && matched >= target;
}

qint64 SetterTraining::toReview() const {
  if (reviewed >= window)
    return 0;
  // The service's counts are not trusted to keep the difference in range.
  qint64 left = 0;
  // Here window is above reviewed, so the difference can only overflow upwards, as with the
  // largest window and reviewed at -1.
  if (__builtin_sub_overflow(window, reviewed, &left))
    return std::numeric_limits<qint64>::max();
  return left;
}

} // namespace vto
