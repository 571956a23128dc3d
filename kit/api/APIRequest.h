#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <expected>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

class JSONNode;

struct DecodeError;

enum class HTTPMethod { get, post, put, patch, delete_ };

// The method word: "GET", "POST", "PUT", "PATCH", "DELETE".
QByteArray methodWord(HTTPMethod method);
// The method whose word is exactly `word` (case-sensitive: "get" is none).
std::optional<HTTPMethod> httpMethodFromWord(QStringView word);

// One item of a query, sent in list order. An item without a value is sent
// as its name alone.
struct QueryItem {
  QString name;
  std::optional<QString> value;

  friend bool operator==(const QueryItem &, const QueryItem &) = default;
};
using QueryItems = QList<QueryItem>;

// Appends (name, value) only when the value is present and not empty, so a
// builder can pass every optional filter without testing it first.
void addQueryItem(QueryItems &items, const QString &name, const std::optional<QString> &value);

// One segment of a path built from an id: everything outside the unreserved
// characters is percent-encoded, "/" included, so an id always stays one
// segment.  "/campaigns/" + pathSegment(id) + "/pause"
QString pathSegment(QStringView id);

// Whether an argument can be one segment of a path at all. Percent-encoding cannot save a
// dot segment: "%2E" is an unreserved character, which address handling decodes back to
// "." and then resolves ("/members/.." is the workspace itself). An empty argument leaves
// "//" or a trailing "/", another endpoint. Such an argument is refused, never sent.
bool isOneSegment(QStringView argument);

// Percent-encodes a query name or value: everything outside the unreserved
// characters (letters, digits, "-", ".", "_", "~"), so "+" reaches the
// service as "+" and "&" or "=" never split an item.
QByteArray encodeQueryComponent(QStringView text);

// The answer whose body is never read, and the empty JSON object as a body.
struct Empty {
  static std::expected<Empty, DecodeError> fromJson(const JSONNode &value);
  QJsonObject toJson() const;

  friend bool operator==(const Empty &, const Empty &) = default;
};

// An answer taken as bytes with its content type (a CSV download, say).
struct RawData {
  QByteArray data;
  std::optional<QString> contentType;

  // Reads one base64 string; the client never uses this, it builds RawData
  // from the answer itself.
  static std::expected<RawData, DecodeError> fromJson(const JSONNode &value);

  friend bool operator==(const RawData &, const RawData &) = default;
};

// "RawData(42 bytes, text/csv)": a raw answer can hold secrets (the passwords of made inboxes),
// so its text forms never show the bytes.
QDebug operator<<(QDebug debug, const RawData &raw);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const RawData &raw);

// Everything of a request except its answer type; the client sends this.
struct RequestParts {
  HTTPMethod method = HTTPMethod::get;
  // Inside the workspace, beginning with "/"; "/" names the workspace itself.
  // Build segments from ids with pathSegment().
  QString path;
  QueryItems query;
  // Already encoded JSON text.
  std::optional<QByteArray> body;
  std::optional<QString> idempotencyKey;
  // The version of the record the request changes, sent as If-Match.
  std::optional<qint64> ifMatch;
  // The whole-transfer limit runs from the end of the upload rather than from the start: a
  // large body on a slow uplink is not cut off while it still goes out (the service might keep
  // it, and a retry would send it twice). The inactivity limit still stops a stalled upload.
  bool limitAfterUpload = false;
  // An answer whose body grows past this many bytes (or says it will) is cut off mid-transfer
  // and fails as invalidResponse; none takes any size.
  std::optional<qint64> bodyLimit;
  // The request cannot be sent as built: its JSON body could not be encoded
  // (a NaN, say) or a path argument was refused (see Requests::Path). The
  // client fails it as unreachable without sending anything.
  bool unsendable = false;

  friend bool operator==(const RequestParts &, const RequestParts &) = default;

protected:
  RequestParts() = default;
  RequestParts(HTTPMethod method, QString path, QueryItems query, std::optional<QByteArray> body,
               bool idempotent, std::optional<qint64> ifMatch);
  // Encodes `json` with sorted keys; on failure the body stays absent and
  // the request is unsendable.
  RequestParts(HTTPMethod method, QString path, QueryItems query, const QJsonValue &json,
               bool idempotent, std::optional<qint64> ifMatch);
};

// A fresh lower-case random version-4 UUID.
QString newIdempotencyKey();

// One request of the workspace catalogue. `Answer` is what a success decodes
// into: a record with fromJson, std::optional of one, Empty or RawData.
//
// The idempotency key is made here, once: when `idempotent` is true, or when
// the method is not GET and there is a body. Sending the same value twice
// sends the same key; building it again makes a new one.
//
//   APIRequest<Campaign> pauseCampaign(const QString &id) {
//     return {HTTPMethod::post, "/campaigns/" + pathSegment(id) + "/pause", {}, Empty{}};
//   }
//   APIRequest<CampaignPage> listCampaigns(const std::optional<QString> &cursor) {
//     QueryItems query;
//     addQueryItem(query, "cursor", cursor);
//     return {HTTPMethod::get, "/campaigns", query};
//   }
template <typename Answer> struct APIRequest : RequestParts {
  using AnswerType = Answer;

  APIRequest(HTTPMethod method, QString path, QueryItems query = {},
             std::optional<QByteArray> body = std::nullopt, bool idempotent = false,
             std::optional<qint64> ifMatch = std::nullopt)
      : RequestParts(method, std::move(path), std::move(query), std::move(body), idempotent,
                     ifMatch) {}

  // A body that is any value with toJson() (a record, Empty) or a QJsonValue,
  // QJsonObject or QJsonArray.
  template <typename Body>
  requires requires(const Body &body) { QJsonValue(body.toJson()); }
  APIRequest(HTTPMethod method, QString path, QueryItems query, const Body &body,
             bool idempotent = false, std::optional<qint64> ifMatch = std::nullopt)
      : RequestParts(method, std::move(path), std::move(query), QJsonValue(body.toJson()),
                     idempotent, ifMatch) {}

  template <typename Json>
  requires(std::is_same_v<Json, QJsonValue> || std::is_same_v<Json, QJsonObject> ||
           std::is_same_v<Json, QJsonArray>)
      APIRequest(HTTPMethod method, QString path, QueryItems query, const Json &json,
                 bool idempotent = false, std::optional<qint64> ifMatch = std::nullopt)
      : RequestParts(method, std::move(path), std::move(query), QJsonValue(json), idempotent,
                     ifMatch) {}
};

} // namespace vto
