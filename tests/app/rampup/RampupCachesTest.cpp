/*
 * Checks how ramp-up details and statistics are fetched ahead, kept and updated, against a test
 * server that can hold or fail its answers. A detail answer can touch two places, the cache and
 * the row in the store's list, and the tests look at both. Fetches in progress show as ids in
 * prefetching(), so the tests wait for that set to empty before they count requests or read the
 * caches.
 */
#include "RampupFixture.h"

namespace vto::test {
namespace rampupcachestest {

class RampupCachesTest : public RampupFixture {};

TEST_F(RampupCachesTest, EnsureDetailFetchesOnceAndNeverAgainWhenCached) {
  signedIn();
  RampupItem fresh = rampupRow("m1");
  // The served detail differs from the held row in its status, so the row can be seen to change
  // once the answer is in.
  fresh.status = QStringLiteral("paused");
  holdRows({rampupRow("m1"), rampupRow("m2")});
  server.on("GET", rampupPathOf("m1")).json(200, detailJson(fresh, 3)).hold();
  server.on("GET", rampupPathOf("m1/stats")).json(200, statsJson());

  // The first answer is held, so the second call comes while the first is still in flight and has
  // to join it without a request of its own.
  caches().ensureDetail("m1");
  caches().ensureDetail("m1");
  EXPECT_TRUE(caches().prefetching().contains("m1"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return caches().prefetching().isEmpty(); }));
  EXPECT_EQ(count("GET", rampupPathOf("m1")), 1);
  EXPECT_EQ(count("GET", rampupPathOf("m1/stats")), 1);
  EXPECT_EQ(sent("GET", rampupPathOf("m1/stats")).first().query(), "days=30");
  EXPECT_EQ(caches().details().value("m1").days.size(), 3);
  EXPECT_EQ(caches().stats().value("m1").totals.sent, 10);
  EXPECT_EQ(rampup().item("m1")->status, "paused") << "the row takes the detail's fields";

  // However old, a cached detail is not fetched again.
  clock.advance(std::chrono::hours(48));
  caches().ensureDetail("m1");
  // Gives a request that was wrongly started the chance to go out before the count is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(count("GET", rampupPathOf("m1")), 1);
  EXPECT_TRUE(caches().prefetching().isEmpty());
}

TEST_F(RampupCachesTest, AFailedPrefetchHoldsNothingAndIsTriedAgain) {
  signedIn();
  holdRows({rampupRow("m1")});
  // Both failures are used up by the first attempt, so the second one meets the good answers set
  // further down.
  server.on("GET", rampupPathOf("m1")).reply(500).once();
  server.on("GET", rampupPathOf("m1/stats")).reply(500).once();
  caches().ensureDetail("m1");
  // A failed fetch must also leave the set, or the id would count as in flight and the retry would
  // be skipped.
  ASSERT_TRUE(waitUntil([&] { return caches().prefetching().isEmpty(); }));
  EXPECT_EQ(count("GET", rampupPathOf("m1/stats")), 1) << "statistics also after a failed detail";
  EXPECT_TRUE(caches().details().isEmpty());
  EXPECT_TRUE(toastMessages().isEmpty()) << "a prefetch shows nothing";

  server.on("GET", rampupPathOf("m1")).json(200, detailJson(rampupRow("m1")));
  server.on("GET", rampupPathOf("m1/stats")).json(200, statsJson());
  caches().ensureDetail("m1");
  ASSERT_TRUE(waitUntil([&] { return caches().prefetching().isEmpty(); }));
  EXPECT_EQ(count("GET", rampupPathOf("m1")), 2);
  EXPECT_TRUE(caches().details().contains("m1"));
}

TEST_F(RampupCachesTest, ADetailOutsideTheListChangesNoRowAndApplyItemKeepsTheDays) {
  signedIn();
  holdRows({rampupRow("m1")});
  // The store lists just m1, so m9 can be cached without a row to merge into.
  server.on("GET", rampupPathOf("m9")).json(200, detailJson(rampupRow("m9"), 4));
  ASSERT_TRUE(finish(caches().loadDetail("m9")));
  EXPECT_TRUE(caches().details().contains("m9"));
  EXPECT_EQ(rowIds(rampup().filteredItems()), QStringList{"m1"});

  RampupItem answered = rampupRow("m9");
  // The address is changed along with the status, plan and health to show which fields an answer
  // may overwrite in a cached detail.
  answered.address = QStringLiteral("changed@north.example");
  answered.status = QStringLiteral("paused");
  answered.plan->state = QStringLiteral("paused");
  answered.health.score = 40;
  caches().applyItem(answered);
  const RampupDetail &kept = caches().details().value("m9");
  EXPECT_EQ(kept.days.size(), 4) << "the days stay";
  EXPECT_EQ(kept.item.address, "m9@north.example") << "identity fields stay";
  EXPECT_EQ(kept.item.status, "paused");
  EXPECT_EQ(kept.item.plan->state, "paused");
  EXPECT_EQ(kept.item.health.score, 40);
  EXPECT_EQ(rowIds(rampup().filteredItems()), QStringList{"m1"}) << "no row is added";

  // A row that is listed takes the whole answer; no detail is made for it.
  RampupItem listed = rampupRow("m1");
  listed.status = QStringLiteral("paused");
  caches().applyItem(listed);
  EXPECT_EQ(rampup().item("m1")->status, "paused");
  EXPECT_FALSE(caches().details().contains("m1"));
}

TEST_F(RampupCachesTest, WithoutASessionLoadsAreCancelledAndSendNothing) {
  signedIn();
  // Holding the session keeps its store alive after endSession(). The store is fetched before that
  // call because rampup() goes through the model's session.
  const std::shared_ptr<WorkspaceSession> kept = model->session();
  RampupStore &store = rampup();
  const qsizetype before = rampupRequests();
  model->endSession();
  const auto detail = QCoro::waitFor(store.caches()->loadDetail("m1"));
  ASSERT_FALSE(detail);
  // A load without a session ends as cancelled, which callers can tell from a failed request.
  EXPECT_TRUE(detail.error().isCancelled());
  store.caches()->ensureDetail("m1");
  QCoreApplication::processEvents();
  EXPECT_EQ(rampupRequests(), before);
}

} // namespace rampupcachestest
} // namespace vto::test
