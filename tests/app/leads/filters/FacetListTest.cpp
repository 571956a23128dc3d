/*
 * Checks how a list of tickable filter values picks its rows and how the panel loads and stores
 * them. The FacetRows cases fill a plain value by hand and compare the rows, switch text, add row
 * and submit result it derives, without panel or server. The FacetListTest cases open the panel
 * against a fake server, open a group, then compare recorded requests, the stored search and the
 * rows on screen. Timing matters there: a test sets the facet answers, acts, moves the time on
 * with pass, and uses waitUntil or drain before it counts requests.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/FacetList.h"
#include "leads/filters/FacetRows.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/TickRow.h"

#include "design/controls/VtoControl.h"
#include "design/controls/VtoTextField.h"

#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vto::test {
namespace facetlisttest {

using namespace std::chrono_literals;

// Each value doubles as its own label, and the shared count of 5 is nonzero, so these rows stand
// for loaded ones.
QList<FacetPage::Item> itemsOf(const QStringList &values, qint64 n = 5) {
  QList<FacetPage::Item> out;
  for (const QString &value : values) {
    out.append({value, value, n});
  }
  return out;
}

// Leaves out labels and counts, so one comparison covers which rows there are and their order.
QStringList valuesOf(const QList<FacetPage::Item> &rows) {
  QStringList out;
  for (const FacetPage::Item &row : rows) {
    out << row.value;
  }
  return out;
}

// Chosen values keep their stored order at the front, then come the loaded rows not chosen yet.
// "founder" is both chosen and loaded, so it appears once, in its chosen place, with the loaded
// count 40. "ceo" takes its label from the options, and "Head of growth", found in neither table,
// is labelled with its own text.
TEST(FacetRows, ChosenValuesLeadAndUnknownOnesShowTheirOwnText) {
  FacetRows rows;
  rows.hasLoader = true;
  rows.values = {"ceo", "founder", "Head of growth"};
  rows.items = {{"founder", "Founder", 40}, {"cto", "CTO", 9}, {"Founder", "Founder", 3}};
  rows.options = {{"ceo", "Chief executive"}};
  const QList<FacetPage::Item> all = rows.allRows();
  // A loaded value differing only in case is a row of its own.
  EXPECT_EQ(valuesOf(all), (QStringList{"ceo", "founder", "Head of growth", "cto", "Founder"}));
  EXPECT_EQ(all[0].label, QStringLiteral("Chief executive"));
  // A chosen value without a loaded row has the count 0, which countText turns into no text, so
  // the row shows no number rather than a zero.
  EXPECT_EQ(all[0].n, 0);
  EXPECT_EQ(all[1].n, 40);
  EXPECT_EQ(all[2].label, QStringLiteral("Head of growth"));
  EXPECT_EQ(all[2].n, 0);
  EXPECT_FALSE(TickRow::countText(0));
  EXPECT_FALSE(TickRow::countText(std::nullopt));

  // A stored " a | |b " reads as two chosen values.
  LeadSearch search;
  search.values.insert(QStringLiteral("title"), QStringLiteral(" a | |b "));
  rows.values = search.list(QStringLiteral("title"));
  // With no loaded items the chosen values are the whole list. The options still hold "ceo", but
  // with a loader they only lend labels and add no row.
  rows.items.clear();
  EXPECT_EQ(valuesOf(rows.allRows()), (QStringList{"a", "b"}));
}

// The collapsed length is the larger of the initial number and the number of chosen values, and an
// expanded or searched list stops at 60 rows.
TEST(FacetRows, VisibleRowsAndTheShowMoreSwitch) {
  QStringList many;
  // 75 values exceed the limit of 60, so the cases can tell a capped list from a complete one.
  for (int i = 0; i < 75; ++i) {
    many << QStringLiteral("value %1").arg(i);
  }
  // items is how many of the 75 generated values count as loaded, and a more without a value means
  // that no switch is shown.
  struct Row {
    const char *name;
    QStringList values;
    qsizetype items;
    qsizetype initial;
    bool expanded;
    QString query;
    qsizetype visible;
    std::optional<QString> more;
  };
  // Five chosen and four loaded values make 9 rows; the five chosen stay visible although initial
  // is 3, so the switch offers 9 - 5 = 4 more. Collapsed to 8 of 75 it offers 67. A real query
  // lifts the limit to 60 and hides the switch, while a tab and a no-break space count as blank
  // and leave the list collapsed.
  const std::vector<Row> rows{
      {"initial 3 with five chosen", {"a", "b", "c", "d", "e"}, 4, 3, false, "", 5, "Show 4 more"},
      {"75 rows expanded", {}, 75, 8, true, "", 60, "Show fewer"},
      {"a query while collapsed", {}, 75, 8, false, "value", 60, std::nullopt},
      {"spaces only are no query",
       {},
       75,
       8,
       false,
       QString::fromUtf8(" \t\u00a0"),
       8,
       "Show 67 more"},
      {"everything fits", {}, 3, 8, false, "", 3, std::nullopt},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    FacetRows facet;
    facet.values = row.values;
    // first() requires that the number asked for is within the list, so a case may not name more
    // than 75 items.
    facet.items = itemsOf(many.first(row.items));
    facet.initial = row.initial;
    facet.expanded = row.expanded;
    facet.query = row.query;
    // The full list is kept because moreText needs both sizes: the number it names is the
    // difference between them.
    const QList<FacetPage::Item> all = facet.allRows();
    const QList<FacetPage::Item> visible = facet.visibleRows(all);
    EXPECT_EQ(visible.size(), row.visible);
    EXPECT_EQ(facet.moreText(all.size(), visible.size()), row.more);
  }
}

// Covers what Return does with the typed text and when the row offering to add that text is shown.
// A Submit holds the new list of values, or none if the choice stays as it is, and then whether
// the search box is emptied.
TEST(FacetRows, SubmitAndTheAddRow) {
  const LeadWords::Table tech{{"HubSpot", "HubSpot"}, {"Shopify", "Shopify"}};
  struct Row {
    const char *name;
    bool loader;
    LeadWords::Table options;
    QList<FacetPage::Item> items;
    bool custom;
    QStringList values;
    QString query;
    std::optional<QString> addRow;
    FacetRows::Submit submit;
  };
  // Typed text is trimmed, so " Hub " is stored as "Hub" even though HubSpot would match it.
  // "hubspot" equals a visible row, which hides the add row, yet Return still stores the spelling
  // as typed. Without custom values Return picks a row instead: France is chosen already, so "f"
  // appends Finland behind it, and with France as the only row nothing changes.
  const std::vector<Row> rows{
      {"spaces only do nothing", true, {}, {}, true, {}, "   ", std::nullopt, {}},
      {"a chosen value ignoring case adds nothing and empties the box",
       true,
       {},
       itemsOf({"founder"}),
       true,
       {"founder"},
       "Founder",
       std::nullopt,
       {std::nullopt, true}},
      {"custom text against fixed options adds the text",
       false,
       tech,
       {},
       true,
       {},
       " Hub ",
       "Hub",
       {QList<QString>{"Hub"}, true}},
      {"a visible row equal ignoring case hides the add row",
       false,
       tech,
       {},
       true,
       {},
       "hubspot",
       std::nullopt,
       {QList<QString>{"hubspot"}, true}},
      {"without custom values the first row not chosen is picked",
       true,
       {},
       itemsOf({"France", "Finland"}),
       false,
       {"France"},
       "f",
       std::nullopt,
       {QList<QString>{"France", "Finland"}, true}},
      {"without custom values and every row chosen nothing happens",
       true,
       {},
       itemsOf({"France"}),
       false,
       {"France"},
       "fr",
       std::nullopt,
       {}},
      {"C++ stays as typed", true, {}, {}, true, {}, "C++", "C++", {QList<QString>{"C++"}, true}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    FacetRows facet;
    facet.hasLoader = row.loader;
    facet.options = row.options;
    facet.items = row.items;
    // A list without a loader gets its items from the fixed options, with no counts. The "hubspot"
    // case depends on this, as only a visible row can hide the add row.
    if (!row.loader) {
      for (const LeadWords::Option &option : row.options) {
        facet.items.append({option.key, option.label, 0});
      }
    }
    facet.allowCustom = row.custom;
    facet.values = row.values;
    facet.query = row.query;
    facet.initial = 8;
    // addRow is given the visible rows because an equal row among them suppresses it, while submit
    // works out its result from the facet alone.
    EXPECT_EQ(facet.addRow(facet.visibleRows()), row.addRow);
    EXPECT_EQ(facet.submit(), row.submit);
  }
}

// With neither items nor options, typing is the only way to enter a value, so the search box has
// to show even though the list is empty.
TEST(FacetRows, AFreeTextListHasASearchBoxAndNoSwitch) {
  FacetRows facet;
  facet.allowCustom = true;
  facet.initial = 8;
  EXPECT_TRUE(facet.showsSearch());
  EXPECT_EQ(facet.moreText(0, 0), std::nullopt);
  FacetRows fixed;
  fixed.options = LeadWords::funding();
  fixed.initial = 5;
  // A fixed list without custom values gets a search box only when it has more options than it
  // shows at first. Comparing with the table's size keeps this right when the table changes.
  EXPECT_EQ(fixed.showsSearch(), LeadWords::funding().size() > 5);
}

// Adds ways to open a group, count facet requests and tick a row to the panel fixture.
class FacetListTest : public FilterPanelFixture {
protected:
  FilterGroupView *group(FilterGroupKey key) const { return panel->column()->groupSlot(key); }
  // A click on the header toggles the group, so one that is open already must be left alone: a
  // group holding a chosen value may have opened by itself, and a click would close it.
  void openGroup(FilterGroupKey key) {
    if (!group(key)->isOpen()) {
      group(key)->header()->click();
    }
    settle();
  }
  // Counts over the whole request log, so a test that cares about one step takes the number before
  // it and compares the difference.
  qsizetype facetAsks(const QString &field) const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(), [&field](const RecordedRequest &r) {
          return r.path() == facetsPath &&
                 QUrlQuery(QString::fromUtf8(r.query())).queryItemValue(QStringLiteral("field")) ==
                     field;
        });
  }
  const LeadSearch &search() const { return results().search(); }
  // Ticks a row with a real mouse click on the shared rows view. A value that isn't listed records
  // a failure and returns, and the test runs on.
  static void clickRow(FacetList *list, const QString &value) {
    const QList<FacetPage::Item> &rows = list->visibleRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (rows[i].value == value) {
        // Aims at the middle of the row: the row at index 2 is hit two and a half row heights from
        // the top. The offset is worked out in double and cut to whole pixels once.
        const QPoint at(20, int(double(i) * TickRow::rowHeight + TickRow::rowHeight / 2));
        QTest::mouseClick(list->rowsView(), Qt::LeftButton, {}, at);
        return;
      }
    }
    ADD_FAILURE() << "no row " << value.toStdString();
  }
};

TEST_F(FacetListTest, LocationUnderLinkedInAsksForCountriesAndStatesAndFollowsTheDatabase) {
  open(searchOf({{"source", "linkedin"}}));
  // The answers have to be in place before the group opens, because opening it sends the requests.
  serveFacets();
  openGroup(FilterGroupKey::location);
  ASSERT_TRUE(waitUntil([&] { return facetAsks("country") == 1 && facetAsks("state") == 1; }));
  // The wait ends the moment both counts reach one. Draining and counting again catches a second
  // request that would arrive just after it.
  drain();
  EXPECT_EQ(facetAsks("country"), 1);
  EXPECT_EQ(facetAsks("state"), 1);
  EXPECT_EQ(facetAsks("city"), 0);
  FacetList *countries = group(FilterGroupKey::location)->facetList("country");
  ASSERT_TRUE(countries);
  ASSERT_TRUE(waitUntil([&] { return countries->visibleRows().size() == 3; }));
  EXPECT_FALSE(countries->skeleton()->isVisibleTo(countries));
  EXPECT_FALSE(group(FilterGroupKey::location)->facetList("city"));

  // A ticked country is stored at once; the pools follow 0.12 s later.
  const qsizetype before = searches();
  // Searches and pool loads are compared with their numbers before the click, so whatever opening
  // the panel has sent doesn't matter.
  const qsizetype poolsBefore = poolLoads();
  clickRow(countries, "country2");
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(search()[QStringLiteral("country")], QStringLiteral("country2"));
  // The ticked row moves to the front at once, by the same rule as in FacetRows.
  EXPECT_EQ(countries->visibleRows().first().value, QStringLiteral("country2"));
  pass(120ms);
  ASSERT_TRUE(waitUntil([&] { return poolLoads() == poolsBefore + 1; }));

  // Instagram: the open lists ask again for it, State goes and City comes.
  store().pick(QStringLiteral("instagram"));
  settle();
  ASSERT_TRUE(waitUntil([&] { return facetAsks("country") == 2 && facetAsks("city") == 1; }));
  drain();
  EXPECT_EQ(facetAsks("country"), 2);
  // State stays at the one request from before, since its list is gone under the new source and
  // must not ask again.
  EXPECT_EQ(facetAsks("state"), 1);
  EXPECT_EQ(facetAsks("city"), 1);
  EXPECT_EQ(lastQuery(facetsPath).queryItemValue(QStringLiteral("source")),
            QStringLiteral("instagram"));
  EXPECT_FALSE(group(FilterGroupKey::location)->facetList("state"));
  EXPECT_TRUE(group(FilterGroupKey::location)->facetList("city"));
}

TEST_F(FacetListTest, TypingWaitsForAPauseAndTheSameQueryAgainSendsNothing) {
  open(searchOf({{"source", "linkedin"}}));
  serveFacets();
  openGroup(FilterGroupKey::title);
  FacetList *titles = group(FilterGroupKey::title)->facetList("title");
  ASSERT_TRUE(titles);
  ASSERT_TRUE(waitUntil([&] { return titles->visibleRows().size() == 3; }));
  // Taken after the first load has filled the list, so that only requests caused by typing are
  // counted below.
  const qsizetype before = facetAsks("title");
  titles->searchField()->editor()->setFocus();
  // After the loop the first key is 300 ms old and the last one 100 ms. No request has gone out,
  // so each key must start the pause anew; otherwise "f" alone would have been asked for.
  for (const char *key : {"f", "o", "u"}) {
    QTest::keyClicks(titles->searchField()->editor(), QString::fromLatin1(key));
    pass(100ms);
  }
  drain();
  EXPECT_EQ(facetAsks("title"), before);
  pass(250ms);
  ASSERT_TRUE(waitUntil([&] { return facetAsks("title") == before + 1; }));
  EXPECT_EQ(lastQuery(facetsPath).queryItemValue(QStringLiteral("q")), QStringLiteral("fou"));
  ASSERT_TRUE(waitUntil([&] { return titles->visibleRows().value(0).value == "title1fou"; }));
  // The add row offers the typed title; Return adds it as typed.
  ASSERT_TRUE(titles->addRow()->isVisibleTo(titles));
  EXPECT_EQ(titles->addRow()->accessibleName(), QString::fromUtf8("Add “fou”"));

  // Away and back to the same text: the cache answers.
  QTest::keyClick(titles->searchField()->editor(), Qt::Key_Backspace);
  pass(250ms);
  QTest::keyClicks(titles->searchField()->editor(), QStringLiteral("u"));
  pass(250ms);
  drain();
  // The two requests are the one for "fou" and the one for "fo" after Backspace. Typing the "u"
  // again adds no third.
  EXPECT_EQ(facetAsks("title"), before + 2);

  const qsizetype searchesBefore = searches();
  // Selecting the text makes the next keys replace "fou" instead of extending it.
  titles->searchField()->editor()->selectAll();
  QTest::keyClicks(titles->searchField()->editor(), QStringLiteral("C++"));
  // Return follows the typing without a pause, so adding the text doesn't depend on an answer for
  // it.
  QTest::keyClick(titles->searchField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return searches() == searchesBefore + 1; }));
  EXPECT_EQ(search()[QStringLiteral("title")], QStringLiteral("C++"));
  // An encoded plus sign stays as %2B in the default decoding, so the comparison needs the fully
  // decoded value.
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded),
            QStringLiteral("C++"));
  EXPECT_EQ(titles->searchField()->text(), QString());
  // Include and exclude keys never touch each other.
  EXPECT_FALSE(search().values.contains(QStringLiteral("xtitle")));
}

TEST_F(FacetListTest, AFailedFirstLoadLeavesTheChosenRowsAndNoSkeleton) {
  open(searchOf({{"source", "linkedin"}, {"title", "founder"}}));
  server.on("GET", facetsPath).reply(500);
  openGroup(FilterGroupKey::title);
  FacetList *titles = group(FilterGroupKey::title)->facetList("title");
  ASSERT_TRUE(titles);
  // A failed answer counts as loaded too, which ends the wait here and takes the skeleton away.
  ASSERT_TRUE(waitUntil([&] { return titles->isLoaded(); }));
  EXPECT_FALSE(titles->skeleton()->isVisibleTo(titles));
  EXPECT_EQ(valuesOf(titles->visibleRows()), (QStringList{"founder"}));
}

// Two answers for one list arrive in the wrong order: the unfiltered one is held back while the
// one for "soft" comes through.
TEST_F(FacetListTest, ASlowFirstLoadDoesNotReplaceTheRowsOfANewerSearch) {
  open(searchOf({{"source", "linkedin"}}));
  serveFacets(QStringLiteral("industry"));
  openGroup(FilterGroupKey::industry);
  FacetList *industries = group(FilterGroupKey::industry)->facetList("industry");
  ASSERT_TRUE(industries);
  // The typing must not begin before the first request is held, or there would be no older answer
  // to arrive late.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() >= 1; }));
  EXPECT_TRUE(industries->skeleton()->isVisibleTo(industries));
  industries->searchField()->editor()->setFocus();
  QTest::keyClicks(industries->searchField()->editor(), QStringLiteral("soft"));
  pass(250ms);
  ASSERT_TRUE(waitUntil([&] { return industries->visibleRows().size() == 3; }));
  EXPECT_EQ(industries->visibleRows().first().value, QStringLiteral("industry1soft"));
  // Labels are shown in title case.
  EXPECT_EQ(industries->shownLabel({"x", "software tools", 1}), QStringLiteral("Software Tools"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return industries->isLoaded(); }));
  // The late answer has to be worked through before the rows are read again, as only then could it
  // have replaced them.
  drain();
  EXPECT_EQ(industries->visibleRows().first().value, QStringLiteral("industry1soft"));
}

TEST_F(FacetListTest, ClosingAGroupDuringAHeldAnswerIsClean) {
  open(searchOf({{"source", "linkedin"}}));
  server.on("GET", facetsPath).hold();
  openGroup(FilterGroupKey::location);
  // Opening location asks for countries and states, so two held answers mean that both lists are
  // waiting.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() >= 2; }));
  group(FilterGroupKey::location)->toggle();
  settle();
  // Closing drops the body, so the held answers come back when the lists that asked for them are
  // no longer there. Getting through the drain is the result; nothing is compared after it.
  EXPECT_FALSE(group(FilterGroupKey::location)->body());
  server.releaseAll();
  drain();
}

TEST_F(FacetListTest, StoredExclusionsRevealTheirBoxesAndFixedListsTakeTheirOwn) {
  open(searchOf({{"source", "all"}, {"xcity", "leeds"}}));
  serveFacets();
  openGroup(FilterGroupKey::location);
  ExcludeReveal *cities = nullptr;
  // The group can hold several exclude boxes, so the one for cities is found by its key. Without a
  // match the pointer stays null and the assertion stops the test.
  for (ExcludeReveal *reveal : group(FilterGroupKey::location)->findChildren<ExcludeReveal *>()) {
    if (reveal->key() == QLatin1String("xcity")) {
      cities = reveal;
    }
  }
  ASSERT_TRUE(cities);
  EXPECT_TRUE(cities->isRevealed());
  EXPECT_EQ(cities->linkText(), QStringLiteral("Exclude cities"));
  auto *excluded = qobject_cast<FacetList *>(cities->field());
  ASSERT_TRUE(excluded);
  EXPECT_EQ(excluded->visibleRows().first().value, QStringLiteral("leeds"));
  // The value stays in lower case as stored, and only the label is put in title case.
  EXPECT_EQ(excluded->shownLabel(excluded->visibleRows().first()), QStringLiteral("Leeds"));

  // Unticking the last excluded city removes the key; the box folds.
  clickRow(excluded, "leeds");
  settle();
  EXPECT_FALSE(search().values.contains(QStringLiteral("xcity")));
  EXPECT_FALSE(cities->isRevealed());

  // The tech list holds the 19 names and takes a typed one; funding takes only its rounds.
  store().pick(QStringLiteral("linkedin"));
  openGroup(FilterGroupKey::tech);
  FacetList *tech = group(FilterGroupKey::tech)->facetList("tech");
  ASSERT_TRUE(tech);
  EXPECT_EQ(tech->state().items.size(), 19);
  tech->searchField()->editor()->setFocus();
  QTest::keyClicks(tech->searchField()->editor(), QStringLiteral("Webflow"));
  QTest::keyClick(tech->searchField()->editor(), Qt::Key_Return);
  settle();
  EXPECT_EQ(search()[QStringLiteral("tech")], QStringLiteral("Webflow"));
  openGroup(FilterGroupKey::company);
  FacetList *funding = group(FilterGroupKey::company)->facetList("funding");
  ASSERT_TRUE(funding);
  EXPECT_EQ(funding->state().items.size(), 17);
  // The funding list may come without a search box, and then there is nothing to type into. The
  // two expectations below hold either way.
  if (VtoTextField *box = funding->searchField()) {
    box->editor()->setFocus();
    QTest::keyClicks(box->editor(), QStringLiteral("zzz"));
    QTest::keyClick(box->editor(), Qt::Key_Return);
    settle();
  }
  // Return in a list without custom values could pick a visible row, so the typed text is one that
  // must match no funding round.
  EXPECT_FALSE(search().values.contains(QStringLiteral("funding")));
  EXPECT_FALSE(funding->addRow()->isVisibleTo(funding));
}

TEST_F(FacetListTest, RowsAreReadAsTickedChildrenAndTheStoredListWritesNothing) {
  // Served first: the column opens the group holding a value as it comes on screen.
  serveFacets();
  open(searchOf({{"source", "linkedin"}, {"title", "founder"}}));
  openGroup(FilterGroupKey::title);
  FacetList *titles = group(FilterGroupKey::title)->facetList("title");
  ASSERT_TRUE(titles);
  // Four rows are the chosen "founder" and the three served ones.
  ASSERT_TRUE(waitUntil([&] { return titles->visibleRows().size() == 4; }));
  QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(titles->rowsView());
  ASSERT_TRUE(rows);
  // The count is asserted before the children are used, as the lines below rely on the first two
  // being there.
  ASSERT_EQ(rows->childCount(), 4);
  EXPECT_EQ(rows->child(0)->text(QAccessible::Name), QStringLiteral("founder"));
  EXPECT_TRUE(rows->child(0)->state().checked);
  EXPECT_FALSE(rows->child(1)->state().checked);

  // Writing the list the search holds already sends nothing and reloads no pools.
  const qsizetype before = searches();
  const qsizetype poolsBefore = poolLoads();
  FilterGroupView::setList(&store(), QStringLiteral("title"), {QStringLiteral("founder")});
  // 200 ms is longer than the 120 ms after which a changed choice reloads the pools, so a reload
  // would have shown by now.
  pass(200ms);
  drain();
  EXPECT_EQ(searches(), before);
  EXPECT_EQ(poolLoads(), poolsBefore);
}

} // namespace facetlisttest
} // namespace vto::test
