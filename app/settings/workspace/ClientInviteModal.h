#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class SettingsStore;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoTextField;
class WorkspaceSession;

// The invite form of the Client invites tab: the client's name and e-mail address, "Send me a
// test" (the invitation e-mail goes to the signed-in user) and "Send invite". The address is
// sent trimmed and in lower case once it has the shape of one; a failed request shows in a
// banner at the top and keeps what was typed. One request runs at a time; the form closes
// only after an invitation was sent and the tab's list has reloaded.
class ClientInviteModal final : public QWidget {
  Q_OBJECT

public:
  // Run after an invitation was sent: the tab's reload.
  using Done = std::function<QCoro::Task<>()>;

  // The example address of the placeholder and of the message for a malformed one.
  static constexpr const char *exampleEmail = "jordan@company.com";

  ClientInviteModal(WorkspaceSession *session, SettingsStore *store, Done done, AppModel *model,
                    QWidget *parent = nullptr);
  ~ClientInviteModal() override;

  // Presents the form through the app's overlays, "Send invite" its Return key.
  static void present(WorkspaceSession *session, SettingsStore *store, Done done, AppModel *model);
  // Trimmed of white space and line breaks at both ends, then lower-cased.
  static QString normalisedEmail(const QString &typed);
  // Something, "@", something, a dot and something, without white space or a second "@".
  static bool isEmailShaped(const QString &address);

  const std::optional<QString> &error() const { return error_; }
  const std::optional<QString> &problem() const { return problem_; }
  // "test" or "send" while that request runs.
  const std::optional<QString> &busy() const { return busy_; }
  // Sends a test to the signed-in user, or the invitation itself.
  void submit(bool test);

  VtoBanner *problemBanner() const { return banner_; }
  VtoTextField *nameField() const { return name_; }
  VtoTextField *emailField() const { return email_; }
  VtoField *emailBox() const { return emailBox_; }
  VtoButton *testButton() const { return test_; }
  VtoButton *sendButton() const { return send_; }

private:
  void setError(std::optional<QString> error);
  void setProblem(std::optional<QString> problem);
  void setBusy(std::optional<QString> busy);
  void close();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  Done done_;
  QPointer<AppModel> model_;
  std::optional<QString> error_;
  std::optional<QString> problem_;
  std::optional<QString> busy_;
  VtoBanner *banner_;
  VtoTextField *name_;
  VtoTextField *email_;
  VtoField *emailBox_;
  VtoButton *test_;
  VtoButton *send_;
};

} // namespace vto
