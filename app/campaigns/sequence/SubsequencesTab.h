#pragma once

#include "api/TaskHandle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/Subsequence.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vto {

class AppModel;
class CampaignStore;
class VtoButton;
class VtoEmptyState;
class VtoErrorState;
struct ReplyLabelList;
template <typename Row> class VtoTable;

// The follow-up sequences that a labelled reply of the campaign's leads starts: a table of
// them, each row opening its subsequence as a campaign, and "New subsequence" for members.
// It loads once per store, when the list holds nothing yet.
class SubsequencesTab final : public QWidget {
  Q_OBJECT

public:
  SubsequencesTab(std::shared_ptr<CampaignStore> store, Campaign campaign, AppModel *model,
                  QWidget *parent = nullptr);
  ~SubsequencesTab() override;

  // The trigger line of a subsequence: "Starts when a reply is labelled " and its labels'
  // names (a key the labels do not list reads as its words, capitalised).
  static QString triggerLine(const Subsequence &subsequence, const ReplyLabelList *labels);
  static QString labelName(const QString &key, const ReplyLabelList *labels);

  VtoTable<Subsequence> *table() const { return table_; }
  VtoButton *newButton() const { return newButton_; }
  // What the table shows without rows: the error with its retry, or the empty state.
  VtoErrorState *errorView() const;
  VtoEmptyState *emptyView() const;
  void openNew();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void render();
  void loadIfEmpty();
  void reload();
  bool mayCreate() const;

  std::shared_ptr<CampaignStore> store_;
  Campaign campaign_;
  QPointer<AppModel> model_;
  TaskHandle loading_;
  VtoTable<Subsequence> *table_ = nullptr;
  VtoButton *newButton_ = nullptr;
  QPointer<VtoErrorState> errorView_;
  QPointer<VtoEmptyState> emptyView_;
};

} // namespace vto
