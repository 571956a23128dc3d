/*
 * Tests the view of a single migration run against a scripted server and a clock that moves when
 * told to. A test serves the run as JSON, opens the view through openOver, then reads what its
 * widgets say: title, wire, progress bar, figures, note and toasts. Times in the JSON are offsets
 * from the manual clock, so durations and estimates come out as exact texts. The polling tests
 * serve a new answer, move the clock with poll, and compare the number of GETs with the number
 * before. The answer has to be in place before the view opens, because opening sends the first
 * request.
 */
#include "MigrationFixture.h"

#include "settings/ActionCard.h"
#include "settings/migration/MigrationViews.h"

#include "core/Router.h"

#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "overlays/widgets/ProgressBar.h"
#include "tables/table/VtoTable.h"

#include "support/LookChecks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace migrationrunviewtest {

class MigrationRunViewTest : public MigrationFixture {
protected:
  void SetUp() override {
    MigrationFixture::SetUp();
    // openRun hands the model's session to the view, so the session must exist before a test body
    // opens one.
    signedIn();
  }

  // The run view of "r1" over the answer `detail`, its first load ended.
  MigrationRunView &openOver(const QJsonObject &detail, bool mine = false,
                             std::optional<WorkspaceDetail> ws = std::nullopt) {
    // Served first, since the view asks for the run as soon as it is shown. A test may call
    // openOver again with another answer; runView then points to the newest view, and poll follows
    // that one.
    server.on("GET", runPath).json(200, detail);
    MigrationRunView &view = openRun(mine, std::move(ws));
    // An EXPECT, not an ASSERT: gtest's fatal checks return without a value, which a function
    // returning a reference can't do.
    EXPECT_TRUE(waitUntil([&] { return view.run().value() != nullptr; }));
    settle();
    return view;
  }

  // Tests read this before and after moving the clock; an unchanged count is their proof that
  // polling has stopped.
  qsizetype runAsks() const { return count("GET", runPath); }

  // The next poll: the clock moves by `step` and the view takes the answer.
  bool poll(std::chrono::milliseconds step) {
    // Taken before the clock moves, so the wait can ask for exactly one more request. The second
    // condition, the view's own time catching up with the clock, holds the test back until the
    // answer has been worked in, not just asked for. Needs an open view in runView.
    const qsizetype before = runAsks();
    return tick(step, [&] { return runAsks() == before + 1 && runView->now() == clock.now(); });
  }

  // Passing this workspace to openOver makes the near end of the wire read "North"; without it the
  // chip reads "This workspace".
  static WorkspaceDetail north() {
    WorkspaceDetail ws;
    ws.name = QStringLiteral("North");
    ws.publicId = northId;
    return ws;
  }

  // Lists the chips in child order, which the wire tests read as sender first, receiver second.
  static QStringList chipNames(const TransferWire *wire) {
    QStringList out;
    for (const WorkspaceChip *chip : wire->findChildren<WorkspaceChip *>()) {
      out << chip->data().name;
    }
    return out;
  }
};

// The estimate follows the pace so far: 2 of 5 inboxes in 60 s is 30 s each, so the 3 left need 90
// s, shown as 1:30. With 4 inboxes and the same 2 moved there is no estimate. The accounts button
// appears for a finished move in and for a move out where nothing moved, and that last case alone
// turns the bar to its danger look.
TEST_F(MigrationRunViewTest, TheSummaryFollowsTheMoveAndItsInboxes) {
  const struct {
    const char *name;
    QJsonObject detail;
    QString title;
    QString count;
    bool estimates;
    QString estimate;
    bool openAccounts;
    bool danger;
  } cases[] = {
      {"one inbox", detailJson("out", "running", 1, 0, 0, {itemJson("a", "copying")}),
       "Moving to South", "1 inbox", false, "", false, false},
      {"two of five after a minute",
       detailJson("out", "running", 5, 2, 0,
                  {itemJson("a", "live"), itemJson("b", "live"), itemJson("c", "copying"),
                   itemJson("d", "queued"), itemJson("e", "queued")}),
       "Moving to South", "5 inboxes", true, "About 1:30 left", false, false},
      {"four inboxes", detailJson("out", "running", 4, 2, 0, {}), "Moving to South", "4 inboxes",
       false, "", false, false},
      {"a clean move out", detailJson("out", "done", 3, 3, 0, {}, 120, 20), "Moved to South",
       "3 inboxes", false, "", false, false},
      {"a clean move in", detailJson("in", "done", 3, 3, 0, {}, 120, 20), "Moved in from South",
       "3 inboxes", false, "", true, false},
      {"nothing moved", detailJson("out", "done", 2, 0, 2, {}, 120, 20), "Moved to South",
       "2 inboxes", false, "", true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MigrationRunView &view = openOver(c.detail);
    EXPECT_TRUE(view.summary()->isVisible());
    EXPECT_FALSE(view.placeholder()->isVisible());
    EXPECT_TRUE(textsIn(view.summary()).contains(c.title));
    // Fatal, because the next line dereferences the wire.
    ASSERT_NE(view.wire(), nullptr);
    EXPECT_EQ(view.wire()->count(), c.count);
    EXPECT_EQ(view.estimateText()->isVisible(), c.estimates);
    if (c.estimates) {
      EXPECT_EQ(view.estimateText()->text(), c.estimate);
    }
    EXPECT_EQ(view.openAccounts()->isVisible(), c.openAccounts);
    EXPECT_EQ(view.bar()->danger(), c.danger);
  }
}

// Moved and failed counts come from the run's own numbers, while copying, waiting and sign-in
// figures are counted from the inboxes' status and check. The running view keeps a zero such as "0
// couldn't move"; the finished one leaves zeros out.
TEST_F(MigrationRunViewTest, RunningAndDoneLinesAndFigures) {
  MigrationRunView &running = openOver(
      detailJson("out", "running", 5, 2, 0,
                 {itemJson("a", "live", "ok"), itemJson("b", "live", "pending"),
                  itemJson("c", "copying"), itemJson("d", "queued"), itemJson("e", "queued")}));
  EXPECT_TRUE(running.runningLine()->isVisible());
  EXPECT_FALSE(running.doneLine()->isVisible());
  EXPECT_EQ(running.timeText()->text(), "1:00 so far");
  // 2 moved of 5 gives 0.4, compared with a tolerance because it is a floating-point share.
  EXPECT_NEAR(running.bar()->value(), 0.4, 1e-9);
  EXPECT_EQ(running.figureTexts(),
            (QStringList{"2 moved", "1 copying", "2 waiting", "0 couldn\u2019t move", "1 signed in",
                         "1 checking sign-in"}));
  EXPECT_EQ(running.badge()->text(), "Moving");

  MigrationRunView &done =
      openOver(detailJson("out", "done", 4, 3, 1,
                          {itemJson("a", "live", "ok"), itemJson("b", "live", "ok"),
                           itemJson("c", "live", "failed"), itemJson("d", "failed")},
                          300, 45));
  EXPECT_FALSE(done.runningLine()->isVisible());
  EXPECT_TRUE(done.doneLine()->isVisible());
  EXPECT_EQ(done.doneText()->text(), "3 of 4 moved \u00b7 1 couldn\u2019t move");
  // Started 300 s ago and finished 45 s ago, so it ran for 255 s, which is 4:15. The time since
  // the end doesn't count.
  EXPECT_EQ(done.timeText()->text(), "Took 4:15");
  EXPECT_EQ(done.figureTexts(),
            (QStringList{"3 moved", "1 couldn\u2019t move", "2 signed in", "1 sign-in failed"}));
  EXPECT_EQ(done.badge()->text(), "1 not moved");

  // With no inboxes listed there is nothing to count sign-ins from, so the moved figure stands
  // alone. The done text also names the inbox here, where the run with a failure gives bare
  // numbers.
  MigrationRunView &clean = openOver(detailJson("in", "done", 1, 1, 0, {}, 90, 30));
  EXPECT_EQ(clean.doneText()->text(), "1 of 1 inbox moved");
  EXPECT_EQ(clean.figureTexts(), QStringList{"1 moved"});
}

// The moves themselves succeeded, 3 of 3, but two sign-in checks failed. Who can repair that
// depends on the direction: after a move out it is the other workspace's owner, after a move in it
// is this workspace. As no check is still pending, nothing can change and the view has no next
// poll.
TEST_F(MigrationRunViewTest, TwoFailedSignInsWithNonePendingLeaveTheNoteAndStopPolling) {
  const struct {
    QString direction;
    QString note;
  } cases[] = {
      {"out", "2 inboxes moved but couldn\u2019t sign in. South\u2019s owner can reconnect them in "
              "Accounts. Hover a red badge below for the reason."},
      {"in", "2 inboxes moved but couldn\u2019t sign in. Reconnect them in Accounts. Hover a red "
             "badge below for the reason."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.direction.toStdString());
    MigrationRunView &view =
        openOver(detailJson(c.direction, "done", 3, 3, 0,
                            {itemJson("a", "live", "failed"), itemJson("b", "live", "failed"),
                             itemJson("c", "live", "ok")},
                            120, 10));
    EXPECT_TRUE(view.note()->isVisible());
    EXPECT_EQ(view.note()->text(), c.note);
    EXPECT_EQ(view.pollDelay(), std::nullopt);
    // The watch ends asynchronously, so the test waits for that before it takes the count;
    // otherwise a request still under way could be mistaken for a new poll.
    ASSERT_TRUE(waitUntil([&] { return !view.watching(); }));
    const qsizetype asks = runAsks();
    clock.advance(std::chrono::seconds(5));
    settle();
    EXPECT_EQ(runAsks(), asks);
  }
}

// Covers the three stages of polling: quick while the run is moving, slower once it is done with a
// sign-in check pending, and none after 180 s from the end, even if the check is still pending.
TEST_F(MigrationRunViewTest, RunningPollsEveryHalfSecondThenChecksUntil180sAfterTheEnd) {
  const QJsonArray pendingItems{itemJson("a", "live", "pending"), itemJson("b", "live", "ok")};
  MigrationRunView &view = openOver(detailJson(
      "out", "running", 2, 1, 0, {itemJson("a", "copying"), itemJson("b", "live", "ok")}));
  EXPECT_EQ(view.pollDelay(), MigrationRunView::runningPoll);
  ASSERT_TRUE(poll(MigrationRunView::runningPoll));

  // It ends 170 s ago with a check pending: polls slow down, for 10 s more.
  server.on("GET", runPath).json(200, detailJson("out", "done", 2, 2, 0, pendingItems, 240, 170));
  ASSERT_TRUE(poll(MigrationRunView::runningPoll));
  EXPECT_EQ(view.pollDelay(), MigrationRunView::checkingPoll);
  EXPECT_TRUE(view.doneLine()->isVisible());
  // Six slower polls still fall within the limit. The seventh, after the loop, carries the clock
  // past 180 s from the end, and its answer is the last one asked for. The streamed index tells
  // which poll failed.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(poll(MigrationRunView::checkingPoll)) << i;
  }
  ASSERT_TRUE(poll(MigrationRunView::checkingPoll));
  ASSERT_TRUE(waitUntil([&] { return !view.watching(); }));
  const qsizetype asks = runAsks();
  clock.advance(std::chrono::seconds(10));
  settle();
  EXPECT_EQ(runAsks(), asks);
  // The check is still shown as pending: the view stopped because of the time limit, not because a
  // result came in.
  EXPECT_TRUE(view.figureTexts().contains("1 checking sign-in"));
}

TEST_F(MigrationRunViewTest, OffScreenTheViewStopsWatchingAndShowingAgainWatchesAnew) {
  MigrationRunView &view = openOver(detailJson("out", "running", 3, 1, 0, {}));
  ASSERT_TRUE(view.watching());
  view.hide();
  settle();
  ASSERT_TRUE(waitUntil([&] { return !view.watching(); }));
  const qsizetype asks = runAsks();
  clock.advance(std::chrono::seconds(5));
  settle();
  EXPECT_EQ(runAsks(), asks);
  view.show();
  // The clock isn't moved between show and this wait, so the extra request comes from showing the
  // view and not from a poll that fell due.
  ASSERT_TRUE(waitUntil([&] { return runAsks() == asks + 1; }));
  EXPECT_TRUE(view.watching());
}

// A finished run is announced if this tab started it (mine) or if the view saw it running first.
// Opening an old run from the history meets neither condition, so it stays quiet.
TEST_F(MigrationRunViewTest, AFinishedRunFromTheHistorySaysNothingAndAWatchedEndIsToasted) {
  // Opened from the history, long finished: no toast.
  openOver(detailJson("out", "done", 3, 3, 0, {}, 9000, 8000));
  EXPECT_TRUE(everyToast.isEmpty());

  // Started from the tab, finished by the first answer: the toast.
  openOver(detailJson("out", "done", 1, 1, 0, {}, 100, 50), true);
  // Fatal, because last() must not be called on an empty list.
  ASSERT_FALSE(everyToast.isEmpty());
  EXPECT_EQ(everyToast.last(), "1 inbox moved to South");
  EXPECT_EQ(shownToasts().last().tone, Toasts::Tone::success);

  const struct {
    const char *name;
    QJsonObject end;
    QString toast;
    Toasts::Tone tone;
  } cases[] = {
      {"clean", detailJson("in", "done", 3, 3, 0, {}, 100, 1), "3 inboxes moved in from South",
       Toasts::Tone::success},
      {"with failures", detailJson("out", "done", 3, 2, 1, {}, 100, 1),
       "2 inboxes moved to South, 1 couldn\u2019t move", Toasts::Tone::standard},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // everyToast keeps growing through the whole test, so each case compares with the size at its
    // own start.
    const qsizetype toasts = everyToast.size();
    MigrationRunView &view = openOver(detailJson("out", "running", 3, 1, 0, {}));
    EXPECT_TRUE(view.sawRunning());
    EXPECT_EQ(everyToast.size(), toasts);
    server.on("GET", runPath).json(200, c.end);
    ASSERT_TRUE(poll(MigrationRunView::runningPoll));
    ASSERT_EQ(everyToast.size(), toasts + 1);
    EXPECT_EQ(everyToast.last(), c.toast);
    EXPECT_EQ(shownToasts().last().tone, c.tone);
    // The flag is cleared once the end has been announced, so later answers with the same end
    // don't count as a watched finish.
    EXPECT_FALSE(view.sawRunning());
  }
}

// Reconnect is offered to the side that can act on it. A failed move whose error speaks of signing
// in offers it to the sender, in capitals too, while "Quota reached" doesn't. A failed check after
// the move offers it to the receiver, who holds the inbox by then.
TEST_F(MigrationRunViewTest, ReconnectShowsOnTheSenderSideForSignInErrorsAndOnTheReceivingSide) {
  const MigrationRunItem capitals = *MigrationRunItem::fromJson(
      itemJson("a", "failed", std::nullopt, QStringLiteral("SIGN-IN expired, RECONNECT it")));
  const MigrationRunItem other = *MigrationRunItem::fromJson(
      itemJson("b", "failed", std::nullopt, QStringLiteral("Quota reached")));
  const MigrationRunItem checkFailed = *MigrationRunItem::fromJson(itemJson("c", "live", "failed"));
  const MigrationRunItem waiting = *MigrationRunItem::fromJson(itemJson("d", "queued"));
  const struct {
    bool sender;
    const MigrationRunItem *item;
    QStringList move;
    QStringList check;
  } cases[] = {
      {true, &capitals, {"Couldn\u2019t move", "Reconnect"}, {"-"}},
      {false, &capitals, {"Couldn\u2019t move"}, {"-"}},
      {true, &other, {"Couldn\u2019t move"}, {"-"}},
      {true, &checkFailed, {"Live"}, {"Sign-in failed"}},
      {false, &checkFailed, {"Live"}, {"Sign-in failed", "Reconnect"}},
      {true, &waiting, {"Waiting"}, {"-"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item->mailboxId.toStdString() + (c.sender ? " sender" : " receiver"));
    // A local copy, because a simple lambda capture can't name a struct member.
    const bool sender = c.sender;
    const auto columns = MigrationRunView::columns([sender] { return sender; });
    EXPECT_EQ(cellTexts(columns[1], *c.item), c.move);
    EXPECT_EQ(cellTexts(columns[2], *c.item), c.check);
  }
  // The reasons show as the red badges' tooltips, above them.
  const auto columns = MigrationRunView::columns([] { return true; });
  // Tooltips are kept in the builder's marks and not in the pieces cellTexts reads, so these cells
  // are built by hand. The inbox with a failed check carries no error text, and its tooltip falls
  // back to a general sentence.
  CellBuilder move;
  columns[1].cell(move, capitals);
  const auto marks = move.takeMarks();
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front().target.tooltip, "SIGN-IN expired, RECONNECT it");
  EXPECT_EQ(marks.front().target.placement, TooltipPlacement::top);
  CellBuilder check;
  columns[2].cell(check, checkFailed);
  EXPECT_EQ(check.takeMarks().front().target.tooltip, "The sign-in didn\u2019t work");
}

TEST_F(MigrationRunViewTest, ReconnectAndOpenAccountsGoToAccounts) {
  MigrationRunView &view =
      openOver(detailJson("in", "done", 2, 2, 0, {itemJson("a", "live", "failed")}, 100, 10));
  // Set to another page first, so that ending on accounts shows the click did it.
  model->router()->setPage(Page::settings);
  QTest::mouseClick(view.openAccounts(), Qt::LeftButton);
  EXPECT_EQ(model->router()->page(), Page::accounts);
}

// The wire reads from sender to receiver, so the same two workspaces swap ends with the direction.
// It is running just for the run still under way.
TEST_F(MigrationRunViewTest, AnIncomingWireRunsFromTheOtherWorkspaceToThisOne) {
  MigrationRunView &in = openOver(detailJson("in", "done", 2, 2, 0, {}, 100, 10), false, north());
  EXPECT_EQ(chipNames(in.wire()), (QStringList{"South", "North"}));
  EXPECT_FALSE(in.wire()->isRunning());
  EXPECT_TRUE(textsIn(in.summary()).contains("Moved in from South"));
  MigrationRunView &out = openOver(detailJson("out", "running", 2, 0, 0, {}));
  EXPECT_EQ(chipNames(out.wire()), (QStringList{"This workspace", "South"}));
  EXPECT_TRUE(out.wire()->isRunning());
}

TEST_F(MigrationRunViewTest, TheErrorStateRecoversByAPoll) {
  // One failure, then a good answer for the poll. The view is opened with openRun, since openOver
  // would wait for a value that this first load doesn't bring.
  server.on("GET", runPath).json(503, QJsonObject()).once();
  server.on("GET", runPath).json(200, detailJson("out", "running", 2, 1, 0, {}));
  MigrationRunView &view = openRun(false);
  ASSERT_TRUE(waitUntil([&] { return view.run().error().has_value(); }));
  settle();
  ASSERT_NE(view.errorState(), nullptr);
  EXPECT_TRUE(view.errorState()->isVisible());
  EXPECT_TRUE(textsIn(view.errorState()).contains("Couldn\u2019t load this move"));
  EXPECT_FALSE(view.summary()->isVisible());
  // With no run loaded the view can't know whether it is still moving, so it keeps the quick poll
  // and recovers without a click on retry.
  EXPECT_EQ(view.pollDelay(), MigrationRunView::runningPoll);

  ASSERT_TRUE(poll(MigrationRunView::runningPoll));
  EXPECT_FALSE(view.errorState()->isVisible());
  EXPECT_TRUE(view.summary()->isVisible());
  EXPECT_TRUE(view.sawRunning());
}

TEST_F(MigrationRunViewTest, CopiesAnInboxAddressFromItsRow) {
  MigrationRunView &view =
      openOver(detailJson("out", "done", 1, 1, 0, {itemJson("a", "live")}, 100, 10));
  VtoTable<MigrationRunItem> &table = *view.items();
  // The table must have its rows laid out before pieceRect can find the address piece of row "a".
  // The rectangle is used in the coordinates of the rows' viewport, where the click is sent.
  table.sync();
  settle();
  const std::optional<QRectF> piece = table.pieceRect("a", "address");
  ASSERT_TRUE(piece.has_value());
  QTest::mouseClick(table.rowsViewport(), Qt::LeftButton, Qt::NoModifier,
                    piece->center().toPoint());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a@north.example");
}

// Saves one picture per state and scheme beside the test program, such as
// migration-run-running-dark.png. The pictures aren't compared with stored ones; what can fail is
// the saving and the shownRight check of the view.
TEST_F(MigrationRunViewTest, PicturesRunningDoneWithFailuresAndChecksPending) {
  const struct {
    const char *state;
    QJsonObject detail;
  } cases[] = {
      {"run-running",
       detailJson("out", "running", 6, 2, 0,
                  {itemJson("alex", "live", "ok"), itemJson("bea", "live", "pending"),
                   itemJson("cory", "copying"), itemJson("dana", "queued"),
                   itemJson("eli", "queued"), itemJson("fay", "queued")},
                  95)},
      {"run-failures",
       detailJson("out", "done", 4, 2, 2,
                  {itemJson("alex", "live", "ok"), itemJson("bea", "live", "failed"),
                   itemJson("cory", "failed", std::nullopt, QStringLiteral("Sign-in expired")),
                   itemJson("dana", "failed", std::nullopt, QStringLiteral("Quota reached"))},
                  400, 30)},
      {"run-checking",
       detailJson("in", "done", 3, 3, 0,
                  {itemJson("alex", "live", "ok"), itemJson("bea", "live", "pending"),
                   itemJson("cory", "live", "pending")},
                  200, 20)},
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const auto &c : cases) {
      MigrationRunView &view = openOver(c.detail, false, north());
      picture(c.state, scheme, &view);
      EXPECT_TRUE(shownRight(&view)) << c.state << (scheme == ColorScheme::dark ? " dark" : "");
    }
  }
}

} // namespace migrationrunviewtest
} // namespace vto::test
