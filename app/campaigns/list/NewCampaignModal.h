#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class VtoButton;
class VtoField;
class VtoTextField;

// Opens the "New campaign" modal when the user may create campaigns (a workspace is open and
// the role is member or above); otherwise shows "Only members can create campaigns.".
void openNewCampaignModal(AppModel *model);

// The content of the "New campaign" modal: the name field and Cancel and Create campaign. A
// created campaign closes the modal, is named in a toast and opens on its own screen.
class NewCampaignModal final : public QWidget {
  Q_OBJECT

public:
  explicit NewCampaignModal(AppModel *model, QWidget *parent = nullptr);
  ~NewCampaignModal() override;

  VtoTextField *nameField() const { return field_; }
  VtoField *field() const { return box_; }
  VtoButton *createButton() const { return create_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isSaving() const { return saving_; }

  void create();

private:
  void setSaving(bool saving);
  void close();

  QPointer<AppModel> model_;
  VtoField *box_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *create_;
  bool saving_ = false;
};

} // namespace vto
