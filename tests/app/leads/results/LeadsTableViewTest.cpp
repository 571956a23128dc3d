/*
 * Drives the leads results table in a real MainWindow against a scripted server, once in the light
 * and once in the dark scheme. The fixture pins the theme, locale and time, then open() loads a
 * page of seeded rows into the store and builds the window around the table and its columns menu.
 * Time comes from two hand-moved sources: `clock` for waits such as resting on a row, and `now`
 * for animation frames, stepped by settle(). Tests point and click at rectangles the table
 * reports, then check the store, the requests the server recorded and grabbed pixels. Several also
 * save a picture for each scheme.
 */
#include "leads/LeadsFixture.h"

#include "leads/results/ColumnsMenu.h"
#include "leads/results/LeadsTable.h"

#include "leads/LeadsPage.h"
#include "leads/results/LeadsSearchBody.h"
#include "shell/MainShell.h"
#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/Lead.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/ToastPill.h"
#include "overlays/host/ToastStack.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/CompanyLogoAsks.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/TileList.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

namespace vto::test {

namespace leadstableviewtest {

using namespace std::chrono_literals;

// Fills the ground behind the table with the page colour. The colour is resolved on each paint for
// this widget, so it follows the scheme under test.
class LeadsTableViewBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Encodes a one-colour square as PNG in memory, to serve as a logo reply's body. The buffer writes
// straight into `bytes`, which is why the array is declared first and returned at the end.
QByteArray squarePng(QColor color) {
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Rows with people, companies and hosts; every third row is locked, the fourth has no company.
QJsonObject peoplePage(int count, std::optional<QString> next = std::nullopt) {
  // The lists are read modulo their length, so they repeat after six rows: row 7 is "Grace Row7"
  // at Globex. Ids and last names carry the row number and stay unique within a page.
  const QStringList first{"Ada", "Grace", "Alan", "Edsger", "Barbara", "Donald"};
  const QStringList companies{"Acme", "Globex", "Initech", "", "Umbrella", "Acme"};
  const QStringList hosts{"acme.test",  "globex.test",   "initech.test",
                          "hooli.test", "umbrella.test", "acme.test"};
  QJsonArray items;
  for (int i = 0; i < count; ++i) {
    QJsonObject row = leadJson(QStringLiteral("p%1").arg(i));
    row.insert("firstName", first[i % first.size()]);
    row.insert("lastName", QStringLiteral("Row%1").arg(i));
    row.insert("fullName", first[i % first.size()] + QStringLiteral(" Row%1").arg(i));
    row.insert("title", i % 2 ? "Head of Engineering" : "Chief Technology Officer");
    // The key is left out for an empty company, not sent as an empty string. This happens at index
    // 3, and again at 9 on a page of twelve.
    if (!companies[i % companies.size()].isEmpty()) {
      row.insert("company", companies[i % companies.size()]);
    }
    row.insert("website", "https://www." + hosts[i % hosts.size()] + "/about");
    row.insert("city", "London");
    row.insert("country", "United Kingdom");
    // Locks indexes 2, 5, 8 and so on. The tests below count on "p2" being locked.
    row.insert("locked", i % 3 == 2);
    items.append(row);
  }
  // The total is a fixed 1000 whatever the number of items, so a page of four rows still belongs
  // to a long result.
  QJsonObject page{{"items", items}, {"count", QJsonObject{{"value", 1000}, {"exact", true}}}};
  // Without a cursor the key is absent, which marks the last page; the tests that need no further
  // page call this with a count only.
  if (next) {
    page.insert("nextCursor", *next);
  }
  return page;
}

// Holds the state the tests share. The parameter is the colour scheme, so each test body runs once
// per scheme with a fresh window and fresh clocks.
class LeadsTableViewTest : public LeadsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    LeadsFixture::SetUp();
    // The lambda captures this fixture while the frame clock is shared by the whole process, so
    // TearDown() has to clear it before the fixture is destroyed.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // Without motion, changes show at once and the pictures don't catch a half-finished fade. The
    // fade test turns motion back on for itself.
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed locale, time zone and moment (2 March 2026, 09:00 UTC) keep formatted text the same
    // on any machine and day.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }
  void TearDown() override {
    // The window goes first: its widgets hold pointers to the model, the store and the results,
    // which belong to the base fixture torn down below.
    window.reset();
    // An opener set by a test captures that test's local variables, so it must not outlive the
    // test. TearDown() also runs when an ASSERT ended the body early.
    ExternalLink::setOpener(nullptr);
    LeadsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // `failMore`: every next page fails.
  void open(const QJsonObject &page = peoplePage(12, QStringLiteral("c1")), bool failMore = false) {
    // The order matters: the replies must be in place before load() sends its requests, and the
    // results need a first page before the table is built over them.
    signedIn();
    serveAll();
    // The page is captured by value because the server keeps this handler after open() returns.
    // Requests with a cursor get the same page as the first one, or status 500 and an empty object
    // when `failMore` is set.
    server.on("GET", leadsPath).respond([page, failMore](const RecordedRequest &request) {
      ScriptedReply reply;
      reply.status = failMore && request.query().contains("cursor") ? 500 : 200;
      reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
      reply.body = reply.status == 200 ? QJsonDocument(page).toJson() : QByteArray("{}");
      return reply;
    });
    // Logos are missing by default. A test that wants some registers their full paths before
    // calling open(), and relies on those still winning over this prefix.
    server.on("GET", workspacePath + "/logos/").reply(404);
    finish(store().load());
    ASSERT_TRUE(results().page().value());
    // The app model applies the stored appearance when it starts; the test's scheme wins.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new LeadsTableViewBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 16, 24, 16);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    menu = new ColumnsMenu(&store(), &results());
    bar->addWidget(menu);
    column->addLayout(bar);
    // The table gets the fixture's `clock`, so its waits pass only when a test advances that
    // clock. Adding the table and the menu to the layouts hands them to `frame`; the fixture's
    // pointers don't own them.
    table = new LeadsTable(&store(), &results(), new QWidget, nullptr, clock);
    column->addWidget(table, 1);
    window->overlayHost()->setContent(frame);
    window->setMinimumSize(QSize(100, 100));
    window->resize(1320, 860);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
  }

  // Brings layout, animation and tiles to rest without waiting in real time. Five rounds let work
  // started by one round finish in the next, and each moves `now` by 1, so a call adds 5 in total.
  // `clock` is left alone, so settling doesn't make a hover or logo wait run out.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      // `table` is null once a test has replaced the window's content, and the tile list may not
      // exist either.
      if (table && table->table()->tileList()) {
        table->table()->tileList()->frame();
      }
    }
    QCoreApplication::processEvents();
  }

  // Writes the window's picture beside the test binary, for example
  // "leads-table-hovered-dark.png". Only the writing is checked; the picture isn't compared with
  // anything. The scheme in the name keeps the two runs from overwriting each other.
  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("leads-table-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  QPoint rowCentre(int row) const { return table->table()->tileList()->rowRect(row).center(); }

  void pointAt(QPoint at) {
    QWidget *viewport = table->table()->rowsViewport();
    // Moves the real cursor too, so code that asks for the cursor position agrees with the events
    // that follow.
    QCursor::setPos(viewport->mapToGlobal(at));
    // The first move lands one pixel off, so the second is a change of position even if the
    // pointer already stood at `at`.
    QTest::mouseMove(viewport, at + QPoint(1, 1));
    QTest::mouseMove(viewport, at);
  }

  void leaveRows() {
    QWidget *viewport = table->table()->rowsViewport();
    // The Leave event is sent directly, so it is handled before sendEvent() returns and doesn't
    // depend on the platform noticing that the pointer left. The move onto the menu then puts the
    // pointer outside the rows.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    QTest::mouseMove(menu, QPoint(2, 2));
    QCoreApplication::processEvents();
  }

  qsizetype recordRequests() const {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [](const RecordedRequest &r) {
                           // Records of the seeded rows are "/leads/p<n>"; pools and totals are
                           // other reads.
                           return r.path().startsWith(leadsPath + "/p") && r.path() != poolsPath;
                         });
  }
  qsizetype logoRequests() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &r) { return r.path().startsWith(workspacePath + "/logos/"); });
  }

  // The frame clock's time. Only settle() moves it, so an animation stands still while a test
  // merely waits for a reply.
  double now = 0;
  std::unique_ptr<MainWindow> window;
  LeadsTable *table = nullptr;
  ColumnsMenu *menu = nullptr;
};

TEST_P(LeadsTableViewTest, RestingOnARowPrefetchesOnlyThatRow) {
  open();
  // The held reply keeps the fetch in flight, so the test can leave the row in the middle of it.
  server.on("GET", leadsPath + "/p3").hold();
  // Three rows at 30 ms add up to the same 90 ms that row 3 gets below. A wait counted across rows
  // instead of afresh for each would already have asked for an earlier row, and the count of 1
  // would fail.
  for (int row = 0; row < 3; ++row) {
    pointAt(rowCentre(row));
    clock.advance(30ms);
  }
  pointAt(rowCentre(3));
  clock.advance(90ms);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(recordRequests(), 1);
  save(QStringLiteral("hovered"));
  // Leaving mid-fetch aborts it; nothing is cached.
  leaveRows();
  EXPECT_FALSE(store().prefetchPending());
  // The late reply is let go only after the abort, to show that it doesn't reach the cache.
  server.releaseAll();
  QCoreApplication::processEvents();
  EXPECT_FALSE(store().cachedDetail(QStringLiteral("p3")));
}

TEST_P(LeadsTableViewTest, LeavingBeforeTheRestSendsNothing) {
  open();
  pointAt(rowCentre(1));
  clock.advance(50ms);
  leaveRows();
  // 50 ms on the row is too short to ask. The further 200 ms would be long enough, so this shows
  // that leaving cancelled the wait.
  clock.advance(200ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(recordRequests(), 0);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_P(LeadsTableViewTest, PiecesAnswerTheirClicksAndOnlyWebLinksOpen) {
  QJsonObject page = peoplePage(4);
  // QJson values are copies, so the changed row has to be put back into the array and the array
  // back into the page.
  QJsonArray items = page["items"].toArray();
  QJsonObject odd = items[1].toObject();
  odd.insert("website", "file:///etc/passwd");
  items[1] = odd;
  page["items"] = items;
  open(page);
  store().toggleColumn(QStringLiteral("website"), QStringLiteral("all"));
  settle();
  QList<QUrl> opened;
  ExternalLink::setOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  QWidget *viewport = table->table()->rowsViewport();
  const auto web = table->table()->pieceRect("p0", "website");
  ASSERT_TRUE(web);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, web->center().toPoint());
  const auto file = table->table()->pieceRect("p1", "website");
  ASSERT_TRUE(file);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, file->center().toPoint());
  // Both links were clicked, but only the https one reaches the opener; the file address in "p1"
  // opens nothing.
  EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://www.acme.test/about")}));

  const auto box = table->table()->pieceRect("p2", "select");
  ASSERT_TRUE(box);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, box->center().toPoint());
  EXPECT_TRUE(results().isSelected(QStringLiteral("p2")));

  QStringList asked;
  QObject::connect(table, &LeadsTable::addToListAsked, table,
                   [&](const QString &id) { asked << id; });
  // The last argument picks a piece by index within the cell: in a locked row's email cell, index
  // 1 is the unlock button. Clicking it asks to add the lead to a list.
  const auto unlock = table->table()->pieceRect("p2", "email", 1);
  ASSERT_TRUE(unlock);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, unlock->center().toPoint());
  EXPECT_EQ(asked, QStringList{"p2"});
  save(QStringLiteral("locked"));
}

// A locked row's "Unlock" is a button to assistive technology, by its own name, and pressing
// it there does what a click does.
TEST_P(LeadsTableViewTest, AssistiveTechnologyReadsUnlockAsANamedButton) {
  open(peoplePage(4));
  settle();
  QAccessibleInterface *rows =
      QAccessible::queryAccessibleInterface(table->table()->rowsViewport());
  ASSERT_NE(rows, nullptr);
  const auto buttonsOf = [&](int index) {
    QList<QAccessibleInterface *> buttons;
    QAccessibleInterface *row = rows->child(index);
    // A missing row gives an empty list, so the size check below fails cleanly where a null
    // pointer would crash.
    for (int i = 0; row != nullptr && i < row->childCount(); ++i) {
      if (row->child(i)->role() == QAccessible::Button) {
        buttons << row->child(i);
      }
    }
    return buttons;
  };
  const QList<QAccessibleInterface *> unlock = buttonsOf(2);
  ASSERT_EQ(unlock.size(), 1);
  EXPECT_EQ(unlock[0]->text(QAccessible::Name), QStringLiteral("Unlock the email and phone"));
  // Not being checkable and having no value tells this button apart from a toggle.
  EXPECT_FALSE(unlock[0]->state().checkable);
  EXPECT_TRUE(unlock[0]->text(QAccessible::Value).isEmpty());
  QStringList asked;
  QObject::connect(table, &LeadsTable::addToListAsked, table,
                   [&](const QString &id) { asked << id; });
  ASSERT_EQ(unlock[0]->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::pressAction()});
  unlock[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(asked, QStringList{"p2"});
}

// A link's label is drawn in the primary colour and underlined only while the pointer is on
// that link.
TEST_P(LeadsTableViewTest, ALinkLightsUpUnderThePointerOnly) {
  open(peoplePage(4));
  store().toggleColumn(QStringLiteral("website"), QStringLiteral("all"));
  settle();
  QWidget *viewport = table->table()->rowsViewport();
  const auto link = table->table()->pieceRect("p0", "website");
  ASSERT_TRUE(link);
  const QColor primary = resolved(Palette::textPrimary, viewport);
  const auto primaryPixels = [&] {
    settle();
    // The link's rectangle may have fractional edges; toAlignedRect() widens it to whole pixels.
    // It stays the rectangle of "p0" throughout, wherever the pointer goes later.
    const QImage image = viewport->grab(link->toAlignedRect()).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Only exact matches count. Blended pixels at the edges of letters differ from the primary
        // colour, so the label at rest gives 0 and any solid stroke or underline gives more.
        count += image.pixelColor(x, y).rgb() == primary.rgb() ? 1 : 0;
      }
    }
    return count;
  };
  EXPECT_EQ(primaryPixels(), 0) << "at rest the label is secondary";
  pointAt(link->center().toPoint());
  EXPECT_GT(primaryPixels(), 0) << "under the pointer it is primary and underlined";
  save(QStringLiteral("link-hover"));
  const auto other = table->table()->pieceRect("p1", "website");
  ASSERT_TRUE(other);
  pointAt(other->center().toPoint());
  EXPECT_EQ(primaryPixels(), 0) << "the pointer moved to another row's link";
  pointAt(rowCentre(0));
  leaveRows();
  EXPECT_EQ(primaryPixels(), 0);
}

TEST_P(LeadsTableViewTest, AFailedPageOffersRetryAndAsksNoMore) {
  open(peoplePage(12, QStringLiteral("c1")), true);
  // The rows fill less than the window: the table asks for the next page by itself.
  ASSERT_TRUE(waitUntil([&] { return results().moreFailed(); }));
  settle();
  EXPECT_TRUE(table->retryButton()->isVisible());
  EXPECT_EQ(table->retryButton()->title(), QStringLiteral("Couldn’t load more. Retry"));
  // Taken after the failure has settled, so a request beyond this number within the next 5 s would
  // be one the table sent by itself.
  const qsizetype asked = count("GET", leadsPath);
  clock.advance(std::chrono::seconds(5));
  settle();
  EXPECT_EQ(count("GET", leadsPath), asked) << "no more pages while failed";
  save(QStringLiteral("retry"));
  QTest::mouseClick(table->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return count("GET", leadsPath) > asked; }));
}

// On the page as the window holds it, beside the sidebar's width: the failed page's toast
// stands in the window's bottom-right corner for its 6 s, and the retry stays clear of it.
TEST_P(LeadsTableViewTest, TheRetryStaysClearOfTheToastOfTheFailedPage) {
  open(peoplePage(12, QStringLiteral("c1")), true);
  auto *shell = new QWidget;
  auto *row = new QHBoxLayout(shell);
  row->setContentsMargins(int(MainShell::sidebarWidth), 0, 0, 0);
  auto *page = new LeadsPage(&store(), model.get());
  row->addWidget(page);
  window->overlayHost()->setContent(shell);
  // The first table has just been replaced as content; with the pointer cleared, settle() no
  // longer reaches for it.
  table = nullptr;
  settle();
  auto *body = qobject_cast<LeadsSearchBody *>(page->body());
  ASSERT_NE(body, nullptr);
  LeadsTable *shown = body->table();
  results().retryMore();
  // Goes on only with a failure on record and no request still running, so the button and toast
  // measured below belong to a finished attempt.
  ASSERT_TRUE(waitUntil([&] { return results().moreFailed() && !results().loadingMore(); }));
  settle();
  ASSERT_TRUE(shown->retryButton()->isVisible());
  ASSERT_FALSE(model->toasts()->toasts().isEmpty());
  const QList<ToastPill *> pills = window->overlayHost()->toastStack()->pills();
  ASSERT_FALSE(pills.isEmpty());
  // Button, table and toasts sit under different parents; their rectangles can be compared only
  // once mapped to the window.
  const auto inWindow = [this](QWidget *widget) {
    return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
  };
  const QRect retry = inWindow(shown->retryButton());
  EXPECT_TRUE(inWindow(shown).contains(retry)) << "it stays on the table";
  for (ToastPill *pill : pills) {
    EXPECT_FALSE(inWindow(pill).intersects(retry));
  }
  // The window shows the button there as it does once the toast has gone.
  const QImage withToast = window->grab().toImage();
  save(QStringLiteral("retry-beside-toast"));
  for (const Toasts::Toast &toast : model->toasts()->toasts()) {
    model->toasts()->dismiss(toast.id);
  }
  settle();
  ASSERT_TRUE(window->overlayHost()->toastStack()->pills().isEmpty());
  const QImage without = window->grab().toImage();
  const double ratio = withToast.devicePixelRatio();
  // Widget rectangles are in logical pixels and the grabbed image in device pixels. At a ratio of
  // 2, a button at (100, 50) sized 200 by 32 becomes (200, 100) sized 400 by 64.
  const QRect area(retry.topLeft() * ratio, retry.size() * ratio);
  // The same area is cut from both pictures, so a button that moved when the toast went would fail
  // here as well as one that was covered.
  EXPECT_EQ(withToast.copy(area), without.copy(area));
}

// The retry button fades in over the rows when a page fails and out again when it is used: a
// picture of what stood there before lies over its place and goes once faded.
TEST_P(LeadsTableViewTest, TheRetryButtonFadesInAndOut) {
  open(peoplePage(12, QStringLiteral("c1")), true);
  // Finds the fading pictures by their traits: visible direct children of the table that let the
  // mouse through and lie exactly over the retry button. QPointer turns null when a picture is
  // deleted, which gone() relies on.
  const auto fades = [&] {
    QList<QPointer<QWidget>> found;
    for (QWidget *child : table->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (child != table->retryButton() && child->isVisible() &&
          child->testAttribute(Qt::WA_TransparentForMouseEvents) &&
          child->geometry() == table->retryButton()->geometry()) {
        found << child;
      }
    }
    return found;
  };
  const auto gone = [&](const QList<QPointer<QWidget>> &pictures) {
    settle();
    // Pictures removed with deleteLater() are not destroyed by processEvents() here, so their
    // deletion is carried out by hand before looking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return std::ranges::all_of(pictures, [](const QPointer<QWidget> &w) { return w.isNull(); });
  };
  // The first next page fails before motion comes back (its button shows at once, on a busy
  // machine too); the next one fails with motion.
  ASSERT_TRUE(waitUntil([&] { return results().moreFailed(); }));
  settle();
  ThemeEnvironment::shared().setReduceMotion(false);
  QTest::mouseClick(table->retryButton(), Qt::LeftButton);
  EXPECT_TRUE(table->retryButton()->isHidden());
  const QList<QPointer<QWidget>> leaving = fades();
  ASSERT_EQ(leaving.size(), 1) << "the button's picture stays over its place as it fades out";
  ASSERT_TRUE(waitUntil([&] { return results().moreFailed(); }));
  EXPECT_TRUE(table->retryButton()->isVisible());
  QList<QPointer<QWidget>> coming = fades();
  // `now` hasn't moved since the click, so the first fade may still be on show. Its picture is
  // taken out, leaving the one that belongs to the button coming in.
  coming.removeAll(leaving[0]);
  ASSERT_EQ(coming.size(), 1) << "the rows' picture lies over the button as it fades in";
  EXPECT_TRUE(gone(leaving));
  EXPECT_TRUE(gone(coming));
  EXPECT_TRUE(table->retryButton()->isVisible());
}

TEST_P(LeadsTableViewTest, RowsOnScreenAskForTheirLogosOncePerHostAfterAWait) {
  server.on("GET", workspacePath + "/logos/acme.test").reply(200, squarePng(QColor("#ff5a36")));
  server.on("GET", workspacePath + "/logos/globex.test").reply(200, squarePng(QColor("#3a7bd5")));
  server.on("GET", workspacePath + "/logos/umbrella.test").reply(200, squarePng(Qt::darkGreen));
  open();
  EXPECT_EQ(logoRequests(), 0);
  save(QStringLiteral("placeholders"));
  clock.advance(CompanyLogoAsks::askAfter);
  // Waits for one logo that arrives and one answered with 404, so both outcomes are in before the
  // requests are counted.
  ASSERT_TRUE(waitUntil([&] {
    return !store().cachedLogo(QStringLiteral("umbrella.test")).isNull() &&
           store().logoMissing(QStringLiteral("initech.test"));
  }));
  settle();
  // acme.test sits in two rows; hooli.test's row has no company, so no tile.
  EXPECT_EQ(logoRequests(), 4);
  // A host that was not asked for is not recorded as missing; only an answer from the server does
  // that.
  EXPECT_FALSE(store().logoMissing(QStringLiteral("hooli.test")));
  save(QStringLiteral("logos"));
}

TEST_P(LeadsTableViewTest, TheColumnsMenuSwitchesColumnsAndStaysOpen) {
  open();
  QTest::mouseClick(menu->button(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(menu->button()->isOpen());
  save(QStringLiteral("menu"));
  // The column is switched in the store, not by a click in the menu, so this shows that the table
  // follows the store's columns.
  store().toggleColumn(QStringLiteral("phone"), QStringLiteral("all"));
  settle();
  EXPECT_TRUE(table->table()->shownColumnIds().contains(QStringLiteral("phone")));
}

// Runs each test under both schemes; scheme() turns the value into the word used in the picture
// names.
INSTANTIATE_TEST_SUITE_P(Schemes, LeadsTableViewTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace leadstableviewtest

} // namespace vto::test
