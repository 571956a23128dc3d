/*
 * Checks the row of template cards above the roadmap list: loading state, wrapping, the line of
 * figures on a card, the badge, the menu and the hover effect. `openWith` loads rows and templates
 * into the page, and the tests then read the cards' geometry and texts or act through the mouse
 * and the overlay model. Account counts come from joining the rows to the templates by id, so
 * changing the held rows changes the cards. Cards may be rebuilt when their content changes, so
 * they are fetched anew through `card` after each such step.
 */
#include "TemplatesFixture.h"

#include "rampup/RampupStrip.h"

#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "overlays/menus/VtoMenuButton.h"
#include "overlays/widgets/TileGrid.h"

namespace vto::test {
namespace templatecardstest {

class TemplateCardsTest : public TemplatesFixture {
protected:
  // Only "t1" is a default template, which is why its menu differs from the others'.
  QList<RoadmapTemplate> four() const {
    return {templateOf("t1", "Google Workspace", true, QStringLiteral("google")),
            templateOf("t2", "Cold outreach"), templateOf("t3", "Slow and steady"),
            templateOf("t4", "Partners")};
  }
  // The cards' top edges in the row, in order.
  QList<int> tops() const {
    // Cards on the same line share a top edge, so comparing neighbours shows where the grid wraps.
    QList<int> out;
    for (TemplateCard *card : row()->cards()) {
      out << card->geometry().top();
    }
    return out;
  }
};

TEST(TemplateCard, TheBadgeNamesTheProviderOfADefaultNotNamedAfterIt) {
  struct Row {
    const char *name;
    RoadmapTemplate roadmapTemplate;
    std::optional<QString> badge;
  };
  const QList<Row> rows{
      {"default named after its provider",
       templateOf("t1", "Microsoft 365 \u00b7 28 days", true, QStringLiteral("microsoft")),
       std::nullopt},
      {"default with another name", templateOf("t2", "Outlook first", true, "microsoft"),
       QStringLiteral("Microsoft 365")},
      {"not a default", templateOf("t3", "Outlook first", false, "microsoft"), std::nullopt},
      {"an unknown provider", templateOf("t4", "Zoho", true, "zoho"),
       QStringLiteral("Any provider")},
      {"no provider", templateOf("t5", "Any", true), QStringLiteral("Any provider")},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(TemplateCard::badgeText(row.roadmapTemplate), row.badge) << row.name;
  }
}

TEST_P(TemplateCardsTest, PlaceholdersWhileTheFirstLoadRunsThenNoRowWithoutTemplates) {
  signedIn();
  serveRows({rampupRow("a")});
  // Held before the page opens, so the first load is certain to be still running when the
  // placeholders are checked.
  server.on("GET", templatesPath).json(200, templatePageJson({})).hold();
  serveList({});
  openPage({}, Role::owner, QSize(1320, 860), false);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_EQ(row()->shown(), TemplatesRow::Shown::placeholders);
  EXPECT_TRUE(row()->isVisible());
  EXPECT_EQ(row()->findChildren<SkeletonLine *>().size(), 6);
  shoot(QStringLiteral("templates-loading"));
  server.releaseAll();
  // A loaded but empty list is not null; that difference separates "nothing to show" from "still
  // loading".
  ASSERT_TRUE(waitUntil([&] { return rampup().templates().value() != nullptr; }));
  settle();
  EXPECT_EQ(row()->shown(), TemplatesRow::Shown::nothing);
  EXPECT_FALSE(row()->isVisible());
  // `QRect::bottom` is top plus height minus 1, hence the extra 1. A strip at top 0 with height
  // 100 has bottom 99, so the filter must start at 116, a gap of 16.
  EXPECT_EQ(page->strip()->geometry().bottom() + 16 + 1, page->filter()->geometry().top())
      << "the row takes no room";
}

TEST_P(TemplateCardsTest, FourTemplatesWrapToTheWidth) {
  openWith({rampupRow("a"), rampupRow("b")}, four());
  ASSERT_EQ(row()->cards().size(), 4);
  EXPECT_EQ(row()->grid()->maxColumns(), 3);
  EXPECT_EQ(row()->grid()->minWidth(), 280);
  EXPECT_FALSE(row()->grid()->even());
  QList<int> at = tops();
  EXPECT_EQ(at[0], at[1]);
  EXPECT_EQ(at[1], at[2]);
  EXPECT_GT(at[3], at[2]) << "three on the first line, one on the second";
  // Both rows run "t1" by default, so the first card counts 2 accounts.
  EXPECT_EQ(card(0)->metaLine()->text(), QStringLiteral("2 accounts \u00b7 28 days \u00b7 warm-up "
                                                        "to 20 a day \u00b7 campaign to 40 a day"));
  // A default already named after its provider, so no badge.
  EXPECT_EQ(card(0)->badge(), nullptr);
  shoot(QStringLiteral("templates-1320"));

  // A reload that changes nothing on the cards keeps them; one that moves an account redraws.
  TemplateCard *first = card(0);
  holdRows({rampupRow("a"), rampupRow("b")});
  settle();
  // The same pointer means the card was kept and not rebuilt with equal content.
  EXPECT_EQ(card(0), first);
  holdRows({rampupRow("a")});
  settle();
  // The first nine characters are exactly "1 account"; with two accounts they would start with 2.
  EXPECT_EQ(card(0)->metaLine()->text().left(9), QStringLiteral("1 account"));

  // At 700 wide, three columns of 280 would need 840, so two remain. At 560, two columns would use
  // up the whole width before any gap, so the cards stack.
  window->resize(700, 860);
  settle();
  at = tops();
  EXPECT_EQ(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);
  EXPECT_EQ(at[2], at[3]) << "two columns of 280 fit";
  shoot(QStringLiteral("templates-700"));

  window->resize(560, 860);
  settle();
  at = tops();
  EXPECT_LT(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);
  EXPECT_LT(at[2], at[3]) << "one card per line";
}

TEST_P(TemplateCardsTest, OneAccountOneDayAndNoStagesInTheMetaLine) {
  RoadmapTemplate oneDay = templateOf("t1", "Sprint");
  // The line shows the upper end of a range: {2, 3} gives "warm-up to 3" and {0, 0} gives
  // "campaign to 0".
  oneDay.stages = {
      RoadmapStage{QStringLiteral("warmup"), QStringLiteral("Warm-up only"), 1, {2, 3}, {0, 0}}};
  oneDay.length = 1;
  RoadmapTemplate none = templateOf("t2", "Blank");
  // Without stages there is no highest value to take, and both figures fall back to 0. Zero takes
  // the plural, as in "0 days".
  none.stages.clear();
  none.length = 0;
  openWith({rampupRow("a")}, {oneDay, none});
  EXPECT_EQ(card(0)->metaLine()->text(), QStringLiteral("1 account \u00b7 1 day \u00b7 warm-up "
                                                        "to 3 a day \u00b7 campaign to 0 a day"));
  EXPECT_EQ(card(1)->metaLine()->text(), QStringLiteral("0 accounts \u00b7 0 days \u00b7 warm-up "
                                                        "to 0 a day \u00b7 campaign to 0 a day"));
}

TEST_P(TemplateCardsTest, AViewerGetsNoMenuAndNoHeaderActionsButTheClickStillOpens) {
  openWith({rampupRow("a")}, four(), Role::viewer);
  EXPECT_EQ(card(1)->menuButton(), nullptr);
  EXPECT_FALSE(page->headerActions()->isVisible());
  // Set to the opposite value first, so the 1 checked below can only come from the click.
  model->router()->setDirection(-1);
  QTest::mouseClick(card(1), Qt::LeftButton, {}, QPoint(20, 20));
  settle();
  EXPECT_EQ(model->router()->rampupTemplate(), std::optional<QString>(QStringLiteral("t2")));
  EXPECT_EQ(model->router()->direction(), 1);
}

TEST_P(TemplateCardsTest, TheMenuHasThreeOrFiveEntriesAndArchiveGoesAtOnceWithUndo) {
  openWith({rampupRow("a")}, four());
  EXPECT_TRUE(page->headerActions()->isVisible());
  EXPECT_EQ(page->archiveButton()->accessibleName(), QStringLiteral("Archived templates"));
  EXPECT_EQ(page->newTemplateButton()->title(), QStringLiteral("New template"));

  ASSERT_NE(card(0)->menuButton(), nullptr);
  QTest::mouseClick(card(0)->menuButton(), Qt::LeftButton);
  settle();
  // The default template offers no Archive; the next card, which is no default, adds a separator
  // and that entry.
  EXPECT_EQ(menuLabels(), (QStringList{"Open", "Edit schedule", "Rename"}));
  EXPECT_FALSE(model->router()->rampupTemplate()) << "the menu only opens";
  model->overlays()->closeMenu();
  settle();

  QTest::mouseClick(card(1)->menuButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(menuLabels(), (QStringList{"Open", "Edit schedule", "Rename", "-", "Archive"}));
  EXPECT_TRUE(model->overlays()->menu()->items.last().danger);
  shoot(QStringLiteral("templates-menu"));
  // The action is copied out because closing the menu may destroy the entry that owns it.
  const std::function<void()> archive = model->overlays()->menu()->items.last().action;
  model->overlays()->closeMenu();

  // The held answer lets the test see the card vanish while the service has not yet replied.
  server.on("DELETE", templatesPath + "/t2").reply(204).hold().once();
  archive();
  settle();
  EXPECT_EQ(templateIds(), (QStringList{"t1", "t3", "t4"})) << "gone before the answer";
  EXPECT_EQ(row()->cards().size(), 3);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !model->toasts()->toasts().isEmpty(); }));
  const Toasts::Toast toast = model->toasts()->toasts().constLast();
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, std::optional<QString>(QStringLiteral("Undo")));
  // Undo is a request of its own, and the template comes back into the list from its answer.
  server.on("POST", templatesPath + "/t2/restore")
      .json(200, templateOf("t2", "Cold outreach").toJson());
  toast.action();
  ASSERT_TRUE(waitUntil([&] { return templateIds().contains(QStringLiteral("t2")); }));
  settle();
  EXPECT_EQ(row()->cards().size(), 4);
}

TEST_P(TemplateCardsTest, TheMenuRenamesAndEditsTheSchedule) {
  openWith({rampupRow("a")}, four());
  QTest::mouseClick(card(1)->menuButton(), Qt::LeftButton);
  settle();
  // Entry 2 is Rename and entry 1, used further down, is Edit schedule, counted from 0 in the
  // order the menu test lists. The action runs while the menu is open, so the modal it opens has
  // to survive the menu's closing.
  model->overlays()->menu()->items.at(2).action();
  model->overlays()->closeMenu();
  settle();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Rename template"));
  EXPECT_EQ(model->overlays()->modal()->width, 420);
  model->overlays()->dismiss();

  QTest::mouseClick(card(1)->menuButton(), Qt::LeftButton);
  settle();
  model->overlays()->menu()->items.at(1).action();
  model->overlays()->closeMenu();
  settle();
  ASSERT_TRUE(model->overlays()->modal());
  // The width tells this modal from the rename one, which is 420 wide.
  EXPECT_EQ(model->overlays()->modal()->width, 720);

  // Hovering scales the surface up by its small step.
  model->overlays()->dismiss();
  settle();
  EXPECT_DOUBLE_EQ(card(2)->scale(), 1);
  // The enter event is sent straight to the card, so the result does not depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QCoreApplication::sendEvent(card(2), &enter);
  settle();
  EXPECT_DOUBLE_EQ(card(2)->scale(), TemplateCard::hoverScale);
  shoot(QStringLiteral("templates-hover"));
}

// Covers the `TEST_P` cases only; the badge test above stays outside this suite.
INSTANTIATE_TEST_SUITE_P(Schemes, TemplateCardsTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "Dark" : "Light";
                         });

} // namespace templatecardstest
} // namespace vto::test
