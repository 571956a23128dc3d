/*
 * Checks how the effective colour scheme is chosen and passed on. A preference beats the system's
 * scheme, a scheme forced on a widget beats both for its subtree, and the system's values come
 * from the desktop portal over D-Bus. The portal test plays both ends: FakePortal answers reads on
 * a named connection while the environment calls through the default one. Both run on this
 * thread's event loop, so results are awaited with qWaitFor, which keeps events flowing.
 */
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Palette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace vto;

namespace {

TEST(ThemeEnvironment, PreferredSchemeWinsOverTheSystemAndSignalsRealChangesOnly) {
  ThemeEnvironment environment;
  QSignalSpy changed(&environment, &ThemeEnvironment::schemeChanged);
  EXPECT_EQ(environment.scheme(), ColorScheme::light);

  environment.setSystemScheme(ColorScheme::dark);
  EXPECT_EQ(environment.scheme(), ColorScheme::dark);
  EXPECT_EQ(changed.count(), 1);

  environment.setPreferredScheme(ColorScheme::dark); // same effective scheme
  EXPECT_EQ(changed.count(), 1);
  // The system's change is stored although the preference hides it; clearing the preference below
  // brings out this light value and sends the second signal.
  environment.setSystemScheme(ColorScheme::light); // the preference holds
  EXPECT_EQ(environment.scheme(), ColorScheme::dark);
  EXPECT_EQ(changed.count(), 1);

  environment.setPreferredScheme(std::nullopt); // follows the system again
  EXPECT_EQ(environment.scheme(), ColorScheme::light);
  EXPECT_EQ(changed.count(), 2);
}

TEST(ThemeEnvironment, ForcedSubtreeKeepsItsSchemeWhateverTheApp) {
  auto &shared = ThemeEnvironment::shared();
  // The shared environment outlives this test, so its preference is kept here and put back at the
  // end.
  const auto before = shared.preferredScheme();
  shared.setPreferredScheme(ColorScheme::light);

  QWidget window;
  auto *signIn = new QWidget(&window);
  auto *field = new QWidget(signIn);
  auto *lightIsland = new QWidget(signIn);
  // The tree is window, then signIn, then field and lightIsland. Forcing signIn dark reaches field
  // by inheritance, while lightIsland has its own setting and keeps it.
  forceScheme(signIn, ColorScheme::dark);
  forceScheme(lightIsland, ColorScheme::light);

  EXPECT_EQ(schemeFor(&window), ColorScheme::light);
  EXPECT_EQ(schemeFor(field), ColorScheme::dark);
  EXPECT_EQ(schemeFor(lightIsland), ColorScheme::light); // the nearest forced ancestor wins
  EXPECT_EQ(resolved(Palette::textPrimary, field), Palette::textPrimary.resolved(true));
  // The forced scheme must also reach the child's QPalette, which standard Qt painting uses, and
  // not just lookups through schemeFor.
  EXPECT_EQ(field->palette().color(QPalette::Window), Palette::surfacePage.resolved(true));

  shared.setPreferredScheme(ColorScheme::dark);
  EXPECT_EQ(schemeFor(&window), ColorScheme::dark);
  EXPECT_EQ(schemeFor(lightIsland), ColorScheme::light);
  QCoreApplication::processEvents(); // the app palette reaches widgets through posted events
  EXPECT_EQ(window.palette().color(QPalette::Window), Palette::surfacePage.resolved(true));

  // The app is switched to light as well, so field can turn light only if the forced dark is
  // really gone.
  forceScheme(signIn, std::nullopt);
  shared.setPreferredScheme(ColorScheme::light);
  EXPECT_EQ(schemeFor(field), ColorScheme::light);
  shared.setPreferredScheme(before);
}

// A stand-in for the desktop portal's Settings interface on the test's private session bus.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
  // Answers for Read, keyed as "group/key". A key that is not in the map gives an invalid variant.
  QVariantMap values;

public Q_SLOTS:
  // Like the real portal, Read answers the value wrapped in a second variant.
  QDBusVariant Read(const QString &group, const QString &key) {
    // The return type is one variant layer on the wire and the inner QDBusVariant is the second.
    return QDBusVariant(
        QVariant::fromValue(QDBusVariant(values.value(group + QLatin1Char('/') + key))));
  }
};

TEST(ThemeEnvironment, FollowsThePortalSchemeAndAnimationSetting) {
  auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal");
  // Both connections are needed, one for the portal and one for the environment; without them the
  // test is skipped, not failed.
  if (!bus.isConnected() || !QDBusConnection::sessionBus().isConnected()) {
    GTEST_SKIP() << "no session bus";
  }
  const QString service = QStringLiteral("com.vantoro.test.Portal");
  FakePortal portal;
  // The value 1 is expected to mean dark, and 2, sent later, light. It is made a uint explicitly
  // because D-Bus treats signed and unsigned integers as different types.
  portal.values["org.freedesktop.appearance/color-scheme"] = QVariant::fromValue(uint(1));
  // The sense is reversed on the way: animations off must become reduceMotion on.
  portal.values["org.gnome.desktop.interface/enable-animations"] = false;
  // The name and object are registered before the environment starts to follow them, so that its
  // first reads find an answer.
  ASSERT_TRUE(bus.registerService(service));
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                 QDBusConnection::ExportAllSlots));

  ThemeEnvironment environment;
  environment.followPortal(QDBusConnection::sessionBus(), service);
  // Waits for both settings together, as they are read under separate keys.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return environment.systemScheme() == ColorScheme::dark && environment.reduceMotion();
  }));

  // A change announced by the portal reaches the environment.
  QSignalSpy changed(&environment, &ThemeEnvironment::schemeChanged);
  // The signal carries group, key and value, with the value in a single variant, unlike the double
  // one that Read returns. The environment has to unwrap both forms.
  auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                           "org.freedesktop.portal.Settings", "SettingChanged");
  signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
         << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
  ASSERT_TRUE(bus.send(signal));
  EXPECT_TRUE(QTest::qWaitFor([&] { return environment.systemScheme() == ColorScheme::light; }));
  // The spy was attached after the first values had arrived, so the earlier turn to dark is not
  // counted.
  EXPECT_EQ(changed.count(), 1);

  auto animations = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                               "org.freedesktop.portal.Settings", "SettingChanged");
  animations << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
             << QVariant::fromValue(QDBusVariant(QVariant(true)));
  ASSERT_TRUE(bus.send(animations));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !environment.reduceMotion(); }));

  // Gives up the object, the name and the connection, so that nothing of the fake portal stays on
  // the bus for later tests.
  bus.unregisterObject("/org/freedesktop/portal/desktop");
  bus.unregisterService(service);
  QDBusConnection::disconnectFromBus("fake-portal");
}

TEST(ThemeEnvironment, WithoutAPortalStaysLightWithAnimations) {
  ThemeEnvironment environment;
  environment.followPortal(QDBusConnection::sessionBus(),
                           QStringLiteral("com.vantoro.test.NoSuchPortal"));
  // A call of our own to the same name answers after the environment's reads have failed.
  QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
      "com.vantoro.test.NoSuchPortal", "/", "org.freedesktop.DBus.Peer", "Ping"));
  // Lets the failed replies be handled before the checks; otherwise the defaults would be seen
  // simply because nothing had arrived yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(environment.scheme(), ColorScheme::light);
  EXPECT_FALSE(environment.reduceMotion());
}

} // namespace

#include "ThemeEnvironmentTest.moc"
