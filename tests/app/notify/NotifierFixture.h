#pragma once

#include "accounts/AccountsFixture.h"
#include "core/AppFixture.h"
#include "inbox/InboxFixture.h"
#include "notify/NotificationServerStandIn.h"

#include "notify/Notifier.h"
#include "platform/StandardDefaults.h"

#include <QDBusPendingCallWatcher>
#include <QJsonArray>
#include <QUrlQuery>

#include <map>

namespace vto::test {

// An unread reply, as the service lists what waits.
inline QJsonObject replyJson(const QString &id, const QJsonObject &extra = {}) {
  return threadJson(id, merged({{"unread", true}}, extra));
}

inline QJsonObject accountJson(const QString &id, const QString &health,
                               const QString &role = QStringLiteral("sender")) {
  return mailboxJson(id, id + "@north.io", QStringLiteral("active"),
                     {{"health", health}, {"role", role}});
}

// A signed-in user with the workspaces "north" (owner) and "south" (member) over the test
// server, a notifier on a manual clock that starts with the model, and a stand-in notification
// server on the private session bus. The notifier's bookkeeping of both workspaces starts
// empty. The test scripts what each workspace answers through the maps below.
class NotifierFixture : public AppFixture {
protected:
  void SetUp() override { setUpWith({}); }

  void setUpWith(QStringList capabilities) {
    for (const char *slug : {"north", "south"}) {
      for (const char *prefix :
           {Notifier::sinceKey, Notifier::notifiedKey, Notifier::failedAccountsKey}) {
        StandardDefaults::remove(QLatin1String(prefix) + QLatin1String(slug));
      }
    }
    desktop = capabilities.isEmpty()
                  ? std::make_unique<NotificationServerStandIn>()
                  : std::make_unique<NotificationServerStandIn>(std::move(capabilities));
    ASSERT_TRUE(desktop->claim());
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));

    WorkspaceSummary north = workspace(QStringLiteral("north"), QStringLiteral("North & Co"));
    WorkspaceSummary south = workspace(QStringLiteral("south"), QStringLiteral("South"));
    south.role = Role::member;
    seed(session({north, south}, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    server.on("GET", "/api/v1/auth/me/unread").respond([this](const RecordedRequest &) {
      QJsonArray list;
      for (const auto &[slug, entry] : unread) {
        QJsonObject json{
            {"slug", slug}, {"name", entry.name}, {"unread", entry.unread}, {"others", 0}};
        if (entry.latestAt) {
          json.insert("latestAt", *entry.latestAt);
        }
        list.append(json);
      }
      return jsonReply(200, QJsonObject{{"total", 0}, {"workspaces", list}});
    });
    for (const QString &slug : {QStringLiteral("north"), QStringLiteral("south")}) {
      const QByteArray base = "/api/v1/w/" + slug.toUtf8();
      server.on("GET", base + "/inbox/threads").respond([this, slug](const RecordedRequest &r) {
        const QString label =
            QUrlQuery(QString::fromUtf8(r.query())).queryItemValue(QStringLiteral("label"));
        if (failingLabels) {
          return jsonReply(500, QJsonObject{});
        }
        QJsonArray items;
        for (const QJsonObject &thread : waiting[slug][label]) {
          items.append(thread);
        }
        return jsonReply(200, QJsonObject{{"items", items}});
      });
      server.on("GET", base + "/notifications/me").respond([this, slug](const RecordedRequest &) {
        if (!prefs.contains(slug)) {
          return jsonReply(500, QJsonObject{});
        }
        return jsonReply(200, prefs[slug]);
      });
      server.on("GET", base + "/reply-labels").respond([this, slug](const RecordedRequest &) {
        if (!labels.contains(slug)) {
          return jsonReply(500, QJsonObject{});
        }
        QJsonArray items;
        for (const QString &key : labels[slug]) {
          items.append(QJsonObject{{"key", key}, {"name", key}, {"sentiment", "positive"}});
        }
        items.append(
            QJsonObject{{"key", "not_now"}, {"name", "Not now"}, {"sentiment", "neutral"}});
        return jsonReply(200, QJsonObject{{"items", items}});
      });
      server.on("GET", base + "/mailboxes").respond([this, slug](const RecordedRequest &) {
        if (!mailboxes.contains(slug)) {
          return jsonReply(500, QJsonObject{});
        }
        return jsonReply(200, QJsonObject{{"items", mailboxes[slug]}});
      });
    }
    // North counts "interested" and "won" as positive and has both kinds on.
    prefs["north"] = instantPrefs();
    labels["north"] = {QStringLiteral("interested"), QStringLiteral("won")};
    unread["north"] = {QStringLiteral("North & Co"), 0, std::nullopt};

    start();
    model->setNotifier(&notifier);
  }

  void TearDown() override {
    model->setNotifier(nullptr);
    AppFixture::TearDown();
  }

  static ScriptedReply jsonReply(int status, const QJsonObject &body) {
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
  }
  static QJsonObject instantPrefs() {
    return {{"positiveReplies", "instant"}, {"accountErrors", "instant"}};
  }

  // One pass, to its end.
  void pass(bool quiet = false) {
    auto polling = notifier.poll(quiet);
    QCoro::waitFor(polling);
    settle();
  }

  // Waits until the stand-in has read everything the notifier sent it: the bus keeps each
  // connection's messages in order, and adds wait for the server's capabilities first.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      QDBusMessage question = QDBusMessage::createMethodCall(
          QLatin1String(DesktopNotifications::service), QLatin1String(DesktopNotifications::path),
          QLatin1String(DesktopNotifications::interface), QStringLiteral("GetCapabilities"));
      QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(question));
      EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000));
      QCoreApplication::processEvents();
    }
  }

  // A reply that arrived `minutesAgo` before the clock's time.
  QJsonObject freshReply(const QString &id, int minutesAgo = 1, const QJsonObject &extra = {}) {
    QJsonObject thread = replyJson(id, extra);
    thread.insert("lastInboundAt", clock.now().addSecs(-60 * minutesAgo).toString(Qt::ISODate));
    return thread;
  }

  // The workspace's latest reply is now; its unread count changes, so it is checked.
  void touch(const QString &slug) {
    auto &entry = unread[slug];
    entry.unread += 1;
    entry.latestAt = clock.now().toString(Qt::ISODate);
  }

  qsizetype requestsTo(const QByteArray &path) const { return count("GET", path); }
  QStringList summaries() const {
    QStringList titles;
    for (const auto &shown : desktop->shown) {
      titles << shown.summary;
    }
    return titles;
  }

  struct Entry {
    QString name;
    qint64 unread = 0;
    std::optional<QString> latestAt;
  };
  std::map<QString, Entry> unread;
  QMap<QString, QMap<QString, QList<QJsonObject>>> waiting;
  QMap<QString, QJsonObject> prefs;
  QMap<QString, QStringList> labels;
  QMap<QString, QJsonArray> mailboxes;
  bool failingLabels = false;

  std::unique_ptr<NotificationServerStandIn> desktop;
  Notifier notifier{Notifier::Setup{.clock = &clock, .bus = std::nullopt, .everyMinute = false}};
};

} // namespace vto::test
