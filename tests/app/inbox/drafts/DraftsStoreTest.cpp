/*
 * Drives the drafts store through loads, edits, reviews and navigation, then checks its state
 * against the requests the server received, the toasts shown and the signals sent. Apart from one
 * pure calculation, the tests share a fixture that supplies the server, the clock and the session.
 * Answers have to be registered before the call that sends the request. Rows of a table often run
 * against one store without a reset, so a row can start from what the row before left behind.
 */
#include "DraftsFixture.h"

#include <QSignalSpy>

namespace vto::test {
namespace draftsstoretest {

using namespace std::chrono_literals;

class DraftsStoreTest : public DraftsFixture {};

TEST_F(DraftsStoreTest, LoadAsksForTheReviewQueueAndTheTrainingSideBySide) {
  loadQueue({"d1", "d2"});
  // The path is matched without its query, so the filter and the limit are checked separately on
  // the one recorded request.
  const auto lists = requestsTo("GET", draftsPath);
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(lists[0].query(), "status=review&limit=100");
  EXPECT_EQ(count("GET", trainingPath), 1);
  EXPECT_EQ(visibleIds(), (QStringList{"d1", "d2"}));
  EXPECT_TRUE(drafts().training().value());
  // The current and the next draft's conversations, and the current one's versions.
  EXPECT_TRUE(drafts().threads().contains("t-d1"));
  EXPECT_TRUE(drafts().threads().contains("t-d2"));
  EXPECT_EQ(count("POST", draftPath("d1", "/versions")), 1);
  EXPECT_EQ(count("POST", draftPath("d2", "/versions")), 0);
}

TEST_F(DraftsStoreTest, QueueFailuresFollowTheResourceAndTrainingFailuresStaySilent) {
  signedIn();
  server.on("GET", draftsPath).reply(500);
  server.on("GET", trainingPath).reply(500);
  finish(drafts().load());
  EXPECT_TRUE(drafts().queue().error()) << "a first load that fails shows the error state";
  EXPECT_TRUE(drafts().training().error());
  // Both requests have failed, but with no queue held the failure stays in the resources and
  // raises no toast.
  EXPECT_TRUE(toastMessages().isEmpty());

  // With a queue held, the failure is a toast and the queue stays.
  server.on("GET", draftsPath).json(200, queueJson({"d1"}));
  finish(drafts().load());
  server.on("GET", draftsPath).reply(500);
  // Only the toasts of the last load may count. Both routes answer 500 in that load, so finding
  // exactly one message shows that the queue's failure is reported and the training's is not.
  clearToasts();
  finish(drafts().load());
  EXPECT_EQ(visibleIds(), QStringList{"d1"});
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
}

TEST_F(DraftsStoreTest, AnEmptyQueueGivesNeutralValuesAndAsksForNothingMore) {
  loadQueue({});
  // Taken after the load, so the comparison at the end covers only the calls made on the empty
  // queue.
  const qsizetype sent = server.requests().size();
  EXPECT_FALSE(drafts().queue().isLoading());
  EXPECT_TRUE(drafts().queue().value()) << "an empty queue is a value, never the empty state";
  EXPECT_EQ(drafts().current(), nullptr);
  EXPECT_EQ(drafts().index(), -1);
  EXPECT_EQ(drafts().style(), "original");
  EXPECT_EQ(drafts().text(), "");
  EXPECT_TRUE(drafts().currentVersions().isEmpty());
  EXPECT_EQ(drafts().secondsLeft(), 0);
  // With no current draft there is no key to store an edit or a style under, so both calls must
  // leave their maps empty.
  drafts().setText("typed");
  drafts().setStyle("casual");
  EXPECT_TRUE(drafts().edits().isEmpty());
  EXPECT_TRUE(drafts().styleOf().isEmpty());
  drafts().back();
  drafts().approve();
  drafts().skip();
  drafts().prefetch();
  EXPECT_TRUE(drafts().done().isEmpty());
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(DraftsStoreTest, AdvanceMovesToTheNextThePreviousOrNone) {
  struct Case {
    const char *name;
    QStringList ids;
    std::optional<QString> on;
    std::optional<QString> picked;
  };
  const Case cases[] = {
      {"empty queue", {}, std::nullopt, std::nullopt},
      {"first of three", {"d1", "d2", "d3"}, "d1", "d2"},
      {"middle of three", {"d1", "d2", "d3"}, "d2", "d3"},
      {"last of three", {"d1", "d2", "d3"}, "d3", "d2"},
      {"the only one", {"d1"}, "d1", std::nullopt},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The queue is set directly, without a request. The pick carries over from the row before:
    // "first of three" ends with d2 picked, which is where "middle of three" starts, and "the only
    // one" starts with an unlisted pick and so falls back to d1.
    drafts().queue().set(*ReviewDraftPage::fromJson(queueJson(c.ids)));
    // With nothing to undo, Back walks to the previous draft.
    while (c.on && currentId() != c.on) {
      // Walks only while the current draft is not the one the row starts on; the index tells which
      // way to go.
      if (c.ids.indexOf(*c.on) > drafts().index()) {
        drafts().advance();
      } else {
        drafts().back();
      }
    }
    drafts().advance();
    // Stays true even for the last draft, where advancing picks the one before it: from d3 the
    // pick becomes d2.
    EXPECT_TRUE(drafts().forward());
    EXPECT_EQ(drafts().picked(), c.picked);
  }
}

TEST_F(DraftsStoreTest, APickedDraftThatIsGoneOrUnlistedFallsBackToTheFirst) {
  loadQueue({"d1", "d2", "d3"});
  drafts().advance();
  drafts().advance();
  EXPECT_EQ(currentId(), "d3");
  EXPECT_EQ(drafts().index(), 2);
  drafts().skip(); // d3 is gone, d2 is picked
  EXPECT_EQ(currentId(), "d2");
  // The new list drops d2 and still names d3. The pick is kept as it was, and the current draft is
  // worked out from it: d2 is not listed and d3 was skipped, which leaves d1 at index 0.
  drafts().queue().set(*ReviewDraftPage::fromJson(queueJson({"d1", "d3"})));
  EXPECT_EQ(drafts().picked(), "d2");
  EXPECT_EQ(currentId(), "d1") << "d2 is no longer listed and d3 is gone";
  EXPECT_EQ(drafts().index(), 0);
  EXPECT_EQ(visibleIds(), QStringList{"d1"}) << "gone survives the reload";
}

TEST_F(DraftsStoreTest, TextFollowsTheStyleItsEditAndTheVersions) {
  loadQueue({"d1"});
  struct Case {
    const char *name;
    std::function<void(DraftsStore &)> act;
    QString style;
    QString text;
  };
  // The rows build on each other, so their order matters. An edit belongs to one draft in one
  // style, and an empty edit is still an edit: after setText("") the original reads "" and not
  // "Hello d1". A style with neither an edit nor a version also reads as "".
  const Case cases[] = {
      {"unedited original", [](DraftsStore &) {}, "original", "Hello d1"},
      {"a fetched version", [](DraftsStore &s) { s.setStyle("casual"); }, "casual", "Hey d1"},
      {"edited in casual", [](DraftsStore &s) { s.setText("Hey there"); }, "casual", "Hey there"},
      {"back in original, unedited", [](DraftsStore &s) { s.setStyle("original"); }, "original",
       "Hello d1"},
      {"edited in original to nothing", [](DraftsStore &s) { s.setText(""); }, "original", ""},
      {"casual keeps its own edit", [](DraftsStore &s) { s.setStyle("casual"); }, "casual",
       "Hey there"},
      {"a style without a version", [](DraftsStore &s) { s.setStyle("excited"); }, "excited", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act(drafts());
    EXPECT_EQ(drafts().style(), c.style);
    EXPECT_EQ(drafts().text(), c.text);
  }
  // Edits are keyed by draft id and style, joined by a colon, which is how the casual text
  // outlives the switches to original and back.
  EXPECT_EQ(drafts().edits().value("d1:casual"), "Hey there");
  EXPECT_EQ(drafts().currentVersions().size(), 2);
}

TEST_F(DraftsStoreTest, SecondsLeftCountsDownTheNewestApprovalOnly) {
  loadQueue({"d1", "d2", "d3"});
  EXPECT_EQ(drafts().secondsLeft(), 0) << "no approval";
  drafts().skip();
  EXPECT_EQ(drafts().secondsLeft(), 0) << "skips do not count";
  // Moves the approval off the whole second, so that the ages below fall halfway between two
  // ticks.
  clock.advance(500ms);
  drafts().approve(); // at 0.5 s; `now` is its time
  EXPECT_EQ(drafts().secondsLeft(), 60) << "at 0 s";
  drafts().skip(); // a skip after it is passed over
  struct Case {
    Clock::Duration to; // since the approval
    int left;
  };
  // The ticker reads the clock each whole second after the approval.
  const Case cases[] = {{500ms, 60}, {58500ms, 2}, {59500ms, 1}};
  Clock::Duration age = 0ms;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.left);
    // The clock moves by steps while the rows give ages, so each row advances by the difference:
    // 500 ms, then 58 s, then 1 s.
    clock.advance(c.to - age);
    age = c.to;
    EXPECT_EQ(drafts().secondsLeft(), c.left);
  }
  clock.advance(1s);
  EXPECT_EQ(drafts().lastApproved(), nullptr) << "60.5 s: dropped at the tick";
  EXPECT_EQ(drafts().secondsLeft(), 0);
  // d1 and d3 were skipped and d2 approved; only the approval expires.
  EXPECT_EQ(drafts().done().size(), 2) << "the skips stay";
}

TEST(DraftsSecondsLeft, RoundsUpAndStaysBetweenOneAndSixty) {
  const QDateTime at(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
  struct Case {
    qint64 ms;
    int left;
  };
  // The remainder is rounded up and then held within 1 to 60. At 58.5 s, 1.5 s remain and count as
  // 2; at 70 s the result stays at 1, and a time 5 s before the approval gives 60 instead of 65.
  for (const Case &c : {Case{0, 60}, Case{400, 60}, Case{58500, 2}, Case{59500, 1}, Case{70000, 1},
                        Case{-5000, 60}}) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(DraftsStore::secondsLeft(at, at.addMSecs(c.ms)), c.left);
  }
}

TEST_F(DraftsStoreTest, LastInboundIsTheNewestReceivedElseTheNewestMessage) {
  loadQueue({"d1"});
  const ReviewDraft item = *drafts().current();
  const auto withMessages = [](const QJsonArray &messages) {
    QJsonObject detail = detailJson(threadOf("d1"));
    detail.insert("messages", messages);
    return *ThreadDetail::fromJson(detail);
  };
  struct Case {
    const char *name;
    std::optional<QJsonArray> messages;
    std::optional<QString> found;
  };
  // Messages run from oldest to newest. In "mixed", b wins over the newer c because c went out;
  // with nothing received, the last message is taken whatever its direction.
  const Case cases[] = {
      {"not cached", std::nullopt, std::nullopt},
      {"no messages", QJsonArray{}, std::nullopt},
      {"mixed",
       QJsonArray{messageJson("a", "in"), messageJson("b", "inbound"), messageJson("c", "out")},
       "b"},
      {"all outbound", QJsonArray{messageJson("a", "out"), messageJson("b", "out")}, "b"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QHash<QString, ThreadDetail> threads;
    // Without messages no entry is made at all, which keeps a thread that is not cached apart from
    // one that is cached and empty.
    if (c.messages) {
      threads.insert(threadOf("d1"), withMessages(*c.messages));
    }
    drafts().setThreads(threads);
    const auto message = drafts().lastInbound(item);
    EXPECT_EQ(message ? std::optional(message->id) : std::nullopt, c.found);
  }
}

TEST_F(DraftsStoreTest, AViewerFetchesThreadsButNeverVersionsAndCannotReview) {
  loadQueue({"d1", "d2"}, Role::viewer);
  EXPECT_TRUE(drafts().threads().contains("t-d1"));
  EXPECT_EQ(count("POST", draftPath("d1", "/versions")), 0);
  // The count before the two calls is the baseline: a viewer's approve and skip must neither send
  // anything nor change the local state.
  const qsizetype sent = server.requests().size();
  drafts().approve();
  drafts().skip();
  drain();
  EXPECT_TRUE(drafts().done().isEmpty());
  EXPECT_TRUE(drafts().gone().isEmpty());
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(DraftsStoreTest, AFailedVersionsRequestToastsOnceAndIsNeverRepeated) {
  signedIn();
  serve({"d1"});
  server.on("POST", draftPath("d1", "/versions")).reply(500);
  finish(drafts().load());
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/versions"), 1));
  // The server counts the request before the store has handled the reply, so the entry itself is
  // awaited as well.
  ASSERT_TRUE(waitUntil([&] { return drafts().versions().contains("d1"); }));
  // A failure is kept as an empty entry for the draft. The later loads and the prefetch find that
  // entry and do not ask again.
  EXPECT_TRUE(drafts().versions().value("d1").isEmpty());
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  finish(drafts().load());
  finish(drafts().load());
  drafts().prefetch();
  drain();
  EXPECT_EQ(count("POST", draftPath("d1", "/versions")), 1);
  EXPECT_EQ(toastMessages().size(), 1);
}

TEST_F(DraftsStoreTest, TheThreadCacheKeepsFiftyButNeverTheCurrentOrTheNext) {
  loadQueue({"d1", "d2"});
  // With the two conversations of the queue this makes 57, more than the cache holds, so the
  // oldest that are not protected have to go, x0 among them.
  for (int i = 0; i < 55; ++i) {
    const QString id = QStringLiteral("x%1").arg(i);
    server.on("GET", threadPath(id.toUtf8())).json(200, detailJson(id));
    drafts().loadThread(id);
  }
  ASSERT_TRUE(waitUntil([&] { return drafts().threads().contains("x54"); }));
  settle();
  EXPECT_EQ(drafts().threads().size(), DraftsStore::threadCacheLimit);
  EXPECT_TRUE(drafts().threads().contains("t-d1")) << "the current draft's, though the oldest";
  EXPECT_TRUE(drafts().threads().contains("t-d2")) << "the next draft's";
  EXPECT_FALSE(drafts().threads().contains("x0"));
}

TEST_F(DraftsStoreTest, TwoFetchesOfOneThreadInFlightSendOneRequest) {
  loadQueue({"d1"});
  // The held reply keeps the first fetch pending when the second call comes, so the second has to
  // join it or be dropped.
  server.on("GET", threadPath("x1")).json(200, detailJson("x1")).hold();
  drafts().loadThread("x1");
  drafts().loadThread("x1");
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return drafts().threads().contains("x1"); }));
  EXPECT_EQ(count("GET", threadPath("x1")), 1);
}

TEST_F(DraftsStoreTest, MemoryPressureEmptiesTheThreadsUntilTheNextPrefetch) {
  loadQueue({"d1", "d2"});
  QSignalSpy changed(&drafts(), &DraftsStore::threadsChanged);
  workspaceSession().trimCaches();
  EXPECT_TRUE(drafts().threads().isEmpty());
  EXPECT_EQ(changed.size(), 1);
  workspaceSession().trimCaches();
  EXPECT_EQ(changed.size(), 1) << "an equal value notifies nobody";
  drafts().prefetch();
  ASSERT_TRUE(waitUntil([&] { return drafts().threads().size() == 2; }));
  // One request came from the first load and one from the prefetch after the cache was emptied.
  EXPECT_EQ(count("GET", threadPath("t-d1")), 2);
}

TEST_F(DraftsStoreTest, TheRefreshCommandReloadsTheDraftsSectionOnly) {
  loadQueue({"d1"});
  InboxPageStores &stores = *InboxPageStores::of(workspaceSession());
  inbox().setSection(InboxSection::settings);
  stores.refresh();
  drain();
  // Still the one request from loadQueue, because the refresh was made in the settings section.
  EXPECT_EQ(count("GET", draftsPath), 1);
  inbox().setSection(InboxSection::drafts);
  stores.refresh();
  ASSERT_TRUE(waitForCount("GET", draftsPath, 2));
  EXPECT_EQ(count("GET", threadsPath), 0) << "the inbox list is not reloaded for the drafts";
}

TEST_F(DraftsStoreTest, EqualValuesNotifyNobodyAndChangesInPlaceAlways) {
  loadQueue({"d1", "d2"});
  QSignalSpy picked(&drafts(), &DraftsStore::pickedChanged);
  QSignalSpy edits(&drafts(), &DraftsStore::editsChanged);
  QSignalSpy askWhy(&drafts(), &DraftsStore::askWhyChanged);
  drafts().setAskWhy(std::nullopt);
  EXPECT_EQ(askWhy.size(), 0);
  // Edits are changed inside their map without a comparison, so the same text twice gives two
  // signals, whereas the setters for askWhy and the pick compare first.
  drafts().setText("same");
  drafts().setText("same");
  EXPECT_EQ(edits.size(), 2) << "a change in place always notifies";
  drafts().advance();
  drafts().back();
  drafts().back(); // on the first draft: nothing moves
  // One signal for the step to d2 and one for the step back to d1; the second back() has nowhere
  // to go.
  EXPECT_EQ(picked.size(), 2);
}

} // namespace draftsstoretest
} // namespace vto::test
