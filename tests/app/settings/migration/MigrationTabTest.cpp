/*
 * Tests the Migration tab as a whole: who gets past the gate, how an inbox pick reaches the
 * move-out flow, how the tab switches between its overview and a single run, and how the history
 * lists, filters, sorts and polls. Most tests sign in, serve the overview's answers, open the tab
 * and wait for the history, in that order, because the tab sends its requests once it is shown.
 * Time stands still until a test moves the clock, and request counts show whether something
 * polled. The tests of cells and sorting work on the history's column definitions alone and need
 * neither a session nor a tab.
 */
#include "MigrationFixture.h"
#include "MoveOutFixture.h"

#include "settings/SettingsTabs.h"
#include "settings/migration/MigrationViews.h"
#include "settings/migration/MoveOutFlow.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "tables/table/TableHeader.h"
#include "tables/table/VtoTable.h"

#include "support/LookChecks.h"

#include <QAccessible>

namespace vto::test {
namespace migrationtabtest {

class MigrationTabTest : public MigrationFixture {
protected:
  // Sets the answers for the receive card and the history list. With liveCode the code runs out in
  // 600 s and the card keeps a countdown on the clock; without it the answer holds just the public
  // id. Calling it again during a test changes what later requests get.
  void serveOverview(const QJsonArray &runs = QJsonArray(), bool liveCode = true) {
    server.on("GET", receivePath)
        .json(200,
              liveCode ? receiveJson("ABCD2345", 600) : receiveJson(std::nullopt, std::nullopt));
    server.on("GET", runsPath).json(200, QJsonObject{{"items", runs}});
  }

  // Looks the history up through the tab on each call, so it also works after openTab has built a
  // new one. It must not be used before openTab or for a member, whose tab has no history.
  MigrationHistory &history() const { return *migration->history(); }

  void waitForHistory() {
    // In a helper a fatal check leaves just the helper, and the test body goes on after it.
    ASSERT_TRUE(waitUntil([&] { return history().runs().value() != nullptr; }));
    settle();
  }

  qsizetype runLists() const { return count("GET", runsPath); }

  // The next poll of the history: 2 s on, the list asked for the `n`th time, and its answer
  // taken (the poll waits again). Only the history may wait on the clock meanwhile: a live
  // code's countdown would wait again too (serve the overview without one).
  bool poll(qsizetype n) {
    // Read before the clock moves, so that the wait started after the answer is counted as new.
    // Here n is the total number of list requests, not an increase, which is why callers pass
    // first + 1, first + 2 and so on.
    const int arms = clock.arms();
    return tick(MigrationHistory::pollEvery,
                [&] { return runLists() == n && clock.arms() > arms; });
  }
};

TEST_F(MigrationTabTest, TheSettingsPageBuildsTheTabForMigration) {
  signedIn();
  serveOverview();
  EXPECT_TRUE(SettingsTabs::has(SettingsTab::migration));
  // The factory returns a plain widget that the test owns, and the cast checks which kind of tab
  // it really built.
  std::unique_ptr<QWidget> view(
      SettingsTabs::make(SettingsTab::migration, *model->session(), settings()));
  EXPECT_NE(qobject_cast<MigrationTab *>(view.get()), nullptr);
}

// The overview isn't served here, since a member's tab must not ask for it. The pick is still
// moved from the router to the tab, so it can't linger there and turn up at a later visit.
TEST_F(MigrationTabTest, AMemberSeesOnlyTheGateAndThePickIsStillTaken) {
  {
    signedIn(Role::member);
    const QStringList picked{"m1", "m2"};
    // Put in the router before the tab opens, because opening is what takes it out.
    model->router()->setMigrationPick(picked);
    MigrationTab &tab = openTab();
    ASSERT_NE(tab.gate(), nullptr);
    EXPECT_TRUE(tab.gate()->isVisible());
    EXPECT_TRUE(textsIn(tab.gate()).contains("Owners and admins move inboxes"));
    EXPECT_TRUE(
        textsIn(tab.gate()).contains("Ask an owner of this workspace to move inboxes in or out."));
    EXPECT_EQ(tab.receiveCard(), nullptr);
    EXPECT_EQ(tab.history(), nullptr);
    EXPECT_EQ(tab.pick(), picked);
    EXPECT_FALSE(model->router()->migrationPick().has_value());
    // Gives a stray request the time to go out before the counts are checked against zero.
    settle();
    EXPECT_EQ(count("GET", receivePath), 0);
    EXPECT_EQ(count("GET", runsPath), 0);
  }
}

// Follows the pick along its whole way: from the router, which is emptied, into the tab, and from
// there into the move-out flow. The binding also works backwards, so choosing a tag in the flow
// clears the tab's pick.
TEST_F(MigrationTabTest, AnAdminSeesTheOverviewAndTakesThePick) {
  signedIn(Role::admin);
  serveOverview();
  model->router()->setMigrationPick(QStringList{"m1"});
  MigrationTab &tab = openTab();
  EXPECT_EQ(tab.gate(), nullptr);
  ASSERT_NE(tab.receiveCard(), nullptr);
  ASSERT_NE(tab.moveOutCard(), nullptr);
  ASSERT_NE(tab.history(), nullptr);
  EXPECT_TRUE(textsIn(tab.moveOutCard()).contains("Move inboxes out"));
  EXPECT_EQ(tab.pick(), QStringList{"m1"});
  EXPECT_FALSE(model->router()->migrationPick().has_value());
  ASSERT_NE(tab.moveOut(), nullptr);
  EXPECT_EQ(tab.moveOut()->ids(), QStringList{"m1"});
  // The flow's "Use a tag" clears the tab's pick through the binding.
  tab.moveOut()->useTag();
  EXPECT_FALSE(tab.pick().has_value());
}

// The tab can open before the workspace's details are loaded. The wire then says "This workspace"
// and has to take the real name and id once they arrive, without rebuilding the preview around it.
TEST_F(MigrationTabTest, TheMoveOutFollowsTheWorkspaceLoadedAfterTheTab) {
  signedIn();
  serveOverview();
  server.on("POST", previewPath).json(200, previewJson({}));
  MigrationTab &tab = openTab();
  tab.setPick(QStringList{QStringLiteral("m1")});
  MoveOutFlow &flow = *tab.moveOut();
  flow.setTarget(copiedText);
  // The flow waits for checkDelay after the target is set before it asks for a preview, so the
  // clock has to be moved by that much.
  ASSERT_TRUE(tick(MoveOutFlow::checkDelay, [&] { return flow.preview().has_value(); }));
  // Finds the first chip of the wire, the sending end, anew on each call, because the chip may be
  // replaced when the details arrive. If there is no wire or chip it returns empty data, and the
  // comparison fails instead of the test crashing.
  const auto from = [&] {
    const auto *wire = flow.panel()->findChild<TransferWire *>();
    const auto *chip = wire != nullptr ? wire->findChild<WorkspaceChip *>() : nullptr;
    return chip != nullptr ? chip->data() : WorkspaceChip::Data{};
  };
  EXPECT_EQ(from().name, "This workspace");
  // Remembered by address: finding the same button after the load shows that the panel was updated
  // in place.
  const QWidget *move = flow.moveButton();

  QJsonObject detail = workspaceDetailJson();
  detail.insert("publicId", northId);
  server.on("GET", settingsBase).json(200, detail);
  finish(settings().load());
  settle();
  EXPECT_EQ(from().name, "North");
  EXPECT_EQ(from().publicId, northId);
  // The rest of the preview stays as it was.
  EXPECT_EQ(flow.moveButton(), move);
}

TEST_F(MigrationTabTest, ARowOpensItsRunAndComingBackReloadsTheCard) {
  signedIn();
  serveOverview({runJson("r1", "out", "done", 3, 3, 0)});
  server.on("GET", runPath)
      .json(200, detailJson("out", "done", 3, 3, 0, {itemJson("a", "live")}, 60, 30));
  MigrationTab &tab = openTab();
  waitForHistory();
  // The first receive answer has to be in before the held one is set up below, or the first card
  // could end up waiting for it.
  ASSERT_TRUE(waitUntil([&] { return tab.receiveCard()->receive().value() != nullptr; }));

  VtoTable<MigrationRun> &table = *history().table();
  // Brings the rows up to date, so that rowRect gives the place where the row is really drawn.
  table.sync();
  settle();
  ASSERT_EQ(table.rowCount(), 1);
  const QRect row = table.listView()->rowRect(0);
  QTest::mouseClick(table.rowsViewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  ASSERT_TRUE(waitUntil([&] { return tab.runView() != nullptr; }));
  EXPECT_EQ(tab.run(), "r1");
  EXPECT_EQ(tab.receiveCard(), nullptr);
  // The run was already done when opened from the list, so the view doesn't treat it as one it
  // watched.
  EXPECT_FALSE(tab.runView()->sawRunning());

  // The second receive answer waits, so the fresh card shows its skeleton meanwhile.
  server.on("GET", receivePath).json(200, receiveJson("WXYZ6789", 600)).hold();
  // The new code differs from the first one, so seeing it at the end shows that the card was
  // loaded again and didn't keep its old value. The count is read before the click for the same
  // reason.
  const qsizetype loads = count("GET", receivePath);
  QTest::mouseClick(tab.runView()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return tab.receiveCard() != nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return count("GET", receivePath) == loads + 1; }));
  settle();
  EXPECT_FALSE(tab.run().has_value());
  EXPECT_TRUE(tab.receiveCard()->idSkeleton()->isVisible());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return tab.receiveCard()->shownCode() == "WXYZ6789"; }));
}

// started() opens the run's view and adds the id to startedHere. Going back and opening the same
// id by hand must still give a view that will announce the end.
TEST_F(MigrationTabTest, AMoveStartedHereIsMineAndOneOpenedLaterToo) {
  signedIn();
  serveOverview();
  server.on("GET", runPath)
      .json(200, detailJson("out", "running", 3, 1, 0, {itemJson("a", "copying")}));
  MigrationTab &tab = openTab();
  tab.started("r1");
  settle();
  ASSERT_NE(tab.runView(), nullptr);
  EXPECT_TRUE(tab.startedHere().contains("r1"));
  EXPECT_TRUE(tab.runView()->sawRunning());
  tab.back();
  tab.open("r1");
  settle();
  EXPECT_TRUE(tab.runView()->sawRunning());
}

// Served without a live code, because poll watches for new waits on the clock and a countdown
// would add its own. Three more requests are expected: two that still find r1 running and a third
// that finds it done.
TEST_F(MigrationTabTest, AHistoryWithARunningMovePollsEveryTwoSecondsUntilItEnds) {
  signedIn();
  serveOverview({runJson("r1", "out", "running", 5, 2, 0), runJson("r2", "in", "done", 4, 4, 0)},
                false);
  MigrationTab &tab = openTab();
  waitForHistory();
  EXPECT_TRUE(history().anyRunning());
  EXPECT_TRUE(history().polling());
  const qsizetype first = runLists();

  ASSERT_TRUE(poll(first + 1));
  ASSERT_TRUE(poll(first + 2));
  server.on("GET", runsPath)
      .json(200, QJsonObject{{"items", QJsonArray{runJson("r1", "out", "done", 5, 5, 0),
                                                  runJson("r2", "in", "done", 4, 4, 0)}}});
  // Uses tick and not poll: after this answer the history doesn't wait on the clock again, so the
  // condition in poll would not come true.
  ASSERT_TRUE(tick(MigrationHistory::pollEvery, [&] { return !history().anyRunning(); }));
  EXPECT_EQ(runLists(), first + 3);
  ASSERT_TRUE(waitUntil([&] { return !history().polling(); }));
  // Five poll intervals' worth of time, in which the count must stay at first + 3.
  clock.advance(std::chrono::seconds(10));
  settle();
  EXPECT_EQ(runLists(), first + 3);
  EXPECT_TRUE(tab.history()->isVisible());
}

// Here a live code is wanted, as both the countdown and the polling have to stop when the tab is
// hidden and start when it is shown. The clock stays put after show, so the one new request comes
// from showing the tab.
TEST_F(MigrationTabTest, OffScreenTheTabAsksNothingAndShowingAgainLoadsAfresh) {
  signedIn();
  serveOverview({runJson("r1", "out", "running", 5, 2, 0)});
  MigrationTab &tab = openTab();
  waitForHistory();
  ASSERT_TRUE(tab.receiveCard()->countdownRunning());
  ASSERT_TRUE(history().polling());
  tab.hide();
  settle();
  EXPECT_FALSE(history().polling());
  EXPECT_FALSE(tab.receiveCard()->countdownRunning());
  const qsizetype lists = runLists();
  clock.advance(std::chrono::seconds(10));
  settle();
  EXPECT_EQ(runLists(), lists);

  tab.show();
  ASSERT_TRUE(waitUntil([&] { return runLists() == lists + 1 && !history().runs().refreshing(); }));
  settle();
  EXPECT_TRUE(history().polling());
  EXPECT_TRUE(tab.receiveCard()->countdownRunning());
}

TEST_F(MigrationTabTest, AFailedPollIsSilentAndTheHistoryKeepsPolling) {
  signedIn();
  serveOverview({runJson("r1", "out", "running", 5, 2, 0)}, false);
  openTab();
  waitForHistory();
  const qsizetype first = runLists();
  // One failed answer. poll still succeeds, which means the history went back to waiting on the
  // clock after the error, and the second poll shows that the wait leads to a request.
  server.on("GET", runsPath).json(500, QJsonObject()).once();
  ASSERT_TRUE(poll(first + 1));
  EXPECT_TRUE(history().polling());
  EXPECT_TRUE(everyToast.isEmpty());
  ASSERT_TRUE(poll(first + 2));
}

// With a single move in, the "out" filter is empty while "in" and "all" have a row. The titles of
// the other two empty views need a history without moves, so the list is emptied and loaded again
// further down.
TEST_F(MigrationTabTest, EachFilterHasItsOwnEmptyView) {
  signedIn();
  serveOverview({runJson("r1", "in", "done", 4, 4, 0)});
  openTab();
  waitForHistory();
  const struct {
    QString filter;
    int rows;
    QString title;
  } cases[] = {{"out", 0, "Nothing moved out yet"}, {"in", 1, ""}, {"all", 1, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    history().setFilter(c.filter);
    history().table()->sync();
    settle();
    EXPECT_EQ(history().rows().size(), c.rows);
    EXPECT_EQ(history().table()->rowCount(), c.rows);
    auto *empty = history().table()->findChild<VtoEmptyState *>();
    if (c.rows == 0) {
      ASSERT_NE(empty, nullptr);
      EXPECT_TRUE(empty->isVisible());
      EXPECT_TRUE(textsIn(empty).contains(c.title));
      EXPECT_TRUE(textsIn(empty).contains("Inboxes you send to another workspace show up here."));
    }
  }
  serveOverview();
  history().setFilter("in");
  // Loaded by hand, because a history with no running move doesn't poll and would keep its old
  // row.
  auto loading = history().load();
  finish(std::move(loading));
  history().table()->sync();
  settle();
  auto *empty = history().table()->findChild<VtoEmptyState *>();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(textsIn(empty).contains("Nothing moved in yet"));
  history().setFilter("all");
  history().table()->sync();
  settle();
  // Searched for again after the filter changes, so the test doesn't rely on the same widget being
  // kept.
  empty = history().table()->findChild<VtoEmptyState *>();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(textsIn(empty).contains("No moves yet"));
}

TEST_F(MigrationTabTest, TheTagColumnStaysInANarrowSettingsColumn) {
  signedIn();
  serveOverview({runJson("r1", "out", "done", 4, 4, 0)});
  openTab(QSize(520, 1400));
  waitForHistory();
  const auto columns = MigrationHistory::columns([this] { return clock.now(); });
  const auto tag = std::find_if(columns.cbegin(), columns.cend(),
                                [](const VtoColumn<MigrationRun> &c) { return c.id == "tag"; });
  ASSERT_NE(tag, columns.cend());
  // The column's position in the list is also its index in the header. A width of at least 1 at
  // 520 pixels means that the narrow layout hasn't dropped the title.
  EXPECT_GE(history().table()->header()->titleRect(int(tag - columns.cbegin())).width(), 1);
}

TEST_F(MigrationTabTest, AssistiveToolsReadEachRowAsItsOpenButton) {
  signedIn();
  serveOverview({runJson("r1", "out", "done", 4, 4, 0), runJson("r2", "in", "done", 2, 2, 0)});
  openTab();
  waitForHistory();
  QAccessibleInterface *rows =
      QAccessible::queryAccessibleInterface(history().table()->rowsViewport());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->childCount(), 2);
  // Compared as a set, since the order of the rows isn't the point here. The names differ by
  // direction: "to" for a move out, "from" for a move in.
  const QSet<QString> names{rows->child(0)->text(QAccessible::Name),
                            rows->child(1)->text(QAccessible::Name)};
  EXPECT_EQ(names, (QSet<QString>{"Open the move to South", "Open the move from South"}));
}

TEST_F(MigrationTabTest, HistoryCellsSayTheirCountTagWhenAndStatus) {
  const auto columns = MigrationHistory::columns([this] { return clock.now(); });
  // Returns a copy of the column with this id, which has to be one of those in the list.
  const auto column = [&](const QString &id) {
    return *std::find_if(columns.cbegin(), columns.cend(),
                         [&](const VtoColumn<MigrationRun> &c) { return c.id == id; });
  };
  // Running moves and those with failures show moved/total, like 3/12, and the others just the
  // number moved. A move without a tag reads "Picked inboxes". The clock stands at 9:00 on 2
  // March, so 8:15 that day shows as a time alone, earlier days get their date, and text that
  // isn't a date gives an empty cell. The narrow no-break space before AM and PM comes from the
  // en_US locale.
  const struct {
    const char *name;
    QJsonObject run;
    QString inboxes;
    QString tag;
    QString when;
    QString status;
  } cases[] = {
      {"running", runJson("r", "out", "running", 12, 3, 0, "2026-03-02T08:15:00Z", "Warm"), "3/12",
       "Warm", "8:15\u202fAM", "Moving"},
      {"some failed", runJson("r", "in", "done", 1204, 1200, 4, "2026-02-27T16:05:00Z"),
       "1,200/1,204", "Picked inboxes", "Feb 27, 4:05\u202fPM", "4 not moved"},
      {"failed", runJson("r", "out", "failed", 3, 0, 0, "not a date"), "0", "Picked inboxes", "",
       "Failed"},
      {"done", runJson("r", "out", "done", 7, 7, 0, "2026-03-01T23:59:00Z"), "7", "Picked inboxes",
       "Mar 1, 11:59\u202fPM", "Done"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const MigrationRun run = *MigrationRun::fromJson(c.run);
    EXPECT_EQ(cellTexts(column("inboxes"), run), QStringList{c.inboxes});
    EXPECT_EQ(cellTexts(column("tag"), run), QStringList{c.tag});
    EXPECT_EQ(cellTexts(column("when"), run), QStringList{c.when});
    EXPECT_EQ(cellTexts(column("status"), run), QStringList{c.status});
    EXPECT_EQ(whenText(run.createdAt, clock.now()), c.when);
  }
}

// The numbers tell moved from total: by moved (2, 5, 9) the order is b, a, c, while by total (2,
// 50, 100) it would be b, c, a. The second value of VtoSort is true for ascending order.
TEST_F(MigrationTabTest, InboxesSortByMovedAndWhenByItsText) {
  const auto columns = MigrationHistory::columns([this] { return clock.now(); });
  const QList<MigrationRun> runs{
      *MigrationRun::fromJson(runJson("a", "out", "done", 100, 5, 0, "2026-03-01T10:00:00Z")),
      *MigrationRun::fromJson(runJson("b", "out", "done", 2, 2, 0, "2026-02-01T10:00:00+05:00")),
      *MigrationRun::fromJson(runJson("c", "out", "done", 50, 9, 0, "2026-02-15T10:00:00Z"))};
  const auto ids = [&](const VtoSort &sort) {
    QStringList out;
    const std::optional<QList<MigrationRun>> sorted = sortRows(std::optional(runs), columns, sort);
    for (const MigrationRun &run : *sorted) {
      out << run.id;
    }
    return out;
  };
  EXPECT_EQ(ids(VtoSort{"inboxes", true}), (QStringList{"b", "a", "c"}));
  EXPECT_EQ(ids(VtoSort{"inboxes", false}), (QStringList{"c", "a", "b"}));
  EXPECT_EQ(ids(VtoSort{"when", true}), (QStringList{"b", "c", "a"}));
  // A column can be sorted if it has a sortValue, so this list also catches a column that gains or
  // loses one by accident.
  const QStringList sortable = [&] {
    QStringList out;
    for (const auto &c : columns) {
      if (c.sortValue) {
        out << c.id;
      }
    }
    return out;
  }();
  EXPECT_EQ(sortable, (QStringList{"inboxes", "when"}));
}

TEST_F(MigrationTabTest, AFailedHistoryShowsItsErrorAndRetries) {
  signedIn();
  server.on("GET", receivePath).json(200, receiveJson("ABCD2345", 600));
  // Stays in force for each request until the test serves a list below, so the error can't clear
  // up before the retry button is clicked. The receive card is served on its own because
  // serveOverview would answer the list with success.
  server.on("GET", runsPath).json(503, QJsonObject());
  openTab();
  ASSERT_TRUE(waitUntil([&] { return history().runs().error().has_value(); }));
  settle();
  ASSERT_NE(history().errorState(), nullptr);
  EXPECT_TRUE(history().errorState()->isVisible());
  EXPECT_TRUE(textsIn(history().errorState()).contains("Couldn\u2019t load moves"));
  server.on("GET", runsPath)
      .json(200, QJsonObject{{"items", QJsonArray{runJson("r1", "out", "done", 1, 1, 0)}}});
  QTest::mouseClick(history().errorState()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return history().runs().value() != nullptr; }));
  settle();
  EXPECT_FALSE(history().errorState()->isVisible());
  EXPECT_TRUE(history().table()->isVisible());
}

// Opens a new tab for each scheme, with the scheme set first, and saves the history alone and the
// whole window. The four runs cover running, done, partly failed and failed rows, with and without
// a tag. The clock isn't moved, so times and countdown read the same in both schemes.
TEST_F(MigrationTabTest, PicturesOfTheHistory) {
  signedIn();
  serveOverview({runJson("r1", "out", "running", 12, 5, 0, "2026-03-02T08:40:00Z", "Warm"),
                 runJson("r2", "in", "done", 4, 4, 0, "2026-02-27T16:05:00Z"),
                 runJson("r3", "out", "done", 30, 27, 3, "2026-02-20T11:30:00Z", "Outbound"),
                 runJson("r4", "in", "failed", 8, 0, 0, "2026-02-11T09:12:00Z")});
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    openTab();
    waitForHistory();
    picture("history", scheme, &history());
    picture("overview", scheme, window.get());
    EXPECT_TRUE(shownRight(window.get())) << (scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(inside(&history(), window.get()));
  }
}

} // namespace migrationtabtest
} // namespace vto::test
