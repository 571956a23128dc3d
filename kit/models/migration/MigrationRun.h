#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One move of inboxes between workspaces, in the history. Its identity is its id.
struct MigrationRun {
  QString id;
  // "in" (inboxes came here) or "out" (they left); any other text passes through.
  QString direction;
  QString otherName;
  QString otherPublicId;
  std::optional<QString> startedBy;
  // The tag whose inboxes moved; absent when they were picked one by one.
  std::optional<QString> tag;
  qint64 total = 0;
  qint64 moved = 0;
  qint64 failed = 0;
  // "running", "failed"; any other text is a finished move.
  QString status;
  QString createdAt;
  std::optional<QString> finishedAt;

  VTO_RECORD(MigrationRun);
};

// The moves in both directions.
struct MigrationRunList {
  QList<MigrationRun> items;

  VTO_RECORD(MigrationRunList);
};

// One inbox of a move. Its identity is its mailbox id.
struct MigrationRunItem {
  QString mailboxId;
  QString address;
  // "queued", "copying", "live" or "failed"; any other text counts as waiting.
  QString status;
  // Why the inbox did not move, in the service's words.
  std::optional<QString> error;
  // The sign-in check on a moved inbox: "pending", "ok" or "failed"; absent when the service
  // reports none.
  std::optional<QString> check;
  std::optional<QString> checkError;

  const QString &id() const { return mailboxId; }

  VTO_RECORD(MigrationRunItem);
};

// One move with its inboxes; the fields mean what they mean in MigrationRun.
struct MigrationRunDetail {
  QString id;
  QString direction;
  QString otherName;
  QString otherPublicId;
  std::optional<QString> tag;
  qint64 total = 0;
  qint64 moved = 0;
  qint64 failed = 0;
  QString status;
  QString createdAt;
  std::optional<QString> finishedAt;
  QList<MigrationRunItem> items;

  VTO_RECORD(MigrationRunDetail);
};

size_t qHash(const MigrationRun &run, size_t seed = 0);
size_t qHash(const MigrationRunList &list, size_t seed = 0);
size_t qHash(const MigrationRunItem &item, size_t seed = 0);
size_t qHash(const MigrationRunDetail &detail, size_t seed = 0);

} // namespace vto
