/*
 * Shows the leads search page and the page of one list, and checks what a user reads, clicks and
 * types there. Tests build the widgets with showPage() or showList(), change the store or a result
 * set, and read text, visibility and selection back from the widgets. hold() puts rows straight
 * into a result set, so totals such as 879 or 123456 need no server answer. The widgets share one
 * model with the router and the overlays, so modals, menus and the palette are closed again before
 * later steps. The fade test also replaces process-wide clock and motion settings and resets them.
 */
#include "LeadUseFixture.h"

#include "leads/LeadsPage.h"
#include "leads/filters/LeadsFilterPanel.h"
#include "leads/lists/LeadListView.h"
#include "leads/results/ChipRow.h"
#include "leads/results/ColumnsMenu.h"
#include "leads/results/LeadsSearchBody.h"
#include "leads/results/LeadsTable.h"
#include "leads/results/SelectHeader.h"
#include "leads/results/SelectionBar.h"
#include "leads/results/SelectionKeys.h"

#include "api/Format.h"
#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/Role.h"
#include "overlays/host/MenuPlacement.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CountUp.h"
#include "shell/MainShell.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace vto::test {
namespace leadspagetest {

// Counts the key presses that reach the widget it watches, past every application filter.
class KeyProbe final : public QObject {
public:
  // The counter belongs to the caller and is written through the pointer, so it has to outlive the
  // probe.
  explicit KeyProbe(qsizetype *reached) : reached_(reached) {}
  // Qt asks the filters on the application before those on the widget, so a key taken by an
  // application filter never gets here and the count stays 0. Returning false passes the key on,
  // so watching does not change what the widget does with it.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      ++*reached_;
    }
    return false;
  }

private:
  qsizetype *reached_;
};

class LeadsPageTest : public LeadUseFixture {
protected:
  // Both widgets hold plain pointers to the store and the model, so they are destroyed before the
  // base tear-down runs.
  void TearDown() override {
    page.reset();
    list.reset();
    LeadUseFixture::TearDown();
  }

  // Replaces the page of an earlier call, so a reference from that call must not be used
  // afterwards.
  LeadsPage &showPage() {
    page = std::make_unique<LeadsPage>(&store(), model.get());
    page->resize(1320, 800);
    page->show();
    return *page;
  }

  // Null when the page shows a body of another type, so the tests assert on the result before
  // using it.
  LeadsSearchBody *searchBody() const { return qobject_cast<LeadsSearchBody *>(page->body()); }

  // A page of `count` leads held by a result set, `rows` of them loaded.
  static void hold(LeadResults &set, int rows, qint64 count, bool exact = true) {
    // The rows are "r0" up to the last one below `rows`, and the page has no cursor. `count` is
    // the total the service claims and may be far above the loaded rows, for example 30 rows of
    // 879.
    set.page().set(
        *LeadSearchPage::fromJson(pageJson(ids("r", 0, rows), std::nullopt, count, exact)));
  }

  // Works for an id that no live list has as well; the view then opens without a name. Like
  // showPage(), it destroys the view of an earlier call.
  LeadListView &showList(const QString &id) {
    list = std::make_unique<LeadListView>(&store(), store().listResults(id), model.get());
    list->resize(1320, 800);
    list->show();
    return *list;
  }

  std::unique_ptr<LeadsPage> page;
  std::unique_ptr<LeadListView> list;
};

// Being ready and having something to save are two conditions. The tooltip speaks about the first,
// which ticks or a filter satisfy; the button is enabled only when there are also leads to save.
TEST_F(LeadsPageTest, SaveAsListFollowsTheTicksAndTheFilters) {
  loadedStore();
  LeadsPage &shown = showPage();
  VtoButton *save = shown.saveButton();
  EXPECT_TRUE(save->isVisible());
  EXPECT_EQ(save->title(), "Save as list");
  EXPECT_FALSE(save->isEnabled()) << "nothing ticked and no filter";
  EXPECT_EQ(TooltipModifier::of(save)->text(), "Tick leads or set a filter first");

  results().toggle("r0", false);
  results().toggle("r1", false);
  results().toggle("r2", false);
  EXPECT_EQ(save->title(), "Save 3 as list");
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(TooltipModifier::of(save)->text().isEmpty());
  shown.saveAsList();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Add to list");
  model->overlays()->close();

  // A filter with an empty page: ready, so no tooltip, but nothing to save.
  results().clearSelection();
  // The edit starts a reload, but the checks follow hold() with no turn of the event loop between
  // them, so the server's 30 rows cannot replace the empty page first.
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("q", QStringLiteral("x")); });
  hold(results(), 0, 0);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(TooltipModifier::of(save)->text().isEmpty());
}

TEST_F(LeadsPageTest, AViewerSeesTheTabsWithoutActions) {
  // The role is part of the seeded session and must be set before signing in. loadedStore() signs
  // in with the default workspace, so its steps are repeated here with this one.
  WorkspaceSummary north = workspace("north");
  north.role = Role::viewer;
  signedIn({north});
  serveAll();
  finish(store().load());
  LeadsPage &shown = showPage();
  EXPECT_FALSE(shown.saveButton()->isVisible());
  // The list actions are judged on their own tab, where the visible history button proves that the
  // tab's controls are on show at all.
  store().setTab(LeadsStore::Tab::lists);
  EXPECT_FALSE(shown.newListButton()->isVisible());
  EXPECT_FALSE(shown.importButton()->isVisible());
  EXPECT_TRUE(shown.importHistoryButton()->isVisible()) << "the history is for every role";
  EXPECT_EQ(shown.tabHint(),
            "Saved lists of leads. Campaigns send to a list. Deleted lists go to Archived.");

  server.on("GET", listsPath).json(200, listPageJson({listJson("a", "Alpha", 1)}));
  // The view takes its name from the store's lists, so they are loaded again with "a" among them
  // before the view opens.
  finish(store().loadListsInto(false));
  LeadListView &view = showList("a");
  EXPECT_EQ(view.shownName(), "Alpha");
  EXPECT_FALSE(view.renameButton()->isVisible());
  // A hidden button is not the whole rule: a direct call to startRename() has to refuse a viewer
  // too.
  view.startRename();
  EXPECT_FALSE(view.isRenaming());
}

TEST_F(LeadsPageTest, TheMatchLineCountsAndNamesOneLead) {
  loadedStore();
  showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->matchText().isEmpty()) << "no filter, no match line";
  EXPECT_FALSE(body->chipRow()->isVisible());

  // The reply is held so that the counting text stays up long enough to be read.
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 30), std::nullopt, 1234)).hold();
  store().editSearch(std::nullopt,
                     [](LeadSearch &s) { s.setValue("q", QStringLiteral("dentist")); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(body->matchText(), "Counting\u2026");
  EXPECT_TRUE(body->chipRow()->isVisible());
  EXPECT_EQ(body->chipRow()->chipIds(), QStringList{"q"});
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !results().page().refreshing(); }));
  settle();
  EXPECT_EQ(body->matchText(), Format::num(1234) + " leads match");

  // The singular is kept for an exact count of 1. An inexact 1 may stand for more, so it takes
  // "About" and the plural.
  const struct {
    qint64 value;
    bool exact;
    const char *text;
  } rows[] = {{1, true, "1 lead match"}, {1, false, "About 1 leads match"}};
  for (const auto &row : rows) {
    hold(results(), 1, row.value, row.exact);
    EXPECT_EQ(body->matchText(), row.text);
  }

  // "Clear filters" takes the chips away and reloads at once.
  const qsizetype before = leadsRequests();
  body->chipRow()->clearButton()->click();
  EXPECT_FALSE(results().search().hasFilters());
  EXPECT_FALSE(body->chipRow()->isVisible());
  EXPECT_TRUE(requestsReach(before + 1));
}

TEST_F(LeadsPageTest, PoolsUsageAndTheSelectionBar) {
  loadedStore();
  showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  const QList<SegmentItem> pools = body->poolSwitch()->items();
  ASSERT_EQ(pools.size(), 3);
  EXPECT_EQ(pools[0].countText, "500");
  EXPECT_EQ(pools[1].label, "Net new");
  // No pool is stored at this point, and the switch shows that absence as "new".
  EXPECT_EQ(body->poolSwitch()->selection().toString(), "new");
  // An inexact count is marked with a tilde. The count for "Net new" is left unset here, and its
  // segment must then show no number at all, not a zero.
  LeadPools inexact;
  inexact.all = LeadCount{1200, false, std::nullopt};
  store().setPools(inexact);
  EXPECT_EQ(body->poolSwitch()->items()[0].countText, "~" + Format::value(1200));
  EXPECT_FALSE(body->poolSwitch()->items()[1].countText.has_value());

  UnlockUsage usage;
  usage.locked = true;
  usage.left = 2500;
  usage.credits = true;
  store().setUnlockUsage(usage);
  EXPECT_EQ(body->usageText(), Format::num(2500) + " credits left");
  QTest::mouseClick(body->usageLine(), Qt::LeftButton);
  EXPECT_EQ(model->router()->page(), Page::settings);
  EXPECT_EQ(model->router()->settingsTab(), SettingsTab::credits);
  // The line depends on the lock and not on the credits: the same 2500 credits give no text once
  // `locked` is false.
  usage.locked = false;
  store().setUnlockUsage(usage);
  EXPECT_TRUE(body->usageText().isEmpty());

  EXPECT_EQ(body->selectionBar(), nullptr);
  // A first N may go beyond the 30 loaded rows. The total is 1000, so all 500 are covered and the
  // bar shows the number as asked.
  results().selectFirst(500);
  ASSERT_NE(body->selectionBar(), nullptr);
  EXPECT_EQ(body->selectionBar()->countText(), "500 selected");
  {
    // The number stands out; the word after it is the lighter body text.
    QHash<QString, VtoTextStyle> styles;
    // The bar's sentence is made of separate text blocks, so the styles are looked up by exact
    // text. The leading space in " selected" is part of that text.
    for (const TextBlock *text : body->selectionBar()->findChildren<TextBlock *>()) {
      styles.insert(text->text(), text->style());
    }
    ASSERT_TRUE(styles.contains("500") && styles.contains(" selected"));
    EXPECT_GT(styles.value("500").font().weight(), styles.value(" selected").font().weight());
    // Palette colours are compared as resolved for the scheme the body is shown in, which makes
    // the check hold in light and dark alike.
    const ColorScheme scheme = schemeFor(body);
    EXPECT_EQ(styles.value("500").color->resolved(scheme), Palette::textPrimary.resolved(scheme));
    EXPECT_EQ(styles.value(" selected").color->resolved(scheme),
              Palette::textSecondary.resolved(scheme));
  }
  EXPECT_FALSE(body->selectionBar()->removeButton()->isVisible()) << "never on the search";
  body->selectionBar()->addToCampaignButton()->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Add to campaign");
  model->overlays()->close();
  body->selectionBar()->clearButton()->click();
  EXPECT_EQ(results().selectedCount(), 0);
}

// A first N stays chosen while its rows go: once a reload empties the results (a save as list
// that used the whole Net new pool), the bar covers nothing and goes, on the search and on a
// list's page alike.
TEST_F(LeadsPageTest, TheBarGoesWhenAReloadLeavesTheFirstNumberNothingToCover) {
  loadedWithLists();
  // `bar` is a function and not a pointer because the bar comes and goes with the selection, so it
  // has to be looked up again after each change.
  struct Place {
    const char *name;
    std::function<SelectionBar *()> bar;
    LeadResults *set;
  };
  showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  LeadListView &view = showList("a");
  const QList<Place> places{
      {"search", [body] { return body->selectionBar(); }, &results()},
      {"list page", [&view] { return view.selectionBar(); }, store().listResults("a")},
  };
  for (const Place &place : places) {
    SCOPED_TRACE(place.name);
    hold(*place.set, 30, 879);
    // More is asked for than exists: of 2500 only 879 are there, and the bar counts what is
    // covered.
    place.set->selectFirst(2500);
    ASSERT_NE(place.bar(), nullptr);
    EXPECT_EQ(place.bar()->countText(), "879 selected");
    hold(*place.set, 0, 0);
    EXPECT_EQ(place.set->firstN(), 2500);
    EXPECT_EQ(place.bar(), nullptr);
  }
}

// At the window's smallest width, beside the open sidebar, the results column is narrower than
// the whole top bar: the bar wraps, and every control of the header, the top bar, the chip row
// and the selection bar stays whole inside the page. At a wide window the bar is one line.
TEST_F(LeadsPageTest, EveryControlStaysWholeInTheSmallestWindow) {
  loadedStore();
  LeadsPage &shown = showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  // Filter, usage and selection are set together, with long numbers, so that the chip row, the
  // usage line and the selection bar all compete for the width at once.
  store().editSearch(std::nullopt,
                     [](LeadSearch &s) { s.setValue("q", QStringLiteral("dentist")); });
  hold(results(), 30, 123456);
  UnlockUsage usage;
  usage.locked = true;
  usage.left = 2500;
  usage.credits = true;
  store().setUnlockUsage(usage);
  results().selectFirst(50000);
  ASSERT_NE(body->selectionBar(), nullptr);
  auto *columns = body->findChild<ColumnsMenu *>();
  ASSERT_NE(columns, nullptr);

  // The sidebar takes its share of the window first, so the page gets the smallest window width
  // less the sidebar's.
  const int smallest = MainWindow::smallestSize.width() - int(MainShell::sidebarWidth);
  for (const int width : {smallest, 1320}) {
    shown.resize(width, MainWindow::smallestSize.height());
    settle();
    // Qt does not resize a widget below its minimum size, so a width other than the one asked for
    // means that something inside demands more room.
    ASSERT_EQ(shown.width(), width) << "the page is no wider than the room it has";
    // The tab switch is as wide as its two segments, centred in its 190-point slot.
    VtoSegmented *tabs = shown.tabSwitch();
    EXPECT_EQ(tabs->width(), tabs->sizeHint().width());
    EXPECT_LT(tabs->width(), LeadsPage::tabSwitchWidth);
    EXPECT_EQ(tabs->parentWidget()->width(), LeadsPage::tabSwitchWidth);
    // The centre is rounded to whole pixels, so one pixel of difference is allowed.
    EXPECT_NEAR(tabs->geometry().center().x(), tabs->parentWidget()->width() / 2, 1);
    QList<QWidget *> controls;
    for (QWidget *control : shown.findChildren<QWidget *>()) {
      // Controls are picked by type and not from a list, so a button or text added to the page
      // later is checked without a change here.
      const bool kind = qobject_cast<VtoButton *>(control) ||
                        qobject_cast<VtoSegmented *>(control) ||
                        qobject_cast<TextBlock *>(control) || qobject_cast<CountUp *>(control);
      // The table's own cells scroll and the filter column has its own fixed width.
      if (kind && control->isVisibleTo(&shown) && !body->table()->isAncestorOf(control) &&
          !body->filterPanel()->isAncestorOf(control)) {
        controls.append(control);
      }
    }
    // Guards the loop below: if the search above matched nothing, its checks would pass without
    // looking at a single control.
    ASSERT_GE(controls.size(), 10) << width;
    for (QWidget *control : controls) {
      const QRect frame(control->mapTo(&shown, QPoint(0, 0)), control->size());
      const QString name = control->accessibleName().isEmpty()
                               ? QString::fromLatin1(control->metaObject()->className())
                               : control->accessibleName();
      EXPECT_TRUE(shown.rect().contains(frame)) << width << " " << name.toStdString();
      // Lying inside the page is not enough, since a parent clips its children. The control must
      // fit its direct parent too, and the next check catches one squeezed below the width its
      // content asks for.
      EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
          << width << " " << name.toStdString();
      EXPECT_GE(frame.width(), control->sizeHint().width()) << width << " " << name.toStdString();
    }
    // The widgets have different parents, so their middles are mapped to the page before they are
    // compared. Equal middles mean the same line, a larger one means a line further down.
    const auto middle = [&shown](QWidget *w) { return w->mapTo(&shown, w->rect().center()).y(); };
    if (width == smallest) {
      EXPECT_GT(middle(columns), middle(body->poolSwitch())) << "the columns menu wraps";
      EXPECT_GT(body->selectionBar()->height(), SelectionBar::barHeight) << "the buttons wrap";
    } else {
      EXPECT_EQ(middle(columns), middle(body->poolSwitch())) << "one line";
      EXPECT_EQ(body->selectionBar()->height(), SelectionBar::barHeight);
    }
  }
}

// The chip row and the selection bar come in under a fading picture of what stood in their
// place and leave as a fading picture of themselves; the bar's count changes the same way.
// Under reduced motion everything jumps.
TEST_F(LeadsPageTest, TheChipRowAndTheBarFadeInAndOut) {
  // Time moves only when the test changes `now`, so a fade stays on screen between the checks
  // however long they take.
  double now = 0;
  FrameClock::shared().setTimeSource([&now] { return now; });
  // The setting is shared by the whole process, so the value found here is kept and put back at
  // the end.
  const bool reduced = ThemeEnvironment::shared().reduceMotion();
  ThemeEnvironment::shared().setReduceMotion(false);
  loadedStore();
  showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  QCoreApplication::processEvents();
  // The results column's own; the filter column fades its header by itself.
  const auto fading = [&] {
    qsizetype count = 0;
    // The filter panel lies inside the body, so the search by object name finds its fades as well
    // and they have to be left out.
    for (const QWidget *fade : body->findChildren<QWidget *>("fadeOver")) {
      count += body->filterPanel()->isAncestorOf(fade) ? 0 : 1;
    }
    return count;
  };
  const auto faded = [&] {
    // Ends the running fades in three steps: move the time on, tick so that they notice, then
    // deliver the deferred deletions by hand. Without the last step the finished fades could still
    // be found, as no event loop is running to delete them.
    now += 1;
    FrameClock::shared().tick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return fading();
  };

  results().toggle("r0", false);
  ASSERT_NE(body->selectionBar(), nullptr);
  EXPECT_EQ(fading(), 1) << "the bar comes in";
  QCoreApplication::processEvents();
  results().toggle("r1", false);
  // Time has stood still since the bar appeared, so its own fade is still there and the one for
  // the count makes two.
  EXPECT_EQ(fading(), 2) << "its count changes";
  EXPECT_EQ(faded(), 0);
  results().clearSelection();
  EXPECT_EQ(body->selectionBar(), nullptr);
  EXPECT_EQ(fading(), 1) << "the bar leaves";
  EXPECT_EQ(faded(), 0);

  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("q", QStringLiteral("x")); });
  EXPECT_TRUE(body->chipRow()->isVisibleTo(body));
  EXPECT_EQ(fading(), 1) << "the chip row comes in";
  EXPECT_EQ(faded(), 0);
  QCoreApplication::processEvents();
  // An empty text removes the filter, which takes the last chip and with it the row.
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("q", QString()); });
  EXPECT_FALSE(body->chipRow()->isVisibleTo(body));
  EXPECT_EQ(fading(), 1) << "the chip row leaves";
  EXPECT_EQ(faded(), 0);

  // Repeats the bar coming, the chip row coming and the bar leaving in one go; none of the three
  // may leave a fade behind.
  ThemeEnvironment::shared().setReduceMotion(true);
  results().toggle("r0", false);
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("q", QStringLiteral("x")); });
  results().clearSelection();
  EXPECT_EQ(fading(), 0);
  ThemeEnvironment::shared().setReduceMotion(reduced);
  // The time source refers to the local `now`, so it must be removed before the test returns.
  FrameClock::shared().setTimeSource(nullptr);
}

// Ctrl+A and Escape as the selection keys read them, and whether the key goes on to the app.
TEST_F(LeadsPageTest, SelectionKeys) {
  loadedStore();
  // Calls the handler directly, with no window or focus involved. True means that it took the key,
  // false that the key is left to others.
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_A ? "a" : "");
    return SelectionKeys::handle(event, &results(), model.get());
  };
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(results().selectedCount(), 0);
  EXPECT_FALSE(press(Qt::Key_Escape, Qt::NoModifier)) << "nothing to clear";
  EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
  // Ctrl+A ticks the 30 loaded rows, not the 1000 that match the search.
  EXPECT_EQ(results().selectedCount(), 30);
  EXPECT_TRUE(press(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(results().selectedCount(), 0);

  // Rows are loaded during the next two refusals, so only the modal or the palette can be the
  // cause. The last check then closes both and takes the rows away.
  model->overlays()->present("Modal", std::nullopt, 420, [] { return new QWidget; });
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "a modal holds the keys";
  model->overlays()->close();
  model->router()->setPaletteOpen(true);
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "the palette holds the keys";
  model->router()->setPaletteOpen(false);

  hold(results(), 0, 0);
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "no rows to tick";
}

// Keys as the window delivers them to the shown page: whether the filter takes the key (and so
// whether it goes on to the app) and what the selection is after.
TEST_F(LeadsPageTest, SelectionKeysOnThePageTakeOnlyTheirKeys) {
  loadedStore();
  LeadsPage &shown = showPage();
  // Keyboard focus needs an active window; without this setFocus() would not make the page or the
  // field the application's focus widget.
  QApplication::setActiveWindow(&shown);
  QCoreApplication::processEvents();
  qsizetype reached = 0;
  KeyProbe probe(&reached);
  // A child of the page, so that typing happens inside the page whose filter is under test. The
  // page owns it.
  auto *typing = new QLineEdit(&shown);
  typing->show();

  enum class Before { none, ticked, typing, modal, palette, menu, noRows };
  // Whether Caps Lock can be read from the event depends on the platform. On xcb the native
  // modifiers tell, so that row expects the key to pass and nothing to be ticked; elsewhere the
  // same event is a plain Ctrl+A and ticks 30.
  const bool capsReadable = QGuiApplication::platformName() == QLatin1String("xcb");
  const struct {
    const char *what;
    Before before;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 native;
    // Whether the page's filter keeps the key from the focused widget, which shows as a probe
    // count of 0.
    bool taken;
    qint64 selectedAfter;
  } rows[] = {
      {"Ctrl+A", Before::none, Qt::Key_A, Qt::ControlModifier, 0, true, 30},
      {"Ctrl+Shift+A", Before::none, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 0, false,
       0},
      {"Ctrl+A with Caps Lock", Before::none, Qt::Key_A, Qt::ControlModifier, 1U << 1,
       !capsReadable, capsReadable ? 0 : 30},
      {"Ctrl+A in a text field", Before::typing, Qt::Key_A, Qt::ControlModifier, 0, false, 0},
      {"Ctrl+A under a modal", Before::modal, Qt::Key_A, Qt::ControlModifier, 0, false, 0},
      {"Ctrl+A over the palette", Before::palette, Qt::Key_A, Qt::ControlModifier, 0, false, 0},
      {"Ctrl+A with a menu open", Before::menu, Qt::Key_A, Qt::ControlModifier, 0, false, 2},
      {"Ctrl+A with no rows", Before::noRows, Qt::Key_A, Qt::ControlModifier, 0, false, 0},
      {"Escape with a selection", Before::ticked, Qt::Key_Escape, Qt::NoModifier, 0, true, 0},
      {"Escape without one", Before::none, Qt::Key_Escape, Qt::NoModifier, 0, false, 0},
      {"Escape with a menu open", Before::menu, Qt::Key_Escape, Qt::NoModifier, 0, false, 2},
  };
  for (const auto &row : rows) {
    // Rows, selection and focus are set afresh for each entry, so none depends on what the one
    // before left behind.
    hold(results(), row.before == Before::noRows ? 0 : 30, 500);
    results().clearSelection();
    shown.setFocus();
    // The menu entries start with two ticks so that a leaked key would show: Ctrl+A would make
    // them 30 and Escape 0, while 2 is expected.
    if (row.before == Before::ticked || row.before == Before::menu) {
      results().toggle("r0", false);
      results().toggle("r1", false);
    }
    if (row.before == Before::typing) {
      typing->setFocus();
    } else if (row.before == Before::modal) {
      model->overlays()->present("Modal", std::nullopt, 420, [] { return new QWidget; });
    } else if (row.before == Before::palette) {
      model->router()->setPaletteOpen(true);
    } else if (row.before == Before::menu) {
      model->overlays()->showMenu({}, QRectF(0, 0, 10, 10), MenuPlacement::bottom, 200,
                                  std::nullopt, {});
    }
    QCoreApplication::processEvents();
    reached = 0;
    // The long constructor is used because it can carry native modifiers; the scan code and
    // virtual key stay 0.
    QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, 0, 0, row.native,
                    row.key == Qt::Key_A ? QStringLiteral("a") : QString());
    // A key goes to the widget with focus, which may be the text field or something in an overlay.
    // The page is the fallback when nothing has focus.
    QWidget *receiver = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget *>(&shown);
    receiver->installEventFilter(&probe);
    // sendEvent() delivers before it returns, so the count and the selection can be read straight
    // away.
    QApplication::sendEvent(receiver, &press);
    receiver->removeEventFilter(&probe);
    EXPECT_EQ(reached == 0, row.taken) << row.what;
    EXPECT_EQ(results().selectedCount(), row.selectedAfter) << row.what;
    // Closes the menu, the modal and the palette whichever of them this entry opened, since one
    // left open would block the keys of the next.
    model->overlays()->closeMenu();
    model->overlays()->close();
    model->router()->setPaletteOpen(false);
  }

  // Away and back: the filter is there once, so one Ctrl+A ticks once and goes no further.
  shown.installEventFilter(&probe);
  shown.hide();
  shown.show();
  shown.setFocus();
  results().clearSelection();
  hold(results(), 30, 500);
  reached = 0;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
  QApplication::sendEvent(&shown, &press);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(results().selectedCount(), 30);
  shown.hide();
  results().clearSelection();
  // sendEvent() leaves the event with its caller, so the same key press can be sent a second time.
  QApplication::sendEvent(&shown, &press);
  EXPECT_EQ(results().selectedCount(), 0) << "no filter while the page is away";
}

TEST_F(LeadsPageTest, TheListPageCountsRenamesOnceAndExportsUnderItsName) {
  loadedWithLists();
  LeadResults *alpha = store().listResults("a");
  // The rows are put in place before the view opens, so its count text comes from them and not
  // from the server's 30.
  hold(*alpha, 1, 1);
  LeadListView &view = showList("a");
  EXPECT_EQ(view.shownName(), "Alpha");
  EXPECT_EQ(view.countText(), "1 lead");
  hold(*alpha, 1, 12300, false);
  EXPECT_EQ(view.countText(), "About 12.3K leads");
  EXPECT_TRUE(view.exportButton()->isEnabled());

  // Held so that the second commit below comes while the first is still waiting for its answer.
  server.on("PATCH", listsPath + "/a").json(200, listJson("a", "Alpha 2")).hold();
  view.startRename();
  ASSERT_TRUE(view.isRenaming());
  EXPECT_EQ(view.renameField()->text(), "Alpha");
  view.renameField()->editor()->setFocus();
  // Moves the cursor to the end without selecting, so that the typed " 2" is added to "Alpha" and
  // does not replace it.
  view.renameField()->editor()->end(false);
  QTest::keyClicks(view.renameField()->editor(), " 2");
  view.commitRename();
  // A second commit during the first must send nothing, which the single PATCH counted below
  // confirms.
  view.commitRename();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !view.isRenaming(); }));
  EXPECT_EQ(sent("PATCH", listsPath + "/a").size(), 1);

  view.exportCsv();
  ASSERT_TRUE(model->overlays()->modal());
  // Only the start of the title is compared, which fits the old name as well as "Alpha 2".
  EXPECT_TRUE(model->overlays()->modal()->title.startsWith("Export Alpha"));
  model->overlays()->close();

  // An unknown list keeps the skeleton and exports as "list".
  LeadListView &gone = showList("gone");
  // The earlier view was destroyed when this one opened, so `view` must not be used from here on.
  EXPECT_TRUE(gone.shownName().isEmpty());
  gone.exportCsv();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Export list");
  model->overlays()->close();

  // Going back has to leave the store and the router in agreement: the lists tab chosen, no list
  // open, and a direction of -1 for the step back.
  gone.backToLists();
  EXPECT_EQ(store().tab(), LeadsStore::Tab::lists);
  EXPECT_EQ(model->router()->direction(), -1);
  EXPECT_FALSE(model->router()->leadList().has_value());
}

// A list's page asks for its rows once and not when they are held; the editor's Escape, a
// rename that starts again from the current name, and a name of spaces only, which closes it
// with nothing sent.
TEST_F(LeadsPageTest, TheListPageLoadsOnceAndItsEditorClosesWithoutSending) {
  loadedWithLists();
  // The search loads its rows from the same path, so the list's request is measured as a
  // difference from this count.
  const qsizetype before = sent("GET", leadsPath).size();
  LeadListView &view = showList("a");
  ASSERT_TRUE(waitUntil([&] { return store().listResults("a")->page().value() != nullptr; }));
  EXPECT_EQ(sent("GET", leadsPath).size(), before + 1);
  view.hide();
  view.show();
  // Several turns of the event loop give a needless second load the time to reach the server
  // before the count is compared.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(sent("GET", leadsPath).size(), before + 1) << "held rows: no request";
  EXPECT_TRUE(view.renameButton()->isVisible());

  view.startRename();
  view.renameField()->editor()->setFocus();
  QTest::keyClicks(view.renameField()->editor(), " typed");
  // Escape throws the typed text away, so the next rename must not start from "Alpha typed".
  QTest::keyClick(view.renameField()->editor(), Qt::Key_Escape);
  EXPECT_FALSE(view.isRenaming());
  view.startRename();
  EXPECT_EQ(view.renameField()->text(), "Alpha") << "a new rename starts from the name";
  // Selecting the text first makes the spaces the whole name and not a tail after "Alpha".
  view.renameField()->editor()->selectAll();
  QTest::keyClicks(view.renameField()->editor(), "   ");
  view.commitRename();
  ASSERT_TRUE(waitUntil([&] { return !view.isRenaming(); }));
  EXPECT_TRUE(sent("PATCH", listsPath + "/a").isEmpty());
  EXPECT_EQ(view.shownName(), "Alpha");
}

// The header box by the selection: none, some, all loaded rows ticked; a first N against an
// exact total above it, an exact total below it and an inexact total.
TEST_F(LeadsPageTest, TheHeaderBoxFollowsTheSelection) {
  loadedStore();
  SelectHeader header(&results(), model.get());
  // The pair is on, then partial. A box for "some" is both at once, so (true, true) means partly
  // ticked and (true, false) means all.
  const auto state = [&] { return std::pair(header.isOn(), header.isPartial()); };
  EXPECT_EQ(state(), std::pair(false, false));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 30);
  EXPECT_EQ(state(), std::pair(true, false));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 0);
  for (int i = 0; i < 10; ++i) {
    // Ten of the 30 loaded rows, which makes the box partial.
    results().toggle("r" + QString::number(i), false);
  }
  EXPECT_EQ(state(), std::pair(true, true));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 30) << "some ticked: a click ticks them all";

  // The first N is 100 in each entry. Of exactly 5000 that is a part, so the box is partial;
  // exactly 80 are covered whole, so it is full. About 80 could be more than 100, so the box stays
  // partial.
  const struct {
    qint64 total;
    bool exact;
    std::pair<bool, bool> shown;
  } rows[] = {{5000, true, {true, true}}, {80, true, {true, false}}, {80, false, {true, true}}};
  for (const auto &row : rows) {
    hold(results(), 30, row.total, row.exact);
    // The third entry of the menu chooses the first 100, as the next check confirms.
    header.items()[2].action();
    EXPECT_EQ(*results().firstN(), 100);
    EXPECT_EQ(state(), row.shown) << row.total << (row.exact ? " exact" : " about");
  }
  // The box looks partial here as it did with ten ticks, but the click does the opposite: ticks
  // are filled up to all loaded rows, a first N is dropped.
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 0) << "a click clears a first N";
  const QList<VtoMenuItem> items = header.items();
  ASSERT_EQ(items.size(), 9);
  EXPECT_EQ(items[0].label, "Select loaded rows");
  EXPECT_EQ(items[6].label, "Select " + Format::num(50000));
  EXPECT_EQ(items[8].label, "Custom number\u2026");
}

// The custom number: what the field keeps, the message and whether Select takes it.
TEST_F(LeadsPageTest, TheCustomNumberTakesWholeNumbersInRange) {
  loadedStore();
  const QString range = "A whole number from 1 to " + Format::num(100000);
  const struct {
    QString typed;
    // ASCII characters that are not digits are dropped on the way in, so "3.5" becomes 35 and
    // "1e3" becomes 13. Number-like characters outside ASCII, such as a half sign or a superscript
    // two, stay visible and are refused with the range message.
    QString kept;
    // Without an error the line under the field shows the usual hint.
    std::optional<QString> error;
    // None when Return must choose nothing. Empty text is such a case without an error. Twenty
    // nines do not fit in 64 bits and must be refused as out of range, not wrap around to an
    // accepted number.
    std::optional<qint64> selects;
  } rows[] = {
      {"12", "12", std::nullopt, 12},
      {"3.5", "35", std::nullopt, 35},
      {"-3", "3", std::nullopt, 3},
      {"1e3", "13", std::nullopt, 13},
      {"2,500", "2500", std::nullopt, 2500},
      {QString::fromUtf8("\u00bd"), QString::fromUtf8("\u00bd"), range, std::nullopt},
      {QString::fromUtf8("12\u00bd"), QString::fromUtf8("12\u00bd"), range, std::nullopt},
      {QString::fromUtf8("\u0663"), QString::fromUtf8("\u0663"), range, std::nullopt},
      {QString::fromUtf8("\u00b2"), QString::fromUtf8("\u00b2"), range, std::nullopt},
      {"", "", std::nullopt, std::nullopt},
      {"0", "0", range, std::nullopt},
      {"100001", "100001", range, std::nullopt},
      {QString(20, u'9'), QString(20, u'9'), range, std::nullopt},
  };
  for (const auto &row : rows) {
    // Removes the first N chosen by the entry before, otherwise a refused number would seem to
    // have been selected.
    results().clearSelection();
    presentSelectCustomModal(&results(), model.get());
    ASSERT_TRUE(model->overlays()->modal());
    QWidget *content = model->overlays()->modal()->content();
    // The modal is built anew for each entry, so its field and message line are looked up each
    // time.
    auto *field = content->findChild<VtoTextField *>();
    auto *box = content->findChild<VtoField *>();
    ASSERT_NE(field, nullptr);
    // Pasted in one piece, as a user does with a number copied from elsewhere.
    QGuiApplication::clipboard()->setText(row.typed);
    field->editor()->setFocus();
    field->editor()->paste();
    EXPECT_EQ(field->text(), row.kept) << row.typed.toStdString();
    const QString hint = "Up to " + Format::num(100000) + " at a time.";
    ASSERT_NE(box->messageLine(), nullptr);
    EXPECT_EQ(box->messageLine()->text(), row.error.value_or(hint)) << row.typed.toStdString();
    // Return in the field does what the Select button does, including the refusal of a number out
    // of range.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    if (row.selects) {
      EXPECT_EQ(results().firstN(), row.selects) << row.typed.toStdString();
      EXPECT_FALSE(model->overlays()->modal()) << "Select closes the modal";
    } else {
      EXPECT_FALSE(results().firstN().has_value()) << row.typed.toStdString();
      // A refused number leaves the modal open for another try, so it is closed here before the
      // next entry presents its own.
      ASSERT_TRUE(model->overlays()->modal());
      model->overlays()->close();
    }
  }
}

} // namespace leadspagetest
} // namespace vto::test
