#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class VtoButton;
struct Campaign;
struct CampaignLead;
struct LeadDetail;

// One lead of an open campaign in a modal: its status and the actions on it, where it stands in
// the sequence, the variables it carries into the e-mails, and its history, which is loaded when
// the drawer shows. The rest is the row it was opened with. While a change of leads runs, its
// action buttons are disabled.
class LeadDrawer final : public QWidget {
  Q_OBJECT

public:
  LeadDrawer(std::shared_ptr<CampaignStore> store, const Campaign &campaign, CampaignLead lead,
             AppModel *model, QWidget *parent = nullptr);
  ~LeadDrawer() override;

  // Shows the drawer over the app: the lead's e-mail as its title, its name, title and company
  // under it.
  static void present(const std::shared_ptr<CampaignStore> &store, const Campaign &campaign,
                      const CampaignLead &lead, AppModel *model);
  // The line under the title; none when the lead has no name, title or company.
  static std::optional<QString> description(const CampaignLead &lead);
  // The seven facts, label and value, in order.
  static QList<std::pair<QString, QString>> facts(const CampaignLead &lead, qint64 steps);
  // The variables, label and value: the four fixed ones, then the other keys of `data` in code
  // point order.
  static QList<std::pair<QString, QString>> variables(const CampaignLead &lead);

  // Parts, for tests.
  VtoButton *conversationButton() const { return conversation_; }
  VtoButton *pauseButton() const { return pause_; }
  VtoButton *resumeButton() const { return resume_; }
  VtoButton *removeButton() const { return remove_; }
  QWidget *activityBlock() const { return activity_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader(QVBoxLayout *column);
  void setupFacts(QVBoxLayout *column, qint64 steps);
  void renderActivity();
  void dismiss();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  std::unique_ptr<CampaignLead> lead_;
  std::unique_ptr<LeadDetail> detail_;
  std::optional<APIError> error_;
  TaskHandle load_;
  bool loadStarted_ = false;

  VtoButton *conversation_ = nullptr;
  VtoButton *pause_ = nullptr;
  VtoButton *resume_ = nullptr;
  VtoButton *remove_ = nullptr;
  QWidget *activity_ = nullptr;
  QVBoxLayout *activityLayout_ = nullptr;
};

} // namespace vto
