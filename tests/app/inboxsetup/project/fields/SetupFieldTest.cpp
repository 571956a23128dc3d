/*
 * Puts the one-line, multi-line and secret setup fields into a real shown window, drives them with
 * focus changes, keys, clipboard text and a hand-moved clock, and checks what they send and what
 * they show. Each field is built with hooks taken from a Recorder, which logs the call and answers
 * with the outcome the test chose. The fixture owns window, clock and recorder, so a test sets the
 * recorder's answer or delay first, then acts, settles the event loop, and advances the clock when
 * a save is being held. Some tests also write pictures in both colour schemes for a person to look
 * at.
 */
#include "inboxsetup/project/fields/SetupField.h"
#include "inboxsetup/project/fields/CloseGlyph.h"
#include "inboxsetup/project/fields/SecretField.h"
#include "inboxsetup/project/fields/SetupArea.h"
#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"

#include "HandFrames.h"

#include "support/LookChecks.h"
#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vto::test {
namespace setupfieldtest {

using namespace std::chrono_literals;

// An action that records what it was given and answers as told, after `delay` on the manual
// clock when one is set (so a commit can be held in flight).
struct Recorder {
  // Null means commits answer at once. A clock alone changes nothing either, since a commit sleeps
  // only when `delay` is above zero too.
  ManualClock *clock = nullptr;
  Clock::Duration delay{0};
  SaveOutcome answer = SaveOutcome::saved();
  // One entry per hook call, in the order made: a commit logs its text, a split address logs
  // "local|domain" and a clear logs "<clear>". An empty commit is still one entry, an empty
  // string.
  QStringList calls;
  // What the page does on a save: the record's new value comes back into the field.
  std::function<void(const QString &)> onSaved;

  SetupCommit commit() {
    // The hook holds a pointer to this recorder, so the recorder must outlive it and must not
    // move. The text is taken by value because it is needed again after the sleep, when the
    // caller's string may be gone.
    return [this](QString text) -> QCoro::Task<SaveOutcome> {
      // Logged before any wait, so a test can see a call that is still in flight.
      calls.append(text);
      // Copied before the sleep: a test that changes `answer` while a commit is held affects later
      // calls, not this one.
      const SaveOutcome outcome = answer;
      if (clock != nullptr && delay.count() > 0) {
        co_await clock->sleep(delay);
      }
      // Runs after the delay but before the answer is returned, so the field receives its new
      // value while it is still waiting for the outcome. A refused or unsent commit hands nothing
      // back.
      if (outcome.isSaved() && onSaved) {
        onSaved(text);
      }
      co_return outcome;
    };
  }
  SetupPasteAddress paste() {
    return [this](QString local, QString domain) -> QCoro::Task<SaveOutcome> {
      calls.append(local + QLatin1Char('|') + domain);
      co_return answer;
    };
  }
  SetupClear clear() {
    return [this]() -> QCoro::Task<SaveOutcome> {
      calls.append(QStringLiteral("<clear>"));
      co_return answer;
    };
  }
};

Recorder recording(ManualClock &clock) {
  Recorder recorder;
  // Keeps only the address, so the clock must live longer than the recorder.
  recorder.clock = &clock;
  return recorder;
}

void settle() {
  // Handling one event can post another, as focus, layout and resumed tasks do, so a single pass
  // may stop halfway. The manual clock does not move here; timed steps need an explicit advance.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
}

// A shown window with the widget under test and a second entry to move the focus to.
class FieldHost : public ::testing::Test {
protected:
  // Transitions jump to their end, so pictures show each state as it settles.
  void SetUp() override {
    ThemeEnvironment::shared().setReduceMotion(true);
    window = std::make_unique<QWidget>();
    column = new QVBoxLayout(window.get());
    // Takes the focus when a test leaves a field. Fields are inserted above it, so it stays last
    // in the column.
    elsewhere = new QLineEdit(window.get());
    column->addWidget(elsewhere);
  }
  // The theme environment is shared by the whole process, so the setting is put back for the next
  // test. The colour scheme is not reset here; whoever changes it must restore it.
  void TearDown() override { ThemeEnvironment::shared().setReduceMotion(false); }
  template <typename W> W *place(W *widget) {
    // Adding the widget to the layout makes it a child of the window, which then owns it. A test
    // may still delete it earlier. The newest widget goes on top.
    column->insertWidget(0, widget);
    window->resize(420, 200);
    window->show();
    window->activateWindow();
    // activateWindow only asks the window system, which may refuse or answer late. Setting the
    // active window directly lets the focus changes the tests rely on arrive.
    QApplication::setActiveWindow(window.get());
    settle();
    return widget;
  }
  void focus(QWidget *widget) {
    // The mouse reason matters: a line edit reached with Tab selects its whole text, and the next
    // key would replace it. This way the cursor stays at the end, so "Ann" plus a typed "e" gives
    // "Anne".
    widget->setFocus(Qt::MouseFocusReason);
    settle();
  }
  void leave() { focus(elsewhere); }
  static void type(QWidget *editor, const QString &text) {
    QTest::keyClicks(editor, text);
    settle();
  }
  static void paste(QLineEdit *editor, const QString &text) {
    // Replaces the clipboard and puts the text in as one change, so the field sees it whole and
    // not key by key as with type().
    QApplication::clipboard()->setText(text);
    editor->paste();
    settle();
  }
  void picture(const QString &name) {
    settle();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const QImage image = window->grab().toImage();
      // Written beside the test program, one file per scheme: the name "states" gives
      // setupfield-states-light.png and setupfield-states-dark.png. The only check is that the
      // file could be saved; the pixels are not compared.
      const QString file = QStringLiteral("setupfield-%1-%2.png")
                               .arg(name, scheme == ColorScheme::light ? QStringLiteral("light")
                                                                       : QStringLiteral("dark"));
      EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
    }
    // Drops the forced scheme, since TearDown does not.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }

  SetupField *field(const QString &value, SetupFieldOptions options = {}, bool withPaste = false) {
    // Without `withPaste` the field gets an empty hook, which is how it learns that addresses are
    // not to be split.
    auto *made = new SetupField(QStringLiteral("First Last"), value, std::move(options),
                                withPaste ? recorder.paste() : SetupPasteAddress{},
                                recorder.commit(), clock);
    // Each call points onSaved at the newest field, so with several fields in the window only the
    // last one gets its saved value back. The guarded pointer turns null when the field is
    // deleted, which matters when a held commit answers after that.
    recorder.onSaved = [made = QPointer(made)](const QString &text) {
      if (made) {
        made->setValue(text);
      }
    };
    return place(made);
  }

  // Member order counts: the recorder is built from the clock, so the clock comes first.
  // Destruction runs backwards, so the window and its fields go while the recorder their hooks
  // point to still exists.
  ManualClock clock;
  Recorder recorder = recording(clock);
  std::unique_ptr<QWidget> window;
  QVBoxLayout *column = nullptr;
  QLineEdit *elsewhere = nullptr;
};

using SetupFieldTest = FieldHost;

TEST_F(SetupFieldTest, CommitsAChangedTextOnceAndNothingUnchanged) {
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  // Return and the loss of focus both ask for a commit; with the text unchanged neither may send.
  QTest::keyClick(f->editor(), Qt::Key_Return);
  leave();
  EXPECT_TRUE(recorder.calls.isEmpty()) << "an unchanged text sends nothing";

  focus(f->editor());
  // Typing over the selection passes through "A" and "An" before it is "Ann" again, so what counts
  // is the text at commit time compared with the saved value, not whether keys were pressed.
  f->editor()->selectAll();
  type(f->editor(), QStringLiteral("Ann"));
  leave();
  EXPECT_TRUE(recorder.calls.isEmpty()) << "the saved value typed again sends nothing";

  focus(f->editor());
  type(f->editor(), QStringLiteral(" Lee"));
  leave();
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("Ann Lee")});
  EXPECT_TRUE(f->showsSaved());
  // Checks the edge from both sides: the saved mark is still there one millisecond before savedFor
  // has passed and gone once it has.
  clock.advance(SetupField::savedFor - 1ms);
  EXPECT_TRUE(f->showsSaved());
  clock.advance(1ms);
  settle();
  EXPECT_FALSE(f->showsSaved());
}

TEST_F(SetupFieldTest, ReturnAndAClickElsewhereWhileSavingCommitOnce) {
  recorder.delay = 1s;
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  type(f->editor(), QStringLiteral("e"));
  QTest::keyClick(f->editor(), Qt::Key_Return);
  // The focus leaves while the commit from Return is still held by the one second delay. This
  // second request must not become a second call.
  leave();
  EXPECT_TRUE(f->isSaving());
  clock.advance(1s);
  settle();
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("Anne")});
  EXPECT_FALSE(f->isSaving());
  // By now "Anne" is the saved value, so visiting the field and leaving again sends nothing.
  focus(f->editor());
  leave();
  EXPECT_EQ(recorder.calls.size(), 1);
}

TEST_F(SetupFieldTest, ARefusalShowsUntilTheNextKeyAndKeepsTheText) {
  recorder.answer = SaveOutcome::refused(QStringLiteral("Type a whole number"));
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  type(f->editor(), QStringLiteral("x"));
  QTest::keyClick(f->editor(), Qt::Key_Return);
  settle();
  EXPECT_EQ(f->error(), QStringLiteral("Type a whole number"));
  EXPECT_TRUE(f->box()->hasError());
  EXPECT_TRUE(f->errorLine()->isVisible());
  EXPECT_FALSE(f->showsSaved());
  leave();
  // The field has no focus here, so it would normally take "Bob". The refused text is kept so that
  // the user can correct it.
  f->setValue(QStringLiteral("Bob"));
  EXPECT_EQ(f->text(), QStringLiteral("Annx")) << "a refused text survives a new value";
  focus(f->editor());
  type(f->editor(), QStringLiteral("y"));
  EXPECT_FALSE(f->error());
  EXPECT_FALSE(f->box()->hasError());
}

TEST_F(SetupFieldTest, NotSentShowsNoCheck) {
  // The third outcome, neither saved nor refused: the call was made, but the field shows no check
  // and no message and keeps what was typed.
  recorder.answer = SaveOutcome::notSent();
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  type(f->editor(), QStringLiteral("e"));
  leave();
  EXPECT_EQ(recorder.calls.size(), 1);
  EXPECT_FALSE(f->showsSaved());
  EXPECT_FALSE(f->error());
  EXPECT_EQ(f->text(), QStringLiteral("Anne"));
}

TEST_F(SetupFieldTest, AFocusedFieldIgnoresANewValueAnUnfocusedOneTakesIt) {
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  type(f->editor(), QStringLiteral("e"));
  // Text being edited wins over a value from outside.
  f->setValue(QStringLiteral("Bob"));
  EXPECT_EQ(f->text(), QStringLiteral("Anne"));
  // The commit saves "Anne" and hands it back through onSaved, so nothing is left unsaved and the
  // field is free to take "Cy" after the focus has gone.
  QTest::keyClick(f->editor(), Qt::Key_Return);
  settle();
  leave();
  f->setValue(QStringLiteral("Cy"));
  EXPECT_EQ(f->text(), QStringLiteral("Cy"));
}

TEST_F(SetupFieldTest, AnUneditedFocusedFieldTakesANewerValueInsteadOfSendingTheOldOne) {
  SetupField *f = field(QStringLiteral("Ann"));
  focus(f->editor());
  // The new value is held back while the field has focus and shown on leaving. Comparing the old
  // "Ann" with the new saved "Bob" would look like an edit and send "Ann" back over it.
  f->setValue(QStringLiteral("Bob"));
  EXPECT_EQ(f->text(), QStringLiteral("Ann")) << "the focused field keeps its text";
  leave();
  EXPECT_TRUE(recorder.calls.isEmpty()) << "nothing typed, nothing sent back";
  EXPECT_EQ(f->text(), QStringLiteral("Bob"));
}

TEST_F(SetupFieldTest, TheClearButtonShowsOnAClearableFieldWithTextFocusedOrHovered) {
  // A field that is not clearable has no button at all, so clearButton() may be null and callers
  // must allow for that.
  SetupField *plain = field(QStringLiteral("Ann"));
  EXPECT_EQ(plain->clearButton(), nullptr);
  SetupField *f =
      field(QStringLiteral("Ann"), SetupFieldOptions::of(std::nullopt, std::nullopt, true));
  EXPECT_FALSE(f->clearButton()->isVisible()) << "at rest";
  focus(f->editor());
  EXPECT_TRUE(f->clearButton()->isVisible()) << "focused";
  leave();
  // Sent straight to the box, so the hover does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(f->box(), &enter);
  EXPECT_TRUE(f->clearButton()->isVisible()) << "hovered";
  f->clearButton()->click();
  settle();
  // Clearing is an ordinary commit of an empty text: the expected list has one empty string in it
  // and is not an empty list.
  EXPECT_EQ(recorder.calls, QStringList{QString()});
  EXPECT_EQ(f->text(), QString());
  EXPECT_FALSE(f->clearButton()->isVisible()) << "no text";
}

TEST_F(SetupFieldTest, TheClearButtonFadesInAndOutTakingNoClicksAsItGoes) {
  SetupField *f =
      field(QStringLiteral("Ann"), SetupFieldOptions::of(std::nullopt, std::nullopt, true));
  HandFrames frames;
  CloseGlyph *clear = f->clearButton();
  focus(f->editor());
  ASSERT_TRUE(clear->isVisible());
  // No animation time has passed yet, so the button is visible but still mostly transparent.
  EXPECT_LT(clear->opacity(), 0.5) << "coming";
  frames.elapse(0.2);
  EXPECT_DOUBLE_EQ(clear->opacity(), 1);
  leave();
  EXPECT_TRUE(clear->isVisible()) << "still fading out";
  // Once it starts to leave, the button lets clicks through, so a late click cannot clear the
  // field.
  EXPECT_TRUE(clear->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Half of the 0.16 s fade, so the opacity must lie strictly between 0 and 1.
  frames.elapse(0.08);
  EXPECT_GT(clear->opacity(), 0);
  EXPECT_LT(clear->opacity(), 1);
  // Back before it has gone: it turns round and takes clicks again.
  focus(f->editor());
  EXPECT_FALSE(clear->testAttribute(Qt::WA_TransparentForMouseEvents));
  frames.elapse(0.2);
  EXPECT_TRUE(clear->isVisible());
  EXPECT_DOUBLE_EQ(clear->opacity(), 1);
  leave();
  frames.elapse(0.2);
  EXPECT_FALSE(clear->isVisible()) << "gone after 0.16 s";
}

TEST_F(SetupFieldTest, NumberModeOnlyNarrowsTheEntryAndKeepsTheTextAsTyped) {
  SetupField *f =
      field(QString(), SetupFieldOptions::of(std::nullopt, QStringLiteral("min"), false, true));
  EXPECT_LE(f->editor()->width(), 120);
  focus(f->editor());
  // Besides a fraction, a negative and an exponent, the list has a half sign, an Arabic-Indic
  // three and a superscript two. Number mode must neither change nor refuse any of them.
  for (const QString &typed : {QStringLiteral("3.5"), QStringLiteral("-3"), QStringLiteral("1e3"),
                               QStringLiteral("12\u00bd"), QStringLiteral("\u0663"),
                               QStringLiteral("\u00b2"), QStringLiteral("12")}) {
    f->editor()->clear();
    // insert() still goes through a line edit's validator, so one that rejected an entry would
    // show up as a changed text.
    f->editor()->insert(typed);
    settle();
    EXPECT_EQ(f->text(), typed);
    EXPECT_FALSE(f->error()) << typed.toStdString() << ": the commit, not the field, says why";
  }
  picture(QStringLiteral("number"));
}

TEST_F(SetupFieldTest, APastedAddressIsSplitForTheHook) {
  struct Row {
    const char *name;
    QString pasted;
    bool hook;
    // What stays in the field after the paste. For "  Ann.Lee @ Acme.COM " that is "ann.lee": the
    // parts are trimmed and lower-cased, and "acme.com" goes to the hook.
    QString left;
    // Splitting must not commit the local part by itself, which would add a second entry. An
    // address with an empty side, such as "@x", is left as typed and makes no call.
    QStringList calls;
  };
  const QList<Row> rows{
      {"spaces and capitals",
       QStringLiteral("  Ann.Lee @ Acme.COM "),
       true,
       QStringLiteral("ann.lee"),
       {QStringLiteral("ann.lee|acme.com")}},
      {"no hook keeps it whole",
       QStringLiteral("ann@acme.com"),
       false,
       QStringLiteral("ann@acme.com"),
       {}},
      {"nothing before the @", QStringLiteral("@x"), true, QStringLiteral("@x"), {}},
      {"nothing after the @", QStringLiteral("x@"), true, QStringLiteral("x@"), {}},
      {"two @ split at the first",
       QStringLiteral("a@b@c.com"),
       true,
       QStringLiteral("a"),
       {QStringLiteral("a|b@c.com")}},
  };
  for (const Row &row : rows) {
    // The recorder is shared by all rows, so calls from the row before must be dropped first.
    recorder.calls.clear();
    SetupField *f = field(QString(), {}, row.hook);
    focus(f->editor());
    paste(f->editor(), row.pasted);
    EXPECT_EQ(f->text(), row.left) << row.name;
    EXPECT_EQ(recorder.calls, row.calls) << row.name;
    delete f;
  }
}

// Typed key by key, the address goes to the hook as soon as it holds two parts; the local part
// stays in the field, and Return then commits it.
TEST_F(SetupFieldTest, AnAddressTypedKeyByKeyGoesToTheHookOnceItHasTwoParts) {
  SetupField *f = field(QString(), {}, true);
  focus(f->editor());
  type(f->editor(), QStringLiteral("Ann@"));
  EXPECT_TRUE(recorder.calls.isEmpty());
  EXPECT_EQ(f->text(), QStringLiteral("Ann@"));
  // "Ann@" has no domain yet and keeps its capital. One more key makes "Ann@A", which is split at
  // once into "ann" and "a", so the hook sees only the first letter of a typed domain.
  type(f->editor(), QStringLiteral("A"));
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("ann|a")});
  EXPECT_EQ(f->text(), QStringLiteral("ann"));
  QTest::keyClick(f->editor(), Qt::Key_Return);
  settle();
  EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("ann|a"), QStringLiteral("ann")}));

  // A hook call asked for while a commit is on its way goes once that commit has answered.
  recorder.calls.clear();
  recorder.delay = std::chrono::seconds(1);
  SetupField *g = field(QString(), {}, true);
  focus(g->editor());
  type(g->editor(), QStringLiteral("bo"));
  QTest::keyClick(g->editor(), Qt::Key_Return);
  settle();
  ASSERT_TRUE(g->isSaving());
  paste(g->editor(), QStringLiteral("@b.com"));
  EXPECT_EQ(g->text(), QStringLiteral("bo"));
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("bo")});
  clock.advance(std::chrono::seconds(1));
  settle();
  EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("bo"), QStringLiteral("bo|b.com")}));
}

TEST_F(SetupFieldTest, CommitPendingCommitsBeforeTheFieldGoes) {
  // Each kind of field, its editor, and a focused change typed into it.
  struct Row {
    const char *name;
    // A function, so each field is built in its own round, after the calls have been cleared. The
    // casts in `editor` and `commitPending` hold only because they get the widget made by the same
    // row.
    std::function<QWidget *()> make;
    std::function<QWidget *(QWidget *)> editor;
    std::function<void(QWidget *)> commitPending;
    QString typed;
    QString sent;
  };
  const QList<Row> rows{
      {"one-line field", [this] { return field(QStringLiteral("Ann")); },
       [](QWidget *w) -> QWidget * { return static_cast<SetupField *>(w)->editor(); },
       [](QWidget *w) { static_cast<SetupField *>(w)->commitPending(); }, QStringLiteral("e"),
       QStringLiteral("Anne")},
      {"multi-line field",
       [this] {
         return place(new SetupArea(QString(), QStringLiteral("Best"), 96, recorder.commit()));
       },
       [](QWidget *w) -> QWidget * { return static_cast<SetupArea *>(w)->editor(); },
       [](QWidget *w) { static_cast<SetupArea *>(w)->commitPending(); }, QStringLiteral(", Ann"),
       QStringLiteral("Best, Ann")},
      {"secret field",
       [this] {
         return place(new SecretField(false, QStringLiteral("Admin password"), false, 1,
                                      recorder.commit(), recorder.clear()));
       },
       [](QWidget *w) -> QWidget * { return static_cast<SecretField *>(w)->editor(); },
       [](QWidget *w) { static_cast<SecretField *>(w)->commitPending(); },
       QStringLiteral("hunter22"), QStringLiteral("hunter22")},
  };
  recorder.delay = 1s;
  for (const Row &row : rows) {
    recorder.calls.clear();
    QWidget *made = row.make();
    QWidget *editor = row.editor(made);
    focus(editor);
    if (auto *area = qobject_cast<QPlainTextEdit *>(editor)) {
      // A plain text edit starts with its cursor at the beginning, where typing ", Ann" would give
      // ", AnnBest" instead of "Best, Ann".
      area->moveCursor(QTextCursor::End);
    }
    type(editor, row.typed);
    row.commitPending(made);
    // The second call finds the first still in flight and must not send again.
    row.commitPending(made);
    // Deleted with the commit held for another second. The text must already have reached the
    // hook.
    delete made;
    EXPECT_EQ(recorder.calls, QStringList{row.sent}) << row.name;
    // Lets the held commit answer with its field gone; this must pass without touching the deleted
    // widget.
    clock.advance(1s);
    settle();
  }
}

TEST_F(SetupFieldTest, LooksOfEveryState) {
  recorder.delay = 1s;
  auto *rest =
      field(QString(), SetupFieldOptions::of(QStringLiteral("user-round"), std::nullopt, true));
  auto *hover = field(QStringLiteral("Hovered"),
                      SetupFieldOptions::of(QStringLiteral("tag"), std::nullopt, true));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(hover->box(), &enter);
  auto *trailing = field(QStringLiteral("ann"), SetupFieldOptions::of(QStringLiteral("at-sign"),
                                                                      QStringLiteral("@"), false));
  auto *saving = field(QStringLiteral("Saving"));
  focus(saving->editor());
  type(saving->editor(), QStringLiteral("!"));
  // Starts a commit that the delay holds, so the first picture catches the field while it is
  // saving.
  saving->save();
  auto *focused =
      field(QStringLiteral("Focused"), SetupFieldOptions::of(std::nullopt, std::nullopt, true));
  focus(focused->editor());
  // Building the `focused` field pointed onSaved at that one. It is turned back to `saving` before
  // the clock moves, or the saved text would land in the wrong field.
  recorder.onSaved = [saving](const QString &text) { saving->setValue(text); };
  window->resize(420, 360);
  picture(QStringLiteral("states"));
  clock.advance(1s);
  settle();
  EXPECT_TRUE(saving->showsSaved());
  // Changed only after the first commit has answered, so the next save, on `trailing`, is the one
  // refused.
  recorder.answer =
      SaveOutcome::refused(QStringLiteral("Letters, numbers, dots, dashes and underscores only"));
  focus(trailing->editor());
  type(trailing->editor(), QStringLiteral("."));
  trailing->save();
  clock.advance(1s);
  settle();
  leave();
  (void)rest;
  picture(QStringLiteral("saved-error"));
}

using SetupAreaTest = FieldHost;

TEST_F(SetupAreaTest, ReturnMakesALineAndLeavingCommitsTheText) {
  // The first text is the placeholder, the second the saved value, and 96 is the least height of
  // the box.
  auto *area =
      place(new SetupArea(QStringLiteral("Best,\nFirst"), QString(), 96, recorder.commit()));
  EXPECT_TRUE(area->showsPlaceholder());
  EXPECT_GE(area->box()->height(), 96);
  focus(area->editor());
  type(area->editor(), QStringLiteral("Best,"));
  // Unlike in the one-line field, Return is part of the text here, so leaving is what commits.
  QTest::keyClick(area->editor(), Qt::Key_Return);
  type(area->editor(), QStringLiteral("Ann"));
  EXPECT_TRUE(recorder.calls.isEmpty());
  EXPECT_FALSE(area->showsPlaceholder());
  picture(QStringLiteral("area"));
  leave();
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("Best,\nAnn")});
}

using SecretFieldTest = FieldHost;

TEST_F(SecretFieldTest, CountsUserPerceivedCharactersAgainstTheMinimum) {
  struct Row {
    const char *name;
    int minLength;
    // Each accented letter is an "e" plus a combining accent, so the last row holds 16 code units
    // but 8 characters as read. Counting code units would let four such letters pass for eight.
    QString typed;
    bool sent;
  };
  const QList<Row> rows{
      {"one character at 1", 1, QStringLiteral("x"), true},
      {"seven at 8", 8, QStringLiteral("abcdefg"), false},
      {"eight accented letters at 8", 8,
       QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"), true},
  };
  for (const Row &row : rows) {
    recorder.calls.clear();
    // The arguments are whether a secret is stored, the label, whether the field is disabled, the
    // least length, and the two hooks.
    auto *f = place(new SecretField(false, QStringLiteral("New password"), false, row.minLength,
                                    recorder.commit(), recorder.clear()));
    focus(f->editor());
    f->editor()->insert(row.typed);
    QTest::keyClick(f->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(recorder.calls.size(), row.sent ? 1 : 0) << row.name;
    if (!row.sent) {
      // A secret that is too short is stopped in the field: the commit hook is not called, and the
      // text stays so it can be made longer.
      EXPECT_EQ(f->error(), QStringLiteral("Google needs 8 characters or more.")) << row.name;
      EXPECT_EQ(f->editor()->text(), row.typed) << row.name;
    }
    delete f;
  }
}

TEST_F(SecretFieldTest, ReturnThenAClickSendsOnceAndASaveWipesTheText) {
  recorder.delay = 1s;
  auto *f = place(new SecretField(false, QStringLiteral("Admin password"), false, 1,
                                  recorder.commit(), recorder.clear()));
  focus(f->editor());
  type(f->editor(), QStringLiteral("hunter22"));
  QTest::keyClick(f->editor(), Qt::Key_Return);
  leave();
  clock.advance(1s);
  settle();
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("hunter22")});
  EXPECT_TRUE(f->editor()->text().isEmpty());
  // The save wiped the typed text, and onSaved is unset in this test, so the field is told here
  // that a secret is now stored. It then shows the saved row in place of the entry.
  f->setSaved(true);
  EXPECT_FALSE(f->showsEntry());
}

// A refusal keeps the typed secret and the entry; an answer without a message (a cancelled
// request answers none) wipes the text and leaves editing although nothing was saved.
TEST_F(SecretFieldTest, ARefusedCommitKeepsTheTextAndAnUnsentOneLeavesEditing) {
  for (const SaveOutcome &answer :
       {SaveOutcome::refused(QStringLiteral("No.")), SaveOutcome::notSent()}) {
    const bool refused = answer.kind == SaveOutcome::Kind::refused;
    SCOPED_TRACE(refused ? "refused" : "not sent");
    recorder.answer = answer;
    auto *f = place(new SecretField(true, QStringLiteral("Admin password"), false, 1,
                                    recorder.commit(), recorder.clear()));
    // With a secret stored the field starts on its saved row; change() opens the entry for a new
    // one.
    f->change();
    settle();
    EXPECT_TRUE(f->isEditing());
    type(f->editor(), QStringLiteral("secret"));
    QTest::keyClick(f->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(f->isEditing(), refused);
    EXPECT_EQ(f->editor()->text(), refused ? QStringLiteral("secret") : QString());
    EXPECT_EQ(f->error(), refused ? std::optional(answer.message) : std::nullopt);
    // True only in the refused round, as the unsent answer has already closed the entry.
    if (f->error()) {
      f->cancelButton()->click();
      settle();
      EXPECT_FALSE(f->error()) << "Cancel empties the text, and with it the message";
      EXPECT_FALSE(f->isEditing());
    }
    delete f;
  }
}

TEST_F(SecretFieldTest, ARemovalsMessageSurvivesChangeAndCancel) {
  recorder.answer = SaveOutcome::refused(QStringLiteral("Couldn’t remove."));
  auto *f = place(new SecretField(true, QStringLiteral("Admin password"), false, 1,
                                  recorder.commit(), recorder.clear()));
  f->removeButton()->click();
  settle();
  EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("<clear>")});
  EXPECT_EQ(f->error(), QStringLiteral("Couldn’t remove."));
  // Nothing is typed between change and cancel, so the text never changes and the message about
  // the removal stays. The first key typed afterwards takes it away.
  f->change();
  f->cancel();
  EXPECT_EQ(f->error(), QStringLiteral("Couldn’t remove."));
  f->change();
  settle();
  type(f->editor(), QStringLiteral("a"));
  EXPECT_FALSE(f->error());
}

TEST_F(SecretFieldTest, DisabledHidesOnlyTheSavedRowsActions) {
  auto *empty = place(new SecretField(false, QStringLiteral("Admin password"), true, 1,
                                      recorder.commit(), recorder.clear()));
  EXPECT_TRUE(empty->entryBox()->isVisible());
  auto *saved = place(new SecretField(true, QStringLiteral("Admin password"), true, 1,
                                      recorder.commit(), recorder.clear()));
  EXPECT_TRUE(saved->savedRow()->isVisible());
  EXPECT_FALSE(saved->changeButton()->isVisible());
  EXPECT_FALSE(saved->removeButton()->isVisible());
  // A fixed row of ten bullets, whatever is stored, so the saved row does not give away the
  // secret's length.
  EXPECT_EQ(SecretField::savedDots(), QString(10, QChar(0x2022)));
}

TEST_F(SecretFieldTest, TheTypedSecretReachesNoClipboardAndNoAccessibleValue) {
  auto *f = place(new SecretField(false, QStringLiteral("Admin password"), false, 1,
                                  recorder.commit(), recorder.clear()));
  // A known text, so that a copy or cut that did get through would be noticed.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  focus(f->editor());
  type(f->editor(), QStringLiteral("topsecret"));
  f->editor()->selectAll();
  QTest::keySequence(f->editor(), QKeySequence::Copy);
  // Cut must do neither half of its work: nothing reaches the clipboard and the selected text
  // stays.
  QTest::keySequence(f->editor(), QKeySequence::Cut);
  settle();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_EQ(f->editor()->text(), QStringLiteral("topsecret"));
  QTest::keySequence(f->editor(), QKeySequence::Undo);
  EXPECT_EQ(f->editor()->text(), QStringLiteral("topsecret"));
  QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(f->editor());
  ASSERT_NE(accessible, nullptr);
  EXPECT_FALSE(accessible->text(QAccessible::Value).contains(QStringLiteral("topsecret")));
  EXPECT_FALSE(accessible->text(QAccessible::Name).contains(QStringLiteral("topsecret")));
  // ImhNone is zero, and testFlag with zero is true only if no flag is set. False here therefore
  // means the editor has some hint; the next check names the one that matters, which marks the
  // text as sensitive for input methods.
  EXPECT_FALSE(f->editor()->inputMethodHints().testFlag(Qt::ImhNone));
  EXPECT_TRUE(f->editor()->inputMethodHints().testFlag(Qt::ImhSensitiveData));
}

TEST_F(SecretFieldTest, TheTwoBoxesGlideIntoEachOtherWhileTheEntryTakesKeys) {
  auto *f = place(new SecretField(true, QStringLiteral("Admin password"), false, 1,
                                  recorder.commit(), recorder.clear()));
  // Measured before the swap, as both boxes must come to rest on this spot. The name hides the
  // fixture's place() for the rest of the test.
  const QRect place = f->savedRow()->geometry();
  HandFrames frames;
  f->change();
  settle();
  ASSERT_TRUE(f->isSwapping());
  EXPECT_FALSE(f->savedRow()->isVisible());
  // The real entry box is kept away from its final spot during the glide, yet it has the focus and
  // takes keys, so nothing typed early is lost.
  EXPECT_NE(f->entryBox()->geometry().topLeft(), place.topLeft())
      << "the coming box is drawn as a picture meanwhile";
  EXPECT_TRUE(f->editor()->hasFocus());
  type(f->editor(), QStringLiteral("abc"));
  EXPECT_EQ(f->editor()->text(), QStringLiteral("abc")) << "keys reach the entry mid-glide";
  frames.elapse(0.22);
  // At 0.22 s half of the 0.44 s is over, but an eased glide need not be half done, so the
  // expected progress comes from the same curve.
  const Animation glide = Motion::glide(0.44);
  EXPECT_NEAR(f->swapProgress(), glide.progressAt(0.22), 1e-6);
  EXPECT_GT(SecretField::swapScale(f->swapProgress()), 0.98);
  EXPECT_LT(SecretField::swapScale(f->swapProgress()), 1);
  picture(QStringLiteral("secret-gliding"));
  frames.elapse(0.22);
  EXPECT_FALSE(f->isSwapping()) << "done after 0.44 s";
  EXPECT_EQ(f->entryBox()->geometry(), place) << "the entry stands where the saved row stood";
  EXPECT_TRUE(f->editor()->hasFocus());
  // The scale starts at 0.98 for progress 0 and stays below 1 while gliding.
  EXPECT_DOUBLE_EQ(SecretField::swapScale(0), 0.98);

  // Cancel glides back; with motion reduced the boxes change at once.
  f->cancel();
  settle();
  EXPECT_TRUE(f->isSwapping());
  frames.elapse(0.5);
  EXPECT_FALSE(f->isSwapping());
  EXPECT_EQ(f->savedRow()->geometry(), place);
  ThemeEnvironment::shared().setReduceMotion(true);
  f->change();
  settle();
  EXPECT_FALSE(f->isSwapping());
  EXPECT_EQ(f->entryBox()->geometry(), place);
}

TEST_F(SecretFieldTest, LooksOfTheThreeStates) {
  auto *empty = place(new SecretField(false, QStringLiteral("Admin password"), false, 1,
                                      recorder.commit(), recorder.clear()));
  auto *saved = place(new SecretField(true, QStringLiteral("Admin password"), false, 1,
                                      recorder.commit(), recorder.clear()));
  auto *replacing = place(new SecretField(true, QStringLiteral("New password"), false, 8,
                                          recorder.commit(), recorder.clear()));
  replacing->change();
  // Five characters against a minimum of eight, so Return brings up the message without a commit.
  type(replacing->editor(), QStringLiteral("short"));
  QTest::keyClick(replacing->editor(), Qt::Key_Return);
  window->resize(420, 260);
  picture(QStringLiteral("secret"));
  // Each field shows one box, whose parts sit inside it side by side, and the message under
  // the box that holds the short entry.
  const QList<std::pair<SecretField *, SetupInputBox *>> shown{
      {empty, empty->entryBox()}, {saved, saved->savedRow()}, {replacing, replacing->entryBox()}};
  for (const auto &[field, box] : shown) {
    EXPECT_TRUE(box->isVisibleTo(field));
    const QList<const QWidget *> parts = shownChildren(box);
    EXPECT_TRUE(apart(parts));
    for (const QWidget *part : parts) {
      EXPECT_TRUE(inside(part, box));
    }
  }
  EXPECT_FALSE(saved->entryBox()->isVisibleTo(saved));
  EXPECT_TRUE(replacing->cancelButton()->isVisibleTo(replacing->entryBox()));
  EXPECT_TRUE(saved->changeButton()->isVisibleTo(saved->savedRow()));
  EXPECT_TRUE(saved->removeButton()->isVisibleTo(saved->savedRow()));
  ASSERT_TRUE(replacing->errorLine()->isVisibleTo(replacing));
  // Both positions are relative to the field, so they compare directly: the message starts below
  // the last pixel row of the box.
  EXPECT_GT(replacing->errorLine()->y(), replacing->entryBox()->geometry().bottom());
  EXPECT_TRUE(inside(replacing->errorLine(), replacing));
  EXPECT_TRUE(apart({empty, saved, replacing}));
  EXPECT_TRUE(laidOut(window.get()));
  // In either scheme the box with the message has the danger border and the saved row the
  // success fill, each against the plain entry box.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    settle();
    // Halfway along the top edge: y 0 lies on the border and y 3 just inside it, on the fill. The
    // same points serve for all three boxes.
    const QPoint border(empty->entryBox()->width() / 2, 0);
    const QPoint fill(empty->entryBox()->width() / 2, 3);
    EXPECT_TRUE(tintedTowards(shownColour(replacing->entryBox(), border),
                              Palette::danger.resolved(scheme),
                              shownColour(empty->entryBox(), border)));
    EXPECT_TRUE(tintedTowards(shownColour(saved->savedRow(), fill),
                              Palette::success.resolved(scheme),
                              shownColour(empty->entryBox(), fill)));
  }
  // Put back by hand, because TearDown leaves the scheme alone and the next test would inherit the
  // dark one.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

} // namespace setupfieldtest
} // namespace vto::test
