/*
 * Pins down the navigation tables and the rules of Router's state. The table tests check raw
 * values, titles, shortcuts and feature keys of pages and settings tabs. The Router tests move
 * between pages and check what stays selected, which direction the move reports and whether
 * changed is emitted. Two of them follow the folded sidebar through the settings to a later
 * Router.
 */
#include "core/Router.h"

#include "support/SettingsFileLock.h"

#include "platform/StandardDefaults.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vto {
namespace routertest {

class RouterTest : public ::testing::Test {
protected:
  // A new Router reads this stored flag, so one left behind would start the next test with a
  // folded sidebar.
  void SetUp() override { StandardDefaults::remove(QLatin1String(Router::railKey)); }
  void TearDown() override { StandardDefaults::remove(QLatin1String(Router::railKey)); }
};

TEST(Page, RawValuesParseExactly) {
  struct Row {
    const char *raw;
    std::optional<Page> page;
  };
  const Row rows[] = {
      {"dashboard", Page::dashboard}, {"inboxSetup", Page::inboxSetup},
      {"settings", Page::settings},   {"Inbox", std::nullopt},
      {"inboxsetup", std::nullopt},   {"", std::nullopt},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(pageFromRawValue(QString::fromLatin1(row.raw)), row.page) << row.raw;
  }
  // The round trip covers allPages, so a page in that list whose raw value does not parse back
  // fails here.
  for (Page page : allPages) {
    EXPECT_EQ(pageFromRawValue(rawValue(page)), page);
  }
}

TEST(Page, KeysTitlesAndFeatureSwitches) {
  EXPECT_EQ(keyEquivalent(Page::analytics), QStringLiteral("9"));
  EXPECT_EQ(keyEquivalent(Page::leads), QStringLiteral("2"));
  EXPECT_EQ(keyEquivalent(Page::settings), QStringLiteral(","));
  EXPECT_EQ(title(Page::inboxSetup), QStringLiteral("Inbox Setup"));
  // Pages can share a switch: warmup covers both rampup and deliverability, and inboxSetup goes by
  // the key of accounts.
  EXPECT_EQ(featureKey(Page::rampup), QStringLiteral("warmup"));
  EXPECT_EQ(featureKey(Page::deliverability), QStringLiteral("warmup"));
  EXPECT_EQ(featureKey(Page::inboxSetup), QStringLiteral("accounts"));
  for (Page page : {Page::dashboard, Page::analytics, Page::settings}) {
    EXPECT_FALSE(featureKey(page)) << rawValue(page).toStdString();
  }
}

TEST(SettingsTab, ParsesTitlesAndGroups) {
  EXPECT_EQ(settingsTabFromRawValue(QStringLiteral("replyLabels")), SettingsTab::replyLabels);
  EXPECT_EQ(settingsTabFromRawValue(QStringLiteral("ReplyLabels")), std::nullopt);
  EXPECT_EQ(title(SettingsTab::clients), QStringLiteral("Client invites"));
  const auto &groups = settingsGroups();
  ASSERT_EQ(groups.size(), 4);
  QList<SettingsTab> flattened;
  QStringList titles;
  for (const auto &group : groups) {
    titles << group.title;
    flattened << group.tabs;
  }
  EXPECT_EQ(titles, (QStringList{"General", "Outreach", "Connections", "Advanced"}));
  // Read one after another, the groups must give exactly allSettingsTabs: a tab left out, listed
  // twice or out of order fails.
  EXPECT_EQ(flattened, QList<SettingsTab>(allSettingsTabs.begin(), allSettingsTabs.end()));
}

TEST_F(RouterTest, GoingToTheShownPageClosesItsDetail) {
  Router router;
  router.openCampaign(QStringLiteral("c1"));
  QSignalSpy changed(&router, &Router::changed);
  router.go(Page::campaigns);
  EXPECT_EQ(router.page(), Page::campaigns);
  EXPECT_EQ(router.campaign(), std::nullopt);
  // Closing a detail counts as a step back, so the direction is -1 although the page stays the
  // same.
  EXPECT_EQ(router.direction(), -1);
  EXPECT_EQ(changed.count(), 1);

  router.go(Page::campaigns);
  EXPECT_EQ(changed.count(), 1) << "nothing open: nothing changes, nobody is told";
}

TEST_F(RouterTest, DirectionFollowsPageOrder) {
  Router router;
  router.go(Page::inbox);
  router.go(Page::leads);
  EXPECT_EQ(router.direction(), -1);
  router.go(Page::analytics);
  // Page order is not the order of the shortcut digits: analytics has key 9 and leads has key 2,
  // yet going from analytics to leads is a move forward, +1.
  router.go(Page::leads);
  EXPECT_EQ(router.direction(), 1);
}

TEST_F(RouterTest, PageChangeClearsSelectionsButKeepsTheThread) {
  Router router;
  router.setInboxThread(QStringLiteral("t1"));
  router.openLeadList(QStringLiteral("l1"));
  router.openCampaign(QStringLiteral("c1"));
  // An opener leaves the other pages' selections alone.
  EXPECT_EQ(router.page(), Page::campaigns);
  EXPECT_EQ(router.leadList(), QStringLiteral("l1"));

  // Unlike the openers, go drops both the lead list and the campaign, whichever page they belong
  // to.
  router.go(Page::leads);
  EXPECT_EQ(router.leadList(), std::nullopt);
  EXPECT_EQ(router.campaign(), std::nullopt);
  EXPECT_EQ(router.inboxThread(), QStringLiteral("t1"));
}

TEST_F(RouterTest, OpenSettingsOnTheSettingsPageChangesOnlyTheTab) {
  Router router;
  router.go(Page::settings);
  // Noted before the call, because changing a tab on the page already shown must not count as a
  // move.
  const int direction = router.direction();
  router.openSettings(SettingsTab::features);
  EXPECT_EQ(router.settingsTab(), SettingsTab::features);
  EXPECT_EQ(router.page(), Page::settings);
  EXPECT_EQ(router.direction(), direction);
}

TEST_F(RouterTest, SidebarRailPersistsOnlyThroughToggle) {
  {
    Router router;
    EXPECT_FALSE(router.collapsed());
    router.toggleSidebar();
    EXPECT_TRUE(router.collapsed());
  }
  // This second Router shares nothing with the first but the stored flag.
  EXPECT_TRUE(Router().collapsed());
  {
    Router router;
    // The stored flag is true from the block above, so this toggle stores false. The assignment
    // after it folds just this router, and the stored value has to stay false.
    router.toggleSidebar();
    router.setCollapsed(true); // a plain assignment is not persisted
  }
  // The write may still be waiting, so it is flushed before QSettings reads the value for itself.
  StandardDefaults::flush();
  EXPECT_FALSE(QSettings().value(QLatin1String(Router::railKey)).toBool());
}

// Folding the sidebar never waits for the disk: with the settings file locked, as another
// writer would hold it, the toggle returns, a new router reads the flag at once, and the file
// gets it once the lock is free.
TEST_F(RouterTest, TogglingTheSidebarDoesNotWaitForTheSettingsFile) {
  test::SettingsFileLock busy;
  ASSERT_TRUE(busy.isHeld());

  Router().toggleSidebar();
  EXPECT_TRUE(Router().collapsed());
  EXPECT_FALSE(busy.onDisk().contains(QByteArray(Router::railKey)))
      << "written while the lock is held";

  busy.release();
  StandardDefaults::flush();
  EXPECT_TRUE(QSettings().value(QLatin1String(Router::railKey)).toBool());
}

TEST_F(RouterTest, EqualAssignmentsAreSilent) {
  Router router;
  QSignalSpy changed(&router, &Router::changed);
  // A new router already shows the dashboard with nothing picked or open, so these four calls
  // assign what is there.
  router.setPage(Page::dashboard);
  router.setMigrationPick(std::nullopt);
  router.setInboxThread(std::nullopt);
  router.clearDetails();
  EXPECT_EQ(changed.count(), 0);
  router.setMigrationPick(QStringList{"m1"});
  router.setMigrationPick(QStringList{"m1"});
  EXPECT_EQ(changed.count(), 1);
}

} // namespace routertest
} // namespace vto
