#pragma once

#include "models/campaigns/CampaignList.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class CampaignListStore;
class VtoButton;
class VtoField;
class VtoTextField;

// The content of the "Rename campaign" modal: the name field and Cancel and Rename. An empty
// name is refused under the field, an unchanged one closes without a request, and a failed
// rename stays open with the typed name and the reason under the field.
class RenameCampaignModal final : public QWidget {
  Q_OBJECT

public:
  RenameCampaignModal(CampaignSummary campaign, CampaignListStore *store, AppModel *model,
                      QWidget *parent = nullptr);
  ~RenameCampaignModal() override;

  // Presents the modal for `campaign` through the app's overlays, Rename as its Return key.
  static void open(const CampaignSummary &campaign, CampaignListStore *store, AppModel *model);

  VtoTextField *nameField() const { return field_; }
  VtoField *field() const { return box_; }
  VtoButton *renameButton() const { return rename_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isSaving() const { return saving_; }

  void save();

private:
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  void close();

  CampaignSummary campaign_;
  QPointer<CampaignListStore> store_;
  QPointer<AppModel> model_;
  VtoField *box_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *rename_;
  bool saving_ = false;
};

} // namespace vto
