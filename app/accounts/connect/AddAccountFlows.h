#pragma once

#include "accounts/connect/ConnectionForm.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AccountsStore;
class AppModel;
class ConnectionFields;
class FlowHead;
class VtoBanner;
class VtoButton;
class VtoTextField;
struct Mailbox;

// One inbox added by hand: its address and sender name over the sign-in fields, Cancel and
// the add button (also Return), off until the address has an "@" and the sign-in is complete.
// One request at a time; a failure keeps every typed value and says what to check; success
// replaces the add-account modal with the new account's page, while it is still the modal
// shown in the same workspace; that page's "Manage in Rampup" runs the flow's `rampup` hook.
class ConnectionAddFlow : public QWidget {
  Q_OBJECT

public:
  // The placeholder of the sender name.
  static const QString sampleName;

  bool canAdd() const;
  void add();

  const QString &address() const { return address_; }
  const ConnectionForm &form() const;
  std::optional<QString> problem() const { return problem_; }
  bool isSaving() const { return saving_; }

  FlowHead *head() const { return head_; }
  VtoTextField *addressField() const { return addressField_; }
  VtoTextField *nameField() const { return nameField_; }
  ConnectionFields *fields() const { return fields_; }
  VtoBanner *problemBanner() const { return banner_; }
  VtoButton *addButton() const { return add_; }
  VtoButton *cancelButton() const { return cancel_; }

protected:
  using RampupHook = std::function<void(const Mailbox &)>;

  ConnectionAddFlow(ConnectionForm::Kind kind, AccountsStore *store, AppModel *model,
                    std::function<void()> back, RampupHook rampup, QWidget *parent);

  // The typed address changed (it is already in `address()`).
  virtual void addressChanged() {}
  void setForm(const ConnectionForm &form);

private:
  void showState();
  void setProblem(std::optional<QString> problem);
  QString failureText() const;

  ConnectionForm::Kind kind_;
  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  RampupHook rampup_;
  QString address_;
  std::optional<QString> problem_;
  bool saving_ = false;
  FlowHead *head_;
  VtoBanner *banner_;
  VtoTextField *addressField_;
  VtoTextField *nameField_;
  ConnectionFields *fields_;
  VtoButton *cancel_;
  VtoButton *add_;
};

// A Microsoft 365 inbox through an app registration.
class MicrosoftFlow final : public ConnectionAddFlow {
  Q_OBJECT

public:
  MicrosoftFlow(AccountsStore *store, AppModel *model, std::function<void()> back,
                RampupHook rampup = {}, QWidget *parent = nullptr);
};

// An inbox at any provider over SMTP and IMAP, its user names and servers filled from the
// address as it is typed.
class SMTPFlow final : public ConnectionAddFlow {
  Q_OBJECT

public:
  SMTPFlow(AccountsStore *store, AppModel *model, std::function<void()> back,
           RampupHook rampup = {}, QWidget *parent = nullptr);

  // Fills `form` from a typed address: the user names from the whole address (unless one was
  // typed before any guess), the servers by the provider's published hosts or the domain's
  // "smtp."/"imap." (unless a host was typed before any guess). `guessed` turns true once it
  // filled the servers.
  static void guess(const QString &text, ConnectionForm &form, bool &guessed);
  bool guessed() const { return guessed_; }

protected:
  void addressChanged() override;

private:
  bool guessed_ = false;
};

} // namespace vto
