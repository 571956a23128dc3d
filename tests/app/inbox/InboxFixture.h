/*
 * Provides the JSON, paths and signed-in app that the inbox tests share. The builders give default
 * objects that serve both as server answers and as input for the models' fromJson, and several
 * take overrides. InboxFixture starts the app with a seeded workspace and a recording notifier;
 * signedIn() has to run before inbox() and the helpers built on it. Those helpers read what the
 * store holds and the server received, or drive the event loop and the test clock until the
 * store's work has moved on.
 */
#pragma once

#include "core/AppFixture.h"

#include "core/Router.h"
#include "core/ports/NotifierPort.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"

#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadPage.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>

namespace vto::test {

// The paths below are built from this one during initialisation, so it has to stay above them.
inline const QByteArray northPath = "/api/v1/w/north";
inline const QByteArray threadsPath = northPath + "/inbox/threads";
inline const QByteArray labelsPath = northPath + "/reply-labels";
inline const QByteArray pollPath = northPath + "/inbox/poll";

// `tail` brings its own slash: "t1" with "/reply" ends in "/inbox/threads/t1/reply".
inline QByteArray threadPath(const QByteArray &id, const QByteArray &tail = {}) {
  return threadsPath + '/' + id + tail;
}
inline QByteArray draftPath(const QByteArray &id, const QByteArray &tail) {
  return northPath + "/inbox/drafts/" + id + tail;
}
inline QByteArray jobPath(const QByteArray &id) {
  return northPath + "/jobs/" + id;
}

// Keys in `extra` win over those in `base`, so {"status": "archived"} replaces the default "open".
// The merge is shallow: a nested object is replaced whole.
inline QJsonObject merged(QJsonObject base, const QJsonObject &extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    base.insert(it.key(), it.value());
  }
  return base;
}

// One thread as the service sends it.
inline QJsonObject threadJson(const QString &id, const QJsonObject &extra = {}) {
  return merged({{"id", id},
                 {"mailboxId", "m1"},
                 {"mailboxAddress", "sales@north.io"},
                 {"contactAddress", id + "@contact.io"},
                 {"subject", "Re: " + id},
                 {"kind", "reply"},
                 {"status", "open"},
                 {"unread", false},
                 {"messageCount", 2},
                 {"pendingDrafts", 0},
                 {"followupsSent", 0},
                 {"humanTookOver", false},
                 {"createdAt", "2026-03-01T09:00:00Z"}},
                extra);
}

// `extra` goes into each item alike. Without a cursor the nextCursor key is left out, not sent as
// null.
inline QJsonObject pageJson(const QStringList &ids, const std::optional<QString> &cursor = {},
                            const QJsonObject &extra = {}) {
  QJsonArray items;
  for (const QString &id : ids) {
    items.append(threadJson(id, extra));
  }
  QJsonObject page{{"items", items}};
  if (cursor) {
    page.insert("nextCursor", *cursor);
  }
  return page;
}

// threadId is "t1" whatever the id, also for a draft placed in the detail of another thread.
inline QJsonObject draftJson(const QString &id, const QString &status = "pending") {
  return {{"id", id}, {"threadId", "t1"}, {"kind", "reply"}, {"body", "Hi"}, {"status", status}};
}

// `thread` holds overrides for threadJson, not a whole thread.
inline QJsonObject detailJson(const QString &id, const QJsonObject &thread = {},
                              const QJsonArray &drafts = {}) {
  return {{"thread", threadJson(id, thread)}, {"messages", QJsonArray{}}, {"drafts", drafts}};
}

// The id stays "j1", so a test that follows a job has to register this answer under jobPath("j1").
inline QJsonObject jobJson(const QString &state, const std::optional<QString> &lastError = {}) {
  QJsonObject job{
      {"id", "j1"}, {"kind", "send"}, {"state", state}, {"attempts", 1}, {"createdAt", "x"}};
  if (lastError) {
    job.insert("lastError", *lastError);
  }
  return job;
}

// A body that is empty or not valid JSON gives an empty object too. Tests that need the exact text
// "{}" compare `body` itself.
inline QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

// Counts the passes it was asked for, with their quiet flag.
class RecordingNotifier final : public NotifierPort {
public:
  QCoro::Task<> poll(bool quiet) override {
    polls.append(quiet);
    co_return;
  }
  // One entry per pass in the order asked, true for a quiet one. An empty list means no pass since
  // the last clear.
  QList<bool> polls;
};

// A signed-in user in the workspace "north" with the given role, over the test server, with a
// notifier that records its passes.
class InboxFixture : public AppFixture {
protected:
  AppModel &signedIn(const Role &role = Role::owner) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    // The session and the route have to be in place before start(), which is expected to come up
    // signed in from them.
    seed(session({north}, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_TRUE(app.session());
    app.setNotifier(&notifier);
    return app;
  }

  // Goes through the current session, so it needs signedIn() first and can't be called once the
  // model is gone. Fetch it anew instead of keeping the reference across such a change.
  InboxStore &inbox() const { return *InboxPageStores::of(*model->session())->inbox(); }

  // Puts a page in the list as a load would.
  void holdPage(const QJsonObject &page) { inbox().threads().set(*ThreadPage::fromJson(page)); }

  // Runs the store's work to its end.
  template <typename Task> auto finish(Task task) { return QCoro::waitFor(std::move(task)); }

  // Requests of `method` to `path`, in arrival order.
  QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const {
    QList<RecordedRequest> out;
    for (const auto &request : server.requests()) {
      if (request.method == method && request.path() == path) {
        out.append(request);
      }
    }
    return out;
  }

  // Ids of the held list, in order.
  QStringList listIds() const {
    // A list that was never loaded and a loaded one without items both give an empty result.
    QStringList ids;
    if (const ThreadPage *page = inbox().threads().value()) {
      for (const InboxThread &item : page->items) {
        ids << item.id;
      }
    }
    return ids;
  }

  // Gives a copy, so the result stays usable after the list is replaced. It has no value if the id
  // is not listed.
  std::optional<InboxThread> listed(const QString &id) const {
    if (const ThreadPage *page = inbox().threads().value()) {
      for (const InboxThread &item : page->items) {
        if (item.id == id) {
          return item;
        }
      }
    }
    return std::nullopt;
  }

  std::optional<QString> shownThread() const {
    const ThreadDetail *detail = inbox().detail().value();
    return detail ? std::optional(detail->thread.id) : std::nullopt;
  }

  // Lets every queued resumption run.
  static void settle() {
    // Several passes are made because work resumed in one pass can queue more for the next. The
    // test clock is not moved, so timed waits stay pending.
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // Lets the job waiter poll across its pauses until `done`; each advance ends the pause armed
  // before it, and a pause armed after it is ended by the next one.
  void runJobPolls(const QByteArray &job, const std::function<bool()> &done) {
    // `seen` is the number of job reads already dealt with. From 0, the first read makes the count
    // 1, settle lets the pause after it be armed, and the advance of 1200 ms ends that pause. A
    // step without a new read just moves the clock again. The limit of 600 steps keeps an unmet
    // condition from looping forever, so callers check the outcome themselves.
    qsizetype seen = 0;
    for (int step = 0; step < 600 && !done(); ++step) {
      (void)waitUntil([&] { return count("GET", jobPath(job)) > seen || done(); }, 300);
      seen = count("GET", jobPath(job));
      settle();
      clock.advance(std::chrono::milliseconds(1200));
    }
  }

  void clearToasts() {
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
  }

  QList<Toasts::Toast::Tone> toastTones() const {
    QList<Toasts::Toast::Tone> tones;
    for (const Toasts::Toast &toast : shownToasts()) {
      tones << toast.tone;
    }
    return tones;
  }

  // The app is given a pointer to this member, so a test can read and clear the passes directly.
  RecordingNotifier notifier;
};

} // namespace vto::test
