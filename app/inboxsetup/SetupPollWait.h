#pragma once

#include "api/Clock.h"

namespace vto {

class APIError;

// How long the inbox-setup pollers wait after a failed poll: twice the last wait, up to a
// minute, and never shorter than what a 429 asked for (its Retry-After, up to an hour). A
// service that fails is then not asked every 2 s for ever.
Clock::Duration setupPollBackOff(Clock::Duration lastWait, const APIError &failure);

} // namespace vto
