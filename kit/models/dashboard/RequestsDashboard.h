#pragma once

#include "api/Requests.h"

namespace vto {

struct Dashboard;

namespace Requests {

// GET "/dashboard": the day's figures.
APIRequest<Dashboard> dashboard();

} // namespace Requests
} // namespace vto
