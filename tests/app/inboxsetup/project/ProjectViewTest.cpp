/*
 * Drives the project page inside the real main window, with the router, the store and a scripted
 * server behind it, and checks what a person would see. A test serves answers, opens the page with
 * open(), settles the event loop and the frame clock, and then reads the page's state, its widgets
 * or the requests sent. RunControls is also built on its own, where only its buttons and fades
 * matter. Time moves by hand: clock drives polling and delays, HandFrames drives fades. Many steps
 * also write a picture of the window for people to look at.
 */
#include "HandFrames.h"
#include "InboxSetupFixture.h"

#include "inboxsetup/project/DetailsSection.h"
#include "inboxsetup/project/GoogleAdminSection.h"
#include "inboxsetup/project/InboxUsernamesSection.h"
#include "inboxsetup/project/ProjectView.h"
#include "inboxsetup/project/RunControls.h"
#include "inboxsetup/project/SideBySide.h"
#include "inboxsetup/project/domains/DomainsCard.h"
#include "inboxsetup/project/fields/SetupField.h"
#include "inboxsetup/project/progress/ProgressTable.h"
#include "shell/MainShell.h"
#include "shell/MainWindow.h"
#include "shell/PageHost.h"
#include "shell/PageView.h"
#include "shell/RootView.h"

#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>

namespace vto::test {
namespace projectviewtest {

using namespace std::chrono_literals;

const QByteArray runsPath = "/api/v1/w/north/inbox-setup/runs";

QByteArray projectPath(const QString &id) {
  return setupProjectsPath + "/" + id.toUtf8();
}

// A project that passes the pre-flight: a domain, a saved password and the names.
SetupProject readyProject(const QString &id) {
  SetupProject project = setupProject(id);
  project.hasPassword = true;
  project.firstName = QStringLiteral("Ada");
  project.lastName = QStringLiteral("Lovelace");
  return project;
}

// Owns the window and keeps a guarded pointer to the page in it. The window is made by the first
// open() of a test and used again by later ones, until the test resets it.
class ProjectViewTest : public InboxSetupFixture {
protected:
  void SetUp() override {
    // With motion reduced, changes show at once and pictures catch finished states. The two tests
    // about fades use HandFrames and turn reduced motion back on themselves to check the instant
    // swap.
    ThemeEnvironment::shared().setReduceMotion(true);
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  }

  void TearDown() override {
    // The window was built on the model's plain pointer, so it has to go while the model is still
    // there, before the fixture's own teardown.
    window.reset();
    settle();
    InboxSetupFixture::TearDown();
    // The theme environment is shared by the whole process; left as it is, it would carry over
    // into the next test.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // Counts the overlays of running fades by their object name, at any depth below the widget. If
  // that name changes, the checks for 1 fail, but those for 0 would pass without proving anything.
  static qsizetype fading(const QWidget *widget) {
    return widget->findChildren<QWidget *>(QStringLiteral("fadeOver")).size();
  }

  // The real window on the inbox-setup page with `id` open, as a card's click leaves it.
  ProjectView *open(const QString &id = QStringLiteral("p1"), QSize size = QSize(1320, 860)) {
    if (!window) {
      // The window opens on the project, as after a card's click in an earlier visit.
      model->router()->go(Page::inboxSetup);
      model->router()->openInboxSetupProject(id);
      window = std::make_unique<MainWindow>(model.get());
      window->resize(size);
      window->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Direction 1 is the way into a project; the way back is -1, which the tests set or expect on
    // leaving.
    model->router()->setDirection(1);
    // On the first call this names the project the window already opened on; on later calls it
    // does the navigation.
    model->router()->openInboxSetupProject(id);
    settle();
    view = shown();
    EXPECT_NE(view, nullptr) << "the shell shows the project's page";
    // Waits until the page host has lifted its veil, so that clicks and pictures meet the page
    // itself.
    EXPECT_TRUE(
        waitUntil([this] { return !window->rootView()->mainShell()->pageHost()->isVeiled(); }));
    return view;
  }

  // Null at any missing step: no window, another kind of page, or a page whose content is not a
  // project. open() turns that into a test failure.
  ProjectView *shown() const {
    MainShell *shell = window ? window->rootView()->mainShell() : nullptr;
    auto *frame = shell ? qobject_cast<PageView *>(shell->pageHost()->page()) : nullptr;
    return frame ? qobject_cast<ProjectView *>(frame->content()) : nullptr;
  }
  // Unlike shown(), this needs a window to be there, so call it only after open().
  PageView *frame() const {
    return qobject_cast<PageView *>(window->rootView()->mainShell()->pageHost()->page());
  }

  // Several rounds, because handling an event can ask for a frame, and a frame can post new
  // events. Inside this class it hides the settle() the store tests call, so the calls here tick
  // the frame clock too.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Writes the picture beside the test program and fails only if it cannot be written. Nothing
  // compares the pixels, and a second save under the same name replaces the first.
  void save(const QString &name) {
    settle();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(
        QDir(QCoreApplication::applicationDirPath()).filePath("project-" + name + ".png")));
  }

  // The shell holds its content through a resize until the corner rests on the clock.
  void resizeTo(int width) {
    window->resize(width, 860);
    settle();
    clock.advance(300ms);
    settle();
  }

  // Every state a person meets, in both schemes and at both window widths.
  void shootAll(ColorScheme scheme, int width) {
    // Needs p1 open with a run held. It changes the store directly to reach each state and puts
    // everything back at the end, so it can be called again for the next scheme and width.
    const QString suffix =
        QStringLiteral("-%1-%2").arg(scheme == ColorScheme::dark ? "dark" : "light").arg(width);
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    resizeTo(width);
    save("editable" + suffix);
    const std::optional<SetupProject> held = setup().project(QStringLiteral("p1"));
    const SetupRun *run = setup().run(QStringLiteral("p1"));
    if (!held || run == nullptr) {
      ADD_FAILURE() << "the page holds its project and run";
      return;
    }
    // A copy, because the pointer leads into the store and the storeRun calls below replace what
    // it points to.
    const SetupRun running = *run;
    // Each state of the run controls, then the page of the other mode.
    const std::pair<const char *, std::optional<SetupRun>> controls[] = {
        {"run", std::nullopt},
        {"run-again", setupRun("p1", {RowState::connected}, RunControl::terminated)},
        {"resume", setupRun("p1", {RowState::creating}, RunControl::paused)},
        {"pause", running},
    };
    for (const auto &[name, state] : controls) {
      // Each state needs a fresh ticket, since the store drops a run that comes with an older one.
      // The last entry, "pause", stores the run that was held at the start, so the loop also
      // restores it.
      setup().storeRun(QStringLiteral("p1"), state, setup().nextRunTicket());
      save(QStringLiteral("controls-") + name + suffix);
    }
    SetupProject other = *held;
    other.mode = held->mode == SetupMode::newInboxes ? SetupMode::existing : SetupMode::newInboxes;
    setup().replaceProject(other);
    save(QStringLiteral("mode-") + other.mode.rawValue() + suffix);
    // Back to the project's own mode before the next round of pictures.
    setup().replaceProject(*held);
    settle();
  }

  std::unique_ptr<MainWindow> window;
  // A QPointer becomes null when the page is deleted on leaving, where a plain pointer would
  // dangle.
  QPointer<ProjectView> view;
};

TEST_F(ProjectViewTest, AProjectNeitherListHoldsIsLoadedOnceByIdAndTheListIsNotLoadedAgain) {
  signedIn();
  // The list holds only p2, so the page has to ask for p1 by its id once the list is in.
  serveProjects(setupPage(QStringList{"p2"}));
  server.on("GET", projectPath("p1")).json(200, readyProject("p1").toJson()).hold().once();
  serveRun(std::nullopt);
  open();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(view->shown(), ProjectView::Shown::loading) << "waits, never says not found";
  EXPECT_EQ(frame()->title(), "Project");
  server.release();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  EXPECT_EQ(frame()->title(), "Project p1");
  EXPECT_EQ(sent("GET", setupProjectsPath), 1);
  EXPECT_EQ(sent("GET", projectPath("p1")), 1);
  ASSERT_TRUE(waitUntil([&] { return setup().hasRunPoller("p1"); }));

  // Back to the list and in again: the list is held, so nothing but the run is fetched.
  view->backButton()->click();
  EXPECT_EQ(model->router()->direction(), -1);
  EXPECT_FALSE(model->router()->inboxSetupProject());
  // Waited for, since the page may stop its poller only after the navigation has run its course.
  ASSERT_TRUE(waitUntil([&] { return !setup().hasRunPoller("p1"); }));
  open();
  ASSERT_TRUE(waitUntil([&] { return setup().hasRunPoller("p1"); }));
  EXPECT_EQ(sent("GET", setupProjectsPath), 1);
  EXPECT_EQ(sent("GET", projectPath("p1")), 1);
}

TEST_F(ProjectViewTest, TheListLoadingShowsTheSkeletonAndEachFailureItsOwnState) {
  signedIn();
  // The first failure is the list's, held so that the skeleton can be looked at before it arrives.
  server.on("GET", setupProjectsPath).reply(500).hold().once();
  open();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(view->shown(), ProjectView::Shown::loading);
  EXPECT_NE(qobject_cast<QWidget *>(view->area()), nullptr);
  save("loading");

  // The list fails and the service says there is no such project.
  server.on("GET", projectPath("p1")).json(404, QJsonObject{{"status", 404}}).once();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::notFound; }));
  auto *empty = qobject_cast<VtoEmptyState *>(view->area());
  ASSERT_NE(empty, nullptr);
  save("not-found");
  // "All projects" goes back as "Projects" does.
  qobject_cast<VtoButton *>(empty->action())->click();
  EXPECT_EQ(model->router()->direction(), -1);
  EXPECT_FALSE(model->router()->inboxSetupProject());

  // Any other failure is an error with a retry, which loads.
  server.on("GET", projectPath("p1")).reply(500).once();
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::error; }));
  auto *error = qobject_cast<VtoErrorState *>(view->area());
  ASSERT_NE(error, nullptr);
  save("error");
  // The retry needs this good answer ready; with it the page goes from the error straight to its
  // sections.
  server.on("GET", projectPath("p1")).json(200, readyProject("p1").toJson()).once();
  serveRun(std::nullopt);
  error->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  EXPECT_EQ(frame()->title(), "Project p1");
}

// Only the service's 404 says the project is gone: a by-id load cut off on its way (a lost
// connection) is an error with a retry, titled as a load that failed.
TEST_F(ProjectViewTest, AByIdLoadCutOffIsAnErrorWithRetryNeverNotFound) {
  signedIn();
  serveProjects(setupPage(QStringList{"p2"}));
  // No status reaches the page at all, which sets this apart from the 404 and the 500 above.
  server.on("GET", projectPath("p1")).reset();
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() != ProjectView::Shown::loading; }));
  EXPECT_EQ(view->shown(), ProjectView::Shown::error);
  auto *error = qobject_cast<VtoErrorState *>(view->area());
  ASSERT_NE(error, nullptr);
  // Gathers the texts of the whole error state, so the check does not depend on which block holds
  // the title, and a failure can print them all.
  QStringList shown;
  for (const TextBlock *block : error->findChildren<TextBlock *>()) {
    shown << block->text();
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("Couldn\u2019t load the project")))
      << shown.join(" | ").toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("Project not found")));
  ASSERT_NE(error->retryButton(), nullptr);
}

TEST_F(ProjectViewTest, RolesAndTheArchiveDecideTheHeaderTheBannerAndTheSections) {
  struct Case {
    const char *name;
    Role role;
    bool archived;
    bool hasPassword;
    bool editable;
    std::optional<QString> banner;
  };
  const QString archivedText = "This project is archived. Restore it to edit or run it.";
  const QString passwordText = "No admin password. Type it under Google Admin, then press Run.";
  // The archived row also lacks a password, so it shows that the archive banner goes before the
  // password one. The viewer gets the password banner too, although a viewer cannot type one.
  const Case cases[] = {
      {"member", Role::member, false, true, true, std::nullopt},
      {"member without a password", Role::member, false, false, true, passwordText},
      {"viewer", Role::viewer, false, false, false, passwordText},
      {"archived", Role::owner, true, false, false, archivedText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Every row signs in afresh with its own role, which is why the window and the model are both
    // dropped at the end of the loop.
    signedIn(c.role);
    SetupProject project = readyProject("p1");
    project.hasPassword = c.hasPassword;
    if (c.archived) {
      project.archivedAt = QStringLiteral("2026-03-02T09:00:00Z");
      // An archived project is not in the active list, so the page gets it by its id.
      serveProjects(setupPage(QStringList{}));
      server.on("GET", projectPath("p1")).json(200, project.toJson());
    } else {
      serveProjects(setupPage(QList<SetupProject>{project}));
    }
    serveRun(std::nullopt);
    open();
    ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
    settle();
    // This follows the role alone: the owner of the archived project may edit, while the controls
    // are still hidden and the sections disabled by the archive.
    EXPECT_EQ(view->mayEdit(), c.role.atLeast(Role::member));
    EXPECT_EQ(view->renameButton()->isVisible(), c.editable);
    EXPECT_EQ(view->runControls() != nullptr && view->runControls()->isVisible(), c.editable);
    EXPECT_TRUE(view->backButton()->isVisible());
    EXPECT_EQ(view->sections()->isEnabled(), c.editable);
    EXPECT_EQ(view->banner()->isVisible(), c.banner.has_value());
    if (c.banner) {
      EXPECT_EQ(view->banner()->text(), *c.banner);
    }
    EXPECT_EQ(view->slot(ProjectView::Slot::usernames)->isVisible(), true) << "mode new";
    save(QString::fromLatin1(c.name).replace(' ', '-'));
    // The window goes before the model it was built on.
    window.reset();
    model.reset();
    settle();
  }
}

TEST_F(ProjectViewTest, RestoringAndArchivingWhileThePageShowsSwitchTheState) {
  signedIn(Role::member);
  SetupProject archived = readyProject("p1");
  archived.archivedAt = QStringLiteral("2026-03-02T09:00:00Z");
  serveProjects(setupPage(QStringList{}));
  server.on("GET", projectPath("p1")).json(200, archived.toJson());
  serveRun(std::nullopt);
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  settle();
  // The run controls may not exist at all on a page that cannot be edited, so a null counts as
  // hidden here.
  const auto expectState = [&](bool editable) {
    EXPECT_EQ(view->shown(), ProjectView::Shown::sections);
    EXPECT_EQ(view->renameButton()->isVisible(), editable);
    EXPECT_EQ(view->runControls() != nullptr && view->runControls()->isVisible(), editable);
    EXPECT_EQ(view->sections()->isEnabled(), editable);
    EXPECT_EQ(view->banner()->isVisible(), !editable);
  };
  expectState(false);

  SetupProject restored = archived;
  restored.archivedAt.reset();
  restored.version = 2;
  server.on("POST", projectPath("p1") + "/restore").json(200, restored.toJson()).once();
  // Goes through the store's restore request while the page is open; the page has to follow the
  // answer without being opened again.
  finish(setup().restoreProject(archived));
  settle();
  SCOPED_TRACE("restored");
  expectState(true);
  EXPECT_EQ(view->runControls()->shown(), RunControls::Shown::run);

  SetupProject archivedAgain = restored;
  archivedAgain.archivedAt = QStringLiteral("2026-03-03T09:00:00Z");
  archivedAgain.version = 3;
  // No request this time: the project is replaced in the store, as when the change was made
  // somewhere else.
  setup().replaceProject(archivedAgain);
  settle();
  SCOPED_TRACE("archived elsewhere");
  expectState(false);
  EXPECT_EQ(view->banner()->text(), "This project is archived. Restore it to edit or run it.");
}

TEST_F(ProjectViewTest, AChangeOfModeFadesTheOldSectionsOutOverTheNew) {
  signedIn();
  const SetupProject project = readyProject("p1");
  serveProjects(setupPage(QList<SetupProject>{project}));
  serveRun(std::nullopt);
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  settle();
  ASSERT_TRUE(view->slot(ProjectView::Slot::usernames)->isVisible());
  // Made only once the page has settled, so the fade under test is the one it steps through.
  HandFrames frames;
  SetupProject existing = project;
  existing.mode = SetupMode::existing;
  existing.version = 2;
  setup().replaceProject(existing);
  settle();
  // The new mode applies at once; what fades is only the picture of the old sections laid over it.
  EXPECT_FALSE(view->slot(ProjectView::Slot::usernames)->isVisible());
  EXPECT_EQ(fading(view->sections()), 1) << "the sections of mode new fade out";
  save("mode-change-midway");
  frames.elapse(0.3);
  EXPECT_EQ(fading(view->sections()), 1) << "still gliding at 0.3 s";
  // 0.3 + 0.2 is 0.5 s in all, past the 0.44 s of the fade.
  frames.elapse(0.2);
  EXPECT_EQ(fading(view->sections()), 0) << "gone after 0.44 s";

  // Another save of the same mode moves nothing; with motion reduced a mode change is at once.
  SetupProject renamed = existing;
  renamed.name = QStringLiteral("Renamed");
  renamed.version = 3;
  setup().replaceProject(renamed);
  settle();
  EXPECT_EQ(fading(view->sections()), 0);
  ThemeEnvironment::shared().setReduceMotion(true);
  SetupProject back = renamed;
  back.mode = SetupMode::newInboxes;
  back.version = 4;
  setup().replaceProject(back);
  settle();
  EXPECT_TRUE(view->slot(ProjectView::Slot::usernames)->isVisible());
  EXPECT_EQ(fading(view->sections()), 0);
}

TEST_F(ProjectViewTest, RunControlsCrossFadeWhenTheRunsControlOrLiveChanges) {
  signedIn();
  HandFrames frames;
  QWidget host;
  // The host widget is the parent and deletes the controls with itself.
  auto *controls = new RunControls(&setup(), readyProject("p1"), std::nullopt, model.get(), &host);
  host.resize(420, 60);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  settle();
  struct Step {
    const char *name;
    std::optional<SetupRun> run;
    bool fades;
  };
  // The steps build on each other, since each fade depends on the state before. What counts is the
  // pair of control and live: a second row in step two changes neither, so nothing fades. In step
  // four only live changes, from true to false. In step five only the control changes, though the
  // button reads "Run again" both times.
  const Step steps[] = {
      {"started: Run gives way to Pause and Terminate", setupRun("p1", {RowState::creating}), true},
      {"a row moves, the control stays", setupRun("p1", {RowState::creating, RowState::connected}),
       false},
      {"paused: Pause becomes Resume", setupRun("p1", {RowState::creating}, RunControl::paused),
       true},
      {"every row final while paused: no longer live",
       setupRun("p1", {RowState::connected}, RunControl::paused), true},
      {"terminated, still not live", setupRun("p1", {RowState::connected}, RunControl::terminated),
       true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    controls->set(readyProject("p1"), step.run);
    settle();
    EXPECT_EQ(fading(controls), step.fades ? 1 : 0);
    // Two steps of 0.1 s put one check inside the 0.16 s fade and the next after its end.
    frames.elapse(0.1);
    EXPECT_EQ(fading(controls), step.fades ? 1 : 0) << "midway through 0.16 s";
    frames.elapse(0.1);
    EXPECT_EQ(fading(controls), 0) << "ended after 0.16 s";
  }
  ThemeEnvironment::shared().setReduceMotion(true);
  controls->set(readyProject("p1"), std::nullopt);
  settle();
  EXPECT_EQ(fading(controls), 0) << "reduced motion swaps at once";
  EXPECT_EQ(controls->shown(), RunControls::Shown::run);
}

TEST_F(ProjectViewTest, TheBannerGoesOnceASaveAnswersAPasswordAndRenameOpensItsModal) {
  signedIn(Role::member);
  SetupProject project = readyProject("p1");
  project.hasPassword = false;
  serveProjects(setupPage(QList<SetupProject>{project}));
  serveRun(std::nullopt);
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  SetupProject saved = project;
  saved.hasPassword = true;
  saved.version = 2;
  server.on("PATCH", projectPath("p1")).json(200, saved.toJson()).once();
  SetupProjectPatch patch;
  patch.password = QStringLiteral("hunter2!");
  settle();
  // Checked before the save, so that its absence afterwards is known to come from the answer.
  ASSERT_TRUE(view->banner()->isVisible());
  finish(setup().updateProject(project, patch));
  settle();
  EXPECT_FALSE(view->banner()->isVisible());

  view->renameButton()->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Rename project");
  EXPECT_EQ(model->overlays()->modal()->width, 420);
  model->overlays()->dismiss();
  settle();

  // A rename elsewhere retitles the page.
  SetupProject renamed = saved;
  renamed.name = QStringLiteral("Q3 EU");
  setup().replaceProject(renamed);
  // No settle in between: the title has to follow the store's change directly.
  EXPECT_EQ(frame()->title(), "Q3 EU");
}

TEST_F(ProjectViewTest, EverySectionStandsInItsSlotAndTypedTextSurvivesLeaving) {
  signedIn(Role::member);
  SetupProject project = readyProject("p1");
  serveProjects(setupPage(QList<SetupProject>{project}));
  serveRun(setupRun("p1", {RowState::creating}));
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  settle();
  // Each section must sit inside its own slot, because the page shows and hides whole slots, as it
  // does with the usernames when the mode changes.
  EXPECT_TRUE(view->slot(ProjectView::Slot::details)->isAncestorOf(view->details()));
  EXPECT_TRUE(view->slot(ProjectView::Slot::googleAdmin)->isAncestorOf(view->googleAdmin()));
  EXPECT_TRUE(view->slot(ProjectView::Slot::usernames)->isAncestorOf(view->usernames()));
  EXPECT_TRUE(view->slot(ProjectView::Slot::domains)->isAncestorOf(view->domains()));
  EXPECT_TRUE(view->slot(ProjectView::Slot::progress)->isAncestorOf(view->progress()));
  ASSERT_TRUE(waitUntil([&] { return view->progress()->shown() == ProgressTable::Shown::run; }));

  // Typed, still focused, and the page goes: the text is saved all the same.
  SetupProject saved = project;
  saved.senderName = QStringLiteral("Ann Lee");
  saved.version = 2;
  server.on("PATCH", projectPath("p1")).json(200, saved.toJson());
  QLineEdit *editor = view->details()->senderName()->editor();
  // A field only gets keyboard focus in an active window, so the window is made active first. The
  // check on hasFocus below stops the test if that did not work, as the rest would prove nothing.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  editor->setFocus(Qt::MouseFocusReason);
  settle();
  ASSERT_TRUE(editor->hasFocus());
  // Selects the old text so that typing replaces it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Ann Lee"));
  model->router()->setDirection(-1);
  // Closed with the field still focused and no Enter pressed, so leaving is the only thing that
  // can save the text.
  model->router()->closeInboxSetupProject();
  ASSERT_TRUE(waitUntil([&] { return sent("PATCH", projectPath("p1")) == 1; }));
  // The page has gone by now; the answer still has to reach the project in the store.
  ASSERT_TRUE(waitUntil([&] { return setup().project("p1")->senderName == "Ann Lee"; }));
}

TEST_F(ProjectViewTest, TheRunIsPolledEvery2sWhileLiveEvery10sWhenTerminatedAndNotAfterLeaving) {
  signedIn();
  serveProjects(setupPage(QList<SetupProject>{readyProject("p1")}));
  serveRun(setupRun("p1", {RowState::creating, RowState::connected}));
  open();
  ASSERT_TRUE(waitUntil([&] { return setup().hasRunPoller("p1"); }));
  settle();
  // Two polls in a row show that the interval repeats.
  expectPollAfter(2s, setupLatestRunPath);
  expectPollAfter(2s, setupLatestRunPath);

  serveRun(setupRun("p1", {RowState::creating}, RunControl::terminated));
  // Still 2 s: the page learns that the run was terminated only from this answer. The wait after
  // it is the first one of 10 s.
  expectPollAfter(2s, setupLatestRunPath);
  expectPollAfter(10s, setupLatestRunPath);

  // Out and in again at once: one poller.
  model->router()->setDirection(-1);
  model->router()->closeInboxSetupProject();
  settle();
  // Opened again straight after closing, when a poller left over from the first visit would run
  // beside the new one.
  open();
  ASSERT_TRUE(waitUntil([&] { return setup().hasRunPoller("p1"); }));
  settle();
  const qsizetype before = sent("GET", setupLatestRunPath);
  // One interval of a terminated run, so one poller gives exactly one more request and two would
  // give two.
  clock.advance(10s);
  settle();
  ASSERT_TRUE(waitUntil([&] { return sent("GET", setupLatestRunPath) == before + 1; }));
  // The wait above ends at the first request; this lets a second one show itself before the count
  // is read again.
  settle();
  EXPECT_EQ(sent("GET", setupLatestRunPath), before + 1) << "one poller asks once";

  // Leaving stops it.
  model->router()->go(Page::dashboard);
  settle();
  EXPECT_FALSE(setup().hasRunPoller("p1"));
  const qsizetype left = sent("GET", setupLatestRunPath);
  // Three intervals of 10 s, so a poller still running would have asked by then.
  clock.advance(30s);
  settle();
  EXPECT_EQ(sent("GET", setupLatestRunPath), left);
}

TEST_F(ProjectViewTest, AfterFivePagesClosedTheFirstRunIsLoadedAfresh) {
  signedIn();
  QStringList ids{"p1", "p2", "p3", "p4", "p5"};
  QList<SetupProject> projects;
  for (const QString &id : ids) {
    projects.append(readyProject(id));
  }
  serveProjects(setupPage(projects));
  // The same answer serves all five projects; the test only looks at which project ids the store
  // still holds.
  serveRun(setupRun("p1", {RowState::connected}));
  // The store keeps the runs of the last four closed pages, so closing p5 pushes out p1, and
  // opening p1 again has to load its run anew.
  for (const QString &id : ids) {
    open(id);
    ASSERT_TRUE(waitUntil([&] { return setup().hasRunPoller(id); }));
    model->router()->setDirection(-1);
    model->router()->closeInboxSetupProject();
    settle();
  }
  EXPECT_FALSE(setup().runs().contains("p1"));
  EXPECT_TRUE(setup().runs().contains("p5"));
  open("p1");
  ASSERT_TRUE(waitUntil([&] { return setup().runs().contains("p1"); }));
}

// A page on its way out stays hidden until it is deleted, while its window may be closing: the
// runs other pages drop on their way out must not build it again (a widget added under a
// closing window crashes), and it shows what the store holds when it is shown again.
TEST_F(ProjectViewTest, APageThatLeftIsBuiltAgainOnlyWhenItShowsAgain) {
  signedIn();
  const QStringList ids{"p1", "p2", "p3", "p4", "p5"};
  QList<SetupProject> projects;
  for (const QString &id : ids) {
    projects.append(readyProject(id));
  }
  serveProjects(setupPage(projects));
  serveRun(setupRun("p1", {RowState::connected}));
  open("p1");
  ASSERT_TRUE(waitUntil([&] {
    return view->progress() != nullptr && view->progress()->shown() == ProgressTable::Shown::run;
  }));
  // Kept to compare identity: a table that was built again has another area widget.
  QPointer<QWidget> built = view->progress()->area();
  // Hiding puts p1 on the closed list. The four projects closed in the loop make five, one more
  // than the store keeps, and p1 is the oldest.
  view->hide();
  for (const QString &id : ids.mid(1)) {
    setup().startRunPoller(id);
    setup().stopRunPoller(id);
  }
  ASSERT_FALSE(setup().runs().contains("p1")) << "the other pages' runs pushed p1's out";
  EXPECT_EQ(view->progress()->area(), built.data()) << "the hidden page was built again";
  view->show();
  // The rebuild happens as part of showing the page, so the new area is there without a settle.
  EXPECT_NE(view->progress()->area(), built.data());
}

TEST_F(ProjectViewTest, RunControlsShowByTheRunAndTellWhyAProjectCannotRun) {
  using Shown = RunControls::Shown;
  struct Case {
    const char *name;
    std::optional<SetupRun> run;
    Shown shown;
  };
  SetupRun empty = setupRun("p1", {});
  // Live means that a row is still moving and the run is not terminated. Only a live run can be
  // paused, resumed or terminated; any other run offers "Run again", and a run without rows counts
  // as not live.
  const Case cases[] = {
      {"no run", std::nullopt, Shown::run},
      {"terminated with rows moving", setupRun("p1", {RowState::creating}, RunControl::terminated),
       Shown::runAgain},
      {"paused, every row final",
       setupRun("p1", {RowState::connected, RowState::error}, RunControl::paused), Shown::runAgain},
      {"live and paused", setupRun("p1", {RowState::creating}, RunControl::paused), Shown::resume},
      {"live and running", setupRun("p1", {RowState::creating, RowState::connected}), Shown::pause},
      {"a run without rows", empty, Shown::runAgain},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunControls controls(&setup(), readyProject("p1"), c.run, model.get());
    EXPECT_EQ(controls.shown(), c.shown);
    const bool live = c.shown == Shown::resume || c.shown == Shown::pause;
    // The controls are never shown on screen here, so isVisible would be false for each button.
    // isVisibleTo tells whether the button would show together with its parent.
    EXPECT_EQ(controls.startButton()->isVisibleTo(&controls), !live);
    EXPECT_EQ(controls.steerButton()->isVisibleTo(&controls), live);
    EXPECT_EQ(controls.terminateButton()->isVisibleTo(&controls), live);
    if (live) {
      EXPECT_EQ(controls.steerButton()->title(), c.shown == Shown::resume ? "Resume" : "Pause");
    } else {
      EXPECT_EQ(controls.startButton()->title(), c.shown == Shown::run ? "Run" : "Run again");
    }
  }

  struct Rule {
    const char *name;
    std::function<void(SetupProject &)> change;
    QString tooltip;
  };
  // The texts are those of the pre-flight, so the tooltip gives the same reason that a refused
  // press would toast. A project that passes has an empty tooltip.
  const Rule rules[] = {
      {"passes", [](SetupProject &) {}, QString()},
      {"no domains", [](SetupProject &p) { p.domains.clear(); }, "Add at least one domain."},
      {"no password", [](SetupProject &p) { p.hasPassword = false; },
       "No admin password. Type it on the project, then press Run."},
      {"no admin name",
       [](SetupProject &p) {
         // Both are cleared, because an admin username can also be derived from the first name.
         p.firstName.clear();
         p.admin.clear();
       },
       "Type the admin username."},
      {"no last name", [](SetupProject &p) { p.lastName.clear(); },
       "Type the first and last name."},
      {"two dots", [](SetupProject &p) { p.user2 = QStringLiteral("a..b"); },
       "An inbox username isn\u2019t valid."},
  };
  for (const Rule &rule : rules) {
    SCOPED_TRACE(rule.name);
    SetupProject project = readyProject("p1");
    rule.change(project);
    RunControls controls(&setup(), project, std::nullopt, model.get());
    EXPECT_EQ(TooltipModifier::of(controls.startButton())->text(), rule.tooltip);
    EXPECT_EQ(TooltipModifier::of(controls.startButton())->placement(), TooltipPlacement::bottom);
    // The reason is given to screen readers as well, since a tooltip alone needs a pointer.
    EXPECT_EQ(controls.startButton()->accessibleDescription(), rule.tooltip);
  }
}

TEST_F(ProjectViewTest, ABusyProjectShowsLoadingAndAPressSendsNothing) {
  signedIn();
  const SetupProject project = readyProject("p1");
  holdProjects(setupPage(QList<SetupProject>{project}));
  RunControls controls(&setup(), project, setupRun("p1", {RowState::creating}), model.get());
  // The held save keeps the project busy for as long as the test needs it.
  server.on("PATCH", projectPath("p1")).json(200, project.toJson()).hold().once();
  SetupProjectPatch patch;
  patch.senderName = QStringLiteral("Ada");
  TaskHandle saving = TaskHandle::start([&] { return setup().updateProject(project, patch); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Nobody calls set() on the controls here: they follow the store's busy set on their own.
  EXPECT_TRUE(controls.steerButton()->isLoading());
  EXPECT_FALSE(controls.terminateButton()->isLoading()) << "never";
  // Called directly, which goes past the button, so the drop does not rest on the button being
  // disabled while it loads.
  controls.steer();
  settle();
  EXPECT_EQ(sent("POST", runsPath + "/run1/pause"), 0);

  // Terminate still asks; confirmed while the save is held, the store drops it.
  server.on("POST", runsPath + "/run1/terminate")
      .json(200, setupRun("p1", {RowState::creating}, RunControl::terminated).toJson());
  controls.terminateButton()->click();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_EQ(model->overlays()->modal()->title, "Terminate this run?");
  // Confirms the question, so from here only the busy project can keep the request from being
  // sent.
  model->overlays()->modal()->widgets->defaultButton->click();
  settle();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !saving.isRunning(); }));
  // Leaves room for a request that waited for the save and was not dropped.
  settle();
  EXPECT_EQ(sent("POST", runsPath + "/run1/terminate"), 0);
  EXPECT_TRUE(toastMessages().isEmpty());
}

// "Run again" clicked while a field of the project commits on the way there: the save holds
// the project busy, the click does nothing, and nothing starts once the save has answered.
TEST_F(ProjectViewTest, RunAgainClickedAsAFieldCommitsStartsNothing) {
  signedIn(Role::member);
  const SetupProject project = readyProject("p1");
  serveProjects(setupPage(QList<SetupProject>{project}));
  serveRun(setupRun("p1", {RowState::connected}));
  open();
  ASSERT_TRUE(waitUntil([&] { return view->shown() == ProjectView::Shown::sections; }));
  ASSERT_TRUE(waitUntil([&] { return view->runControls() != nullptr; }));
  ASSERT_TRUE(
      waitUntil([&] { return view->runControls()->shown() == RunControls::Shown::runAgain; }));
  SetupProject saved = project;
  saved.senderName = QStringLiteral("Ann Lee");
  saved.version = 2;
  server.on("PATCH", projectPath("p1")).json(200, saved.toJson()).hold().once();
  // Ready to answer, so a start that slipped through would succeed and be counted.
  server.on("POST", runsPath).json(200, setupRun("p1", {RowState::creating}).toJson());
  QLineEdit *editor = view->details()->senderName()->editor();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  editor->setFocus(Qt::MouseFocusReason);
  settle();
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Ann Lee"));
  VtoButton *start = view->runControls()->startButton();
  // The click moves the focus off the field, which commits the text, so the save goes out before
  // the press can act.
  QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_TRUE(start->isLoading());
  // Time is moved both while the save is held and after its answer, so a start that was put off by
  // a timer would show in either stretch.
  clock.advance(4s);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return setup().busy().isEmpty(); }));
  clock.advance(4s);
  settle();
  EXPECT_EQ(sent("POST", runsPath), 0);
}

TEST_F(ProjectViewTest, EachPressSendsItsRequestAndEachFailureToasts) {
  signedIn();
  const SetupProject project = readyProject("p1");
  holdProjects(setupPage(QList<SetupProject>{project}));
  serveRun(std::nullopt);

  // Terminate cancelled sends nothing.
  RunControls live(&setup(), project, setupRun("p1", {RowState::creating}), model.get());
  live.terminate();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  // Closing the question without an answer counts as a cancel.
  model->overlays()->close();
  settle();
  EXPECT_EQ(sent("POST", runsPath + "/run1/terminate"), 0);

  struct Case {
    const char *name;
    std::optional<SetupRun> run;
    QByteArray path;
    QString failure;
  };
  const Case cases[] = {
      {"start", std::nullopt, runsPath, "Couldn\u2019t start the run."},
      {"pause", setupRun("p1", {RowState::creating}), runsPath + "/run1/pause",
       "Couldn\u2019t pause the run."},
      {"resume", setupRun("p1", {RowState::creating}, RunControl::paused),
       runsPath + "/run1/resume", "Couldn\u2019t resume the run."},
      {"terminate", setupRun("p1", {RowState::creating}), runsPath + "/run1/terminate",
       "Couldn\u2019t stop the run."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunControls controls(&setup(), project, c.run, model.get());
    // Good for one request only, so each case has to send its own.
    server.on("POST", c.path).reply(500).once();
    const qsizetype before = sent("POST", c.path);
    // Picks the button that the state offers: start without a run, terminate by its path, and the
    // steer button for both pause and resume. Terminate alone asks first, so it needs a second
    // click in the modal.
    if (!c.run) {
      controls.startButton()->click();
    } else if (c.path.endsWith("terminate")) {
      controls.terminateButton()->click();
      ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
      model->overlays()->modal()->widgets->defaultButton->click();
    } else {
      controls.steerButton()->click();
    }
    ASSERT_TRUE(waitUntil([&] { return sent("POST", c.path) == before + 1; }));
    ASSERT_TRUE(waitUntil([&] {
      // Only the start of the toast is compared, as the server's message follows it.
      return !toastMessages().isEmpty() && toastMessages().constLast().startsWith(c.failure);
    }));
    // All cases use the same project, and a press made while it is busy would be dropped, so the
    // next case has to wait for this.
    ASSERT_TRUE(waitUntil([&] { return setup().busy().isEmpty(); }));
  }
}

TEST_F(ProjectViewTest, TheCardsStandSideBySideFromNinehundredAndEveryStateIsDrawn) {
  signedIn();
  serveProjects(setupPage(QList<SetupProject>{readyProject("p1")}));
  serveRun(setupRun("p1", {RowState::creating, RowState::connected}));
  open(QStringLiteral("p1"), QSize(1320, 860));
  ASSERT_TRUE(waitUntil([&] {
    return view->runControls() != nullptr &&
           view->runControls()->shown() == RunControls::Shown::pause;
  }));
  settle();
  QWidget *details = view->slot(ProjectView::Slot::details);
  QWidget *admin = view->slot(ProjectView::Slot::googleAdmin);
  EXPECT_EQ(details->y(), admin->y()) << "side by side at 1320";
  EXPECT_LE(view->sections()->width(), ProjectView::sectionsMaxWidth);
  // Two schemes at two widths make four rounds, and each round saves six pictures: the editable
  // page, four states of the run controls and the other mode.
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (int width : {1320, 980}) {
      shootAll(scheme, width);
    }
  }
  resizeTo(980);
  // Compares the same two slots as above: equal tops mean side by side, a lower Google Admin slot
  // means the two are stacked.
  EXPECT_LT(details->y(), admin->y()) << "stacked at 980";
}

} // namespace projectviewtest
} // namespace vto::test
