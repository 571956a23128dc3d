#pragma once

#include "api/Requests.h"

#include <QString>

namespace vto {

struct TagBody;
struct TagList;
struct TagRowList;

// The workspace's tags. A tag is addressed by its text, which goes into the path as exactly
// one segment: every character but letters, digits, "-", ".", "_" and "~" is
// percent-encoded, and "", "." and ".." send nothing.
namespace Requests {

// GET "/tags": the labels only.
APIRequest<TagList> tags();
// GET "/tags", the same request as tags(), read as whole rows.
APIRequest<TagRowList> tagRows();
// POST "/tags" with the body (holding the new label).
APIRequest<Empty> addTag(const TagBody &body);
// PATCH "/tags/{label}": `label` is the tag's current text (for a rename, the old one).
APIRequest<Empty> updateTag(const QString &label, const TagBody &body);
// DELETE "/tags/{label}": no body, no key, no "permanent".
APIRequest<Empty> deleteTag(const QString &label);

} // namespace Requests
} // namespace vto
