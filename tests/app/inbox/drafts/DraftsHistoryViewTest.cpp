/*
 * Drives the drafts history against a scripted server, and single history rows built straight from
 * JSON. A view test registers its answers, calls show() and then waits on the view's state or ids,
 * because the list arrives after the view is up. Answers marked hold() stay back until release(),
 * which lets a test look at the view between a request and its answer. Row tests need no list
 * answer and read what a row derives from its draft and its tab. The later tests put skipped
 * drafts back and check how the inbox page makes and drops the view.
 */
#include "DraftsFixture.h"

#include "inbox/InboxPage.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/DraftSkeleton.h"
#include "inbox/drafts/DraftsHistoryRow.h"
#include "inbox/drafts/DraftsHistoryView.h"
#include "inbox/drafts/DraftsView.h"

#include "core/Router.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QDir>
#include <QTest>

namespace vto::test {
namespace draftshistoryviewtest {

// The list of one outcome, as the history asks for it.
QByteArray historyTarget(const QByteArray &status) {
  // For example, historyTarget("edited") gives draftsPath followed by ?status=edited&limit=100.
  return draftsPath + "?status=" + status + "&limit=100";
}

// Wraps the items as one page of the list answer. nextCursor is put in only when more is true, so
// its presence is what marks a further page; the hundred-row case relies on that to get "100+
// drafts".
QJsonObject historyPage(const QList<QJsonObject> &items, bool more = false) {
  QJsonArray array;
  for (const QJsonObject &item : items) {
    array.append(item);
  }
  QJsonObject page{{"items", array}};
  if (more) {
    page.insert("nextCursor", "next");
  }
  return page;
}

// Adds a sent status and a fixed review time to the base draft, along with the fields in extra.
// The tests serve these under the edited and skipped lists too, so the item's status does not tell
// which tab it belongs to; a row gets its tab as a separate argument.
QJsonObject reviewed(const QString &id, const QJsonObject &extra = {}) {
  return reviewJson(id,
                    merged({{"status", "sent"}, {"reviewedAt", "2026-03-01T10:00:00Z"}}, extra));
}

// The parse result is dereferenced unchecked, so extra must leave JSON that still parses as a
// draft. The id is d1 for each row built this way, which goes with the "Hello d1" body expected
// below.
ReviewDraft reviewedDraft(const QJsonObject &extra) {
  return *ReviewDraft::fromJson(reviewed("d1", extra));
}

// Fixture for the history view. The view gets a callback that counts into closed, so the back
// button can be checked without an inbox page around it.
class DraftsHistoryViewTest : public DraftsFixture {
protected:
  // Builds the view as a child of host, which therefore owns it: the returned pointer is good only
  // while host lives. The view is sized by hand to match host, since no layout is set up here to
  // do it. The list answer may still be pending on return, so callers wait for a state or for ids
  // before they read rows.
  DraftsHistoryView *show(QWidget &host) {
    inbox().setSection(InboxSection::drafts);
    auto *view = new DraftsHistoryView(
        &drafts(), model->router(), [this] { ++closed; }, &host);
    host.resize(1000, 700);
    view->resize(1000, 700);
    host.show();
    settle();
    return view;
  }

  // A timeout comes back as false and fails nothing by itself, so the result has to be asserted by
  // the caller.
  [[nodiscard]] bool waitForState(DraftsHistoryView *view, const QString &state) {
    return waitUntil([&] { return view->contentState() == state; });
  }

  // Keeps the order of rows(), so comparing the result checks order as well as content.
  static QStringList ids(const DraftsHistoryView *view) {
    QStringList out;
    for (const DraftsHistoryRow *row : view->rows()) {
      out << row->item().draft.id;
    }
    return out;
  }

  // How many times the view has asked to be closed.
  int closed = 0;
};

// Both lists are held, so the view can be examined while each is awaited: first with nothing to
// show, then with the rows of the tab before.
TEST_F(DraftsHistoryViewTest, OpensOnApprovedAndKeepsItsRowsUntilTheNextTabAnswers) {
  signedIn();
  server.on("GET", historyTarget("as_written"))
      .json(200, historyPage({reviewed("a1"), reviewed("a2")}))
      .hold();
  server.on("GET", historyTarget("skipped")).json(200, historyPage({reviewed("s1")})).hold();
  QWidget host;
  DraftsHistoryView *view = show(host);
  EXPECT_EQ(view->tab(), "as_written");
  EXPECT_EQ(view->contentState(), "loading");
  // With no earlier rows to keep, the first load shows a skeleton in their place.
  const auto *skeleton = view->findChild<DraftSkeleton *>();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->lines(), 5);
  // The request has to have reached the server before there is an answer to let go.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitForState(view, "rows"));
  EXPECT_EQ(ids(view), (QStringList{"a1", "a2"}));
  EXPECT_EQ(view->countText(), "2 drafts");

  // Open a row, then switch: the Approved rows stay, closed, until the skipped answer.
  QTest::mouseClick(view->rows().at(1)->summary(), Qt::LeftButton);
  EXPECT_EQ(view->openId(), "a2");
  view->setTab("skipped");
  settle();
  EXPECT_EQ(view->openId(), std::nullopt);
  EXPECT_EQ(ids(view), (QStringList{"a1", "a2"}));
  EXPECT_FALSE(view->rows().at(1)->isOpen());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  // Waits on the ids because the old rows are still up: having rows at all would prove nothing
  // about the new answer.
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"s1"}; }));
  EXPECT_EQ(view->countText(), "1 draft");
  // Saves a picture beside the test binary for looking at; nothing is compared with it.
  host.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("drafts-history.png"));

  QTest::mouseClick(view->backButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
}

// The first tab's answer is held while the second is answered at once, so the older request
// finishes last. A view that simply showed whatever arrived most recently would end on a1 instead
// of e1.
TEST_F(DraftsHistoryViewTest, DropsTheSlowAnswerOfTheTabLeft) {
  signedIn();
  server.on("GET", historyTarget("as_written")).json(200, historyPage({reviewed("a1")})).hold();
  server.on("GET", historyTarget("edited")).json(200, historyPage({reviewed("e1")}));
  QWidget host;
  DraftsHistoryView *view = show(host);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  view->setTab("edited");
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"e1"}; }));
  // The wait below can never succeed and is there for its 100 ms, which give the late answer time
  // to arrive. Without it the check could pass merely because that answer was still on its way.
  server.release();
  (void)waitUntil([] { return false; }, 100);
  settle();
  EXPECT_EQ(ids(view), (QStringList{"e1"}));
}

// Checks state, count text and caption together for a full, a single and an empty page, then a
// first load that fails and is retried.
TEST_F(DraftsHistoryViewTest, CountsCaptionsAndTheFailedFirstLoad) {
  signedIn();
  // As many rows as the limit in historyTarget, so that together with a cursor the page counts as
  // full with more to come.
  QList<QJsonObject> hundred;
  for (int i = 0; i < 100; ++i) {
    hundred << reviewed(QStringLiteral("h%1").arg(i));
  }
  struct Case {
    const char *name;
    // Serves both as the query value and as the name passed to setTab(), so the two must be the
    // same word.
    QByteArray status;
    QJsonObject page;
    QString count;
    QString state;
    QString caption;
  };
  const Case cases[] = {
      {"a full page with more", "as_written", historyPage(hundred, true), "100+ drafts", "rows",
       ""},
      {"one draft", "edited", historyPage({reviewed("e1")}), "1 draft", "rows", ""},
      {"none", "skipped", historyPage({}), "", "empty",
       "Drafts you skip land here, and you can put any of them back."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Routes stay registered from case to case. Each new view opens on as_written, so the later
    // cases still have the first case's answer for that opening load.
    server.on("GET", historyTarget(c.status)).json(200, c.page);
    QWidget host;
    DraftsHistoryView *view = show(host);
    view->setTab(QString::fromLatin1(c.status));
    // All parts are waited for together, because the state alone may already hold for the list the
    // view opened on: in the second case as_written also gives "rows", but with "100+ drafts" and
    // not "1 draft". Row numbers are compared only where rows are expected.
    ASSERT_TRUE(waitUntil([&] {
      return view->contentState() == c.state && view->countText() == c.count &&
             (c.state != "rows" || view->rows().size() == c.page["items"].toArray().size());
    }));
    EXPECT_EQ(view->emptyCaption(), c.caption);
  }

  // The refusal is served once. The retry then gets the hundred-row page registered for as_written
  // in the loop, hence the 100 rows expected at the end.
  server.on("GET", historyTarget("as_written")).reply(500).once();
  QWidget host;
  DraftsHistoryView *view = show(host);
  ASSERT_TRUE(waitForState(view, "error"));
  clearToasts();
  QTest::mouseClick(view->errorState()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForState(view, "rows"));
  EXPECT_EQ(view->rows().size(), 100);
}

// Pins down how the tab and the draft's fields together decide each text of a row. The rows are
// built directly, with no view around them.
TEST_F(DraftsHistoryViewTest, RowBadgesBlocksAndLearnedLines) {
  signedIn();
  struct Case {
    const char *name;
    QString tab;
    QJsonObject draft;
    // Badges are read closed and open because they can differ: a skip reason is a badge only while
    // the row is closed and becomes the why line once it opens, whereas "Picked Super casual" and
    // "You wrote your own" stay in both.
    QStringList closedBadges;
    QStringList openBadges;
    // Blank unless the tab is skipped and the reason says something: a missing reason, an empty
    // one and the bare word "rejected" all give no line.
    QString why;
    // Pairs of heading and text. One pair with a blank heading is a text standing alone; two pairs
    // set the AI's text beside the one sent.
    QList<std::pair<QString, QString>> blocks;
    // learnedKind decides the line and learnedText only fills it in. "new" without a text falls
    // back to a general sentence, and a text without a kind gives no line.
    QString learned;
  };
  const QList<std::pair<QString, QString>> body{{"", "Hello d1"}};
  // On the edited tab the two texts come from aiBody and reviewText. A replaced draft without
  // reviewText has nothing to compare, so the AI's text stands alone with no heading. A draft with
  // neither field uses its body for both sides, giving "Hello d1" twice.
  const Case cases[] = {
      {"reason rejected", "skipped", {{"holdReason", "rejected"}}, {}, {}, "", body, ""},
      {"reason empty", "skipped", {{"holdReason", ""}}, {}, {}, "", body, ""},
      {"no reason", "skipped", {}, {}, {}, "", body, ""},
      {"a reason",
       "skipped",
       {{"holdReason", "Too long"}},
       {"Too long"},
       {},
       "Why: Too long",
       body,
       ""},
      {"a reason off the Skipped tab",
       "as_written",
       {{"holdReason", "Too long"}},
       {},
       {},
       "",
       body,
       ""},
      {"picked casual",
       "as_written",
       {{"reviewStyle", "casual"}},
       {"Picked Super casual"},
       {"Picked Super casual"},
       "",
       body,
       ""},
      {"picked original", "as_written", {{"reviewStyle", "original"}}, {}, {}, "", body, ""},
      {"replaced on Edited",
       "edited",
       {{"reviewOutcome", "replaced"}, {"aiBody", "AI text"}, {"reviewText", "My text"}},
       {"You wrote your own"},
       {"You wrote your own"},
       "",
       {{"The AI wrote", "AI text"}, {"You sent", "My text"}},
       ""},
      {"replaced without its text",
       "edited",
       {{"reviewOutcome", "replaced"}, {"aiBody", "AI text"}},
       {"You wrote your own"},
       {"You wrote your own"},
       "",
       {{"", "AI text"}},
       ""},
      {"edited, sent as the body",
       "edited",
       {},
       {},
       {},
       "",
       {{"The AI wrote", "Hello d1"}, {"You sent", "Hello d1"}},
       ""},
      {"learned new",
       "as_written",
       {{"learnedKind", "new"}, {"learnedText", "Be brief"}},
       {},
       {},
       "",
       body,
       "Your AI learned: Be brief"},
      {"learned new without text",
       "as_written",
       {{"learnedKind", "new"}},
       {},
       {},
       "",
       body,
       "Saved to your AI\u2019s training"},
      {"seen again",
       "as_written",
       {{"learnedKind", "same"}, {"learnedText", "Be brief"}},
       {},
       {},
       "",
       body,
       "Your AI saw this again: Be brief"},
      {"nothing learned", "as_written", {{"learnedText", "Be brief"}}, {}, {}, "", body, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DraftsHistoryRow row(reviewedDraft(c.draft), c.tab, true, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(row.badges(), c.closedBadges);
    row.setOpen(true);
    EXPECT_EQ(row.badges(), c.openBadges);
    EXPECT_EQ(row.whyLine(), c.why);
    EXPECT_EQ(row.blocks(), c.blocks);
    EXPECT_EQ(row.learnedLine(), c.learned);
    // With true as the third constructor argument the button depends on the tab alone.
    EXPECT_EQ(row.putBackButton() != nullptr, c.tab == "skipped");
  }
}

// An open row's two texts stand side by side, sharing its width, each as tall as all of its
// lines at the width it takes however long it is, inside the row's full-height details.
TEST_F(DraftsHistoryViewTest, AnOpenRowShowsAllOfEachLongTextSideBySide) {
  // The two texts differ in length, 60 line breaks here against 80 in the other, so each must get
  // a height of its own for the checks below to hold.
  const QString ai =
      QStringLiteral("The AI wrote this line of the reply, and more of it.\n").repeated(60);
  const QString mine = QStringLiteral("I sent this line instead.\n\n").repeated(40);
  // With reduced motion the details reach full height without the test driving any frames. The
  // setting is shared by the whole process, so it is switched back before the first assertion,
  // which could otherwise leave the test with it still on.
  ThemeEnvironment::shared().setReduceMotion(true);
  DraftsHistoryRow row(
      reviewedDraft({{"reviewOutcome", "replaced"}, {"aiBody", ai}, {"reviewText", mine}}),
      QStringLiteral("edited"), true, QDateTime::currentDateTimeUtc());
  // Nothing lays this row out from outside, so it gets its width by hand.
  row.resize(800, row.sizeHint().height());
  row.show();
  settle();
  row.setOpen(true);
  settle();
  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_EQ(row.detailsHeight(), row.detailsNaturalHeight());
  for (const QString &text : {ai, mine}) {
    SCOPED_TRACE(text.left(12).toStdString());
    QWidget *shown = nullptr;
    for (QWidget *child : row.findChildren<QWidget *>()) {
      // The accessible name has to be the whole text; a shortened one would leave shown null.
      if (child->accessibleName() == text) {
        shown = child;
      }
    }
    ASSERT_NE(shown, nullptr);
    // At a row width of 800 each text must be wider than 266 and narrower than 400: under half
    // leaves room for the other, over a third means neither is squeezed.
    EXPECT_GT(shown->width(), row.width() / 3);
    EXPECT_LT(shown->width(), row.width() / 2);
    // Wrapping makes the needed height depend on the width, so it is asked for at the width the
    // text really got.
    EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    // Takes the text's bottom edge into the row's coordinates; a value beyond the row's height
    // would mean the last lines are cut off.
    EXPECT_LE(shown->mapTo(&row, QPoint(0, shown->height())).y(), row.height());
  }
  row.grab(QRect(0, 0, row.width(), 600))
      .save(QDir(QCoreApplication::applicationDirPath()).filePath("drafts-history-two-texts.png"));
}

// Runs of spaces, line breaks and tabs each collapse into one space, and a trailing break leaves
// nothing behind. The last case mixes them all: two spaces, a break, a blank line and a tab become
// four single spaces.
TEST_F(DraftsHistoryViewTest, PreviewsJoinTheWordsWithSingleSpaces) {
  signedIn();
  struct Case {
    const char *name;
    QString body;
    QString preview;
  };
  const Case cases[] = {
      {"doubled spaces", "Hi  Ann", "Hi Ann"},
      {"a line break", "Hi\nAnn", "Hi Ann"},
      {"a blank line", "Hi\n\nAnn", "Hi Ann"},
      {"a tab", "Hi\tAnn", "Hi Ann"},
      {"a trailing line break", "Hi Ann\n", "Hi Ann"},
      {"all at once", "Hi  there,\nthanks\n\nfor\tit\n", "Hi there, thanks for it"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The row is const and never shown or opened, so the preview has to be there from
    // construction.
    const DraftsHistoryRow row(reviewedDraft({{"body", c.body}}), "as_written", true,
                               QDateTime::currentDateTimeUtc());
    EXPECT_EQ(row.preview(), c.preview);
  }
}

// Opening a row closes the one open before it, and clicking the open row again leaves none open.
TEST_F(DraftsHistoryViewTest, OneRowOpenAtATime) {
  signedIn();
  server.on("GET", historyTarget("as_written"))
      .json(200, historyPage({reviewed("a1"), reviewed("a2")}));
  QWidget host;
  DraftsHistoryView *view = show(host);
  ASSERT_TRUE(waitForState(view, "rows"));
  // Both pointers are used to the end of the test, so opening and closing must change the rows in
  // place and not rebuild them.
  DraftsHistoryRow *first = view->rows().at(0);
  DraftsHistoryRow *second = view->rows().at(1);
  QTest::mouseClick(first->summary(), Qt::LeftButton);
  EXPECT_TRUE(first->isOpen());
  QTest::mouseClick(second->summary(), Qt::LeftButton);
  EXPECT_FALSE(first->isOpen());
  EXPECT_TRUE(second->isOpen());
  EXPECT_EQ(view->openId(), "a2");
  QTest::mouseClick(second->summary(), Qt::LeftButton);
  EXPECT_FALSE(second->isOpen());
  EXPECT_EQ(view->openId(), std::nullopt);
}

// A row's details grow from nothing to their full height over 0.2 s as it opens, and fold
// back away as it closes; a closed row's details leave the layout.
TEST_F(DraftsHistoryViewTest, ARowEasesOpenAndClosedOverAFifthOfASecond) {
  signedIn();
  server.on("GET", historyTarget("as_written")).json(200, historyPage({reviewed("a1")}));
  double now = 100;
  // Animation time now moves only when the test adds to now and ticks. The source refers to a
  // local variable, so it must be taken out again before that variable goes.
  FrameClock::shared().setTimeSource([&now] { return now; });
  QWidget host;
  DraftsHistoryView *view = show(host);
  ASSERT_TRUE(waitForState(view, "rows"));
  DraftsHistoryRow *row = view->rows().at(0);
  // The measure for the end of the test: once folded, the row has to be back at exactly this
  // height.
  const int closedHeight = row->height();
  QTest::mouseClick(row->summary(), Qt::LeftButton);
  ASSERT_TRUE(row->isOpen());
  // The natural height is known as soon as the row opens, while the height in use is still 0
  // because no frame has run since the click.
  const int full = row->detailsNaturalHeight();
  ASSERT_GT(full, 0);
  EXPECT_EQ(row->detailsHeight(), 0);
  // Half-way the details stand part-way; just past 0.2 s they have arrived.
  const auto ease = [&](int end) {
    // Opening starts at 100, so the first tick comes at 100.1, half of the 0.2 s, and the next at
    // 100.21, just past the end. The part-way bounds suit both directions, since growing and
    // folding each pass between 0 and full.
    now += 0.1;
    FrameClock::shared().tick();
    EXPECT_GT(row->detailsHeight(), 0);
    EXPECT_LT(row->detailsHeight(), full);
    now += 0.11;
    FrameClock::shared().tick();
    // Time stands still for this second tick, so the details must hold their end height as well as
    // reach it.
    FrameClock::shared().tick();
    EXPECT_EQ(row->detailsHeight(), end);
    settle();
  };
  ease(full);
  EXPECT_GT(row->height(), closedHeight);
  host.grab().save(
      QDir(QCoreApplication::applicationDirPath()).filePath("drafts-history-open.png"));

  QTest::mouseClick(row->summary(), Qt::LeftButton);
  ASSERT_FALSE(row->isOpen());
  ease(0);
  EXPECT_EQ(row->height(), closedHeight);
  FrameClock::shared().setTimeSource(nullptr);
}

// The role makes the difference here: the row is on the skipped tab and open, yet has no put-back
// button. Opening the chat is still offered and moves the inbox to its inbox section.
TEST_F(DraftsHistoryViewTest, AViewerOnSkippedCannotPutBackButOpensTheChat) {
  signedIn(Role::viewer);
  server.on("GET", historyTarget("skipped"))
      .json(200, historyPage({reviewed("s1", {{"holdReason", "Too pushy"}})}));
  QWidget host;
  DraftsHistoryView *view = show(host);
  view->setTab("skipped");
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"s1"}; }));
  DraftsHistoryRow *row = view->rows().at(0);
  QTest::mouseClick(row->summary(), Qt::LeftButton);
  EXPECT_EQ(row->putBackButton(), nullptr);
  ASSERT_NE(row->openChatButton(), nullptr);
  QTest::mouseClick(row->openChatButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(inbox().section(), InboxSection::inbox);
}

// A draft skipped in this session, put back from the history: the request, the toast, the
// history and the queue loaded again, and the draft waiting on the drafts page once more.
TEST_F(DraftsHistoryViewTest, PutBackBringsASkippedDraftBackToTheQueue) {
  loadQueue({"d1", "d2"});
  drafts().skip();
  // The skip has to be answered and its chain run dry first, so that the put-back acts on a
  // finished skip and not on one still under way.
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/reject"), 1));
  drain();
  ASSERT_TRUE(drafts().gone().contains("d1"));
  server.on("GET", historyTarget("skipped"))
      .json(200, historyPage({reviewed("d1", {{"holdReason", "Too long"}})}));
  QWidget host;
  DraftsHistoryView *view = show(host);
  view->setTab("skipped");
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"d1"}; }));
  clearToasts();
  // The history and the queue load from the same path and differ only in their query. Counting
  // after the history has loaded means the two loads that follow the put-back are measured from
  // here.
  const qsizetype queueLoads = count("GET", draftsPath);
  DraftsHistoryRow *row = view->rows().at(0);
  QTest::mouseClick(row->summary(), Qt::LeftButton);
  ASSERT_NE(row->putBackButton(), nullptr);
  QTest::mouseClick(row->putBackButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/restore"), 1));
  // The history once more, then the queue.
  ASSERT_TRUE(waitUntil([&] { return count("GET", draftsPath) >= queueLoads + 2; }));
  // Gathers the queries of the list loads in the order they came, so the last two show that the
  // history was asked for before the queue.
  QList<QByteArray> lists;
  for (const RecordedRequest &request : server.requests()) {
    if (request.method == "GET" && request.path() == draftsPath) {
      lists << request.query();
    }
  }
  ASSERT_GE(lists.size(), 2);
  EXPECT_TRUE(lists.at(lists.size() - 2).startsWith("status=skipped"));
  EXPECT_TRUE(lists.back().startsWith("status=review"));
  ASSERT_FALSE(shownToasts().isEmpty());
  // The name can be taken from a fresh draft because both are built from the same base JSON with
  // the id d1.
  EXPECT_EQ(shownToasts().back().message,
            reviewedDraft({}).thread.displayName() + " is back on your drafts");
  EXPECT_EQ(shownToasts().back().tone, Toasts::Toast::Tone::success);
  EXPECT_FALSE(drafts().gone().contains("d1"));
  EXPECT_TRUE(visibleIds().contains("d1"));
}

TEST_F(DraftsHistoryViewTest, AFailedPutBackSaysSoAndReloadsNothing) {
  signedIn();
  server.on("GET", historyTarget("skipped")).json(200, historyPage({reviewed("s1")}));
  server.on("POST", draftPath("s1", "/restore")).reply(500);
  QWidget host;
  DraftsHistoryView *view = show(host);
  view->setTab("skipped");
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"s1"}; }));
  clearToasts();
  const qsizetype loads = count("GET", draftsPath);
  // Calls the view directly with the row's item, so the row need not be opened first.
  view->restore(view->rows().at(0)->item());
  ASSERT_TRUE(waitUntil([&] { return !shownToasts().isEmpty(); }));
  EXPECT_EQ(shownToasts().back().tone, Toasts::Toast::Tone::error);
  // Gives a reload time to reach the server if one was started, so that equal counts really mean
  // none was.
  drain();
  EXPECT_EQ(count("GET", draftsPath), loads);
  EXPECT_EQ(ids(view), QStringList{"s1"});
}

// Closed before the answer: the store's part and the toast still happen, and nothing touches
// the view that is gone.
TEST_F(DraftsHistoryViewTest, APutBackAnsweredAfterClosingStillReloadsTheQueue) {
  signedIn();
  server.on("GET", historyTarget("skipped")).json(200, historyPage({reviewed("s1")}));
  // Held so that the view can be destroyed between the request and its answer.
  server.on("POST", draftPath("s1", "/restore")).json(200, reviewJson("s1")).hold();
  server.on("GET", draftsPath + "?status=review&limit=100").json(200, queueJson({"s1"}));
  server.on("GET", trainingPath).json(200, trainingJson());
  // Kept by pointer so that reset() can destroy it mid-test. The view goes with it and must not be
  // used after that.
  auto host = std::make_unique<QWidget>();
  DraftsHistoryView *view = show(*host);
  view->setTab("skipped");
  ASSERT_TRUE(waitUntil([&] { return ids(view) == QStringList{"s1"}; }));
  clearToasts();
  view->restore(view->rows().at(0)->item());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The baseline once the restore is waiting at the server. Exactly one more load may follow, the
  // queue's; with the view still open there would be a second for the history.
  const qsizetype historyLoads = count("GET", draftsPath);
  host.reset();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !shownToasts().isEmpty(); }));
  EXPECT_EQ(shownToasts().back().tone, Toasts::Toast::Tone::success);
  ASSERT_TRUE(waitUntil([&] { return count("GET", draftsPath) == historyLoads + 1; }));
  drain();
  EXPECT_EQ(count("GET", draftsPath), historyLoads + 1);
  const auto queueLoad = std::ranges::find_if(server.requests(), [](const RecordedRequest &r) {
    return r.target.contains("status=review");
  });
  EXPECT_NE(queueLoad, server.requests().end());
}

// The inbox page shows the history in the drafts section while it is open, made anew each
// time; "Back to drafts" returns to the queue.
TEST_F(DraftsHistoryViewTest, TheInboxPageOpensAndClosesTheHistory) {
  loadQueue({"d1"});
  server.on("GET", historyTarget("as_written")).json(200, historyPage({reviewed("a1")}));
  server.on("GET", historyTarget("edited")).json(200, historyPage({}));
  InboxPage page(&inbox(), model.get());
  page.resize(1200, 800);
  page.show();
  inbox().setSection(InboxSection::drafts);
  settle();
  ASSERT_NE(page.draftsView(), nullptr);
  // The history view does not exist until it is asked for.
  EXPECT_EQ(page.draftsHistoryView(), nullptr);
  page.openHistory();
  DraftsHistoryView *first = page.draftsHistoryView();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(page.draftsHistory());
  ASSERT_TRUE(waitForState(first, "rows"));
  // The queue's view is hidden and not destroyed, and is shown again once the history closes.
  EXPECT_FALSE(page.draftsView()->isVisible());
  // Moves off the opening tab on purpose, so that as_written on the second opening proves a new
  // view and not one kept from before.
  first->setTab("edited");
  QTest::mouseClick(first->backButton(), Qt::LeftButton);
  // The page lets go of its history view here, so first is not used again.
  settle();
  EXPECT_FALSE(page.draftsHistory());
  EXPECT_EQ(page.draftsHistoryView(), nullptr);
  EXPECT_TRUE(page.draftsView()->isVisible());
  page.openHistory();
  ASSERT_NE(page.draftsHistoryView(), nullptr);
  EXPECT_EQ(page.draftsHistoryView()->tab(), "as_written");
  EXPECT_EQ(page.draftsHistoryView()->openId(), std::nullopt);
}

} // namespace draftshistoryviewtest
} // namespace vto::test
