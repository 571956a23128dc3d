/*
 * Takes a client's name and email in a modal form and sends them either as a test or as the real
 * invitation. Both buttons and the email field's submit lead to submit(), which checks the
 * address, marks the form busy and gives a coroutine to the SettingsStore. A badly shaped address
 * is reported at its field, a failed request in the banner. A test leaves the form open, while an
 * invitation runs the `done` callback, shows its toast and closes the form. Form and session are
 * tested again after waiting, since either may have gone.
 */
#include "settings/workspace/ClientInviteModal.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/RequestsSettings.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double clientInviteModalWidth = 520;
constexpr double clientInviteModalFieldHeight = 36;
constexpr int clientInviteModalSpacing = 16;
constexpr int clientInviteModalButtonSpacing = 8;

// busy_ holds one of these two or nothing, which is how setBusy() knows the button that is at
// work.
const QString clientInviteModalTest = QStringLiteral("test");
const QString clientInviteModalSend = QStringLiteral("send");

} // namespace

ClientInviteModal::ClientInviteModal(WorkspaceSession *session, SettingsStore *store, Done done,
                                     AppModel *model, QWidget *parent)
    : QWidget(parent), session_(session), store_(store), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(clientInviteModalSpacing);

  // Starts empty and hidden to match problem_, which starts with none. setProblem() skips
  // unchanged values, so it wouldn't hide a banner that began visible.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  name_ = new VtoTextField(QStringLiteral("Jordan Lee"), QString(), std::nullopt,
                           clientInviteModalFieldHeight, true, true);
  name_->setAccessibleName(QStringLiteral("Name"));
  column->addWidget(new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, name_));

  email_ = new VtoTextField(QString::fromLatin1(exampleEmail), QString(), std::nullopt,
                            clientInviteModalFieldHeight, false, true);
  email_->setAccessibleName(QStringLiteral("Email"));
  emailBox_ = new VtoField(QStringLiteral("Email"), std::nullopt, std::nullopt, email_);
  column->addWidget(emailBox_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(clientInviteModalButtonSpacing);
  buttons->addStretch();
  test_ = new VtoButton(QStringLiteral("Send me a test"), std::nullopt, ButtonVariant::secondary,
                        ButtonSize::md);
  send_ = new VtoButton(QStringLiteral("Send invite"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(test_);
  buttons->addWidget(send_);
  column->addLayout(buttons);

  // Editing the address clears only the message at that field. A failure in the banner stays until
  // the next submit that passes the checks.
  connect(email_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(email_, &VtoTextField::submitted, this, [this] { submit(false); });
  connect(test_, &VtoButton::clicked, this, [this] { submit(true); });
  connect(send_, &VtoButton::clicked, this, [this] { submit(false); });
}

ClientInviteModal::~ClientInviteModal() = default;

void ClientInviteModal::present(WorkspaceSession *session, SettingsStore *store, Done done,
                                AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Filled in by the callback, which also moves `done` away and so can run only once. It is read
  // afterwards to make the send button the default.
  ClientInviteModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Invite a client"),
      QStringLiteral("They get a branded email with a button to create their own workspace."),
      clientInviteModalWidth, [&] {
        content = new ClientInviteModal(session, store, std::move(done), model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->sendButton();
  }
}

QString ClientInviteModal::normalisedEmail(const QString &typed) {
  return typed.trimmed().toLower();
}

// Expects an address already passed through normalisedEmail(), as blanks around it would fail. The
// part after the @ needs a dot with something on both sides, so "a@b" fails, as does a second @ or
// a blank inside. Only the shape is tested, not whether the address exists.
bool ClientInviteModal::isEmailShaped(const QString &address) {
  // Anchored at both ends: a bare `$` would also pass an address followed by a line break.
  static const QRegularExpression shape(
      QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
      QRegularExpression::UseUnicodePropertiesOption);
  return shape.match(address).hasMatch();
}

void ClientInviteModal::submit(bool test) {
  // Return in the e-mail field reaches here too; the buttons take no presses meanwhile.
  if (busy_) {
    return;
  }
  const QString email = normalisedEmail(email_->text());
  if (!isEmailShaped(email)) {
    setError(QStringLiteral("Enter an email address like ") + QString::fromLatin1(exampleEmail));
    return;
  }
  if (!store_ || !session_) {
    return;
  }
  const ClientInviteBody body{email, name_->text().trimmed()};
  // Set before the store gets the work, so a second submit is turned away even if the coroutine
  // hasn't begun. The checks that can refuse come earlier and leave the form free.
  setBusy(test ? clientInviteModalTest : clientInviteModalSend);
  // Takes down the failure of the last attempt, so the banner doesn't show it while a new request
  // is under way.
  setProblem(std::nullopt);

  QPointer<ClientInviteModal> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The store runs the request, so that it ends even when the form goes first.
  store_->run([self, session, body, test, done = done_](CancelToken) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    // Shared by both kinds of send. It shows the message and frees the buttons but leaves the
    // fields as typed, so the user can try again.
    const auto failed = [&self](const APIError &error) {
      if (self) {
        self->setProblem(APIError::wrap(error).userMessage());
        self->setBusy(std::nullopt);
      }
    };
    if (test) {
      auto sending = session->send(Requests::testClientInvite(body));
      const auto answer = co_await sending;
      if (!answer) {
        failed(answer.error());
        co_return;
      }
      if (session) {
        // Names the address given in the answer, not the one typed into the form.
        session->toast(QStringLiteral("Test sent to ") + answer->sentTo);
      }
      if (self) {
        self->setBusy(std::nullopt);
      }
      co_return;
    }
    auto sending = session->send(Requests::sendClientInvite(body));
    const auto answer = co_await sending;
    if (!answer) {
      failed(answer.error());
      co_return;
    }
    // An empty std::function throws when called, hence the test. The reload comes before the toast
    // and the close, so the form stays busy until it has ended.
    if (done) {
      auto reloading = done();
      co_await reloading;
    }
    if (session) {
      session->toast(QStringLiteral("Invitation sent to ") + body.email);
    }
    if (self) {
      self->close();
    }
    // Tested a second time because closing may destroy the form. If close() did nothing, as when
    // another modal holds the slot, the form lives on and has to be freed.
    if (self) {
      self->setBusy(std::nullopt);
    }
  });
}

void ClientInviteModal::setError(std::optional<QString> error) {
  if (error_ == error) {
    return;
  }
  error_ = std::move(error);
  emailBox_->setError(error_);
}

// Whether the banner shows depends on there being a problem, not on its text. Clearing also
// empties the text, so no old message is left in the hidden banner.
void ClientInviteModal::setProblem(std::optional<QString> problem) {
  if (problem_ == problem) {
    return;
  }
  problem_ = std::move(problem);
  banner_->setText(problem_.value_or(QString()));
  banner_->setVisible(problem_.has_value());
}

// With "test" the test button shows loading and the send button is disabled; with "send" it is the
// other way round. With none both comparisons for loading fail and both for enabling hold, so the
// two buttons are free again.
void ClientInviteModal::setBusy(std::optional<QString> busy) {
  busy_ = std::move(busy);
  test_->setLoading(busy_ == clientInviteModalTest);
  test_->setEnabled(busy_ != clientInviteModalSend);
  send_->setLoading(busy_ == clientInviteModalSend);
  send_->setEnabled(busy_ != clientInviteModalTest);
}

void ClientInviteModal::close() {
  // Only this form: another modal may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
