/*
 * Runs the whole inbox page in a real window against scripted answers, and checks what its column,
 * search field, menus, list and header show. A test signs in, scripts the answers, then calls
 * openPage() and loaded(); after each later change it calls settleFrames(), because layout and row
 * tiles catch up only over several frames. Two times run side by side: `clock` drives waits such
 * as the search pause, while `now` feeds the shared frame clock. The theme, formats, stored
 * settings and overlay hooks are shared by the whole process, so SetUp and TearDown set and
 * restore them around each test.
 */
#include "InboxFixture.h"
#include "support/LookChecks.h"

#include "inbox/ContactPane.h"
#include "inbox/InboxFilters.h"
#include "inbox/InboxPage.h"
#include "inbox/InboxThreadList.h"
#include "inbox/ReadingPane.h"
#include "inbox/ThreadCard.h"
#include "inbox/ThreadView.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "overlays/widgets/ListEndLoader.h"
#include "platform/StandardDefaults.h"
#include "tables/table/TileList.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vto::test {
namespace inboxpagetest {

using namespace std::chrono_literals;

// With no argument the workspace has no labels of its own, and the status menu falls back to the
// built-in ones.
QJsonObject labelsJson(const QJsonArray &items = {}) {
  return {{"items", items}};
}

// Keys in `extra` replace the defaults or join them: {"unread", 48} gives total 3, unread 48,
// drafts 1.
QJsonObject countsJson(const QJsonObject &extra = {}) {
  return merged({{"total", 3}, {"unread", 2}, {"drafts", 1}}, extra);
}

// Builds n entries counted from 1: for n = 2, m1 with 10 threads and m2 with 20. Zero gives an
// empty array, not a missing one.
QJsonArray mailboxCounts(int n) {
  QJsonArray out;
  for (int i = 1; i <= n; ++i) {
    out.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                           {"address", QStringLiteral("box%1@north.io").arg(i)},
                           {"n", i * 10}});
  }
  return out;
}

// Separators become "-", so one comparison checks the order of the entries and their grouping.
QStringList menuIds(const QList<VtoMenuItem> &items) {
  QStringList ids;
  for (const VtoMenuItem &item : items) {
    ids << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.id);
  }
  return ids;
}

// The result points into the caller's list, so it goes stale once that list is reassigned or
// destroyed. It is null for an absent id; the tests dereference it directly, so they look up only
// ids the menu must have.
const VtoMenuItem *itemWithId(const QList<VtoMenuItem> &items, const QString &id) {
  for (const VtoMenuItem &item : items) {
    if (item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

class InboxPageTest : public InboxFixture {
protected:
  // The frame clock reads `now`, so animation time stands still until settleFrames() moves it.
  // Reduced motion is on by default; a test that wants rows to animate turns it off itself.
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed locale and time zone keep expected texts such as "1,234" and "Synced 14:05" the same
    // on every machine.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    // A width stored by an earlier run would otherwise decide the column's starting width.
    StandardDefaults::remove(QLatin1String(InboxPage::widthKey));
    installOverlayHooks();
  }

  // The window goes first: the page inside it was built on the store and model, which the base
  // fixture takes down next. The shared settings follow once no widget is left to react to them.
  void TearDown() override {
    window.reset();
    InboxFixture::TearDown();
    removeOverlayHooks();
    StandardDefaults::remove(QLatin1String(InboxPage::widthKey));
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    // The time source captures this test object, so it has to be dropped before the object is
    // destroyed.
    FrameClock::shared().setTimeSource(nullptr);
  }

  // Neither answer is limited to one use, so later list requests get the same page until a test
  // scripts another for that path.
  void serve(const QJsonObject &page, const QJsonObject &labels = labelsJson()) {
    server.on("GET", threadsPath).json(200, page);
    server.on("GET", labelsPath).json(200, labels);
  }

  // The page in its frame, filling a window of `size`, over the app's overlay host.
  InboxPage *openPage(QSize size = QSize(1320, 860)) {
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // `page` is a plain pointer and owns nothing: the page goes with the window that contains it.
    // Tests that reset `window` early therefore set `page` to null as well.
    page = new InboxPage(&inbox(), model.get());
    column->addWidget(new PageView(QStringLiteral("Inbox"), page->headerActions(), page, false));
    window->overlayHost()->setContent(frame);
    // Lowers the floor to 100 by 100, so that a small test size is not raised to a larger minimum.
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settleFrames();
    return page;
  }

  // Each of the five rounds handles pending events, moves frame time by 1, ticks the shared clock
  // and has the tile list do its frame, since one change may need several rounds to get from a
  // signal through layout to a prepared row. `clock` is left alone, so no search pause or loader
  // hold runs out here. The null check covers tests that have already dropped their page.
  void settleFrames() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      if (page != nullptr) {
        page->threadList()->tileList()->frame();
      }
    }
    // Delivers whatever the last frame posted.
    QCoreApplication::processEvents();
  }

  // Waits for a list value, so it suits only a first load that succeeds; a failed one leaves an
  // error and no value. A failing ASSERT ends this helper but not the test that called it.
  void loaded() {
    ASSERT_TRUE(waitUntil([&] { return inbox().threads().value() != nullptr; }));
    settleFrames();
  }

  // Writes inbox-<state>.png beside the test program. Only the writing is checked, not the
  // picture, and two saves under one state would overwrite each other.
  void save(const QString &state) {
    settleFrames();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("inbox-%1.png").arg(state))));
  }

  // Types `text` one key at a time, `gap` apart on the app's clock.
  void typeSlowly(const QString &text, std::chrono::milliseconds gap) {
    for (const QChar c : text) {
      QTest::keyClicks(page->searchField()->editor(), QString(c));
      // The gap follows the last key too: after "acme" at 100 ms, 100 ms of the pause have already
      // gone by when this returns.
      clock.advance(gap);
      settle();
    }
  }

  // Frame time, read by the lambda set in SetUp; it is separate from `clock`.
  double now = 0;
  std::unique_ptr<MainWindow> window;
  InboxPage *page = nullptr;
};

// --- The column's width -------------------------------------------------------------------------

TEST_F(InboxPageTest, TheColumnWidthFromTheSettingsAndTheHandle) {
  // `stored` is what the settings hold, with nullopt for no entry. Numbers outside 220 to 420 are
  // clamped, so 150 gives 220 and 900 gives 420. Zero, nan and inf count as no usable width and
  // give the default of 320 rather than one of the bounds.
  struct Case {
    const char *name;
    std::optional<QVariant> stored;
    double width;
  };
  const Case cases[] = {
      {"none", std::nullopt, 320},
      {"150", 150.0, 220},
      {"900", 900.0, 420},
      {"0", 0.0, 320},
      {"not a number", QStringLiteral("nan"), 320},
      {"infinite", QStringLiteral("inf"), 320},
      {"within bounds", 250.5, 250.5},
  };
  signedIn();
  serve(pageJson({"t1"}));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      StandardDefaults::setValue(QLatin1String(InboxPage::widthKey), *c.stored);
    } else {
      StandardDefaults::remove(QLatin1String(InboxPage::widthKey));
    }
    // The width has to be right straight after construction, with no window and no layout. The
    // page is built anew for each case because a page already made keeps its width.
    InboxPage made(&inbox(), model.get());
    EXPECT_EQ(made.leadsWidth(), c.width);
  }

  StandardDefaults::remove(QLatin1String(InboxPage::widthKey));
  openPage();
  loaded();
  EXPECT_EQ(page->column()->width(), 320);
  // A drag of 40 points to the right, step by step: stored only when it ends.
  QWidget *handle = page->handle();
  const QPoint start = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 4; ++step) {
    // Built by hand so that the move carries the held button: a move event has no button of its
    // own, and the pressed left one belongs in the set of buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(start) + QPointF(10 * step, 0),
                     handle->mapToGlobal(QPointF(start) + QPointF(10 * step, 0)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    // The handle moves with the column's edge: the next step's point is relative to it.
    EXPECT_TRUE(page->dragging());
  }
  EXPECT_FALSE(StandardDefaults::contains(QLatin1String(InboxPage::widthKey)));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(40, 0));
  EXPECT_FALSE(page->dragging());
  // The last step lies 40 points from the press, so the default 320 becomes 360.
  EXPECT_EQ(page->leadsWidth(), 360);
  EXPECT_EQ(page->column()->width(), 360);
  EXPECT_EQ(StandardDefaults::value(QLatin1String(InboxPage::widthKey)).toDouble(), 360);

  // Both offsets overshoot on purpose: 360 plus 500 stops at 420, and 1000 to the left stops at
  // 220. endDrag() then stores the clamped width, not the raw sum.
  page->dragBy(500);
  EXPECT_EQ(page->leadsWidth(), 420);
  page->dragBy(-1000);
  EXPECT_EQ(page->leadsWidth(), 220);
  page->endDrag();
  EXPECT_EQ(StandardDefaults::value(QLatin1String(InboxPage::widthKey)).toDouble(), 220);

  // The double click puts this page back to 320 but leaves the stored 220 alone, which is why the
  // next page made starts at 220 again.
  QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
  EXPECT_EQ(page->leadsWidth(), 320);
  EXPECT_EQ(StandardDefaults::value(QLatin1String(InboxPage::widthKey)).toDouble(), 220)
      << "a double click stores nothing";
  InboxPage again(&inbox(), model.get());
  EXPECT_EQ(again.leadsWidth(), 220);
}

// --- Search -----------------------------------------------------------------------------------

TEST_F(InboxPageTest, SearchWaitsForAPauseAndSendsTheTextAsTyped) {
  signedIn();
  serve(pageJson({"t1"}));
  openPage();
  loaded();
  // Later counts are compared with this one, so the opening load does not have to be counted in
  // them.
  const qsizetype first = count("GET", threadsPath);

  typeSlowly(QStringLiteral("acme"), 100ms);
  EXPECT_EQ(count("GET", threadsPath), first) << "0.1 s after the last key";
  // 100 ms have passed since the last key, so this makes 340 and the next step 360; the pause runs
  // out between the two. By 340 ms the first key is 640 ms old and still nothing has been sent,
  // which shows that each key starts the pause afresh.
  clock.advance(240ms);
  settle();
  EXPECT_EQ(inbox().filter().query, QString()) << "0.34 s after the last key";
  clock.advance(20ms);
  settle();
  EXPECT_EQ(inbox().filter().query, QStringLiteral("acme"));
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == first + 1; }));
  EXPECT_EQ(requestsTo("GET", threadsPath).constLast().query(), "limit=50&q=acme");
  // Leaves time for a second, late request to show itself if one key had a pause of its own still
  // running.
  clock.advance(2s);
  settle();
  EXPECT_EQ(count("GET", threadsPath), first + 1) << "one filter change for the word";

  // A letter typed and deleted again within the pause changes nothing.
  QTest::keyClicks(page->searchField()->editor(), QStringLiteral("x"));
  clock.advance(100ms);
  QTest::keyClick(page->searchField()->editor(), Qt::Key_Backspace);
  // When the pause ends the field reads "acme" again, equal to the query in the filter, and an
  // equal filter sends no request.
  clock.advance(1s);
  settle();
  EXPECT_EQ(inbox().filter().query, QStringLiteral("acme"));
  EXPECT_EQ(count("GET", threadsPath), first + 1);
}

// The store outlives the page, so it can show whether a search still waiting for its pause reached
// it after the page was destroyed.
TEST_F(InboxPageTest, APauseEndsWithItsPage) {
  signedIn();
  serve(pageJson({"t1"}));
  openPage();
  loaded();
  QTest::keyClicks(page->searchField()->editor(), QStringLiteral("acme"));
  // Destroys the page with four typed letters still waiting; the clock then runs well past the
  // pause.
  window.reset();
  page = nullptr;
  clock.advance(1s);
  settle();
  EXPECT_EQ(inbox().filter().query, QString()) << "nothing touches a page that is gone";
  EXPECT_EQ(count("GET", threadsPath), 1);
}

TEST_F(InboxPageTest, OnlySpacesFindNothingAndClearFiltersResetsAllInOneChange) {
  signedIn();
  serve(pageJson({"t1"}));
  openPage();
  loaded();
  // Tab, label and mailbox are set as well as the search text, so that clearing has four parts to
  // reset.
  ThreadFilter filter;
  filter.tab = ThreadFilter::Tab::unread;
  filter.label = "interested";
  filter.mailbox = "m2";
  inbox().setFilter(filter);
  // From here the list answers with no rows. That brings up the panel with a clear button while a
  // filter is set, and the one without a button once the filter is back to its default.
  server.on("GET", threadsPath).json(200, pageJson({}));
  QTest::keyClicks(page->searchField()->editor(), QStringLiteral("   "));
  clock.advance(400ms);
  settle();
  EXPECT_EQ(inbox().filter().query, QStringLiteral("   ")) << "sent unchanged";
  ASSERT_TRUE(waitUntil([&] {
    return page->threadList()->shows() == InboxThreadList::Shows::empty &&
           inbox().threads().value() && inbox().threads().value()->items.isEmpty();
  }));
  settleFrames();
  ASSERT_NE(page->threadList()->emptyPanel(), nullptr);
  ASSERT_NE(page->threadList()->clearButton(), nullptr);
  EXPECT_TRUE(page->threadList()->clearButton()->isVisible());
  save(QStringLiteral("no-match"));

  // Resetting the four parts one after another would signal, and send a request, for each; the
  // click has to make a single change.
  int changes = 0;
  QObject::connect(&inbox(), &InboxStore::filterChanged, [&] { ++changes; });
  const qsizetype before = count("GET", threadsPath);
  QTest::mouseClick(page->threadList()->clearButton(), Qt::LeftButton);
  // Clearing also empties the search field. A second of clock time lets a pause started by that
  // edit run out, so a second change would be counted here.
  clock.advance(1s);
  settle();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(inbox().filter(), ThreadFilter());
  EXPECT_EQ(page->searchField()->text(), QString());
  EXPECT_EQ(page->query(), QString());
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == before + 1; }));
  settle();
  EXPECT_EQ(count("GET", threadsPath), before + 1);
  ASSERT_TRUE(
      waitUntil([&] { return page->threadList()->shows() == InboxThreadList::Shows::empty; }));
  settleFrames();
  ASSERT_NE(page->threadList()->emptyPanel(), nullptr);
  EXPECT_EQ(page->threadList()->clearButton(), nullptr) << "\"No replies yet\" has no button";
  save(QStringLiteral("no-replies"));
}

// --- Menus and pills ----------------------------------------------------------------------------

TEST_F(InboxPageTest, StatusAndMailboxMenusAndTheUnreadCount) {
  signedIn();
  // Held back so that the status menu can be read while the labels are still on their way.
  server.on("GET", labelsPath).json(200, labelsJson()).hold();
  server.on("GET", threadsPath).json(200, pageJson({"t1"}, std::nullopt)); // no counts at first
  openPage();
  ASSERT_TRUE(waitUntil([&] { return inbox().threads().value() != nullptr; }));
  settleFrames();

  // Before the labels arrive: the built-in ones, and no hints without counts.
  QList<VtoMenuItem> items = page->statusSelect()->items().value<QList<VtoMenuItem>>();
  // Order of the menu: all, drafts, a separator, the built-in labels, a separator, none. The
  // middle part comes from builtIn(), so a label added there needs no change here.
  QStringList expected{"all", "drafts", "-"};
  for (const ThreadLabel &label : ThreadLabel::builtIn()) {
    expected << label.rawValue;
  }
  expected << "-"
           << "none";
  EXPECT_EQ(menuIds(items), expected);
  EXPECT_EQ(itemWithId(items, "interested")->label, QStringLiteral("Interested"));
  EXPECT_FALSE(itemWithId(items, "interested")->hint);
  EXPECT_TRUE(itemWithId(items, "all")->checked);
  EXPECT_EQ(page->statusSelect()->value(), QStringLiteral("All statuses"));
  // Index 1 is the unread pill. Without counts it shows no number at all, which is not the same as
  // 0.
  EXPECT_EQ(page->tabPills()->items().at(1).count, std::nullopt) << "no counts, no count";
  EXPECT_FALSE(page->mailboxMenu()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();

  // With fewer than two mailboxes there is nothing to choose between, so the menu stays hidden.
  struct Case {
    const char *name;
    int mailboxes;
    bool shown;
  };
  const Case cases[] = {
      {"no mailbox counts", 0, false}, {"one mailbox", 1, false}, {"two mailboxes", 2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QJsonObject pageWith = pageJson({"t1"});
    pageWith.insert("counts", countsJson({{"byLabel", QJsonObject{{"won", 1234}}},
                                          {"byMailbox", mailboxCounts(c.mailboxes)}}));
    // Puts the page into the store without a request, so the scripted answer from above is not
    // used again.
    holdPage(pageWith);
    settleFrames();
    EXPECT_EQ(page->mailboxMenu()->isVisible(), c.shown);
  }
  // The list read earlier is a copy without hints, so it is read again now that counts are there.
  // 1234 becomes "1,234" through the en_GB locale, and a label without an entry in byLabel gets no
  // hint rather than a 0.
  items = page->statusSelect()->items().value<QList<VtoMenuItem>>();
  EXPECT_EQ(itemWithId(items, "won")->hint, QStringLiteral("1,234"));
  EXPECT_FALSE(itemWithId(items, "interested")->hint) << "no entry in byLabel";
  EXPECT_FALSE(itemWithId(items, "none")->hint);
  EXPECT_EQ(page->tabPills()->items().at(1).count, 2);
  EXPECT_EQ(page->tabPills()->items().at(0).count, std::nullopt);

  // Choosing a status and a mailbox changes only that part of the filter.
  server.on("GET", threadsPath).json(200, [] {
    // This answer names only m1, while the test goes on to choose m2. With one mailbox left the
    // menu would normally hide.
    QJsonObject one = pageJson({"t1"});
    one.insert("counts", countsJson({{"byMailbox", mailboxCounts(1)}}));
    return one;
  }());
  // Runs the entry's action directly, without opening the menu.
  itemWithId(items, "won")->action();
  EXPECT_EQ(inbox().filter().label, QStringLiteral("won"));
  EXPECT_EQ(page->statusSelect()->value(), QStringLiteral("Won"));
  // Built from the counts of the page still held, which lists two mailboxes; the hint of m2 is its
  // n, 2 times 10.
  const QList<VtoMenuItem> boxes = InboxFilters::mailboxItems(&inbox());
  EXPECT_EQ(menuIds(boxes), (QStringList{"any", "m1", "m2"}));
  EXPECT_EQ(boxes.at(2).hint, QStringLiteral("20"));
  boxes.at(2).action();
  EXPECT_EQ(inbox().filter().mailbox, QStringLiteral("m2"));
  EXPECT_EQ(inbox().filter().label, QStringLiteral("won"));
  // The check below means something only once the answer with one mailbox has replaced the one
  // with two.
  ASSERT_TRUE(waitUntil([&] {
    return !inbox().threads().refreshing() && InboxFilters::mailboxes(inbox()).size() == 1;
  }));
  settleFrames();
  EXPECT_TRUE(page->mailboxMenu()->isVisible()) << "kept so that the choice can be cleared";
  EXPECT_EQ(page->statusSelect()->value(), QStringLiteral("Won"));
  // "drafts" and "none" are filter values with words of their own. "c_vip" is in no label list, so
  // its text comes from the key: the prefix goes and the rest is capitalised.
  for (const auto &[label, value] :
       {std::pair{"drafts", "Draft ready"}, std::pair{"none", "No status yet"},
        std::pair{"c_vip", "Vip"}}) {
    ThreadFilter f = inbox().filter();
    f.label = QString::fromLatin1(label);
    inbox().setFilter(f);
    EXPECT_EQ(page->statusSelect()->value(), QString::fromUtf8(value));
  }
}

// 220 is the smallest width the column takes, so it is the tightest fit for three pills. The
// counts grow from one digit to six to show that no length pushes a pill out or into its
// neighbour.
TEST_F(InboxPageTest, AtTheNarrowestColumnEveryPillShowsItsLabelAndCountWholeAndApart) {
  signedIn();
  // Has to be stored before openPage(), because the page takes its width when it is made.
  StandardDefaults::setValue(QLatin1String(InboxPage::widthKey), 220.0);
  serve(pageJson({"t1"}));
  openPage();
  loaded();
  ASSERT_EQ(page->column()->width(), 220);
  const VtoPills *pills = page->tabPills();
  for (const qint64 unread : {qint64(2), qint64(48), qint64(1234), qint64(123456)}) {
    SCOPED_TRACE(unread);
    QJsonObject counted = pageJson({"t1"});
    counted.insert("counts", countsJson({{"unread", unread}}));
    holdPage(counted);
    settleFrames();
    // Stops the test if the new count has not arrived, since the shapes measured below would
    // belong to the old one.
    ASSERT_EQ(pills->items().at(1).count, unread);
    EXPECT_TRUE(laidOut(page->column()));
    EXPECT_TRUE(inside(pills, page->column()));
    // The rectangles as painted, in the coordinates of the pills widget; the checks below compare
    // them with its rect().
    const QList<VtoPills::Drawn> drawn = pills->drawn();
    ASSERT_EQ(drawn.size(), 3);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
      const QString label = pills->items().at(i).label;
      SCOPED_TRACE(label.toStdString());
      EXPECT_TRUE(QRectF(pills->rect()).contains(drawn[i].pill));
      EXPECT_TRUE(drawn[i].pill.contains(drawn[i].label));
      if (drawn[i].count) {
        EXPECT_TRUE(drawn[i].pill.contains(*drawn[i].count));
        EXPECT_GT(drawn[i].count->left(), drawn[i].label.right()) << "touches its label";
      }
      if (i + 1 < drawn.size()) {
        // A pill without a count ends with its label, so the gap to the next label is measured
        // from whichever comes last.
        const QRectF end = drawn[i].count.value_or(drawn[i].label);
        EXPECT_LT(end.right(), drawn[i + 1].label.left()) << "runs into the next label";
      }
    }
  }
  save(QStringLiteral("narrowest"));
}

// --- Paging -------------------------------------------------------------------------------------

TEST_F(InboxPageTest, TheNextPageOnlyWithACursorAndAtOnceWhenTheRowsFit) {
  signedIn();
  serve(pageJson({"t1", "t2"}));
  openPage();
  loaded();
  EXPECT_EQ(page->threadList()->shows(), InboxThreadList::Shows::list);
  EXPECT_EQ(page->threadList()->tileList()->inputs().footerHeight, 0);
  EXPECT_FALSE(page->threadList()->loader()->isVisible());
  // A hand-made report of 240 points of rows in a viewport of 600: the end of the list is in view,
  // so a cursor is all that is lacking for a request.
  TileMove end;
  end.viewport = QSizeF(320, 600);
  end.contentHeight = 240;
  page->threadList()->moved(end);
  settle();
  EXPECT_FALSE(inbox().loadingMore());
  EXPECT_EQ(count("GET", threadsPath), 1) << "no cursor, no request";

  // A first page that fits the viewport asks for the next one on the first report.
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2"}, QStringLiteral("c2")));
  finish(inbox().refresh());
  // Scripted after the refresh has taken its answer, so that this page goes to the request with
  // cursor c2. It carries no cursor itself and so ends the list.
  server.on("GET", threadsPath).json(200, pageJson({"t3"}));
  settleFrames();
  // The footer takes 72 points while there is a cursor and none otherwise, so the loader has room
  // before its request starts.
  EXPECT_EQ(page->threadList()->tileList()->inputs().footerHeight, 72);
  // The opening load, the refresh and the next page make three.
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == 3; }));
  EXPECT_TRUE(requestsTo("GET", threadsPath).constLast().query().contains("cursor=c2"));
  EXPECT_TRUE(inbox().loadingMore());
  save(QStringLiteral("loading-more"));
  // The new row can be held back while the loader shows. That hold runs on the app's clock, so the
  // clock must move before the row can join.
  clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return listIds().size() == 3; }));
  settleFrames();
  EXPECT_EQ(page->threadList()->tileList()->inputs().footerHeight, 0);
}

// --- Requests from elsewhere, the header --------------------------------------------------------

TEST_F(InboxPageTest, ANotificationOpensItsThreadInTheInboxSection) {
  signedIn();
  serve(pageJson({"t1", "t2"}));
  server.on("GET", threadPath("t2")).json(200, detailJson("t2"));
  server.on("PATCH", threadPath("t2")).json(200, threadJson("t2"));
  // Starts in another section, so that opening the thread has to switch back to the inbox.
  inbox().setSection(InboxSection::drafts);
  openPage();
  loaded();
  EXPECT_FALSE(page->checkButton()->isVisible()) << "only in the inbox section";
  EXPECT_EQ(page->sectionSwitch()->selection().toString(), QStringLiteral("drafts"));
  // With the page on screen the request is handled within this call: the section, the open thread
  // and the emptied request are checked with no wait in between.
  model->router()->setInboxThread(QStringLiteral("t2"));
  EXPECT_EQ(inbox().section(), InboxSection::inbox);
  EXPECT_EQ(inbox().openId(), QStringLiteral("t2"));
  EXPECT_EQ(model->router()->inboxThread(), std::nullopt);
  EXPECT_TRUE(page->checkButton()->isVisible());
  settleFrames();
  // Card 1 is the second row, t2.
  EXPECT_TRUE(page->threadList()->card(1)->selected());

  inbox().setSection(InboxSection::settings);
  EXPECT_FALSE(page->checkButton()->isVisible());
  // A request made before the page appears is taken once the first load ends.
  window.reset();
  page = nullptr;
  // No page exists now, so the router keeps the request until the page opened next takes it.
  model->router()->setInboxThread(QStringLiteral("t1"));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return !model->router()->inboxThread(); }));
  EXPECT_EQ(inbox().openId(), QStringLiteral("t1"));
  // The section was left at settings, so taking the request has to change it too.
  EXPECT_EQ(inbox().section(), InboxSection::inbox);
}

// Follows the status line and the check button through a first load that fails, a retry and a mail
// check. Answers are held wherever a passing state has to be seen before it is gone.
TEST_F(InboxPageTest, CheckMailNowAndTheStatusLine) {
  signedIn();
  server.on("GET", labelsPath).json(200, labelsJson());
  server.on("GET", threadsPath).reply(500).hold().once();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settleFrames();
  EXPECT_EQ(page->statusText(), QStringLiteral("Importing")) << "the first load counts";
  EXPECT_EQ(page->threadList()->shows(), InboxThreadList::Shows::skeletons);
  save(QStringLiteral("skeletons"));

  // Set before the release, because the sync time is taken when the refresh ends.
  clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5), QTimeZone::utc()));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return inbox().threads().error().has_value(); }));
  settleFrames();
  EXPECT_EQ(page->threadList()->shows(), InboxThreadList::Shows::error);
  ASSERT_NE(page->threadList()->errorPanel(), nullptr);
  EXPECT_EQ(page->statusText(), QStringLiteral("Synced 14:05")) << "a failed refresh too";
  save(QStringLiteral("error"));

  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  // Stands in for a click on the panel's retry button.
  emit page->threadList()->errorPanel()->retry();
  ASSERT_TRUE(
      waitUntil([&] { return page->threadList()->shows() == InboxThreadList::Shows::list; }));

  // Starting the check answers with a job id, and that job is then asked for until it reports
  // "done". Holding the first answer keeps the button in its loading state long enough to check.
  server.on("POST", pollPath).json(202, QJsonObject{{"jobId", "j1"}}).hold();
  server.on("GET", jobPath("j1")).json(200, jobJson("done"));
  QTest::mouseClick(page->checkButton(), Qt::LeftButton);
  EXPECT_TRUE(inbox().polling());
  EXPECT_EQ(page->checkButton()->title(), QStringLiteral("Checking…"));
  EXPECT_TRUE(page->checkButton()->isLoading());
  EXPECT_EQ(page->statusText(), QStringLiteral("Importing"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  runJobPolls("j1", [&] { return !inbox().polling(); });
  // Waits for the list as well as the job, so that no refresh still under way slips into the count
  // taken as `before` below.
  ASSERT_TRUE(waitUntil([&] { return !inbox().polling() && !inbox().threads().refreshing(); }));
  EXPECT_EQ(page->checkButton()->title(), QStringLiteral("Check mail now"));
  EXPECT_FALSE(page->checkButton()->isLoading());

  EXPECT_FALSE(page->newRepliesButton()->isVisible());
  model->session()->noteNewMail();
  EXPECT_TRUE(page->newRepliesButton()->isVisible());
  save(QStringLiteral("new-replies"));
  // The click sends one list request. The end of that refresh clears the new-mail flag, and the
  // button hides with it.
  const qsizetype before = count("GET", threadsPath);
  QTest::mouseClick(page->newRepliesButton(), Qt::LeftButton);
  ASSERT_TRUE(
      waitUntil([&] { return count("GET", threadsPath) == before + 1 && !inbox().newMail(); }));
  EXPECT_FALSE(page->newRepliesButton()->isVisible());
}

// The third text of the status line: no load runs, so it does not say "Importing", and no refresh
// has ended, so there is no sync time to show.
TEST_F(InboxPageTest, LoadingTextBeforeAnyRefreshEnds) {
  signedIn();
  InboxPage made(&inbox(), model.get());
  EXPECT_EQ(made.statusText(), QStringLiteral("Loading…"));
}

// --- Rows in the list ---------------------------------------------------------------------------

TEST_F(InboxPageTest, RowsOpenTheirThreadAndAnEqualRowIsNotPreparedAgain) {
  signedIn();
  serve(pageJson({"t1", "t2", "t3"}));
  server.on("GET", threadPath("t2")).json(200, detailJson("t2"));
  server.on("PATCH", threadPath("t2")).json(200, threadJson("t2"));
  openPage();
  loaded();
  TileList *tiles = page->threadList()->tileList();
  ASSERT_NE(tiles->rowPaint(0), nullptr);
  // The addresses serve as identity: a row that is prepared again gets another tile.
  const TilePaint *first = tiles->rowPaint(0);
  const TilePaint *third = tiles->rowPaint(2);

  // The rows are buttons by name; a press is the row's click.
  EXPECT_EQ(page->threadList()->accessibleRowName(0), QStringLiteral("t1@contact.io, no status"));
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list.
  const QRect second = tiles->rowRect(1);
  QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(inbox().openId(), QStringLiteral("t2"));
  settleFrames();
  EXPECT_EQ(tiles->rowPaint(0), first) << "unchanged row, same tile";
  EXPECT_EQ(tiles->rowPaint(2), third);

  // A refresh in which one row's unread flag changed prepares that row alone.
  server.on("GET", threadsPath).json(200, [] {
    QJsonObject p = pageJson({"t1", "t2", "t3"});
    // Qt's JSON values are copies, so the changed row has to be put back into the array and the
    // array back into the page.
    QJsonArray items = p.value("items").toArray();
    QJsonObject t3 = items[2].toObject();
    t3.insert("unread", true);
    items[2] = t3;
    p.insert("items", items);
    return p;
  }());
  finish(inbox().refresh());
  settleFrames();
  EXPECT_EQ(tiles->rowPaint(0), first);
  // `third` is only compared, not read: its tile may be gone by now.
  EXPECT_NE(tiles->rowPaint(2), third);
  EXPECT_TRUE(inbox().threads().value()->items.isDetached())
      << "the list keeps no copy of the rows, so the next page appends in place";
  EXPECT_EQ(page->threadList()->accessibleRowName(2),
            QStringLiteral("t3@contact.io, no status, unread"));
  save(QStringLiteral("list"));
  window->resize(980, 640);
  save(QStringLiteral("list-980"));
}

// The workspace names a built-in label its own way: every place shows that name, whichever
// of the list and the labels arrives first.
TEST_F(InboxPageTest, ALabelsWordsAreTheWorkspacesWhicheverAnswerArrivesFirst) {
  // With motion: the first rows rise in.
  ThemeEnvironment::shared().setReduceMotion(false);
  // Each pass signs in, holds both first answers and lets one through before the other, so either
  // can be the one the page has to do without for a while.
  for (const bool labelsFirst : {true, false}) {
    SCOPED_TRACE(labelsFirst ? "labels first" : "list first");
    signedIn();
    server.on("GET", labelsPath)
        .json(200, labelsJson({QJsonObject{{"key", "not_interested"},
                                           {"name", "Not Interested"},
                                           {"sentiment", "negative"},
                                           {"builtIn", true}}}))
        .hold()
        .once();
    server.on("GET", threadsPath)
        .json(200, pageJson({"t1"}, std::nullopt, {{"label", "not_interested"}}))
        .hold()
        .once();
    server.on("GET", threadPath("t1")).json(200, detailJson("t1", {{"label", "not_interested"}}));
    openPage();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
    // The held answers are in the order their requests arrived.
    qsizetype labelsAt = 0;
    // Finds the place of the labels among the two held answers: 0 if their request came first, 1
    // if the list's did. The requests may arrive in either order, so the place can't be written
    // down as a constant.
    for (const RecordedRequest &request : server.requests()) {
      if (request.path() == threadsPath) {
        labelsAt = 1;
        break;
      }
      if (request.path() == labelsPath) {
        break;
      }
    }
    // The list sits at 1 - labelsAt. If its request arrived first, labelsAt is 1 and the list is
    // at 0.
    server.release(labelsFirst ? labelsAt : 1 - labelsAt);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // Lets the page draw with one answer alone. Without this both could arrive before a frame, and
    // the later one would have nothing to correct.
    settleFrames();
    server.releaseAll();
    ASSERT_TRUE(waitUntil(
        [&] { return inbox().threads().value() != nullptr && !inbox().labels().isEmpty(); }));
    settleFrames();
    inbox().open("t1");
    ASSERT_TRUE(waitUntil([&] { return page->readingPane()->threadView() != nullptr; }));
    settleFrames();
    const QString named = QStringLiteral("Not Interested");
    EXPECT_EQ(page->threadList()->accessibleRowName(0), "t1@contact.io, " + named);
    ContactPane *contact = page->readingPane()->threadView()->contactPane();
    EXPECT_EQ(contact->statusText(), named);
    EXPECT_EQ(itemWithId(contact->statusItems(), "not_interested")->label, named);
    const QList<VtoMenuItem> filters = page->statusSelect()->items().value<QList<VtoMenuItem>>();
    EXPECT_EQ(itemWithId(filters, "not_interested")->label, named);
    // The painted pill: the row drawn now is the one a fresh list would draw.
    const QImage shown = page->threadList()->grab().toImage();
    // An equal row keeps its tile, so the row is turned unread and back to have it prepared again.
    // If the earlier tile still had old words or colours, the two pictures would differ.
    holdPage(pageJson({"t1"}, std::nullopt, {{"label", "not_interested"}, {"unread", true}}));
    settleFrames();
    holdPage(pageJson({"t1"}, std::nullopt, {{"label", "not_interested"}}));
    settleFrames();
    EXPECT_EQ(page->threadList()->grab().toImage(), shown);
    // The next pass builds its own window, and settleFrames() must not reach for the page that
    // goes with this one.
    window.reset();
    page = nullptr;
  }
}

} // namespace inboxpagetest
} // namespace vto::test
