#pragma once

#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

#include "models/inboxsetup/DomainChecks.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <QHash>
#include <QJsonObject>
#include <optional>

namespace vto::e2e {

class SeededWorkspace;

// The inbox-setup projects of one seeded workspace: "north" has one that never ran, one
// running, one done and one with failures, and one in the archive; "south" has none.
struct SeededInboxSetup {
  static SeededInboxSetup of(const SeededWorkspace &workspace);

  QList<SetupProject> projects;
  QList<SetupProject> archived;

  SetupProjectPage page(bool archived) const;
  std::optional<SetupProject> project(const QString &id) const;
  // The latest run of a project, built from its summary; none when it never ran.
  std::optional<SetupRun> latestRun(const QString &id) const;

  // What the project page's fields change. A field the patch names takes its value (null
  // clears it; a password sets its has-flag); a domain the new list leaves out is archived,
  // and one it brings back leaves the archive.
  std::optional<SetupProject> update(const QString &id, const QJsonObject &patch);
  std::optional<SetupProject> restoreDomain(const QString &id, const QString &domain);
  // The profile photo's bytes by project; saving and removing answer the project.
  std::optional<SetupProject> savePhoto(const QString &id, const QByteArray &bytes);
  std::optional<SetupProject> removePhoto(const QString &id);
  QHash<QString, QByteArray> photos;

  // What the built screens change: a new project first in the list, a rename (a new
  // version), a deletion to the archive and a restoration from it. None when there is no
  // such project.
  SetupProject create(const QString &name, const SetupMode &mode);
  std::optional<SetupProject> rename(const QString &id, const QString &name);
  bool remove(const QString &id);
  std::optional<SetupProject> restore(const QString &id);

  // Runs the project page starts and steers, by project id; a project's latest run is the one
  // held here once it has one.
  QHash<QString, SetupRun> runs;
  // A new run of the project: every inbox of every domain waiting to be made. None without
  // such a project.
  std::optional<SetupRun> start(const QString &projectId);
  // Pause, resume or terminate; a retry sends the failed rows (of `domain`, or all) back to
  // work. None without such a run.
  std::optional<SetupRun> steer(const QString &runId, RunControl control);
  std::optional<SetupRun> retry(const QString &runId, const std::optional<QString> &domain);
  // What Google and the mail servers say about one domain of a run.
  std::optional<DomainChecks> checks(const QString &runId, const QString &domain) const;
  // The connected inboxes of the project's latest run with their passwords, as the service
  // writes the file.
  std::optional<QByteArray> credentials(const QString &projectId) const;

private:
  SetupRun *runWithId(const QString &runId);
  const SetupRun *runWithId(const QString &runId) const;
};

} // namespace vto::e2e
