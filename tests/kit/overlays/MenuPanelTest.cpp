/*
 * Drives a live menu panel with keys, typed text and pointer events, then checks what it
 * highlights, runs, draws and measures. A test opens a menu from a list of entries, sends input,
 * and reads the result from the panel, or from lists and counters that the entries' actions write
 * to. Those actions hold references to locals of the test, so the locals are declared before the
 * menu is shown. Closed panels are deleted only once events run, which is why closing is followed
 * by runEvents() before a panel is expected to be gone.
 */
#include "MenuTestSupport.h"

#include <QLineEdit>

using namespace vto;
using namespace vto::test;

namespace menupaneltest {

// Shared helpers for the tests below. They fetch menuPanel() anew on each call, because a test may
// open several menus in turn and a kept pointer would refer to an earlier panel.
class MenuPanelTest : public MenuTest {
public:
  // GoogleTest calls only this override, so the base set-up has to be called by hand, and it comes
  // before openMain().
  void SetUp() override {
    MenuTest::SetUp();
    openMain();
  }

  // Turns "nothing highlighted" into "-", so a test can compare one string in both cases. No entry
  // in these tests may use "-" as its id.
  QString active() const {
    const std::optional<QString> id = menuPanel()->active();
    return id ? *id : QStringLiteral("-");
  }

  // Sends the panel a pointer movement over an entry without moving the pointer: the
  // window system's report of a pointer that rests there.
  void reportRestingOver(const QString &id) {
    const QPoint at = entryCentre(id);
    // A move carries no button, hence NoButton twice. The event can live on the stack because
    // sendEvent delivers it before returning and takes no ownership.
    QMouseEvent moved(QEvent::MouseMove, QPointF(at), QPointF(menuPanel()->mapToGlobal(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menuPanel(), &moved);
  }

  // A list with the shapes the search tests need: a title, a disabled entry between two enabled
  // ones that share the word "Acme", and two entries after the separator that act as the footer.
  // Each enabled entry appends its id to ran when picked; ran must outlive the menu, and null
  // means picks are not recorded.
  QList<VtoMenuItem> switcher(QStringList *ran = nullptr) {
    const auto runs = [ran](const QString &id) {
      // The id is captured by value, since the string passed to runs() is gone by the time the
      // entry is picked.
      return [ran, id] {
        if (ran != nullptr) {
          *ran << id;
        }
      };
    };
    return {
        VtoMenuItem::caption(QStringLiteral("Workspaces")),
        row(QStringLiteral("ws-acme"), QStringLiteral("Acme"), runs("ws-acme")),
        disabledRow(QStringLiteral("ws-old"), QStringLiteral("Acme (archived)")),
        row(QStringLiteral("ws-acme-east"), QStringLiteral("Acme East"), runs("ws-acme-east")),
        row(QStringLiteral("ws-beta"), QStringLiteral("Beta Labs"), runs("ws-beta")),
        VtoMenuItem::separator(),
        row(QStringLiteral("new"), QStringLiteral("New client workspace"), runs("new")),
        row(QStringLiteral("settings"), QStringLiteral("Workspace settings"), runs("settings"))};
  }
};

// Down from no highlight lands on the first entry that can be picked. With a, c and d pickable,
// the next presses give c, d and then a again; Up from a wraps back to d. The captions, the
// separator and disabled b are never stops.
TEST_F(MenuPanelTest, ArrowKeysWrapAndSkipWhatCannotBePicked) {
  showMenu({VtoMenuItem::caption(QStringLiteral("Move to")), row("a", "Alpha"),
            disabledRow("b", "Bravo"), VtoMenuItem::separator(), row("c", "Charlie"),
            VtoMenuItem::caption(QStringLiteral("Later")), row("d", "Delta")});
  ASSERT_NE(menuPanel(), nullptr);
  EXPECT_TRUE(menuPanel()->hasFocus()) << "the panel has the keyboard without a search field";
  struct Step {
    Qt::Key key;
    const char *active;
  };
  const Step steps[] = {{Qt::Key_Down, "a"}, {Qt::Key_Down, "c"}, {Qt::Key_Down, "d"},
                        {Qt::Key_Down, "a"}, {Qt::Key_Up, "d"},   {Qt::Key_Up, "c"},
                        {Qt::Key_Up, "a"}};
  int moves = 0;
  for (const Step &step : steps) {
    press(step.key);
    EXPECT_EQ(active(), QString::fromLatin1(step.active));
    // One press counts as one move, even when it jumps over several entries: a to c passes both b
    // and the separator.
    EXPECT_EQ(menuPanel()->keyMoves(), ++moves);
  }
}

// Return comes first, while nothing is highlighted, to show that it neither closes the menu nor
// runs an action. Up then enters the list from its end at c, and Down wraps from there to a.
TEST_F(MenuPanelTest, UpFromNothingHighlightsTheLast) {
  QStringList ran;
  const auto runs = [&ran](const char *id) {
    return [&ran, id] { ran << QString::fromLatin1(id); };
  };
  showMenu(
      {row("a", "Alpha", runs("a")), row("b", "Bravo", runs("b")), row("c", "Charlie", runs("c"))});
  press(Qt::Key_Return);
  EXPECT_TRUE(overlays->menu()) << "Return with nothing highlighted does nothing";
  EXPECT_TRUE(ran.isEmpty());
  press(Qt::Key_Up);
  EXPECT_EQ(active(), QStringLiteral("c"));
  press(Qt::Key_Down);
  EXPECT_EQ(active(), QStringLiteral("a"));
}

TEST_F(MenuPanelTest, WithNothingToPickTheArrowsDoNothing) {
  showMenu({VtoMenuItem::caption(QStringLiteral("Nothing yet")), disabledRow("a", "Alpha")});
  press(Qt::Key_Down);
  press(Qt::Key_Up);
  EXPECT_EQ(active(), QStringLiteral("-"));
  // A press that finds no entry to land on is not counted as a key move.
  EXPECT_EQ(menuPanel()->keyMoves(), 0);
  press(Qt::Key_Return);
  EXPECT_TRUE(overlays->menu()) << "Return with nothing highlighted leaves the menu open";
}

TEST_F(MenuPanelTest, TypingFiltersAndHighlightsTheFirstEnabledMatch) {
  QStringList ran;
  showMenu(switcher(&ran), QStringLiteral("Find a workspace"));
  QLineEdit *field = menuPanel()->searchField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->hasFocus()) << "the search field has the keyboard";
  EXPECT_EQ(field->placeholderText(), QStringLiteral("Find a workspace"));
  ASSERT_TRUE(menuPanel()->sections().head);

  // The spaces and capitals are deliberate: the query has to match "Acme" after trimming and
  // without regard to case.
  type(QStringLiteral("  ACME "));
  const MenuPanel::Sections parts = menuPanel()->sections();
  EXPECT_FALSE(parts.head) << "the title goes while a query is typed";
  // The matches keep their order: Acme, Acme (archived), Acme East. The disabled one is therefore
  // at index 1, and the highlight goes to index 0.
  ASSERT_EQ(parts.rows.size(), 3);
  EXPECT_TRUE(parts.rows[1].disabled) << "a disabled match is listed";
  EXPECT_EQ(active(), QStringLiteral("ws-acme"));
  EXPECT_TRUE(menuPanel()->entryRect(QStringLiteral("ws-old")).isValid());

  field->clear();
  runEvents();
  EXPECT_EQ(active(), QStringLiteral("-")) << "clearing the field removes the highlight";
  EXPECT_TRUE(menuPanel()->sections().head) << "and the title comes back";

  // "east" occurs in one label only, so the highlight is already on Acme East and Return needs no
  // arrow key before it.
  type(QStringLiteral("east"));
  press(Qt::Key_Return);
  EXPECT_EQ(ran, QStringList{QStringLiteral("ws-acme-east")}) << "Return picks the best match";
  EXPECT_FALSE(overlays->menu());
}

// "Export" drops out, leaving two matches. The first, "old", is disabled, so the highlight passes
// on to "new" while both stay listed.
TEST_F(MenuPanelTest, ADisabledFirstMatchIsSkippedForTheHighlight) {
  showMenu({row("x", "Export"), disabledRow("old", "Acme old"), row("new", "Acme new")},
           QStringLiteral("Search"));
  type(QStringLiteral("acme"));
  EXPECT_EQ(menuPanel()->sections().rows.size(), 2);
  EXPECT_EQ(active(), QStringLiteral("new"));
}

// Entries after the separator are not filtered away by a query. With no match the highlight starts
// empty rather than jumping to the footer, so Return cannot pick a footer entry until an arrow key
// has reached it: Down gives "new", and Down again "settings".
TEST_F(MenuPanelTest, NothingMatchesKeepsTheFooterReachable) {
  QStringList ran;
  showMenu(switcher(&ran), QStringLiteral("Find a workspace"));
  type(QStringLiteral("zzz"));
  EXPECT_TRUE(menuPanel()->showsNothingMatches());
  EXPECT_EQ(active(), QStringLiteral("-"));
  EXPECT_TRUE(menuPanel()->entryRect(QStringLiteral("new")).isValid()) << "the footer stays";
  EXPECT_EQ(menuPanel()->listArea().height(), 48);
  press(Qt::Key_Down);
  EXPECT_EQ(active(), QStringLiteral("new"));
  press(Qt::Key_Down);
  EXPECT_EQ(active(), QStringLiteral("settings"));
  press(Qt::Key_Return);
  EXPECT_EQ(ran, QStringList{QStringLiteral("settings")});
}

TEST_F(MenuPanelTest, APickClosesTheMenuBeforeItsActionRuns) {
  QStringList order;
  // Calls the overlays directly in order to pass its own close callback, which writes to the same
  // list as the action. The list then shows which of the two ran first.
  overlays->showMenu({row("archive", "Archive",
                          [&] {
                            order << (overlays->menu() ? QStringLiteral("action, menu open")
                                                       : QStringLiteral("action, menu closed"));
                          })},
                     QRectF(40, 60, 120, 32), MenuPlacement::bottom, 0, std::nullopt,
                     [&] { order << QStringLiteral("onClose"); });
  runEvents();
  // QPointer turns null when its object is deleted, so it can tell a panel that is closed but
  // still alive from one that is gone. The panel must survive the click, as its own event handler
  // is still running then.
  const QPointer<MenuPanel> panel = menuPanel();
  QTest::mouseClick(panel, Qt::LeftButton, {}, entryCentre(QStringLiteral("archive")));
  EXPECT_EQ(order, (QStringList{QStringLiteral("onClose"), QStringLiteral("action, menu closed")}));
  EXPECT_TRUE(panel) << "deleted later, not inside its own pick";
  runEvents();
  EXPECT_FALSE(panel);
}

// Picking a keep-open entry runs its action, after which the rows are made again from the source,
// if one was given. Without a source the menu stays open with the rows it was shown with, although
// the state behind them has changed.
TEST_F(MenuPanelTest, AnEntryThatKeepsTheMenuOpenRebuildsItsRows) {
  for (const bool withSource : {true, false}) {
    SCOPED_TRACE(withSource ? "with a source" : "without a source");
    bool shown = false;
    int built = 0;
    // Captures by reference, so the copy handed over as the source still reads the current shown
    // and adds to the same built. Once shown is true, Status is checked and Reset is enabled.
    const auto columns = [&] {
      ++built;
      return QList<VtoMenuItem>{
          VtoMenuItem::caption(QStringLiteral("Show columns")),
          VtoMenuItem(QStringLiteral("col-status"), QStringLiteral("Status"), std::nullopt, false,
                      shown, std::nullopt, false, true, std::nullopt, [&] { shown = !shown; }),
          VtoMenuItem::separator(),
          VtoMenuItem(QStringLiteral("reset"), QStringLiteral("Reset to default"),
                      QStringLiteral("rotate-ccw"), false, false, std::nullopt, !shown, false,
                      std::nullopt, [] {})};
    };
    closes = 0;
    showMenu(columns(), std::nullopt, withSource ? std::function(columns) : nullptr);
    // The list passed to showMenu came from a direct call to columns(), which was counted too.
    // Resetting here leaves only the calls caused by the click.
    built = 0;
    QTest::mouseClick(menuPanel(), Qt::LeftButton, {}, entryCentre(QStringLiteral("col-status")));
    EXPECT_TRUE(shown) << "the action ran";
    ASSERT_TRUE(overlays->menu()) << "the menu stays open";
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(built, withSource ? 1 : 0);
    // Index 1 is Status and index 3 is Reset, after the caption at 0 and the separator at 2. With
    // a source they read checked and enabled; without one they keep the unchecked and disabled
    // state they were built with.
    const QList<VtoMenuItem> &now = menuPanel()->entries();
    EXPECT_EQ(now[1].checked, withSource) << "the rows show the new state only from a source";
    EXPECT_EQ(now[3].disabled, !withSource);
    overlays->closeMenu();
    runEvents();
  }
}

// The action takes away the very menu that is running it. Afterwards the panel must notice that
// its menu is no longer the open one: it must not ask the source for rows, and it must still exist
// until the events run.
TEST_F(MenuPanelTest, AKeepOpenActionMayCloseOrReplaceItsOwnMenu) {
  struct Case {
    const char *name;
    std::function<void(MenuPanelTest &)> action;
  };
  const Case cases[] = {
      {"closes it", [](MenuPanelTest &t) { t.overlays->closeMenu(); }},
      {"replaces it",
       [](MenuPanelTest &t) {
         t.overlays->showMenu({row("other", "Other")}, QRectF(40, 60, 120, 32),
                              MenuPlacement::bottom, 0, std::nullopt, [] {});
       }},
      {"ends everything", [](MenuPanelTest &t) { t.overlays->closeAll(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int built = 0;
    // Points into cases, which outlives each menu opened in the loop, so the action can use it
    // whenever it runs.
    const Case *running = &c;
    showMenu({VtoMenuItem(QStringLiteral("toggle"), QStringLiteral("Toggle"), std::nullopt, false,
                          false, std::nullopt, false, true, std::nullopt,
                          [this, running] { running->action(*this); })},
             std::nullopt, [&built] {
               ++built;
               return QList<VtoMenuItem>{};
             });
    const QPointer<MenuPanel> panel = menuPanel();
    panel->setFocus();
    press(Qt::Key_Down);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(built, 0) << "no source is called for a menu that is no longer open";
    EXPECT_TRUE(panel) << "not deleted inside its own pick";
    runEvents();
    EXPECT_FALSE(panel);
    // Needed for the "replaces it" case, where the "other" menu is still open and would carry over
    // into the next pass.
    overlays->closeMenu();
    runEvents();
  }
}

TEST_F(MenuPanelTest, ARestingPointerLightsNoRowUntilItMoves) {
  const QList<VtoMenuItem> items{row("a", "Alpha"), row("b", "Bravo"), disabledRow("c", "Charlie")};
  showMenu(items);
  // The first showing only serves to find where b lies on the screen. The same entries are then
  // shown again with the pointer already placed there.
  const QPoint overB = menuPanel()->mapToGlobal(entryCentre(QStringLiteral("b")));
  overlays->closeMenu();
  runEvents();

  // The menu opens under the pointer.
  pointer = overB;
  showMenu(items);
  // The panel remembers where the pointer was when the menu opened. A report from a pointer that
  // has not left that spot gives no highlight; a real move clears the memory, as checked below.
  EXPECT_EQ(menuPanel()->keyedAt(), overB);
  reportRestingOver(QStringLiteral("b"));
  EXPECT_EQ(active(), QStringLiteral("-"));

  // It moves.
  movePointerTo(menuPanel(), entryCentre(QStringLiteral("b")) + QPoint(3, 0));
  EXPECT_EQ(active(), QStringLiteral("b"));
  EXPECT_FALSE(menuPanel()->keyedAt());

  // An arrow key takes over; the pointer stays still, and the keyboard keeps the highlight.
  press(Qt::Key_Down);
  EXPECT_EQ(active(), QStringLiteral("a")) << "the disabled entry is skipped";
  reportRestingOver(QStringLiteral("b"));
  EXPECT_EQ(active(), QStringLiteral("a"));

  // Over a disabled row nothing is highlighted.
  movePointerTo(menuPanel(), entryCentre(QStringLiteral("c")));
  EXPECT_EQ(active(), QStringLiteral("-"));
  movePointerTo(menuPanel(), entryCentre(QStringLiteral("a")));
  EXPECT_EQ(active(), QStringLiteral("a"));
}

// Return picks the highlighted row, so a highlight the keyboard moved wears the focus ring; one
// the pointer gave does not.
TEST_F(MenuPanelTest, ARowTheKeyboardHighlightsWearsTheFocusRing) {
  showMenu({row("a", "Alpha"), row("b", "Bravo"), row("c", "Charlie")});
  // Just left of the middle row, in the panel's padding: how far it is from its bare colour.
  const auto besideB = [this] {
    const QRectF frame = menuPanel()->entryRect(QStringLiteral("b"));
    const QImage image = menuPanel()->grab().toImage();
    return image.pixelColor(int(frame.left()) - 1, int(frame.center().y()));
  };
  const QColor bare = besideB();
  // Takes the largest difference in any one colour channel. Up to 3 counts as unchanged and more
  // than 12 as a ring; the gap keeps small drawing differences from deciding the result.
  const auto change = [&bare](const QColor &now) {
    return std::max({std::abs(now.red() - bare.red()), std::abs(now.green() - bare.green()),
                     std::abs(now.blue() - bare.blue())});
  };

  movePointerTo(menuPanel(), entryCentre(QStringLiteral("b")));
  ASSERT_EQ(active(), QStringLiteral("b"));
  EXPECT_LE(change(besideB()), 3) << "the pointer's highlight has no ring";

  // Up to a and Down again returns to b, so the same row is measured and only the source of the
  // highlight differs.
  press(Qt::Key_Up);
  press(Qt::Key_Down);
  ASSERT_EQ(active(), QStringLiteral("b"));
  EXPECT_GT(change(besideB()), 12) << "the keyboard's highlight has the ring";

  movePointerTo(menuPanel(), entryCentre(QStringLiteral("b")) + QPoint(4, 0));
  ASSERT_EQ(active(), QStringLiteral("b"));
  EXPECT_LE(change(besideB()), 3) << "the pointer takes the highlight back";
}

TEST_F(MenuPanelTest, HeightsFollowTheEntriesAndTheWindow) {
  const auto actions = [](int n) {
    QList<VtoMenuItem> list;
    for (int i = 0; i < n; ++i) {
      list << row(QStringLiteral("r%1").arg(i), QStringLiteral("Row %1").arg(i));
    }
    return list;
  };
  QList<VtoMenuItem> eight = actions(8);
  // Index 4 puts the separator between r3 and r4, so the height includes one separator besides the
  // rows.
  eight.insert(4, VtoMenuItem::separator());
  showMenu(eight);
  EXPECT_EQ(menuPanel()->height(), 313);
  EXPECT_FALSE(menuPanel()->scrolls());

  QList<VtoMenuItem> nine = actions(9);
  nine.insert(4, VtoMenuItem::separator());
  // One more row no longer fits: the height stops at 340 instead of growing by a full row, and the
  // panel starts to scroll.
  showMenu(nine);
  EXPECT_EQ(menuPanel()->height(), 340);
  EXPECT_TRUE(menuPanel()->scrolls());

  // The list follows the keyboard to the last entry.
  press(Qt::Key_Up);
  EXPECT_EQ(active(), QStringLiteral("r8"));
  const QRectF last = menuPanel()->entryRect(QStringLiteral("r8"));
  EXPECT_TRUE(menuPanel()->listArea().contains(last));
  EXPECT_GT(menuPanel()->scrollPosition(), 0);

  struct Window {
    int hostHeight;
    int panelHeight;
  };
  // Twenty rows exceed either limit. A host 400 high still gives the 340 cap, while one of 150
  // gives 160: the panel does not shrink below that, even though it is then taller than the host.
  for (const Window w : {Window{400, 340}, Window{150, 160}}) {
    SCOPED_TRACE(w.hostHeight);
    // Only the window can be resized here, so the height it uses outside the host is added to the
    // height wanted for the host.
    window->resize(900, window->height() - host->height() + w.hostHeight);
    runEvents();
    ASSERT_EQ(overlays->windowSize().height(), w.hostHeight);
    showMenu(actions(20));
    EXPECT_EQ(menuPanel()->height(), w.panelHeight);
  }
}

// Without a minimum, the width stays within 180 to 420. A minWidth of 500 lies above both, so it
// replaces both: the short label is widened to 500 and the long one is held at 500 rather than
// 420.
TEST_F(MenuPanelTest, WidthsHoldBetweenTheirBounds) {
  struct Case {
    const char *name;
    QString label;
    double minWidth;
    int width;
  };
  const Case cases[] = {
      {"short labels: 180", QStringLiteral("Edit"), 0, 180},
      {"long labels: 420", QStringLiteral("Move to another workspace ").repeated(4), 0, 420},
      {"minWidth 500 raises both bounds", QStringLiteral("Edit"), 500, 500},
      {"minWidth 500 with long labels", QStringLiteral("Move to another workspace ").repeated(4),
       500, 500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    showMenu({row("a", c.label)}, std::nullopt, {}, c.minWidth);
    EXPECT_EQ(menuPanel()->width(), c.width);
  }
}

// Tab would normally move the focus on to another widget. Here the search field must keep it, and
// the menu must stay open.
TEST_F(MenuPanelTest, TabStaysInTheMenu) {
  showMenu({row("a", "Alpha")}, QStringLiteral("Search"));
  press(Qt::Key_Tab);
  EXPECT_TRUE(menuPanel()->searchField()->hasFocus());
  EXPECT_TRUE(overlays->menu());
}

TEST_F(MenuPanelTest, LabelsHintsAndCaptionsArePlainText) {
  // Drawn as typed, "&" and markup are as wide as their characters: the ink of the marked
  // up label reaches well past the plain one's.
  const auto inkRight = [this](const QString &label) {
    showMenu({VtoMenuItem(QStringLiteral("a"), label, std::nullopt, false, false, std::nullopt,
                          false, false, std::nullopt, [] {})},
             std::nullopt, {}, 400);
    const QRect rect = menuPanel()->entryRect(QStringLiteral("a")).toRect();
    const QImage image = menuPanel()->grab(rect).toImage();
    const QColor ground = image.pixelColor(image.width() - 2, image.height() / 2);
    int right = 0;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        const QColor ink = image.pixelColor(x, y);
        if (std::abs(ink.red() - ground.red()) + std::abs(ink.green() - ground.green()) +
                std::abs(ink.blue() - ground.blue()) >
            60) {
          // Columns are visited from left to right, so the last one stored is the furthest right.
          right = x;
        }
      }
    }
    return right;
  };
  const int plain = inkRight(QStringLiteral("RD team"));
  // If "&" were taken as a mnemonic, this label would be drawn as "RD team" and end about where
  // the plain one does. Read as markup, the next label would gain only the slight extra width of
  // bold type, hence its larger margin of 20.
  EXPECT_GT(inkRight(QStringLiteral("R&D team")), plain + 4) << "\"&\" is drawn, no mnemonic";
  EXPECT_GT(inkRight(QStringLiteral("<b>RD team</b>")), plain + 20) << "markup shows as typed";
}

} // namespace menupaneltest
