#pragma once

#include "session/User.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vto {

class AppModel;
class VtoButton;
class VtoTextField;

// The content of the modal that deletes several workspaces at once after the user typed
// DELETE: one line per workspace, a warning, the field, and Cancel and the delete button. The
// list is fixed when the modal is presented. A run deletes through the app model one after the
// other, reports the successes and the failures in separate toasts, then tells the card
// (`done`) and closes, whatever the outcome; Cancel only closes.
class DeleteWorkspacesModal final : public QWidget {
  Q_OBJECT

public:
  DeleteWorkspacesModal(QList<WorkspaceSummary> list, std::function<void()> done, AppModel *model,
                        QWidget *parent = nullptr);
  ~DeleteWorkspacesModal() override;

  // Presents the modal for `list` (at least one workspace) through the app's overlays, the
  // delete button as its Return key.
  static void present(QList<WorkspaceSummary> list, std::function<void()> done, AppModel *model);
  static QString title(const QList<WorkspaceSummary> &list);
  static QString description(const QList<WorkspaceSummary> &list);
  static QString warning(const QList<WorkspaceSummary> &list);

  const QList<WorkspaceSummary> &list() const { return list_; }
  QString typed() const;
  bool isBusy() const { return busy_; }
  VtoTextField *field() const { return field_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *deleteButton() const { return delete_; }

  void run();

private:
  static QCoro::Task<> runDeletion(QPointer<AppModel> model, QList<WorkspaceSummary> list,
                                   QPointer<DeleteWorkspacesModal> modal,
                                   std::function<void()> done);
  void setBusy(bool busy);
  void sync();
  void close();

  QList<WorkspaceSummary> list_;
  std::function<void()> done_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  VtoButton *cancel_;
  VtoButton *delete_;
  bool busy_ = false;
};

} // namespace vto
