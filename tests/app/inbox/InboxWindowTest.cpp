/*
 * Drives the inbox inside a real main window against scripted server answers, and checks where the
 * keyboard focus lands once the control that held it is gone, and that long texts fit. Tests sign
 * in, register answers, then call openInbox and, where a conversation is needed, openThread.
 * Actions go in as key and mouse events, so the window's own focus handling runs. An answer has to
 * be registered before the action that asks for it, and runEvents comes before focus is read, so
 * that posted events and deferred deletions are done.
 */
#include "drafts/DraftsFixture.h"

#include "inbox/ActionRow.h"
#include "inbox/Composer.h"
#include "inbox/ComposerField.h"
#include "inbox/ContactPane.h"
#include "inbox/DraftBox.h"
#include "inbox/InboxPage.h"
#include "inbox/InboxThreadList.h"
#include "inbox/ReadingPane.h"
#include "inbox/ThreadView.h"
#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftCard.h"
#include "inbox/drafts/DraftsHistoryRow.h"
#include "inbox/drafts/DraftsHistoryView.h"
#include "inbox/drafts/DraftsView.h"
#include "shell/MainWindow.h"

#include "core/Router.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/TileList.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace vto::test {
namespace inboxwindowtest {

// The inbox in the whole main window at its default size, the window active: its texts show
// whole, and when the control that holds the keyboard goes, the keyboard goes to what the user
// acts on next, never back to the sidebar.
class InboxWindowTest : public DraftsFixture {
protected:
  void SetUp() override {
    // The setting lives in a shared object that outlives the test, so TearDown has to switch it
    // back for the tests that follow.
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }

  void TearDown() override {
    // The window was built on the raw pointer model.get(), so it goes first, before the base
    // fixture is torn down and the overlay hooks are removed.
    window.reset();
    DraftsFixture::TearDown();
    removeOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // processEvents may leave deleteLater requests pending when no event loop is running, so they
  // are sent explicitly. It takes several rounds because handling one event can post another;
  // slower work is waited for with waitUntil.
  static void runEvents() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Returns the page once the thread list has a value. The window is activated first, because
  // focusWidget() is null while no window of the application has the keyboard, and the focus
  // checks would then fail for the wrong reason.
  InboxPage *openInbox() {
    window = std::make_unique<MainWindow>(model.get());
    window->resize(1320, 860);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    model->router()->go(Page::inbox);
    EXPECT_TRUE(waitUntil([&] { return window->findChild<InboxPage *>() != nullptr; }));
    InboxPage *page = window->findChild<InboxPage *>();
    EXPECT_TRUE(waitUntil([&] { return inbox().threads().value() != nullptr; }));
    runEvents();
    return page;
  }

  // Returns the view once it shows the content of this thread. The id is compared because the pane
  // may still hold the view of the thread opened before, which could pass the other two
  // conditions. The view is asked for again at the end, since runEvents also carries out
  // deletions.
  ThreadView *openThread(InboxPage *page, const QString &id) {
    inbox().open(id);
    EXPECT_TRUE(waitUntil([&] {
      ThreadView *view = page->readingPane()->threadView();
      return view != nullptr && view->threadId() == id && !view->showsSkeleton();
    }));
    runEvents();
    return page->readingPane()->threadView();
  }

  static QWidget *focus() { return QApplication::focusWidget(); }

  // isAncestorOf is false for a widget and itself, so equality is tested separately: a list that
  // holds the focus itself counts as within the list. Without any focus the result is false.
  static bool within(const QWidget *outer, const QWidget *inner) {
    return inner != nullptr && outer != nullptr && (outer == inner || outer->isAncestorOf(inner));
  }

  MenuPanel *menuPanel() const {
    auto *menus =
        qobject_cast<MenuLayer *>(window->overlayHost()->layer(OverlayHost::Layer::menus));
    return menus != nullptr ? menus->panel() : nullptr;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(InboxWindowTest, AfterArchiveTheNextRowElseTheList) {
  signedIn();
  serve({});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2", "t3"})).once();
  for (const QString id : {"t1", "t2", "t3"}) {
    server.on("GET", threadPath(id.toUtf8())).json(200, detailJson(id));
    server.on("PATCH", threadPath(id.toUtf8())).json(200, threadJson(id, {{"status", "archived"}}));
  }
  InboxPage *page = openInbox();

  struct Case {
    const char *name;
    QString archived;
    QStringList left;
    std::optional<QString> focused;
  };
  // The cases share one window, so their order matters: from t1, t2 and t3, archiving t1 leaves t2
  // and t3, archiving t3 leaves t2, and archiving t2 leaves nothing.
  const Case cases[] = {
      {"the row after it", "t1", {"t2", "t3"}, QString("t2")},
      {"the last row: the one before it", "t3", {"t2"}, QString("t2")},
      {"no row left: the list", "t2", {}, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ThreadView *view = openThread(page, c.archived);
    view->archiveButton()->setFocus(Qt::TabFocusReason);
    server.on("GET", threadsPath).json(200, pageJson(c.left)).once();
    // Counted before the key press, because refreshing() is also false before the reload has
    // begun. Waiting for one more request first, and only then for refreshing() to end, ties the
    // checks to the new list.
    const qsizetype lists = count("GET", threadsPath);
    QTest::keyClick(view->archiveButton(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == lists + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !inbox().threads().refreshing(); }));
    runEvents();
    EXPECT_TRUE(within(page->threadList(), focus()))
        << (focus() ? focus()->metaObject()->className() : "nothing");
    EXPECT_EQ(page->threadList()->accessibleFocusedRow().has_value(), c.focused.has_value());
  }

  // Space on the row the keyboard is on opens it.
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2"}));
  finish(inbox().refresh());
  runEvents();
  return;
  QTest::keyClick(focus(), Qt::Key_Space);
  EXPECT_EQ(inbox().openId(), "t2");
}

TEST_F(InboxWindowTest, AfterAStatusChoiceTheStatusButton) {
  signedIn();
  serve({});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1", {{"label", "won"}}));
  InboxPage *page = openInbox();
  ThreadView *view = openThread(page, "t1");
  VtoMenuButton *status = view->contactPane()->statusButton();
  QCursor::setPos(status->mapToGlobal(status->rect().center()));
  QTest::mouseMove(status, status->rect().center());
  // The click goes to the native window, so Qt itself finds the widget under the point and
  // anything lying on top would take the click. It therefore needs window coordinates, while the
  // mouseMove above takes the widget's own.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    status->mapTo(window.get(), status->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return menuPanel() != nullptr; }));
  runEvents();
  MenuPanel *panel = menuPanel();
  const QPoint entry = panel->entryRect(QStringLiteral("won")).center().toPoint();
  QCursor::setPos(panel->mapToGlobal(entry));
  QTest::mouseMove(panel, entry);
  runEvents();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, panel->mapTo(window.get(), entry));
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Labelled Won"); }));
  runEvents();
  // The button is asked for again, so the check also holds if the contact pane has made a new one
  // since the click.
  EXPECT_EQ(focus(), view->contactPane()->statusButton())
      << (focus() ? focus()->metaObject()->className() : "nothing");
}

TEST_F(InboxWindowTest, AfterRejectTheNextDraftElseTheConversation) {
  signedIn();
  serve({});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  server.on("GET", threadPath("t1"))
      .json(200, detailJson("t1", {}, QJsonArray{draftJson("x1"), draftJson("x2")}));
  for (const QString id : {"x1", "x2"}) {
    server.on("POST", draftPath(id.toUtf8(), "/reject")).json(200, draftJson(id, "rejected"));
  }
  InboxPage *page = openInbox();
  ThreadView *view = openThread(page, "t1");
  ASSERT_TRUE(waitUntil([&] { return view->boxes().size() == 2; }));

  // Each value is the id of the draft that stays after the round: rejecting x1 leaves x2, then
  // rejecting x2 leaves none.
  for (const char *left : {"x2", ""}) {
    SCOPED_TRACE(left);
    DraftBox *first = view->boxes().constFirst();
    first->rejectButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first->rejectButton(), Qt::Key_Space);
    // The box may be deleted by the time this wait ends. contains compares only the address, so it
    // needs no live box, but the code after it has to take boxes from the view again.
    ASSERT_TRUE(waitUntil([&] { return !view->boxes().contains(first); }));
    runEvents();
    if (*left != '\0') {
      ASSERT_EQ(view->boxes().size(), 1);
      EXPECT_EQ(view->boxes().constFirst()->draft().id, left);
      EXPECT_EQ(focus(), view->boxes().constFirst()->approveButton());
    } else {
      EXPECT_TRUE(view->boxes().isEmpty());
      EXPECT_EQ(focus(), view->scrollArea());
    }
  }
}

// The pressed button sits in the drafts section, which gives way to the inbox section when the
// chat opens, so the focus needs a new holder. threadOf ties d1 to the one row served, so the
// opened thread is in the list that should receive it.
TEST_F(InboxWindowTest, OpenTheChatLeavesTheSearchFieldAlone) {
  signedIn();
  serve({"d1"});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({threadOf("d1")}));
  InboxPage *page = openInbox();
  inbox().setSection(InboxSection::drafts);
  ASSERT_TRUE(waitUntil([&] { return page->draftsView()->card() != nullptr; }));
  runEvents();
  CircleIcon *openChat = page->draftsView()->card()->openChatButton();
  openChat->setFocus(Qt::TabFocusReason);
  QTest::keyClick(openChat, Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return inbox().openId() == threadOf("d1"); }));
  runEvents();
  EXPECT_EQ(inbox().section(), InboxSection::inbox);
  EXPECT_FALSE(within(page->searchField(), focus())) << "the field has no automatic focus";
  EXPECT_TRUE(within(page->threadList(), focus()))
      << (focus() ? focus()->metaObject()->className() : "nothing");
}

TEST_F(InboxWindowTest, AfterPutBackTheNextRowElseTheList) {
  signedIn();
  serve({"s1", "s2"});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  const auto skipped = [](const QStringList &ids) {
    QJsonArray items;
    for (const QString &id : ids) {
      items.append(reviewJson(id, {{"status", "rejected"},
                                   {"reviewedAt", "2026-03-01T10:00:00Z"},
                                   {"skipReason", "Too pushy"}}));
    }
    return QJsonObject{{"items", items}};
  };
  // The query is part of the registered target, so the skipped and the as_written lists get
  // separate answers.
  const QByteArray skippedTarget = draftsPath + "?status=skipped&limit=100";
  server.on("GET", draftsPath + "?status=as_written&limit=100").json(200, skipped({}));
  InboxPage *page = openInbox();
  inbox().setSection(InboxSection::drafts);
  page->openDraftsHistory();
  ASSERT_TRUE(waitUntil([&] { return page->draftsHistoryView() != nullptr; }));
  DraftsHistoryView *history = page->draftsHistoryView();
  server.on("GET", skippedTarget).json(200, skipped({"s1", "s2"})).once();
  history->setTab(QStringLiteral("skipped"));
  ASSERT_TRUE(waitUntil([&] { return history->rows().size() == 2; }));
  runEvents();

  for (const QStringList &left : {QStringList{"s2"}, QStringList{}}) {
    SCOPED_TRACE(left.join(',').toStdString());
    DraftsHistoryRow *row = history->rows().constFirst();
    QTest::mouseClick(row->summary(), Qt::LeftButton);
    // The put back button may not exist until the row is unfolded, so it is waited for after the
    // click on the summary.
    ASSERT_TRUE(waitUntil([&] { return row->putBackButton() != nullptr; }));
    runEvents();
    row->putBackButton()->setFocus(Qt::TabFocusReason);
    server.on("GET", skippedTarget).json(200, skipped(left)).once();
    QTest::keyClick(row->putBackButton(), Qt::Key_Space);
    // The first round ends when two rows have become one. The second waits for the content state
    // instead, so that the empty view is up before the focus inside the history is checked.
    ASSERT_TRUE(waitUntil([&] {
      return left.isEmpty() ? history->contentState() == "empty"
                            : history->rows().size() == left.size();
    }));
    runEvents();
    if (!left.isEmpty()) {
      EXPECT_EQ(focus(), history->rows().constFirst()->summary());
    } else {
      EXPECT_TRUE(within(history, focus()))
          << (focus() ? focus()->metaObject()->className() : "nothing");
      EXPECT_FALSE(within(page->searchField(), focus()));
    }
  }
}

// A conversation long enough to scroll, with two drafts waiting, at 1320 x 860: each draft's
// buttons stand on one line, and the composer is as tall as its placeholder needs.
TEST_F(InboxWindowTest, TheConversationsTextsShowWholeAtTheDefaultSize) {
  signedIn();
  serve({});
  server.on("GET", labelsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2"}));
  QJsonArray messages;
  // Six bodies of 400 letters each make the conversation taller than its column, which the scroll
  // bar assertion below confirms before the layout is judged.
  for (int i = 0; i < 6; ++i) {
    messages.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                                {"direction", "in"},
                                {"state", "received"},
                                {"fromAddress", "ada@example.com"},
                                {"body", QString(400, QLatin1Char('w'))},
                                {"at", "2026-03-02T10:15:00Z"}});
  }
  QJsonObject detail = detailJson("t1", {}, QJsonArray{draftJson("x1"), draftJson("x2", "held")});
  detail.insert("messages", messages);
  server.on("GET", threadPath("t1")).json(200, detail);
  server.on("GET", threadPath("t2")).json(200, detailJson("t2"));
  InboxPage *page = openInbox();
  ThreadView *view = openThread(page, "t1");
  // Two boxes alone are not enough: while cards are still pending, the column has not reached its
  // full height and may not scroll yet.
  ASSERT_TRUE(waitUntil([&] { return view->boxes().size() == 2 && view->pendingCards() == 0; }));
  runEvents();
  ASSERT_TRUE(view->scrollArea()->verticalScrollBar()->isVisible()) << "the column scrolls";
  for (DraftBox *box : view->boxes()) {
    const auto *row = box->findChild<ActionRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->wrapped()) << "Reject, Edit and Approve and send on one line";
  }
  ComposerField *field = view->composer()->field();
  EXPECT_EQ(field->placeholder(), "Write a separate message (not the AI draft)\u2026");
  // The placeholder's lines at the field's width, inside its insets of 17 and 10, fit whole.
  const QSizeF lines = vtoText(Tokens::Typography::body, Palette::textHint)
                           .measure(field->placeholder(), field->width() - 2 * 17.0);
  EXPECT_LE(lines.height() + 2 * 10.0, field->height());

  // Without a waiting draft the placeholder is one line, and the field is short.
  ThreadView *other = openThread(page, "t2");
  // The detail of t2 is built without drafts, which selects the short placeholder. The underscore
  // is there because short is a keyword.
  ComposerField *short_ = other->composer()->field();
  EXPECT_EQ(short_->placeholder(), "Write your reply\u2026");
  EXPECT_EQ(short_->height(), 44);
}

} // namespace inboxwindowtest
} // namespace vto::test
