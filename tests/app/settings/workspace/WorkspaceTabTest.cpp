/*
 * Checks the workspace tab and its delete modal: renaming, the delete card, the details tiles, the
 * error state and how keys and focus behave. A test signs in, scripts the server's replies, loads
 * a settings store and opens the tab over it; some open the tab first or load again under it to
 * see how it follows the store. Outcomes are read from the widgets, the latest toast and the
 * number of requests sent. Motion, colour scheme and number format are process-wide settings, so
 * they are put back after use.
 */
#include "settings/SettingsFixture.h"

#include "settings/workspace/DeleteWorkspaceModal.h"
#include "settings/workspace/WorkspaceDetails.h"
#include "settings/workspace/WorkspaceTab.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/widgets/DetailTile.h"
#include "shell/MainWindow.h"

#include "support/LookChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimeZone>

namespace vto::test {
namespace workspacetabtest {

class WorkspaceTabTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // With motion reduced, checks and pictures need not wait for animations to run out.
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed locale and time zone keep expected texts such as "$1,500" the same on each machine.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    // The tab points at the store and the model, so it goes before the base class takes those
    // down.
    tab.reset();
    SettingsFixture::TearDown();
    ThemeEnvironment::shared().setReduceMotion(false);
    Format::resetEnvironment();
  }

  // The tab over `store` (the session's by default), loaded as `detail` says.
  WorkspaceTab &open(SettingsStore *store = nullptr) {
    // The new tab is built before the assignment destroys the previous one. A reference from an
    // earlier open() is dangling after this line.
    tab = std::make_unique<WorkspaceTab>(store != nullptr ? store : &settings(), model.get());
    tab->resize(900, 1000);
    tab->show();
    return *tab;
  }

  // Scripts the three reads that a load makes and waits for it to end. Members and invites are
  // empty because these tests look only at the workspace. Called while a tab is open, it acts as a
  // reload beneath that tab.
  void loadWith(const QJsonObject &detail, SettingsStore *store = nullptr) {
    server.on("GET", settingsBase).json(200, detail);
    server.on("GET", membersPath).json(200, memberPageJson({}));
    server.on("GET", invitesPath).json(200, QJsonObject{{"items", QJsonArray{}}});
    finish((store != nullptr ? store : &settings())->load());
  }

  // Replaces the text through key events, as a user would, so the field's edit handling runs.
  // Without the clear, the keys would add to the old text; an empty `text` just empties the field.
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
  }

  // Gathers the texts of all nested blocks, hidden ones included, so finding a text here does not
  // prove that it can be seen.
  static QStringList texts(const QWidget *widget) {
    QStringList out;
    for (const TextBlock *block : widget->findChildren<TextBlock *>()) {
      out << block->text();
    }
    return out;
  }

  // Null both when no modal is up and when the one shown has other content, so callers can use it
  // to wait for the modal to close.
  DeleteWorkspaceModal *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<DeleteWorkspaceModal *>(modal->content()) : nullptr;
  }

  std::unique_ptr<WorkspaceTab> tab;
};

// Without `canDelete` the key is left as the base JSON has it, which lets a test tell an absent
// answer from an explicit false.
QJsonObject detail(const QString &name, std::optional<bool> canDelete = std::nullopt) {
  QJsonObject json = workspaceDetailJson(name);
  if (canDelete) {
    json.insert("canDelete", *canDelete);
  }
  return json;
}

TEST_F(WorkspaceTabTest, SaveOnlyForANameTheStoreWouldChange) {
  signedIn();
  serveMe();
  loadWith(detail(QStringLiteral("Sales")));
  WorkspaceTab &shown = open();
  EXPECT_EQ(shown.name(), "Sales") << "seeded from the loaded name";
  struct Case {
    const char *name;
    QString typed;
    bool canSave;
  };
  // The typed text counts as a change only after trimming: "Sales " and "Sales\n" both become the
  // held "Sales", while "sales" differs by case and can be saved. Length does not disable the
  // button; the store rejects it on saving. The 81 letters must stay last, because the steps after
  // the loop use the text they leave in the field.
  const Case cases[] = {
      {"spaces and tabs only", QStringLiteral(" \t  "), false},
      {"a trailing space", QStringLiteral("Sales "), false},
      {"another case", QStringLiteral("sales"), true},
      {"a line break after it", QStringLiteral("Sales\n"), false},
      {"81 characters", QString(81, QLatin1Char('a')), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.typed.contains(QLatin1Char('\n'))) {
      // A line break cannot be typed into the field, only pasted or set.
      shown.nameField()->setText(c.typed);
      EXPECT_EQ(shown.canSave(), c.canSave);
      continue;
    }
    type(shown.nameField(), c.typed);
    EXPECT_EQ(shown.canSave(), c.canSave);
    EXPECT_EQ(shown.saveButton()->isEnabled(), c.canSave);
  }

  // 81 characters: the store refuses it, the text stays and saving ends.
  const qsizetype patches = count("PATCH", settingsBase);
  QTest::keyClick(shown.nameField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !shown.isSaving(); }));
  // The length is refused before anything is sent, so the count stays where it was.
  EXPECT_EQ(count("PATCH", settingsBase), patches);
  EXPECT_EQ(everyToast.constLast(), "A name is 1 to 80 characters.");
  EXPECT_EQ(shown.name(), QString(81, QLatin1Char('a')));

  // Nothing to save before a Return sends nothing either.
  type(shown.nameField(), QStringLiteral("  "));
  QTest::keyClick(shown.nameField()->editor(), Qt::Key_Return);
  EXPECT_FALSE(shown.isSaving());
}

TEST_F(WorkspaceTabTest, ASaveSendsOnceAndShowsTheSavedNameWhileReloadsLeaveTheText) {
  signedIn();
  serveMe();
  loadWith(detail(QStringLiteral("Sales")));
  WorkspaceTab &shown = open();
  // The held reply keeps the first save running while the next two attempts are made.
  server.on("PATCH", settingsBase).json(200, detail(QStringLiteral("Sales Team"))).hold().once();
  type(shown.nameField(), QStringLiteral("  Sales Team "));
  shown.saveButton()->click();
  EXPECT_TRUE(shown.isSaving());
  EXPECT_TRUE(shown.saveButton()->isLoading());
  // A direct call and a Return while saving must both be dropped; the total of one PATCH below
  // proves it.
  shown.save();
  QTest::keyClick(shown.nameField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !shown.isSaving(); }));
  EXPECT_EQ(count("PATCH", settingsBase), 1);
  EXPECT_EQ(shown.name(), "Sales Team") << "the trimmed name the store holds";

  // Another member renames it; the reload leaves what the user typed.
  type(shown.nameField(), QStringLiteral("Half typed"));
  loadWith(detail(QStringLiteral("Their name")));
  // Shows that the reload did reach the store. Without this, the next check could pass merely
  // because nothing had changed.
  EXPECT_EQ(settings().workspace().value()->name, "Their name");
  EXPECT_EQ(shown.name(), "Half typed");
}

// Saved, the button is off until the next edit: its focus goes back to the name, not on to
// the details' copy buttons.
TEST_F(WorkspaceTabTest, AfterASaveClickedTheFocusIsBackInTheName) {
  signedIn();
  serveMe();
  loadWith(detail(QStringLiteral("Sales")));
  WorkspaceTab &shown = open();
  shown.activateWindow();
  // QApplication::focusWidget() gives null unless a window of the application is active, so the
  // test makes this one active itself.
  QApplication::setActiveWindow(&shown);
  server.on("PATCH", settingsBase).json(200, detail(QStringLiteral("Sales Team"))).once();
  type(shown.nameField(), QStringLiteral("Sales Team"));
  // A real mouse press is used so that the button takes the focus. The assertion after it confirms
  // the starting point; otherwise the focus might never have left the name.
  QTest::mouseClick(shown.saveButton(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), shown.saveButton());
  ASSERT_TRUE(waitUntil([&] { return !shown.isSaving(); }));
  EXPECT_FALSE(shown.saveButton()->isEnabled());
  QWidget *focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  // The focus sits on the editor inside the field, not on the field itself, hence the ancestor
  // check.
  EXPECT_TRUE(shown.nameField()->isAncestorOf(focused))
      << focused->metaObject()->className() << " " << focused->accessibleName().toStdString();
}

TEST_F(WorkspaceTabTest, ReturnAnywhereOnTheTabSavesOnce) {
  signedIn();
  serveMe();
  loadWith(detail(QStringLiteral("Sales")));
  WorkspaceTab &shown = open();
  server.on("PATCH", settingsBase).json(200, detail(QStringLiteral("North"))).hold().once();
  type(shown.nameField(), QStringLiteral("North"));

  // The field's own Return and the window's default action are one save.
  QTest::keyClick(shown.nameField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // This second Return goes to the tab while the first save is still held, so it must not start
  // another.
  QTest::keyClick(&shown, Qt::Key_Return);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !shown.isSaving(); }));
  EXPECT_EQ(count("PATCH", settingsBase), 1);

  // With the focus away from the field, Return reaching the window saves too.
  server.on("PATCH", settingsBase).json(200, detail(QStringLiteral("South"))).once();
  type(shown.nameField(), QStringLiteral("South"));
  shown.setFocus();
  QTest::keyClick(&shown, Qt::Key_Return);
  // Both conditions are needed: isSaving() is also false before a save starts, and the count alone
  // can reach 2 before the reply has been handled.
  ASSERT_TRUE(waitUntil([&] { return count("PATCH", settingsBase) == 2 && !shown.isSaving(); }));
  EXPECT_EQ(shown.name(), "South");

  // Nothing to save: Return does nothing.
  QTest::keyClick(&shown, Qt::Key_Return);
  EXPECT_FALSE(shown.isSaving());
  EXPECT_EQ(count("PATCH", settingsBase), 2);
}

TEST_F(WorkspaceTabTest, MembersAndViewersCannotRename) {
  signedIn();
  for (const Role &role : {Role::member, Role::viewer}) {
    SCOPED_TRACE(role.rawValue.toStdString());
    const auto session = sessionAs(role, model.get());
    SettingsStore *store = SettingsStore::of(*session);
    // Deletion is allowed here although these roles cannot rename, which shows that the delete
    // card follows the loaded answer and not the role.
    loadWith(detail(QStringLiteral("Sales"), true), store);
    WorkspaceTab &shown = open(store);
    EXPECT_FALSE(shown.nameField()->isEnabled());
    EXPECT_EQ(shown.saveButton(), nullptr);
    EXPECT_TRUE(texts(shown.nameCard()).contains("Only admins can rename the workspace."));
    EXPECT_FALSE(shown.deleteCard()->isHidden()) << "the service decides about deletion";
    // The store belongs to the session of this pass, so the tab must go before that session is
    // destroyed at the end of the loop body.
    tab.reset();
  }
}

TEST_F(WorkspaceTabTest, TheDeleteCardFollowsTheServicesCanDelete) {
  signedIn();
  const struct {
    const char *name;
    std::optional<bool> canDelete;
    bool shown;
  } cases[] = {{"absent", std::nullopt, false}, {"false", false, false}, {"true", true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    loadWith(detail(QStringLiteral("Sales"), c.canDelete));
    WorkspaceTab &shown = open();
    // isHidden() reads the card's own hidden flag, so the result does not depend on whether its
    // parents are on screen. An absent answer must count as false.
    EXPECT_EQ(!shown.deleteCard()->isHidden(), c.shown);
  }
}

TEST_F(WorkspaceTabTest, TheErrorStateShowsOnlyWhileNothingIsHeld) {
  signedIn();
  server.on("GET", settingsBase).reply(500);
  server.on("GET", membersPath).json(200, memberPageJson({}));
  server.on("GET", invitesPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  finish(settings().load());
  WorkspaceTab &shown = open();
  ASSERT_TRUE(shown.errorState());
  EXPECT_FALSE(shown.errorState()->isHidden());
  EXPECT_FALSE(shown.nameCard()->isVisibleTo(&shown));

  // With the reply held, the tab can be examined in the middle of the retry: cards back in place,
  // name field off, details redacted.
  server.on("GET", settingsBase).json(200, detail(QStringLiteral("Sales"))).hold().once();
  shown.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(shown.errorState()->isHidden()) << "a retry loads with the cards in place";
  EXPECT_TRUE(shown.nameCard()->isVisibleTo(&shown));
  EXPECT_FALSE(shown.nameField()->isEnabled());
  EXPECT_TRUE(shown.details()->isRedacted()) << "the details drawn as a placeholder";
  EXPECT_TRUE(shown.details()->tile("Plan")->isRedacted());
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return shown.name() == "Sales"; }));
  EXPECT_FALSE(shown.details()->isRedacted());
  EXPECT_FALSE(shown.details()->tile("Plan")->isRedacted());

  // A failure while the workspace is held keeps the cards.
  server.on("GET", settingsBase).reply(500);
  finish(settings().load());
  EXPECT_TRUE(shown.errorState()->isHidden());
  EXPECT_TRUE(shown.nameCard()->isVisibleTo(&shown));
}

TEST_F(WorkspaceTabTest, TheModalDeletesOnlyAfterExactlyDelete) {
  signedIn();
  // Nothing is loaded yet, so there is no name to show and the title falls back to "this
  // workspace".
  DeleteWorkspaceModal::present(&settings(), model.get());
  ASSERT_TRUE(shownModal());
  EXPECT_EQ(model->overlays()->modal()->title, "Delete this workspace?");
  model->overlays()->dismiss();

  loadWith(detail(QStringLiteral("North"), true));
  DeleteWorkspaceModal::present(&settings(), model.get());
  DeleteWorkspaceModal *modal = shownModal();
  ASSERT_TRUE(modal);
  EXPECT_EQ(model->overlays()->modal()->title, "Delete North?");
  // As the modal's default button, it is what Return triggers, so the loop below tests the key as
  // well as the button.
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->deleteButton());
  // The match is exact: lower case, a space on either side and an empty field are all refused.
  for (const QString &typed : {QStringLiteral("delete"), QStringLiteral(" DELETE"),
                               QStringLiteral("DELETE "), QString()}) {
    SCOPED_TRACE(typed.toStdString());
    type(modal->field(), typed);
    EXPECT_FALSE(modal->deleteButton()->isEnabled());
    QTest::keyClick(modal->field()->editor(), Qt::Key_Return);
    EXPECT_FALSE(modal->isBusy());
  }
  EXPECT_EQ(count("DELETE", settingsBase), 0);

  // Refused: the modal stays with the text.
  server.on("DELETE", settingsBase).reply(500).once();
  type(modal->field(), QStringLiteral("DELETE"));
  EXPECT_TRUE(modal->deleteButton()->isEnabled());
  QTest::keyClick(modal->field()->editor(), Qt::Key_Return);
  // Read straight after the key press with no wait, so the modal has to become busy at once,
  // before any reply. That is what blocks a second press.
  EXPECT_TRUE(modal->isBusy());
  EXPECT_FALSE(modal->cancelButton()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  // The same object must still be up, not a new modal, or the typed text would be lost.
  EXPECT_EQ(shownModal(), modal);
  EXPECT_EQ(modal->typed(), "DELETE");
  // Only the start is compared, which leaves the reason that follows it free to vary.
  EXPECT_TRUE(everyToast.constLast().startsWith("Couldn\u2019t delete the workspace "));

  // Accepted: one request for two presses, the modal closes and the app moves on.
  server.on("DELETE", settingsBase).reply(204).hold().once();
  // Scripted before the deletion because the app reads its workspaces again afterwards; "south" is
  // the one it must move to.
  server.on("GET", mePath).json(200, meJson({workspace(QStringLiteral("south"))}));
  modal->deleteButton()->click();
  modal->confirm();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return shownModal() == nullptr; }));
  // One refused request from before plus one accepted: the click and the extra confirm() together
  // add a single DELETE.
  EXPECT_EQ(count("DELETE", settingsBase), 2);
  EXPECT_EQ(everyToast.constLast(), "Workspace deleted.");
  ASSERT_TRUE(waitUntil([&] { return model->session()->workspace().slug == "south"; }));
}

TEST_F(WorkspaceTabTest, TheRoleSummaryReadsTheRawRole) {
  const struct {
    std::optional<Role> role;
    const char *text;
  } cases[] = {
      {Role::owner, "Everything, including deleting the workspace."},
      {Role::admin, "Manage members, settings and every campaign."},
      {Role::member, "Run campaigns, leads and inboxes."},
      {Role::viewer, "Read-only."},
      {Role(QStringLiteral("auditor")), "Read-only."},
      {std::nullopt, "Read-only."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(WorkspaceTab::roleSummary(c.role), c.text);
  }
}

TEST_F(WorkspaceTabTest, TheDetailsTilesAndTheirStandIns) {
  signedIn();
  WorkspaceTab &empty = open();
  EXPECT_EQ(empty.details()->value("Workspace ID"), "-");
  EXPECT_EQ(empty.details()->value("Plan"), "Free");
  EXPECT_EQ(empty.details()->value("Time zone"), "-");
  EXPECT_EQ(empty.details()->value("Your role"), "-");
  EXPECT_EQ(empty.details()->sub("Your role"), "Read-only.");
  EXPECT_EQ(empty.details()->value("Opportunity value"), "");

  // An empty `sub` means that the line under the value is not checked for that case, not that it
  // must be empty.
  struct Case {
    const char *name;
    QJsonObject changes;
    QString tile;
    QString value;
    QString sub;
  };
  const Case cases[] = {
      {"no public id", {}, "Workspace ID", "-", "Quote it when you ask for help."},
      {"no plan", {}, "Plan", "Free", "Change it on the web app\u2019s billing page."},
      {"plan in words", {{"plan", "pro plan"}}, "Plan", "Pro Plan", {}},
      {"no opportunity value", {}, "Opportunity value", "$0", {}},
      {"an opportunity value", {{"opportunityValue", 1500}}, "Opportunity value", "$1,500", {}},
      {"owner",
       {{"role", "owner"}},
       "Your role",
       "Owner",
       "Everything, including deleting the workspace."},
      {"admin",
       {{"role", "admin"}},
       "Your role",
       "Admin",
       "Manage members, settings and every campaign."},
      {"member", {{"role", "member"}}, "Your role", "Member", "Run campaigns, leads and inboxes."},
      {"viewer", {{"role", "viewer"}}, "Your role", "Viewer", "Read-only."},
      {"a role the app does not know", {{"role", "auditor"}}, "Your role", "Auditor", "Read-only."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so the changes of one case cannot leak into the next.
    QJsonObject json = detail(QStringLiteral("North"));
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
      json.insert(it.key(), it.value());
    }
    loadWith(json);
    WorkspaceTab &shown = open();
    EXPECT_EQ(shown.details()->value(c.tile), c.value);
    if (!c.sub.isEmpty()) {
      EXPECT_EQ(shown.details()->sub(c.tile), c.sub);
    }
  }
}

TEST_F(WorkspaceTabTest, TheIdentifiersCopyAndTheAddressEncodesTheSlug) {
  signedIn();
  QJsonObject json = detail(QStringLiteral("North"));
  json.insert("publicId", "wsp_123");
  // The slash and question mark would split the path or begin a query if put in as they are;
  // encoded, "a/b?c" becomes "a%2Fb%3Fc" and stays one path segment.
  json.insert("slug", "a/b?c");
  loadWith(json);
  WorkspaceTab &shown = open();
  // With an id present the value is empty and the id is found in the copy text; the "-" is for a
  // missing id only.
  EXPECT_EQ(shown.details()->value("Workspace ID"), "");
  EXPECT_EQ(shown.details()->copyText("Workspace ID"), "wsp_123");
  const QString address = model->session()->webBaseURL() + "/w/a%2Fb%3Fc";
  EXPECT_EQ(shown.details()->copyText("Address"), address);
  QWidget *target = shown.details()->copyTarget("Address");
  ASSERT_TRUE(target);
  QTest::mouseClick(target, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
}

// Pictures to look at: loading, loaded as owner and as viewer, the error state, the modal.
TEST_F(WorkspaceTabTest, PicturesInBothSchemes) {
  signedIn();
  const QDir folder(QCoreApplication::applicationDirPath());
  const auto save = [&](QWidget *widget, const QString &state, ColorScheme scheme) {
    // Handles pending layout and paint events first, so the picture shows the state just set.
    QCoreApplication::processEvents();
    const QString name = QStringLiteral("workspace-%1-%2.png")
                             .arg(state, scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(widget->grab().toImage().save(folder.filePath(name)));
  };
  // Each state of the tab whole, its cards on their fill; the modal whole over the dimmed tab.
  const auto saveTab = [&](WorkspaceTab &shown, const QString &state, ColorScheme scheme) {
    save(&shown, state, scheme);
    EXPECT_TRUE(shownRight(&shown)) << state.toStdString();
  };
  const auto saveModal = [&](MainWindow &window, const QString &state, ColorScheme scheme) {
    save(&window, state, scheme);
    EXPECT_TRUE(modalOver(window.overlayHost())) << state.toStdString();
    EXPECT_TRUE(laidOut(&window)) << state.toStdString();
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    // This store has a session but no load is ever started on it. It holds neither data nor a
    // failure, and the tab draws that as loading.
    SettingsStore loading;
    loading.setSession(model->session().get());
    saveTab(open(&loading), QStringLiteral("loading"), scheme);

    SettingsStore failed;
    failed.setSession(model->session().get());
    server.on("GET", settingsBase).reply(500).once();
    finish(failed.load());
    saveTab(open(&failed), QStringLiteral("error"), scheme);

    loadWith(detail(QStringLiteral("North"), true));
    saveTab(open(), QStringLiteral("owner"), scheme);

    const auto viewer = sessionAs(Role::viewer, model.get());
    loadWith(detail(QStringLiteral("North"), false), SettingsStore::of(*viewer));
    saveTab(open(SettingsStore::of(*viewer)), QStringLiteral("viewer"), scheme);
    // The tab must go before `viewer`, whose store it uses, and the window below gets a tab of its
    // own.
    tab.reset();

    // The delete modal over the tab in the window, empty and then ready.
    loadWith(detail(QStringLiteral("North"), true));
    MainWindow window(model.get());
    window.resize(1000, 800);
    window.overlayHost()->setContent(new WorkspaceTab(&settings(), model.get()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The modal is put on the model's overlays, and the window built over the same model is what
    // draws it, so the window has to exist and be exposed before the picture.
    DeleteWorkspaceModal::present(&settings(), model.get());
    ASSERT_TRUE(shownModal());
    saveModal(window, QStringLiteral("modal-empty"), scheme);
    type(shownModal()->field(), QStringLiteral("DELETE"));
    saveModal(window, QStringLiteral("modal-ready"), scheme);
    // Closes the modal while its window still exists and leaves the overlays empty for the next
    // scheme.
    model->overlays()->dismiss();
  }
  // Clears the process-wide scheme choice, which the TearDown of this class does not reset; later
  // tests would otherwise run in dark.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

} // namespace workspacetabtest
} // namespace vto::test
