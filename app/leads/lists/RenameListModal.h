#pragma once

#include "models/leads/LeadList.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadsStore;
class VtoButton;
class VtoField;
class VtoTextField;

// The content of the "Rename list" modal: the name field, Cancel and Save. A blank or unchanged
// name closes without a request; a refused rename stays open with the typed name while the
// store's toast says why. Save runs once at a time.
class RenameListModal final : public QWidget {
  Q_OBJECT

public:
  RenameListModal(LeadList list, LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~RenameListModal() override;

  // Presents the modal for `list` through the app's overlays, Save as its Return key.
  static void open(const LeadList &list, LeadsStore *store, AppModel *model);

  VtoTextField *nameField() const { return field_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }

  void save();

private:
  void setBusy(bool busy);
  // Closes this modal only, and only while it is the one on display.
  void close();

  LeadList list_;
  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *save_;
  bool busy_ = false;
};

} // namespace vto
