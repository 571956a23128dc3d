#pragma once

#include "campaigns/DraftStep.h"

#include "api/TaskHandle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/TestEmail.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoSelect;
class VtoTextField;

// Sends one variant of a step, as it stood when the modal opened, to a typed address from one
// of the campaign's sender inboxes, and shows what became of it. The modal owns the wait for
// the outcome: closing it stops the status requests.
class TestEmailModal final : public QWidget {
  Q_OBJECT

public:
  TestEmailModal(std::shared_ptr<CampaignStore> store, AppModel *model, Campaign campaign, int step,
                 DraftVariant variant, std::optional<CampaignLead> lead, QWidget *parent = nullptr);
  ~TestEmailModal() override;

  // "Step N, variant X, rendered for …. Test emails copy nobody."
  static QString description(int step, const QString &label,
                             const std::optional<CampaignLead> &lead);

  void send();
  bool isSending() const { return sending_; }
  std::optional<QString> chosenSender() const;
  void setMailboxId(const QString &id);
  const std::optional<TestEmail> &result() const { return result_; }
  const std::optional<QString> &error() const { return error_; }

  VtoTextField *toField() const { return to_; }
  VtoSelect *fromSelect() const { return from_; }
  VtoButton *sendButton() const { return sendButton_; }
  VtoButton *closeButton() const { return close_; }
  VtoBanner *banner() const { return banner_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void render();
  void close();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  Campaign campaign_;
  int step_;
  DraftVariant variant_;
  std::optional<CampaignLead> lead_;
  std::optional<QString> mailboxId_;
  bool sending_ = false;
  std::optional<TestEmail> result_;
  std::optional<QString> error_;
  TaskHandle sendTask_;

  VtoTextField *to_ = nullptr;
  VtoField *fromBox_ = nullptr;
  VtoSelect *from_ = nullptr;
  VtoBanner *banner_ = nullptr;
  QWidget *warnings_ = nullptr;
  QVBoxLayout *warningLines_ = nullptr;
  VtoButton *close_ = nullptr;
  VtoButton *sendButton_ = nullptr;
};

} // namespace vto
