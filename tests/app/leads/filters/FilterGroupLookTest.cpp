/*
 * Brings groups of the filter column into states worth looking at and saves a picture of each,
 * once in the light and once in the dark scheme. A test opens the panel with a search, opens
 * groups through the store, then types, hovers or waits for answers before it saves. Expectations
 * beside the pictures check what can be measured, such as parts that overlap, a shortened label or
 * the number of rows.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/FacetList.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/FollowersFilter.h"
#include "leads/filters/TickRow.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoTextField.h"

#include "support/LookChecks.h"

#include <QEnterEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vto::test {
namespace filtergrouplooktest {

// Pictures of the groups' fields in both schemes.
class FilterGroupLookTest : public ThemedPanelFixture {
protected:
  // Opens groups by name through the store rather than by clicking headers. The settle at the end
  // matters, as callers reach into the group bodies right away.
  void openWithGroups(const LeadSearch &search, const QSet<QString> &groups, int height = 1000) {
    openThemed(search, height);
    store().setOpenGroups(groups);
    settle();
  }
  FilterGroupView *group(FilterGroupKey key) const { return panel->column()->groupSlot(key); }
};

TEST_P(FilterGroupLookTest, FollowersAndMoreOpenWithAMessage) {
  openWithGroups(searchOf({{"followersMin", "10000"}, {"hasPhone", "1"}, {"domain", "acme.com"}}),
                 {QStringLiteral("followers"), QStringLiteral("more")});
  auto *followers = group(FilterGroupKey::followers)->body()->findChild<FollowersFilter *>();
  ASSERT_TRUE(followers);
  followers->maxField()->editor()->setFocus();
  // A lone letter is no number, so the picture shows the upper bound in the middle of a faulty
  // entry.
  QTest::keyClicks(followers->maxField()->editor(), QStringLiteral("k"));
  save(QStringLiteral("followers-more"));
  // Nothing cut in the column; both groups show their bodies under their headers, and the
  // bounds and the presets stand apart inside the followers group.
  EXPECT_TRUE(laidOut(ground.get()));
  for (const FilterGroupKey key : {FilterGroupKey::followers, FilterGroupKey::more}) {
    const FilterGroupView *view = group(key);
    EXPECT_TRUE(view->body()->isVisibleTo(view));
    EXPECT_TRUE(apart({view->header(), view->body()}));
  }
  // Bounds and presets go into one list, so a preset that runs into a bound is caught as well as
  // two presets that touch.
  QList<const QWidget *> parts{followers->minBox(), followers->maxBox()};
  for (const VtoButton *preset : followers->presetButtons()) {
    parts.append(preset);
  }
  EXPECT_TRUE(apart(parts));
  for (const QWidget *part : parts) {
    EXPECT_TRUE(inside(part, followers));
  }
}

TEST_P(FilterGroupLookTest, EmailAndCampaignsOpenWithALongLabelAndAHoveredHeader) {
  openWithGroups(searchOf({{"esp", "google"}, {"xverification", "catch_all"}, {"campaign", "any"}}),
                 {QStringLiteral("email"), QStringLiteral("lists")});
  FilterGroupView *email = group(FilterGroupKey::email);
  // The enter event is sent by hand, so the hover doesn't depend on where the real pointer is. No
  // leave event follows, and the header is still hovered when the picture is saved.
  QEnterEvent enter(QPointF(4, 4), email->header()->mapToGlobal(QPointF(4, 4)),
                    email->header()->mapToGlobal(QPointF(4, 4)));
  QCoreApplication::sendEvent(email->header(), &enter);
  // Adding the row to the body's layout gives it a parent, which then owns it.
  auto *longRow = new TickRow(
      QStringLiteral("A provider with a name far too long for the filter column"), 12345, true);
  email->body()->layout()->addWidget(longRow);
  settle();
  // The label is shortened to the width the layout gives it, so this is read only after settling.
  // 0x2026 is the ellipsis character.
  EXPECT_TRUE(longRow->shownLabel().endsWith(QChar(0x2026)));
  save(QStringLiteral("email-lists"));
}

TEST_P(FilterGroupLookTest, FacetGroupsOpenLoadingExpandedAndExcluding) {
  openWithGroups(searchOf({{"source", "linkedin"},
                           {"title", "founder|ceo"},
                           {"xtitle", "intern"},
                           {"tech", "HubSpot"}}),
                 {}, 1400);
  // Answers for industry are held from here on, before its group opens, which keeps that list
  // loading for the first picture.
  serveFacets(QStringLiteral("industry"));
  store().setOpenGroups(
      {QStringLiteral("title"), QStringLiteral("tech"), QStringLiteral("industry")});
  ASSERT_TRUE(waitUntil([&] {
    FacetList *titles = group(FilterGroupKey::title)->facetList(QStringLiteral("title"));
    // Five rows are the two chosen titles and three served ones. The list is looked up on every
    // try because it may not exist yet.
    return titles && titles->visibleRows().size() == 5;
  }));
  FacetList *titles = group(FilterGroupKey::title)->facetList(QStringLiteral("title"));
  titles->searchField()->editor()->setFocus();
  QTest::keyClicks(titles->searchField()->editor(), QStringLiteral("Head of growth"));
  settle();
  ASSERT_TRUE(titles->addRow()->isVisibleTo(titles));
  // The industry list still waits for its first answer: its skeleton shows.
  save(QStringLiteral("facets-title-tech-industry"));

  store().setOpenGroups({QStringLiteral("company"), QStringLiteral("location")});
  settle();
  ASSERT_TRUE(waitUntil([&] {
    FacetList *states = group(FilterGroupKey::location)->facetList(QStringLiteral("state"));
    return states && states->isLoaded();
  }));
  FacetList *funding = group(FilterGroupKey::company)->facetList(QStringLiteral("funding"));
  ASSERT_TRUE(funding);
  funding->moreButton()->click();
  settle();
  // Once expanded, the list has to show the whole funding table with nothing left behind the
  // switch.
  EXPECT_EQ(funding->visibleRows().size(), LeadWords::funding().size());
  save(QStringLiteral("facets-company-location"));
  // Lets the held industry answer go after the last picture, so no request is left waiting when
  // the test ends.
  server.releaseAll();
}

INSTANTIATE_TEST_SUITE_P(Schemes, FilterGroupLookTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // The scheme becomes part of the test name, so a failure tells which of
                           // the two runs it came from.
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace filtergrouplooktest
} // namespace vto::test
