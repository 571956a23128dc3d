#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadsStore;
class VtoButton;
class VtoField;
class VtoTextField;

// The content of the "New list" modal: a name, Cancel and "Create list". It creates an empty
// list through the leads store; a failure stands under the field with the name kept, and
// success closes the modal with a toast whose "Open" shows the new list.
class NewListModal final : public QWidget {
  Q_OBJECT

public:
  NewListModal(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~NewListModal() override;

  VtoTextField *nameField() const { return field_; }
  VtoField *field() const { return box_; }
  VtoButton *createButton() const { return create_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }
  std::optional<QString> nameError() const;

  void create();

private:
  void setBusy(bool busy);
  // Closes this modal only, and only while it is the one on display.
  void close();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  VtoField *box_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *create_;
  bool busy_ = false;
  std::optional<QString> error_;
};

// Opens the new-list modal for the current workspace's leads store. Without a session it does
// nothing; below the member role (or without the store's session) it says so in a toast.
void presentNewListModal(AppModel *model);

} // namespace vto
