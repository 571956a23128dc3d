#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/mailboxes/MailboxPage.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class AccountsStore;
class AppModel;

// The content of the "Archived accounts" modal: the workspace's removed accounts, each with
// the day it was removed and the day it goes for good, and for members a restore and a delete
// for good. The archive is loaded here into a holder of its own each time the modal opens; a
// restore reloads the store's live list too. Restores and deletes run to their end as the
// store's work after the modal has closed, touching nothing of the modal then.
class ArchivedAccountsModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr double width = 720;
  static constexpr int maxListHeight = 420;

  ArchivedAccountsModal(AccountsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~ArchivedAccountsModal() override;

  // Presents the modal with its title and description through the app's overlays.
  static void open(AccountsStore *store, AppModel *model);

  // The day an archived account goes for good, 30 days after `archivedAt`, as day, short
  // month and year in the user's locale and time zone; "-" when the date is missing or does
  // not read.
  static QString goneDate(const std::optional<QString> &archivedAt);
  // "Removed {day}. Goes for good {date}."
  static QString removalLine(const Mailbox &mailbox);

  Resource<MailboxPage> &page() const { return *page_; }
  const QSet<QString> &busy() const { return busy_; }
  // The archived accounts without "pool" ones, in the service's order.
  QList<Mailbox> rows() const;
  // What the modal shows now: the error, the placeholder, the empty state or the list.
  QWidget *shownState() const { return shown_; }

  // Loads the archive, every page of it.
  void load();
  void restore(const Mailbox &mailbox);
  void deleteForGood(const Mailbox &mailbox);

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool canEdit() const;
  void setBusy(const QString &id, bool busy);
  void removeRow(const QString &id);
  void showState();
  QWidget *makeRow(const Mailbox &mailbox, bool edit);

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  Resource<MailboxPage> *page_;
  QSet<QString> busy_;
  TaskHandle load_;
  bool started_ = false;
  QVBoxLayout *column_;
  QWidget *shown_ = nullptr;
};

} // namespace vto
