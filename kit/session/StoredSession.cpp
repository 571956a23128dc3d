#include "session/StoredSession.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

#include <QDebug>
#include <QTimeZone>

#include <cmath>
#include <ostream>

namespace vto {

namespace {

// 2001-01-01 00:00:00 UTC, the reference of the stored instants, in Unix milliseconds.
constexpr qint64 referenceMSecs = 978'307'200'000;
// About ±3 million years: far beyond any real session, well inside what a QDateTime and a
// 64-bit millisecond count hold.
constexpr double largestSeconds = 1e14;

double secondsSinceReference(const QDateTime &instant) {
  return double(instant.toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
}

// A stored instant: a JSON number of seconds since the reference. Text does not decode.
struct StoredInstant {
  QDateTime value;

  static std::expected<StoredInstant, DecodeError> fromJson(const QJsonValue &json) {
    if (!json.isDouble()) {
      return std::unexpected(detail::typeMismatch("a number", json));
    }
    const double seconds = json.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > largestSeconds) {
      return std::unexpected(DecodeError{{}, QStringLiteral("an instant out of range")});
    }
    const qint64 msecs = std::llround(seconds * 1000.0) + referenceMSecs;
    return StoredInstant{QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)};
  }
};

} // namespace

std::optional<WorkspaceSummary> StoredSession::current() const {
  if (currentSlug) {
    for (const WorkspaceSummary &workspace : workspaces) {
      if (workspace.slug == *currentSlug) {
        return workspace;
      }
    }
  }
  if (workspaces.isEmpty()) {
    return std::nullopt;
  }
  return workspaces.first();
}

bool StoredSession::isExpired(const QDateTime &at) const {
  return at >= expiresAt;
}

QString StoredSession::description() const {
  return QStringLiteral("StoredSession(user: %1, workspaces: %2, token: [redacted])")
      .arg(user.email)
      .arg(workspaces.size());
}

std::expected<StoredSession, DecodeError> StoredSession::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  StoredSession session;
  session.token = reader.required<QString>("token");
  session.issuedAt = reader.required<StoredInstant>("issuedAt").value;
  session.expiresAt = reader.required<StoredInstant>("expiresAt").value;
  session.user = reader.required<User>("user");
  session.workspaces = reader.required<QList<WorkspaceSummary>>("workspaces");
  session.currentSlug = reader.optional<QString>("currentSlug");
  return reader.finish(std::move(session));
}

QJsonObject StoredSession::toJson() const {
  return JSONWriter()
      .set("token", token)
      .set("issuedAt", secondsSinceReference(issuedAt))
      .set("expiresAt", secondsSinceReference(expiresAt))
      .set("user", user)
      .set("workspaces", workspaces)
      .set("currentSlug", currentSlug)
      .object();
}

size_t qHash(const StoredSession &session, size_t seed) {
  return recordHash::fields(seed, session.token, session.issuedAt, session.expiresAt, session.user,
                            session.workspaces, session.currentSlug);
}

QDebug operator<<(QDebug debug, const StoredSession &session) {
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << session.description();
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const StoredSession &session) {
  return stream << session.description().toStdString();
}

} // namespace vto
