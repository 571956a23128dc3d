/*
 * Exercises the roadmap detail modal, from its static helpers up to a real window with the modal
 * open. The plain tests call functions for wording, tab height and chart geometry directly, with
 * no server or model. The fixture tests serve canned replies, open the ramp-up page, present the
 * modal over it and read it back through the overlay host. They share the server's request log,
 * the caches and a clock moved by hand, so replies must be registered before the modal asks for
 * them, and the test settles before it looks at widgets.
 */
#include "rampup/RampupPageFixture.h"

#include "rampup/roadmaps/RoadmapDetail.h"
#include "rampup/roadmaps/RoadmapTab.h"
#include "rampup/roadmaps/WarmupChart.h"
#include "rampup/roadmaps/WarmupTab.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace roadmapdetailtest {

// Calls the wording and figure helpers on plain values; each group alters one input at a time so
// that a failure points at the rule behind it.
TEST(RoadmapDetailWords, TabsFiguresAndSentences) {
  // min(max(H - 300, 240), 520) for a window H high.
  for (const auto &[window, area] :
       {std::pair{500.0, 240.0}, std::pair{540.0, 240.0}, std::pair{700.0, 400.0},
        std::pair{820.0, 520.0}, std::pair{1000.0, 520.0}}) {
    // 500 - 300 = 200 is raised to 240, and 540 lands exactly on that floor; 820 lands exactly on
    // the ceiling of 520, and 1000 - 300 = 700 is cut to it.
    EXPECT_EQ(RoadmapDetail::tabHeight(window), area) << window;
  }

  // A copy of the row's plan, so the state can be changed step by step while its day figures stay
  // the same.
  RoadmapPlan plan = *rampupRow("a", "rampup").plan;
  EXPECT_EQ(RoadmapTab::progressWord(plan), QStringLiteral("Day 4 of 28"));
  plan.state = "scheduled";
  EXPECT_EQ(RoadmapTab::progressWord(plan), QStringLiteral("Not started"));
  plan.state = "paused";
  EXPECT_EQ(RoadmapTab::progressWord(plan), QStringLiteral("Paused"));
  plan.state = "done";
  EXPECT_EQ(RoadmapTab::progressWord(plan), QStringLiteral("Done"));
  // The plan is still "done" here: the stage line reads the stage alone and takes no notice of the
  // state.
  EXPECT_EQ(RoadmapTab::stageLine(plan), QStringLiteral("Stage, day 4 of 7"));
  // With no stage the line falls back to the template's name, cut before the " · 28 days" part.
  plan.stage.reset();
  plan.templateName = QStringLiteral("Google Workspace \u00b7 28 days");
  EXPECT_EQ(RoadmapTab::stageLine(plan), QStringLiteral("Google Workspace"));

  // The sentence is split where the percentage goes, so the case without a figure can be checked
  // as head and tail joined directly.
  const QString tail = QStringLiteral(
      ". Warm-up holds at its level. Send less from it until placement recovers, then resume.");
  const QString head =
      QStringLiteral("Under 80% of its checked warm-up emails reached the inbox over 7 days");
  // The figure is rounded to a whole percent: 62.5 becomes 63 and 79.4 becomes 79. Without a
  // figure the brackets go too.
  EXPECT_EQ(RoadmapTab::autoProtectSentence(62.5), head + " (63%)" + tail);
  EXPECT_EQ(RoadmapTab::autoProtectSentence(79.4), head + " (79%)" + tail);
  EXPECT_EQ(RoadmapTab::autoProtectSentence(std::nullopt), head + tail);
  // A half rounds up, and a missing rate shows a dash, so it can't be mistaken for 0%.
  EXPECT_EQ(WarmupTab::inboxRate(98.5), QStringLiteral("99%"));
  EXPECT_EQ(WarmupTab::inboxRate(std::nullopt), QStringLiteral("-"));

  // The plan's own figure for today is cleared first, so the planned count in the sent block is
  // what answers; with both missing the result is 0.
  RampupDetail detail;
  detail.item = rampupRow("a", "rampup");
  detail.item.plan->warmupToday.reset();
  detail.item.sent.warmupPlanned = 9;
  EXPECT_EQ(RoadmapTab::plannedWarmup(detail), 9);
  detail.item.sent.warmupPlanned.reset();
  EXPECT_EQ(RoadmapTab::plannedWarmup(detail), 0);
}

// Builds statistics for consecutive days with the same sent count on each. Zero days gives an
// empty list, which is how the no-data cases below are made.
WarmupStats statsOf(qsizetype days, qint64 sent = 0) {
  WarmupStats stats;
  for (qsizetype i = 0; i < days; ++i) {
    WarmupStatsDay day;
    day.day = Roadmap::addDays("2026-11-19", i);
    day.sent = sent;
    stats.days.append(day);
  }
  // Keeps the total in step with the days, as it would be if it had been summed from them.
  stats.totals.sent = sent * days;
  return stats;
}

TEST(WarmupChartGeometry, RatesSlotsHoverAndTheReadout) {
  // The rate is inbox over inbox plus spam: 97 of 100 is 97%, and 39 of 40 keeps its decimal as
  // 97.5%. With both at 0 there is nothing to divide by, so the result is empty.
  WarmupStats::Totals t;
  t.inbox = 97;
  t.spam = 3;
  EXPECT_EQ(WarmupChart::inboxRate(t), QStringLiteral("97%"));
  t.inbox = 39;
  t.spam = 1;
  EXPECT_EQ(WarmupChart::inboxRate(t), QStringLiteral("97.5%"));
  t.inbox = 0;
  t.spam = 0;
  EXPECT_EQ(WarmupChart::inboxRate(t), std::nullopt);

  // The expected slot fits 40 being taken off the width: (640 - 40) / 30 = 20. The readout centre
  // stays 120 from either edge, so day 0 sits at 120 and day 29 at 640 - 120 = 520.
  const auto thirty = WarmupChart::geometry(statsOf(30, 4), 640);
  EXPECT_DOUBLE_EQ(thirty.slot, 20);
  EXPECT_DOUBLE_EQ(thirty.gap, 2.4);
  EXPECT_DOUBLE_EQ(thirty.bar, 6.4);
  EXPECT_DOUBLE_EQ(WarmupChart::readoutCentre(thirty, 0), 120);
  EXPECT_DOUBLE_EQ(WarmupChart::readoutCentre(thirty, 29), 520);
  // (400 - 40) / 90 = 4 per day, which is too narrow for bars in the proportion seen above, so
  // they stop at a width of 2.
  const auto ninety = WarmupChart::geometry(statsOf(90, 4), 400);
  EXPECT_DOUBLE_EQ(ninety.slot, 4);
  EXPECT_DOUBLE_EQ(ninety.gap, 0.48);
  EXPECT_DOUBLE_EQ(ninety.bar, 2);
  // 150 is raised to a width of 200. The two edge limits of the readout then cross, 120 from the
  // left and 200 - 120 = 80 from the right, and the right one wins.
  const auto narrow = WarmupChart::geometry(statsOf(30, 4), 150);
  EXPECT_DOUBLE_EQ(narrow.width, 200);
  EXPECT_DOUBLE_EQ(WarmupChart::readoutCentre(narrow, 0), 80) << "w - 120 under 240";
  // Positions outside the plot go to the nearest day: 0 gives the first and 900, past the chart's
  // 640, gives the last. Without days there is no day to return.
  EXPECT_EQ(WarmupChart::dayAt(statsOf(30, 4), 640, 0), 0);
  EXPECT_EQ(WarmupChart::dayAt(statsOf(30, 4), 640, 900), 29);
  EXPECT_EQ(WarmupChart::dayAt(statsOf(0), 640, 100), std::nullopt);
  // Thirty days of zeros still have a top of 1, which leaves a scale that can be divided by.
  EXPECT_DOUBLE_EQ(WarmupChart::geometry(statsOf(30), 640).top, 1);

  // A negative count from the service draws nothing and does not lower the top.
  WarmupStats odd = statsOf(3, 5);
  odd.days[1].sent = -40;
  odd.days[1].received = -2;
  EXPECT_DOUBLE_EQ(WarmupChart::geometry(odd, 640).top, 5);
}

// Looks the modal up again on each call instead of holding a pointer, since dismissing and
// presenting replace its content.
class RoadmapDetailTest : public RampupPageFixture {
protected:
  // Null when no modal is open or when its content is of another type. The helpers and tests that
  // dereference it need the detail to be open.
  RoadmapDetail *detail() const {
    return model->overlays()->modal()
               ? qobject_cast<RoadmapDetail *>(model->overlays()->modal()->content())
               : nullptr;
  }
  // Writes the footer as titles in button order, with " (off)" after a disabled one, so one list
  // comparison covers presence, order and enabled state.
  QStringList footer() const {
    QStringList out;
    for (VtoButton *b : detail()->footerButtons()) {
      out << b->title() + (b->isEnabled() ? "" : " (off)");
    }
    return out;
  }
  // Registers both replies the modal loads, the detail and its statistics, under the mailbox's own
  // path.
  void serveDetail(const RampupItem &item) {
    server.on("GET", rampupPathOf(item.mailboxId.toUtf8())).json(200, detailJson(item));
    server.on("GET", rampupPathOf(item.mailboxId.toUtf8() + "/stats")).json(200, statsJson());
  }
  // The page of `item` over the ramp-up page, its detail and statistics loaded.
  void presentLoaded(const RampupItem &item) {
    // The page comes first, because the ramp-up store and the model that present() takes are set
    // up by then; the replies must be in place before the modal asks for them.
    openPage({item});
    serveDetail(item);
    RoadmapDetail::present(&rampup(), item, model.get());
    // The statistics arriving in the cache mark the end of loading; settling afterwards lets the
    // modal build its tab from them.
    ASSERT_TRUE(waitUntil([&] { return caches().stats().contains(item.mailboxId); }));
    settle();
  }
};

TEST_P(RoadmapDetailTest, APlaceholderOnlyAfterAWaitAndNoRequestWhenBothAreCached) {
  const RampupItem item = rampupRow("a", "rampup");
  openPage({item});
  // Holding the detail reply keeps the modal loading until releaseAll(), however far the clock is
  // moved.
  server.on("GET", rampupPathOf("a")).json(200, detailJson(item)).hold();
  server.on("GET", rampupPathOf("a/stats")).json(200, statsJson());
  RoadmapDetail::present(&rampup(), item, model.get());
  settle();
  ASSERT_TRUE(detail());
  EXPECT_EQ(model->overlays()->modal()->width, 880);
  // After 300 ms there is still no placeholder; 200 ms more makes 500 ms, and it shows. The delay
  // therefore lies between the two, and a quick load never flashes a placeholder.
  clock.advance(std::chrono::milliseconds(300));
  settle();
  EXPECT_FALSE(detail()->showsSkeleton());
  clock.advance(std::chrono::milliseconds(200));
  settle();
  EXPECT_TRUE(detail()->showsSkeleton());
  shoot(QStringLiteral("detail-placeholder"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return caches().stats().contains("a"); }));
  settle();
  EXPECT_TRUE(qobject_cast<RoadmapTab *>(detail()->tabContent()));
  shoot(QStringLiteral("detail-roadmap"));
  detail()->setTab(RoadmapDetail::Tab::warmup);
  settle();
  EXPECT_TRUE(qobject_cast<WarmupTab *>(detail()->tabContent()));
  shoot(QStringLiteral("detail-warmup"));
  model->overlays()->dismiss();

  // Counted after the first visit has loaded everything, so an equal count after reopening shows
  // that both answers came from the cache.
  const qsizetype before = server.requests().size();
  RoadmapDetail::present(&rampup(), item, model.get());
  settle();
  EXPECT_EQ(server.requests().size(), before) << "both cached";
  EXPECT_EQ(footer(), (QStringList{"Warm-up settings", "Edit roadmap", "Extend 7 days", "Pause"}));
  model->overlays()->dismiss();
}

TEST_P(RoadmapDetailTest, TheTabAreaFollowsTheWindowHeight) {
  presentLoaded(rampupRow("a", "rampup"));
  // The height is the overlays' window: what the window has under its menu bar.
  const int menus = window->height() - int(model->overlays()->windowSize().height());
  // The same rule as tabHeight(), now measured on the real widget: 860 - 300 = 560 is cut to 520,
  // 700 gives 400 and 500 is raised to 240.
  for (const auto &[height, area] :
       {std::pair{860, 520}, std::pair{700, 400}, std::pair{500, 240}}) {
    // Adds back what the menu bar takes, so that the overlays get exactly the height under test.
    window->resize(1320, height + menus);
    settle();
    EXPECT_EQ(detail()->tabArea()->height(), area) << height;
  }
  model->overlays()->dismiss();
}

// A change of tab cross-fades: the tab that leaves fades out over the new one in 0.16 s, and
// under reduce motion the new one simply stands there.
TEST_P(RoadmapDetailTest, ATabChangeFadesTheLeavingTabOut) {
  presentLoaded(rampupRow("a", "rampup"));
  // Searches by object name each time, because the overlay is deleted after the fade and a kept
  // pointer would dangle.
  const auto fading = [&] { return detail()->tabArea()->findChild<QWidget *>("fadeOver"); };

  detail()->setTab(RoadmapDetail::Tab::warmup);
  EXPECT_FALSE(fading()) << "reduce motion";

  // This setting is shared by the whole process, so it is turned off for this part and must be put
  // back before the test ends.
  ThemeEnvironment::shared().setReduceMotion(false);
  detail()->setTab(RoadmapDetail::Tab::roadmap);
  QWidget *overlay = fading();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->geometry(), detail()->tabContent()->geometry());
  // Clicks during the fade have to reach the new tab lying under the overlay.
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(qobject_cast<RoadmapTab *>(detail()->tabContent())) << "the new tab at once";
  // 0.2 s is past the 0.16 s fade. Moving the time does nothing by itself; the tick makes the
  // animation read it.
  now += 0.2;
  FrameClock::shared().tick();
  // Delivers the pending deferred deletions, without which findChild() could still return the
  // faded overlay.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fading()) << "gone once faded";
  ThemeEnvironment::shared().setReduceMotion(true);
  model->overlays()->dismiss();
}

// One row carries both an automatic pause and low health, so a single modal shows the two notices
// on its two tabs; the other row is pending.
TEST_P(RoadmapDetailTest, FooterByPlanStateAndRole) {
  RampupItem paused = rampupRow("p", "rampup");
  paused.plan->state = "paused";
  paused.plan->pausedBy = "auto";
  paused.inboxPct7d = 62.5;
  paused.health.low = true;
  paused.health.score = 72;
  const RampupItem none = rampupRow("n", "pending");
  openPage({paused, none});
  serveDetail(paused);
  serveDetail(none);
  RoadmapDetail::present(&rampup(), paused, model.get());
  ASSERT_TRUE(waitUntil([&] { return caches().stats().contains("p"); }));
  settle();
  // A paused plan offers Resume in place of Pause and can't be extended.
  EXPECT_EQ(footer(),
            (QStringList{"Warm-up settings", "Edit roadmap", "Extend 7 days (off)", "Resume"}));
  EXPECT_EQ(detail()->footerButton("Resume")->variant(), ButtonVariant::primary);
  shoot(QStringLiteral("detail-auto-protect"));
  detail()->setTab(RoadmapDetail::Tab::warmup);
  shoot(QStringLiteral("detail-low-health"));

  server.on("POST", rampupPathOf("p/resume")).json(200, rampupRow("p", "rampup").toJson());
  // Counted before the click, so that waiting for one more shows the modal loading its detail
  // again after the resume.
  const qsizetype loads = sent("GET", rampupPathOf("p")).size();
  detail()->footerButton("Resume")->click();
  ASSERT_TRUE(waitUntil([&] { return sent("GET", rampupPathOf("p")).size() == loads + 1; }));
  EXPECT_EQ(sent("POST", rampupPathOf("p/resume")).size(), 1);
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains(QStringLiteral("Roadmap resumed")); }));
  model->overlays()->dismiss();

  RoadmapDetail::present(&rampup(), none, model.get());
  settle();
  EXPECT_EQ(footer(), (QStringList{"Warm-up settings", "Close"}));
  model->overlays()->dismiss();
}

TEST_P(RoadmapDetailTest, AFailureShowsItsErrorStateWhoseRetryLoadsAgain) {
  const RampupItem item = rampupRow("a", "rampup");
  openPage({item});
  // The first load is made to fail with a 500, so the modal has an error to show in place of a
  // tab.
  server.on("GET", rampupPathOf("a"))
      .json(500, QJsonObject{{"error", QJsonObject{{"message", "Down"}}}});
  RoadmapDetail::present(&rampup(), item, model.get());
  ASSERT_TRUE(waitUntil([&] { return detail() && detail()->error().has_value(); }));
  // The good replies replace the failing one before Retry is clicked, so that the second load
  // succeeds.
  serveDetail(item);
  settle();
  auto *state = qobject_cast<VtoErrorState *>(detail()->tabContent());
  ASSERT_TRUE(state);
  shoot(QStringLiteral("detail-error"));
  state->retryButton()->click();
  // Settles inside the wait, because the error state has to be swapped for the roadmap tab after
  // the reply arrives.
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return qobject_cast<RoadmapTab *>(detail()->tabContent()) != nullptr;
  })) << "error: "
      << detail()->error().has_value();
  EXPECT_FALSE(detail()->error().has_value());

  detail()->copyAddress();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a@north.example"));
  EXPECT_TRUE(detail()->copied());
  // The copied mark is still there at 1500 ms and gone at 1500 + 200 = 1700 ms.
  clock.advance(std::chrono::milliseconds(1500));
  settle();
  EXPECT_TRUE(detail()->copied());
  clock.advance(std::chrono::milliseconds(200));
  settle();
  EXPECT_FALSE(detail()->copied());
  model->overlays()->dismiss();
}

TEST_P(RoadmapDetailTest, AViewerMayOnlyOpenWarmupSettings) {
  const RampupItem item = rampupRow("a", "rampup");
  openPage({item}, Role::viewer);
  serveDetail(item);
  RoadmapDetail::present(&rampup(), item, model.get());
  ASSERT_TRUE(waitUntil([&] { return caches().stats().contains("a"); }));
  settle();
  // The same row gives a member four enabled buttons, so the role alone turns these three off;
  // they stay in place.
  EXPECT_EQ(footer(), (QStringList{"Warm-up settings", "Edit roadmap (off)", "Extend 7 days (off)",
                                   "Pause (off)"}));
  model->overlays()->dismiss();
}

TEST_P(RoadmapDetailTest, OpenedFromAnotherPageOnceTheListHasLoaded) {
  // Builds the window by hand instead of through openPage(), because openFor() has to be called
  // while the list is still loading.
  signedIn();
  const RampupItem item = rampupRow("a", "rampup");
  server.on("GET", rampupPath).json(200, QJsonObject{{"items", rampupRowsJson({item})}}).hold();
  serveTemplates({});
  serveList({});
  serveDetail(item);
  window = std::make_unique<MainWindow>(model.get());
  window->resize(1320, 860);
  window->show();
  model->router()->go(Page::accounts);
  RoadmapDetail::openFor(model.get(), model->session().get(), "a");
  EXPECT_EQ(model->router()->page(), Page::rampup);
  EXPECT_FALSE(model->overlays()->modal().has_value()) << "the list is still loading";
  // The request must have reached the server before the release, or there would be no held reply
  // to let go.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->modal().has_value(); }));
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("a@north.example"));
  model->overlays()->dismiss();

  // A mailbox the list does not hold: the page only.
  model->router()->go(Page::accounts);
  RoadmapDetail::openFor(model.get(), model->session().get(), "zz");
  // Gives a modal the chance to appear before its absence is checked; the list is already loaded
  // by now.
  settle();
  EXPECT_EQ(model->router()->page(), Page::rampup);
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

// Runs each TEST_P above once in light and once in dark; the plain TESTs run once.
INSTANTIATE_TEST_SUITE_P(Schemes, RoadmapDetailTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace roadmapdetailtest
} // namespace vto::test
