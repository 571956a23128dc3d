/*
 * Turns a few optional fields into one visible panel: state() ranks them and showState() redraws
 * from them, so the actions change fields first and then call showState(). An admin address goes
 * through findInboxes() to apply(), which opens the directory, starts the poll or sets a problem
 * text, and the poll hands its final answer back to apply(). Picks go out through connect(), whose
 * outcome brings up the results, and a retry sends the failed addresses the same way. The status
 * load and the poll live in handles held by the view; directory and connect requests run in the
 * store, so after a wait they test that the view is still there and open.
 */
#include "accounts/connect/GoogleWorkspaceFlow.h"

#include "accounts/AccountsStore.h"
#include "accounts/connect/GoogleInboxLists.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/CopyText.h"

#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace vto {

namespace {

const QString googleFlowTitle = QStringLiteral("Google Workspace");

} // namespace

const QString GoogleWorkspaceFlow::adminConsoleHost = QStringLiteral("admin.google.com");
const QString GoogleWorkspaceFlow::exampleAdmin = QStringLiteral("admin@yourcompany.com");

bool GoogleWorkspaceFlow::adminLooksValid(const QString &admin) {
  const QString trimmed = admin.trimmed();
  if (!trimmed.contains(u'@')) {
    return false;
  }
  const QStringList pieces = trimmed.split(u'@', Qt::SkipEmptyParts);
  return !pieces.isEmpty() && pieces.constLast().contains(u'.');
}

QList<QString> GoogleWorkspaceFlow::newAddresses(const GoogleDirectory &directory) {
  // A set: a domain holds tens of thousands of addresses.
  const QSet<QString> existing(directory.existing.cbegin(), directory.existing.cend());
  QList<QString> fresh;
  fresh.reserve(directory.addresses.size());
  for (const QString &address : directory.addresses) {
    if (!existing.contains(address)) {
      fresh.append(address);
    }
  }
  return fresh;
}

// A status this code does not know counts as failed, so its address is offered for a retry.
QList<GoogleConnectResult> GoogleWorkspaceFlow::failedResults(const GoogleConnectOutcome &outcome) {
  QList<GoogleConnectResult> failed;
  for (const GoogleConnectResult &result : outcome.results) {
    if (result.status != QLatin1String("connected") && result.status != QLatin1String("exists")) {
      failed.append(result);
    }
  }
  return failed;
}

// The ok flag is true for the same two statuses that failedResults() leaves out; change both
// together, or a row with a check icon could be counted under Retry.
GoogleWorkspaceFlow::ResultLook GoogleWorkspaceFlow::resultLabel(const QString &status) {
  if (status == QLatin1String("connected")) {
    return {QStringLiteral("Connected"), BadgeTone::success, true};
  }
  if (status == QLatin1String("exists")) {
    return {QStringLiteral("Already here"), BadgeTone::neutral, true};
  }
  if (status == QLatin1String("admin_step_missing")) {
    return {QStringLiteral("Not authorized"), BadgeTone::danger, false};
  }
  if (status == QLatin1String("invalid")) {
    return {QStringLiteral("Invalid"), BadgeTone::danger, false};
  }
  return {QStringLiteral("Failed"), BadgeTone::danger, false};
}

// The order matters because several fields can be set at once: after a connect both outcome_ and
// directory_ hold values, and testing directory_ first would keep the picker up. Before the status
// has arrived the result is admin, so the address can already be typed.
GoogleWorkspaceFlow::State GoogleWorkspaceFlow::state() const {
  if (statusError_) {
    return State::error;
  }
  if (status_ && !status_->ready) {
    return State::notSetUp;
  }
  if (outcome_) {
    return State::results;
  }
  if (directory_) {
    return State::pick;
  }
  return State::admin;
}

// Runs from the constructor and again from the error panel's retry. Clearing the old error first
// brings the address form back while the new answer is awaited.
void GoogleWorkspaceFlow::loadStatus() {
  statusError_.reset();
  showState();
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session == nullptr) {
    return;
  }
  QPointer<WorkspaceSession> owner(session);
  statusTask_ = TaskHandle::start([this, owner](CancelToken cancel) -> QCoro::Task<> {
    if (!owner) {
      co_return;
    }
    auto asking = owner->send(Requests::googleWorkspaceStatus(), cancel);
    auto answer = co_await asking;
    // The handle is this view's field: a cancelled wait means the view is going.
    if (cancel.isCancelled()) {
      co_return;
    }
    if (answer) {
      status_ = *answer;
    } else if (!answer.error().isCancelled()) {
      // A cancelled request is no error to show, so both fields stay as they were.
      statusError_ = answer.error();
    }
    showState();
  });
}

// Both the button and a submit from the field end here, so the conditions behind the button are
// tested again. waiting_ is not among them: a submit during a poll still sends a request, and
// apply() then leaves the running poll alone.
void GoogleWorkspaceFlow::findInboxes() {
  if (!adminLooksValid(admin_) || looking_ || !store_ || !store_->session()) {
    return;
  }
  looking_ = true;
  setProblem(std::nullopt);
  showState();
  // The task belongs to the store and can outlast this view, hence the guarded pointers. The
  // address is copied because admin_ may be edited during the wait.
  QPointer<GoogleWorkspaceFlow> self(this);
  QPointer<AccountsStore> store = store_;
  const QString address = admin_.trimmed();
  store_->run([self, store, address](CancelToken cancel) -> QCoro::Task<> {
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto asking = session->send(Requests::googleWorkspaceDirectory(address), cancel);
    auto answer = co_await asking;
    if (!self || self->closed_) {
      co_return;
    }
    self->looking_ = false;
    if (answer) {
      self->apply(*answer);
    } else if (!answer.error().isCancelled()) {
      self->setProblem(answer.error().userMessage());
    }
    // Needed even after apply(), which returns without a redraw when the admin step is missing and
    // a poll already runs; the button would go on showing its loading look.
    self->showState();
  });
}

// Sorts a directory answer by its code, for findInboxes() and poll() alike. A missing or empty
// code means the directory can be shown.
void GoogleWorkspaceFlow::apply(const GoogleDirectory &answer) {
  const QString code = answer.code.value_or(QString());
  if (code.isEmpty()) {
    showDirectory(answer);
    return;
  }
  if (code == QLatin1String("admin_step_missing")) {
    // Starting again during a poll would set waitedSeconds_ back to 0 and so put off the time
    // limit.
    if (!waiting_) {
      startPolling();
    }
    return;
  }
  stopPolling();
  // A message that comes with the answer wins over the texts written here.
  if (answer.message) {
    setProblem(*answer.message);
  } else if (code == QLatin1String("need_admin")) {
    setProblem(QStringLiteral("That address is not a Google Workspace admin. Use the account that "
                              "signs in to ") +
               adminConsoleHost + u'.');
  } else if (code == QLatin1String("personal_gmail")) {
    setProblem(QStringLiteral("That is a personal Gmail address. Google Workspace only."));
  } else {
    // An unknown code is shown as it came: "quota" would read "Google answered with quota."
    setProblem(QStringLiteral("Google answered with ") + code + u'.');
  }
  showState();
}

void GoogleWorkspaceFlow::showDirectory(const GoogleDirectory &answer) {
  stopPolling();
  directory_ = answer;
  newOnes_ = newAddresses(answer);
  // Every new address starts out picked. This comes before setRows() because the list looks up its
  // picks in picked_, through the function given to it in setupPick().
  picked_ = QSet<QString>(newOnes_.cbegin(), newOnes_.cend());
  const QSet<QString> existing(answer.existing.cbegin(), answer.existing.cend());
  QList<GoogleInboxRow> rows;
  rows.reserve(answer.addresses.size());
  for (const QString &address : answer.addresses) {
    rows.append({address, existing.contains(address)});
  }
  inboxList_->setRows(std::move(rows));
  // Counts all addresses of the domain, connected ones included, as in "40 inboxes on
  // example.com".
  retitle(QString::number(answer.addresses.size()) + QStringLiteral(" inboxes on ") +
          answer.domain);
  showState();
}

void GoogleWorkspaceFlow::startPolling() {
  waiting_ = true;
  // poll() counts on from this value; a leftover 900 would end the new poll before its first
  // request.
  waitedSeconds_ = 0;
  pollTask_ = TaskHandle::start([this](CancelToken cancel) { return poll(cancel); });
  showState();
}

// Can be called with no poll running: the handle is emptied either way, and the redraw happens
// just when waiting_ was set.
void GoogleWorkspaceFlow::stopPolling() {
  pollTask_.cancel();
  pollTask_ = TaskHandle();
  if (waiting_) {
    waiting_ = false;
    showState();
  }
}

// Sleeps before each request, since an answer has just been received when the poll starts. The
// loop makes at most 900 / 4 = 225 cycles; the time spent waiting for answers is not counted.
QCoro::Task<> GoogleWorkspaceFlow::poll(CancelToken cancel) {
  // The handle is this view's field, so a live token means a live view.
  Clock &clock = model_ ? model_->clock() : Clock::system();
  while (!cancel.isCancelled() && waitedSeconds_ < pollLimitSeconds) {
    if (!co_await clock.sleep(std::chrono::seconds(pollSeconds), cancel) || cancel.isCancelled()) {
      co_return;
    }
    waitedSeconds_ += pollSeconds;
    showState();
    WorkspaceSession *session = store_ ? store_->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    // admin_ is read anew in each cycle, so an address edited during the poll is used from the
    // next request on.
    auto asking = session->send(Requests::googleWorkspaceDirectory(admin_.trimmed()), cancel);
    auto answer = co_await asking;
    if (cancel.isCancelled()) {
      co_return;
    }
    if (!answer) {
      continue; // the next cycle asks again
    }
    if (answer->code.value_or(QString()) == QLatin1String("admin_step_missing")) {
      continue;
    }
    // apply() cancels this very task through stopPolling(), so the poll ends right after it.
    apply(*answer);
    co_return;
  }
  // The loop also ends on a cancelled token, and then the time-out text must not appear.
  if (cancel.isCancelled()) {
    co_return;
  }
  // Cleared directly and not through stopPolling(), as the task is about to end by itself.
  waiting_ = false;
  setProblem(QStringLiteral("No Authorize click seen in 15 minutes. Do the step in Google Admin, "
                            "then press Find inboxes again."));
  showState();
}

void GoogleWorkspaceFlow::togglePickAll() {
  // Comparing sizes is enough because picks come from newOnes_. With 3 of 5 picked all 5 become
  // picked; the next call clears them.
  if (picked_.size() != newOnes_.size()) {
    picked_ = QSet<QString>(newOnes_.cbegin(), newOnes_.cend());
  } else {
    picked_.clear();
  }
  inboxList_->picksChanged();
  showState();
}

void GoogleWorkspaceFlow::setPicked(const QString &address, bool on) {
  // Addresses that are already connected cannot be picked, which keeps them out of the connect
  // request.
  if (!directory_ || directory_->existing.contains(address)) {
    return;
  }
  if (on) {
    picked_.insert(address);
  } else {
    picked_.remove(address);
  }
  inboxList_->picksChanged();
  showState();
}

// outcome_ has to go as well, because state() tests it before directory_. The typed address stays,
// and the old picks stay unseen until the next directory replaces them.
void GoogleWorkspaceFlow::backToAdmin() {
  directory_.reset();
  outcome_.reset();
  showState();
}

void GoogleWorkspaceFlow::connectPicked() {
  QList<QString> addresses(picked_.cbegin(), picked_.cend());
  // A QSet has no fixed order; sorting makes the same picks give the same request.
  std::sort(addresses.begin(), addresses.end());
  connect(addresses);
}

void GoogleWorkspaceFlow::retryFailed() {
  if (!outcome_) {
    return;
  }
  QList<QString> addresses;
  for (const GoogleConnectResult &result : failedResults(*outcome_)) {
    addresses.append(result.address);
  }
  // With nothing failed the list is empty and connect() returns at once.
  connect(addresses);
}

// This name hides QObject::connect inside the class, so signal connections here must be written
// with the QObject:: prefix. connecting_ stays true until the store has reloaded, which blocks a
// second request until then.
void GoogleWorkspaceFlow::connect(const QList<QString> &addresses) {
  if (addresses.isEmpty() || connecting_ || !store_ || !store_->session()) {
    return;
  }
  connecting_ = true;
  setProblem(std::nullopt);
  showState();
  QPointer<GoogleWorkspaceFlow> self(this);
  QPointer<AccountsStore> store = store_;
  const qsizetype sent = addresses.size();
  store_->run([self, store, addresses, sent](CancelToken cancel) -> QCoro::Task<> {
    // The view while it is alive and its modal open; a closed one is left alone.
    const auto view = [&self]() -> GoogleWorkspaceFlow * {
      return self && !self->closed_ ? self.data() : nullptr;
    };
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    auto sending = session->send(Requests::googleWorkspaceConnect(addresses), cancel);
    auto answer = co_await sending;
    if (!answer) {
      if (GoogleWorkspaceFlow *flow = view()) {
        flow->connecting_ = false;
        if (!answer.error().isCancelled()) {
          flow->setProblem(answer.error().userMessage());
        }
        flow->showState();
      }
      co_return;
    }
    if (GoogleWorkspaceFlow *flow = view()) {
      // Replaces the earlier outcome. If 2 of 5 failed and a retry connects both, the view lists
      // those two and the heading reads "2 of 2 connected".
      flow->outcome_ = *answer;
      flow->resultList_->setResults(answer->results);
    }
    // Goes through the store's session and not the view, so the toast also appears after the modal
    // has closed.
    if (answer->connected > 0 && store && store->session()) {
      store->session()->toast(
          Format::plural(answer->connected, QStringLiteral("inbox"), QStringLiteral("inboxes")) +
              QStringLiteral(" connected"),
          Toasts::Tone::success);
    }
    if (GoogleWorkspaceFlow *flow = view()) {
      flow->retitle(QString::number(answer->connected) + QStringLiteral(" of ") +
                    QString::number(sent) + QStringLiteral(" connected"));
      flow->showState();
    }
    if (store && store->session()) {
      auto reloading = store->reload(cancel);
      co_await reloading;
    }
    // The view is looked up again after each wait, because it may have gone or closed during the
    // reload.
    if (GoogleWorkspaceFlow *flow = view()) {
      flow->connecting_ = false;
      flow->showState();
    }
  });
}

// Sets the text but not the visibility; callers follow with showState(), which hides the banner
// when there is no problem.
void GoogleWorkspaceFlow::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (problem_) {
    banner_->setText(*problem_);
  }
}

bool GoogleWorkspaceFlow::onScreen() const {
  if (!model_) {
    return false;
  }
  const auto &modal = model_->overlays()->modal();
  return modal && modal->content() && modal->content()->isAncestorOf(this);
}

bool GoogleWorkspaceFlow::suspended() const {
  const std::optional<VtoModal> kept = model_ ? model_->overlays()->suspendedModal() : std::nullopt;
  return kept && kept->content() && kept->content()->isAncestorOf(this);
}

void GoogleWorkspaceFlow::retitle(const QString &description) {
  if (onScreen()) {
    model_->overlays()->retitle(googleFlowTitle, description);
  }
}

// Leaves the default button alone unless the modal holds this view, so a late redraw cannot change
// another modal's button. A null button means that this state has no main action.
void GoogleWorkspaceFlow::claimDefault(QAbstractButton *button) {
  if (!onScreen()) {
    return;
  }
  const auto &modal = model_->overlays()->modal();
  if (modal->widgets && modal->widgets->defaultButton != button) {
    modal->widgets->defaultButton = button;
  }
}

void GoogleWorkspaceFlow::dismiss() {
  // Without this test a late click could close a modal that belongs to something else.
  if (onScreen()) {
    model_->overlays()->dismiss();
  }
}

void GoogleWorkspaceFlow::showStatusRows() {
  statusRows_->setVisible(status_.has_value());
  if (!status_) {
    return;
  }
  clientId_->setText(status_->clientId.value_or(QStringLiteral("-")));
  scope_->setText(status_->scope);
  // The field is a plain QWidget because its class is local to the file that builds the views. The
  // cast holds as long as that class derives from QLabel.
  static_cast<QLabel *>(adminUrl_)->setText(status_->adminUrl);
}

void GoogleWorkspaceFlow::showState() {
  const State now = state();
  errorPanel_->setVisible(now == State::error);
  notSetUpPanel_->setVisible(now == State::notSetUp);
  adminPanel_->setVisible(now == State::admin);
  pickPanel_->setVisible(now == State::pick);
  resultsPanel_->setVisible(now == State::results);
  // The error and not-set-up panels carry their own message, so the shared banner stays hidden
  // there.
  banner_->setVisible(problem_.has_value() &&
                      (now == State::admin || now == State::pick || now == State::results));

  switch (now) {
  case State::error:
    // Built on the first error, because it needs one to be constructed; later errors reuse it.
    // statusError_ holds a value whenever the state is error.
    if (errorState_ == nullptr) {
      errorState_ =
          new VtoErrorState(QStringLiteral("Couldn\u2019t check Google Workspace"), *statusError_);
      errorPanel_->layout()->addWidget(errorState_);
      QObject::connect(errorState_, &VtoErrorState::retry, this, [this] { loadStatus(); });
    } else {
      errorState_->setError(*statusError_);
    }
    claimDefault(nullptr);
    break;
  case State::notSetUp:
    notSetUpBanner_->setText(status_->problem.value_or(QStringLiteral(
        "Google Workspace is not set up on this platform yet. Vantoro's admin adds the service "
        "account key on the Admin site; then this works for every workspace.")));
    claimDefault(nullptr);
    break;
  case State::admin:
    find_->setTitle(waiting_ ? QStringLiteral("Waiting\u2026") : QStringLiteral("Find inboxes"));
    find_->setLoading(looking_);
    find_->setEnabled(adminLooksValid(admin_) && !waiting_);
    waitingBox_->setVisible(waiting_);
    // waitedSeconds_ grows in steps of pollSeconds, so the division is exact: 12 seconds read as
    // "Checked 3 times".
    checked_->setText(QStringLiteral("Checked ") + QString::number(waitedSeconds_ / pollSeconds) +
                      QStringLiteral(" times \u00b7 stops after 15 minutes"));
    showStatusRows();
    claimDefault(find_);
    break;
  case State::pick: {
    const qsizetype fresh = newOnes_.size();
    // With 40 addresses of which 28 are connected, this reads "12 new" and "28 already connected".
    summary_->setText(QString::number(fresh) + QStringLiteral(" new on ") + directory_->domain +
                      QStringLiteral(" \u00b7 ") + QString::number(directory_->existing.size()) +
                      QStringLiteral(" already connected"));
    pickAll_->setTitle(picked_.size() == fresh ? QStringLiteral("Clear all")
                                               : QStringLiteral("Select all"));
    pickAll_->setEnabled(fresh > 0);
    connectButton_->setTitle(
        QStringLiteral("Connect ") +
        Format::plural(picked_.size(), QStringLiteral("inbox"), QStringLiteral("inboxes")));
    connectButton_->setLoading(connecting_);
    connectButton_->setEnabled(!picked_.isEmpty());
    claimDefault(connectButton_);
    break;
  }
  case State::results: {
    const qsizetype failed = failedResults(*outcome_).size();
    retry_->setVisible(failed > 0);
    retry_->setTitle(QStringLiteral("Retry ") +
                     Format::plural(failed, QStringLiteral("failed"), QStringLiteral("failed")));
    retry_->setLoading(connecting_);
    // Return means Done even when some failed; a retry has to be pressed on purpose.
    claimDefault(done_);
    break;
  }
  }
}

} // namespace vto
