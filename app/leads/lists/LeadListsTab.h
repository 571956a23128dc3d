#pragma once

#include "models/leads/LeadList.h"
#include "overlays/host/VtoMenuItem.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class LeadsStore;
class VtoControl;

// The Lists tab of the leads page: the workspace's lead lists in one table, or, behind the
// switch under it, the lists deleted in the last 30 days. A row opens its list; its menu
// renames, deletes (with Undo), restores or deletes for good through the leads store. The menu
// and "New list" exist only for members and above; nothing says why when they are hidden. The
// tab holds no data: the view it shows and the lists live in the store.
class LeadListsTab final : public QWidget {
  Q_OBJECT

public:
  LeadListsTab(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~LeadListsTab() override;

  // The day an archived list goes for good: 30 days after `archivedAt`, read as an ISO 8601
  // time with or without a fraction of a second, as a local day and short month; "-" when
  // absent or unreadable.
  static QString goesForGood(const std::optional<QString> &archivedAt);
  // The "Updated" cell: the day of `updatedAt`, else of `createdAt` when `updatedAt` is absent;
  // "-" when the one chosen is unreadable.
  static QString updatedDay(const LeadList &list);
  // The table's columns for the live or the archived view.
  static QList<VtoColumn<LeadList>> columns(bool archived);
  // The rows of a page in a view: every archived one, or the live ones without `archivedAt`.
  static QList<LeadList> rowsOf(const LeadListPage &page, bool archived);

  // The rows shown now; none while the resource on show holds nothing.
  std::optional<QList<LeadList>> rows() const;
  // The role gate of the row menu and "New list".
  bool canEdit() const;
  // The view switch's text: "Archived", "Archived (3)" or "Back to lists".
  QString switchText() const;
  QList<VtoMenuItem> rowMenu(const LeadList &list);

  void open(const LeadList &list);
  void toggleArchived();
  // The error state's retry: the resource on show, again.
  void reload();
  // Loads each of the two resources that holds nothing and is not loading.
  void loadIfNeeded();

  VtoTable<LeadList> *table() const { return table_; }
  VtoControl *viewSwitch() const { return switch_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void connectStore();
  void showView();
  void showRows();
  void showEmpty();
  void showGate();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  VtoTable<LeadList> *table_;
  VtoControl *switch_;
  std::optional<bool> columnsArchived_;
  std::optional<bool> gateShown_;
  int emptyKind_ = -1;
};

} // namespace vto
