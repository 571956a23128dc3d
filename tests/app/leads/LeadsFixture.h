#pragma once

#include "core/AppFixture.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "platform/StandardDefaults.h"

#include <QJsonArray>
#include <QSettings>
#include <QUrlQuery>

namespace vto::test {

inline const QByteArray workspacePath = "/api/v1/w/north";
inline const QByteArray leadsPath = workspacePath + "/leads";
inline const QByteArray poolsPath = workspacePath + "/leads/pools";
inline const QByteArray totalsPath = workspacePath + "/leads/totals";
inline const QByteArray unlocksPath = workspacePath + "/leads/unlocks";
inline const QByteArray facetsPath = workspacePath + "/leads/facets";
inline const QByteArray savedPath = workspacePath + "/lead-searches";
inline const QByteArray listsPath = workspacePath + "/lead-lists";

// One search row as the service sends it.
inline QJsonObject leadJson(const QString &id) {
  return {{"id", id},
          {"email", id + "@example.com"},
          {"esp", "google"},
          {"verification", "ok"},
          {"source", "linkedin"},
          {"createdAt", "2026-03-01"}};
}

// A page of rows "<prefix>0" … with a cursor when `next` is given.
inline QJsonObject pageJson(const QStringList &ids, std::optional<QString> next = std::nullopt,
                            qint64 count = 1000, bool exact = true) {
  QJsonArray items;
  for (const QString &id : ids) {
    items.append(leadJson(id));
  }
  QJsonObject page{{"items", items}, {"count", QJsonObject{{"value", count}, {"exact", exact}}}};
  if (next) {
    page.insert("nextCursor", *next);
  }
  return page;
}

inline QStringList ids(const QString &prefix, int from, int to) {
  QStringList out;
  for (int i = from; i < to; ++i) {
    out << prefix + QString::number(i);
  }
  return out;
}

inline QJsonObject poolsJson(qint64 all) {
  return {{"all", QJsonObject{{"value", all}, {"exact", true}}}, {"new", all / 2}, {"used", 1}};
}

inline QJsonObject totalsJson(qint64 all) {
  return {{"all", all}, {"bySource", QJsonObject{{"linkedin", all / 2}}}};
}

inline QJsonObject usageJson(qint64 used) {
  return {{"locked", true},
          {"used", used},
          {"limit", 100},
          {"left", 100 - used},
          {"resetsAt", "2026-04-01T00:00:00Z"}};
}

inline QJsonObject savedJson(const QStringList &names) {
  QJsonArray items;
  for (const QString &name : names) {
    items.append(QJsonObject{{"id", name},
                             {"name", name},
                             {"search", QJsonObject{{"title", "cto"}}},
                             {"updatedAt", "2026-03-01"}});
  }
  return {{"items", items}};
}

inline QJsonObject listsJson(const QStringList &names) {
  QJsonArray items;
  for (const QString &name : names) {
    items.append(QJsonObject{{"id", name}, {"name", name}, {"leadCount", 3}});
  }
  return {{"items", items}};
}

// A signed-in user in the workspace "north" over the test server, with the leads store of
// its session. The settings the store keeps are removed around every test.
class LeadsFixture : public AppFixture {
protected:
  void SetUp() override { clearSettings(); }
  void TearDown() override {
    AppFixture::TearDown();
    clearSettings();
  }

  static void clearSettings() {
    StandardDefaults::remove(QLatin1String(LeadsStore::railKey));
    StandardDefaults::remove(QLatin1String(LeadsStore::columnsKey));
  }

  AppModel &signedIn(QList<WorkspaceSummary> workspaces = {workspace("north")}) {
    seed(session(workspaces, workspaces.first().slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_TRUE(app.session());
    return app;
  }

  LeadsStore &store() const { return *LeadsStore::of(*model->session()); }
  LeadResults &results() const { return store().results(); }

  // Answers for the six loads.
  void serveAll() {
    server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 30), "c1"));
    server.on("GET", poolsPath).json(200, poolsJson(500));
    server.on("GET", totalsPath).json(200, totalsJson(9000));
    server.on("GET", savedPath).json(200, savedJson({"s1"}));
    server.on("GET", listsPath).json(200, listsJson({"l1"}));
    server.on("GET", unlocksPath).json(200, usageJson(3));
  }

  // Signed in, with the store's first load done: the session's preload then finds it loaded.
  void loadedStore() {
    signedIn();
    serveAll();
    finish(store().load());
    ASSERT_TRUE(results().page().value());
  }

  // Requests of the six loads and the lists' loads.
  qsizetype leadsRequests() const {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [](const RecordedRequest &r) {
                           return r.path().startsWith(leadsPath) ||
                                  r.path().startsWith(savedPath) || r.path().startsWith(listsPath);
                         });
  }

  // The query of the last request to `path`.
  QUrlQuery lastQuery(const QByteArray &path) const {
    for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it) {
      if (it->path() == path) {
        return QUrlQuery(QString::fromUtf8(it->query()));
      }
    }
    return {};
  }

  template <typename T> T finish(QCoro::Task<T> task) { return QCoro::waitFor(std::move(task)); }

  // Runs the event loop until the server has seen `n` requests in all.
  bool requestsReach(qsizetype n) {
    return waitUntil([&] { return server.requests().size() >= n; });
  }

  // Lets queued work run without moving the clock.
  static void settle() {
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
    }
  }
};

} // namespace vto::test
