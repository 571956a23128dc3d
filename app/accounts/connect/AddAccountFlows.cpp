/*
 * Drives the forms that add one mailbox by hand, from the first keystroke to the saved account. An
 * address edit runs through addressChanged, where the SMTP form refills its sign-in fields, and
 * then showState derives the buttons from canAdd and saving_. add() snapshots the form into a
 * request body and runs it on the store as a coroutine. The widget, store, model or workspace may
 * be gone when the answer arrives, so the coroutine holds them weakly and checks them again before
 * touching them.
 */
#include "accounts/connect/AddAccountFlows.h"

#include "accounts/AccountsStore.h"
#include "accounts/connect/AddAccountModal.h"
#include "accounts/connect/ConnectionFields.h"
#include "accounts/detail/AccountDetail.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "models/mailboxes/AccountWords.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace vto {

namespace {

constexpr double addFlowScroll = 440;
constexpr int addFlowGap = 16;
constexpr int addFlowButtonGap = 8;

// The consumer mail domains whose providers publish their own servers, and those servers.
struct AddFlowProvider {
  // Compared whole with a lower-cased domain, so entries must be lower case, and "mail.gmail.com"
  // does not match "gmail.com".
  QStringList domains;
  QString smtp;
  QString imap;
};

// Built on the first call and shared from then on; guess() walks it in order and stops at the
// first match.
const QList<AddFlowProvider> &addFlowProviders() {
  static const QList<AddFlowProvider> providers{
      {{QStringLiteral("gmail.com"), QStringLiteral("googlemail.com")},
       QString(AccountWords::gmailSMTP),
       QStringLiteral("imap.gmail.com")},
      {{QStringLiteral("outlook.com"), QStringLiteral("hotmail.com"), QStringLiteral("live.com")},
       QStringLiteral("smtp-mail.outlook.com"),
       QStringLiteral("outlook.office365.com")},
  };
  return providers;
}

} // namespace

const QString ConnectionAddFlow::sampleName = QStringLiteral("Ada Lovelace");

ConnectionAddFlow::ConnectionAddFlow(ConnectionForm::Kind kind, AccountsStore *store,
                                     AppModel *model, std::function<void()> back, RampupHook rampup,
                                     QWidget *parent)
    : QWidget(parent), kind_(kind), store_(store), model_(model), rampup_(std::move(rampup)) {
  const bool microsoft = kind == ConnectionForm::Kind::microsoftApp;
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(addFlowGap);
  head_ = new FlowHead(microsoft
                           ? QStringLiteral("Microsoft 365: one inbox through an app registration")
                           : QStringLiteral("SMTP / IMAP: any email provider"),
                       std::move(back));
  column->addWidget(head_);

  auto *body = new QWidget;
  auto *inner = new QVBoxLayout(body);
  inner->setContentsMargins(0, 0, 2, 0);
  inner->setSpacing(addFlowGap);
  // Starts empty and hidden; setProblem fills it and shows it once a request fails.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  inner->addWidget(banner_);
  auto *who = new QWidget;
  auto *whoRow = new QHBoxLayout(who);
  whoRow->setContentsMargins(0, 0, 0, 0);
  whoRow->setSpacing(addFlowGap);
  addressField_ = new VtoTextField(ConnectionFields::exampleAddress, QString(),
                                   QString(Icons::atSign), 36, true, false);
  nameField_ = new VtoTextField(sampleName, QString(), std::nullopt, 36, false, false);
  addressField_->editor()->setAccessibleName(QStringLiteral("Email address"));
  nameField_->editor()->setAccessibleName(QStringLiteral("Sender name"));
  whoRow->addWidget(
      new VtoField(QStringLiteral("Email address"), std::nullopt, std::nullopt, addressField_), 1,
      Qt::AlignTop);
  whoRow->addWidget(
      new VtoField(QStringLiteral("Sender name"), std::nullopt, std::nullopt, nameField_), 1,
      Qt::AlignTop);
  inner->addWidget(who);
  fields_ = new ConnectionFields(ConnectionForm(kind, QString(), std::nullopt));
  inner->addWidget(fields_);
  column->addWidget(new ModalScroll(addFlowScroll, body));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(addFlowButtonGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  add_ = new VtoButton(microsoft ? QStringLiteral("Add account") : QStringLiteral("Add and check"),
                       QString(Icons::plus), ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(add_);
  column->addLayout(buttons);

  // The order matters: address_ is stored first because the addressChanged override reads it
  // through address(), and showState comes last because canAdd depends on both the address and the
  // refilled form. The base hook does nothing, so without this showState the Microsoft form's add
  // button would not follow the address.
  connect(addressField_, &VtoTextField::textChanged, this, [this](const QString &text) {
    address_ = text;
    addressChanged();
    showState();
  });
  connect(fields_, &ConnectionFields::formChanged, this, [this] { showState(); });
  connect(add_, &VtoButton::clicked, this, &ConnectionAddFlow::add);
  // While a request runs, Cancel does nothing here as well as being disabled by showState.
  connect(cancel_, &VtoButton::clicked, this, [this] {
    if (!saving_ && model_) {
      model_->overlays()->dismiss();
    }
  });
  showState();
}

const ConnectionForm &ConnectionAddFlow::form() const {
  return fields_->form();
}

// Refreshes the buttons itself, so they are right whether or not replacing the form makes the
// fields emit formChanged.
void ConnectionAddFlow::setForm(const ConnectionForm &form) {
  fields_->setForm(form);
  showState();
}

// Leaves saving_ out on purpose of being a pure test of the input; add() checks for a running
// request separately.
bool ConnectionAddFlow::canAdd() const {
  return address_.contains(u'@') && form().connection().has_value();
}

void ConnectionAddFlow::add() {
  // add() is public, so it repeats the test behind the button's enabled state. The saving_ test is
  // what keeps a second call from sending the same account twice.
  if (!canAdd() || saving_ || store_.isNull() || model_.isNull()) {
    return;
  }
  const std::optional<MailboxConnectionIn> connection = form().connection();
  if (!connection) {
    return;
  }
  // Clears the last failure first, so the banner is hidden during a retry.
  setProblem(std::nullopt);
  saving_ = true;
  showState();

  NewMailboxBody body;
  body.address = AccountDetail::trimmed(address_).toLower();
  body.displayName = AccountDetail::trimmed(nameField_->text());
  body.connection = *connection;

  // The page opens only over this very modal and in this workspace: the user may have closed
  // the flow or switched workspace while the request ran.
  std::optional<QUuid> modal;
  // The flow sits somewhere inside the modal's content, hence the ancestor test instead of
  // comparing pointers. If it is in no shown modal, the id stays unset and a successful add opens
  // no page.
  if (const auto &shown = model_->overlays()->modal();
      shown && shown->content() && shown->content()->isAncestorOf(this)) {
    modal = shown->id;
  }
  // Held weakly so that a pending request does not itself keep a workspace session alive after a
  // switch.
  std::weak_ptr<WorkspaceSession> session = model_->session();
  QPointer<ConnectionAddFlow> self(this);
  QPointer<AccountsStore> store = store_;
  QPointer<AppModel> model = model_;
  // These captures are read after the co_await and live in the lambda object, not in the coroutine
  // frame, so run() has to keep the lambda until the task ends.
  store->run([self, store, model, body, modal, session,
              rampup = rampup_](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto adding = store->addMailbox(body, cancel);
    const std::optional<Mailbox> added = co_await adding;
    // Store and model are tested again because either can be deleted during the wait. The form is
    // not needed here: after Back the modal keeps its id, so success still opens the page.
    if (added && store && model) {
      const auto &shown = model->overlays()->modal();
      const bool sameModal = modal && shown && shown->id == *modal;
      const std::shared_ptr<WorkspaceSession> current = session.lock();
      if (sameModal && current && current == model->session()) {
        // Dismiss comes before open, because afterwards it would act on the new page instead of
        // this modal.
        model->overlays()->dismiss();
        AccountDetail::open(store, model, added->id, added->address, rampup);
      }
    }
    // The form may have been destroyed during the wait or by the dismiss above; past this point
    // its members are used.
    if (!self) {
      co_return;
    }
    self->saving_ = false;
    if (!added) {
      self->setProblem(self->failureText());
    }
    self->showState();
  });
}

QString ConnectionAddFlow::failureText() const {
  return kind_ == ConnectionForm::Kind::microsoftApp
             ? QStringLiteral("Check the details and try again.")
             : QStringLiteral(
                   "Check the server names, the port and the app password, then try again.");
}

// problem_ holds just the advice, and the fixed first sentence is added for the banner. Clearing
// leaves the old text in the hidden banner, which the next problem overwrites.
void ConnectionAddFlow::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (problem_) {
    banner_->setText(QStringLiteral("Couldn\u2019t add the account. ") + *problem_);
  }
  banner_->setVisible(problem_.has_value());
}

// Must run after a change to saving_, the address or the form. Saving shows as loading on the add
// button and does not enter its enabled state; the guard in add() refuses the second request.
void ConnectionAddFlow::showState() {
  add_->setLoading(saving_);
  add_->setEnabled(canAdd());
  cancel_->setEnabled(!saving_);
}

MicrosoftFlow::MicrosoftFlow(AccountsStore *store, AppModel *model, std::function<void()> back,
                             RampupHook rampup, QWidget *parent)
    : ConnectionAddFlow(ConnectionForm::Kind::microsoftApp, store, model, std::move(back),
                        std::move(rampup), parent) {}

SMTPFlow::SMTPFlow(AccountsStore *store, AppModel *model, std::function<void()> back,
                   RampupHook rampup, QWidget *parent)
    : ConnectionAddFlow(ConnectionForm::Kind::smtp, store, model, std::move(back),
                        std::move(rampup), parent) {}

void SMTPFlow::guess(const QString &text, ConnectionForm &form, bool &guessed) {
  const QString lowered = AccountDetail::trimmed(text).toLower();
  const QStringList pieces = lowered.split(u'@', Qt::SkipEmptyParts);
  if (pieces.isEmpty()) {
    return;
  }
  const QString domain = pieces.constLast();
  if (!lowered.contains(u'@') || !domain.contains(u'.')) {
    return;
  }
  if (form.username.isEmpty() || guessed) {
    form.username = lowered;
    form.imapUsername = lowered;
  }
  // The SMTP host alone decides for both servers: if it was typed before a guess, the IMAP host is
  // left as it is too.
  if (!form.smtpHost.isEmpty() && !guessed) {
    return;
  }
  // The domain's own hosts are the default and a listed provider overwrites them. "example.com"
  // gives smtp.example.com and imap.example.com, while "live.com" ends with smtp-mail.outlook.com
  // and outlook.office365.com.
  form.smtpHost = QStringLiteral("smtp.") + domain;
  form.imapHost = QStringLiteral("imap.") + domain;
  for (const AddFlowProvider &provider : addFlowProviders()) {
    if (provider.domains.contains(domain)) {
      form.smtpHost = provider.smtp;
      form.imapHost = provider.imap;
      break;
    }
  }
  guessed = true;
}

// Edits a copy of the whole form and writes it back, so values guess() does not touch go back as
// they were read.
void SMTPFlow::addressChanged() {
  ConnectionForm next = form();
  guess(address(), next, guessed_);
  setForm(next);
}

} // namespace vto
