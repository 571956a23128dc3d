/*
 * Drives the inbox-setup modals (new project, rename, archive) through the app's overlay host
 * against a test HTTP server, and checks both what a modal shows and which requests leave. A test
 * registers the server's answer before the action that asks for it. A held answer lets the test
 * look at the modal while its request is under way, and releasing it lets the modal or the store
 * move on. The parameterised tests run once per colour scheme, and those that open the main window
 * also write pictures of it. Two plain tests check the name rule and the archived row's text
 * without any window.
 */
#include "InboxSetupFixture.h"

#include "inboxsetup/ArchivedProjectRow.h"
#include "inboxsetup/ArchivedProjectsModal.h"
#include "inboxsetup/ModeOption.h"
#include "inboxsetup/NewProjectModal.h"
#include "inboxsetup/RenameProjectModal.h"
#include "inboxsetup/SetupProjectName.h"
#include "shell/MainWindow.h"
#include "shell/palette/PaletteItems.h"
#include "support/LookChecks.h"

#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace inboxsetupmodalstest {

using namespace std::chrono_literals;

// Expected under the rename field for a 409 as well as for a 412.
const QString conflictText =
    QStringLiteral("This project changed since you opened it. Reload and try again.");

// The parameter is the colour scheme. Only openWindow() and save() read it, so a test that uses
// neither does the same work in both runs.
class InboxSetupModalsTest : public InboxSetupFixture,
                             public ::testing::WithParamInterface<ColorScheme> {
protected:
  // The window was built on the fixture's model, so it is destroyed before the base class tears
  // down. The preferred scheme lives in a shared object and would carry over into the next test if
  // it were not reset.
  void TearDown() override {
    window.reset();
    InboxSetupFixture::TearDown();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }

  // Signed in with `role`, the projects page in the real main window.
  void openWindow(const Role &role = Role::owner) {
    // Signing in comes first because it starts the app: the router and the store used below are
    // reached through its model and session.
    signedIn(role);
    // Registered before the window is shown, so that the page's first list request already finds
    // its answer.
    serveProjects(setupPage(QStringList{"p1", "p2"}));
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    model->router()->go(Page::inboxSetup);
    window = std::make_unique<MainWindow>(model.get());
    // Qt holds resize() to the widget's minimum size, so the minimum is lowered before the wanted
    // size is set.
    window->setMinimumSize(QSize(100, 100));
    window->resize(QSize(1320, 860));
    window->show();
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles here
    // because the function returns void.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Tests read the list through projects().value() without a null check, so the helper does not
    // return normally before the list is in the store.
    ASSERT_TRUE(waitUntil([&] { return setup().projects().value() != nullptr; }));
    settle();
  }

  // Hides the fixture's settle() for the tests of this class and also ticks the frame clock.
  // Events and frames alternate because a handled event can start an animation and a frame can
  // queue new events; the last processEvents() takes what the fifth tick left behind.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Writes the window beside the test binary, for example as inbox-setup-modal-rename-dark.png,
  // replacing the picture of an earlier run. Only the writing is checked; the pixels are compared
  // with nothing. It needs openWindow() to have run.
  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("inbox-setup-modal-%1-%2.png")
                             .arg(state, GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Null both when no modal is up and when the modal holds another type of content, so one call
  // checks presence and kind. The pointer belongs to the modal on show, so tests fetch it again
  // after each opening.
  template <typename Content> Content *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Content *>(modal->content()) : nullptr;
  }

  // The description the modal shows now: its retitle, else the one it was presented with.
  std::optional<QString> description() const {
    // A heading wins outright, even if it carries no description; the modal's own is read only
    // when there is no heading.
    if (const auto &heading = model->overlays()->heading()) {
      return heading->description;
    }
    const auto &modal = model->overlays()->modal();
    return modal ? modal->description : std::nullopt;
  }

  // Return as the modal host presses it: the modal's default button.
  void pressReturn() {
    const auto &modal = model->overlays()->modal();
    // The operands are tested from left to right, so a missing modal or missing widgets fail here
    // instead of being dereferenced.
    ASSERT_TRUE(modal && modal->widgets && modal->widgets->defaultButton);
    modal->widgets->defaultButton->click();
  }

  // A session of "north" of its own, in which the user holds `role`.
  std::shared_ptr<WorkspaceSession> sessionAs(const Role &role) {
    // Built like the fixture's ownSession(), except that the role is set on the workspace before
    // the session is made from it.
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    auto api = std::make_shared<APIClient>(
        APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
        std::make_shared<SetupReachability>(true));
    return std::make_shared<WorkspaceSession>(north, QStringLiteral("vto_sess_token"), api,
                                              model.get(), clock);
  }

  // As the user types: the field's own edits, not a caller's setText.
  void type(VtoTextField *field, const QString &text) {
    // Selecting and deleting first makes the new text replace the old one. An empty text therefore
    // leaves the field empty, which the rename test uses to get the "Type a name" message.
    field->editor()->selectAll();
    field->editor()->del();
    field->editor()->insert(text);
    settle();
  }

  // Stays null in tests that do not call openWindow(); resetting it in TearDown() is then a no-op.
  std::unique_ptr<MainWindow> window;
};

// Checks the name rule by table. The emoji is five code points and eight UTF-16 units, yet counts
// as one character: 119 letters plus the emoji make 120 and pass, although the string is 127 units
// long, while 120 letters plus the emoji make 121 and are refused.
TEST(SetupProjectName, TrimsSpacesAndTabsAndCountsWhatTheUserSees) {
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  struct Row {
    const char *name;
    QString typed;
    // Holds the trimmed name, or as its unexpected side the message for the user.
    std::expected<QString, QString> result;
  };
  const QString tooLong = QStringLiteral("Keep it to 120 characters");
  // Trimming covers the no-break space and the em space as well as plain spaces and tabs, but
  // leaves a trailing line break and inner double spaces alone. It happens before the count: a
  // space, 120 letters and a space are 122 characters typed, and they pass.
  const QList<Row> rows{
      {"spaces only", QStringLiteral(" \t\u00a0 "), std::unexpected(QStringLiteral("Type a name"))},
      {"spaces around", QStringLiteral("\u2003 Spring \t"), QStringLiteral("Spring")},
      {"spaces inside", QStringLiteral("Spring  domains"), QStringLiteral("Spring  domains")},
      {"a line break at the end", QStringLiteral("Spring\n"), QStringLiteral("Spring\n")},
      {"120", QString(120, u'a'), QString(120, u'a')},
      {"121", QString(121, u'a'), std::unexpected(tooLong)},
      {"121 with spaces around", QStringLiteral(" ") + QString(120, u'a') + QStringLiteral(" "),
       QString(120, u'a')},
      {"an emoji of several code points counts once", QString(119, u'a') + family,
       QString(119, u'a') + family},
      {"and tips it over", QString(120, u'a') + family, std::unexpected(tooLong)},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(SetupProjectName::check(row.typed), row.result) << row.name;
  }
}

// Gives each row its own store and session while the app itself is signed in as owner. A refused
// viewer therefore shows that the role is taken from the store handed in, not from the app's
// session.
TEST_P(InboxSetupModalsTest, OnlyMembersAndAboveGetTheNewProjectModal) {
  struct Row {
    const char *name;
    std::optional<Role> role; // none: a store without a session
    bool opens;
  };
  const QList<Row> rows{
      {"viewer", Role::viewer, false},
      {"member", Role::member, true},
      {"admin", Role::admin, true},
      {"owner", Role::owner, true},
      {"unknown", Role(QStringLiteral("guest")), false},
      {"no session", std::nullopt, false},
  };
  signedIn();
  for (const Row &row : rows) {
    // Declared before the store so that it is destroyed after it: the store is given only a plain
    // pointer to the session.
    std::shared_ptr<WorkspaceSession> session;
    InboxSetupStore store;
    if (row.role) {
      session = sessionAs(*row.role);
      store.setSession(session.get());
    }
    openNewProjectModal(&store, model.get());
    EXPECT_EQ(shownModal<NewProjectModal>() != nullptr, row.opens) << row.name;
    if (row.opens) {
      EXPECT_TRUE(toastMessages().isEmpty()) << row.name;
    } else {
      // Comparing the whole list also proves that a refusal raises one toast and no more.
      EXPECT_EQ(toastMessages(), QStringList{"Only members can create projects."}) << row.name;
      ASSERT_FALSE(shownToasts().isEmpty());
      EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
    }
    // The modal and the toasts belong to the app, which all rows share. Left in place, they would
    // make the next row's checks see this row's result.
    model->overlays()->closeAll();
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
  }
}

// Moves to the campaigns page first, so that ending on inbox setup can only come from the command.
// The command is found by its id, so its place in the palette does not matter.
TEST_P(InboxSetupModalsTest, ThePaletteCommandOpensTheModalOnTheInboxSetupPage) {
  openWindow();
  model->router()->go(Page::campaigns);
  const QList<CommandItem> items = paletteItems(model.get());
  const auto command = std::find_if(items.cbegin(), items.cend(), [](const CommandItem &item) {
    return item.id == "act:new-setup-project";
  });
  // Has to stop the test here, because the iterator is dereferenced on the next lines.
  ASSERT_NE(command, items.cend());
  EXPECT_EQ(command->label, "New inbox-setup project");
  command->action();
  EXPECT_EQ(model->router()->page(), Page::inboxSetup);
  EXPECT_NE(shownModal<NewProjectModal>(), nullptr);
}

// Walks one modal from the choice of kind through a refused POST to a held, successful one. It
// signs in as a member, the lowest role that may create. Both POSTs come from the same modal,
// which shows that a refusal leaves it usable.
TEST_P(InboxSetupModalsTest, TheTwoStepsKeepTheNameAndTheModeAndReturnCreatesOnce) {
  openWindow(Role::member);
  openNewProjectModal(&setup(), model.get());
  auto *modal = shownModal<NewProjectModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(description(), "What kind of inboxes is this for?");
  ASSERT_NE(modal->newOption(), nullptr);
  EXPECT_TRUE(modal->newOption()->isOn());
  EXPECT_FALSE(modal->existingOption()->isOn());
  save("new-kind");
  modal->existingOption()->click();
  EXPECT_TRUE(modal->existingOption()->isOn());
  EXPECT_FALSE(modal->newOption()->isOn());
  pressReturn(); // Next
  EXPECT_EQ(modal->step(), 2);
  EXPECT_EQ(description(), "Name your project.");
  // The outer spaces serve two checks: the field must show them again after Back and Next, while
  // the request must carry the trimmed name.
  type(modal->nameField(), QStringLiteral("  Spring domains "));
  modal->back();
  EXPECT_EQ(modal->step(), 1);
  EXPECT_TRUE(modal->existingOption()->isOn());
  modal->next();
  EXPECT_EQ(modal->nameField()->text(), "  Spring domains ") << "the typed name is kept";

  // A refusal stays on step 2 with the service's words; typing removes them.
  QJsonObject refusal{{"detail", "That name is taken."}};
  server.on("POST", setupProjectsPath).json(422, refusal).once();
  pressReturn();
  // Relies on the modal being busy when pressReturn() comes back. If it turned busy later, the
  // condition would hold at once and the checks below would run before the answer.
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  ASSERT_TRUE(modal->nameBox()->messageLine());
  EXPECT_EQ(modal->nameBox()->messageLine()->text(), "That name is taken.");
  // Compares the whole object, so an extra field in the request would fail as well.
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body).object(),
            (QJsonObject{{"mode", "existing"}, {"name", "Spring domains"}}));
  save("new-name-error");
  type(modal->nameField(), QStringLiteral("Spring"));
  // The message line may be removed, hidden or emptied; each of these counts as gone.
  EXPECT_TRUE(modal->nameBox()->messageLine() == nullptr ||
              modal->nameBox()->messageLine()->isHidden() ||
              modal->nameBox()->messageLine()->text().isEmpty());

  // Held: Back and Cancel are off, a second Return sends nothing; success opens the project.
  SetupProject made = setupProject("p9");
  server.on("POST", setupProjectsPath).json(201, made.toJson()).hold().once();
  // Starts from the opposite value, so that the 1 checked at the end shows that opening the
  // project set the direction.
  model->router()->setDirection(-1);
  modal->nameField()->editor()->setFocus();
  // Submits from the text field, the second way in besides the default button that pressReturn()
  // clicks.
  emit modal->nameField()->submitted();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(modal->backButton()->isEnabled());
  EXPECT_FALSE(modal->cancelButton()->isEnabled());
  EXPECT_TRUE(modal->isBusy());
  pressReturn();
  settle();
  // Two are the refused POST and the held one; a third would mean that Return created the project
  // twice.
  EXPECT_EQ(count("POST", setupProjectsPath), 2);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  // The new project goes to the front of the list, before p1 and p2, which were loaded with the
  // window.
  EXPECT_EQ(setup().projects().value()->items.first().id, "p9");
  EXPECT_EQ(model->router()->inboxSetupProject(), "p9");
  EXPECT_EQ(model->router()->direction(), 1);
}

// Switches workspace while the create request is held. The answer must still reach the store that
// asked for it, but must not open the project in the workspace now on show.
TEST_P(InboxSetupModalsTest, AProjectMadeAfterAWorkspaceSwitchDoesNotMoveTheRouter) {
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  WorkspaceSummary south = workspace(QStringLiteral("south"));
  seed(AppFixture::session({north, south}, north.slug));
  server.on("GET", "/api/v1/auth/me").stall();
  start();
  // Keeps the first session alive across the switch, because the plain store pointer obtained from
  // it is still read afterwards.
  const std::shared_ptr<WorkspaceSession> maker = model->session();
  InboxSetupStore *store = InboxSetupStore::of(*maker);
  // Puts a list in the store directly, as no window is opened here to load one. The new project is
  // later expected at its front.
  store->projects().set(setupPage(QStringList{"p1"}));
  openNewProjectModal(store, model.get());
  auto *modal = shownModal<NewProjectModal>();
  ASSERT_NE(modal, nullptr);
  modal->next();
  type(modal->nameField(), QStringLiteral("Spring"));
  server.on("POST", setupProjectsPath).json(201, setupProject("p9").toJson()).hold().once();
  modal->create();
  // The request has to be under way before the switch, or the test would not cover a late answer.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->router()->setDirection(-1);
  model->switchWorkspace(south);
  ASSERT_TRUE(waitUntil([&] { return model->session() != maker; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return store->projects().value()->items.first().id == "p9"; }));
  settle();
  EXPECT_FALSE(model->router()->inboxSetupProject().has_value());
  EXPECT_EQ(model->router()->direction(), -1);
}

// Opens the modal anew for each case: unchanged, changed only by outer spaces, refused with each
// conflict status, and finally an empty name followed by a save that is cancelled while under way.
TEST_P(InboxSetupModalsTest, RenameSavesOnlyAChangedNameAndShowsRefusalsUnderTheField) {
  openWindow();
  RenameProjectModal::open(&setup(), setupProject("p1"), model.get());
  auto *modal = shownModal<RenameProjectModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->nameField()->text(), "Project p1");
  save("rename");
  pressReturn();
  EXPECT_FALSE(model->overlays()->modal()) << "unchanged: closed";

  RenameProjectModal::open(&setup(), setupProject("p1"), model.get());
  modal = shownModal<RenameProjectModal>();
  // Trimmed, this is "Project p1" again, so the save closes the modal. The zero PATCH count below
  // covers this opening and the one before.
  type(modal->nameField(), QStringLiteral("  Project p1\t"));
  modal->save();
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(count("PATCH", setupProjectsPath + "/p1"), 0);

  for (int status : {409, 412}) {
    RenameProjectModal::open(&setup(), setupProject("p1"), model.get());
    modal = shownModal<RenameProjectModal>();
    type(modal->nameField(), QStringLiteral("Autumn"));
    // The answer's own title is "No", so finding conflictText under the field shows that the
    // wording does not come from the server.
    server.on("PATCH", setupProjectsPath + "/p1").json(status, QJsonObject{{"title", "No"}}).once();
    modal->save();
    ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
    ASSERT_NE(shownModal<RenameProjectModal>(), nullptr) << status;
    EXPECT_EQ(modal->nameBox()->messageLine()->text(), conflictText) << status;
    model->overlays()->dismiss();
  }

  RenameProjectModal::open(&setup(), setupProject("p1"), model.get());
  modal = shownModal<RenameProjectModal>();
  type(modal->nameField(), QString());
  modal->save();
  // Read without a wait and with no answer registered for this save: an empty name is refused
  // before a request is made.
  EXPECT_EQ(modal->nameBox()->messageLine()->text(), "Type a name");
  type(modal->nameField(), QStringLiteral("Autumn"));
  SetupProject renamed = setupProject("p1");
  renamed.name = QStringLiteral("Autumn");
  server.on("PATCH", setupProjectsPath + "/p1").json(200, renamed.toJson()).hold().once();
  modal->save();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(modal->cancelButton()->isEnabled());
  // Cancel stays on during a rename, unlike in the new-project modal. It closes the modal but does
  // not take the save back: the store still gets the new name once the answer is released.
  modal->cancelButton()->click();
  EXPECT_FALSE(model->overlays()->modal());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return setup().project("p1")->name == "Autumn"; }));
  EXPECT_TRUE(toastMessages().isEmpty());
}

// Checks the row's text against a fixed time. The expected days equal 30 minus the elapsed days
// cut toward zero, and not below 0: 29.9 days give 30 - 29 = 1, 31 days give 0, and 1.5 days ahead
// give 30 + 1 = 31, where rounding the remainder up would give 32.
TEST(ArchivedProjectRow, DetailTellsSizeDeletionAndDaysLeft) {
  const QDateTime now = QDateTime::fromString("2026-03-31T12:00:00Z", Qt::ISODate);
  // A negative number of days gives a time ahead of now. For 0.5 the shift is -43,200,000 ms,
  // which is midnight of the same day. The qint64 is needed, as 29.9 days are 2,583,360,000 ms and
  // overflow 32 bits.
  const auto ago = [&now](double days) {
    return now.addMSecs(qint64(-days * 86400 * 1000)).toString(Qt::ISODateWithMs);
  };
  struct Row {
    const char *name;
    SetupMode mode;
    int domains;
    std::optional<QString> archivedAt;
    QString ending;
  };
  // New inboxes count three per domain, existing ones one per domain. A missing archive time and
  // one that cannot be parsed both leave the size alone, with no deletion part.
  const QList<Row> rows{
      {"half a day", SetupMode::newInboxes, 3, ago(0.5), " \u00b7 gone for good in 30 days"},
      {"29.9 days", SetupMode::newInboxes, 3, ago(29.9), " \u00b7 gone for good in 1 day"},
      {"31 days", SetupMode::newInboxes, 3, ago(31), " \u00b7 gone for good in 0 days"},
      {"1.5 days ahead", SetupMode::newInboxes, 3, ago(-1.5), " \u00b7 gone for good in 31 days"},
      {"none", SetupMode::newInboxes, 3, std::nullopt, "3 domains \u00b7 9 inboxes"},
      {"unreadable", SetupMode::newInboxes, 3, "yesterday", "3 domains \u00b7 9 inboxes"},
      {"one new", SetupMode::newInboxes, 1, std::nullopt, "1 domain \u00b7 3 inboxes"},
      {"one existing", SetupMode::existing, 1, std::nullopt, "1 domain \u00b7 1 inbox"},
  };
  for (const Row &row : rows) {
    SetupProject project = setupProject("p1");
    project.mode = row.mode;
    project.domains.clear();
    for (int i = 0; i < row.domains; ++i) {
      project.domains.append(QStringLiteral("d%1.com").arg(i));
    }
    project.archivedAt = row.archivedAt;
    const QString detail = ArchivedProjectRow::detail(project, now);
    EXPECT_TRUE(detail.endsWith(row.ending)) << row.name << ": " << detail.toStdString();
    // Rows with a countdown are checked at both ends. The deletion time between them is left open.
    if (row.archivedAt && row.ending.startsWith(QStringLiteral(" \u00b7"))) {
      EXPECT_TRUE(detail.startsWith(QStringLiteral("3 domains \u00b7 9 inboxes \u00b7 deleted ")))
          << detail.toStdString();
    }
  }
}

// Takes the archive from a failed load through a reopening during a load, a reopening with rows
// already held, and a restore that first fails and then succeeds.
TEST_P(InboxSetupModalsTest, TheArchiveLoadsOnEachOpeningAndRestoresRows) {
  openWindow();
  const QByteArray archivedQuery = "archived=1";
  server.on("GET", setupProjectsPath + "?archived=1").reply(500).once();
  ArchivedProjectsModal::open(&setup(), model.get());
  auto *modal = shownModal<ArchivedProjectsModal>();
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedProjectsModal::Shown::error; }));
  save("archive-error");
  SetupProject gone = setupProject("p7");
  gone.archivedAt = clock.now().addDays(-2).toString(Qt::ISODate);
  server.on("GET", setupProjectsPath + "?archived=1")
      .json(200, setupPage(QList<SetupProject>{gone}).toJson());
  // Registered after the standing answer for the same request. The wait for one held request below
  // shows that this single-use answer is the one taken first.
  server.on("GET", setupProjectsPath + "?archived=1")
      .json(200, setupPage(QList<SetupProject>{gone}).toJson())
      .hold()
      .once();
  modal->load();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->dismiss();
  settle();
  ArchivedProjectsModal::open(&setup(), model.get());
  modal = shownModal<ArchivedProjectsModal>();
  // Closing the modal during the load does not bring the earlier error back: until rows arrive the
  // reopened modal shows its placeholder.
  EXPECT_EQ(modal->shown(), ArchivedProjectsModal::Shown::placeholder);
  save("archive-loading");
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedProjectsModal::Shown::rows; }));
  save("archive");
  // The whole detail shows, days left included.
  EXPECT_TRUE(laidOut(modal));

  // A second opening shows the held rows at once while it reloads.
  server.on("GET", setupProjectsPath + "?archived=1")
      .json(200, setupPage(QList<SetupProject>{gone}).toJson())
      .hold()
      .once();
  model->overlays()->dismiss();
  // Counted after the dismissal and just before the opening, so the difference is what this one
  // opening sends.
  const qsizetype loads = server.requests().size();
  ArchivedProjectsModal::open(&setup(), model.get());
  modal = shownModal<ArchivedProjectsModal>();
  // Checked without a wait, while the new answer is still to come, so these rows are the ones held
  // from before.
  EXPECT_EQ(modal->shown(), ArchivedProjectsModal::Shown::rows);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(server.requests().size(), loads + 1) << "one load per opening";
  EXPECT_EQ(server.lastRequest().query(), archivedQuery);
  server.releaseAll();

  // A refused restore keeps the row; a restore of the only row leaves "Nothing archived".
  auto *row = modal->body()->findChild<ArchivedProjectRow *>();
  ASSERT_NE(row, nullptr);
  server.on("POST", setupProjectsPath + "/p7/restore").reply(500).once();
  row->restoreButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_TRUE(toastMessages().constLast().startsWith(
      QStringLiteral("Couldn\u2019t restore the project. ")));
  EXPECT_EQ(modal->shown(), ArchivedProjectsModal::Shown::rows);
  // The answer to a restore is the same project with its archive time cleared.
  SetupProject back = gone;
  back.archivedAt.reset();
  server.on("POST", setupProjectsPath + "/p7/restore").json(200, back.toJson()).once();
  // Looked up again because the earlier pointer may not outlive a refresh of the rows.
  modal->body()->findChild<ArchivedProjectRow *>()->restoreButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == ArchivedProjectsModal::Shown::empty; }));
  // A restored project goes to the front of the main list, before p1 and p2.
  EXPECT_EQ(setup().projects().value()->items.first().id, "p7");
  save("archive-empty");
  pressReturn();
  EXPECT_FALSE(model->overlays()->modal());
}

// Runs each TEST_P of the class in both schemes. The last argument makes the suffix of the test
// name, which googletest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, InboxSetupModalsTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "Dark" : "Light";
                         });

} // namespace inboxsetupmodalstest
} // namespace vto::test
