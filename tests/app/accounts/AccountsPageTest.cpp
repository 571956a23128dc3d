/*
 * Drives the accounts page inside a real main window against the test server, then checks two pure
 * cell helpers without any window. A page test signs in, sets the server's answer, opens the page
 * and waits for the store to hold the list; openPage needs the model that signedIn starts. Page
 * tests run once per colour scheme and save screenshots as they go. Time moves by hand through one
 * counter that the shared frame clock reads, so animations and layout come to rest only when
 * settle or a test advances it. Process-wide settings changed in SetUp are put back in TearDown.
 */
#include "AccountsFixture.h"

#include "accounts/AccountColumns.h"
#include "accounts/AccountsPage.h"
#include "accounts/CapacityStrip.h"
#include "core/Router.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "overlays/widgets/RampupStripCard.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/TileList.h"

#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vto::test {
namespace accountspagetest {

// Five accounts chosen so that each rule has a case. The extra keys replace whole default values,
// so m1's warmup object stands in full for the default one. m1's sendLimit of 40 wins over its
// dailyCap of 30, while the others fall back to 30. m5 has the role "pool", which the table and
// the figures leave out, so four rows are expected wherever rows are counted. Changing an entry
// shifts the counts and sums in several tests.
QJsonArray gallery() {
  return {
      mailboxJson(
          "m1", "ada@north.example", "active",
          {{"health", "healthy"},
           {"sendLimit", 40},
           {"campaign", QJsonObject{{"sentToday", 12}}},
           {"sendReady",
            QJsonObject{{"ready", true}, {"mode", "auto"}, {"warmDays", 20}, {"minWarmDays", 14}}},
           {"tags", QJsonArray{"sales", "eu", "q3", "new", "vip"}},
           {"warmup", QJsonObject{{"sentToday", 4},
                                  {"receivedToday", 0},
                                  {"replies7d", 0},
                                  {"placed7d", 10},
                                  {"spam7d", 0},
                                  {"inboxPct7d", 96.5}}}}),
      mailboxJson("m2", "grace@north.example", "verifying",
                  {{"health", "warning"}, {"tags", QJsonArray{"a", "b", "c"}}}),
      mailboxJson("m3", "alan@north.example", "paused",
                  {{"provider", "microsoft"},
                   {"health", "error"},
                   {"pausedReason", "Paused by you"},
                   {"connection", QJsonObject{{"kind", "ms_oauth"}, {"status", "ok"}}},
                   {"warmup", QJsonObject{{"sentToday", 0},
                                          {"receivedToday", 0},
                                          {"replies7d", 0},
                                          {"placed7d", 10},
                                          {"spam7d", 0},
                                          {"inboxPct7d", 0.4}}}}),
      mailboxJson("m4", "kate@mail.north.example", "failed",
                  {{"provider", "smtp_imap"},
                   {"displayName", ""},
                   {"connection", QJsonObject{{"kind", "smtp_imap"},
                                              {"status", "error"},
                                              {"host", "smtp.north.example"}}}}),
      mailboxJson("m5", "warm@north.example", "active", {{"role", "pool"}}),
  };
}

// Paints the page colour behind the content, so that the screenshots show the page on its usual
// surface in the scheme under test.
class PageBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Moves both the system cursor and the widget's mouse events, so code that asks either one sees
// the same place. The first move lands one pixel off, which makes the second a real change of
// position even when the pointer was already at pos.
void pointAt(QWidget *widget, QPoint pos) {
  QCursor::setPos(widget->mapToGlobal(pos));
  QTest::mouseMove(widget, pos + QPoint(1, 1));
  QTest::mouseMove(widget, pos);
  QCoreApplication::processEvents();
}

// The test parameter is the colour scheme, read through GetParam in SetUp, openPage and the
// screenshot names.
class AccountsPageTest : public AccountsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The clock is shared by the whole process and this lambda reads a member of the fixture, so
    // TearDown has to take it out before the fixture dies.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    // Locale, time zone and the current time are pinned, so formatted text does not depend on the
    // machine. The fixed time equals the createdAt that mailboxJson gives.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window and its page were built on raw pointers to the model and its store, so they go
    // before the base fixture's teardown runs.
    window.reset();
    AccountsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // The page in its frame, filling a window of `size`, over the app's overlay host.
  AccountsPage *openPage(QSize size = QSize(1320, 860)) {
    // Set again because signedIn has started the app since SetUp: the page is then built in the
    // test's own scheme whatever the start did.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new PageBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    page = new AccountsPage(&accounts(), model.get());
    column->addWidget(new PageView(QStringLiteral("Accounts"), page->headerActions(), page, false));
    window->overlayHost()->setContent(frame);
    // Qt holds resize() to the minimum size, so a low minimum lets a test ask for a window as
    // small as it likes.
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return page;
  }

  // Lets queued events, the clock and the table's tile list take turns, since one may create work
  // for the next. Each of the five rounds moves the time by 1, so a call adds 5 to it. The last
  // processEvents delivers what the final round posted.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      // Both checks are needed: settle may run before a page is open, or while the table has no
      // tile list.
      if (page && page->table()->tileList()) {
        page->table()->tileList()->frame();
      }
    }
    QCoreApplication::processEvents();
  }

  // Waits for the store, not for the widgets, then settles so that the table catches up. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void loadGallery() {
    serveList(gallery());
    ASSERT_TRUE(waitUntil([&] { return accounts().page().value() != nullptr; }));
    settle();
  }

  // Writes a picture next to the test program, such as accounts-error-dark.png. Only the writing
  // is checked, the picture is compared with nothing. The scheme in the name keeps the two runs of
  // a test from overwriting each other.
  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("accounts-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Gives the table's first child of the wanted type, or null when there is none or it is hidden.
  // A view that exists but is not shown thus counts as absent, which lets waitUntil poll on this.
  template <typename State> State *emptyView() const {
    State *found = page->table()->findChild<State *>();
    return found != nullptr && found->isVisible() ? found : nullptr;
  }

  // Separators become "-", so one comparison covers both the order of the actions and their
  // grouping.
  static QStringList menuIds(const QList<VtoMenuItem> &items) {
    QStringList ids;
    for (const VtoMenuItem &item : items) {
      ids << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.id);
    }
    return ids;
  }

  // The index is a place in gallery(), which matches the table's row for 0 to 3; entry 4 is the
  // pool account and has no row there.
  Mailbox row(int index) const { return mailboxOf(gallery()[index].toObject()); }

  // The vertical middle of a row for hoverAt: rows are 36 apart, so row 2 gives 40 + 72 + 18 =
  // 130.
  double rowY(int index) const { return 40 + 36 * index + 18; }

  double now = 0;
  std::unique_ptr<MainWindow> window;
  // Null until openPage runs, which settle relies on. The window shows it, so it is not to be used
  // after window is reset.
  AccountsPage *page = nullptr;
};

TEST_P(AccountsPageTest, ShowsTheListAtBothWindowSizes) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  EXPECT_TRUE(page->strip()->isVisible());
  EXPECT_TRUE(page->filterRow()->isVisible());
  EXPECT_EQ(page->table()->rowCount(), 4) << "no pool row";
  const QStringList all{"pick",   "email", "name", "status", "provider",
                        "health", "limit", "sent", "rampup", "tags"};
  // The order matters beyond this test: columnPlan().widths is indexed by the same positions, with
  // email at 1, provider at 4 and tags at 9.
  EXPECT_EQ(page->table()->shownColumnIds(), all);
  save(QStringLiteral("1320"));
  window->resize(1700, 860); // the tags column wide enough for three chips and "+2"
  save(QStringLiteral("1700"));
  window->resize(980, 640);
  save(QStringLiteral("980"));
  EXPECT_EQ(page->table()->shownColumnIds(), all) << "no column gives way";
  // A window of 980 is narrower than the 1170 the columns need at the least, so the plan stops
  // shrinking and the surplus width becomes scroll range.
  EXPECT_TRUE(page->table()->columnPlan().atMinimum);
  EXPECT_DOUBLE_EQ(page->table()->contentWidth(), 1170 + AccountColumns::actionsWidth)
      << "the columns at their own widths, scrolling sideways";
  ASSERT_NE(page->table()->tileList(), nullptr);
  EXPECT_GT(page->table()->tileList()->horizontalScrollBar()->maximum(), 0);
}

TEST_P(AccountsPageTest, EveryColumnKeepsItsRuleSoTheTagsGetTheirShare) {
  signedIn();
  const QJsonArray rows{mailboxJson(
      "m1", "a.rather.long.mailbox.name@outreach.north.example", "active",
      {{"displayName", "Alexandra Montgomery-Fairweather"}, {"tags", QJsonArray{"team-a", "eu"}}})};
  serveList(rows);
  openPage(QSize(1340, 860)); // a window of 1600 less the sidebar
  serveList(rows);
  ASSERT_TRUE(waitUntil([&] { return accounts().page().value() != nullptr; }));
  settle();
  const VtoTableBase *table = page->table();
  const ColumnPlan &plan = table->columnPlan();
  ASSERT_EQ(plan.widths.size(), 10U);
  ASSERT_FALSE(plan.atMinimum);
  // What is left after the minimum widths and the actions slot is split evenly between email, name
  // and tags. A surplus of 90, for example, would give each 30 and make email 206 + 30 = 236.
  const double share = (table->contentWidth() - 1170 - AccountColumns::actionsWidth) / 3;
  EXPECT_GT(share, 0);
  EXPECT_DOUBLE_EQ(plan.widths[1], 206 + share) << "email";
  EXPECT_DOUBLE_EQ(plan.widths[2], 86 + share) << "name";
  EXPECT_DOUBLE_EQ(plan.widths[9], 72 + share) << "tags";
  EXPECT_DOUBLE_EQ(plan.widths[4], 156) << "a fixed column keeps its width";
  save(QStringLiteral("long-address"));
}

TEST_P(AccountsPageTest, LoadingEmptyErrorAndNoMatchViews) {
  signedIn();
  // hold keeps the answer back until release, which leaves the page in its loading state for as
  // long as the checks need. once limits the failure to a single request, so the retry can meet
  // another answer.
  server.on("GET", mailboxesPath).reply(500).hold().once();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_TRUE(page->strip()->isVisible()) << "four placeholder cards while loading";
  EXPECT_TRUE(page->strip()->cards().constFirst()->loading());
  EXPECT_FALSE(page->filterRow()->isVisible());
  save(QStringLiteral("loading"));

  server.release();
  ASSERT_TRUE(waitUntil([&] { return emptyView<VtoErrorState>() != nullptr; }));
  EXPECT_FALSE(page->strip()->isVisible());
  save(QStringLiteral("error"));

  // The retry reloads though the first load has started.
  serveList({});
  // Raises the view's own signal instead of clicking, so this checks what the page does on retry,
  // not the button inside the view.
  emit emptyView<VtoErrorState>()->retry();
  ASSERT_TRUE(waitUntil([&] { return emptyView<VtoEmptyState>() != nullptr; }));
  settle();
  EXPECT_FALSE(page->strip()->isVisible());
  EXPECT_FALSE(page->filterRow()->isVisible());
  save(QStringLiteral("empty"));

  serveList(gallery());
  finish(accounts().reload());
  // Only m3 is a Microsoft account, and no account matches "nobody". The store holds rows while
  // the table shows none, which is what tells this view from the empty one.
  accounts().setProvider(QStringLiteral("microsoft"));
  accounts().setQuery(QStringLiteral("nobody"));
  settle();
  auto *noMatch = emptyView<VtoEmptyState>();
  ASSERT_NE(noMatch, nullptr);
  save(QStringLiteral("no-match"));
  auto *showAll = noMatch->findChild<VtoButton *>();
  ASSERT_NE(showAll, nullptr);
  // One click has to clear the status filter, the provider and the query together; any of them
  // left set could keep rows hidden.
  showAll->click();
  settle();
  EXPECT_EQ(accounts().filter(), "all");
  EXPECT_EQ(accounts().provider(), "all");
  EXPECT_EQ(accounts().query(), "");
  EXPECT_EQ(page->table()->rowCount(), 4);
}

TEST_P(AccountsPageTest, FiltersShowTheirChoicesAndCounts) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  EXPECT_EQ(page->statusSelect()->value(), "Status");
  const QList<VtoMenuItem> items = page->statusItems();
  ASSERT_EQ(items.size(), 5);
  EXPECT_FALSE(items[0].hint) << "All has no count";
  // Active counts m1 alone: m5 is active too, but as a pool account it is not counted.
  EXPECT_EQ(items[1].hint, "1");
  EXPECT_EQ(items[2].hint, "1") << "Checking";
  items[3].action();
  EXPECT_EQ(accounts().filter(), "paused");
  EXPECT_EQ(page->statusSelect()->value(), "Paused");
  // The status filter stays on while the provider is set, so both must hold. The paused account m3
  // is Microsoft and the SMTP account m4 has failed, hence no rows.
  page->providerItems()[3].action();
  EXPECT_EQ(page->providerSelect()->value(), "SMTP / IMAP");
  EXPECT_EQ(page->table()->rowCount(), 0);
}

TEST_P(AccountsPageTest, RowActionsFollowTheStatusAndFitTheirSlot) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  // The menu depends on the status: m1 is active and may be verified, m3 is paused and offers
  // resume, and m2 is still verifying, so it offers no second verify.
  EXPECT_EQ(menuIds(page->rowMenu(row(0))), (QStringList{"pause", "verify", "-", "rampup"}));
  EXPECT_EQ(menuIds(page->rowMenu(row(2))), (QStringList{"resume", "-", "rampup"}));
  EXPECT_EQ(menuIds(page->rowMenu(row(1))), (QStringList{"pause", "-", "rampup"}));

  VtoTableBase *table = page->table();
  table->hoverAt(true, rowY(2));
  settle();
  QWidget *actions = table->actionsWidget();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->width(), 76);
  auto *resume = actions->findChild<VtoIconButton *>();
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->label(), "Resume");
  auto *menu = actions->findChild<VtoMenuButton *>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(actions->rect().contains(menu->geometry())) << "the menu box is whole";
  EXPECT_TRUE(actions->rect().contains(resume->geometry()));
  menu->click();
  settle();
  ASSERT_TRUE(model->overlays()->menu());
  EXPECT_EQ(model->overlays()->menu()->minWidth, 180);
  save(QStringLiteral("row-menu"));
  model->overlays()->closeMenu();

  // Open in Rampup goes to the ramp-up page.
  page->rowMenu(row(0)).constLast().action();
  EXPECT_EQ(model->router()->page(), Page::rampup);
}

TEST_P(AccountsPageTest, TheHoveredRowsQuickActionFollowsItsStateAtOnce) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  VtoTableBase *table = page->table();
  // Finds the button afresh on each call, so the test keeps no pointer across a change of state
  // that may replace the widget.
  const auto quick = [&]() -> VtoIconButton * {
    QWidget *actions = table->actionsWidget();
    return actions != nullptr ? actions->findChild<VtoIconButton *>() : nullptr;
  };
  table->hoverAt(true, rowY(0));
  settle();
  ASSERT_NE(quick(), nullptr);
  EXPECT_EQ(quick()->label(), "Pause");

  QJsonObject paused = gallery()[0].toObject();
  paused.insert("status", "paused");
  paused.insert("pausedReason", "Paused by you");
  // The answer to the action and the list served afterwards both say paused. If the list still
  // said active, a reload could undo the change under test.
  server.on("POST", mailboxPath("m1/pause")).json(200, paused);
  QJsonArray after = gallery();
  after[0] = paused;
  serveList(after);
  quick()->click();
  // Waits for the new status and for m1 to leave the busy set, so the button is judged after the
  // action has ended and not halfway through.
  ASSERT_TRUE(waitUntil(
      [&] { return statuses().value("m1") == "paused" && !accounts().busy().contains("m1"); }));
  settle();
  // Without this check a wrong label could come from another row, or from the actions being
  // rebuilt by a new hover.
  ASSERT_EQ(table->pointer().id(), QStringLiteral("m1")) << "the pointer never left the row";
  ASSERT_NE(quick(), nullptr);
  EXPECT_EQ(quick()->label(), "Resume") << "the row is paused: its button resumes it";
  EXPECT_EQ(quick()->iconKey(), QString(Icons::play));
  EXPECT_EQ(quick()->accessibleName(), "Resume");
  save(QStringLiteral("paused-under-the-pointer"));
}

TEST_P(AccountsPageTest, AViewerSeesNoRowActionsAndCannotAdd) {
  signedIn(Role::viewer);
  serveList(gallery());
  openPage();
  loadGallery();
  page->table()->hoverAt(true, rowY(0));
  settle();
  EXPECT_EQ(page->table()->actionsWidget(), nullptr);
  EXPECT_TRUE(page->addButton()->isVisible());
  EXPECT_TRUE(page->archiveButton()->isVisible());
  save(QStringLiteral("viewer"));
  // The button stays visible and clickable for a viewer; the refusal comes as a toast, and no
  // dialog may open behind it.
  page->addButton()->click();
  EXPECT_EQ(toastMessages(), QStringList{"Only members can add accounts."});
  EXPECT_FALSE(model->overlays()->modal());
}

TEST_P(AccountsPageTest, TheVerifyingDotPulsesAndTheStatusExplainsItself) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  // SetUp turned motion off, and the pulse needs it on. TearDown sets the same value again, so
  // nothing has to be restored here.
  ThemeEnvironment::shared().setReduceMotion(false);
  settle();
  VtoTable<Mailbox> *table = page->table();
  TileList *tiles = table->tileList();
  ASSERT_NE(tiles, nullptr);
  EXPECT_TRUE(tiles->isAnimating()) << "the verifying account's dot pulses";
  const auto badge = table->pieceRect("m2", "status");
  ASSERT_TRUE(badge.has_value());
  // Only the left 24 pixels of the badge are compared, so the difference has to come from the
  // dot's end of it. toAlignedRect rounds outwards to whole pixels, which grab needs.
  const QRect dot = QRectF(badge->left(), badge->top(), 24, badge->height()).toAlignedRect();
  const QImage early = tiles->viewport()->grab(dot).toImage();
  // Half a unit of time and one tick move the pulse on without a full settle, so the two pictures
  // are of different moments of the same dot.
  now += 0.5;
  FrameClock::shared().tick();
  QCoreApplication::processEvents();
  EXPECT_NE(tiles->viewport()->grab(dot).toImage(), early);

  // The paused account's badge says why under it.
  const auto paused = table->pieceRect("m3", "status");
  ASSERT_TRUE(paused.has_value());
  pointAt(tiles->viewport(), paused->center().toPoint());
  ASSERT_TRUE(model->overlays()->tooltip());
  EXPECT_EQ(model->overlays()->tooltip()->placement, TooltipPlacement::bottom);
  // The badge's rectangle is in the viewport's coordinates and the tooltip's anchor in the overlay
  // host's, so it is shifted by the viewport's place in the host.
  EXPECT_EQ(model->overlays()->tooltip()->anchor,
            paused->translated(window->overlayHost()->frameOf(tiles->viewport()).topLeft()));
  save(QStringLiteral("status-tooltip"));

  const auto sent = table->pieceRect("m1", "sent");
  ASSERT_TRUE(sent.has_value());
  pointAt(tiles->viewport(), sent->center().toPoint());
  ASSERT_TRUE(model->overlays()->tooltip());
  EXPECT_EQ(model->overlays()->tooltip()->text, "4 warm-up emails today");
}

TEST_P(AccountsPageTest, TheStripLaysItsCardsOutInFullRows) {
  signedIn();
  serveList(gallery());
  openPage();
  loadGallery();
  const QList<RampupStripCard *> cards = page->strip()->cards();
  EXPECT_EQ(cards[1]->value(), "12");
  EXPECT_EQ(cards[1]->of(), "130") << "40 and three caps of 30";
  EXPECT_EQ(cards[2]->detail(), "2 need attention");
  EXPECT_TRUE(cards[2]->danger());
  // Only m1 has a sendReady object that says ready.
  EXPECT_EQ(cards[3]->value(), "1");
  struct Case {
    int width;
    int rows;
  };
  // The strip is built on its own at two widths: at 500 the cards wrap into two rows, at 700 they
  // fit in one.
  for (const Case c : {Case{500, 2}, Case{700, 1}}) {
    SCOPED_TRACE(c.width);
    CapacityStrip strip;
    strip.setFigures(StripFigures::of(accounts().rows()), false);
    strip.resize(c.width, strip.heightForWidth(c.width));
    // The strip is never shown, so its layout has to be run by hand before the cards' positions
    // can be read.
    strip.layout()->activate();
    // Sets drop duplicates: the number of different tops is the number of rows, and a single width
    // means that all columns are equal.
    QSet<int> tops;
    QSet<int> widths;
    for (RampupStripCard *card : strip.cards()) {
      tops.insert(card->y());
      widths.insert(card->width());
    }
    EXPECT_EQ(tops.size(), c.rows);
    EXPECT_EQ(widths.size(), 1) << "equal columns";
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(resolved(Palette::surfacePage, page).rgba());
    // DrawChildren without the window background keeps the colour filled in above visible behind
    // the cards.
    strip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(image.save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("accounts-strip-%1-%2.png").arg(c.width).arg(scheme()))));
  }
}

// Runs every TEST_P above twice and ends each name in "light" or "dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(Schemes, AccountsPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

TEST(AccountCells, InboxShareRoundsHalvesAwayAndRefusesWhatIsNoWholeNumber) {
  struct Case {
    std::optional<double> share;
    std::optional<QString> shown;
  };
  // 96.5 must give 97%, where rounding halves to even would give 96%. NaN and infinity have no
  // whole number, and 1e30 is finite but far beyond a 64-bit integer, so all three show nothing,
  // just like a missing share.
  const Case cases[] = {
      {96.5, "97%"},
      {0.4, "0%"},
      {100, "100%"},
      {std::nullopt, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {1e30, std::nullopt},
  };
  for (const Case &c : cases) {
    Mailbox m;
    m.warmup.inboxPct7d = c.share;
    EXPECT_EQ(AccountColumns::inboxShare(m), c.shown);
  }
}

// The first row has a sendLimit and the second only a dailyCap, so the capacity is 40 + 30 = 70.
TEST(AccountCells, StripFiguresCountAndSumSaturating) {
  QList<Mailbox> rows(2);
  rows[0].sendLimit = 40;
  rows[0].campaign = Mailbox::CampaignToday{12};
  rows[0].status = MailboxStatus::active;
  rows[1].dailyCap = 30;
  rows[1].health = QStringLiteral("healthy");
  // A default SendReady is there but does not say ready, so counting must look at its flag and not
  // just at its presence.
  rows[1].sendReady = Mailbox::SendReady{};
  StripFigures f = StripFigures::of(rows);
  EXPECT_EQ(f.total, 2);
  EXPECT_EQ(f.connected, 1);
  EXPECT_EQ(f.sent, 12);
  EXPECT_EQ(f.capacity, 70);
  EXPECT_EQ(f.healthy, 1);
  EXPECT_EQ(f.ready, 0) << "present but not ready";
  // Adding 40 to the largest qint64 would overflow, which is undefined for signed integers; the
  // sum has to stop at the maximum.
  rows[1].sendLimit = std::numeric_limits<qint64>::max();
  EXPECT_EQ(StripFigures::of(rows).capacity, std::numeric_limits<qint64>::max());
}

} // namespace accountspagetest
} // namespace vto::test
