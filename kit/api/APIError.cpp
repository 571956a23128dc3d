/*
 * Builds the service's failure values and reads them back. A named constructor pairs a kind with
 * the payload alternative that belongs to it, and the accessors probe the payload by type, so
 * asking the wrong kind gives an empty answer, not an error. The user text, equality and hash
 * switch on or compare that same pair, which makes the pairing the rule to keep when a kind is
 * added.
 */
#include "api/APIError.h"

#include "api/RecordFields.h"

namespace vto {

VTO_FIELDS(Problem::FieldError, field("path", &Problem::FieldError::path),
           field("message", &Problem::FieldError::message));
VTO_RECORD_DECODING(Problem::FieldError)
VTO_RECORD_ENCODING(Problem::FieldError)

VTO_FIELDS(Problem, field("type", &Problem::type), field("title", &Problem::title),
           field("status", &Problem::status), field("detail", &Problem::detail),
           field("code", &Problem::code), field("requestId", &Problem::requestId),
           field("errors", &Problem::errors).lenient(),
           field("retryIn", &Problem::retryIn).lenient(),
           field("triesLeft", &Problem::triesLeft).lenient());
VTO_RECORD_DECODING(Problem)
VTO_RECORD_ENCODING(Problem)

APIError APIError::rateLimited(std::optional<double> retryAfter) {
  return APIError(Kind::rateLimited, retryAfter);
}

APIError APIError::problem(Problem body, std::optional<QString> requestId, int status) {
  return APIError(Kind::problem, ProblemPayload{std::move(body), std::move(requestId), status});
}

APIError APIError::server(int status) {
  // The plain int selects the payload's int alternative, the one status() looks for first.
  return APIError(Kind::server, status);
}

APIError APIError::wrap(QNetworkReply::NetworkError error) {
  switch (error) {
  // The machine itself has no usable network: the session or the interface
  // went away, or the system refused the transfer.
  case QNetworkReply::NetworkSessionFailedError:
  case QNetworkReply::TemporaryNetworkFailureError:
  case QNetworkReply::BackgroundRequestNotAllowedError:
  case QNetworkReply::UnknownNetworkError:
    return offline();
  case QNetworkReply::TimeoutError:
    return timedOut();
  // Qt reports an aborted reply with this code whatever the reason for the abort, so a caller that
  // aborts on a time limit has to produce timedOut() itself.
  case QNetworkReply::OperationCanceledError:
    return cancelled();
  // Refused connections, unknown hosts and TLS failures end here, as do Qt's codes for HTTP error
  // statuses.
  default:
    return unreachable();
  }
}

std::optional<double> APIError::retryAfter() const {
  // Empty both for other kinds and for a rate limit that named no delay; kind() tells the two
  // apart.
  if (const auto *value = std::get_if<std::optional<double>>(&m_payload))
    return *value;
  return std::nullopt;
}

const Problem *APIError::problemBody() const {
  if (const auto *payload = std::get_if<ProblemPayload>(&m_payload))
    return &payload->body;
  return nullptr;
}

std::optional<QString> APIError::requestId() const {
  if (const auto *payload = std::get_if<ProblemPayload>(&m_payload))
    return payload->requestId;
  return std::nullopt;
}

int APIError::status() const {
  if (const auto *status = std::get_if<int>(&m_payload))
    return *status;
  if (const auto *payload = std::get_if<ProblemPayload>(&m_payload))
    return payload->status;
  // Unauthorized and rate-limited errors store no status, so they give 0 here, not 401 or 429.
  return 0;
}

bool APIError::isConflict() const {
  const int answered = status();
  return answered == 409 || answered == 412;
}

QString APIError::userMessage() const {
  switch (m_kind) {
  case Kind::offline:
    return QStringLiteral("You’re offline. Connect to the internet and try again.");
  case Kind::unreachable:
    return QStringLiteral("Vantoro can’t be reached right now. Try again in a moment.");
  case Kind::timedOut:
    return QStringLiteral("That took too long. Check your connection and try again.");
  case Kind::cancelled:
    return QStringLiteral("Cancelled.");
  case Kind::unauthorized:
    return QStringLiteral("This workspace’s connection ended. Sign in again.");
  case Kind::rateLimited:
    return QStringLiteral("Too many requests. Wait a minute and try again.");
  case Kind::problem: {
    // Dereferenced unchecked: problem() is the one constructor of this kind and always stores a
    // ProblemPayload.
    const Problem &body = *problemBody();
    if (body.title && body.detail)
      return *body.title + QStringLiteral(": ") + *body.detail;
    if (body.detail)
      return *body.detail;
    if (body.title)
      return *body.title;
    // Reached when the body has neither title nor detail, for example only a code.
    return QStringLiteral("Something went wrong. Please try again.");
  }
  case Kind::server:
  case Kind::invalidResponse:
    return QStringLiteral("Something went wrong on our side. Please try again.");
  }
  // The switch has no default, so compilers can warn about a kind left without a text; falling
  // through to here is undefined behaviour.
  Q_UNREACHABLE();
}

std::optional<QString> APIError::reference() const {
  const auto *payload = std::get_if<ProblemPayload>(&m_payload);
  if (!payload)
    return std::nullopt;
  return payload->requestId ? payload->requestId : payload->body.requestId;
}

std::optional<QString> APIError::code() const {
  if (const Problem *body = problemBody())
    return body->code;
  return std::nullopt;
}

bool operator==(const APIError &a, const APIError &b) {
  // The request id is part of a problem's payload, so the same refusal of two requests with
  // different ids compares unequal.
  return a.m_kind == b.m_kind && a.m_payload == b.m_payload;
}

size_t qHash(const APIError &error, size_t seed) noexcept {
  // The kind goes in first, so kinds without a payload still hash differently from one another.
  // Anything hashed below must also count in operator==, or equal errors could get different
  // hashes.
  seed = recordHash::field(seed, int(error.m_kind));
  switch (error.m_kind) {
  case APIError::Kind::rateLimited:
    return recordHash::field(seed, error.retryAfter());
  case APIError::Kind::server:
    return recordHash::field(seed, error.status());
  case APIError::Kind::problem: {
    const Problem &body = *error.problemBody();
    // Equal problems hash equally; hashing the texts that tell problems
    // apart is enough.
    return recordHash::fields(seed, body.title, body.detail, body.code, body.status,
                              error.requestId(), error.status());
  }
  default:
    return seed;
  }
}

} // namespace vto
