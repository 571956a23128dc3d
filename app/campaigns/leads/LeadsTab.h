#pragma once

#include "campaigns/leads/LeadColumns.h"

#include "api/TaskHandle.h"
#include "overlays/host/VtoMenuItem.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vto {

class AppModel;
class CampaignStore;
class CompanyLogoAsks;
class TextBlock;
class VtoButton;
class VtoMenuButton;
class VtoSelect;
class VtoTextField;
struct Campaign;
struct CampaignLead;

// The Leads tab of an open campaign: the status filter with its counts, the search, the
// Archived view and "Add leads"; the bar of actions on the ticked leads; the leads table page by
// page with its row menus and its empty views. Everything it shows is the campaign's store's;
// it sends nothing itself, and holds no second change of leads back while one runs.
class LeadsTab final : public QWidget {
  Q_OBJECT

public:
  LeadsTab(std::shared_ptr<CampaignStore> store, const Campaign &campaign, AppModel *model,
           QWidget *parent = nullptr);
  ~LeadsTab() override;

  // The store's session is there and its role is at least member.
  bool canEdit() const;
  // The ids of the campaigns the move menu offers, and the menu's items.
  QList<VtoMenuItem> moveItems();
  // The row menu of a lead.
  QList<VtoMenuItem> rowMenu(const CampaignLead &lead);
  // A row's "Restore": the ticked set becomes that lead alone; when the restore fails, the set
  // ticked before comes back.
  void restoreRow(const CampaignLead &lead);
  void openAddLeads();

  // Parts, for tests.
  VtoSelect *statusSelect() const { return status_; }
  TextBlock *countLine() const { return count_; }
  VtoTextField *searchField() const { return search_; }
  VtoButton *archivedButton() const { return archived_; }
  VtoButton *addButton() const { return add_; }
  QWidget *bulkBar() const { return bulk_; }
  TextBlock *selectedLine() const { return selectedLine_; }
  VtoButton *restoreButton() const { return restore_; }
  VtoButton *pauseButton() const { return pause_; }
  VtoButton *resumeButton() const { return resume_; }
  VtoMenuButton *moveButton() const { return move_; }
  VtoButton *removeButton() const { return remove_; }
  VtoButton *selectAllButton() const { return selectAll_; }
  VtoButton *clearButton() const { return clear_; }
  VtoTable<CampaignLead> *table() const { return table_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  enum class EmptyKind { error, noMatch, archived, none };

  void setupToolbar();
  void setupBulkBar();
  void setupTable();
  void connectStore();
  void render();
  void renderToolbar();
  void renderBulkBar();
  void renderRows();
  void renderEmpty();
  // The logo hosts of the rows on screen without a picture yet.
  QSet<QString> hostsOnScreen() const;
  void watchScrolling();
  // Runs a change of leads to its end, whatever becomes of the tab.
  void runChange(std::function<QCoro::Task<>(CampaignStore &)> work);

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  QString campaignId_;
  std::shared_ptr<const Campaign> campaign_;
  std::shared_ptr<LeadColumns::State> state_;
  TaskHandle load_;
  std::unique_ptr<CompanyLogoAsks> logos_;
  QPointer<QObject> watched_;
  std::optional<EmptyKind> empty_;
  std::optional<bool> actionsShown_;
  // The rows the table holds, to tell a further page from a new first page.
  qsizetype shownRows_ = -1;
  QString shownFirst_;
  QString shownLast_;

  VtoSelect *status_ = nullptr;
  TextBlock *count_ = nullptr;
  VtoTextField *search_ = nullptr;
  VtoButton *archived_ = nullptr;
  VtoButton *add_ = nullptr;
  QWidget *bulk_ = nullptr;
  TextBlock *selectedLine_ = nullptr;
  VtoButton *restore_ = nullptr;
  VtoButton *pause_ = nullptr;
  VtoButton *resume_ = nullptr;
  VtoButton *moveLabel_ = nullptr;
  VtoMenuButton *move_ = nullptr;
  VtoButton *remove_ = nullptr;
  VtoButton *selectAll_ = nullptr;
  VtoButton *clear_ = nullptr;
  VtoTable<CampaignLead> *table_ = nullptr;
};

} // namespace vto
