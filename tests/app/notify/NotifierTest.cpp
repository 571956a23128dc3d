#include "notify/NotifierFixture.h"

#include "core/AppDelegate.h"
#include "core/Router.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace notifiertest {

using namespace std::chrono_literals;

// Spelled out in full, not built from the Notifier's prefix constants that the fixture uses for
// clearing. The stored names outlive a run of the app, so a changed prefix should show up here.
const QString northSince = QStringLiteral("vto-notify-since-north");
const QString northNotified = QStringLiteral("vto-notified-north");
const QString northFailed = QStringLiteral("vto-failed-accounts-north");

class NotifierTest : public NotifierFixture {
protected:
  // The first pass only takes the baseline; the clock then moves on, so that replies that
  // arrive afterwards are fresh.
  void baseline() {
    // With the fixture's clock the baseline falls at 12:00 and the time becomes 12:02.
    // freshReply's default of one minute ago then gives 12:01, which is after the baseline and so
    // counts as new.
    pass();
    clock.advance(2min);
  }

  // The last launcher count signal: its count, and whether it shows.
  std::pair<qint64, bool> lastBadge() const {
    // A count of -1 can't be confused with a real signal, so a test that expects {0, false} also
    // proves that a signal was sent.
    if (desktop->badges.isEmpty()) {
      return {-1, false};
    }
    const QVariantMap &badge = desktop->badges.constLast();
    return {badge.value("count").toLongLong(), badge.value("count-visible").toBool()};
  }
};

// Replies that waited before the first look are counted but not announced. All ten appear in
// waiting() and on the launcher, while the stored moment becomes the pass's own time and no reply
// keys are written.
TEST_F(NotifierTest, TheFirstCheckOfAWorkspaceOnlyTakesItsBaseline) {
  for (int i = 0; i < 10; ++i) {
    waiting["north"]["interested"] << freshReply(QStringLiteral("t%1").arg(i));
  }
  touch("north");
  pass();

  EXPECT_TRUE(desktop->shown.isEmpty());
  EXPECT_EQ(StandardDefaults::value(northSince).toDateTime(), clock.now());
  EXPECT_FALSE(StandardDefaults::contains(northNotified));
  EXPECT_EQ(notifier.waiting(), 10);
  EXPECT_EQ(lastBadge(), std::make_pair(qint64(10), true));
}

TEST_F(NotifierTest, UpToThreeFreshRepliesShowOneByOneAndFourOrMoreAsOneSummary) {
  struct Shown {
    QString summary;
    QString body;
  };
  struct Case {
    const char *name;
    // Each reply's id and what it carries besides.
    QList<std::pair<QString, QJsonObject>> threads;
    QList<Shown> shown;
  };
  // The three replies cover the fallbacks. Without a contact name the address is the title,
  // without a label the subtitle is the workspace name alone, and without a snippet the body reads
  // "New reply". This server does not announce body-markup, so the snippet with tags arrives
  // unescaped.
  const Case cases[] = {
      {"three",
       {{"a", {{"contactName", "Ann"}, {"label", "interested"}, {"snippet", "Sounds good"}}},
        {"b", {{"snippet", "Hi <b>there</b> & more"}}},
        {"c", {{"label", "won"}}}},
       {{"Ann", "Interested \u00b7 North & Co\nSounds good"},
        {"b@contact.io", "North & Co\nHi <b>there</b> & more"},
        {"c@contact.io", "Won \u00b7 North & Co\nNew reply"}}},
      {"four",
       {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}},
       {{"North & Co", "4 new positive replies"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a true first look. The stored moment and keys are removed, and stop clears
    // what the notifier holds in memory; with either left over, baseline would not start from
    // nothing.
    StandardDefaults::remove(northSince);
    StandardDefaults::remove(northNotified);
    notifier.stop();
    waiting.clear();
    desktop->shown.clear();
    baseline();

    for (const auto &[id, extra] : c.threads) {
      // The replies are filed under "won", one of north's two positive labels, whatever label they
      // carry. The list decides that they are found, and the label in `extra` shows up in the
      // text.
      waiting["north"]["won"] << freshReply(id, 1, extra);
    }
    touch("north");
    pass();

    ASSERT_EQ(desktop->shown.size(), c.shown.size());
    for (qsizetype i = 0; i < c.shown.size(); ++i) {
      const auto &shown = desktop->shown.at(i);
      EXPECT_EQ(shown.summary, c.shown.at(i).summary);
      EXPECT_EQ(shown.body, c.shown.at(i).body);
      EXPECT_EQ(shown.appName, "Vantoro");
      EXPECT_EQ(shown.actions.value(0), "default");
      EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "vantoro");
      EXPECT_EQ(shown.hints.value("sound-name").toString(), "message-new-email");
    }
    // The summary still records a key for each reply behind it: four replies give one notification
    // but four keys, so none of them is announced later on its own.
    EXPECT_EQ(Notifier::storedList(northNotified).value_or(QStringList()).size(), c.threads.size());
  }
}

// A key joins the thread's id and its latest inbound time with a bar. The first reply "a" is from
// 12:01 and is announced at 12:02. At 12:03 it is unchanged and stays silent, although touch makes
// the workspace be looked at again.
TEST_F(NotifierTest, ARepliesKeyIsNotifiedOnceALaterInboundAgainAndTheNewest500Stay) {
  baseline();
  waiting["north"]["interested"] = {freshReply("a")};
  touch("north");
  pass();
  ASSERT_EQ(summaries(), QStringList{"a@contact.io"});

  clock.advance(1min);
  touch("north");
  pass();
  EXPECT_EQ(desktop->shown.size(), 1) << "the same key is not announced again";

  // Built before the clock moves, so its inbound time is 12:03, later than the announced 12:01.
  // That makes a new key for the same thread.
  waiting["north"]["interested"] = {freshReply("a", 0)};
  clock.advance(1min);
  touch("north");
  pass();
  ASSERT_EQ(desktop->shown.size(), 2) << "a later inbound message is";
  EXPECT_EQ(desktop->shown.at(1).replacesId, desktop->shown.at(0).id)
      << "the thread's notification on screen is replaced";

  // 498 old keys and three new ones make 501, one above the limit. The list is trimmed from the
  // front: "old0|x" goes, "old1|x" becomes the first, and the key of "z" ends the list.
  QStringList old;
  for (int i = 0; i < 498; ++i) {
    old << QStringLiteral("old%1|x").arg(i);
  }
  Notifier::storeList(northNotified, old);
  waiting["north"]["interested"] = {freshReply("x"), freshReply("y"), freshReply("z")};
  clock.advance(1min);
  touch("north");
  pass();
  const QStringList kept = Notifier::storedList(northNotified).value_or(QStringList());
  ASSERT_EQ(kept.size(), 500);
  EXPECT_EQ(kept.first(), "old1|x");
  EXPECT_TRUE(kept.last().startsWith("z|"));
}

TEST_F(NotifierTest, RepliesNoLongerWaitingAreWithdrawnAndRepliesOffCountNothing) {
  baseline();
  waiting["north"]["interested"] = {freshReply("a"), freshReply("b")};
  touch("north");
  pass();
  ASSERT_EQ(desktop->shown.size(), 2);
  EXPECT_EQ(notifier.waiting(), 2);

  // "b" has left the list, as when it was answered or read elsewhere. Its notification is closed
  // by the id the server gave it, and the one for "a" stays on screen.
  waiting["north"]["interested"] = {freshReply("a")};
  clock.advance(1min);
  touch("north");
  pass();
  EXPECT_EQ(desktop->closed, QList<uint>{desktop->shown.at(1).id});
  EXPECT_EQ(notifier.waiting(), 1);

  prefs["north"] = {{"positiveReplies", "off"}, {"accountErrors", "instant"}};
  // Ten minutes is the age at which the preferences are asked for again. There is no touch here,
  // so switching replies off must take effect although the unread count has not changed.
  clock.advance(10min);
  pass();
  EXPECT_EQ(desktop->closed, (QList<uint>{desktop->shown.at(1).id, desktop->shown.at(0).id}));
  EXPECT_EQ(notifier.waiting(), 0);
  EXPECT_EQ(lastBadge(), std::make_pair(qint64(0), false));
  EXPECT_EQ(desktop->shown.size(), 2);
}

// Without an entry for north the server answers the label request with 500, and the notifier falls
// back to four built-in labels, asked for in this order. The failed answer is kept as long as a
// good one: after 599 seconds the labels are not requested again, and one second later both labels
// and preferences are.
TEST_F(NotifierTest, WithoutLabelsTheFourBuiltInOnesCountAndRulesAreAskedAgainAfter600s) {
  labels.remove("north");
  pass();
  QStringList asked;
  for (const RecordedRequest &request : server.requests()) {
    if (request.path() == "/api/v1/w/north/inbox/threads") {
      asked << QUrlQuery(QString::fromUtf8(request.query())).queryItemValue("label");
    }
  }
  EXPECT_EQ(asked, (QStringList{"interested", "meeting_booked", "meeting_completed", "won"}));
  EXPECT_EQ(requestsTo("/api/v1/w/north/notifications/me"), 1);
  EXPECT_EQ(requestsTo("/api/v1/w/north/reply-labels"), 1);

  clock.advance(599s);
  touch("north");
  pass();
  EXPECT_EQ(requestsTo("/api/v1/w/north/reply-labels"), 1);

  clock.advance(1s);
  touch("north");
  pass();
  EXPECT_EQ(requestsTo("/api/v1/w/north/notifications/me"), 2);
  EXPECT_EQ(requestsTo("/api/v1/w/north/reply-labels"), 2);
}

// The list of failing accounts from the last look is stored, and the next look announces the ids
// that are not in it. With a and b stored and a to e failing, c, d and e are new, which makes one
// summary for three. A single new account is named by its address.
TEST_F(NotifierTest, AccountsThatCantSendAreAnnouncedOnceToOwnersAndAdmins) {
  // South is a member's workspace: it is never asked for its accounts.
  prefs["south"] = instantPrefs();
  mailboxes["south"] = QJsonArray{accountJson("s1", "error")};
  unread["south"] = {QStringLiteral("South"), 0, std::nullopt};

  struct Step {
    const char *name;
    // Serves both as the accounts that fail in this step and as the list that must be stored after
    // it, in the same order.
    QStringList failing;
    bool quiet;
    QStringList shown;
  };
  const Step steps[] = {
      {"the first check stores only", {"a"}, false, {}},
      {"one new", {"a", "b"}, false, {"b@north.io can\u2019t send"}},
      {"three new", {"a", "b", "c", "d", "e"}, false, {"3 email accounts can\u2019t send"}},
      {"a quiet pass stores only", {"a", "f"}, true, {}},
      {"what the quiet pass stored stays known", {"a", "f"}, false, {}},
      {"every account recovered", {}, false, {}},
      {"one fails after an empty list", {"g"}, false, {"g@north.io can\u2019t send"}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    // Two accounts that must not count: one is healthy, the other fails but has the role "pool".
    // If either were included, the stored list would differ from step.failing.
    QJsonArray list{accountJson("healthy", "healthy"), accountJson("p", "error", "pool")};
    for (const QString &id : step.failing) {
      list.append(accountJson(id, "error"));
    }
    mailboxes["north"] = list;
    desktop->shown.clear();
    pass(step.quiet);
    EXPECT_EQ(summaries(), step.shown);
    for (const auto &shown : desktop->shown) {
      EXPECT_EQ(shown.body, "North & Co\nOpen Accounts to reconnect.");
    }
    // An empty list must be stored as a list and not as nothing. After "every account recovered"
    // the next failure, g, is announced because an empty list is known; an absent one would make
    // that step a first check, which stays silent.
    EXPECT_EQ(Notifier::storedList(northFailed), std::optional(step.failing));
    clock.advance(5min);
  }
  EXPECT_EQ(requestsTo("/api/v1/w/south/mailboxes"), 0);
}

// Three conditions under which poll asks the server nothing: the notifier was not started, another
// pass is running, or nobody is signed in.
TEST_F(NotifierTest, PassesRunOneAtATimeOnlyAfterStartAndWhileSignedIn) {
  // This notifier is not handed to the model, which is what starts one, so its poll ends without a
  // request.
  Notifier idle(Notifier::Setup{.clock = &clock, .bus = std::nullopt});
  auto idlePass = idle.poll(false);
  QCoro::waitFor(idlePass);
  EXPECT_EQ(requestsTo("/api/v1/auth/me/unread"), 0) << "before start";

  server.on("GET", "/api/v1/auth/me/unread")
      .json(200, QJsonObject{{"total", 0}, {"workspaces", QJsonArray{}}})
      .hold()
      .once();
  // The held reply keeps the first pass open. The second poll must finish while the first is still
  // waiting, which shows that it is dropped and not queued; a queued one would block waitFor,
  // since the release comes later.
  auto running = notifier.poll(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  auto dropped = notifier.poll(true);
  QCoro::waitFor(dropped);
  EXPECT_TRUE(notifier.isPolling());
  server.release();
  QCoro::waitFor(running);
  EXPECT_FALSE(notifier.isPolling());
  EXPECT_EQ(requestsTo("/api/v1/auth/me/unread"), 1);

  model->endSession();
  pass();
  EXPECT_EQ(requestsTo("/api/v1/auth/me/unread"), 1) << "signed out";
}

TEST_F(NotifierTest, APassRunsEveryMinuteOnceStarted) {
  // Leaves everyMinute at its default, unlike the fixture's notifier, which turns it off so that
  // passes run just when a test asks.
  Notifier ticking(Notifier::Setup{.clock = &clock, .bus = std::nullopt});
  model->setNotifier(&ticking);
  // Starting does not trigger a pass at once. At 59 seconds there is still no request, and the
  // sixtieth second brings the first.
  clock.advance(59s);
  QCoreApplication::processEvents();
  EXPECT_EQ(requestsTo("/api/v1/auth/me/unread"), 0);
  clock.advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/v1/auth/me/unread") == 1; }, 10000));
  // The pass has to end before the clock moves on, because a tick that falls into a running pass
  // would be dropped and the second request would not come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticking.isPolling(); }, 10000));
  clock.advance(60s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/v1/auth/me/unread") == 2; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticking.isPolling(); }, 10000));
  // The local notifier is destroyed at the end of this test. The model must let go of it first, or
  // it would keep a pointer to a dead object.
  model->setNotifier(&notifier);
}

// Stopping clears what the notifier knows at once; a pass under way is not cancelled, completes
// and writes what it found once more.
TEST_F(NotifierTest, StopDuringAPassLetsItFinishAndWriteOnceMore) {
  waiting["north"]["interested"] = {freshReply("a"), freshReply("b")};
  pass();
  ASSERT_EQ(notifier.waiting(), 2);

  // The unread count goes from 0 to 9, so north is looked at again once the reply is released.
  // Holding the reply gives stop a moment in the middle of the pass.
  server.on("GET", "/api/v1/auth/me/unread")
      .json(200, QJsonObject{{"total", 0},
                             {"workspaces", QJsonArray{QJsonObject{{"slug", "north"},
                                                                   {"name", "North & Co"},
                                                                   {"unread", 9},
                                                                   {"others", 0}}}}})
      .hold()
      .once();
  auto running = notifier.poll(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  notifier.stop();
  settle();
  EXPECT_EQ(notifier.waiting(), 0);
  EXPECT_EQ(lastBadge(), std::make_pair(qint64(0), false));
  EXPECT_TRUE(notifier.isPolling()) << "the pass goes on";

  server.release();
  QCoro::waitFor(running);
  settle();
  EXPECT_EQ(notifier.waiting(), 2) << "its look written once more";
  EXPECT_EQ(lastBadge(), std::make_pair(qint64(2), true));
  EXPECT_FALSE(notifier.isPolling());
}

// An empty list is a valid answer and not a failure, so the counts are cleared. The accounts of
// north are still asked for although the answer no longer names it. The five minutes let the next
// account check fall due.
TEST_F(NotifierTest, AnEmptyAnswerForgetsEveryWorkspaceAndStillChecksAccounts) {
  waiting["north"]["interested"] = {freshReply("a")};
  pass();
  ASSERT_EQ(notifier.waiting(), 1);
  ASSERT_EQ(requestsTo("/api/v1/w/north/mailboxes"), 1);

  unread.clear();
  clock.advance(5min);
  pass();
  EXPECT_EQ(notifier.waiting(), 0);
  EXPECT_EQ(lastBadge(), std::make_pair(qint64(0), false));
  EXPECT_EQ(requestsTo("/api/v1/w/north/mailboxes"), 2);
}

// A workspace's latest reply is remembered at the first look and compared at later ones. Of the
// three passes, the last alone finds newer mail in north, the open workspace, so the signal fires
// once.
TEST_F(NotifierTest, NewerMailInTheOpenWorkspaceReachesItsInbox) {
  ASSERT_EQ(model->current()->slug, "north");
  int noted = 0;
  QObject::connect(model->session().get(), &WorkspaceSession::newMailNoted, [&noted] { ++noted; });
  unread["south"] = {QStringLiteral("South"), 1, clock.now().toString(Qt::ISODate)};
  touch("north");
  pass();
  EXPECT_EQ(noted, 0) << "the first look only remembers the latest reply";

  clock.advance(1min);
  touch("south");
  pass();
  EXPECT_EQ(noted, 0) << "newer mail elsewhere is not this inbox's";

  clock.advance(1min);
  touch("north");
  pass();
  EXPECT_EQ(noted, 1);
}

TEST_F(NotifierTest, AClickOpensTheThreadOrThePageInItsWorkspace) {
  AppDelegate delegate;
  delegate.setModel(model.get());
  QObject::connect(
      &notifier, &Notifier::activated, &delegate,
      [&delegate](const QVariantMap &userInfo, const QString &) { delegate.route(userInfo); });
  prefs["south"] = instantPrefs();
  labels["south"] = {QStringLiteral("interested")};
  unread["south"] = {QStringLiteral("South"), 0, std::nullopt};
  baseline();

  waiting["south"]["interested"] = {freshReply("s1")};
  // Four replies in north make one summary and the single one in south stays separate. Index 0 is
  // therefore a notification about a workspace and index 1 one about a thread.
  waiting["north"]["interested"] = {freshReply("n1"), freshReply("n2"), freshReply("n3"),
                                    freshReply("n4")};
  touch("north");
  touch("south");
  pass();
  ASSERT_EQ(summaries(), (QStringList{"North & Co", "s1@contact.io"}));

  // A stranger on the bus cannot route the app.
  NotificationServerStandIn::emitFromStranger("ActionInvoked",
                                              {desktop->shown.at(1).id, QStringLiteral("default")});
  // Gives the forged signal time to arrive; without it the checks below could pass just because
  // nothing had been delivered yet. The signal has the right id and action but comes from a
  // connection that does not own the notification name.
  settle();
  EXPECT_EQ(model->current()->slug, "north");
  EXPECT_FALSE(model->router()->inboxThread());

  QString token;
  QObject::connect(
      &notifier, &Notifier::activated, &delegate,
      [&token](const QVariantMap &, const QString &activationToken) { token = activationToken; });
  desktop->click(desktop->shown.at(1).id, QStringLiteral("token-1"));
  // Opening the thread first needs a switch from north to south, which is not finished when click
  // returns.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model->router()->inboxThread() == QStringLiteral("s1"); }, 10000));
  EXPECT_EQ(model->current()->slug, "south");
  EXPECT_EQ(model->router()->page(), Page::inbox);
  EXPECT_EQ(token, "token-1") << "the server's token for raising the window comes with the click";

  // Leaves the inbox first, so that finding it open afterwards proves that the click navigated
  // there. A summary has no thread to open, so it leads to the inbox of its workspace.
  model->router()->go(Page::dashboard);
  desktop->click(desktop->shown.at(0).id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->current()->slug == "north"; }, 10000));
  EXPECT_EQ(model->router()->page(), Page::inbox);
}

// An empty subtitle adds no blank line in front. Where markup is read, both parts are escaped: &
// becomes &amp; and angle brackets become &lt; and &gt;, while double quotes stay as they are.
// Otherwise the text is sent untouched, or the user would see the entities.
TEST(DesktopNotificationsTest, TheBodyIsTheSubtitleLineThenTheBodyEscapedWhereMarkupIsRead) {
  struct Case {
    QString subtitle;
    QString body;
    bool markup;
    QString sent;
  };
  const Case cases[] = {
      {"North", "Hi", false, "North\nHi"},
      {"", "4 new positive replies", false, "4 new positive replies"},
      {"A & B", "<a href=\"x\">link</a> & <img src=y>", true,
       "A &amp; B\n&lt;a href=\"x\"&gt;link&lt;/a&gt; &amp; &lt;img src=y&gt;"},
      {"A & B", "<a href=\"x\">link</a>", false, "A & B\n<a href=\"x\">link</a>"},
  };
  for (const Case &c : cases) {
    DesktopNotifications::Notification notification;
    notification.subtitle = c.subtitle;
    notification.body = c.body;
    EXPECT_EQ(DesktopNotifications::serverBody(notification, c.markup), c.sent)
        << qPrintable(c.body);
  }
}

class NotifierMarkupTest : public NotifierTest {
protected:
  void SetUp() override { setUpWith({"actions", "body", "body-markup"}); }
};

TEST_F(NotifierMarkupTest, ASnippetArrivesEscapedWhenTheServerReadsMarkup) {
  baseline();
  waiting["north"]["interested"] = {
      freshReply("a", 1, {{"snippet", "See <a href=\"https://x.io\">this</a> & that"}})};
  touch("north");
  pass();
  ASSERT_EQ(desktop->shown.size(), 1);
  EXPECT_EQ(desktop->shown.at(0).body,
            "North &amp; Co\nSee &lt;a href=\"https://x.io\"&gt;this&lt;/a&gt; &amp; that");
}

// storedList tells an empty list from no list, which the account check depends on. A missing key
// and a value of another type, here the number 3, both read as nothing.
TEST(NotifierListsTest, ListsReadBackAsWritten) {
  const QString key = QStringLiteral("vto-notifier-lists-test");
  const QList<QStringList> lists = {{}, {"one"}, {"a", "b"}};
  for (const QStringList &list : lists) {
    Notifier::storeList(key, list);
    EXPECT_EQ(Notifier::storedList(key), std::optional(list));
  }
  StandardDefaults::remove(key);
  EXPECT_EQ(Notifier::storedList(key), std::nullopt);
  StandardDefaults::setValue(key, 3);
  EXPECT_EQ(Notifier::storedList(key), std::nullopt);
  StandardDefaults::remove(key);
}

} // namespace notifiertest
} // namespace vto::test
