#pragma once

#include "api/TaskHandle.h"
#include "models/campaigns/Campaign.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class VtoButton;
class VtoCheckbox;
class VtoField;
class VtoTextField;

// Presents "New subsequence" for the campaign.
void openNewSubsequenceModal(std::shared_ptr<CampaignStore> store, const Campaign &campaign,
                             AppModel *model);

// The content of the "New subsequence" modal: the name, the reply labels that start it, Cancel
// and "Create subsequence". A created subsequence closes the modal and opens, unless the user
// has gone to another workspace meanwhile.
class NewSubsequenceModal final : public QWidget {
  Q_OBJECT

public:
  NewSubsequenceModal(std::shared_ptr<CampaignStore> store, AppModel *model,
                      QWidget *parent = nullptr);
  ~NewSubsequenceModal() override;

  void create();
  void setTicked(const QString &key, bool ticked);
  const QSet<QString> &ticked() const { return labels_; }
  bool isSaving() const { return saving_; }

  VtoTextField *nameField() const { return name_; }
  VtoField *field() const { return box_; }
  VtoButton *createButton() const { return create_; }
  VtoButton *cancelButton() const { return cancel_; }
  QList<VtoCheckbox *> choices() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void renderChoices();
  void setSaving(bool saving);
  void close();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  QSet<QString> labels_;
  bool saving_ = false;
  TaskHandle loading_;

  VtoField *box_ = nullptr;
  VtoTextField *name_ = nullptr;
  QWidget *choiceBox_ = nullptr;
  QVBoxLayout *choiceLines_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *create_ = nullptr;
};

} // namespace vto
