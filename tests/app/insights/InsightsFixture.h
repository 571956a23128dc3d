#pragma once

#include "core/AppFixture.h"

#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "insights/AnalyticsStore.h"
#include "insights/DashboardStore.h"

#include "api/APIClient.h"
#include "api/Format.h"
#include "api/Reachability.h"
#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/AnalyticsSummary.h"

#include <QJsonArray>
#include <QTimeZone>

namespace vto::test {

inline const QByteArray summaryPath = "/api/v1/w/north/analytics/summary";

// A summary as the service sends it: no rows, zero totals, both kinds of tracking on.
inline QJsonObject summaryJson(const QString &from = QStringLiteral("2026-02-03"),
                               const QString &to = QStringLiteral("2026-03-02"),
                               const QJsonObject &extra = {}) {
  const QJsonObject totals{{"sent", 0},         {"contacted", 0},        {"newContacted", 0},
                           {"replies", 0},      {"bounces", 0},          {"opportunities", 0},
                           {"interested", 0},   {"opportunityValue", 0}, {"autoReplies", 0},
                           {"unsubscribes", 0}, {"meetingsBooked", 0},   {"meetingsCompleted", 0},
                           {"won", 0}};
  QJsonObject summary{{"from", from},
                      {"to", to},
                      {"timeZone", "UTC"},
                      {"tracking", QJsonObject{{"opens", true}, {"clicks", true}}},
                      {"totals", totals},
                      {"days", QJsonArray{}},
                      {"campaigns", QJsonArray{}},
                      {"accounts", QJsonArray{}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    summary.insert(it.key(), it.value());
  }
  return summary;
}

inline const QByteArray overviewPath = "/api/v1/w/north/analytics/overview";

// An overview as the service sends it for the last four weeks, with `combined` as given.
inline QJsonObject overviewJson(const QJsonObject &combined = {},
                                const QString &from = QStringLiteral("2026-02-03"),
                                const QString &to = QStringLiteral("2026-03-02")) {
  return {{"scope", "this"},
          {"from", from},
          {"to", to},
          {"day", to},
          {"timeZone", "Europe/Oslo"},
          {"workspaces", QJsonArray{}},
          {"combined", combined}};
}

inline AnalyticsSummary summaryOf(const QJsonObject &json) {
  return *AnalyticsSummary::fromJson(json);
}

// A machine without a usable network, as the client asks after a transfer failed.
class InsightsOffline final : public Reachability {
public:
  bool networkUsable() const override { return false; }
};

// A signed-in user in the workspace "north" over the test server, in UTC unless a test says
// otherwise.
class InsightsFixture : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    AppFixture::TearDown();
    Format::resetEnvironment();
  }

  AppModel &signedIn() {
    const WorkspaceSummary north = workspace(QStringLiteral("north"));
    seed(session({north}, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    Toasts *toasts = app.toasts();
    // The queue's own pointer: it may still speak while the model is being destroyed.
    QObject::connect(toasts, &Toasts::toastsChanged, toasts, [this, toasts] {
      for (const Toasts::Toast &toast : toasts->toasts()) {
        if (!seenToasts.contains(toast.id)) {
          seenToasts.insert(toast.id);
          everyToast << toast.message;
        }
      }
    });
    EXPECT_TRUE(app.session());
    return app;
  }

  AnalyticsStore &analytics() const { return *AnalyticsStore::of(*model->session()); }
  DashboardStore &dashboard() const { return *DashboardStore::of(*model->session()); }

  // A store of its own on the signed-in session, made now by the manual clock.
  std::unique_ptr<AnalyticsStore> freshStore() {
    auto store = std::make_unique<AnalyticsStore>(clock);
    store->setSession(model->session().get());
    return store;
  }

  // The queries of the summary requests from the `since`-th request on, as sent.
  QStringList summaryQueries(qsizetype since = 0) const {
    QStringList queries;
    for (qsizetype i = since; i < server.requests().size(); ++i) {
      const RecordedRequest &request = server.requests().at(i);
      if (request.method == "GET" && request.path() == summaryPath) {
        queries << QString::fromUtf8(request.query());
      }
    }
    return queries;
  }

  // A session of its own on "north" whose failed transfers count as offline.
  std::shared_ptr<WorkspaceSession> offlineSession() {
    auto client = std::make_shared<APIClient>(
        APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
        std::make_shared<InsightsOffline>());
    return std::make_shared<WorkspaceSession>(workspace(QStringLiteral("north")),
                                              QStringLiteral("vto_sess_token"), client, nullptr,
                                              clock);
  }

  // The queries of the overview requests from the `since`-th request on, as sent.
  QStringList overviewQueries(qsizetype since = 0) const {
    QStringList queries;
    for (qsizetype i = since; i < server.requests().size(); ++i) {
      const RecordedRequest &request = server.requests().at(i);
      if (request.method == "GET" && request.path() == overviewPath) {
        queries << QString::fromUtf8(request.query());
      }
    }
    return queries;
  }

  static bool settled(const DashboardStore &store) {
    return waitUntil([&store] { return !store.overview().refreshing(); });
  }

  // Runs the event loop until every load of `store` has ended.
  static bool settled(const AnalyticsStore &store) {
    return waitUntil([&store] { return !store.summary().refreshing(); });
  }

  template <typename Task> auto finish(Task task) { return QCoro::waitFor(std::move(task)); }

  // Every toast shown since sign-in, oldest first, gone ones included.
  QStringList everyToast;
  QSet<QUuid> seenToasts;
};

} // namespace vto::test
