#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoTextField;

// The content of the modal that deletes the open workspace: a warning, a field where the user
// types DELETE, and Cancel and "Delete workspace". The deletion starts only while the field
// holds exactly "DELETE", one at a time; it runs as the store's work, so it ends even when the
// modal is gone, and the modal closes only when it succeeded.
class DeleteWorkspaceModal final : public QWidget {
  Q_OBJECT

public:
  DeleteWorkspaceModal(SettingsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~DeleteWorkspaceModal() override;

  // Presents the modal through the app's overlays, "Delete workspace" as its Return key.
  static void present(SettingsStore *store, AppModel *model);

  QString typed() const;
  bool isBusy() const { return busy_; }
  VtoTextField *field() const { return field_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *deleteButton() const { return delete_; }

  void confirm();

private:
  void setBusy(bool busy);
  void sync();
  void close();

  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *delete_;
  bool busy_ = false;
};

} // namespace vto
