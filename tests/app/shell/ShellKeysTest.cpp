/*
 * Sends key events to the shell window and reads from the router what they did: the page, the fold
 * of the sidebar and whether a "g" still waits. One table test runs short key sequences against a
 * single app model, with a new window for each case and the shared state put back in between.
 * Pauses between keys are steps of the fixture's manual clock, so a sequence does not wait in real
 * time. Two smaller tests cover typing into a field and the mapping between pages and letters.
 */
#include "ShellFixture.h"

#include "core/WorkspaceSession.h"
#include "overlays/host/TextEditing.h"
#include "shell/ShellKeys.h"

#include "overlays/host/Overlays.h"

#include <QLineEdit>
#include <QTextEdit>

#include <functional>

namespace vto::test {
namespace shellkeystest {

using namespace std::chrono_literals;

// One press or pause of a sequence.
struct Stroke {
  QString key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  std::chrono::milliseconds pauseBefore{0};
};

struct KeyCase {
  const char *name;
  std::vector<Stroke> strokes;
  // Each case starts on the inbox, so an expected inbox means that the keys opened nothing.
  Page page;              // where the router ends
  bool collapsed = false; // the sidebar then
  bool pending = false;   // a "g" still waiting
  // What the test sets up first (a field with the focus, the palette, a modal).
  std::function<void(AppModel &, QWidget &)> before = {};
};

// Counts on from Qt::Key_A: "d" is 3 past 'a' and gives Qt::Key_D. Takes "[" or a letter from a to
// z; the text must not be empty, as its first character is read.
Qt::Key keyOf(const QString &key) {
  if (key == QLatin1String("[")) {
    return Qt::Key_BracketLeft;
  }
  return Qt::Key(Qt::Key_A + (key.at(0).toLower().unicode() - 'a'));
}

class ShellKeysTest : public ShellFixture {
protected:
  void press(const Stroke &stroke) {
    if (stroke.pauseBefore.count() > 0) {
      clock.advance(stroke.pauseBefore);
      runEvents(1);
    }
    // As with a real keyboard, the focused widget gets the key first, so a field set up by a case
    // can take it; without a focus the window gets it.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    const QString text = stroke.modifiers & Qt::ShiftModifier ? stroke.key.toUpper() : stroke.key;
    QTest::keyClick(target, keyOf(stroke.key), stroke.modifiers, text.at(0).toLatin1());
  }
};

TEST_F(ShellKeysTest, SingleKeysOpenPagesAndFoldTheSidebarOnlyWhenNothingElseTakesThem) {
  // The timed cases count from the first "g" at 0 s, whose clear falls due at 1.2 s. A second "g"
  // at 1.0 s still has its letter accepted at 1.1 s, but not at 1.5 s. A second "g" at 1.3 s comes
  // after that clear and has 1.2 s of its own, so "a" at 2.4 s opens the accounts.
  const std::vector<KeyCase> cases{
      {"g d", {{"g"}, {"d"}}, Page::dashboard},
      {"g, a pause past 1.2 s, d", {{"g"}, {"d", {}, 1300ms}}, Page::inbox},
      {"g g clears", {{"g"}, {"g"}}, Page::inbox},
      {"g l with leads switched off",
       {{"g"}, {"l"}},
       Page::inbox,
       false,
       false,
       [](AppModel &app, QWidget &) {
         struct Item {
           QString key;
           bool enabled;
         };
         app.session()->applyFeatureSwitches(QList<Item>{{"leads", false}});
       }},
      {"g c", {{"g"}, {"c"}}, Page::campaigns},
      {"Shift+G", {{"g", Qt::ShiftModifier}, {"d"}}, Page::inbox},
      {"Ctrl+G", {{"g", Qt::ControlModifier}, {"d"}}, Page::inbox},
      {"[ folds", {{"["}}, Page::inbox, true},
      {"[ twice", {{"["}, {"["}}, Page::inbox, false},
      {"an unbound letter", {{"x"}}, Page::inbox},
      {"g d typed into a field",
       {{"g"}, {"d"}},
       Page::inbox,
       false,
       false,
       [](AppModel &, QWidget &window) {
         auto *field = new QLineEdit(&window);
         field->setObjectName(QStringLiteral("field"));
         field->show();
         field->setFocus();
       }},
      {"g d typed into a text editor",
       {{"g"}, {"d"}},
       Page::inbox,
       false,
       false,
       [](AppModel &, QWidget &window) {
         auto *editor = new QTextEdit(&window);
         editor->show();
         editor->setFocus();
       }},
      {"g d with the palette open",
       {{"g"}, {"d"}},
       Page::inbox,
       false,
       false,
       [](AppModel &app, QWidget &) { app.router()->setPaletteOpen(true); }},
      {"g d with a modal open",
       {{"g"}, {"d"}},
       Page::inbox,
       false,
       false,
       [](AppModel &app, QWidget &) {
         app.overlays()->present(QStringLiteral("New campaign"), std::nullopt, 520,
                                 [] { return new QWidget; });
       }},
      // The first "g"'s clear at 1.2 s also ends the second sequence.
      {"g d, then g at 1.0 s and i at 1.5 s",
       {{"g"}, {"d"}, {"g", {}, 1000ms}, {"i", {}, 500ms}},
       Page::dashboard},
      {"g d, then g at 1.0 s and a at 1.5 s",
       {{"g"}, {"d"}, {"g", {}, 1000ms}, {"a", {}, 500ms}},
       Page::dashboard},
      {"g d, then g at 1.0 s and a at 1.1 s",
       {{"g"}, {"d"}, {"g", {}, 1000ms}, {"a", {}, 100ms}},
       Page::accounts},
      {"g d, then g at 1.3 s and a at 2.4 s",
       {{"g"}, {"d"}, {"g", {}, 1300ms}, {"a", {}, 1100ms}},
       Page::accounts},
      {"g waits", {{"g"}}, Page::inbox, false, true},
  };
  AppModel &app = startSignedIn();
  for (const KeyCase &c : cases) {
    openWindow(app);
    // The router belongs to the app model and outlives the window, so its state is set back here.
    // This comes ahead of `before`, which may open the palette itself.
    app.router()->go(Page::inbox);
    app.router()->setCollapsed(false);
    app.router()->setPaletteOpen(false);
    if (c.before) {
      c.before(app, *window);
      runEvents();
    }
    for (const Stroke &stroke : c.strokes) {
      press(stroke);
    }
    EXPECT_EQ(app.router()->page(), c.page) << c.name;
    EXPECT_EQ(app.router()->collapsed(), c.collapsed) << c.name;
    EXPECT_EQ(app.router()->goPending(), c.pending) << c.name;
    // Leave nothing behind for the next case.
    clock.advance(2s);
    // The 2 s step is longer than the 1.2 s limit, so the "g" left by "g waits" expires here and
    // cannot join the first key of a following case.
    runEvents(1);
    EXPECT_FALSE(app.router()->goPending()) << c.name << ": the pending g clears itself";
    app.overlays()->closeAll();
    // Switches the leads back on after the case that turned them off, as the session is shared by
    // the whole table.
    app.session()->setFeaturesOff({});
    window.reset();
    runEvents();
  }
}

// The typed text is made of bound keys: outside a field "g d" would open the dashboard and "["
// would fold the sidebar.
TEST_F(ShellKeysTest, TheTypedTextReachesTheFieldFromItsFirstKey) {
  AppModel &app = startSignedIn();
  openWindow(app);
  app.router()->go(Page::inbox);
  auto *field = new QLineEdit(window.get());
  field->show();
  field->setFocus();
  runEvents();
  EXPECT_TRUE(textEditingActive());
  QTest::keyClicks(field, QStringLiteral("gd["));
  EXPECT_EQ(field->text(), QStringLiteral("gd["));
  EXPECT_EQ(app.router()->page(), Page::inbox);
  EXPECT_FALSE(app.router()->collapsed());

  // The flag follows the focus away, and cannot stick when the field goes.
  field->setReadOnly(true);
  EXPECT_FALSE(textEditingActive()) << "read-only takes no text";
  field->setReadOnly(false);
  EXPECT_TRUE(textEditingActive());
  // Deletes the field while it counts as being edited, the case in which a flag cleared by a focus
  // change alone could stay set and block the single keys below.
  delete field;
  runEvents();
  EXPECT_FALSE(textEditingActive());
  QTest::keyClick(window.get(), Qt::Key_G, Qt::NoModifier, 'g');
  QTest::keyClick(window.get(), Qt::Key_D, Qt::NoModifier, 'd');
  EXPECT_EQ(app.router()->page(), Page::dashboard);
}

TEST(ShellKeysLetters, EveryPageHasItsLetter) {
  QStringList letters;
  for (Page page : allPages) {
    const QString letter = ShellKeys::letter(page);
    EXPECT_EQ(ShellKeys::pageForLetter(letter), page) << letter.toStdString();
    letters << letter;
  }
  // The joined letters pin the order of `allPages` as well as each letter. "g" must stay free
  // because it starts the sequences.
  EXPECT_EQ(letters.join(QString()), QStringLiteral("dtlrvciase"));
  EXPECT_FALSE(ShellKeys::pageForLetter(QStringLiteral("g")));
}

} // namespace shellkeystest
} // namespace vto::test
