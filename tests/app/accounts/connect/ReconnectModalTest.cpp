/*
 * Opens the reconnect modal on a failing mailbox and checks what it shows, what it sends and how
 * it ends. A test builds the mailbox as JSON, opens the modal through the fixture, types into its
 * fields with key events, scripts the server's answer to the PUT and then reads the recorded
 * requests, the toasts and the form's state. The answer has to be scripted before the submit, and
 * where the time in flight matters it is held until the test releases it. The job that follows an
 * accepted sign-in is polled on the fixture's clock, so the test decides when the next poll is
 * due.
 */
#include "accounts/AccountsSelectionFixture.h"

#include "accounts/connect/ConnectionFields.h"
#include "accounts/connect/ReconnectModal.h"

#include "design/controls/PasswordField.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace vto::test {
namespace reconnectmodaltest {

// The F in this path is the id that failingMailbox gives its mailbox; puts() compares the whole
// path, so the two have to change together.
const QByteArray connectionPath = "/api/v1/w/north/mailboxes/F/connection";

// Entries of connection are added to the failing defaults or replace them, because insert()
// overwrites an existing key. Passing {"host", "smtp.mail.north.example"} thus yields four keys:
// kind, status, lastError and host.
QJsonObject failingMailbox(const QString &kind, const QJsonObject &connection = {}) {
  QJsonObject link{{"kind", kind}, {"status", "error"}, {"lastError", "535 Authentication failed"}};
  for (auto it = connection.begin(); it != connection.end(); ++it) {
    link.insert(it.key(), it.value());
  }
  return mailboxJson("F", "ops@mail.north.example", "failed", {{"connection", link}});
}

// Adds to the selection fixture what these tests share: opening the modal over the accounts page,
// picking the connection PUTs out of the recorded traffic, and replacing a field's text by typing.
class ReconnectModalTest : public AccountsSelectionFixture {
protected:
  // The base setup runs first, so nothing it assigns to shotPrefix can replace the value set here.
  void SetUp() override {
    AccountsSelectionFixture::SetUp();
    shotPrefix = QStringLiteral("accounts-reconnect");
  }

  // The page is opened before the modal and events are settled after it, so callers see a laid-out
  // form. The result is whatever ReconnectModal::open returned; callers assert it before use.
  ReconnectModal *openModal(const QJsonObject &json) {
    openPage();
    ReconnectModal *modal = ReconnectModal::open(&accounts(), mailboxOf(json), model.get());
    settle();
    return modal;
  }

  // Matches both method and path, so the page's own loads are not counted. The requests are
  // returned as copies, so a result stays usable while more traffic comes in. The list is empty
  // until the first PUT arrives, which is why callers wait before calling first().
  QList<RecordedRequest> puts() const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests()) {
      if (r.method == "PUT" && r.path() == connectionPath) {
        out << r;
      }
    }
    return out;
  }

  // Selecting everything makes the first key replace the old text instead of adding to it. Key
  // events are used rather than setText so that each character passes through whatever the field
  // does with typed input.
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
  }
};

TEST_P(ReconnectModalTest, StartsFromTheMailboxAndSendsTheNewSignInOnce) {
  // The connection given here has a host but neither an IMAP host nor a username, yet the form
  // must open with both filled in.
  ReconnectModal *modal =
      openModal(failingMailbox("smtp_imap", {{"host", "smtp.mail.north.example"}}));
  ASSERT_TRUE(modal);
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Reconnect"));
  EXPECT_EQ(model->overlays()->modal()->description, QStringLiteral("ops@mail.north.example"));
  ConnectionFields *fields = modal->fields();
  EXPECT_EQ(fields->smtpHostField()->text(), QStringLiteral("smtp.mail.north.example"));
  EXPECT_EQ(fields->imapHostField()->text(), QStringLiteral("imap.mail.north.example"));
  EXPECT_EQ(fields->usernameField()->text(), QStringLiteral("ops@mail.north.example"));
  ASSERT_TRUE(modal->lastErrorBanner());
  EXPECT_EQ(modal->lastErrorBanner()->text(),
            QStringLiteral("Last check: 535 Authentication failed"));
  // isVisibleTo(fields) asks whether the row would show if fields did, so the answer does not
  // depend on the window being on screen.
  EXPECT_FALSE(fields->imapLoginRow()->isVisibleTo(fields));
  EXPECT_FALSE(modal->saveButton()->isEnabled()) << "no password yet";

  // A port keeps its numeric characters only, without a word about the rest.
  const auto words = [fields] {
    // Collects only the text blocks a user could read at this moment. Comparing the list before
    // and after some typing shows that no message appeared, wherever in the form it might have
    // been placed.
    QStringList shown;
    for (const TextBlock *block : fields->findChildren<TextBlock *>()) {
      if (block->isVisibleTo(fields)) {
        shown << block->text();
      }
    }
    return shown;
  };
  const QStringList wordsBefore = words();
  type(fields->smtpPortField(), QStringLiteral("4x"));
  EXPECT_EQ(fields->smtpPortField()->text(), QStringLiteral("4"));
  EXPECT_EQ(words(), wordsBefore);
  // These keys are added without selecting first, so the 4 left over from "4x" grows to 465, the
  // port expected in the request below.
  QTest::keyClicks(fields->smtpPortField()->editor(), QStringLiteral("65"));
  EXPECT_EQ(fields->smtpPortField()->text(), QStringLiteral("465"));

  // Its own IMAP login: the row shows, and an empty password keeps Save off.
  QTest::mouseClick(fields->sameLoginBox(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(fields->imapLoginRow()->isVisibleTo(fields));
  // The main password is filled in first, which leaves the empty IMAP password as the one thing
  // that can keep Save off.
  QTest::keyClicks(fields->passwordField()->editor(), QStringLiteral("new pass"));
  EXPECT_FALSE(modal->saveButton()->isEnabled());
  QTest::keyClicks(fields->imapPasswordField()->editor(), QStringLiteral("reader pass"));
  EXPECT_TRUE(modal->saveButton()->isEnabled());

  // A superscript two is a numeral: it stays in the port, which then reads as no number.
  const QStringList wordsFilled = words();
  type(fields->imapPortField(), QStringLiteral("99\u00b2"));
  EXPECT_EQ(fields->imapPortField()->text(), QStringLiteral("99\u00b2"));
  EXPECT_FALSE(modal->saveButton()->isEnabled());
  EXPECT_EQ(words(), wordsFilled);
  // Putting a plain number back enables Save again, which shows that the port alone had turned it
  // off. It is also the 993 expected in the request.
  type(fields->imapPortField(), QStringLiteral("993"));
  EXPECT_TRUE(modal->saveButton()->isEnabled());
  QTest::mouseClick(fields->imapPasswordField()->switchButton(), Qt::LeftButton);
  settle();
  save(QStringLiteral("filled"));

  // The answer is held so that both Return presses fall before any reply, and the saving state can
  // be inspected while the request is still open.
  server.on("PUT", connectionPath).json(202, QJsonObject{{"jobId", "j1"}}).hold();
  QTest::keyClick(fields->passwordField()->editor(), Qt::Key_Return);
  QTest::keyClick(fields->passwordField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !puts().isEmpty(); }));
  settle();
  EXPECT_TRUE(modal->isSaving());
  EXPECT_FALSE(modal->cancelButton()->isEnabled());
  EXPECT_TRUE(modal->saveButton()->isLoading());
  // Comparing whole objects ignores key order but fails on any extra or missing key. The typed
  // ports must arrive as numbers, and the IMAP username must be sent although the test never typed
  // one.
  EXPECT_EQ(
      QJsonDocument::fromJson(puts().first().body).object(),
      (QJsonObject{
          {"connection",
           QJsonObject{
               {"kind", "smtp_imap"},
               {"username", "ops@mail.north.example"},
               {"password", "new pass"},
               {"smtp",
                QJsonObject{{"host", "smtp.mail.north.example"}, {"port", 465}, {"secure", false}}},
               {"imap",
                QJsonObject{{"host", "imap.mail.north.example"}, {"port", 993}, {"secure", true}}},
               {"imapUsername", "ops@mail.north.example"},
               {"imapPassword", "reader pass"}}}}));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));
  // Counted after the modal has closed rather than right after the keys, so a second PUT sent in
  // the meantime would be included.
  EXPECT_EQ(puts().size(), 1) << "Return twice sends one";
  EXPECT_TRUE(everyToast.contains(QStringLiteral("Checking the new sign-in for "
                                                 "ops@mail.north.example\u2026")));
}

// The PUT is answered with 202 and a job id. The modal closes on that answer, while the toast
// about the connection waits until a poll of the job reports it done.
TEST_P(ReconnectModalTest, ASuccessClosesAndTheJobsToastFollowsOnTheClock) {
  ReconnectModal *modal = openModal(failingMailbox("smtp_imap"));
  ASSERT_TRUE(modal);
  QTest::keyClicks(modal->fields()->passwordField()->editor(), QStringLiteral("new pass"));
  const QByteArray jobPath = "/api/v1/w/north/jobs/j7";
  const auto job = [](const char *state) {
    return QJsonObject{{"id", "j7"},
                       {"kind", "mailbox_verify"},
                       {"state", state},
                       {"attempts", 1},
                       {"createdAt", "2026-03-02T09:00:00Z"}};
  };
  // The first poll gets "running" from the one-time answer and the next gets "done" from the
  // standing one, so exactly one wait lies between them.
  server.on("GET", jobPath).json(200, job("running")).once();
  server.on("GET", jobPath).json(200, job("done"));
  server.on("PUT", connectionPath).json(202, QJsonObject{{"jobId", "j7"}});
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));
  const auto jobPolls = [&] {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [&](const RecordedRequest &r) { return r.path() == jobPath; });
  };
  // One poll is not enough to go on: workWaits() must also be positive, because time advanced
  // before the pause between polls has begun would not count towards it.
  ASSERT_TRUE(waitUntil([&] { return jobPolls() == 1 && workWaits() > 0; }));
  const QString connected = QStringLiteral("ops@mail.north.example connected");
  EXPECT_FALSE(everyToast.contains(connected)) << "the job is still running";
  // Pins the interval at 600 ms from both sides: after 599 ms there is still one poll, and one
  // more millisecond brings the second.
  clock.advance(std::chrono::milliseconds(599));
  QCoreApplication::processEvents();
  EXPECT_EQ(jobPolls(), 1);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains(connected); }));
  EXPECT_EQ(jobPolls(), 2);
}

// The 422 must leave the modal open with its input intact, and the new reason must stand above the
// banner left from the last check.
TEST_P(ReconnectModalTest, AFailureKeepsTheFormAndShowsItsReasonAboveTheLastCheck) {
  ReconnectModal *modal = openModal(failingMailbox("ms_graph_app"));
  ASSERT_TRUE(modal);
  ConnectionFields *fields = modal->fields();
  ASSERT_TRUE(fields->tenantField());
  // The spaces around the tenant are there to be trimmed: " tenant-1 " is sent as "tenant-1".
  // Those around the secret below must survive, since a space can be part of a secret.
  type(fields->tenantField(), QStringLiteral(" tenant-1 "));
  type(fields->clientField(), QStringLiteral("client-1"));
  QTest::keyClicks(fields->secretField()->editor(), QStringLiteral(" s3cret "));
  EXPECT_TRUE(modal->saveButton()->isEnabled());
  server.on("PUT", connectionPath)
      .json(422, QJsonObject{{"error", QJsonObject{{"code", "invalid_credentials"},
                                                   {"message", "The tenant refused the app."}}}});
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->problem().has_value(); }));
  // problem() can be set before the banner has its place, so events are settled before positions
  // are compared.
  settle();
  EXPECT_TRUE(modal->problemBanner()->isVisibleTo(modal));
  EXPECT_TRUE(
      modal->problemBanner()->text().startsWith(QStringLiteral("Couldn\u2019t reconnect. ")));
  ASSERT_TRUE(modal->lastErrorBanner());
  // The banners may have different parents, so both top corners are mapped into the modal's
  // coordinates first; the smaller y is the higher one.
  EXPECT_LT(modal->problemBanner()->mapTo(modal, QPoint()).y(),
            modal->lastErrorBanner()->mapTo(modal, QPoint()).y());
  EXPECT_EQ(fields->secretField()->text(), QStringLiteral(" s3cret ")) << "typed values stay";
  EXPECT_EQ(QJsonDocument::fromJson(puts().first().body).object().value("connection").toObject(),
            (QJsonObject{{"kind", "ms_graph_app"},
                         {"tenantId", "tenant-1"},
                         {"clientId", "client-1"},
                         {"clientSecret", " s3cret "}}));
  EXPECT_FALSE(modal->isSaving());
  EXPECT_TRUE(modal->cancelButton()->isEnabled());
  save(QStringLiteral("failed"));
  // The secret stays in the field only: Qt keeps a hidden one off the clipboard.
  fields->secretField()->editor()->selectAll();
  // The selection made just before matters: with nothing selected, copy() would leave the
  // clipboard alone in any echo mode and the check would prove nothing.
  fields->secretField()->editor()->copy();
  EXPECT_NE(QApplication::clipboard()->text(), QStringLiteral(" s3cret "));
}

// The order is the point: the PUT is in flight, the modal closes, events settle, and only then
// does the answer arrive. After close() the test no longer uses its modal pointer, since the
// widget may be gone by then.
TEST_P(ReconnectModalTest, AnAnswerAfterTheModalClosedTouchesNothing) {
  ReconnectModal *modal =
      openModal(failingMailbox("smtp_imap", {{"host", "smtp.mail.north.example"}}));
  ASSERT_TRUE(modal);
  QTest::keyClicks(modal->fields()->passwordField()->editor(), QStringLiteral("pw"));
  // A failure is scripted because that is the answer which would write a problem back into the
  // form.
  server.on("PUT", connectionPath).json(422, QJsonObject{}).hold();
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !puts().isEmpty(); }));
  model->overlays()->close();
  settle();
  server.release();
  settle();
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

// Runs each test above once per colour scheme.
INSTANTIATE_TEST_SUITE_P(Schemes, ReconnectModalTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // Names the runs dark and light instead of by index. GoogleTest
                           // requires these names to be unique within the suite.
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace reconnectmodaltest
} // namespace vto::test
