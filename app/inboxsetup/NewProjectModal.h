#pragma once

#include "models/inboxsetup/SetupProject.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class InboxSetupStore;
class ModeOption;
class StepSwap;
class VtoButton;
class VtoField;
class VtoTextField;

// Opens the new-project modal for a member or above of the store's session; anyone else (no
// session, a viewer, a role the app does not know) gets the error toast "Only members can
// create projects." and no modal.
void openNewProjectModal(InboxSetupStore *store, AppModel *model);

// The new-project modal in two steps: the kind of inboxes (two cards, "New inboxes" chosen at
// start), then the name. Both survive Back and Next. Create sends the trimmed name and the kind
// once at a time; on success the modal closes and the project opens, when its workspace is
// still the one shown. A refusal stays on the name step with the message under the field.
class NewProjectModal final : public QWidget {
  Q_OBJECT

public:
  NewProjectModal(InboxSetupStore *store, AppModel *model, QWidget *parent = nullptr);
  ~NewProjectModal() override;

  int step() const { return step_; }
  SetupMode mode() const { return mode_; }
  bool isBusy() const { return busy_; }
  // The current step's widgets; none on the other step.
  ModeOption *newOption() const { return newOption_; }
  ModeOption *existingOption() const { return existingOption_; }
  VtoTextField *nameField() const { return nameField_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoButton *primaryButton() const { return primary_; }
  VtoButton *backButton() const { return back_; }
  VtoButton *cancelButton() const { return cancel_; }

  void next();
  void back();
  void create();

private:
  QWidget *kindStep();
  QWidget *nameStep();
  void showStep(int step, bool forward);
  void setMode(SetupMode mode);
  void setNameError(std::optional<QString> error);
  void setBusy(bool busy);
  // Makes the step's primary button the one Return presses, while this modal shows.
  void bindReturn();
  bool isShown() const;
  void close();

  QPointer<InboxSetupStore> store_;
  QPointer<AppModel> model_;
  StepSwap *swap_;
  int step_ = 1;
  SetupMode mode_ = SetupMode::newInboxes;
  QString name_;
  std::optional<QString> nameError_;
  bool busy_ = false;
  ModeOption *newOption_ = nullptr;
  ModeOption *existingOption_ = nullptr;
  VtoTextField *nameField_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoButton *primary_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoButton *cancel_ = nullptr;
};

} // namespace vto
