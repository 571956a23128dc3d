/*
 * Drives the signed-in shell through the model and router and watches which page widget the host
 * holds. A page is replaced when its identity changes; the old one stays for a short fade while
 * the new one comes in under a veil. Time passes only as far as a test plays it, so states in the
 * middle of a fade or a sidebar fold can be checked. Pages are held in QPointers, which turn null
 * when the host deletes them.
 */
#include "ShellFixture.h"

#include "core/WorkspaceSession.h"
#include "shell/HeldThroughWindowMove.h"
#include "shell/PageHost.h"
#include "shell/PageView.h"

#include <QPointer>

namespace vto::test {
namespace mainshelltest {

using namespace std::chrono_literals;

class MainShellTest : public ShellFixture {
protected:
  // Looked up afresh on each call, as the shell belongs to the root view. It may be null, and
  // host() uses it unchecked, so a test needs a signed-in window before it calls either host() or
  // shownTitle().
  MainShell *shell() const { return root()->mainShell(); }
  PageHost *host() const { return shell()->pageHost(); }
  // An empty title stands for no page as well as for a page that is not a PageView, because the
  // cast gives null for both.
  QString shownTitle() const {
    auto *page = qobject_cast<PageView *>(host()->page());
    return page ? page->title() : QString();
  }
};

TEST(PageIdentityTest, ComparesFieldByField) {
  const PageIdentity joinedAlike{QStringLiteral("a"), Page::campaigns, QStringLiteral("b-c"),
                                 std::nullopt,        std::nullopt,    std::nullopt};
  const PageIdentity other{QStringLiteral("a-b"), Page::campaigns, QStringLiteral("c"),
                           std::nullopt,          std::nullopt,    std::nullopt};
  EXPECT_NE(joinedAlike, other) << "ids holding \"-\" must not collide";
  // An empty id and a missing id are different identities, so a comparison must not treat an empty
  // string as no item.
  const PageIdentity emptyItem{QStringLiteral("a"), Page::campaigns, QString(),
                               std::nullopt,        std::nullopt,    std::nullopt};
  const PageIdentity noItem{QStringLiteral("a"), Page::campaigns, std::nullopt,
                            std::nullopt,        std::nullopt,    std::nullopt};
  EXPECT_NE(emptyItem, noItem);
  EXPECT_EQ(noItem, noItem);
}

TEST_F(MainShellTest, ShowsTheRoutedPageAndMovesBetweenPages) {
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(shell());
  EXPECT_EQ(shownTitle(), QStringLiteral("Dashboard"));
  QPointer<QWidget> first = host()->page();

  app.router()->go(Page::analytics);
  EXPECT_EQ(shownTitle(), QStringLiteral("Analytics"));
  EXPECT_EQ(host()->leaving(), first.data()) << "the old page stays while it fades";
  // The old page is kept alive but hidden, so what is seen fading is not the live widget itself.
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(host()->isVeiled());
  play(60ms);
  EXPECT_TRUE(first) << "still fading";
  // The page was still there after 60 ms and must be gone after 160 ms, so the fade has to end
  // between the two.
  play(100ms);
  EXPECT_FALSE(first) << "deleted when its fade ends";
  play(300ms);
  EXPECT_FALSE(host()->isVeiled()) << "the new page has come in";

  // Opening an item of the page is another page; so is going back to the list.
  QPointer<QWidget> list = host()->page();
  app.router()->openCampaign(QStringLiteral("c-1"));
  // The fade has not been played yet, so the old page should still be alive here and the new one
  // cannot be given its address.
  EXPECT_NE(host()->page(), list.data());
  EXPECT_EQ(host()->identity()->campaign, QStringLiteral("c-1"));
  app.router()->closeCampaign();
  EXPECT_FALSE(host()->identity()->campaign);
  play(500ms);

  // Another inbox thread is the same page.
  app.router()->go(Page::inbox);
  play(500ms);
  QPointer<QWidget> inbox = host()->page();
  // The thread is not part of what makes a page another page. The very same widget must survive,
  // and no veil may appear.
  app.router()->setInboxThread(QStringLiteral("t-2"));
  EXPECT_EQ(host()->page(), inbox.data());
  EXPECT_FALSE(host()->isVeiled());
}

// A page is built in place: no part of it shows as a window of its own on the way, which would
// flash up and take the keyboard from the main window.
TEST_F(MainShellTest, NoPageShowsAWindowOfItsOwn) {
  // Installed on the application, this filter sees the events of every object in the main thread.
  // It notes the class name of each top-level widget that is shown, so a failure names the
  // culprit. isWidgetType() has to come first, since the static_cast is only valid for widgets.
  class WindowsShown final : public QObject {
  public:
    QStringList shown;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType() &&
          static_cast<QWidget *>(watched)->isWindow()) {
        shown << QString::fromLatin1(watched->metaObject()->className());
      }
      return QObject::eventFilter(watched, event);
    }
  };
  AppModel &app = startSignedIn();
  openWindow(app);
  WindowsShown windows;
  // The main window is already open at this point, so its own Show event is not counted.
  qApp->installEventFilter(&windows);
  for (Page page : allPages) {
    app.router()->go(page);
    play(500ms);
  }
  // An open campaign is not an entry of allPages, so the loop above does not reach it and it is
  // opened here by itself.
  app.router()->go(Page::campaigns);
  app.router()->openCampaign(QStringLiteral("c-1"));
  play(500ms);
  qApp->removeEventFilter(&windows);
  EXPECT_TRUE(windows.shown.isEmpty()) << windows.shown.join(u", ").toStdString();
  EXPECT_TRUE(window->isActiveWindow());
}

TEST_F(MainShellTest, QuickChangesKeepOnePicture) {
  AppModel &app = startSignedIn();
  openWindow(app);
  QPointer<QWidget> dashboard = host()->page();
  app.router()->go(Page::leads);
  QPointer<QWidget> leads = host()->page();
  // Only 16 ms of the dashboard's fade are played before the next change. The fade cannot have
  // ended by itself, so the dashboard must have been dropped early to make room for the leads
  // page.
  play(16ms);
  app.router()->go(Page::accounts);
  runEvents();
  EXPECT_FALSE(dashboard) << "the first page leaving goes at once";
  EXPECT_EQ(host()->leaving(), leads.data());
  EXPECT_EQ(shownTitle(), QStringLiteral("Accounts"));
  play(500ms);
  EXPECT_FALSE(leads);
  EXPECT_FALSE(host()->isVeiled());
}

TEST_F(MainShellTest, ASwitchOfWorkspaceReplacesThePageOnTheSamePage) {
  AppModel &app = startSignedIn();
  openWindow(app);
  QPointer<QWidget> north = host()->page();
  // Both workspaces show the dashboard, so only the slug in the identity differs. That alone has
  // to replace the widget, or the new workspace would be shown with the old one's page.
  app.switchWorkspace(workspace("south", "South Co"));
  EXPECT_EQ(host()->identity()->slug, QStringLiteral("south"));
  EXPECT_NE(host()->page(), north.data());
  EXPECT_EQ(shownTitle(), QStringLiteral("Dashboard"));
}

TEST_F(MainShellTest, WithoutAWorkspaceThePageAreaIsEmpty) {
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(host()->page());
  // No active workspace is not the same as signed out: the shell and its sidebar stay, and only
  // the page area is emptied.
  app.activate(std::nullopt);
  ASSERT_TRUE(shell()) << "still signed in";
  EXPECT_FALSE(host()->identity());
  EXPECT_FALSE(host()->page());
  EXPECT_TRUE(shell()->sidebarColumn()->isVisible());
}

TEST_F(MainShellTest, TheSidebarFoldsOverItsTimeAndThePageAreaFollows) {
  AppModel &app = startSignedIn();
  openWindow(app);
  EXPECT_EQ(shell()->pageArea()->x(), 260);
  const int pageWidth = host()->page()->width();
  app.router()->toggleSidebar();
  play(160ms);
  // Halfway through, the edge must lie strictly between the folded 72 and the open 260, which
  // tells a running fold from one that jumps.
  EXPECT_GT(shell()->pageArea()->x(), 72);
  EXPECT_LT(shell()->pageArea()->x(), 260);
  play(200ms);
  EXPECT_EQ(shell()->pageArea()->x(), 72);
  EXPECT_EQ(shell()->sidebarColumn()->width(), 72);
  // The page gains exactly what the sidebar gives up, 260 - 72 = 188.
  EXPECT_EQ(host()->page()->width(), pageWidth + 188) << "the corner stays: no hold";
  app.router()->toggleSidebar();
  play(400ms);
  EXPECT_EQ(shell()->pageArea()->x(), 260);
}

TEST_F(MainShellTest, UnderReduceMotionPagesCrossFadeWithoutMoving) {
  // The looks are checked as plain functions of progress. A fade neither scales nor shifts even
  // halfway, while the other two start away from their place and end at scale 1 or full opacity.
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::fade, 0.5).scale, 1);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::fade, 0.5).offset, 0);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::pageIn, 0).scale, 0.992);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::pageIn, 0).offset, 14);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::pageIn, 1).scale, 1);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::entry, 0).offset, 12);
  EXPECT_EQ(PageHost::lookAt(PageHost::Entering::entry, 1).opacity, 1);

  // Set before the app starts, so the whole session runs with reduced motion.
  ThemeEnvironment::shared().setReduceMotion(true);
  AppModel &app = startSignedIn();
  openWindow(app);
  app.router()->toggleSidebar();
  // Events run but no fold time is played, so the sidebar can only be at 72 if it went there
  // without an animation.
  runEvents();
  EXPECT_EQ(shell()->pageArea()->x(), 72) << "the sidebar folds at once";
  app.router()->go(Page::inbox);
  EXPECT_TRUE(host()->isVeiled()) << "a plain fade";
  play(400ms);
  EXPECT_FALSE(host()->isVeiled());
}

} // namespace mainshelltest
} // namespace vto::test
