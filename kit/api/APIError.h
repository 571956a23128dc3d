#pragma once

#include "api/Record.h"

#include <QHashFunctions>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <expected>
#include <optional>
#include <variant>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The service's error body ("application/problem+json"). Every field is
// optional; the JSON keys are the field names.
struct Problem {
  // One failing input field of a validation error.
  struct FieldError {
    std::optional<QString> path;
    std::optional<QString> message;

    VTO_RECORD(FieldError);
  };

  std::optional<QString> type;
  std::optional<QString> title;
  std::optional<qint64> status;
  std::optional<QString> detail;
  std::optional<QString> code;
  std::optional<QString> requestId;
  std::optional<QList<FieldError>> errors;
  std::optional<qint64> retryIn;
  std::optional<qint64> triesLeft;

  // "type", "title", "status", "detail", "code" and "requestId" of the wrong
  // JSON type fail the whole body; "errors", "retryIn" and "triesLeft" that do
  // not read are left absent and the rest of the body still counts.
  VTO_RECORD(Problem);

  // True when the body says something a person can read: a title, a detail
  // or a code.
  bool saysSomething() const { return title || detail || code; }
};

// The one failure kind of every service call. A plain value: copy, compare,
// hash. Build it with the named constructors, ask it with kind().
//
//   if (!result && result.error().isCancelled()) co_return;   // never shown
//   session->report(result.error(), context);   // a toast: context, then userMessage()
class APIError {
public:
  enum class Kind {
    offline,         // no usable network connection
    unreachable,     // the service could not be reached, or anything unclassified
    timedOut,        // the request timed out
    cancelled,       // the request or the task waiting for it was cancelled
    unauthorized,    // 401: the credentials were refused
    rateLimited,     // 429, with an optional Retry-After in seconds
    problem,         // an error answer whose body says something
    server,          // an error answer without a usable body
    invalidResponse, // not an HTTP answer, or a success body that did not decode
  };

  static APIError offline() { return APIError(Kind::offline); }
  static APIError unreachable() { return APIError(Kind::unreachable); }
  static APIError timedOut() { return APIError(Kind::timedOut); }
  static APIError cancelled() { return APIError(Kind::cancelled); }
  static APIError unauthorized() { return APIError(Kind::unauthorized); }
  static APIError rateLimited(std::optional<double> retryAfter);
  // `status` is the answer's HTTP status; 0 when no answer carried the body.
  static APIError problem(Problem body, std::optional<QString> requestId, int status = 0);
  static APIError server(int status);
  static APIError invalidResponse() { return APIError(Kind::invalidResponse); }

  // Turns any failure into an APIError: an APIError stays as it is, a
  // transport failure is classified by its code, anything else (a decoding
  // or encoding failure, say) is `unreachable`.
  static APIError wrap(const APIError &error) { return error; }
  static APIError wrap(QNetworkReply::NetworkError error);
  template <typename Failure> static APIError wrap(const Failure &) { return unreachable(); }

  Kind kind() const { return m_kind; }
  bool isCancelled() const { return m_kind == Kind::cancelled; }
  // The answer refused a stale version (409 Conflict, 412 Precondition Failed). The HTTP
  // status alone decides: the body's own "status" may be absent or disagree.
  bool isConflict() const;

  // Payloads; each is empty or zero for the other cases.
  std::optional<double> retryAfter() const;
  const Problem *problemBody() const;
  std::optional<QString> requestId() const;
  // The answer's HTTP status, for problems and server errors.
  int status() const;

  // The text shown to the user for this error.
  QString userMessage() const;
  // The request id to quote in support: the answer's "x-request-id" header,
  // else the body's "requestId". Only problems have one.
  std::optional<QString> reference() const;
  // The body's machine-readable reason. Only problems have one.
  std::optional<QString> code() const;

  friend bool operator==(const APIError &, const APIError &);
  friend size_t qHash(const APIError &error, size_t seed) noexcept;

private:
  struct ProblemPayload {
    Problem body;
    std::optional<QString> requestId;
    int status = 0;
    friend bool operator==(const ProblemPayload &, const ProblemPayload &) = default;
  };
  using Payload = std::variant<std::monostate, std::optional<double>, ProblemPayload, int>;

  explicit APIError(Kind kind, Payload payload = {})
      : m_kind(kind), m_payload(std::move(payload)) {}

  Kind m_kind;
  Payload m_payload;
};

} // namespace vto
