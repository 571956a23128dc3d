#pragma once

#include "api/APIRequest.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>

// The request catalogue: one builder per operation of the workspace API.
//
// `Requests` is one namespace spread over one header per domain, each beside
// that domain's records (models/workspace/RequestsWorkspace.h,
// models/jobs/RequestsJobs.h, ...) and built on the shapes in this one.
// Include the domain header you need.
//
// A builder is a pure function: arguments in, APIRequest<Answer> out. It does
// no input or output, keeps no state and cannot fail; the caller hands the
// request to its workspace session.
//
//   APIRequest<Campaign> Requests::pauseCampaign(const QString &id) {
//     return action<Campaign>(path("/campaigns/", id, "/pause"));
//   }
//
// Paths are always built with path(): an argument there is exactly one
// segment whatever it holds (see Path). Never glue ids into a path by hand.
namespace vto::Requests {

// A path below the workspace prefix, beginning with "/". Fixed text is
// written as it is; an argument is percent-encoded as exactly one segment, so
// a "/", "?", "#" or "%" inside it can never change which endpoint is called.
// An argument that would be a dot segment ("." or "..") or empty cannot be one
// segment: the path is refused, and a request built on it fails in the client
// without anything being sent.
class Path {
public:
  Path() = default;

  // Fixed text from the catalogue itself ("/campaigns/", "/pause").
  Path &fixed(QLatin1StringView text);
  // One segment from an argument.
  Path &segment(const QString &argument);

  const QString &text() const { return m_text; }
  bool isRefused() const { return m_refused; }

private:
  QString m_text;
  bool m_refused = false;
};

namespace detail {
inline void appendPart(Path &path, const char *fixed) {
  path.fixed(QLatin1StringView(fixed));
}
inline void appendPart(Path &path, const QString &argument) {
  path.segment(argument);
}

// Marks a request built on a refused path so that the client fails it
// without sending anything.
void refuse(RequestParts &request);

template <typename Answer>
APIRequest<Answer> checked(APIRequest<Answer> request, const Path &path) {
  if (path.isRefused())
    refuse(request);
  return request;
}
} // namespace detail

// path("/campaigns/", id, "/test-email/", testId): string literals are fixed
// text, every QString is one encoded segment.
template <typename... Parts> Path path(const Parts &...parts) {
  Path built;
  (detail::appendPart(built, parts), ...);
  return built;
}

// Whether a request with a body always carries an idempotency key, or only by
// the default rule (not GET and a body present).
enum class Key { byDefault, always };

// Query items. Every value is text; items keep the order in which they are
// added. Optional texts go through addQueryItem (absent and empty are left
// out).

// "name" = "1" only when `on` is true; nothing otherwise (never "0").
void addFlag(QueryItems &query, const QString &name, bool on);
// "name" = the number in decimal.
void addNumber(QueryItems &query, const QString &name, qint64 value);
// One item holding the ids joined with ",", left out when the joined text is
// empty.
void addJoined(QueryItems &query, const QString &name, const QList<QString> &ids);

// The shared request shapes.

// Plain read, read by id and paged read: GET, no body, no key.
template <typename Answer> APIRequest<Answer> read(const Path &path, QueryItems query = {}) {
  return detail::checked(APIRequest<Answer>(HTTPMethod::get, path.text(), std::move(query)), path);
}

// Archivable list: GET, "archived" = "1" only when archived is true.
template <typename Answer> APIRequest<Answer> archivableList(const Path &path, bool archived) {
  QueryItems query;
  addFlag(query, QStringLiteral("archived"), archived);
  return read<Answer>(path, std::move(query));
}

// Delete: DELETE on the record's path, "permanent" = "1" only when permanent
// is true; no body, no key.
APIRequest<Empty> remove(const Path &path, bool permanent = false);

// Restore or action: POST with the body "{}", idempotent unless the row says
// otherwise.
template <typename Answer> APIRequest<Answer> action(const Path &path, Key key = Key::always) {
  return detail::checked(
      APIRequest<Answer>(HTTPMethod::post, path.text(), {}, Empty{}, key == Key::always), path);
}

// A POST without a body, so without a key either (making a new code, restoring a label); the
// client sends "{}" as its body.
template <typename Answer> APIRequest<Answer> bodilessPost(const Path &path) {
  return detail::checked(APIRequest<Answer>(HTTPMethod::post, path.text()), path);
}

// Write: a body record (anything with toJson(), or a QJsonObject) sent with
// POST, PUT, PATCH or DELETE; the key by the row's rule, the record version
// as If-Match when there is one.
template <typename Answer, typename Body>
APIRequest<Answer> write(HTTPMethod method, const Path &path, const Body &body,
                         Key key = Key::byDefault, std::optional<qint64> ifMatch = std::nullopt) {
  return detail::checked(
      APIRequest<Answer>(method, path.text(), {}, body, key == Key::always, ifMatch), path);
}

} // namespace vto::Requests
