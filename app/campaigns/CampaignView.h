#pragma once

#include "campaigns/CampaignTab.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class SubsequencesIcon;
class VtoButton;
class VtoIconButton;
class VtoMenuButton;
class VtoPills;
struct Campaign;
struct VtoMenuItem;

namespace campaignview {
class TitleButton;
class RenameField;
class ParentLink;
class StatusWord;
} // namespace campaignview

// The screen of one open campaign: a header (back, the title renamed in place, the parent
// link of a subsequence, the status, the primary action and the More menu), the tab bar, and
// the body: the selected tab's view, or the campaign's loading or error state. It shares its
// store with the session's cache, so a store it shows outlives its eviction. The store does
// every change; the view offers what the user may do and moves the router after it.
class CampaignView final : public QWidget {
  Q_OBJECT

public:
  CampaignView(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent = nullptr);
  ~CampaignView() override;

  const std::shared_ptr<CampaignStore> &store() const { return store_; }

  // The title is being edited in place.
  bool isRenaming() const { return renaming_; }
  // The store's session is there and its role is at least member.
  bool mayEdit() const;

  // Parts, for tests and the window's focus chain.
  VtoIconButton *backButton() const { return back_; }
  QWidget *titleButton() const;
  QWidget *renameField() const;
  QWidget *parentLink() const;
  QWidget *statusWord() const;
  VtoButton *primaryButton() const { return primary_; }
  VtoMenuButton *moreButton() const { return more_; }
  VtoPills *tabPills() const { return pills_; }
  SubsequencesIcon *subsequencesButton() const { return subsequences_; }
  QWidget *body() const { return body_; }

  // The moves of the header, as its controls run them.
  void goBack();
  void startRename();
  void copyLink();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupTabBar();
  void renderHeader();
  void renderTabs();
  void renderBody();
  void commitRename();
  void cancelRename();
  void runPrimary();
  QList<VtoMenuItem> moreItems();

  enum class BodyKind { loading, error, tab };

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  // What the body was last built for.
  bool bodyBuilt_ = false;
  BodyKind bodyKind_ = BodyKind::loading;
  CampaignTab bodyTab_ = CampaignTab::sequence;
  bool renaming_ = false;
  TaskHandle firstLoad_;

  QVBoxLayout *layout_ = nullptr;
  QHBoxLayout *titleRow_ = nullptr;
  VtoIconButton *back_ = nullptr;
  QWidget *titleSkeleton_ = nullptr;
  campaignview::TitleButton *title_ = nullptr;
  campaignview::RenameField *rename_ = nullptr;
  campaignview::ParentLink *parent_ = nullptr;
  QWidget *actions_ = nullptr;
  campaignview::StatusWord *status_ = nullptr;
  VtoButton *primary_ = nullptr;
  VtoMenuButton *more_ = nullptr;
  VtoPills *pills_ = nullptr;
  SubsequencesIcon *subsequences_ = nullptr;
  QWidget *body_ = nullptr;
};

} // namespace vto
