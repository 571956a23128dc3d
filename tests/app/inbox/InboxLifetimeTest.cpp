/*
 * Ends the session, or destroys the whole model, while the store's work is waiting on an answer, a
 * job or the clock. Each of those tests then releases or advances what the work was waiting for
 * and checks that no request, toast or state change follows. The last test covers the notifier
 * being taken away between two updates.
 */
#include "InboxFixture.h"

namespace vto::test {
namespace inboxlifetimetest {

using namespace std::chrono_literals;

// A session that ends while the store's work waits: nothing of that work applies, and nothing
// touches the store after it went.
class InboxLifetimeTest : public InboxFixture {
protected:
  InboxThread thread(const QString &id) const { return *InboxThread::fromJson(threadJson(id)); }
};

// Both loads are answered only after the session ended. The list stays empty, the detail keeps its
// earlier subject, no sync time is set, and the dropped loads raise no toast.
TEST_F(InboxLifetimeTest, ASessionEndedMidLoadAppliesNothing) {
  signedIn();
  server.on("GET", threadsPath).json(200, pageJson({"t1"})).hold();
  server.on("GET", threadPath("t1")).json(200, detailJson("t1", {{"subject", "late"}})).hold();
  auto refreshing = inbox().refresh();
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  // end() leaves the session object in place, which is why inbox() can still be read below.
  model->session()->end();
  server.releaseAll();
  finish(std::move(refreshing));
  settle();
  EXPECT_TRUE(listIds().isEmpty());
  EXPECT_NE(inbox().detail().value()->thread.subject, "late");
  EXPECT_FALSE(inbox().syncedAt());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(InboxLifetimeTest, ASessionEndedMidWatchStopsTheWatch) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("POST", threadPath("t1", "/reply"))
      .json(202, QJsonObject{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}});
  server.on("GET", jobPath("j1")).json(200, jobJson("failed"));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  // The reply itself is finished here; only the following of its job is left when the session
  // ends. If that went on, the failed job would bring an error toast and a read of the
  // conversation.
  EXPECT_TRUE(finish(inbox().sendReply(thread("t1"), "Hi", {}, {})));
  model->session()->end();
  settle();
  clock.advance(1s);
  settle();
  EXPECT_EQ(count("GET", threadPath("t1")), 0);
  EXPECT_EQ(toastMessages().size(), 1) << "only the sending toast";
}

TEST_F(InboxLifetimeTest, TheStoreGoingMidWaitLeavesNothingRunning) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("POST", threadPath("t1", "/draft")).json(202, QJsonObject{{"jobId", "j9"}});
  server.on("POST", pollPath).json(202, QJsonObject{{"jobId", "j1"}});
  server.on("GET", jobPath("j1")).json(200, jobJson("running"));
  // This pointer is for starting the work only and must not be used after the model is reset.
  InboxStore *store = &inbox();
  store->run([store](CancelToken cancel) {
    return store->askNewDraft(InboxThread::placeholder("t1"), cancel);
  });
  store->run([store](CancelToken cancel) { return store->checkAllMailboxes(cancel); });
  // Both toasts and the first job read show that the two pieces of work are under way before the
  // model goes.
  ASSERT_TRUE(
      waitUntil([&] { return count("GET", jobPath("j1")) == 1 && toastMessages().size() == 2; }));
  settle();
  // The app lets the session go: its stores go with it.
  model.reset();
  settle();
  // Ten seconds is past the four-second wait for a new draft, so a surviving wait would show up as
  // a read of t1.
  clock.advance(10s);
  settle();
  EXPECT_EQ(count("GET", threadPath("t1")), 0);
  EXPECT_EQ(count("GET", threadsPath), 0);
}

TEST_F(InboxLifetimeTest, TheNotifierIsAskedForAQuietPassOnlyWhenOneIsSet) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1"));
  ThreadPatch unread;
  unread.unread = true;
  finish(inbox().updateThread("t1", unread, std::nullopt));
  EXPECT_EQ(notifier.polls, QList<bool>{true});
  // Without a notifier the update still goes out, making two PATCH requests, while the recorded
  // passes stay at one.
  model->setNotifier(nullptr);
  finish(inbox().updateThread("t1", unread, std::nullopt));
  EXPECT_EQ(notifier.polls, QList<bool>{true});
  EXPECT_EQ(count("PATCH", threadPath("t1")), 2);
}

} // namespace inboxlifetimetest
} // namespace vto::test
