/*
 * Tests the reply composer where it is used, in a reading pane inside an active window, with the
 * inbox store behind it and a scripted server. The fixture signs in, opens thread t1 and waits for
 * its detail. Tests then type, click or reload a changed thread, and look at the posted replies,
 * the question asked and the layout. The composer keeps the typed text and copies, while the store
 * knows the open thread and whether a reply is being sent. Requests, scrolling and folding finish
 * later, so checks on them wait for a condition.
 */
#include "InboxFixture.h"

#include "inbox/Composer.h"
#include "inbox/ComposerField.h"
#include "inbox/DraftBox.h"
#include "inbox/ReadingPane.h"
#include "inbox/ThreadView.h"

#include "core/AppModel.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {
namespace composertest {

QJsonObject convoMessage(const QString &id) {
  return {{"id", id},
          {"direction", "in"},
          {"state", "received"},
          {"fromName", "Ada"},
          {"fromAddress", "ada@example.com"},
          {"body", "Message " + id},
          {"at", "2026-03-02T10:15:00Z"}};
}

// Message ids come from the thread id: convoDetail("t1", 2) holds t1-m0 and t1-m1. The list is
// inserted last and replaces any messages that detailJson put there.
QJsonObject convoDetail(const QString &id, int messages, const QJsonArray &drafts = {},
                        const QJsonObject &thread = {}) {
  QJsonArray list;
  for (int i = 0; i < messages; ++i) {
    list.append(convoMessage(id + "-m" + QString::number(i)));
  }
  QJsonObject detail = detailJson(id, thread, drafts);
  detail.insert("messages", list);
  return detail;
}

// The job named here is the one open() answers as running, so following it never reaches a
// finished state.
const QJsonObject accepted{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}};

// The reading pane in an active window, as the page holds it, with t1 open.
class ComposerTest : public InboxFixture {
protected:
  void open(const Role &role = Role::member, const QJsonObject &detail = convoDetail("t1", 2)) {
    signedIn(role);
    holdPage(pageJson({"t1", "t2"}));
    // The answers stand before the thread is opened, because opening it sends the first of these
    // requests.
    server.on("GET", threadPath("t1")).json(200, detail);
    server.on("GET", threadPath("t2")).json(200, convoDetail("t2", 1));
    server.on("GET", jobPath("j1")).json(200, jobJson("running"));
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    pane = new ReadingPane(&inbox(), model.get(), window.get());
    column->addWidget(pane);
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    // A widget has keyboard focus only in an active window, so the tests that type depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    inbox().open("t1");
    // The count rises as soon as the server sees the request; the second condition waits until the
    // store has the detail as well.
    ASSERT_TRUE(waitUntil(
        [&] { return count("GET", threadPath("t1")) == 1 && !inbox().detail().isLoading(); }));
    settle();
  }
  void TearDown() override {
    // The pane was given pointers to the inbox and the model, so it goes with its window before
    // the base fixture cleans up.
    window.reset();
    InboxFixture::TearDown();
  }

  ThreadView *view() const { return pane->threadView(); }
  // Null without a thread view, and also for a viewer, whose thread has no composer. editor() and
  // the typing helpers need one to be there.
  Composer *composer() const { return view() ? view()->composer() : nullptr; }
  QPlainTextEdit *editor() const { return composer()->field()->editor(); }

  // An empty text just moves the focus into the field.
  void type(const QString &text) {
    editor()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor()->hasFocus(); }));
    QTest::keyClicks(editor(), text);
  }
  // Unfolds the copies row if needed. Cc is emptied before the typing, while Bcc keeps what it
  // holds and gets the new text added.
  void typeCopies(const QString &cc, const QString &bcc = {}) {
    if (!composer()->copiesOpen()) {
      composer()->copiesButton()->click();
    }
    composer()->ccField()->editor()->setText({});
    QTest::keyClicks(composer()->ccField()->editor(), cc);
    QTest::keyClicks(composer()->bccField()->editor(), bcc);
  }
  QList<RecordedRequest> replies() const { return requestsTo("POST", threadPath("t1", "/reply")); }

  // Waits for the question, notes its text and answers it.
  std::optional<std::pair<QString, QString>> answer(bool confirm) {
    if (!waitUntil([this] { return model->overlays()->awaitsAnswer(); })) {
      return std::nullopt;
    }
    const auto &modal = model->overlays()->modal();
    QString body;
    // findChild searches below the content widget and never returns the widget itself, so content
    // that is a TextBlock needs the second branch.
    if (auto *text = modal->content()->findChild<TextBlock *>()) {
      body = text->text();
    } else if (auto *own = qobject_cast<TextBlock *>(modal->content())) {
      body = own->text();
    }
    // Copied before the answer, since the click or the close takes the modal away.
    const std::pair<QString, QString> asked{modal->title, body};
    if (confirm) {
      modal->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
    settle();
    return asked;
  }

  std::unique_ptr<QWidget> window;
  // Owned by the window, its parent, and gone when the window is reset.
  ReadingPane *pane = nullptr;
};

TEST(ComposerAddresses, SplitsAtCommasSpacesAndSemicolonsAndDropsPiecesWithoutAt) {
  const struct {
    QString typed;
    QStringList addresses;
  } cases[] = {
      {"a@example.com; b@example.com, word", {"a@example.com", "b@example.com"}},
      {"a@x.io; b@y.io, ", {"a@x.io", "b@y.io"}},
      {" ,;; , ", {}},
      {"", {}},
      {"\ta@x.io\t", {"a@x.io"}},
      {"a@x.io a@x.io", {"a@x.io", "a@x.io"}},
      {"ann, a@x.io, ben", {"a@x.io"}},
      {"ann ben", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(Composer::addresses(c.typed), c.addresses);
  }
}

TEST_F(ComposerTest, PlaceholderAndAiButtonFollowTheWaitingDrafts) {
  const struct {
    const char *name;
    QJsonArray drafts;
    QString placeholder;
    QString ai;
  } cases[] = {
      {"pending",
       {draftJson("d1", "pending")},
       "Write a separate message (not the AI draft)\u2026",
       "Regenerate AI reply"},
      {"held",
       {draftJson("d1", "held")},
       "Write a separate message (not the AI draft)\u2026",
       "Regenerate AI reply"},
      {"approved only",
       {draftJson("d1", "approved")},
       "Write your reply\u2026",
       "Generate AI reply"},
      {"none", {}, "Write your reply\u2026", "Generate AI reply"},
  };
  open();
  // Pending and held drafts count as waiting and change both texts. An approved draft leaves the
  // composer as it is with no draft at all.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // This answer takes the place of the one set by open(), and the reload brings it into the
    // thread already shown.
    server.on("GET", threadPath("t1")).json(200, convoDetail("t1", 2, c.drafts));
    finish(inbox().loadDetail());
    ASSERT_NE(composer(), nullptr);
    EXPECT_EQ(composer()->field()->placeholder(), c.placeholder);
    EXPECT_EQ(composer()->aiButton()->title(), c.ai);
    // The buttons show, whole, inside the composer, and so do a waiting draft's.
    settle();
    QList<VtoButton *> buttons{composer()->copiesButton(), composer()->aiButton(),
                               composer()->sendButton()};
    for (DraftBox *box : view()->boxes()) {
      buttons << box->rejectButton() << box->editButton() << box->approveButton();
    }
    for (VtoButton *button : buttons) {
      SCOPED_TRACE(button->title().toStdString());
      EXPECT_TRUE(button->isVisible());
      // A button smaller than its size hint would cut off its title.
      EXPECT_GE(button->width(), button->sizeHint().width());
      EXPECT_GE(button->height(), button->sizeHint().height());
    }
  }
}

TEST_F(ComposerTest, ReturnBreaksTheLineAndCtrlReturnSendsTheTrimmedText) {
  open();
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted);
  EXPECT_FALSE(composer()->sendButton()->isEnabled());
  type(" ");
  QTest::keyClick(editor(), Qt::Key_Return);
  QTest::keyClicks(editor(), " ");
  EXPECT_FALSE(composer()->sendButton()->isEnabled()) << "blank text";
  // The shortcut has to refuse blank text as well; the disabled button alone would not prove that.
  QTest::keyClick(editor(), Qt::Key_Return, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(replies().isEmpty());
  editor()->clear();

  const struct {
    const char *name;
    Qt::KeyboardModifiers modifiers;
    bool sends;
  } keys[] = {
      {"Return", Qt::NoModifier, false},
      {"Shift+Return", Qt::ShiftModifier, false},
      {"Ctrl+Return", Qt::ControlModifier, true},
      {"Ctrl+Shift+Return", Qt::ControlModifier | Qt::ShiftModifier, true},
  };
  for (const auto &k : keys) {
    SCOPED_TRACE(k.name);
    const qsizetype before = replies().size();
    editor()->setPlainText(QStringLiteral("Hello"));
    // setPlainText leaves the caret at the start, where Return would give a line break before
    // "Hello" instead of after it.
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor(), Qt::Key_Return, k.modifiers);
    settle();
    if (k.sends) {
      ASSERT_TRUE(waitUntil([&] { return replies().size() == before + 1; }));
      // The whole body is compared, so an empty cc or bcc sent along would fail here.
      EXPECT_EQ(bodyOf(replies().constLast()), (QJsonObject{{"body", "Hello"}}));
      ASSERT_TRUE(waitUntil([&] { return composer()->text().isEmpty(); }));
      // A send while the store is busy does nothing, so the next round must not start before this
      // one is over.
      ASSERT_TRUE(waitUntil([&] { return !inbox().sending(); }));
    } else {
      EXPECT_EQ(editor()->toPlainText(), "Hello\n") << "a line break, nothing sent";
      EXPECT_EQ(replies().size(), before);
    }
  }
  EXPECT_EQ(inbox().openId(), "t1");
}

TEST_F(ComposerTest, OnlyUnsubscribedAndUninterestedAsk) {
  const struct {
    const char *label;
    // Empty for a label that sends without asking.
    std::optional<QString> body;
  } cases[] = {
      {"not_interested", "This conversation is labelled not interested."},
      {"unsubscribe", "This conversation is labelled unsubscribe."},
      {"lost", std::nullopt},
      {"wrong_person", std::nullopt},
  };
  open();
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    server.on("GET", threadPath("t1")).json(200, convoDetail("t1", 2, {}, {{"label", c.label}}));
    finish(inbox().loadDetail());
    const qsizetype before = replies().size();
    // The line break at the end tells the field's text from the sent one: after a refusal the
    // field still has it, while the posted body is trimmed to "Still keen?".
    editor()->setPlainText(QStringLiteral("Still keen?\n"));
    if (c.body) {
      // send() returns while the question is still open, and answer() then deals with the modal.
      composer()->send();
      const auto refused = answer(false);
      ASSERT_TRUE(refused);
      EXPECT_EQ(refused->first, "Reply anyway?");
      EXPECT_EQ(refused->second, *c.body);
      EXPECT_EQ(replies().size(), before);
      EXPECT_EQ(composer()->text(), "Still keen?\n") << "Cancel keeps the text";
      composer()->send();
      ASSERT_TRUE(answer(true));
    } else {
      composer()->send();
      settle();
      EXPECT_FALSE(model->overlays()->awaitsAnswer());
    }
    ASSERT_TRUE(waitUntil([&] { return replies().size() == before + 1; }));
    EXPECT_EQ(bodyOf(replies().constLast()), (QJsonObject{{"body", "Still keen?"}}));
    ASSERT_TRUE(waitUntil([&] { return !inbox().sending(); }));
  }
}

TEST_F(ComposerTest, CopiesGoAsListsWithoutTheirStrayWordsAndASentReplyClearsEverything) {
  open();
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted);
  type(QStringLiteral("See below"));
  typeCopies(QStringLiteral("a@x.io; b@y.io, bob"), QStringLiteral("ann"));
  // Closed again, the copies are still marked and still sent.
  composer()->copiesButton()->click();
  EXPECT_FALSE(composer()->copiesOpen());
  EXPECT_EQ(composer()->copiesButton()->variant(), ButtonVariant::secondary);
  // Unfolded again, so that the closed row at the end can only be the work of the sent reply.
  composer()->copiesButton()->click();
  composer()->sendButton()->click();
  ASSERT_TRUE(waitUntil([&] { return replies().size() == 1; }));
  EXPECT_EQ(bodyOf(replies()[0]),
            (QJsonObject{{"body", "See below"}, {"cc", QJsonArray{"a@x.io", "b@y.io"}}}))
      << "words without @ are dropped, and a Bcc of none goes not at all";
  // The request is seen before the composer has its answer, so the test waits for one field to
  // empty before it checks the others.
  ASSERT_TRUE(waitUntil([&] { return composer()->cc().isEmpty(); }));
  EXPECT_TRUE(composer()->text().isEmpty());
  EXPECT_TRUE(composer()->bcc().isEmpty());
  EXPECT_TRUE(composer()->ccField()->editor()->text().isEmpty());
  EXPECT_FALSE(composer()->copiesOpen()) << "the copies row closes with the sent reply";
  EXPECT_EQ(composer()->copiesButton()->variant(), ButtonVariant::ghost);
}

TEST_F(ComposerTest, TheCopiesRowUnfoldsAndFoldsByItsHeightKeepingWhatIsTyped) {
  open();
  QWidget *row = composer()->ccField()->parentWidget();
  composer()->copiesButton()->click();
  EXPECT_TRUE(composer()->copiesOpen());
  EXPECT_TRUE(row->isVisible());
  // Read straight after the click: once the event loop runs, the row may already be fully
  // unfolded.
  EXPECT_LT(composer()->copiesReveal(), 1.0) << "the row unfolds over time";
  ASSERT_TRUE(waitUntil([&] { return composer()->copiesReveal() == 1.0; }));
  settle();
  // The field has its full height only when the row is wholly revealed, hence the wait and the
  // settling before.
  EXPECT_EQ(composer()->ccField()->height(), 36);
  QTest::keyClicks(composer()->ccField()->editor(), QStringLiteral("a@x.io"));

  composer()->copiesButton()->click();
  // The state flips at once, while the row stays visible until it has folded. Ask copiesOpen(),
  // not the row's visibility, whether the copies are open.
  EXPECT_FALSE(composer()->copiesOpen());
  EXPECT_TRUE(row->isVisible()) << "it folds away rather than vanishing";
  ASSERT_TRUE(waitUntil([&] { return !row->isVisible(); }));
  EXPECT_EQ(composer()->cc(), "a@x.io");
  composer()->copiesButton()->click();
  ASSERT_TRUE(waitUntil([&] { return composer()->copiesReveal() == 1.0; }));
  EXPECT_EQ(composer()->ccField()->editor()->text(), "a@x.io");
}

TEST_F(ComposerTest, ASecondSendWhileTheStoreSendsWaitsAndTheAcceptedOneClearsTheField) {
  open();
  // The held answer keeps the store sending for as long as the test needs.
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted).hold().once();
  type(QStringLiteral("First"));
  typeCopies(QStringLiteral("a@x.io"));
  composer()->sendButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(composer()->sendButton()->isLoading());
  // The body was fixed at the click, so the request still says "First". The accepted reply then
  // clears the field, these later words included.
  QTest::keyClicks(editor(), QStringLiteral(" and more"));
  // Both ways to send are tried while the store is busy; neither may post a second reply or open a
  // question.
  composer()->send();
  QTest::keyClick(editor(), Qt::Key_Return, Qt::ControlModifier);
  settle();
  EXPECT_FALSE(model->overlays()->awaitsAnswer());
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !inbox().sending(); }));
  settle();
  ASSERT_EQ(replies().size(), 1) << "a send while the store sends does nothing";
  EXPECT_EQ(bodyOf(replies()[0])["body"], "First");
  EXPECT_TRUE(composer()->text().isEmpty()) << "the sent reply empties the field";
  EXPECT_TRUE(composer()->cc().isEmpty());
  EXPECT_FALSE(composer()->copiesOpen());
  EXPECT_FALSE(composer()->sendButton()->isLoading());
}

TEST_F(ComposerTest, AComposerThatGoesDuringTheQuestionOrTheSendIsLeftAlone) {
  open(Role::member, convoDetail("t1", 2, {}, {{"label", "not_interested"}}));
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted).hold().once();
  editor()->setPlainText(QStringLiteral("Hello"));
  // The question depends on the label, so the composer must have taken it from the thread before
  // send() is called.
  ASSERT_TRUE(waitUntil([&] { return composer()->thread().label == ThreadLabel::notInterested; }));
  composer()->send();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The reply is still held at the server here, so its answer comes when another thread is on
  // show.
  inbox().open("t2");
  settle();
  EXPECT_EQ(view()->threadId(), "t2");
  server.releaseAll();
  // This toast shows that the reply was carried through without the thread it was written in.
  ASSERT_TRUE(
      waitUntil([&] { return toastMessages().contains("Sending from sales@north.io\u2026"); }));
  EXPECT_EQ(replies().size(), 1);
}

TEST_F(ComposerTest, TheFieldGrowsWithFocusOrTextAndTheAiButtonLoadsWhileAsking) {
  open();
  ComposerField *field = composer()->field();
  // targetHeight is the height the field is heading for, so it can be checked without waiting for
  // the growth.
  EXPECT_EQ(field->targetHeight(), 44);
  // Takes the focus without typing, so that focus alone has to account for the 120.
  type(QString());
  EXPECT_EQ(field->targetHeight(), 120);
  QTest::keyClicks(editor(), QStringLiteral("x"));
  // The focus leaves the editor, and the text has to keep the height by itself. Clearing it
  // afterwards, with neither focus nor text, brings back 44.
  window->setFocus();
  settle();
  EXPECT_EQ(field->targetHeight(), 120) << "text keeps it tall";
  editor()->clear();
  EXPECT_EQ(field->targetHeight(), 44);

  // Held, the request keeps the button loading; as a 500 it also shows that a failed request ends
  // the drafting state.
  server.on("POST", threadPath("t1", "/draft")).reply(500).hold();
  composer()->aiButton()->click();
  EXPECT_TRUE(composer()->drafting());
  EXPECT_TRUE(composer()->aiButton()->isLoading());
  // Asked again while the first request is open. The count of one at the end shows that this call
  // sent nothing.
  composer()->askNewDraft();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !composer()->drafting(); }));
  EXPECT_EQ(count("POST", threadPath("t1", "/draft")), 1) << "one request while loading";
}

TEST_F(ComposerTest, AViewerGetsNoComposer) {
  open(Role::viewer);
  EXPECT_EQ(composer(), nullptr);
  // There is nothing to focus or scroll to, so both calls have to cope with a missing composer.
  view()->requestReply();
  view()->scrollToComposer();
  settle();
}

TEST_F(ComposerTest, InANarrowColumnReplyBringsTheWholeComposerIntoView) {
  open(Role::member, convoDetail("t1", 30, {draftJson("d1", "pending")}));
  // The action row's pieces, the key hint among them, lie side by side or one under another,
  // never over each other, whether they fit one line or not.
  const auto expectApart = [&] {
    QList<QWidget *> pieces;
    for (QWidget *piece : composer()->sendButton()->parentWidget()->findChildren<QWidget *>(
             Qt::FindDirectChildrenOnly)) {
      // A button's shadow lies under it, nameless.
      if (piece->isVisible() && !piece->accessibleName().isEmpty()) {
        pieces << piece;
      }
    }
    // These are the copies, AI and send buttons and the key hint. A named piece added to the row
    // changes the number.
    ASSERT_EQ(pieces.size(), 4);
    for (QWidget *piece : pieces) {
      EXPECT_GT(piece->width(), 0);
      for (QWidget *other : pieces) {
        // Rectangles that merely touch do not intersect, so this forbids overlap but asks for no
        // gap.
        EXPECT_TRUE(piece == other || !piece->geometry().intersects(other->geometry()));
      }
    }
  };
  expectApart();
  window->resize(880, 700);
  settle();
  expectApart();
  QTest::mouseClick(view()->replyButton(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(editor()->hasFocus());
  QTest::keyClicks(editor(), QStringLiteral("Thanks, talk soon"));
  settle();
  QWidget *viewport = view()->scrollArea()->viewport();
  const auto bottomOf = [&](QWidget *widget) {
    // The widget's lower edge in the viewport's coordinates. It equals the viewport's height when
    // the widget ends exactly at the bottom of the visible part.
    return widget->mapTo(viewport, QPoint(0, widget->height())).y();
  };
  EXPECT_TRUE(waitUntil([&] { return bottomOf(composer()) == viewport->height(); }))
      << bottomOf(composer()) << " " << viewport->height();
  EXPECT_LE(bottomOf(composer()->sendButton()), viewport->height());
  EXPECT_LE(bottomOf(composer()->copiesButton()), viewport->height());
}

TEST_F(ComposerTest, ReplyFocusesTheFieldAndANewMessageScrollsToTheComposer) {
  open(Role::member, convoDetail("t1", 30));
  QScrollBar *bar = view()->scrollArea()->verticalScrollBar();
  // The loaded conversation brings the composer into view; then the reader scrolls up.
  ASSERT_TRUE(
      waitUntil([&] { return bar->value() > 0 && bar->value() == view()->scrollTarget(); }));
  // From the top, any later value above 0 has to come from the reply key.
  bar->setValue(0);
  QTest::keyClick(window.get(), Qt::Key_R);
  settle();
  EXPECT_TRUE(editor()->hasFocus());
  EXPECT_GT(view()->scrollTarget(), 0);
  // The target is set ahead of the scroll bar, which reaches it over time.
  ASSERT_TRUE(waitUntil([&] { return bar->value() == view()->scrollTarget(); }))
      << bar->value() << " " << view()->scrollTarget() << " " << bar->maximum();
  // The field grows as it takes the focus; the column follows it to the composer's bottom.
  const auto composerBottom = [&] {
    return composer()->mapTo(view()->scrollArea()->viewport(), QPoint(0, composer()->height())).y();
  };
  EXPECT_TRUE(waitUntil([&] {
    return composerBottom() == view()->scrollArea()->viewport()->height();
  })) << composerBottom();

  // Keys in the composer stay there: the arrows move the caret, Escape keeps the thread open.
  QTest::keyClicks(editor(), QStringLiteral("one"));
  QTest::keyClick(editor(), Qt::Key_Return);
  QTest::keyClicks(editor(), QStringLiteral("two"));
  // Blocks count from 0: after "one", Return and "two" the caret is in block 1, and Up takes it to
  // block 0 without leaving the thread.
  QTest::keyClick(editor(), Qt::Key_Up);
  settle();
  EXPECT_EQ(editor()->textCursor().blockNumber(), 0);
  EXPECT_EQ(inbox().openId(), "t1");
  for (const int key : {int(Qt::Key_Escape), int(Qt::Key_J), int(Qt::Key_E)}) {
    QTest::keyClick(editor(), Qt::Key(key));
    settle();
    EXPECT_EQ(inbox().openId(), "t1");
  }
  // A PATCH would mean that one of these keys acted on the thread instead of staying in the
  // editor.
  EXPECT_EQ(count("PATCH", threadPath("t1")), 0);

  bar->setValue(0);
  // One message more than the 30 loaded before. With the bar back at 0, the new message has to
  // bring the column down again.
  server.on("GET", threadPath("t1")).json(200, convoDetail("t1", 31));
  finish(inbox().loadDetail());
  ASSERT_TRUE(
      waitUntil([&] { return bar->value() > 0 && bar->value() == view()->scrollTarget(); }));

  // Saves a picture of the window in both colour schemes beside the test program. The check covers
  // the saving, not the look.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    forceScheme(window.get(), scheme);
    settle();
    EXPECT_TRUE(window->grab().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("inbox-composer-%1.png")
                          .arg(scheme == ColorScheme::dark ? "dark" : "light"))));
  }
}

} // namespace composertest
} // namespace vto::test
