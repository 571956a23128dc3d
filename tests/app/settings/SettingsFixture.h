#pragma once

#include "core/AppFixture.h"

#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"
#include "settings/SettingsStore.h"

#include "api/APIClient.h"
#include "api/Reachability.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "overlays/host/Overlays.h"

#include <QJsonArray>

namespace vto::test {

inline const QByteArray settingsBase = "/api/v1/w/north/";
inline const QByteArray membersPath = "/api/v1/w/north/members";
inline const QByteArray invitesPath = "/api/v1/w/north/invites";
inline const QByteArray prefsPath = "/api/v1/w/north/notifications/me";
inline const QByteArray mePath = "/api/v1/auth/me";

inline QJsonObject workspaceDetailJson(const QString &name = QStringLiteral("North"),
                                       std::optional<int> version = 3) {
  QJsonObject json{{"id", "north-id"},
                   {"slug", "north"},
                   {"name", name},
                   {"timeZone", "UTC"},
                   {"role", "owner"}};
  if (version) {
    json.insert("version", *version);
  }
  return json;
}

inline QJsonObject memberJson(const QString &userId, const QString &role,
                              const QString &name = {}) {
  QJsonObject json{{"userId", userId}, {"email", userId + "@example.com"}, {"role", role}};
  if (!name.isEmpty()) {
    json.insert("name", name);
  }
  return json;
}

inline QJsonObject memberPageJson(const QJsonArray &items) {
  return {{"items", items}};
}

inline QJsonObject inviteJson(const QString &id, const QString &email) {
  return {{"id", id}, {"email", email}, {"role", "member"}, {"expiresAt", "2026-03-09T10:00:00Z"}};
}

inline QJsonObject prefsJson(const QString &positive, const QString &errors) {
  return {{"positiveReplies", positive}, {"accountErrors", errors}};
}

inline Member memberOf(const QJsonObject &json) {
  return *Member::fromJson(json);
}

// Remembers each workspace whose preferences it was told changed, and the passes it ran.
class RecordingNotifierPort final : public NotifierPort {
public:
  QCoro::Task<> poll(bool quiet) override {
    polls.append(quiet);
    co_return;
  }
  QCoro::Task<> refresh(QString workspace) override {
    refreshed.append(workspace);
    co_return;
  }
  QList<bool> polls;
  QStringList refreshed;
};

// A signed-in user ("u1") in the workspace "north" over the test server, with a notifier port
// that records what it is told, and every toast kept as it shows.
class SettingsFixture : public AppFixture {
protected:
  AppModel &signedIn(const Role &role = Role::owner, std::optional<QString> plan = std::nullopt,
                     bool platformAdmin = false) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    north.plan = std::move(plan);
    StoredSession stored = session({north, workspace(QStringLiteral("south"))}, north.slug);
    if (platformAdmin) {
      stored.user.isPlatformAdmin = true;
    }
    seed(stored);
    server.on("GET", mePath).stall();
    AppModel &app = start();
    EXPECT_TRUE(app.session());
    app.setNotifier(&notifier);
    Toasts *toasts = app.toasts();
    QObject::connect(toasts, &Toasts::toastsChanged, toasts, [this, toasts] {
      for (const Toasts::Toast &toast : toasts->toasts()) {
        if (!seenToasts.contains(toast.id)) {
          seenToasts.insert(toast.id);
          everyToast << toast.message;
        }
      }
    });
    return app;
  }

  SettingsStore &settings() const { return *SettingsStore::of(*model->session()); }

  // Whether the machine has a network, as the client asks after a transfer failed.
  class SettingsReachability final : public Reachability {
  public:
    explicit SettingsReachability(bool usable) : usable_(usable) {}
    bool networkUsable() const override { return usable_; }

  private:
    bool usable_;
  };

  // A session of "north" where the signed-in user holds `role`, over the test server; without
  // `app` it knows no signed-in user. Without a network a failed transfer is offline.
  std::shared_ptr<WorkspaceSession> sessionAs(const Role &role, AppModel *app,
                                              bool networkUsable = true) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    auto api = std::make_shared<APIClient>(
        APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
        std::make_shared<SettingsReachability>(networkUsable));
    return std::make_shared<WorkspaceSession>(north, QStringLiteral("vto_sess_token"), api, app,
                                              clock);
  }

  // The three loads answered as a settled workspace: version 3, two members, one invite.
  void serveWorkspace() {
    server.on("GET", settingsBase).json(200, workspaceDetailJson());
    server.on("GET", membersPath)
        .json(200, memberPageJson(
                       {memberJson("u1", "owner", "Ada"), memberJson("u2", "member", "Grace")}));
    server.on("GET", invitesPath)
        .json(200, QJsonObject{{"items", QJsonArray{inviteJson("i1", "bo@example.com")}}});
  }

  // Later reads of the user's workspaces answer at once.
  void serveMe() {
    server.on("GET", mePath)
        .json(200,
              meJson({workspace(QStringLiteral("north")), workspace(QStringLiteral("south"))}));
  }

  template <typename Task> auto finish(Task task) { return QCoro::waitFor(std::move(task)); }

  qsizetype countSince(qsizetype since, const QByteArray &method, const QByteArray &path) const {
    qsizetype n = 0;
    for (qsizetype i = since; i < server.requests().size(); ++i) {
      const RecordedRequest &r = server.requests().at(i);
      n += r.method == method && r.path() == path;
    }
    return n;
  }
  // Requests to the workspace's own API.
  qsizetype workspaceRequests() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &r) { return r.path().startsWith(settingsBase); });
  }
  const RecordedRequest *last(const QByteArray &method, const QByteArray &path) const {
    for (qsizetype i = server.requests().size() - 1; i >= 0; --i) {
      const RecordedRequest &r = server.requests().at(i);
      if (r.method == method && r.path() == path) {
        return &r;
      }
    }
    return nullptr;
  }

  // The confirmation on screen, answered.
  bool confirmShown() const { return model->overlays()->awaitsAnswer(); }
  QString confirmTitle() const { return model->overlays()->modal()->title; }
  QString confirmBody() const {
    auto *body = qobject_cast<TextBlock *>(model->overlays()->modal()->content());
    return body != nullptr ? body->text() : QString();
  }
  void answerConfirm(bool yes) {
    if (yes) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
  }

  RecordingNotifierPort notifier;
  // Every toast shown since sign-in, oldest first, gone ones included.
  QStringList everyToast;
  QSet<QUuid> seenToasts;
};

} // namespace vto::test
