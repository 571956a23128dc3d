/*
 * Checks how Appearance loads, stores, cycles and announces the theme kept under "vto-theme", and
 * how it steers a ThemeEnvironment. The tests write through StandardDefaults and read back through
 * a fresh QSettings or a second Appearance, so they see what was stored and not just what is in
 * memory. The stored key is shared state, which the fixture removes around each test.
 */
#include "core/Appearance.h"

#include "design/foundation/ThemeEnvironment.h"
#include "platform/StandardDefaults.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

using namespace vto;

namespace appearancetest {

class AppearanceTest : public testing::Test {
protected:
  // Removed before and after, so that neither a leftover value nor a failed test changes what the
  // next Appearance reads at construction.
  void SetUp() override { StandardDefaults::remove("vto-theme"); }
  void TearDown() override { StandardDefaults::remove("vto-theme"); }
};

TEST_F(AppearanceTest, FirstStartIsDarkAndWritesNothing) {
  Appearance appearance;
  EXPECT_EQ(appearance.theme(), Appearance::Theme::dark);
  // Flush first: the separate QSettings below looks at the stored settings, where a write still
  // pending could be missed.
  StandardDefaults::flush();
  EXPECT_FALSE(QSettings().contains("vto-theme"));
}

TEST_F(AppearanceTest, ReadsOnlyTheExactRawValues) {
  const std::pair<const char *, Appearance::Theme> cases[] = {
      {"light", Appearance::Theme::light},   {"dark", Appearance::Theme::dark},
      {"system", Appearance::Theme::system}, {"Light", Appearance::Theme::dark},
      {"", Appearance::Theme::dark},         {"sepia", Appearance::Theme::dark},
  };
  for (const auto &[stored, expected] : cases) {
    StandardDefaults::setValue("vto-theme", QString::fromUtf8(stored));
    // A new Appearance per case, since the value is read at construction. Matching is
    // case-sensitive: "light" gives light, while "Light" and "sepia" fall back to dark.
    EXPECT_EQ(Appearance().theme(), expected) << stored;
  }
}

TEST_F(AppearanceTest, SettingTheSameThemeStoresItWithoutNotifying) {
  Appearance appearance;
  QSignalSpy changed(&appearance, &Appearance::themeChanged);
  // Dark is already in effect as the default, so no signal is due, yet the choice must still reach
  // the store.
  appearance.setTheme(Appearance::Theme::dark);
  EXPECT_EQ(changed.count(), 0);
  StandardDefaults::flush();
  EXPECT_EQ(QSettings().value("vto-theme").toString(), "dark");

  appearance.setTheme(Appearance::Theme::light);
  EXPECT_EQ(changed.count(), 1);
  StandardDefaults::flush();
  EXPECT_EQ(QSettings().value("vto-theme").toString(), "light");
  EXPECT_EQ(Appearance().theme(), Appearance::Theme::light); // survives a restart
}

TEST_F(AppearanceTest, CycleRunsLightDarkSystemAndBack) {
  Appearance appearance;
  // Starting from system lets three steps cover the whole ring: light, dark, system.
  appearance.setTheme(Appearance::Theme::system);
  appearance.cycle();
  EXPECT_EQ(appearance.theme(), Appearance::Theme::light);
  appearance.cycle();
  EXPECT_EQ(appearance.theme(), Appearance::Theme::dark);
  appearance.cycle();
  EXPECT_EQ(appearance.theme(), Appearance::Theme::system);
}

TEST_F(AppearanceTest, DrivesTheSchemeOfTheEnvironment) {
  ThemeEnvironment environment;
  environment.setSystemScheme(ColorScheme::light);
  Appearance appearance(&environment);
  EXPECT_EQ(environment.scheme(), ColorScheme::dark); // the first-start default

  appearance.setTheme(Appearance::Theme::system);
  EXPECT_EQ(environment.scheme(), ColorScheme::light);
  environment.setSystemScheme(ColorScheme::dark); // the system now decides
  EXPECT_EQ(environment.scheme(), ColorScheme::dark);

  appearance.setTheme(Appearance::Theme::light);
  environment.setSystemScheme(ColorScheme::dark); // and no longer does
  EXPECT_EQ(environment.scheme(), ColorScheme::light);
}

} // namespace appearancetest
