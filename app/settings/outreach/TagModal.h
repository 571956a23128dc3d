#pragma once

#include "models/tags/TagRow.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoField;
class VtoTextField;
class WorkspaceSession;

// The tag editor: a new tag's name and description, or an existing tag's. Names are kept in
// lower case and at most 40 characters, descriptions at most 200. A save ends with its toast,
// then `done` (the tab's reload) and the editor closing; a name already taken or another
// failure shows under the name and keeps the editor open.
class TagModal final : public QWidget {
  Q_OBJECT

public:
  using Done = std::function<QCoro::Task<>()>;

  static constexpr int nameLimit = 40;
  static constexpr int descriptionLimit = 200;

  TagModal(WorkspaceSession *session, SettingsStore *store, std::optional<TagRow> current,
           QString usedOn, Done done, AppModel *model, QWidget *parent = nullptr);
  ~TagModal() override;

  // Presents the editor through the app's overlays, its save button the default.
  static void present(WorkspaceSession *session, SettingsStore *store,
                      const std::optional<TagRow> &current, Done done, AppModel *model);

  QString label() const;
  QString description() const;
  const std::optional<QString> &error() const { return error_; }
  bool isSaving() const { return saving_; }
  void save();
  // The message under the name; none clears it.
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  // Closes the editor when it is still the modal on screen.
  void close();

  VtoTextField *nameField() const { return name_; }
  VtoTextField *descriptionField() const { return description_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }

private:
  void nameEdited();
  void descriptionEdited();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  std::optional<TagRow> current_;
  QString usedOn_;
  Done done_;
  QPointer<AppModel> model_;
  std::optional<QString> error_;
  bool saving_ = false;
  VtoTextField *name_ = nullptr;
  VtoTextField *description_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *cancel_ = nullptr;
};

} // namespace vto
