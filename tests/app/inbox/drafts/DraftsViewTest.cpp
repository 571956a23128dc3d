/*
 * Puts the drafts page in a host widget and checks what it shows while the store changes, keys
 * arrive and buttons are clicked. Changes go into the store directly or through the view, settle()
 * lets the page catch up, and the view is then compared with the store. Showing the page starts
 * the load if none was made before, so the tests register the server's answers first. Keys are
 * handed straight to the view's handler, whose result tells whether the key was taken or passes
 * on.
 */
#include "DraftsFixture.h"

#include "inbox/InboxPage.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftActionRow.h"
#include "inbox/drafts/DraftCard.h"
#include "inbox/drafts/DraftsView.h"
#include "inbox/drafts/SkipReasonPrompt.h"

#include "core/Router.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/FrameClock.h"
#include "overlays/host/Overlays.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace vto::test {
namespace draftsviewtest {

// Adds to the drafts fixture a page on screen, a compact form for key events, and counters for the
// two callbacks that leave the page.
class DraftsViewTest : public DraftsFixture {
protected:
  // The page on screen in the drafts section, as the inbox page hosts it.
  DraftsView *show(QWidget &host) {
    // The section comes first because the view takes its keys only while the drafts section is
    // open.
    inbox().setSection(InboxSection::drafts);
    // The host owns the view. Each test declares its host as a local variable, so the view is
    // destroyed before the store and the model that it points to.
    auto *view = new DraftsView(
        &drafts(), model.get(), [this] { ++historyOpened; }, [this] { ++learnedOpened; }, &host);
    host.resize(1100, 640);
    view->resize(1100, 640);
    // Becoming visible is what installs the key filter and, when nothing is loaded yet, sends the
    // first requests.
    host.show();
    settle();
    return view;
  }

  // Plain values, so that a key press can stand in a table; the event itself is built for each
  // press.
  struct Key {
    int code;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  static Key key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const QString &text = {}) {
    return {code, modifiers, text};
  }
  // Calls the handler directly, past the event filter and the focus. True means the key was
  // consumed, false that it goes on to whoever would get it otherwise.
  static bool press(DraftsView *view, const Key &key) {
    const QKeyEvent event(QEvent::KeyPress, key.code, key.modifiers, key.text);
    return view->handleKey(event);
  }

  int historyOpened = 0;
  int learnedOpened = 0;
};

TEST_F(DraftsViewTest, TitlesAndProgressThroughAQueueOfFive) {
  loadQueue({"d1", "d2", "d3", "d4", "d5"});
  QWidget host;
  DraftsView *view = show(host);
  struct Case {
    const char *name;
    std::function<void(DraftsStore &)> act;
    QString title;
    double progress;
    QString content;
  };
  // The rows run on one queue. Progress is the reviewed share of all five: two approvals give 2/5
  // = 0.4, the skip makes it 3/5 = 0.6, and the last two approvals 5/5 = 1. The title counts only
  // the drafts still waiting, so its total shrinks while its position stays at 1.
  const Case cases[] = {
      {"a fresh queue", [](DraftsStore &) {}, "1 of 5 waiting", 0, "card"},
      {"two approved",
       [](DraftsStore &s) {
         s.approve();
         s.approve();
       },
       "1 of 3 waiting", 0.4, "card"},
      {"one skipped", [](DraftsStore &s) { s.skip(); }, "1 of 2 waiting", 0.6, "card"},
      {"the rest approved",
       [](DraftsStore &s) {
         s.approve();
         s.approve();
       },
       "None waiting", 1, "empty"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act(drafts());
    settle();
    EXPECT_EQ(view->title(), c.title);
    EXPECT_DOUBLE_EQ(view->progress(), c.progress);
    EXPECT_EQ(view->contentState(), c.content);
  }
  // An empty page after reviews reads differently from a queue that was empty from the start,
  // which says "Nothing waiting".
  EXPECT_EQ(view->emptyTitle(), "All caught up");
  // The header's Back brings the last review back while it can be undone.
  ASSERT_TRUE(view->backButton()->isVisible());
  QTest::mouseClick(view->backButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(view->contentState(), "card");
  EXPECT_EQ(view->title(), "1 of 1 waiting");
  // After this one undo the button is hidden, although four earlier reviews were made.
  EXPECT_FALSE(view->backButton()->isVisible());
  host.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("drafts-view.png"));

  QTest::mouseClick(view->historyButton(), Qt::LeftButton);
  EXPECT_EQ(historyOpened, 1);
  ASSERT_TRUE(view->learnedButton()->isVisible());
  EXPECT_EQ(view->learnedButton()->title(), "0 rules from 0 reviews");
  QTest::mouseClick(view->learnedButton(), Qt::LeftButton);
  EXPECT_EQ(learnedOpened, 1);
}

TEST_F(DraftsViewTest, NothingWaitingAndTheLoadError) {
  signedIn();
  server.on("GET", draftsPath).json(200, queueJson({}));
  server.on("GET", trainingPath).json(200, trainingJson());
  QWidget host;
  DraftsView *view = show(host);
  EXPECT_TRUE(waitUntil([&] { return view->contentState() == "empty"; }));
  EXPECT_EQ(view->emptyTitle(), "Nothing waiting");
  EXPECT_EQ(view->title(), "None waiting");
  // With nothing reviewed and nothing waiting the share would be 0 of 0; it has to read as 0, not
  // as finished.
  EXPECT_DOUBLE_EQ(view->progress(), 0);
  EXPECT_FALSE(view->backButton()->isVisible());
}

TEST_F(DraftsViewTest, AFailedFirstLoadOffersRetry) {
  signedIn();
  server.on("GET", draftsPath).json(500, QJsonObject{{"error", "boom"}});
  server.on("GET", trainingPath).json(200, trainingJson());
  QWidget host;
  DraftsView *view = show(host);
  EXPECT_TRUE(waitUntil([&] { return view->contentState() == "error"; }));
  // These answers replace the failure before the retry. The card also needs its conversation and
  // its versions, so those routes are set up too.
  server.on("GET", draftsPath).json(200, queueJson({"d1"}));
  server.on("GET", threadPath(threadOf("d1").toUtf8())).json(200, detailJson(threadOf("d1")));
  server.on("POST", draftPath("d1", "/versions")).json(200, versionsJson("d1"));
  auto *error = host.findChild<VtoErrorState *>();
  ASSERT_NE(error, nullptr);
  // The signal is emitted directly in place of a click on the retry button.
  emit error->retry();
  EXPECT_TRUE(waitUntil([&] { return view->contentState() == "card"; }));
  settle();
}

TEST_F(DraftsViewTest, TheReviewKeys) {
  loadQueue({"d1", "d2", "d3"});
  QWidget host;
  DraftsView *view = show(host);
  struct Case {
    const char *name;
    Key event;
    bool consumed;
    std::optional<QString> current;
    QString style;
  };
  // The rows run in order on one view, so each starts from the draft and style left by the one
  // before. Shift, Alt and Control turn a review key into one that passes, apart from Ctrl+Return.
  // The keypad modifier does not, and Qt also sets it for the arrow keys on macOS. Digit 1 is the
  // draft as written and digit n the version n - 1, so 4 finds nothing with two versions: it is
  // consumed and the style stays professional.
  const Case cases[] = {
      {"Shift+S passes", key(Qt::Key_S, Qt::ShiftModifier, "S"), false, "d1", "original"},
      {"Alt+Left passes", key(Qt::Key_Left, Qt::AltModifier), false, "d1", "original"},
      {"Ctrl+E passes", key(Qt::Key_E, Qt::ControlModifier, "\x05"), false, "d1", "original"},
      {"Ctrl+Shift+Return passes", key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier),
       false, "d1", "original"},
      {"a letter without a command", key(Qt::Key_X, Qt::NoModifier, "x"), false, "d1", "original"},
      {"2 picks the first version", key(Qt::Key_2, Qt::NoModifier, "2"), true, "d1", "casual"},
      {"3 the second", key(Qt::Key_3, Qt::KeypadModifier, "3"), true, "d1", "professional"},
      {"4 has no choice but is taken", key(Qt::Key_4, Qt::NoModifier, "4"), true, "d1",
       "professional"},
      {"1 goes back to the draft", key(Qt::Key_1, Qt::NoModifier, "1"), true, "d1", "original"},
      {"Right skips", key(Qt::Key_Right, Qt::KeypadModifier), true, "d2", "original"},
      {"Left goes back", key(Qt::Key_Left, Qt::KeypadModifier), true, "d1", "original"},
      {"s skips", key(Qt::Key_S, Qt::NoModifier, "s"), true, "d2", "original"},
      {"Ctrl+Return approves", key(Qt::Key_Return, Qt::ControlModifier), true, "d3", "original"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(press(view, c.event), c.consumed);
    settle();
    EXPECT_EQ(currentId(), c.current);
    EXPECT_EQ(drafts().style(), c.style);
  }

  // "e" puts the caret in the editor; then keys are typed, Escape ends the editing and
  // Ctrl+Return still approves.
  host.activateWindow();
  // A widget has the keyboard focus only in the active window. activateWindow() merely asks the
  // window system for that, so the window is also made active within Qt before hasFocus() is
  // checked.
  QApplication::setActiveWindow(&host);
  EXPECT_TRUE(press(view, key(Qt::Key_E, Qt::NoModifier, "e")));
  settle();
  ASSERT_NE(view->card()->editor(), nullptr);
  EXPECT_TRUE(view->card()->editor()->hasFocus());
  EXPECT_TRUE(view->editing());
  // The same key skipped a draft a moment ago; during editing it has to pass so that the letter
  // reaches the text.
  EXPECT_FALSE(press(view, key(Qt::Key_S, Qt::NoModifier, "s")));
  EXPECT_TRUE(press(view, key(Qt::Key_Escape)));
  settle();
  EXPECT_FALSE(view->card()->editor()->hasFocus());
  EXPECT_FALSE(view->editing());
  // With the editing over, Escape has nothing left to end and passes.
  EXPECT_FALSE(press(view, key(Qt::Key_Escape)));
}

TEST_F(DraftsViewTest, KeysPassUnderAModalAMenuThePaletteOrAnotherSection) {
  loadQueue({"d1", "d2"});
  QWidget host;
  DraftsView *view = show(host);
  struct Case {
    const char *name;
    std::function<void()> open;
    std::function<void()> close;
  };
  // Each row covers or leaves the page in one way and undoes it again, so the next row starts from
  // an uncovered page in the drafts section.
  const Case cases[] = {
      {"a modal",
       [this] {
         model->overlays()->present("Panel", std::nullopt, 400, [] { return new QWidget; });
       },
       [this] { model->overlays()->dismiss(); }},
      {"a menu",
       [this] {
         model->overlays()->showMenu({}, QRectF(0, 0, 10, 10), MenuPlacement::bottom, 100,
                                     std::nullopt, {});
       },
       [this] { model->overlays()->closeMenu(); }},
      {"the palette", [this] { model->router()->setPaletteOpen(true); },
       [this] { model->router()->setPaletteOpen(false); }},
      {"the inbox section", [this] { inbox().setSection(InboxSection::inbox); },
       [this] { inbox().setSection(InboxSection::drafts); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    // Each of these keys would change something on the uncovered page: two skip, one picks the
    // casual style and one approves. Unchanged state together with false shows that they were not
    // handled.
    for (const Key &event :
         {key(Qt::Key_Right), key(Qt::Key_S, Qt::NoModifier, "s"),
          key(Qt::Key_2, Qt::NoModifier, "2"), key(Qt::Key_Return, Qt::ControlModifier)}) {
      EXPECT_FALSE(press(view, event));
    }
    EXPECT_EQ(currentId(), "d1");
    EXPECT_EQ(drafts().style(), "original");
    c.close();
  }
  // The same Right key is taken once everything is closed, so the refusals above came from what
  // was open and not from a view that ignores keys.
  EXPECT_TRUE(press(view, key(Qt::Key_Right)));
}

TEST_F(DraftsViewTest, AViewerSeesTheCardWithoutActionsAndOnlyPicksTheDraftAsWritten) {
  loadQueue({"d1", "d2"}, Role::viewer);
  QWidget host;
  DraftsView *view = show(host);
  ASSERT_NE(view->card(), nullptr);
  EXPECT_EQ(view->actionRow(), nullptr);
  EXPECT_EQ(view->card()->editor(), nullptr);
  ASSERT_NE(view->card()->readOnlyText(), nullptr);
  EXPECT_TRUE(view->card()->readOnlyText()->isReadOnly());
  // A viewer's versions are never requested, so there is nothing to choose from.
  EXPECT_TRUE(view->card()->choiceTitles().isEmpty());
  // The review keys are consumed for a viewer too, but they do nothing: the current draft stays d1
  // and no review is recorded.
  EXPECT_TRUE(press(view, key(Qt::Key_Return, Qt::ControlModifier)));
  EXPECT_TRUE(press(view, key(Qt::Key_Right)));
  EXPECT_TRUE(press(view, key(Qt::Key_S, Qt::NoModifier, "s")));
  settle();
  EXPECT_EQ(currentId(), "d1");
  EXPECT_TRUE(drafts().done().isEmpty());
  // Picking the draft as written needs no version and works without the right to review. It leaves
  // an explicit entry in the style map, where before there was only the default.
  EXPECT_TRUE(press(view, key(Qt::Key_1, Qt::NoModifier, "1")));
  EXPECT_EQ(drafts().styleOf().value("d1"), "original");
}

TEST_F(DraftsViewTest, TheFilterFollowsAppearanceAndLeavingDuringTheFirstLoadLoadsAgain) {
  signedIn();
  // No reply comes, so the first load is still under way when the page is hidden.
  server.on("GET", draftsPath).stall();
  server.on("GET", trainingPath).json(200, trainingJson());
  QWidget host;
  DraftsView *view = show(host);
  // True as soon as the load has been started, even though nothing has arrived.
  EXPECT_TRUE(drafts().loaded());
  EXPECT_TRUE(view->keysInstalled());
  host.hide();
  settle();
  // Leaving before the first result takes the mark back; otherwise the next appearance would take
  // the queue for loaded and show nothing.
  EXPECT_FALSE(drafts().loaded());
  EXPECT_FALSE(view->keysInstalled());

  // One filter however often the page appears: a key reaches the handler once.
  for (int i = 0; i < 3; ++i) {
    host.show();
    settle();
  }
  EXPECT_TRUE(view->keysInstalled());
  EXPECT_TRUE(drafts().loaded());
  // The request reaches the server on its own time.
  EXPECT_TRUE(waitUntil([&] { return count("GET", draftsPath) >= 2; }));
  // The wait above ends at two requests or more; settling first gives a surplus third one the
  // chance to show up before the exact count.
  settle();
  EXPECT_EQ(count("GET", draftsPath), 2);
}

TEST_F(DraftsViewTest, TheCardShowsWhoWhatAndTheAnsweredMessage) {
  signedIn();
  // These fields feed the card's lines: kind, step and status become "Follow-up 2, held", and the
  // two lessons used become "Written with your 2 rules".
  const QJsonObject held{{"status", "held"},
                         {"kind", "followup"},
                         {"step", 2},
                         {"holdReason", "Pricing question"},
                         {"lessonsUsed", 2}};
  server.on("GET", draftsPath)
      .json(200, QJsonObject{{"items", QJsonArray{reviewJson("d1", held)}}});
  server.on("GET", trainingPath).json(200, trainingJson());
  // The plain body is empty, so the card has to take its text from the HTML, without the tags: "Hi
  // there".
  QJsonObject html{{"id", "m1"},
                   {"direction", "in"},
                   {"state", "sent"},
                   {"body", ""},
                   {"html", "<p>Hi <b>there</b></p>"},
                   {"at", "x"}};
  server.on("GET", threadPath(threadOf("d1").toUtf8()))
      .json(200, merged(detailJson(threadOf("d1")), {{"messages", QJsonArray{html}}}));
  server.on("POST", draftPath("d1", "/versions")).json(200, versionsJson("d1"));
  QWidget host;
  DraftsView *view = show(host);
  ASSERT_TRUE(
      waitUntil([&] { return view->card() != nullptr && !view->card()->messageLoading(); }));
  DraftCard *card = view->card();
  EXPECT_EQ(card->kindBadge()->text(), "Follow-up 2, held");
  EXPECT_TRUE(card->metaLine().endsWith("Written with your 2 rules"));
  EXPECT_EQ(card->messageText(), "Hi there");
  // The message came in, so the card does not present it as something the user wrote.
  EXPECT_FALSE(card->showsYouWrote());
  // The versions come with a request of their own and may arrive after the message. Three choices
  // are the draft as written plus two versions.
  ASSERT_TRUE(waitUntil([&] { return card->choiceTitles().size() == 3; }));
  EXPECT_EQ(card->choiceTitles(), (QStringList{"The one here", "Super casual", "Professional"}));

  // Editing keeps the edit per style.
  card->editor()->setPlainText("Edited");
  EXPECT_EQ(drafts().text(), "Edited");
  drafts().setStyle("casual");
  settle();
  EXPECT_EQ(card->editor()->toPlainText(), "Hey d1");
  drafts().setStyle("original");
  settle();
  EXPECT_EQ(card->editor()->toPlainText(), "Edited");
  host.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("draft-card.png"));

  // "Open the chat": the inbox section and the thread.
  QTest::mouseClick(card->openChatButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(inbox().section(), InboxSection::inbox);
}

// The card's label reads as the inbox's list and menus do: the workspace's name for it, also
// when the workspace's labels arrive after the drafts.
TEST_F(DraftsViewTest, TheCardsLabelFollowsTheWorkspacesLabelsWhenTheyArrive) {
  signedIn();
  serve({"d1"});
  // Registered after serve(), so that this answer, whose thread carries a label, takes the place
  // of the plain queue.
  server.on("GET", draftsPath)
      .json(200,
            QJsonObject{
                {"items", QJsonArray{reviewJson(
                              "d1", {{"thread", threadJson(threadOf("d1"),
                                                           {{"label", "not_interested"}})}})}}});
  QWidget host;
  DraftsView *view = show(host);
  ASSERT_TRUE(waitUntil([&] { return view->card() != nullptr; }));
  settle();
  DraftCard *card = view->card();
  EXPECT_EQ(card->labelBadge()->text(), "Not interested") << "the built-in words meanwhile";
  // The key matches the thread's label and the name differs from the built-in words only in its
  // capital I, which is enough to tell which of the two the badge shows.
  ReplyLabel own;
  own.key = QStringLiteral("not_interested");
  own.name = QStringLiteral("Not Interested");
  own.sentiment = QStringLiteral("negative");
  inbox().setLabels({own});
  settle();
  EXPECT_EQ(card->labelBadge()->text(), "Not Interested");
  // The tone follows the label's sentiment: negative gives the warning tone.
  EXPECT_EQ(card->labelBadge()->tone(), BadgeTone::warning);
}

// A choice's preview is the start of the text as it reads, line breaks kept, and follows each
// keystroke on the same card.
TEST_F(DraftsViewTest, ChoicePreviewsKeepLineBreaksAndFollowTheEditor) {
  loadQueue({"d1", "d2"});
  QWidget host;
  DraftsView *view = show(host);
  DraftCard *card = view->card();
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->choiceTitles().size(), 3);
  // The choice widgets are remembered so that each row can check that typing updates them in place
  // and does not build new ones.
  const QList<QWidget *> before = card->choices();
  struct Case {
    const char *name;
    QString typed;
    QString preview;
  };
  // A preview holds at most two lines and 400 characters. In "a blank line" the empty second line
  // uses up the limit, so "Thanks" is left out and the preview ends with the line break.
  const Case cases[] = {
      {"two lines", "Hi Ann,\nThanks", "Hi Ann,\nThanks"},
      {"a blank line", "Hi Ann,\n\nThanks", "Hi Ann,\n"},
      {"a third line left out", "One\nTwo\nThree", "One\nTwo"},
      {"doubled spaces kept", "a  b", "a  b"},
      {"a long line cut", QString(1000, u'x'), QString(400, u'x')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    card->editor()->setPlainText(c.typed);
    settle();
    EXPECT_EQ(drafts().text(), c.typed);
    // Entry 0 is the draft as written, the style being edited. The store keeps the full text; only
    // the preview is cut.
    EXPECT_EQ(card->choicePreviews().value(0), c.preview);
    EXPECT_EQ(card->choices(), before);
  }
  // Picking another style redraws the choices with the new one selected.
  drafts().setStyle("casual");
  settle();
  EXPECT_EQ(card->choicePreviews().value(1), "Hey d1");
  // The original's preview still comes from its last edit, the 1000 letters cut to 400, although
  // casual is selected now.
  EXPECT_EQ(card->choicePreviews().value(0), QString(400, u'x'));
}

// The page's column fills a narrow page and stays at its maximum, centred, on a wide one,
// whatever the header holds.
TEST_F(DraftsViewTest, TheColumnIsCentredAtMostItsMaximumWide) {
  loadQueue({"d1", "d2"});
  QWidget host;
  DraftsView *view = show(host);
  struct Case {
    const char *name;
    int width;
    QRect column;
  };
  // The left edge is half of what remains beyond the maximum: (1400 - 1120) / 2 = 140. At 1120 and
  // below nothing remains, so the column starts at 0 and takes the full width.
  const Case cases[] = {
      {"narrow", 900, QRect(0, 0, 900, 624)},
      {"exactly the maximum", 1120, QRect(0, 0, 1120, 624)},
      {"wide", 1400, QRect(140, 0, 1120, 624)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->resize(c.width, 640);
    settle();
    EXPECT_EQ(view->column()->geometry(), c.column);
    // A skip changes what the header holds, and the column must not move with it. The back()
    // further down undoes the skip, so each width starts with the same queue.
    drafts().skip();
    settle();
    EXPECT_EQ(view->column()->geometry(), c.column);
    drafts().back();
    settle();
  }
}

// The next card slides in and fades in while the one before fades out; once the motion ends
// the card stands exactly in its place, fully drawn.
TEST_F(DraftsViewTest, TheNextCardSettlesInPlaceAfterItsSlide) {
  loadQueue({"d1", "d2", "d3"});
  // The clock reads this variable, so the animation moves only when the test changes it and calls
  // tick().
  double now = 100;
  FrameClock::shared().setTimeSource([&now] { return now; });
  QWidget host;
  DraftsView *view = show(host);
  struct Case {
    const char *name;
    std::function<void(DraftsStore &)> act;
    QString id;
    int sign;
  };
  // The sign is the side the new card enters from: 1 for the right, when moving forward, and -1
  // for the left, when going back. The second row undoes the approval of the first.
  const Case cases[] = {
      {"forward after an approval", [](DraftsStore &s) { s.approve(); }, "d2", 1},
      {"backward after Back", [](DraftsStore &s) { s.back(); }, "d1", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act(drafts());
    settle();
    ASSERT_NE(view->card(), nullptr);
    EXPECT_EQ(view->card()->draftId(), c.id);
    // The card sits on a surface that slides inside a fixed slot, so the motion is read from the
    // surface's position and the resting place from the slot.
    QWidget *surface = view->card()->parentWidget();
    QWidget *slot = surface->parentWidget();
    // Brings the slide to its first frame, where the surface is still off to one side and its x
    // tells the direction.
    FrameClock::shared().tick();
    EXPECT_EQ(surface->x() > 0 ? 1 : -1, c.sign);
    // The departing card is found by its object name among the slot's direct children; it counts
    // as fading for as long as it exists there.
    const auto fading = [slot] {
      return slot->findChild<QWidget *>(QStringLiteral("leavingCard"),
                                        Qt::FindDirectChildrenOnly) != nullptr;
    };
    EXPECT_TRUE(fading()) << "the card that left fades over the new one";
    EXPECT_EQ(surface->graphicsEffect(), nullptr) << "drawn as it is, without an offscreen pass";
    // Takes the time past the end of the motion, so the following ticks finish the slide and
    // remove the departing card.
    now += 1;
    FrameClock::shared().tick();
    FrameClock::shared().tick();
    EXPECT_EQ(surface->geometry(), slot->rect());
    EXPECT_FALSE(fading());
  }
  // The approval was undone in the second row, so no draft counts as reviewed any more.
  EXPECT_DOUBLE_EQ(view->progress(), 0);
  // The frame clock is shared beyond this test and its time source refers to a local variable, so
  // it has to be reset before the function returns.
  FrameClock::shared().setTimeSource(nullptr);
}

} // namespace draftsviewtest
} // namespace vto::test
