/*
 * Drives menus and tooltips the way a user does, with clicks, keys and pointer moves in a real
 * window, and reads the outcome from three places. Overlays holds what is asked for, the menu and
 * tooltip layers of the host show it, and the widget that opened a menu keeps its own open look.
 * State in Overlays changes at once, while panels and layers often follow only after events have
 * run, so many tests call runEvents between an action and its check. The cases cover closing and
 * focus, openers and windows that vanish, stacking over a modal, the entrance and exit movement,
 * and tooltips that must go with their widgets.
 */
#include "MenuTestSupport.h"

#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/ToastStack.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace vto;
using namespace vto::test;

namespace menulayertest {

// Opens the main window before each test, so the host, its layers and the page are there to be
// used.
class MenuLayerTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    openMain();
  }

  // A widget of the page at a place of its own.
  template <typename W> W *onPage(W *widget, QPoint at) {
    // Setting a parent hides a widget in Qt, so it has to be shown again afterwards. No layout
    // places it, so its size and position stay as set here, and tests may change them later. The
    // page becomes its owner.
    widget->setParent(page);
    widget->resize(widget->sizeHint());
    widget->move(at);
    widget->show();
    runEvents();
    return widget;
  }

  // Returns the button without a parent, so the caller has to give it one. The builder and the
  // signal handler keep the two pointers, which therefore must outlive the button; either may be
  // null when a test does not count.
  VtoMenuButton *menuButton(QStringList *opens = nullptr, int *built = nullptr) {
    auto *button = new VtoMenuButton(
        MenuPlacement::bottom, 220, std::nullopt,
        [built] {
          if (built != nullptr) {
            ++*built;
          }
          return QList<VtoMenuItem>{row("rename", "Rename"), row("archive", "Archive")};
        },
        new QLabel(QStringLiteral("Actions")));
    if (opens != nullptr) {
      QObject::connect(button, &VtoMenuButton::openChanged, [opens](bool open) {
        *opens << (open ? QStringLiteral("open") : QStringLiteral("closed"));
      });
    }
    return button;
  }

  // Wraps the rows in a QVariant, the form in which VtoSelect takes its items. Each row's action
  // appends its role to the list, so the list has to outlive the select and any menu opened from
  // it.
  static QVariant roles(QStringList *picked) {
    const auto pick = [picked](const QString &role) { return [picked, role] { *picked << role; }; };
    return QVariant::fromValue(QList<VtoMenuItem>{row("admin", "Admin", pick("Admin")),
                                                  row("member", "Member", pick("Member")),
                                                  row("viewer", "Viewer", pick("Viewer"))});
  }

  // The widget Qt finds at a point of the host: what a click there would reach.
  QWidget *under(QPointF inHost) const { return host->childAt(inHost.toPoint()); }
};

TEST_F(MenuLayerTest, AClickOutsideClosesOnceAndReachesNothingBeneath) {
  showMenu({row("a", "Alpha")});
  ASSERT_TRUE(menuLayer()->isVisible());
  // A point well away from the small panel, so the click lands on the layer around it.
  clickWindowAt(host->mapTo(window.get(), QPoint(500, 400)));
  EXPECT_FALSE(overlays->menu());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(page->presses.isEmpty()) << "the click did not reach the page";
  // Gives the layer time to step aside; the second click, at the same place, then goes to the
  // page.
  runEvents();
  clickWindowAt(host->mapTo(window.get(), QPoint(500, 400)));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(page->presses.size(), 1) << "with the menu gone, clicks reach the page again";
}

TEST_F(MenuLayerTest, AClickOnThePanelIsNoClickOutside) {
  showMenu({VtoMenuItem::caption(QStringLiteral("Move to")), row("a", "Alpha")});
  // A caption cannot be picked, but it is part of the panel. The click must neither run anything
  // nor count as one outside.
  QTest::mouseClick(menuPanel(), Qt::LeftButton, {},
                    entryCentre(QStringLiteral("caption-Move to")));
  EXPECT_TRUE(overlays->menu());
  EXPECT_EQ(closes, 0);
}

TEST_F(MenuLayerTest, TheButtonOpensAtItsPlaceInTheHostAndASecondClickOnlyCloses) {
  QStringList opens;
  int built = 0;
  VtoMenuButton *button = onPage(menuButton(&opens, &built), QPoint(300, 120));
  EXPECT_EQ(button->size(), button->label()->sizeHint()) << "as big as its label";
  clickOver(button);
  ASSERT_TRUE(overlays->menu());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(overlays->menu()->anchor, host->frameOf(button))
      << "the anchor is in the host, below the menu bar";
  EXPECT_EQ(overlays->menu()->minWidth, 220);
  EXPECT_TRUE(overlays->menu()->source) << "the builder refreshes the rows";
  // The panel hangs 6 below the button, with their left edges in line.
  EXPECT_EQ(menuLayer()->panelFrame().topLeft(),
            QPoint(int(host->frameOf(button).left()), int(host->frameOf(button).bottom() + 6)));
  EXPECT_EQ(menuPanel()->width(), 220);
  EXPECT_TRUE(button->isOpen());

  // Aims at the button's place, but the open menu's layer lies over it and takes the click. Were
  // the button to get it as well, the menu would close and open again, and the builder would have
  // run twice.
  clickOver(button);
  EXPECT_FALSE(overlays->menu());
  EXPECT_FALSE(button->isOpen());
  EXPECT_EQ(built, 1) << "the second click reached the catcher, not the button";
  EXPECT_EQ(opens, (QStringList{QStringLiteral("open"), QStringLiteral("closed")}));

  // A pick, Escape: the label hears the open look go each time.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    clickOver(button);
    press(Qt::Key_Down);
    press(key);
    EXPECT_FALSE(overlays->menu());
    EXPECT_FALSE(button->isOpen());
  }
  // Two entries from the clicks above and two from each of the two keys: 2 + 2 × 2 = 6.
  EXPECT_EQ(opens.size(), 6);
}

TEST_F(MenuLayerTest, AButtonInAScrolledAreaOpensAtItsCurrentPlace) {
  auto *area = onPage(new QScrollArea, QPoint(20, 20));
  area->resize(400, 300);
  auto *content = new QWidget;
  content->resize(380, 1200);
  area->setWidget(content);
  VtoMenuButton *button = menuButton();
  button->setParent(content);
  button->move(40, 700);
  button->show();
  runEvents();
  // The button sits at 700 in the content. Scrolled by 600 it shows at 100 in the area, which
  // itself starts at 20, so the anchor comes out well under 300.
  area->verticalScrollBar()->setValue(600);
  runEvents();
  clickOver(button);
  ASSERT_TRUE(overlays->menu());
  EXPECT_EQ(overlays->menu()->anchor, host->frameOf(button));
  EXPECT_LT(overlays->menu()->anchor.top(), 300) << "where it is now, not where it first was";
}

TEST_F(MenuLayerTest, ASelectOpensWithItsOpenLookAndDropsItOnClose) {
  QStringList picked;
  auto *select =
      onPage(new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"), roles(&picked)),
             QPoint(200, 300));
  // A width set by the test, so the minimum width of the menu can be seen to follow the box as it
  // stands and not a fixed number.
  select->resize(180, select->height());
  runEvents();
  clickOver(select);
  ASSERT_TRUE(overlays->menu());
  // Good only while the menu is open, so everything is read from it before the pick below closes
  // it.
  const Overlays::Menu &menu = *overlays->menu();
  EXPECT_EQ(menu.items.size(), 3);
  EXPECT_EQ(menu.placement, MenuPlacement::bottom);
  EXPECT_EQ(menu.minWidth, 180) << "at least as wide as the box";
  EXPECT_FALSE(menu.search);
  ASSERT_TRUE(menu.source) << "a row that keeps it open rebuilds it from the select's items";
  EXPECT_EQ(menu.source().size(), 3);
  EXPECT_EQ(menu.anchor, host->frameOf(select));
  EXPECT_TRUE(select->isOpen());
  EXPECT_EQ(select->chevronTurn(), 1);
  EXPECT_EQ(menuPanel()->width(), 180);

  // The first Down makes "admin" active and the second "member", which Return then picks.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_EQ(picked, QStringList{QStringLiteral("Member")});
  EXPECT_FALSE(select->isOpen());
  EXPECT_EQ(select->chevronTurn(), 0);
  EXPECT_TRUE(select->hasFocus()) << "the keyboard goes back to the select";
}

TEST_F(MenuLayerTest, ASelectWhoseItemsAreNoMenuRowsNeverStaysOpen) {
  // The variant holds a list of strings where menu rows are expected, so there is nothing to show.
  // The select must then drop its open look by itself, because no closing menu will do it.
  auto *select = onPage(new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"),
                                      QVariant(QStringList{QStringLiteral("Admin")})),
                        QPoint(200, 300));
  clickOver(select);
  EXPECT_FALSE(overlays->menu());
  EXPECT_FALSE(select->isOpen());
}

TEST_F(MenuLayerTest, ASelectInAModalOpensAboveItAndTakesThePick) {
  QStringList picked;
  // The select is made inside the modal's builder and belongs to the modal, so a guarded pointer
  // is used: it stays null until the builder has run and becomes null again if the form goes.
  QPointer<VtoSelect> select;
  overlays->present(QStringLiteral("Invite a teammate"), std::nullopt, 520, [&] {
    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    select = new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"), roles(&picked), true);
    rows->addWidget(select);
    return form;
  });
  runEvents();
  ASSERT_TRUE(select);
  clickOver(select);
  ASSERT_TRUE(overlays->menu());
  const QRect frame = menuLayer()->panelFrame();
  // Finds the deepest child at that point, which may be the panel or something inside it, so both
  // are accepted.
  QWidget *top = under(frame.center());
  EXPECT_TRUE(top == menuPanel() || menuPanel()->isAncestorOf(top)) << "above the modal";

  QTest::mouseClick(menuPanel(), Qt::LeftButton, {}, entryCentre(QStringLiteral("viewer")));
  EXPECT_EQ(picked, QStringList{QStringLiteral("Viewer")});
  EXPECT_TRUE(overlays->modal()) << "the modal stays";
  EXPECT_FALSE(select->isOpen());
}

TEST_F(MenuLayerTest, EscapeInAMenuOverAModalClosesOnlyTheMenu) {
  presentForm();
  ASSERT_TRUE(overlays->modal());
  showMenu({row("a", "Alpha")});
  ASSERT_TRUE(menuPanel()->hasFocus());
  // The menu has the keyboard, so the first Escape ends there. Focus then returns to the modal's
  // panel, and that is why the second Escape closes the modal.
  press(Qt::Key_Escape);
  EXPECT_FALSE(overlays->menu());
  EXPECT_TRUE(overlays->modal());
  EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget()))
      << "the keyboard goes back to the panel";
  press(Qt::Key_Escape);
  EXPECT_FALSE(overlays->modal());
}

TEST_F(MenuLayerTest, KeysGoToTheMenuAndNotThePage) {
  // The page itself has the keyboard when the menu opens, which decides where it goes back to at
  // the end, even though the field tries to take it in between.
  page->setFocus();
  runEvents();
  showMenu({row("a", "Alpha")});
  press(Qt::Key_Delete);
  press(Qt::Key_E, Qt::ControlModifier);
  type(QStringLiteral("x"));
  EXPECT_EQ(page->deletes, 0) << "no shortcut of the page runs";
  EXPECT_EQ(page->archives, 0);
  EXPECT_TRUE(page->field->text().isEmpty());
  EXPECT_TRUE(menuPanel()->hasFocus());

  // Something of the page takes the keyboard from code: the menu takes it back.
  page->field->setFocus();
  runEvents();
  EXPECT_TRUE(menuPanel()->hasFocus());

  press(Qt::Key_Escape);
  EXPECT_TRUE(page->hasFocus()) << "the keyboard goes back where it was";
  press(Qt::Key_Delete);
  EXPECT_EQ(page->deletes, 1);
}

TEST_F(MenuLayerTest, TypingGoesToTheMenusSearchField) {
  // The field has the keyboard first, so a letter that slipped past the menu would be found in its
  // text.
  page->field->setFocus();
  runEvents();
  showMenu({row("a", "Alpha")}, QStringLiteral("Search"));
  type(QStringLiteral("al"));
  EXPECT_EQ(menuPanel()->query(), QStringLiteral("al"));
  EXPECT_TRUE(page->field->text().isEmpty());
}

TEST_F(MenuLayerTest, AMenuWhoseOpenerIsDestroyedCloses) {
  struct Case {
    const char *name;
    // Makes an opener on the page of the given test. The counter goes up if a row's action runs,
    // which must not happen when the opener is merely destroyed.
    std::function<QWidget *(MenuLayerTest &, int &ran)> make;
  };
  const Case cases[] = {
      {"a select",
       [](MenuLayerTest &t, int &ran) -> QWidget * {
         return t.onPage(new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"),
                                       QVariant::fromValue(QList<VtoMenuItem>{
                                           row("a", "Admin", [&ran] { ++ran; })})),
                         QPoint(200, 300));
       }},
      {"a menu button",
       [](MenuLayerTest &t, int &) -> QWidget * {
         return t.onPage(t.menuButton(), QPoint(200, 300));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int ran = 0;
    QWidget *opener = c.make(*this, ran);
    clickOver(opener);
    ASSERT_TRUE(overlays->menu());
    // Becomes null when the panel is destroyed. Overlays drops the menu during the delete itself,
    // while the panel is checked only after events have run.
    const QPointer<MenuPanel> panel = menuPanel();
    delete opener; // a page switched by its shortcut
    EXPECT_FALSE(overlays->menu());
    runEvents();
    EXPECT_FALSE(panel);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(menuLayer()->isVisible());
  }
}

TEST_F(MenuLayerTest, AMenuOfAnotherWindowIsNotShownHere) {
  // Two hosts in two windows share this one state. A menu opened by a select in the other window
  // may get a panel there and nowhere else.
  Overlays shared;
  auto other = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(other.get());
  auto *otherHost = new OverlayHost(shared, toasts);
  layout->addWidget(otherHost);
  other->resize(600, 400);
  other->show();
  runEvents();
  auto *mine = new OverlayHost(shared, toasts);
  page->layout()->addWidget(mine);
  mine->setFixedSize(300, 200);
  auto *select = new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"),
                               QVariant::fromValue(QList<VtoMenuItem>{row("a", "Admin")}));
  otherHost->setContent(select);
  runEvents();
  select->click();
  runEvents();
  ASSERT_TRUE(shared.menu());
  EXPECT_NE(qobject_cast<MenuLayer *>(otherHost->layer(OverlayHost::Layer::menus))->panel(),
            nullptr);
  EXPECT_EQ(qobject_cast<MenuLayer *>(mine->layer(OverlayHost::Layer::menus))->panel(), nullptr);
  // Destroys the window together with its host and the select. The shared state outlives them and
  // must not keep a menu whose opener is gone.
  other.reset();
  EXPECT_FALSE(shared.menu()) << "closed with its window";
}

TEST_F(MenuLayerTest, AWindowMadeAnewFindsItsOwnHost) {
  auto *select = onPage(new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"),
                                      QVariant::fromValue(QList<VtoMenuItem>{row("a", "Admin")})),
                        QPoint(200, 300));
  clickOver(select);
  press(Qt::Key_Escape);
  // Takes the first select down with it, so the pointer is dead until it is set again below. The
  // new select has to find the new host, not one remembered from the first window.
  window.reset();
  runEvents();
  openMain(QSize(700, 500));
  select = onPage(new VtoSelect(QStringLiteral("Role"), QStringLiteral("Member"),
                                QVariant::fromValue(QList<VtoMenuItem>{row("a", "Admin")})),
                  QPoint(100, 100));
  clickOver(select);
  ASSERT_TRUE(overlays->menu());
  EXPECT_EQ(overlays->menu()->anchor, host->frameOf(select));
  EXPECT_NE(menuPanel(), nullptr);
}

TEST_F(MenuLayerTest, EndingTheSessionClosesTheMenuAndHidesTheTooltip) {
  showMenu({row("a", "Alpha")});
  overlays->closeAll();
  EXPECT_FALSE(overlays->menu());
  EXPECT_EQ(closes, 1);
  overlays->showTooltip(QStringLiteral("Copy"), QRectF(10, 10, 20, 20), TooltipPlacement::top);
  overlays->closeAll();
  EXPECT_FALSE(overlays->tooltip());
  // The state is empty as soon as closeAll returns; the layers hide only when events run.
  runEvents();
  EXPECT_FALSE(menuLayer()->isVisible());
  EXPECT_FALSE(tooltipLayer()->isVisible());
}

TEST_F(MenuLayerTest, ThePanelIsPlacedAgainWhenTheHostResizes) {
  overlays->showMenu({row("a", "Alpha")}, QRectF(760, 60, 100, 32), MenuPlacement::bottom, 0,
                     std::nullopt, [] {});
  runEvents();
  // The panel is 180 wide and keeps 8 from the right edge of the 900 wide host. Starting at 760 it
  // would need 948, which is 48 too many, so it moves left to 712 and ends at 892.
  EXPECT_EQ(menuLayer()->panelFrame().left(), 760 - (760 + 180 + 8 - 900));
  window->resize(700, window->height());
  runEvents();
  // The right edge of a QRect is its last pixel, left + width − 1, hence the extra 1: in a host
  // 700 wide it is 691.
  EXPECT_EQ(menuLayer()->panelFrame().right(), host->width() - 8 - 1);
  EXPECT_EQ(menuPanel()->geometry(), menuLayer()->panelFrame());
}

TEST_F(MenuLayerTest, TheLayersStackAboveTheModalAndBelowTheToasts) {
  // Qt paints sibling widgets in the order of this list, so a later child lies above an earlier
  // one.
  const QObjectList children = host->children();
  const auto at = [&](const QObject *child) { return children.indexOf(child); };
  EXPECT_LT(at(host->content()), at(host->modalLayer()));
  EXPECT_LT(at(host->modalLayer()), at(menuLayer()));
  EXPECT_LT(at(menuLayer()), at(tooltipLayer()));
  EXPECT_LT(at(tooltipLayer()), at(host->toastStack()));
  EXPECT_TRUE(tooltipLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MenuLayerTest, AMenuComesInAsAPictureThatAlreadyTakesKeys) {
  // With reduced motion off, the entrance and the exit take time, and the states in between can be
  // checked.
  ThemeEnvironment::shared().setReduceMotion(false);
  showMenu({row("a", "Alpha"), row("b", "Bravo")});
  const QPointer<MenuPanel> panel = menuPanel();
  EXPECT_FALSE(menuLayer()->isSettled());
  // During the movement the live panel stands outside the layer and a picture moves in its place.
  // It still has the keyboard, so keys typed early are not lost.
  EXPECT_FALSE(menuLayer()->rect().intersects(panel->geometry())) << "parked while drawn";
  EXPECT_TRUE(panel->hasFocus());
  press(Qt::Key_Down);
  EXPECT_EQ(panel->active(), QStringLiteral("a"));
  // Clicks on the picture are no clicks outside.
  QTest::mouseClick(menuLayer(), Qt::LeftButton, {}, menuLayer()->panelFrame().center());
  EXPECT_TRUE(overlays->menu());
  advance(0.3);
  EXPECT_TRUE(menuLayer()->isSettled());
  EXPECT_EQ(panel->geometry(), menuLayer()->panelFrame());

  overlays->closeMenu();
  // On closing, the panel is destroyed while its picture stays to finish the movement. The layer
  // lets the pointer through in the meantime, so the page can be used before the picture is gone.
  runEvents();
  EXPECT_FALSE(panel);
  EXPECT_TRUE(menuLayer()->isVisible()) << "the picture leaves";
  EXPECT_TRUE(menuLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  advance(0.3);
  EXPECT_FALSE(menuLayer()->isVisible());
}

// The last frame of a menu's entrance often comes before the movement's end, and the paint
// that follows ends it: the panel still comes into place, live to the pointer, and its picture
// goes.
TEST_F(MenuLayerTest, AMenuWhoseEntranceEndsBetweenFramesComesIntoPlace) {
  ThemeEnvironment::shared().setReduceMotion(false);
  showMenu({row("a", "Alpha"), row("b", "Bravo")});
  const QPointer<MenuPanel> panel = menuPanel();
  advance(0.2); // a frame just before the end
  ASSERT_FALSE(menuLayer()->isSettled());
  // Moves the time on without a frame. Together with the 0.2 above this makes 0.3, the span after
  // which the test before this one finds the layer settled, so the repaint is the first to see the
  // end.
  now += 0.1;
  menuLayer()->repaint(); // the paint that reads the movement at its end
  runEvents();
  EXPECT_EQ(panel->geometry(), menuLayer()->panelFrame()) << "the panel is in place";
  // A hover reaching the row proves that the real panel takes the pointer again, not just that its
  // geometry is right.
  movePointerTo(panel, entryCentre(QStringLiteral("b")));
  EXPECT_EQ(panel->active(), QStringLiteral("b"));
}

// Showing the layer sends the page beneath a leave, and a hovered row then lets its buttons
// go, the one that opened the menu among them, while the layer is still being shown.
TEST_F(MenuLayerTest, AMenuWhoseOpenerGoesWhileTheLayerShowsLeavesTheLayerSound) {
  class Row final : public QWidget {
  public:
    using QWidget::QWidget;
    QPointer<QWidget> hoverButton;

  protected:
    bool event(QEvent *event) override {
      if (event->type() == QEvent::Leave) {
        // The pointer is cleared before the delete, so another Leave sent while the button is
        // being destroyed finds nothing left to delete.
        delete std::exchange(hoverButton, nullptr).data();
      }
      return QWidget::event(event);
    }
  };
  auto *hoveredRow = onPage(new Row, QPoint(100, 200));
  hoveredRow->resize(400, 60);
  VtoMenuButton *button = menuButton();
  button->setParent(hoveredRow);
  button->setGeometry(QRect(QPoint(300, 10), button->label()->sizeHint()));
  button->show();
  hoveredRow->hoverButton = button;
  advance(0); // a frame: the idle layer hides
  ASSERT_FALSE(menuLayer()->isVisible());
  const QPoint centre = button->rect().center();
  // Places the real cursor over the button too, so that what Qt reads as the cursor's position
  // agrees with the moves sent to the window.
  QCursor::setPos(button->mapToGlobal(centre));
  movePointerTo(button, centre);

  clickOver(button);
  EXPECT_FALSE(hoveredRow->hoverButton) << "the row let its button go";
  runEvents();
  EXPECT_FALSE(overlays->menu()) << "a menu whose opener is gone closes";
  EXPECT_FALSE(menuPanel());
  // A layer left visible without a panel would swallow this click, so its arrival on the page
  // shows that the layer has let go.
  clickWindowAt(host->mapTo(window.get(), QPoint(500, 400)));
  EXPECT_EQ(page->presses.size(), 1) << "nothing is left catching the clicks";
}

// --- Tooltips --------------------------------------------------------------------------------

TEST_F(MenuLayerTest, ATooltipShowsBesideItsWidgetInTheHost) {
  auto *target = onPage(new QLabel(QStringLiteral("Sent")), QPoint(300, 200));
  vtoTooltip(target, QStringLiteral("Emails sent today"), TooltipPlacement::bottom);
  movePointerTo(target, QPoint(4, 4));
  ASSERT_TRUE(overlays->tooltip());
  EXPECT_EQ(overlays->tooltip()->text, QStringLiteral("Emails sent today"));
  EXPECT_EQ(overlays->tooltip()->anchor, host->frameOf(target));
  EXPECT_EQ(tooltipLayer()->shownSide(), TooltipPlacement::bottom);
  // Below means 8 from the bottom of the widget to the top of the bubble.
  EXPECT_EQ(tooltipLayer()->bubbleFrame().top(), host->frameOf(target).bottom() + 8);

  movePointerTo(page, QPoint(700, 500));
  EXPECT_FALSE(overlays->tooltip());
  EXPECT_FALSE(tooltipLayer()->shownSide());
}

TEST_F(MenuLayerTest, ATooltipGoesWithItsWidget) {
  struct Case {
    const char *name;
    // Ends the widget in one of three ways. After the last one the pointer is dead, so the loop
    // does not touch the target again.
    std::function<void(QWidget *)> end;
  };
  const Case cases[] = {
      {"hidden", [](QWidget *w) { w->hide(); }},
      {"its page hidden", [](QWidget *w) { w->parentWidget()->hide(); }},
      {"destroyed", [](QWidget *w) { delete w; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *holder = onPage(new QWidget, QPoint(100, 100));
    holder->resize(200, 100);
    auto *target = new QLabel(QStringLiteral("Copy"), holder);
    target->move(10, 10);
    target->show();
    vtoTooltip(target, QStringLiteral("Copy link"), TooltipPlacement::top);
    movePointerTo(target, QPoint(3, 3));
    ASSERT_TRUE(overlays->tooltip());
    c.end(target);
    runEvents();
    EXPECT_FALSE(overlays->tooltip());
    // Moves the pointer off before the next round, so that arriving on the next target counts as
    // entering it.
    movePointerTo(page, QPoint(700, 500));
    delete holder;
  }
}

TEST_F(MenuLayerTest, ATooltipGoesWhenItsWidgetMovesFromUnderAStillPointer) {
  // A click can change a layout under a still pointer (a button that moves when its neighbour
  // hides); the window hears of no leave until the pointer moves.
  struct Case {
    const char *name;
    std::function<void(QWidget *)> change;
    bool stays;
  };
  // The pointer rests at (6, 6) in a label of 60 by 24. A move of 150 leaves it outside, and so
  // does a size of 2 by 2. A move of 1 puts it at (5, 6), still inside, so that tooltip has to
  // stay.
  const Case cases[] = {
      {"moved away", [](QWidget *w) { w->move(w->x() + 150, w->y()); }, false},
      {"shrunk away", [](QWidget *w) { w->resize(2, 2); }, false},
      {"moved a little, still under it", [](QWidget *w) { w->move(w->x() + 1, w->y()); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *holder = onPage(new QWidget, QPoint(100, 100));
    holder->resize(400, 100);
    auto *target = new QLabel(QStringLiteral("Archive"), holder);
    target->setGeometry(10, 10, 60, 24);
    target->show();
    vtoTooltip(target, QStringLiteral("Back to campaigns"), TooltipPlacement::bottom);
    QCursor::setPos(target->mapToGlobal(QPoint(6, 6)));
    movePointerTo(target, QPoint(6, 6));
    ASSERT_TRUE(overlays->tooltip());
    c.change(target);
    // No pointer move is sent between the change and the check, so the tooltip has to notice the
    // new geometry by itself.
    runEvents();
    EXPECT_EQ(overlays->tooltip().has_value(), c.stays);
    movePointerTo(page, QPoint(700, 500));
    delete holder;
    runEvents();
  }
}

TEST_F(MenuLayerTest, NoTooltipShowsWhileAMenuIsOpen) {
  auto *target = onPage(new QLabel(QStringLiteral("Sent")), QPoint(300, 200));
  vtoTooltip(target, QStringLiteral("Emails sent today"), TooltipPlacement::bottom);
  movePointerTo(target, QPoint(4, 4));
  ASSERT_TRUE(overlays->tooltip());
  showMenu({row("a", "Alpha")});
  EXPECT_FALSE(overlays->tooltip()) << "opening a menu removes the tooltip";
  // Sent straight to the label, because the open menu's layer covers it and an ordinary move would
  // not get there. Even so, entering must not bring the tooltip back.
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(target->mapToGlobal(QPoint(4, 4))));
  QApplication::sendEvent(target, &enter);
  EXPECT_FALSE(overlays->tooltip());
}

TEST_F(MenuLayerTest, AnEmptyTextShowsNoTooltip) {
  auto *target = onPage(new QLabel(QStringLiteral("Sent")), QPoint(300, 200));
  vtoTooltip(target, QString(), TooltipPlacement::bottom);
  movePointerTo(target, QPoint(4, 4));
  EXPECT_FALSE(overlays->tooltip());
  // The hover itself is not recorded, so more is checked here than an empty bubble being kept from
  // view.
  EXPECT_FALSE(TooltipModifier::of(target)->isHovering());
}

TEST_F(MenuLayerTest, ThePanelsCloseButtonExplainsItselfAboveThePanel) {
  presentForm();
  QWidget *close = panel()->closeButton();
  ASSERT_NE(close, nullptr);
  movePointerTo(close, QPoint(8, 8));
  advance(0.2);
  ASSERT_TRUE(overlays->tooltip());
  EXPECT_EQ(overlays->tooltip()->text, QStringLiteral("Close"));
  EXPECT_EQ(tooltipLayer()->shownSide(), TooltipPlacement::bottom);
  const QRectF bubble = tooltipLayer()->bubbleFrame();
  const QImage shot = window->grab().toImage();
  // Six in from the bubble's left edge and halfway down, in the padding beside the text.
  const QPoint probe =
      host->mapTo(window.get(), QPointF(bubble.left() + 6, bubble.center().y()).toPoint());
  const QColor seen = shot.pixelColor(probe);
  const QColor tip = Palette::tooltipBg.resolved(ColorScheme::light);
  // Adds up the differences of the three channels, at most 765, and allows less than 60, which
  // leaves room for some blending with the panel beneath but not for the panel's own colour.
  EXPECT_LT(std::abs(seen.red() - tip.red()) + std::abs(seen.green() - tip.green()) +
                std::abs(seen.blue() - tip.blue()),
            60)
      << "the bubble is drawn over the panel";
}

} // namespace menulayertest
