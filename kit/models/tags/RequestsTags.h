#pragma once

#include "api/Requests.h"

namespace vto {

struct TagList;

// The workspace's tags.
namespace Requests {

// GET "/tags": the labels only.
APIRequest<TagList> tags();

} // namespace Requests
} // namespace vto
