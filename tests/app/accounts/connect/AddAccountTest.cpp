/*
 * Checks how a mailbox gets added: the server names guessed from an address, the steps of the
 * modal, the request it sends, and what a late reply may still open. A test goes through
 * openModal(), then chooseFlow() to click a card, then types into the flow and submits; creates()
 * reads back what reached the test server. Replies must be set up before the submit, and a held
 * one waits for release(), which leaves room to close the modal or switch workspace in between.
 * The last test also covers reconnecting an account, and looks for typed secrets in the captured
 * log.
 */
#include "accounts/AccountsSelectionFixture.h"

#include "accounts/connect/AddAccountFlows.h"
#include "accounts/connect/AddAccountModal.h"
#include "accounts/connect/ConnectionFields.h"
#include "accounts/connect/ReconnectModal.h"
#include "accounts/detail/AccountDetail.h"
#include "accounts/detail/AccountDetailSettings.h"

#include "design/controls/PasswordField.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoTextField.h"
#include "overlays/widgets/StepSwap.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>

namespace vto::test {
namespace addaccounttest {

using Way = AddAccountModal::Way;

TEST(SMTPFlowGuess, FillsSignInAndServersFromTheAddress) {
  // Each case replays a series of address changes on one form, because the outcome of a change
  // depends on whether an earlier one already made a guess.
  struct Case {
    const char *name;
    QStringList typed; // one change of the address after another
    QString username, smtpHost, imapHost;
    bool guessed;
    QString typedHost = {};     // an SMTP host typed before the address
    QString typedUsername = {}; // a user name typed before the address
  };
  const Case cases[] = {
      {"Gmail", {"ada@gmail.com"}, "ada@gmail.com", "smtp.gmail.com", "imap.gmail.com", true},
      {"Outlook",
       {"ada@hotmail.com"},
       "ada@hotmail.com",
       "smtp-mail.outlook.com",
       "outlook.office365.com",
       true},
      {"a sub-domain of one",
       {"ada@eu.gmail.com"},
       "ada@eu.gmail.com",
       "smtp.eu.gmail.com",
       "imap.eu.gmail.com",
       true},
      {"capitals and spaces",
       {"  Ada@North.Example\t"},
       "ada@north.example",
       "smtp.north.example",
       "imap.north.example",
       true},
      {"two @",
       {"ada@south@north.example"},
       "ada@south@north.example",
       "smtp.north.example",
       "imap.north.example",
       true},
      {"no dot after @", {"ada@north"}, "", "", "", false},
      {"no @", {"north.example"}, "", "", "", false},
      {"a host typed first",
       {"ada@north.example"},
       "ada@north.example",
       "mx.typed.example",
       "",
       false,
       "mx.typed.example"},
      {"a user name typed first",
       {"ada@north.example"},
       "me",
       "smtp.north.example",
       "imap.north.example",
       true,
       {},
       "me"},
      {"a second change over a typed one",
       {"ada@north.example", "ada@south.example"},
       "ada@south.example",
       "smtp.south.example",
       "imap.south.example",
       true,
       {},
       "me"},
  };
  for (const Case &c : cases) {
    ConnectionForm form(ConnectionForm::Kind::smtp, QString(), std::nullopt);
    form.smtpHost = c.typedHost;
    form.username = c.typedUsername;
    // Declared outside the inner loop so that it carries over from one address change to the next,
    // but starts false for each case.
    bool guessed = false;
    for (const QString &typed : c.typed) {
      SMTPFlow::guess(typed, form, guessed);
    }
    EXPECT_EQ(form.username, c.username) << c.name;
    EXPECT_EQ(form.smtpHost, c.smtpHost) << c.name;
    EXPECT_EQ(form.imapHost, c.imapHost) << c.name;
    EXPECT_EQ(guessed, c.guessed) << c.name;
    // The ports are the same in the cases where no guess is made, so they do not depend on the
    // address.
    EXPECT_EQ(form.smtpPort, "587") << c.name;
    EXPECT_EQ(form.imapPort, "993") << c.name;
  }
  // After a guess, a host changed by hand goes with the next change of the address.
  ConnectionForm form(ConnectionForm::Kind::smtp, QString(), std::nullopt);
  bool guessed = false;
  SMTPFlow::guess("ada@north.example", form, guessed);
  form.smtpHost = "mx.north.example";
  // The added dot is enough to count as a change. It is kept in the host, and mx.north.example is
  // overwritten because the flag is already true.
  SMTPFlow::guess("ada@north.example.", form, guessed);
  EXPECT_EQ(form.smtpHost, "smtp.north.example.");
  // "smtp" names a way to add an account; "imap" alone does not, as that server is part of the
  // same flow.
  EXPECT_EQ(AddAccountModal::wayFrom("smtp"), Way::smtp);
  EXPECT_EQ(AddAccountModal::wayFrom("imap"), std::nullopt);
}

class AddAccountTest : public AccountsSelectionFixture {
protected:
  // The prefix is set after the base has run, so the base's own setup cannot replace it.
  void SetUp() override {
    AccountsSelectionFixture::SetUp();
    shotPrefix = QStringLiteral("accounts-add");
  }

  // Returns null when the click opens no modal, as for a viewer, or when the content is of another
  // type. Callers that go on to use the modal have to check for that first.
  AddAccountModal *openModal(const Role &role = Role::owner) {
    openPage(role);
    // The hook is set before the click, so it is in place by the time an added account's page asks
    // for a roadmap. It notes the mailbox id instead of opening anything.
    page->setRampupHook([this](const Mailbox &mailbox) { roadmapsOpened << mailbox.id; });
    page->addButton()->click();
    settle();
    if (!model->overlays()->modal()) {
      return nullptr;
    }
    return qobject_cast<AddAccountModal *>(model->overlays()->modal()->content());
  }

  // The modal's heading as shown: a step's own, else the one it opened with.
  QString title() const {
    // Without a step heading this dereferences the modal itself, so call it only while one is
    // open.
    const auto &heading = model->overlays()->heading();
    return heading ? heading->title : model->overlays()->modal()->title;
  }
  std::optional<QString> description() const {
    // A step's heading wins even if its description is empty. That is why the Microsoft step shows
    // none, rather than the chooser's question.
    const auto &heading = model->overlays()->heading();
    return heading ? heading->description : model->overlays()->modal()->description;
  }

  // The result is null if the card led to a flow of another type. settle() has to come before
  // flow(), so that the step has changed by the time it is read.
  template <typename Flow> Flow *chooseFlow(AddAccountModal *modal, Way way) {
    QTest::mouseClick(modal->card(way), Qt::LeftButton);
    settle();
    return qobject_cast<Flow *>(modal->flow());
  }

  // Replaces the field's text: selectAll() makes the first key overwrite what was there. Because
  // the text arrives as key events, the flow reacts to each character as it would for a user.
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->setFocus();
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
  }

  // Types a whole SMTP account.
  static void fillSmtp(SMTPFlow *flow, const QString &address) {
    type(flow->addressField(), address);
    // The spaces around the name are deliberate: the request is expected to carry "Ada L." without
    // them.
    type(flow->nameField(), QStringLiteral("  Ada L. "));
    // The password is typed without selectAll(), so calling this twice on one flow would append a
    // second copy to the first.
    flow->fields()->passwordField()->editor()->setFocus();
    QTest::keyClicks(flow->fields()->passwordField()->editor(), QStringLiteral("app-pass-1"));
  }

  QList<RecordedRequest> creates() const {
    QList<RecordedRequest> out;
    // The server records other requests too, so only POSTs to the mailboxes path count. They stay
    // in order of arrival, which makes first() the first try.
    for (const RecordedRequest &r : server.requests()) {
      if (r.method == "POST" && r.path() == mailboxesPath) {
        out << r;
      }
    }
    return out;
  }

  // The reply gives every new mailbox the id N1, which is how the roadmap check further down
  // recognises it.
  static QJsonObject created(const QString &address) {
    return mailboxJson(QStringLiteral("N1"), address, QStringLiteral("verifying"));
  }

  // The mailboxes whose roadmap the accounts page's ramp-up hook was asked to open.
  QStringList roadmapsOpened;
};

TEST_P(AddAccountTest, TheChooserLeadsToEachFlowAndBackAfresh) {
  AddAccountModal *modal = openModal();
  ASSERT_TRUE(modal);
  EXPECT_EQ(title(), QStringLiteral("Add account"));
  EXPECT_EQ(description(), QStringLiteral("Where does the inbox live?"));
  for (const Way way : AddAccountModal::allWays()) {
    EXPECT_TRUE(modal->card(way)) << AddAccountModal::rawValue(way).toStdString();
  }
  WayCard *card = modal->card(Way::microsoft);
  // The card gets a Leave first, so it starts out not hovered wherever the real pointer happens to
  // rest.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(card, &leave);
  settle();
  EXPECT_EQ(card->hoverAmount(), 0);
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QCoreApplication::sendEvent(card, &enter);
  settle();
  EXPECT_TRUE(card->isHovered());
  EXPECT_EQ(card->hoverAmount(), 1) << "reduce motion: at once";
  save(QStringLiteral("chooser"));
  QCoreApplication::sendEvent(card, &leave);
  settle();
  EXPECT_EQ(card->hoverAmount(), 0);

  auto *microsoft = chooseFlow<MicrosoftFlow>(modal, Way::microsoft);
  ASSERT_TRUE(microsoft);
  EXPECT_EQ(title(), QStringLiteral("Microsoft 365"));
  EXPECT_EQ(description(), std::nullopt);
  save(QStringLiteral("microsoft-empty"));
  QTest::mouseClick(microsoft->head()->backButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(title(), QStringLiteral("Add account"));
  EXPECT_EQ(description(), QStringLiteral("Where does the inbox live?"));

  auto *smtp = chooseFlow<SMTPFlow>(modal, Way::smtp);
  ASSERT_TRUE(smtp);
  EXPECT_EQ(title(), QStringLiteral("SMTP / IMAP"));
  type(smtp->addressField(), QStringLiteral("ada@north.example"));
  QTest::mouseClick(smtp->head()->backButton(), Qt::LeftButton);
  settle();
  // Back throws the old flow away, so the pointer has to be fetched again. The first flow had a
  // full address to guess servers from; the new one has neither address nor host.
  smtp = chooseFlow<SMTPFlow>(modal, Way::smtp);
  ASSERT_TRUE(smtp);
  EXPECT_TRUE(smtp->addressField()->text().isEmpty()) << "a fresh flow";
  EXPECT_TRUE(smtp->form().smtpHost.isEmpty());
  save(QStringLiteral("smtp-empty"));

  QTest::mouseClick(smtp->head()->backButton(), Qt::LeftButton);
  settle();
  // Only the heading matters here, so any widget type will do and the result is not used.
  chooseFlow<QWidget>(modal, Way::google);
  EXPECT_EQ(title(), QStringLiteral("Google Workspace"));
}

TEST_P(AddAccountTest, AViewerIsToldOnlyMembersCanAdd) {
  // No modal opens for a viewer, so openModal() gives null, and the reason is shown as a toast
  // instead.
  EXPECT_FALSE(openModal(Role::viewer));
  EXPECT_TRUE(everyToast.contains(QStringLiteral("Only members can add accounts.")));
}

TEST_P(AddAccountTest, AnSMTPAccountIsAddedOnceAndItsPageOpens) {
  AddAccountModal *modal = openModal();
  ASSERT_TRUE(modal);
  auto *flow = chooseFlow<SMTPFlow>(modal, Way::smtp);
  ASSERT_TRUE(flow);
  EXPECT_FALSE(flow->addButton()->isEnabled());
  // Typed here and again by fillSmtp(), but each call replaces the text, so the field holds " Ada"
  // once.
  type(flow->addressField(), QStringLiteral(" Ada"));
  fillSmtp(flow, QStringLiteral(" Ada"));
  EXPECT_FALSE(flow->addButton()->isEnabled()) << "no @ yet";
  QTest::keyClicks(flow->addressField()->editor(), QStringLiteral("@North.Example "));
  EXPECT_EQ(flow->form().smtpHost, QStringLiteral("smtp.north.example"));
  EXPECT_TRUE(flow->addButton()->isEnabled());
  // Unticking the shared login asks for a separate IMAP password, and the button stays off until
  // it is there. The IMAP user name is not typed, yet the request below carries the address for
  // it.
  QTest::mouseClick(flow->fields()->sameLoginBox(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(flow->addButton()->isEnabled()) << "its own IMAP password is missing";
  flow->fields()->imapPasswordField()->editor()->setFocus();
  QTest::keyClicks(flow->fields()->imapPasswordField()->editor(), QStringLiteral("reader-2"));
  EXPECT_TRUE(flow->addButton()->isEnabled());
  save(QStringLiteral("smtp-filled"));

  // The held reply keeps the first request pending, so the second Return falls into the middle of
  // it and must not send another.
  server.on("POST", mailboxesPath).json(201, created("ada@north.example")).hold();
  QTest::keyClick(flow->addressField()->editor(), Qt::Key_Return);
  QTest::keyClick(flow->addressField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !creates().isEmpty(); }));
  settle();
  EXPECT_TRUE(flow->addButton()->isLoading());
  EXPECT_FALSE(flow->cancelButton()->isEnabled());
  // The address goes out trimmed and in lower case. Each port has its own secure flag: false for
  // 587 and true for 993.
  EXPECT_EQ(
      QJsonDocument::fromJson(creates().first().body).object(),
      (QJsonObject{{"address", "ada@north.example"},
                   {"displayName", "Ada L."},
                   {"connection", QJsonObject{{"kind", "smtp_imap"},
                                              {"username", "ada@north.example"},
                                              {"password", "app-pass-1"},
                                              {"smtp", QJsonObject{{"host", "smtp.north.example"},
                                                                   {"port", 587},
                                                                   {"secure", false}}},
                                              {"imap", QJsonObject{{"host", "imap.north.example"},
                                                                   {"port", 993},
                                                                   {"secure", true}}},
                                              {"imapUsername", "ada@north.example"},
                                              {"imapPassword", "reader-2"}}}}));
  server.release();
  // Waiting for any modal would end at once, since the add modal is still open. The wait is for
  // content of the account page's type.
  ASSERT_TRUE(waitUntil([&] {
    return model->overlays()->modal() &&
           qobject_cast<AccountDetail *>(model->overlays()->modal()->content());
  }));
  EXPECT_EQ(title(), QStringLiteral("ada@north.example"));
  EXPECT_EQ(creates().size(), 1) << "Return twice sends one";

  // Its page opens the roadmap as a row's page does: through the hook the shell gave the page.
  auto *detail = qobject_cast<AccountDetail *>(model->overlays()->modal()->content());
  // The settings are read only after their tab has been chosen and settled, and the checks below
  // guard against their not being there yet.
  detail->setTab(AccountDetail::Tab::settings);
  settle();
  ASSERT_NE(detail->settings(), nullptr);
  ASSERT_NE(detail->settings()->rampupButton(), nullptr);
  detail->settings()->rampupButton()->click();
  settle();
  EXPECT_EQ(roadmapsOpened, QStringList{"N1"});
  EXPECT_FALSE(model->overlays()->modal()) << "the account's page closed";
}

TEST_P(AddAccountTest, AFailureKeepsEveryValueAndALateSuccessOpensNothing) {
  AddAccountModal *modal = openModal();
  ASSERT_TRUE(modal);
  auto *flow = chooseFlow<MicrosoftFlow>(modal, Way::microsoft);
  ASSERT_TRUE(flow);
  type(flow->addressField(), QStringLiteral("ops@north.example"));
  type(flow->fields()->tenantField(), QStringLiteral(" t-1 "));
  type(flow->fields()->clientField(), QStringLiteral("c-1"));
  // The secret is typed with spaces on both ends and has to be sent just so, as they could be part
  // of it. The tenant id, " t-1 ", is trimmed to "t-1".
  flow->fields()->secretField()->editor()->setFocus();
  QTest::keyClicks(flow->fields()->secretField()->editor(), QStringLiteral(" sec "));
  // once() limits the 500 to the first try, so the second try gets the 201 set up further down.
  server.on("POST", mailboxesPath).reply(500).once();
  flow->addButton()->click();
  ASSERT_TRUE(waitUntil([&] { return flow->problem().has_value(); }));
  settle();
  EXPECT_EQ(flow->problemBanner()->text(),
            QStringLiteral("Couldn\u2019t add the account. Check the details and try again."));
  EXPECT_TRUE(std::any_of(everyToast.cbegin(), everyToast.cend(), [](const QString &toast) {
    return toast.startsWith(QStringLiteral("Couldn\u2019t add the account."));
  }));
  EXPECT_EQ(flow->fields()->secretField()->text(), QStringLiteral(" sec "));
  EXPECT_EQ(flow->addressField()->text(), QStringLiteral("ops@north.example"));
  EXPECT_EQ(QJsonDocument::fromJson(creates().first().body).object().value("connection"),
            (QJsonObject{{"kind", "ms_graph_app"},
                         {"tenantId", "t-1"},
                         {"clientId", "c-1"},
                         {"clientSecret", " sec "}}));
  save(QStringLiteral("microsoft-failed"));

  // Closed while the second try runs: the account is added, and nothing opens.
  server.on("POST", mailboxesPath).json(201, created("ops@north.example")).hold();
  flow->addButton()->click();
  // Closing waits until the second request has reached the server, so what is tested is a modal
  // closed during the run and not one closed before it.
  ASSERT_TRUE(waitUntil([&] { return creates().size() == 2; }));
  model->overlays()->close();
  settle();
  server.release();
  // The toast shows that the late reply was handled. Checking for a modal before it appeared could
  // pass simply because nothing had happened yet.
  ASSERT_TRUE(waitUntil([&] {
    return everyToast.contains(
        QStringLiteral("ops@north.example added. Checking the connection\u2026"));
  }));
  settle();
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

TEST_P(AddAccountTest, ASuccessAfterAWorkspaceSwitchOpensNothing) {
  // Set before openModal(), so that south is already known when the test switches to it.
  otherWorkspaces = {workspace(QStringLiteral("south"))};
  AddAccountModal *modal = openModal();
  ASSERT_TRUE(modal);
  auto *flow = chooseFlow<SMTPFlow>(modal, Way::smtp);
  ASSERT_TRUE(flow);
  fillSmtp(flow, QStringLiteral("late@north.example"));
  server.on("POST", mailboxesPath).json(201, created("late@north.example")).hold();
  flow->addButton()->click();
  ASSERT_TRUE(waitUntil([&] { return creates().size() == 1; }));
  // Holding north's session keeps it alive through the switch. A new session can then never sit at
  // the same address, which makes the comparison below reliable.
  const std::shared_ptr<WorkspaceSession> north = model->session();
  model->switchWorkspace(workspace(QStringLiteral("south")));
  // The session can be empty during the switch, so the wait asks for one that exists and is not
  // north's.
  ASSERT_TRUE(waitUntil([&] { return model->session() && model->session() != north; }));
  settle();
  server.release();
  ASSERT_TRUE(waitUntil([&] {
    return everyToast.contains(
        QStringLiteral("late@north.example added. Checking the connection\u2026"));
  }));
  settle();
  // Only the title is compared, so a modal that belongs to south would not fail the test.
  const auto &shown = model->overlays()->modal();
  EXPECT_FALSE(shown && shown->title == QStringLiteral("late@north.example"))
      << "north's new account does not open over south";
}

TEST_P(AddAccountTest, NoSecretReachesTheLog) {
  // Both are static because a Qt message handler is a plain function pointer: the lambda cannot
  // capture anything. The lock is there because messages may come from other threads.
  static QMutex mutex;
  static QStringList logged;
  // The list outlives a single run, so the lines of the light run have to go before the dark one
  // starts.
  logged.clear();
  // Turns on debug output for every category, so a secret printed by one that is normally silent
  // is caught as well.
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        QMutexLocker lock(&mutex);
        logged << message;
      });
  AddAccountModal *modal = openModal();
  ASSERT_TRUE(modal);
  auto *flow = chooseFlow<SMTPFlow>(modal, Way::smtp);
  ASSERT_TRUE(flow);
  fillSmtp(flow, QStringLiteral("ada@north.example"));
  // Prints the form itself, so its debug output is checked directly and not only what the app logs
  // by its own choice.
  qDebug() << flow->form();
  server.on("POST", mailboxesPath).json(201, created("ada@north.example"));
  flow->addButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !creates().isEmpty(); }));
  settle();
  // Adding the account can leave its page open. It is closed so that the wait for an empty overlay
  // below is about the reconnect modal.
  model->overlays()->close();
  // The mailbox is made here with the ms_graph_app kind, which has the tenant, client and secret
  // fields the test fills in next.
  ReconnectModal *reconnect = ReconnectModal::open(
      &accounts(),
      mailboxOf(mailboxJson(
          "F", "ops@north.example", "failed",
          {{"connection", QJsonObject{{"kind", "ms_graph_app"}, {"status", "error"}}}})),
      model.get());
  ASSERT_TRUE(reconnect);
  type(reconnect->fields()->tenantField(), QStringLiteral("t"));
  type(reconnect->fields()->clientField(), QStringLiteral("c"));
  reconnect->fields()->secretField()->editor()->setFocus();
  QTest::keyClicks(reconnect->fields()->secretField()->editor(), QStringLiteral("secret-3"));
  qDebug() << reconnect->form();
  server.on("PUT", "/api/v1/w/north/mailboxes/F/connection").json(202, QJsonObject{{"jobId", "j"}});
  reconnect->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));
  settle();
  // The old handler goes back before the lock is taken below. The capturing one locks the same
  // mutex, which is not recursive, so a message logged by this thread under that lock would hang
  // the test.
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  QMutexLocker lock(&mutex);
  // With nothing captured the loop below would pass without checking a line.
  EXPECT_FALSE(logged.isEmpty()) << "debug output was captured";
  for (const QString &line : std::as_const(logged)) {
    // The two texts are the password from fillSmtp() and the secret typed into the reconnect form.
    // A change to either has to be made here too, or the search would no longer find it.
    EXPECT_FALSE(line.contains("app-pass-1") || line.contains("secret-3")) << line.toStdString();
  }
}

// Both schemes run the whole suite, each with its own fixture, so roadmapsOpened starts empty
// every time.
INSTANTIATE_TEST_SUITE_P(Schemes, AddAccountTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace addaccounttest
} // namespace vto::test
