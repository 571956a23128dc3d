#include "CampaignListFixture.h"

#include "campaigns/CampaignsPage.h"
#include "campaigns/list/RenameCampaignModal.h"
#include "shell/MainWindow.h"

#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/TileList.h"

#include <QCursor>

namespace vto::test {
namespace rowmenustest {

// The campaigns page in the whole main window, used as a person uses it: the pointer moves
// onto a row, the row's "…" opens its menu, the pointer lights an entry and clicks it. The
// pointer is the window system's: the cursor it reports, and the events it delivers.
class RowMenusTest : public CampaignListFixture {
protected:
  void SetUp() override {
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }

  void TearDown() override {
    window.reset();
    CampaignListFixture::TearDown();
    removeOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  static void runEvents() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  CampaignsPage *openPage() {
    window = std::make_unique<MainWindow>(model.get());
    window->resize(1320, 860);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    model->router()->go(Page::campaigns);
    EXPECT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
    runEvents();
    return window->findChild<CampaignsPage *>();
  }

  MenuPanel *menuPanel() const {
    auto *menus =
        qobject_cast<MenuLayer *>(window->overlayHost()->layer(OverlayHost::Layer::menus));
    return menus != nullptr ? menus->panel() : nullptr;
  }

  // The pointer moves to `at` in `widget`.
  void pointAt(QWidget *widget, QPoint at) {
    QCursor::setPos(widget->mapToGlobal(at));
    QTest::mouseMove(widget, at);
    runEvents();
  }

  // The pointer moves to `at` in `widget` and clicks there, on whatever stands there.
  void clickAt(QWidget *widget, QPoint at) {
    pointAt(widget, at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), at));
    runEvents();
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(RowMenusTest, EachRowsMenuOpensUnderThePointerLightsItsEntriesAndTakesAClick) {
  signedIn();
  serveList({summaryJson("c1", "Dentists", "running"), summaryJson("c2", "Roofers", "paused"),
             summaryJson("c3", "Bakeries", "draft")});
  CampaignsPage *page = openPage();
  ASSERT_NE(page, nullptr);
  VtoTableBase *table = page->liveTable();
  ASSERT_TRUE(table->usesTiles());
  TileList *rows = table->tileList();

  struct Pick {
    QString entry;
    std::function<void()> done;
  };
  const QList<Pick> picks{
      {QStringLiteral("link"),
       [&] { EXPECT_TRUE(toastMessages().contains(QStringLiteral("Link copied"))); }},
      {QStringLiteral("rename"),
       [&] {
         ASSERT_TRUE(model->overlays()->modal());
         EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Rename campaign"));
         model->overlays()->close();
         runEvents();
       }},
      {QStringLiteral("delete"),
       [&] {
         ASSERT_TRUE(confirmShown());
         EXPECT_EQ(confirmTitle(), QStringLiteral("Delete Bakeries?"));
         answerConfirm(false);
         runEvents();
       }},
  };
  for (int i = 0; i < picks.size(); ++i) {
    SCOPED_TRACE(i);
    pointAt(rows->viewport(), rows->rowRect(i).center());
    ASSERT_TRUE(waitUntil([&] { return table->actionsWidget() != nullptr; }));
    auto *button = table->actionsWidget()->findChild<VtoMenuButton *>();
    ASSERT_NE(button, nullptr);
    // The menu covers the row, which lets its buttons go while the menu opens.
    clickAt(button, button->rect().center());
    ASSERT_TRUE(model->overlays()->menu());
    MenuPanel *panel = menuPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(),
              qobject_cast<MenuLayer *>(window->overlayHost()->layer(OverlayHost::Layer::menus))
                  ->panelFrame());

    const QPoint entry = panel->entryRect(picks[i].entry).center().toPoint();
    pointAt(panel, entry);
    EXPECT_EQ(panel->active(), picks[i].entry) << "the entry lights up under the pointer";
    clickAt(panel, entry);
    EXPECT_FALSE(model->overlays()->menu());
    picks[i].done();
  }
  EXPECT_EQ(window->findChild<CampaignsPage *>(), page) << "the page lived through it all";
}

} // namespace rowmenustest
} // namespace vto::test
