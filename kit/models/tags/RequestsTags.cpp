#include "models/tags/RequestsTags.h"

#include "models/tags/TagList.h"

namespace vto::Requests {

APIRequest<TagList> tags() {
  return read<TagList>(path("/tags"));
}

} // namespace vto::Requests
