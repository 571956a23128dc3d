/*
 * Checks the ramp-up page as a whole: its first load, the cards of the strip, the filter segments,
 * the empty and error states, and what a viewer may see. Tests that care about the load itself
 * script the server and count the requests, while the others let `openPage` serve the rows.
 * Expectations are read from the live widgets after `settle`, and many states are also saved as
 * pictures. Each test runs once in the light and once in the dark scheme.
 */
#include "RampupPageFixture.h"

#include "rampup/RampupStrip.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "overlays/widgets/RampupStripCard.h"
#include "tables/layouts/SelectBox.h"

namespace vto::test {
namespace rampuppagetest {

class RampupPageTest : public RampupPageFixture {
protected:
  // Index 0 is the warm-up card, 1 the campaign card and 2 the health card.
  RampupStripCard *card(int index) const { return page->strip()->cards().at(index); }
  // Counts come in segment order. An empty optional means that no count is shown, which differs
  // from a count of 0.
  QList<std::optional<qint64>> counts() const {
    QList<std::optional<qint64>> out;
    for (const SegmentItem &item : page->filter()->items()) {
      out << item.count;
    }
    return out;
  }
  // Counts requests as they arrive, so one whose answer is still held is already included.
  qsizetype rowLoads() const { return sent("GET", rampupPath).size(); }
  // Signs in and shows the page alone in the window while the first answer of its rows waits;
  // the answers after it are not held.
  void showWhileTheRowsWait() {
    signedIn();
    server.on("GET", rampupPath)
        .json(200, QJsonObject{{"items", rampupRowsJson({rampupRow("a")})}})
        .hold()
        .once();
    serveTemplates({});
    serveList({});
    window = std::make_unique<MainWindow>(model.get());
    page = new RampupPage(&rampup(), model.get());
    window->overlayHost()->setContent(page);
    window->resize(1320, 860);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Returns once the request has arrived but before its answer, which leaves the caller in the
    // loading state until `server.releaseAll()`.
    ASSERT_TRUE(waitUntil([&] { return rowLoads() == 1; }));
  }
  // Takes the first text block inside the empty state as its title. The result is an empty string
  // when the table has no empty state.
  QString emptyTitle() const {
    auto *empty = table()->findChild<VtoEmptyState *>();
    return empty ? empty->findChildren<TextBlock *>().value(0)->text() : QString();
  }
};

TEST_P(RampupPageTest, FirstShowingLoadsOnceWithPlaceholdersAndNoCounts) {
  showWhileTheRowsWait();
  settle();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(card(i)->loading()) << i;
  }
  // All five segments must be without a number; a 0 here would claim that there are no accounts
  // while the rows are still unknown.
  EXPECT_EQ(counts(), QList<std::optional<qint64>>(5, std::nullopt));
  shoot(QStringLiteral("loading-1320"));

  // Hidden and shown again while the first load runs, the page waits for that load.
  page->hide();
  settle();
  page->show();
  settle();
  // Still 1: showing the page again must not send a second request beside the one that is held.
  EXPECT_EQ(rowLoads(), 1);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return rampup().list().value() != nullptr; }));
  settle();
  EXPECT_FALSE(card(0)->loading());
  EXPECT_EQ(table()->rowCount(), 1);
  EXPECT_EQ(counts().value(0), std::optional<qint64>(1));

  page->hide();
  page->show();
  settle();
  EXPECT_EQ(rowLoads(), 1) << "a second showing loads nothing";
}

TEST_P(RampupPageTest, APageGoneBeforeItsFirstAnswerLetsTheNextOneLoad) {
  showWhileTheRowsWait();
  // `loaded()` turns true as soon as a load is under way, before any rows exist. That is why the
  // page's end has to turn it back, or the next page would not load.
  EXPECT_TRUE(rampup().loaded());

  // The user leaves for another page: this one goes, and its load with it.
  delete page;
  // `settle` looks at this pointer before it touches the table, so it must not be left pointing at
  // the deleted page.
  page = nullptr;
  ASSERT_TRUE(waitUntil([&] { return !rampup().loaded(); }));
  // The late answer belongs to the abandoned load and must not fill the list.
  server.releaseAll();
  settle();
  EXPECT_FALSE(rampup().list().value());

  serveRows({rampupRow("a")});
  page = new RampupPage(&rampup(), model.get());
  window->overlayHost()->setContent(page);
  page->show();
  ASSERT_TRUE(waitUntil([&] { return rampup().list().value() != nullptr; }));
  settle();
  // One request from the deleted page and one from its successor.
  EXPECT_EQ(rowLoads(), 2) << "the next visit loads again";
  EXPECT_EQ(table()->rowCount(), 1);
}

// Feeds several sets of rows to one open page, so the cards must also update from one set to the
// next. Health is the mean of the known scores: 70 and 81 give 75.5, shown as 76%. The "under 80"
// number follows the `low` flag of senders, not the score: the sender at 81 is flagged and counts,
// while the pool mailbox at 70 is flagged and does not.
TEST_P(RampupPageTest, TheStripSumsEveryRowAndTurnsDangerOnlyForALowSender) {
  struct Case {
    const char *name;
    QList<RampupItem> rows;
    QString warmup, warmupOf, campaign, campaignOf, health, healthDetail;
    bool danger;
  };
  RampupItem lowPool = rampupRow("p", "pool");
  lowPool.health.score = 70;
  lowPool.health.low = true;
  RampupItem lowSender = rampupRow("s", "rampup");
  lowSender.health.score = 81;
  lowSender.health.low = true;
  RampupItem other = rampupRow("o", "pending");
  // A row without a score stays out of the mean, so the pool mailbox's 70 is shown as 70% and not
  // halved to 35%.
  other.health.score = std::nullopt;
  const QList<Case> cases{
      {"no rows",
       {},
       "0",
       "0 planned",
       "0",
       "0 suggested",
       "-",
       "0 under 80 \u00b7 0 checked this week \u00b7 0 saved from spam",
       false},
      {"a low pool mailbox",
       {lowPool, other},
       "8",
       "5 planned",
       "2",
       "2 suggested",
       "70%",
       "0 under 80 \u00b7 20 checked this week \u00b7 2 saved from spam",
       false},
      {"70 and 81, the sender low",
       {lowPool, lowSender},
       "8",
       "10 planned",
       "2",
       "4 suggested",
       "76%",
       "1 under 80 \u00b7 20 checked this week \u00b7 2 saved from spam",
       true},
  };
  openPage({});
  for (const Case &c : cases) {
    holdRows(c.rows);
    settle();
    EXPECT_EQ(card(0)->value(), c.warmup) << c.name;
    EXPECT_EQ(card(0)->of(), std::optional(c.warmupOf)) << c.name;
    EXPECT_EQ(card(0)->detail(), QStringLiteral("0 replies received")) << c.name;
    EXPECT_EQ(card(1)->value(), c.campaign) << c.name;
    EXPECT_EQ(card(1)->of(), std::optional(c.campaignOf)) << c.name;
    EXPECT_EQ(card(1)->detail(), QStringLiteral("the roadmap\u2019s guide, never a limit"));
    EXPECT_EQ(card(2)->value(), c.health) << c.name;
    // Health is a share and has no planned or suggested figure beside it, unlike the other two
    // cards.
    EXPECT_FALSE(card(2)->of().has_value());
    EXPECT_EQ(card(2)->detail(), c.healthDetail) << c.name;
    EXPECT_EQ(card(2)->danger(), c.danger) << c.name;
  }
}

TEST_P(RampupPageTest, FilterShowsCountsAndAChangeClearsTheSelection) {
  openPage({rampupRow("a", "warmup"), rampupRow("b", "rampup"), rampupRow("c", "live"),
            rampupRow("d", "pending"), rampupRow("e", "pool")});
  // The pool row "e" has no segment of its own. It counts only under All, so All shows 5 while the
  // other four add up to 4.
  EXPECT_EQ(counts(), (QList<std::optional<qint64>>{5, 1, 1, 1, 1}));
  QStringList labels;
  for (const SegmentItem &item : page->filter()->items()) {
    labels << item.label;
  }
  EXPECT_EQ(labels, (QStringList{"All", "Warm-up", "Ramp-up", "Live-ready", "Pending"}));
  selection().setSelected({"a", "b", "c"});
  settle();
  EXPECT_TRUE(page->selectionBar()->isVisible());
  shoot(QStringLiteral("bar-1320"));
  window->resize(980, 640);
  shoot(QStringLiteral("bar-980"));
  window->resize(1320, 860);

  // The segment the user picks becomes the store's filter, which empties the selection.
  const QRectF live = page->filter()->itemRects().at(3);
  // A real click on the segment, rather than a call to the store, also proves that the control is
  // wired to the filter.
  QTest::mouseClick(page->filter(), Qt::LeftButton, {}, live.center().toPoint());
  settle();
  EXPECT_EQ(rampup().filter(), RampupFilter::of(RampupWords::Phase::live));
  EXPECT_TRUE(ticked().isEmpty());
  EXPECT_FALSE(page->selectionBar()->isVisible());
  EXPECT_EQ(table()->rowCount(), 1);
}

TEST_P(RampupPageTest, EmptyViewsAndTheErrorStateWithItsRetry) {
  openPage({});
  auto *empty = table()->findChild<VtoEmptyState *>();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(emptyTitle(), QStringLiteral("No accounts yet"));
  shoot(QStringLiteral("empty"));
  auto *go = qobject_cast<VtoButton *>(empty->action());
  ASSERT_TRUE(go);
  EXPECT_EQ(go->title(), QStringLiteral("Go to Accounts"));
  go->click();
  EXPECT_EQ(model->router()->page(), Page::accounts);
  // The button has moved the router to the accounts page, so the test goes back before it tries
  // the filtered view.
  model->router()->go(Page::rampup);

  rampup().setFilter(RampupFilter::of(RampupWords::Phase::rampup));
  settle();
  // Looked up again, so the test does not rely on the table keeping the same widget when the
  // reason for being empty changes.
  empty = table()->findChild<VtoEmptyState *>();
  ASSERT_TRUE(empty);
  EXPECT_EQ(emptyTitle(), QStringLiteral("No ramp-up accounts"));
  shoot(QStringLiteral("filtered-empty"));
  auto *all = qobject_cast<VtoButton *>(empty->action());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->title(), QStringLiteral("Show all"));
  all->click();
  EXPECT_TRUE(rampup().filter().isAll());
}

TEST_P(RampupPageTest, AFailedFirstLoadShowsTheErrorStateWhoseRetryLoadsAgain) {
  // Signing in first creates the model, so the failing answer can be registered before the page
  // sends its request. `openPage` then skips its own sign-in.
  signedIn();
  server.on("GET", rampupPath)
      .json(500, QJsonObject{{"error", QJsonObject{{"message", "Down"}}}})
      .once();
  serveAll({rampupRow("a")});
  // With `serve` false the rows argument is ignored, the answers registered above stay in place,
  // and there is no wait for a value that this first load will not bring.
  openPage({}, Role::owner, QSize(1320, 860), false);
  ASSERT_TRUE(waitUntil([&] { return rampup().list().error().has_value(); }));
  settle();
  auto *error = table()->findChild<VtoErrorState *>();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->isVisible());
  shoot(QStringLiteral("error"));
  error->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return rampup().list().value() != nullptr; }));
  // The failed request and the one sent by the retry button.
  EXPECT_EQ(sent("GET", rampupPath).size(), 2);
  settle();
  EXPECT_EQ(table()->rowCount(), 1);
}

TEST_P(RampupPageTest, AViewerGetsNoActionsButTheCountAndClear) {
  openPage({rampupRow("a"), rampupRow("b")}, Role::viewer);
  // `isVisibleTo` asks whether the widget would show if the window did, so it tests the hiding
  // itself and not the state of the window.
  EXPECT_FALSE(page->headerActions()->isVisibleTo(window.get()));
  selection().setSelected({"a", "b"});
  settle();
  RampupSelectionBar *bar = page->selectionBar();
  EXPECT_EQ(bar->countText(), QStringLiteral("2 mailboxes selected"));
  QStringList shown;
  for (VtoButton *button : bar->buttons()) {
    // The bar lists its hidden buttons too, so each button's own hidden flag decides whether it
    // counts as shown.
    if (!button->isHidden()) {
      shown << button->title();
    }
  }
  EXPECT_EQ(shown, QStringList{"Clear"});
  // Resting on a row shows no actions.
  const auto tick = table()->pieceRect("a", QStringLiteral("tick"));
  ASSERT_TRUE(tick.has_value());
  // Moves 300 pixels to the right of the tick, which rests the pointer on the row's body instead
  // of on its checkbox.
  QTest::mouseMove(table()->rowsViewport(), tick->center().toPoint() + QPoint(300, 0));
  settle();
  EXPECT_EQ(table()->actionsWidget(), nullptr);
  shoot(QStringLiteral("viewer"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, RampupPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace rampuppagetest
} // namespace vto::test
