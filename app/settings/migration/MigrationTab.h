#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace vto {

class MigrationHistory;
class MigrationRunView;
class MoveOutFlow;
class ReceiveCard;
class SettingsStore;
class VtoCard;
struct WorkspaceDetail;
class WorkspaceSession;

// The Migration tab: for owners and admins either the overview (this workspace's ID and
// transfer code, the move out, the history of moves) or one move's run view; others see only
// who can move inboxes. The tab remembers the moves started from it while it lives, and takes
// the inboxes the accounts page picked for a move out.
class MigrationTab final : public QWidget {
  Q_OBJECT

public:
  static constexpr int spacing = 20;

  MigrationTab(WorkspaceSession *session, SettingsStore *store, QWidget *parent = nullptr);
  ~MigrationTab() override;

  // The move the run view shows; none shows the overview.
  const std::optional<QString> &run() const { return run_; }
  const QSet<QString> &startedHere() const { return startedHere_; }
  // The mailboxes handed over from the accounts page for the move out.
  const std::optional<QStringList> &pick() const { return pick_; }
  void setPick(std::optional<QStringList> pick);

  // A move started from this tab's move out; it opens in the run view.
  void started(const QString &id);
  // Shows the run view of a move.
  void open(const QString &id);
  // Back to the overview, built afresh.
  void back();

  // The parts shown now; null when not.
  QWidget *gate() const { return gate_; }
  ReceiveCard *receiveCard() const { return receive_; }
  VtoCard *moveOutCard() const { return moveOut_; }
  MoveOutFlow *moveOut() const { return flow_; }
  MigrationHistory *history() const { return history_; }
  MigrationRunView *runView() const { return runView_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void rebuild();
  QWidget *makeOverview();
  QWidget *makeMoveOut();
  void takePick();
  // The store's workspace, once loaded.
  std::optional<WorkspaceDetail> workspace() const;

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  std::optional<QString> run_;
  QSet<QString> startedHere_;
  std::optional<QStringList> pick_;

  QPointer<QWidget> shown_;
  QWidget *gate_ = nullptr;
  ReceiveCard *receive_ = nullptr;
  VtoCard *moveOut_ = nullptr;
  MoveOutFlow *flow_ = nullptr;
  MigrationHistory *history_ = nullptr;
  MigrationRunView *runView_ = nullptr;
};

} // namespace vto
