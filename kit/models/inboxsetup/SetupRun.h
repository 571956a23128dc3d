#pragma once

#include "api/ClosedEnum.h"
#include "api/Record.h"
#include "models/inboxsetup/SetupProject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>

namespace vto {

// Where one inbox row of a run stands. `connected`, `exists`, `error` and `stopped` are final.
struct RowState : ClosedEnum<RowState> {
  enum Case {
    waiting,
    authorize,
    creating,
    photo,
    gmail,
    connecting,
    settings,
    connected,
    exists,
    error,
    stopped
  };
  static constexpr const char *rawValues[] = {"waiting", "authorize",  "creating", "photo",
                                              "gmail",   "connecting", "settings", "connected",
                                              "exists",  "error",      "stopped"};
  using ClosedEnum::ClosedEnum;

  // A final state.
  bool isDone() const;
  // Neither waiting nor final: `authorize` through `settings`.
  bool isMoving() const;
};

// One inbox of a run. Its identity is `id`.
struct SetupRow {
  QString id;
  QString domain;
  InboxRole role;
  QString address;
  RowState state;
  std::optional<QString> message;
  std::optional<QString> mailboxId;
  std::optional<QString> step;
  QString updatedAt;
  // Until when Google locks this admin; the run tries again after it.
  std::optional<QString> lockedUntil;

  // `lockedUntil` reads as a time strictly later than `now` (the app's clock).
  bool isLocked(const QDateTime &now) const;

  VTO_RECORD(SetupRow);
};

// One domain of a run. Its identity is `domain`.
struct SetupRunDomain {
  QString domain;
  QString admin;
  std::optional<QString> authorizeUrl;

  // The authorize address, only when it is https with a host: the page opens it in the
  // browser, and an address from the service must not open anything else.
  std::optional<QUrl> authorizeLink() const;

  VTO_RECORD(SetupRunDomain);
};

// The settings a run was started with.
struct SetupRunSettings {
  QString admin;
  std::optional<QString> user2;
  std::optional<QString> user3;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> senderName;
  std::optional<QString> signature;
  std::optional<qint64> dailyLimit;
  std::optional<QList<QString>> tags;
  std::optional<qint64> minWaitMinutes;

  VTO_RECORD(SetupRunSettings);
};

// One run of a setup project. Its identity is `id`.
struct SetupRun {
  QString id;
  SetupMode mode;
  // The project's id.
  std::optional<QString> templateId;
  QString createdAt;
  SetupRunSettings settings;
  // Passed on unchanged.
  QString scopes;
  QList<SetupRunDomain> domains;
  QList<SetupRow> rows;
  RunControl control;

  // Some row is not in a final state; a run without rows is not live. `control` plays no part.
  bool isLive() const;
  // Rows connected or found existing.
  qint64 connectedCount() const;
  // Rows in error; stopped rows count in neither.
  qint64 failedCount() const;

  VTO_RECORD(SetupRun);
};

// The body that starts a run. `templateId`, `dailyLimit` and `minWaitMinutes` are written as
// null when absent; the optional names are left out.
struct NewSetupRunBody {
  SetupMode mode;
  std::optional<QString> templateId;
  QList<QString> domains;
  QString admin;
  std::optional<QString> user2;
  std::optional<QString> user3;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  QString senderName;
  QString signature;
  std::optional<qint64> dailyLimit;
  QList<QString> tags;
  std::optional<qint64> minWaitMinutes;

  VTO_BODY(NewSetupRunBody);
};

size_t qHash(const SetupRow &row, size_t seed = 0);
size_t qHash(const SetupRunDomain &domain, size_t seed = 0);
size_t qHash(const SetupRunSettings &settings, size_t seed = 0);
size_t qHash(const SetupRun &run, size_t seed = 0);

} // namespace vto
