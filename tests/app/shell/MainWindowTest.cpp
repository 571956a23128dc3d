/*
 * Checks the main window's menus against the model's state, and the app delegate's handling of
 * addresses, clicks, fonts and stalls. The menu tests look commands up by their visible title and
 * read whether they are enabled, after the session, an overlay or the updater has changed. The
 * delegate tests depend on order: what arrives before the model is kept and handed over later, and
 * the stall watch covers only the time in which the event loop runs. The stall tests sleep in real
 * time, as they have to block the thread for real.
 */
#include "app/core/AppFixture.h"
#include "app/notify/SignedUpdater.h"

#include "core/AppDelegate.h"
#include "core/Router.h"
#include "shell/MainWindow.h"

#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"

#include "platform/StandardDefaults.h"
#include "session/NativeGoogleClient.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace vto::test {
namespace mainwindowtest {

TEST(MainWindow, OpensAtDefaultSizeWithMinimum) {
  MainWindow window;
  window.show();
  EXPECT_EQ(window.objectName(), QStringLiteral("main"));
  EXPECT_EQ(window.size(), QSize(1320, 860));
  EXPECT_EQ(window.minimumSize(), QSize(980, 640));
}

class MainWindowMenus : public AppFixture {
protected:
  // The window was built on the model, so it goes before the base class tears the app down. The
  // router's stored value is removed as well; otherwise a sidebar collapsed in one test would
  // carry over to the next.
  void TearDown() override {
    window.reset();
    StandardDefaults::remove(QLatin1String(Router::railKey));
    AppFixture::TearDown();
  }

  bool enabled(const QString &title) const {
    // The title must match the present wording exactly. An unknown title fails the test and then
    // reads as disabled, so a check that expects a disabled command cannot pass on a misspelt
    // name.
    QAction *action = window->command(title);
    EXPECT_TRUE(action) << title.toStdString();
    return action && action->isEnabled();
  }

  QStringList workspaceItems(bool onlyEnabled) const {
    QStringList items;
    for (QAction *action : window->workspaceMenu()->actions()) {
      if (!action->isSeparator() && (!onlyEnabled || action->isEnabled())) {
        // QAction derives the icon text from the menu text with the mnemonic marks taken out, so a
        // workspace called R&D can be compared by its plain name.
        items << action->iconText(); // as shown
      }
    }
    return items;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowMenus, SignedOutLeavesOnlyTheAppAndHelpCommands) {
  AppModel &app = start();
  window = std::make_unique<MainWindow>(&app);
  for (Page page : allPages) {
    EXPECT_FALSE(enabled(title(page))) << rawValue(page).toStdString();
  }
  for (const char *title : {"Search\u2026", "Refresh", "Collapse Sidebar", "Sign Out"}) {
    EXPECT_FALSE(enabled(QString::fromUtf8(title))) << title;
  }
  EXPECT_TRUE(enabled(QStringLiteral("What's New in Vantoro")));
  EXPECT_TRUE(enabled(QStringLiteral("Help Center")));
  EXPECT_FALSE(enabled(QStringLiteral("Check for Updates\u2026"))) << "no update controller";
  EXPECT_EQ(workspaceItems(false), QStringList{"Sign Out"});
}

TEST_F(MainWindowMenus, FollowTheSignedInWorkspace) {
  const auto list = QList{workspace("north", "North Co"), workspace("south", "R&D")};
  seed(session(list, QStringLiteral("north")));
  // This request gets no answer, so no reply can replace the seeded session while the menus are
  // being checked.
  server.on("GET", "/api/v1/auth/me").stall();
  AppModel &app = start();
  window = std::make_unique<MainWindow>(&app);

  struct Item {
    QString key;
    bool enabled;
  };
  // The switches come as a list of a type declared in this test, so the model reads them through
  // the member names key and enabled; renaming either one breaks the call.
  app.session()->applyFeatureSwitches(QList<Item>{{"warmup", false}});
  for (Page page : allPages) {
    // The one switch turns off two pages, and all the others must stay enabled.
    const bool off = page == Page::rampup || page == Page::deliverability;
    EXPECT_EQ(enabled(title(page)), !off) << rawValue(page).toStdString();
  }
  EXPECT_EQ(window->command(title(Page::rampup))->shortcut(), QKeySequence("Ctrl+3"));
  EXPECT_EQ(window->command(title(Page::settings))->shortcut(), QKeySequence("Ctrl+,"));
  EXPECT_EQ(workspaceItems(false), (QStringList{"North Co", "R&D", "Sign Out"}));
  // The current workspace is listed but disabled, so choosing it again is not possible. North Co
  // is current here and is therefore missing from the enabled items.
  EXPECT_EQ(workspaceItems(true), (QStringList{"R&D", "Sign Out"}));

  window->command(QStringLiteral("Collapse Sidebar"))->trigger();
  EXPECT_TRUE(app.router()->collapsed());
  // The command changes its title with the state, so from here on it is found only under the new
  // one.
  EXPECT_TRUE(window->command(QStringLiteral("Expand Sidebar")));

  window->command(title(Page::campaigns))->trigger();
  EXPECT_EQ(app.router()->page(), Page::campaigns);
  window->command(QStringLiteral("Search\u2026"))->trigger();
  EXPECT_TRUE(app.router()->paletteOpen());

  // Switching from the menu (reduce motion: at once) re-enables the old one.
  for (QAction *action : window->workspaceMenu()->actions()) {
    if (action->iconText() == QStringLiteral("R&D")) {
      action->trigger();
    }
  }
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
  EXPECT_EQ(workspaceItems(true), (QStringList{"North Co", "Sign Out"}));
}

TEST_F(MainWindowMenus, TheOverlayHostIsTheCentralWidgetAndAModalTurnsPageCommandsOff) {
  seed(session({workspace("north")}, QStringLiteral("north")));
  server.on("GET", "/api/v1/auth/me").stall();
  AppModel &app = start();
  window = std::make_unique<MainWindow>(&app);
  ASSERT_TRUE(window->overlayHost());
  EXPECT_EQ(window->centralWidget(), window->overlayHost());
  // Compares addresses, since the window must show the model's own overlays and toasts. With a
  // second set, whatever the model presents would never appear.
  EXPECT_EQ(&window->overlayHost()->overlays(), app.overlays());
  EXPECT_EQ(&window->overlayHost()->toasts(), app.toasts());
  EXPECT_TRUE(enabled(title(Page::campaigns)));
  EXPECT_TRUE(enabled(QStringLiteral("Search\u2026")));

  // The content comes from a builder function, so the widget is made when the overlay needs it.
  app.overlays()->present(QStringLiteral("New campaign"), std::nullopt, 520,
                          [] { return new QWidget; });
  for (Page page : allPages) {
    EXPECT_FALSE(enabled(title(page))) << rawValue(page).toStdString();
  }
  EXPECT_FALSE(enabled(QStringLiteral("Search\u2026")));
  // Triggering the disabled command must leave the router alone, which checks the effect and not
  // just the grey look of the menu.
  window->command(title(Page::leads))->trigger();
  EXPECT_NE(app.router()->page(), Page::leads);

  app.overlays()->dismiss();
  EXPECT_TRUE(enabled(title(Page::campaigns)));
  EXPECT_TRUE(enabled(QStringLiteral("Search\u2026")));
}

// The menu's check is on only while the updater has a controller that can check now: never in
// a build without the signing key, not while a check runs; a click runs the user's check.
TEST_F(MainWindowMenus, CheckForUpdatesFollowsTheUpdateControllerAndChecksOnClick) {
  const QString check = QStringLiteral("Check for Updates\u2026");
  AppModel &app = start();
  {
    Updater::Options preview;
    preview.preview = QStringLiteral("2.1");
    // This updater lives only to the end of the block, so the window is closed and the model's
    // pointer cleared before it goes out of scope.
    Updater withoutKey(std::move(preview));
    app.setUpdater(&withoutKey);
    window = std::make_unique<MainWindow>(&app);
    EXPECT_FALSE(enabled(check)) << "no signing key, no controller";
    window.reset();
    app.setUpdater(nullptr);
  }

  TestServer updates{TestServer::TLS{}};
  QTemporaryDir folder;
  SigningKey key;
  // Declared after the server, the folder and the key, the updater is destroyed before them, so
  // what it was built on outlives it.
  const auto updater = signedUpdater(key, updates, folder.path(), clock);
  app.setUpdater(updater.get());
  window = std::make_unique<MainWindow>(&app);
  EXPECT_TRUE(enabled(check)) << "signed out too";

  // The reply is held back so that the check is still running when the menu is looked at. Without
  // the hold it could end first, and the disabled state would never be seen.
  updates.on("GET", "/feed.json").reply(200, "{}").hold();
  window->command(check)->trigger();
  // Waits until the request has reached the server, so the next line looks at a check that is
  // really under way.
  ASSERT_TRUE(updates.waitForRequests(1));
  EXPECT_FALSE(enabled(check)) << "while the check runs";
  updates.releaseAll();
  EXPECT_TRUE(QTest::qWaitFor([&] { return enabled(check); }, 10000)) << "once it ended";
  EXPECT_EQ(updates.requests().constFirst().path(), "/feed.json");
  // Taken down from the user inwards: first the window that follows the updater, then the model's
  // pointer to it, and last the updater itself at the end of the test.
  window.reset();
  app.setUpdater(nullptr);
}

class AppDelegateTest : public AppFixture {};

TEST_F(AppDelegateTest, KeepsEarlyAddressesAndRoutesClicks) {
  AppDelegate delegate;
  int made = 0;
  // The factory makes no window and only counts how often it is asked, so the delegate also has to
  // cope with a null result.
  delegate.setMainWindowFactory([&made]() -> QWidget * {
    ++made;
    return nullptr;
  });
  QUrl callback = callbackAddress(NativeGoogleClient::macos);
  callback.setQuery(QStringLiteral("code=abc"));
  delegate.openUrls({callback});
  // A click before the model exists only brings the app forward.
  delegate.route({{"workspace", "north"}, {"page", "accounts"}});
  // One call in all, although an address and a click have both arrived by now.
  EXPECT_EQ(made, 1);

  offerGoogle();
  AppModel &app = start();
  // The spy must exist before setModel(), because the early address is handed over within that
  // call and the signal would otherwise be missed.
  QSignalSpy front(&app, &AppModel::bringToFront);
  // The sign-in has to be waiting before the model is handed over, or there would be nothing to
  // take the redirect.
  GoogleSignIn *google = waitForGoogle(app);
  delegate.setModel(&app);
  ASSERT_EQ(front.count(), 1) << "the early address is handed over, not dropped";
  EXPECT_FALSE(google->isWaiting()) << "the sign-in took the redirect";
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("POST", "/api/v1/auth/token") == 1; }, 10000));
  // The code in the token request is the one from the early address, so its query came through the
  // wait unchanged.
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body)["code"].toString(), "abc");

  delegate.route({{"workspace", "north"}, {"page", "accounts"}});
  EXPECT_EQ(app.router()->page(), Page::accounts);
  // A thread outweighs the page named beside it: the click asks for leads and still opens the
  // inbox at t7.
  delegate.route({{"workspace", "north"}, {"thread", "t7"}, {"page", "leads"}});
  EXPECT_EQ(app.router()->page(), Page::inbox);
  EXPECT_EQ(app.router()->inboxThread(), QStringLiteral("t7"));
}

TEST_F(AppDelegateTest, AnAddressFromTheLaunchWaitsForTheRestore) {
  // As at launch: the model is handed over while it still reads the keychain.
  AppDelegate delegate;
  QUrl callback = callbackAddress(NativeGoogleClient::macos);
  callback.setQuery(QStringLiteral("code=abc"));
  delegate.openUrls({callback});
  // Here start() returns before the restore has finished, which the assertion below confirms, or
  // the test would not cover the wait at all.
  AppModel &app = start(false);
  QSignalSpy front(&app, &AppModel::bringToFront);
  ASSERT_FALSE(app.isRestored());
  delegate.setModel(&app);
  EXPECT_EQ(front.count(), 0) << "held while the keychain is read";
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.isRestored(); }, 10000));
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  // Exactly one signal: the held address is delivered after the restore, and not a second time.
  ASSERT_EQ(front.count(), 1) << "the redirect reaches the sign-in once it shows";
}

TEST(AppDelegate, ReopenBringsTheMainWindowForward) {
  AppDelegate delegate;
  MainWindow window;
  window.hide();
  // The delegate has neither a model nor a window factory here, so it has to find the existing
  // window by itself, even though it is hidden.
  delegate.reopen();
  EXPECT_TRUE(window.isVisible());
}

// A watcher that logs into a folder of the test's own.
HangWatcher::Options quietWatch(const QString &folder) {
  // The threshold of 150 ms keeps the tests short. Their sleeps of 600 ms are four times as long,
  // so a stall is well clear of it even on a busy machine.
  HangWatcher::Options watch;
  watch.logFolder = folder;
  watch.beat = std::chrono::milliseconds(10);
  watch.threshold = std::chrono::milliseconds(150);
  return watch;
}

TEST(AppDelegate, QtDrawnTextTakesTheUIFont) {
  // Launching changes the font of the whole application, so the present one is kept and put back
  // at the end for the tests that follow.
  const QFont desktop = QApplication::font();
  QTemporaryDir folder;
  {
    AppDelegate delegate(quietWatch(folder.path()));
    delegate.finishLaunching();
    QMenu menu;
    menu.addAction(QStringLiteral("Sign Out"));
    // QFontInfo tells which font is really used, not the one asked for, so this also fails when
    // Inter is named but cannot be loaded.
    EXPECT_EQ(QFontInfo(menu.font()).family().toStdString(), "Inter");
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Inter");
    EXPECT_EQ(QApplication::font().pointSizeF(), desktop.pointSizeF()) << "the desktop's size";
  }
  QApplication::setFont(desktop);
}

// A slow start before the event loop runs (the model, the first window) and
// a slow end after it (the model going) are no stalls of a running app.
TEST(AppDelegate, WatchesForStallsOnlyWhileTheEventLoopRuns) {
  QTemporaryDir folder;
  const auto lines = [&] {
    QFile file(folder.filePath(QStringLiteral("stalls.log")));
    // Counts finished lines. A log that does not exist yet counts as none, since the file may not
    // be there before the first stall.
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
  };
  // Stays at -1 if the timer below never fires, so the check for 0 at the end then fails instead
  // of passing by accident.
  qsizetype atStart = -1;
  bool stallLogged = false;
  {
    AppDelegate delegate(quietWatch(folder.path()));
    delegate.finishLaunching();
    QThread::msleep(600); // a slow start
    // A timer of zero fires only once exec() below is running, so everything in it happens inside
    // the event loop and the sleep above happens before it.
    QTimer::singleShot(0, &delegate, [&] {
      QTest::qWait(300); // a stall of the start would be logged by now
      atStart = lines();
      // Blocks the main thread from inside the running loop, which is the one stall that should be
      // logged. The wait after it lets the loop run again until the line is written, for at most
      // 20 seconds.
      QThread::msleep(600);
      stallLogged = QTest::qWaitFor([&] { return lines() > atStart; }, 20000);
      QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QThread::msleep(600); // a slow end
    // Leaves time for a wrong line to be written while the delegate is still alive, so the final
    // count of 1 means something.
    QTest::qWait(300);
  }
  EXPECT_EQ(atStart, 0) << "a slow start is no stall";
  EXPECT_TRUE(stallLogged) << "a stall while the app runs is";
  EXPECT_EQ(lines(), 1) << "a slow end is no stall";
}

// Stalls of the start are logged without samples; once a main window has drawn, a stall gets
// its sample.
TEST(AppDelegate, SamplesStallsOnlyOnceAMainWindowHasDrawn) {
  QTemporaryDir folder;
  const auto logged = [&] {
    QFile file(folder.filePath(QStringLiteral("stalls.log")));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
               : QStringList();
  };
  // Queues a sleep that blocks the thread as soon as the wait begins to handle events. The count
  // is the total number of lines in the log, not the number of new ones, so the second stall has
  // to ask for 2.
  const auto stall = [&](qsizetype count) {
    QTimer::singleShot(0, [] { QThread::msleep(600); });
    return QTest::qWaitFor([&] { return logged().size() >= count; }, 20000);
  };
  AppDelegate delegate(quietWatch(folder.path()));
  delegate.finishLaunching();
  QTest::qWait(50); // the watcher is under way

  ASSERT_TRUE(stall(1));
  // A line that names a hang file stands for a stall with a sample, and one without it for a stall
  // that was only logged.
  EXPECT_FALSE(logged().constFirst().contains(QStringLiteral("hang-"))) << "before any frame";

  QWidget window;
  // A plain widget serves as the main window here, as it carries the object name that MainWindow
  // gives itself.
  window.setObjectName(QStringLiteral("main"));
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Gives the first frame time to be drawn and noticed before the thread is blocked again.
  QTest::qWait(50);
  ASSERT_TRUE(stall(2));
  EXPECT_TRUE(logged().constLast().contains(QStringLiteral("  hang-"))) << "after the first frame";
}

} // namespace mainwindowtest
} // namespace vto::test
