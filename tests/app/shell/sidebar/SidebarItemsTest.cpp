/*
 * Exercises the page row, the appearance toggle and the update box one at a time, with no app
 * model, window shell or server behind them. The fixture feeds the shared frame clock from its own
 * number, so a test triggers a change, reads a value at once, adds to the number and reads again
 * to see the animation further on. The clock, the theme environment and the stored defaults are
 * shared by the whole process, so setup pins them and teardown hands them back. Pixel checks
 * compare rendered images with each other rather than with fixed colours.
 */
#include "kit/design/ControlTestSupport.h"
#include "support/ManualClock.h"

#include "core/Appearance.h"
#include "shell/sidebar/AppearanceToggle.h"
#include "shell/sidebar/NavItem.h"
#include "shell/sidebar/UpdateBox.h"

#include "design/controls/LoadingRing.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/CachedImage.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/menus/TooltipModifier.h"
#include "platform/StandardDefaults.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto::test {
namespace sidebaritemstest {

// The sidebar's small pieces as widgets of their own, on a clock that moves only when told.
class SidebarItemsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The closure holds this fixture, which lives for one test, while the clock is shared, so
    // TearDown has to take it out again.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(false);
  }
  void TearDown() override {
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    // A theme choice stored under this key would otherwise carry over into the next test.
    StandardDefaults::remove(QStringLiteral("vto-theme"));
  }

  static QString tooltip(QWidget *widget) { return TooltipModifier::of(widget)->text(); }

  // Read through the closure at each query, so adding to it takes effect on the very next getter
  // call.
  double now = 100;
};

TEST_F(SidebarItemsTest, NavItemLooks) {
  NavItem item(Page::leads);
  item.resize(232, 44);
  // x = 232 - 6 = 226 at half of the 44 height: past the icon and title, so the pixel shows only
  // what lies behind them.
  const QPoint emptyEnd(item.width() - 6, 22);
  const QRgb plain = item.grab().toImage().pixel(emptyEnd);
  EXPECT_EQ(item.iconColor(), Palette::textSecondary.resolved(ColorScheme::light));
  EXPECT_EQ(item.iconOpacity(), 0.85);
  hover(&item);
  EXPECT_EQ(item.iconColor(), Palette::textPrimary.resolved(ColorScheme::light));
  EXPECT_EQ(item.titleColor(), Palette::textPrimary.resolved(ColorScheme::light));
  EXPECT_EQ(item.iconOpacity(), 1);
  // Active and hovered keeps the active looks.
  item.setActive(true);
  EXPECT_EQ(item.iconColor(), Palette::link.resolved(ColorScheme::light));
  EXPECT_EQ(item.titleColor(), Palette::textSidebarActive.resolved(ColorScheme::light));
  const QImage activeHovered = item.grab().toImage();
  // No hover fill behind an active row: its pill is the list's.
  EXPECT_EQ(activeHovered.pixel(emptyEnd), plain);
  // The pointer has not left since hover() above, so dropping the active state alone brings the
  // hover fill back.
  item.setActive(false);
  const QImage hovered = item.grab().toImage();
  EXPECT_NE(hovered.pixel(emptyEnd), plain);

  // A wide row shows its title itself; only the collapsed one needs the tooltip to name it.
  EXPECT_TRUE(tooltip(&item).isEmpty());
  item.setCollapsed(true);
  EXPECT_EQ(tooltip(&item), QStringLiteral("Leads"));
  item.setCollapsed(false);
  EXPECT_TRUE(tooltip(&item).isEmpty());
}

TEST_F(SidebarItemsTest, ThePillIsFainterInTheLightScheme) {
  // Paints on a transparent image, so the alpha read back is the pill's own. The pill spans x 10
  // to 110 and y 10 to 54, which puts (60, 30) well inside it, away from the rounded ends.
  const auto fillAlpha = [](ColorScheme scheme) {
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    NavItem::paintPill(painter, QRectF(10, 10, 100, 44), scheme);
    painter.end();
    return qAlpha(image.pixel(60, 30));
  };
  EXPECT_GT(fillAlpha(ColorScheme::dark), fillAlpha(ColorScheme::light));
  // Without this, a light pill that painted nothing would pass the comparison above.
  EXPECT_GT(fillAlpha(ColorScheme::light), 0);
}

TEST_F(SidebarItemsTest, NavItemEntrance) {
  NavItem item(Page::inbox);
  EXPECT_EQ(item.entrance(), 1);
  item.hideForEntrance();
  EXPECT_EQ(item.entrance(), 0);
  EXPECT_EQ(item.entranceOffset(), 6);
  // The wait of 0.5 starts at 100. At 100.4 the row is still hidden, at 100.9 it is 0.4 into its
  // entrance, and at 101.9 it has arrived.
  item.enter(0.5);
  now += 0.4;
  EXPECT_EQ(item.entrance(), 0) << "still waiting";
  now += 0.5;
  EXPECT_GT(item.entrance(), 0);
  now += 1;
  EXPECT_EQ(item.entrance(), 1);
  EXPECT_EQ(item.entranceOffset(), 0);
  ThemeEnvironment::shared().setReduceMotion(true);
  item.hideForEntrance();
  // The clock does not move after this call, so the full entrance shows that both the wait and the
  // fade are skipped.
  item.enter(0.5);
  EXPECT_EQ(item.entrance(), 1) << "no entrance under reduce motion";
  ThemeEnvironment::shared().setReduceMotion(false);
}

TEST_F(SidebarItemsTest, AppearanceToggleCycles) {
  Appearance appearance;
  appearance.setTheme(Appearance::Theme::system);
  AppearanceToggle toggle(&appearance);
  toggle.show();
  struct Step {
    Appearance::Theme theme;
    QString label;
    QString icon;
  };
  // The order one click after another must give. The last row repeats the first to prove that dark
  // wraps round to system.
  const QList<Step> steps{
      {Appearance::Theme::system, "Appearance: System", QString(Icons::monitor)},
      {Appearance::Theme::light, "Appearance: Light", QString(Icons::sun)},
      {Appearance::Theme::dark, "Appearance: Dark", QString(Icons::moon)},
      {Appearance::Theme::system, "Appearance: System", QString(Icons::monitor)},
  };
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const Step &step = steps.at(i);
    EXPECT_EQ(appearance.theme(), step.theme);
    EXPECT_EQ(toggle.button()->label(), step.label);
    EXPECT_EQ(toggle.button()->accessibleName(), step.label);
    EXPECT_EQ(toggle.button()->iconKey(), step.icon);
    // Clicked after the checks, so each pass looks at the result of the click before it, in the
    // model as well as on the button.
    toggle.button()->click();
    if (i + 1 < steps.size()) {
      // Read at the same clock value as the click, so the fade has barely begun; one unit later it
      // is over.
      EXPECT_GT(toggle.leaving(), 0.9) << "the old button fades out";
      now += 1;
      EXPECT_EQ(toggle.leaving(), 0);
    }
  }
}

TEST_F(SidebarItemsTest, UpdateBoxStates) {
  struct Case {
    UpdaterState state;
    QString title;
    QString detail;
    bool enabled;
  };
  const QList<Case> cases{
      {UpdaterState::available("2.1"), "Update available", "Click to get version 2.1", true},
      {UpdaterState::ready("2.1"), "Update ready", "Restart to install version 2.1", true},
      {UpdaterState::installing(), "Restarting\u2026", "Installing the new version", false},
  };
  const QColor ink = QColor::fromRgbF(0.09f, 0.09f, 0.09f);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    UpdateBox box(c.state, false, ink);
    box.resize(232, box.heightFor(false));
    // isVisible() is true only for a child whose parents are shown too, so the spinner check below
    // depends on this.
    box.show();
    EXPECT_EQ(UpdateBox::title(c.state), c.title);
    EXPECT_EQ(UpdateBox::detail(c.state), c.detail);
    // For the first case this reads "Update available. Click to get version 2.1"; the collapsed
    // tooltip further down joins the same texts with a colon.
    EXPECT_EQ(box.accessibleName(), c.title + ". " + c.detail);
    EXPECT_EQ(box.isEnabled(), c.enabled);
    EXPECT_EQ(box.spinner()->isVisible(), !c.enabled);
    EXPECT_TRUE(tooltip(&box).isEmpty());
    int clicks = 0;
    QObject::connect(&box, &UpdateBox::clicked, [&] { ++clicks; });
    box.click();
    EXPECT_EQ(clicks, c.enabled ? 1 : 0);

    box.setCollapsed(true);
    EXPECT_EQ(box.size(), QSize(44, 44));
    EXPECT_EQ(tooltip(&box), c.title + ": " + c.detail);
  }
}

TEST_F(SidebarItemsTest, TheFocusRingShowsForKeyboardFocusOnly) {
  const ControlKind kinds[] = {
      {"a page row",
       [](QWidget *host) -> QWidget * {
         auto *item = new NavItem(Page::leads, host);
         item->resize(232, 44);
         return item;
       }},
      {"a page row in the rail",
       [](QWidget *host) -> QWidget * {
         auto *item = new NavItem(Page::inbox, host);
         item->setCollapsed(true);
         item->resize(44, 44);
         return item;
       }},
      {"the update card",
       [](QWidget *host) -> QWidget * {
         auto *box = new UpdateBox(UpdaterState::available("2.1"), false,
                                   QColor::fromRgbF(0.09f, 0.09f, 0.09f), host);
         box->resize(220, box->heightFor(false));
         return box;
       }},
  };
  for (const ControlKind &kind : kinds) {
    // The host owns the control its factory makes and takes it along at the end of each pass.
    QWidget host;
    host.resize(300, 160);
    QWidget *control = kind.make(&host);
    // Leaves room on every side, so a ring around the control is not cut off by the host: the
    // widest row ends at 24 + 232 = 256 of 300.
    control->move(24, 24);
    showActive(&host);
    expectRingOnlyForKeyboardFocus(&host, control, kind.name);
  }
}

TEST_F(SidebarItemsTest, UpdateBoxBrightensUnderThePointerOnlyInTheDark) {
  const QColor ink = QColor::fromRgbF(0.09f, 0.09f, 0.09f);
  UpdateBox box(UpdaterState::available("2.1"), false, ink);
  // Changed after the box was built: its fill follows the scheme in force when asked.
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  EXPECT_NEAR(box.fill().redF(), 0.93, 0.005);
  hover(&box);
  EXPECT_EQ(box.fill(), QColor(Qt::white));
  hover(&box, false);
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  // The pointer is away here, so white is already the resting fill in the light scheme.
  EXPECT_EQ(box.fill(), QColor(Qt::white));
}

} // namespace sidebaritemstest
} // namespace vto::test
