/*
 * Drives the analytics page against a scripted server, and runs its window tests in a light and a
 * dark scheme. A test registers a JSON answer for the summary path, opens the page, waits for the
 * store to settle and then reads the widgets and the queries that were sent. Picks run the
 * selects' own menu actions, which change the store; the store loads again and the page follows.
 * An answer has to be registered before the page opens or the store refreshes, because showing the
 * page already starts the first load. Two plain tests check static functions of the page without a
 * window.
 */
#include "InsightsPageFixture.h"

#include "insights/AnalyticsPage.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoDateField.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/Sparkline.h"
#include "tables/table/VtoTable.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::test {
namespace analyticspagetest {

// Keys in `changes` replace the base figures. A null stands for a figure that isn't tracked, which
// is not the same as zero.
QJsonObject totals(const QJsonObject &changes = {}) {
  QJsonObject t{{"sent", 200},
                {"contacted", 160},
                {"newContacted", 120},
                {"opens", 80},
                {"clicks", 12},
                {"replies", 20},
                {"bounces", 4},
                {"opportunities", 3},
                {"interested", 5},
                {"opportunityValue", 2500},
                {"autoReplies", 1},
                {"unsubscribes", 0},
                {"meetingsBooked", 1},
                {"meetingsCompleted", 0},
                {"won", 0}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    t.insert(it.key(), it.value());
  }
  return t;
}

// The figures follow from the index alone, so charts and saved pictures come out the same on each
// run. For sent, the first three days give 5, 12 and 8. 28 days from February 3 end on March 2,
// the same range that fullSummary names.
QJsonArray days(int count) {
  QJsonArray list;
  for (int i = 0; i < count; ++i) {
    list.append(QJsonObject{{"day", QDate(2026, 2, 3).addDays(i).toString(Qt::ISODate)},
                            {"sent", 5 + (i * 7) % 11},
                            {"opens", 2 + i % 4},
                            {"clicks", i % 2},
                            {"replies", i % 3},
                            {"bounces", i % 5 == 0 ? 1 : 0}});
  }
  return list;
}

// A list that is switched off is sent as an empty array, not left out. The ids c1, c2 and m1 and
// the tag names are what the tests hand to pick().
QJsonObject options(bool campaigns, bool mailboxes, bool tags) {
  QJsonArray c, m, t;
  if (campaigns) {
    c = {QJsonObject{{"id", "c1"}, {"name", "Q3 Dentists"}},
         QJsonObject{{"id", "c2"}, {"name", "<b>Spring</b>"}}};
  }
  if (mailboxes) {
    m = {QJsonObject{{"id", "m1"}, {"address", "ada@north.example"}}};
  }
  if (tags) {
    t = {"sales", "eu"};
  }
  return {{"campaigns", c}, {"mailboxes", m}, {"tags", t}};
}

// `extra` replaces whole top-level keys and merges nothing inside them: passing "options" drops
// all three default lists, and passing "totals" needs a full set from totals().
QJsonObject fullSummary(const QJsonObject &extra = {}) {
  QJsonObject body{{"totals", totals()},
                   {"days", days(28)},
                   {"options", options(true, true, true)},
                   {"timeZone", "Europe/Oslo"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    body.insert(it.key(), it.value());
  }
  return summaryJson(QStringLiteral("2026-02-03"), QStringLiteral("2026-03-02"), body);
}

// The test parameter is the color scheme; the values come from the instantiation at the end.
class AnalyticsPageTest : public InsightsPageFixture {
protected:
  // Without an argument the page shows the fixture's store. A test that passes a store of its own
  // has to close the window before that store goes away.
  AnalyticsPage *openPage(AnalyticsStore *store = nullptr) {
    showInWindow([&] {
      page = new AnalyticsPage(store != nullptr ? store : &analytics(), model.get());
      return new PageView(QStringLiteral("Analytics"), page->rangeSelect(), page, true);
    });
    return page;
  }

  // Serves `body` and waits for the page to draw it.
  void answer(const QJsonObject &body) {
    // Registered before the refresh, so the reload gets this body. settled() waits for the store
    // and settle() for the page that draws from it; a check made between the two could still see
    // the old widgets.
    server.on("GET", summaryPath).json(200, body);
    analytics().refresh();
    ASSERT_TRUE(settled(analytics()));
    settle();
  }

  void save(const QString &state) { saveWindow(QStringLiteral("analytics"), state); }

  static QList<VtoMenuItem> itemsOf(const VtoSelect *select) {
    // items() hands out a QVariant. If it held another type, value() would give an empty list, and
    // pick() would then report a missing item.
    return select->items().value<QList<VtoMenuItem>>();
  }

  // Each item's id, "-" for a separator, and "*" after a checked one.
  static QStringList marks(const VtoSelect *select) {
    QStringList out;
    for (const VtoMenuItem &item : itemsOf(select)) {
      if (item.kind == VtoMenuItem::Kind::separator) {
        out << QStringLiteral("-");
      } else {
        out << item.id + (item.checked ? QStringLiteral("*") : QString());
      }
    }
    return out;
  }

  // Runs the item's action without opening the menu. The loop holds its own copy of the list, so
  // an action that makes the select rebuild its items doesn't pull the list from under it.
  static void pick(const VtoSelect *select, const QString &id) {
    for (const VtoMenuItem &item : itemsOf(select)) {
      if (item.id == id && item.action) {
        item.action();
        return;
      }
    }
    ADD_FAILURE() << "no item " << qPrintable(id);
  }

  AnalyticsPage *page = nullptr;
};

TEST_P(AnalyticsPageTest, TheRangeSelectShowsAndChecksTheRange) {
  signedIn();
  server.on("GET", summaryPath).json(200, fullSummary());
  openPage();
  ASSERT_TRUE(settled(analytics()));
  EXPECT_EQ(summaryQueries().size(), 1) << "shown once, loaded once";
  VtoSelect *select = page->rangeSelect();
  EXPECT_EQ(select->value(), "Last 4 weeks");
  EXPECT_EQ(marks(select),
            (QStringList{"7d", "4w*", "3m", "mtd", "qtd", "ytd", "12m", "-", "custom"}));
  EXPECT_EQ(itemsOf(select).constLast().label, "Custom range\u2026");

  // Custom isn't a preset, yet it has to take the check mark away from "4w" and change the
  // select's text.
  pick(select, "custom");
  EXPECT_EQ(select->value(), "Custom range");
  EXPECT_EQ(marks(select),
            (QStringList{"7d", "4w", "3m", "mtd", "qtd", "ytd", "12m", "-", "custom*"}));
  // Starts from custom, so the first pick also proves that a preset leaves it.
  for (const RangePreset preset : RangePreset::allCases()) {
    SCOPED_TRACE(preset.rawValue().toStdString());
    pick(select, preset.rawValue());
    EXPECT_EQ(select->value(), preset.label());
    EXPECT_TRUE(marks(select).contains(preset.rawValue() + "*"));
    // The old mark has to go when the new one comes; looking for the new mark alone would miss two
    // checked items.
    EXPECT_EQ(marks(select).filter(QStringLiteral("*")).size(), 1);
  }
  // The loop doesn't wait between its picks, yet none of them may be swallowed by a load still
  // under way: 9 requests in all.
  ASSERT_TRUE(settled(analytics()));
  // The first load, custom on, "Last 7 days" leaving custom, and the six presets after it.
  EXPECT_EQ(summaryQueries().size(), 1 + 1 + 1 + 6);
}

TEST_P(AnalyticsPageTest, TheFiltersBarShowsWhatItHas) {
  signedIn();
  struct Case {
    const char *name;
    QJsonObject body;
    std::function<void(AnalyticsStore &)> setup;
    bool bar;
    bool campaigns;
    bool inboxes;
    bool tags;
    QString tagValue;
  };
  // A select shows when it has options or when its filter is set. The stale tag is the second
  // case: the service lists no tags, but the select stays with "gone" so that the user can see the
  // filter and remove it. Custom alone brings up the bar, which then holds the dates and none of
  // the three selects.
  const Case cases[] = {
      {"no options and no filter", summaryJson(), [](AnalyticsStore &) {}, false, false, false,
       false, ""},
      {"campaigns only", fullSummary({{"options", options(true, false, false)}}),
       [](AnalyticsStore &) {}, true, true, false, false, ""},
      {"a stale tag", fullSummary({{"options", options(false, false, false)}}),
       [](AnalyticsStore &s) { s.setTag(QStringLiteral("gone")); }, true, false, false, true,
       "gone"},
      {"custom on", summaryJson(), [](AnalyticsStore &s) { s.setCustom(true); }, true, false, false,
       false, ""},
  };
  server.on("GET", summaryPath).json(200, summaryJson());
  openPage();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store and one page, so what an earlier case set is taken back before
    // this one is set up.
    analytics().setCustom(false);
    analytics().setTag(std::nullopt);
    c.setup(analytics());
    answer(c.body);
    EXPECT_EQ(page->filtersBar()->isVisible(), c.bar);
    EXPECT_EQ(page->campaignSelect()->isVisible(), c.campaigns);
    EXPECT_EQ(page->inboxSelect()->isVisible(), c.inboxes);
    EXPECT_EQ(page->tagSelect()->isVisible(), c.tags);
    // The text matters only where the select can be seen.
    if (c.tags) {
      EXPECT_EQ(page->tagSelect()->value(), c.tagValue);
    }
  }
}

TEST_P(AnalyticsPageTest, ClearEndsOnTheAnswerForNoFilters) {
  signedIn();
  server.on("GET", summaryPath).json(200, fullSummary());
  openPage();
  ASSERT_TRUE(settled(analytics()));
  // The three filters add up. None of the picks waits for the answer to the one before.
  pick(page->campaignSelect(), "c2");
  pick(page->inboxSelect(), "m1");
  pick(page->tagSelect(), "sales");
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_EQ(page->campaignSelect()->value(), "<b>Spring</b>") << "a name is plain text";
  EXPECT_EQ(page->inboxSelect()->value(), "ada@north.example");
  EXPECT_EQ(page->tagSelect()->value(), "sales");
  EXPECT_EQ(page->rangeText(), "Feb 3 to Mar 2 \u00b7 Europe/Oslo");
  ASSERT_TRUE(page->clearButton()->isVisible());
  save(QStringLiteral("filters"));

  // Marks the end of the requests sent so far, so that summaryQueries(before) lists just those
  // caused by the click.
  const qsizetype before = server.requests().size();
  page->clearButton()->click();
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_FALSE(analytics().hasFilter());
  const QStringList sent = summaryQueries(before);
  // Clearing sends three requests, as many as there were filters set. The last one carries the
  // days alone, and its answer is the one the page has to end on.
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent.constLast(), "from=2026-02-03&to=2026-03-02");
  EXPECT_FALSE(page->clearButton()->isVisible());
  EXPECT_EQ(page->campaignSelect()->value(), "All campaigns");
}

// The page's widths beside the 260-wide sidebar in the default and the smallest window.
TEST_P(AnalyticsPageTest, AFullFiltersBarWrapsInsideThePageKeepingItsWidths) {
  signedIn();
  server.on("GET", summaryPath).json(200, fullSummary());
  openPage();
  ASSERT_TRUE(settled(analytics()));
  // Custom brings up the two date fields, and the three picks bring up "Clear", so all six parts
  // are on show.
  pick(page->rangeSelect(), "custom");
  pick(page->campaignSelect(), "c1");
  pick(page->inboxSelect(), "m1");
  pick(page->tagSelect(), "eu");
  ASSERT_TRUE(settled(analytics()));
  settle();
  struct Part {
    const char *name;
    QWidget *widget;
    int width; // 0: its own
  };
  const Part parts[] = {
      {"From", page->fromField(), 130},          {"To", page->toField(), 130},
      {"Campaign", page->campaignSelect(), 220}, {"Inbox", page->inboxSelect(), 240},
      {"Account tag", page->tagSelect(), 180},   {"Clear", page->clearButton(), 0}};
  // Gives 1060 and 720. The five fixed widths alone add up to 900, so in the smaller window the
  // bar has to wrap.
  for (const int windowWidth : {1320 - 260, 980 - 260}) {
    SCOPED_TRACE(windowWidth);
    window->resize(windowWidth, 860);
    settle();
    const QRect inside = page->rect();
    QList<QRect> taken;
    for (const Part &part : parts) {
      SCOPED_TRACE(part.name);
      ASSERT_TRUE(part.widget->isVisible());
      // Mapped to the page, because positions relative to different parents couldn't be compared.
      const QRect box(part.widget->mapTo(page, QPoint(0, 0)), part.widget->size());
      EXPECT_TRUE(inside.contains(box))
          << "at " << box.x() << ", " << box.y() << " in " << inside.width();
      if (part.width > 0) {
        EXPECT_EQ(box.width(), part.width);
      }
      // Compared with the parts before it, which over the whole loop covers each pair once.
      for (const QRect &other : taken) {
        EXPECT_FALSE(box.intersects(other));
      }
      taken << box;
    }
    // "Clear" sits on the middle of a line of selects: lines are 36 high and 12 apart.
    const auto middle = [this](QWidget *widget) {
      return widget->mapTo(page, QPoint(0, 0)).y() + widget->height() / 2;
    };
    // Two lines are 48 apart, so the middles may differ by 0, 48 or 96 depending on the wrap, but
    // never by a part of a line.
    EXPECT_EQ((middle(page->clearButton()) - middle(page->campaignSelect())) % (36 + 12), 0);
    EXPECT_LE(page->filtersBar()->geometry().right(), inside.right());
  }
  // Back to the default width, so the picture doesn't depend on which width the loop ended with.
  window->resize(1320 - 260, 860);
  save(QStringLiteral("filters-wrapped"));
}

TEST_P(AnalyticsPageTest, TheDateFieldsTakeNoDayAfterTodayAndReloadOncePerPick) {
  signedIn();
  server.on("GET", summaryPath).json(200, fullSummary());
  openPage();
  ASSERT_TRUE(settled(analytics()));
  // The date fields may not exist until custom is first turned on, so a null counts as hidden. For
  // the same reason the pointers are fetched after the pick below.
  EXPECT_TRUE(page->fromField() == nullptr || !page->fromField()->isVisible())
      << "no dates while a preset is on";

  pick(page->rangeSelect(), "custom");
  ASSERT_TRUE(settled(analytics()));
  settle();
  VtoDateField *from = page->fromField();
  VtoDateField *to = page->toField();
  ASSERT_TRUE(from->isVisible());
  ASSERT_TRUE(to->isVisible());
  EXPECT_EQ(from->width(), 130);
  EXPECT_EQ(from->date(), analytics().from());
  EXPECT_EQ(to->date(), analytics().to());
  // Has to agree with the day on which the fixture's clock stands; the maximum date checked next
  // is taken from the store's side.
  const QDate today(2026, 3, 2);
  EXPECT_EQ(to->maximumDate(), today);

  // Tomorrow typed and confirmed ends on today, which the store already holds: nothing is sent.
  qsizetype before = server.requests().size();
  // QDateEdit holds a date within its range, so March 3 becomes March 2 in the editor itself.
  to->editor()->setDate(today.addDays(1));
  EXPECT_EQ(to->editor()->date(), today);
  emit to->editor()->editingFinished();
  ASSERT_TRUE(settled(analytics()));
  EXPECT_EQ(analytics().to(), today);
  EXPECT_TRUE(summaryQueries(before).isEmpty());

  // A day picked from the calendar, then the field losing focus, is one request.
  before = server.requests().size();
  const QDate picked(2026, 2, 10);
  from->editor()->setDate(picked);
  EXPECT_TRUE(summaryQueries(before).isEmpty()) << "the editor moving alone sends nothing";
  // Emitted by hand, since setDate on the editor doesn't count as a pick. This is the signal that
  // commits the day.
  emit from->editor()->calendarWidget()->clicked(picked);
  QCoreApplication::processEvents();
  // Commits the same day a second time. The store already holds it, so the list compared below
  // still has a single query.
  emit from->editor()->editingFinished();
  ASSERT_TRUE(settled(analytics()));
  EXPECT_EQ(analytics().from(), picked);
  EXPECT_EQ(summaryQueries(before), QStringList{"from=2026-02-10&to=2026-03-02"});

  pick(page->campaignSelect(), "c1");
  pick(page->inboxSelect(), "m1");
  pick(page->tagSelect(), "eu");
  ASSERT_TRUE(settled(analytics()));
  save(QStringLiteral("custom"));
}

TEST(AnalyticsKpis, DetailsFollowTrackingAndTotals) {
  struct Case {
    const char *name;
    QJsonObject totals;
    std::array<std::optional<QString>, 8> details;
  };
  const std::optional<QString> none;
  // The base row traced: opens 80 / 160 contacted is 50%, replies 20 / 160 is 12.5 and shows as
  // 13%, clicks 12 / 160 is 7.5%, interested 5 / 20 replies is 25%, and bounces 4 / 200 sent is
  // 2.0%. Rates below ten keep one decimal. A zero to divide by gives "-", while a zero on top
  // gives 0.0%, so a row without replies shows both. A null figure says "Tracking off".
  const Case cases[] = {
      {"figures",
       totals(),
       {none, "120 new", "50% open rate", "13% reply rate", "7.5% click rate", "25% of replies",
        "$2,500", "2.0% bounce rate"}},
      {"tracking off",
       totals({{"opens", QJsonValue::Null}, {"clicks", QJsonValue::Null}}),
       {none, "120 new", "Tracking off", "13% reply rate", "Tracking off", "25% of replies",
        "$2,500", "2.0% bounce rate"}},
      {"nobody contacted",
       totals({{"contacted", 0}}),
       {none, "120 new", "- open rate", "- reply rate", "- click rate", "25% of replies", "$2,500",
        "2.0% bounce rate"}},
      {"no replies",
       totals({{"replies", 0}}),
       {none, "120 new", "50% open rate", "0.0% reply rate", "7.5% click rate", "- of replies",
        "$2,500", "2.0% bounce rate"}},
      {"nothing sent",
       totals({{"sent", 0}}),
       {none, "120 new", "50% open rate", "13% reply rate", "7.5% click rate", "25% of replies",
        "$2,500", "- bounce rate"}},
  };
  // The format settings are shared by the whole process. They are fixed here so that "$2,500"
  // doesn't depend on the machine's locale, and reset at the end for the tests that follow. The
  // checks between are non-fatal, so a failed one doesn't skip the reset.
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const AnalyticsSummary summary = summaryOf(summaryJson({}, {}, {{"totals", c.totals}}));
    const auto details = AnalyticsPage::kpiDetails(summary);
    for (std::size_t i = 0; i < details.size(); ++i) {
      EXPECT_EQ(details[i], c.details[i]) << i;
    }
  }
  Format::resetEnvironment();
}

TEST_P(AnalyticsPageTest, StatesOfThePage) {
  signedIn();
  // The answer is kept back until releaseAll(), and this rule serves a single request. That leaves
  // time to look at the page while it loads.
  server.on("GET", summaryPath).json(200, fullSummary()).hold().once();
  openPage();
  EXPECT_TRUE(page->kpi(0)->isLoading());
  save(QStringLiteral("loading"));
  // The request has to have arrived before it can be released; otherwise the load would wait on a
  // hold that nobody lifts.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_FALSE(page->kpi(0)->isLoading());
  EXPECT_TRUE(page->chart()->isVisible());
  EXPECT_TRUE(page->kpi(0)->sparkline() != nullptr);
  EXPECT_FALSE(page->sampleBanner()->isVisible());
  save(QStringLiteral("ready"));
  EXPECT_EQ(page->kpiOpacity(), 1.0);

  // A reload over the figures on show fades them until it ends.
  server.on("GET", summaryPath).json(200, fullSummary()).hold().once();
  analytics().refresh();
  settle();
  // The cards keep their figures and fade instead of going back to the loading look, which is for
  // a page that has nothing to show yet.
  EXPECT_EQ(page->kpiOpacity(), 0.55);
  EXPECT_FALSE(page->kpi(0)->isLoading());
  save(QStringLiteral("refreshing"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_EQ(page->kpiOpacity(), 1.0);

  // One day: no sparks; no days: the card says so.
  answer(fullSummary({{"days", days(1)}}));
  // The detail line comes from the totals, so a shorter list of days doesn't change it.
  EXPECT_EQ(page->kpiDetails(*analytics().summary().value())[1], "120 new");
  // Two states in one answer: no days, which puts the message in the chart's place, and sample
  // data, which brings up the banner.
  answer(fullSummary({{"days", QJsonArray{}}, {"sample", true}}));
  EXPECT_TRUE(page->nothingSent()->isVisible());
  EXPECT_FALSE(page->chart()->isVisible());
  EXPECT_TRUE(page->sampleBanner()->isVisible());
  save(QStringLiteral("sample"));

  // Tracking off.
  answer(fullSummary(
      {{"tracking", QJsonObject{{"opens", false}, {"clicks", false}}},
       {"totals", totals({{"opens", QJsonValue::Null}, {"clicks", QJsonValue::Null}})}}));
  // The spark may never have been built or may be hidden from an earlier state; either will do.
  EXPECT_TRUE(page->kpi(2)->sparkline() == nullptr || page->kpi(2)->sparkline()->isHidden());
  EXPECT_EQ(page->kpi(2)->detailText(), "Tracking off");
  save(QStringLiteral("tracking-off"));
}

TEST_P(AnalyticsPageTest, AnErrorWithNothingHeldShowsOnlyTheErrorAndItsRetry) {
  signedIn();
  // The failure is served once, so the answer registered further down can meet the retry.
  server.on("GET", summaryPath).reply(500).once();
  openPage();
  ASSERT_TRUE(settled(analytics()));
  settle();
  ASSERT_TRUE(page->errorState()->isVisible());
  // With no figures held, the error takes the place of the cards instead of standing beside them.
  EXPECT_FALSE(page->kpi(0)->isVisible());
  save(QStringLiteral("error"));

  server.on("GET", summaryPath).json(200, fullSummary());
  emit page->errorState()->retry();
  ASSERT_TRUE(settled(analytics()));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible());
  EXPECT_TRUE(page->kpi(0)->isVisible());
}

TEST_P(AnalyticsPageTest, OfflineWithNothingHeldDrawsTheFiguresWithoutASummaryAndKeepsHeldOnes) {
  signedIn();
  // Declared before the store, which gets a plain pointer to it. Locals go in reverse order, so
  // the session outlives the store.
  const std::shared_ptr<WorkspaceSession> own = offlineSession();
  AnalyticsStore store(clock);
  store.setSession(own.get());
  // The transport tries a dropped connection again: every try finds none.
  server.on("GET", summaryPath).reset();
  openPage(&store);
  ASSERT_TRUE(settled(store));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible()) << "offline is not the error state";
  EXPECT_TRUE(page->kpi(0)->isVisible());
  EXPECT_FALSE(page->kpi(0)->isLoading());
  // A card without a figure may lack the number widget or have one with no value; both count as
  // empty.
  EXPECT_FALSE(page->kpi(0)->number() && page->kpi(0)->number()->value());
  save(QStringLiteral("offline"));

  // One good answer gives the store figures to hold. After it the connection is dropped again to
  // see whether they stay.
  server.on("GET", summaryPath).json(200, fullSummary()).once();
  store.refresh();
  ASSERT_TRUE(settled(store));
  settle();
  ASSERT_TRUE(page->kpi(0)->number() && page->kpi(0)->number()->value());

  server.on("GET", summaryPath).reset();
  store.refresh();
  ASSERT_TRUE(settled(store));
  settle();
  EXPECT_FALSE(page->errorState()->isVisible()) << "held figures stay";
  EXPECT_TRUE(page->kpi(0)->number() && page->kpi(0)->number()->value());
  // The window belongs to the fixture and would outlive the local store, leaving the page with a
  // pointer to a store that is gone. It is closed here first.
  window.reset();
}

TEST(AnalyticsDayTable, HeightGrowsWithTheDaysUpTo480) {
  // 36 a row and 44 besides: 10 * 36 + 44 is 404 and 12 * 36 + 44 is 476. 13 rows would need 512
  // and stop at 480.
  EXPECT_EQ(AnalyticsPage::dayTableHeight(10), 404);
  EXPECT_EQ(AnalyticsPage::dayTableHeight(12), 476);
  EXPECT_EQ(AnalyticsPage::dayTableHeight(13), 480);
  EXPECT_EQ(AnalyticsPage::dayTableHeight(365), 480);
}

TEST_P(AnalyticsPageTest, TheDayTableListsNewestFirstWithColumnsByTracking) {
  signedIn();
  server.on("GET", summaryPath).json(200, fullSummary({{"days", days(12)}}));
  openPage();
  ASSERT_TRUE(settled(analytics()));
  settle();
  const qsizetype before = server.requests().size();
  // Stands for the user's choice on the switch; the page has to carry it on to the store, which is
  // checked next.
  emit page->dayViewSwitch()->selectionChanged(QStringLiteral("table"));
  settle();
  EXPECT_EQ(analytics().dayView(), AnalyticsStore::DayView::table);
  EXPECT_EQ(server.requests().size(), before) << "the day view sends nothing";
  EXPECT_FALSE(page->chart()->isVisible());
  ASSERT_TRUE(page->dayTable()->isVisible());
  // Twelve days, the last count that still fits below the limit of 480.
  EXPECT_EQ(page->dayTable()->height(), 476);
  EXPECT_EQ(page->dayColumnIds(),
            (QStringList{"day", "sent", "opens", "replies", "clicks", "bounces"}));
  save(QStringLiteral("table"));

  // The table is on show already and has to drop its opens column when the new answer says opens
  // aren't tracked. Clicks are, so their column stays.
  answer(fullSummary(
      {{"days", days(12)}, {"tracking", QJsonObject{{"opens", false}, {"clicks", true}}}}));
  EXPECT_EQ(page->dayColumnIds(), (QStringList{"day", "sent", "replies", "clicks", "bounces"}));
}

// Runs each TEST_P above twice. The function turns the scheme into the last part of the test's
// name, which has to be unique and made of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, AnalyticsPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace analyticspagetest
} // namespace vto::test
