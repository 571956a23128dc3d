#pragma once

#include "api/ClosedEnum.h"
#include "api/Patchable.h"
#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

struct SetupRun;

// How a project gets its inboxes: inboxes that already work (one admin per domain), or new
// domains with three inboxes each.
struct SetupMode : ClosedEnum<SetupMode> {
  enum Case { existing, newInboxes };
  static constexpr const char *rawValues[] = {"existing", "new"};
  using ClosedEnum::ClosedEnum;

  static const QList<SetupMode> &allCases();
  // "Existing inboxes", "New inboxes".
  QString label() const;
};

// The place of one inbox on its domain. A text the client does not know reads as `other`.
struct InboxRole : ClosedEnum<InboxRole> {
  enum Case { admin, user2, user3, other };
  static constexpr const char *rawValues[] = {"admin", "user2", "user3", "other"};
  using ClosedEnum::ClosedEnum;

  static std::expected<InboxRole, DecodeError> fromJson(const JSONNode &value);
  static std::expected<InboxRole, DecodeError> fromJson(const QJsonValue &value);
  // "Admin inbox", "Inbox 2", "Inbox 3", "Inbox".
  QString label() const;
};

// The control state of a setup run.
struct RunControl : ClosedEnum<RunControl> {
  enum Case { run, paused, terminated };
  static constexpr const char *rawValues[] = {"run", "paused", "terminated"};
  using ClosedEnum::ClosedEnum;
};

// The summary of a project's latest run.
struct SetupLastRun {
  QString id;
  QString createdAt;
  qint64 total = 0;
  // Rows connected or found existing.
  qint64 connected = 0;
  // Rows in error.
  qint64 failed = 0;
  // Rows not yet in a final state.
  qint64 running = 0;
  RunControl control;

  // The summary of a polled run, counted as the service counts it.
  static SetupLastRun of(const SetupRun &run);

  VTO_RECORD(SetupLastRun);
};

// A domain taken off a project. Its identity is `domain`.
struct SetupArchivedDomain {
  QString domain;
  QString reason;
  QString archivedAt;

  VTO_RECORD(SetupArchivedDomain);
};

// One inbox-setup project ("template" on the wire). Its identity is `id`. The passwords never
// come back; only whether they are stored.
struct SetupProject {
  QString id;
  qint64 number = 0;
  QString name;
  SetupMode mode;
  QString admin;
  QString firstName;
  QString lastName;
  // Absent or empty: the user-name rules pick the name.
  std::optional<QString> user2;
  std::optional<QString> user3;
  // Empty: first and last name.
  QString senderName;
  QString signature;
  std::optional<qint64> dailyLimit;
  QList<QString> tags;
  std::optional<qint64> minWaitMinutes;
  QList<QString> domains;
  bool hasPhoto = false;
  bool hasPassword = false;
  bool hasNewPassword = false;
  bool hasRecovery = false;
  std::optional<QString> savedRecovery;
  qint64 version = 0;
  QString updatedAt;
  std::optional<QString> archivedAt;
  std::optional<SetupLastRun> lastRun;
  QList<SetupArchivedDomain> archivedDomains;

  // Any `archivedAt`, the empty text too.
  bool isArchived() const { return archivedAt.has_value(); }
  // 3 for new inboxes, 1 for existing ones.
  qint64 inboxesPerDomain() const;
  qint64 totalInboxes() const;

  VTO_RECORD(SetupProject);
};

struct SetupProjectPage {
  QList<SetupProject> items;
  std::optional<qint64> archivedCount;

  VTO_RECORD(SetupProjectPage);
};

// Who registered each domain looked up; absent when the registry names nobody.
struct RegistrarLookup {
  QMap<QString, std::optional<QString>> holders;

  VTO_RECORD(RegistrarLookup);
};

struct NewSetupProjectBody {
  QString name;
  SetupMode mode;

  VTO_BODY(NewSetupProjectBody);
};

// One project update; a field left unset is left out. The three-state fields can also be
// cleared (JSON null). Carries passwords: its text forms never show them.
struct SetupProjectPatch {
  std::optional<QString> name;
  std::optional<QString> admin;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  Patchable<QString> user2;
  Patchable<QString> user3;
  std::optional<QString> senderName;
  std::optional<QString> signature;
  Patchable<qint64> dailyLimit;
  std::optional<QList<QString>> tags;
  Patchable<qint64> minWaitMinutes;
  std::optional<QList<QString>> domains;
  Patchable<QString> password;
  Patchable<QString> newPassword;
  Patchable<QString> recoveryEmail;

  // The keys that are set, with the secrets as "[redacted]".
  QString description() const;

  VTO_BODY(SetupProjectPatch);
};

// The profile photo: its media type ("image/jpeg", "image/png") and its bytes in base64.
struct SetupPhotoBody {
  QString type;
  QString data;

  VTO_BODY(SetupPhotoBody);
};

struct SetupDomainBody {
  QString domain;

  VTO_BODY(SetupDomainBody);
};

struct SetupDomainsBody {
  QList<QString> domains;

  VTO_BODY(SetupDomainsBody);
};

size_t qHash(const SetupLastRun &run, size_t seed = 0);
size_t qHash(const SetupArchivedDomain &domain, size_t seed = 0);
size_t qHash(const SetupProject &project, size_t seed = 0);
size_t qHash(const SetupProjectPage &page, size_t seed = 0);
size_t qHash(const RegistrarLookup &lookup, size_t seed = 0);

QDebug operator<<(QDebug debug, const SetupProjectPatch &patch);
// Also what GoogleTest prints for a patch.
std::ostream &operator<<(std::ostream &stream, const SetupProjectPatch &patch);

} // namespace vto
