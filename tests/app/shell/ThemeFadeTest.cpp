/*
 * Checks the fade between colour themes by picking a theme, moving the fixture's clock and
 * comparing pixels grabbed from the window. The first test goes through three ways a user can pick
 * a theme and samples the fade at its start, middle and end. The second covers the changes that
 * must not fade. The picked theme is kept in the stored defaults, so it is removed between runs.
 */
#include "ShellFixture.h"

#include "core/Appearance.h"
#include "settings/account/AccountTab.h"
#include "shell/ThemeFade.h"
#include "shell/palette/PaletteItems.h"
#include "shell/sidebar/AppearanceToggle.h"
#include "shell/sidebar/Sidebar.h"

#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "overlays/host/VtoMenuItem.h"

#include <functional>

namespace vto::test {
namespace themefadetest {

using namespace std::chrono_literals;

class ThemeFadeTest : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Has to follow the base set-up, which prefers the dark scheme; here the scheme must come from
    // the theme picked in the app.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
  void TearDown() override {
    ShellFixture::TearDown();
    StandardDefaults::remove(QStringLiteral("vto-theme"));
  }

  // The colour of the page area where nothing but its background shows, as the window draws
  // it now.
  QColor pageBackground() {
    runEvents();
    // Samples 40 in from the right and 12 up from the bottom: (1280, 848) in the default window of
    // 1320 by 860.
    return window->grab().toImage().pixelColor(window->width() - 40, window->height() - 12);
  }
};

// Every way to pick a theme fades the colours over 0.38 s, ease in and out: the old colours are
// all there as it starts, half at its middle, gone at its end. The new theme is in force from
// the start.
TEST_F(ThemeFadeTest, APickedThemeFadesInOverTheOldColours) {
  struct Way {
    const char *name;
    std::function<void(AppModel &, MainWindow &)> pick;
  };
  const Way ways[] = {
      {"the sidebar's toggle",
       [](AppModel &, MainWindow &window) {
         // light, then dark
         window.rootView()->mainShell()->sidebar()->appearanceToggle()->button()->click();
       }},
      {"the palette",
       [](AppModel &app, MainWindow &) {
         for (const CommandItem &item : paletteItems(&app)) {
           if (item.id == QLatin1String("theme:dark")) {
             item.action();
           }
         }
       }},
      {"the account settings",
       [](AppModel &app, MainWindow &window) {
         app.router()->openSettings(SettingsTab::account);
         runEvents();
         AccountTab *tab = window.findChild<AccountTab *>();
         // A failed assertion leaves just this lambda; the theme check after `pick` then fails as
         // well.
         ASSERT_TRUE(tab);
         for (const VtoMenuItem &item :
              tab->appearanceSelect()->items().value<QList<VtoMenuItem>>()) {
           if (item.label == QLatin1String("Dark")) {
             item.action();
           }
         }
       }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    AppModel &app = startSignedIn();
    // Set before the window opens and without asking for a fade, so the way under test starts from
    // settled light colours.
    app.appearance()->setTheme(Appearance::Theme::light);
    openWindow(app);
    app.router()->go(Page::settings);
    play(1s);
    const QColor light = pageBackground();

    way.pick(app, *window);
    EXPECT_EQ(app.appearance()->theme(), Appearance::Theme::dark);
    EXPECT_EQ(ThemeEnvironment::shared().scheme(), ColorScheme::dark) << "in force at once";
    ThemeFade *fade = window->themeFade();
    ASSERT_TRUE(fade->isVisible());
    EXPECT_DOUBLE_EQ(fade->left(), 1);
    EXPECT_EQ(pageBackground(), light) << "the old colours, all of them";

    // Half of the 380 ms. The 200 ms that follow bring the total to 390 ms, just past the end.
    play(190ms);
    EXPECT_NEAR(fade->left(), 0.5, 0.05) << "ease in and out: half at the middle";
    const QColor middle = pageBackground();
    play(200ms);
    runEvents();
    EXPECT_DOUBLE_EQ(fade->left(), 0);
    EXPECT_FALSE(fade->isVisible()) << "gone once over";
    const QColor dark = pageBackground();
    EXPECT_NE(dark, light);
    // At half strength the blend should lie midway between both ends; the margin of 12 allows for
    // the frame not landing exactly on the middle.
    EXPECT_NEAR(middle.lightness(), (light.lightness() + dark.lightness()) / 2.0, 12);

    // The window points to the app model, so it goes first.
    window.reset();
    model.reset();
    runEvents();
    StandardDefaults::remove(QStringLiteral("vto-theme"));
  }
}

TEST_F(ThemeFadeTest, WithReduceMotionAThemeChangesAtOnceAndAThemeSetByTheAppDoesNotFade) {
  AppModel &app = startSignedIn();
  app.appearance()->setTheme(Appearance::Theme::light);
  openWindow(app);
  play(1s);
  app.appearance()->setTheme(Appearance::Theme::dark);
  runEvents();
  EXPECT_FALSE(window->themeFade()->isVisible()) << "no fade asked for";

  ThemeEnvironment::shared().setReduceMotion(true);
  // `Appearance::change` is what asks for the fade; the call above leaves it out. Here it is asked
  // for, and reduce motion alone holds it back.
  app.appearance()->setTheme(Appearance::Theme::light, Appearance::change);
  runEvents();
  EXPECT_FALSE(window->themeFade()->isVisible());
  EXPECT_EQ(ThemeEnvironment::shared().scheme(), ColorScheme::light);
}

} // namespace themefadetest
} // namespace vto::test
