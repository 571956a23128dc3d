/*
 * Runs the Leads tab against served pages and checks its toolbar, empty views, selection, bulk and
 * row actions, paging, cell texts and look. A test usually opens a session and store with a page
 * of leads, sets filters on the store, and then builds the tab, which waits for the load to end.
 * The store holds the filters and the ticked ids, so tests change them on either side and check
 * the other. Delays run on a test clock that is advanced by hand: 250 ms for a search, 1500 ms for
 * a further page. Tests that reopen the campaign drop the old window first, because its tab stands
 * on the store about to be replaced.
 */
#include "LeadsTabFixture.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/leads/LeadColumns.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/CampaignList.h"
#include "overlays/menus/VtoMenuButton.h"

#include "support/LookChecks.h"

#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace leadstabtest {

using namespace std::chrono_literals;

// Sets what the move menu depends on: the id to leave out the current campaign, the name for the
// label, and the status for the hint and for skipping archived ones.
CampaignSummary summary(const QString &id, const QString &name, const CampaignStatus &status) {
  CampaignSummary s;
  s.id = id;
  s.name = name;
  s.status = status;
  return s;
}

class LeadsTabTest : public LeadsTabFixture {
protected:
  QStringList rowMenu(const CampaignLead &lead) { return menuLabels(tab->rowMenu(lead)); }

  // The select keeps its items in a variant. If that held another type, the list would come out
  // empty, which the caller's size check catches before any index is read.
  QStringList statusItems() const {
    return menuLabels(tab->statusSelect()->items().value<QList<VtoMenuItem>>());
  }
};

TEST_F(LeadsTabTest, TheStatusSelectAndTheCountLineReadTheHeldCounts) {
  struct Case {
    const char *name;
    std::optional<QMap<QString, qint64>> counts;
    QString status;
    QString countLine;
    QString allHint;
    QString pausedHint;
  };
  // Without counts the total falls back on the rows held, so three rows read "3 leads" and every
  // status reads 0. With counts the served total wins over the three rows. Under a status filter
  // the count line takes that status's own number, here 1 and so "1 lead", while the "All
  // statuses" entry keeps 125.
  const QList<Case> cases{
      {"without counts", std::nullopt, "all", "3 leads", "All statuses (3)", "Paused (0)"},
      {"with counts", QMap<QString, qint64>{{"total", 125}, {"paused", 1}}, "all", "125 leads",
       "All statuses (125)", "Paused (1)"},
      {"a status filter", QMap<QString, qint64>{{"total", 125}, {"paused", 1}}, "paused", "1 lead",
       "All statuses (125)", "Paused (1)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.reset();
    openWith(leadPage({"l1", "l2", "l3"}, std::nullopt, c.counts));
    // Set before the tab is built, so this also checks that a new tab takes its select's value
    // from the store.
    store->leads()->setStatus(c.status);
    showTab();
    EXPECT_EQ(tab->countLine()->text(), c.countLine);
    const QStringList items = statusItems();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0], c.allHint);
    EXPECT_EQ(items[3], c.pausedHint);
    EXPECT_EQ(items[1], QStringLiteral("Queued (0)")) << "a status without an entry reads 0";
    EXPECT_EQ(tab->statusSelect()->value(),
              c.status == "all" ? QStringLiteral("All statuses") : QStringLiteral("Paused"));
  }
}

TEST_F(LeadsTabTest, TheSearchPlaceholderReadsWholeWhileTheToolbarHasRoom) {
  openWith(leadPage({"l1"}));
  // The tab of a 1320-wide window: the placeholder is not cut.
  showTab({1036, 600});
  QLineEdit *editor = tab->searchField()->editor();
  const int textWidth = editor->contentsRect().marginsRemoved(editor->textMargins()).width() - 4;
  // elidedText returns the text unchanged when it fits and a shortened one ending in an ellipsis
  // when it does not, so equality with the full placeholder means that nothing is cut.
  EXPECT_EQ(editor->fontMetrics().elidedText(editor->placeholderText(), Qt::ElideRight, textWidth),
            QStringLiteral("Search email, name or company"));
  EXPECT_GE(tab->searchField()->width(), 260);

  // As narrow as the window gets, the field gives way down to its least width.
  host.reset();
  // Only the window is new; the tab is built again over the store opened above.
  showTab({560, 600});
  EXPECT_EQ(tab->searchField()->width(), 140);
}

TEST_F(LeadsTabTest, TheEmptyViewIsTheFirstThatMatches) {
  struct Case {
    const char *name;
    std::optional<qint64> total; // none: the load fails
    QString status = QStringLiteral("all");
    QString query;
    bool archived = false;
    Role role = Role::owner;
    QString title;
    bool addButton = false;
  };
  // The cases pin the order of the choices. A failed load comes first. Then a total above zero, a
  // search or a status each give "No leads match", even in the archived view and even for a search
  // of spaces alone. Only with none of these does the archived view say that it is empty, and the
  // plain view "No leads yet", with an add button for those who may edit.
  const QList<Case> cases{
      {"a failed load", std::nullopt, "all", "", false, Role::owner,
       "Couldn\u2019t load the leads"},
      {"a total above zero", 5, "all", "", false, Role::owner, "No leads match"},
      {"a search of spaces", 0, "all", "  ", false, Role::owner, "No leads match"},
      {"a status", 0, "paused", "", false, Role::owner, "No leads match"},
      {"archived, total above zero", 3, "all", "", true, Role::owner, "No leads match"},
      {"archived, nothing", 0, "all", "", true, Role::owner, "Nothing in Archived"},
      {"nothing yet", 0, "all", "", false, Role::owner, "No leads yet", true},
      {"nothing yet for a viewer", 0, "all", "", false, Role::viewer, "No leads yet", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.reset();
    openWith(leadPage({}, std::nullopt, QMap<QString, qint64>{{"total", c.total.value_or(0)}}),
             c.role);
    // Registered after openWith, so this failure takes the place of the page served there; the
    // zero total in that page only fills the argument.
    if (!c.total) {
      server.on("GET", path("/c1/leads")).reply(500);
    }
    store->leads()->setStatus(c.status);
    store->leads()->setArchived(c.archived);
    if (!c.query.isEmpty()) {
      // A query waits before it loads, so the clock is moved past the delay; otherwise the wait
      // below could end before the search was sent.
      store->leads()->setQuery(c.query);
      clock.advance(250ms);
    }
    ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
    showTab();
    EXPECT_TRUE(emptyTexts().contains(c.title)) << emptyTexts().join('|').toStdString();
    // The empty view's add button counts whether it is found by its text or by its object name.
    EXPECT_EQ(emptyTexts().contains(QStringLiteral("Add leads")) ||
                  tab->table()->findChild<VtoButton *>(QStringLiteral("empty-add")) != nullptr,
              c.addButton);
    // The toolbar's add button depends on the role alone and shows in every one of these states,
    // unlike the one in the empty view.
    EXPECT_EQ(tab->addButton()->isVisible(), c.role.atLeast(Role::member));
  }
}

// Show all must undo the filters on both sides, the text in the field as well as the query and
// status in the store, and leave the archived switch alone.
TEST_F(LeadsTabTest, ShowAllEmptiesTheSearchAndTheStatusButKeepsTheArchivedView) {
  openWith(leadPage({}, std::nullopt, QMap<QString, qint64>{{"total", 0}}));
  store->leads()->setArchived(true);
  store->leads()->setStatus(QStringLiteral("paused"));
  ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
  showTab();
  QTest::keyClicks(tab->searchField()->editor(), QStringLiteral("kim"));
  // Typing reaches the store's query at once; only the request waits for the delay.
  EXPECT_EQ(store->leads()->query(), QStringLiteral("kim"));
  clock.advance(250ms);
  ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
  settle();
  // Takes the first button inside the table, so the title is checked before it is clicked.
  auto *showAll = tab->table()->findChild<VtoButton *>();
  ASSERT_TRUE(showAll);
  EXPECT_EQ(showAll->title(), QStringLiteral("Show all"));
  showAll->click();
  EXPECT_EQ(tab->searchField()->text(), QString());
  EXPECT_EQ(store->leads()->query(), QString());
  EXPECT_EQ(store->leads()->status(), QStringLiteral("all"));
  EXPECT_TRUE(store->leads()->archived());
}

// Follows one selection through ticking, paging, searching and changes of view. Ticks are kept as
// ids in the store, not as rows, which is why they can outlive the rows on screen.
TEST_F(LeadsTabTest, TicksFollowTheSelectionRules) {
  LeadPage first = leadPage({"l1", "l2"}, QStringLiteral("next-1"));
  openWith(first);
  server.on("GET", path("/c1/leads?limit=100&cursor=next-1")).json(200, leadPage({"l3"}).toJson());
  showTab();
  EXPECT_FALSE(tab->bulkBar()->isVisible());

  tick(QStringLiteral("l1"));
  EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l1"});
  EXPECT_TRUE(tab->bulkBar()->isVisible());
  EXPECT_EQ(tab->selectedLine()->text(), QStringLiteral("1 selected"));
  EXPECT_FALSE(model->overlays()->modal()) << "a tick opens no drawer";
  tick(QStringLiteral("l1"));
  EXPECT_TRUE(store->leads()->selected().isEmpty());

  // The next page comes in through the table's append; select all takes every held row.
  ASSERT_TRUE(waitUntil([this] { return store->leads()->loadingMore(); }));
  // A further page stays in its loading state for a least time on the test clock, so without this
  // step the wait below would not end.
  clock.advance(1500ms);
  ASSERT_TRUE(waitUntil([this] { return !store->leads()->loadingMore(); }));
  settle();
  EXPECT_EQ(tab->table()->rowCount(), 3);
  tab->selectAllButton()->click();
  EXPECT_EQ(store->leads()->selected(), (QSet<QString>{"l1", "l2", "l3"}));

  // A search hides rows but keeps their ticks.
  serveLeads(leadPage({"l2"}));
  QTest::keyClicks(tab->searchField()->editor(), QStringLiteral("l2"));
  clock.advance(250ms);
  // Waits for the row count to fall from three to one, the sign that the searched page has
  // replaced the old rows; the line must still read "3 selected".
  ASSERT_TRUE(waitUntil([this] { return tab->table()->rowCount() == 1; }));
  settle();
  EXPECT_EQ(tab->selectedLine()->text(), QStringLiteral("3 selected"));

  tab->clearButton()->click();
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  // Unlike a search, a change of status or a switch to the archived view clears the ticks. The
  // selection is set again between the two, so each is seen to clear it by itself.
  store->leads()->setSelected({QStringLiteral("l2")});
  store->leads()->setStatus(QStringLiteral("paused"));
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  store->leads()->setSelected({QStringLiteral("l2")});
  tab->archivedButton()->click();
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  EXPECT_TRUE(store->leads()->archived());
}

TEST_F(LeadsTabTest, TheBulkBarOffersRestoreOnlyInArchivedAndASecondPressSendsAgain) {
  openWith(leadPage({"l1", "l2"}));
  showTab();
  store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l2")});
  settle();
  EXPECT_FALSE(tab->restoreButton()->isVisible());
  for (QWidget *shown : std::initializer_list<QWidget *>{tab->pauseButton(), tab->resumeButton(),
                                                         tab->moveButton(), tab->removeButton()}) {
    EXPECT_TRUE(shown->isVisible());
  }

  // Held so that the first action is still running while the second is pressed. The same reply
  // serves both, and the toasts differ only by the button used.
  server.on("POST", path("/c1/leads/bulk")).json(200, BulkResult{2, 0}.toJson()).hold();
  tab->pauseButton()->click();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  settle();
  // Nothing in the tab holds a second press back.
  for (QWidget *on : std::initializer_list<QWidget *>{tab->pauseButton(), tab->resumeButton(),
                                                      tab->moveButton(), tab->removeButton()}) {
    EXPECT_TRUE(on->isEnabled());
  }
  for (const VtoMenuItem &item : tab->rowMenu(fullLead("l1"))) {
    EXPECT_FALSE(item.disabled) << item.id.toStdString();
  }
  // A second held request shows that the press was sent at once and not queued behind the first.
  tab->resumeButton()->click();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 2; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return toastMessages().size() == 2; }));
  settle();
  QStringList toasts = toastMessages();
  // Both replies are released together, so the order of their toasts is not fixed; sorting makes
  // the comparison independent of it.
  toasts.sort();
  EXPECT_EQ(toasts, (QStringList{"2 leads paused", "2 leads resumed"}));
  EXPECT_FALSE(tab->bulkBar()->isVisible());

  store->leads()->setArchived(true);
  ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
  // Ticked only after the switch, since entering the archived view clears the selection and the
  // bar would stay hidden.
  store->leads()->setSelected({QStringLiteral("l1")});
  settle();
  EXPECT_TRUE(tab->restoreButton()->isVisible());
  EXPECT_FALSE(tab->pauseButton()->isVisible());
  EXPECT_FALSE(tab->moveButton()->isVisible());
  EXPECT_FALSE(tab->removeButton()->isVisible());
}

TEST_F(LeadsTabTest, BulkRemoveAsksFirst) {
  openWith(leadPage({"l1", "l2"}));
  showTab();
  store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l2")});
  server.on("POST", path("/c1/leads/bulk")).json(200, BulkResult{2, 0}.toJson());
  settle();
  tab->removeButton()->click();
  // Confirms the open question and hands it back for the title check; no value here means that
  // nothing was asked.
  const auto question = answer(true);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title, QStringLiteral("Remove 2 leads?"));
  ASSERT_TRUE(waitUntil([this] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"2 leads removed"});
}

// Restoring one row borrows the selection: the row becomes the only ticked id while the request
// runs, and the earlier ticks return if it fails. After a success the selection ends empty, and
// the earlier ticks do not come back.
TEST_F(LeadsTabTest, AFailedRowRestorePutsTheTicksBack) {
  openWith(leadPage({"l1", "l2", "l3"}));
  store->leads()->setArchived(true);
  showTab();
  store->leads()->setSelected({QStringLiteral("l2"), QStringLiteral("l3")});
  server.on("POST", path("/c1/leads/restore")).json(500, QJsonObject{{"title", "Try later"}});
  tab->restoreRow(lead("l1"));
  EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l1"}) << "the row alone while it runs";
  ASSERT_TRUE(waitUntil([this] { return toastMessages().size() == 1; }));
  EXPECT_EQ(store->leads()->selected(), (QSet<QString>{"l2", "l3"}));
  EXPECT_EQ(toastMessages().size(), 1);
  // The body of the last request proves that only the row's own id was sent, not the two that were
  // ticked before.
  const QJsonObject body =
      QJsonDocument::fromJson(requestsTo("POST", path("/c1/leads/restore")).constLast().body)
          .object();
  EXPECT_EQ(body.value("leadIds").toArray(), QJsonArray{"l1"});

  server.on("POST", path("/c1/leads/restore")).json(200, RestoredResult{1}.toJson());
  tab->restoreRow(lead("l1"));
  ASSERT_TRUE(waitUntil([this] { return toastMessages().size() == 2; }));
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("1 lead restored"));
}

TEST_F(LeadsTabTest, TheMoveMenuListsOtherLiveCampaignsOfTheStoresSession) {
  openWith(leadPage({"l1"}));
  showTab();
  // With nothing to move to, the menu holds a single caption instead of an action, and the same
  // one stands in before the list of campaigns has loaded.
  EXPECT_EQ(menuLabels(tab->moveItems()), QStringList{"No other campaign"}) << "no list yet";
  EXPECT_EQ(tab->moveItems().constFirst().kind, VtoMenuItem::Kind::caption);

  // Of the four, c1 is the campaign being shown and c3 is archived, which leaves c2 and c4, each
  // with its status as the hint.
  CampaignList list;
  list.items = {summary("c1", "Spring outreach", CampaignStatus::running),
                summary("c2", "Autumn", CampaignStatus::paused),
                summary("c3", "Old", CampaignStatus::archived),
                summary("c4", "Winter", CampaignStatus::draft)};
  // The list is put straight into the store belonging to the tab's session. The tab is not
  // rebuilt, so moveItems() has to read the list afresh on each call.
  CampaignsPageStore::of(*session)->list()->list().set(list);
  EXPECT_EQ(menuLabels(tab->moveItems()), (QStringList{"Autumn (Paused)", "Winter (Draft)"}));

  list.items = {summary("c1", "Spring outreach", CampaignStatus::running),
                summary("c3", "Old", CampaignStatus::archived)};
  CampaignsPageStore::of(*session)->list()->list().set(list);
  EXPECT_EQ(menuLabels(tab->moveItems()), QStringList{"No other campaign"});
}

TEST_F(LeadsTabTest, RowMenusFollowTheStatusTheRoleAndTheArchivedView) {
  struct Case {
    const char *name;
    LeadStatus status;
    bool thread;
    bool archived;
    QStringList labels;
  };
  // Queued and active leads can be paused, paused ones resumed, and a replied one neither. A
  // thread adds the conversation on top. The archived view swaps Remove for Restore but leaves the
  // status action, so a paused lead there still offers Resume.
  const QList<Case> cases{
      {"queued", LeadStatus::queued, false, false, {"Pause", "Remove"}},
      {"active with a thread",
       LeadStatus::active,
       true,
       false,
       {"Open conversation", "Pause", "Remove"}},
      {"paused", LeadStatus::paused, false, false, {"Resume", "Remove"}},
      {"replied", LeadStatus::replied, true, false, {"Open conversation", "Remove"}},
      {"archived", LeadStatus::stopped, false, true, {"Restore"}},
      {"archived and paused", LeadStatus::paused, false, true, {"Resume", "Restore"}},
  };
  openWith(leadPage({"l1"}));
  showTab();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The menu takes the archived view from the store and the rest from the lead passed in, which
    // need not match the row in the table.
    store->leads()->setArchived(c.archived);
    CampaignLead l = fullLead("l1", c.status);
    if (c.thread) {
      l.inboxThreadId = QStringLiteral("t1");
    }
    EXPECT_EQ(rowMenu(l), c.labels);
  }

  host.reset();
  openWith(leadPage({"l1"}), Role::viewer);
  showTab();
  EXPECT_FALSE(tab->canEdit());
  EXPECT_FALSE(tab->addButton()->isVisible());
  store->leads()->setSelected({QStringLiteral("l1")});
  settle();
  EXPECT_TRUE(tab->bulkBar()->isVisible()) << "viewers tick and see the whole bar";
  EXPECT_TRUE(tab->pauseButton()->isVisible());
}

TEST_F(LeadsTabTest, CellsReadAsWritten) {
  struct Case {
    const char *name;
    std::optional<qint64> current;
    qint64 steps;
    QString step;
  };
  // The step is clamped between 0 and the number of steps: 5 of 3 reads "3 of 3" and -2 reads "0
  // of 3". With no steps there is nothing to count against and the cell is a dash.
  for (const Case &c : QList<Case>{{"no step yet", std::nullopt, 3, "0 of 3"},
                                   {"past the last", 5, 3, "3 of 3"},
                                   {"below zero", -2, 3, "0 of 3"},
                                   {"no steps", 2, 0, "-"}}) {
    SCOPED_TRACE(c.name);
    CampaignLead l = lead("l1");
    l.currentStep = c.current;
    EXPECT_EQ(LeadColumns::stepText(l, c.steps), c.step);
  }
  CampaignLead l = lead("l1");
  l.status = LeadStatus::active;
  EXPECT_EQ(LeadColumns::nextSendText(l), QStringLiteral("Soon"));
  l.status = LeadStatus::completed;
  EXPECT_EQ(LeadColumns::nextSendText(l), QStringLiteral("-"));
  // Underscores become spaces, and each word gets one capital with the rest in lower case,
  // whatever the case of the input.
  EXPECT_EQ(LeadColumns::interestText(QStringLiteral("not_INTERESTED")),
            QStringLiteral("Not Interested"));
  EXPECT_EQ(LeadColumns::verificationKey(l), QStringLiteral("unverified"));
}

TEST_F(LeadsTabTest, LoadMoreAppendsThroughTheTable) {
  // The cursor in the first page is what makes the table ask for more; it comes back in the query
  // of the address registered next, which must match it exactly.
  openWith(leadPage({"l1", "l2"}, QStringLiteral("next-1")));
  server.on("GET", path("/c1/leads?limit=100&cursor=next-1"))
      .json(200, leadPage({"l3", "l4"}).toJson());
  showTab();
  // The table asks for the next page when its end shows; the rows come after the list end's
  // least time.
  ASSERT_TRUE(waitUntil([this] { return store->leads()->loadingMore(); }));
  clock.advance(1500ms);
  ASSERT_TRUE(waitUntil([this] { return !store->leads()->loadingMore(); }));
  settle();
  // Stops the test before rowAt(3) if the second page is missing. The last row being "l4" shows
  // that the new rows went in after the old ones.
  ASSERT_EQ(tab->table()->rowCount(), 4);
  EXPECT_EQ(tab->table()->rowAt(3).id, QStringLiteral("l4"));
}

TEST_F(LeadsTabTest, PicturesOfTheTab) {
  struct Case {
    const char *name;
    LeadPage page;
    bool fail = false;
    bool archived = false;
    QString status = QStringLiteral("all");
    QSet<QString> ticked;
    Role role = Role::owner;
  };
  LeadPage loaded;
  for (int i = 1; i <= 8; ++i) {
    // Rows 3 and 6 are paused and row 2 becomes replied below, which leaves 1, 4, 5, 7 and 8
    // active. That agrees with the counts of 5 active and 2 paused in a total of 8.
    CampaignLead l = fullLead(QStringLiteral("l%1").arg(i),
                              i % 3 == 0 ? LeadStatus::paused : LeadStatus::active);
    if (i == 2) {
      l.interest = QStringLiteral("interested");
      l.sentiment = QStringLiteral("positive");
      l.status = LeadStatus::replied;
    }
    // One row with fields missing, so the pictures also show how the cells look without a first
    // name, company or verification.
    if (i == 4) {
      l.firstName.reset();
      l.company.reset();
      l.website = QStringLiteral("https://www.globex.example");
      l.verification.reset();
    }
    loaded.items << l;
  }
  loaded.counts = QMap<QString, qint64>{{"total", 8}, {"active", 5}, {"paused", 2}};
  const LeadPage none = leadPage({}, std::nullopt, QMap<QString, qint64>{{"total", 0}});
  // No rows but a total of 8, which leads to the "No leads match" view, where the page above with
  // a total of 0 leads to the views for an empty list.
  const LeadPage hidden = leadPage({}, std::nullopt, QMap<QString, qint64>{{"total", 8}});
  const QSet<QString> noTicks;
  const QList<Case> cases{
      {"loaded", loaded, false, false, "all", noTicks, Role::owner},
      {"empty", none, false, false, "all", noTicks, Role::owner},
      {"nomatch", hidden, false, false, "bounced", noTicks, Role::owner},
      {"archived", none, false, true, "all", noTicks, Role::owner},
      {"error", leadPage({}), true, false, "all", noTicks, Role::owner},
      {"bulk", loaded, false, false, "all", {"l1", "l2"}, Role::owner},
      {"viewer", loaded, false, false, "all", noTicks, Role::viewer},
  };
  // Seven cases in two schemes give fourteen pictures, each from a freshly opened store and tab.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      host.reset();
      openWith(c.page, c.role);
      if (c.fail) {
        server.on("GET", path("/c1/leads")).reply(500);
      }
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      store->leads()->setArchived(c.archived);
      store->leads()->setStatus(c.status);
      ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
      showTab();
      // Ticked after the filters are set, because changing the status or the archived view would
      // clear the selection again.
      store->leads()->setSelected(c.ticked);
      savePicture(QStringLiteral("leads-%1-%2.png")
                      .arg(QLatin1String(c.name), scheme == ColorScheme::dark
                                                      ? QStringLiteral("dark")
                                                      : QStringLiteral("light")));
      // Nothing cut, the cards on their fill (the table's header may run past the table as far
      // as it scrolls sideways); the toolbar's controls side by side, the bulk bar only with
      // ticked rows, and a table without rows shows its message's lines within its sight.
      EXPECT_TRUE(shownRight(host.get()));
      QList<const QWidget *> toolbar;
      // The casts give the braced list one element type, as the loop cannot deduce it from
      // pointers to different controls.
      for (const QWidget *control : {static_cast<const QWidget *>(tab->statusSelect()),
                                     static_cast<const QWidget *>(tab->searchField()),
                                     static_cast<const QWidget *>(tab->countLine()),
                                     static_cast<const QWidget *>(tab->archivedButton()),
                                     static_cast<const QWidget *>(tab->addButton())}) {
        // A viewer has no visible add button, so hidden controls are left out before the places
        // are compared.
        if (control != nullptr && control->isVisible()) {
          toolbar.append(control);
        }
      }
      EXPECT_GT(toolbar.size(), 2);
      EXPECT_TRUE(apart(toolbar));
      EXPECT_EQ(tab->bulkBar()->isVisible(), !c.ticked.isEmpty());
      // This covers the failed load too, since its case carries a page without items.
      if (c.page.items.isEmpty()) {
        const auto *panel = tab->table()->findChild<StatePanel *>();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        const QList<TextBlock *> lines = panel->findChildren<TextBlock *>();
        EXPECT_FALSE(lines.isEmpty());
        for (const TextBlock *line : lines) {
          // Hidden lines of the panel have no place on screen to check, so only visible ones must
          // lie within the table.
          if (line->isVisible()) {
            EXPECT_TRUE(inside(line, tab->table())) << line->text().toStdString();
          }
        }
      }
    }
  }
}

} // namespace leadstabtest
} // namespace vto::test
