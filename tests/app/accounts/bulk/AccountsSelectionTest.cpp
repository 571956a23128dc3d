/*
 * Drives the accounts page with mouse and key events and checks three things against each other:
 * the set of ticked rows, the bar that acts on them, and the bulk requests the test server
 * records. Ticks live in the store behind accounts(), so they outlast a filter, a query or the
 * page itself, while the bar and the header box look just at the rows in view. Each page test
 * starts with openPage(), which fills the fixture's page, model and window, and calls settle()
 * before reading widgets after a change. The subset test at the end works on plain rows and needs
 * no window.
 */
#include "accounts/AccountsSelectionFixture.h"

#include "accounts/AccountsPage.h"
#include "accounts/bulk/AccountSelectionKeys.h"
#include "accounts/bulk/AccountsSelectionBar.h"
#include "accounts/bulk/BulkNumberModal.h"
#include "core/Router.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/layouts/SelectBox.h"
#include "tables/table/TileList.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::test {
namespace accountsselectiontest {

// The empty subclass gives these tests a suite name of their own, so the instantiation below
// covers them and not other suites built on the same fixture.
class AccountsSelectionTest : public AccountsSelectionFixture {};

TEST_P(AccountsSelectionTest, BoxesTickAndShiftExtendsWhileAClickElsewhereOpensTheAccount) {
  openPage();
  EXPECT_EQ(page->table()->shownColumnIds().value(0), QStringLiteral("pick"));
  EXPECT_FALSE(page->selectionBar()->isVisible());
  clickBox("B");
  EXPECT_EQ(picked(), (QSet<QString>{"B"}));
  EXPECT_FALSE(model->overlays()->modal().has_value()) << "the box takes the click";
  EXPECT_TRUE(page->selectionBar()->isVisible());
  // Shift extends from the box clicked last: from B to D, so C is picked without a click of its
  // own.
  clickBox("D", Qt::ShiftModifier);
  EXPECT_EQ(picked(), (QSet<QString>{"B", "C", "D"}));
  EXPECT_EQ(page->selectionBar()->countText(), QStringLiteral("3 accounts selected"));
  save(QStringLiteral("bar-1320"));
  window->resize(980, 640);
  save(QStringLiteral("bar-980"));

  // The address, right of the box, is no target: the row's click.
  const auto box = page->table()->pieceRect("A", QStringLiteral("pick"));
  // pieceRect gives an optional, and the click below dereferences it, so an empty one must stop
  // the test here. The click moves 80 to the right of the box's centre and 0 down, which keeps it
  // in A's row.
  ASSERT_TRUE(box.has_value());
  QTest::mouseClick(page->table()->rowsViewport(), Qt::LeftButton, {},
                    box->center().toPoint() + QPoint(80, 0));
  settle();
  ASSERT_TRUE(model->overlays()->modal().has_value());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("a@north.example"));
  // Opening an account leaves the ticks alone.
  EXPECT_EQ(picked(), (QSet<QString>{"B", "C", "D"}));
}

TEST_P(AccountsSelectionTest, TheHeaderBoxSelectsEveryRowInViewOrClears) {
  openPage();
  ASSERT_TRUE(page->selectAllBox());
  EXPECT_EQ(page->selectAllBox()->accessibleName(), QStringLiteral("Select all accounts"));
  EXPECT_FALSE(page->selectAllBox()->isOn());
  // B is the one paused row of the five, so the view shrinks to B while the store can still hold
  // ticks for the others.
  accounts().setFilter(QStringLiteral("paused"));
  accounts().toggle("A"); // hidden by the filter
  settle();
  EXPECT_FALSE(page->selectionBar()->isVisible()) << "a hidden tick shows no bar";
  // No row in view is ticked, so this click selects. It replaces the selection with the rows in
  // view instead of adding to it: {A} becomes {B}, not {A, B}.
  QTest::mouseClick(page->selectAllBox(), Qt::LeftButton);
  settle();
  EXPECT_EQ(picked(), (QSet<QString>{"B"})) << "the hidden tick is dropped";
  // The box is asked for again after settle() rather than kept in a local, so the checks hold even
  // if the header has replaced it.
  ASSERT_TRUE(page->selectAllBox());
  EXPECT_TRUE(page->selectAllBox()->isOn());
  // Now every row in view is ticked, so the same click clears.
  QTest::mouseClick(page->selectAllBox(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(picked().isEmpty());
}

TEST_P(AccountsSelectionTest, TheBarCountsAndSendsEachSubsetOfTheRowsInView) {
  openPage();
  AccountsSelectionBar *bar = page->selectionBar();
  // Five rows are ticked, but the Pause and Resume counts add up to 3 + 1 = 4: D fits neither, and
  // the bar still counts it among the selected.
  accounts().selectAll(true);
  settle();
  EXPECT_EQ(bar->countText(), QStringLiteral("5 accounts selected"));
  EXPECT_TRUE(bar->button(QStringLiteral("Pause 3"))); // active, new, failed
  EXPECT_TRUE(bar->button(QStringLiteral("Resume 1")));
  EXPECT_TRUE(bar->button(QStringLiteral("Test 2"))); // active, failed
  EXPECT_TRUE(bar->button(QStringLiteral("Move to workspace\u2026"))->isVisible());
  save(QStringLiteral("all"));

  // The query hides four ticked rows without unticking them. The count falls to 1 here, and once
  // the query is emptied below "Pause 3" is back with no new tick.
  accounts().setQuery(QStringLiteral("b@")); // only B in view: the paused one
  settle();
  EXPECT_EQ(bar->countText(), QStringLiteral("1 account selected"));
  // A button whose subset is empty drops its number and is disabled, so its label is "Pause" and
  // not "Pause 0".
  ASSERT_TRUE(bar->button(QStringLiteral("Pause")));
  EXPECT_FALSE(bar->button(QStringLiteral("Pause"))->isEnabled());
  EXPECT_FALSE(bar->button(QStringLiteral("Test"))->isEnabled());
  EXPECT_TRUE(bar->button(QStringLiteral("Resume 1"))->isEnabled());

  accounts().setQuery(QString());
  settle();
  // Stalled before the click, so the run is still going when the loading state and Clear are
  // checked.
  server.on("POST", bulkPath).stall();
  bar->button(QStringLiteral("Pause 3"))->click();
  // The request goes out asynchronously, and first() needs a non-empty list, so wait for the body
  // to arrive.
  ASSERT_TRUE(waitUntil([&] { return !bulkBodies().isEmpty(); }));
  settle();
  // The request names just the pausable rows: B and D are ticked too, yet their ids are left out.
  EXPECT_EQ(bulkBodies().first(),
            (QJsonObject{{"action", "pause"}, {"ids", QJsonArray{"A", "C", "E"}}}));
  EXPECT_TRUE(bar->button(QStringLiteral("Pause 3"))->isLoading());
  EXPECT_FALSE(bar->button(QStringLiteral("Remove"))->isEnabled());
  EXPECT_TRUE(bar->button(QStringLiteral("Clear"))->isEnabled());
  save(QStringLiteral("loading"));
  bar->button(QStringLiteral("Clear"))->click();
  settle();
  EXPECT_TRUE(picked().isEmpty()) << "Clear works while a run goes on";
  // Clear empties the selection but does not end the run, which the store tracks apart from the
  // ticks.
  EXPECT_TRUE(accounts().bulkBusy().has_value());
}

TEST_P(AccountsSelectionTest, OnlyAnOwnerOrAdminMovesAccountsToAnotherWorkspace) {
  // button() is dereferenced below for a member as well, so the move button has to exist for that
  // role, hidden rather than left out.
  openPage(Role::member);
  accounts().toggle("A");
  accounts().toggle("C");
  settle();
  EXPECT_FALSE(
      page->selectionBar()->button(QStringLiteral("Move to workspace\u2026"))->isVisible());
  // Starts over for the second role. The window goes before the model its widgets use, page is
  // cleared because it pointed into that window, and queued events run before openPage() builds
  // everything anew.
  window.reset();
  page = nullptr;
  model.reset();
  QCoreApplication::processEvents();

  openPage(Role::admin);
  accounts().toggle("A");
  accounts().toggle("C");
  settle();
  VtoButton *move = page->selectionBar()->button(QStringLiteral("Move to workspace\u2026"));
  ASSERT_TRUE(move->isVisible());
  move->click();
  // The button hands the picked ids to the router, in row order, for the migration to start from.
  EXPECT_EQ(model->router()->migrationPick(), (std::optional<QStringList>{{"A", "C"}}));
}

TEST_P(AccountsSelectionTest, CtrlAAndEscapeOnlyWhenNothingElseHoldsTheKeys) {
  openPage();
  struct Case {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool taken;
  };
  // The keypad flag makes no difference to the shortcut, while Shift or Alt on top of Ctrl make it
  // another one, which has to pass through.
  const Case selects[] = {
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true},
      {"Ctrl+A on the keypad", Qt::Key_A, Qt::ControlModifier | Qt::KeypadModifier, true},
      {"Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false},
      {"Ctrl+Alt+A", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, false},
      {"A", Qt::Key_A, {}, false},
  };
  for (const Case &c : selects) {
    // Cleared each round, so that five ticks left by an earlier case cannot make a later one pass.
    accounts().selectAll(false);
    EXPECT_EQ(press(c.key, c.modifiers), c.taken) << c.name;
    EXPECT_EQ(picked().size(), c.taken ? 5 : 0) << c.name;
  }
  // The last case left nothing ticked, so select all five again to give Escape something to clear.
  EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
  EXPECT_FALSE(press(Qt::Key_Escape, Qt::ShiftModifier)) << "Shift+Escape";
  EXPECT_EQ(picked().size(), 5);
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(picked().isEmpty());

  // Only a hidden tick: Escape passes.
  accounts().toggle("A");
  accounts().setFilter(QStringLiteral("paused"));
  // Passing means two things: the key is reported as not taken, and A's tick stays.
  EXPECT_FALSE(press(Qt::Key_Escape));
  EXPECT_EQ(picked(), (QSet<QString>{"A"}));
  // No row in view: Ctrl+A passes.
  accounts().setQuery(QStringLiteral("nobody"));
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
  // Query and filter go back to showing all rows. Otherwise the refusals below could come from the
  // empty view and would prove nothing about the palette, the modal or the field.
  accounts().setQuery(QString());
  accounts().setFilter(QStringLiteral("all"));

  model->router()->setPaletteOpen(true);
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "the palette";
  model->router()->setPaletteOpen(false);

  page->openArchive();
  settle();
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "a modal";
  model->overlays()->close();
  settle();

  page->searchField()->setFocus();
  settle();
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "a field";
  // Focus has to leave the search field again, or the key click below would go to the field
  // instead of selecting rows.
  page->table()->setFocus();
  settle();

  // The keys reach the filter through the window while the page shows, and not once it is gone.
  accounts().selectAll(false);
  // Key events go to the focused widget, so the test sends them there, with the window as the
  // target when nothing has focus.
  QWidget *focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : window.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(picked().size(), 5);
  page->hide();
  EXPECT_FALSE(page->keys()->installed());
  page->show();
  EXPECT_TRUE(page->keys()->installed());
}

TEST_P(AccountsSelectionTest, AnOpenRowMenuKeepsItsKeysAndEscapeClosesOnlyIt) {
  openPage();
  accounts().toggle("B");
  settle();
  // The box is measured from the top of the rows, as the click on rowsViewport() in the first test
  // relies on, while hoverAt() counts from the top of the table. Hence the 40 added below.
  const auto box = page->table()->pieceRect("A", QStringLiteral("pick"));
  ASSERT_TRUE(box.has_value());
  // Below the table's 40-point header.
  page->table()->hoverAt(true, 40 + box->center().y());
  settle();
  QWidget *actions = page->table()->actionsWidget();
  ASSERT_NE(actions, nullptr);
  // The hover is on A while B is the ticked row, so the menu and the selection belong to different
  // rows.
  auto *opener = actions->findChild<VtoMenuButton *>();
  ASSERT_NE(opener, nullptr);
  opener->click();
  settle();
  ASSERT_TRUE(model->overlays()->menu());

  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(picked(), (QSet<QString>{"B"})) << "Ctrl+A under a menu selects nothing";
  QWidget *focused = QApplication::focusWidget();
  // The first Escape is sent as a key click for the menu to take. The second one below, with the
  // menu gone, is the one that clears the selection.
  QTest::keyClick(focused != nullptr ? focused : window.get(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(model->overlays()->menu()) << "the menu's Escape closes it";
  EXPECT_EQ(picked(), (QSet<QString>{"B"})) << "and leaves the selection";
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(picked().isEmpty());
}

TEST_P(AccountsSelectionTest, CtrlATakesTheLatinAOfAnotherLayout) {
  openPage();
  // What the platform gives for the key under A with a Cyrillic layout: Qt's key is the
  // layout's letter or, with Ctrl held, its Latin one; the native key is the keysym.
  constexpr int cyrillicEf = 0x0424; // Ф
  constexpr quint32 cyrillicEfKeysym = 0x6c6;
  struct Case {
    const char *name;
    int key;
    quint32 nativeKey;
    bool taken;
  };
  // Latin A in either place is enough: the first case has it as Qt's key, the second as the native
  // key. The third has it in neither, so the key passes.
  const Case cases[] = {
      {"Latin A from the other layout", Qt::Key_A, cyrillicEfKeysym, true},
      {"the layout's letter with the Latin keysym", cyrillicEf, 'a', true},
      {"the layout's letter alone", cyrillicEf, cyrillicEfKeysym, false},
  };
  for (const Case &c : cases) {
    accounts().selectAll(false);
    // This constructor is used because it carries the native scan code, native key and native
    // modifiers, in that order after the modifiers. The QTest key helpers offer no way to set the
    // native key.
    QKeyEvent event(QEvent::KeyPress, c.key, Qt::ControlModifier, 38, c.nativeKey, 0x4,
                    QStringLiteral("\u0444"));
    EXPECT_EQ(page->keys()->handleKey(event), c.taken) << c.name;
    EXPECT_EQ(picked().size(), c.taken ? 5 : 0) << c.name;
  }
}

TEST_P(AccountsSelectionTest, LeavingAndComingBackKeepsOneFilterAndOneSetOfKeys) {
  openPage();
  accounts().setFilter(QStringLiteral("paused"));
  settle();
  // Leaving: the page goes with its keys.
  window->overlayHost()->setContent(new SelectionBackground);
  // Setting new content takes the old page away, so the fixture's pointer must not be used until a
  // new page is assigned.
  page = nullptr;
  QCoreApplication::processEvents();
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(picked().isEmpty()) << "no keys while the page is away";

  // Coming back: a new page on the same store, its filter as it was.
  auto *frame = new SelectionBackground;
  auto *column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  // Only the page is new. The filter sits in the store, so "paused" set above shows up in the new
  // page's select and leaves B as the one row in view.
  page = new AccountsPage(&accounts(), model.get());
  column->addWidget(new PageView(QStringLiteral("Accounts"), page->headerActions(), page, false));
  window->overlayHost()->setContent(frame);
  settle();
  EXPECT_EQ(page->statusSelect()->value(), QStringLiteral("Paused"));
  EXPECT_EQ(ids(accounts().visible()), (QStringList{"B"}));
  EXPECT_TRUE(page->keys()->installed());
  // Counts selection changes, to catch a single key press being acted on more than once after the
  // page was replaced.
  int changes = 0;
  QObject::connect(&accounts(), &AccountsStore::selectedChanged, &accounts(), [&] { ++changes; });
  page->table()->setFocus();
  QWidget *focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : window.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(picked(), (QSet<QString>{"B"})) << "only the filtered row";
  EXPECT_EQ(changes, 1) << "one key, one selection";
  EXPECT_EQ(page->selectionBar()->countText(), QStringLiteral("1 account selected"));
}

TEST_P(AccountsSelectionTest, TheNumberModalTakesTheTextAsTypedAndOnlyANumberInRange) {
  openPage();
  // sent is the number the callback should get, or empty when the text has to be refused.
  struct Case {
    const char *typed;
    bool paste;
    std::optional<qint64> sent;
  };
  // Both sides of the limit are here: 2000 goes through and 2001 does not. A sign is read, so "+5"
  // gives 5 and "-0" gives 0, but -3 is below the range. Characters that Unicode counts as
  // numeric, such as a fraction, an Arabic digit or a superscript, are refused, and the last entry
  // has more digits than a qint64 can hold.
  const Case cases[] = {
      {"12", false, 12},
      {"2000", false, 2000},
      {"2001", false, std::nullopt},
      {" 35 ", true, 35},
      {"+5", true, 5},
      {"-0", true, 0},
      {"3.5", false, std::nullopt},
      {"-3", false, std::nullopt},
      {"1e3", false, std::nullopt},
      {"\u00bd", true, std::nullopt},
      {"12\u00bd", true, std::nullopt},
      {"\u0663", true, std::nullopt},
      {"\u00b2", true, std::nullopt},
      {"", false, std::nullopt},
      {"9999999999999999999999999", true, std::nullopt},
  };
  for (const Case &c : cases) {
    // The callback refers to these two locals, so each round has to end with its modal closed: by
    // Return when the number is good, by close() when it is not.
    std::optional<qint64> got;
    int calls = 0;
    BulkNumberModal *modal = BulkNumberModal::open(
        "Set daily limit", "Text", "Emails a day", 50, 2000, "Set limit",
        [&](qint64 n) {
          ++calls;
          got = n;
          EXPECT_FALSE(model->overlays()->modal().has_value()) << "done runs after closing";
        },
        model.get());
    ASSERT_TRUE(modal);
    auto *edit = modal->numberField()->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Backspace);
    const QString typed = QString::fromUtf8(c.typed);
    // insert() puts the whole text in at once, as a paste does, while keyClicks() sends one key
    // per character.
    if (c.paste) {
      edit->insert(typed);
    } else {
      QTest::keyClicks(edit, typed);
    }
    // Nothing is filtered or reported while typing: even "1e3" stays in the field without an error
    // until Return asks for the check.
    EXPECT_EQ(modal->numberField()->text(), typed) << "the draft is free text: " << c.typed;
    EXPECT_EQ(modal->error(), std::nullopt) << c.typed;
    // A good number closes the modal, which may delete it. The QPointer then turns null, and the
    // raw pointer is used again only after alive has been checked.
    QPointer<BulkNumberModal> alive(modal);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(got, c.sent) << c.typed;
    EXPECT_EQ(calls, c.sent ? 1 : 0) << c.typed;
    if (!c.sent) {
      ASSERT_TRUE(alive);
      EXPECT_EQ(modal->error(), QStringLiteral("Enter a number from 0 to 2,000")) << c.typed;
      // The comparison goes through std::string because == on two char pointers would compare
      // addresses, not text.
      if (c.typed == std::string("2001")) {
        save(QStringLiteral("number-message"));
      }
      QTest::keyClicks(edit, QStringLiteral("x"));
      EXPECT_EQ(modal->error(), std::nullopt) << "the next edit clears it: " << c.typed;
      model->overlays()->close(); // Escape's way: no done
      settle();
      EXPECT_EQ(calls, 0);
    }
  }
  // Spaces and tabs go from the ends, line breaks do not.
  EXPECT_EQ(BulkNumberModal::parse(QStringLiteral("\t35\u00a0"), 2000), 35);
  EXPECT_EQ(BulkNumberModal::parse(QStringLiteral("35\n"), 2000), std::nullopt);
  EXPECT_EQ(BulkNumberModal::parse(QStringLiteral("\r\n35"), 2000), std::nullopt);
}

TEST_P(AccountsSelectionTest, TheDailyLimitStartsFromTheFirstRowAndSendsTheNumber) {
  openPage();
  accounts().toggle("A");
  accounts().toggle("B");
  settle();
  page->selectionBar()->button(QStringLiteral("Daily limit"))->click();
  settle();
  ASSERT_TRUE(model->overlays()->modal().has_value());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Set daily limit"));
  auto *modal = qobject_cast<BulkNumberModal *>(model->overlays()->modal()->content());
  ASSERT_TRUE(modal);
  EXPECT_EQ(modal->numberField()->text(), QStringLiteral("50")) << "A has no send limit";
  save(QStringLiteral("limit"));
  server.on("POST", bulkPath).json(200, QJsonObject{{"ok", 2}, {"failed", QJsonArray{}}});
  modal->confirmButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !bulkBodies().isEmpty(); }));
  // The field was not edited, so the 50 it opened with is what goes out, as a JSON number. One
  // value is sent for both rows, whatever limit B had.
  EXPECT_EQ(
      bulkBodies().first(),
      (QJsonObject{{"action", "set_limit"}, {"ids", QJsonArray{"A", "B"}}, {"sendLimit", 50}}));
}

// Subsets are worked out per row from its status, and a row can be in several or in none. In the
// third case "disabled" (0) is in none, "failed" (1) can be paused and tested, and the unknown
// status "someday" (3) can still be paused.
TEST(AccountsSelectionBarSubsets, EachButtonTakesItsOwnRows) {
  struct Case {
    QStringList statuses;
    QStringList pausable, resumable, testable;
  };
  const Case cases[] = {
      {{"active", "paused", "new"}, {"0", "2"}, {"1"}, {"0"}},
      {{"paused", "paused"}, {}, {"0", "1"}, {}},
      {{"disabled", "failed", "verifying", "someday"}, {"1", "2", "3"}, {}, {"1"}},
  };
  for (const Case &c : cases) {
    QList<Mailbox> rows;
    for (int i = 0; i < c.statuses.size(); ++i) {
      // Each row's id is its index, so the expected lists read as positions in statuses.
      rows << mailboxOf(
          mailboxJson(QString::number(i), QStringLiteral("x@y.example"), c.statuses[i]));
    }
    const AccountsSelectionBar::Subsets sets = AccountsSelectionBar::subsets(rows);
    EXPECT_EQ(sets.ids.size(), c.statuses.size());
    EXPECT_EQ(QStringList(sets.pausable), c.pausable) << c.statuses.join(',').toStdString();
    EXPECT_EQ(QStringList(sets.resumable), c.resumable) << c.statuses.join(',').toStdString();
    EXPECT_EQ(QStringList(sets.testable), c.testable) << c.statuses.join(',').toStdString();
  }
}

// Runs each test once per colour scheme. The generator gives readable suffixes, which googletest
// requires to be unique and free of characters such as spaces.
INSTANTIATE_TEST_SUITE_P(Schemes, AccountsSelectionTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace accountsselectiontest
} // namespace vto::test
