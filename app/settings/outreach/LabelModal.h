#pragma once

#include "models/settings/ManagedLabel.h"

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
class VtoSegmented;
class VtoTextField;
class VtoToggle;
class WorkspaceSession;

// The reply label editor: a new label's name, sentiment, description and AI switch, or an
// existing label's. Built-in labels keep their name and sentiment; only their description and
// AI switch are sent. Names keep at most 40 characters, descriptions 300. A save ends with its
// toast, then `done` (the tab's reload) and the editor closing; a name already taken or another
// failure shows under the name and keeps the editor open.
class LabelModal final : public QWidget {
  Q_OBJECT

public:
  using Done = std::function<QCoro::Task<>()>;

  static constexpr int nameLimit = 40;
  static constexpr int descriptionLimit = 300;

  LabelModal(WorkspaceSession *session, SettingsStore *store, std::optional<ManagedLabel> current,
             Done done, AppModel *model, QWidget *parent = nullptr);
  ~LabelModal() override;

  // Presents the editor through the app's overlays, its save button the default.
  static void present(WorkspaceSession *session, SettingsStore *store,
                      const std::optional<ManagedLabel> &current, Done done, AppModel *model);

  bool isBuiltIn() const { return current_ && current_->builtIn; }
  QString name() const;
  const QString &sentiment() const { return sentiment_; }
  void setSentiment(const QString &sentiment);
  QString description() const;
  bool useWithAi() const;
  const std::optional<QString> &error() const { return error_; }
  bool isSaving() const { return saving_; }
  void save();
  // The message under the name; none clears it.
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  // Closes the editor when it is still the modal on screen.
  void close();

  VtoTextField *nameField() const { return name_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoField *sentimentBox() const { return sentimentBox_; }
  // None for a built-in label.
  VtoSegmented *sentimentChoice() const { return choice_; }
  VtoTextField *descriptionField() const { return description_; }
  VtoToggle *aiToggle() const { return ai_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  std::optional<ManagedLabel> current_;
  Done done_;
  QPointer<AppModel> model_;
  QString sentiment_;
  std::optional<QString> error_;
  bool saving_ = false;
  VtoTextField *name_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoField *sentimentBox_ = nullptr;
  VtoSegmented *choice_ = nullptr;
  VtoTextField *description_ = nullptr;
  VtoToggle *ai_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *cancel_ = nullptr;
};

} // namespace vto
