#include "LeadUseFixture.h"

#include "leads/ChipRow.h"
#include "leads/LeadListView.h"
#include "leads/LeadsPage.h"
#include "leads/LeadsSearchBody.h"
#include "leads/SelectHeader.h"
#include "leads/SelectionBar.h"
#include "leads/SelectionKeys.h"

#include "api/Format.h"
#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace vto::test {
namespace leadspagetest {

class LeadsPageTest : public LeadUseFixture {
protected:
  void TearDown() override {
    page.reset();
    list.reset();
    LeadUseFixture::TearDown();
  }

  LeadsPage &showPage() {
    page = std::make_unique<LeadsPage>(&store(), model.get());
    page->resize(1320, 800);
    page->show();
    return *page;
  }

  LeadsSearchBody *searchBody() const { return qobject_cast<LeadsSearchBody *>(page->body()); }

  // A page of `count` leads held by a result set, `rows` of them loaded.
  static void hold(LeadResults &set, int rows, qint64 count, bool exact = true) {
    set.page().set(
        *LeadSearchPage::fromJson(pageJson(ids("r", 0, rows), std::nullopt, count, exact)));
  }

  LeadListView &showList(const QString &id) {
    list = std::make_unique<LeadListView>(&store(), store().listResults(id), model.get());
    list->resize(1320, 800);
    list->show();
    return *list;
  }

  std::unique_ptr<LeadsPage> page;
  std::unique_ptr<LeadListView> list;
};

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
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("q", QStringLiteral("x")); });
  hold(results(), 0, 0);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(TooltipModifier::of(save)->text().isEmpty());
}

TEST_F(LeadsPageTest, AViewerSeesTheTabsWithoutActions) {
  WorkspaceSummary north = workspace("north");
  north.role = Role::viewer;
  signedIn({north});
  serveAll();
  finish(store().load());
  LeadsPage &shown = showPage();
  EXPECT_FALSE(shown.saveButton()->isVisible());
  store().setTab(LeadsStore::Tab::lists);
  EXPECT_FALSE(shown.newListButton()->isVisible());
  EXPECT_EQ(shown.tabHint(),
            "Saved lists of leads. Campaigns send to a list. Deleted lists go to Archived.");
}

TEST_F(LeadsPageTest, TheMatchLineCountsAndNamesOneLead) {
  loadedStore();
  showPage();
  LeadsSearchBody *body = searchBody();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->matchText().isEmpty()) << "no filter, no match line";
  EXPECT_FALSE(body->chipRow()->isVisible());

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
  EXPECT_EQ(body->poolSwitch()->selection().toString(), "new");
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
  usage.locked = false;
  store().setUnlockUsage(usage);
  EXPECT_TRUE(body->usageText().isEmpty());

  EXPECT_EQ(body->selectionBar(), nullptr);
  results().selectFirst(500);
  ASSERT_NE(body->selectionBar(), nullptr);
  EXPECT_EQ(body->selectionBar()->countText(), "500 selected");
  EXPECT_FALSE(body->selectionBar()->removeButton()->isVisible()) << "never on the search";
  body->selectionBar()->addToCampaignButton()->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Add to campaign");
  model->overlays()->close();
  body->selectionBar()->clearButton()->click();
  EXPECT_EQ(results().selectedCount(), 0);
}

// Ctrl+A and Escape as the selection keys read them, and whether the key goes on to the app.
TEST_F(LeadsPageTest, SelectionKeys) {
  loadedStore();
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_A ? "a" : "");
    return SelectionKeys::handle(event, &results(), model.get());
  };
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(results().selectedCount(), 0);
  EXPECT_FALSE(press(Qt::Key_Escape, Qt::NoModifier)) << "nothing to clear";
  EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(results().selectedCount(), 30);
  EXPECT_TRUE(press(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(results().selectedCount(), 0);

  model->overlays()->present("Modal", std::nullopt, 420, [] { return new QWidget; });
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "a modal holds the keys";
  model->overlays()->close();
  model->router()->setPaletteOpen(true);
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "the palette holds the keys";
  model->router()->setPaletteOpen(false);

  hold(results(), 0, 0);
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "no rows to tick";
}

TEST_F(LeadsPageTest, TheListPageCountsRenamesOnceAndExportsUnderItsName) {
  loadedWithLists();
  LeadResults *alpha = store().listResults("a");
  hold(*alpha, 1, 1);
  LeadListView &view = showList("a");
  EXPECT_EQ(view.shownName(), "Alpha");
  EXPECT_EQ(view.countText(), "1 lead");
  hold(*alpha, 1, 12300, false);
  EXPECT_EQ(view.countText(), "About 12.3K leads");
  EXPECT_TRUE(view.exportButton()->isEnabled());

  server.on("PATCH", listsPath + "/a").json(200, listJson("a", "Alpha 2")).hold();
  view.startRename();
  ASSERT_TRUE(view.isRenaming());
  EXPECT_EQ(view.renameField()->text(), "Alpha");
  view.renameField()->editor()->setFocus();
  view.renameField()->editor()->end(false);
  QTest::keyClicks(view.renameField()->editor(), " 2");
  view.commitRename();
  view.commitRename();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !view.isRenaming(); }));
  EXPECT_EQ(sent("PATCH", listsPath + "/a").size(), 1);

  view.exportCsv();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_TRUE(model->overlays()->modal()->title.startsWith("Export Alpha"));
  model->overlays()->close();

  // An unknown list keeps the skeleton and exports as "list".
  LeadListView &gone = showList("gone");
  EXPECT_TRUE(gone.shownName().isEmpty());
  gone.exportCsv();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Export list");
  model->overlays()->close();

  gone.backToLists();
  EXPECT_EQ(store().tab(), LeadsStore::Tab::lists);
  EXPECT_EQ(model->router()->direction(), -1);
  EXPECT_FALSE(model->router()->leadList().has_value());
}

// The header box by the selection: none, some, all loaded rows ticked; a first N against an
// exact total above it, an exact total below it and an inexact total.
TEST_F(LeadsPageTest, TheHeaderBoxFollowsTheSelection) {
  loadedStore();
  SelectHeader header(&results(), model.get());
  const auto state = [&] { return std::pair(header.isOn(), header.isPartial()); };
  EXPECT_EQ(state(), std::pair(false, false));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 30);
  EXPECT_EQ(state(), std::pair(true, false));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 0);
  for (int i = 0; i < 10; ++i) {
    results().toggle("r" + QString::number(i), false);
  }
  EXPECT_EQ(state(), std::pair(true, true));
  header.toggle();
  EXPECT_EQ(results().selectedCount(), 30) << "some ticked: a click ticks them all";

  const struct {
    qint64 total;
    bool exact;
    std::pair<bool, bool> shown;
  } rows[] = {{5000, true, {true, true}}, {80, true, {true, false}}, {80, false, {true, true}}};
  for (const auto &row : rows) {
    hold(results(), 30, row.total, row.exact);
    header.items()[2].action();
    EXPECT_EQ(*results().firstN(), 100);
    EXPECT_EQ(state(), row.shown) << row.total << (row.exact ? " exact" : " about");
  }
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
    QString kept;
    std::optional<QString> error;
    std::optional<qint64> selects;
  } rows[] = {
      {"2,500", "2500", "Whole numbers only", 2500},
      {"0", "0", range, std::nullopt},
      {"100001", "100001", range, std::nullopt},
      {QString(20, u'9'), QString(20, u'9'), range, std::nullopt},
      {QString::fromUtf8("\u0663"), "3", std::nullopt, 3},
      {QString::fromUtf8("\u00bd"), "", "Whole numbers only", std::nullopt},
  };
  for (const auto &row : rows) {
    results().clearSelection();
    presentSelectCustomModal(&results(), model.get());
    ASSERT_TRUE(model->overlays()->modal());
    QWidget *content = model->overlays()->modal()->content();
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
    QTest::keyClick(field->editor(), Qt::Key_Return);
    if (row.selects) {
      EXPECT_EQ(results().firstN(), row.selects) << row.typed.toStdString();
      EXPECT_FALSE(model->overlays()->modal()) << "Select closes the modal";
    } else {
      EXPECT_FALSE(results().firstN().has_value()) << row.typed.toStdString();
      ASSERT_TRUE(model->overlays()->modal());
      model->overlays()->close();
    }
  }
}

} // namespace leadspagetest
} // namespace vto::test
