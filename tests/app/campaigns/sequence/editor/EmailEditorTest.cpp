/*
 * Tests the email editor from its arithmetic on drafts up to real key presses and server answers.
 * The StepEdits tests work on plain lists; the others open a campaign through the fixture and read
 * the result back from the store's sequence, the saved requests and the toasts. They cover
 * variants and their undo, the header's forms at different widths, the tray's text operations, and
 * auto spintax, whose answer may be used only if the text it was asked for is still there. Where a
 * test must act while a request runs, the server holds the answer until it is released.
 */
#include "campaigns/sequence/SequenceTabFixture.h"

#include "campaigns/sequence/editor/EditorControls.h"
#include "campaigns/sequence/editor/EmailEditor.h"
#include "campaigns/sequence/editor/EmailField.h"
#include "campaigns/sequence/editor/EmailFieldMenu.h"
#include "campaigns/sequence/editor/StepEdits.h"

#include "models/campaigns/StepIn.h"
#include "overlays/host/VtoMenuItem.h"

#include <QTextCursor>

namespace vto::test {
namespace emaileditortest {

using namespace std::chrono_literals;

// --- The drafts -----------------------------------------------------------------------------

DraftStep lettered(QStringList labels, int shown = 0) {
  // Drops the variants of the blank step so that the step holds exactly the labels given. Every
  // variant has a fresh key and a subject made from its label. shown is taken as it is, even past
  // the end, which one test below needs.
  DraftStep step = DraftStep::blank();
  step.variants.clear();
  for (const QString &label : labels) {
    DraftVariant variant;
    variant.key = QUuid::createUuid();
    variant.label = label;
    variant.subject = QStringLiteral("Subject ") + label;
    step.variants.append(variant);
  }
  step.shown = shown;
  return step;
}

TEST(StepEdits, TheWaitCountsWholeDaysFromOneToSixty) {
  EXPECT_EQ(StepEdits::waitDays(0), 1);
  // 2160 minutes are a day and a half and read as 2 days; a wait of 0 still reads as 1.
  EXPECT_EQ(StepEdits::waitDays(2160), 2);
  EXPECT_EQ(StepEdits::waitDays(60 * 1440), 60);
  struct Case {
    qint64 days;
    qint64 minutes;
  };
  for (const Case c :
       {Case{2, 2880}, Case{61, 86400}, Case{60, 86400}, Case{0, 1440}, Case{-3, 1440}}) {
    QList<DraftStep> steps{DraftStep::blank(), DraftStep::blank()};
    ASSERT_TRUE(StepEdits::setDays(steps, 1, c.days));
    EXPECT_EQ(steps[1].delayMinutes, c.minutes) << c.days;
  }
  QList<DraftStep> steps{DraftStep::blank()};
  EXPECT_FALSE(StepEdits::setDays(steps, 3, 2)) << "out of range";
}

TEST(StepEdits, AddingTakesTheFirstFreeLetterAtTheEndAndShowsIt) {
  // A and C are taken, so B is the first free letter. The new variant still goes to the end, index
  // 2, rather than between them, and copies the subject of C, which was on show.
  QList<DraftStep> steps{lettered({"A", "C"}, 1)};
  ASSERT_TRUE(StepEdits::addVariant(steps, 0));
  ASSERT_EQ(steps[0].variants.size(), 3);
  EXPECT_EQ(steps[0].variants[2].label, QStringLiteral("B"));
  EXPECT_EQ(steps[0].variants[2].subject, QStringLiteral("Subject C")) << "the subject on show";
  EXPECT_TRUE(steps[0].variants[2].body.isEmpty());
  EXPECT_EQ(steps[0].shown, 2);

  // With all 26 letters in use there is none left to give, so the call reports false and the list
  // keeps its size.
  QList<DraftStep> full{lettered(StepEdits::variantLetters())};
  EXPECT_FALSE(StepEdits::addVariant(full, 0));
  EXPECT_EQ(full[0].variants.size(), 26);
}

// An index left too high is read as the last variant: 7 with two variants means 1. A step index
// out of range is not corrected like that: reading gives an empty text and writing is refused.
TEST(StepEdits, AShownIndexPastTheEndReadsTheLastVariant) {
  QList<DraftStep> steps{lettered({"A", "B"}, 7)};
  EXPECT_EQ(StepEdits::shownIndex(steps[0]), 1);
  EXPECT_EQ(StepEdits::variantText(steps, 0, true), QStringLiteral("Subject B"));
  EXPECT_EQ(StepEdits::variantText(steps, 4, true), QString());
  EXPECT_FALSE(StepEdits::setVariantText(steps, 4, true, QStringLiteral("x")));
}

// --- The editor over a store ----------------------------------------------------------------

class EmailEditorTest : public SequenceTabFixture {
protected:
  // The campaign's second step with variants A and B shown in the tab's editor.
  EmailEditor *showEditor(const Role &role = Role::owner,
                          const CampaignStatus &status = CampaignStatus::draft) {
    Campaign c = campaignOfSteps(3, status);
    QList<CampaignStep> steps = c.stepList();
    // Two variants are what the removal tests need: one can go and the step still has one left.
    steps[1] = step(QStringLiteral("s2"), 2, {"A", "B"});
    steps[1].sameThread = true;
    c.steps = steps;
    openWith(c, role);
    showTab();
    // The editor is asked for after the pick, because it has to be the one that shows the second
    // step.
    tab->pick(1);
    drainEvents();
    return tab->editor();
  }

  QStringList labels(int index = 1) const {
    QStringList list;
    for (const DraftVariant &v : store->sequence()->steps()[index].variants) {
      list << v.label;
    }
    return list;
  }
};

// Undo has to bring back the same variant in its old place, not a new one like it: its id must
// reach the server again in the second save.
TEST_F(EmailEditorTest, RemovingAVariantOffersUndoThatPutsItBack) {
  EmailEditor *editor = showEditor();
  ASSERT_NE(editor, nullptr);
  editor->showVariant(0);
  // A copy, taken before the removal changes the list in the store.
  const DraftVariant removed = store->sequence()->steps()[1].variants[0];
  ASSERT_TRUE(removed.id.has_value());
  editor->removeVariant();
  EXPECT_EQ(labels(), QStringList{"B"});
  EXPECT_EQ(store->sequence()->steps()[1].shown, 0);
  const auto toast = toastSaying("Variant A removed");
  ASSERT_TRUE(toast.has_value());
  // The undo is aimed at the store and not at the editor; restoreVariant() is likewise static and
  // takes just a store and a removal.
  EXPECT_EQ(toast->actionTarget, store.get());
  after(900ms);
  ASSERT_TRUE(savedTimes(1)) << "one save 0.9 s after the change";
  model->toasts()->runAction(toast->id);
  EXPECT_EQ(labels(), (QStringList{"A", "B"}));
  EXPECT_EQ(store->sequence()->steps()[1].shown, 0);
  EXPECT_EQ(store->sequence()->steps()[1].variants[0], removed) << "unchanged, its id too";
  // Putting the variant back is a change like any other and gets a save of its own. sentSteps(1)
  // is that second save, and at(1) within it the second step.
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  EXPECT_EQ(sentSteps(1).at(1).toObject().value("variants").toArray().at(0).toObject().value("id"),
            QJsonValue(*removed.id));
}

// Three undos that come late: the letter has been used again, the step has moved, and the step is
// gone. The first and the last must change nothing; the middle one must still find its step.
TEST_F(EmailEditorTest, UndoFollowsTheStepAndStandsAsideWhenItsLetterIsTaken) {
  EmailEditor *editor = showEditor();
  editor->showVariant(1);
  editor->removeVariant(); // B
  const QUuid undoB = toastSaying("Variant B removed")->id;
  // The new variant copies its subject from A, now on show, and that subject is how the check
  // below knows which B it is looking at.
  editor->addVariant(); // B again
  model->toasts()->runAction(undoB);
  EXPECT_EQ(labels(), (QStringList{"A", "B"}));
  EXPECT_EQ(store->sequence()->steps()[1].variants[1].subject, QStringLiteral("Subject A"))
      << "the new B stays";

  editor->removeVariant(); // the new B
  const QUuid undoNew = toastSaying("Variant B removed")->id;
  // The step goes from index 1 to 0. An undo that remembered the index would put the variant into
  // the wrong step.
  tab->removeStep(0); // the step moves up
  model->toasts()->runAction(undoNew);
  EXPECT_EQ(labels(0), (QStringList{"A", "B"})) << "found by its key";

  tab->pick(0);
  tab->editor()->removeVariant();
  const QUuid undoGone = toastSaying("Variant B removed")->id;
  // The step that the undo belongs to is removed, which leaves one of the three. The undo must
  // neither fail nor bring the step back.
  tab->removeStep(0);
  model->toasts()->runAction(undoGone);
  EXPECT_EQ(store->sequence()->steps().size(), 1);
}

// A viewer can reach neither change through the editor's methods, nor restore a variant through
// the undo's path. The thread toggle stays visible to show the setting, but disabled.
TEST_F(EmailEditorTest, ReadOnlyRefusesVariantChangesAndShowsNoEditingControls) {
  EmailEditor *editor = showEditor(Role::viewer);
  editor->addVariant();
  editor->removeVariant();
  EXPECT_EQ(labels(), (QStringList{"A", "B"}));
  // C is a free letter and the key is that of a real step, so the refusal can come from nothing
  // but the store being read-only.
  StepEdits::VariantRemoval removal{store->sequence()->steps()[1].key, DraftVariant{}, 0};
  removal.variant.label = QStringLiteral("C");
  EXPECT_FALSE(EmailEditor::restoreVariant(store.get(), removal));
  EXPECT_FALSE(editor->subjectField()->isEditable());
  EXPECT_FALSE(editor->bodyField()->isEditable());
  EXPECT_TRUE(editor->findChild<ThreadToggle *>()->isVisible());
  EXPECT_FALSE(editor->findChild<ThreadToggle *>()->isEnabled());
}

TEST_F(EmailEditorTest, TheVariablesMenuListsTheStandardOnesThenTheLeads) {
  EmailEditor *editor = showEditor();
  QList<VtoMenuItem> items = editor->variableMenuItems();
  ASSERT_EQ(items.size(), 16);
  EXPECT_EQ(items.first().id, QStringLiteral("firstName"));
  EXPECT_EQ(items.last().label, QStringLiteral("Your signature"));
  // Two custom names add four rows to the 16: a separator, a heading and the two names, which
  // makes 20. The fields' own list has no such extra rows and so counts 18. The ids of custom
  // names start with "c-", which sets them apart from the standard ones.
  editor->setCustomVariables({"plan", "region"});
  items = editor->variableMenuItems();
  ASSERT_EQ(items.size(), 20);
  EXPECT_EQ(items[16].kind, VtoMenuItem::Kind::separator);
  EXPECT_EQ(items[17].label, QStringLiteral("From your leads"));
  EXPECT_EQ(items[18].id, QStringLiteral("c-plan"));
  EXPECT_EQ(items[19].id, QStringLiteral("c-region"));
  EXPECT_EQ(editor->fields()->variables().size(), 18);
}

// --- The header's forms ---------------------------------------------------------------------

// The editor of step `index` on its own, at a width the test sets, so that the header's forms
// follow from its own measures rather than from the tab's pane.
class EditorWidthTest : public SequenceTabFixture {
protected:
  EmailEditor *editorAt(int index) {
    openWith(campaignOfSteps(3));
    host = std::make_unique<QWidget>();
    host->resize(1400, 700);
    auto *editor = new EmailEditor(store, model.get(), index, host.get());
    editor->setSendDays({0, 1, 2});
    // The size is set by hand and host has no layout, so nothing undoes the widths that setWidth()
    // gives later.
    editor->setGeometry(0, 0, 1400, 700);
    host->show();
    drainEvents();
    return editor;
  }
  // The events are drained so that the header has been laid out again before a test reads its
  // form.
  static void setWidth(EmailEditor *editor, int width) {
    editor->resize(width, 700);
    drainEvents();
  }
};

TEST_F(EditorWidthTest, TheHeaderStacksAndThePillShortensOnlyWhereTheyDoNotFit) {
  EmailEditor *editor = editorAt(1);
  // The measures below are taken while the header is in one row, which this makes sure of. Once it
  // stacks, its size hint would be that of the other form.
  ASSERT_FALSE(editor->stackedHeader());
  const int rowWidth = editor->header()->sizeHint().width();
  const int groupWidth = editor->waitGroup()->sizeHint().width();
  // The table needs room between the two widths: the header stacks below the first, and the pill
  // shortens below the second.
  ASSERT_LT(groupWidth, rowWidth);
  const QString longText = QStringLiteral("1 day later, if no reply");
  struct Case {
    int width;
    bool stacked;
    QString pill;
  };
  // Both limits are tried to the pixel: a width equal to the measure still fits, and one less does
  // not. The last case widens the editor again after the narrowest one, to show that both changes
  // are taken back.
  for (const Case &c :
       {Case{rowWidth + 40, false, longText}, Case{rowWidth, false, longText},
        Case{rowWidth - 1, true, longText}, Case{groupWidth, true, longText},
        Case{groupWidth - 1, true, QStringLiteral("1 day")}, Case{rowWidth + 1, false, longText}}) {
    SCOPED_TRACE(c.width);
    setWidth(editor, c.width);
    EXPECT_EQ(editor->stackedHeader(), c.stacked);
    EXPECT_EQ(editor->waitPill()->text(), c.pill);
    EXPECT_TRUE(editor->waitGroup()->isVisible());
    // The badge stands in the title row, so its bottom edge tells whether the wait group is beside
    // the title or under it.
    const QWidget *badge = editor->header()->findChild<QWidget *>(QStringLiteral("badge"));
    if (c.stacked) {
      EXPECT_GE(editor->waitGroup()->y(), badge->geometry().bottom()) << "under the title row";
    } else {
      EXPECT_LT(editor->waitGroup()->y(), badge->geometry().bottom()) << "beside the title";
    }
  }
}

// No wait comes before the first step, so its group stays hidden, yet the header still stacks by
// its own measured width.
TEST_F(EditorWidthTest, TheFirstStepHasNoWaitGroupInEitherForm) {
  EmailEditor *editor = editorAt(0);
  const int rowWidth = editor->header()->sizeHint().width();
  for (const int width : {rowWidth + 40, rowWidth - 1}) {
    setWidth(editor, width);
    EXPECT_EQ(editor->stackedHeader(), width < rowWidth);
    EXPECT_FALSE(editor->waitGroup()->isVisible());
  }
}

// The subject is emptied with real keys, as a user would do it, and the hint must then take the
// full width of the field's parent.
TEST_F(EditorWidthTest, TheReplyPlaceholderSpansTheSubjectOnceItIsEmptied) {
  EmailEditor *editor = editorAt(1);
  EmailField *subject = editor->subjectField();
  subject->setFocus();
  QTest::keyClick(subject, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(subject, Qt::Key_Delete);
  drainEvents();
  TextBlock *hint = nullptr;
  for (TextBlock *block : editor->findChildren<TextBlock *>()) {
    // The hint is found by its words, so a change of the placeholder text has to be made here too.
    if (block->text() == QStringLiteral("Re: same thread (leave empty)")) {
      hint = block;
    }
  }
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->width(), subject->parentWidget()->width()) << "never cut short";
  // The comparison above would also hold if both were narrow; in an editor 1400 wide this rules
  // that out.
  EXPECT_GT(hint->width(), 1000);
}

// --- Text operations with real keys ---------------------------------------------------------

struct TextRow {
  const char *name;
  bool subject;   // the field used last
  QString typed;  // typed into it first
  bool selectAll; // then all of it selected
  QString item;   // the tray item clicked
  QString text;   // the field's text afterwards
  int selStart;   // and its selection
  int selEnd;
};

class TextOperations : public SequenceTabFixture, public ::testing::WithParamInterface<TextRow> {};

// Empties the field, types the row's text, clicks the tray item with the mouse and compares text,
// selection and draft. One Ctrl+Z must then take back the whole operation and nothing of the
// typing before it.
TEST_P(TextOperations, ChangeTheFieldUsedLastAndTakeBackInOneStep) {
  const TextRow &row = GetParam();
  openWith(campaignOfSteps(1));
  showTab();
  EmailEditor *editor = tab->editor();
  ASSERT_NE(editor, nullptr);
  EmailField *field = row.subject ? editor->subjectField() : editor->bodyField();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  // Text beyond ASCII (an emoji) arrives as one key event carrying it, as an input method
  // sends it.
  for (const QString &part : row.typed.split(u' ')) {
    if (part.isEmpty()) {
      continue;
    }
    if (!field->text().isEmpty()) {
      QTest::keyClick(field, Qt::Key_Space);
    }
    // The first character decides for the whole word, so a word in the table must not start with
    // ASCII and go on with an emoji.
    if (part.front().unicode() < 0x80) {
      QTest::keyClicks(field, part);
    } else {
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, part, Qt::NoModifier);
    }
  }
  if (row.selectAll) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  }
  // Taken after the typing, since this is the text that a single undo has to return to.
  const QString before = field->text();
  // The click on the tray must not make the editor forget which field was used last; the operation
  // still has to land there.
  editor->toggleTray();
  TrayItem *item = nullptr;
  for (TrayItem *candidate : editor->findChildren<TrayItem *>()) {
    if (candidate->accessibleName() == row.item) {
      item = candidate;
    }
  }
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(item, Qt::LeftButton, {}, QRect(QPoint(), item->size()).center());
  EXPECT_EQ(field->text(), row.text);
  const QTextCursor cursor = field->textCursor();
  EXPECT_EQ(cursor.selectionStart(), row.selStart);
  EXPECT_EQ(cursor.selectionEnd(), row.selEnd);
  EXPECT_EQ(StepEdits::variantText(store->sequence()->steps(), 0, row.subject), row.text)
      << "the draft follows";
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), before) << "one undo step";
}

INSTANTIATE_TEST_SUITE_P(
    EmailEditor, TextOperations,
    ::testing::Values(
        TextRow{"bold in the subject", true, "Hi", true, "Bold", "**Hi**", 6, 6},
        TextRow{"bold without a selection", false, "", false, "Bold", "**bold**", 2, 6},
        TextRow{"italic without a selection", true, "", false, "Italic", "*italic*", 1, 7},
        TextRow{"spin text on a word", false, "Hi", true, "Spin text", "{Hi|}", 4, 4},
        TextRow{"spin text empty", true, "", false, "Spin text", "{Hi|Hey|Hello}", 1, 13},
        TextRow{"link empty", false, "", false, "Link", "[link text](https://)", 1, 10},
        TextRow{"link on a word", true, "Go", true, "Link", "[Go](https://)", 13, 13},
        TextRow{"emoji before the selection", false, "\U0001F600 Hi", false, "Bold",
                "\U0001F600 Hi**bold**", 7, 11},
        TextRow{"bullets act on the body", false, "Line", false, "Bullets", "\u2022 Line", 6, 6}),
    [](const ::testing::TestParamInfo<TextRow> &info) {
      std::string name;
      for (const char ch : std::string(info.param.name)) {
        // Test names may hold just letters, digits and underscores, so "bold in the subject"
        // becomes "bold_in_the_subject". The cast matters because isalnum() is undefined for
        // negative values, which a plain char can have.
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      return name;
    });

// With no field used yet there is no last one to go by, and the body is the fallback; the subject
// must stay as it was.
TEST_F(EmailEditorTest, AVariableBeforeAnyFieldWasUsedLandsInTheBody) {
  EmailEditor *editor = showEditor();
  editor->insertVariable(QStringLiteral("firstName"));
  EXPECT_TRUE(editor->bodyField()->text().contains(QStringLiteral("{{firstName}}")));
  EXPECT_EQ(editor->subjectField()->text(), QStringLiteral("Subject A"));
}

TEST_F(EmailEditorTest, TheSuggestionsSitWholeInTheBodysBottomLeadingCorner) {
  EmailEditor *editor = showEditor();
  EmailField *body = editor->bodyField();
  body->setFocus();
  QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(body, Qt::Key_Delete);
  // Two opening braces are what brings up the list of suggestions.
  QTest::keyClicks(body, QStringLiteral("{{"));
  const auto *card = editor->findChild<EmailFieldMenu *>();
  ASSERT_TRUE(card->isVisible());
  // A card placed before its rows were known would have the wrong height, and its bottom edge,
  // expected 12 above that of its parent, would be off.
  EXPECT_EQ(card->size(), card->sizeHint()) << "placed after it took its rows";
  EXPECT_EQ(card->x(), 12);
  EXPECT_EQ(card->y() + card->height(), card->parentWidget()->height() - 12);
}

// --- Auto spintax ---------------------------------------------------------------------------

class AutoSpintaxTest : public SequenceTabFixture {
protected:
  // The text goes into the campaign before the store opens it, so it is the loaded state and not
  // an edit. Tests that use no field first get the body spun, as with variables.
  EmailEditor *open(const QString &body) {
    Campaign c = campaignOfSteps(1);
    QList<CampaignStep> steps = c.stepList();
    steps[0].variants[0].body = body;
    c.steps = steps;
    openWith(c);
    showTab();
    return tab->editor();
  }
  static QByteArray spinPath() { return path(QStringLiteral("/spintax")); }
};

// Blank text is turned away before any request: the editor does not enter the spinning state, and
// the toast says why. Draining the events gives a request sent by mistake time to show up.
TEST_F(AutoSpintaxTest, SpacesOnlyAskNothing) {
  EmailEditor *editor = open(QStringLiteral("   \n "));
  editor->autoSpin();
  EXPECT_FALSE(editor->spinning());
  EXPECT_TRUE(toastSaying("Write the email first, then spin it").has_value());
  drainEvents();
  EXPECT_TRUE(requestsTo("POST", spinPath()).isEmpty());
}

// spinning() must be true as soon as autoSpin() returns, as the answer comes later. The
// replacement is one undo step, which the toast promises and the last lines check.
TEST_F(AutoSpintaxTest, TheAnswerReplacesTheTextWhileItIsUnchanged) {
  EmailEditor *editor = open(QStringLiteral("Hi there"));
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Hi|Hey} there"}});
  editor->autoSpin();
  EXPECT_TRUE(editor->spinning());
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  EXPECT_EQ(editor->bodyField()->text(), QStringLiteral("{Hi|Hey} there"));
  EXPECT_TRUE(toastSaying("Spintax added. Ctrl+Z takes it back out.").has_value());
  QTest::keyClick(editor->bodyField(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->bodyField()->text(), QStringLiteral("Hi there"));
}

TEST_F(AutoSpintaxTest, ASubjectAnswerKeepsToOneLine) {
  EmailEditor *editor = open(QStringLiteral("Body"));
  EmailField *subject = editor->subjectField();
  // The focus makes the subject the field used last, and End leaves a cursor without a selection,
  // so the whole subject is replaced.
  subject->setFocus();
  QTest::keyClick(subject, Qt::Key_End);
  // The answer has a CR LF pair and a lone CR. Each becomes one space, so the pair must not turn
  // into two.
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Quick|Short}\r\nquestion\rnow"}});
  editor->autoSpin();
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  EXPECT_EQ(subject->text(), QStringLiteral("{Quick|Short} question now"));
}

// The whole body was sent, so a character typed at position 2 falls inside that range. Using the
// answer would lose it; the text stays "Hi! there" and the user is asked to try again.
TEST_F(AutoSpintaxTest, TypingInsideTheTextWhileItSpinsDropsTheAnswer) {
  EmailEditor *editor = open(QStringLiteral("Hi there"));
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Hi|Hey} there"}}).hold();
  editor->autoSpin();
  // The typing may start only when the request is at the server, so that it falls between question
  // and answer.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EmailField *body = editor->bodyField();
  body->setFocus();
  QTextCursor cursor = body->textCursor();
  cursor.setPosition(2);
  body->setTextCursor(cursor);
  QTest::keyClicks(body, QStringLiteral("!"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  EXPECT_EQ(body->text(), QStringLiteral("Hi! there"));
  EXPECT_TRUE(toastSaying("The email changed while it was spinning. Try again.").has_value());
}

// Only "Hi", positions 0 to 2, is selected and sent. The "!" typed at the end lies beyond that
// range, so the answer may still replace the two letters and gives "{Hi|Hey} there!".
TEST_F(AutoSpintaxTest, TypingAfterTheRangeLetsTheAnswerIn) {
  EmailEditor *editor = open(QStringLiteral("Hi there"));
  EmailField *body = editor->bodyField();
  body->setFocus();
  QTest::keyClick(body, Qt::Key_Home);
  QTest::keyClick(body, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(body, Qt::Key_Right, Qt::ShiftModifier);
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Hi|Hey}"}}).hold();
  editor->autoSpin();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  const auto sent = QJsonDocument::fromJson(requestsTo("POST", spinPath()).first().body).object();
  EXPECT_EQ(sent.value("text").toString(), QStringLiteral("Hi"));
  EXPECT_EQ(sent.value("field").toString(), QStringLiteral("body"));
  // End also drops the selection, so the editor has to remember the range from the time of the
  // request and cannot read it from the cursor when the answer comes.
  QTest::keyClick(body, Qt::Key_End);
  QTest::keyClicks(body, QStringLiteral("!"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  EXPECT_EQ(body->text(), QStringLiteral("{Hi|Hey} there!"));
  EXPECT_EQ(StepEdits::variantText(store->sequence()->steps(), 0, false), body->text());
}

// The answer belongs to the first step while the second is on show. It must go into neither of
// them, and the step now shown must not be left spinning.
TEST_F(AutoSpintaxTest, AnotherStepShownWhileItSpinsChangesNoStep) {
  Campaign c = campaignOfSteps(2);
  openWith(c);
  showTab();
  EmailEditor *editor = tab->editor();
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Body|Text} 1"}}).hold();
  editor->autoSpin();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  const QList<DraftStep> before = store->sequence()->steps();
  tab->pick(1);
  drainEvents();
  server.releaseAll();
  // The wait watches for the toast, and the checks ask the tab for its editor again; neither
  // relies on the pointer taken before the pick.
  ASSERT_TRUE(waitUntil([this] {
    return toastSaying("The email changed while it was spinning. Try again.").has_value();
  }));
  drainEvents();
  ASSERT_EQ(store->sequence()->steps().size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(store->sequence()->steps()[i].variants[0].body, before[i].variants[0].body) << i;
  }
  EXPECT_EQ(tab->editor()->bodyField()->text(), QStringLiteral("Body 2"));
  EXPECT_FALSE(tab->editor()->spinning());
}

// The store was opened in north and keeps that session. A spin started after the switch to south
// must still ask north and put the answer into the text.
TEST_F(AutoSpintaxTest, AWorkspaceSwitchLeavesItWithTheStoresSession) {
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  WorkspaceSummary south = workspace(QStringLiteral("south"));
  seed(AppFixture::session({north, south}, north.slug));
  server.on("GET", "/api/v1/auth/me").stall();
  start();
  server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", "/api/v1/w/south/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  session = model->session();
  Campaign c = campaignOfSteps(1);
  QList<CampaignStep> steps = c.stepList();
  steps[0].variants[0].body = QStringLiteral("Hi there");
  c.steps = steps;
  // The store gets the session of the moment, before the switch, and the editor's requests are
  // expected to follow it rather than the model's current workspace.
  store = openStore(session, c);
  answerSaves();
  showTab();
  EmailEditor *editor = tab->editor();
  model->switchWorkspace(south);
  drainEvents();
  server.on("POST", spinPath()).json(200, QJsonObject{{"text", "{Hi|Hey} there"}}).hold();
  editor->autoSpin();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  EXPECT_EQ(requestsTo("POST", spinPath()).size(), 1);
  // South's path is written out because path(), as the check above shows, leads to the store's own
  // workspace.
  EXPECT_EQ(requestsTo("POST", "/api/v1/w/south/campaigns/spintax").size(), 0);
  EXPECT_EQ(editor->bodyField()->text(), QStringLiteral("{Hi|Hey} there"));
}

// A failed request must also end the spinning, or the editor would stay busy. The text is left as
// it was.
TEST_F(AutoSpintaxTest, AFailureSaysSo) {
  EmailEditor *editor = open(QStringLiteral("Hi there"));
  server.on("POST", spinPath()).json(500, QJsonObject{{"title", "Spinner down"}});
  editor->autoSpin();
  ASSERT_TRUE(waitUntil([editor] { return !editor->spinning(); }));
  bool said = false;
  for (const QString &message : toastMessages()) {
    // Just the fixed opening of the message is compared, so whatever follows it may vary. The
    // apostrophe is the curly one, and a straight one would not match.
    said = said || message.startsWith(QStringLiteral("Couldn\u2019t add spintax."));
  }
  EXPECT_TRUE(said) << toastMessages().join(" | ").toStdString();
  EXPECT_EQ(editor->bodyField()->text(), QStringLiteral("Hi there"));
}

} // namespace emaileditortest
} // namespace vto::test
