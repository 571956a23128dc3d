/*
 * Keeps a workspace's setup projects in a live and an archived list, and their runs in a map keyed
 * by project id. A seeded project has at most a summary of its last run, from which latestRun()
 * builds a full run when the map holds none. start() stores a new run, and steer() stores a built
 * one before changing it, so later reads see the change. retry() works through steer(), while
 * checks() and credentials() read runs without storing them. Dates are constants, so the same
 * calls give the same answers.
 */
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
  // Filled by position, so the order of the values must follow the order of the fields in
  // SetupLastRun.
  return SetupLastRun{
      id, QStringLiteral("2026-03-01T10:00:00Z"), total, connected, failed, running, control};
}

} // namespace

SeededInboxSetup SeededInboxSetup::of(const SeededWorkspace &workspace) {
  SeededInboxSetup setup;
  // Other workspaces start with both lists empty.
  if (workspace.slug != QLatin1String("north")) {
    return setup;
  }
  // Ready to run: its admin password is saved.
  SetupProject spring = seededSetupProject(
      QStringLiteral("isp-1"), 1, QStringLiteral("Spring domains"), SetupMode::newInboxes,
      {QStringLiteral("acme-mail.com"), QStringLiteral("acme-send.com")});
  spring.hasPassword = true;
  setup.projects << spring;
  SetupProject running = seededSetupProject(
      QStringLiteral("isp-2"), 2, QStringLiteral("Outreach Q2"), SetupMode::newInboxes,
      {QStringLiteral("q2-reach.com"), QStringLiteral("q2-reach.net"), QStringLiteral("q2.io"),
       QStringLiteral("q2-mail.com")});
  // Twelve rows in all: latestRun() turns 0 to 8 into connected ones and 9 to 11 into ones still
  // being created.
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
  // One connected and two failed of three: row 0 is connected, rows 1 and 2 are errors with a
  // message.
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
  // Counts the archived projects whichever list is asked for.
  page.archivedCount = archived.size();
  return page;
}

std::optional<SetupProject> SeededInboxSetup::project(const QString &id) const {
  // Looks through the live projects first, then the archived ones. The result is a copy, so
  // changing it leaves the lists as they were.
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
  // A stored run wins over the summary, which keeps the changes made by start(), steer() and
  // retry() visible.
  if (const auto started = runs.constFind(id); started != runs.constEnd()) {
    return *started;
  }
  const std::optional<SetupProject> held = project(id);
  // A project that has never run has no summary, and gives none just as an unknown id does.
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
  for (const QString &domain : held->domains) {
    SetupRunDomain entry;
    entry.domain = domain;
    entry.admin = held->admin + u'@' + domain;
    run.domains << entry;
  }
  for (qint64 i = 0; i < last.total; ++i) {
    SetupRow row;
    row.id = QStringLiteral("%1-row-%2").arg(last.id).arg(i);
    // Rows fill one domain after another: with three inboxes per domain, rows 0 to 2 go to the
    // first and 3 to 5 to the second. Rows beyond the last domain fall back to the first.
    row.domain = held->domains.value(int(i / held->inboxesPerDomain()), held->domains.value(0));
    row.role = InboxRole::admin;
    row.address = QStringLiteral("inbox%1@").arg(i) + row.domain;
    // The summary has only counts, so states are dealt out by position: connected rows first, then
    // failed ones, and the rest as creating.
    row.state = i < last.connected                 ? RowState(RowState::connected)
                : i < last.connected + last.failed ? RowState(RowState::error)
                                                   : RowState(RowState::creating);
    if (row.state == RowState::error) {
      row.message = QStringLiteral("Google refused the admin password.");
    }
    row.updatedAt = last.createdAt;
    run.rows << row;
  }
  return run;
}

SetupProject SeededInboxSetup::create(const QString &name, const SetupMode &mode) {
  // Projects move between the two lists but are not deleted by remove(), so the sum keeps growing
  // and the number stays unique. After the five seeded projects the next is 6, with the id
  // isp-new-6.
  const qint64 number = projects.size() + archived.size() + 1;
  SetupProject made =
      seededSetupProject(QStringLiteral("isp-new-%1").arg(number), number, name, mode, {});
  // The shared helper fills in the seeded admin and names, which a new project must not have yet.
  made.admin.clear();
  made.firstName.clear();
  made.lastName.clear();
  projects.prepend(made);
  return made;
}

std::optional<SetupProject> SeededInboxSetup::rename(const QString &id, const QString &name) {
  // Only live projects can be renamed; an archived id gives none.
  for (SetupProject &item : projects) {
    if (item.id == id) {
      item.name = name;
      // Each rename raises the version by one, even when the name is unchanged.
      item.version += 1;
      return item;
    }
  }
  return std::nullopt;
}

bool SeededInboxSetup::remove(const QString &id) {
  for (qsizetype i = 0; i < projects.size(); ++i) {
    if (projects.at(i).id == id) {
      // Taking the item shifts the ones after it, which is harmless because the loop ends here. A
      // stored run stays in the map, so latestRun() still finds it for the archived project.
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
      // Comes back at the front of the list, not at its former place.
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

// --- Runs ---------------------------------------------------------------------------------

std::optional<SetupRun> SeededInboxSetup::start(const QString &projectId) {
  // The lookup covers archived projects too, so just an unknown id gives none.
  const std::optional<SetupProject> held = project(projectId);
  if (!held) {
    return std::nullopt;
  }
  SetupRun run;
  run.id = QStringLiteral("run-%1-%2").arg(projectId).arg(runs.size() + 1);
  run.mode = held->mode;
  run.templateId = held->id;
  run.createdAt = QStringLiteral("2026-03-02T10:00:00Z");
  run.control = RunControl::run;
  run.settings.admin = held->admin;
  const QList<InboxRole> roles =
      held->mode == SetupMode::newInboxes
          ? QList<InboxRole>{InboxRole::admin, InboxRole::user2, InboxRole::user3}
          : QList<InboxRole>{InboxRole::admin};
  // Matched to the roles by index, so this list must be at least as long as the longest list of
  // roles.
  const QList<QString> names{held->admin, QStringLiteral("adalovelace"), QStringLiteral("adal")};
  // Each domain gets one row per role: isp-1 with two domains and three roles makes 6 rows. A
  // project without domains yields a run without rows.
  for (const QString &domain : held->domains) {
    SetupRunDomain entry;
    entry.domain = domain;
    entry.admin = held->admin + u'@' + domain;
    run.domains << entry;
    for (qsizetype i = 0; i < roles.size(); ++i) {
      SetupRow row;
      row.id = QStringLiteral("%1-%2-%3").arg(run.id, domain).arg(i);
      row.domain = domain;
      row.role = roles.at(i);
      row.address = names.at(i) + u'@' + domain;
      // In each domain the admin inbox is being created while the others wait.
      row.state = i == 0 ? RowState(RowState::creating) : RowState(RowState::waiting);
      row.updatedAt = run.createdAt;
      run.rows << row;
    }
  }
  // Replaces any run stored for the project, so the map holds at most one for each.
  runs.insert(projectId, run);
  return run;
}

// The pointer leads into the map itself, so changes through it are kept. Look it up again after an
// insert, as steer() does, instead of holding on to it.
SetupRun *SeededInboxSetup::runWithId(const QString &runId) {
  for (SetupRun &run : runs) {
    if (run.id == runId) {
      return &run;
    }
  }
  return nullptr;
}

const SetupRun *SeededInboxSetup::runWithId(const QString &runId) const {
  for (const SetupRun &run : runs) {
    if (run.id == runId) {
      return &run;
    }
  }
  return nullptr;
}

std::optional<SetupRun> SeededInboxSetup::steer(const QString &runId, RunControl control) {
  // A run built from a project's summary is kept from its first change on.
  if (runWithId(runId) == nullptr) {
    for (const QList<SetupProject> *list : {&projects, &archived}) {
      for (const SetupProject &item : *list) {
        if (item.lastRun && item.lastRun->id == runId) {
          // The match above proves that a summary exists, so latestRun() has a value here. If the
          // project has started another run since, that one is returned, and the old id ends in
          // none below.
          runs.insert(item.id, *latestRun(item.id));
        }
      }
    }
  }
  SetupRun *run = runWithId(runId);
  if (run == nullptr) {
    return std::nullopt;
  }
  run->control = control;
  if (control == RunControl::terminated) {
    for (SetupRow &row : run->rows) {
      // Finished rows keep their result when a run is terminated. Other controls leave all rows
      // alone, and going back to run does not revive stopped ones.
      if (!row.state.isDone()) {
        row.state = RowState::stopped;
      }
    }
  }
  return *run;
}

std::optional<SetupRun> SeededInboxSetup::retry(const QString &runId,
                                                const std::optional<QString> &domain) {
  // Stores the run if it was built from a summary and sets it going again. Once this succeeds, the
  // lookup below cannot return null.
  if (!steer(runId, RunControl::run)) {
    return std::nullopt;
  }
  SetupRun *run = runWithId(runId);
  for (SetupRow &row : run->rows) {
    // Without a domain all failed rows are retried: in run-4 rows 1 and 2 return to creating and
    // lose their message, while row 0 stays connected.
    if (row.state == RowState::error && (!domain || row.domain == *domain)) {
      row.state = RowState::creating;
      row.message.reset();
    }
  }
  return *run;
}

std::optional<DomainChecks> SeededInboxSetup::checks(const QString &runId,
                                                     const QString &domain) const {
  std::optional<SetupRun> run;
  if (const SetupRun *held = runWithId(runId)) {
    run = *held;
  }
  for (const QList<SetupProject> *list : {&projects, &archived}) {
    for (const SetupProject &item : *list) {
      // Looks at the summaries only while no stored run was found, since a stored one may have
      // changed.
      if (!run && item.lastRun && item.lastRun->id == runId) {
        run = latestRun(item.id);
      }
    }
  }
  if (!run) {
    return std::nullopt;
  }
  DomainChecks checks;
  checks.domain = domain;
  // The DNS results are the same for any domain. One that is not part of the run still gets them,
  // with an empty list of inboxes.
  checks.dns.mx = true;
  checks.dns.spf = true;
  checks.dns.dmarc = false;
  checks.dns.verified = true;
  for (const SetupRow &row : run->rows) {
    if (row.domain != domain) {
      continue;
    }
    DomainChecks::Inbox inbox;
    inbox.address = row.address;
    inbox.role = row.role;
    inbox.connected = row.state == RowState::connected || row.state == RowState::exists;
    inbox.imap = inbox.connected;
    // An inbox that is not connected has no photo result at all, which differs from false.
    inbox.photo = inbox.connected ? std::optional<bool>(true) : std::nullopt;
    checks.inboxes << inbox;
  }
  return checks;
}

std::optional<QByteArray> SeededInboxSetup::credentials(const QString &projectId) const {
  const std::optional<SetupRun> run = latestRun(projectId);
  if (!run) {
    return std::nullopt;
  }
  // The header is written even when no row qualifies, so a run just started gives a file with this
  // line alone. For isp-4 as seeded, one line follows, for inbox0@smile-mail.com.
  QByteArray file("email,password\r\n");
  for (const SetupRow &row : run->rows) {
    if (row.state == RowState::connected || row.state == RowState::exists) {
      file += row.address.toUtf8() + ",seeded-password\r\n";
    }
  }
  return file;
}

} // namespace vto::e2e
