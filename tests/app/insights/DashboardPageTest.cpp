/*
 * Shows the dashboard page in a window over a fake server and checks what its cards, tiles, chart
 * and badge draw for each kind of answer. JSON builders supply a full answer from which a test
 * changes or drops single parts. A test then opens the page, waits for the store to settle and
 * reads the widgets, often holding an answer back to look at the state in between. The
 * parameterised tests run once in the light and once in the dark scheme. The last group follows
 * the button that carries the dashboard's preset over to the analytics store.
 */
#include "InsightsPageFixture.h"

#include "insights/AnalyticsPage.h"
#include "insights/DashboardPage.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/analytics/AnalyticsOverview.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/Sparkline.h"
#include "overlays/widgets/StatTile.h"

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::test {
namespace dashboardpagetest {

// The figures with `changes` applied; a null change leaves the key out.
QJsonObject metrics(const QJsonObject &changes = {}) {
  // The figures are picked so that rates are easy to follow. Of 160 contacted, 80 opens are 50%
  // and 20 replies are 12.5%, shown as 13%. Of 200 sent, 4 bounces are 2.0%.
  QJsonObject m{{"sent", 200},
                {"contacted", 160},
                {"newContacted", 120},
                {"opens", 80},
                {"clicks", 12},
                {"replies", 20},
                {"autoReplies", 3},
                {"bounces", 4},
                {"unsubscribes", 2},
                {"opportunities", 3},
                {"opportunityValue", 2500},
                {"interested", 5},
                {"meetingsBooked", 2},
                {"meetingsCompleted", 1},
                {"won", 1}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    // A key that is left out means something different from zero: without "opens" the page says
    // that tracking is off, while a zero would be a figure.
    if (it.value().isNull()) {
      m.remove(it.key());
    } else {
      m.insert(it.key(), it.value());
    }
  }
  return m;
}

// Consecutive days from 3 February 2026, so 28 of them end on the fixture's today, 2 March. The
// remainders make the values vary from day to day yet stay the same on each run; sent, for one,
// begins 5, 12, 8.
QJsonArray days(int count) {
  QJsonArray list;
  for (int i = 0; i < count; ++i) {
    list.append(QJsonObject{{"day", QDate(2026, 2, 3).addDays(i).toString(Qt::ISODate)},
                            {"sent", 5 + (i * 7) % 11},
                            {"opens", 2 + i % 4},
                            {"clicks", i % 2},
                            {"replies", i % 3}});
  }
  return list;
}

// The two kinds of sends add up to the 42 of the first tile, and 7 active out of 10 mailboxes
// leaves the 3 of the badge.
QJsonObject today(const QJsonObject &changes = {}) {
  QJsonObject t{{"sendsWarmup", 12}, {"sendsCampaigns", 30}, {"replies", 4},  {"mailboxes", 10},
                {"active", 7},       {"ready", 2},           {"leads", 1240}, {"lists", 3}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().isNull()) {
      t.remove(it.key());
    } else {
      t.insert(it.key(), it.value());
    }
  }
  return t;
}

QJsonObject combined(const QJsonObject &changes = {}) {
  // Changes replace a whole block and are not merged into it. To alter one figure, pass a full
  // block, as in metrics({{"opens", 0}}) under the key "metrics".
  QJsonObject c{{"metrics", metrics()}, {"metricDays", days(28)}, {"today", today()}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().isNull()) {
      c.remove(it.key());
    } else {
      c.insert(it.key(), it.value());
    }
  }
  return c;
}

class DashboardPageTest : public InsightsPageFixture {
protected:
  DashboardPage *openPage(DashboardStore *store = nullptr, int width = 1320) {
    showInWindow(
        [&] {
          // Without a store of its own a test gets the session's. A store passed in must outlive
          // the page, which keeps using it.
          page = new DashboardPage(store != nullptr ? store : &dashboard(), model.get());
          return new PageView(QStringLiteral("Dashboard"), page->rangeSelect(), page, true);
        },
        width);
    return page;
  }

  // Serves `body` and waits for the page to draw it.
  void answer(const QJsonObject &body) {
    // The new answer is registered before the refresh, so the request that the refresh sends
    // already gets it.
    server.on("GET", overviewPath).json(200, body);
    dashboard().refresh();
    ASSERT_TRUE(settled(dashboard()));
    settle();
  }

  void save(const QString &state) { saveWindow(QStringLiteral("dashboard"), state); }

  static bool hasSpark(const KpiCard *card) {
    // isHidden looks at the sparkline's own state and not at its parents, so the result does not
    // depend on the card being on screen.
    return card->sparkline() != nullptr && !card->sparkline()->isHidden();
  }
  static bool hasSpark(const StatTile *tile) {
    return tile->sparkline() != nullptr && !tile->sparkline()->isHidden();
  }
  static std::optional<qint64> valueOf(const KpiCard *card) {
    // Nothing is returned both when the card has no number widget and when the widget holds no
    // value.
    return card->number() != nullptr ? card->number()->value() : std::nullopt;
  }

  // The dashboard loaded, with the analytics summary answered and nothing else.
  void openWithSummaries() {
    signedIn();
    server.on("GET", overviewPath).json(200, overviewJson(combined()));
    server.on("GET", summaryPath).json(200, summaryJson());
    // Requests outside the two paths above are left without an answer, so other parts of the app
    // cannot bring errors into these tests.
    server.otherwise().stall();
    openPage();
    ASSERT_TRUE(settled(dashboard()));
  }

  DashboardPage *page = nullptr;
};

TEST_P(DashboardPageTest, TheRangeSelectListsThePresetsAndChecksTheOneShown) {
  signedIn();
  server.on("GET", overviewPath).json(200, overviewJson(combined()));
  openPage();
  ASSERT_TRUE(settled(dashboard()));
  // Opening the page must not load twice, for instance once when it is made and once when it is
  // shown.
  EXPECT_EQ(overviewQueries().size(), 1) << "shown once, loaded once";
  VtoSelect *select = page->rangeSelect();
  EXPECT_EQ(select->width(), 180);
  EXPECT_EQ(select->value(), "Last 4 weeks");
  QStringList marks;
  for (const VtoMenuItem &item : select->items().value<QList<VtoMenuItem>>()) {
    // A star marks the checked entry, so a single comparison covers the order, the ids and the one
    // choice that is checked.
    marks << item.id + (item.checked ? QStringLiteral("*") : QString());
  }
  EXPECT_EQ(marks, (QStringList{"7d", "4w*", "3m", "mtd", "qtd", "ytd", "12m"}));
  const qsizetype before = server.requests().size();
  // The loop runs over its own copy of the list, so an action that changes the select's items
  // cannot disturb it. Calling the action does what choosing the entry would.
  for (const VtoMenuItem &item : select->items().value<QList<VtoMenuItem>>()) {
    if (item.id == "12m") {
      item.action();
    }
  }
  ASSERT_TRUE(settled(dashboard()));
  EXPECT_EQ(select->value(), "Last 12 months");
  // Twelve months back from 2 March 2026 is 2 March 2025, and the range starts the day after.
  EXPECT_EQ(overviewQueries(before), QStringList{"scope=this&from=2025-03-03&to=2026-03-02"});
}

TEST_P(DashboardPageTest, CardsLoadOnlyDuringTheFirstLoadAndDimDuringRefreshes) {
  signedIn();
  // Held so that the first load can be looked at while it is still open.
  server.on("GET", overviewPath).json(200, overviewJson(combined())).hold().once();
  openPage();
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(page->card(i)->isLoading()) << i;
  }
  EXPECT_TRUE(page->chartPlaceholder()->isVisible());
  EXPECT_FALSE(page->tile(0)->value());
  // Before any figures arrive the detail line is a general description. The split into ramp-up and
  // campaign replaces it later.
  EXPECT_EQ(page->tile(0)->detail(), "Ramp-up and campaign emails");
  save(QStringLiteral("loading"));
  // releaseAll can only let go of answers already held, so the request has to have arrived first.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(settled(dashboard()));
  settle();
  EXPECT_TRUE(page->chart()->isVisible());
  EXPECT_FALSE(page->chartPlaceholder()->isVisible());
  EXPECT_EQ(valueOf(page->card(0)), 200);
  EXPECT_EQ(valueOf(page->card(11)), 1);
  // 12 ramp-up and 30 campaign emails.
  EXPECT_EQ(page->tile(0)->value(), 42);
  EXPECT_EQ(page->tile(0)->detail(), "12 ramp-up \u00b7 30 campaign");
  // 20 replies of 160 contacted are 12.5%, rounded up.
  EXPECT_EQ(page->tile(1)->detail(), "13% reply rate in this range");
  // Cards with the same y stand in one row, so the sixth card shares the first row and the seventh
  // starts the next.
  EXPECT_EQ(page->card(5)->y(), page->card(0)->y()) << "six cards a row";
  EXPECT_GT(page->card(6)->y(), page->card(0)->y());
  EXPECT_TRUE(hasSpark(page->card(0)));
  EXPECT_TRUE(hasSpark(page->tile(0)));
  // The second card has no sparkline even with 28 days of data, so a missing one here does not
  // mean missing days.
  EXPECT_FALSE(hasSpark(page->card(1)));
  EXPECT_EQ(page->cardsOpacity(), 1.0);
  save(QStringLiteral("ready"));

  // The second load is held as well, this time with figures already on the page. The cards must
  // keep them and only fade, not go back to their loading look.
  server.on("GET", overviewPath).json(200, overviewJson(combined())).hold().once();
  dashboard().refresh();
  settle();
  for (int i = 0; i < 12; ++i) {
    EXPECT_FALSE(page->card(i)->isLoading()) << i;
  }
  // Opacities are compared exactly, so they are read after settle() and not while a fade may be
  // running.
  EXPECT_EQ(page->cardsOpacity(), 0.55);
  EXPECT_EQ(page->todayOpacity(), 0.6);
  save(QStringLiteral("refreshing"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(settled(dashboard()));
  settle();
  EXPECT_EQ(page->cardsOpacity(), 1.0);
  EXPECT_EQ(page->todayOpacity(), 1.0);
}

TEST_P(DashboardPageTest, FiguresFollowTrackingDaysAndToday) {
  signedIn();
  server.on("GET", overviewPath).json(200, overviewJson(combined()));
  openPage();
  ASSERT_TRUE(settled(dashboard()));

  // Opens off: no value, no spark, the chart told.
  answer(overviewJson(combined({{"metrics", metrics({{"opens", QJsonValue::Null}})}})));
  EXPECT_FALSE(valueOf(page->card(2)));
  EXPECT_EQ(page->card(2)->detailText(), "Tracking off");
  EXPECT_FALSE(hasSpark(page->card(2)));
  EXPECT_TRUE(hasSpark(page->card(3)));
  EXPECT_FALSE(page->chart()->tracking().opens);
  EXPECT_TRUE(page->chart()->tracking().clicks);
  save(QStringLiteral("tracking-off"));

  // One day: no spark anywhere.
  answer(overviewJson(combined({{"metricDays", days(1)}})));
  for (int i = 0; i < 12; ++i) {
    EXPECT_FALSE(hasSpark(page->card(i))) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(hasSpark(page->tile(i))) << i;
  }

  // No days: the placeholder.
  answer(overviewJson(combined({{"metricDays", QJsonValue::Null}})));
  EXPECT_TRUE(page->chartPlaceholder()->isVisible());
  EXPECT_FALSE(page->chart()->isVisible());

  struct Case {
    const char *name;
    QJsonObject today;
    QString health;
    std::optional<QString> badge;
    QString leads;
  };
  // The badge counts mailboxes minus active: 10 - 7 = 3, and no badge at zero or below. In the
  // extreme rows the true difference is about 11.5 × 10^18 either way, beyond 64 bits. It has to
  // stop at the limit: the first shows the largest 64-bit number, the second stays negative and
  // shows no badge. Had it wrapped around, the signs would flip and the second row would show a
  // badge.
  const Case cases[] = {
      {"some not active", today(), "of 10 mailboxes active \u00b7 2 ready to send", "3 not active",
       "3 lists"},
      {"all active, none ready said, one list",
       today({{"active", 10}, {"ready", QJsonValue::Null}, {"lists", 1}}), "of 10 mailboxes active",
       std::nullopt, "1 list"},
      {"no lists", today({{"lists", 0}}), "of 10 mailboxes active \u00b7 2 ready to send",
       "3 not active", "0 lists"},
      {"a difference above the 64-bit range",
       today({{"mailboxes", QJsonValue(qint64(6917529027641081856))},
              {"active", QJsonValue(qint64(-4611686018427387904))}}),
       "of 6,917,529,027,641,081,856 mailboxes active \u00b7 2 ready to send",
       "9,223,372,036,854,775,807 not active", "3 lists"},
      {"a difference below the 64-bit range",
       today({{"mailboxes", QJsonValue(qint64(-4611686018427387904))},
              {"active", QJsonValue(qint64(6917529027641081856))}}),
       "of -4,611,686,018,427,387,904 mailboxes active \u00b7 2 ready to send", std::nullopt,
       "3 lists"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row sends a complete answer, so nothing carries over from the row before.
    answer(overviewJson(combined({{"today", c.today}})));
    EXPECT_EQ(page->tile(2)->detail(), c.health);
    EXPECT_EQ(page->inactiveBadge()->isVisible(), c.badge.has_value());
    if (c.badge) {
      EXPECT_EQ(page->inactiveBadge()->text(), *c.badge);
    }
    EXPECT_EQ(page->tile(3)->detail(), c.leads);
  }
}

TEST(DashboardCards, DetailsFollowTrackingAndFigures) {
  struct Case {
    const char *name;
    QJsonObject metrics;
    std::array<std::optional<QString>, 12> details;
  };
  // Stands for a card with no detail line, which is not the same as an empty text.
  const std::optional<QString> none;
  // Opens, clicks, replies and unsubscribes are measured against contacted, so 12 of 160 is 7.5%
  // and 2 of 160 is 1.25%, shown as 1.3%. Bounces are measured against sent, and interested
  // against replies, so 5 of 20 is 25%. With nothing to divide by, a dash takes the place of the
  // rate. The auto-reply part is dropped at zero but stays when the rate itself is a dash.
  const Case cases[] = {
      {"figures",
       metrics(),
       {none, "120 new", "50% open rate", "7.5% click rate", "13% reply rate \u00b7 3 auto",
        "$2,500", "2.0% bounce rate", "1.3% of contacted", "25% of replies", none, none, none}},
      {"tracking off, no auto replies",
       metrics({{"opens", QJsonValue::Null}, {"clicks", QJsonValue::Null}, {"autoReplies", 0}}),
       {none, "120 new", "Tracking off", "Tracking off", "13% reply rate", "$2,500",
        "2.0% bounce rate", "1.3% of contacted", "25% of replies", none, none, none}},
      {"nothing sent or contacted",
       metrics({{"sent", 0}, {"contacted", 0}, {"replies", 0}, {"autoReplies", 1}}),
       {none, "120 new", "- open rate", "- click rate", "- reply rate \u00b7 1 auto", "$2,500",
        "- bounce rate", "- of contacted", "- of replies", none, none, none}},
  };
  // Fixes the currency and number format, since texts such as "$2,500" depend on the locale. There
  // is no fixture here, so the test puts the environment back itself at the end.
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Metrics m = *Metrics::fromJson(c.metrics);
    const auto details = DashboardPage::cardDetails(m);
    for (std::size_t i = 0; i < details.size(); ++i) {
      EXPECT_EQ(details[i], c.details[i]) << i;
    }
  }
  Format::resetEnvironment();
}

TEST_P(DashboardPageTest, EachTileGoesToItsPage) {
  signedIn();
  server.on("GET", overviewPath).json(200, overviewJson(combined()));
  server.otherwise().stall();
  openPage();
  ASSERT_TRUE(settled(dashboard()));
  settle();
  // Expected targets in tile order. The first and third tiles both lead to the accounts page.
  const Page pages[] = {Page::accounts, Page::inbox, Page::accounts, Page::leads};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Goes back first, so that each click starts from the dashboard and not from the page the last
    // one opened.
    model->router()->go(Page::dashboard);
    StatTile *tile = page->tile(i);
    const QPoint middle = tile->rect().center();
    QTest::mouseMove(tile, middle);
    QTest::mouseClick(tile, Qt::LeftButton, {}, middle);
    EXPECT_EQ(model->router()->page(), pages[i]);
  }
}

TEST_P(DashboardPageTest, AnErrorWithNothingHeldShowsOnlyTheErrorAndItsRetry) {
  signedIn();
  // Fails one time only, so the retry below meets the working answer.
  server.on("GET", overviewPath).reply(500).once();
  openPage();
  ASSERT_TRUE(settled(dashboard()));
  settle();
  ASSERT_TRUE(page->errorState()->isVisible());
  EXPECT_FALSE(page->card(0)->isVisible());
  save(QStringLiteral("error"));

  server.on("GET", overviewPath).json(200, overviewJson(combined()));
  // Stands in for a press of the retry button. Nothing else in the test starts a second load, so
  // the cards can only come back through this signal.
  emit page->errorState()->retry();
  ASSERT_TRUE(settled(dashboard()));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible());
  EXPECT_TRUE(page->card(0)->isVisible());
}

TEST_P(DashboardPageTest, OfflineWithNothingHeldDrawsTheBlocksWithoutFiguresAndKeepsHeldOnes) {
  signedIn();
  // A session of its own lets this test lose the connection apart from the one behind dashboard().
  // It is declared before the store that points to it, so it is destroyed after it.
  const std::shared_ptr<WorkspaceSession> own = offlineSession();
  DashboardStore store(clock);
  store.setSession(own.get());
  // The transport tries a dropped connection again: every try finds none.
  server.on("GET", overviewPath).reset();
  openPage(&store);
  ASSERT_TRUE(settled(store));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible()) << "offline is not the error state";
  for (int i = 0; i < 12; ++i) {
    // Offline keeps the layout and clears the loading look: with no answer on the way, a card that
    // still seemed to load would mislead.
    EXPECT_TRUE(page->card(i)->isVisible()) << i;
    EXPECT_FALSE(page->card(i)->isLoading()) << i;
  }
  EXPECT_FALSE(valueOf(page->card(0)));
  EXPECT_TRUE(page->chartPlaceholder()->isVisible());
  EXPECT_FALSE(page->tile(0)->value());
  EXPECT_EQ(page->tile(0)->detail(), "Ramp-up and campaign emails");
  save(QStringLiteral("offline"));

  // One good answer fills the page, so that the next dropped connection can be tried against held
  // figures.
  server.on("GET", overviewPath).json(200, overviewJson(combined())).once();
  store.refresh();
  ASSERT_TRUE(settled(store));
  settle();
  EXPECT_EQ(valueOf(page->card(0)), 200);

  server.on("GET", overviewPath).reset();
  store.refresh();
  ASSERT_TRUE(settled(store));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible()) << "held figures stay";
  EXPECT_EQ(valueOf(page->card(0)), 200);
  // The page in the window uses the local store, so the window has to go before the store and its
  // session leave scope.
  window.reset();
}

TEST_P(DashboardPageTest, PerCampaignAndPerAccountOpensAnalyticsOnTheSamePreset) {
  // A failed ASSERT inside the helper only ends the helper. This wrapper ends the test too, so it
  // does not go on with a page that never opened.
  ASSERT_NO_FATAL_FAILURE(openWithSummaries());

  // A custom range there: it is switched off, with one request.
  analytics().setCustom(true);
  ASSERT_TRUE(settled(analytics()));
  qsizetype before = server.requests().size();
  page->analyticsButton()->click();
  ASSERT_TRUE(settled(analytics()));
  EXPECT_FALSE(analytics().custom());
  EXPECT_EQ(analytics().preset(), RangePreset::last4w);
  // Both the preset and the custom switch are involved, but they must add up to a single request.
  EXPECT_EQ(summaryQueries(before), QStringList{"from=2026-02-03&to=2026-03-02"});
  EXPECT_EQ(model->router()->page(), Page::analytics);

  // The same preset and no custom range: nothing is sent and the summary stays.
  model->router()->go(Page::dashboard);
  // The address is kept so that the check below can tell the same summary from an equal one loaded
  // again.
  const AnalyticsSummary *held = analytics().summary().value();
  ASSERT_TRUE(held);
  before = server.requests().size();
  page->analyticsButton()->click();
  ASSERT_TRUE(settled(analytics()));
  EXPECT_TRUE(summaryQueries(before).isEmpty());
  EXPECT_EQ(analytics().summary().value(), held);
  EXPECT_EQ(model->router()->page(), Page::analytics);
}

// The analytics page shown for the first time after the button: the preset's reload is its
// first load, and nothing more is sent.
TEST_P(DashboardPageTest, PerCampaignAndPerAccountLoadsTheAnalyticsSummaryOnce) {
  ASSERT_NO_FATAL_FAILURE(openWithSummaries());
  // Differs from the last4w that the analytics store starts on, so the button has a real change to
  // hand over.
  dashboard().setPreset(RangePreset::last7);
  ASSERT_TRUE(settled(dashboard()));
  // Makes sure the analytics store is untouched so far; otherwise the request counted below would
  // not be its first.
  ASSERT_FALSE(analytics().loaded());
  const qsizetype before = server.requests().size();
  page->analyticsButton()->click();
  ASSERT_EQ(model->router()->page(), Page::analytics);
  // What the page host shows for the analytics page.
  AnalyticsPage shown(&analytics(), model.get(), {});
  shown.resize(1100, 800);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_EQ(summaryQueries(before), QStringList{"from=2026-02-24&to=2026-03-02"});
  EXPECT_TRUE(analytics().loaded());
  EXPECT_TRUE(analytics().summary().value());
}

TEST_P(DashboardPageTest, NarrowWindowsShowFourColumnsOfCards) {
  signedIn();
  server.on("GET", overviewPath).json(200, overviewJson(combined()));
  // Same page as in the 1320 wide tests, where six cards fit in a row.
  openPage(nullptr, 980);
  ASSERT_TRUE(settled(dashboard()));
  settle();
  // The fourth card still stands in the first row and the fifth begins the second.
  EXPECT_EQ(page->card(3)->y(), page->card(0)->y()) << "four cards a row";
  EXPECT_GT(page->card(4)->y(), page->card(0)->y());
  save(QStringLiteral("ready-980"));
}

// Runs each parameterised test of this fixture once per scheme. The function supplies the last
// part of the test name, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, DashboardPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace dashboardpagetest
} // namespace vto::test
