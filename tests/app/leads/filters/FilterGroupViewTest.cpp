/*
 * Clicks through the groups of the lead filter column and checks the stored search, the requests
 * that follow and what each group then shows. The toggle rule and a single tick row are tested
 * alone first; the remaining tests share a fixture that opens the panel and finds rows by list and
 * option name. Requests are counted against a number taken before the click and then waited for,
 * because they arrive through the event loop. Widgets are read after a settle() or a wait, so that
 * they have had time to follow the search.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/ChoiceList.h"
#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/FilterChip.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/TickRow.h"

#include "design/controls/VtoControl.h"
#include "overlays/menus/TooltipModifier.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

namespace vto::test {
namespace filtergroupviewtest {

using namespace std::chrono_literals;

// An absent value goes to the end, so the list records the order of ticking: toggling "1" onto
// {"3"} gives {"3", "1"}. A present value is removed wherever it stands. In the last row both
// "google" entries go in one call, so one click is enough to switch off a value that was stored
// twice.
TEST(ChoiceList, TogglesInTickOrderAndDropsEveryEqualEntry) {
  struct Row {
    QList<QString> values;
    const char *key;
    QList<QString> result;
  };
  const std::vector<Row> rows{
      {{}, "3", {"3"}},
      {{"3"}, "1", {"3", "1"}},
      {{"3", "1"}, "3", {"1"}},
      {{"google", "yahoo", "google"}, "google", {"yahoo"}},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(ChoiceList::toggle(row.values, QString::fromLatin1(row.key)), row.result) << row.key;
  }
}

class TickRowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

// 12345 is shortened to 12.3K while 999 stays whole. A count of zero and an unknown count both
// give no text at all, so a row shows no difference between them.
TEST_F(TickRowTest, ShowsCountsOfOneOrMoreAndCutsLongLabels) {
  EXPECT_EQ(TickRow(QStringLiteral("Google"), 12345, false).countText(), QStringLiteral("12.3K"));
  EXPECT_EQ(TickRow(QStringLiteral("Google"), 999, false).countText(), QStringLiteral("999"));
  EXPECT_FALSE(TickRow(QStringLiteral("Google"), 0, false).countText());
  EXPECT_FALSE(TickRow(QStringLiteral("Google"), std::nullopt, false).countText());
  TickRow row(QStringLiteral("A provider with a name far too long for the filter column"), 5, true);
  // The label is cut to fit the row's width, so the row needs a size before shownLabel() is read.
  // 0x2026 is the single ellipsis character, not three dots.
  row.resize(200, int(TickRow::rowHeight));
  EXPECT_TRUE(row.shownLabel().endsWith(QChar(0x2026)));
  EXPECT_EQ(row.height(), int(TickRow::rowHeight));
}

// The helpers reach the groups through the panel, which exists only after open(), so each test
// calls that first. search() asks the results again on each call and so gives the search as it
// stands at that moment.
class FilterGroupViewTest : public FilterPanelFixture {
protected:
  FilterGroupView *group(FilterGroupKey key) const { return panel->column()->groupSlot(key); }
  const LeadSearch &search() const { return results().search(); }
  // Clicks the header only when the group is closed, so a group that is already open stays open.
  // The settle() gives the group time to build its body before a test looks for rows in it.
  void openGroup(FilterGroupKey key) {
    if (!group(key)->isOpen()) {
      group(key)->header()->click();
    }
    settle();
  }
  // Rows are matched by object name, which holds the stored value such as "google", not the label
  // on screen. The result is null when no row has that name. Tests look the row up again for each
  // use instead of keeping the pointer across an edit.
  TickRow *tick(FilterGroupKey key, const QString &list, const QString &option) {
    ChoiceList *choices = group(key)->choiceList(list);
    EXPECT_TRUE(choices) << list.toStdString();
    for (TickRow *row : choices->rows()) {
      if (row->objectName() == option) {
        return row;
      }
    }
    return nullptr;
  }
  // Sends the enter event straight to the widget, so the result doesn't depend on where the real
  // pointer is. No leave event follows, so the widget goes on counting as hovered.
  static void hover(QWidget *widget) {
    QEnterEvent enter(QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)),
                      widget->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(widget, &enter);
  }
};

TEST_F(FilterGroupViewTest, ATickSendsTheSearchAtOnceAndThePoolsAfter) {
  open();
  openGroup(FilterGroupKey::email);
  const qsizetype before = searches();
  const qsizetype poolsBefore = poolLoads();
  tick(FilterGroupKey::email, "esp", "google")->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(search()[QStringLiteral("esp")], QStringLiteral("google"));
  EXPECT_TRUE(tick(FilterGroupKey::email, "esp", "google")->isOn());
  // drain() lets real time go by but doesn't move the manual clock. An unchanged count therefore
  // shows that the pool load is waiting for that clock, not that its request is merely slow to
  // arrive.
  drain();
  EXPECT_EQ(poolLoads(), poolsBefore);
  pass(120ms);
  ASSERT_TRUE(waitUntil([&] { return poolLoads() == poolsBefore + 1; }));

  // The same provider excluded too: both keys hold it.
  group(FilterGroupKey::email)->findChildren<ExcludeReveal *>().first()->link()->click();
  settle();
  tick(FilterGroupKey::email, "xesp", "google")->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 2; }));
  // Comparing the whole map also proves that no other key was written on the way.
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"esp", "google"}, {"xesp", "google"}}));

  // Unticking the last provider drops the key; the exclusion stays.
  tick(FilterGroupKey::email, "esp", "google")->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 3; }));
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"xesp", "google"}}));
}

// The stored value goes from "later" to "any" to "none" and then away. Each click on another row
// replaces the value instead of joining it with a bar, and a click on the row that is on removes
// the key.
TEST_F(FilterGroupViewTest, CampaignIsOneChoiceThatClearsOnItsOwnRow) {
  open(searchOf({{"campaign", "later"}}));
  openGroup(FilterGroupKey::lists);
  // "later" belongs to neither of these two rows, so both start off although the key has a value.
  EXPECT_FALSE(tick(FilterGroupKey::lists, "campaign", "any")->isOn());
  EXPECT_FALSE(tick(FilterGroupKey::lists, "campaign", "none")->isOn());
  tick(FilterGroupKey::lists, "campaign", "any")->click();
  settle();
  EXPECT_EQ(search()[QStringLiteral("campaign")], QStringLiteral("any"));
  tick(FilterGroupKey::lists, "campaign", "none")->click();
  settle();
  EXPECT_EQ(search()[QStringLiteral("campaign")], QStringLiteral("none"));
  EXPECT_FALSE(tick(FilterGroupKey::lists, "campaign", "any")->isOn());
  EXPECT_TRUE(tick(FilterGroupKey::lists, "campaign", "none")->isOn());
  tick(FilterGroupKey::lists, "campaign", "none")->click();
  settle();
  EXPECT_FALSE(search().values.contains(QStringLiteral("campaign")));
}

// Four of the five keys belong to the email group, two of them as exclusions. "country" belongs to
// another group and has to survive the clearing.
TEST_F(FilterGroupViewTest, ClearingAGroupTakesItsKeysOnlyAndLeavesItOpen) {
  open(searchOf({{"esp", "google"},
                 {"verification", "ok"},
                 {"xesp", "yahoo"},
                 {"xverification", "invalid"},
                 {"country", "France"}}));
  openGroup(FilterGroupKey::email);
  FilterGroupView *email = group(FilterGroupKey::email);
  EXPECT_FALSE(email->clearButton()->isVisibleTo(email));
  hover(email->header());
  settle();
  ASSERT_TRUE(email->clearButton()->isVisibleTo(email));
  EXPECT_EQ(TooltipModifier::of(email->clearButton())->text(), QStringLiteral("Clear email"));
  const qsizetype before = searches();
  email->clearButton()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  // All four keys are already gone when the first new search is counted, so that request carries
  // the cleared state and not a half-way one.
  EXPECT_EQ(search().values, (QMap<QString, QString>{{"country", "France"}}));
  EXPECT_TRUE(email->isOpen());
  settle();
  // The header is still hovered here, since no leave event was sent. The button hides because the
  // group has nothing left to clear.
  EXPECT_FALSE(email->clearButton()->isVisibleTo(email));
}

TEST_F(FilterGroupViewTest, AClosedGroupShowsItsChipsWithNotForExclusions) {
  open(searchOf({{"esp", "google"}, {"xverification", "invalid|catch_all"}}));
  // Emptying the stored set closes the groups, and only a closed group shows chips.
  store().setOpenGroups({});
  settle();
  FilterGroupView *email = group(FilterGroupKey::email);
  ASSERT_TRUE(email->chipsRow());
  QStringList chips;
  for (FilterChip *chip : email->chipsRow()->findChildren<FilterChip *>()) {
    // A chip without a prefix is written with "-", which keeps it apart from a chip whose prefix
    // is an empty text. The value "invalid|catch_all" is split at the bar into two chips, each
    // with its own "Not".
    chips << chip->prefix().value_or(QStringLiteral("-")) + QLatin1Char(' ') + chip->text();
  }
  EXPECT_EQ(chips, (QStringList{"- Google", "Not Invalid", "Not Catch-all"}));
  const qsizetype before = searches();
  // Index 1 is the "Not Invalid" chip. Closing it takes only "invalid" out of the joined value and
  // leaves "catch_all" under the same key.
  email->chipsRow()->findChildren<FilterChip *>()[1]->closeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(search()[QStringLiteral("xverification")], QStringLiteral("catch_all"));

  // Open, the group shows its fields and no chips; twice toggled, the set is as it was.
  email->toggle();
  settle();
  EXPECT_FALSE(email->chipsRow());
  EXPECT_TRUE(email->body());
  email->toggle();
  settle();
  EXPECT_TRUE(store().openGroups().isEmpty());
  EXPECT_TRUE(email->chipsRow());
}

TEST_F(FilterGroupViewTest, AStoredExclusionRevealsItsBoxWhichFoldsWithItsLastValue) {
  open(searchOf({{"xverification", "invalid"}}));
  openGroup(FilterGroupKey::email);
  // The exclusion list can be reached without clicking its link, because the key already holds a
  // value when the group opens.
  ASSERT_TRUE(tick(FilterGroupKey::email, "xverification", "invalid"));
  EXPECT_TRUE(tick(FilterGroupKey::email, "xverification", "invalid")->isOn());
  tick(FilterGroupKey::email, "xverification", "invalid")->click();
  settle();
  EXPECT_FALSE(search().values.contains(QStringLiteral("xverification")));
  // There is one reveal for the providers and one for verification, in that order, so index 1 is
  // the one under test. The same pointers are used again after the edits below.
  const QList<ExcludeReveal *> reveals =
      group(FilterGroupKey::email)->findChildren<ExcludeReveal *>();
  ASSERT_EQ(reveals.size(), 2);
  EXPECT_FALSE(reveals[1]->isRevealed());
  // Opened with the link, it stays when emptied.
  reveals[1]->link()->click();
  settle();
  tick(FilterGroupKey::email, "xverification", "unknown")->click();
  settle();
  tick(FilterGroupKey::email, "xverification", "unknown")->click();
  settle();
  EXPECT_TRUE(reveals[1]->isRevealed());
}

TEST_F(FilterGroupViewTest, HeaderTitlesBadgesAndTooltipsFollowTheDatabase) {
  LeadSearch many = searchOf({{"source", "instagram"}});
  QStringList cities;
  // 1234 values are enough to need a thousands separator. Joined with bars they are stored as one
  // text, and the group's count has to split it again.
  for (int i = 0; i < 1234; ++i) {
    cities << QStringLiteral("city %1").arg(i);
  }
  many.values.insert(QStringLiteral("city"), cities.join(QLatin1Char('|')));
  open(many);
  FilterGroupView *industry = group(FilterGroupKey::industry);
  EXPECT_EQ(industry->header()->accessibleName(), QStringLiteral("Category"));
  EXPECT_EQ(TooltipModifier::of(industry->clearButton())->text(), QStringLiteral("Clear category"));
  // Hovering alone doesn't bring out the clear button: this group has no values, so it stays
  // hidden.
  hover(industry->header());
  settle();
  EXPECT_FALSE(industry->clearButton()->isVisibleTo(industry));
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::location, search()), 1234);
  EXPECT_EQ(Format::num(1234), QStringLiteral("1,234"));
  store().pick(QStringLiteral("linkedin"));
  settle();
  // The title group is asserted before its button is used, so a missing group ends the test here
  // instead of dereferencing null.
  ASSERT_TRUE(group(FilterGroupKey::title));
  EXPECT_EQ(TooltipModifier::of(group(FilterGroupKey::title)->clearButton())->text(),
            QStringLiteral("Clear job title"));
}

} // namespace filtergroupviewtest
} // namespace vto::test
