/*
 * Drives the client workspace form with key and button events, then checks what it shows and what
 * the test server received. Most cases script a reply for the creation path, call openForm(), fill
 * the fields, submit with Return or the create button, and wait for a result such as a toast, a
 * problem text or a change of current workspace. Replies marked hold() stay pending until
 * released, so the form can be examined in mid-request. Where the refreshed session matters, the
 * order is openForm(), refreshLists(), then the submit. The message functions are static and are
 * tested without a window.
 */
#include "SidebarFixture.h"

#include "shell/sidebar/NewClientWorkspaceModal.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextField.h"

#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace newclientworkspacemodaltest {

// The form a platform administrator makes a client workspace with, in the signed-in window,
// against the test server.
class NewClientWorkspaceModalTest : public SidebarFixture {
protected:
  static constexpr const char *createPath = "/api/v1/w/north/client-workspaces";

  AppModel &openForm() {
    AppModel &app = startSignedIn();
    openWindow(app);
    openNewClientWorkspaceModal(&app);
    runEvents();
    return app;
  }

  // Looked up afresh on each call. The result is null when no modal is open or when the open one
  // holds other content, so tests may dereference it only while this form is up.
  NewClientWorkspaceModal *form() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<NewClientWorkspaceModal *>(modal->content()) : nullptr;
  }

  static void type(VtoTextField *field, const QString &text) {
    QTest::keyClicks(field->editor(), text);
  }
  static void pressReturn(VtoTextField *field) { QTest::keyClick(field->editor(), Qt::Key_Return); }

  // An empty string sends no keys, so that field stays untouched.
  void fill(const QString &company, const QString &name, const QString &email) {
    type(form()->companyField(), company);
    type(form()->nameField(), name);
    type(form()->emailField(), email);
  }

  // The refreshed session lists the workspaces given (scripted after the start, whose own
  // refresh never answers).
  void refreshLists(const QList<WorkspaceSummary> &workspaces) {
    server.on("GET", "/api/v1/auth/me").json(200, meJson(workspaces));
  }
};

TEST_F(NewClientWorkspaceModalTest, OpensWithItsTitleAndDefaultButton) {
  AppModel &app = openForm();
  ASSERT_TRUE(form());
  EXPECT_EQ(app.overlays()->modal()->title, QStringLiteral("New client workspace"));
  EXPECT_EQ(app.overlays()->modal()->description,
            QStringLiteral("You join it as an admin. The client is emailed an invite and joins "
                           "as the owner."));
  EXPECT_EQ(app.overlays()->modal()->width, 520);
  EXPECT_EQ(app.overlays()->modal()->defaultButton(), form()->createButton());
  // isHidden() reads the banner's own flag, whereas isVisible() would also depend on every parent
  // being shown.
  EXPECT_FALSE(!form()->banner()->isHidden());
}

TEST(ClientWorkspaceChecksTest, CompanyAndAddress) {
  EXPECT_EQ(NewClientWorkspaceModal::companyMessage(QString()),
            QStringLiteral("Enter the client\u2019s company name"));
  EXPECT_FALSE(NewClientWorkspaceModal::companyMessage(QStringLiteral("Acme")));
  struct Case {
    QString email;
    bool passes;
  };
  // The failing rows cover an empty address, a domain without a dot, a space, a second @, nothing
  // before the @, a domain ending in a dot, and a trailing line break.
  const QList<Case> cases{
      {"jo@acme.com", true},    {"j.o+x@mail.acme.co", true}, {"", false},
      {"jo@acme", false},       {"jo acme@acme.com", false},  {"jo@@acme.com", false},
      {"jo@ac@me.com", false},  {"@acme.com", false},         {"jo@acme.", false},
      {"jo@acme.com\n", false},
  };
  for (const Case &c : cases) {
    const auto message = NewClientWorkspaceModal::emailMessage(c.email);
    // No message means the address passes. The address is streamed so that a failure names its
    // row.
    EXPECT_EQ(!message.has_value(), c.passes) << c.email.toStdString();
    if (message) {
      EXPECT_TRUE(message->startsWith(QStringLiteral("Enter an email address like ")));
    }
  }
}

TEST_F(NewClientWorkspaceModalTest, InvalidInputShowsBothMessagesAndSendsNothing) {
  // Scripted although no request should arrive: if the form did send one, it would succeed and
  // show up in the count below.
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "acme"}});
  openForm();
  // Three spaces count as no company name, so the message is the same as for an empty string.
  type(form()->companyField(), QStringLiteral("   "));
  type(form()->emailField(), QStringLiteral("jo@acme"));
  pressReturn(form()->emailField());
  runEvents();
  EXPECT_EQ(form()->companyError(), QStringLiteral("Enter the client\u2019s company name"));
  ASSERT_TRUE(form()->emailError());
  EXPECT_EQ(count("POST", createPath), 0);

  // Each field clears its own message only.
  type(form()->companyField(), QStringLiteral("A"));
  EXPECT_FALSE(form()->companyError());
  EXPECT_TRUE(form()->emailError());
  type(form()->nameField(), QStringLiteral("Jo"));
  EXPECT_TRUE(form()->emailError());
  type(form()->emailField(), QStringLiteral(".com"));
  EXPECT_FALSE(form()->emailError());
}

TEST_F(NewClientWorkspaceModalTest, ADoubleReturnSendsOneRequest) {
  // Holding the reply keeps the first creation running while the second Return and the click
  // arrive. An instant answer could finish it in between.
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "acme"}}).hold();
  openForm();
  fill(QStringLiteral("Acme"), QString(), QStringLiteral("jo@acme.com"));
  pressReturn(form()->emailField());
  pressReturn(form()->companyField());
  form()->createButton()->click();
  // The creation itself, not whichever request of the session comes first.
  ASSERT_TRUE(waitUntil([&] { return count("POST", createPath) > 0; }));
  // Gives a duplicate time to reach the server. Without this, the count could be 1 merely because
  // the second request was still on its way.
  runEvents(20);
  EXPECT_EQ(count("POST", createPath), 1);
  EXPECT_TRUE(form()->isBusy());
  EXPECT_FALSE(form()->cancelButton()->isEnabled());
}

TEST_F(NewClientWorkspaceModalTest, AProblemShowsTheBannerAndKeepsWhatWasTyped) {
  // Answers the first attempt only. The second attempt falls to the held reply below, which keeps
  // the form busy for the last checks.
  server.on("POST", createPath)
      .json(422, QJsonObject{{"title", "Invalid"}, {"detail", "That company has a workspace."}})
      .once();
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "elsewhere"}}).hold();
  AppModel &app = openForm();
  fill(QStringLiteral("Acme"), QStringLiteral("Jo"), QStringLiteral("jo@acme.com"));
  pressReturn(form()->companyField());
  ASSERT_TRUE(waitUntil([&] { return form()->problem().has_value(); }));
  // The problem text joins the reply's title and detail with a colon and a space.
  EXPECT_EQ(form()->problem(), QStringLiteral("Invalid: That company has a workspace."));
  EXPECT_TRUE(!form()->banner()->isHidden());
  EXPECT_EQ(form()->banner()->text(), *form()->problem());
  EXPECT_FALSE(form()->isBusy());
  EXPECT_EQ(form()->companyField()->text(), QStringLiteral("Acme"));
  EXPECT_EQ(form()->nameField()->text(), QStringLiteral("Jo"));
  EXPECT_EQ(form()->emailField()->text(), QStringLiteral("jo@acme.com"));
  EXPECT_TRUE(toastMessages().isEmpty());
  EXPECT_TRUE(app.overlays()->modal());

  // The next accepted attempt clears the banner before it sends.
  pressReturn(form()->companyField());
  // There is no wait between the key press and these checks, so hiding the banner and turning busy
  // must both happen while the key press is handled.
  EXPECT_FALSE(!form()->banner()->isHidden());
  EXPECT_TRUE(form()->isBusy());
}

TEST_F(NewClientWorkspaceModalTest, SuccessRefreshesAnnouncesClosesAndSwitches) {
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "acme"}});
  AppModel &app = openForm();
  // The new slug has to be in the refreshed list for the switch to happen;
  // ASlugMissingFromTheRefreshStaysPut covers the other case.
  refreshLists({workspace("north", "North Co"), workspace("south", "South Co"),
                workspace("acme", "Acme & Co")});
  fill(QString(), QString(), QStringLiteral("  Jo@ACME.com "));
  // Set directly because a typed tab acts as a focus key and would not end up in the text.
  form()->companyField()->editor()->setText(QStringLiteral("  Acme & Co \t"));
  pressReturn(form()->nameField());
  ASSERT_TRUE(waitUntil([&] { return app.current()->slug == QStringLiteral("acme"); }));
  EXPECT_GE(count("GET", "/api/v1/auth/me"), 1);
  EXPECT_FALSE(app.overlays()->modal());
  EXPECT_EQ(toastMessages(),
            QStringList{QStringLiteral("Acme & Co is ready. Invite sent to jo@acme.com")});
  EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::success);
  // Cleaned, with the empty name sent as it is.
  RecordedRequest sent;
  // Runs through the whole record, so the last matching request wins. With no match, sent stays
  // default-constructed and the body comparison below fails.
  for (const auto &request : server.requests()) {
    if (request.method == "POST" && request.path() == createPath) {
      sent = request;
    }
  }
  // Compares whole objects: key order is irrelevant, but a missing or extra key fails.
  EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
            (QJsonObject{{"email", "jo@acme.com"}, {"name", ""}, {"workspace", "Acme & Co"}}));
  EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());
}

TEST_F(NewClientWorkspaceModalTest, ASlugMissingFromTheRefreshStaysPut) {
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "acme"}});
  AppModel &app = openForm();
  refreshLists({workspace("north", "North Co"), workspace("south", "South Co")});
  fill(QStringLiteral("Acme"), QStringLiteral("Jo"), QStringLiteral("jo@acme.com"));
  form()->createButton()->click();
  // The toast marks the end of the creation here, since the current workspace never changes and
  // cannot be waited on.
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_FALSE(app.overlays()->modal());
  EXPECT_EQ(app.current()->slug, QStringLiteral("north"));
}

TEST_F(NewClientWorkspaceModalTest, TheCreationOutlivesItsFormAndClosesOnlyItsOwnModal) {
  server.on("POST", createPath).json(201, QJsonObject{{"slug", "acme"}}).hold();
  AppModel &app = openForm();
  refreshLists({workspace("north", "North Co"), workspace("acme", "Acme")});
  fill(QStringLiteral("Acme"), QStringLiteral("Jo"), QStringLiteral("jo@acme.com"));
  pressReturn(form()->emailField());
  // The request must have reached the server before the modal closes; otherwise the test could
  // close a form whose creation had not gone out.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // QPointer turns null when the widget is destroyed, which is how the check below proves that the
  // form is really gone.
  QPointer<NewClientWorkspaceModal> first = form();
  // Escape closes the modal while the creation runs; another modal takes the slot.
  app.overlays()->close();
  // Allows time for the closing to finish and the form to be deleted.
  play(std::chrono::milliseconds(600));
  EXPECT_FALSE(first);
  app.overlays()->present(QStringLiteral("Another"), std::nullopt, 420, [] { return new QWidget; });
  // The id tells this modal from the form's. If the finished creation closed whatever was open,
  // the two checks at the end would fail.
  const QUuid other = app.overlays()->modal()->id;
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // Waited for separately, because the toast may appear before the switch has taken place.
  ASSERT_TRUE(waitUntil([&] { return app.current()->slug == QStringLiteral("acme"); }));
  ASSERT_TRUE(app.overlays()->modal());
  EXPECT_EQ(app.overlays()->modal()->id, other);
}

TEST_F(NewClientWorkspaceModalTest, CancelClosesTheForm) {
  AppModel &app = openForm();
  // Works here because nothing has been submitted; ADoubleReturnSendsOneRequest shows the button
  // disabled while a creation runs.
  form()->cancelButton()->click();
  runEvents();
  EXPECT_FALSE(app.overlays()->modal());
}

} // namespace newclientworkspacemodaltest
} // namespace vto::test
