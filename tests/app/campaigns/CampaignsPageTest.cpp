/*
 * Drives the campaigns page inside a real window against a scripted server, and checks the column
 * definitions on their own at the end. A test signs in, scripts the server's answers, opens the
 * page and waits for the store to hold a value or an error before it looks at widgets. Time is a
 * plain number in the fixture, so layout, frames and animation advance when settle() runs or a
 * test moves the clock by hand. The parameterised tests run once in the light and once in the dark
 * scheme and leave screenshots beside the test binary. The clock, theme and format settings are
 * shared by the whole process, so they are set before a test and put back after it.
 */
#include "CampaignListFixture.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignsPage.h"
#include "campaigns/CampaignsPageStore.h"
#include "campaigns/list/CampaignColumns.h"
#include "campaigns/list/NewCampaignModal.h"
#include "campaigns/list/RenameCampaignModal.h"
#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/ModalLayer.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/TableHeader.h"
#include "tables/table/TablePainters.h"
#include "tables/table/TileList.h"

#include "support/LookChecks.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace vto::test {
namespace campaignspagetest {

// A stand-in for the shell's sidebar: the width the page's columns are fitted against.
class SidebarStandIn final : public QWidget {
public:
  // The width is taken once here, because the signal reports later changes only, and again
  // whenever the router changes.
  explicit SidebarStandIn(Router *router) : router_(router) {
    connect(router, &Router::changed, this, [this] { fit(); });
    fit();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfaceSidebar, this));
  }

private:
  // The page gets what this leaves of the window: at 1100 wide that is 1100 - 260 = 840 with the
  // sidebar open and 1100 - 72 = 1028 with it collapsed. The width is fixed, so the layout cannot
  // squeeze it in favour of the page.
  void fit() { setFixedWidth(router_->collapsed() ? 72 : 260); }
  Router *router_;
};

class PageBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Many expected texts and counts below are worked out from these numbers, so a change here reaches
// several tests. c4 has more leads done than it has leads, c3 has none at all, and c5 has a status
// without a pill of its own in the toolbar.
QJsonArray gallery() {
  return {
      summaryJson("c1", "Q3 \u2013 Dentists (US)", "running",
                  {{"leads", 1240},
                   {"done", 310},
                   {"sent", 2480},
                   {"replied", 96},
                   {"positive", 31},
                   {"bounced", 12},
                   {"launchedAt", "2026-02-12T10:00:00Z"},
                   {"tags", QJsonArray{"dentists", "us"}}}),
      summaryJson("c2", "Roofers in Texas, follow-up", "paused",
                  {{"steps", 1},
                   {"senders", 1},
                   {"leads", 8},
                   {"done", 3},
                   {"sent", 12},
                   {"replied", 1},
                   {"positive", 0},
                   {"bounced", 1},
                   {"launchedAt", "2026-01-20T10:00:00Z"},
                   {"tags", QJsonArray{"roofers"}}}),
      summaryJson("c3", "Insurance owners, US, October", "draft",
                  {{"leads", 0}, {"done", 0}, {"sent", 0}, {"replied", 0}}),
      summaryJson("c4", "Bakeries UK", "completed",
                  {{"leads", 2},
                   {"done", 3},
                   {"sent", 6},
                   {"replied", 3},
                   {"positive", 2},
                   {"launchedAt", "2025-11-03T10:00:00Z"}}),
      summaryJson("c5", "Law firms", "waiting_review", {{"tags", QJsonArray{"legal"}}}),
  };
}

// Moves the pointer to `pos` in `widget` as the window system would: the cursor goes there and
// the widget hears of the move.
void pointAt(QWidget *widget, QPoint pos) {
  // The cursor is moved as well as the widget told, since tests later compare QCursor::pos() with
  // where a widget has gone.
  QCursor::setPos(widget->mapToGlobal(pos));
  // The detour by one pixel makes the second move a change of position even when the pointer
  // already stood at `pos`.
  QTest::mouseMove(widget, pos + QPoint(1, 1));
  QTest::mouseMove(widget, pos);
  QCoreApplication::processEvents();
}

// a2 carries no "archivedAt", which the sorting test relies on: it is the undated row that has to
// come last in both directions.
QJsonArray archivedGallery() {
  return {
      summaryJson("a1", "Spring promo", "archived",
                  {{"leads", 300}, {"sent", 1200}, {"archivedAt", "2026-02-20T10:00:00Z"}}),
      summaryJson("a2", "Old test", "archived", {{"leads", 4}, {"sent", 0}}),
  };
}

// Holds the window, the page and the test clock for one run. The order within a test is
// signedIn(), then openPage(), which needs the model; server answers may be scripted before or
// after opening, depending on whether the page's own load should meet them.
class CampaignsPageTest : public CampaignListFixture,
                          public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The lambda reads `now` through `this`, so the shared clock must let go of it in TearDown(),
    // before the fixture is destroyed.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // With motion reduced the screenshots show a settled state. The pulse test turns motion back
    // on for itself.
    ThemeEnvironment::shared().setReduceMotion(true);
    // Locale, time zone and the current moment are pinned, so date texts do not depend on the
    // machine or the day the tests run.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window goes before the base fixture is torn down, because it and the page inside it were
    // built on plain pointers to the model and the campaigns store.
    window.reset();
    CampaignListFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    // Drops the lambda that captured this fixture; a later tick would otherwise read a destroyed
    // object.
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // The page in a window of `size`, beside a sidebar, over the app's overlay host.
  CampaignsPage *openPage(QSize size = QSize(1320, 860)) {
    // The app model's appearance setting has spoken by now; the test's scheme wins.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new PageBackground;
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new SidebarStandIn(model->router()));
    // The page is built on the store and the model that signedIn() has prepared, and `page` is a
    // plain pointer into the window's widgets: it is good for as long as that window lives.
    page = new CampaignsPage(&campaigns(), model.get());
    row->addWidget(page, 1);
    window->overlayHost()->setContent(frame);
    // resize() stops at a window's minimum size, so a small minimum is set first to let a test
    // have the size it asks for.
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return page;
  }

  // Runs the event loop and the frame clock in turn, five rounds, so that work posted by one round
  // is dealt with in the next. It moves `now` by 5 in all, which matters to a test that measures
  // animation. It may be called before a page exists, but not while `page` points into a closed
  // window.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      // Either table may have no tile list at this moment, so both are asked for anew in each
      // round.
      if (page && page->liveTable()->tileList()) {
        page->liveTable()->tileList()->frame();
      }
      if (page && page->archivedTable()->tileList()) {
        page->archivedTable()->tileList()->frame();
      }
    }
    // Delivers what the fifth round's frames have posted, which no further round would pick up.
    QCoreApplication::processEvents();
  }

  // Scripts the answer first and then waits for a reload to finish, so the store holds the five
  // campaigns when it returns.
  void loadGallery() {
    serveList(gallery());
    finish(campaigns().reload());
    settle();
  }

  // Settles and then grabs the window, so a caller sees the clock moved by 5 afterwards. The state
  // "list-1320-open" in the dark scheme becomes campaigns-list-1320-open-dark.png; using a state
  // name twice overwrites the first picture. The test checks that the file was written, not what
  // the picture shows.
  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("campaigns-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Looks at the first child of the wanted type and gives null when there is none or it is hidden,
  // so a leftover hidden view does not count as shown. This also makes it usable as a condition to
  // wait for.
  template <typename State> State *emptyView(VtoTableBase *table) const {
    State *found = table->findChild<State *>();
    return found != nullptr && found->isVisible() ? found : nullptr;
  }

  QStringList menuIds(const QList<VtoMenuItem> &items) const {
    QStringList ids;
    for (const VtoMenuItem &item : items) {
      // Separators appear as "-", so one comparison covers both the entries and where the groups
      // are divided.
      ids << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.id);
    }
    return ids;
  }

  // The time the frame clock reads. It moves forward in settle() and where a test adds to it;
  // nothing else advances it.
  double now = 0;
  std::unique_ptr<MainWindow> window;
  // Not owned here and not cleared when the window is reset; openPage() sets it again.
  CampaignsPage *page = nullptr;
};

// The window sizes a user meets: the default, 1100 and the smallest, the sidebar open or
// collapsed; the live columns the page fits to each, and those of them the table shows.
struct WindowSize {
  const char *name;
  QSize size;
  bool collapsed;
  QStringList fitted;
  QStringList shown;
};

// The two lists differ where the table hides columns the page had fitted. At "1100-open" the page
// is 1100 - 260 = 840 wide: six columns are fitted and four are shown. At "980-collapsed" it is
// 980 - 72 = 908 wide, with six fitted and five shown.
std::vector<WindowSize> windowSizes() {
  const QStringList all{"name", "status", "progress", "sent", "replied", "positive", "bounced"};
  const QStringList six = all.first(6);
  // Not simply the first four: "progress" gives way while "sent" and "replied" stay.
  const QStringList four{"name", "status", "sent", "replied"};
  return {
      {"1320-open", {1320, 860}, false, all, all},
      {"1320-collapsed", {1320, 860}, true, all, all},
      {"1100-open", {1100, 860}, false, six, four},
      {"1100-collapsed", {1100, 860}, true, six, six},
      {"980-open", {980, 700}, false, four, four},
      {"980-collapsed", {980, 700}, true, six, {"name", "status", "progress", "sent", "replied"}},
  };
}

TEST_P(CampaignsPageTest, ColumnsFitTheWindowAndTheSidebar) {
  signedIn();
  openPage();
  loadGallery();
  // One window goes through all the sizes, so the columns must also come back: from "980-open" to
  // "980-collapsed" the fitted list grows from four to six again.
  for (const WindowSize &c : windowSizes()) {
    SCOPED_TRACE(c.name);
    model->router()->setCollapsed(c.collapsed);
    window->resize(c.size);
    settle();
    EXPECT_EQ(page->liveColumnIds(), c.fitted);
    // Compares with the fitted columns, not the shown ones; the table is given the page's list and
    // may hide some of it, which the next test checks.
    EXPECT_EQ(int(page->liveTable()->fittedColumns().size()), c.fitted.size());
    save(QStringLiteral("list-%1").arg(c.name));
  }
}

TEST_P(CampaignsPageTest, NothingIsCutOrDrawnOverAtRealSizes) {
  signedIn();
  openPage();
  QJsonArray rows = gallery();
  // Adds a status the gallery does not have, so that its badge is measured against the column as
  // well.
  rows.append(summaryJson("c6", "Florists", "needs_review", {{"tags", QJsonArray{"florists"}}}));
  serveList(rows);
  finish(campaigns().reload());
  settle();
  for (const WindowSize &c : windowSizes()) {
    SCOPED_TRACE(c.name);
    model->router()->setCollapsed(c.collapsed);
    window->resize(c.size);
    settle();
    VtoTable<CampaignSummary> *table = page->liveTable();
    TileList *tiles = table->tileList();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(table->shownColumnIds(), c.shown);
    // A maximum of 0 means the content is no wider than the view, so there is nothing to scroll
    // to.
    EXPECT_EQ(tiles->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";

    // Every title whole, and every cell of a fixed column (badges, counts, progress).
    const ColumnPlan &plan = table->columnPlan();
    // Holds all live columns, from which the loop looks up each fitted one by its id.
    const auto columns = CampaignColumns::live();
    for (int i = 0; i < int(plan.widths.size()); ++i) {
      // The plan's widths run parallel to the page's fitted ids, and a fitted column the table
      // does not show has no width. Skipping it keeps the index `i` in step for the titles and the
      // cells.
      if (plan.widths[size_t(i)] <= 0) {
        continue;
      }
      // The table holds the columns the page fitted to the window.
      const auto column =
          std::ranges::find(columns, page->liveColumnIds()[i], &VtoColumn<CampaignSummary>::id);
      ASSERT_NE(column, columns.end());
      const double title = SortHeader{column->header, false, std::nullopt, false}.naturalWidth();
      // Half a pixel is allowed for rounding between the measured text and the laid out column.
      EXPECT_LE(title, table->header()->titleRect(i).width() + 0.5) << qPrintable(column->id);
      if (!column->width.isFixed()) {
        continue; // the name column takes what is left and cuts long names
      }
      for (int row = 0; row < int(table->rowCount()); ++row) {
        const auto cell = std::dynamic_pointer_cast<const TableCell>(tiles->inputs().cell(row));
        ASSERT_TRUE(cell);
        // What a cell may use is the column's width less the inset on both sides, again with half
        // a pixel for rounding.
        EXPECT_LE(naturalWidth(cell->row().cells[size_t(i)]),
                  plan.widths[size_t(i)] - 2 * TableMetrics::cellInset + 0.5)
            << qPrintable(column->id) << " row " << row;
      }
    }

    // The toolbar with a long tag choice: its controls stand side by side, whole.
    for (const auto &item : page->tagSelect()->items().value<QList<VtoMenuItem>>()) {
      // Picks all five tags, dentists, florists, legal, roofers and us, to give the select its
      // longest text. The entries were read before the first pick, so the loop does not depend on
      // the menu being rebuilt under it.
      item.action();
    }
    settle();
    const QList<QWidget *> bar{page->statusPills(), page->tagSelect(), page->searchField()};
    // The pills must have at least the width they ask for; otherwise they could sit apart from
    // their neighbours and still be cut.
    EXPECT_GE(page->statusPills()->width(), page->statusPills()->sizeHint().width());
    for (int a = 0; a < bar.size(); ++a) {
      // geometry() is relative to a widget's parent, so this check and the one below hold for
      // controls placed directly in the toolbar.
      EXPECT_TRUE(page->toolbar()->rect().contains(bar[a]->geometry())) << a;
      // Starting at a + 1 compares each pair once and never a control with itself: three controls
      // give three pairs.
      for (int b = a + 1; b < bar.size(); ++b) {
        EXPECT_FALSE(bar[a]->geometry().intersects(bar[b]->geometry())) << a << " and " << b;
      }
    }
    save(QStringLiteral("layout-%1").arg(QString::fromLatin1(c.name)));
    // Clears the picks before the next size. With tags still chosen, the untagged rows c3 and c4
    // would be filtered out and their cells would go unmeasured.
    campaigns().setTags({});
    settle();
  }
}

TEST_P(CampaignsPageTest, AWorkspaceWithoutCampaignsInvitesMembersOnly) {
  struct Case {
    Role role;
    bool edit;
  };
  for (const Case &c : {Case{Role::member, true}, Case{Role::viewer, false}}) {
    SCOPED_TRACE(c.role.rawValue.toStdString());
    // The second role needs a fresh model, and the window built on the old one has to go first.
    // Until openPage() sets `page` again it points into the closed window, so settle() and save()
    // must not be called in between.
    window.reset();
    model.reset();
    signedIn(c.role);
    serveList({});
    openPage();
    // An empty list is still a value: this waits for the answer to arrive, not for rows.
    ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
    settle();
    EXPECT_FALSE(page->toolbar()->isVisible());
    auto *empty = emptyView<VtoEmptyState>(page->liveTable());
    ASSERT_NE(empty, nullptr);
    // A viewer gets the same empty view without its button, so the view itself is asserted first
    // and the button compared with the role.
    EXPECT_EQ(empty->action() != nullptr, c.edit);
    EXPECT_EQ(page->newCampaignButton()->isVisible(), c.edit);
    EXPECT_EQ(page->canEdit(), c.edit);
    save(QStringLiteral("empty-") + c.role.rawValue);
  }
}

TEST_P(CampaignsPageTest, AFilterThatMatchesNothingKeepsTheToolbarAndShowAllResetsIt) {
  signedIn();
  serveList({summaryJson("c1", "Dentists", "running", {{"tags", QJsonArray{"us"}}})});
  openPage();
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
  // The status alone hides the row: it is running, while "dent" is found in "Dentists" and "us" is
  // among its tags. All three are set so that the reset has three things to undo.
  campaigns().setFilter(QStringLiteral("paused"));
  campaigns().setQuery(QStringLiteral("dent"));
  campaigns().setTags({QStringLiteral("us")});
  settle();
  EXPECT_TRUE(page->toolbar()->isVisible());
  EXPECT_EQ(page->statusPills()->selection().toString(), "paused");
  EXPECT_EQ(page->searchField()->text(), "dent");
  EXPECT_EQ(page->tagSelect()->value(), "us");
  auto *empty = emptyView<VtoEmptyState>(page->liveTable());
  ASSERT_NE(empty, nullptr);
  save(QStringLiteral("no-match"));
  qobject_cast<VtoButton *>(empty->action())->click();
  EXPECT_EQ(campaigns().filter(), "all");
  EXPECT_EQ(campaigns().query(), "");
  EXPECT_TRUE(campaigns().tags().isEmpty());
  settle();
  // The row is back, which shows that the reset reaches the table as well as the store.
  EXPECT_EQ(page->liveTable()->rowCount(), 1);
}

TEST_P(CampaignsPageTest, TheToolbarCountsStatusesAndTags) {
  signedIn();
  openPage();
  loadGallery();
  const QList<SegmentItem> pills = page->statusPills()->items();
  QStringList shown;
  for (const SegmentItem &pill : pills) {
    // A pill without a count would read -1 and so fail the comparison below.
    shown << QStringLiteral("%1 %2").arg(pill.label).arg(pill.count.value_or(-1));
  }
  // The four statuses add up to 4 while "All" says 5: c5 is waiting for review and counts under
  // "All" alone.
  EXPECT_EQ(shown, (QStringList{"All 5", "Running 1", "Paused 1", "Draft 1", "Completed 1"}));
  EXPECT_TRUE(page->tagSelect()->isVisible());
  EXPECT_EQ(page->tagSelect()->value(), "Tag");
  const auto items = page->tagSelect()->items().value<QList<VtoMenuItem>>();
  // c1 brings dentists and us, c2 roofers and c5 legal. The entries are in alphabetical order, and
  // the indexes used below depend on that.
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0].label, "dentists");
  EXPECT_EQ(items[0].hint, "1");
  EXPECT_TRUE(items[0].keepsOpen);
  items[3].action(); // "us"
  items[1].action(); // "legal"
  // Picked after "us" but named before it: the select's text follows the order of the entries, not
  // of the picks.
  EXPECT_EQ(page->tagSelect()->value(), "legal, us");
  // A row matches with any one of the chosen tags: c1 has "us", c5 has "legal", and none has both.
  EXPECT_EQ(page->liveTable()->rowCount(), 2);
  page->tagSelect()->click();
  settle();
  auto *menus = qobject_cast<MenuLayer *>(window->overlayHost()->layer(OverlayHost::Layer::menus));
  ASSERT_TRUE(menus && menus->panel());
  MenuPanel *panel = menus->panel();
  // A pick keeps the menu open and its tick follows at once.
  panel->pick(panel->entries()[2]); // "roofers"
  ASSERT_TRUE(model->overlays()->menu());
  QStringList ticked;
  // The entries are read from the panel again after the pick, since the list fetched earlier would
  // not show the new tick.
  for (const VtoMenuItem &item : panel->entries()) {
    if (item.checked) {
      ticked << item.id;
    }
  }
  EXPECT_EQ(ticked, (QStringList{"legal", "roofers", "us"}));
  EXPECT_EQ(page->tagSelect()->value(), "legal, roofers, us");
  save(QStringLiteral("tags"));
  model->overlays()->closeMenu();

  QTest::keyClicks(page->searchField()->editor(), "roof");
  // Checked without settling first, so the query has to follow the typing at once.
  EXPECT_EQ(campaigns().query(), "roof");
}

TEST_P(CampaignsPageTest, RowMenusFollowStatusAndRole) {
  signedIn();
  openPage();
  loadGallery();
  // Builds the rows from the gallery itself, so the indexes do not depend on how the table sorts.
  const auto row = [&](int i) { return summary(gallery()[i].toObject()); };
  EXPECT_EQ(menuIds(page->liveMenu(row(0))),
            (QStringList{"rename", "duplicate", "pause", "csv", "link", "-", "delete"}));
  EXPECT_EQ(menuIds(page->liveMenu(row(1))),
            (QStringList{"rename", "duplicate", "resume", "csv", "link", "-", "delete"}));
  // Draft, completed and waiting for review: neither pause nor resume is offered for these.
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(menuIds(page->liveMenu(row(i))),
              (QStringList{"rename", "duplicate", "csv", "link", "-", "delete"}));
  }
  EXPECT_TRUE(page->liveMenu(row(0)).constLast().danger);
  // Given a running campaign on purpose or not, the archive's menu has the same entries: it is the
  // method called that decides, not the row's status.
  EXPECT_EQ(menuIds(page->archivedMenu(row(0))), (QStringList{"restore", "-", "forever"}));

  // The hovered row shows its Actions button, which opens the menu.
  VtoTableBase *table = page->liveTable();
  table->hoverAt(true, 40 + 66 * 0.5);
  // The row's button is looked up after the hover has been worked through; before that the table
  // may not have made it.
  settle();
  auto *button =
      table->actionsWidget() ? table->actionsWidget()->findChild<VtoMenuButton *>() : nullptr;
  ASSERT_NE(button, nullptr);
  button->click();
  settle();
  ASSERT_TRUE(model->overlays()->menu());
  EXPECT_EQ(model->overlays()->menu()->minWidth, 220);
  save(QStringLiteral("row-menu"));
  model->overlays()->closeMenu();
}

TEST_P(CampaignsPageTest, AViewerSeesNoRowMenusInEitherTable) {
  signedIn(Role::viewer);
  serveList(gallery());
  // The archive has its own request, so its answer is scripted separately and must be in place
  // before the archive is shown.
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson(archivedGallery()));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
  settle();
  // The same hover brings up the Actions button for a member in the test above, so finding none
  // here comes from the role and not from missing the row.
  page->liveTable()->hoverAt(true, 40 + 66 * 0.5);
  settle();
  EXPECT_EQ(page->liveTable()->actionsWidget(), nullptr);
  EXPECT_FALSE(page->newCampaignButton()->isVisible());
  save(QStringLiteral("viewer"));
  campaigns().setShowArchived(true);
  ASSERT_TRUE(waitUntil([&] { return campaigns().archived().value() != nullptr; }));
  settle();
  page->archivedTable()->hoverAt(true, 60);
  EXPECT_EQ(page->archivedTable()->actionsWidget(), nullptr);
}

TEST_P(CampaignsPageTest, TheArchiveShowsItsOwnTableAndOpensRowsOnStats) {
  signedIn();
  serveList(gallery());
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson(archivedGallery()));
  openPage();
  page->archiveToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return campaigns().archived().value() != nullptr; }));
  settle();
  EXPECT_EQ(page->title(), "Archived campaigns");
  EXPECT_EQ(page->archiveToggle()->label(), "Back to campaigns");
  EXPECT_TRUE(page->archiveToggle()->isActive());
  EXPECT_FALSE(page->newCampaignButton()->isVisible());
  EXPECT_TRUE(page->archivedTable()->isVisible());
  EXPECT_FALSE(page->liveTable()->isVisible());
  save(QStringLiteral("archived"));

  // Sorted by either date column, the undated row comes last.
  for (const bool ascending : {true, false}) {
    campaigns().setArchivedSort(VtoSort{QStringLiteral("gone"), ascending});
    settle();
    // There are two rows, so index 1 is the last. Plain reversal would bring a2 to the front in
    // one direction; its missing date keeps it at the end in both.
    EXPECT_EQ(page->archivedTable()->rowAt(1).id, "a2");
  }
  // Thirty days on from 20 February: 8 days to the end of a 28-day month and 22 more.
  EXPECT_EQ(CampaignColumns::goesForGood(QStringLiteral("2026-02-20T10:00:00Z")), "22 Mar 2026");
  EXPECT_EQ(CampaignColumns::goesForGood(std::nullopt), "-");
  // A date that cannot be read gives the same dash as no date at all.
  EXPECT_EQ(CampaignColumns::goesForGood(QStringLiteral("soon")), "-");

  page->openArchived(page->archivedTable()->rowAt(0));
  EXPECT_EQ(model->router()->page(), Page::campaigns);
  EXPECT_EQ(model->router()->campaign(), "a1");
  // An archived campaign opens on its figures; a live one on the tab its store holds.
  CampaignsPageStore *stores = CampaignsPageStore::of(*model->session());
  EXPECT_EQ(stores->campaign(QStringLiteral("a1"))->tab(), CampaignTab::stats);
  model->router()->closeCampaign();
  // Puts a tab other than the figures on a campaign not opened so far, so it would show if
  // openLive() changed it. The row passed is an archived one: the method chosen decides about the
  // tab.
  stores->campaign(QStringLiteral("a2"))->setTab(CampaignTab::leads);
  page->openLive(page->archivedTable()->rowAt(1));
  EXPECT_EQ(model->router()->campaign(), "a2");
  EXPECT_EQ(stores->campaign(QStringLiteral("a2"))->tab(), CampaignTab::leads);

  // The new answer for the same path has to be scripted before the archive is shown again.
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson({}));
  model->router()->closeCampaign();
  campaigns().setShowArchived(true);
  // Waits for the empty view rather than for a value, because the earlier list of two rows may
  // still be there as a value.
  ASSERT_TRUE(
      waitUntil([&] { return emptyView<VtoEmptyState>(page->archivedTable()) != nullptr; }));
  save(QStringLiteral("archived-empty"));
  qobject_cast<VtoButton *>(emptyView<VtoEmptyState>(page->archivedTable())->action())->click();
  EXPECT_FALSE(campaigns().showArchived());
  EXPECT_EQ(page->title(), "Campaigns");
}

TEST_P(CampaignsPageTest, TheArchiveToggleTakesItsTooltipAlongWhenItMoves) {
  signedIn();
  serveList(gallery());
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson(archivedGallery()));
  openPage();
  settle();
  VtoIconButton *toggle = page->archiveToggle();
  const QPoint middle = toggle->rect().center();
  pointAt(toggle, middle);
  // Establishes that the tooltip was there before the click, without which its absence later would
  // prove nothing.
  ASSERT_TRUE(model->overlays()->tooltip());
  EXPECT_EQ(model->overlays()->tooltip()->text, "Archive");

  // The click hides "New campaign" beside it: the toggle moves from under the still pointer.
  const QPoint pointer = QCursor::pos();
  QTest::mouseClick(toggle, Qt::LeftButton, {}, middle);
  ASSERT_TRUE(waitUntil([&] { return campaigns().archived().value() != nullptr; }));
  settle();
  // This and the next check are conditions for the one after them: the pointer has stayed put and
  // the button has left it.
  ASSERT_EQ(QCursor::pos(), pointer);
  ASSERT_FALSE(toggle->rect().contains(toggle->mapFromGlobal(pointer)));
  EXPECT_FALSE(model->overlays()->tooltip()) << "\"Back to campaigns\" floats over nothing";
  save(QStringLiteral("archived-after-toggle"));

  // The pointer moves over the header to it: it explains itself where it now stands.
  pointAt(page, page->rect().center());
  // The pointer first goes to the middle of the page and then to the button, so that the button is
  // entered anew. Its centre is taken again, as the new label may have changed its size.
  pointAt(toggle, toggle->rect().center());
  ASSERT_TRUE(model->overlays()->tooltip());
  EXPECT_EQ(model->overlays()->tooltip()->text, "Back to campaigns");
  // The anchor is in the overlay host's coordinates, so it is compared with the button's frame
  // there and shows that the new place is used.
  EXPECT_EQ(model->overlays()->tooltip()->anchor, window->overlayHost()->frameOf(toggle));
}

TEST_P(CampaignsPageTest, TheRunningDotPulsesAndTheProgressExplainsItself) {
  signedIn();
  openPage();
  loadGallery();
  // SetUp() has reduced motion, which would keep the dot still.
  ThemeEnvironment::shared().setReduceMotion(false);
  settle();
  VtoTable<CampaignSummary> *table = page->liveTable();
  TileList *tiles = table->tileList();
  ASSERT_NE(tiles, nullptr);
  EXPECT_TRUE(tiles->isAnimating()) << "the running campaign's dot pulses";
  EXPECT_TRUE(FrameClock::shared().isRunning());

  // Only the running row moves: its dot's ring comes and goes between two frames.
  const auto badge = table->pieceRect("c1", "status");
  ASSERT_TRUE(badge.has_value());
  // Takes the left 24 pixels of the badge, widened to whole pixels, so the two pictures compare
  // the dot and little else.
  const QRect dot = QRectF(badge->left(), badge->top(), 24, badge->height()).toAlignedRect();
  const QImage early = tiles->viewport()->grab(dot).toImage();
  // Moves half a step by hand instead of calling settle(), which would add 5 and run several
  // frames.
  now += 0.5;
  FrameClock::shared().tick();
  QCoreApplication::processEvents();
  EXPECT_NE(tiles->viewport()->grab(dot).toImage(), early);
  // Pieces exist for what has to be followed on its own; a badge that does not move has no
  // rectangle to report.
  EXPECT_FALSE(table->pieceRect("c2", "status").has_value()) << "a paused badge is still";

  // The progress cell explains itself under the pointer.
  const auto progress = table->pieceRect("c2", "progress");
  ASSERT_TRUE(progress.has_value());
  pointAt(tiles->viewport(), progress->center().toPoint());
  ASSERT_TRUE(model->overlays()->tooltip());
  // From c2's numbers in the gallery, 3 done of 8 leads.
  EXPECT_EQ(model->overlays()->tooltip()->text, "3 of 8 leads are through the sequence");
  EXPECT_EQ(model->overlays()->tooltip()->placement, TooltipPlacement::bottom);
  // The cell's rectangle is relative to the viewport, so it is shifted by the viewport's place in
  // the overlay host before the two are compared.
  EXPECT_EQ(model->overlays()->tooltip()->anchor,
            progress->translated(window->overlayHost()->frameOf(tiles->viewport()).topLeft()));
  save(QStringLiteral("progress-tooltip"));
  // Same height, but far to the left of the progress column: leaving the cell sideways within the
  // row is enough to end the tooltip.
  pointAt(tiles->viewport(), QPoint(40, progress->center().toPoint().y()));
  EXPECT_FALSE(model->overlays()->tooltip());

  // With no running row on screen, nothing wakes the window.
  campaigns().setFilter(QStringLiteral("paused"));
  // The filter takes c1, the one running campaign, out of the table.
  settle();
  EXPECT_FALSE(tiles->isAnimating());
  EXPECT_FALSE(tiles->isLinkRunning());
  // Motion is still allowed at this point, so the clock has stopped because nothing on screen
  // needs it. A clock left running would keep waking an idle window.
  EXPECT_FALSE(FrameClock::shared().isRunning());
}

TEST_P(CampaignsPageTest, ALoadFailureShowsTheErrorAndRetries) {
  signedIn();
  server.on("GET", campaignsPath).reply(500);
  openPage();
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().error().has_value(); }));
  settle();
  auto *error = emptyView<VtoErrorState>(page->liveTable());
  ASSERT_NE(error, nullptr);
  save(QStringLiteral("error"));
  // The good answer is scripted before the retry, so the second request meets it.
  serveList(gallery());
  emit error->retry();
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
  settle();
  EXPECT_EQ(page->liveTable()->rowCount(), 5);
  // One request from opening the page and one from the retry; a silent extra attempt would make it
  // 3.
  EXPECT_EQ(count("GET", campaignsPath), 2);
}

TEST_P(CampaignsPageTest, RowsOpenTheirCampaignAndCopyTheirLink) {
  signedIn();
  openPage();
  loadGallery();
  // Starts from the opposite value, so that the 1 below must have been set by opening the row.
  model->router()->setDirection(-1);
  page->openLive(summary(gallery()[1].toObject()));
  EXPECT_EQ(model->router()->direction(), 1);
  EXPECT_EQ(model->router()->campaign(), "c2");

  // The id holds a slash and a space, which would break the address if copied as they are: the
  // slash becomes %2F and the space %20, so the id stays one path segment.
  page->copyLink(summary(summaryJson("c/1 x", "Odd", "draft", {{"number", 12}})));
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            model->environment().origin() + "/w/north/campaigns/c%2F1%20x");
  EXPECT_EQ(toastMessages(), QStringList{"Link copied"});
}

TEST_P(CampaignsPageTest, RowsAreAnnouncedByTheCampaignsNameAndStatus) {
  // What assistive technology reads for a row.
  const auto announced = [](const VtoTableBase *table, int row) {
    // Gives an empty text when the rows or the wanted row have no accessible interface, so a
    // missing row fails as a comparison instead of crashing.
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(table->rowsViewport());
    QAccessibleInterface *named = rows != nullptr ? rows->child(row) : nullptr;
    return named != nullptr ? named->text(QAccessible::Name) : QString();
  };
  signedIn();
  serveList(gallery());
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson(archivedGallery()));
  openPage();
  loadGallery();
  EXPECT_EQ(announced(page->liveTable(), 0), QStringLiteral("Q3 \u2013 Dentists (US), Running"));
  EXPECT_EQ(announced(page->liveTable(), 1), QStringLiteral("Roofers in Texas, follow-up, Paused"));
  page->archiveToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return campaigns().archived().value() != nullptr; }));
  settle();
  // Reads whichever row is first and builds the expected text from it, so this does not rest on
  // the archive's default order.
  const CampaignSummary archived = page->archivedTable()->rowAt(0);
  EXPECT_EQ(announced(page->archivedTable(), 0),
            archived.name + QStringLiteral(", ") + archived.status.label());
  EXPECT_FALSE(announced(page->archivedTable(), 0).contains(archived.id));
}

TEST_P(CampaignsPageTest, APauseFromTheMenuShowsAtOnce) {
  signedIn();
  openPage();
  loadGallery();
  // The server will refuse, but holds its answer back until told, which leaves time to look at the
  // page while the request is under way.
  server.on("POST", campaignPath("c1/pause")).reply(500).hold();
  for (const VtoMenuItem &item : page->liveMenu(summary(gallery()[0].toObject()))) {
    if (item.id == "pause") {
      item.action();
    }
  }
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  // The row already reads paused although no answer has come: the change is shown ahead of the
  // server.
  EXPECT_EQ(page->liveTable()->rowAt(0).status, CampaignStatus::paused);
  save(QStringLiteral("pausing"));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return campaigns().busy().isEmpty(); }));
  // The refusal has arrived by now, so the row must be back to what it was before the click.
  EXPECT_EQ(page->liveTable()->rowAt(0).status, CampaignStatus::running);
}

TEST_P(CampaignsPageTest, ModalsLookRight) {
  signedIn();
  openPage();
  loadGallery();
  RenameCampaignModal::open(summary(gallery()[0].toObject()), &campaigns(), model.get());
  auto *rename = qobject_cast<RenameCampaignModal *>(model->overlays()->modal()->content());
  ASSERT_NE(rename, nullptr);
  // Two spaces, not an empty text: a name of nothing but blanks must be refused too.
  rename->nameField()->setText(QStringLiteral("  "));
  // This is the modal's own save(), which refuses the name and stays open with a message; the call
  // after it is the fixture's and takes the picture.
  rename->save();
  save(QStringLiteral("modal-rename-empty"));
  // Each modal whole over the dimmed page, nothing in it cut, its buttons side by side; the
  // refusal of the empty name shows under the field, inside the panel.
  const auto expectModalShownRight = [&](const char *state, const QList<const QWidget *> &buttons) {
    // Both modals go through the same checks, so the trace tells which one failed.
    SCOPED_TRACE(state);
    EXPECT_TRUE(modalOver(window->overlayHost()));
    EXPECT_TRUE(laidOut(window.get()));
    EXPECT_TRUE(apart(buttons));
  };
  expectModalShownRight("rename", {rename->cancelButton(), rename->renameButton()});
  ASSERT_NE(rename->field()->messageLine(), nullptr);
  EXPECT_TRUE(rename->field()->messageLine()->isVisibleTo(rename));
  EXPECT_TRUE(inside(rename->field()->messageLine(), window->overlayHost()->modalLayer()->panel()));
  EXPECT_TRUE(apart({rename->field()->messageLine(), rename->nameField()}));
  // The second modal is opened on a clean host, so that content() is the new one and not what is
  // left of the first.
  model->overlays()->dismiss();
  settle();
  openNewCampaignModal(model.get());
  save(QStringLiteral("modal-new"));
  auto *created = qobject_cast<NewCampaignModal *>(model->overlays()->modal()->content());
  ASSERT_NE(created, nullptr);
  expectModalShownRight("new", {created->cancelButton(), created->createButton()});
  EXPECT_TRUE(inside(created->nameField(), window->overlayHost()->modalLayer()->panel()));
}

TEST(CampaignColumnsTest, CellTextsCountRatesAndDays) {
  // These tests have no fixture, so the format settings are made here and must be put back at the
  // end.
  Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), {}});
  struct Case {
    const char *name;
    QJsonObject extra;
    QString meta;
    QString progress;
    // Empty stands for a rate that has no base to be taken from, which differs from a rate of 0%.
    std::optional<QString> replied;
    std::optional<QString> bounced;
  };
  // Halves round up: 5 of 8 is 62.5 and reads 63%, 1 of 8 is 12.5 and reads 13%, and 1 of 200 is
  // 0.5 and reads 1%. More done than leads is not capped, so 3 of 2 reads 150%. With no leads
  // there is no reply rate, while 0 bounces of 4 sent is a real 0%. Steps and inboxes left out of
  // a case come from summaryJson().
  const Case cases[] = {
      {"one of each, never launched",
       {{"steps", 1}, {"senders", 1}, {"leads", 8}, {"done", 5}, {"replied", 1}, {"sent", 0}},
       "1 step \u00b7 1 inbox \u00b7 Created 2 Mar",
       "5 of 8 leads \u00b7 63%",
       "13%",
       std::nullopt},
      {"launched, more done than leads",
       {{"steps", 12},
        {"senders", 1000},
        {"leads", 2},
        {"done", 3},
        {"replied", 3},
        {"launchedAt", "2026-02-12T10:00:00Z"},
        {"sent", 200},
        {"bounced", 1}},
       "12 steps \u00b7 1000 inboxes \u00b7 Launched 12 Feb",
       "3 of 2 leads \u00b7 150%",
       "150%",
       "1%"},
      {"no leads",
       {{"leads", 0}, {"replied", 0}, {"sent", 4}, {"bounced", 0}},
       "3 steps \u00b7 2 inboxes \u00b7 Created 2 Mar",
       "No leads yet",
       std::nullopt,
       "0%"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CampaignSummary row = summary(summaryJson("c1", "X", "running", c.extra));
    EXPECT_EQ(CampaignColumns::metaLine(row), c.meta);
    EXPECT_EQ(CampaignColumns::progressText(row), c.progress);
    // The base differs: replies are counted against leads, bounces against messages sent.
    EXPECT_EQ(CampaignColumns::rate(row.replied, row.leads), c.replied);
    EXPECT_EQ(CampaignColumns::rate(row.bounced, row.sent), c.bounced);
  }
  Format::resetEnvironment();
}

// The rows are built out of order, with one unknown status and one campaign without leads, so that
// neither order can come out right by leaving the list as it is.
TEST(CampaignColumnsTest, SortsByStatusOrderAndPutsRowsWithoutLeadsLast) {
  const QList<CampaignSummary> rows{
      summary(summaryJson("a", "A", "odd_one", {{"leads", 0}})),
      summary(summaryJson("b", "B", "completed", {{"leads", 4}, {"done", 1}})),
      summary(summaryJson("c", "C", "running", {{"leads", 2}, {"done", 3}})),
      summary(summaryJson("d", "D", "paused", {{"leads", 4}, {"done", 2}})),
  };
  const auto order = [&](const QString &column, bool ascending) {
    QString ids;
    const auto sorted =
        sortRows(std::optional(rows), CampaignColumns::live(), VtoSort{column, ascending});
    for (const auto &row : *sorted) {
      ids += row.id;
    }
    return ids;
  };
  // Running, paused, completed, then the unknown status. Descending is the plain reverse, so the
  // unknown one comes first there.
  EXPECT_EQ(order("status", true), "cdba");
  EXPECT_EQ(order("status", false), "abdc");
  // The shares are b 1/4, d 2/4 and c 3/2. Row a has no leads and so no share; it stays last in
  // both directions instead of being turned round with the others.
  EXPECT_EQ(order("progress", true), "bdca");
  EXPECT_EQ(order("progress", false), "cdba");
  // A status the app does not know still gets a colour, that of muted text.
  EXPECT_EQ(CampaignColumns::statusColor(CampaignStatus(QStringLiteral("odd_one")))
                .resolved(ColorScheme::light),
            Palette::textMuted.resolved(ColorScheme::light));
}

INSTANTIATE_TEST_SUITE_P(Schemes, CampaignsPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // Ends the test's name with the scheme, in the same words scheme() puts
                           // into the picture's file name, so a failure and its screenshot are
                           // easy to match.
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace campaignspagetest
} // namespace vto::test
