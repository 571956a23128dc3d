#pragma once

#include "core/AppFixture.h"

#include "accounts/AccountsStore.h"
#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxPage.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace vto::test {

inline const QByteArray mailboxesPath = "/api/v1/w/north/mailboxes";

inline QByteArray mailboxPath(const QByteArray &tail) {
  return mailboxesPath + '/' + tail;
}

// One mailbox as the service sends it.
inline QJsonObject mailboxJson(const QString &id, const QString &address,
                               const QString &status = QStringLiteral("active"),
                               const QJsonObject &extra = {}) {
  QJsonObject mailbox{{"id", id},
                      {"address", address},
                      {"displayName", address.section(QLatin1Char('@'), 0, 0)},
                      {"provider", "google"},
                      {"role", "sender"},
                      {"status", status},
                      {"dailyCap", 30},
                      {"warmup", QJsonObject{{"sentToday", 4},
                                             {"receivedToday", 0},
                                             {"replies7d", 0},
                                             {"placed7d", 0},
                                             {"spam7d", 0}}},
                      {"version", 2},
                      {"createdAt", "2026-03-02T09:00:00Z"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    mailbox.insert(it.key(), it.value());
  }
  return mailbox;
}

inline QJsonObject pageJson(const QJsonArray &items, const QJsonObject &extra = {}) {
  QJsonObject page{{"items", items}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    page.insert(it.key(), it.value());
  }
  return page;
}

inline Mailbox mailboxOf(const QJsonObject &json) {
  return *Mailbox::fromJson(json);
}

// A signed-in user in the workspace "north" with the given role, over the test server.
class AccountsFixture : public AppFixture {
protected:
  AppModel &signedIn(const Role &role = Role::owner) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    QList<WorkspaceSummary> all{north};
    all.append(otherWorkspaces);
    seed(session(all, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    QObject::connect(app.toasts(), &Toasts::toastsChanged, app.toasts(), [this] {
      if (!model) {
        return; // the app is going: a toast whose action's target went is dropped
      }
      for (const Toasts::Toast &toast : model->toasts()->toasts()) {
        if (!seenToasts.contains(toast.id)) {
          seenToasts.insert(toast.id);
          everyToast << toast.message;
        }
      }
    });
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_TRUE(app.session());
    // A new session loads the leads page a second after it is made: that wait passes first,
    // so that the clock holds only the accounts' own waits.
    clock.advance(std::chrono::seconds(1));
    return app;
  }

  AccountsStore &accounts() const { return *AccountsStore::of(*model->session()); }

  void serveList(const QJsonArray &items) {
    server.on("GET", mailboxesPath).json(200, pageJson(items));
  }

  // Puts a list in the store as a load would.
  void holdList(const QJsonArray &items) {
    accounts().page().set(*MailboxPage::fromJson(pageJson(items)));
  }

  template <typename Task> auto finish(Task task) { return QCoro::waitFor(std::move(task)); }

  bool confirmShown() const { return model->overlays()->awaitsAnswer(); }
  QString confirmTitle() const { return model->overlays()->modal()->title; }
  void answerConfirm(bool yes) {
    if (yes) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
  }

  // The held list's statuses, by id.
  QMap<QString, QString> statuses() const {
    QMap<QString, QString> out;
    if (const MailboxPage *page = accounts().page().value()) {
      for (const Mailbox &item : page->items) {
        out.insert(item.id, item.status.rawValue);
      }
    }
    return out;
  }

  // Loads of the live list, the archive's left out.
  qsizetype liveLoads() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(), [](const RecordedRequest &r) {
          return r.method == "GET" && r.path() == mailboxesPath && !r.query().contains("archived");
        });
  }

  // Waits of the clock besides those of the toasts on screen, which each wait to go.
  int workWaits() { return clock.pendingWaits() - int(model->toasts()->toasts().size()); }

  // Workspaces the user also belongs to, besides "north".
  QList<WorkspaceSummary> otherWorkspaces;

  // Every toast shown since sign-in, oldest first, gone ones included.
  QStringList everyToast;
  QSet<QUuid> seenToasts;

  static QStringList ids(const QList<Mailbox> &rows) {
    QStringList out;
    for (const Mailbox &row : rows) {
      out << row.id;
    }
    return out;
  }
};

} // namespace vto::test
