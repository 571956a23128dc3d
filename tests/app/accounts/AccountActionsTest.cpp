/*
 * Drives single-account actions of the accounts store (pause, resume, connection test, removal,
 * save, add) against a scripted HTTP server. Tests sign in, put a list into the store, script the
 * server's answers and then start an action. The outcome is read from the list rows, the detail
 * copies, the toasts and the count of requests sent. Answers have to be scripted before the action
 * that needs them, and tests that depend on a delay move the fixture's clock by hand.
 */
#include "AccountsFixture.h"

#include "models/mailboxes/MailboxConnectionIn.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace vto::test {
namespace accountactionstest {

// Ends in the id that the scripted verify answers return as jobId; if the two differed, the polls
// would miss this path.
const QByteArray jobPath = "/api/v1/w/north/jobs/j1";

QJsonArray two() {
  return {mailboxJson("m1", "ada@north.example", "active"),
          mailboxJson("m2", "kate@north.example", "paused", {{"pausedReason", "Paused by you"}})};
}

// Without lastError the key is absent rather than null, which is how the case without a reason
// gets its general text.
QJsonObject job(const QString &state, const std::optional<QString> &lastError = std::nullopt) {
  QJsonObject j{{"id", "j1"},
                {"kind", "verify"},
                {"state", state},
                {"attempts", 1},
                {"createdAt", "2026-03-02T09:00:00Z"}};
  if (lastError) {
    j.insert("lastError", *lastError);
  }
  return j;
}

class AccountActionsTest : public AccountsFixture {
protected:
  // Built anew from two() on each call, so it never shows what the store has changed since.
  Mailbox row(int index) const { return mailboxOf(two()[index].toObject()); }

  // Starts the pause without waiting for its end, because the test needs to look at the store
  // while the answer is held back.
  void pause(const Mailbox &m) {
    accounts().run([this, m](CancelToken c) { return accounts().pause(m, std::move(c)); });
  }
  qsizetype jobPolls() const { return count("GET", jobPath); }
};

TEST_F(AccountActionsTest, PauseShowsAtOnceSendsOnceAndGoesBackWhenRefused) {
  signedIn();
  holdList(two());
  serveList(two());
  // Holding the 500 keeps the request open, so the early change to paused can be seen before the
  // refusal undoes it.
  server.on("POST", mailboxPath("m1/pause")).reply(500).hold();

  pause(row(0));
  EXPECT_EQ(statuses().value("m1"), "paused") << "before the service answers";
  EXPECT_EQ(accounts().mailbox("m1")->pausedReason, QStringLiteral("Paused by you"));
  EXPECT_TRUE(accounts().busy().contains("m1"));
  // This copy still says active, so its status can't be what stops a second POST.
  pause(row(0)); // a second click while the first is out
  // The request must have reached the server before release(), or there is no held answer to let
  // go.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

  server.release();
  ASSERT_TRUE(waitUntil([&] { return accounts().busy().isEmpty(); }));
  EXPECT_EQ(statuses().value("m1"), "active");
  EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Couldn\u2019t pause ada@north.example. ") +
                                         APIError::server(500).userMessage()});
  EXPECT_EQ(count("POST", mailboxPath("m1/pause")), 1);
  // holdList() adds no GET to this count, so the one seen here is the reload.
  EXPECT_EQ(count("GET", mailboxesPath), 1) << "the list is reloaded after the answer";
}

TEST_F(AccountActionsTest, AResumeTakesTheAnswerIntoTheRowAndAHeldDetailCopy) {
  signedIn();
  holdList(two());
  serveList(two());
  server.on("GET", mailboxPath("m2")).json(200, two()[1].toObject());
  // Puts m2 into details() first, so that the resume has a detail copy to update beside the list
  // row.
  ASSERT_TRUE(finish(accounts().loadMailbox("m2")));
  // The answer says verifying, neither the old paused nor a guessed active, so the status checked
  // below has to come from it.
  server.on("POST", mailboxPath("m2/resume"))
      .json(200, mailboxJson("m2", "kate@north.example", "verifying"));

  finish(accounts().resume(row(1)));
  EXPECT_EQ(accounts().details().value("m2").status, MailboxStatus::verifying)
      << "an open account page follows";
  EXPECT_EQ(toastMessages(), QStringList{QStringLiteral(
                                 "kate@north.example resumed. Checking the connection\u2026")});
  EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::success);
}

TEST_F(AccountActionsTest, AConnectionTestSaysHowItsJobEnded) {
  struct Case {
    const char *name;
    QJsonObject job;
    QStringList toasts;
  };
  const Case cases[] = {
      {"done", job("done"), {"Testing ada@north.example\u2026", "ada@north.example connected"}},
      {"failed without a reason",
       job("failed"),
       {"Testing ada@north.example\u2026", "ada@north.example: the connection check failed"}},
      {"failed with one",
       job("dead", QStringLiteral("535 bad login")),
       {"Testing ada@north.example\u2026", "ada@north.example: 535 bad login"}},
  };
  signedIn();
  holdList(two());
  serveList(two());
  server.on("POST", mailboxPath("m1/verify")).json(202, QJsonObject{{"jobId", "j1"}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", jobPath).json(200, c.job);
    finish(accounts().testConnection(row(0)));
    // Toasts of earlier cases can still be listed, so only the last two are compared.
    const QStringList shown = toastMessages();
    EXPECT_EQ(shown.mid(shown.size() - 2), c.toasts);
  }
}

TEST_F(AccountActionsTest, AJobThatNeverEndsShowsOnlyTheTestingToast) {
  signedIn();
  holdList(two());
  serveList(two());
  server.on("POST", mailboxPath("m1/verify")).json(202, QJsonObject{{"jobId", "j1"}});
  server.on("GET", jobPath).json(200, job("running"));
  bool done = false;
  AccountsStore *store = &accounts();
  const Mailbox m1 = row(0);
  TaskHandle test = TaskHandle::start([store, m1, &done](CancelToken cancel) -> QCoro::Task<> {
    auto testing = store->testConnection(m1, cancel);
    co_await testing;
    done = true;
  });
  // The store gives up after 60 polls. The first three are followed by 600 ms each and the other
  // 57 by 1200 ms, so 1800 + 68400 = 70200 ms of clock time pass before it returns.
  for (qsizetype poll = 1; poll <= 60; ++poll) {
    // The clock may move only once the store is waiting on it; time advanced before the wait
    // begins would not count towards it, and the loop would stall.
    ASSERT_TRUE(waitUntil([&] { return jobPolls() == poll && workWaits() == 1; }));
    clock.advance(poll <= 3 ? Clock::Duration(600ms) : Clock::Duration(1200ms));
  }
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(everyToast, QStringList{"Testing ada@north.example\u2026"});
  EXPECT_EQ(count("GET", mailboxesPath), 1) << "the list is reloaded all the same";
}

TEST_F(AccountActionsTest, CancellingARemovalSendsNothingAndARemovalHasNoUndo) {
  signedIn();
  holdList(two());
  serveList(two());
  server.on("DELETE", mailboxPath("m1")).reply(204);
  // Starts as true, so the false expected after cancelling must have come from remove().
  bool removed = true;
  bool done = false;
  AccountsStore *store = &accounts();
  const Mailbox m1 = row(0);
  const auto remove = [store, m1, &removed, &done](CancelToken cancel) -> QCoro::Task<> {
    auto removing = store->remove(m1, cancel);
    removed = co_await removing;
    done = true;
  };
  TaskHandle asking = TaskHandle::start(remove);
  // remove() is suspended on the question here, and done can't turn true until it is answered.
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), QStringLiteral("Remove ada@north.example?"));
  answerConfirm(false);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_FALSE(removed);
  EXPECT_EQ(count("DELETE", mailboxPath("m1")), 0);

  // Without this reset the wait after the second answer would pass at once on the first run's
  // result.
  done = false;
  asking = TaskHandle::start(remove);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_TRUE(removed);
  EXPECT_EQ(toastMessages(), QStringList{"ada@north.example removed"});
  // A single removal offers no action on its toast, unlike a bulk removal, which offers Undo.
  EXPECT_FALSE(shownToasts().constLast().hasAction());
}

TEST_F(AccountActionsTest, SavesSendWhatChangedAndSayWhatTheFormShows) {
  signedIn();
  holdList(two());
  const Mailbox m1 = mailboxOf(
      mailboxJson("m1", "ada@north.example", "active", {{"trackingDomain", "old.example"}}));

  // save() returns nullopt on success and otherwise the text for the form. An empty patch counts
  // as success.
  EXPECT_EQ(finish(accounts().save(m1, MailboxPatch{})), std::nullopt) << "nothing to send";
  EXPECT_EQ(count("PATCH", mailboxPath("m1")), 0);

  // Same tracking domain: no check.
  MailboxPatch same;
  same.trackingDomain = QStringLiteral("old.example");
  // once() limits this answer to one PATCH, so each later save meets the answer scripted for it.
  server.on("PATCH", mailboxPath("m1")).json(200, mailboxJson("m1", "ada@north.example")).once();
  EXPECT_EQ(finish(accounts().save(m1, same)), std::nullopt);
  EXPECT_EQ(count("POST", mailboxPath("m1/tracking-domain/check")), 0);
  // The PATCH itself: a list reload may follow it at any moment.
  const auto &requests = server.requests();
  const auto patch = std::find_if(requests.crbegin(), requests.crend(), [](const auto &request) {
    return request.method == "PATCH" && request.path() == mailboxPath("m1");
  });
  ASSERT_NE(patch, requests.crend());
  // If-Match carries an entity tag, hence the version in double quotes.
  EXPECT_EQ(patch->header("If-Match"), "\"2\"");

  // A new one that is not pointed yet: the hint, then the saved toast.
  MailboxPatch moved;
  moved.trackingDomain = QStringLiteral("go.north.example");
  server.on("PATCH", mailboxPath("m1")).json(200, mailboxJson("m1", "ada@north.example")).once();
  server.on("POST", mailboxPath("m1/tracking-domain/check"))
      .json(200, QJsonObject{{"mailbox", mailboxJson("m1", "ada@north.example", "failed")},
                             {"check", QJsonObject{{"ok", false}, {"expected", "t.vantoro.io"}}}});
  // A domain that fails its check doesn't fail the save: the result is still nullopt, and the hint
  // is only a toast.
  EXPECT_EQ(finish(accounts().save(m1, moved)), std::nullopt);
  const QStringList shown = toastMessages();
  EXPECT_EQ(shown.mid(shown.size() - 2),
            (QStringList{"Point go.north.example at t.vantoro.io with a CNAME, then check again.",
                         "Settings saved"}));
  EXPECT_EQ(accounts().details().value("m1").status, MailboxStatus::failed)
      << "the check's copy is the saved one";

  // A stale version, by status alone: the latest copy is fetched and the form says so.
  for (int status : {409, 412}) {
    SCOPED_TRACE(status);
    server.on("PATCH", mailboxPath("m1")).reply(status).once();
    server.on("GET", mailboxPath("m1"))
        .json(200, mailboxJson("m1", "ada@north.example", "active", {{"version", 7}}))
        .once();
    // The refused PATCH leads to a GET, whose version 7 must land in both the detail copy and the
    // list row.
    const auto text = finish(accounts().save(m1, moved));
    EXPECT_EQ(text, QStringLiteral("Someone changed this account meanwhile. The form shows the "
                                   "latest values; make your change again."));
    EXPECT_EQ(accounts().details().value("m1").version, 7);
    EXPECT_EQ(accounts().mailbox("m1")->version, 7);
  }
}

TEST_F(AccountActionsTest, AnAddAlreadyListedIsNotDoubledAndTheListReloadsLater) {
  signedIn();
  holdList(two());
  serveList(two());
  // Answers with m1, which the held list already has, so the store must match it by id instead of
  // appending a third row.
  server.on("POST", mailboxesPath).json(201, two()[0].toObject());
  NewMailboxBody body;
  body.address = QStringLiteral("ada@north.example");
  body.connection = MailboxConnectionIn::googleDwd();
  const auto added = finish(accounts().addMailbox(body));
  ASSERT_TRUE(added);
  EXPECT_EQ(statuses().size(), 2) << "not doubled";
  EXPECT_EQ(toastMessages(), QStringList{"ada@north.example added. Checking the connection\u2026"});
  EXPECT_EQ(count("GET", mailboxesPath), 0);
  ASSERT_TRUE(waitUntil([&] { return workWaits() == 1; }));
  // The reload is due 6000 ms after the add: none at 5999 ms, one GET once the last millisecond
  // has passed.
  clock.advance(5999ms);
  EXPECT_EQ(count("GET", mailboxesPath), 0);
  clock.advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return count("GET", mailboxesPath) == 1; }));
}

TEST_F(AccountActionsTest, WorkOfAStoreWhoseSessionWentSendsNothing) {
  signedIn();
  holdList(two());
  accounts().setSession(nullptr);
  finish(accounts().pause(row(0)));
  finish(accounts().testConnection(row(0)));
  // The same empty patch gives nullopt when signed in, so the session is checked before the patch
  // is found empty.
  EXPECT_EQ(finish(accounts().save(row(0), MailboxPatch{})), QStringLiteral("Not signed in."));
  EXPECT_EQ(statuses().value("m1"), "active");
  // The total equals the sign-in requests, so nothing else went out, however many of those there
  // were.
  EXPECT_EQ(serviceRequests(), count("GET", "/api/v1/auth/me"));
}

} // namespace accountactionstest
} // namespace vto::test
