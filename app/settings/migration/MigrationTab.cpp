/*
 * Chooses and swaps the content of the Migration tab. rebuild() picks one of three views from the
 * session's role and run_: a notice for roles below admin, the run view of one move, or the
 * overview with the receive, move-out and history cards. The run view, the move-out flow and the
 * history report back through callbacks, queued with migrationTabLater() because handling them
 * deletes the view that called. pick_ and startedHere_ belong to the tab and so outlast a rebuild.
 * A pick waiting in the router is taken over when the tab is shown.
 */
#include "settings/migration/MigrationTab.h"

#include "settings/SettingsStore.h"
#include "settings/migration/MigrationHistory.h"
#include "settings/migration/MigrationRunView.h"
#include "settings/migration/MoveOutFlow.h"
#include "settings/migration/ReceiveCard.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int migrationTabPadding = 24;

// Runs `step` on the tab once the event that asked for it has ended: the view it came from
// (a clicked row, a pressed button) goes in it.
void migrationTabLater(QPointer<MigrationTab> tab, std::function<void(MigrationTab &)> step) {
  // The call is queued with the tab as its context, so Qt drops it if the tab is destroyed first.
  // Run directly, back() or open() would delete the view whose callback is still on the stack.
  QMetaObject::invokeMethod(
      tab,
      [tab, step] {
        if (tab) {
          step(*tab);
        }
      },
      Qt::QueuedConnection);
}

} // namespace

MigrationTab::MigrationTab(WorkspaceSession *session, SettingsStore *store, QWidget *parent)
    : QWidget(parent), session_(session), store_(store) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The stretch keeps the content at the top; rebuild() inserts at index 0, ahead of it.
  column->addStretch(1);
  if (store_) {
    // The workspace may load after the views were made: they follow it.
    connect(&store_->workspace(), &ResourceBase::stateChanged, this, [this] {
      if (runView_ != nullptr) {
        runView_->setWorkspace(workspace());
      }
      if (flow_ != nullptr) {
        flow_->setWorkspace(workspace());
      }
    });
  }
  rebuild();
}

MigrationTab::~MigrationTab() = default;

void MigrationTab::setPick(std::optional<QStringList> pick) {
  // Stored before the flow is told, because idsChanged() reads the value back through the flow's
  // getter. With no flow on show, the pick waits here for the next one built.
  pick_ = std::move(pick);
  if (flow_ != nullptr) {
    flow_->idsChanged();
  }
}

void MigrationTab::started(const QString &id) {
  // Recorded before open(), since rebuild() looks the move up in startedHere_ for the run view.
  startedHere_.insert(id);
  open(id);
}

void MigrationTab::open(const QString &id) {
  run_ = id;
  rebuild();
}

void MigrationTab::back() {
  run_.reset();
  rebuild();
}

void MigrationTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; only a
  // show made by the application looks for a pick.
  if (!event->spontaneous()) {
    takePick();
  }
}

void MigrationTab::takePick() {
  AppModel *app = session_ ? session_->app() : nullptr;
  Router *router = app != nullptr ? app->router() : nullptr;
  if (router == nullptr || !router->migrationPick()) {
    return;
  }
  // The pick is taken and then cleared in the router, so it is handed over once and a later show
  // doesn't bring back a pick the user has dropped.
  setPick(router->migrationPick());
  router->setMigrationPick(std::nullopt);
}

void MigrationTab::rebuild() {
  // The old content goes at once: its tasks end with it, and a run view of another move starts
  // with fresh state.
  delete shown_.data();
  // The delete left these raw pointers dangling; the accessors and the stateChanged handler rely
  // on null for a view that isn't on show.
  gate_ = nullptr;
  receive_ = nullptr;
  moveOut_ = nullptr;
  flow_ = nullptr;
  history_ = nullptr;
  runView_ = nullptr;

  QWidget *content = nullptr;
  // The role is tested before run_, so a role below admin gets the notice even with a move open.
  if (!session_ || !session_->workspace().role.atLeast(Role::admin)) {
    gate_ = new VtoCard(std::nullopt, std::nullopt, false, migrationTabPadding,
                        new VtoEmptyState(QString(Icons::arrowLeftRight),
                                          QStringLiteral("Owners and admins move inboxes"),
                                          QStringLiteral("Ask an owner of this workspace to move "
                                                         "inboxes in or out.")));
    content = gate_;
  } else if (run_) {
    QPointer<MigrationTab> self(this);
    runView_ =
        new MigrationRunView(session_, workspace(), *run_, startedHere_.contains(*run_), [self] {
          migrationTabLater(self, [](MigrationTab &tab) { tab.back(); });
        });
    content = runView_;
  } else {
    content = makeOverview();
  }
  shown_ = content;
  static_cast<QVBoxLayout *>(layout())->insertWidget(0, content);
}

QWidget *MigrationTab::makeOverview() {
  auto *overview = new QWidget;
  auto *stack = new QVBoxLayout(overview);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  receive_ = new ReceiveCard(session_);
  stack->addWidget(receive_);
  moveOut_ =
      new VtoCard(QStringLiteral("Move inboxes out"),
                  QStringLiteral("Pick a tag and paste the receiving workspace\u2019s ID and "
                                 "code. Inboxes move with their settings, warm-up day and "
                                 "sign-in."),
                  false, migrationTabPadding, makeMoveOut());
  stack->addWidget(moveOut_);
  QPointer<MigrationTab> self(this);
  history_ = new MigrationHistory(session_, [self](const QString &id) {
    migrationTabLater(self, [id](MigrationTab &tab) { tab.open(id); });
  });
  stack->addWidget(history_);
  return overview;
}

std::optional<WorkspaceDetail> MigrationTab::workspace() const {
  const WorkspaceDetail *ws = store_ ? store_->workspace().value() : nullptr;
  return ws != nullptr ? std::optional(*ws) : std::nullopt;
}

QWidget *MigrationTab::makeMoveOut() {
  QPointer<MigrationTab> self(this);
  // The flow reads and clears the tab's pick; the tab tells it when the pick comes in.
  MoveOutFlow::Ids ids{[self] { return self ? self->pick_ : std::nullopt; },
                       [self](std::optional<QStringList> pick) {
                         // Written straight to pick_ and not through setPick(): the flow is the
                         // caller and resets itself afterwards, so it needs no idsChanged().
                         if (self) {
                           self->pick_ = std::move(pick);
                         }
                       }};
  flow_ = new MoveOutFlow(session_, workspace(), std::move(ids), [self](const QString &id) {
    migrationTabLater(self, [id](MigrationTab &tab) { tab.started(id); });
  });
  return flow_;
}

} // namespace vto
