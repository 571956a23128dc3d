#pragma once

#include "inbox/InboxFixture.h"

#include "inbox/drafts/DraftsStore.h"

#include "core/WorkspaceSession.h"

namespace vto::test {

inline const QByteArray draftsPath = northPath + "/inbox/drafts";
inline const QByteArray trainingPath = northPath + "/setter/training";

// The thread a queued draft answers.
inline QString threadOf(const QString &draftId) {
  return "t-" + draftId;
}

// One queue entry as the service sends it: the draft's keys and its thread.
inline QJsonObject reviewJson(const QString &id, const QJsonObject &extra = {}) {
  return merged({{"id", id},
                 {"threadId", threadOf(id)},
                 {"kind", "reply"},
                 {"body", "Hello " + id},
                 {"status", "pending"},
                 {"thread", threadJson(threadOf(id))}},
                extra);
}

inline QJsonObject queueJson(const QStringList &ids) {
  QJsonArray items;
  for (const QString &id : ids) {
    items.append(reviewJson(id));
  }
  return {{"items", items}};
}

inline QJsonObject trainingJson(qint64 total = 0) {
  return {{"reviewed", total},
          {"matched", 0},
          {"window", 20},
          {"target", 18},
          {"record", QJsonObject{{"total", total},
                                 {"asWritten", 0},
                                 {"edited", 0},
                                 {"picked", 0},
                                 {"skipped", 0},
                                 {"rules", 0},
                                 {"fromYou", 0},
                                 {"usedIn", 0}}}};
}

inline QJsonObject messageJson(const QString &id, const QString &direction) {
  return {{"id", id}, {"direction", direction}, {"state", "sent"}, {"body", id}, {"at", "x"}};
}

inline QJsonObject versionsJson(const QString &id) {
  return {{"versions",
           QJsonArray{
               QJsonObject{{"style", "casual"}, {"label", "Super casual"}, {"body", "Hey " + id}},
               QJsonObject{
                   {"style", "professional"}, {"label", "Professional"}, {"body", "Dear " + id}}}}};
}

// A signed-in user whose drafts store has loaded a queue, every route of it answered.
class DraftsFixture : public InboxFixture {
protected:
  DraftsStore &drafts() const { return *InboxPageStores::of(*model->session())->drafts(); }
  WorkspaceSession &workspaceSession() const { return *model->session(); }

  // Answers the queue, the training numbers, and each draft's thread, versions, reviews and
  // training result.
  void serve(const QStringList &ids) {
    server.on("GET", draftsPath).json(200, queueJson(ids));
    server.on("GET", trainingPath).json(200, trainingJson());
    for (const QString &id : ids) {
      const QByteArray key = id.toUtf8();
      const QJsonObject draft = draftJson(id);
      server.on("GET", threadPath(threadOf(id).toUtf8())).json(200, detailJson(threadOf(id)));
      server.on("POST", draftPath(key, "/versions")).json(200, versionsJson(id));
      server.on("POST", draftPath(key, "/approve"))
          .json(200, QJsonObject{{"draft", draft}, {"jobId", "j1"}});
      server.on("POST", draftPath(key, "/reject")).json(200, draft);
      server.on("POST", draftPath(key, "/undo-approve")).json(200, draft);
      server.on("POST", draftPath(key, "/restore")).json(200, draft);
      server.on("GET", draftPath(key, "/training")).json(200, QJsonObject{{"done", true}});
    }
  }

  void loadQueue(const QStringList &ids, const Role &role = Role::owner) {
    signedIn(role);
    serve(ids);
    finish(drafts().load());
    // The fetches ahead run in the background: the current and the next conversation, and the
    // current draft's versions for members.
    const QList<ReviewDraft> shown = drafts().visible();
    if (!shown.isEmpty()) {
      const QString next = shown[shown.size() > 1 ? 1 : 0].draft.threadId;
      const bool member = role.atLeast(Role::member);
      EXPECT_TRUE(waitUntil([&] {
        return drafts().threads().contains(shown[0].draft.threadId) &&
               drafts().threads().contains(next) &&
               (!member || drafts().versions().contains(shown[0].draft.id));
      }));
    }
    settle();
    clearToasts();
    notifier.polls.clear();
  }

  std::optional<QString> currentId() const {
    const ReviewDraft *shown = drafts().current();
    return shown ? std::optional(shown->draft.id) : std::nullopt;
  }

  QStringList visibleIds() const {
    QStringList ids;
    for (const ReviewDraft &item : drafts().visible()) {
      ids << item.draft.id;
    }
    return ids;
  }

  // Waits for the `n`th request of `method` to `path`.
  [[nodiscard]] bool waitForCount(const QByteArray &method, const QByteArray &path, qsizetype n) {
    const bool reached = waitUntil([&] { return count(method, path) >= n; });
    settle();
    return reached;
  }

  // Runs the chain's requests that are answered at once to their end.
  void drain() {
    for (int i = 0; i < 5; ++i) {
      (void)waitUntil([] { return false; }, 30);
      settle();
    }
  }

  // Paths of the review requests the service saw, in order.
  QList<QByteArray> reviewRequests() const {
    QList<QByteArray> out;
    for (const auto &request : server.requests()) {
      if (request.method == "POST" && request.path().startsWith(draftsPath) &&
          !request.path().endsWith("/versions")) {
        out << request.path().mid(draftsPath.size() + 1) + ' ' + request.body;
      }
    }
    return out;
  }
};

} // namespace vto::test
