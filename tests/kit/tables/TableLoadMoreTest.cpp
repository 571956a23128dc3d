#include "TableTestSupport.h"

#include "tables/table/TableLoadMore.h"
#include "tables/table/TableOffsets.h"
#include "tables/table/TileCell.h"

namespace vto {
namespace tableloadmoretest {

using namespace std::chrono_literals;

// The load-more steps of a table against a screen played by the test: its rows, its fetch
// flag and the pages it was asked for, all on the manual clock.
class TableLoadMoreTest : public test::TablesTest {
protected:
  std::unique_ptr<TableLoadMore> make(bool settled) {
    TableLoadMore::Host host;
    host.rowCount = [this] { return rows; };
    host.loadingMore = [this] { return loadingMore; };
    host.canLoadMore = [this] { return pages; };
    host.requestMore = [this](bool scrolled) {
      requests.push_back(scrolled);
      loadingMore = true; // the screen starts its fetch at once
    };
    host.offset = [this] { return offset; };
    host.changed = [this] { ++changes; };
    return std::make_unique<TableLoadMore>(clock, std::move(host), settled);
  }

  // The screen's page comes in: its rows first, then the flag, as one update.
  void pageArrives(TableLoadMore &more, qsizetype added) {
    rows = rows.value_or(0) + added;
    loadingMore = false;
    more.loadingMoreChanged(false);
  }

  // A scroll report of the tile list: 44-point rows under a 32-point header, in 600 points.
  TileMove moveAt(double y) const {
    return TileMove{0, y, QSizeF(800, 600), double(rows.value_or(0)) * 44 + 32 + 72, 0};
  }
  double endOffset() const { return moveAt(0).contentHeight - 600; }

  std::optional<qsizetype> rows;
  bool loadingMore = false;
  bool pages = true;
  std::vector<bool> requests;
  double offset = 0;
  int changes = 0;
};

TEST_F(TableLoadMoreTest, TheFirstPageRisesForItsFirstMoment) {
  auto more = make(false);
  advance(0.2);
  rows = 30;
  more->firstRowChanged(QStringLiteral("l0"));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(more->riseOrder(i), i);
  }
  EXPECT_EQ(more->riseOrder(16), std::nullopt);
  advance(0.69);
  EXPECT_EQ(more->riseOrder(3), 3);
  advance(0.02);
  EXPECT_TRUE(more->settled());
  EXPECT_EQ(more->riseOrder(0), std::nullopt);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableLoadMoreTest, RowsThereFromTheStartNeverRise) {
  rows = 0; // even an empty list counts as loaded
  auto more = make(true);
  rows = 10;
  more->firstRowChanged(QStringLiteral("l0"));
  EXPECT_EQ(more->riseOrder(0), std::nullopt);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableLoadMoreTest, ResortingDuringTheFirstAppearanceEndsIt) {
  auto more = make(false);
  rows = 30;
  more->firstRowChanged(QStringLiteral("l0"));
  advance(0.3);
  more->firstRowChanged(QStringLiteral("l29"));
  EXPECT_TRUE(more->settled());
  EXPECT_EQ(more->riseOrder(0), std::nullopt);
}

TEST_F(TableLoadMoreTest, APageArrivingSoonWaitsForTheLoaderThenRises) {
  rows = 50;
  auto more = make(true);
  more->loadMore(true);
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_EQ(more->loaderFrom(), 50);
  EXPECT_TRUE(more->loaderActive());

  advance(0.4);
  pageArrives(*more, 25);
  EXPECT_EQ(more->shownCount(75), 50); // held back behind the loader
  advance(0.9);                        // 1.3 s since the start
  EXPECT_FALSE(more->cometLeaving());
  advance(0.02); // 1.32 s: the loader fades
  EXPECT_TRUE(more->cometLeaving());
  EXPECT_FALSE(more->loaderActive());
  EXPECT_EQ(more->shownCount(75), 50);
  advance(0.17);
  EXPECT_EQ(more->loaderFrom(), 50);
  advance(0.01); // faded: every row shows, the page rises
  EXPECT_EQ(more->loaderFrom(), std::nullopt);
  EXPECT_EQ(more->arrivedFrom(), 50);
  EXPECT_EQ(more->shownCount(75), 75);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(more->riseOrder(50 + i), i);
  }
  EXPECT_EQ(more->riseOrder(66), std::nullopt);
  EXPECT_EQ(more->riseOrder(49), std::nullopt);
  advance(0.7);
  EXPECT_EQ(more->arrivedFrom(), std::nullopt);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableLoadMoreTest, ASlowPageFadesAtOnce) {
  rows = 50;
  auto more = make(true);
  more->loadMore(true);
  advance(3);
  pageArrives(*more, 25);
  advance(0); // the hold is long over
  EXPECT_TRUE(more->cometLeaving());
  advance(0.18);
  EXPECT_EQ(more->arrivedFrom(), 50);
}

TEST_F(TableLoadMoreTest, APageWithoutRowsTakesTheLoaderAwayAtOnce) {
  rows = 50;
  auto more = make(true);
  more->tileMoved(moveAt(endOffset()));
  EXPECT_EQ(requests, std::vector<bool>{true});
  pageArrives(*more, 0);
  EXPECT_EQ(more->loaderFrom(), std::nullopt);
  EXPECT_FALSE(more->loaderActive());
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableLoadMoreTest, AFailedPageIsAskedForAgainOnlyAfterLeavingTheEndOrAPause) {
  rows = 50;
  auto more = make(true);
  more->tileMoved(moveAt(endOffset()));
  pageArrives(*more, 0); // the fetch failed
  EXPECT_TRUE(more->retryHeld());

  // Scroll reports in the end zone do not ask again at once.
  advance(0.5);
  more->tileMoved(moveAt(endOffset() - 10));
  more->tileMoved(moveAt(endOffset()));
  EXPECT_EQ(requests.size(), 1u);

  // Leaving the end zone and coming back asks again.
  more->tileMoved(moveAt(endOffset() - 200));
  EXPECT_FALSE(more->retryHeld());
  more->tileMoved(moveAt(endOffset()));
  EXPECT_EQ(requests.size(), 2u);

  // Fails again; 1.5 s later, still at the end, the next report asks again.
  pageArrives(*more, 0);
  advance(1.4);
  more->tileMoved(moveAt(endOffset()));
  EXPECT_EQ(requests.size(), 2u);
  advance(0.1);
  more->tileMoved(moveAt(endOffset()));
  EXPECT_EQ(requests.size(), 3u);
}

TEST_F(TableLoadMoreTest, TheTilePathShowsTheLoaderWhileTheScreenAlreadyFetches) {
  rows = 50;
  loadingMore = true;
  auto more = make(true);
  more->tileMoved(moveAt(endOffset()));
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(more->loaderActive());
  EXPECT_EQ(more->loaderFrom(), 50);
}

TEST_F(TableLoadMoreTest, AShortTileListAsksOnItsFirstReport) {
  rows = 3; // 3 × 44 + 32 + 72 = 236 in 600
  auto more = make(true);
  more->tileMoved(moveAt(0));
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_TRUE(more->loaderActive());
}

TEST_F(TableLoadMoreTest, WhoAsksAndWhen) {
  struct Case {
    const char *name;
    bool pages;
    bool loadingMore;
    bool scrolled;
    std::vector<bool> requests;
    bool loader;
  };
  const std::vector<Case> cases = {
      {"scrolled to the end", true, false, true, {true}, true},
      {"ends inside its view", true, false, false, {false}, false},
      {"already fetching", true, true, true, {}, false},
      {"no paging", false, false, true, {}, true},
  };
  for (const Case &c : cases) {
    rows = 20;
    pages = c.pages;
    loadingMore = c.loadingMore;
    requests.clear();
    auto more = make(true);
    more->loadMore(c.scrolled);
    EXPECT_EQ(requests, c.requests) << c.name;
    EXPECT_EQ(more->loaderActive(), c.loader) << c.name;
  }
}

TEST_F(TableLoadMoreTest, TheTilePathEndCheck) {
  struct Case {
    const char *name;
    std::optional<qsizetype> rows;
    bool pages;
    double y;
    bool asks;
  };
  rows = 50;
  const double end = endOffset();
  const std::vector<Case> cases = {
      {"at the end", 50, true, end, true},
      {"24 above the end", 50, true, end - 24, true},
      {"25 above the end", 50, true, end - 25, false},
      {"no rows", 0, true, 0, false},
      {"rows absent", std::nullopt, true, 0, false},
      {"no paging", 50, false, end, false},
  };
  for (const Case &c : cases) {
    rows = c.rows;
    pages = c.pages;
    loadingMore = false;
    requests.clear();
    auto more = make(true);
    more->tileMoved(TileMove{0, c.y, QSizeF(800, 600), 50 * 44 + 32 + 72, 0});
    EXPECT_EQ(!requests.empty(), c.asks) << c.name;
  }
}

TEST_F(TableLoadMoreTest, TheLoaderFollowsASidewaysScroll) {
  rows = 10;
  offset = 120;
  auto more = make(true);
  more->startComet();
  EXPECT_DOUBLE_EQ(more->cometX(), 120);
  more->followOffset(300);
  EXPECT_DOUBLE_EQ(more->cometX(), 300);
  pageArrives(*more, 0);
  more->followOffset(10); // no loader: stays
  EXPECT_DOUBLE_EQ(more->cometX(), 300);
}

// A hold that ends after its loader already went (the screen reloaded fewer rows meanwhile)
// must not leave the table fading a loader that is not there: the next one would never end.
TEST_F(TableLoadMoreTest, AHoldOutlivingItsLoaderLeavesTheNextOneWorking) {
  rows = 50;
  auto more = make(true);
  more->loadMore(true);
  advance(0.2);
  pageArrives(*more, 25);
  rows = 20;
  loadingMore = true;
  more->loadingMoreChanged(true);
  loadingMore = false;
  more->loadingMoreChanged(false);
  EXPECT_EQ(more->loaderFrom(), std::nullopt);
  advance(1.5); // the first page's hold ends now
  EXPECT_FALSE(more->cometLeaving());

  more->loadMore(true);
  EXPECT_TRUE(more->loaderActive());
  pageArrives(*more, 5);
  advance(1.32);
  advance(0.18);
  EXPECT_EQ(more->loaderFrom(), std::nullopt);
  EXPECT_EQ(more->arrivedFrom(), 20);
}

TEST_F(TableLoadMoreTest, EndingMidHoldLeavesNothingBehind) {
  rows = 50;
  auto more = make(true);
  more->loadMore(true);
  pageArrives(*more, 25);
  EXPECT_GT(clock.pendingWaits(), 0);
  more.reset();
  advance(2);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST(TableEndTest, TileMoveAtEnd) {
  struct Case {
    double y;
    double content;
    bool atEnd;
  };
  const std::vector<Case> cases = {
      {0, 500, true},    // fits
      {0, 601, false},   // 1 below, not scrolled
      {0, 624, false},   // 24 below, not scrolled
      {1, 625, true},    // scrolled, 24 below
      {100, 800, false}, // 100 below
      {200, 800, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ((TileMove{0, c.y, QSizeF(300, 600), c.content, 0}).atEnd(), c.atEnd)
        << c.y << " " << c.content;
  }
}

TEST(TableEndTest, AtBottomReportsEnteringTheEndAndNewContent) {
  EndState state;
  const auto reading = [](double y, double content) { return AtBottom::reading(y, 600, content); };
  // A list at most 24 taller than its view is near its end unscrolled; growing while still
  // near asks again, unscrolled.
  std::optional<AtBottom::End> old;
  AtBottom::End now = reading(0, 620);
  EXPECT_TRUE(now.near);
  EXPECT_TRUE(AtBottom::reached(old, now, true, state));
  EXPECT_FALSE(state.scrolled);
  old = now;
  now = reading(0, 622);
  EXPECT_TRUE(AtBottom::reached(old, now, true, state));
  // Scrolling into the last 24 points asks once; further inside it, nothing more.
  old = reading(300, 2000);
  now = reading(1390, 2000);
  EXPECT_TRUE(AtBottom::reached(old, now, true, state));
  EXPECT_TRUE(state.scrolled);
  old = now;
  now = reading(1400, 2000);
  EXPECT_FALSE(AtBottom::reached(old, now, true, state));
  // Disabled while a page loads: nothing, but the scrolled flag still follows.
  old = reading(0, 620);
  now = reading(10, 2000);
  EXPECT_FALSE(AtBottom::reached(old, reading(1390, 2000), false, state));
  EXPECT_TRUE(state.scrolled);
}

} // namespace tableloadmoretest
} // namespace vto
