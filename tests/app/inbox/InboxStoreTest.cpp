/*
 * Checks the inbox store without a page, by the requests it sends and the state it keeps: the
 * list, filter, labels, open thread, read marks and paging. Many tests hold an answer to look at
 * the state between request and reply, then release it by its place among those still held.
 * finish() runs a task to its end, waitUntil() waits for a condition, and settle() gives unwanted
 * work time to appear before a test says that nothing happened. holdPage() puts rows into the
 * store without a request, so request counts stay exact.
 */
#include "InboxFixture.h"

namespace vto::test {
namespace inboxstoretest {

using namespace std::chrono_literals;

class InboxStoreTest : public InboxFixture {};

// A cancelled first load has to leave the store as if nobody had asked, or the page would stay
// without rows for good.
TEST_F(InboxStoreTest, LoadsListAndLabelsOnceAndAgainAfterACancelledFirstLoad) {
  signedIn();
  // The first answer is held for the load that gets cancelled; the one scripted after it serves
  // the second try.
  server.on("GET", threadsPath).json(200, pageJson({"t1"})).hold().once();
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2"}));
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  EXPECT_TRUE(model->session()->hasData(Page::inbox)) << "nothing asked for the list yet";

  TaskHandle first = TaskHandle::start(
      [this](CancelToken cancel) { return inbox().loadIfNeeded(std::move(cancel)); });
  // Both requests of the first load reach the service before it is cancelled.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1 && count("GET", labelsPath) == 1; }));
  // loaded() turns true when the load starts, not when it ends. Cancelling turns it back, which is
  // what lets the next loadIfNeeded() ask again.
  EXPECT_TRUE(inbox().loaded());
  EXPECT_FALSE(model->session()->hasData(Page::inbox)) << "the first load runs";
  first.cancel();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_FALSE(inbox().loaded());
  EXPECT_TRUE(inbox().threads().isLoading());

  // The first call sends both requests and the second sends none. With the cancelled pair that
  // makes two of each.
  finish(inbox().loadIfNeeded());
  finish(inbox().loadIfNeeded());
  EXPECT_EQ(count("GET", threadsPath), 2);
  EXPECT_EQ(count("GET", labelsPath), 2);
  EXPECT_EQ(listIds(), (QStringList{"t1", "t2"}));
  EXPECT_TRUE(model->session()->hasData(Page::inbox));
}

// The cases run in order on one store, and each starts from the filter the case before it left:
// "the same again" is equal only because the unread tab was set just before. Moving a case changes
// what it tests.
TEST_F(InboxStoreTest, AnEqualFilterSendsNothingAndAnotherSendsOneRequestWithItsQuery) {
  signedIn();
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  struct Case {
    const char *name;
    ThreadFilter filter;
    QByteArray query; // none: no request
  };
  ThreadFilter unread;
  unread.tab = ThreadFilter::Tab::unread;
  ThreadFilter archivedSearch;
  archivedSearch.tab = ThreadFilter::Tab::archived;
  // The spaces stay in the filter and are trimmed only for the request, which carries q=acme.
  archivedSearch.query = "  acme ";
  ThreadFilter drafts = archivedSearch;
  // "drafts" is a status to the filter but no label to the service: it goes out as drafts=1, where
  // "interested" goes out as label=interested.
  drafts.label = "drafts";
  drafts.mailbox = "m2";
  ThreadFilter labelled;
  labelled.label = "interested";
  const Case cases[] = {
      {"the initial filter", ThreadFilter{}, {}},
      {"unread tab", unread, "limit=50&unread=1"},
      {"the same again", unread, {}},
      {"archived with a search", archivedSearch, "limit=50&q=acme&status=archived"},
      {"drafts in one mailbox", drafts, "limit=50&q=acme&drafts=1&mailbox=m2&status=archived"},
      {"a label", labelled, "limit=50&label=interested"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = count("GET", threadsPath);
    int notified = 0;
    const auto connection =
        QObject::connect(&inbox(), &InboxStore::filterChanged, [&] { ++notified; });
    inbox().setFilter(c.filter);
    QObject::disconnect(connection);
    // An empty expected query marks a filter equal to the current one: no signal and no request.
    if (c.query.isEmpty()) {
      settle();
      EXPECT_EQ(notified, 0);
      EXPECT_EQ(count("GET", threadsPath), before);
      continue;
    }
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(waitUntil([&] { return !inbox().threads().refreshing(); }));
    ASSERT_EQ(count("GET", threadsPath), before + 1);
    EXPECT_EQ(server.lastRequest().query(), c.query);
  }
}

TEST_F(InboxStoreTest, LabelWordsAndTonesFollowTheWorkspaceThenTheBuiltInOnes) {
  signedIn();
  server.on("GET", labelsPath).reply(500);
  finish(inbox().loadLabels());
  EXPECT_TRUE(inbox().labels().isEmpty());
  EXPECT_TRUE(toastMessages().isEmpty()) << "a label failure is silent";
  EXPECT_EQ(inbox().labelText(ThreadLabel::meetingBooked), "Meeting booked");
  // Without an entry the text comes from the key. The "c_" prefix goes, underscores become spaces
  // and each word gets a capital. A key without the prefix, such as "follow_up" below, gets only
  // its first letter raised: "Follow up".
  EXPECT_EQ(inbox().labelText(ThreadLabel("c_vip_deal")), "Vip Deal");

  const QJsonArray labels{
      QJsonObject{{"key", "c_hot"}, {"name", "Hot lead"}, {"sentiment", "positive"}},
      QJsonObject{{"key", "c_cold"}, {"name", "Cold"}, {"sentiment", "negative"}},
      QJsonObject{{"key", "c_meh"}, {"name", "Meh"}, {"sentiment", "neutral"}},
      QJsonObject{{"key", "c_hot"}, {"name", "Second hot"}, {"sentiment", "negative"}},
      QJsonObject{{"key", "lost"}, {"name", "Gone"}, {"sentiment", "positive"}, {"builtIn", true}},
      QJsonObject{
          {"key", "won"}, {"name", "Closed"}, {"sentiment", "negative"}, {"builtIn", false}},
  };
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", labels}});
  finish(inbox().loadLabels());
  // The second "c_hot" stays in the list, hence six; only the lookup prefers the first.
  ASSERT_EQ(inbox().labels().size(), 6);

  // An entry marked builtIn gives its name but keeps the label's own tone, so "lost" stays a
  // warning despite its positive sentiment. Other entries take their tone from the sentiment:
  // positive is success, negative is warning and the rest are neutral. A label the list lacks
  // falls back to its built-in word and tone, and an unknown one is neutral.
  struct Case {
    const char *name;
    std::optional<ThreadLabel> label;
    std::optional<QString> text;
    BadgeTone tone;
  };
  const Case cases[] = {
      {"no label", std::nullopt, std::nullopt, BadgeTone::neutral},
      {"custom positive, the first entry wins", ThreadLabel("c_hot"), "Hot lead",
       BadgeTone::success},
      {"custom negative", ThreadLabel("c_cold"), "Cold", BadgeTone::warning},
      {"custom other", ThreadLabel("c_meh"), "Meh", BadgeTone::neutral},
      {"built in keeps its tone", ThreadLabel::lost, "Gone", BadgeTone::warning},
      {"builtIn false follows the sentiment", ThreadLabel::won, "Closed", BadgeTone::warning},
      {"missing from the list", ThreadLabel::unsubscribe, "Unsubscribe", BadgeTone::danger},
      {"missing and unknown", ThreadLabel("follow_up"), "Follow up", BadgeTone::neutral},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inbox().labelText(c.label), c.text);
    EXPECT_EQ(inbox().labelTone(c.label), c.tone);
  }
}

// Two conversations are on their way at once and the one left behind answers last. Its late answer
// must not take the place of the thread now open.
TEST_F(InboxStoreTest, AnAnswerForAThreadLeftMeanwhileIsDropped) {
  signedIn();
  holdPage(pageJson({"a", "b"}));
  server.on("GET", threadPath("a")).json(200, detailJson("a")).hold();
  server.on("GET", threadPath("b")).json(200, detailJson("b")).hold();
  inbox().open("a");
  inbox().open("a"); // the same thread: nothing new
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  inbox().open("b");
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  EXPECT_EQ(shownThread(), "b") << "the row shows at once";
  // Places count only the answers still held: b is at 1 behind a, and once b is out a is at 0.
  server.release(1); // b first
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release(0); // then a, too late
  settle();
  // One request for a in all, so opening it a second time sent nothing.
  EXPECT_EQ(count("GET", threadPath("a")), 1);
  EXPECT_EQ(shownThread(), "b");
  EXPECT_EQ(inbox().openThread()->id, "b");
}

TEST_F(InboxStoreTest, AnUnlistedThreadShowsAPlaceholderUntilItsAnswer) {
  signedIn();
  server.on("GET", threadPath("far"))
      .json(200, detailJson("far", {{"subject", "Far away"}}))
      .hold();
  inbox().open("far");
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  ASSERT_TRUE(inbox().detail().value());
  EXPECT_EQ(inbox().detail().value()->thread, InboxThread::placeholder("far"));
  EXPECT_EQ(inbox().openThread(), InboxThread::placeholder("far"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return inbox().detail().value()->thread.subject == "Far away"; }));

  inbox().open(std::nullopt);
  EXPECT_FALSE(inbox().openThread()) << "closing keeps the detail but opens nothing";
  EXPECT_TRUE(inbox().detail().value());
}

// The row from the list is shown as soon as the thread opens. The failed load adds a message but
// must not take that row away.
TEST_F(InboxStoreTest, AConversationThatFailsWhileOpenSaysSoAndKeepsTheRow) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("GET", threadPath("t1")).reply(500);
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages().constFirst(), QStringLiteral("Couldn\u2019t load this conversation. ") +
                                              APIError::server(500).userMessage());
  EXPECT_EQ(shownThread(), "t1");
}

// `markStatus` is the service's answer to the read mark, `marks` the number of marks expected and
// `unreadAfter` the flag once all has settled.
struct ReadMarkCase {
  const char *name;
  Role role;
  int markStatus;
  qsizetype marks;
  bool unreadAfter;
};

class ReadMarkTest : public InboxFixture, public ::testing::WithParamInterface<ReadMarkCase> {};

// Opening an unread thread marks it read for those who may change it; a viewer sends no mark and
// the row stays unread. A refused mark is not undone: after a 500 the row is read all the same.
TEST_P(ReadMarkTest, GoesOutForMembersOnlyAndTheRowTurnsReadWhateverItsAnswer) {
  const ReadMarkCase &c = GetParam();
  signedIn(c.role);
  holdPage(pageJson({"t1"}, std::nullopt, {{"unread", true}}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1", {{"unread", true}}));
  if (c.markStatus == 200) {
    server.on("PATCH", threadPath("t1")).json(200, threadJson("t1"));
  } else {
    server.on("PATCH", threadPath("t1")).reply(c.markStatus);
  }
  inbox().open("t1");
  // Each mark is followed by one poll of the notifier, refused or not, so the poll shows that the
  // mark is over. A viewer expects none and passes at once, which is why settle() comes next: a
  // stray mark would still turn up.
  ASSERT_TRUE(waitUntil(
      [&] { return count("GET", threadPath("t1")) == 1 && notifier.polls.size() == c.marks; }));
  settle();
  const auto marks = requestsTo("PATCH", threadPath("t1"));
  ASSERT_EQ(marks.size(), c.marks);
  if (!marks.isEmpty()) {
    EXPECT_EQ(marks.constFirst().body, R"({"unread":false})");
    EXPECT_EQ(notifier.polls, QList<bool>{true});
  } else {
    EXPECT_TRUE(notifier.polls.isEmpty());
  }
  // The flag is kept in the list's row and in the open conversation, and the two have to agree.
  EXPECT_EQ(listed("t1")->unread, c.unreadAfter);
  EXPECT_EQ(inbox().detail().value()->thread.unread, c.unreadAfter);
  EXPECT_TRUE(toastMessages().isEmpty()) << "a mark says nothing";
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits, with no spaces.
INSTANTIATE_TEST_SUITE_P(Roles, ReadMarkTest,
                         ::testing::Values(ReadMarkCase{"member", Role::member, 200, 1, false},
                                           ReadMarkCase{"owner", Role::owner, 200, 1, false},
                                           ReadMarkCase{"viewer", Role::viewer, 200, 0, true},
                                           ReadMarkCase{"refused", Role::member, 500, 1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InboxStoreTest, MoveOpensTheNeighbourAndStopsAtTheEnds) {
  signedIn();
  server.on("GET", threadsPath).json(200, pageJson({}));
  // The moves open threads that have no scripted conversation. Those loads may fail, since only
  // the open id is checked.
  server.otherwise().reply(500);
  // Nothing held and an empty list: nothing happens.
  inbox().move(1);
  EXPECT_FALSE(inbox().openId());
  holdPage(pageJson({}));
  inbox().move(1);
  EXPECT_FALSE(inbox().openId());

  holdPage(pageJson({"a", "b", "c"}));
  struct Case {
    const char *name;
    std::optional<QString> from;
    int by;
    QString to;
  };
  // With nothing open a positive step goes to the first row, and zero or a negative one to the
  // last. Otherwise the step is added to the open row's place and kept within the list: a is at 0,
  // 7 further would be 7, and the last row, c at 2, is opened.
  const Case cases[] = {
      {"down with nothing open", std::nullopt, 1, "a"},
      {"up with nothing open", std::nullopt, -1, "c"},
      {"zero with nothing open", std::nullopt, 0, "c"},
      {"down", "a", 1, "b"},
      {"up", "b", -1, "a"},
      {"past the end", "c", 1, "c"},
      {"past the start", "a", -1, "a"},
      {"far down", "a", 7, "c"},
      {"an unlisted thread counts as nothing open", "zz", 1, "a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    inbox().open(c.from);
    inbox().move(c.by);
    EXPECT_EQ(inbox().openId(), c.to);
  }
}

TEST_F(InboxStoreTest, NextPagesAppendNewRowsAndTakeTheirCursor) {
  signedIn();
  // Guarded: no cursor, an empty one.
  holdPage(pageJson({"a"}));
  finish(inbox().loadMore(false));
  holdPage(pageJson({"a"}, QString()));
  finish(inbox().loadMore(false));
  // Neither guarded call went out, and holdPage() sent nothing either, so the counts below start
  // from zero.
  EXPECT_EQ(count("GET", threadsPath), 0);

  holdPage(pageJson({"a", "b"}, QString("c1")));
  // b is on both pages. It keeps its old place and is not added twice; c and d follow it, and the
  // list takes over this page's cursor, c2.
  server.on("GET", threadsPath).json(200, pageJson({"b", "c", "d"}, QString("c2"))).once();
  server.on("GET", threadsPath).json(200, pageJson({"e"}));
  finish(inbox().loadMore(false));
  EXPECT_EQ(server.lastRequest().query(), "limit=50&cursor=c1");
  EXPECT_EQ(listIds(), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(inbox().threads().value()->nextCursor, "c2");
  finish(inbox().loadMore(false));
  EXPECT_EQ(listIds(), (QStringList{"a", "b", "c", "d", "e"}));
  EXPECT_FALSE(inbox().threads().value()->nextCursor) << "the end of the list";
  finish(inbox().loadMore(false));
  EXPECT_EQ(count("GET", threadsPath), 2);
}

// The first page is held so that the second call falls into the time when loadingMore() is true.
// That call ends by itself, without waiting for the first.
TEST_F(InboxStoreTest, ASecondNextPageWhileOneLoadsSendsNothing) {
  signedIn();
  holdPage(pageJson({"a"}, QString("c1")));
  server.on("GET", threadsPath).json(200, pageJson({"b"})).hold();
  auto first = inbox().loadMore(false);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(inbox().loadingMore());
  finish(inbox().loadMore(false));
  server.releaseAll();
  finish(std::move(first));
  EXPECT_FALSE(inbox().loadingMore());
  EXPECT_EQ(count("GET", threadsPath), 1);
  EXPECT_EQ(listIds(), (QStringList{"a", "b"}));
}

// loadMore(true) keeps the new rows back until 1320 ms after the call, so that the loader doesn't
// just flash by. The other tests here pass false and need no clock time.
TEST_F(InboxStoreTest, TheHoldKeepsTheLoaderUpForOneBeat) {
  // Both times count from the call to loadMore(), not from the answer: an answer after 200 ms is
  // merged at 1320, one after 2000 at once.
  struct Case {
    const char *name;
    std::chrono::milliseconds answerAfter;
    std::chrono::milliseconds mergedAfter;
  };
  const Case cases[] = {
      {"a quick page waits for the hold", 200ms, 1320ms},
      {"a slow page applies on arrival", 2000ms, 2000ms},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    holdPage(pageJson({"a"}, QString("c1")));
    server.on("GET", threadsPath).json(200, pageJson({"b"})).hold().once();
    const auto startedAt = clock.uptime();
    auto loading = inbox().loadMore(true);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    clock.advance(c.answerAfter);
    server.releaseAll();
    // Once the answer is in, the task either waits on the clock for the rest of the hold or has
    // already merged; this ends in both cases.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() > 0 || !inbox().loadingMore(); }));
    if (inbox().loadingMore()) {
      EXPECT_EQ(listIds(), QStringList{"a"});
      // For the quick page this is 1119 ms on top of 200, which makes 1319: one short of the hold.
      // The single millisecond that follows ends it.
      clock.advance(1319ms - c.answerAfter);
      settle();
      EXPECT_TRUE(inbox().loadingMore()) << "not yet";
      clock.advance(1ms);
    }
    finish(std::move(loading));
    EXPECT_EQ(clock.uptime() - startedAt, Clock::Duration(c.mergedAfter));
    EXPECT_EQ(listIds(), (QStringList{"a", "b"}));
    EXPECT_FALSE(inbox().loadingMore());
  }
}

// A next page belongs to the list it was asked for. If the filter changes while it is out, its
// rows would mix two filters, so they are dropped.
TEST_F(InboxStoreTest, ANextPageNeverJoinsAListThatIsBeingReplaced) {
  signedIn();
  // The answers here are tied to the whole query, so each request gets its own whatever the order.
  server.on("GET", threadsPath + "?limit=50").json(200, pageJson({"a"}, QString("c1")));
  finish(inbox().refresh());
  ASSERT_EQ(listIds(), QStringList{"a"});

  // A filter change starts while the next page is out: the old rows are dropped.
  server.on("GET", threadsPath + "?limit=50&cursor=c1").json(200, pageJson({"old"})).hold();
  server.on("GET", threadsPath + "?limit=50&unread=1")
      .json(200, pageJson({"u1"}, QString("u2")))
      .hold();
  auto more = inbox().loadMore(false);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  ThreadFilter unread;
  unread.tab = ThreadFilter::Tab::unread;
  inbox().setFilter(unread);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  // While the list refreshes no further page goes out.
  finish(inbox().loadMore(false));
  // The first refresh, the next page and the filtered list make three; the call just above added
  // none.
  EXPECT_EQ(count("GET", threadsPath), 3);
  // Place 0 is the old filter's next page, which was asked for first. The filtered list is still
  // held, so the rows stay as they were.
  server.release(0);
  finish(std::move(more));
  EXPECT_EQ(listIds(), QStringList{"a"}) << "the old filter's page is dropped";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !inbox().threads().refreshing(); }));
  EXPECT_EQ(listIds(), QStringList{"u1"});

  // The next page goes with the filter of the page held.
  server.on("GET", threadsPath + "?limit=50&unread=1&cursor=u2").json(200, pageJson({"u3"}));
  finish(inbox().loadMore(false));
  EXPECT_EQ(listIds(), (QStringList{"u1", "u3"}));
  EXPECT_EQ(count("GET", threadsPath), 4);
}

// The sync time says when the last refresh ended, not whether it brought rows, so a 500 sets it
// and clears the new-mail flag as well.
TEST_F(InboxStoreTest, EveryRefreshThatEndsSetsTheSyncTimeAndClearsNewMailFailedOnesToo) {
  signedIn();
  EXPECT_FALSE(inbox().newMail());
  EXPECT_FALSE(inbox().syncedAt());
  server.on("GET", threadsPath).reply(500).once();
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  // The names only label the rounds; the order of the two answers above makes the first fail and
  // the second load.
  for (const char *round : {"failed", "loaded"}) {
    SCOPED_TRACE(round);
    model->session()->noteNewMail();
    ASSERT_TRUE(inbox().newMail());
    // Moves the time on, so that the second round can't pass with the sync time of the first.
    clock.advance(5s);
    finish(inbox().refresh());
    EXPECT_FALSE(inbox().newMail());
    EXPECT_EQ(inbox().syncedAt(), clock.now());
  }
}

TEST_F(InboxStoreTest, TheRefreshCommandReloadsTheListThenTheOpenConversation) {
  signedIn();
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  // The command acts on the page the router is at, so the inbox has to be the current one.
  model->router()->go(Page::inbox);
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == 1; }));
  settle();
  EXPECT_EQ(count("GET", threadPath("t1")), 0) << "nothing open";

  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) >= 1; }));
  settle();
  // Qt's network layer now and then sends a GET again on a connection the server closed, so
  // the conversation's loads are counted from here rather than from one.
  const auto opened = count("GET", threadPath("t1"));
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == 2; }));
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) > opened; }));

  // Another section has nothing to reload yet.
  inbox().setSection(InboxSection::drafts);
  model->session()->refreshCurrentPage();
  settle();
  EXPECT_EQ(count("GET", threadsPath), 2);
}

// Names are compared letter for letter: a capital or a leading space gives no section.
TEST_F(InboxStoreTest, SectionsComeFromTheirExactNames) {
  EXPECT_EQ(InboxSection::fromRawValue(u"drafts"), InboxSection(InboxSection::drafts));
  EXPECT_EQ(InboxSection::fromRawValue(u"settings"), InboxSection(InboxSection::settings));
  EXPECT_FALSE(InboxSection::fromRawValue(u"Inbox"));
  EXPECT_FALSE(InboxSection::fromRawValue(u" inbox"));
}

} // namespace inboxstoretest
} // namespace vto::test
