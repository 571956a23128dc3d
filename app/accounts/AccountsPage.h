#pragma once

#include "api/TaskHandle.h"
#include "models/mailboxes/Mailbox.h"
#include "overlays/host/VtoMenuItem.h"
#include "tables/table/VtoTable.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace vto {

class AccountSelectionKeys;
class AccountsSelectionBar;
class AccountsStore;
class AppModel;
class CapacityStrip;
class SelectBox;
class VtoButton;
class VtoIconButton;
class VtoSelect;
class VtoTextField;

// The accounts page: every mailbox of the workspace with the capacity strip over it, status,
// provider and search filters, and a table whose rows pause, resume or test an account and
// open it. The page holds no data: it shows the session's accounts store and calls its
// actions. Its header buttons (the archive and "Add account") are made here and framed by the
// shell; row actions need the member role.
class AccountsPage final : public QWidget {
  Q_OBJECT

public:
  AccountsPage(AccountsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~AccountsPage() override;

  // The status filter's keys and labels, in the order shown.
  static const QList<std::pair<QString, QString>> &statusFilters();
  static const QList<std::pair<QString, QString>> &providerFilters();

  AccountsStore *store() const { return store_; }
  // The signed-in user may change accounts in the current workspace.
  bool canEdit() const;

  // The header's buttons, for the frame to take over.
  QWidget *headerActions() const { return actions_; }
  VtoIconButton *archiveButton() const { return archive_; }
  VtoButton *addButton() const { return add_; }
  CapacityStrip *strip() const { return strip_; }
  QWidget *filterRow() const { return filters_; }
  VtoSelect *statusSelect() const { return statusSelect_; }
  VtoSelect *providerSelect() const { return providerSelect_; }
  VtoTextField *searchField() const { return search_; }
  VtoTable<Mailbox> *table() const { return table_; }
  AccountsSelectionBar *selectionBar() const { return bar_; }
  // The select-all box over the pick column, while the table shows its header.
  SelectBox *selectAllBox() const;
  AccountSelectionKeys *keys() const { return keys_; }

  // A row's menu, as its "Actions" button opens it.
  QList<VtoMenuItem> rowMenu(const Mailbox &mailbox);
  // The items of the two filters as they open now.
  QList<VtoMenuItem> statusItems();
  QList<VtoMenuItem> providerItems();
  // What a click on a row does: the account in a modal.
  void openAccount(const Mailbox &mailbox);
  void openArchive();
  void addAccount();
  void openInRampup(const Mailbox &mailbox);
  // What "Open in Rampup" does besides showing the ramp-up page; the shell, which knows that
  // page, gives it.
  void setRampupHook(std::function<void(const Mailbox &)> hook) { rampupHook_ = std::move(hook); }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupHeader();
  void setupFilters();
  void setupTable();
  void connectStore();

  void showAll();
  void showFilters();
  void showEmpty();
  void showRoles();
  void showSelection();
  void showBar(bool shown);
  void pickAll();
  QWidget *rowActions(const Mailbox &mailbox);
  // Runs a store action on a copy of the row as it was drawn.
  void act(std::function<QCoro::Task<>(AccountsStore *, CancelToken)> work);

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  TaskHandle load_;

  QPointer<QWidget> actions_;
  VtoIconButton *archive_ = nullptr;
  VtoButton *add_ = nullptr;
  CapacityStrip *strip_ = nullptr;
  QWidget *filters_ = nullptr;
  VtoSelect *statusSelect_ = nullptr;
  VtoTextField *search_ = nullptr;
  VtoSelect *providerSelect_ = nullptr;
  VtoTable<Mailbox> *table_ = nullptr;
  AccountsSelectionBar *bar_ = nullptr;
  QPointer<SelectBox> selectAll_;
  AccountSelectionKeys *keys_ = nullptr;
  std::optional<QSet<QString>> pickShown_;
  // Whether every row in view was ticked at the last showing: what the header box's click
  // answers.
  bool allPicked_ = false;
  std::optional<bool> barShown_;
  int emptyShown_ = -1;
  std::optional<bool> editShown_;
  std::function<void(const Mailbox &)> rampupHook_;
};

} // namespace vto
