#pragma once

#include "accounts/connect/ConnectionForm.h"
#include "models/mailboxes/Mailbox.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AccountsStore;
class AppModel;
class ConnectionFields;
class VtoBanner;
class VtoButton;

// The content of "Reconnect": a failing hand-typed account's sign-in typed again, then checked
// by the service. "Save and check" (also Return) stays off until the form is complete and sends
// one request at a time; a failure keeps every typed value and shows the reason above the
// last check's error. Success closes the modal; the check's outcome comes through the store.
class ReconnectModal final : public QWidget {
  Q_OBJECT

public:
  ReconnectModal(AccountsStore *store, Mailbox mailbox, AppModel *model, QWidget *parent = nullptr);

  // The kind of form the mailbox's connection takes: the Microsoft app for "ms_graph_app",
  // else SMTP and IMAP.
  static ConnectionForm formFor(const Mailbox &mailbox);

  // Presents the modal for `mailbox`, 520 wide, titled "Reconnect" over its address, with
  // "Save and check" as its Return key.
  static ReconnectModal *open(AccountsStore *store, const Mailbox &mailbox, AppModel *model);

  const ConnectionForm &form() const;
  ConnectionFields *fields() const { return fields_; }
  VtoBanner *problemBanner() const { return problemBanner_; }
  VtoBanner *lastErrorBanner() const { return lastErrorBanner_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  std::optional<QString> problem() const { return problem_; }
  bool isSaving() const { return saving_; }

  void save();

private:
  void setSaving(bool saving);
  void setProblem(std::optional<QString> problem);
  void showState();
  void close();

  QPointer<AccountsStore> store_;
  Mailbox mailbox_;
  QPointer<AppModel> model_;
  ConnectionFields *fields_;
  VtoBanner *problemBanner_;
  VtoBanner *lastErrorBanner_ = nullptr;
  VtoButton *cancel_;
  VtoButton *save_;
  std::optional<QString> problem_;
  bool saving_ = false;
};

} // namespace vto
