#pragma once

#include "api/Record.h"

#include "session/User.h"

#include <QDateTime>
#include <QList>

#include <iosfwd>

class QDebug;

namespace vto {

// The signed-in session as the client keeps it, in memory and between launches in the
// keychain. Its JSON keeps the two instants as numbers: seconds, with fraction, since
// 2001-01-01 00:00:00 UTC.
struct StoredSession {
  QString token;
  QDateTime issuedAt;
  QDateTime expiresAt;
  User user;
  QList<WorkspaceSummary> workspaces;
  std::optional<QString> currentSlug;

  // The workspace named by `currentSlug` (letter case counts), else the first one; nothing
  // when there are no workspaces.
  std::optional<WorkspaceSummary> current() const;
  // From its expiry instant on, to the millisecond; there is no grace period.
  bool isExpired(const QDateTime &at) const;

  // "StoredSession(user: <e-mail>, workspaces: <count>, token: [redacted])": the only text
  // form, so that neither a log line nor a test's failure message can show the token.
  QString description() const;

  VTO_RECORD(StoredSession);
};

size_t qHash(const StoredSession &session, size_t seed = 0);
QDebug operator<<(QDebug debug, const StoredSession &session);
// Also what GoogleTest prints for a session.
std::ostream &operator<<(std::ostream &stream, const StoredSession &session);

} // namespace vto
