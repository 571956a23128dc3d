/*
 * Drives the rename and new-campaign modals through real widgets and key presses against the
 * fixture's scripted server. A test scripts the routes, opens a modal, types into it and waits;
 * then it looks at the error line, the toasts, the router and the requests the server recorded.
 * Answers that are held keep a request under way, which lets a test press Return twice or switch
 * workspace before the answer comes. Routes have to be in place before the action that calls them.
 */
#include "campaigns/CampaignListFixture.h"
#include "campaigns/CampaignProblems.h"

#include "campaigns/CampaignView.h"
#include "campaigns/CampaignsPage.h"
#include "campaigns/list/NewCampaignModal.h"
#include "campaigns/list/RenameCampaignModal.h"
#include "shell/MainWindow.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"

#include <QLineEdit>

namespace vto::test {
namespace modalstest {

// The window is optional: a test that only asks whether a modal opens can work on the model alone.
// Tests that type need openWindow() first, since keyboard focus depends on an active window.
class ModalsTest : public CampaignListFixture {
protected:
  void SetUp() override { ThemeEnvironment::shared().setReduceMotion(true); }
  // The window is built over a raw pointer to the model, so it goes before the base fixture takes
  // its own state down. Reduced motion is set on an object shared by the whole process and has to
  // be put back, or later tests would run with it.
  void TearDown() override {
    window.reset();
    CampaignListFixture::TearDown();
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // A failed ASSERT here ends this helper alone, not the test that called it.
  void openWindow() {
    window = std::make_unique<MainWindow>(model.get());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Null both when no modal is open and when the open one is of another type, so a check against
  // null also proves which modal it is. The overlay keeps ownership.
  template <typename Modal> Modal *shown() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Modal *>(modal->content()) : nullptr;
  }

  // The message line can exist while hidden, so its text alone proves nothing. isVisibleTo(field)
  // asks whether it would show if the field did, whatever the state of the window around it.
  std::optional<QString> errorLine(VtoField *field) const {
    TextBlock *line = field->messageLine();
    if (line == nullptr || !line->isVisibleTo(field)) {
      return std::nullopt;
    }
    return line->text();
  }

  // Selecting everything first makes the typed text replace the old one. Real key presses are sent
  // because they take the path of a user's edit, which is the one that clears an error message;
  // setText is used in these tests where the text itself is the point.
  void type(VtoTextField *field, const QString &text) {
    field->editor()->setFocus();
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
  }

  void pressReturn(VtoTextField *field) { QTest::keyClick(field->editor(), Qt::Key_Return); }

  std::unique_ptr<MainWindow> window;
};

TEST_F(ModalsTest, RenameRefusesAnEmptyNameAndSendsNothingForAnUnchangedOne) {
  signedIn();
  openWindow();
  const CampaignSummary row = summary(summaryJson("c1", "Dentists", "running"));
  RenameCampaignModal::open(row, &campaigns(), model.get());
  auto *modal = shown<RenameCampaignModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Rename campaign");
  EXPECT_EQ(model->overlays()->modal()->width, 520);
  EXPECT_EQ(modal->nameField()->text(), "Dentists");
  EXPECT_FALSE(errorLine(modal->field()));

  // Tabs and line breaks count as blank too. save() is called directly, so the refusal is the
  // modal's own and not the button's.
  for (const QString &blank : {QStringLiteral("   "), QStringLiteral(" \n\t ")}) {
    modal->nameField()->setText(blank);
    modal->save();
    EXPECT_EQ(errorLine(modal->field()), "Give the campaign a name");
  }
  // The field still holds blanks here; a single typed character is enough to take the message
  // away, before anything is saved again.
  QTest::keyClicks(modal->nameField()->editor(), "D");
  EXPECT_FALSE(errorLine(modal->field())) << "typing clears the message";

  // Unchanged, also with a space after it: closes, sends nothing.
  type(modal->nameField(), "Dentists ");
  pressReturn(modal->nameField());
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(campaignRequests(), 0);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ModalsTest, RenameSendsOnceForTwoReturnsAndATrimmedStoredName) {
  signedIn();
  openWindow();
  serveList({});
  server.on("GET", campaignPath("c1")).json(200, campaignJson("c1", "Dentists ", "running"));
  // Held, so that the modal stays in its saving state until release() and both the second Return
  // and the loading button can be checked.
  server.on("PATCH", campaignPath("c1"))
      .json(200, campaignJson("c1", "Dentists", "running"))
      .hold();
  // The stored name ends in a space; saved unchanged it goes out trimmed.
  const CampaignSummary row = summary(summaryJson("c1", "Dentists ", "running"));
  // The comparison is between the trimmed text and the name as stored: "Dentists" differs from
  // "Dentists ", so pressing Return without an edit does send a rename here, unlike in the test
  // above.
  RenameCampaignModal::open(row, &campaigns(), model.get());
  auto *modal = shown<RenameCampaignModal>();
  ASSERT_NE(modal, nullptr);
  modal->nameField()->editor()->setFocus();
  // The first Return starts the save and the second falls into it. It has to be ignored; the count
  // of PATCH requests at the end shows whether it was.
  pressReturn(modal->nameField());
  pressReturn(modal->nameField());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(modal->isSaving());
  EXPECT_TRUE(modal->renameButton()->isLoading());
  server.release();
  // The modal's closing and the toast are waited for one after the other, so the test does not
  // depend on both happening in the same turn of the event loop.
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(count("PATCH", campaignPath("c1")), 1);
  EXPECT_EQ(toastMessages(), QStringList{"Renamed to Dentists"});
  const auto patch = std::find_if(server.requests().cbegin(), server.requests().cend(),
                                  [](const RecordedRequest &r) { return r.method == "PATCH"; });
  // The body is compared byte for byte: the trimmed name and no other field, so a rename cannot
  // overwrite anything else of the campaign.
  EXPECT_EQ(patch->body, R"({"name":"Dentists"})");
}

TEST_F(ModalsTest, AFailedRenameKeepsTheTextAndShowsTheErrorsUserMessage) {
  signedIn();
  openWindow();
  serveList({});
  server.on("GET", campaignPath("c1")).json(200, campaignJson("c1", "Dentists", "running"));
  const CampaignSummary row = summary(summaryJson("c1", "Dentists", "running"));
  struct Case {
    const char *name;
    int status;
    QJsonObject problem;
    QString shown;
  };
  // A problem with just a title shows that title. One with errors by field shows the general
  // sentence here, whereas the new-campaign modal shows the name field's own message. An empty
  // problem stands for a bare status without a body, where the text comes from APIError.
  const Case cases[] = {
      {"a refusal", 422, {{"title", "Name taken"}}, QStringLiteral("Name taken")},
      {"a refusal of the name field", 422, nameTooLong(),
       QStringLiteral("Invalid input: Some fields are not valid.")},
      {"a change between the read and the patch", 409, {}, APIError::server(409).userMessage()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.problem.isEmpty()) {
      server.on("PATCH", campaignPath("c1")).reply(c.status);
    } else {
      server.on("PATCH", campaignPath("c1")).json(c.status, c.problem);
    }
    // Taken anew for each row, because the count runs over the whole test.
    const qsizetype lists = count("GET", campaignsPath);
    RenameCampaignModal::open(row, &campaigns(), model.get());
    auto *modal = shown<RenameCampaignModal>();
    ASSERT_NE(modal, nullptr);
    type(modal->nameField(), "Dentists EU");
    modal->renameButton()->click();
    // This wait relies on the click having set isSaving before it returns; otherwise it would pass
    // at once and the checks below would run before the answer.
    ASSERT_TRUE(waitUntil([&] { return !modal->isSaving(); }));
    EXPECT_EQ(shown<RenameCampaignModal>(), modal) << "the modal stays";
    EXPECT_EQ(modal->nameField()->text(), "Dentists EU");
    EXPECT_EQ(errorLine(modal->field()), c.shown);
    EXPECT_FALSE(modal->renameButton()->isLoading());
    EXPECT_EQ(count("GET", campaignsPath), lists) << "nothing is reloaded";
  }
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ModalsTest, ANewCampaignOpensOnItsOwnScreen) {
  AppModel &app = signedIn();
  openWindow();
  serveList({});
  server.on("POST", campaignsPath)
      .json(201, campaignJson("c42", "Insurance owners", "draft"))
      .hold();
  // Another page and a backward direction are set first, so that the campaigns page and direction
  // 1 expected at the end can only come from creating the campaign.
  app.router()->go(Page::inbox);
  app.router()->setDirection(-1);

  openNewCampaignModal(&app);
  auto *modal = shown<NewCampaignModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(app.overlays()->modal()->title, "New campaign");
  EXPECT_EQ(app.overlays()->modal()->description,
            "Name it after the offer and the list. You pick senders, leads and copy next.");
  EXPECT_EQ(modal->nameField()->placeholder(), "e.g. Insurance owners, US, October");

  modal->create();
  EXPECT_EQ(errorLine(modal->field()), "Give the campaign a name");
  type(modal->nameField(), "  Insurance owners ");
  EXPECT_FALSE(errorLine(modal->field()));
  // Set rather than typed, to get a line break at the end of the name. Trimming must drop it with
  // the blanks on both sides, as the exact body below shows.
  modal->nameField()->setText("  Insurance owners \n");
  pressReturn(modal->nameField());
  pressReturn(modal->nameField());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  // The router gets its campaign only after the POST has been answered, so this is the sign that
  // the create has run through.
  ASSERT_TRUE(waitUntil([&] { return app.router()->campaign().has_value(); }));
  EXPECT_EQ(count("POST", campaignsPath), 1);
  const auto post = std::find_if(server.requests().cbegin(), server.requests().cend(),
                                 [](const RecordedRequest &r) { return r.method == "POST"; });
  EXPECT_EQ(post->body, R"({"name":"Insurance owners"})");
  EXPECT_FALSE(app.overlays()->modal());
  EXPECT_EQ(toastMessages(), QStringList{"Insurance owners created"});
  EXPECT_EQ(app.router()->page(), Page::campaigns);
  EXPECT_EQ(app.router()->campaign(), "c42");
  EXPECT_EQ(app.router()->direction(), 1);
  EXPECT_EQ(count("GET", campaignsPath), 1) << "the list is reloaded";
}

// The keyboard was on the campaigns page (its "New campaign" button, once the modal gave it
// back) and goes with the page to the campaign's screen: a second Return opens nothing in the
// sidebar.
TEST_F(ModalsTest, ANewCampaignTakesTheKeyboardToItsScreen) {
  // The routes are set before the window opens, because here the page loads its list and the
  // campaign's screen loads the campaign itself.
  AppModel &app = signedIn();
  serveList({});
  server.on("POST", campaignsPath).json(201, campaignJson("c42", "Insurance owners", "draft"));
  server.on("GET", campaignPath("c42")).json(200, campaignJson("c42", "Insurance owners", "draft"));
  openWindow();
  app.router()->go(Page::campaigns);
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto *button = window->findChild<CampaignsPage *>()->newCampaignButton();
  // The button gets the focus before the modal opens, so that there is a place on the page for the
  // focus to return to when the modal closes. Without this the test would not cover the hand-over
  // from page to screen.
  button->setFocus();
  ASSERT_TRUE(button->hasFocus());
  button->click();
  auto *modal = shown<NewCampaignModal>();
  ASSERT_NE(modal, nullptr);
  type(modal->nameField(), "Insurance owners");
  pressReturn(modal->nameField());
  ASSERT_TRUE(waitUntil([&] { return app.router()->campaign().has_value(); }));
  // Lets the events posted while the page changes run, so that the focus read below is the settled
  // one.
  QCoreApplication::processEvents();

  auto *screen = window->findChild<CampaignView *>();
  ASSERT_NE(screen, nullptr);
  QWidget *focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  // Either the screen itself or any widget in it will do; what matters is that the focus has left
  // the page and not landed in the sidebar.
  EXPECT_TRUE(focused == screen || screen->isAncestorOf(focused))
      << "the keyboard is on " << focused->metaObject()->className();
  QTest::keyClick(focused, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(app.overlays()->menu()) << "Return opened a menu";
}

TEST_F(ModalsTest, ANewCampaignMadeBeforeAWorkspaceSwitchOpensNothing) {
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  WorkspaceSummary south = workspace(QStringLiteral("south"));
  seed(session({north, south}, north.slug));
  // Left without an answer, so the test runs on the seeded session with its two workspaces and
  // north active.
  server.on("GET", "/api/v1/auth/me").stall();
  AppModel &app = start();
  openWindow();
  serveList({});
  server.on("POST", campaignsPath).json(201, campaignJson("c42", "Roofers", "draft")).hold();

  openNewCampaignModal(&app);
  auto *modal = shown<NewCampaignModal>();
  ASSERT_NE(modal, nullptr);
  type(modal->nameField(), "Roofers");
  modal->createButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The switch happens while the POST is under way. The campaign exists in north by then, so the
  // toast is still right, but opening c42 would show a campaign of north inside south.
  app.activate(QStringLiteral("south"));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Roofers created"});
  EXPECT_FALSE(app.router()->campaign());
}

TEST_F(ModalsTest, AFailedCreateKeepsTheNameAndACancelledOneSaysNothing) {
  AppModel &app = signedIn();
  openWindow();
  server.on("POST", campaignsPath).json(422, QJsonObject{{"detail", "That name is taken."}});
  openNewCampaignModal(&app);
  auto *modal = shown<NewCampaignModal>();
  ASSERT_NE(modal, nullptr);
  type(modal->nameField(), "Roofers");
  modal->createButton()->click();
  // Waiting for the error line, not for the end of the request, means the text is there when it is
  // compared.
  ASSERT_TRUE(waitUntil([&] { return errorLine(modal->field()).has_value(); }));
  EXPECT_EQ(errorLine(modal->field()), "That name is taken.");
  EXPECT_EQ(modal->nameField()->text(), "Roofers");
  EXPECT_FALSE(modal->isSaving());
  EXPECT_TRUE(toastMessages().isEmpty()) << "no toast of its own";

  // A refusal field by field shows the name's own message.
  server.on("POST", campaignsPath).json(422, nameTooLong());
  // Typing also clears the first refusal's message, so the error waited for below can only belong
  // to the second one.
  type(modal->nameField(), "Roofers in every county of the state");
  modal->createButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !modal->isSaving() && errorLine(modal->field()); }));
  EXPECT_EQ(errorLine(modal->field()), nameTooLongMessage);

  // Cancel closes it; nothing else happens.
  modal->cancelButton()->click();
  EXPECT_FALSE(app.overlays()->modal());
  EXPECT_FALSE(app.router()->campaign());
}

TEST_F(ModalsTest, OnlyMembersMayCreateCampaigns) {
  struct Case {
    Role role;
    bool opens;
  };
  // Creating is granted to known roles. One the app has no constant for, such as "auditor", is
  // refused like a viewer.
  const Case cases[] = {{Role::owner, true},
                        {Role::admin, true},
                        {Role::member, true},
                        {Role::viewer, false},
                        {Role(QStringLiteral("auditor")), false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.role.rawValue.toStdString());
    // A fresh model for each role, so that neither a modal nor a toast of the row before can
    // answer for this one. No window is open in this test, hence nothing still points to the old
    // model.
    model.reset();
    signedIn(c.role);
    openNewCampaignModal(model.get());
    EXPECT_EQ(model->overlays()->modal().has_value(), c.opens);
    EXPECT_EQ(toastMessages().contains("Only members can create campaigns."), !c.opens);
    if (!c.opens) {
      EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
    }
  }
  model->endSession();
  openNewCampaignModal(model.get());
  EXPECT_FALSE(model->overlays()->modal());
}

} // namespace modalstest
} // namespace vto::test
