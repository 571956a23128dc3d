/*
 * Opens threads in the inbox store against a scripted server and checks what the reading pane
 * makes of them: message cards, draft boxes, header buttons, hints and key presses. Opening a
 * thread gives the pane a ThreadView at once, while the thread's detail arrives later, so a test
 * registers its answers before it opens and then waits for the cards. Calls to settle let layout
 * and delayed work finish before sizes are read. The key tests build their own pane in an active
 * window, because the result of a key depends on where the focus is.
 */
#include "InboxFixture.h"

#include "inbox/Composer.h"
#include "inbox/DraftBox.h"
#include "inbox/MessageCard.h"
#include "inbox/ReadingPane.h"
#include "inbox/ThreadView.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/MailTextView.h"

#include "design/controls/VtoIconButton.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {
namespace threadviewtest {

// A received message by default; extra replaces single fields, as in an outbound message that
// names its draft.
QJsonObject paneMessage(const QString &id, const QJsonObject &extra = {}) {
  return merged({{"id", id},
                 {"direction", "in"},
                 {"state", "received"},
                 {"fromName", "Ada Lovelace"},
                 {"fromAddress", "ada@example.com"},
                 {"body", "Message " + id},
                 {"at", "2026-03-02T10:15:00Z"}},
                extra);
}

// The insert replaces whatever messages the base detail holds, so a test sees exactly the ones it
// passed. The thread argument only overrides fields of the thread itself.
QJsonObject paneDetail(const QString &id, const QJsonArray &messages, const QJsonArray &drafts,
                       const QJsonObject &thread = {}) {
  QJsonObject detail = detailJson(id, thread, drafts);
  detail.insert("messages", messages);
  return detail;
}

class ThreadViewTest : public InboxFixture {
protected:
  // Signs in and provides the list before the pane is made, so the pane starts with two listed
  // threads and none open. A second call in one test would destroy the first pane and leave its
  // reference dangling.
  ReadingPane &paneFor(const Role &role) {
    signedIn(role);
    holdPage(pageJson({"t1", "t2"}, std::nullopt, {{"contactName", "Ada"}}));
    pane = std::make_unique<ReadingPane>(&inbox(), model.get());
    pane->resize(900, 700);
    pane->show();
    return *pane;
  }

  std::unique_ptr<ReadingPane> pane;
};

TEST_F(ThreadViewTest, NothingOpenShowsThePlaceholderWithTheHintsThatFit) {
  ReadingPane &reading = paneFor(Role::member);
  EXPECT_EQ(reading.threadView(), nullptr);
  EXPECT_TRUE(reading.placeholder()->isVisible());
  EXPECT_TRUE(reading.showsFullHints());
  reading.resize(260, 700);
  // The same pane drops the full hints once it is too narrow for them, with no thread opened in
  // between.
  EXPECT_FALSE(reading.showsFullHints());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    forceScheme(&reading, scheme);
    for (const int width : {900, 260}) {
      reading.resize(width, 600);
      // Saves four pictures next to the test program, for instance
      // inbox-reading-placeholder-dark-260.png. Only the saving is checked; the look is left to
      // whoever opens them.
      EXPECT_TRUE(
          reading.grab().save(QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("inbox-reading-placeholder-%1-%2.png")
                                                .arg(scheme == ColorScheme::dark ? "dark" : "light")
                                                .arg(width))));
    }
  }
}

TEST_F(ThreadViewTest, CardsByMessageWithTheirDraftsAndBoxesForWaitingDraftsOnly) {
  ReadingPane &reading = paneFor(Role::member);
  QJsonObject sent = draftJson("d1", "sent");
  sent.insert("edited", true);
  // The messages cover the three badges. m1 is inbound; m2 names d1, a sent draft marked edited,
  // so it reads as an edited AI reply; m3 names a draft that is not in the list and falls back to
  // a plain outbound reply. Of the five drafts, only the pending d2 and the held d3 still wait for
  // a decision and get a box.
  server.on("GET", threadPath("t1"))
      .json(200, paneDetail("t1",
                            {paneMessage("m1"),
                             paneMessage("m2", {{"direction", "out"}, {"draftId", "d1"}}),
                             paneMessage("m3", {{"direction", "out"}, {"draftId", "nope"}})},
                            {sent, draftJson("d2", "pending"), draftJson("d3", "held"),
                             draftJson("d4", "approved"), draftJson("d5", "rejected")}));
  inbox().open("t1");
  ASSERT_NE(reading.threadView(), nullptr);
  ThreadView *view = reading.threadView();
  ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));
  EXPECT_FALSE(view->showsSkeleton());
  const QList<MessageCard *> cards = view->cards();
  EXPECT_EQ(cards[0]->badge().first, "Inbound reply");
  EXPECT_EQ(cards[1]->badge().first, "AI reply (edited)");
  EXPECT_EQ(cards[2]->badge().first, "Outbound reply");
  QStringList boxes;
  for (const DraftBox *box : view->boxes()) {
    boxes << box->draft().id;
  }
  EXPECT_EQ(boxes, (QStringList{"d2", "d3"}));
  settle();
  // The bounds are loose on purpose of layout changes: they catch a card left without a real size,
  // not a particular design.
  for (QWidget *shown : {static_cast<QWidget *>(cards[0]), static_cast<QWidget *>(cards[2])}) {
    EXPECT_TRUE(shown->isVisible());
    EXPECT_GT(shown->height(), 40);
    EXPECT_GT(shown->width(), 400);
  }

  // A reload that changes nothing keeps the same cards.
  server.on("GET", threadPath("t1"))
      .json(200,
            paneDetail(
                "t1",
                {paneMessage("m1"), paneMessage("m2", {{"direction", "out"}, {"draftId", "d1"}}),
                 paneMessage("m3", {{"direction", "out"}, {"draftId", "nope"}}), paneMessage("m4")},
                {sent}));
  // The second answer adds m4 and leaves only the sent draft, so one more card is expected and no
  // boxes.
  finish(inbox().loadDetail());
  ASSERT_EQ(view->cards().size(), 4);
  // Compares the widgets themselves, not their content: the card for m1 must be reused and not
  // rebuilt.
  EXPECT_EQ(view->cards()[0], cards[0]);
  EXPECT_TRUE(view->boxes().isEmpty());
}

// Each text is laid out once, at its column's width: a card must still show all of its text
// after the column narrows, its scroll bar comes, or the pane is made while another shows.
TEST_F(ThreadViewTest, EveryCardShowsAllOfItsTextAtTheColumnsWidth) {
  ReadingPane &reading = paneFor(Role::member);
  const QString longText =
      QStringLiteral("We looked at the proposal again and the second option suits us best; the "
                     "team wants to start next month and would like a short call first.\n\n")
          .repeated(3);
  QJsonArray messages;
  for (int i = 0; i < 12; ++i) {
    messages.append(paneMessage(QStringLiteral("m%1").arg(i), {{"body", longText}}));
  }
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", messages, {}));
  server.on("GET", threadPath("t2")).json(200, paneDetail("t2", messages, {}));
  // Looks the view up again on each call, because opening t2 replaces it. An ASSERT that fails in
  // here leaves only the lambda, and the test goes on to its next step.
  const auto expectWhole = [&](const char *when) {
    SCOPED_TRACE(when);
    ThreadView *view = reading.threadView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 12; }));
    settle();
    for (MessageCard *card : view->cards()) {
      MailTextView *text = card->textView();
      // Three ways a text can be cut off: the widget is shorter than its document, the document
      // was laid out for another width than the one it is shown at, or the card is shorter than
      // its own height for the width it has.
      EXPECT_GE(text->height(), int(text->document()->size().height()));
      EXPECT_EQ(int(text->document()->textWidth()), text->viewport()->width());
      EXPECT_GE(card->height(), card->heightForWidth(card->width()));
    }
  };
  inbox().open("t1");
  expectWhole("opened");
  // Going from 900 to 640 makes the lines wrap sooner, so heights worked out for the wide column
  // are now too small.
  pane->resize(640, 700);
  expectWhole("narrowed");
  inbox().open("t2");
  expectWhole("the next thread");
}

// A long conversation: the cards near the view are made at once, the rest while the app has
// nothing else to do, and the reader's place stays where it is while cards above it are made.
TEST_F(ThreadViewTest, ALongConversationMakesItsCardsNearTheViewFirstAndKeepsThePlace) {
  ReadingPane &reading = paneFor(Role::member);
  const QString body = QStringLiteral("A paragraph of a longer reply, long enough to wrap onto a "
                                      "second line at the column's width, or nearly.\n\n")
                           .repeated(4);
  QJsonArray messages;
  QStringList ids;
  for (int i = 0; i < 80; ++i) {
    ids << QStringLiteral("m%1").arg(i);
    messages.append(paneMessage(ids.last(), {{"body", body}}));
  }
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", messages, {}));
  inbox().open("t1");
  ThreadView *view = reading.threadView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 80; }));
  settle();
  EXPECT_EQ(view->pendingCards(), 0);
  QStringList shown;
  for (const MessageCard *card : view->cards()) {
    shown << card->message().id;
  }
  // Cards are not made from top to bottom, yet cards() must still give them in message order.
  EXPECT_EQ(shown, ids);
  // It opened at its end, and stays there though the cards above were made after.
  QWidget *viewport = view->scrollArea()->viewport();
  // Maps the widget's lower edge into the viewport, so the scroll position is already counted in.
  // The view is at its end when the composer's lower edge equals the viewport's height.
  const auto bottomOf = [&](QWidget *widget) {
    return widget->mapTo(viewport, QPoint(0, widget->height())).y();
  };
  ASSERT_NE(view->composer(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return bottomOf(view->composer()) == viewport->height(); }))
      << bottomOf(view->composer()) << " " << viewport->height();

  // A view made off screen makes only the cards near where it opens.
  ThreadView other(&inbox(), inbox().detail().value()->thread, model.get());
  // The detail is already held by the store, so the constructor can make cards straight away,
  // before the view has been shown or the event loop has run.
  ASSERT_FALSE(other.cards().isEmpty());
  EXPECT_GT(other.pendingCards(), 0);
  // Every message is either made or pending, so none is lost or counted twice.
  EXPECT_EQ(other.cards().size() + other.pendingCards(), 80);
  EXPECT_EQ(other.cards().first()->message().id, "m0");
  other.resize(900, 700);
  other.show();
  // Delivers the layout requests alone. Running the event loop here would also let the idle work
  // make the remaining cards, and the scroll below would prove nothing.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QScrollBar *bar = other.scrollArea()->verticalScrollBar();
  // Cards for the new position must exist when setValue returns, as the loop below looks for them
  // without waiting.
  bar->setValue(bar->maximum() / 2);
  // Made on the scroll, before anything else runs: no blank card shows in the view.
  const MessageCard *top = nullptr;
  // Finds the first card that reaches below the view's top. With the bar at 5000, a card at 4900
  // that is 200 high ends at 5100 and is taken, which gives an offset of -100 further down. This
  // relies on cards() running from top to bottom.
  for (MessageCard *card : other.cards()) {
    if (card->y() + card->height() > bar->value()) {
      top = card;
      break;
    }
  }
  ASSERT_NE(top, nullptr);
  // A first card that began lower than the view's top would mean a gap above it where a card has
  // not been made.
  ASSERT_LE(top->y(), bar->value()) << "the card at the view's top is made";
  const int offset = top->y() - bar->value();
  ASSERT_TRUE(waitUntil([&] { return other.pendingCards() == 0; }));
  settle();
  // Cards made above this one change its y, so the scroll bar has to move by the same amount for
  // the difference to stay equal.
  EXPECT_EQ(top->y() - bar->value(), offset);
  for (MessageCard *card : other.cards()) {
    EXPECT_GE(card->height(), card->heightForWidth(card->width()))
        << card->message().id.toStdString();
  }
}

TEST_F(ThreadViewTest, ANewPaneForEachThreadAndNeverAnotherThreadsDetail) {
  ReadingPane &reading = paneFor(Role::member);
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", {paneMessage("m1")}, {}));
  // Holding the answer keeps t2 in its loading state long enough to look at it.
  server.on("GET", threadPath("t2")).json(200, paneDetail("t2", {}, {})).hold();
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return reading.threadView()->cards().size() == 1; }));
  ThreadView *first = reading.threadView();
  inbox().open("t2");
  ASSERT_NE(reading.threadView(), nullptr);
  EXPECT_NE(reading.threadView(), first);
  EXPECT_TRUE(reading.threadView()->cards().isEmpty()) << "t1's messages are not shown for t2";
  // The request has to have arrived, or releaseAll would find nothing to release.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t2")) == 1; }));
  settle();
  // A thread that loaded with no messages is not the same as one still loading: it shows neither
  // cards nor a skeleton.
  EXPECT_FALSE(reading.threadView()->showsSkeleton());
  EXPECT_TRUE(reading.threadView()->cards().isEmpty());

  // A pane whose thread's detail is not the one held shows skeleton cards.
  ThreadView other(&inbox(), *InboxThread::fromJson(threadJson("t9")), model.get());
  EXPECT_TRUE(other.showsSkeleton());
  EXPECT_TRUE(other.cards().isEmpty());
}

TEST_F(ThreadViewTest, HeaderFollowsTheCurrentThread) {
  ReadingPane &reading = paneFor(Role::member);
  // The status must be exactly open for the button to offer archiving; any other text, even Open
  // with a capital, offers the way back to the inbox. An empty subject gives way to the contact's
  // address in the subtitle.
  const struct {
    const char *name;
    QJsonObject thread;
    QString subtitle;
    QString third;
  } cases[] = {
      {"open", {{"status", "open"}}, "Re: t1", "Archive (E)"},
      {"archived in the detail", {{"status", "archived"}}, "Re: t1", "Move to inbox (E)"},
      {"Open with a capital", {{"status", "Open"}}, "Re: t1", "Move to inbox (E)"},
      {"no subject", {{"subject", ""}}, "t1@contact.io", "Archive (E)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses t1 again, so it is closed first; the open that follows is then a change of
    // thread and not a repeat.
    inbox().open(std::nullopt);
    server.on("GET", threadPath("t1"))
        .json(200, paneDetail("t1", {}, {}, merged({{"contactName", "Ada"}}, c.thread)));
    inbox().open("t1");
    ThreadView *view = reading.threadView();
    // The expected thread is parsed from the same JSON the server sends, so the wait ends only
    // when the view holds every field of it.
    const InboxThread sent =
        *InboxThread::fromJson(threadJson("t1", merged({{"contactName", "Ada"}}, c.thread)));
    ASSERT_TRUE(waitUntil([&] { return view->currentThread() == sent; }));
    EXPECT_EQ(view->titleText(), "Ada");
    EXPECT_EQ(view->subtitleText(), c.subtitle);
    ASSERT_NE(view->archiveButton(), nullptr);
    EXPECT_EQ(view->archiveButton()->label(), c.third);
  }
}

TEST_F(ThreadViewTest, AViewerSeesOnlyClose) {
  ReadingPane &reading = paneFor(Role::viewer);
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", {paneMessage("m1")}, {}));
  inbox().open("t1");
  ThreadView *view = reading.threadView();
  // For a viewer these buttons are not created at all, so code that uses them has to check for
  // null.
  EXPECT_EQ(view->replyButton(), nullptr);
  EXPECT_EQ(view->unreadButton(), nullptr);
  EXPECT_EQ(view->archiveButton(), nullptr);
  ASSERT_NE(view->closeButton(), nullptr);
  QTest::mouseClick(view->closeButton(), Qt::LeftButton);
  // The store lets go of the thread on the click itself, while the view disappears only once
  // pending work has run.
  EXPECT_FALSE(inbox().openId());
  settle();
  EXPECT_EQ(reading.threadView(), nullptr);
  // Neither opening nor closing the thread may write anything for a viewer.
  EXPECT_EQ(count("PATCH", threadPath("t1")), 0);
}

TEST_F(ThreadViewTest, MarkUnreadClosesFirstThenSendsOnlyUnread) {
  ReadingPane &reading = paneFor(Role::member);
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", {paneMessage("m1")}, {}));
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", {{"unread", true}}));
  inbox().open("t1");
  // The click does not wait for the detail: the header's buttons are there as soon as the thread
  // is open.
  QTest::mouseClick(reading.threadView()->unreadButton(), Qt::LeftButton);
  EXPECT_FALSE(inbox().openId()) << "closed before the request";
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Marked unread"); }));
  // Compares the whole body, so an additional field in the request fails the test.
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t1")).constFirst()),
            (QJsonObject{{"unread", true}}));
  settle();
  EXPECT_EQ(reading.threadView(), nullptr);
  // The row in the list has taken over the unread state as well.
  EXPECT_TRUE(listed("t1")->unread);
}

TEST_F(ThreadViewTest, ArchiveTogglesTheCurrentThread) {
  ReadingPane &reading = paneFor(Role::member);
  server.on("GET", threadPath("t1")).json(200, paneDetail("t1", {paneMessage("m1")}, {}));
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", {{"status", "archived"}}));
  // Should the list be read again after the change, t1 is no longer in it.
  server.on("GET", threadsPath).json(200, pageJson({"t2"}));
  inbox().open("t1");
  QTest::mouseClick(reading.threadView()->archiveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Archived"); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t1")).constFirst()),
            (QJsonObject{{"status", "archived"}}));
  EXPECT_FALSE(inbox().openId());
}

} // namespace threadviewtest
} // namespace vto::test

namespace vto::test {
namespace threadviewtest {

// The pane in an active window beside a one-line field, as the page holds it.
class InboxKeysTest : public ThreadViewTest {
protected:
  void SetUp() override {
    ThreadViewTest::SetUp();
    // role() is virtual and reaches a subclass's override here because SetUp runs after
    // construction; the same call in a constructor would always give this class's role.
    signedIn(role());
    holdPage(pageJson({"t1", "t2"}));
    server.on("GET", threadPath("t1")).json(200, paneDetail("t1", {paneMessage("m1")}, {}));
    server.on("GET", threadPath("t2")).json(200, paneDetail("t2", {paneMessage("m2")}, {}));
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    field = new QLineEdit(window.get());
    column->addWidget(field);
    // The window owns the pane and the field through Qt's parent links, so both pointers are valid
    // only as long as the window is.
    keysPane = new ReadingPane(&inbox(), model.get(), window.get());
    column->addWidget(keysPane, 1);
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    // Without an active window there is no focus widget, and the tests about typing in the field
    // could not work.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Takes the focus away from the field, which would otherwise swallow the letters as text.
    window->setFocus();
  }
  void TearDown() override {
    // The pane works on the store and the model, so it has to go before the base class takes them
    // down.
    window.reset();
    ThreadViewTest::TearDown();
  }
  virtual Role role() const { return Role::member; }

  // Sends the key to the focused widget, as the system would, so a focused field gets it before
  // the pane's keys do. The window stands in when nothing has the focus. Settling afterwards lets
  // a test read the outcome directly.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {}) {
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    (void)text;
    settle();
  }

  std::unique_ptr<QWidget> window;
  QLineEdit *field = nullptr;
  ReadingPane *keysPane = nullptr;
};

TEST_F(InboxKeysTest, LettersArrowsReturnAndEscapeWalkOpenAndClose) {
  ASSERT_TRUE(keysPane->keysInstalled());
  press(Qt::Key_Return);
  EXPECT_EQ(inbox().openId(), "t1") << "Return opens the first row";
  press(Qt::Key_J);
  EXPECT_EQ(inbox().openId(), "t2");
  press(Qt::Key_K);
  EXPECT_EQ(inbox().openId(), "t1");
  press(Qt::Key_Down);
  EXPECT_EQ(inbox().openId(), "t2");
  press(Qt::Key_Up);
  EXPECT_EQ(inbox().openId(), "t1");
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
        Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier)}) {
    press(Qt::Key_J, modifiers);
    EXPECT_EQ(inbox().openId(), "t1") << "modified letters do nothing";
  }
  press(Qt::Key_Escape);
  EXPECT_FALSE(inbox().openId());
  // With nothing open, Escape has nothing to close and must leave things as they are.
  press(Qt::Key_Escape);
  EXPECT_FALSE(inbox().openId());
}

TEST_F(InboxKeysTest, TypingInAFieldTypesAndEscapeThereKeepsTheThreadOpen) {
  inbox().open("t1");
  field->setFocus();
  // press picks its target from the current focus, so the field must really have it first.
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
  press(Qt::Key_J);
  EXPECT_EQ(field->text(), "j");
  EXPECT_EQ(inbox().openId(), "t1");
  press(Qt::Key_Escape);
  EXPECT_EQ(inbox().openId(), "t1");
  press(Qt::Key_U);
  EXPECT_EQ(inbox().openId(), "t1");
  // The U went into the field as well, so no request to mark the thread unread was sent.
  EXPECT_EQ(count("PATCH", threadPath("t1")), 0);
}

TEST_F(InboxKeysTest, UnderTheModalOrThePaletteOnlyTheLettersWait) {
  // Opens t1 at the start and closes it at the end, so both rounds begin alike. The four letters
  // are tried first and must change nothing; the arrows, Escape and Return then still walk, close
  // and open.
  const auto onlyLettersWait = [&](const char *when) {
    SCOPED_TRACE(when);
    inbox().open("t1");
    for (const int key : {int(Qt::Key_J), int(Qt::Key_K), int(Qt::Key_E), int(Qt::Key_U)}) {
      press(key);
      EXPECT_EQ(inbox().openId(), "t1");
    }
    EXPECT_EQ(count("PATCH", threadPath("t1")), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(inbox().openId(), "t2");
    press(Qt::Key_Up);
    EXPECT_EQ(inbox().openId(), "t1");
    press(Qt::Key_Escape);
    EXPECT_FALSE(inbox().openId());
    press(Qt::Key_Return);
    EXPECT_EQ(inbox().openId(), "t1");
    inbox().open(std::nullopt);
  };
  // The palette is closed again before the modal is shown, so each is tested as the only thing in
  // the way.
  model->router()->setPaletteOpen(true);
  onlyLettersWait("palette");
  model->router()->setPaletteOpen(false);
  model->overlays()->present("Reply anyway?", std::nullopt, 520, [] { return new QWidget; });
  onlyLettersWait("modal");
  model->overlays()->dismiss();
}

TEST_F(InboxKeysTest, NoKeyActsInAnotherSection) {
  inbox().open("t1");
  // The thread stays open in the store while another section shows, so a key that slipped through
  // would change openId or send a request.
  inbox().setSection(InboxSection::drafts);
  for (const int key : {int(Qt::Key_J), int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_Escape),
                        int(Qt::Key_E), int(Qt::Key_U)}) {
    press(key);
    EXPECT_EQ(inbox().openId(), "t1");
  }
  EXPECT_EQ(count("PATCH", threadPath("t1")), 0);
}

TEST_F(InboxKeysTest, UnreadAndArchiveActOnTheThreadOpenAtThePress) {
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", {{"unread", true}}));
  server.on("PATCH", threadPath("t2")).json(200, threadJson("t2", {{"status", "archived"}}));
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  // Both letters are pressed before a thread is opened, so there is none for them to act on.
  press(Qt::Key_U);
  press(Qt::Key_E);
  EXPECT_EQ(count("PATCH", threadPath("t1")) + count("PATCH", threadPath("t2")), 0)
      << "nothing open: the keys pass on";
  inbox().open("t1");
  press(Qt::Key_U);
  EXPECT_FALSE(inbox().openId());
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Marked unread"); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t1")).constFirst()),
            (QJsonObject{{"unread", true}}));
  // Another thread than the one U was pressed on, so E must look up the open thread at the press.
  inbox().open("t2");
  press(Qt::Key_E);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Archived"); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t2")).constFirst()),
            (QJsonObject{{"status", "archived"}}));
}

// The letters carry no role gate of their own: the service answers for what a viewer may do.
class ViewerKeysTest : public InboxKeysTest {
protected:
  // Read by the inherited SetUp when it signs in.
  Role role() const override { return Role::viewer; }
};

TEST_F(ViewerKeysTest, UnreadArchiveAndReplyActForAViewerToo) {
  // The header offers a viewer no such buttons, yet the same actions by key do send their
  // requests; the scripted answers here accept them.
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", {{"unread", true}}));
  server.on("PATCH", threadPath("t2")).json(200, threadJson("t2", {{"status", "archived"}}));
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  inbox().open("t1");
  press(Qt::Key_R);
  EXPECT_EQ(inbox().openId(), "t1") << "there is no composer to take the keyboard";
  press(Qt::Key_U);
  EXPECT_FALSE(inbox().openId());
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Marked unread"); }));
  inbox().open("t2");
  press(Qt::Key_E);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Archived"); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t2")).constFirst()),
            (QJsonObject{{"status", "archived"}}));
}

} // namespace threadviewtest
} // namespace vto::test
