/*
 * Draws one row of buttons from a project and its latest run, and turns presses into work handed
 * to the store. shownFor reduces the run to one of four states, and render applies that state, the
 * store's busy set and the project's preflight problem to the three buttons. render runs at
 * construction, when set brings different data and when the busy set changes. A press leaves run_
 * as it is, so the row moves on only through those two signals of change. The work closures hold
 * copies and a guarded store pointer, not this widget.
 */
#include "inboxsetup/project/RunControls.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupPreflight.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "models/inboxsetup/RequestsInboxSetup.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/FadeOver.h"

#include <QHBoxLayout>

namespace vto {

namespace {

constexpr int runControlsSpacing = 8;

} // namespace

RunControls::RunControls(InboxSetupStore *store, SetupProject project, std::optional<SetupRun> run,
                         AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)), run_(std::move(run)),
      model_(model) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(runControlsSpacing);
  start_ = new VtoButton(QStringLiteral("Run"), QString(Icons::play), ButtonVariant::primary,
                         ButtonSize::md);
  steer_ = new VtoButton(QStringLiteral("Pause"), QString(Icons::pause), ButtonVariant::secondary,
                         ButtonSize::md);
  terminate_ = new VtoButton(QStringLiteral("Terminate"), QString(Icons::ban),
                             ButtonVariant::dangerOutline, ButtonSize::md);
  for (VtoButton *button : {start_, steer_, terminate_}) {
    row->addWidget(button, 0, Qt::AlignVCenter);
  }
  connect(start_, &QAbstractButton::clicked, this, &RunControls::start);
  connect(steer_, &QAbstractButton::clicked, this, &RunControls::steer);
  connect(terminate_, &QAbstractButton::clicked, this, &RunControls::terminate);
  // Without a store the row still draws, but it is never busy and its presses do nothing.
  if (store_) {
    connect(store_, &InboxSetupStore::busyChanged, this, &RunControls::render);
  }
  render();
}

RunControls::~RunControls() = default;

RunControls::Shown RunControls::shownFor(const std::optional<SetupRun> &run) {
  if (!run) {
    return Shown::run;
  }
  // Termination is tested before liveness matters, so a run that was told to stop but still
  // reports itself live offers "Run again" and not "Pause".
  if (run->control == RunControl::terminated || !run->isLive()) {
    return Shown::runAgain;
  }
  return run->control == RunControl::paused ? Shown::resume : Shown::pause;
}

bool RunControls::isBusy() const {
  // The busy set is keyed by project id, so a request for the project counts whichever button sent
  // it.
  return store_ && store_->busy().contains(project_.id);
}

void RunControls::set(SetupProject project, std::optional<SetupRun> run) {
  // Polling may hand over the same values again and again; equal ones stop here without a fade or
  // a redraw.
  if (project == project_ && run == run_) {
    return;
  }
  // A change of the run's control or of its being live swaps the buttons: the old row fades out
  // over the new one.
  const auto control = [](const std::optional<SetupRun> &held) {
    return held ? std::optional(held->control) : std::nullopt;
  };
  const auto live = [](const std::optional<SetupRun> &held) { return held && held->isLive(); };
  // The fade has to start before run_ is replaced, while the old row is still what the widget
  // shows. No run gives an empty control, so a first run arriving counts as a change; a run that
  // differs only in other fields is redrawn without a fade.
  if (control(run) != control(run_) || live(run) != live(run_)) {
    FadeOver::start(this, this, Motion::standard);
  }
  project_ = std::move(project);
  run_ = std::move(run);
  render();
}

void RunControls::render() {
  const Shown shown = this->shown();
  const bool live = shown == Shown::resume || shown == Shown::pause;
  const bool busy = isBusy();
  start_->setVisible(!live);
  start_->setTitle(shown == Shown::runAgain ? QStringLiteral("Run again") : QStringLiteral("Run"));
  start_->setLoading(busy);
  // No problem yields an empty text, which replaces the reason left by an earlier render. The
  // button is not disabled here: a press still reaches startRun.
  const QString problem = preflightProblem(project_).value_or(QString());
  vtoTooltip(start_, problem, TooltipPlacement::bottom);
  // The bubble is drawn, never read aloud: a screen reader learns why Run cannot start here.
  start_->setAccessibleDescription(problem);
  steer_->setVisible(live);
  if (shown == Shown::resume) {
    steer_->setTitle(QStringLiteral("Resume"));
    steer_->setIconKey(QString(Icons::play));
  } else {
    steer_->setTitle(QStringLiteral("Pause"));
    steer_->setIconKey(QString(Icons::pause));
  }
  steer_->setLoading(busy);
  // No loading state is set on this button, since terminate may be pressed while another request
  // is out.
  terminate_->setVisible(live);
}

void RunControls::start() {
  if (store_.isNull() || isBusy()) {
    return;
  }
  // The closure takes the project by value and the store as a QPointer, so it depends on neither
  // this widget nor a later call of set.
  QPointer<InboxSetupStore> store = store_;
  store_->startWork([store, project = project_](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto starting = store->startRun(project);
    co_await starting;
  });
}

void RunControls::steer() {
  if (store_.isNull() || !run_ || isBusy()) {
    return;
  }
  // The direction is read once, so the request and its error text agree even if a new run arrives
  // before the work is done.
  const bool resume = shown() == Shown::resume;
  APIRequest<SetupRun> request =
      resume ? Requests::resumeSetupRun(run_->id) : Requests::pauseSetupRun(run_->id);
  const QString context = resume ? QStringLiteral("Couldn\u2019t resume the run.")
                                 : QStringLiteral("Couldn\u2019t pause the run.");
  QPointer<InboxSetupStore> store = store_;
  store_->startWork(
      [store, id = project_.id, request, context](CancelToken) mutable -> QCoro::Task<> {
        if (!store) {
          co_return;
        }
        auto sending = store->runControl(id, request, context);
        co_await sending;
      });
}

void RunControls::terminate() {
  if (store_.isNull() || !run_) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  store_->startWork([store, id = project_.id, runId = run_->id](CancelToken) -> QCoro::Task<> {
    // The session is looked up when the work begins, because it is what shows the confirmation;
    // without one nothing is asked and nothing is sent.
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto asking = session->confirm(
        QStringLiteral("Terminate this run?"),
        QStringLiteral("Sign-ins stop and the browsers close. Connected inboxes stay connected."),
        QStringLiteral("Terminate"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The store may have gone while the question was open, so it is checked again. The run id was
    // captured at the press, so the answer applies to the run the user was looking at.
    if (!confirmed || !store) {
      co_return;
    }
    // A change of the project still in flight by now drops it in the store.
    auto sending = store->runControl(id, Requests::terminateSetupRun(runId),
                                     QStringLiteral("Couldn\u2019t stop the run."));
    co_await sending;
  });
}

} // namespace vto
