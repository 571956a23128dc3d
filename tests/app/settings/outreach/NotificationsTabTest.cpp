/*
 * Drives the notification switches with real mouse clicks against a scripted server, and checks
 * which switches a role gets, what they show and what a flip sends. A test signs in, queues the
 * replies it needs on the server, then opens the tab and waits for the load before clicking.
 * Expectations then read the switches, the recorded requests and the settings store. Replies
 * marked as held stop the exchange midway, so the state before an answer can be checked.
 */
#include "settings/SettingsFixture.h"

#include "settings/outreach/NotificationsTab.h"

#include "design/controls/VtoToggle.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QDir>

namespace vto::test {
namespace notificationstabtest {

class NotificationsTabTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // This setting lives in a shared object that outlasts the test, so TearDown switches it back
    // to false.
    ThemeEnvironment::shared().setReduceMotion(true);
  }
  void TearDown() override {
    // The tab was built on a pointer to the fixture's settings, so it is destroyed before the base
    // class tears down.
    tab.reset();
    SettingsFixture::TearDown();
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  NotificationsTab &open() {
    tab = std::make_unique<NotificationsTab>(&settings());
    tab->resize(720, 300);
    tab->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    return *tab;
  }

  static void flip(VtoToggle *toggle) {
    // The click lands on the centre of the switch itself, in the toggle's own coordinates, rather
    // than the centre of the whole widget.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->switchRect().center().toPoint());
  }

  std::unique_ptr<NotificationsTab> tab;
};

TEST_F(NotificationsTabTest, AdminsAndOwnersAlsoSwitchAccountErrors) {
  const struct {
    Role role;
    bool both;
  } cases[] = {
      {Role::owner, true}, {Role::admin, true}, {Role::member, false}, {Role::viewer, false}};
  signedIn();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.role.rawValue.toStdString());
    const auto session = sessionAs(c.role, model.get());
    // Declared after the session, so it is destroyed first on each pass.
    NotificationsTab shown(SettingsStore::of(*session));
    EXPECT_TRUE(shown.positiveReplies());
    EXPECT_EQ(shown.accountErrors() != nullptr, c.both);
  }
}

TEST_F(NotificationsTabTest, SwitchesShowOnlyInstantAsOnAndWaitForTheLoad) {
  struct Case {
    const char *name;
    QString positive;
    QString errors;
  };
  const Case cases[] = {
      {"instant and off", "instant", "off"},
      {"a mode the app does not know", "digest", "instant"},
  };
  signedIn();
  // Holding the reply keeps the tab in its unloaded state until releaseAll, long enough to check
  // that the switches are off and disabled.
  server.on("GET", prefsPath).json(200, prefsJson("instant", "off")).hold().once();
  NotificationsTab &shown = open();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(shown.positiveReplies()->isOn());
  EXPECT_FALSE(shown.positiveReplies()->isEnabled()) << "nothing to flip before the load";
  EXPECT_FALSE(shown.accountErrors()->isEnabled());
  flip(shown.positiveReplies());
  EXPECT_EQ(count("PATCH", prefsPath), 0);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return shown.positiveReplies()->isEnabled(); }));
  EXPECT_TRUE(shown.accountErrors()->isEnabled());

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tab.reset();
    // A new store per case makes the wait below depend on this case's reply, not on preferences
    // loaded earlier.
    SettingsStore store;
    store.setSession(model->session().get());
    server.on("GET", prefsPath).json(200, prefsJson(c.positive, c.errors)).once();
    NotificationsTab other(&store);
    ASSERT_TRUE(waitUntil([&] { return store.notificationPrefs().has_value(); }));
    // Only "instant" counts as on: the unknown mode "digest" shows as off, just as "off" does.
    EXPECT_EQ(other.positiveReplies()->isOn(), c.positive == "instant");
    EXPECT_EQ(other.accountErrors()->isOn(), c.errors == "instant");
  }
}

TEST_F(NotificationsTabTest, EachFlipSendsItsOwnFieldAndARefusalTurnsItBack) {
  signedIn();
  server.on("GET", prefsPath).json(200, prefsJson("digest", "off"));
  NotificationsTab &shown = open();
  ASSERT_TRUE(waitUntil([&] { return shown.positiveReplies()->isEnabled(); }));
  const QDir folder(QCoreApplication::applicationDirPath());
  EXPECT_TRUE(shown.grab().toImage().save(folder.filePath("settings-notifications-tab.png")));

  server.on("PATCH", prefsPath).json(200, prefsJson("instant", "off")).once();
  flip(shown.positiveReplies());
  EXPECT_TRUE(shown.positiveReplies()->isOn()) << "on at once";
  ASSERT_TRUE(waitUntil([&] { return count("PATCH", prefsPath) == 1; }));
  // The body carries the flipped field alone. The stored mode was "digest", shown as off, so the
  // flip turns it on and sends "instant".
  EXPECT_EQ(server.requests().constLast().body, R"({"positiveReplies":"instant"})");

  server.on("PATCH", prefsPath).json(200, prefsJson("instant", "instant")).once();
  flip(shown.accountErrors());
  ASSERT_TRUE(waitUntil([&] { return count("PATCH", prefsPath) == 2; }));
  EXPECT_EQ(server.requests().constLast().body, R"({"accountErrors":"instant"})");
  // Both saves must have finished before the refusal is queued, so the next flip starts from a
  // settled "instant".
  ASSERT_TRUE(waitUntil([&] { return notifier.refreshed.size() == 2; }));

  server.on("PATCH", prefsPath).reply(500).once();
  flip(shown.accountErrors());
  // Checked before the event loop runs again: the switch goes off at once, and the 500 reply later
  // turns it back on.
  EXPECT_FALSE(shown.accountErrors()->isOn());
  ASSERT_TRUE(waitUntil([&] { return shown.accountErrors()->isOn(); }))
      << "a refused save turns the switch back";
  EXPECT_EQ(server.requests().constLast().body, R"({"accountErrors":"off"})");
  EXPECT_EQ(everyToast.constLast(), "Something went wrong on our side. Please try again.");
  // The refusal undoes only its own field; the earlier accepted save stays.
  EXPECT_TRUE(shown.positiveReplies()->isOn());
}

TEST_F(NotificationsTabTest, AFlipSavesEvenWhenTheTabClosesAtOnce) {
  signedIn();
  server.on("GET", prefsPath).json(200, prefsJson("off", "off"));
  NotificationsTab &shown = open();
  ASSERT_TRUE(waitUntil([&] { return shown.positiveReplies()->isEnabled(); }));
  server.on("PATCH", prefsPath).json(200, prefsJson("instant", "off")).hold().once();
  flip(shown.positiveReplies());
  // The tab is gone before the held reply is released, so the save has to complete without it.
  tab.reset();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return notifier.refreshed.size() == 1; }));
  // The store outlives the tab and ends up with the saved value, "instant" instead of the loaded
  // "off".
  EXPECT_EQ(settings().notificationPrefs()->positiveReplies, "instant");
}

} // namespace notificationstabtest
} // namespace vto::test
