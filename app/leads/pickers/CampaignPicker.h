#pragma once

#include "leads/LeadAddOutcomes.h"

#include "models/campaigns/CampaignList.h"
#include "models/leads/LeadSearch.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AddResultView;
class AppModel;
class LeadsStore;
class StepSwap;
class VtoButton;
class VtoCheckbox;
class VtoField;
class VtoSelect;
class VtoTextField;

// The content of the "Add to campaign" modal: puts a target's leads into a campaign of the
// workspace, or into one it creates on the spot, showing the store's progress on its primary
// button, then what went in. The add runs as the leads store's work, so it ends even when the
// modal closes first; the picker then only follows it while it is still the modal on display.
class CampaignPicker final : public QWidget {
  Q_OBJECT

public:
  struct Result {
    QString campaignId;
    QString campaignName;
    CampaignAddSum sum;
  };
  // A campaign the picker would add to.
  struct Pick {
    QString id;
    QString name;
    friend bool operator==(const Pick &, const Pick &) = default;
  };

  CampaignPicker(LeadsStore *store, LeadTarget target, AppModel *model, QWidget *parent = nullptr);
  ~CampaignPicker() override;

  // The campaigns offered: every one held but the archived, in order.
  QList<CampaignSummary> campaigns() const;
  // The campaign list has a value, or has stopped loading without one.
  bool isLoaded() const;
  // The chosen campaign while it is offered (or the one this picker just made), else the first.
  std::optional<Pick> selected() const;
  // "result", "name", "pick" or "none".
  QString step() const;

  const LeadTarget &target() const { return target_; }
  std::optional<QString> choice() const { return choice_; }
  void setChoice(const QString &id);
  bool isCreating() const { return creating_; }
  bool isBusy() const { return busy_; }
  std::optional<QString> progress() const { return progress_; }
  std::optional<QString> error() const { return error_; }
  std::optional<QString> nameError() const { return nameError_; }
  const std::optional<Result> &result() const { return result_; }

  StepSwap *steps() const { return steps_; }
  QWidget *placeholder() const { return placeholder_; }
  // The controls of the step on show; null on the other steps.
  VtoSelect *campaignSelect() const { return select_; }
  VtoField *campaignBox() const { return campaignBox_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoTextField *nameField() const { return nameField_; }
  VtoCheckbox *skipOthersBox() const { return skipBox_; }
  AddResultView *resultView() const { return resultView_; }
  VtoButton *openCampaignButton() const { return openCampaign_; }
  VtoButton *doneButton() const { return done_; }
  // The footer's buttons; hidden ones stay.
  QWidget *footer() const { return footer_; }
  VtoButton *backButton() const { return back_; }
  VtoButton *newCampaignButton() const { return newCampaign_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *primaryButton() const { return primary_; }

  void loadCampaigns();
  void switchTo(bool creating);
  void submit();
  void openCampaign(const QString &id);

private:
  QWidget *buildPick();
  QWidget *buildName();
  QWidget *buildNone();
  QWidget *buildResult();
  QWidget *skipStack();
  void forgetStepControls();
  // Shows the step the state asks for, swapping only when the step changed.
  void refresh();
  void refreshSelect();
  void refreshFields();
  void refreshFooter();
  void setProgress(std::optional<QString> progress);
  bool onDisplay() const;
  void close();

  QPointer<LeadsStore> store_;
  LeadTarget target_;
  QPointer<AppModel> model_;
  std::optional<QString> choice_;
  bool creating_ = false;
  bool forward_ = true;
  QString name_;
  std::optional<QString> nameError_;
  bool skipOthers_ = true;
  bool busy_ = false;
  std::optional<QString> progress_;
  std::optional<QString> error_;
  std::optional<Result> result_;

  QWidget *placeholder_;
  StepSwap *steps_;
  VtoSelect *select_ = nullptr;
  VtoField *campaignBox_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoTextField *nameField_ = nullptr;
  VtoCheckbox *skipBox_ = nullptr;
  AddResultView *resultView_ = nullptr;
  VtoButton *openCampaign_ = nullptr;
  VtoButton *done_ = nullptr;
  QWidget *footer_;
  VtoButton *back_;
  VtoButton *newCampaign_;
  VtoButton *cancel_;
  VtoButton *primary_;
};

// Presents the "Add to campaign" modal for `target`, 420 wide; anyone may add.
void presentAddToCampaignPicker(LeadsStore *store, const LeadTarget &target, AppModel *model);

} // namespace vto
