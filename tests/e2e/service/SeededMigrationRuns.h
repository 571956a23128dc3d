#pragma once

#include "models/migration/MigrationReceive.h"
#include "models/migration/MigrationRun.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// The receiving side and the history of moves of one seeded workspace: its public ID with a
// live transfer code, a move in that ended, a move out that ended with failures, and a move
// out still running that takes one more inbox over each time a move is read on its own, its
// sign-in checks passing one such read later. Reading the list moves nothing on, so the run
// view, not the history, sees the move end.
class SeededMigrationRuns {
public:
  static SeededMigrationRuns seeded(const QString &slug, const QDateTime &now);

  MigrationReceive receive() const;
  // A fresh code, live for 15 minutes from `now`.
  MigrationReceive newCode(const QDateTime &now);

  // The moves, newest first.
  MigrationRunList runs() const;
  std::optional<MigrationRunDetail> run(const QString &id);

private:
  void step();

  QString publicId_;
  QString code_;
  QDateTime expiresAt_;
  QList<MigrationRunDetail> runs_;
  int made_ = 0;
};

} // namespace vto::e2e
