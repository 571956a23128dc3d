#pragma once

#include "api/TaskHandle.h"
#include "models/campaigns/CampaignList.h"
#include "overlays/host/VtoMenuItem.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace vto {

class AppModel;
class CampaignListStore;
class VtoButton;
class VtoIconButton;
class VtoPills;
class VtoSelect;
class VtoTextField;

// The campaigns page: the workspace's campaigns with their progress and results, filtered by
// status pills, tags and a search, in a sortable table whose rows open the campaign; behind
// the archive toggle, the campaigns deleted in the last 30 days. The page holds no data: it
// shows the session's campaigns store and calls its actions. Row menus and "New campaign"
// need the member role.
class CampaignsPage final : public QWidget {
  Q_OBJECT

public:
  CampaignsPage(CampaignListStore *store, AppModel *model, QWidget *parent = nullptr);
  ~CampaignsPage() override;

  CampaignListStore *store() const { return store_; }
  // The signed-in user may change campaigns in the current workspace.
  bool canEdit() const;

  // Parts, for the shell's tests and ours.
  QString title() const;
  VtoIconButton *archiveToggle() const { return archiveToggle_; }
  VtoButton *newCampaignButton() const { return newCampaign_; }
  QWidget *toolbar() const { return toolbar_; }
  VtoPills *statusPills() const { return pills_; }
  VtoSelect *tagSelect() const { return tagSelect_; }
  VtoTextField *searchField() const { return search_; }
  VtoTable<CampaignSummary> *liveTable() const { return live_; }
  VtoTable<CampaignSummary> *archivedTable() const { return archived_; }
  // The ids of the live table's columns as they fit the window now.
  QStringList liveColumnIds() const;

  // A row's menu, as its "Actions" button opens it.
  QList<VtoMenuItem> liveMenu(const CampaignSummary &campaign);
  QList<VtoMenuItem> archivedMenu(const CampaignSummary &campaign);
  // What a click on a row does.
  void openLive(const CampaignSummary &campaign);
  void openArchived(const CampaignSummary &campaign);
  void copyLink(const CampaignSummary &campaign);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupToolbar();
  void setupTables();
  void connectStore();

  void showView();
  void showLive();
  void showTags();
  void showArchivedList();
  void fitColumns();
  void showLiveEmpty();
  void showArchivedEmpty();
  void showRoles();
  QWidget *actionsButton(std::function<QList<VtoMenuItem>()> items);

  QPointer<CampaignListStore> store_;
  QPointer<AppModel> model_;
  TaskHandle load_;

  QWidget *title_ = nullptr;
  QWidget *info_ = nullptr;
  VtoIconButton *archiveToggle_ = nullptr;
  VtoButton *newCampaign_ = nullptr;
  QWidget *toolbar_ = nullptr;
  VtoPills *pills_ = nullptr;
  VtoSelect *tagSelect_ = nullptr;
  VtoTextField *search_ = nullptr;
  QStackedLayout *views_ = nullptr;
  QWidget *liveView_ = nullptr;
  VtoTable<CampaignSummary> *live_ = nullptr;
  VtoTable<CampaignSummary> *archived_ = nullptr;
  QStringList fitted_;
  int liveEmpty_ = -1;
  int archivedEmpty_ = -1;
  std::optional<bool> editShown_;
};

} // namespace vto
