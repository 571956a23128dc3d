/*
 * Opens the deliverability page in a window against a scripted server and checks its figures, log,
 * stage bar, table and detail modal, once per color scheme. A test serves a report, the session's
 * store loads it, and the page shows what the store holds; stage and sort choices go back into the
 * store, so they outlive the page. Opening a row shows the modal from the report first and then
 * from a separate detail request. The builders below make the JSON bodies, and the fixture's
 * helpers read the page back as plain strings for comparison. Waiting comes in two steps: first
 * for the store or server, then settle before the widgets are read.
 */
#include "InsightsPageFixture.h"

#include "insights/DeliverabilityDetailModal.h"
#include "insights/DeliverabilityPage.h"
#include "insights/DeliverabilityStore.h"
#include "shell/PageView.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Palette.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/Sparkline.h"
#include "tables/table/VtoTable.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

namespace vto::test {
namespace deliverabilitypagetest {

const QByteArray reportPath = "/api/v1/w/north/deliverability";

// The id goes into the path unescaped, so test ids must be plain path characters.
QByteArray inboxPath(const QString &id) {
  return "/api/v1/w/north/deliverability/inboxes/" + id.toUtf8();
}

// An inbox as the service sends it, with `extra` over a plain unscanned one.
QJsonObject inbox(const QString &id, const QJsonObject &extra = {}) {
  // Stage and inboxRate are left out, not set to zero, which is what makes the inbox unscanned.
  QJsonObject json{{"id", id},
                   {"address", id + QStringLiteral("@north.example")},
                   {"provider", "google"},
                   {"n", 0}};
  // Insert replaces an existing key, so staged can turn the default n of 0 into 6.
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    json.insert(it.key(), it.value());
  }
  return json;
}

QJsonObject staged(const QString &id, const QString &stage, double rate = 90) {
  return inbox(id, {{"stage", stage}, {"inboxRate", rate}, {"n", 6}});
}

QJsonObject decision(const QString &id, const QString &mailboxId, const QString &why,
                     bool executed) {
  // The address is built the same way as in inbox, so a decision and a row with the same id show
  // the same address.
  return {{"id", id},
          {"mailboxId", mailboxId},
          {"address", mailboxId + QStringLiteral("@north.example")},
          {"at", "2026-02-01T09:00:00Z"},
          {"fromStage", "warmup"},
          {"action", "advance"},
          {"rule", "placement"},
          {"why", why},
          {"executed", executed}};
}

QJsonObject report(const QJsonArray &inboxes, const QJsonObject &extra = {}) {
  QJsonObject json{{"automatic", true},
                   {"lastScanAt", "2026-02-01T09:00:00Z"},
                   {"pool", QJsonObject{{"inboxRate", 91.26}, {"n", 1240}}},
                   {"inboxes", inboxes},
                   {"decisions", QJsonArray{}}};
  // Values are replaced whole and not merged: passing a pool with only n also drops the default
  // inboxRate.
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    json.insert(it.key(), it.value());
  }
  return json;
}

// A workspace with inboxes in most stages, one unscanned and one in a stage of its own.
QJsonObject fullReport() {
  // Nine rows, of which seven have a known stage. The inbox new1 has no stage and odd1 has an
  // unknown one, so they test counting and sorting outside the lifecycle. The second decision
  // names a mailbox that is not among the rows.
  return report(
      {staged("live1", "live", 96.4), staged("ramp1", "rampup", 84.99),
       staged("repair1", "repair", 69.99), staged("quar1", "quarantine", 40),
       staged("retired1", "retired", 10), inbox("new1"), staged("odd1", "on hold", 70),
       staged("setup1", "setup", 85), staged("live2", "live", 99)},
      {{"automatic", false},
       {"decisions",
        QJsonArray{decision("d1", "live1", "Moved live1 to live: placement held at 96%.", true),
                   decision("d2", "gone", "Would pause gone: the inbox bounced.", false)}}});
}

class DeliverabilityPageTest : public InsightsPageFixture {
protected:
  // The store is looked up from the session and not owned by the page, so it keeps its report,
  // stage and sort when the page is closed.
  DeliverabilityStore &store() const { return *DeliverabilityStore::of(*model->session()); }

  // Passing a store of one's own replaces the session's, which the offline test needs. The page
  // only gets a pointer, so that store must stay alive while the page uses it.
  DeliverabilityPage *openPage(DeliverabilityStore *own = nullptr) {
    showInWindow([&] {
      page = new DeliverabilityPage(own != nullptr ? own : &store(), model.get());
      return new PageView(QStringLiteral("Deliverability"), nullptr, page, false);
    });
    return page;
  }

  // Leaves the page (it goes with its window) and opens it again on the same store.
  void reopen() {
    // Destroying the window destroys the page too, so the pointer is cleared before a new page is
    // made.
    window.reset();
    page = nullptr;
    openPage();
  }

  // Tells only that no load is running. A failed load settles as well, so callers that need a
  // report must check its value too.
  static bool settled(const DeliverabilityStore &store) {
    return waitUntil([&store] { return !store.report().refreshing(); });
  }

  // Serves `body`, opens the page and waits for the report.
  void openWith(const QJsonObject &body) {
    // The answer is set up before the page opens, because opening the page is what starts the
    // load.
    server.on("GET", reportPath).json(200, body);
    openPage();
    ASSERT_TRUE(settled(store()));
    ASSERT_TRUE(store().report().value());
    settle();
  }

  void reloadWith(const QJsonObject &body) {
    server.on("GET", reportPath).json(200, body);
    store().refresh();
    ASSERT_TRUE(settled(store()));
    settle();
  }

  void save(const QString &state) { saveWindow(QStringLiteral("deliverability"), state); }

  // Compares the whole path, so detail requests, which lie below the report's path, are not
  // counted.
  qsizetype reportRequests() const {
    return std::ranges::count_if(server.requests(), [](const RecordedRequest &request) {
      return request.method == "GET" && request.path() == reportPath;
    });
  }

  // The cast is unchecked: it holds only as long as the page builds its table with
  // DeliverabilityInbox rows.
  VtoTable<DeliverabilityInbox> *table() const {
    return static_cast<VtoTable<DeliverabilityInbox> *>(page->table());
  }

  // Reads the rows as the table presents them, so the result reflects both the stage filter and
  // the sort.
  QStringList shownIds() const {
    QStringList ids;
    for (qsizetype i = 0; i < table()->rowCount(); ++i) {
      ids << table()->rowAt(i).id;
    }
    return ids;
  }

  QStringList stageItems() const {
    QStringList items;
    for (const SegmentItem &item : page->stages()->items()) {
      // A missing count reads as -1, which keeps it apart from a real zero such as "repair=0".
      items << item.id.toString() + u'=' + QString::number(item.count.value_or(-1));
    }
    return items;
  }

  // Null both when no modal is open and when the open one has other content, so tests can use it
  // as a check that the detail is showing.
  DeliverabilityDetailModal *modal() const {
    const auto &shown = model->overlays()->modal();
    return shown ? qobject_cast<DeliverabilityDetailModal *>(shown->content()) : nullptr;
  }

  // The title belongs to the overlay entry and not to the modal's content, so it is read
  // separately.
  QString modalTitle() const {
    const auto &shown = model->overlays()->modal();
    return shown ? shown->title : QString();
  }

  DeliverabilityPage *page = nullptr;
};

TEST_P(DeliverabilityPageTest, TheRateDotFollowsTheThresholds) {
  struct Case {
    std::optional<double> rate;
    ThemedColor color;
  };
  // Each limit belongs to the better color: 85.0 is success and 84.99 is warning, 70.0 is warning
  // and 69.99 is danger. No rate gets a muted color and not the one for zero.
  const Case cases[] = {{85.0, Palette::success},
                        {84.99, Palette::warning},
                        {70.0, Palette::warning},
                        {69.99, Palette::danger},
                        {std::nullopt, Palette::textMuted}};
  for (const Case &c : cases) {
    EXPECT_EQ(DeliverabilityPage::rateColor(c.rate), c.color) << c.rate.value_or(-1);
  }
  EXPECT_EQ(DeliverabilityDetailModal::percent(std::nullopt), "\u2013");
  // The text is rounded but the color is not: 84.99 reads "85.0%" while its dot stays at warning.
  EXPECT_EQ(DeliverabilityDetailModal::percent(84.99), "85.0%");
}

TEST_P(DeliverabilityPageTest, LoadingThenReadyShowsPlacementLogStagesAndTable) {
  signedIn();
  // Holding the answer keeps the page in its loading state long enough to check it.
  server.on("GET", reportPath).json(200, fullReport()).hold().once();
  openPage();
  EXPECT_EQ(page->rateText()->text(), "\u2013");
  EXPECT_EQ(page->checksText()->text(), "Nothing measured yet");
  EXPECT_FALSE(page->stageBar()->isVisible());
  EXPECT_TRUE(page->table()->isLoading());
  EXPECT_TRUE(page->logLines().isEmpty());
  save(QStringLiteral("loading"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(settled(store()));
  settle();

  // The pool's 91.26 is rounded to one decimal, and its 1240 checks are grouped in thousands.
  EXPECT_EQ(page->rateText()->text(), "91.3%");
  EXPECT_EQ(page->checksText()->text(), "From 1,240 checks, last 7 days");
  EXPECT_EQ(page->figure(0)->text(), "2") << "live";
  EXPECT_EQ(page->figure(1)->text(), "1") << "ramp-up";
  // One repair and one quarantine make 2; counting the retired inbox would give 3.
  EXPECT_EQ(page->figure(2)->text(), "2") << "repair and quarantine, not retired";
  EXPECT_EQ(page->agentLog()->parentWidget()->height(), 212);

  // Newest first from the end: the report lists the oldest first.
  const QStringList lines = page->logLines();
  // Guards the fixed positions read below. The decision d2 stands last in the report and so comes
  // first in the log, with d1 two lines further on.
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines.at(0), "Would pause gone: the inbox bounced.");
  EXPECT_EQ(lines.at(2), "Moved live1 to live: placement held at 96%.");
  // The summary depends on the time, so it is built from the same manual clock.
  EXPECT_EQ(lines.at(4), store().summary(clock.now()));
  EXPECT_EQ(lines.at(5),
            "Watching only. I log what I would do and change nothing on your inboxes.");
  QScrollBar *bar = page->agentLog()->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum()) << "kept at its end";

  ASSERT_TRUE(page->stageBar()->isVisible());
  // The stages add up to 7 while "all" is 9, because new1 and odd1 count only there. The items
  // follow the lifecycle and not the order of the rows.
  EXPECT_EQ(stageItems(), (QStringList{"all=9", "setup=1", "repair=1", "rampup=1", "live=2",
                                       "quarantine=1", "retired=1"}));
  EXPECT_EQ(shownIds(), (QStringList{"live1", "ramp1", "repair1", "quar1", "retired1", "new1",
                                     "odd1", "setup1", "live2"}))
      << "the service's order";
  save(QStringLiteral("ready"));
}

TEST_P(DeliverabilityPageTest, AnAutomaticReportHasNoWatchingLine) {
  signedIn();
  // The report builder sets automatic to true, so the watching line must be absent here.
  openWith(report({staged("a", "live")}));
  EXPECT_FALSE(page->logLines().contains(
      "Watching only. I log what I would do and change nothing on your inboxes."));
}

TEST_P(DeliverabilityPageTest, ZeroInboxesShowTheEmptyWorkspace) {
  signedIn();
  // This pool replaces the default one and has no inboxRate, so the rate must show a dash and not
  // 0%.
  openWith(report({}, {{"pool", QJsonObject{{"n", 0}}}}));
  EXPECT_FALSE(page->stageBar()->isVisible());
  EXPECT_EQ(page->emptyContent(), page->noInboxes());
  EXPECT_TRUE(page->noInboxes()->isVisible());
  EXPECT_TRUE(page->logLines().contains(
      "No sending inboxes yet. I start watching as soon as one is connected."));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page->figure(i)->text(), "0") << i;
  }
  EXPECT_EQ(page->rateText()->text(), "\u2013");
  EXPECT_EQ(page->checksText()->text(), "Nothing measured yet");
}

TEST_P(DeliverabilityPageTest, AChosenStageEmptiedByAReloadStaysUntilShowAll) {
  signedIn();
  openWith(fullReport());
  // Emitting the control's signal stands in for a click; the page has to pass the choice on to the
  // store.
  emit page->stages()->selectionChanged(QStringLiteral("repair"));
  settle();
  EXPECT_EQ(store().stage(), "repair");
  EXPECT_EQ(shownIds(), QStringList{"repair1"});

  reloadWith(report({staged("live1", "live"), inbox("new1")}));
  // Repair stays at zero only because it is chosen. The other emptied stages, such as setup and
  // quarantine, are gone.
  EXPECT_EQ(stageItems(), (QStringList{"all=2", "repair=0", "live=1"}));
  EXPECT_EQ(page->stages()->selection(), "repair");
  EXPECT_TRUE(shownIds().isEmpty());
  EXPECT_EQ(page->emptyContent(), page->filteredEmpty());
  EXPECT_TRUE(page->filteredEmpty()->isVisible());
  save(QStringLiteral("filtered-empty"));

  page->showAllButton()->click();
  settle();
  EXPECT_EQ(store().stage(), "all");
  // Once the choice is back to "all", nothing keeps the empty repair item and it disappears.
  EXPECT_EQ(stageItems(), (QStringList{"all=2", "live=1"}));
  EXPECT_EQ(shownIds(), (QStringList{"live1", "new1"}));
}

TEST_P(DeliverabilityPageTest, TheStageSortFollowsTheLifecycleWithUnrankedRowsLast) {
  signedIn();
  openWith(fullReport());
  emit table()->sortChanged(VtoSort{QStringLiteral("stage"), true});
  settle();
  ASSERT_EQ(store().sort(), (VtoSort{QStringLiteral("stage"), true}));
  // Rows rank as setup, repair, rampup, live, quarantine, retired. Rows of equal rank keep the
  // report's order, so live1 stays ahead of live2.
  EXPECT_EQ(shownIds(), (QStringList{"setup1", "repair1", "ramp1", "live1", "live2", "quar1",
                                     "retired1", "new1", "odd1"}));
  store().setSort(VtoSort{QStringLiteral("stage"), false});
  settle();
  // Descending reverses the ranks only. The two live rows keep their order, and new1 and odd1
  // still come last instead of moving to the top.
  EXPECT_EQ(shownIds(), (QStringList{"retired1", "quar1", "live1", "live2", "ramp1", "repair1",
                                     "setup1", "new1", "odd1"}));
  store().setSort(VtoSort{QStringLiteral("rate"), false});
  settle();
  // The highest rate, 99, leads. A missing rate sorts last even in descending order.
  EXPECT_EQ(shownIds().first(), "live2");
  EXPECT_EQ(shownIds().last(), "new1") << "no rate: last";
}

TEST_P(DeliverabilityPageTest, StageAndSortOutlastLeavingThePage) {
  signedIn();
  openWith(fullReport());
  emit page->stages()->selectionChanged(QStringLiteral("live"));
  emit table()->sortChanged(VtoSort{QStringLiteral("rate"), false});
  settle();
  // Counted after the first load, so any further request must come from reopening.
  const qsizetype before = reportRequests();
  reopen();
  ASSERT_TRUE(settled(store()));
  EXPECT_EQ(reportRequests(), before) << "shown again, not loaded again";
  EXPECT_EQ(page->stages()->selection(), "live");
  EXPECT_EQ(table()->sort(), (VtoSort{QStringLiteral("rate"), false}));
  // Filter and sort apply together: only live rows, with 99 ahead of 96.4.
  EXPECT_EQ(shownIds(), (QStringList{"live2", "live1"}));
}

TEST_P(DeliverabilityPageTest, DecisionAddressesOpenTheirInboxOrNothing) {
  signedIn();
  openWith(fullReport());
  server.on("GET", inboxPath("live1")).stall();
  const QList<QAbstractButton *> addresses = page->addressButtons();
  // The buttons follow the log's order, newest first, so the address without a row is at 0 and
  // live1 is at 1.
  ASSERT_EQ(addresses.size(), 2);
  EXPECT_EQ(addresses.at(0)->text(), "gone@north.example");
  addresses.at(0)->click();
  settle();
  EXPECT_FALSE(modal()) << "no such inbox in the report";
  addresses.at(1)->click();
  settle();
  ASSERT_TRUE(modal());
  EXPECT_EQ(modalTitle(), "live1@north.example");
}

TEST_P(DeliverabilityPageTest, AFailedFirstLoadShowsTheErrorWithRetry) {
  signedIn();
  // Only the first request fails, so the retry below can get a different answer.
  server.on("GET", reportPath).json(500, QJsonObject{{"error", "boom"}}).once();
  openPage();
  ASSERT_TRUE(settled(store()));
  settle();
  EXPECT_EQ(page->emptyContent(), page->errorState());
  EXPECT_TRUE(page->errorState()->isVisible());
  EXPECT_EQ(page->rateText()->text(), "\u2013");
  save(QStringLiteral("error"));

  server.on("GET", reportPath).json(200, fullReport());
  emit page->errorState()->retry();
  // Waits for the value and not for settled, since a failed store may count as settled before the
  // retry has begun.
  ASSERT_TRUE(waitUntil([&] { return store().report().value() != nullptr; }));
  settle();
  EXPECT_EQ(shownIds().size(), 9);
}

TEST_P(DeliverabilityPageTest, OfflineWithNothingHeldShowsTheNoReportFormsAndNoInboxesYet) {
  signedIn();
  const std::shared_ptr<WorkspaceSession> own = offlineSession();
  // Declared after its session, so it is destroyed first and its session pointer stays valid for
  // its whole life.
  DeliverabilityStore offline;
  offline.setSession(own.get());
  // The transport tries a dropped connection again: every try finds none.
  server.on("GET", reportPath).reset();
  openPage(&offline);
  ASSERT_TRUE(settled(offline));
  settle();
  // A lost connection shows the same form as a workspace without inboxes, unlike a server error,
  // which gets the error state and its retry.
  EXPECT_EQ(page->emptyContent(), page->noInboxes()) << "offline is not the error state";
  EXPECT_FALSE(page->errorState()->isVisible());
  EXPECT_EQ(page->rateText()->text(), "\u2013");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page->figure(i)->text(), "0") << i;
  }

  server.on("GET", reportPath).json(200, fullReport()).once();
  offline.refresh();
  ASSERT_TRUE(waitUntil([&] { return offline.report().value() != nullptr; }));
  settle();
  EXPECT_EQ(shownIds().size(), 9);

  // Now the connection drops while a report is held; the nine rows must not give way to the empty
  // form.
  server.on("GET", reportPath).reset();
  offline.refresh();
  ASSERT_TRUE(settled(offline));
  settle();
  EXPECT_EQ(shownIds().size(), 9) << "a held report stays";
}

TEST_P(DeliverabilityPageTest, TheModalShowsTheRowThenTheDetail) {
  signedIn();
  // The row fills all eight tiles, with values such as 91.25 and 1.26 that also show the rounding.
  const QJsonObject row = inbox("a", {{"stage", "live"},
                                      {"inboxRate", 91.25},
                                      {"n", 1234},
                                      {"z", 1.26},
                                      {"spamRate", 2.5},
                                      {"bounceRate", 0.4},
                                      {"replyRate", 3},
                                      {"google", 95},
                                      {"microsoft", 88.8},
                                      {"verdict", "Keep"},
                                      {"reason", "Placement is steady."},
                                      {"lastScanAt", "2026-02-01T09:00:00Z"}});
  openWith(report({row}));
  // Differs from the row in stage, rate, count and reason, and leaves out lastScanAt, so the
  // checks can tell which record is on display.
  const QJsonObject fresher = inbox("a", {{"stage", "repair"},
                                          {"inboxRate", 60},
                                          {"n", 12},
                                          {"z", -0.74},
                                          {"reason", "Spam rose after a new template."}});
  server.on("GET", inboxPath("a"))
      .json(
          200,
          QJsonObject{{"inbox", fresher},
                      {"trend", QJsonArray{QJsonObject{{"day", "2026-02-01"}, {"inboxRate", 91.25}},
                                           QJsonObject{{"day", "2026-02-02"}, {"inboxRate", 91.24}},
                                           QJsonObject{{"day", "2026-02-03"}, {"inboxRate", 250}}}},
                      {"decisions", QJsonArray{decision("d1", "a", "Moved to repair.", true)}}})
      .hold()
      .once();
  page->openDetail(table()->rowAt(0));
  settle();
  ASSERT_TRUE(modal());
  EXPECT_EQ(modalTitle(), "a@north.example");
  EXPECT_EQ(model->overlays()->modal()->width, 720);
  EXPECT_EQ(modal()->stageBadge()->text(), "Live");
  EXPECT_EQ(modal()->stageBadge()->tone(), BadgeTone::success);
  EXPECT_EQ(modal()->reasonText()->text(), "Placement is steady.");
  // In tile order: inbox rate, checks, spam, bounce, reply, standing, Google, Microsoft. 91.25
  // rounds up to 91.3, and a positive standing carries its sign.
  const QStringList before{"91.3%", "1234", "2.5%", "0.4%", "3.0%", "+1.3\u03c3", "95.0%", "88.8%"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(modal()->tileValue(i)->text(), before.at(i)) << i;
  }
  // Trend and decisions come only with the detail, so neither may show yet.
  EXPECT_FALSE(modal()->trend());
  EXPECT_TRUE(modal()->decisionLines().isEmpty());
  save(QStringLiteral("modal-before"));

  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  // The modal is looked up anew on each try, so the wait does not rely on a pointer that may have
  // gone stale.
  ASSERT_TRUE(waitUntil([&] { return modal() && modal()->detail().has_value(); }));
  settle();
  EXPECT_EQ(modal()->stageBadge()->text(), "Repair") << "the detail's record wins";
  EXPECT_EQ(modal()->reasonText()->text(), "Spam rose after a new template.");
  EXPECT_EQ(modal()->tileValue(0)->text(), "60.0%");
  EXPECT_EQ(modal()->tileValue(5)->text(), "-0.7\u03c3");
  // The row had a scan time and the detail has none. The detail therefore replaces the row's
  // record as a whole, without filling gaps from it.
  EXPECT_EQ(modal()->lastScanText()->text(), "Last scan not yet");
  ASSERT_TRUE(modal()->trend());
  // Points are whole tenths of a percent: 91.25 becomes 912.5 and rounds to 913, 91.24 becomes
  // 912.4 and rounds to 912, and 250 is capped at 100, giving 1000.
  EXPECT_EQ(modal()->trend()->values(), (QList<qint64>{913, 912, 1000})) << "held to 100";
  EXPECT_EQ(modal()->trend()->height(), 64);
  EXPECT_EQ(modal()->decisionLines(), QStringList{"Feb 1: Moved to repair."});
  save(QStringLiteral("modal-after"));
}

TEST_P(DeliverabilityPageTest, TheModalKeepsTheRowWhenTheDetailFailsOrComesLate) {
  signedIn();
  openWith(report({inbox("a")}));
  server.on("GET", inboxPath("a")).json(500, QJsonObject{{"error", "boom"}}).once();
  page->openDetail(table()->rowAt(0));
  // A failed detail leaves nothing new on the page to wait for, so the test waits for the request
  // itself.
  ASSERT_TRUE(waitUntil([&] {
    return std::ranges::count_if(server.requests(), [](const RecordedRequest &r) {
             return r.path() == inboxPath("a");
           }) == 1;
  }));
  settle();
  ASSERT_TRUE(modal());
  EXPECT_FALSE(modal()->detail());
  EXPECT_EQ(modal()->stageBadge()->text(), "Not scanned");
  EXPECT_EQ(modal()->stageBadge()->tone(), BadgeTone::neutral);
  EXPECT_EQ(modal()->lastScanText()->text(), "Last scan not yet");
  // The row has no reason of its own, so the modal explains why an inbox may be unscanned.
  EXPECT_EQ(modal()->reasonText()->text(), "Only active, connected inboxes are scanned.");
  EXPECT_EQ(modal()->tileValue(5)->text(), "\u2013");
  EXPECT_FALSE(modal()->trend());
  EXPECT_TRUE(everyToast.isEmpty()) << "failures stay silent";

  // An answer after the modal closed touches nothing.
  server.on("GET", inboxPath("a"))
      .json(
          200,
          QJsonObject{{"inbox", inbox("a")}, {"trend", QJsonArray{}}, {"decisions", QJsonArray{}}})
      .hold()
      .once();
  page->openDetail(table()->rowAt(0));
  settle();
  QPointer<DeliverabilityDetailModal> shown = modal();
  ASSERT_TRUE(shown);
  // The request must be open at the server before the modal is dismissed; otherwise the answer
  // would not be a late one.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->dismiss();
  settle();
  server.releaseAll();
  // Gives the late answer time to be handled, so that a reopened modal or a toast would be seen
  // below.
  settle();
  EXPECT_FALSE(modal());
  EXPECT_TRUE(everyToast.isEmpty());
}

TEST_P(DeliverabilityPageTest, TheFiguresAndTrendFollowTheirRules) {
  struct Standing {
    std::optional<double> z;
    const char *text;
  };
  // Zero and above get a plus sign, so 0.0 reads "+0.0" and stays distinct from the dash for no
  // standing.
  const Standing standings[] = {
      {1.26, "+1.3\u03c3"}, {-0.74, "-0.7\u03c3"}, {0.0, "+0.0\u03c3"}, {std::nullopt, "\u2013"}};
  for (const Standing &s : standings) {
    EXPECT_EQ(DeliverabilityDetailModal::standing(s.z), QString::fromUtf8(s.text));
  }
  DeliverabilityInbox counted;
  counted.n = 1234;
  // Index 1 is the count of checks. Unlike the page's own checks line, the tile shows it without a
  // thousands separator.
  EXPECT_EQ(DeliverabilityDetailModal::tileTexts(counted).at(1), "1234") << "no grouping";
  using Day = DeliverabilityInboxDetail::Day;
  // Values are held to 0 through 100 before they become tenths: -5 gives 0 and 1e300 gives 1000.
  // The limit has to come before the conversion, because 1e300 does not fit a qint64.
  EXPECT_EQ(DeliverabilityDetailModal::trendValues(
                {Day{"d1", 91.25}, Day{"d2", 91.24}, Day{"d3", -5}, Day{"d4", 1e300}}),
            (QList<qint64>{913, 912, 0, 1000}));
}

TEST_P(DeliverabilityPageTest, TheTrendShowsFromTwoDays) {
  signedIn();
  openWith(report({staged("a", "live")}));
  // One day lies just below the limit for a trend and two days just on it.
  for (const int days : {1, 2}) {
    QJsonArray trend;
    for (int i = 0; i < days; ++i) {
      // The pattern puts a zero before the number, so it yields valid dates only up to nine days.
      trend.append(
          QJsonObject{{"day", QStringLiteral("2026-02-0%1").arg(i + 1)}, {"inboxRate", 90 + i}});
    }
    server.on("GET", inboxPath("a"))
        .json(200, QJsonObject{{"inbox", staged("a", "live")},
                               {"trend", trend},
                               {"decisions", QJsonArray{}}})
        .once();
    page->openDetail(table()->rowAt(0));
    ASSERT_TRUE(waitUntil([&] { return modal() && modal()->detail().has_value(); }));
    settle();
    EXPECT_EQ(modal()->trend() != nullptr, days >= 2) << days;
    // Closes the modal before the next round; left open, its old detail could satisfy the next
    // wait at once.
    model->overlays()->dismiss();
    settle();
  }
}

// Runs each test of the suite in both schemes, so the saved windows cover light and dark.
INSTANTIATE_TEST_SUITE_P(Schemes, DeliverabilityPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace deliverabilitypagetest
} // namespace vto::test
