#pragma once

#include "accounts/connect/ConnectionForm.h"

#include <QWidget>

namespace vto {

class PasswordField;
class VtoCheckbox;
class VtoTextField;

// The fields of one hand-typed sign-in: the Microsoft app registration (tenant, client and its
// secret) or the SMTP and IMAP servers with their sign-in, by the form's kind. The form
// belongs to the caller: `formChanged` reports each edit; `setForm` reports nothing. Port
// fields keep numeric characters only, at most five, and no field says what is wrong: an
// incomplete form shows only through its owner's disabled button.
class ConnectionFields final : public QWidget {
  Q_OBJECT

public:
  // The placeholders of the address and the server fields.
  static const QString exampleAddress;
  static const QString exampleHost;

  explicit ConnectionFields(ConnectionForm form, QWidget *parent = nullptr);

  const ConnectionForm &form() const { return form_; }
  void setForm(const ConnectionForm &form);

  // The SMTP fields.
  VtoTextField *usernameField() const { return username_; }
  PasswordField *passwordField() const { return password_; }
  VtoTextField *smtpHostField() const { return smtpHost_; }
  VtoTextField *smtpPortField() const { return smtpPort_; }
  VtoCheckbox *smtpSecureBox() const { return smtpSecure_; }
  VtoTextField *imapHostField() const { return imapHost_; }
  VtoTextField *imapPortField() const { return imapPort_; }
  VtoCheckbox *imapSecureBox() const { return imapSecure_; }
  VtoCheckbox *sameLoginBox() const { return sameLogin_; }
  QWidget *imapLoginRow() const { return imapLogin_; }
  VtoTextField *imapUsernameField() const { return imapUsername_; }
  PasswordField *imapPasswordField() const { return imapPassword_; }
  // The Microsoft app fields.
  VtoTextField *tenantField() const { return tenant_; }
  VtoTextField *clientField() const { return client_; }
  PasswordField *secretField() const { return secret_; }

signals:
  void formChanged();

private:
  void buildMicrosoft();
  void buildSmtp();
  QWidget *serverGroup(const QString &caption, VtoTextField *&host, VtoTextField *&port,
                       VtoCheckbox *&secure, const QString &secureLabel);
  void portEdited(VtoTextField *field, QString ConnectionForm::*port, const QString &typed);
  void changed();
  void showForm();
  void showImapLogin(bool animate);

  ConnectionForm form_;
  VtoTextField *username_ = nullptr;
  PasswordField *password_ = nullptr;
  VtoTextField *smtpHost_ = nullptr;
  VtoTextField *smtpPort_ = nullptr;
  VtoCheckbox *smtpSecure_ = nullptr;
  VtoTextField *imapHost_ = nullptr;
  VtoTextField *imapPort_ = nullptr;
  VtoCheckbox *imapSecure_ = nullptr;
  VtoCheckbox *sameLogin_ = nullptr;
  QWidget *imapLogin_ = nullptr;
  VtoTextField *imapUsername_ = nullptr;
  PasswordField *imapPassword_ = nullptr;
  VtoTextField *tenant_ = nullptr;
  VtoTextField *client_ = nullptr;
  PasswordField *secret_ = nullptr;
};

} // namespace vto
