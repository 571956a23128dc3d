/*
 * Exercises the tray's menu and panel inside the test process, against a server whose answers can
 * be held back and released on cue. The fixture's make() ties a settable waiting count, the
 * delegate and the signed-in model to a new MenuBarExtra. Opening and closing the menu is played
 * by emitting the QMenu's aboutToShow and aboutToHide, while the panel is toggled directly. What
 * either one offers is then read back as a list of strings and compared whole, so text, order and
 * state are checked together.
 */
#include "app/shell/ShellFixture.h"

#include "core/AppDelegate.h"
#include "core/Router.h"
#include "core/ports/NotifierPort.h"
#include "insights/DashboardStore.h"
#include "shell/tray/MenuBarExtra.h"
#include "shell/tray/MenuBarView.h"

#include "design/foundation/ThemeEnvironment.h"

#include "api/Format.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vto::test {
namespace menubarextratest {

// A notifier port whose waiting count the test sets.
class WaitingPort final : public NotifierPort {
public:
  // Finishes at once and leaves the count alone, so the count changes only when a test sets it.
  QCoro::Task<> poll(bool) override { co_return; }
  qint64 waiting() const override { return count; }
  void set(qint64 n) {
    // Stored before the signal goes out, so a slot that reads waiting() in answer sees the new
    // number.
    count = n;
    emit waitingChanged();
  }
  qint64 count = 0;
};

const QByteArray overviewPath = "/api/v1/w/north/analytics/overview";

// Wraps `combined` in the fields around it; callers pass {{"today", today}}, so the day's numbers
// end up under combined.today.
QJsonObject overviewWith(const QJsonObject &combined) {
  return {{"scope", "this"},     {"from", "2026-02-03"}, {"to", "2026-03-02"},
          {"day", "2026-03-02"}, {"timeZone", "UTC"},    {"workspaces", QJsonArray{}},
          {"combined", combined}};
}

// The warmup and campaign sends are added up for display: 1000 + 204 reads "Sent today 1,204". The
// 12 active of 40 mailboxes read "Active 12 / 40".
const QJsonObject today{{"sendsWarmup", 1000}, {"sendsCampaigns", 204}, {"replies", 12},
                        {"mailboxes", 40},     {"active", 12},          {"leads", 0},
                        {"lists", 0}};

class MenuBarExtraTest : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Pins the locale and time zone, so that 1204 is written "1,204" on every machine.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    // The extra goes first, as it was made from the model and the delegate. The model must then
    // let go of the port, a member of this class that is destroyed before anything the base
    // fixture holds. The model may already be null, since a test can reset it itself.
    extra.reset();
    if (model) {
      model->setNotifier(nullptr);
    }
    ShellFixture::TearDown();
    Format::resetEnvironment();
  }

  MenuBarExtra &make(AppModel &app) {
    // The port and the delegate's model are in place before the extra is built, so it finds both
    // from the start. The returned reference holds until `extra` is reset or make() runs again.
    app.setNotifier(&port);
    delegate.setModel(&app);
    extra = std::make_unique<MenuBarExtra>(app, delegate);
    return *extra;
  }

  // Writes a separator as "---" and marks a disabled entry with " (off)". The text is the raw
  // action text, in which a literal ampersand is doubled because QMenu takes a single one as a
  // mnemonic: "North & Co" reads "North && Co".
  QStringList entries() const {
    QStringList texts;
    for (const QAction *action : extra->menu()->actions()) {
      texts << (action->isSeparator() ? QStringLiteral("---")
                                      : action->text() + (action->isEnabled() ? "" : " (off)"));
    }
    return texts;
  }

  // What a click on the entry does.
  void pick(const QString &text) {
    // Returns right after the trigger, so the loop does not go on over a list of actions the click
    // may have changed.
    for (QAction *action : extra->menu()->actions()) {
      if (action->text() == text) {
        action->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }

  WaitingPort port;
  AppDelegate delegate;
  // Declared last, so it is destroyed before the delegate and the port even if TearDown did not
  // reset it.
  std::unique_ptr<MenuBarExtra> extra;
};

TEST_F(MenuBarExtraTest, TheMenuSaysWhatTheStateOfTheAppIsAsItOpens) {
  // Held, so that the menu can be read first without numbers and again once they are there.
  server.on("GET", overviewPath).json(200, overviewWith({{"today", today}})).hold();
  AppModel &app = startSignedIn({workspace("north", "North & Co"), workspace("south", "South")});
  make(app);

  struct Case {
    const char *name;
    qint64 waiting;
    QStringList entries;
    QString toolTip;
  };
  // The entries below the header that the signed-in states share; its first "---" divides them
  // from the header or the line of numbers.
  const QStringList rows{"---", "Open Inbox",  "Open Dashboard", "Check mail now",
                         "---", "Quit Vantoro"};
  const Case signedIn[] = {
      {"no numbers, none waiting", 0, QStringList{"North && Co (off)"} + rows, "Vantoro"},
      {"no numbers, one waiting", 1, QStringList{"North && Co \u2014 1 waiting (off)"} + rows,
       "Vantoro \u2014 1 waiting"},
  };
  // No opening is played here: the entries exist as soon as make() returns, and set() alone brings
  // the header and the tooltip up to date.
  for (const Case &c : signedIn) {
    SCOPED_TRACE(c.name);
    port.set(c.waiting);
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(extra->icon()->toolTip(), c.toolTip);
  }

  // The numbers that arrive while it is open show at the next opening.
  emit extra->menu()->aboutToShow();
  // Waiting for the held request shows that the opening asked for the numbers, and makes sure
  // releaseAll() has an answer to let go.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  server.releaseAll();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return DashboardStore::of(*app.session())->overview().value() != nullptr; }, 10000));
  // The numbers are in the store by now, yet the menu still counts as open, so only its header
  // changes and the "Sent today" line stays out until the next opening.
  port.set(1234);
  EXPECT_EQ(entries(), QStringList{"North && Co \u2014 1234 waiting (off)"} + rows);
  emit extra->menu()->aboutToHide();
  emit extra->menu()->aboutToShow();
  const QStringList withNumbers =
      QStringList{"North && Co \u2014 1234 waiting (off)",
                  "Sent today 1,204 \u00b7 Replies 12 \u00b7 Active 12 / 40 (off)"} +
      rows;
  EXPECT_EQ(entries(), withNumbers);
  EXPECT_EQ(count("GET", overviewPath), 1) << "loaded once";

  // An open menu keeps its entries, whatever happens under it; only the header's count and the
  // tooltip follow.
  const QList<QAction *> opened = extra->menu()->actions();
  app.endSession();
  port.set(0);
  EXPECT_EQ(extra->menu()->actions(), opened);
  EXPECT_EQ(entries().constFirst(), "Vantoro (off)");
  EXPECT_EQ(extra->icon()->toolTip(), "Vantoro");
  emit extra->menu()->aboutToHide();
  emit extra->menu()->aboutToShow();
  EXPECT_EQ(entries(), (QStringList{"Vantoro (off)", "Sign in to see today\u2019s numbers. (off)",
                                    "---", "Open Vantoro", "---", "Quit Vantoro"}));
  emit extra->menu()->aboutToHide();
}

// The numbers load while the menu or the panel shows: closing it before the answer cuts the
// load short, and the next opening loads again; after the answer, no opening asks again.
TEST_F(MenuBarExtraTest, TodaysNumbersLoadWhileTheMenuOrThePanelShows) {
  // How to open and close each surface. The panel has one toggle for both, so its calls must
  // strictly alternate.
  struct Viewer {
    const char *name;
    std::function<void(MenuBarExtra &)> open;
    std::function<void(MenuBarExtra &)> close;
  };
  const Viewer viewers[] = {
      {"menu", [](MenuBarExtra &tray) { emit tray.menu()->aboutToShow(); },
       [](MenuBarExtra &tray) { emit tray.menu()->aboutToHide(); }},
      {"panel", [](MenuBarExtra &tray) { tray.togglePanel(); },
       [](MenuBarExtra &tray) { tray.togglePanel(); }},
  };
  for (const Viewer &viewer : viewers) {
    SCOPED_TRACE(viewer.name);
    server.on("GET", overviewPath).json(200, overviewWith({{"today", today}})).hold();
    // The server keeps its count from one viewer to the next, so the checks are relative: if the
    // menu's turn made 2 requests, the panel's turn starts from 2 and expects 4.
    const qsizetype before = count("GET", overviewPath);
    AppModel &app = startSignedIn();
    make(app);
    DashboardStore *dashboard = DashboardStore::of(*app.session());

    viewer.open(*extra);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
    viewer.close(*extra);
    // At once: a page shown next (the panel's "Open Dashboard") finds it unmarked and loads.
    EXPECT_FALSE(dashboard->loaded()) << "cut short";
    // Lets the late answer out after the cancel, so that a store still listening would take it and
    // fail the next check.
    server.releaseAll();
    runEvents();
    EXPECT_FALSE(dashboard->overview().value()) << "the answer of a cancelled load is dropped";

    viewer.open(*extra);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
    EXPECT_EQ(count("GET", overviewPath), before + 2) << "the next opening loads again";
    server.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard->overview().value() != nullptr; }, 10000));
    viewer.close(*extra);
    runEvents();
    EXPECT_TRUE(dashboard->loaded());
    viewer.open(*extra);
    runEvents();
    EXPECT_EQ(count("GET", overviewPath), before + 2) << "loaded: nothing more is asked";
    viewer.close(*extra);
    // The same order as in TearDown, so the next viewer signs in afresh. It leaves the model null,
    // which TearDown allows for.
    extra.reset();
    model->setNotifier(nullptr);
    model.reset();
    runEvents();
  }
}

// The accessible names of what the panel shows, in order: tiles, rows.
QStringList shownIn(const QWidget &panel) {
  QStringList names;
  // Walks the whole widget tree, each parent before its children, and skips widgets without an
  // accessible name, so plain containers do not appear.
  for (const QWidget *child : panel.findChildren<QWidget *>()) {
    if (!child->accessibleName().isEmpty()) {
      names << child->accessibleName();
    }
  }
  return names;
}

TEST_F(MenuBarExtraTest, ThePanelShowsPlaceholdersThenTheNumbersAndItsRowsAct) {
  server.on("GET", overviewPath).json(200, overviewWith({{"today", today}})).hold();
  AppModel &app = startSignedIn({workspace("north", "North & Co"), workspace("south", "South")});
  make(app);
  port.set(3);
  // Saves a picture next to the test binary for a person to look at; nothing compares it. Pending
  // events run first, so a scheme just set has reached the widgets.
  const auto shot = [](QWidget *panel, const QString &name) {
    runEvents();
    panel->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
  };

  extra->togglePanel();
  // A QPointer turns null when the panel is deleted, which is how the later checks see that
  // closing destroys it.
  QPointer<MenuBarView> panel = extra->panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->width(), 320);
  // No tile has a name before the numbers arrive. The ampersand is single here, unlike in the
  // menu's action text.
  EXPECT_EQ(shownIn(*panel), (QStringList{"North & Co", "3 waiting", "Open Inbox", "Open Dashboard",
                                          "Check mail now"}));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    shot(panel,
         QStringLiteral("menubar-loading-%1").arg(scheme == ColorScheme::light ? "light" : "dark"));
  }

  // The numbers show in the open panel as they arrive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  server.releaseAll();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return DashboardStore::of(*app.session())->overview().value() != nullptr; }, 10000));
  runEvents();
  EXPECT_EQ(shownIn(*panel),
            (QStringList{"North & Co", "3 waiting", "Sent today 1,204", "Replies 12",
                         "Active 12 / 40", "Open Inbox", "Open Dashboard", "Check mail now"}));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    shot(panel,
         QStringLiteral("menubar-numbers-%1").arg(scheme == ColorScheme::light ? "light" : "dark"));
  }
  extra->togglePanel();
  runEvents();
  EXPECT_FALSE(panel);
  // Each showing makes a new panel, so the pointer has to be fetched again.
  extra->togglePanel();
  panel = extra->panel();
  ASSERT_TRUE(panel);
  runEvents();
  EXPECT_EQ(count("GET", overviewPath), 1) << "the second showing asks nothing";

  const auto rows = panel->findChildren<MenuRowButton *>();
  // Guards the at(1) below, which is "Open Dashboard": the rows come in the order inbox,
  // dashboard, mail check.
  ASSERT_EQ(rows.size(), 3);
  rows.at(1)->click();
  runEvents();
  EXPECT_FALSE(panel) << "a row closes the panel";
  EXPECT_EQ(app.router()->page(), Page::dashboard);

  app.endSession();
  extra->togglePanel();
  panel = extra->panel();
  ASSERT_TRUE(panel);
  // The port still says 3, so the count stays while the workspace name gives way to "Vantoro".
  EXPECT_EQ(shownIn(*panel), (QStringList{"Vantoro", "3 waiting",
                                          "Sign in to see today\u2019s numbers.", "Open Vantoro"}));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    shot(panel, QStringLiteral("menubar-signedout-%1")
                    .arg(scheme == ColorScheme::light ? "light" : "dark"));
  }
  // The theme environment is shared by the whole process, so the dark scheme would otherwise carry
  // over into later tests.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  extra->togglePanel();
}

TEST_F(MenuBarExtraTest, OpenInboxBringsAWindowBackOnTheInbox) {
  AppModel &app = startSignedIn();
  make(app);
  int windows = 0;
  // Counts the windows made, and names each one so that the end of the test can find and close it.
  delegate.setMainWindowFactory([&windows]() -> QWidget * {
    ++windows;
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("main"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
  });
  // Starts on another page, so that arriving at the inbox is a visible change.
  app.router()->go(Page::campaigns);
  pick("Open Inbox");
  EXPECT_EQ(windows, 1) << "no main window was left";
  EXPECT_EQ(app.router()->page(), Page::inbox);

  app.router()->setInboxThread(QStringLiteral("t1"));
  pick("Open Dashboard");
  EXPECT_EQ(windows, 1) << "the window made before is brought forward";
  EXPECT_EQ(app.router()->page(), Page::dashboard);
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QLatin1String("main")) {
      window->close();
    }
  }
}

TEST_F(MenuBarExtraTest, CheckMailNowTwiceStartsOneCheck) {
  // The answer is held, so the first check is still under way when the second click comes.
  server.on("POST", "/api/v1/w/north/inbox/poll").json(202, QJsonObject{{"jobId", "j1"}}).hold();
  AppModel &app = startSignedIn();
  make(app);
  pick("Check mail now");
  pick("Check mail now");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  runEvents();
  EXPECT_EQ(count("POST", "/api/v1/w/north/inbox/poll"), 1);
  server.releaseAll();
}

TEST_F(MenuBarExtraTest, WithoutATrayNothingIsMadeAndClosingTheLastWindowStillQuits) {
  AppModel &app = startSignedIn();
  // The offscreen platform has no tray, as a desktop without a watcher has none.
  EXPECT_FALSE(MenuBarExtra::makeIfAvailable(app, delegate));
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST(MenuBarExtraTexts, TheWaitingCountHasNoGroupingAndAnAbsentWorkspaceReadsVantoro) {
  // A zero count drops the whole tail after the dash, in the header as in the tooltip.
  EXPECT_EQ(MenuBarExtra::header(std::nullopt, 0), "Vantoro");
  EXPECT_EQ(MenuBarExtra::header(QStringLiteral("North"), 1234), "North \u2014 1234 waiting");
  EXPECT_EQ(MenuBarExtra::toolTip(0), "Vantoro");
  EXPECT_EQ(MenuBarExtra::toolTip(2), "Vantoro \u2014 2 waiting");
}

} // namespace menubarextratest
} // namespace vto::test
