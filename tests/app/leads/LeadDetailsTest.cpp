/*
 * Checks how the store keeps lead records: detail() fetches a record once and then answers from a
 * cache, prefetchDetail() fetches after a short rest on a row, and applyUnlock() drops records
 * that an unlock has made stale. A test sets the server's answers, drives the store, then reads
 * cachedDetail(), prefetchPending() or the number of record requests. The rest is timed by
 * clock.advance(), while answers arrive through the event loop, so finish(), waitUntil() or
 * settle() has to come before a check.
 */
#include "LeadsFixture.h"

#include "models/leads/UnlockUsage.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vto::test {

namespace leaddetailstest {

using namespace std::chrono_literals;

// insert() replaces a key that is already there, so the email given here wins over one from
// leadJson().
inline QJsonObject recordJson(const QString &id, const QString &email) {
  QJsonObject record = leadJson(id);
  record.insert("email", email);
  record.insert("lists", QJsonArray());
  record.insert("campaigns", QJsonArray());
  record.insert("updatedAt", "2026-03-02");
  return record;
}

inline QByteArray recordPath(const QString &id) {
  return leadsPath + "/" + id.toUtf8();
}

class LeadDetailsTest : public LeadsFixture {
protected:
  void SetUp() override {
    LeadsFixture::SetUp();
    loadedStore();
  }

  // Serves every lead's record as "<id>@record.test".
  void serveRecords() {
    // A fallback for requests that no on() rule takes, so a test can give one path its own reply
    // and leave the others to this.
    server.otherwise().respond([](const RecordedRequest &request) {
      ScriptedReply reply;
      if (!isRecordPath(request.path())) {
        reply.status = 404;
        return reply;
      }
      const QString id = QString::fromUtf8(request.path().mid(leadsPath.size() + 1));
      reply.status = 200;
      reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
      reply.body = QJsonDocument(recordJson(id, id + "@record.test")).toJson();
      return reply;
    });
  }

  // "/leads/<id>", not one of the other reads below "/leads/".
  static bool isRecordPath(const QByteArray &path) {
    if (!path.startsWith(leadsPath + "/")) {
      return false;
    }
    const QByteArray rest = path.mid(leadsPath.size() + 1);
    return !rest.contains('/') && rest != "pools" && rest != "totals" && rest != "unlocks" &&
           rest != "facets";
  }

  // Counts requests sent, whatever their answer: a 500 counts as much as a 200. Sharing
  // isRecordPath() with serveRecords() keeps list loads out of the number.
  qsizetype recordRequests() const {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [](const RecordedRequest &r) { return isRecordPath(r.path()); });
  }

  // Lets queued resumptions run.
  void settle() { QCoreApplication::processEvents(); }
};

TEST_F(LeadDetailsTest, CachesAFetchedRecordAndServesItWithoutARequest) {
  serveRecords();
  const auto first = finish(store().detail(QStringLiteral("a")));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->row.email, QStringLiteral("a@record.test"));
  ASSERT_TRUE(store().cachedDetail(QStringLiteral("a")));
  const qsizetype before = recordRequests();
  const auto again = finish(store().detail(QStringLiteral("a")));
  ASSERT_TRUE(again);
  EXPECT_EQ(recordRequests(), before);
}

TEST_F(LeadDetailsTest, EmptiesTheWholeCacheBeforeThe301stRecord) {
  serveRecords();
  // The ids d0 to d299 all differ, so the loop fills the cache to its limit of 300. One more
  // record then leaves a count of 1, not 300: the cache is cleared whole instead of giving up a
  // single old entry.
  for (int i = 0; i < LeadsStore::detailsAtMost; ++i) {
    ASSERT_TRUE(finish(store().detail(QStringLiteral("d") + QString::number(i))));
  }
  EXPECT_EQ(store().cachedDetailCount(), 300);
  ASSERT_TRUE(finish(store().detail(QStringLiteral("last"))));
  EXPECT_EQ(store().cachedDetailCount(), 1);
  EXPECT_TRUE(store().cachedDetail(QStringLiteral("last")));
}

TEST_F(LeadDetailsTest, AFailedFetchCachesNothingAndIsAskedAgain) {
  // Good for one request; the second request for x falls through to serveRecords() and succeeds,
  // which makes two.
  server.on("GET", recordPath("x")).reply(500).once();
  serveRecords();
  const auto failed = finish(store().detail(QStringLiteral("x")));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("x")));
  EXPECT_TRUE(toastMessages().isEmpty());
  ASSERT_TRUE(finish(store().detail(QStringLiteral("x"))));
  EXPECT_EQ(recordRequests(), 2);
}

TEST_F(LeadDetailsTest, PrefetchFetchesOnlyTheRowRestedOn) {
  serveRecords();
  // A, B and C are each replaced after 30 ms, before their rest is over. D is left for 90 ms, so
  // the single request counted is D's.
  for (const QString &id : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
    store().prefetchDetail(id);
    clock.advance(30ms);
    settle();
  }
  store().prefetchDetail(QStringLiteral("D"));
  clock.advance(90ms);
  ASSERT_TRUE(waitUntil([&] { return store().cachedDetail(QStringLiteral("D")).has_value(); }));
  EXPECT_EQ(recordRequests(), 1);
  EXPECT_EQ(server.lastRequest().path(), recordPath("D"));
}

TEST_F(LeadDetailsTest, ACachedRowCancelsNoPendingPrefetch) {
  serveRecords();
  ASSERT_TRUE(finish(store().detail(QStringLiteral("cached"))));
  store().prefetchDetail(QStringLiteral("other"));
  clock.advance(50ms);
  store().prefetchDetail(QStringLiteral("cached"));
  // 50 ms and 40 ms make the 90 ms that "other" needs, counted from its own start. Had the cached
  // row restarted or cancelled the wait, the record would not arrive.
  clock.advance(40ms);
  ASSERT_TRUE(waitUntil([&] { return store().cachedDetail(QStringLiteral("other")).has_value(); }));
  EXPECT_EQ(recordRequests(), 2);
}

TEST_F(LeadDetailsTest, CancellingBeforeTheRestSendsNothing) {
  serveRecords();
  store().prefetchDetail(QStringLiteral("gone"));
  clock.advance(50ms);
  store().cancelPrefetch();
  clock.advance(100ms);
  settle();
  EXPECT_FALSE(store().prefetchPending());
  EXPECT_EQ(recordRequests(), 0);
}

TEST_F(LeadDetailsTest, CancellingMidFetchAbortsItAndCachesNothing) {
  server.on("GET", recordPath("slow")).stall();
  store().prefetchDetail(QStringLiteral("slow"));
  clock.advance(90ms);
  // The request has to be out before the cancel, or the test would cancel the rest and not the
  // fetch.
  ASSERT_TRUE(waitUntil([&] { return recordRequests() == 1; }));
  store().cancelPrefetch();
  ASSERT_TRUE(waitUntil([&] { return !store().prefetchPending(); }));
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("slow")));
}

TEST_F(LeadDetailsTest, AFailedPrefetchIsSilent) {
  server.on("GET", recordPath("bad")).reply(500);
  store().prefetchDetail(QStringLiteral("bad"));
  clock.advance(90ms);
  // Both halves matter: the request shows that the fetch began, the end of pending that its
  // failure has been handled.
  ASSERT_TRUE(waitUntil([&] { return recordRequests() == 1 && !store().prefetchPending(); }));
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("bad")));
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadDetailsTest, AnAnswerSentBeforeAnUnlockIsNotCached) {
  server.on("GET", recordPath("held")).json(200, recordJson("held", "")).hold();
  auto fetching = store().detail(QStringLiteral("held"));
  // Once the server holds the request, its answer is certain to predate the unlock. The caller
  // still gets that answer; it just stays out of the cache, where it would show the lead without
  // its email.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  UnlockResult unlock;
  unlock.items.append(
      UnlockResult::Item{QStringLiteral("held"), QStringLiteral("held@x.test"), std::nullopt});
  unlock.unlocked = 1;
  store().applyUnlock(unlock);
  server.release();
  const auto answer = finish(std::move(fetching));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("held")));
}

TEST_F(LeadDetailsTest, AnUnlockDropsTheRecordsOfItsLeads) {
  serveRecords();
  ASSERT_TRUE(finish(store().detail(QStringLiteral("u"))));
  ASSERT_TRUE(finish(store().detail(QStringLiteral("v"))));
  UnlockResult unlock;
  unlock.items.append(
      UnlockResult::Item{QStringLiteral("u"), QStringLiteral("u@x.test"), std::nullopt});
  store().applyUnlock(unlock);
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("u")));
  EXPECT_TRUE(store().cachedDetail(QStringLiteral("v")));
}

} // namespace leaddetailstest

} // namespace vto::test
