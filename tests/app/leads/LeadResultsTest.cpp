/*
 * Checks the list of lead search results: when a changed search reloads, how next pages are
 * appended by cursor, how the selection follows clicks and row changes, and what stops when the
 * session ends. The fixture-based tests go through the store, a scripted server and a clock moved
 * by hand, so a wait passes only when a test advances it. The selection tests need no session and
 * fill a `LeadResults` with parsed pages directly. A selection is either a set of ticked ids or a
 * "first N" number; the two replace each other, and `target()` turns the current one into a list
 * of ids or a filter.
 */
#include "LeadsFixture.h"

#include "overlays/widgets/ListEnd.h"

#include <QSignalSpy>

namespace vto::test {
namespace leadresultstest {

using namespace std::chrono_literals;

// The wait handed to `setSearch` for typed changes; without it a changed search reloads at once.
// The clock steps in the tests below add up to exactly this length, so they must change along with
// it.
constexpr auto typed = 350ms;

QSet<QString> setOf(const QStringList &list) {
  return QSet<QString>(list.cbegin(), list.cend());
}

LeadSearch titled(const QString &title) {
  LeadSearch search;
  search.setValue("title", title);
  return search;
}

// A set without a session holding `count` rows "r0" … with the given total.
struct HeldSet {
  explicit HeldSet(int rows, qint64 total = 1000, bool exact = true) : set(LeadSearch{}) {
    // Always sets the cursor "c1", so the page looks as if more rows follow. `exact` tells whether
    // the total is a true count or an estimate, which decides how first N and removals treat it.
    set.page().set(*LeadSearchPage::fromJson(pageJson(ids("r", 0, rows), "c1", total, exact)));
  }
  // Asks `isSelected` row by row, so the result is in row order and also covers a first N
  // selection, for which `selected()` is empty.
  QStringList tickedRows() const {
    QStringList out;
    for (const Lead &row : set.page().value()->items) {
      if (set.isSelected(row.id)) {
        out << row.id;
      }
    }
    return out;
  }
  LeadResults set;
};

class LeadResultsTest : public LeadsFixture {};

// ---- applying a search -----------------------------------------------------------------------

TEST_F(LeadResultsTest, TypedChangesReloadOnceAfterTheLastWait) {
  loadedStore();
  const qsizetype before = count("GET", leadsPath);
  // Each change restarts the wait. The changes come at 0, 100 and 200 ms and the loop ends at 300
  // ms, so the reload is due at 550 ms: 249 ms more must send nothing, and one further millisecond
  // must send it.
  for (const QString title : {"c", "ct", "cto"}) {
    results().setSearch(titled(title), typed);
    clock.advance(100ms);
  }
  clock.advance(249ms);
  settle();
  EXPECT_EQ(count("GET", leadsPath), before);
  clock.advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return count("GET", leadsPath) == before + 1; }));
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue("title"), "cto");
  // Had the waits for "c" and "ct" survived, they would send their own reloads in this stretch.
  clock.advance(2s);
  settle();
  EXPECT_EQ(count("GET", leadsPath), before + 1);
}

TEST_F(LeadResultsTest, APickDuringATypedWaitReloadsAtOnceAndCancelsTheWait) {
  loadedStore();
  const qsizetype before = count("GET", leadsPath);
  results().setSearch(titled("ct"), typed);
  results().setSearch(titled("cto"));
  ASSERT_TRUE(waitUntil([&] { return count("GET", leadsPath) == before + 1; }));
  // Goes well past the 350 ms of the first change, so a wait that was not cancelled would show up
  // as a second request.
  clock.advance(1s);
  settle();
  EXPECT_EQ(count("GET", leadsPath), before + 1);
}

TEST_F(LeadResultsTest, AnEqualSearchLeavesSelectionAnchorAndPendingReload) {
  loadedStore();
  const qsizetype before = count("GET", leadsPath);
  results().setSearch(titled("cto"), typed);
  results().toggle("r1", false);
  QSignalSpy spy(&results(), &LeadResults::searchChanged);
  // Setting the search already in force changes nothing: no signal, no cleared ticks, and the
  // reload still pending from the first call stays in place.
  results().setSearch(titled("cto"), typed);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(results().selected(), QSet<QString>{"r1"});
  EXPECT_EQ(results().anchor(), "r1");
  clock.advance(typed);
  ASSERT_TRUE(waitUntil([&] { return count("GET", leadsPath) == before + 1; }));

  results().setSearch(titled("ceo"));
  EXPECT_TRUE(results().selected().isEmpty()) << "a new search clears the selection";
  EXPECT_FALSE(results().anchor());
}

// ---- next pages --------------------------------------------------------------------------

TEST_F(LeadResultsTest, NextPageContinuesTheHeldPagesSearch) {
  loadedStore();
  // The new search's first page fails over the rows held: they stay, and so does their
  // search for the next page.
  server.on("GET", leadsPath).reply(500).once();
  results().setSearch(titled("cto"));
  ASSERT_TRUE(waitUntil([&] { return !results().page().refreshing(); }));
  ASSERT_EQ(toastMessages().size(), 1);
  EXPECT_TRUE(toastMessages().first().startsWith("Couldn\u2019t refresh the leads. "));

  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2"));
  // The flag says whether the rows wait for the loader's hold. With false they are added as soon
  // as the reply is in, without moving the clock.
  finish(results().loadMore(false));
  const QUrlQuery query = lastQuery(leadsPath);
  EXPECT_EQ(query.queryItemValue("cursor"), "c1");
  // The 30 rows held plus the 20 asked for here make the 50 checked below.
  EXPECT_EQ(query.queryItemValue("limit"), "20");
  EXPECT_FALSE(query.hasQueryItem("title")) << "the rows held were fetched without it";
  EXPECT_EQ(results().page().value()->items.size(), 50);
}

TEST_F(LeadResultsTest, NoNextPageWhileAFirstPageWaitsOrLoads) {
  loadedStore();
  const qsizetype before = count("GET", leadsPath);
  results().setSearch(titled("cto"), typed);
  // The call ends without a request: the held rows are about to be replaced, so a page fetched
  // with their cursor would belong to the old search.
  finish(results().loadMore(false));
  EXPECT_EQ(count("GET", leadsPath), before) << "during the typed wait";

  // Held and used once, so this reply keeps the first page loading and the reply set later serves
  // the next page.
  server.on("GET", leadsPath).json(200, pageJson(ids("n", 0, 30), "n1")).hold().once();
  clock.advance(typed);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  finish(results().loadMore(false));
  EXPECT_EQ(count("GET", leadsPath), before + 1) << "during the first page's load";
  EXPECT_FALSE(results().loadingMore());

  server.release();
  ASSERT_TRUE(waitUntil([&] { return !results().page().refreshing(); }));
  server.on("GET", leadsPath).json(200, pageJson(ids("n", 30, 50)));
  finish(results().loadMore(false));
  // Once the new first page has landed, both the cursor and the search come from it.
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue("cursor"), "n1");
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue("title"), "cto");
  EXPECT_EQ(results().page().value()->items.size(), 50);

  // The last page has no cursor: nothing more is asked.
  finish(results().loadMore(false));
  // Two requests since the start: the new first page and its one next page.
  EXPECT_EQ(count("GET", leadsPath), before + 2);
}

TEST_F(LeadResultsTest, ARefreshDuringANextPageDropsItsRows) {
  loadedStore();
  // Only the next page takes this held reply. The refresh that follows gets the unheld one set
  // after it and so overtakes the older request.
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2")).hold().once();
  TaskHandle more =
      TaskHandle::start([this](CancelToken cancel) { return results().loadMore(false, cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(results().loadingMore());

  server.on("GET", leadsPath).json(200, pageJson(ids("n", 0, 30), "n1"));
  finish(results().refresh());
  // The late reply carries r30 to r49, which continue rows no longer held. Appending them would
  // give 50 rows mixed from two lists, so they must be dropped and n0 to n29 left alone.
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !more.isRunning(); }));
  EXPECT_FALSE(results().loadingMore());
  const auto &rows = results().page().value()->items;
  ASSERT_EQ(rows.size(), 30);
  EXPECT_EQ(rows.first().id, "n0");
}

TEST_F(LeadResultsTest, AFailedNextPageStopsPagingUntilRetryWithOneToast) {
  loadedStore();
  server.on("GET", leadsPath).reply(500).once();
  finish(results().loadMore(true));
  EXPECT_TRUE(results().moreFailed());
  EXPECT_FALSE(results().loadingMore());
  EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Couldn\u2019t load more leads. ") +
                                         APIError::server(500).userMessage()});

  const qsizetype before = count("GET", leadsPath);
  // After a failure, further asks end without a request until `retryMore` is called, so reaching
  // the list's end again cannot repeat the request or the toast.
  finish(results().loadMore(true));
  EXPECT_EQ(count("GET", leadsPath), before);

  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2"));
  // Clears the failed mark at once and starts the load itself, which is why the test waits for the
  // rows instead of finishing a task.
  results().retryMore();
  EXPECT_FALSE(results().moreFailed());
  // No hold: the rows land without the clock moving.
  ASSERT_TRUE(waitUntil([&] { return results().page().value()->items.size() == 50; }));
  EXPECT_EQ(toastMessages().size(), 1);
}

TEST_F(LeadResultsTest, ACancelledNextPageIsNoFailure) {
  loadedStore();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2")).hold().once();
  TaskHandle more =
      TaskHandle::start([this](CancelToken cancel) { return results().loadMore(false, cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The server still holds the reply at this point, so the task has to end through its token. The
  // loading state must be dropped on this path too.
  more.cancel();
  ASSERT_TRUE(waitUntil([&] { return !more.isRunning(); }));
  EXPECT_FALSE(results().loadingMore());
  EXPECT_FALSE(results().moreFailed()) << "whoever gave up may ask again";
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadResultsTest, AHeldNextPageWaitsForTheLoadersBeat) {
  loadedStore();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2"));
  TaskHandle more =
      TaskHandle::start([this](CancelToken cancel) { return results().loadMore(true, cancel); });
  // Waits for both the request and a pending clock wait. The count of 2 is the first page plus
  // this next page.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() >= 1 && count("GET", leadsPath) == 2; }));
  settle();
  // The reply has had time to arrive, yet the rows stay out and the list still reports loading
  // until the hold is over.
  EXPECT_EQ(results().page().value()->items.size(), 30);
  EXPECT_TRUE(results().loadingMore());
  clock.advance(std::chrono::duration_cast<Clock::Duration>(ListEnd::hold));
  ASSERT_TRUE(waitUntil([&] { return !more.isRunning(); }));
  EXPECT_EQ(results().page().value()->items.size(), 50);
  EXPECT_FALSE(results().loadingMore());
}

TEST_F(LeadResultsTest, AppendKeepsOnlyNewRowsAndTheFirstCount) {
  loadedStore();
  QStringList next = ids("r", 28, 32); // r28, r29 held already
  next << "r31";                       // repeated inside the page: both kept
  // The reply has no cursor and a different total, to show which values an append takes from the
  // new page and which it keeps.
  server.on("GET", leadsPath).json(200, pageJson(next, std::nullopt, 77));
  finish(results().loadMore(false));
  const LeadSearchPage &page = *results().page().value();
  QStringList got;
  for (qsizetype i = 28; i < page.items.size(); ++i) {
    got << page.items[i].id;
  }
  // Ids are compared with the rows held before the append, not with each other: r28 and r29 are
  // skipped, while both r31 rows are added. The total stays 1000 and not 77, but the cursor is the
  // new page's, so paging ends.
  EXPECT_EQ(got, (QStringList{"r28", "r29", "r30", "r31", "r31"}));
  EXPECT_EQ(page.count.value, 1000);
  EXPECT_FALSE(page.nextCursor);
}

// ---- selection ---------------------------------------------------------------------------

TEST(LeadSelection, FirstNIsCappedByAnExactTotalOnly) {
  struct Case {
    const char *name;
    qint64 total;
    bool exact;
    qint64 n;
    qint64 count;
  };
  // An exact total of 120 cuts 500 down to 120. An estimate of 120 may be too low, so the 500
  // stands.
  const Case cases[] = {
      {"exact total below N", 120, true, 500, 120},
      {"estimated total below N", 120, false, 500, 500},
      {"exact total above N", 200, true, 50, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeldSet held(30, c.total, c.exact);
    held.set.selectFirst(c.n);
    EXPECT_EQ(held.set.selectedCount(), c.count);
    // First N is kept as a number, so no ids are listed even for the rows it covers.
    EXPECT_TRUE(held.set.selected().isEmpty());
  }
}

TEST(LeadSelection, ClicksAndShiftRanges) {
  struct Case {
    const char *name;
    std::function<void(LeadResults &)> before;
    QString click;
    bool shift;
    QStringList ticked;
    qint64 count;
  };
  // In the first case 50 rows are asked for but only 30 are loaded, so the click turns the
  // selection into those 30 ids less r10, which leaves 29. The upper end of `ids` is left out, so
  // `ids("r", 3, 8)` means r3 to r7, five rows.
  const Case cases[] = {
      {"a click turns first N into the ticks it covered", [](LeadResults &s) { s.selectFirst(50); },
       "r10", false,
       [] {
         QStringList all = ids("r", 0, 30);
         all.removeAll("r10");
         return all;
       }(),
       29},
      {"a range from an unticked row ticks it all",
       [](LeadResults &s) {
         // Two plain clicks leave r3 as it was but make it the anchor for the Shift click.
         s.toggle("r3", false);
         s.toggle("r3", false);
       },
       "r7", true, ids("r", 3, 8), 5},
      {"a range to a ticked row unticks it all",
       [](LeadResults &s) {
         // r7 is ticked, so the range r3 to r7 is unticked, and r2 and r8 outside it keep their
         // ticks.
         s.replaceSelection({"r2", "r3", "r5", "r7", "r8"});
         s.toggle("r3", false);
         s.toggle("r3", false);
       },
       "r7",
       true,
       {"r2", "r8"},
       2},
      {"a range runs backwards as well",
       [](LeadResults &s) {
         // The anchor lies below the clicked row here, and the same five rows must result as in
         // the forward range.
         s.toggle("r7", false);
         s.toggle("r7", false);
       },
       "r3", true, ids("r", 3, 8), 5},
      {"an anchor no longer loaded toggles the clicked row only",
       [](LeadResults &s) {
         // The click makes r4 the anchor, and the removal then takes its row away, so there is no
         // position left to start a range from.
         s.toggle("r4", false);
         s.remove({"r4"});
       },
       "r7",
       true,
       {"r7"},
       1},
      {"shift without an anchor toggles the clicked row",
       [](LeadResults &) {},
       "r7",
       true,
       {"r7"},
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeldSet held(30, 200);
    c.before(held.set);
    held.set.toggle(c.click, c.shift);
    EXPECT_EQ(held.tickedRows(), c.ticked);
    EXPECT_EQ(held.set.selectedCount(), c.count);
    // Whatever the case did, a click leaves a selection made of ids, with the clicked row as the
    // new anchor.
    EXPECT_FALSE(held.set.firstN());
    EXPECT_EQ(held.set.anchor(), c.click);
  }
}

TEST(LeadSelection, FirstNMembershipFollowsRowPositions) {
  HeldSet held(30, 200);
  held.set.selectFirst(10);
  EXPECT_TRUE(held.set.isSelected("r0"));
  // First 10 covers positions 0 to 9, so r9 is the last row inside and r10 the first outside.
  EXPECT_TRUE(held.set.isSelected("r9"));
  EXPECT_FALSE(held.set.isSelected("r10"));
  EXPECT_FALSE(held.set.isSelected("zz")) << "not loaded";
  EXPECT_FALSE(held.set.allLoadedSelected()) << "first N plays no part";
}

TEST(LeadSelection, HeaderStates) {
  HeldSet held(3);
  EXPECT_FALSE(held.set.allLoadedSelected());
  EXPECT_FALSE(held.set.someLoadedSelected());
  // Only one of the three loaded rows is ticked, since "gone" has no row here. That makes the
  // header partly ticked.
  held.set.replaceSelection({"r1", "gone"});
  EXPECT_FALSE(held.set.allLoadedSelected());
  EXPECT_TRUE(held.set.someLoadedSelected());
  held.set.selectLoaded(true);
  EXPECT_EQ(held.set.selected(), (QSet<QString>{"r0", "r1", "r2"})) << "other ticks go";
  EXPECT_TRUE(held.set.allLoadedSelected());
  // The "some" state means some but not all, so the two states are never true together here.
  EXPECT_FALSE(held.set.someLoadedSelected());
  held.set.selectLoaded(false);
  EXPECT_TRUE(held.set.selected().isEmpty());
  // A plain "every row is ticked" test would hold for an empty list, so a list without rows has to
  // be ruled out separately.
  EXPECT_FALSE(LeadResults(LeadSearch{}).allLoadedSelected()) << "no rows";
}

// The header's states follow pages appended after the count, ticks changed after it and rows
// replaced or taken out, as a walk over every row would.
TEST(LeadSelection, HeaderStatesFollowAppendsTicksAndReplacedRows) {
  HeldSet held(3);
  held.set.selectLoaded(true);
  ASSERT_TRUE(held.set.allLoadedSelected());
  const auto next = [](int from, int count) {
    return *LeadSearchPage::fromJson(pageJson(ids("r", from, from + count), "c2", 1000, true));
  };
  held.set.appendNext(next(3, 2));
  EXPECT_FALSE(held.set.allLoadedSelected()) << "two new rows unticked";
  EXPECT_TRUE(held.set.someLoadedSelected());
  held.set.toggle("r3", false);
  held.set.toggle("r4", false);
  EXPECT_TRUE(held.set.allLoadedSelected());
  // Asks for r2 to r5, of which only r5 is new: 3 + 2 + 1 gives 6 rows.
  held.set.appendNext(next(2, 4));
  EXPECT_EQ(held.set.page().value()->items.size(), 6) << "r2 to r4 held already";
  EXPECT_FALSE(held.set.allLoadedSelected()) << "r5 unticked";
  // r5 was the only unticked row, so taking it out makes every remaining row ticked again,
  // although no tick changed.
  held.set.remove({"r5"});
  EXPECT_TRUE(held.set.allLoadedSelected());
  // Replaces the rows through the page itself and not through a selection method, so the header's
  // count has to notice that change too. The old ticks remain, but none of their ids is loaded any
  // more.
  held.set.page().set(next(10, 2));
  EXPECT_FALSE(held.set.allLoadedSelected()) << "a new page of unticked rows";
  EXPECT_FALSE(held.set.someLoadedSelected());
  held.set.replaceSelection({"r11"});
  EXPECT_TRUE(held.set.someLoadedSelected());
  LeadResults none{LeadSearch{}};
  // Without a first page an append is ignored and does not create one.
  none.appendNext(next(0, 2));
  EXPECT_EQ(none.page().value(), nullptr) << "nothing to append to";
}

// Plain clicks keep the header's count without a walk, and it still reads as a walk would: an
// id that is not loaded is no loaded row, and a page holding an id twice counts both rows.
TEST(LeadSelection, ClicksKeepTheHeaderStatesAsAWalkWould) {
  HeldSet held(3);
  held.set.selectLoaded(true);
  held.set.toggle("gone", false);
  EXPECT_TRUE(held.set.allLoadedSelected()) << "an unloaded id is no loaded row";
  // The unloaded id counts among the selected ids, 3 + 1 = 4, but not among the header's ticked
  // rows.
  EXPECT_EQ(held.set.selectedCount(), 4);
  held.set.toggle("r1", false);
  EXPECT_TRUE(held.set.someLoadedSelected());
  held.set.toggle("r1", false);
  held.set.toggle("gone", false);
  EXPECT_TRUE(held.set.allLoadedSelected());
  EXPECT_EQ(held.set.selectedCount(), 3);

  LeadResults twice{LeadSearch{}};
  twice.page().set(*LeadSearchPage::fromJson(pageJson({"r0", "r0", "r1"}, std::nullopt, 3, true)));
  twice.toggle("r1", false);
  EXPECT_TRUE(twice.someLoadedSelected());
  // One click on r0 moves the header's count by two rows, from 1 to 3 of 3. Counting it as one
  // would give 2 of 3 and leave the header partly ticked. The next click takes it back to 1, and
  // the last one to 0.
  twice.toggle("r0", false);
  EXPECT_TRUE(twice.allLoadedSelected()) << "both rows of r0 ticked";
  twice.toggle("r0", false);
  EXPECT_TRUE(twice.someLoadedSelected());
  twice.toggle("r1", false);
  EXPECT_FALSE(twice.someLoadedSelected());
  EXPECT_FALSE(twice.allLoadedSelected());
}

// Every loaded row ticked at once reads as the set of their ids would through whatever comes
// next: an append, a click, a Shift range, rows replaced or taken out, the target and a page
// that holds an id twice.
TEST(LeadSelection, EveryLoadedRowTickedReadsAsTheSetOfTheirIds) {
  const auto next = [](int from, int count) {
    return *LeadSearchPage::fromJson(pageJson(ids("r", from, from + count), "c2", 1000, true));
  };
  struct Case {
    const char *name;
    std::function<void(LeadResults &)> after;
    QSet<QString> selected;
    QStringList tickedRows;
    bool all;
  };
  const QSet<QString> first{"r0", "r1", "r2"};
  // `selected` and `tickedRows` can differ: when r0 to r2 are replaced by r1 to r4, all three ids
  // stay selected but only r1 and r2 have rows to show it. An append leaves the ticks on the three
  // first rows and does not spread them to the new ones.
  const Case cases[] = {
      {"nothing more", [](LeadResults &) {}, first, {"r0", "r1", "r2"}, true},
      {"a page appended",
       [&](LeadResults &set) { set.appendNext(next(3, 2)); },
       first,
       {"r0", "r1", "r2"},
       false},
      {"a click on an appended row",
       [&](LeadResults &set) {
         set.appendNext(next(3, 1));
         set.toggle("r3", false);
       },
       {"r0", "r1", "r2", "r3"},
       {"r0", "r1", "r2", "r3"},
       true},
      {"a click on a block row",
       [](LeadResults &set) { set.toggle("r1", false); },
       {"r0", "r2"},
       {"r0", "r2"},
       false},
      {"a Shift range after a click",
       [](LeadResults &set) {
         // The first click leaves r0 unticked while r2 is still ticked. The clicked row's state
         // decides the range, not the anchor's, so r0 to r2 all end up unticked.
         set.toggle("r0", false);
         set.toggle("r2", true);
       },
       {},
       {},
       false},
      {"the rows replaced",
       [&](LeadResults &set) { set.page().set(next(1, 4)); },
       first,
       {"r1", "r2"},
       false},
      {"a row taken out",
       [](LeadResults &set) { set.remove({"r1"}); },
       {"r0", "r2"},
       {"r0", "r2"},
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeldSet held(3);
    held.set.selectLoaded(true);
    c.after(held.set);
    EXPECT_EQ(held.tickedRows(), c.tickedRows);
    EXPECT_EQ(held.set.allLoadedSelected(), c.all);
    EXPECT_EQ(held.set.selectedCount(), c.selected.size());
    EXPECT_EQ(held.set.selected(), c.selected);
  }

  HeldSet held(3);
  QSignalSpy changed(&held.set, &LeadResults::selectedChanged);
  held.set.selectLoaded(true);
  held.set.selectLoaded(true);
  EXPECT_EQ(changed.size(), 1) << "ticking every row again changes nothing";
  held.set.appendNext(next(3, 1));
  // The target is made of the rows loaded when all were ticked; r3 came later and must not slip
  // into an action.
  EXPECT_EQ(held.set.target(), LeadTarget::ids({"r0", "r1", "r2"}));

  LeadResults twice{LeadSearch{}};
  twice.page().set(*LeadSearchPage::fromJson(pageJson({"r0", "r0", "r1"}, std::nullopt, 3, true)));
  twice.selectLoaded(true);
  // The page has three rows but only two ids. The selected count goes by ids, whereas the header
  // goes by rows.
  EXPECT_EQ(twice.selectedCount(), 2) << "an id held twice is one lead";
  EXPECT_TRUE(twice.allLoadedSelected());
  EXPECT_EQ(twice.target(), LeadTarget::ids({"r0", "r1"}));
}

TEST(LeadSelection, TargetListsLoadedTicksInRowOrderThenTheRestSorted) {
  LeadResults set(LeadSearch{});
  set.page().set(*LeadSearchPage::fromJson(pageJson({"x", "y", "m", "a", "y"})));
  // Of the ticks, y and a are loaded and come in row order, with the second y row adding nothing.
  // Then b and z follow in sorted order, which makes the list independent of the set's own order.
  set.replaceSelection({"z", "a", "b", "y"});
  EXPECT_EQ(set.target(), LeadTarget::ids({"y", "a", "b", "z"}));

  set.selectFirst(4);
  // A first N target carries the search, the held page's count and N, and no ids.
  EXPECT_EQ(set.target(), LeadTarget::filter(LeadSearch{}, LeadCount{1000, true, {}}, 4));
  LeadResults empty(titled("cto"));
  empty.selectFirst(7);
  // With no page held there is no count to pass on and nothing to cap N, so it stays 7.
  EXPECT_EQ(empty.target(), LeadTarget::filter(titled("cto"), std::nullopt, 7));
}

TEST(LeadSelection, RemovingRows) {
  struct Case {
    const char *name;
    bool exact;
    QSet<QString> removed;
    qint64 count;
    qsizetype rows;
  };
  // An exact 10 drops by all three ids, even "gone", which has no row here, to 7, while the rows
  // go from 5 to 3. The second case removes 21 ids from a count of 10, which stops at 0 and not at
  // -11. An estimate is not corrected at all.
  const Case cases[] = {
      {"an exact count drops by the ids", true, {"r1", "r2", "gone"}, 7, 3},
      {"not below zero", true, setOf(ids("x", 0, 20) << "r0"), 0, 4},
      {"an estimate stays", false, {"r1", "r2", "gone"}, 10, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeldSet held(5, 10, c.exact);
    held.set.replaceSelection({"r1", "r4", "gone"});
    // Choosing first N drops the ticks, so they are set again afterwards. The removal then runs on
    // ticks that followed a first N.
    held.set.selectFirst(2);
    held.set.replaceSelection({"r1", "r4", "gone"});
    held.set.remove(c.removed);
    const LeadSearchPage &page = *held.set.page().value();
    EXPECT_EQ(page.count.value, c.count);
    EXPECT_EQ(page.items.size(), c.rows);
    for (const QString &id : c.removed) {
      EXPECT_FALSE(held.set.selected().contains(id));
    }
    EXPECT_TRUE(held.set.selected().contains("r4"));
  }
}

TEST(LeadSelection, RemovingLeavesFirstNAlone) {
  HeldSet held(5);
  held.set.selectFirst(3);
  held.set.remove({"r0"});
  EXPECT_EQ(held.set.firstN(), 3);
  // The rows are now r1 to r4, and the first three positions are r1, r2 and r3, so r3 has moved
  // into the selection.
  EXPECT_TRUE(held.set.isSelected("r3")) << "positions moved up";
}

// ---- the session going -------------------------------------------------------------------

TEST_F(LeadResultsTest, ASessionEndedMidLoadAppliesNothing) {
  signedIn();
  LeadResults *list = store().listResults("l1");
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 30), "c1")).hold();
  TaskHandle loading =
      TaskHandle::start([list](CancelToken cancel) { return list->refresh(cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The session ends while the reply is still held, so the rows reach a list that no longer has a
  // session. They must be dropped without a toast.
  model->session()->end();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !loading.isRunning(); }));
  settle();
  EXPECT_FALSE(list->page().value());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadResultsTest, ASessionEndedMidWaitSendsNothing) {
  loadedStore();
  const qsizetype before = count("GET", leadsPath);
  results().setSearch(titled("cto"), typed);
  model->session()->end();
  // Runs well past the 350 ms wait; the ended session must have stopped the reload that was due in
  // it.
  clock.advance(1s);
  settle();
  EXPECT_EQ(count("GET", leadsPath), before);
}

TEST_F(LeadResultsTest, ASessionEndedMidHoldAppendsNothing) {
  loadedStore();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 30, 50), "c2"));
  TaskHandle more =
      TaskHandle::start([this](CancelToken cancel) { return results().loadMore(true, cancel); });
  // Makes sure that the request went out and the hold is running before the session ends, so the
  // end falls inside the hold.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() >= 1 && count("GET", leadsPath) == 2; }));
  model->session()->end();
  clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return !more.isRunning(); }));
  // The rows asked for are never added, and those already held stay as they were.
  EXPECT_EQ(results().page().value()->items.size(), 30);
}

TEST_F(LeadResultsTest, AStoreGoneMidLoadIsClean) {
  signedIn();
  // Each of the six paths gets a held reply, so the session ends with the store's load still in
  // the middle of its requests.
  for (const QByteArray &path :
       {leadsPath, poolsPath, totalsPath, savedPath, listsPath, unlocksPath}) {
    server.on("GET", path).json(200, QJsonObject{}).hold();
  }
  TaskHandle loading =
      TaskHandle::start([this](CancelToken cancel) { return store().load(std::move(cancel)); });
  // Five at most: the client keeps six connections to a host, and the session check holds one.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 5; }));
  model->endSession();
  server.releaseAll();
  // The load has to end by itself after the session has gone. Settling afterwards runs whatever
  // was still queued, so late work would show up inside this test.
  ASSERT_TRUE(waitUntil([&] { return !loading.isRunning(); }));
  settle();
}

} // namespace leadresultstest
} // namespace vto::test
