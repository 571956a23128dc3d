/*
 * Drives a subject field and a body field that share one EmailFieldsModel, using key events,
 * clipboard pastes and mouse clicks, and checks text, caret, focus, undo, colours and the variable
 * menu. Typing flows from a field into the model, whose menu state (start of the braces, query,
 * pick) is read back. Commands such as pickVariable, insertText or bulletLines flow the other way,
 * from the model into a field. A fresh card is shown and activated for each test, because key
 * delivery and the model's idea of the last field both depend on keyboard focus. The theme
 * environment and the clipboard outlive a single test, so the fixture resets the first and the
 * paste tests fill the second themselves.
 */
#include "campaigns/sequence/editor/EmailField.h"
#include "campaigns/sequence/editor/EmailFieldMenu.h"
#include "campaigns/sequence/editor/EmailFieldsModel.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

using namespace vto;

namespace emailfieldtest {

using Field = EmailFieldsModel::Field;
using Menu = EmailFieldsModel::VariableMenu;

// The editor's built-in names, then two of a lead list's own.
const QStringList variables{"firstName",   "lastName",        "fullName",    "email",
                            "domain",      "company",         "title",       "industry",
                            "city",        "state",           "country",     "website",
                            "senderName",  "senderFirstName", "senderEmail", "accountSignature",
                            "FIRST_order", "firmSize"};

constexpr double subjectLine = 27;
constexpr double bodyLine = 26;
// Space kept free below the last body line when scrolled to the end; the subject passes 0 because
// it has a single line.
constexpr double bodyInset = 60;
// Slightly transparent on purpose for the checks: the caret uses plain textPrimary, so the scheme
// test can tell the text's colour from the caret's.
constexpr ThemedColor bodyInk = Palette::textPrimary.withOpacity(0.88);

EmailFieldStyle subjectStyle() {
  return {VtoType::inter(19, QFont::DemiBold), subjectLine, Palette::textPrimary, 0};
}

EmailFieldStyle bodyStyle() {
  return {VtoType::inter(15, QFont::Normal), bodyLine, bodyInk, bodyInset};
}

// The step editor's card: the subject over a divider, then the body above a tray row, with the
// variable suggestions 12 pixels in from the body's bottom-leading corner. The suggestions are
// the card's own child, so their shadow may fall over the tray.
class Composer final : public QWidget {
public:
  // Public because the click test computes the expected menu geometry from it.
  static constexpr int menuInset = 12;

  Composer() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 44);
    column->setSpacing(14);
    model = new EmailFieldsModel(this);
    model->setVariables(variables);
    subject = new EmailField(Field::subject, model, subjectStyle(), this);
    // One pixel more than the subject's line height of 27. With the subject fixed, the body's
    // stretch factor of 1 takes all the height that remains.
    subject->setFixedHeight(28);
    column->addWidget(subject);
    // Adds to the layout spacing, so the gap between the fields is 14 + 1 = 15 pixels: an odd
    // number, which leaves a middle row for the divider.
    column->addSpacing(1);
    body = new EmailField(Field::body, model, bodyStyle(), this);
    column->addWidget(body, 1);
    // Created after the fields so that it stacks above them, and left out of the layout because it
    // overlaps the body. Its position is therefore set only by placeMenu().
    menu = new EmailFieldMenu(model, this);
    // The menu is anchored by its bottom edge, which depends on its current height, so it is
    // placed again whenever the model reports a change.
    QObject::connect(model, &EmailFieldsModel::menuChanged, this, [this] { placeMenu(); });
  }

  // Qt's parent-child ownership frees these with the card. A test may delete a field itself, since
  // a child widget detaches from its parent when destroyed, but must then null the pointer here.
  EmailFieldsModel *model;
  EmailField *subject;
  EmailField *body;
  EmailFieldMenu *menu;
  int escapes = 0;

protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    placeMenu();
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const ColorScheme scheme = schemeFor(this);
    painter.fillRect(rect(), Palette::surfaceCard.resolved(scheme));
    // bottom() is the subject's last row, so the 15 rows of the gap run from bottom + 1 to bottom
    // + 15 and the divider sits on the eighth, with 7 rows on either side.
    const int y = subject->geometry().bottom() + 8;
    painter.fillRect(QRect(24, y, width() - 48, 1), Palette::borderSubtle.resolved(scheme));
  }
  // Qt passes a key event that a child ignores on to its parent. A count here therefore means the
  // focused field left Escape alone.
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Escape) {
      ++escapes;
    }
  }

private:
  void placeMenu() {
    // Runs a pending layout now; without it the body's geometry could still be the one from before
    // the resize.
    layout()->activate();
    const QRect area = body->geometry();
    // QRect::bottom() is the last row inside, hence the + 1. With a body ending at row 300 and a
    // menu 100 high, y is 300 + 1 - 12 - 100 = 189, and the menu's own last row is 288, 12 above
    // the body's.
    menu->move(area.left() + menuInset, area.bottom() + 1 - menuInset - menu->height());
  }
};

// Handling one event can post others, such as layout, show or paint requests, so a single pass may
// leave work behind. Tests call this before they read geometry, visibility or focus.
void runEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
}

class EmailFieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before the card exists so that the fields start out in the light scheme, whatever the
    // system uses. The scheme test asserts this starting point.
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    composer = std::make_unique<Composer>();
    composer->resize(560, 380);
    composer->show();
    composer->activateWindow();
    // An assertion rather than an expectation: in a window that is not active, focus changes do
    // not take effect and the key tests would fail for unrelated reasons.
    ASSERT_TRUE(QTest::qWaitForWindowActive(composer.get()));
    runEvents();
  }

  void TearDown() override {
    // The card goes first, so resetting the preferred scheme below no longer reaches any field.
    composer.reset();
    runEvents();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }

  EmailFieldsModel &model() const { return *composer->model; }
  EmailField *subject() const { return composer->subject; }
  EmailField *body() const { return composer->body; }

  // Types into a field that has the keyboard focus, as a person would: one key event per
  // character, a surrogate pair included.
  static void type(EmailField *field, const QString &text) {
    // Focus also makes this field the model's last one, so typing has a side effect on where
    // insertText() goes afterwards.
    field->setFocus();
    runEvents();
    for (qsizetype i = 0; i < text.size(); ++i) {
      // A character outside the basic plane takes two UTF-16 units and must arrive in one key
      // event. The index then skips the second unit, and the loop's own increment moves past the
      // first.
      const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
      const QString character = text.mid(i, units);
      i += units - 1;
      // QTest::keyClick() derives the key from a Latin character. For the rest there is no
      // matching key, so the text is sent along with an unknown one.
      if (character.at(0).unicode() < 0x80) {
        QTest::keyClick(field, character.at(0).toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
      }
    }
  }

  static void press(EmailField *field, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Moves the focus when the other field has it; pressing a key in the subject while the body's
    // menu is open relies on this.
    field->setFocus();
    runEvents();
    QTest::keyClick(field, key, modifiers);
  }

  // Places the anchor at `from` and the caret at `to`; equal values give a bare caret. It neither
  // takes the focus nor changes the text, so it can move a caret without running the trigger or
  // changing the last field.
  static void select(EmailField *field, int from, int to) {
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
  }

  std::unique_ptr<Composer> composer;
};

// --- The trigger ------------------------------------------------------------------------------

struct TriggerCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char *name;
  // Text already there (the caret after it), then what is typed.
  QString given;
  QString typed;
  // Start of the braces, query and highlighted entry; nullopt means the menu must be closed.
  std::optional<Menu> menu;
};

class TriggerTest : public EmailFieldTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, OpensTheMenuOnlyForBracesAndAWordBeforeTheCaret) {
  const TriggerCase &c = GetParam();
  body()->setText(c.given);
  // setText() does not put the caret at the end, so it is placed there before typing. The position
  // counts UTF-16 units, as QString::size() does.
  select(body(), int(c.given.size()), int(c.given.size()));
  type(body(), c.typed);
  EXPECT_EQ(model().menu(), c.menu);
  EXPECT_EQ(body()->text(), c.given + c.typed);
}

// The start is the position of the first of the two braces nearest the word. In "Hi {{fir" that is
// 3; in "a{{{" the braces stand at 1, 2 and 3, and the last two begin at 2. "Hello" and two line
// feeds make 7 units, so braces typed after them start at 7.
INSTANTIATE_TEST_SUITE_P(
    Body, TriggerTest,
    ::testing::Values(
        TriggerCase{"Braces", "", "{{", Menu{0, "", 0}},
        TriggerCase{"AfterText", "", "Hi {{fir", Menu{3, "fir", 0}},
        TriggerCase{"ConnectorPunctuation", "", "{{first_name", Menu{0, "first_name", 0}},
        TriggerCase{"DigitsAndLetters", "", QString::fromUtf8("x {{déjà2"),
                    Menu{2, QString::fromUtf8("déjà2"), 0}},
        TriggerCase{"CombiningMark", "", QString::fromUtf8("{{e\u0301"),
                    Menu{0, QString::fromUtf8("e\u0301"), 0}},
        TriggerCase{"ThirdBraceOpensAtTheLastTwo", "", "a{{{", Menu{2, "", 0}},
        // Positions count UTF-16 units: the emoji before the braces takes two.
        TriggerCase{"AfterASurrogatePair", QString::fromUtf8("😀 "), "{{ci", Menu{3, "ci", 0}},
        TriggerCase{"OnALaterLine", "Hello\n\n", "{{ci", Menu{7, "ci", 0}},
        TriggerCase{"SpaceEndsTheWord", "", "{{first ", std::nullopt},
        TriggerCase{"ClosedBraces", "", "{{first}}", std::nullopt},
        TriggerCase{"OneBrace", "", "{fir", std::nullopt},
        TriggerCase{"SpacedBraces", "", "{ {fir", std::nullopt},
        TriggerCase{"PunctuationInTheWord", "", "{{first-", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmailFieldTest, TypingNarrowsByPrefixInAnyCaseAndASpaceCloses) {
  type(body(), "Hi {{");
  EXPECT_EQ(model().filteredVariables(), variables.mid(0, 8)) << "the first 8, in order";
  type(body(), "fir");
  // Prefix in any case; "senderFirstName" holds "First" but does not start with it.
  EXPECT_EQ(model().filteredVariables(), QStringList({"firstName", "FIRST_order", "firmSize"}));
  // The query is now "firS": "firmSize" drops out at its fourth letter, while "firstName" and
  // "FIRST_order" match once case is ignored.
  type(body(), "S");
  EXPECT_EQ(model().filteredVariables(), QStringList({"firstName", "FIRST_order"}));
  type(body(), " ");
  EXPECT_FALSE(model().menu());
  EXPECT_TRUE(model().filteredVariables().isEmpty());
}

// The list changes with the query, so a kept index would point at another name: entry 1 is "city"
// for "c" but "country" for "co".
TEST_F(EmailFieldTest, EveryChangeResetsThePick) {
  type(body(), "{{c");
  press(body(), Qt::Key_Down);
  ASSERT_EQ(model().menu()->pick, 1);
  type(body(), "o");
  EXPECT_EQ(model().menu(), (Menu{0, "co", 0}));
  press(body(), Qt::Key_Backspace);
  EXPECT_EQ(model().menu(), (Menu{0, "c", 0}));
}

TEST_F(EmailFieldTest, ALineBreakAfterTheBracesOpensNothing) {
  type(body(), "Hello {{");
  // Closes the menu while leaving the braces in place, so that the Return below breaks the line
  // instead of picking an entry.
  press(body(), Qt::Key_Escape);
  ASSERT_FALSE(model().menu());
  // Return with the menu closed breaks the line; the text before the caret now ends in "{{" and
  // a line break, which must not reopen the menu.
  press(body(), Qt::Key_Return);
  EXPECT_EQ(body()->text(), "Hello {{\n");
  EXPECT_FALSE(model().menu());
  // Shift+Return puts a line separator inside the same block, where plain Return starts a new
  // block. The trigger has to reject both forms of break.
  press(body(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(body()->text(), "Hello {{\n\n");
  EXPECT_FALSE(model().menu());
}

TEST_F(EmailFieldTest, MovingTheCaretLeavesTheMenuAsItWas) {
  type(body(), "Hi {{ci and more");
  ASSERT_FALSE(model().menu());
  // Position 7 is right behind "ci": the braces take 3 and 4, the letters 5 and 6. The text before
  // the caret would match, yet nothing was edited.
  select(body(), 7, 7);
  EXPECT_FALSE(model().menu()) << "only a text change runs the trigger";
  type(body(), "t");
  ASSERT_EQ(model().menu(), (Menu{3, "cit", 0}));
  // The caret is now far from the braces, but the open menu keeps its start and query for the same
  // reason.
  select(body(), 0, 0);
  EXPECT_EQ(model().menu(), (Menu{3, "cit", 0}));
}

TEST_F(EmailFieldTest, TheSubjectNeverOpensTheMenu) {
  type(subject(), "Hi {{fir");
  EXPECT_FALSE(model().menu());
  EXPECT_EQ(subject()->text(), "Hi {{fir");
}

// --- Keys -------------------------------------------------------------------------------------

TEST_F(EmailFieldTest, UpAndDownWrapOverTheEntries) {
  type(body(), "{{c");
  ASSERT_EQ(model().filteredVariables(), QStringList({"company", "city", "country"}));
  // Starting from entry 0 of three, Down gives 1, 2 and then 0 again; Up from 0 goes to the last
  // entry, 2, and then to 1.
  const std::vector<std::pair<Qt::Key, int>> steps{
      {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1}};
  for (const auto &[key, pick] : steps) {
    press(body(), key);
    EXPECT_EQ(model().menu()->pick, pick);
  }
  EXPECT_EQ(body()->text(), "{{c") << "the keys moved the highlight, not the caret or the text";
  EXPECT_EQ(body()->textCursor().position(), 3);
}

struct PickCase {
  const char *name;
  Qt::Key key;
  // Qt marks the keypad's Enter with KeypadModifier, so a pick must not insist on a press without
  // modifiers.
  Qt::KeyboardModifiers modifiers;
};

class PickKeyTest : public EmailFieldTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickKeyTest, InsertsTheHighlightedNameAsOneUndoStep) {
  type(body(), "Hi {{c");
  // Moves from "company" to "city", so that the pick is seen to use the highlight and not simply
  // the first entry.
  press(body(), Qt::Key_Down);
  press(body(), GetParam().key, GetParam().modifiers);
  EXPECT_EQ(body()->text(), "Hi {{city}}");
  // Three characters of "Hi ", two braces, four letters and two braces make 11.
  EXPECT_EQ(body()->textCursor().position(), 11) << "the caret ends after the braces";
  EXPECT_FALSE(model().menu());
  EXPECT_TRUE(body()->hasFocus());

  // Deleting the query and inserting the name must be recorded as one edit; as two, this undo
  // would leave the text with the query missing.
  press(body(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(body()->text(), "Hi {{c") << "one undo step brings back what was typed";
  press(body(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(body()->text(), "Hi {{city}}");
}

INSTANTIATE_TEST_SUITE_P(Keys, PickKeyTest,
                         ::testing::Values(PickCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           PickCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier},
                                           PickCase{"Tab", Qt::Key_Tab, Qt::NoModifier}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmailFieldTest, EscapeClosesWithoutTouchingTheText) {
  type(body(), "Hi {{fir");
  press(body(), Qt::Key_Escape);
  EXPECT_FALSE(model().menu());
  EXPECT_EQ(body()->text(), "Hi {{fir");
  EXPECT_EQ(composer->escapes, 0) << "the field took Escape";
}

TEST_F(EmailFieldTest, KeysKeepTheirMeaningWhileTheMenuListsNothing) {
  // Qt first offers a shortcut's key to the focused widget as a ShortcutOverride event, and the
  // shortcut runs only if the widget does not accept it. The field has to accept it exactly while
  // the menu has entries.
  QShortcut shortcut(QKeySequence(Qt::Key_Escape), composer.get());
  int shortcutRuns = 0;
  QObject::connect(&shortcut, &QShortcut::activated, [&shortcutRuns] { ++shortcutRuns; });

  // Open and listing: the window's Escape shortcut must not steal the key.
  type(body(), "{{zz");
  // Two backspaces turn "{{zz" into "{{", an empty query that lists entries again.
  press(body(), Qt::Key_Backspace);
  press(body(), Qt::Key_Backspace);
  ASSERT_FALSE(model().filteredVariables().isEmpty());
  press(body(), Qt::Key_Escape);
  EXPECT_FALSE(model().menu());
  EXPECT_EQ(shortcutRuns, 0);

  // Open but empty: Escape goes on to the window, Tab and Return edit the text.
  type(body(), "zz");
  ASSERT_EQ(model().menu(), (Menu{0, "zz", 0}));
  ASSERT_TRUE(model().filteredVariables().isEmpty());
  press(body(), Qt::Key_Escape);
  EXPECT_EQ(shortcutRuns, 1);
  EXPECT_EQ(model().menu(), (Menu{0, "zz", 0})) << "an empty menu stays open";
  press(body(), Qt::Key_Down);
  // The caret already stands at the end of the only line, so Down has nowhere to go; what matters
  // is that the key does not disturb the menu.
  EXPECT_EQ(body()->textCursor().position(), 4);
  // The tab character is not part of a word, so inserting it ends the query and closes the menu.
  press(body(), Qt::Key_Tab);
  EXPECT_EQ(body()->text(), "{{zz\t");
  EXPECT_FALSE(model().menu());
  press(body(), Qt::Key_Return);
  EXPECT_EQ(body()->text(), "{{zz\t\n");

  // Closed: Up moves the caret a line up.
  press(body(), Qt::Key_Up);
  EXPECT_EQ(body()->textCursor().blockNumber(), 0);
}

TEST_F(EmailFieldTest, TheSubjectWorksAMenuTheBodyOpened) {
  type(body(), "{{c");
  // The menu state belongs to the model, not to the field that opened it, so the subject must hand
  // its keys to the menu too. The pick still edits the body and moves the focus there.
  press(subject(), Qt::Key_Down);
  EXPECT_EQ(model().menu()->pick, 1);
  press(subject(), Qt::Key_Tab);
  EXPECT_EQ(body()->text(), "{{city}}");
  EXPECT_EQ(subject()->text(), "");
  EXPECT_TRUE(body()->hasFocus());
}

TEST_F(EmailFieldTest, ReturnInTheSubjectMovesToTheBody) {
  type(subject(), "Quick question");
  press(subject(), Qt::Key_Return);
  EXPECT_EQ(subject()->text(), "Quick question");
  EXPECT_TRUE(body()->hasFocus());
  // The caret is in the body now: an insertion goes there, not into the subject.
  EXPECT_EQ(model().last(), Field::body);
  model().insertText("{{firstName}}");
  EXPECT_EQ(body()->text(), "{{firstName}}");
  // Each press takes the focus back to the subject first, so the other two forms of Return are
  // tried from there as well.
  press(subject(), Qt::Key_Enter, Qt::KeypadModifier);
  press(subject(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(subject()->text(), "Quick question");
  // Checked apart from the text: one block means that no break of any form reached the document.
  EXPECT_EQ(subject()->document()->blockCount(), 1);
  EXPECT_TRUE(body()->hasFocus());
}

// --- Picks ------------------------------------------------------------------------------------

TEST_F(EmailFieldTest, APickReplacesTheBracesAndQueryAndFocusesTheBody) {
  type(body(), "Dear {{FIR, thanks");
  // The braces are at 5 and 6 and "FIR" at 7 to 9, so 10 is the place between the word and the
  // comma.
  select(body(), 10, 10);
  ASSERT_FALSE(model().menu());
  type(body(), "s");
  ASSERT_EQ(model().menu(), (Menu{5, "FIRs", 0}));
  // Takes the focus away so that the pick has to bring it back to the body.
  subject()->setFocus();
  model().pickVariable("firstName");
  EXPECT_EQ(body()->text(), "Dear {{firstName}}, thanks");
  // The pick replaces the six characters "{{FIRs" from position 5 with the 13 of "{{firstName}}",
  // so the caret ends at 5 + 13 = 18 and ", thanks" stays behind it.
  EXPECT_EQ(body()->textCursor().position(), 18);
  EXPECT_TRUE(body()->hasFocus());
}

struct StaleCase {
  const char *name;
  QString replaced;
};

class StalePickTest : public EmailFieldTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StalePickTest, APickOverChangedTextReplacesNothing) {
  type(body(), "Hi {{fir");
  ASSERT_EQ(model().menu(), (Menu{3, "fir", 0}));
  // A new draft arrives while the menu is open.
  body()->setText(GetParam().replaced);
  // The menu described "{{fir" at position 3, so a pick may replace text only if exactly that
  // still stands there. Otherwise it would overwrite part of the new draft.
  model().pickVariable("firstName");
  EXPECT_EQ(body()->text(), GetParam().replaced);
  EXPECT_FALSE(model().menu());
}

// Each text breaks the match in its own way. "Shorter" ends at 7, before the expected end at 8; in
// "Moved" the five characters from 3 read " hi {"; "OtherWord" and "OneBraceLeft" keep the length
// but differ in the query or the first brace.
INSTANTIATE_TEST_SUITE_P(Body, StalePickTest,
                         ::testing::Values(StaleCase{"Empty", ""}, StaleCase{"Shorter", "Hi {{fi"},
                                           StaleCase{"Moved", "So, hi {{fir"},
                                           StaleCase{"OtherWord", "Hi {{cit"},
                                           StaleCase{"OneBraceLeft", "Hi x{fir"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmailFieldTest, APickWithoutABodyOrMenuDoesNothing) {
  // No menu is open yet, so there is no range to replace.
  model().pickVariable("firstName");
  EXPECT_EQ(body()->text(), "");
  type(body(), "{{");
  delete composer->body;
  // The card's placeMenu() reads this pointer, so nothing after this line may change the menu or
  // resize the card.
  composer->body = nullptr;
  model().pickVariable("firstName");
  EXPECT_TRUE(model().menu()) << "without a body nothing happens";
}

// --- Clicks on the suggestions ----------------------------------------------------------------

TEST_F(EmailFieldTest, TheSuggestionsShowWhileTheMenuListsEntriesAndPickOnClick) {
  EmailFieldMenu *menu = composer->menu;
  EXPECT_FALSE(menu->isVisible());
  type(body(), "Hi {{c");
  runEvents();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->entries(), QStringList({"company", "city", "country"}));
  const QRect area = composer->body->geometry();
  EXPECT_EQ(menu->geometry().left(), area.left() + Composer::menuInset);
  // The result of placeMenu(): both bottoms are last rows inside, so the difference is the plain
  // inset.
  EXPECT_EQ(menu->geometry().bottom(), area.bottom() - Composer::menuInset);

  // Makes the query "czz", which no name starts with; the model's menu stays open while the widget
  // hides.
  type(body(), "zz");
  runEvents();
  EXPECT_FALSE(menu->isVisible()) << "an open menu without entries shows nothing";
  press(body(), Qt::Key_Backspace);
  press(body(), Qt::Key_Backspace);
  runEvents();
  ASSERT_TRUE(menu->isVisible());

  // Rows count from 0, so row 2 is "country". The highlight is still on row 0, which shows that
  // the click picks what lies under the pointer.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center().toPoint());
  EXPECT_EQ(body()->text(), "Hi {{country}}");
  EXPECT_TRUE(body()->hasFocus()) << "a click on the suggestions leaves the caret in the body";
  runEvents();
  EXPECT_FALSE(menu->isVisible());
}

// --- Text, binding and the subject's single line ----------------------------------------------

TEST_F(EmailFieldTest, ReportsTheUsersChangesButNotTheDraftsOwn) {
  // The signal carries the field's whole text, not only the part that changed.
  QSignalSpy edited(body(), &EmailField::textEdited);
  body()->setText("Hello\nthere");
  EXPECT_EQ(body()->text(), "Hello\nthere");
  EXPECT_EQ(edited.count(), 0);
  EXPECT_FALSE(model().menu());

  type(body(), "!");
  ASSERT_EQ(edited.count(), 1);
  // After setText() the caret is at the start, so the typed mark lands before "Hello".
  EXPECT_EQ(edited.at(0).at(0).toString(), "!Hello\nthere");

  // The draft echoing the reported text keeps the undo history.
  body()->setText("!Hello\nthere");
  press(body(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(body()->text(), "Hello\nthere");
  // An undo is the user's change as well, so the draft has to hear of it.
  EXPECT_EQ(edited.count(), 2);

  // A line break typed with Shift is reported as a plain line feed.
  select(body(), 5, 5);
  press(body(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(body()->text(), "Hello\n\nthere");

  // Text the plain-text conversion would alter comes back as given.
  const QString spaced = QString::fromUtf8("a\u00a0b");
  body()->setText(spaced);
  // QTextDocument::toPlainText() turns a no-break space into an ordinary one, which would change
  // the draft without any edit.
  EXPECT_EQ(body()->text(), spaced);
}

struct PasteCase {
  const char *name;
  QString pasted;
  QString shown;
};

class SubjectPasteTest : public EmailFieldTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(SubjectPasteTest, LineBreaksBecomeSingleSpaces) {
  type(subject(), "Re: ");
  QGuiApplication::clipboard()->setText(GetParam().pasted);
  press(subject(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(subject()->text(), "Re: " + GetParam().shown);
  EXPECT_EQ(subject()->document()->blockCount(), 1);
  // Were the breaks replaced after the paste as a second edit, one undo would bring the pasted
  // breaks back into the subject.
  press(subject(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(subject()->text(), "Re: ") << "the paste is one undo step";
}

// Each break gives one space, so two line feeds in a row give two; only a carriage return followed
// by a line feed counts as a single break. The Unicode case covers the line separator, the
// paragraph separator and the next-line character.
INSTANTIATE_TEST_SUITE_P(
    Subject, SubjectPasteTest,
    ::testing::Values(
        PasteCase{"TwoLines", "first\nsecond", "first second"},
        PasteCase{"CarriageReturnAndFeedIsOneBreak", "first\r\nsecond", "first second"},
        PasteCase{"EveryBreakCounts", "a\n\nb\rc", "a  b c"},
        PasteCase{"UnicodeSeparators", QString::fromUtf8("a\u2028b\u2029c\u0085d"), "a b c d"},
        PasteCase{"TrailingBreak", "first\n", "first "}, PasteCase{"NoBreak", "plain", "plain"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmailFieldTest, TheBodyKeepsPastedLines) {
  QGuiApplication::clipboard()->setText("first\nsecond");
  press(body(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(body()->text(), "first\nsecond");
}

TEST_F(EmailFieldTest, TheSubjectIsOneLineThatScrollsSideways) {
  // 45 characters four times make 180, far more than fits in the 512 pixels left between the
  // card's margins of 24.
  const QString longLine = QString("A subject much longer than the field is wide ").repeated(4);
  type(subject(), longLine);
  const QTextLayout *layout = subject()->document()->firstBlock().layout();
  EXPECT_EQ(layout->lineCount(), 1);
  const QRect caret = subject()->cursorRect();
  EXPECT_TRUE(subject()->viewport()->rect().contains(caret.center())) << "the caret stays in view";
  // The scroll bar still holds the sideways offset although it is never shown, so scrolling must
  // not be switched off along with it.
  EXPECT_GT(subject()->horizontalScrollBar()->value(), 0);
  EXPECT_FALSE(subject()->horizontalScrollBar()->isVisible());
}

// --- Commands through the model ---------------------------------------------------------------

TEST_F(EmailFieldTest, InsertTextGoesToTheLastFieldUsed) {
  model().insertText("{{company}}");
  EXPECT_EQ(body()->text(), "{{company}}") << "the body before any field was used";
  EXPECT_TRUE(body()->hasFocus());

  type(subject(), "About  today");
  // Position 6 is between the two spaces, so the inserted name gets one on each side.
  select(subject(), 6, 6);
  EXPECT_EQ(model().last(), Field::subject);
  model().insertText("{{firstName}}");
  EXPECT_EQ(subject()->text(), "About {{firstName}} today");
  EXPECT_TRUE(subject()->hasFocus());

  select(subject(), 0, 5);
  // The selected word "About" is replaced, and the line feed becomes a space because the subject's
  // single-line rule holds for insertions as well as for pastes.
  model().insertText("Line one\nline two");
  EXPECT_EQ(subject()->text(), "Line one line two {{firstName}} today");
  press(subject(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(subject()->text(), "About {{firstName}} today");
}

TEST_F(EmailFieldTest, OnlyAFocusedFieldBecomesTheLast) {
  type(body(), "Body text");
  ASSERT_EQ(model().last(), Field::body);
  // Neither moving the caret nor setting the text may count as use, or a draft loading in the
  // background would redirect the next insertion.
  select(subject(), 0, 0);
  subject()->setText("Subject");
  select(subject(), 2, 4);
  EXPECT_EQ(model().last(), Field::body) << "the subject moved without the focus";
  subject()->setFocus();
  runEvents();
  EXPECT_EQ(model().last(), Field::subject);
}

TEST_F(EmailFieldTest, SelectionInfoReadsTheLastField) {
  body()->setText("Hi there");
  select(body(), 3, 8);
  // No field used yet: the body's whole text, whatever is selected.
  EXPECT_EQ(model().selectionInfo(),
            (EmailFieldsModel::SelectionInfo{Field::body, "Hi there", 0, 8}));

  subject()->setText(QString::fromUtf8("😀 Hello"));
  subject()->setFocus();
  runEvents();
  // The emoji takes units 0 and 1 and the space unit 2, so "Hello" starts at 3 and is 5 long.
  select(subject(), 3, 8);
  EXPECT_EQ(model().selectionInfo(),
            (EmailFieldsModel::SelectionInfo{Field::subject, "Hello", 3, 5}));
  // A caret without a selection stands for the whole text: 2 + 1 + 5 = 8 units from 0.
  select(subject(), 4, 4);
  EXPECT_EQ(model().selectionInfo(),
            (EmailFieldsModel::SelectionInfo{Field::subject, QString::fromUtf8("😀 Hello"), 0, 8}));

  delete composer->subject;
  // The card's paintEvent() reads this pointer, so no events may be run after this line.
  composer->subject = nullptr;
  EXPECT_FALSE(model().selectionInfo());
  // The last field is gone, and the text must not fall back to the body.
  model().insertText("nowhere");
  EXPECT_EQ(body()->text(), "Hi there");
}

struct LinesCase {
  const char *name;
  QString text;
  int from;
  int to;
  // True runs numberLines(), false bulletLines().
  bool numbers;
  QString result;
};

class LinesTest : public EmailFieldTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, PrefixesEveryLineTouchedAsOneUndoStep) {
  const LinesCase &c = GetParam();
  body()->setText(c.text);
  // Makes the subject the last field, so the command has to find the body by itself and give it
  // the focus.
  subject()->setFocus();
  select(body(), c.from, c.to);
  if (c.numbers) {
    model().numberLines();
  } else {
    model().bulletLines();
  }
  EXPECT_EQ(body()->text(), c.result);
  EXPECT_TRUE(body()->hasFocus());
  press(body(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(body()->text(), c.text);
}

// "one", "two" and "three" start at 0, 4 and 8. Numbering begins at 1 on the first line touched,
// so selecting 5 to 6 gives "1. two". A selection of 0 to 4 ends at the start of the second line
// without covering any of it, so that line gets no prefix. A bare caret does count its line, even
// an empty one, as in "AfterTheLastLineFeed". Existing prefixes are not recognised, so a second
// bullet is added.
INSTANTIATE_TEST_SUITE_P(
    Body, LinesTest,
    ::testing::Values(
        LinesCase{"ThreeLinesNumbered", "one\ntwo\nthree", 0, 13, true, "1. one\n2. two\n3. three"},
        LinesCase{"InsideOneLine", "one\ntwo\nthree", 5, 6, true, "one\n1. two\nthree"},
        LinesCase{"CaretOnly", "one\ntwo\nthree", 5, 5, false,
                  QString::fromUtf8("one\n• two\nthree")},
        LinesCase{"PartOfTwoLines", "one\ntwo\nthree", 1, 5, true, "1. one\n2. two\nthree"},
        LinesCase{"EndingAfterALineFeed", "one\ntwo\nthree", 0, 4, false,
                  QString::fromUtf8("• one\ntwo\nthree")},
        LinesCase{"EmptyLinesToo", "a\n\nb", 0, 4, false, QString::fromUtf8("• a\n• \n• b")},
        LinesCase{"KeepsTheLastLineFeed", "a\nb\n", 0, 4, true, "1. a\n2. b\n"},
        LinesCase{"EmptyBody", "", 0, 0, false, QString::fromUtf8("• ")},
        LinesCase{"AfterTheLastLineFeed", "a\n", 2, 2, true, "a\n1. "},
        LinesCase{"AlreadyBulleted", QString::fromUtf8("• a"), 0, 0, false,
                  QString::fromUtf8("• • a")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmailFieldTest, ListsActOnTheBodyWhicheverFieldWasLast) {
  body()->setText("a\nb");
  subject()->setText("Subject");
  type(subject(), "!");
  ASSERT_EQ(model().last(), Field::subject);
  // Selects in the body without focusing it, so the subject stays the last field.
  select(body(), 0, 3);
  model().bulletLines();
  EXPECT_EQ(body()->text(), QString::fromUtf8("• a\n• b"));
  EXPECT_EQ(subject()->text(), "!Subject");
}

// --- Look -------------------------------------------------------------------------------------

// Where the caret stands at `position`, in the field's own coordinates.
QRect caretAt(EmailField *field, int position) {
  // textCursor() returns a copy, so moving it leaves the field's real caret and selection where
  // they are.
  QTextCursor cursor = field->textCursor();
  cursor.setPosition(position);
  const QRect rect = field->cursorRect(cursor);
  // cursorRect() is relative to the viewport and already includes scrolling; the shift only
  // accounts for where the viewport lies in the field.
  return rect.translated(field->viewport()->pos());
}

TEST_F(EmailFieldTest, LinesTakeTheFixedHeightWithTheGlyphsLifted) {
  const QString paragraph = QString("word ").repeated(60);
  body()->setText("first\n" + paragraph + "\nlast");
  runEvents();
  const QTextBlock wrapped = body()->document()->findBlockByNumber(1);
  ASSERT_GE(wrapped.layout()->lineCount(), 3) << "the long paragraph wraps";

  const QFontMetricsF metrics(bodyStyle().font);
  // With an ascent and descent of 18 together, the spare height is 8 and the lift 2. The caret
  // then ends at 1 * 26 - 2 = 24 on the first line and at 50 on the second.
  const int lift = qRound((bodyLine - metrics.ascent() - metrics.descent()) / 4);
  // Line starts: the first line, the wrapped paragraph's three first lines, the last line.
  std::vector<int> starts{0, wrapped.position()};
  for (int i = 1; i < 3; ++i) {
    // textStart() counts from the beginning of the block, so the block's own position is added.
    starts.push_back(wrapped.position() + wrapped.layout()->lineAt(i).textStart());
  }
  for (size_t line = 0; line < starts.size(); ++line) {
    const QRect caret = caretAt(body(), starts[line]);
    // Each line's glyphs stand at its foot, lifted by a quarter of the spare height.
    EXPECT_NEAR(caret.bottom() + 1, (line + 1) * bodyLine - lift, 1) << "line " << line;
  }
  // characterCount() includes the document's final block separator, so one less is the position
  // after the last visible character.
  const QRect last = caretAt(body(), body()->document()->characterCount() - 1);
  // One line for "first", the wrapped lines, and one for "last"; a fixed height applied only per
  // paragraph would drift away from this sum.
  EXPECT_NEAR(last.bottom() + 1, (1 + wrapped.layout()->lineCount() + 1) * bodyLine - lift, 1);

  const QRect subjectCaret = caretAt(subject(), 0);
  const QFontMetricsF subjectMetrics(subjectStyle().font);
  EXPECT_NEAR(subjectCaret.bottom() + 1,
              subjectLine -
                  qRound((subjectLine - subjectMetrics.ascent() - subjectMetrics.descent()) / 4),
              1);
}

TEST_F(EmailFieldTest, TheBodyScrollsItsLastLineClearOfTheInset) {
  QStringList lines;
  // 40 lines of 26 pixels need 1040, well over the card's height of 380, so the body has to
  // scroll.
  for (int i = 0; i < 40; ++i) {
    lines << QString("Line %1").arg(i);
  }
  body()->setText(lines.join('\n'));
  runEvents();
  QScrollBar *bar = body()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  runEvents();
  const QRect last = caretAt(body(), body()->document()->characterCount() - 1);
  const int clear = body()->height() - int(bodyInset);
  EXPECT_LE(last.bottom(), clear);
  // Together with the check above this holds the last line within one line height of the inset:
  // any higher would mean that scrolling went on past it.
  EXPECT_GT(last.bottom(), clear - bodyLine - 1) << "scrolled as far as the inset allows";
}

struct SchemeCase {
  const char *name;
  bool forced;
};

class SchemeTest : public EmailFieldTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeTest, ASchemeChangeAppliesTheStyleAgainWithoutAnEdit) {
  type(body(), "Hi {{ci");
  const int undoSteps = body()->document()->availableUndoSteps();
  // Created after the typing, so its count covers the scheme change alone.
  QSignalSpy edited(body(), &EmailField::textEdited);
  ASSERT_EQ(body()->appliedScheme(), ColorScheme::light);

  if (GetParam().forced) {
    // Forces the scheme on the card only; the fields must follow their ancestor and not just the
    // application-wide setting.
    forceScheme(composer.get(), ColorScheme::dark);
  } else {
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  }
  runEvents();

  for (EmailField *field : {subject(), body()}) {
    EXPECT_EQ(field->appliedScheme(), ColorScheme::dark);
    EXPECT_EQ(field->palette().color(QPalette::Text),
              Palette::textPrimary.resolved(ColorScheme::dark))
        << "the caret";
  }
  // These are the layout's extra formats, which are not part of the document's content. Colouring
  // through them is what keeps a scheme change out of the undo history and the edit reports.
  const auto formats = body()->document()->firstBlock().layout()->formats();
  ASSERT_FALSE(formats.isEmpty());
  EXPECT_EQ(formats.first().format.foreground().color(), bodyInk.resolved(ColorScheme::dark));
  // "Hi {{ci" has 7 characters, so one format covers the whole block; the two typed below make it
  // 9.
  EXPECT_EQ(formats.first().length, 7);

  EXPECT_EQ(body()->document()->availableUndoSteps(), undoSteps) << "no edit was recorded";
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(model().menu(), (Menu{3, "ci", 0})) << "the menu stays as it was";

  // Text typed afterwards takes the new colour too.
  type(body(), "ty");
  runEvents();
  const auto typed = body()->document()->firstBlock().layout()->formats();
  ASSERT_FALSE(typed.isEmpty());
  EXPECT_EQ(typed.first().length, 9);
  EXPECT_EQ(typed.first().format.foreground().color(), bodyInk.resolved(ColorScheme::dark));
}

INSTANTIATE_TEST_SUITE_P(Fields, SchemeTest,
                         ::testing::Values(SchemeCase{"AppWide", false},
                                           SchemeCase{"ForcedOnAnAncestor", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Writes the composer with its menu open in both schemes beside the test executable, for a
// person to look at.
TEST_F(EmailFieldTest, DrawsTheFieldsWithTheMenuOpen) {
  composer->resize(560, 460);
  subject()->setText("Quick question about {{company}}");
  body()->setText("Hi {{firstName}},\n\nI noticed {{company}} is hiring in {{city}}. "
                  "Would a short call next week make sense?\n\nBest,\n");
  // The draft ends in a line feed, so the braces are typed on an empty last line.
  const int end = int(body()->text().size());
  select(body(), end, end);
  type(body(), "{{c");
  press(body(), Qt::Key_Down);
  runEvents();
  ASSERT_TRUE(composer->menu->isVisible());

  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    runEvents();
    // The grab includes child widgets and starts at the card's top-left corner, so the body's
    // geometry can index it directly.
    const QImage image = composer->grab().toImage();
    // The body's text is drawn in its colour: some pixel of its first line comes close to it.
    const QColor ink = Palette::textPrimary.resolved(scheme);
    const QColor page = Palette::surfaceCard.resolved(scheme);
    const QRect firstLine = body()->geometry();
    int inked = 0;
    for (int y = firstLine.top(); y < firstLine.top() + int(bodyLine); ++y) {
      for (int x = firstLine.left(); x < firstLine.left() + 80; ++x) {
        const QColor c = image.pixelColor(x, y);
        // Smoothed glyph edges lie between the two colours, so a pixel counts as ink when its
        // lightness is nearer to the text's than to the card's. Comparing distances works in both
        // schemes, whichever of the two is lighter.
        if (std::abs(c.lightness() - ink.lightness()) <
            std::abs(c.lightness() - page.lightness())) {
          ++inked;
        }
      }
    }
    // The sampled strip holds 80 * 26 = 2080 pixels; an empty one would give a count near zero.
    EXPECT_GT(inked, 20) << "the first line shows text in the " << int(scheme) << " scheme";
    const QString name =
        scheme == ColorScheme::dark ? "email-field-dark.png" : "email-field-light.png";
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }
}

} // namespace emailfieldtest
