#pragma once

#include "settings/migration/MigrationViews.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/migration/MigrationBody.h"
#include "models/tags/TagRow.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace vto {

class APIError;
class ConfirmStep;
class MigrationIcon;
class MoveOutPanel;
class Router;
class TransferWire;
class TextBlock;
class VtoButton;
class VtoField;
class VtoSelect;
class VtoTextField;
class WorkspaceSession;

// The sending side of a migration: which inboxes leave (a tag, or inboxes picked beforehand on
// the accounts page), the receiving workspace's ID and transfer code (usually pasted together),
// a check of the pair that runs by itself a moment after the inputs are complete, the preview
// of what would move, and the e-mailed confirmation code that hands over to `ConfirmStep`.
// Every request goes through the session; the flow owns no store.
class MoveOutFlow final : public QWidget {
  Q_OBJECT

public:
  using Sent = MoveOutSent;

  // The inboxes picked elsewhere, read and cleared through the host (the router's pick).
  struct Ids {
    std::function<std::optional<QStringList>()> get;
    std::function<void(std::optional<QStringList>)> set;
  };

  // The router's migration pick as the flow's ids; empty once the router is gone.
  static Ids routerPick(Router *router);

  // `ws`: the current workspace, for the "from" chip; `started` is handed to the confirmation
  // step, which calls it with the run id of the move it started. The host tells the flow of a
  // change of the ids through `idsChanged()`.
  MoveOutFlow(WorkspaceSession *session, std::optional<WorkspaceDetail> ws, Ids ids,
              std::function<void(const QString &)> started, QWidget *parent = nullptr);
  ~MoveOutFlow() override;

  // The host's pick changed: another choice of inboxes counts as an input change.
  void idsChanged();
  // The current workspace loaded or changed after the flow was made.
  void setWorkspace(std::optional<WorkspaceDetail> ws);

  // The wait between the last input change and the check.
  static constexpr std::chrono::milliseconds checkDelay{250};

  const Resource<TagRowList> &tags() const { return *tags_; }
  const std::optional<QString> &tag() const { return tag_; }
  const QString &target() const { return target_; }
  const QString &code() const { return code_; }
  const std::optional<MigrationPreview> &preview() const { return preview_; }
  const std::optional<QString> &error() const { return error_; }
  bool retryable() const { return retryable_; }
  bool confirming() const { return confirming_; }
  bool asking() const { return asking_; }
  const std::optional<Sent> &sent() const { return sent_; }
  std::optional<QStringList> ids() const;
  bool hasSelection() const;
  std::optional<MigrationBody> currentBody() const;

  // The user's actions.
  void useTag();
  void pickTag(const QString &label);
  void setTarget(const QString &text);
  void setCode(const QString &text);
  void retry();
  void move();
  // Records a code the service e-mailed for `body`.
  void applySent(const MigrationConfirm &confirm, const MigrationBody &body);

  // The status line as it reads now, and the pieces tests drive.
  QString statusText() const;
  VtoTextField *targetField() const { return targetEdit_; }
  VtoTextField *codeField() const { return codeEdit_; }
  VtoSelect *tagSelect() const { return tagSelect_; }
  VtoButton *useTagButton() const { return useTag_; }
  VtoButton *retryButton() const { return retry_; }
  // Present while the preview panel shows its details.
  VtoButton *moveButton() const;
  QWidget *panel() const;
  ConfirmStep *confirmStep() const;

signals:
  void changed();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupInputs(QVBoxLayout *column);
  void setupStatus(QVBoxLayout *column);
  void loadTags();
  void takeTyped(const QString &text, QString &value, QString (*normalize)(QStringView));
  // Ends every input change: no preview, no error, out of the confirmation.
  void resetAfterInput();
  // Starts the delayed check when the request the inputs describe changed.
  void rekeyCheck(bool force);
  QCoro::Task<> check(CancelToken cancel);
  void askForCode(MigrationBody body);
  void failWith(const std::optional<QString> &message, bool retryable);
  void sync();
  void syncInputs();
  void syncTagSelect();
  void syncStatus();
  void syncPanel();
  TransferWire *makeWire(const MigrationPreview &preview) const;
  void hold(TaskHandle task);

  QPointer<WorkspaceSession> session_;
  std::optional<WorkspaceDetail> ws_;
  Ids ids_;
  std::function<void(const QString &)> started_;

  Resource<TagRowList> *tags_;
  std::optional<QString> tag_;
  QString target_;
  QString code_;
  std::optional<MigrationPreview> preview_;
  std::optional<QString> error_;
  bool retryable_ = false;
  bool confirming_ = false;
  bool asking_ = false;
  std::optional<Sent> sent_;

  // The ids the inputs last saw, to tell the host's change of them.
  std::optional<QStringList> seenIds_;
  std::optional<MigrationBody> checkKey_;
  TaskHandle checkTask_;
  TaskHandle tagsTask_;
  // "Try again", the code e-mail and the confirmation step's start and resend: not tied to the
  // inputs, ended only with the flow.
  std::vector<TaskHandle> loose_;

  VtoField *inboxesBox_ = nullptr;
  TextBlock *inboxesText_ = nullptr;
  VtoButton *useTag_ = nullptr;
  VtoField *tagBox_ = nullptr;
  VtoSelect *tagSelect_ = nullptr;
  VtoTextField *targetEdit_ = nullptr;
  VtoTextField *codeEdit_ = nullptr;
  MigrationIcon *statusIcon_ = nullptr;
  TextBlock *statusLine_ = nullptr;
  VtoButton *retry_ = nullptr;
  MoveOutPanel *panel_ = nullptr;
};

} // namespace vto
