#pragma once

#include "models/inboxsetup/SetupProject.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class InboxSetupStore;
class VtoButton;
class VtoField;
class VtoTextField;

// The content of "Rename project": the name field, Cancel and Save. An unchanged name (after
// trimming) closes without a request; a refusal stays open with its message under the field;
// Cancel stays usable while a save runs, and the save still reaches the lists after the modal
// has gone. No toast of its own.
class RenameProjectModal final : public QWidget {
  Q_OBJECT

public:
  RenameProjectModal(InboxSetupStore *store, SetupProject project, AppModel *model,
                     QWidget *parent = nullptr);
  ~RenameProjectModal() override;

  // Presents the modal for `project`, Save as its Return key.
  static void open(InboxSetupStore *store, const SetupProject &project, AppModel *model);

  VtoTextField *nameField() const { return field_; }
  VtoField *nameBox() const { return box_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }

  void save();

private:
  void setError(std::optional<QString> error);
  void setBusy(bool busy);
  void close();

  QPointer<InboxSetupStore> store_;
  SetupProject project_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  VtoField *box_;
  VtoButton *cancel_;
  VtoButton *save_;
  bool busy_ = false;
};

} // namespace vto
