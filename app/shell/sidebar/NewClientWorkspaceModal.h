#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vto {

class AppModel;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoTextField;
class WorkspaceSession;

// Shows the "New client workspace" modal over the window.
void openNewClientWorkspaceModal(AppModel *model);

// The form with which a platform administrator makes a workspace for a client company and has
// the client invited as its owner: company, the client's name and e-mail, Cancel and "Create and
// send invite". A created workspace refreshes the signed-in session, is announced in a toast,
// closes the modal and opens. A failed creation keeps what was typed under a danger banner.
//
// The creation outlives the form (Escape and the backdrop close the modal while it runs): it
// touches the form only while the form exists, and closes only the modal it was started from.
class NewClientWorkspaceModal final : public QWidget {
  Q_OBJECT

public:
  explicit NewClientWorkspaceModal(AppModel *model, QWidget *parent = nullptr);
  ~NewClientWorkspaceModal() override;

  VtoTextField *companyField() const { return company_; }
  VtoTextField *nameField() const { return name_; }
  VtoTextField *emailField() const { return email_; }
  VtoField *companyBox() const { return companyBox_; }
  VtoField *emailBox() const { return emailBox_; }
  VtoBanner *banner() const { return banner_; }
  VtoButton *createButton() const { return create_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }
  std::optional<QString> companyError() const { return companyError_; }
  std::optional<QString> emailError() const { return emailError_; }
  std::optional<QString> problem() const { return problem_; }

  // The modal this form is the content of; its creation closes only that one.
  void setModalId(QUuid id) { modalId_ = id; }

  // The messages a cleaned company and e-mail address get; none when they pass.
  static std::optional<QString> companyMessage(const QString &company);
  static std::optional<QString> emailMessage(const QString &email);

  // Checks the form and, when it passes, sends the creation. Ignored while one runs.
  void create();

private:
  void setBusy(bool busy);
  void setProblem(std::optional<QString> problem);
  void setCompanyError(std::optional<QString> error);
  void setEmailError(std::optional<QString> error);
  void close();
  static QCoro::Task<> runCreation(QPointer<NewClientWorkspaceModal> form, QPointer<AppModel> model,
                                   std::shared_ptr<WorkspaceSession> session, QUuid modalId,
                                   QString company, QString name, QString email);

  QPointer<AppModel> model_;
  VtoBanner *banner_;
  VtoField *companyBox_;
  VtoTextField *company_;
  VtoTextField *name_;
  VtoField *emailBox_;
  VtoTextField *email_;
  VtoButton *cancel_;
  VtoButton *create_;
  std::optional<QString> companyError_;
  std::optional<QString> emailError_;
  std::optional<QString> problem_;
  bool busy_ = false;
  QUuid modalId_;
};

} // namespace vto
