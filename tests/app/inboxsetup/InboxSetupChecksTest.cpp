/*
 * Checks how the setup store caches the DNS checks of a domain within a run. Each pair of run and
 * domain is a key with its last good answer, the time of that answer and a failure mark. The tests
 * load checks through a scripted server, move the clock by hand and count the requests, since a
 * load that is refused as too early shows only by sending nothing. They also cover failures,
 * cancelling and the flush of a full cache.
 */
#include "InboxSetupFixture.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace vto::test {
namespace inboxsetupcheckstest {

using namespace std::chrono_literals;

class InboxSetupChecksTest : public InboxSetupFixture {
protected:
  qsizetype checksSent(const QByteArray &run = "run1", const QByteArray &domain = "a.com") const {
    return count("GET", setupChecksPath(run, domain));
  }
  // `mx` marks the answer, so a test can tell a newer one from the one held before.
  void serveChecks(const QByteArray &run = "run1", const QByteArray &domain = "a.com",
                   bool mx = true) {
    server.on("GET", setupChecksPath(run, domain))
        .json(200, domainChecks(QString::fromUtf8(domain), mx).toJson());
  }
  void check(bool force, const QString &run = "run1", const QString &domain = "a.com") {
    finish(setup().loadChecks(run, domain, force));
  }
};

TEST_F(InboxSetupChecksTest, TheFreshnessAndInFlightRules) {
  signedIn();
  struct Case {
    const char *name;
    std::chrono::milliseconds after; // since the good answer
    bool force;
    bool sends;
  };
  // An answer is fresh while it is younger than 30 s: at 29.999 s nothing is sent, at exactly 30 s
  // a request goes out. A forced check ignores the age, even at 0 s.
  const Case cases[] = {
      {"unforced at 29 s", 29s, false, false}, {"unforced at 29.999 s", 29999ms, false, false},
      {"unforced at 30 s", 30s, false, true},  {"forced at 1 s", 1s, true, true},
      {"forced at once", 0s, true, true},
  };
  int index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a run of its own, so no answer from an earlier case can count as fresh.
    const QString run = QStringLiteral("fresh%1").arg(index++);
    const QByteArray path = setupChecksPath(run.toUtf8(), "a.com");
    server.on("GET", path).json(200, domainChecks("a.com").toJson());
    finish(setup().loadChecks(run, "a.com", false));
    ASSERT_EQ(count("GET", path), 1);
    ASSERT_EQ(setup().checkedAt(run, "a.com"), clock.now());
    clock.advance(c.after);
    finish(setup().loadChecks(run, "a.com", c.force));
    EXPECT_EQ(count("GET", path), c.sends ? 2 : 1);
  }

  // A time in the future counts as fresh.
  serveChecks();
  check(false);
  // The clock goes back an hour, which puts the held answer 3600 s ahead of now. A negative age is
  // below 30 s, so nothing is sent.
  clock.setNow(clock.now().addSecs(-3600));
  check(false);
  EXPECT_EQ(checksSent(), 1);

  // One request per key at a time, forced or not.
  server.on("GET", setupChecksPath("run2", "a.com"))
      .json(200, domainChecks("a.com").toJson())
      .hold();
  TaskHandle first =
      TaskHandle::start([this] { return setup().loadChecks("run2", "a.com", false); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(setup().checking().contains(SetupCheckKey{"run2", "a.com"}));
  // Both calls end while the first request is still held: they neither send their own nor wait for
  // its answer. Force overrides the age rule but not this one.
  check(false, "run2");
  check(true, "run2");
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_EQ(checksSent("run2"), 1);
  EXPECT_TRUE(setup().checking().isEmpty());
}

TEST_F(InboxSetupChecksTest, AFailureKeepsTheOlderAnswerAndNeverToasts) {
  signedIn();
  serveChecks("run1", "a.com", true);
  check(false);
  EXPECT_FALSE(setup().checkFailed("run1", "a.com"));
  const std::optional<QDateTime> goodAt = setup().checkedAt("run1", "a.com");

  // Created after the good answer, so the single signal counted below belongs to the failure.
  QSignalSpy errors(&setup(), &InboxSetupStore::checksErrorChanged);
  server.on("GET", setupChecksPath("run1", "a.com")).reply(500).once();
  check(true);
  EXPECT_TRUE(setup().checkFailed("run1", "a.com"));
  ASSERT_TRUE(setup().checkResult("run1", "a.com"));
  EXPECT_EQ(setup().checkResult("run1", "a.com")->dns.mx, true) << "the older answer stays";
  // A failure must not renew the time, or an old answer would pass for a fresh one.
  EXPECT_EQ(setup().checkedAt("run1", "a.com"), goodAt);
  EXPECT_EQ(errors.size(), 1);

  serveChecks("run1", "a.com", false);
  check(true);
  // The next good answer clears the failure mark and replaces the result.
  EXPECT_FALSE(setup().checkFailed("run1", "a.com"));
  EXPECT_EQ(setup().checkResult("run1", "a.com")->dns.mx, false);

  // A failure with no earlier answer.
  server.on("GET", setupChecksPath("run1", "b.com")).reply(500);
  check(false, "run1", "b.com");
  EXPECT_TRUE(setup().checkFailed("run1", "b.com"));
  EXPECT_FALSE(setup().checkResult("run1", "b.com"));
  EXPECT_TRUE(toastMessages().isEmpty());

  // A cancelled check leaves no trace.
  server.on("GET", setupChecksPath("run1", "c.com")).stall();
  TaskHandle cancelled = TaskHandle::start([this](CancelToken cancel) {
    return setup().loadChecks("run1", "c.com", false, std::move(cancel));
  });
  // Cancelling waits until the request is out, so that it hits a check in flight and not one still
  // to start.
  ASSERT_TRUE(waitUntil([&] { return checksSent("run1", "c.com") == 1; }));
  cancelled.cancel();
  ASSERT_TRUE(waitUntil([&] { return !cancelled.isRunning(); }));
  EXPECT_FALSE(setup().checksError().contains(SetupCheckKey{"run1", "c.com"}));
  EXPECT_TRUE(setup().checking().isEmpty());
}

// After a failure an unforced check is measured from the last good answer alone: at once
// when there is none or it is 30 s old, refused while it is younger.
TEST_F(InboxSetupChecksTest, AfterAFailureOnlyTheLastGoodAnswerHoldsAnUnforcedCheckBack) {
  signedIn();
  server.on("GET", setupChecksPath("run1", "a.com")).reply(500);
  check(false);
  ASSERT_EQ(checksSent(), 1);
  // The clock stands still here, so no delay after a failure can be what lets these three go out.
  for (int i = 2; i <= 4; ++i) {
    check(false);
    EXPECT_EQ(checksSent(), i) << "no good answer held: at once, failure " << i - 1;
  }

  serveChecks();
  check(false);
  ASSERT_FALSE(setup().checkFailed("run1", "a.com"));
  server.on("GET", setupChecksPath("run1", "a.com")).reply(500);
  clock.advance(30s);
  check(false);
  ASSERT_TRUE(setup().checkFailed("run1", "a.com"));
  const qsizetype failed = checksSent();
  check(false);
  EXPECT_EQ(checksSent(), failed + 1) << "the good answer is 30 s old: at once";

  // Counted from here, the forced good answer is request 1 and the forced failure at 10 s is
  // request 2. At 10 + 19 = 29 s nothing goes out, and at 30 s request 3 does. The failure at 10 s
  // does not start a new wait.
  const qsizetype before = checksSent();
  serveChecks();
  check(true);
  server.on("GET", setupChecksPath("run1", "a.com")).reply(500);
  clock.advance(10s);
  check(true);
  ASSERT_TRUE(setup().checkFailed("run1", "a.com"));
  clock.advance(19s);
  check(false);
  EXPECT_EQ(checksSent(), before + 2) << "29 s after the good answer: refused";
  clock.advance(1s);
  check(false);
  EXPECT_EQ(checksSent(), before + 3) << "30 s after it";
}

// The cache is emptied when a good answer arrives while 100 are held, even if its key is among
// them; only that answer remains. With 99 held the new one simply makes 100.
TEST_F(InboxSetupChecksTest, AtAHundredKeysTheNextGoodAnswerFlushesTheCache) {
  signedIn();
  struct Case {
    const char *name;
    int held;
    QString nextDomain;
    qsizetype after;
  };
  const Case cases[] = {
      {"100 keys and a new one", 100, "new.com", 1},
      {"100 keys and a held one", 100, "d0.com", 1},
      {"99 keys and a new one", 99, "new.com", 100},
  };
  // Answers each address that has no reply of its own, taking the domain from the last part of the
  // path.
  server.otherwise().respond([](const RecordedRequest &request) {
    ScriptedReply reply;
    const QString domain = QString::fromUtf8(request.path().split('/').constLast());
    reply.body = QJsonDocument(domainChecks(domain).toJson()).toJson();
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
  });
  int index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the cache, so that each case starts counting from zero keys.
    setup().trimCaches();
    const QString run = QStringLiteral("r%1").arg(index++);
    // A failed key sits in the failure map alone.
    server.on("GET", setupChecksPath(run.toUtf8(), "fail.com")).reply(500);
    check(false, run, QStringLiteral("fail.com"));
    for (int i = 0; i < c.held; ++i) {
      check(false, run, QStringLiteral("d%1.com").arg(i));
    }
    ASSERT_EQ(setup().checks().size(), c.held);
    // Successful checks have an entry in the failure map too, so it holds one more than the
    // answers, for fail.com.
    ASSERT_EQ(setup().checksError().size(), c.held + 1);
    // Forced, because d0.com was answered a moment ago and an unforced check would be refused as
    // fresh.
    check(true, run, c.nextDomain);
    EXPECT_EQ(setup().checks().size(), c.after);
    EXPECT_EQ(setup().checksAt().size(), c.after);
    // A flush clears the failure map as well and leaves 1 entry; without one there are 100 + 1,
    // with fail.com still among them.
    EXPECT_EQ(setup().checksError().size(), c.after == 1 ? 1 : c.after + 1);
    EXPECT_TRUE(setup().checkResult(run, c.nextDomain));
    EXPECT_FALSE(setup().checkFailed(run, c.nextDomain));
  }

  // The same domain in two runs: two keys.
  setup().trimCaches();
  check(false, "runA", "same.com");
  check(false, "runB", "same.com");
  EXPECT_EQ(setup().checks().size(), 2);
}

} // namespace inboxsetupcheckstest
} // namespace vto::test
