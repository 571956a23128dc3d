/*
 * Builds campaign answers as JSON, starts a signed-in app over the test server and gives tests
 * short ways to read the store and the confirmation dialog. A test either serves rows with
 * serveList, so that the store fetches them, or puts them straight in the store with holdList.
 * signedIn has to run first: the helpers that reach the store or the dialog go through the model
 * and session it starts.
 */
#pragma once

#include "core/AppFixture.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignsPageStore.h"
#include "core/Router.h"

#include "design/controls/TextBlock.h"
#include "models/campaigns/Campaign.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QJsonArray>

namespace vto::test {

inline const QByteArray campaignsPath = "/api/v1/w/north/campaigns";

inline QByteArray campaignPath(const QByteArray &tail) {
  return campaignsPath + '/' + tail;
}

// One row of the campaign list as the service sends it.
inline QJsonObject summaryJson(const QString &id, const QString &name, const QString &status,
                               const QJsonObject &extra = {}) {
  QJsonObject row{{"id", id},      {"name", name}, {"status", status},
                  {"senders", 2},  {"steps", 3},   {"leads", 8},
                  {"done", 5},     {"sent", 120},  {"replied", 1},
                  {"positive", 0}, {"bounced", 0}, {"createdAt", "2026-03-02T09:00:00Z"},
                  {"version", 3}};
  // insert replaces the value of a key that is already there, so extra can override a default as
  // well as add a field such as tags.
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    row.insert(it.key(), it.value());
  }
  return row;
}

inline QJsonObject listJson(const QJsonArray &items) {
  return {{"items", items}};
}

inline QJsonObject campaignJson(const QString &id, const QString &name, const QString &status,
                                const QJsonObject &extra = {}) {
  // The version differs from the 3 in summaryJson, so a test can tell whether a held row took its
  // version from an action's answer.
  QJsonObject campaign{{"id", id}, {"name", name}, {"status", status}, {"version", 4}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    campaign.insert(it.key(), it.value());
  }
  return campaign;
}

// The parsed result is dereferenced without a check, so json must hold a summary that parses.
inline CampaignSummary summary(const QJsonObject &json) {
  return *CampaignSummary::fromJson(json);
}

// A signed-in user in the workspace "north" with the given role, over the test server.
class CampaignListFixture : public AppFixture {
protected:
  AppModel &signedIn(const Role &role = Role::owner) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    seed(session({north}, north.slug));
    // The session check gets no answer, so the seeded session alone has to bring the app to
    // signedIn.
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_TRUE(app.session());
    return app;
  }

  CampaignListStore &campaigns() const {
    return *CampaignsPageStore::of(*model->session())->list();
  }

  void serveList(const QJsonArray &items) {
    server.on("GET", campaignsPath).json(200, listJson(items));
  }

  // Puts a list in the store as a load would.
  void holdList(const QJsonArray &items) {
    campaigns().list().set(*CampaignList::fromJson(listJson(items)));
  }

  // Requests that reached the campaigns, in any way.
  qsizetype campaignRequests() const {
    // path() leaves out the query, and the prefix takes in the list, single campaigns and their
    // actions alike.
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &r) { return r.path().startsWith(campaignsPath); });
  }

  // Runs the store's work to its end.
  template <typename Task> void finish(Task task) { QCoro::waitFor(std::move(task)); }

  // The confirmation on screen, answered.
  bool confirmShown() const { return model->overlays()->awaitsAnswer(); }
  QString confirmTitle() const { return model->overlays()->modal()->title; }
  QString confirmBody() const {
    // A modal whose content is not a TextBlock gives an empty string, which then fails the
    // comparison in the test.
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

  // Statuses of the held live list, by id.
  QMap<QString, QString> statuses() const {
    // Stays empty while the store holds no live list, so a missing id reads as an empty status.
    QMap<QString, QString> out;
    if (const CampaignList *list = campaigns().list().value()) {
      for (const auto &item : list->items) {
        out.insert(item.id, item.status.rawValue);
      }
    }
    return out;
  }
};

} // namespace vto::test
