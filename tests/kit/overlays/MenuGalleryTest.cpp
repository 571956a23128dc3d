/*
 * Draws sample menus and tooltips over a plain page and saves the pictures beside the test
 * program, once in light and once in dark. SetUp stores a logo where the shared image cache looks
 * for it, opens the window and puts ShellPage behind the menus. A menu test then shows a list,
 * moves through it with the keyboard and calls saveMenu, which also checks one pixel of the card.
 * The tooltip test collects its shots as tiles on a single sheet and checks the side and the
 * margins of each bubble.
 */
#include "MenuTestSupport.h"

#include "design/foundation/VtoType.h"
#include "overlays/images/RemoteImages.h"

#include <QDir>

using namespace vto;
using namespace vto::test;

namespace menugallerytest {

// A page to stand behind the menus: a sidebar with the workspace switcher's box, a heading
// and a few rows.
class ShellPage final : public QWidget {
protected:
  // Paints everything from fixed coordinates. Row i starts at 80 + 56 × i and is 44 high, which
  // leaves gaps of 12; the eighth starts at 472 and ends at 516. The 324 taken from the width is
  // the 292 to the left of a row and 32 to its right.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const ColorScheme scheme = schemeFor(this);
    painter.fillRect(rect(), Palette::surfacePage.resolved(scheme));
    painter.fillRect(QRect(0, 0, 260, height()), Palette::surfaceAlt.resolved(scheme));
    vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary)
        .draw(painter, QRectF(28, 30, 200, 20), QStringLiteral("Acme"), scheme);
    vtoText(Tokens::Typography::title, Palette::textPrimary)
        .draw(painter, QRectF(292, 28, 400, 30), QStringLiteral("Leads"), scheme);
    for (int i = 0; i < 8; ++i) {
      const QRectF row(292, 80 + i * 56, width() - 324, 44);
      painter.fillRect(row, Palette::surfaceCard.resolved(scheme));
      vtoText(Tokens::Typography::body, Palette::textSecondary)
          .draw(painter, row.adjusted(16, 12, -16, 0), QStringLiteral("Lead %1").arg(i + 1),
                scheme);
    }
  }
};

VtoMenuItem item(const QString &id, const QString &label, std::optional<QString> icon,
                 std::optional<QString> hint = std::nullopt, bool danger = false,
                 bool checked = false, bool disabled = false, bool keepsOpen = false,
                 std::optional<VtoMenuItem::Mark> mark = std::nullopt) {
  // The constructor takes its arguments in another order than this helper: danger and checked come
  // before the hint. The action does nothing, so picking a row has no effect beyond the menu
  // itself.
  return VtoMenuItem(id, label, std::move(icon), danger, checked, std::move(hint), disabled,
                     keepsOpen, std::move(mark), [] {});
}

// Serves as the key of the cached file. SetUp saves the picture under the same string that the
// switcher's first mark asks for, so the two have to stay equal.
const QString acmeLogo = QStringLiteral("https://logos.example/acme.png");

// The label with an ampersand and angle brackets lets the picture show whether text is drawn as
// typed, since Qt can read the first as a shortcut marker and the second as rich text.
QList<VtoMenuItem> switcher() {
  return {VtoMenuItem::caption(QStringLiteral("Workspaces")),
          item("ws-acme", "Acme", std::nullopt, std::nullopt, false, false, false, false,
               VtoMenuItem::Mark(QStringLiteral("Acme"), acmeLogo, true)),
          item("ws-beta", "Beta Labs", std::nullopt, std::nullopt, false, false, false, false,
               VtoMenuItem::Mark(QStringLiteral("Beta Labs"), std::nullopt, false)),
          item("ws-north", "North & Co <clients>", std::nullopt, std::nullopt, false, false, false,
               false, VtoMenuItem::Mark(QStringLiteral("North & Co"), std::nullopt, false)),
          VtoMenuItem::separator(),
          item("new", "New client workspace", QStringLiteral("plus")),
          item("settings", "Workspace settings", QStringLiteral("settings"))};
}

QList<VtoMenuItem> account() {
  return {item("credits", "Vantoro Credits", QStringLiteral("coins"), QStringLiteral("1,250")),
          VtoMenuItem::caption(QStringLiteral("ada@northco.com")),
          item("settings", "Settings", QStringLiteral("settings"), QStringLiteral("Ctrl+,")),
          item("help", "Help center", QStringLiteral("circle-help")),
          item("whats-new", "What's new", QStringLiteral("sparkles")),
          item("sign-out", "Sign out", QStringLiteral("log-out"), std::nullopt, true),
          VtoMenuItem::separator(),
          VtoMenuItem::caption(QStringLiteral("Vantoro 1.4.0 (212)"))};
}

// Gives a fresh list at each call, which lets the chooser's test pass this function both for the
// rows and as their source.
QList<VtoMenuItem> columns() {
  QList<VtoMenuItem> list{VtoMenuItem::caption(QStringLiteral("Show columns"))};
  const QList<std::pair<QString, bool>> shown{{"Name", true},    {"Company", true},
                                              {"Status", true},  {"Last contacted", false},
                                              {"Replies", true}, {"Campaign", false}};
  for (const auto &[name, on] : shown) {
    // The two last flags are disabled, which is false, and keepsOpen, which is true, so a column
    // can be switched without closing the menu. Ids keep the spaces of the name: "Last contacted"
    // becomes "col-last contacted".
    list << item("col-" + name.toLower(), name, std::nullopt, std::nullopt, false, on, false, true);
  }
  // The last true disables the row, so the picture includes one that cannot be picked.
  list << VtoMenuItem::separator()
       << item("reset", "Reset to default", QStringLiteral("rotate-ccw"), std::nullopt, false,
               false, true);
  return list;
}

class MenuGalleryTest : public MenuTest, public ::testing::WithParamInterface<ColorScheme> {
public:
  // The logo has to be on disk before a menu asks for it, so it is written before the window
  // opens.
  void SetUp() override {
    MenuTest::SetUp();
    VtoFont::ensureRegistered();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // A logo the cache holds on disk.
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(QColor(0xF5, 0x9E, 0x0B));
    QPainter painter(&logo);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(16, 16, 32, 32));
    // Ends the drawing before the picture is saved; the painter would otherwise stay active on it
    // until the end of SetUp.
    painter.end();
    // Saving an image does not create missing folders.
    QDir().mkpath(RemoteImages::shared().folder());
    ASSERT_TRUE(logo.save(RemoteImages::shared().filePath(acmeLogo), "PNG"));
    openMain(QSize(900, 600));
    host->setContent(new ShellPage);
    // The host now shows a ShellPage, so the base fixture's pointer is cleared and must not be
    // used by the tests of this class.
    page = nullptr;
    runEvents();
  }

  // The scheme is part of the file name, as in "menu-switcher-dark.png", so the two runs do not
  // overwrite each other.
  QString name(const QString &what) const {
    return QStringLiteral("%1-%2.png")
        .arg(what,
             GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
  }

  void save(const QImage &image, const QString &what) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name(what));
    EXPECT_TRUE(image.save(path)) << qPrintable(path);
  }

  // Saves the window with the open menu, and checks the card is drawn where the panel stands.
  void saveMenu(const QString &what) {
    runEvents();
    const QImage shot = window->grab().toImage();
    save(shot, what);
    const QRect frame = menuLayer()->panelFrame();
    // Three pixels in from the right edge and 40 down, in the margin beside the rows, where the
    // card's own colour is expected. Comparing colour names needs an exact match of red, green and
    // blue but leaves alpha out.
    const QPoint inside =
        host->mapTo(window.get(), frame.topLeft() + QPoint(frame.width() - 3, 40));
    EXPECT_EQ(shot.pixelColor(inside).name(), Palette::surfaceMenu.resolved(GetParam()).name())
        << qPrintable(what);
  }
};

TEST_P(MenuGalleryTest, WorkspaceSwitcher) {
  overlays->showMenu(switcher(), QRectF(16, 16, 228, 40), MenuPlacement::bottom, 228,
                     QStringLiteral("Find a workspace"), [] {});
  runEvents();
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  saveMenu(QStringLiteral("menu-switcher"));
  // Typed into the menu that is still open, so both pictures come from the same panel, first with
  // its rows and then with a search that finds none.
  type(QStringLiteral("zzz"));
  EXPECT_TRUE(menuPanel()->showsNothingMatches());
  saveMenu(QStringLiteral("menu-no-match"));
}

TEST_P(MenuGalleryTest, AccountMenu) {
  overlays->showMenu(account(), QRectF(16, 540, 228, 40), MenuPlacement::top, 228, std::nullopt,
                     [] {});
  runEvents();
  // From a menu with nothing active, Up goes to the last row that can be picked. It passes over
  // the version caption and the separator and lands on "Sign out".
  press(Qt::Key_Up);
  EXPECT_EQ(menuPanel()->active(), QStringLiteral("sign-out"));
  saveMenu(QStringLiteral("menu-account"));
}

TEST_P(MenuGalleryTest, ColumnChooser) {
  // The last argument is the function itself, the source from which the rows can be built again
  // while the menu is open.
  overlays->showMenu(
      columns(), QRectF(820, 80, 36, 36), MenuPlacement::bottomTrailing, 0, std::nullopt, [] {},
      columns);
  runEvents();
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  saveMenu(QStringLiteral("menu-columns"));
}

TEST_P(MenuGalleryTest, TooltipsOnEverySide) {
  struct Case {
    const char *label;
    QRectF anchor;
    TooltipPlacement placement;
    // The side expected in the end, which differs from the requested one where there is no room.
    // The anchor at y = 20 leaves too little space above, so top becomes bottom.
    std::optional<TooltipPlacement> shown;
  };
  const Case cases[] = {
      {"Archive campaign", {420, 300, 32, 32}, TooltipPlacement::top, TooltipPlacement::top},
      {"Copy link", {420, 300, 32, 32}, TooltipPlacement::bottom, TooltipPlacement::bottom},
      {"Only members can create campaigns.",
       {420, 300, 32, 32},
       TooltipPlacement::left,
       TooltipPlacement::left},
      {"Refresh", {420, 300, 32, 32}, TooltipPlacement::right, TooltipPlacement::right},
      {"Flipped below: no room above",
       {420, 20, 32, 32},
       TooltipPlacement::top,
       TooltipPlacement::bottom},
      {"Clamped at the right edge of the window, with a long text that wraps onto a second "
       "line and a third and is then cut",
       {860, 300, 32, 32},
       TooltipPlacement::bottom,
       TooltipPlacement::bottom},
  };
  const int tileWidth = 420;
  const int tileHeight = 170;
  // Three tiles by two hold exactly the six cases. A seventh would be drawn below the sheet and
  // lost, so the height has to grow with the list.
  QImage sheet(tileWidth * 3, tileHeight * 2, QImage::Format_ARGB32);
  sheet.fill(Palette::surfacePage.resolved(GetParam()));
  QPainter painter(&sheet);
  int index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    overlays->showTooltip(QString::fromUtf8(c.label), c.anchor, c.placement);
    advance(0.3);
    EXPECT_EQ(tooltipLayer()->shownSide(), c.shown);
    const QRectF bubble = tooltipLayer()->bubbleFrame();
    // The bubble keeps at least 8 from both sides of the host, which the case near the right edge
    // puts to the test.
    EXPECT_GE(bubble.left(), 8);
    EXPECT_LE(bubble.right(), host->width() - 8);
    QImage shot = window->grab().toImage();
    {
      // The anchor, outlined.
      QPainter mark(&shot);
      mark.setPen(QPen(Palette::brand.resolved(GetParam()), 1, Qt::DashLine));
      // The anchor is given in the host's coordinates and the shot is of the whole window, so it
      // is moved by the host's offset. The inner block ends this painter before the shot is
      // copied.
      mark.drawRect(c.anchor.translated(host->mapTo(window.get(), QPoint(0, 0))));
    }
    const QPointF centre =
        (bubble.united(c.anchor)).center() + QPointF(host->mapTo(window.get(), QPoint(0, 0)));
    QRect tile(0, 0, tileWidth, tileHeight);
    tile.moveCenter(centre.toPoint());
    // Near an edge of the window the tile is cut to what the shot contains. Copying beyond it
    // would add transparent pixels; this way the sheet's page colour stays there.
    tile = tile.intersected(shot.rect());
    // The index runs along the rows: case 4 goes to column 1 of row 1, at (420, 170).
    painter.drawImage(QPoint((index % 3) * tileWidth, (index / 3) * tileHeight), shot.copy(tile));
    ++index;
  }
  painter.end();
  save(sheet, QStringLiteral("tooltips"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, MenuGalleryTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // Becomes the end of the test's name, as in "AccountMenu/dark".
                           // GoogleTest needs these endings to be unique and made of letters,
                           // digits and underscores.
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace menugallerytest
