/*
 * Exercises the command palette from its list of commands to the effects of a pick. Some tests
 * need no window: they call `paletteItems` on an app model, or store and read recent picks
 * directly. The others open the shell, bring the palette up through the router or Ctrl+K, choose a
 * row by click or Return, and look at the router, session, overlays or test server. Recent picks,
 * theme and sidebar fold live in stored defaults and outlast an app model, so tests that loop over
 * cases clear what would leak into the next one.
 */
#include "app/shell/ShellFixture.h"

#include "core/Appearance.h"
#include "core/WorkspaceSession.h"
#include "overlays/host/TextEditing.h"
#include "shell/palette/PaletteHost.h"
#include "shell/palette/PaletteItems.h"

#include "design/controls/ControlHooks.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/CommandPalette.h"

#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace vto::test {
namespace palettetest {

using namespace std::chrono_literals;

// Stands for one entry of a features answer; the tests hand lists of these to the session in place
// of a server reply.
struct Switch {
  QString key;
  bool enabled;
};

// One command as a line: id, label, icon, hint and key caps.
QString describe(const CommandItem &item) {
  // Absent optional parts become empty texts, so there are always five fields: signing out, with
  // neither hint nor keys, reads "gen:signout|Sign out|log-out||". Several key caps are joined by
  // spaces, as in "G D".
  return QStringList{item.id, item.label, item.icon.value_or(QString()),
                     item.hint.value_or(QString()), item.shortcut.value_or(QStringList()).join(' ')}
      .join('|');
}

// Keeps the order of the list, so comparing the result checks the order of the commands as well as
// their presence.
QStringList ids(const QList<CommandItem> &items, const QString &group) {
  QStringList out;
  for (const CommandItem &item : items) {
    if (item.group == group) {
      out << item.id;
    }
  }
  return out;
}

QStringList lines(const QList<CommandItem> &items, const QString &group) {
  QStringList out;
  for (const CommandItem &item : items) {
    if (item.group == group) {
      out << describe(item);
    }
  }
  return out;
}

// In the order the palette lists them, which the comparisons rely on.
const QStringList everyPage{"page:dashboard",      "page:analytics", "page:leads", "page:rampup",
                            "page:deliverability", "page:campaigns", "page:inbox", "page:accounts",
                            "page:inboxSetup",     "page:settings"};

// Works on its own copy, so the summary passed in keeps its role.
WorkspaceSummary withRole(WorkspaceSummary workspace, const QString &role) {
  workspace.role = Role(role);
  return workspace;
}

class PaletteTest : public ShellFixture {
protected:
  void TearDown() override {
    // The hook is global: left in place, it would make deferred work run at once in later tests
    // too.
    ControlHooks::defer = nullptr;
    StandardDefaults::remove(QLatin1String(paletteRecentKey));
    StandardDefaults::remove(QStringLiteral("vto-theme"));
    ShellFixture::TearDown();
  }

  // North (owned, open), South (admin) and a lab whose name holds an ampersand.
  AppModel &startWithThree() {
    // The first workspace keeps the role that `workspace` gives it, which the palette shows as
    // "Owner" when it is not the open one. `startSignedIn` opens "north".
    return startSignedIn({workspace("north", "North Co"),
                          withRole(workspace("south", "South Co"), "admin"),
                          withRole(workspace("lab", "R&D Lab"), "billing_admin")});
  }

  // Needs an open window with the main shell in it. The search gives null if the shell holds no
  // palette host, and `palette()` would then go through that null.
  PaletteHost *host() const { return root()->mainShell()->findChild<PaletteHost *>(); }
  CommandPalette *palette() const { return host()->palette(); }

  // Opens the palette through the router and lets it come in.
  void openPalette(AppModel &app) {
    app.router()->setPaletteOpen(true);
    // With reduce motion there is no entrance to wait for, so handling the events is enough.
    // Otherwise the clock has to move, as the entrance stands still without frames.
    if (ThemeEnvironment::shared().reduceMotion()) {
      runEvents();
    } else {
      play(400ms);
    }
  }

  // Types a query and clicks the row of the command with `id`.
  bool clickCommand(const QString &query, const QString &id) {
    // Sets the whole query in one step instead of typing it, then lets the list settle before its
    // rows are read.
    palette()->searchField()->setText(query);
    runEvents();
    for (const CommandPalette::Line &line : palette()->shownLines()) {
      // The command is matched by its own id, while the row is located by the id of the line. The
      // click goes to the viewport, the widget in whose coordinates the row is given.
      if (line.item->id == id) {
        QTest::mouseClick(palette()->listViewport(), Qt::LeftButton, {},
                          palette()->rowRect(line.id).center());
        runEvents();
        // Stops at the first match: the click may run the command and change the lines this loop
        // goes through.
        return true;
      }
    }
    // Reached when the query does not bring up the command; the callers assert on the result, so a
    // missing row fails the test there.
    return false;
  }
};

TEST_F(PaletteTest, ListsThePagesWorkspacesAndCommandsTheAppAllowsNow) {
  struct Case {
    const char *name;
    std::function<void(AppModel &)> before;
    QStringList pages;
    QStringList workspaces;
    QString collapse;
  };
  const QString collapseLine = QStringLiteral("gen:collapse|Collapse sidebar|panel-left-close||[");
  // The hint of a workspace is "Current" for the open one and otherwise its role in words, so
  // "billing_admin" reads "Billing admin".
  const QStringList threeWorkspaces{"ws:north|North Co|building-2|Current|",
                                    "ws:south|South Co|building-2|Admin|",
                                    "ws:lab|R&D Lab|building-2|Billing admin|"};
  const std::vector<Case> cases{
      {"every switch on", {}, everyPage, threeWorkspaces, collapseLine},
      {"warmup off",
       [](AppModel &app) {
         // This one switch carries two pages: ramp-up and deliverability both leave the list.
         app.session()->applyFeatureSwitches(QList<Switch>{{"warmup", false}});
       },
       {"page:dashboard", "page:analytics", "page:leads", "page:campaigns", "page:inbox",
        "page:accounts", "page:inboxSetup", "page:settings"},
       threeWorkspaces,
       collapseLine},
      {"accounts off",
       [](AppModel &app) {
         // Takes away the accounts and the inbox setup. The leads are sent as enabled, which must
         // leave their page listed.
         app.session()->applyFeatureSwitches(QList<Switch>{{"accounts", false}, {"leads", true}});
       },
       {"page:dashboard", "page:analytics", "page:leads", "page:rampup", "page:deliverability",
        "page:campaigns", "page:inbox", "page:settings"},
       threeWorkspaces,
       collapseLine},
      {"every switch off",
       [](AppModel &app) {
         // What remains are the three pages that none of these switches carries: dashboard,
         // analytics and settings.
         app.session()->applyFeatureSwitches(QList<Switch>{{"leads", false},
                                                           {"warmup", false},
                                                           {"campaigns", false},
                                                           {"inbox", false},
                                                           {"accounts", false}});
       },
       {"page:dashboard", "page:analytics", "page:settings"},
       threeWorkspaces,
       collapseLine},
      {"a switch no page carries",
       [](AppModel &app) {
         app.session()->applyFeatureSwitches(QList<Switch>{{"agent", false}});
       },
       everyPage, threeWorkspaces, collapseLine},
      {"no workspace open: every page, no current one",
       [](AppModel &app) {
         // The warmup switch is turned off first to show that it stops counting once no workspace
         // is open: ramp-up and deliverability are listed again.
         app.session()->applyFeatureSwitches(QList<Switch>{{"warmup", false}});
         app.activate(std::nullopt);
       },
       everyPage,
       {"ws:north|North Co|building-2|Owner|", "ws:south|South Co|building-2|Admin|",
        "ws:lab|R&D Lab|building-2|Billing admin|"},
       collapseLine},
      {"another workspace open",
       [](AppModel &app) { app.activate(QStringLiteral("south")); },
       everyPage,
       {"ws:north|North Co|building-2|Owner|", "ws:south|South Co|building-2|Current|",
        "ws:lab|R&D Lab|building-2|Billing admin|"},
       collapseLine},
      {"the sidebar collapsed", [](AppModel &app) { app.router()->setCollapsed(true); }, everyPage,
       threeWorkspaces, "gen:collapse|Expand sidebar|panel-left-open||["},
      {"signed out: every page, no workspaces",
       [](AppModel &app) { app.endSession(); },
       everyPage,
       {},
       collapseLine},
  };
  for (const Case &c : cases) {
    // Each case gets a new app model, because some of them end the session or open another
    // workspace. No window is needed, as the commands are built from the model alone.
    AppModel &app = startWithThree();
    ASSERT_TRUE(app.session());
    if (c.before) {
      c.before(app);
    }
    const QList<CommandItem> items = paletteItems(&app);
    QStringList groups;
    for (const CommandItem &item : items) {
      // Notes a group just when it differs from the one before. A group split in two would
      // therefore appear twice and fail the comparison below.
      if (groups.isEmpty() || groups.constLast() != item.group) {
        groups << item.group;
      }
    }
    // With no workspaces to offer, the section is left out altogether instead of standing empty.
    const QStringList sections =
        c.workspaces.isEmpty()
            ? QStringList{"Pages", "Actions", "Appearance", "General"}
            : QStringList{"Pages", "Actions", "Workspaces", "Appearance", "General"};
    EXPECT_EQ(groups, sections) << c.name;
    EXPECT_EQ(ids(items, "Pages"), c.pages) << c.name;
    EXPECT_EQ(ids(items, "Actions").size(), 9) << c.name << ": the actions are always there";
    EXPECT_EQ(lines(items, "Workspaces"), c.workspaces) << c.name;
    EXPECT_EQ(ids(items, "Appearance"), (QStringList{"theme:light", "theme:dark", "theme:system"}))
        << c.name;
    EXPECT_EQ(lines(items, "General"), (QStringList{c.collapse, "gen:signout|Sign out|log-out||"}))
        << c.name;
    // The fold is a stored default, so without this the case that collapses the sidebar would
    // leave the next model starting collapsed.
    app.router()->setCollapsed(false);
    model.reset();
    runEvents();
  }
}

TEST_F(PaletteTest, CommandsReadAsTheUserSeesThem) {
  AppModel &app = startWithThree();
  const QList<CommandItem> items = paletteItems(&app);
  EXPECT_EQ(lines(items, "Actions"),
            (QStringList{
                "act:check-mail|Check mail now|refresh-cw||",
                "act:new-campaign|New campaign|plus||",
                "act:new-list|New lead list|list-plus||",
                "act:new-template|New roadmap template|flame||",
                "act:new-setup-project|New inbox-setup project|mail-plus||",
                "act:import-leads|Import leads from a CSV|upload||",
                "act:refresh|Refresh this page|refresh-cw||Ctrl R",
                "act:invite|Invite a teammate|user-round||",
                "act:export-analytics|Export analytics as CSV|download||",
            }));
  EXPECT_EQ(lines(items, "Appearance"), (QStringList{
                                            "theme:light|Light appearance|sun||",
                                            "theme:dark|Dark appearance|moon||",
                                            "theme:system|System appearance|monitor||",
                                        }));
  const QStringList pages = lines(items, "Pages");
  // The fixed positions read below, up to 9, need all ten pages.
  ASSERT_EQ(pages.size(), 10);
  EXPECT_EQ(pages.at(0), "page:dashboard|Dashboard|layout-dashboard||G D");
  EXPECT_EQ(pages.at(1), "page:analytics|Analytics|chart-column||G T");
  EXPECT_EQ(pages.at(4), "page:deliverability|Deliverability|heart-pulse||G V");
  EXPECT_EQ(pages.at(8), "page:inboxSetup|Inbox Setup|mail-plus||G S");
  EXPECT_EQ(pages.at(9), "page:settings|Settings|settings||G E");
  // The search finds commands by these words too.
  for (const CommandItem &item : items) {
    if (item.id == "ws:lab") {
      // "lab" is the workspace's slug, so a search finds it by slug as well as by its label "R&D
      // Lab".
      EXPECT_EQ(item.keywords, (QStringList{"lab", "workspace", "switch"}));
    } else if (item.id == "theme:system") {
      EXPECT_EQ(item.keywords, (QStringList{"theme", "mode", "appearance", "system"}));
    } else if (item.id == "gen:signout") {
      EXPECT_EQ(item.keywords, (QStringList{"log out", "disconnect"}));
    } else if (item.id == "act:refresh" || item.id == "gen:collapse") {
      EXPECT_TRUE(item.keywords.isEmpty()) << item.id.toStdString();
    }
  }
}

// Each case stores a raw value, reads it back, makes its picks and reads again. Stored values of
// the wrong kind count as no picks: a number, a plain text, or a list with one number in it, which
// is dropped whole. In the long case the repeated "a" is skipped and reading stops at the eighth
// distinct id, "h"; picking "z" then puts it in front and pushes "h" out.
TEST_F(PaletteTest, RemembersTheLastEightDistinctPicks) {
  struct Case {
    const char *name;
    QVariant stored; // invalid: nothing stored
    // What `recentPicks` makes of the stored value before anything is picked.
    QStringList readBefore;
    QStringList picks;
    QStringList after;
  };
  const QStringList nine{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
  const std::vector<Case> cases{
      {"a first pick", {}, {}, {"page:leads"}, {"page:leads"}},
      {"a repeat moves to the front",
       {},
       {},
       {"page:leads", "act:refresh", "page:leads"},
       {"page:leads", "act:refresh"}},
      {"the same twice in a row", {}, {}, {"ws:north", "ws:north"}, {"ws:north"}},
      {"nine picks keep the eight latest",
       {},
       {},
       nine,
       {"p9", "p8", "p7", "p6", "p5", "p4", "p3", "p2"}},
      {"a number stored", 5, {}, {"gen:collapse"}, {"gen:collapse"}},
      {"a text stored", QStringLiteral("page:leads"), {}, {"a"}, {"a"}},
      {"a list holding a number", QVariantList{QStringLiteral("a"), 3}, {}, {"b"}, {"b"}},
      {"a stored list with repeats and more than eight",
       QStringList{"a", "b", "a", "c", "d", "e", "f", "g", "h", "i", "j"},
       {"a", "b", "c", "d", "e", "f", "g", "h"},
       {"z"},
       {"z", "a", "b", "c", "d", "e", "f", "g"}},
      {"a stored list picked again",
       QStringList{"a", "b", "c"},
       {"a", "b", "c"},
       {"c"},
       {"c", "a", "b"}},
  };
  for (const Case &c : cases) {
    StandardDefaults::remove(QLatin1String(paletteRecentKey));
    // An invalid variant leaves the key absent, which is a different case from storing an empty
    // value.
    if (c.stored.isValid()) {
      StandardDefaults::setValue(QLatin1String(paletteRecentKey), c.stored);
    }
    EXPECT_EQ(recentPicks(), c.readBefore) << c.name;
    for (const QString &id : c.picks) {
      // Puts the id in front and removes its earlier place, so picking leads, refresh and leads
      // again leaves leads, refresh.
      rememberPick(id);
    }
    EXPECT_EQ(recentPicks(), c.after) << c.name;
  }
}

// The two lists are awkward ones for the INI format: it gives a list of one text back as a plain
// text, and it separates list items by commas, which the id "a,b" contains.
TEST_F(PaletteTest, PicksSurviveTheSettingsFile) {
  // What the next launch reads: the file as written, parsed anew.
  for (const QStringList &picks : {QStringList{"page:leads"}, QStringList{"a,b", "c"}}) {
    StandardDefaults::remove(QLatin1String(paletteRecentKey));
    for (const QString &id : picks) {
      rememberPick(id);
    }
    // The picks have to be in the file before it is copied.
    StandardDefaults::flush();
    QSettings settings;
    QTemporaryDir dir;
    // QSettings objects on the same file share their values in memory within a process. A copy
    // under another name has to be parsed from disk.
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    ASSERT_TRUE(QFile::copy(settings.fileName(), copy));
    QStringList expected = picks;
    // Picks are read latest first: picking "a,b" and then "c" gives "c", "a,b".
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(recentPicks(QSettings(copy, QSettings::IniFormat).value(paletteRecentKey)), expected);
  }
}

TEST_F(PaletteTest, OpensOnTheKeyAndWithTheRouter) {
  AppModel &app = startWithThree();
  openWindow(app);
  ASSERT_TRUE(host());
  // The palette exists, hidden, as soon as the shell does; opening shows this same widget.
  EXPECT_FALSE(palette()->isVisible());

  // Ctrl+K opens it with the search field focused; Escape closes it and the router hears.
  QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
  play(400ms);
  EXPECT_TRUE(app.router()->paletteOpen());
  EXPECT_TRUE(palette()->isOpen());
  EXPECT_TRUE(palette()->isVisible());
  EXPECT_EQ(palette()->geometry(), root()->mainShell()->rect()) << "over the whole shell";
  EXPECT_EQ(QApplication::focusWidget(), palette()->searchField());
  QTest::keyClick(palette()->searchField(), Qt::Key_Escape);
  play(400ms);
  EXPECT_FALSE(app.router()->paletteOpen());
  EXPECT_FALSE(palette()->isVisible());

  // The router opens it; the key closes it again.
  app.router()->setPaletteOpen(true);
  play(400ms);
  EXPECT_TRUE(palette()->isOpen());
  ASSERT_FALSE(palette()->shownLines().isEmpty());
  // Nothing has been picked yet, so no recent command comes ahead of the first page.
  EXPECT_EQ(palette()->shownLines().constFirst().item->id, "page:dashboard");
  // Sent to the search field, which has the focus while the palette is open: the shortcut must
  // work from inside a text field too.
  QTest::keyClick(palette()->searchField(), Qt::Key_K, Qt::ControlModifier);
  play(400ms);
  EXPECT_FALSE(app.router()->paletteOpen());
  EXPECT_FALSE(palette()->isOpen());

  // Closing through the router closes the palette.
  app.router()->setPaletteOpen(true);
  play(400ms);
  // The other direction of the link: above, the palette told the router that it closed; here the
  // router tells the palette.
  app.router()->setPaletteOpen(false);
  play(400ms);
  EXPECT_FALSE(palette()->isVisible());
}

TEST_F(PaletteTest, OpensWithWhatHoldsNowAndFollowsWhileOpen) {
  AppModel &app = startWithThree();
  openWindow(app);
  // Both the pick and the switch come before the opening, to show that the palette gathers its
  // commands when it opens and not when the window is made.
  rememberPick(QStringLiteral("act:invite"));
  app.session()->applyFeatureSwitches(QList<Switch>{{"warmup", false}});
  openPalette(app);
  QStringList shown;
  for (const CommandItem &item : palette()->items()) {
    shown << item.id;
  }
  EXPECT_FALSE(shown.contains("page:rampup"));
  ASSERT_FALSE(palette()->shownLines().isEmpty());
  EXPECT_EQ(palette()->shownLines().constFirst().item->id, "act:invite") << "recent first";

  // A features answer that comes while it is open shows at once.
  app.session()->applyFeatureSwitches(QList<Switch>{{"warmup", true}});
  // Read again without playing a frame or running events, so the open palette must have taken the
  // new list during the call above.
  shown.clear();
  for (const CommandItem &item : palette()->items()) {
    shown << item.id;
  }
  EXPECT_TRUE(shown.contains("page:rampup"));
}

// Every case starts on the inbox with the palette open, clicks one command and then checks four
// things: the router and the palette both say closed, the id leads the recent picks, and the
// command had its effect.
TEST_F(PaletteTest, APickIsRememberedThenRunAndThePaletteCloses) {
  struct Case {
    const char *name;
    QString query;
    QString id;
    std::function<void(AppModel &)> check;
  };
  const std::vector<Case> cases{
      {"a page", "leads", "page:leads",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::leads); }},
      {"new campaign opens its modal in place", "new campaign", "act:new-campaign",
       [](AppModel &app) {
         ASSERT_TRUE(app.overlays()->modal());
         EXPECT_EQ(app.overlays()->modal()->title, "New campaign");
         // The modal opens over the page that was showing, so the router must not have moved.
         EXPECT_EQ(app.router()->page(), Page::inbox);
       }},
      {"invite opens the members tab", "invite", "act:invite",
       [](AppModel &app) {
         EXPECT_EQ(app.router()->page(), Page::settings);
         EXPECT_EQ(app.router()->settingsTab(), SettingsTab::members);
       }},
      {"new lead list goes to the leads", "new lead list", "act:new-list",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::leads); }},
      {"new template goes to ramp-up", "roadmap template", "act:new-template",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::rampup); }},
      {"new setup project goes to inbox setup", "inbox-setup project", "act:new-setup-project",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::inboxSetup); }},
      {"import goes to the leads", "import", "act:import-leads",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::leads); }},
      {"export goes to the analytics, and with nothing loaded says so", "export analytics",
       "act:export-analytics",
       [](AppModel &app) {
         EXPECT_EQ(app.router()->page(), Page::analytics);
         // Guards the read of the last toast, which needs a list that is not empty.
         ASSERT_FALSE(app.toasts()->toasts().isEmpty());
         EXPECT_EQ(app.toasts()->toasts().constLast().message, "Nothing to export yet.");
       }},
      {"check mail stays", "check mail", "act:check-mail",
       [](AppModel &app) { EXPECT_EQ(app.router()->page(), Page::inbox); }},
      {"another workspace", "south", "ws:south",
       [](AppModel &app) {
         ASSERT_TRUE(app.current());
         EXPECT_EQ(app.current()->slug, "south");
       }},
      {"the current workspace changes nothing", "north", "ws:north",
       [](AppModel &app) {
         // Picking the open workspace must neither switch it nor leave the inbox.
         EXPECT_EQ(app.current()->slug, "north");
         EXPECT_EQ(app.router()->page(), Page::inbox);
       }},
      {"a theme", "light", "theme:light",
       [](AppModel &app) { EXPECT_EQ(app.appearance()->theme(), Appearance::Theme::light); }},
      {"collapse", "collapse", "gen:collapse",
       [](AppModel &app) { EXPECT_TRUE(app.router()->collapsed()); }},
  };
  // Work the palette defers (the pick, 0.05 s after it closed) runs at once, and nothing
  // moves: what a pick does shows without waiting for frames.
  ControlHooks::defer = [](QObject *, int, std::function<void()> work) { work(); };
  ThemeEnvironment::shared().setReduceMotion(true);
  for (const Case &c : cases) {
    AppModel &app = startWithThree();
    openWindow(app);
    // A known start that differs from the pages the commands lead to, so that a command which
    // should stay put can be told from one that moves.
    app.router()->go(Page::inbox);
    openPalette(app);
    ASSERT_TRUE(clickCommand(c.query, c.id)) << c.name;
    EXPECT_FALSE(app.router()->paletteOpen()) << c.name;
    EXPECT_FALSE(palette()->isOpen()) << c.name;
    ASSERT_FALSE(recentPicks().isEmpty()) << c.name;
    EXPECT_EQ(recentPicks().constFirst(), c.id) << c.name;
    // Can look straight away, since the hook above has already run the deferred pick inside the
    // click.
    c.check(app);
    app.overlays()->closeAll();
    // Fold and theme are stored and would reach the next model. The recent picks stay, so each
    // later case also shows its id moving ahead of older ones.
    app.router()->setCollapsed(false);
    window.reset();
    model.reset();
    runEvents();
    StandardDefaults::remove(QStringLiteral("vto-theme"));
  }
}

// A pick that leaves the page as it is ("Dark appearance" while dark, "Refresh this page")
// gives the keyboard back at once: "g" and a letter and "[" work, with or without a widget
// that had the keyboard before. The palette's exit often ends between two frames, read by the
// paint after the last one.
TEST_F(PaletteTest, SingleKeysWorkAfterAPickThatStaysOnThePage) {
  struct Case {
    const char *name;
    QString query;
    QString id;
    // Whether some widget has the focus before the palette opens. Without one, closing has no
    // earlier widget to hand the keyboard back to.
    bool keysSomewhere;
  };
  const std::vector<Case> cases{
      {"dark while dark", "dark", "theme:dark", true},
      {"refresh", "refresh", "act:refresh", true},
      {"dark while dark, the keyboard nowhere before", "dark", "theme:dark", false},
      {"refresh, the keyboard nowhere before", "refresh", "act:refresh", false},
  };
  ControlHooks::defer = [](QObject *, int, std::function<void()> work) { work(); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AppModel &app = startWithThree();
    openWindow(app);
    app.router()->go(Page::campaigns);
    // Lets the page finish its entrance, so that the focus is settled before it is read or
    // cleared.
    play(800ms);
    if (!c.keysSomewhere) {
      if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
      }
    }
    openPalette(app);
    palette()->searchField()->setText(c.query);
    runEvents();
    ASSERT_FALSE(palette()->shownLines().isEmpty());
    // Return takes the command at the top of the list, so the wanted one has to be there.
    ASSERT_EQ(palette()->shownLines().first().item->id, c.id);
    QTest::keyClick(palette()->searchField(), Qt::Key_Return);
    play(100ms); // the last frame comes before the exit's end
    // Moves the time without a frame tick, unlike `play`. The exit is over by the clock, but no
    // frame has seen it yet, and the repaint is the first to read it.
    clock.advance(100ms);
    palette()->repaint(); // and the paint after it reads the end
    // The frame that puts it away: the one owed to an ended movement when the clock sleeps, or
    // the clock's own next one while something else on the page (the refresh's loading) moves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !palette()->isVisible(); }, 2000))
        << "the palette is gone";
    // If the hidden search field still counted as being edited, the single keys below would be
    // taken for typing.
    EXPECT_FALSE(textEditingActive()) << "the keyboard is in no text field";
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, Qt::Key_G, Qt::NoModifier, 'g');
    // Looks the focus up anew for each key instead of reusing `target`, as handling the key before
    // may have moved it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_D, Qt::NoModifier, 'd');
    EXPECT_EQ(app.router()->page(), Page::dashboard);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_BracketLeft, Qt::NoModifier, '[');
    EXPECT_TRUE(app.router()->collapsed());
    // Drops the fold that "[" has just stored, so the next case starts with a wide sidebar.
    StandardDefaults::remove(QLatin1String(Router::railKey));
    window.reset();
    model.reset();
    runEvents();
  }
}

TEST_F(PaletteTest, RefreshReloadsThePageShown) {
  ControlHooks::defer = [](QObject *, int, std::function<void()> work) { work(); };
  ThemeEnvironment::shared().setReduceMotion(true);
  AppModel &app = startWithThree();
  server.on("GET", "/api/v1/w/north/campaigns").reply(503);
  // Counts over the whole request log at each call; a match adds one, since the comparison is a
  // bool.
  const auto listLoads = [this] {
    qsizetype count = 0;
    for (const RecordedRequest &request : server.requests()) {
      count += request.method == "GET" && request.path() == "/api/v1/w/north/campaigns";
    }
    return count;
  };
  openWindow(app);
  app.router()->go(Page::campaigns);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listLoads() > 0; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.session()->hasData(Page::campaigns); }, 10000));
  // Taken after both waits, so that the requests made by opening the page are in this number and a
  // higher count points to the refresh.
  const qsizetype before = listLoads();
  openPalette(app);
  ASSERT_TRUE(clickCommand("refresh", "act:refresh"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return listLoads() > before; }, 10000));
  EXPECT_EQ(app.router()->page(), Page::campaigns);
}

TEST_F(PaletteTest, SignOutFromThePalette) {
  ControlHooks::defer = [](QObject *, int, std::function<void()> work) { work(); };
  AppModel &app = startWithThree();
  // Set up before the pick, which runs the sign-out at once through the hook.
  server.on("POST", "/api/v1/auth/logout").reply(204);
  openWindow(app);
  openPalette(app);
  ASSERT_TRUE(clickCommand("sign out", "gen:signout"));
  // Waits in real time, because the request to the test server does not follow the manual clock.
  EXPECT_TRUE(QTest::qWaitFor([&] { return app.phase() == AppModel::Phase::signedOut; }, 10000));
  EXPECT_EQ(recentPicks(), QStringList{"gen:signout"}) << "kept across sign-outs";
  runEvents();
}

TEST_F(PaletteTest, ASessionEndingWhileItIsOpenLeavesItClosedForTheNextSignIn) {
  AppModel &app = startWithThree();
  openWindow(app);
  openPalette(app);
  ASSERT_TRUE(app.router()->paletteOpen());
  // Ends the session from outside while the palette is up; neither the key nor a pick has closed
  // it.
  app.sessionRefused();
  runEvents();
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  // Asks the router, whose flag opens the palette: left set, it would bring the palette up again
  // in the next shell.
  EXPECT_FALSE(app.router()->paletteOpen());
}

TEST_F(PaletteTest, LooksRightInBothSchemes) {
  AppModel &app = startWithThree();
  openWindow(app);
  rememberPick(QStringLiteral("ws:south"));
  // Picked last, so it stands above the workspace in the recent commands of the pictures.
  rememberPick(QStringLiteral("act:refresh"));
  openPalette(app);
  const QImage dark = shot(QStringLiteral("palette-dark.png"));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  runEvents();
  const QImage light = shot(QStringLiteral("palette-light.png"));
  // The one check on the pictures is that the open palette changes with the scheme. `shot` also
  // saves them as files beside the test program, to be looked at.
  EXPECT_NE(dark, light);
  // "switch" is a keyword of the workspaces and not part of their labels, so the pictures show a
  // search that matches by keyword.
  palette()->searchField()->setText(QStringLiteral("switch"));
  runEvents();
  shot(QStringLiteral("palette-search-light.png"));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  runEvents();
  shot(QStringLiteral("palette-search-dark.png"));
}

} // namespace palettetest
} // namespace vto::test
