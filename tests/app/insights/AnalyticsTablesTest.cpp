/*
 * Covers the campaign and account tables of the analytics page, from the words in their cells to
 * what a click or an export does. The first tests call static helpers directly and need no window
 * or server. The others load a summary with one campaign and one account. Row clicks go through a
 * page made by the shell's own route and are judged by where the router ends up, while the export
 * test builds the page itself and reads the file it wrote.
 */
#include "InsightsFixture.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignTab.h"
#include "campaigns/CampaignsPageStore.h"
#include "insights/AnalyticsPage.h"
#include "insights/AnalyticsTables.h"
#include "shell/PageRoutes.h"
#include "shell/PageView.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/TableListView.h"
#include "tables/table/VtoTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vto::test {
namespace analyticstablestest {

TEST(AnalyticsWords, StatusAndHealthWordsMatchExactly) {
  struct StatusCase {
    QString raw;
    QString word;
    BadgeTone tone;
  };
  // Matching is exact and case counts: "running" becomes Active, but "Running" is an unknown word.
  // Unknown words are shown with capitals at the start of each word and a neutral tone, so a new
  // server status still reads well, and an empty one stays empty.
  const StatusCase statuses[] = {
      {"running", "Active", BadgeTone::success},
      {"paused", "Paused", BadgeTone::warning},
      {"completed", "Completed", BadgeTone::info},
      {"draft", "Draft", BadgeTone::neutral},
      {"Running", "Running", BadgeTone::neutral},
      {"in review", "In Review", BadgeTone::neutral},
      {"", "", BadgeTone::neutral},
  };
  for (const StatusCase &c : statuses) {
    SCOPED_TRACE(c.raw.toStdString());
    EXPECT_EQ(AnalyticsTables::campaignStatusWord(c.raw), std::pair(c.word, c.tone));
  }
  struct HealthCase {
    std::optional<QString> raw;
    std::optional<std::pair<QString, BadgeTone>> word;
  };
  // Health has no such fallback: a missing or unknown word gives nothing at all, not a neutral
  // badge. Two spellings share a word in two places, with "watch" and "warning" both giving Watch,
  // and "at_risk" and "error" both giving At risk.
  const HealthCase healths[] = {
      {std::nullopt, std::nullopt},
      {"healthy", std::pair{QStringLiteral("Healthy"), BadgeTone::success}},
      {"watch", std::pair{QStringLiteral("Watch"), BadgeTone::warning}},
      {"warning", std::pair{QStringLiteral("Watch"), BadgeTone::warning}},
      {"at_risk", std::pair{QStringLiteral("At risk"), BadgeTone::danger}},
      {"error", std::pair{QStringLiteral("At risk"), BadgeTone::danger}},
      {"off", std::pair{QStringLiteral("Off"), BadgeTone::neutral}},
      {"Healthy", std::nullopt},
      {"unknown", std::nullopt},
  };
  for (const HealthCase &c : healths) {
    SCOPED_TRACE(c.raw.value_or("absent").toStdString());
    EXPECT_EQ(AnalyticsTables::healthWord(c.raw), c.word);
  }
}

TEST(AnalyticsWords, ValueFallsBackToOpportunitiesTimesEach) {
  // A known total wins even when a value per opportunity is given. Without it the result is 3 ×
  // 250 = 750, and with neither it is 0 rather than empty.
  EXPECT_EQ(AnalyticsTables::valueOf(3, 120.0, 250.0), 120.0);
  EXPECT_EQ(AnalyticsTables::valueOf(3, std::nullopt, 250.0), 750.0);
  EXPECT_EQ(AnalyticsTables::valueOf(3, std::nullopt, std::nullopt), 0.0);
}

// One row for each table is enough for the click and export tests. The flag marks the whole
// summary as sample data, which decides whether a row click leads anywhere.
QJsonObject tableSummary(bool sample) {
  const QJsonObject campaign{{"id", "c1"},   {"name", "Q3"},    {"status", "running"},
                             {"leads", 10},  {"sent", 8},       {"contacted", 6},
                             {"opens", 3},   {"clicks", 1},     {"replies", 2},
                             {"bounces", 0}, {"interested", 1}, {"opportunities", 1}};
  const QJsonObject account{{"id", "m1"},         {"address", "ada@north.example"},
                            {"status", "active"}, {"health", "warning"},
                            {"inboxPct7d", 79},   {"sent", 8},
                            {"contacted", 6},     {"replies", 2},
                            {"bounces", 1},       {"interested", 1}};
  return summaryJson(
      QStringLiteral("2026-02-03"), QStringLiteral("2026-03-02"),
      {{"campaigns", QJsonArray{campaign}}, {"accounts", QJsonArray{account}}, {"sample", sample}});
}

class AnalyticsTablesTest : public InsightsFixture {
protected:
  void TearDown() override {
    // The page was built on the fixture's model and session, so it is destroyed before the base
    // class tears down.
    frame.reset();
    InsightsFixture::TearDown();
  }

  static PageIdentity analyticsIdentity() {
    PageIdentity id;
    id.slug = QStringLiteral("north");
    id.page = Page::analytics;
    return id;
  }

  // The page as the shell's route makes it, in a window of its own.
  AnalyticsPage *routedPage() {
    const PageRoutes::Route *route = PageRoutes::find(analyticsIdentity());
    EXPECT_NE(route, nullptr);
    // The frame takes ownership of what the route makes. The analytics page is looked up inside
    // it, so the pointer returned below is valid only as long as the frame is.
    frame.reset(route->make(*model, *model->session(), analyticsIdentity()));
    frame->resize(1320, 860);
    frame->show();
    auto *page = frame->findChild<AnalyticsPage *>();
    EXPECT_NE(page, nullptr);
    return page;
  }

  // Clicks the first row of `table`.
  void clickFirstRow(VtoTableBase *table) {
    // Item views take mouse input on their viewport, so that is where the click goes. The point
    // has to fall inside the first row, which ties it to the row height.
    QWidget *viewport = table->listView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(80, 18));
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> frame;
};

TEST_F(AnalyticsTablesTest, ACampaignRowOpensItsCampaignOnStats) {
  signedIn();
  server.on("GET", summaryPath).json(200, tableSummary(false));
  model->router()->go(Page::analytics);
  AnalyticsPage *page = routedPage();
  ASSERT_TRUE(settled(analytics()));
  QCoreApplication::processEvents();
  // Saves a picture beside the test program for people to look at. Nothing is checked against it.
  page->tables()->grab().save(
      QDir(QCoreApplication::applicationDirPath()).filePath("analytics-tables.png"));
  CampaignsPageStore *campaigns = CampaignsPageStore::of(*model->session());
  // Starts the campaign on another tab, so that finding it on stats afterwards proves that the
  // click changed it.
  campaigns->campaign(QStringLiteral("c1"))->setTab(CampaignTab::sequence);

  clickFirstRow(page->tables()->campaignsTable());
  ASSERT_TRUE(waitUntil([&] { return model->router()->page() == Page::campaigns; }));
  EXPECT_EQ(model->router()->campaign(), QStringLiteral("c1"));
  EXPECT_EQ(campaigns->campaign(QStringLiteral("c1"))->tab(), CampaignTab::stats);
}

TEST_F(AnalyticsTablesTest, SampleRowsOpenNothing) {
  signedIn();
  server.on("GET", summaryPath).json(200, tableSummary(true));
  model->router()->go(Page::analytics);
  AnalyticsPage *page = routedPage();
  ASSERT_TRUE(settled(analytics()));
  QCoreApplication::processEvents();
  clickFirstRow(page->tables()->campaignsTable());
  // There is no event to wait for when nothing should happen, so the loop gives a wrongly started
  // navigation several rounds in which to show itself.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(model->router()->page(), Page::analytics);
}

TEST_F(AnalyticsTablesTest, AccountsSendNothingAndExportTheirLayout) {
  signedIn();
  server.on("GET", summaryPath).json(200, tableSummary(false));
  AnalyticsPage page(&analytics(), model.get());
  EXPECT_FALSE(page.tables()->exportButton()->isEnabled()) << "nothing to export yet";
  finish(analytics().load());
  // Counted after the load, so the check at the end covers both the switch of table and the
  // export.
  const qsizetype before = server.requests().size();
  EXPECT_TRUE(page.tables()->exportButton()->isEnabled());
  EXPECT_EQ(page.tables()->card()->findChild<QWidget *>() != nullptr, true);

  // Emitting the signal stands in for a click on the accounts segment.
  emit page.tables()->tabs()->selectionChanged(QStringLiteral("accounts"));
  EXPECT_EQ(analytics().tab(), AnalyticsStore::Tab::accounts);
  // The page is never shown in this test, so isVisible would be false for both tables. isVisibleTo
  // asks whether a table would appear if the page did.
  EXPECT_TRUE(page.tables()->accountsTable()->isVisibleTo(&page));
  EXPECT_FALSE(page.tables()->campaignsTable()->isVisibleTo(&page));

  QTemporaryDir folder;
  const QString chosen = folder.filePath(QStringLiteral("accounts.csv"));
  QStringList proposed;
  // Replaces the file dialog: it records the proposed name and answers with a path in the
  // temporary folder. It refers to locals of this test, so the export has to finish before they
  // go, which the wait for a toast below sees to.
  analytics().setSavePanel([&](QString name) -> QCoro::Task<std::optional<QString>> {
    proposed << name;
    co_return chosen;
  });
  page.tables()->exportButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  // The name is put together from the shown table and both ends of the range.
  EXPECT_EQ(proposed, QStringList{"accounts-2026-02-03-to-2026-03-02.csv"});
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Only the start of the header line is checked, which is enough to tell the accounts layout from
  // another one.
  EXPECT_TRUE(file.readAll().startsWith("Account,Status,Health,"));
  EXPECT_EQ(server.requests().size(), before) << "switching the table sends nothing";
}

} // namespace analyticstablestest
} // namespace vto::test
