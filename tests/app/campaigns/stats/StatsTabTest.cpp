/*
 * Tests a campaign's Stats tab against a fake server, from the first load through range changes,
 * failures and empty answers. The fixture signs in, opens a store, serves answers for the summary,
 * activity and messages, and shows the tab in a host widget; the tests then choose ranges and read
 * the store and the tab's widgets. Answers can be held back on the server, which lets a test look
 * at the loading and refreshing states or change the order of arrival. The tests at the end need
 * no window or server, and check the static functions that turn models into tiles, rows and words.
 */
#include "campaigns/CampaignFixture.h"

#include "campaigns/stats/StatsTab.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/Skeleton.h"
#include "design/controls/StatePanel.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/campaigns/FeedItem.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/TileGrid.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {

namespace statstabtest {

// The opens are optional because a day can come without an opens figure, which is different from a
// day with zero opens.
MetricDay day(const QString &key, qint64 sent, std::optional<qint64> opens, qint64 replies) {
  MetricDay d;
  d.day = key;
  d.sent = sent;
  d.opens = opens;
  d.replies = replies;
  return d;
}

// The two days always add up to the total sent: 60 and the rest, so the default 120 gives 60 and
// 60, and 365 gives 60 and 305. The second day has no opens on purpose, for the spark line test.
// The tile tests compute their rates from these totals, so a change here changes what they expect.
AnalyticsSummary summary(qint64 sent = 120) {
  AnalyticsSummary s;
  s.from = QStringLiteral("2026-03-01");
  s.to = QStringLiteral("2026-03-02");
  s.timeZone = QStringLiteral("Europe/Paris");
  s.tracking.opens = true;
  s.totals.sent = sent;
  s.totals.contacted = 100;
  s.totals.newContacted = 40;
  s.totals.opens = 50;
  s.totals.replies = 10;
  s.totals.interested = 4;
  s.totals.opportunities = 2;
  s.totals.opportunityValue = 1500;
  s.totals.bounces = 3;
  s.totals.unsubscribes = 1;
  s.days = {day(QStringLiteral("2026-03-01"), 60, 20, 4),
            day(QStringLiteral("2026-03-02"), sent - 60, std::nullopt, 6)};
  AnalyticsSummary::AccountRow inbox;
  inbox.id = QStringLiteral("m1");
  inbox.address = QStringLiteral("m1@north.example");
  inbox.health = QStringLiteral("good");
  inbox.inboxPct7d = 92;
  inbox.sent = sent;
  inbox.contacted = 100;
  inbox.replies = 10;
  inbox.interested = 4;
  inbox.bounces = 3;
  s.accounts = {inbox};
  return s;
}

// Each item gets its own lead id, l0, l1 and so on, while the rest is the same. The count is what
// matters to the tests.
FeedPage feed(int count) {
  FeedPage page;
  for (int i = 0; i < count; ++i) {
    FeedItem item;
    item.kind = QStringLiteral("sent");
    item.at = QStringLiteral("2026-03-02T10:00:00Z");
    item.step = 1;
    item.subject = QStringLiteral("Hello");
    item.lead = FeedItem::Who{QStringLiteral("l%1").arg(i), QStringLiteral("kim@acme.example"),
                              QStringLiteral("Kim")};
    page.items << item;
  }
  return page;
}

// The id is built from the state, so messages on one page stay distinct as long as their states
// differ.
SentMessage message(const QString &state) {
  SentMessage m;
  m.id = QStringLiteral("msg-") + state;
  m.to = QStringLiteral("kim@acme.example");
  m.state = state;
  m.step = 2;
  m.variant = QStringLiteral("B");
  m.subject = QStringLiteral("Following up");
  m.sentAt = QStringLiteral("2026-03-02T10:00:00Z");
  return m;
}

// Two rows, the second with an error text, so the sent table is filled with both an ordinary
// message and one that has something to explain.
MessagePage messages() {
  MessagePage page;
  page.items = {message(QStringLiteral("sent")), message(QStringLiteral("queued"))};
  page.items[1].error = QStringLiteral("Mailbox over its daily cap");
  return page;
}

} // namespace statstabtest

using namespace statstabtest;

// The Stats tab over an opened campaign's store, in a window of its own.
class StatsTabTest : public CampaignFixture {
protected:
  // The theme settings live in a shared object and outlast the test. They are fixed here so that
  // the pictures and the opacity checks do not depend on the machine's settings, and TearDown puts
  // them back.
  void SetUp() override {
    installOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(true);
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  }

  // The host goes first, because it owns the tab and its widgets use the store and the overlay
  // hooks. Draining then runs what their removal left queued, before the hooks are removed. The
  // fixture base comes last.
  void TearDown() override {
    host.reset();
    drainEvents();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    CampaignFixture::TearDown();
  }

  // The summary belongs to the workspace, so its path has no campaign in it, unlike activity and
  // messages.
  static QByteArray summaryPath() { return "/api/v1/w/north/analytics/summary"; }

  // Has to run before showTab(), which reads the campaign out of the store.
  void open(const Campaign &campaign = wholeCampaign()) {
    session = signIn();
    store = openStore(session, campaign);
  }

  // Can be called again during a test: the new answers take over from the earlier ones, as when a
  // failed load is followed by one that works.
  void serveAll(const AnalyticsSummary &s = summary(), const FeedPage &f = feed(3),
                const MessagePage &m = messages()) {
    server.on("GET", summaryPath()).json(200, s.toJson());
    server.on("GET", path(QStringLiteral("/c1/activity"))).json(200, f.toJson());
    server.on("GET", path(QStringLiteral("/c1/messages"))).json(200, m.toJson());
  }

  // The tab is a child of the host, so the raw pointer stays valid only as long as the host does.
  // The campaign is dereferenced without a check, so the store must already hold one. The exposure
  // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
  // returns a value.
  StatsTab *showTab(QSize size = {1320, 900}) {
    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    tab = new StatsTab(store, *store->campaign()->value(), model.get(), host.get());
    layout->addWidget(tab);
    host->resize(size);
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    return tab;
  }

  // True when none of the three resources is in its first load or being refreshed. It says nothing
  // about success, since it also holds after a failed load, so tests wait for a value, an error or
  // a toast as well where that matters.
  bool loaded() const {
    CampaignAnalytics *a = store->analytics();
    return !a->summary()->isLoading() && !a->feed()->isLoading() && !a->messages()->isLoading() &&
           !a->summary()->refreshing() && !a->feed()->refreshing() && !a->messages()->refreshing();
  }

  // Each load asks for the summary once, so counting those requests counts the loads.
  qsizetype statsLoads() const { return requestsTo("GET", summaryPath()).size(); }

  QList<VtoMenuItem> rangeItems() const {
    return tab->rangeSelect()->items().value<QList<VtoMenuItem>>();
  }

  // Runs the menu item's action directly, without opening the menu. An unknown id is recorded as a
  // failure but does not end the test.
  void choose(const QString &id) {
    for (const VtoMenuItem &item : rangeItems()) {
      if (item.id == id) {
        item.action();
        return;
      }
    }
    ADD_FAILURE() << "no range " << id.toStdString();
  }

  // Tables are synced between two drains: the first lets pending changes reach them, the second
  // runs whatever the sync itself queued. Without this a picture could show rows that are not up
  // to date.
  void settle() {
    drainEvents();
    for (VtoTableBase *table : tab->findChildren<VtoTableBase *>()) {
      table->sync();
    }
    drainEvents();
  }

  // Writes the picture next to the test program. Only the saving is checked; nothing compares the
  // image with an earlier one.
  void savePicture(const QString &name) {
    settle();
    const QImage picture = host->grab().toImage();
    EXPECT_TRUE(picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  std::shared_ptr<WorkspaceSession> session;
  std::shared_ptr<CampaignStore> store;
  // Owns the widget tree, including the tab that the pointer below refers to.
  std::unique_ptr<QWidget> host;
  StatsTab *tab = nullptr;
};

TEST_F(StatsTabTest, LoadsOnItsFirstShowOnlyAndEveryRangeChoiceReloadsAllThree) {
  open();
  serveAll();
  showTab();
  // Waiting for the value first makes sure that an answer has arrived, and the next wait covers
  // the other two resources.
  ASSERT_TRUE(waitUntil([this] { return store->analytics()->summary()->value() != nullptr; }));
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  EXPECT_EQ(statsLoads(), 1);
  // Loading is tied to the first show, so hiding and showing again must not send another request.
  host->hide();
  host->show();
  drainEvents();
  EXPECT_EQ(statsLoads(), 1) << "a second show keeps what the store holds";

  // Taken from the fixture's clock, so that resolving a range here gives the same dates as the tab
  // asks for.
  const QString today = PlatformDate::day(clock.now());
  struct Case {
    QString id;
    RangePreset range;
  };
  // The current range too: choosing it again reloads it.
  for (const Case &c : {Case{"4w", RangePreset::last4w}, Case{"12m", RangePreset::last12m}}) {
    SCOPED_TRACE(c.id.toStdString());
    // Everything after this count belongs to the choice made next: one request each for the
    // summary, the activity and the messages.
    const qsizetype before = server.requests().size();
    choose(c.id);
    ASSERT_TRUE(server.waitForRequests(before + 3));
    ASSERT_TRUE(waitUntil([this] { return loaded(); }));
    QStringList paths;
    for (const auto &request : server.requests().mid(before)) {
      paths << QString::fromUtf8(request.path());
    }
    // The three requests may reach the server in any order, so the paths are sorted before they
    // are compared.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/api/v1/w/north/analytics/summary",
                                  "/api/v1/w/north/campaigns/c1/activity",
                                  "/api/v1/w/north/campaigns/c1/messages"}));
    EXPECT_EQ(store->analytics()->range(), c.range);
    const auto dates = c.range.resolve(today);
    // Looks at the newest summary request, to show that the chosen range reached the server and
    // not just the store.
    EXPECT_TRUE(requestsTo("GET", summaryPath())
                    .constLast()
                    .target.contains(QStringLiteral("from=%1").arg(dates.from).toUtf8()));
    EXPECT_EQ(tab->rangeSelect()->value(), c.range.label());
  }
  QStringList labels;
  QStringList checked;
  for (const VtoMenuItem &item : rangeItems()) {
    labels << item.label;
    if (item.checked) {
      checked << item.id;
    }
  }
  EXPECT_EQ(labels,
            (QStringList{"Last 7 days", "Last 4 weeks", "Last 3 months", "Last 12 months"}));
  // Exactly one item is checked, and it is the last one chosen.
  EXPECT_EQ(checked, QStringList{"12m"});

  // A range the select does not offer still shows its label, with nothing checked.
  store->analytics()->setRange(RangePreset::mtd);
  EXPECT_EQ(tab->rangeSelect()->value(), "Month to date");
  for (const VtoMenuItem &item : rangeItems()) {
    EXPECT_FALSE(item.checked) << item.id.toStdString();
  }
}

TEST_F(StatsTabTest, ASlowAnswerForAnEarlierRangeIsDropped) {
  open();
  serveAll();
  showTab();
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  // The week's summary is held back until the year's has arrived.
  server.on("GET", summaryPath()).json(200, summary(7).toJson()).once().hold();
  choose(QStringLiteral("7d"));
  // The week's request must have reached the server before the year is chosen, or the held answer
  // could go to the wrong request.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  server.on("GET", summaryPath()).json(200, summary(365).toJson());
  choose(QStringLiteral("12m"));
  ASSERT_TRUE(waitUntil([this] {
    const AnalyticsSummary *s = store->analytics()->summary()->value();
    return s && s->totals.sent == 365 && !store->analytics()->summary()->refreshing();
  }));
  // The older answer now arrives after the newer one. The drain gives it time to be handled, and
  // the total must still be 365.
  server.releaseAll();
  drainEvents(20);
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  EXPECT_EQ(store->analytics()->summary()->value()->totals.sent, 365);
}

TEST_F(StatsTabTest, AFailedFirstLoadShowsTheErrorViewAndTheRangeStillReloads) {
  open();
  server.on("GET", summaryPath()).json(500, QJsonObject{{"error", "boom"}});
  server.on("GET", path(QStringLiteral("/c1/activity"))).json(500, QJsonObject{});
  server.on("GET", path(QStringLiteral("/c1/messages"))).json(500, QJsonObject{});
  showTab(QSize(980, 700));
  // With nothing loaded before, a failure sets the summary's error. There is no older value to
  // fall back on, so the error view takes the place of the sections.
  ASSERT_TRUE(waitUntil([this] { return store->analytics()->summary()->error().has_value(); }));
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  auto *error = qobject_cast<VtoErrorState *>(tab->errorView());
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisible());
  EXPECT_FALSE(tab->sections()->isVisible());
  // The range select stays visible because choosing a range is how this test gets the tab to load
  // again.
  EXPECT_TRUE(tab->rangeSelect()->isVisible());
  EXPECT_TRUE(error->findChildren<TextBlock *>().size() > 0);
  savePicture(QStringLiteral("stats-error.png"));

  serveAll();
  const qsizetype before = statsLoads();
  choose(QStringLiteral("3m"));
  ASSERT_TRUE(waitUntil([this] { return store->analytics()->summary()->value() != nullptr; }));
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  // One choice gives one load, and a good answer removes the error view altogether, leaving a null
  // pointer.
  EXPECT_EQ(statsLoads(), before + 1);
  EXPECT_EQ(tab->errorView(), nullptr);
  EXPECT_TRUE(tab->sections()->isVisible());
}

TEST_F(StatsTabTest, AFailedReloadKeepsTheTilesAndToastsOnce) {
  open();
  serveAll();
  showTab();
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  // All three requests will fail, yet the user should get a single toast and not three.
  server.on("GET", summaryPath()).json(500, QJsonObject{});
  server.on("GET", path(QStringLiteral("/c1/activity"))).json(500, QJsonObject{});
  server.on("GET", path(QStringLiteral("/c1/messages"))).json(500, QJsonObject{});
  // Counted before the choice, so toasts from earlier steps do not matter.
  const qsizetype toasts = toastMessages().size();
  choose(QStringLiteral("4w"));
  ASSERT_TRUE(waitUntil([this, toasts] { return toastMessages().size() > toasts; }));
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  // Checked only after all three requests have finished, since a second toast could otherwise
  // still be on its way.
  EXPECT_EQ(toastMessages().size(), toasts + 1);
  EXPECT_EQ(tab->errorView(), nullptr);
  EXPECT_TRUE(tab->sections()->isVisible());
  EXPECT_FALSE(tab->kpiCards()[0]->isLoading());
  // These are the figures from the first load: 40 new contacts, and the two rows of messages().
  EXPECT_EQ(tab->kpiCards()[1]->detailText(), "40 new");
  EXPECT_EQ(tab->sentTable()->rowCount(), 2);
}

TEST_F(StatsTabTest, DrawsLoadingThenLoadedThenRefreshingAndTheActivityStopsAtThirty) {
  open();
  // All three answers are held, so the tab stays in its loading state for as long as the checks
  // and the picture need.
  server.on("GET", summaryPath()).json(200, summary().toJson()).hold();
  server.on("GET", path(QStringLiteral("/c1/activity"))).json(200, feed(45).toJson()).hold();
  server.on("GET", path(QStringLiteral("/c1/messages"))).json(200, messages().toJson()).hold();
  showTab(QSize(980, 1400));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 3; }));
  drainEvents();
  for (KpiCard *card : tab->kpiCards()) {
    EXPECT_TRUE(card->isLoading());
  }
  EXPECT_TRUE(tab->chartPlaceholder()->isVisible());
  EXPECT_EQ(tab->activityList()->findChildren<SkeletonLine *>().size(), 4);
  // The step rows are built from the campaign that the store already holds, not from the analytics
  // answers.
  EXPECT_EQ(tab->stepTable()->rowCount(), 4) << "the steps never wait for a load";
  savePicture(QStringLiteral("stats-loading.png"));

  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  EXPECT_TRUE(tab->chart()->isVisible());
  EXPECT_FALSE(tab->chartPlaceholder()->isVisible());
  EXPECT_EQ(tab->chartCard()->findChildren<TextBlock *>().size() > 0, true);
  // The server sent 45 items, so this shows that the list is cut at the tab's own limit.
  EXPECT_EQ(tab->activityList()->layout()->count(), StatsTab::activityLimit);
  EXPECT_EQ(tab->inboxTable()->rowCount(), 1);
  EXPECT_EQ(tab->tilesOpacity(), 1.0);
  savePicture(QStringLiteral("stats-loaded.png"));
  host->resize(1320, 1400);
  savePicture(QStringLiteral("stats-loaded-1320.png"));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  savePicture(QStringLiteral("stats-loaded-dark.png"));
  // Back to light, so that the refreshing picture below matches the loaded ones.
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);

  server.on("GET", summaryPath()).json(200, summary().toJson()).hold();
  choose(QStringLiteral("4w"));
  // At least one and not exactly one, because the activity and message routes were also set up
  // with hold() and may add to the count.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() >= 1; }));
  drainEvents();
  EXPECT_TRUE(store->analytics()->summary()->refreshing());
  // While a refresh runs the old figures stay on screen, dimmed, and the cards do not go back to
  // their loading look. That look is for when there is no value yet.
  EXPECT_DOUBLE_EQ(tab->tilesOpacity(), 0.55);
  EXPECT_FALSE(tab->kpiCards()[0]->isLoading());
  savePicture(QStringLiteral("stats-refreshing.png"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  EXPECT_EQ(tab->tilesOpacity(), 1.0);
}

TEST_F(StatsTabTest, NoDaysAndEmptyTablesShowTheirOwnWords) {
  Campaign campaign = wholeCampaign();
  // Step rows come from the campaign and not from the server, so the steps have to be emptied here
  // for that table to be empty too.
  campaign.steps = QList<CampaignStep>{};
  open(campaign);
  // The days and accounts are cleared as well, since a total of zero would still leave both lists
  // filled.
  AnalyticsSummary empty = summary(0);
  empty.days.clear();
  empty.accounts.clear();
  serveAll(empty, feed(0), MessagePage{});
  showTab(QSize(980, 1200));
  ASSERT_TRUE(waitUntil([this] { return store->analytics()->summary()->value() != nullptr; }));
  ASSERT_TRUE(waitUntil([this] { return loaded(); }));
  drainEvents();
  EXPECT_TRUE(tab->noDays()->isVisible());
  EXPECT_FALSE(tab->chart()->isVisible());
  // The dates come from the summary's own from and to fields, so the range can be shown even
  // though there are no days.
  const QString range = Format::dayLabel(QStringLiteral("2026-03-01")) + QStringLiteral(" to ") +
                        Format::dayLabel(QStringLiteral("2026-03-02")) +
                        QStringLiteral(" \u00B7 Europe/Paris");
  QStringList texts;
  for (auto *text : tab->chartCard()->findChildren<TextBlock *>()) {
    texts << text->text();
  }
  EXPECT_TRUE(texts.contains(range)) << texts.join(" | ").toStdString();
  QStringList activity;
  for (auto *text : tab->activityList()->findChildren<TextBlock *>()) {
    activity << text->text();
  }
  // The comparison is of the whole list, so the empty text must stand alone, with no leftover rows
  // or placeholders.
  EXPECT_EQ(activity, QStringList{"Nothing yet."});
  EXPECT_EQ(tab->stepTable()->rowCount(), 0);
  savePicture(QStringLiteral("stats-empty.png"));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  savePicture(QStringLiteral("stats-empty-dark.png"));
}

TEST(StatsTabParts, TheLaunchLineJoinsWhatTheCampaignHas) {
  Campaign never = wholeCampaign();
  // Without stats the line leaves out the lead, sent and booked counts altogether instead of
  // showing zeros.
  never.stats.reset();
  never.launchedAt.reset();
  never.senders = QList<CampaignSender>{sender(QStringLiteral("m1")), sender(QStringLiteral("m2"))};
  EXPECT_EQ(StatsTab::launchLine(never), QStringLiteral("Not launched yet \u00B7 2 inboxes"));

  Campaign launched = wholeCampaign();
  launched.launchedAt = QStringLiteral("2026-03-04T10:00:00Z");
  // Once stats exist their zeros are shown, as in "0 sent". One lead and one inbox take the
  // singular, where the two senders above gave "2 inboxes".
  CampaignStats stats;
  stats.leads.total = 1;
  launched.stats = stats;
  EXPECT_EQ(StatsTab::launchLine(launched),
            QStringLiteral("Launched ") + Format::day(launched.launchedAt) +
                QStringLiteral(" \u00B7 1 lead \u00B7 0 sent \u00B7 0 booked \u00B7 1 inbox"));
}

TEST(StatsTabParts, TilesFollowTheTotalsAndSparkOnlyFromTwoDays) {
  AnalyticsSummary twoDays = summary();
  // The tiles are found by position, so their order is part of what is tested.
  const QList<StatsTab::Tile> tiles = StatsTab::tiles(&twoDays);
  ASSERT_EQ(tiles.size(), 8);
  EXPECT_EQ(tiles[0].spark, (QList<qint64>{60, 60}));
  EXPECT_EQ(tiles[1].detail, "40 new");
  EXPECT_EQ(tiles[2].value, 50);
  // The rates do not share one base: opens and unsubscribes are measured against the 100
  // contacted, interested against the 10 replies, and bounces against the 120 sent.
  EXPECT_EQ(tiles[2].detail, Format::rate(50, 100) + " open rate");
  EXPECT_EQ(tiles[2].spark, (QList<qint64>{20, 0})) << "a day without opens counts 0";
  EXPECT_EQ(tiles[3].spark, (QList<qint64>{4, 6}));
  EXPECT_EQ(tiles[4].detail, Format::rate(4, 10) + " of replies");
  EXPECT_EQ(tiles[5].detail, Format::money(1500));
  EXPECT_TRUE(tiles[6].danger);
  EXPECT_EQ(tiles[6].detail, Format::rate(3, 120) + " bounce rate");
  EXPECT_EQ(tiles[7].detail, Format::rate(1, 100) + " of contacted");
  // These tiles have no spark line even with two days of data; sent, opens and replies are the
  // ones that do.
  for (const int i : {1, 4, 5, 6, 7}) {
    EXPECT_FALSE(tiles[i].spark) << i;
  }

  // Three edge cases in one summary: a single day is too short for a spark line, a missing opens
  // total reads as tracking off, and zero contacted gives a dash where a rate would have to divide
  // by zero.
  AnalyticsSummary oneDay = summary();
  oneDay.days.removeLast();
  oneDay.totals.opens.reset();
  oneDay.totals.contacted = 0;
  const QList<StatsTab::Tile> plain = StatsTab::tiles(&oneDay);
  for (const StatsTab::Tile &tile : plain) {
    EXPECT_FALSE(tile.spark) << tile.label.toStdString();
  }
  EXPECT_FALSE(plain[2].value);
  EXPECT_EQ(plain[2].detail, "Tracking off");
  EXPECT_EQ(plain[3].detail, "- reply rate");
  EXPECT_EQ(plain[7].detail, "- of contacted");

  // A null summary stands for nothing loaded yet. The tiles are then without values or details.
  for (const StatsTab::Tile &tile : StatsTab::tiles(nullptr)) {
    EXPECT_FALSE(tile.value);
    EXPECT_FALSE(tile.detail);
  }
}

TEST(StatsTabParts, TheEightTilesStandInFourTwoOrOneColumns) {
  struct Case {
    double width;
    int columns;
  };
  // With columns at least 150 wide and gaps of 16, two need 2 * 150 + 16 = 316 and four need 4 *
  // 150 + 3 * 16 = 648. Three would fit from 482, but 647 still gives two, so the eight tiles
  // always fill whole rows. Extra width never adds a fifth column.
  for (const Case &c : {Case{315, 1}, Case{316, 2}, Case{647, 2}, Case{648, 4}, Case{2000, 4}}) {
    EXPECT_EQ(TileGrid::columnCount(8, 4, true, c.width, 150, 16), c.columns) << c.width;
  }
}

TEST(StatsTabParts, TheInboxLineCapitalisesTheHealthWord) {
  EXPECT_EQ(StatsTab::inboxLine(QStringLiteral("good"), 92),
            QStringLiteral("Good \u00B7 92% inbox"));
  // Each word gets one capital and the rest in lower case, whatever case it came in. Without a
  // percentage the separator goes too.
  EXPECT_EQ(StatsTab::inboxLine(QStringLiteral("NEEDS attention"), std::nullopt),
            QStringLiteral("Needs Attention"));
  // The health word is what carries the line, so a percentage alone gives no line at all.
  EXPECT_EQ(StatsTab::inboxLine(std::nullopt, 92), std::nullopt);
}

TEST(StatsTabParts, StepRowsFollowPositionsAndListVariantsPastOne) {
  // The missing subjects are placed on purpose: an empty one in the first step reads as "No
  // subject yet", while in a later step it reads as "Reply in thread".
  CampaignStep second = step(QStringLiteral("s2"), 2, {"A", "B"});
  second.variants[0].subject.clear();
  CampaignStep first = step(QStringLiteral("s1"), 1, {"A", "B"});
  first.variants[1].subject.clear();
  first.stats = Stats4{10, 2, 1, 0};
  CampaignStep single = step(QStringLiteral("s3"), 3);
  // Passed out of order, so the result shows sorting by position. Each step gives one row with its
  // variant count, and variants get rows of their own only when there are at least two.
  const QList<StatsTab::StepRow> rows = StatsTab::stepRows({second, single, first});
  QStringList shown;
  for (const StatsTab::StepRow &row : rows) {
    shown << QString::number(row.step) + row.variant.value_or(QString()) + QLatin1Char(' ') +
                 row.subject;
  }
  EXPECT_EQ(shown, (QStringList{"1 2 variants", "1A Subject A", "1B No subject yet", "2 2 variants",
                                "2A Reply in thread", "2B Subject B", "3 1 variant"}));
  EXPECT_EQ(rows[0].stats, (Stats4{10, 2, 1, 0}));
  // A variant without stats of its own shows zeros, not the figures of its step.
  EXPECT_EQ(rows[1].stats, Stats4::zero);

  // One id twice still gives two rows, each shown.
  CampaignStep twice = step(QStringLiteral("dup"), 1, {"A", "B"});
  twice.variants[0].id = QStringLiteral("dup");
  twice.variants[1].id = QStringLiteral("dup");
  const QList<StatsTab::StepRow> repeated = StatsTab::stepRows({twice});
  // One row for the step and one for each of its two variants, all with the same id.
  ASSERT_EQ(repeated.size(), 3);
  VtoTable<StatsTab::StepRow> table(StatsTab::stepColumns());
  // The key joins the row's order with its id, because the id alone would be the same for all
  // three rows.
  table.setRowKey(
      [](const StatsTab::StepRow &row) { return QString::number(row.order) + '\n' + row.id; });
  table.setRows(repeated);
  EXPECT_EQ(table.rowCount(), 3);
  EXPECT_NE(repeated[1], repeated[2]);
}

TEST(StatsTabParts, SentLogWordsTonesAndCells) {
  struct Case {
    QString state;
    bool replied;
    bool bounced;
    QString word;
    BadgeTone tone;
  };
  // Word and tone are chosen separately: a failed message that has a reply says "Replied" but
  // keeps the danger tone. A bounce wins over a reply in both. Queued and scheduled share the word
  // "Booked", and "deferred" shows its own state capitalised in a neutral tone.
  const QList<Case> cases{
      {"failed", true, false, "Replied", BadgeTone::danger},
      {"sent", true, true, "Bounced", BadgeTone::danger},
      {"queued", false, false, "Booked", BadgeTone::neutral},
      {"scheduled", false, false, "Booked", BadgeTone::neutral},
      {"sending", false, false, "Sending", BadgeTone::warning},
      {"sent", false, false, "Sent", BadgeTone::info},
      {"sent", true, false, "Replied", BadgeTone::success},
      {"unknown", false, false, "Unconfirmed", BadgeTone::warning},
      {"cancelled", false, false, "Cancelled", BadgeTone::neutral},
      {"deferred", false, false, "Deferred", BadgeTone::neutral},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state.toStdString());
    SentMessage m = message(c.state);
    // Replies and bounces are recorded as times on the message, while its state stays as it was.
    if (c.replied) {
      m.repliedAt = QStringLiteral("2026-03-03T10:00:00Z");
    }
    if (c.bounced) {
      m.bouncedAt = QStringLiteral("2026-03-03T10:00:00Z");
    }
    EXPECT_EQ(StatsTab::stateWord(m), c.word);
    EXPECT_EQ(StatsTab::stateTone(m), c.tone);
  }
  SentMessage m = message(QStringLiteral("sent"));
  m.step = 3;
  EXPECT_EQ(StatsTab::emailText(m), "3B");
  m.variant.reset();
  EXPECT_EQ(StatsTab::emailText(m), "3");
  // The variant is already gone by now, so the dash stands for a message with neither step nor
  // variant.
  m.step.reset();
  EXPECT_EQ(StatsTab::emailText(m), "-");
  // Without a sent time the cell falls back to the time the message is scheduled for.
  m.sentAt.reset();
  m.scheduledAt = QStringLiteral("2026-03-05T09:00:00Z");
  EXPECT_EQ(StatsTab::whenText(m), Format::shortDate(m.scheduledAt));
}

} // namespace vto::test
