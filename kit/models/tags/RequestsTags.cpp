#include "models/tags/RequestsTags.h"

#include "models/tags/TagList.h"
#include "models/tags/TagRow.h"

namespace vto::Requests {

// A tag travels in the path like every id. Escaping more than the segment needs would not
// reach the service as written: address handling decodes "%2D", "%2E", "%5F" and "%7E" back,
// and a tag ".." would then name the workspace itself.
namespace {

Path tagPath(const QString &label) {
  return path("/tags/", label);
}

} // namespace

APIRequest<TagList> tags() {
  return read<TagList>(path("/tags"));
}

APIRequest<TagRowList> tagRows() {
  return read<TagRowList>(path("/tags"));
}

APIRequest<Empty> addTag(const TagBody &body) {
  return write<Empty>(HTTPMethod::post, path("/tags"), body);
}

APIRequest<Empty> updateTag(const QString &label, const TagBody &body) {
  return write<Empty>(HTTPMethod::patch, tagPath(label), body);
}

APIRequest<Empty> deleteTag(const QString &label) {
  return remove(tagPath(label));
}

} // namespace vto::Requests
