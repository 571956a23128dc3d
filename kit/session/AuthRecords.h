#pragma once

#include "api/Record.h"

#include "session/User.h"

#include <QList>

namespace vto {

// The answers of the service's sign-in endpoints. They are only ever decoded; encoding
// exists for tests and for the records the stored session keeps.

// Which ways of signing in the service offers.
struct AuthMethods {
  bool google = false;
  std::optional<bool> email;
  bool dev = false; // the service's development sign-in; treated like `google`
  std::optional<bool> password;

  VTO_RECORD(AuthMethods);
};

// The e-mail check of one address.
struct EmailCheck {
  bool account = false;  // an account exists
  bool password = false; // it has a password: ask for it, else e-mail a code
  bool signUp = false;   // carried, not acted on

  VTO_RECORD(EmailCheck);
};

// The answer to e-mailing a sign-in code.
struct EmailStarted {
  std::optional<QString> purpose;
  std::optional<qint64> retryIn; // seconds before another code may be asked for

  VTO_RECORD(EmailStarted);
};

// The answer of the Google code exchange: the one sign-in call that returns its session in
// the body.
struct NativeSession {
  QString token;
  QString expiresAt; // ISO 8601 text
  User user;
  QList<WorkspaceSummary> workspaces;
  std::optional<QString> lastWorkspace;

  VTO_RECORD(NativeSession);
};

// The answer of the current-user call. Without a user the service no longer knows the
// session.
struct MeResponse {
  std::optional<User> user;
  QList<WorkspaceSummary> workspaces;
  std::optional<QString> lastWorkspace;

  VTO_RECORD(MeResponse);
};

// Unread counts over all the user's workspaces.
struct UnreadCounts {
  struct Workspace {
    QString slug; // also its identity
    QString name;
    qint64 unread = 0;
    qint64 others = 0; // carried, not acted on
    std::optional<QString> latestAt;

    const QString &id() const { return slug; }

    VTO_RECORD(Workspace);
  };

  qint64 total = 0;
  QList<Workspace> workspaces;

  VTO_RECORD(UnreadCounts);
};

size_t qHash(const UnreadCounts::Workspace &workspace, size_t seed = 0);

} // namespace vto
