#pragma once

#include "core/AppFixture.h"

#include "inboxsetup/InboxSetupStore.h"

#include "api/APIClient.h"
#include "api/Reachability.h"

#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "models/workspace/Role.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <chrono>

namespace vto::test {

inline const QByteArray setupProjectsPath = "/api/v1/w/north/inbox-setup/templates";
inline const QByteArray setupLatestRunPath = "/api/v1/w/north/inbox-setup/runs/latest";

inline QByteArray setupChecksPath(const QByteArray &run, const QByteArray &domain) {
  return "/api/v1/w/north/inbox-setup/runs/" + run + "/checks/" + domain;
}

inline SetupProject setupProject(const QString &id, std::optional<qint64> running = std::nullopt) {
  SetupProject project;
  project.id = id;
  project.name = QStringLiteral("Project ") + id;
  project.mode = SetupMode::newInboxes;
  project.domains = {id + QStringLiteral(".com")};
  project.version = 1;
  project.updatedAt = QStringLiteral("2026-03-01T09:00:00Z");
  if (running) {
    SetupLastRun last;
    last.id = QStringLiteral("r-") + id;
    last.createdAt = QStringLiteral("2026-03-01T09:00:00Z");
    last.total = 3;
    last.running = *running;
    last.control = RunControl::run;
    project.lastRun = last;
  }
  return project;
}

inline SetupProjectPage setupPage(const QList<SetupProject> &items) {
  SetupProjectPage page;
  page.items = items;
  return page;
}

inline SetupProjectPage setupPage(const QStringList &ids) {
  QList<SetupProject> items;
  for (const QString &id : ids) {
    items.append(setupProject(id));
  }
  return setupPage(items);
}

inline SetupRow setupRow(const QString &id, RowState state) {
  SetupRow row;
  row.id = id;
  row.domain = QStringLiteral("a.com");
  row.role = InboxRole::admin;
  row.address = id + QStringLiteral("@a.com");
  row.state = state;
  row.updatedAt = QStringLiteral("2026-03-01T09:00:00Z");
  return row;
}

// A run of the project with one row per state given.
inline SetupRun setupRun(const QString &projectId, const QList<RowState> &states,
                         RunControl control = RunControl::run, const QString &id = "run1") {
  SetupRun run;
  run.id = id;
  run.mode = SetupMode::newInboxes;
  run.templateId = projectId;
  run.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
  run.control = control;
  for (qsizetype i = 0; i < states.size(); ++i) {
    run.rows.append(setupRow(QStringLiteral("row%1").arg(i), states.at(i)));
  }
  return run;
}

inline DomainChecks domainChecks(const QString &domain, bool mx = true) {
  DomainChecks checks;
  checks.domain = domain;
  checks.dns.mx = mx;
  return checks;
}

// A signed-in member of the workspace "north" over the test server, with the session's
// inbox-setup store.
class InboxSetupFixture : public AppFixture {
protected:
  AppModel &signedIn(const Role &role = Role::owner) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    seed(session({north}, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_TRUE(app.session());
    return app;
  }

  InboxSetupStore &setup() const { return *InboxSetupStore::of(*model->session()); }

  void serveProjects(const SetupProjectPage &page) {
    server.on("GET", setupProjectsPath).json(200, page.toJson());
  }
  void serveRun(const std::optional<SetupRun> &run) {
    server.on("GET", setupLatestRunPath)
        .json(200, run ? QJsonValue(run->toJson()) : QJsonValue(QJsonValue::Null));
  }
  // Puts a list in the store as a load would.
  void holdProjects(const SetupProjectPage &page) { setup().projects().set(page); }

  // Runs the store's work to its end.
  template <typename Task> void finish(Task task) { QCoro::waitFor(std::move(task)); }

  // Requests of `method` to `path`, whatever their query.
  qsizetype sent(const QByteArray &method, const QByteArray &path) const {
    return count(method, path);
  }

  // Lets queued work run without moving the clock.
  static void settle() {
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // Moves the clock to just before `wait` and checks that no request to `path` went out, then
  // to `wait` and checks that one did and that its answer has been taken in: the poller begins
  // a new wait on the clock.
  void expectPollAfter(std::chrono::milliseconds wait, const QByteArray &path) {
    using namespace std::chrono_literals;
    const qsizetype before = sent("GET", path);
    clock.advance(wait - 1ms);
    settle();
    EXPECT_EQ(sent("GET", path), before) << "polled before " << wait.count() << " ms";
    // Counted before the poll: its answer may be in, and the next wait begun, by the time the
    // request is seen.
    const int arms = clock.arms();
    clock.advance(1ms);
    EXPECT_TRUE(waitUntil([&] { return sent("GET", path) == before + 1; }))
        << "no poll after " << wait.count() << " ms";
    EXPECT_TRUE(waitUntil([&] { return clock.arms() > arms; }))
        << "the poller did not wait again after " << wait.count() << " ms";
  }

  // Stops `stop` and checks that the poller's sleep ended with it.
  template <typename Stop> void expectSleepEnds(Stop stop) {
    const int sleeping = clock.pendingWaits();
    stop();
    EXPECT_TRUE(waitUntil([&] { return clock.pendingWaits() == sleeping - 1; }));
  }

  // Whether the machine has a network, as the client asks after a transfer failed.
  class SetupReachability final : public Reachability {
  public:
    explicit SetupReachability(bool usable) : usable_(usable) {}
    bool networkUsable() const override { return usable_; }

  private:
    bool usable_;
  };

  // A session of "north" of its own over the test server, beside the app's; without a network
  // a failed transfer is offline.
  std::shared_ptr<WorkspaceSession> ownSession(bool networkUsable = true) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    auto api = std::make_shared<APIClient>(
        APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
        std::make_shared<SetupReachability>(networkUsable));
    return std::make_shared<WorkspaceSession>(north, QStringLiteral("vto_sess_token"), api,
                                              model.get(), clock);
  }
};

} // namespace vto::test
