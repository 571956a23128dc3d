/*
 * Builds the modal that takes a mailbox's sign-in again and drives one reconnect attempt at a
 * time. Edits in the fields arrive as a signal that redraws the buttons, and a save turns the form
 * into a connection and hands it to the store as a coroutine. The answer comes back through a
 * guarded pointer and either fills the problem banner or dismisses the overlay. The saving flag
 * ties these paths together: it blocks a second save, disables Cancel and shows the save button as
 * loading.
 */
#include "accounts/connect/ReconnectModal.h"

#include "accounts/AccountsStore.h"
#include "accounts/connect/ConnectionFields.h"
#include "core/AppModel.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double reconnectModalWidth = 520;
constexpr double reconnectModalScroll = 520;
constexpr int reconnectModalGap = 16;
constexpr int reconnectModalButtonGap = 8;

} // namespace

ConnectionForm ReconnectModal::formFor(const Mailbox &mailbox) {
  // A mailbox without a connection falls through to the SMTP kind with no host, so the form starts
  // from the address alone.
  const bool microsoft =
      mailbox.connection && mailbox.connection->kind == QLatin1String("ms_graph_app");
  return ConnectionForm(microsoft ? ConnectionForm::Kind::microsoftApp : ConnectionForm::Kind::smtp,
                        mailbox.address,
                        mailbox.connection ? mailbox.connection->host : std::nullopt);
}

ReconnectModal::ReconnectModal(AccountsStore *store, Mailbox mailbox, AppModel *model,
                               QWidget *parent)
    : QWidget(parent), store_(store), mailbox_(std::move(mailbox)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(reconnectModalGap);

  auto *body = new QWidget;
  auto *inner = new QVBoxLayout(body);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(reconnectModalGap);
  problemBanner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  problemBanner_->hide();
  inner->addWidget(problemBanner_);
  // The last check's error as it stood when the modal opened.
  if (mailbox_.connection && mailbox_.connection->lastError) {
    lastErrorBanner_ = new VtoBanner(VtoBanner::Tone::warning, QStringLiteral("Last check: ") +
                                                                   *mailbox_.connection->lastError);
    inner->addWidget(lastErrorBanner_);
  }
  fields_ = new ConnectionFields(formFor(mailbox_));
  inner->addWidget(fields_);
  // Only the banners and fields scroll; the button row goes into the outer column, so it stays in
  // view under a tall form.
  column->addWidget(new ModalScroll(reconnectModalScroll, body));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(reconnectModalButtonGap);
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ = new VtoButton(QStringLiteral("Save and check"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(fields_, &ConnectionFields::formChanged, this, [this] { showState(); });
  connect(save_, &VtoButton::clicked, this, &ReconnectModal::save);
  connect(cancel_, &VtoButton::clicked, this, [this] {
    if (!saving_) {
      close();
    }
  });
  showState();
}

ReconnectModal *ReconnectModal::open(AccountsStore *store, const Mailbox &mailbox,
                                     AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  // The builder captures this local by reference, so it has to run before open() returns; if it
  // never runs, the result stays null.
  ReconnectModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Reconnect"), mailbox.address, reconnectModalWidth,
                             [&] {
                               content = new ReconnectModal(store, mailbox, model);
                               return content;
                             });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
  return content;
}

const ConnectionForm &ReconnectModal::form() const {
  return fields_->form();
}

void ReconnectModal::save() {
  const std::optional<MailboxConnectionIn> connection = form().connection();
  // The method is public and can be called without the button, so an incomplete form, a running
  // request or a destroyed store is turned away here.
  if (!connection || saving_ || store_.isNull()) {
    return;
  }
  setProblem(std::nullopt);
  setSaving(true);
  // The task captures guarded pointers and a copy of the mailbox instead of this, because the
  // widget may be deleted while the request is pending.
  QPointer<ReconnectModal> self(this);
  QPointer<AccountsStore> store = store_;
  const Mailbox mailbox = mailbox_;
  // The store runs the reconnect, so that it ends even when the modal closes first; a modal
  // gone by the answer is left alone.
  store->run([self, store, mailbox, connection](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto reconnecting = store->reconnect(mailbox, *connection, cancel);
    const std::optional<QString> failure = co_await reconnecting;
    if (!self) {
      co_return;
    }
    // Runs before the outcome is looked at, so a failure leaves Save and Cancel usable for another
    // try.
    self->setSaving(false);
    if (failure) {
      self->setProblem(failure);
      co_return;
    }
    self->close();
  });
}

void ReconnectModal::setSaving(bool saving) {
  saving_ = saving;
  showState();
}

void ReconnectModal::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (problem_) {
    problemBanner_->setText(QStringLiteral("Couldn\u2019t reconnect. ") + *problem_);
  }
  problemBanner_->setVisible(problem_.has_value());
}

void ReconnectModal::showState() {
  save_->setLoading(saving_);
  // Enabling follows the form alone; while a request runs, the early return in save() is what
  // stops a second one.
  save_->setEnabled(form().connection().has_value());
  cancel_->setEnabled(!saving_);
}

// Hides QWidget::close(), so calls inside this class dismiss the overlay instead of closing the
// bare widget.
void ReconnectModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
