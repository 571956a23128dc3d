#include "e2e/service/SeededInboxSetup.h"

#include "e2e/service/SeededWorkspace.h"

namespace vto::e2e {

namespace {

SetupProject seededSetupProject(const QString &id, qint64 number, const QString &name,
                                SetupMode mode, const QStringList &domains) {
  SetupProject project;
  project.id = id;
  project.number = number;
  project.name = name;
  project.mode = mode;
  project.admin = QStringLiteral("ada");
  project.firstName = QStringLiteral("Ada");
  project.lastName = QStringLiteral("Lovelace");
  project.domains = domains;
  project.version = 1;
  project.updatedAt = QStringLiteral("2026-03-01T09:00:00Z");
  return project;
}

SetupLastRun seededSetupRun(const QString &id, qint64 total, qint64 connected, qint64 failed,
                            qint64 running, RunControl control) {
  return SetupLastRun{
      id, QStringLiteral("2026-03-01T10:00:00Z"), total, connected, failed, running, control};
}

} // namespace

SeededInboxSetup SeededInboxSetup::of(const SeededWorkspace &workspace) {
  SeededInboxSetup setup;
  if (workspace.slug != QLatin1String("north")) {
    return setup;
  }
  setup.projects << seededSetupProject(
      QStringLiteral("isp-1"), 1, QStringLiteral("Spring domains"), SetupMode::newInboxes,
      {QStringLiteral("acme-mail.com"), QStringLiteral("acme-send.com")});
  SetupProject running = seededSetupProject(
      QStringLiteral("isp-2"), 2, QStringLiteral("Outreach Q2"), SetupMode::newInboxes,
      {QStringLiteral("q2-reach.com"), QStringLiteral("q2-reach.net"), QStringLiteral("q2.io"),
       QStringLiteral("q2-mail.com")});
  running.lastRun = seededSetupRun(QStringLiteral("run-2"), 12, 9, 0, 3, RunControl::run);
  setup.projects << running;
  SetupProject done = seededSetupProject(
      QStringLiteral("isp-3"), 3, QStringLiteral("Legacy inboxes"), SetupMode::existing,
      {QStringLiteral("old-co.com"), QStringLiteral("old-co.net"), QStringLiteral("old-co.org")});
  done.lastRun = seededSetupRun(QStringLiteral("run-3"), 3, 3, 0, 0, RunControl::run);
  setup.projects << done;
  SetupProject failed =
      seededSetupProject(QStringLiteral("isp-4"), 4, QStringLiteral("Dentists"),
                         SetupMode::newInboxes, {QStringLiteral("smile-mail.com")});
  failed.lastRun = seededSetupRun(QStringLiteral("run-4"), 3, 1, 2, 0, RunControl::run);
  failed.archivedDomains = {SetupArchivedDomain{QStringLiteral("smile-old.com"),
                                                QStringLiteral("Bounced too often"),
                                                QStringLiteral("2026-02-25T09:00:00Z")}};
  setup.projects << failed;
  SetupProject gone = seededSetupProject(QStringLiteral("isp-5"), 5, QStringLiteral("Winter test"),
                                         SetupMode::existing, {QStringLiteral("winter.com")});
  gone.archivedAt = QStringLiteral("2026-02-20T09:00:00Z");
  setup.archived << gone;
  return setup;
}

SetupProjectPage SeededInboxSetup::page(bool archivedOnes) const {
  SetupProjectPage page;
  page.items = archivedOnes ? archived : projects;
  page.archivedCount = archived.size();
  return page;
}

std::optional<SetupProject> SeededInboxSetup::project(const QString &id) const {
  for (const QList<SetupProject> *list : {&projects, &archived}) {
    for (const SetupProject &item : *list) {
      if (item.id == id) {
        return item;
      }
    }
  }
  return std::nullopt;
}

std::optional<SetupRun> SeededInboxSetup::latestRun(const QString &id) const {
  const std::optional<SetupProject> held = project(id);
  if (!held || !held->lastRun) {
    return std::nullopt;
  }
  const SetupLastRun &last = *held->lastRun;
  SetupRun run;
  run.id = last.id;
  run.mode = held->mode;
  run.templateId = held->id;
  run.createdAt = last.createdAt;
  run.control = last.control;
  run.settings.admin = held->admin;
  for (qint64 i = 0; i < last.total; ++i) {
    SetupRow row;
    row.id = QStringLiteral("%1-row-%2").arg(last.id).arg(i);
    row.domain = held->domains.value(int(i / held->inboxesPerDomain()), held->domains.value(0));
    row.role = InboxRole::admin;
    row.address = QStringLiteral("inbox%1@").arg(i) + row.domain;
    row.state = i < last.connected                 ? RowState(RowState::connected)
                : i < last.connected + last.failed ? RowState(RowState::error)
                                                   : RowState(RowState::creating);
    row.updatedAt = last.createdAt;
    run.rows << row;
  }
  return run;
}

SetupProject SeededInboxSetup::create(const QString &name, const SetupMode &mode) {
  const qint64 number = projects.size() + archived.size() + 1;
  SetupProject made =
      seededSetupProject(QStringLiteral("isp-new-%1").arg(number), number, name, mode, {});
  made.admin.clear();
  made.firstName.clear();
  made.lastName.clear();
  projects.prepend(made);
  return made;
}

std::optional<SetupProject> SeededInboxSetup::rename(const QString &id, const QString &name) {
  for (SetupProject &item : projects) {
    if (item.id == id) {
      item.name = name;
      item.version += 1;
      return item;
    }
  }
  return std::nullopt;
}

bool SeededInboxSetup::remove(const QString &id) {
  for (qsizetype i = 0; i < projects.size(); ++i) {
    if (projects.at(i).id == id) {
      SetupProject gone = projects.takeAt(i);
      gone.archivedAt = QStringLiteral("2026-03-02T09:00:00Z");
      archived.prepend(gone);
      return true;
    }
  }
  return false;
}

std::optional<SetupProject> SeededInboxSetup::restore(const QString &id) {
  for (qsizetype i = 0; i < archived.size(); ++i) {
    if (archived.at(i).id == id) {
      SetupProject back = archived.takeAt(i);
      back.archivedAt.reset();
      projects.prepend(back);
      return back;
    }
  }
  for (const SetupProject &item : projects) {
    if (item.id == id) {
      return item; // restored already: as it is
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
