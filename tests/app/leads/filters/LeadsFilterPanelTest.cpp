/*
 * Drives the leads filter panel with key presses and clicks and checks what it sends to a test
 * server, what lands in the store's search and what the widgets show. Text typed into a keyword
 * box reaches the search only after a pause, while clicks on scope chips, databases and clear
 * buttons commit at once; the filter pools reload after a further pause. The panel is either a
 * full column or a narrow rail, and both work on the same store, so open groups, revealed exclude
 * boxes and pending text must survive the switch. Tests take request counts after opening, let
 * time pass, then compare the difference.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/DatabaseOption.h"
#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/FilterChip.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterRail.h"
#include "leads/filters/KeywordBlock.h"
#include "leads/filters/KeywordCommits.h"
#include "leads/filters/LeadChips.h"
#include "leads/filters/RailButton.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vto::test {
namespace leadsfilterpaneltest {

using namespace std::chrono_literals;

class LeadsFilterPanelTest : public FilterPanelFixture {
protected:
  // Fetched from the panel on each call. After folding to the rail and back, ask again and don't
  // reuse an earlier pointer.
  FilterColumn *column() const { return panel->column(); }
  KeywordBlock *keywords() const { return column()->keywords(); }
  QLineEdit *keywordEditor() const { return keywords()->keywordField()->editor(); }
  const LeadSearch &search() const { return results().search(); }

  // Types `text` a key at a time, 0.1 s apart.
  void typeSlowly(QLineEdit *editor, const QString &text) {
    for (QChar c : text) {
      QTest::keyClicks(editor, QString(c));
      // Time also passes after the last key, so on return 0.1 s of the typing pause is already
      // used up. Callers must add that to their own waits.
      pass(100ms);
    }
  }

  // Gives null for a key without a row. Callers use the result unchecked, so they must pass "all",
  // "linkedin" or "instagram".
  DatabaseOption *databaseRow(const QString &key) const {
    for (DatabaseOption *row : column()->databaseRows()) {
      if (row->database() == key) {
        return row;
      }
    }
    return nullptr;
  }
};

TEST_F(LeadsFilterPanelTest, TypingSendsOneSearchAfterThePauseAndThePoolsAfterIt) {
  open();
  // Opening the panel sends requests of its own, so the counts are taken afterwards and only
  // differences are compared.
  const qsizetype searchesBefore = searches();
  const qsizetype poolsBefore = poolLoads();
  typeSlowly(keywordEditor(), QStringLiteral("yoga studio "));
  // The last key was 0.1 s ago: 0.24 s more is still inside the wait.
  pass(240ms);
  drain();
  EXPECT_EQ(searches(), searchesBefore);
  // 100 ms after the last key, 240 ms and now 10 ms make 350 ms, which is where the typing pause
  // ends.
  pass(10ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == searchesBefore + 1; }));
  EXPECT_EQ(search()[QStringLiteral("q")], QStringLiteral("yoga studio"));
  // The trailing space stays in the box.
  EXPECT_EQ(keywordEditor()->text(), QStringLiteral("yoga studio "));
  // The search has gone out, but the pools wait for a pause of their own: draining without letting
  // time pass must not load them.
  drain();
  EXPECT_EQ(poolLoads(), poolsBefore);
  pass(120ms);
  ASSERT_TRUE(waitUntil([&] { return poolLoads() == poolsBefore + 1; }));
  // Catches a second search that the pool load might set off.
  drain();
  EXPECT_EQ(searches(), searchesBefore + 1);
}

TEST_F(LeadsFilterPanelTest, SpacesEnterAndAnywhereWithoutAScopeSendNothing) {
  open();
  // Counts every request, not just searches, so a stray pool load would fail the test as well.
  const qsizetype before = server.requests().size();
  typeSlowly(keywordEditor(), QStringLiteral("   "));
  QTest::keyClick(keywordEditor(), Qt::Key_Return);
  pass(400ms);
  // The first chip is "Anywhere". No scope is set, so clicking it changes nothing and must not
  // send a search.
  keywords()->scopeChips().first()->click();
  pass(400ms);
  drain();
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_FALSE(search().values.contains(QStringLiteral("q")));
}

TEST_F(LeadsFilterPanelTest, ClearingTheBoxDropsTheKeywordAndItsScope) {
  open(searchOf({{"q", "yoga"}, {"qin", "title"}, {"xq", "agency"}}));
  EXPECT_EQ(keywordEditor()->text(), QStringLiteral("yoga"));
  ASSERT_TRUE(keywords()->excludeField());
  EXPECT_EQ(keywords()->excludeField()->text(), QStringLiteral("agency"));
  const qsizetype before = searches();
  // The next line sends a real mouse click to this button, so it is put on show first, whatever
  // state the field has it in.
  keywords()->keywordField()->clearButton()->setVisible(true);
  QTest::mouseClick(keywords()->keywordField()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(keywordEditor()->text(), QString());
  pass(350ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // Clearing the keyword takes its "qin" scope along in the same single search; the excluded
  // keyword stays.
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"xq", "agency"}}));
}

TEST_F(LeadsFilterPanelTest, ScopeChipsFollowTheDatabaseAndCommitAtOnce) {
  open(searchOf({{"q", "yoga"}, {"qin", "title"}, {"source", "instagram"}}));
  QStringList shown;
  QStringList on;
  // The two lists are gathered independently: a hidden chip can still be marked as selected, which
  // is the very case checked here.
  for (VtoControl *chip : keywords()->scopeChips()) {
    if (chip->isVisibleTo(keywords())) {
      shown << chip->text();
    }
    if (chip->accessibleDescription() == QLatin1String("selected")) {
      on << chip->objectName();
    }
  }
  EXPECT_EQ(shown, (QStringList{"Anywhere", "Company name", "Keywords & industry"}));
  // The stored "title" scope has no chip under Instagram.
  EXPECT_EQ(on, QStringList{"title"});
  EXPECT_FALSE(keywords()->scopeChips()[1]->isVisibleTo(keywords()));
  EXPECT_EQ(keywordEditor()->placeholderText(),
            QStringLiteral("Keyword or phrase, e.g. yoga studio"));

  const qsizetype before = searches();
  // Positions run over all scope chips, hidden ones included: 0 is "Anywhere", 1 is hidden under
  // Instagram and 2 is the company scope. No time is passed before the search is awaited, because
  // a chip does not go through the typing pause.
  keywords()->scopeChips()[2]->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(search()[QStringLiteral("qin")], QStringLiteral("company"));
  keywords()->scopeChips()[0]->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 2; }));
  // "Anywhere" is stored as the absence of "qin", not as a value.
  EXPECT_FALSE(search().values.contains(QStringLiteral("qin")));
}

TEST_F(LeadsFilterPanelTest, PickingADatabaseKeepsSharedFiltersAndTheRowOnSendsNothing) {
  open(searchOf({{"title", "cto"}, {"industry", "fitness"}, {"city", "leeds"}, {"q", "yoga"}}));
  const qsizetype before = searches();
  const qsizetype poolsBefore = poolLoads();
  // Instagram has no title group, so "title" is dropped, while industry, city and keyword exist in
  // both databases and are kept.
  databaseRow(QStringLiteral("instagram"))->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(
      search().values,
      (QMap<QString, QString>{
          {"source", "instagram"}, {"industry", "fitness"}, {"city", "leeds"}, {"q", "yoga"}}));
  EXPECT_TRUE(databaseRow(QStringLiteral("instagram"))->isOn());
  EXPECT_FALSE(databaseRow(QStringLiteral("all"))->isOn());
  EXPECT_EQ(keywordEditor()->text(), QStringLiteral("yoga"));
  EXPECT_EQ(column()->groupSlots().size(), 6);
  pass(120ms);
  ASSERT_TRUE(waitUntil([&] { return poolLoads() == poolsBefore + 1; }));

  // The row is already on, so this click must send nothing. The 200 ms that follow are longer than
  // the 120 ms that were enough for the pools above.
  databaseRow(QStringLiteral("instagram"))->click();
  pass(200ms);
  drain();
  EXPECT_EQ(searches(), before + 1);
  EXPECT_EQ(poolLoads(), poolsBefore + 1);
}

TEST_F(LeadsFilterPanelTest, ClearAllKeepsTheDatabaseAndListAndLeavesTheGroupsOpen) {
  open(searchOf({{"source", "linkedin"}, {"list", "l1"}, {"q", "yoga"}, {"country", "France"}}));
  // Nobody opened this group: the panel opened it because the search has a country.
  EXPECT_EQ(store().openGroups(), QSet<QString>{"location"});
  ASSERT_TRUE(column()->clearButton()->isVisibleTo(panel));
  const qsizetype before = searches();
  column()->clearButton()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // The database and the list say where to search and are not filters, so clearing keeps both. The
  // button and the badge then vanish, since nothing that counts is left.
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"source", "linkedin"}, {"list", "l1"}}));
  EXPECT_EQ(store().openGroups(), QSet<QString>{"location"});
  EXPECT_EQ(keywordEditor()->text(), QString());
  EXPECT_FALSE(column()->clearButton()->isVisibleTo(panel));
  EXPECT_FALSE(column()->countBadge()->isVisibleTo(panel));
}

// "Clear all" and the exclude box come and go with a fade: what stood there before fades out
// over the new state, and is gone once faded; under reduce motion nothing fades.
TEST_F(LeadsFilterPanelTest, ClearAllAndTheExcludeBoxFadeInAndOut) {
  open(searchOf({{"q", "yoga"}}));
  // Counts the overlays of running fades by their object name, so renaming that widget would break
  // these checks.
  const auto fading = [&] { return panel->findChildren<QWidget *>("fadeOver").size(); };
  // Moves time past the fade and ticks the frame clock by hand. A widget given to deleteLater is
  // still found as a child until its DeferredDelete event is handled, so those events are sent
  // explicitly.
  const auto faded = [&] {
    now += 1;
    FrameClock::shared().tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  ThemeEnvironment::shared().setReduceMotion(false);
  ASSERT_TRUE(column()->clearButton()->isVisibleTo(panel));
  column()->clearButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !column()->clearButton()->isVisibleTo(panel); }));
  EXPECT_EQ(fading(), 1) << "the header with its button fades out";
  faded();
  EXPECT_EQ(fading(), 0);

  keywords()->excludeReveal()->link()->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(keywords()->excludeReveal()->isRevealed());
  EXPECT_EQ(fading(), 1) << "the link fades into the box";
  faded();
  EXPECT_EQ(fading(), 0);

  ThemeEnvironment::shared().setReduceMotion(true);
  // Folds the exclude box again, and the typed "x" brings "Clear all" back. Both changes would
  // fade with motion on, so finding no overlay covers them together.
  store().setShownExcludes({});
  typeSlowly(keywordEditor(), QStringLiteral("x"));
  pass(400ms);
  drain();
  EXPECT_EQ(fading(), 0);
}

TEST_F(LeadsFilterPanelTest, OpensTheActiveGroupsOnlyWhenNoneIsOpen) {
  loadedStore();
  // The excluded city makes the location group active, but one group is open already, so the panel
  // must leave the user's choice alone.
  store().setOpenGroups({QStringLiteral("email")});
  results().setSearch(searchOf({{"xcity", "leeds"}}));
  LeadsFilterPanel kept(&store());
  kept.show();
  settle();
  EXPECT_EQ(store().openGroups(), QSet<QString>{"email"});

  store().setOpenGroups({});
  // Going to the rail and back brings up the column again. This time no group is open, so the
  // active one is opened.
  store().setRailed(true);
  store().setRailed(false);
  settle();
  EXPECT_EQ(store().openGroups(), QSet<QString>{"location"});
}

TEST_F(LeadsFilterPanelTest, ACommitPendingAtCollapseLandsAndClearAllFromTheRailDropsIt) {
  open();
  typeSlowly(keywordEditor(), QStringLiteral("yoga"));
  column()->collapseButton()->click();
  settle();
  ASSERT_TRUE(panel->rail());
  EXPECT_TRUE(store().railed());
  // Taken after the fold: the typed text has not been sent yet, and the commit must outlive the
  // column in which it was typed.
  const qsizetype before = searches();
  pass(350ms);
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(search()[QStringLiteral("q")], QStringLiteral("yoga"));

  // Typed again, folded again, cleared from the rail inside the wait.
  panel->rail()->expandButton()->click();
  settle();
  // The box already holds "yoga", so "yoga class" is now waiting to be sent when the panel folds.
  typeSlowly(keywordEditor(), QStringLiteral(" class"));
  column()->collapseButton()->click();
  settle();
  ASSERT_TRUE(panel->rail()->clearButton()->isVisibleTo(panel));
  panel->rail()->clearButton()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 2; }));
  // 400 ms is longer than the 350 ms pause, so a commit that survived the clearing would show up
  // as a third search.
  pass(400ms);
  drain();
  EXPECT_EQ(searches(), before + 2);
  EXPECT_TRUE(search().values.isEmpty());
}

TEST_F(LeadsFilterPanelTest, AChipRemovedDuringTheWaitStaysRemoved) {
  open(searchOf({{"q", "yoga"}}));
  // The box now reads "yoga class" but the search still says "yoga", and the chip below is built
  // from the search.
  typeSlowly(keywordEditor(), QStringLiteral(" class"));
  const qsizetype before = searches();
  const QList<LeadChips::Chip> chips = LeadChips::chips(search(), LeadChips::resultsOrder());
  ASSERT_EQ(chips.size(), 1);
  // The chip is made without a parent widget, so the test owns it and must delete it.
  std::unique_ptr<FilterChip> chip(filterChipFor(&store(), chips.first(), FilterChipPrefix::own));
  EXPECT_EQ(chip->prefix(), QStringLiteral("Keywords:"));
  chip->closeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // The box is emptied although its text differs from the removed keyword; otherwise the waiting
  // text would bring the filter back.
  EXPECT_EQ(keywordEditor()->text(), QString());
  pass(400ms);
  drain();
  EXPECT_EQ(searches(), before + 1);
  EXPECT_FALSE(search().values.contains(QStringLiteral("q")));
}

TEST_F(LeadsFilterPanelTest, RemovingTheKeywordChipEmptiesTheBoxWithOneReload) {
  open(searchOf({{"q", "yoga"}, {"xq", "agency"}}));
  const qsizetype before = searches();
  // Only the excluded keyword is removed here, and "q" must stay. That key gives one chip, so the
  // body runs once; without a chip the wait below would fail.
  for (const LeadChips::Chip &chip : LeadChips::chips(search(), {QStringLiteral("xq")})) {
    std::unique_ptr<FilterChip> view(filterChipFor(&store(), chip, FilterChipPrefix::notOnly));
    // notOnly shortens the prefix to "Not", where own gives the chip's full prefix.
    EXPECT_EQ(view->prefix(), QStringLiteral("Not"));
    view->closeButton()->click();
  }
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // Open only because of its value, the exclude box folds with it.
  settle();
  EXPECT_FALSE(keywords()->excludeReveal()->isRevealed());
  pass(400ms);
  drain();
  EXPECT_EQ(searches(), before + 1);
  EXPECT_EQ(keywordEditor()->text(), QStringLiteral("yoga"));
}

TEST_F(LeadsFilterPanelTest, TheExcludeLinkRevealsAnEmptyBoxThatStays) {
  open();
  ExcludeReveal *reveal = keywords()->excludeReveal();
  EXPECT_EQ(reveal->linkText(), QStringLiteral("Exclude keywords"));
  EXPECT_FALSE(reveal->isRevealed());
  const qsizetype before = server.requests().size();
  reveal->link()->click();
  settle();
  ASSERT_TRUE(reveal->isRevealed());
  // The store remembers that the user opened this box, under the key of its filter.
  EXPECT_EQ(store().shownExcludes(), QSet<QString>{"xq"});
  typeSlowly(keywords()->excludeField()->editor(), QStringLiteral("agency"));
  pass(350ms);
  ASSERT_TRUE(
      waitUntil([&] { return search()[QStringLiteral("xq")] == QStringLiteral("agency"); }));
  keywords()->excludeField()->editor()->clear();
  // QLineEdit::clear does not emit textEdited, so the field's own signal is sent by hand to count
  // as an edit.
  emit keywords()->excludeField()->textChanged(QString());
  pass(350ms);
  ASSERT_TRUE(waitUntil([&] { return !search().values.contains(QStringLiteral("xq")); }));
  settle();
  // The box was opened through the link, so it stays when its value goes. A box that is open only
  // because of its value folds with it.
  EXPECT_TRUE(reveal->isRevealed());
  EXPECT_GT(server.requests().size(), before);
}

TEST_F(LeadsFilterPanelTest, RailShowsBadgesLabelsAndReopensAtAGroup) {
  open(searchOf({{"source", "linkedin"}, {"title", "cto|ceo"}, {"country", "France"}}));
  store().setOpenGroups({QStringLiteral("location")});
  column()->collapseButton()->click();
  settle();
  FilterRail *rail = panel->rail();
  ASSERT_TRUE(rail);
  QStringList labels;
  // Folds label and state into one string, so a single comparison checks order, totals and which
  // database is on.
  for (RailButton *button : rail->databaseButtons()) {
    labels << button->label() + (button->isOn() ? QStringLiteral(" on") : QString());
  }
  EXPECT_EQ(labels, (QStringList{"All · 9,000", "LinkedIn · 4,500 on", "Instagram · 0"}));
  ASSERT_TRUE(rail->groupButton(FilterGroupKey::title));
  // The badge counts values, not keys: "cto|ceo" makes 2. With the country that gives the 3 in the
  // label of the clear button; "source" is not counted.
  EXPECT_EQ(rail->groupButton(FilterGroupKey::title)->badge(), 2);
  EXPECT_EQ(rail->groupButton(FilterGroupKey::title)->label(), QStringLiteral("Job title · 2 on"));
  EXPECT_EQ(rail->groupButton(FilterGroupKey::location)->badge(), 1);
  EXPECT_EQ(rail->groupButton(FilterGroupKey::email)->badge(), 0);
  EXPECT_EQ(rail->groupButton(FilterGroupKey::email)->label(), QStringLiteral("Email"));
  // There is no followers group for LinkedIn, so the lookup gives null instead of a hidden button.
  EXPECT_FALSE(rail->groupButton(FilterGroupKey::followers));
  EXPECT_EQ(rail->groupButtons().size(), 8);
  EXPECT_EQ(rail->clearButton()->label(), QStringLiteral("Clear all 3 filters"));
  EXPECT_EQ(rail->keywordButton()->label(), QStringLiteral("Keywords"));
  EXPECT_EQ(rail->keywordButton()->badge(), 0);

  rail->groupButton(FilterGroupKey::email)->click();
  settle();
  ASSERT_TRUE(panel->column());
  EXPECT_FALSE(store().railed());
  // The clicked group is added to the open ones; "location" stays open.
  EXPECT_EQ(store().openGroups(), (QSet<QString>{"location", "email"}));
}

TEST_F(LeadsFilterPanelTest, RailKeywordButtonNamesTheKeywordAndOnlyExpands) {
  // Whether the panel starts as a rail is read from the stored defaults, so this has to be set
  // before open.
  StandardDefaults::setValue(QLatin1String(LeadsStore::railKey), true);
  open(searchOf({{"source", "instagram"}, {"q", "yoga"}}));
  FilterRail *rail = panel->rail();
  ASSERT_TRUE(rail);
  EXPECT_EQ(rail->keywordButton()->label(), QStringLiteral("Keywords: yoga"));
  EXPECT_EQ(rail->keywordButton()->badge(), 1);
  EXPECT_EQ(rail->groupButtons().size(), 6);
  EXPECT_EQ(rail->groupButton(FilterGroupKey::industry)->label(), QStringLiteral("Category"));
  // Only the column's saved-searches menu loads as it comes on screen; the search stays.
  const auto searchRequests = [this] {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [](const RecordedRequest &r) { return !r.path().startsWith(savedPath); });
  };
  const qsizetype before = searchRequests();
  rail->keywordButton()->click();
  settle();
  EXPECT_TRUE(panel->column());
  // Unlike a group button, the keyword button opens no group; it only brings the column back.
  EXPECT_TRUE(store().openGroups().isEmpty());
  drain();
  EXPECT_EQ(searchRequests(), before);
}

TEST_F(LeadsFilterPanelTest, ARailInAShortWindowScrollsWithoutABar) {
  StandardDefaults::setValue(QLatin1String(LeadsStore::railKey), true);
  open({}, 260);
  FilterRail *rail = panel->rail();
  ASSERT_TRUE(rail);
  // The window is shorter than the rail needs. The positive scroll range below then proves that
  // the hidden buttons can be reached, though no bar is drawn.
  EXPECT_LT(rail->height(), rail->sizeHint().height());
  QScrollBar *bar = rail->scrollArea()->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(LeadsFilterPanelTest, ARailStaysAsTallAsItsButtonsWhenTheDatabaseChanges) {
  StandardDefaults::setValue(QLatin1String(LeadsStore::railKey), true);
  open(searchOf({{"source", "instagram"}}));
  FilterRail *rail = panel->rail();
  ASSERT_TRUE(rail);
  EXPECT_EQ(rail->height(), rail->sizeHint().height());
  // All shows three more groups, whose buttons are made while the rail is on screen.
  rail->databaseButtons().first()->click();
  settle();
  // Instagram shows six groups and "all" shows nine, so three buttons were added while the rail
  // was visible.
  ASSERT_EQ(rail->groupButtons().size(), 9);
  EXPECT_EQ(rail->height(), rail->sizeHint().height());
  // Qt does not show a child that is added to a visible parent until it is told to, so the new
  // buttons are checked one by one.
  for (RailButton *button : rail->groupButtons()) {
    EXPECT_TRUE(button->isVisibleTo(rail));
  }
}

TEST_F(LeadsFilterPanelTest, CountsAppearWhenTheTotalsArrive) {
  signedIn();
  serveAll();
  server.on("GET", totalsPath)
      .json(200, QJsonObject{{"all", 1500000},
                             {"bySource", QJsonObject{{"linkedin", 12300}, {"csv", 9999}}}})
      .hold();
  // The answer is held, so the load is still running while the panel is built. The handle is kept
  // and finished after the release.
  auto loading = store().load();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  LeadsFilterPanel early(&store());
  early.show();
  settle();
  for (DatabaseOption *row : early.column()->databaseRows()) {
    // Totals that have not arrived give no text at all, which differs from a known total of 0.
    EXPECT_FALSE(row->sizeText()) << row->database().toStdString();
  }
  server.releaseAll();
  finish(std::move(loading));
  settle();
  QStringList sizes;
  for (DatabaseOption *row : early.column()->databaseRows()) {
    sizes << row->sizeText().value_or(QStringLiteral("-"));
  }
  // 1500000 is shortened to "1.5M" and 12300 to "12.3K". Instagram is missing from the answer and
  // reads "0"; "csv" has no row, so its number appears nowhere.
  EXPECT_EQ(sizes, (QStringList{"1.5M", "12.3K", "0"}));
  store().setTotals(LeadTotals{9999, {{QStringLiteral("instagram"), 2400000}}, std::nullopt});
  settle();
  sizes.clear();
  for (DatabaseOption *row : early.column()->databaseRows()) {
    sizes << row->sizeText().value_or(QStringLiteral("-"));
  }
  // New totals replace the old ones as a whole: LinkedIn drops from "12.3K" to "0" because it is
  // no longer listed. 9999 is still written out in full.
  EXPECT_EQ(sizes, (QStringList{"9,999", "0", "2.4M"}));
}

TEST_F(LeadsFilterPanelTest, HeaderCountsFiltersButNotAScopeAlone) {
  open(searchOf({{"qin", "title"}, {"source", "csv"}}));
  EXPECT_FALSE(column()->countBadge()->isVisibleTo(panel));
  EXPECT_FALSE(column()->clearButton()->isVisibleTo(panel));
  // "csv" is no database the panel offers, so the row for "all" is lit and all nine groups show.
  EXPECT_TRUE(databaseRow(QStringLiteral("all"))->isOn());
  EXPECT_EQ(column()->groupSlots().size(), 9);
  results().setSearch(
      searchOf({{"title", "cto|ceo"}, {"xtitle", "intern"}, {"followersMin", "500"}}));
  settle();
  EXPECT_TRUE(column()->countBadge()->isVisibleTo(panel));
  // Two titles, one excluded title and one followers bound make 4.
  EXPECT_EQ(column()->countBadge()->accessibleName(), QStringLiteral("4"));
  EXPECT_TRUE(column()->clearButton()->isVisibleTo(panel));
}

} // namespace leadsfilterpaneltest
} // namespace vto::test
