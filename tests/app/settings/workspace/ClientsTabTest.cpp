/*
 * Drives the client invites tab and its invite form through clicks and key presses against a
 * scripted server. A test signs in, scripts the answer to the list request and then opens the tab,
 * in that order, because opening is what starts the load. Answers marked as held let a test look
 * at the state in flight before it releases them. The helpers read the tab opened last and the
 * modal shown at that moment, so they follow the current state rather than a saved one.
 */
#include "settings/MembersTabFixture.h"

#include "settings/workspace/ClientInviteModal.h"
#include "settings/workspace/ClientsTab.h"

#include "api/Format.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/settings/ClientInvite.h"
#include "tables/table/VtoTable.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace clientstabtest {

inline const QByteArray invitesPath = "/api/v1/w/north/client-invites";

// Every client gets the same creation time, and the badge test checks how that same value is
// formatted.
QJsonObject clientJson(const QString &id, const QString &email, const QString &name,
                       const QString &status) {
  return {{"id", id},
          {"email", email},
          {"name", name},
          {"status", status},
          {"createdAt", "2025-03-04T10:00:00Z"}};
}

// One client for each case of the badge test. c2 has an empty name, and c4 has a status outside
// pending, joined and expired, to show what the tab does with a value it has no badge for.
QJsonArray fourClients() {
  return {clientJson("c1", "ann@acme.example", "Ann Lee", "pending"),
          clientJson("c2", "bo@acme.example", "", "joined"),
          clientJson("c3", "cy@acme.example", "Cy", "expired"),
          clientJson("c4", "di@acme.example", "Di", "paused")};
}

class ClientsTabTest : public MembersTabFixture {
protected:
  // Locale and time zone are pinned after the base set-up, so dates read the same on every
  // machine: 2025-03-04T10:00:00Z gives "Mar 4, 2025".
  void SetUp() override {
    MembersTabFixture::SetUp();
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  // May be called again during a test. The newer answer then serves later requests, which the
  // retry after a failed load depends on.
  void serve(const QJsonArray &items) {
    server.on("GET", invitesPath).json(200, QJsonObject{{"items", items}});
  }

  // Waits until the list is neither loading nor refreshing. A failed load ends that wait too, so a
  // caller that needs rows or the error view has to check for it.
  ClientsTab &openClients() {
    clients = new ClientsTab(model->session().get(), &settings(), model.get());
    host(clients, QSize(1000, 700));
    EXPECT_TRUE(
        waitUntil([&] { return !clients->list().isLoading() && !clients->list().refreshing(); }));
    settle();
    return *clients;
  }

  // Null when no modal is open or when the open one holds other content. Tests take null as the
  // sign that the form has closed, so they call this afresh after each wait.
  ClientInviteModal *form() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<ClientInviteModal *>(modal->content()) : nullptr;
  }

  // A list that has not loaded and a loaded list without items both give an empty result. A test
  // that must tell them apart also checks rows().
  QStringList shownIds() const {
    QStringList ids;
    if (const auto &rows = clients->table()->rows()) {
      for (const ClientInvite &invite : *rows) {
        ids << invite.id;
      }
    }
    return ids;
  }

  void picture(const QString &state, ColorScheme scheme) {
    savePicture(QStringLiteral("clients"), state, scheme);
    expectShownRight();
  }

  ClientsTab *clients = nullptr;
};

// Runs as a viewer, so the cancel button on c1 also shows that this role may cancel. The "paused"
// client falls back to the "Invited" badge yet gets no button: cancelling depends on the status
// itself, not on the badge text.
TEST_F(ClientsTabTest, StatusesGiveTheirBadgeAndOnlyPendingCancels) {
  signedIn(Role::viewer);
  serve(fourClients());
  ClientsTab &tab = openClients();
  const struct {
    QString id;
    QString badge;
    bool cancels;
  } cases[] = {
      {"c1", "Invited", true},
      {"c2", "Joined", false},
      {"c3", "Expired", false},
      {"c4", "Invited", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    const auto &rows = *tab.table()->rows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const ClientInvite &invite) { return invite.id == c.id; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(ClientsTab::statusText(row->status), c.badge);
    VtoIconButton *cancel = actionButton(*tab.table(), c.id);
    EXPECT_EQ(cancel != nullptr, c.cancels);
    if (cancel != nullptr) {
      EXPECT_EQ(cancel->accessibleName(), "Cancel invite to " + row->email);
    }
  }
  EXPECT_EQ(Format::dayMonthYear(QStringLiteral("2025-03-04T10:00:00Z")), "Mar 4, 2025");
}

TEST_F(ClientsTabTest, ACancelRemovesTheRowInPlaceAndAFailureKeepsIt) {
  signedIn();
  serve(fourClients());
  ClientsTab &tab = openClients();
  // Taken after the first load, so the comparison at the end shows that a successful cancel
  // removes the row locally.
  const qsizetype loads = count("GET", invitesPath);

  // Holding the refusal keeps the request in flight long enough to see the id in cancelling() and
  // the button disabled.
  server.on("DELETE", invitesPath + "/c1").json(500, QJsonObject{}).hold();
  VtoIconButton *cancel = actionButton(*tab.table(), "c1");
  ASSERT_TRUE(cancel);
  cancel->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(tab.cancelling().contains("c1"));
  EXPECT_FALSE(cancel->isEnabled());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return tab.cancelling().isEmpty(); }));
  EXPECT_TRUE(shownIds().contains("c1"));
  EXPECT_TRUE(cancel->isEnabled());

  // The same button is clicked again without a new lookup, so the failed attempt must have left
  // the row and its button in place.
  server.on("DELETE", invitesPath + "/c1").json(200, QJsonObject{});
  cancel->click();
  // An empty cancelling() alone would also be true after a refusal, so the wait asks for the row
  // to be gone as well.
  ASSERT_TRUE(waitUntil([&] { return tab.cancelling().isEmpty() && !shownIds().contains("c1"); }));
  EXPECT_EQ(shownIds(), (QStringList{"c2", "c3", "c4"}));
  EXPECT_EQ(everyToast.constLast(), "Invite to ann@acme.example cancelled");
  EXPECT_EQ(count("GET", invitesPath), loads) << "no reload";
}

TEST_F(ClientsTabTest, CancellingTheLastInviteShowsTheEmptyView) {
  signedIn();
  serve({clientJson("c1", "ann@acme.example", "Ann Lee", "pending")});
  ClientsTab &tab = openClients();
  server.on("DELETE", invitesPath + "/c1").json(200, QJsonObject{});
  actionButton(*tab.table(), "c1")->click();
  // The rows() check rules out a list that has merely been unset, which would give no ids either.
  ASSERT_TRUE(waitUntil([&] { return shownIds().isEmpty() && tab.table()->rows(); }));
  settle();
  auto *empty = tab.findChild<VtoEmptyState *>();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
}

TEST_F(ClientsTabTest, TheFormChecksTheAddressAndSendsItNormalised) {
  signedIn();
  serve({});
  ClientsTab &tab = openClients();
  tab.inviteButton()->click();
  ASSERT_TRUE(form());
  EXPECT_EQ(model->overlays()->modal()->title, "Invite a client");
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), form()->sendButton());

  // Counted after the tab has loaded, so any later difference comes from the form.
  const qsizetype before = server.requests().size();
  // Each entry breaks the address shape in its own way: no dot after the at sign, an inner space,
  // two at signs, nothing before the at sign, no text, and blanks alone.
  for (const char *bad : {"a@b", "a b@c.co", "a@b@c.co", "@b.co", "", "   "}) {
    SCOPED_TRACE(bad);
    type(form()->emailField(), QString::fromLatin1(bad));
    form()->sendButton()->click();
    EXPECT_EQ(form()->error(),
              std::optional<QString>("Enter an email address like jordan@company.com"));
  }
  EXPECT_EQ(server.requests().size(), before) << "nothing sent";
  // The pattern holds to the whole text; a line break after an address fails it.
  EXPECT_FALSE(ClientInviteModal::isEmailShaped(QStringLiteral("a@b.co\n")));
  EXPECT_FALSE(ClientInviteModal::isEmailShaped(QStringLiteral("a@b.co\nx@y.z")));
  EXPECT_TRUE(ClientInviteModal::isEmailShaped(QStringLiteral("a@b.co")));
  EXPECT_EQ(ClientInviteModal::normalisedEmail(QStringLiteral(" A@B.CO \n")), "a@b.co");

  // Editing the name leaves the message; editing the address clears it.
  type(form()->nameField(), QStringLiteral("   "));
  EXPECT_TRUE(form()->error());
  type(form()->emailField(), QStringLiteral(" A@B.CO "));
  EXPECT_EQ(form()->error(), std::nullopt);

  // Held so that the busy state can be checked. While the test message is on its way its button
  // shows loading and the send button is disabled.
  server.on("POST", invitesPath + "/test")
      .json(200, QJsonObject{{"sentTo", "ada@example.com"}})
      .hold();
  form()->testButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(form()->busy(), std::optional<QString>("test"));
  EXPECT_TRUE(form()->testButton()->isLoading());
  EXPECT_FALSE(form()->sendButton()->isEnabled());
  // Return in the address does nothing meanwhile.
  QTest::keyClick(form()->emailField()->editor(), Qt::Key_Return);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !form()->busy(); }));
  EXPECT_EQ(lastBody("POST", invitesPath + "/test"),
            (QJsonObject{{"email", "a@b.co"}, {"name", ""}}));
  // Proves that the Return pressed during the test request was dropped, not queued. The count
  // matches the exact path, so the request to "/test" is not included.
  EXPECT_EQ(count("POST", invitesPath), 0);
  EXPECT_EQ(everyToast.constLast(), "Test sent to ada@example.com");
  EXPECT_EQ(form()->emailField()->text(), " A@B.CO ") << "the field keeps what was typed";
}

TEST_F(ClientsTabTest, AnInvitationReloadsTheListBeforeItsToastAndTheClose) {
  signedIn();
  serve({});
  ClientsTab &tab = openClients();
  tab.inviteButton()->click();
  ASSERT_TRUE(form());
  type(form()->nameField(), QStringLiteral(" Ann Lee "));
  type(form()->emailField(), QStringLiteral("Ann@Acme.example"));

  // A refusal shows in the banner and keeps the form.
  server.on("POST", invitesPath).json(500, QJsonObject{}).once();
  // The wait needs both an idle form and a problem, since the form is also idle before the request
  // starts.
  form()->sendButton()->click();
  ASSERT_TRUE(waitUntil([&] { return form() && !form()->busy() && form()->problem(); }));
  EXPECT_TRUE(form()->problemBanner()->isVisible());
  EXPECT_EQ(form()->problemBanner()->text(), *form()->problem());
  EXPECT_EQ(form()->nameField()->text(), " Ann Lee ");

  server.on("POST", invitesPath).json(200, QJsonObject{});
  server.on("GET", invitesPath)
      .json(200, QJsonObject{{"items", QJsonArray{clientJson("c9", "ann@acme.example", "Ann Lee",
                                                             "pending")}}})
      .hold();
  // Compared while the reload is still held, to prove that no toast appears before the new list
  // has arrived.
  const qsizetype toasts = everyToast.size();
  QTest::keyClick(form()->emailField()->editor(), Qt::Key_Return);
  // Only the list request is held, so one held request means the invitation was already accepted
  // and the reload is under way.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(form()->problem()) << "a request that passes the check clears the banner";
  EXPECT_TRUE(form()->sendButton()->isLoading()) << "still sending while the list reloads";
  EXPECT_EQ(everyToast.size(), toasts);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return form() == nullptr; }));
  EXPECT_EQ(shownIds(), QStringList{"c9"});
  EXPECT_EQ(everyToast.constLast(), "Invitation sent to ann@acme.example");
  EXPECT_EQ(lastBody("POST", invitesPath),
            (QJsonObject{{"email", "ann@acme.example"}, {"name", "Ann Lee"}}));
}

TEST_F(ClientsTabTest, AFailedTestShowsItsBannerAndAFailedLoadItsErrorView) {
  signedIn();
  server.on("GET", invitesPath).json(500, QJsonObject{});
  ClientsTab &tab = openClients();
  ASSERT_TRUE(tab.errorState());
  EXPECT_TRUE(tab.errorState()->isVisible());
  EXPECT_FALSE(tab.table()->isVisible());
  // Replaces the failing answer before the retry is clicked. The error view must give way to the
  // four rows in the same tab.
  serve(fourClients());
  tab.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shownIds().size() == 4; }));
  EXPECT_FALSE(tab.errorState()->isVisible());

  tab.inviteButton()->click();
  type(form()->emailField(), QStringLiteral("x@y.co"));
  server.on("POST", invitesPath + "/test").json(500, QJsonObject{});
  form()->testButton()->click();
  ASSERT_TRUE(waitUntil([&] { return form()->problem().has_value(); }));
  EXPECT_FALSE(form()->busy());
  EXPECT_TRUE(form()->problemBanner()->isVisible());
}

TEST_F(ClientsTabTest, Pictures) {
  signedIn();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    serve({});
    openClients();
    picture(QStringLiteral("empty"), scheme);
    serve(fourClients());
    openClients();
    picture(QStringLiteral("rows"), scheme);
    server.on("GET", invitesPath).json(500, QJsonObject{});
    openClients();
    picture(QStringLiteral("error"), scheme);
    serve({});
    openClients();
    clients->inviteButton()->click();
    // The picture needs the banner and the address message together. The failed test request
    // raises the banner first; "nope" then fails the address check, so no new request starts that
    // would clear the banner.
    type(form()->emailField(), QStringLiteral("x@y.co"));
    server.on("POST", invitesPath + "/test").json(500, QJsonObject{});
    form()->testButton()->click();
    ASSERT_TRUE(waitUntil([&] { return form()->problem().has_value(); }));
    type(form()->emailField(), QStringLiteral("nope"));
    form()->sendButton()->click();
    picture(QStringLiteral("form"), scheme);
    // Closes the form so that the next scheme begins without a modal over the tab.
    model->overlays()->dismiss();
  }
}

} // namespace clientstabtest
} // namespace vto::test
