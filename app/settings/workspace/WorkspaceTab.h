#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoCard;
class VtoErrorState;
class VtoTextField;
class WorkspaceDetails;
struct Role;

// The Workspace tab: the open workspace's name, which admins and owners rename in place, and,
// when the service allows it, the entry that deletes the workspace after the user typed DELETE.
// While the workspace could not be loaded and nothing is held, the tab is the error state
// alone, whose retry reloads the store. The name field takes the loaded name once; later reloads
// leave what the user typed.
class WorkspaceTab final : public QWidget {
  Q_OBJECT

public:
  static constexpr int fieldWidth = 420;

  WorkspaceTab(SettingsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~WorkspaceTab() override;

  QString name() const;
  bool isSaving() const { return saving_; }
  bool isSeeded() const { return seeded_; }
  // The typed name, trimmed as renaming trims it, is not empty and is not the loaded name.
  bool canSave() const;
  void save();
  // What the role allows, in one line; "Read-only." for viewers, roles the app does not know
  // and none.
  static QString roleSummary(const std::optional<Role> &role);

  VtoTextField *nameField() const { return field_; }
  // None below the admin role.
  VtoButton *saveButton() const { return save_; }
  VtoCard *nameCard() const { return nameCard_; }
  WorkspaceDetails *details() const { return details_; }
  VtoCard *deleteCard() const { return deleteCard_; }
  VtoErrorState *errorState() const { return error_; }

private:
  void setupNameCard();
  void setupDeleteCard();
  bool mayEdit() const;
  void sync();
  void setSaving(bool saving);

  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  QWidget *cards_ = nullptr;
  VtoCard *nameCard_ = nullptr;
  WorkspaceDetails *details_ = nullptr;
  VtoCard *deleteCard_ = nullptr;
  VtoTextField *field_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoErrorState *error_ = nullptr;
  bool saving_ = false;
  bool seeded_ = false;
};

} // namespace vto
