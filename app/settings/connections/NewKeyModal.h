#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class SelectableText;
class VtoButton;
class VtoField;
class VtoSegmented;
class VtoTextField;
class WorkspaceSession;

// Makes an API key: its name and role, then the key itself, shown once with a warning and a
// copy button. The key lives only in this widget: it is copied as a secret (clipboard managers
// keep no history of it), never logged, and goes when the modal closes.
class NewKeyModal final : public QWidget {
  Q_OBJECT

public:
  using Done = std::function<QCoro::Task<>()>;

  static constexpr int width = 420;
  static constexpr int nameLimit = 60;

  NewKeyModal(WorkspaceSession *session, bool isOwner, Done done, AppModel *model,
              QWidget *parent = nullptr);
  ~NewKeyModal() override;

  static NewKeyModal *present(WorkspaceSession *session, bool isOwner, Done done, AppModel *model);

  // The roles offered, in order.
  static QStringList roles(bool isOwner);
  static QString roleHelp(const QString &role);

  void make();
  void copyKey();
  // Closes the modal when it is still the one on screen.
  void close();

  QString name() const;
  const QString &role() const { return role_; }
  const std::optional<QString> &error() const { return error_; }
  bool isSaving() const { return saving_; }
  bool hasKey() const { return token_.has_value(); }

  VtoTextField *nameField() const { return name_; }
  VtoField *nameBox() const { return nameBox_; }
  VtoField *roleBox() const { return roleBox_; }
  VtoSegmented *rolePicker() const { return rolePicker_; }
  VtoButton *makeButton() const { return make_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *copyButton() const { return copy_; }
  VtoButton *doneButton() const { return doneButton_; }
  SelectableText *keyText() const { return keyText_; }

private:
  void setError(std::optional<QString> error);
  void setSaving(bool saving);
  void showKey(const QString &token);

  QPointer<WorkspaceSession> session_;
  bool isOwner_;
  Done done_;
  QPointer<AppModel> model_;
  QString role_ = QStringLiteral("member");
  std::optional<QString> error_;
  bool saving_ = false;
  std::optional<QString> token_;

  QWidget *form_ = nullptr;
  QWidget *made_ = nullptr;
  VtoTextField *name_ = nullptr;
  VtoField *nameBox_ = nullptr;
  VtoField *roleBox_ = nullptr;
  VtoSegmented *rolePicker_ = nullptr;
  VtoButton *make_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *copy_ = nullptr;
  VtoButton *doneButton_ = nullptr;
  SelectableText *keyText_ = nullptr;
};

} // namespace vto
