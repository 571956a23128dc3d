/*
 * Presents a form that creates a client workspace and follows the request until the new workspace
 * is open. Submitting cleans and checks the fields, marks the form busy and hands what is needed
 * by value to a static coroutine. After each wait the coroutine tests its guarded pointers again,
 * since form or model may have gone meanwhile. Success refreshes the session, shows a toast,
 * dismisses the form's own modal and switches to the workspace with the returned slug; failure
 * puts a message in the form and makes it usable again.
 */
#include "shell/sidebar/NewClientWorkspaceModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "core/WorkspaceStore.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/RequestsWorkspace.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vto {

namespace clientworkspace {

const QString exampleAddress = QStringLiteral("alex@northwind.com");

bool looksLikeAddress(const QString &email) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern.match(email).hasMatch();
}

} // namespace clientworkspace

void openNewClientWorkspaceModal(AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // The factory writes to this variable by reference, so the code below relies on present()
  // calling it before it returns. If no form was made, the null test skips the rest.
  NewClientWorkspaceModal *form = nullptr;
  model->overlays()->present(
      QStringLiteral("New client workspace"),
      QStringLiteral(
          "You join it as an admin. The client is emailed an invite and joins as the owner."),
      520, [&] {
        form = new NewClientWorkspaceModal(model);
        return form;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && form) {
    // The modal has an id only once it is presented, so the button and the id are handed over
    // afterwards.
    shown->widgets->defaultButton = form->createButton();
    form->setModalId(shown->id);
  }
}

NewClientWorkspaceModal::NewClientWorkspaceModal(AppModel *model, QWidget *parent)
    : QWidget(parent), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  company_ = new VtoTextField(QStringLiteral("Northwind Traders"), QString(), std::nullopt, 36,
                              true, true);
  companyBox_ = new VtoField(QStringLiteral("Company"), std::nullopt, std::nullopt, company_);
  column->addWidget(companyBox_);

  name_ = new VtoTextField(QStringLiteral("Alex Morgan"), QString(), std::nullopt, 36, false, true);
  column->addWidget(
      new VtoField(QStringLiteral("Client\u2019s name"), std::nullopt, std::nullopt, name_));

  email_ =
      new VtoTextField(clientworkspace::exampleAddress, QString(), std::nullopt, 36, false, true);
  emailBox_ =
      new VtoField(QStringLiteral("Client\u2019s email"), std::nullopt, std::nullopt, email_);
  column->addWidget(emailBox_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  create_ = new VtoButton(QStringLiteral("Create and send invite"), std::nullopt,
                          ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(create_);
  column->addLayout(buttons);

  // Typing clears the message of its own field only; the text is not checked again until the next
  // submit.
  connect(company_, &VtoTextField::textChanged, this, [this] { setCompanyError(std::nullopt); });
  connect(email_, &VtoTextField::textChanged, this, [this] { setEmailError(std::nullopt); });
  // Submitting from a field takes the same path as the button, and the busy test in create() stops
  // a second send.
  for (VtoTextField *field : {company_, name_, email_}) {
    connect(field, &VtoTextField::submitted, this, &NewClientWorkspaceModal::create);
  }
  connect(create_, &VtoButton::clicked, this, &NewClientWorkspaceModal::create);
  connect(cancel_, &VtoButton::clicked, this, &NewClientWorkspaceModal::close);
}

NewClientWorkspaceModal::~NewClientWorkspaceModal() = default;

std::optional<QString> NewClientWorkspaceModal::companyMessage(const QString &company) {
  // Expects trimmed text: a company of spaces alone arrives here empty and is refused.
  if (company.isEmpty()) {
    return QStringLiteral("Enter the client\u2019s company name");
  }
  return std::nullopt;
}

std::optional<QString> NewClientWorkspaceModal::emailMessage(const QString &email) {
  if (!clientworkspace::looksLikeAddress(email)) {
    return QStringLiteral("Enter an email address like ") + clientworkspace::exampleAddress;
  }
  return std::nullopt;
}

void NewClientWorkspaceModal::create() {
  if (busy_ || !model_) {
    return;
  }
  // This shared pointer goes on to the coroutine and keeps the session alive until the creation
  // ends, even if the model has moved to another one.
  const std::shared_ptr<WorkspaceSession> session = model_->session();
  if (!session) {
    return;
  }
  const QString company = company_->text().trimmed();
  // Cleaned once here, so the address that is checked, sent and named in the toast is the same.
  const QString email = email_->text().trimmed().toLower();
  // Both checks run before either can stop the creation, so both messages appear together, and a
  // value that now passes loses its old message.
  setCompanyError(companyMessage(company));
  setEmailError(emailMessage(email));
  if (companyError_ || emailError_) {
    return;
  }
  setBusy(true);
  setProblem(std::nullopt);
  // The name may be empty; only company and address are checked.
  const QString name = name_->text().trimmed();
  // Not awaited: the creation runs on after the form has gone, and ends with its session.
  runCreation(QPointer(this), model_, session, modalId_, company, name, email);
}

// Static and with its parameters by value, so the coroutine's frame owns all it uses and needs no
// form object, which may be destroyed while it waits.
QCoro::Task<> NewClientWorkspaceModal::runCreation(QPointer<NewClientWorkspaceModal> form,
                                                   QPointer<AppModel> model,
                                                   std::shared_ptr<WorkspaceSession> session,
                                                   QUuid modalId, QString company, QString name,
                                                   QString email) {
  auto sending = session->workspaceStore()->createClientWorkspace(company, name, email);
  const auto created = co_await sending;
  if (!created) {
    const APIError error = APIError::wrap(created.error());
    if (form) {
      // A creation cut short with its session says nothing.
      if (!error.isCancelled()) {
        form->setProblem(error.userMessage());
      }
      // Done for a cancelled creation too, or the form would stay locked.
      form->setBusy(false);
    }
    co_return;
  }
  if (!model) {
    co_return;
  }
  // The new workspace is looked up below in the stored session's list, so that list is refreshed
  // first.
  auto refreshing = model->refreshSession();
  co_await refreshing;
  if (!model) {
    co_return;
  }
  model->toasts()->show(company + QStringLiteral(" is ready. Invite sent to ") + email,
                        Toasts::Tone::success);
  // A null id means the form was never tied to a modal. Otherwise the ids must match, so a modal
  // opened in the meantime stays up.
  if (const auto &shown = model->overlays()->modal();
      shown && !modalId.isNull() && shown->id == modalId) {
    model->overlays()->dismiss();
  }
  if (model->stored()) {
    // If the refreshed list lacks the slug, nothing is switched and the user stays in the current
    // workspace.
    for (const WorkspaceSummary &workspace : model->stored()->workspaces) {
      if (workspace.slug == created->slug) {
        model->switchWorkspace(workspace);
        break;
      }
    }
  }
  // Dismissing the modal may have destroyed the form, so the pointer is tested again.
  if (form) {
    form->setBusy(false);
  }
}

void NewClientWorkspaceModal::setBusy(bool busy) {
  busy_ = busy;
  create_->setLoading(busy);
  cancel_->setEnabled(!busy);
}

void NewClientWorkspaceModal::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  // Text and visibility both come from the one optional, so clearing the problem empties and hides
  // the banner together.
  banner_->setText(problem_.value_or(QString()));
  banner_->setVisible(problem_.has_value());
}

void NewClientWorkspaceModal::setCompanyError(std::optional<QString> error) {
  // Each text change calls this, so an unchanged error is left alone and the box is not set again
  // at every key press.
  if (companyError_ != error) {
    companyError_ = error;
    companyBox_->setError(std::move(error));
  }
}

void NewClientWorkspaceModal::setEmailError(std::optional<QString> error) {
  if (emailError_ != error) {
    emailError_ = error;
    emailBox_->setError(std::move(error));
  }
}

void NewClientWorkspaceModal::close() {
  if (!model_) {
    return;
  }
  // Compares the content, not the id, so Cancel closes only the modal showing this form and works
  // without an id having been set.
  if (const auto &shown = model_->overlays()->modal(); shown && shown->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
