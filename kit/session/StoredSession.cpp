/*
 * Ties a session's members to the field names of its stored form, and answers which workspace is
 * current and whether the session has expired. The two instants pass through InstantCodec, which
 * writes milliseconds as seconds and reads them back, while the other members use plain fields.
 * Both stream operators print description(), which leaves the token out.
 */
#include "session/StoredSession.h"

#include "api/RecordFields.h"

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

  static std::expected<StoredInstant, DecodeError> fromJson(const JSONNode &json) {
    if (!json.isNumber()) {
      return std::unexpected(detail::typeMismatch("a number", json));
    }
    const double seconds = json.toDouble();
    // Checked before the multiplication and llround: at the limit, 1e14 seconds give 1e17
    // milliseconds, which still fit a qint64, whereas llround has no defined result for a value
    // outside its range.
    if (!std::isfinite(seconds) || std::abs(seconds) > largestSeconds) {
      return std::unexpected(DecodeError{{}, QStringLiteral("an instant out of range")});
    }
    // Rounding, not cutting, brings back the exact millisecond when the division by 1000 on
    // writing left a tiny error. A stored 1.5 becomes 1500 + 978307200000 = 978307201500.
    const qint64 msecs = std::llround(seconds * 1000.0) + referenceMSecs;
    return StoredInstant{QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)};
  }
};

struct InstantCodec {
  static void read(JSONReader &r, JSONKey key, QDateTime &out) {
    out = r.required<StoredInstant>(key).value;
  }
  static void write(JSONWriter &w, JSONKey key, const QDateTime &value) {
    w.set(key, secondsSinceReference(value));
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
  // A slug that matches no workspace ends up here too and gets the first one, as if none were set.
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

VTO_RECORD_FIELDS(StoredSession, field("token", &StoredSession::token),
                  codec<InstantCodec>("issuedAt", &StoredSession::issuedAt),
                  codec<InstantCodec>("expiresAt", &StoredSession::expiresAt),
                  field("user", &StoredSession::user),
                  field("workspaces", &StoredSession::workspaces),
                  field("currentSlug", &StoredSession::currentSlug));

QDebug operator<<(QDebug debug, const StoredSession &session) {
  // Puts the caller's quoting and spacing back on return, so the settings below do not leak into
  // the rest of its output.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << session.description();
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const StoredSession &session) {
  return stream << session.description().toStdString();
}

} // namespace vto
