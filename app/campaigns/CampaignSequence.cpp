// The sequence drafts of an open campaign and their autosave: the wait after an edit, one save
// in flight at a time, the ids the service gives new steps and variants, and the retries of a
// save that failed on the way; and the preview and test e-mails of the sequence.

#include "campaigns/CampaignSequence.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignStoreSupport.h"

#include "api/Clock.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/TestEmail.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vto {

using namespace std::chrono_literals;
using campaignstore::sendThrough;

namespace campaignsequence {

// Failures that may pass by themselves: the network, the service's own trouble (a 5xx, with
// or without a problem body) and its asking to slow down. Anything else (a refusal of what was
// sent, an answer that doesn't read) would only fail again until the user changes something
// or asks again.
bool passesBySelf(const APIError &error) {
  switch (error.kind()) {
  case APIError::Kind::offline:
  case APIError::Kind::unreachable:
  case APIError::Kind::timedOut:
  case APIError::Kind::rateLimited:
    return true;
  case APIError::Kind::server:
  case APIError::Kind::problem:
    return error.status() >= 500;
  default:
    return false;
  }
}

// Which drafts went out, by position: a step's key and its variants' keys.
struct SentDraft {
  QUuid step;
  QList<QUuid> variants;
};

QList<SentDraft> sentDraftsOf(const QList<DraftStep> &steps) {
  QList<SentDraft> sent;
  sent.reserve(steps.size());
  for (const DraftStep &step : steps) {
    SentDraft draft{step.key, {}};
    for (const DraftVariant &variant : step.variants) {
      draft.variants.append(variant.key);
    }
    sent.append(std::move(draft));
  }
  return sent;
}

// Gives each returned id to the draft that was sent at its position, wherever that draft is
// now; a draft deleted meanwhile takes none, and drafts added meanwhile get none.
void giveIdsToDrafts(QList<DraftStep> &drafts, const QList<SentDraft> &sent,
                     const QList<CampaignStep> &returned) {
  const qsizetype steps = std::min(sent.size(), returned.size());
  for (qsizetype i = 0; i < steps; ++i) {
    const auto draft = std::find_if(drafts.begin(), drafts.end(), [&](const DraftStep &step) {
      return step.key == sent[i].step;
    });
    if (draft == drafts.end()) {
      continue;
    }
    draft->id = returned[i].id;
    const QList<CampaignVariant> &answered = returned[i].variants;
    const qsizetype variants = std::min(sent[i].variants.size(), answered.size());
    for (qsizetype j = 0; j < variants; ++j) {
      const auto variant =
          std::find_if(draft->variants.begin(), draft->variants.end(),
                       [&](const DraftVariant &v) { return v.key == sent[i].variants[j]; });
      if (variant != draft->variants.end()) {
        variant->id = answered[j].id;
      }
    }
  }
}

// The sent inputs as the service confirmed them: the returned ids by position; inputs past
// the returned steps and variants keep the ids they were sent with.
void giveIdsToInputs(QList<StepIn> &inputs, const QList<CampaignStep> &returned) {
  const qsizetype steps = std::min(inputs.size(), returned.size());
  for (qsizetype i = 0; i < steps; ++i) {
    inputs[i].id = returned[i].id;
    const QList<CampaignVariant> &answered = returned[i].variants;
    const qsizetype variants = std::min(inputs[i].variants.size(), answered.size());
    for (qsizetype j = 0; j < variants; ++j) {
      inputs[i].variants[j].id = answered[j].id;
    }
  }
}

// The wait before a retry: the doubling delay, or longer when the service asked for it.
Clock::Duration retryWait(Clock::Duration delay, const APIError &failure) {
  if (const auto after = failure.retryAfter(); after && std::isfinite(*after) && *after > 0) {
    const auto asked = std::chrono::duration_cast<Clock::Duration>(
        std::chrono::duration<double>(std::min(*after, 86'400.0)));
    return std::max(delay, asked);
  }
  return delay;
}

// Status requests after the test was sent, at most.
constexpr int statusRequestLimit = 30;
constexpr Clock::Duration statusInterval = 1s;

// Fires when either of two tokens does: the caller's, or the store's own.
class JointCancel {
public:
  JointCancel(const CancelToken &first, const CancelToken &second)
      : source_(TaskHandle::start([]() -> QCoro::Task<> { co_return; })) {
    first_ = first.onCancel([this] { source_.cancel(); });
    second_ = second.onCancel([this] { source_.cancel(); });
  }
  JointCancel(const JointCancel &) = delete;
  JointCancel &operator=(const JointCancel &) = delete;

  CancelToken token() const { return source_.token(); }

private:
  TaskHandle source_;
  CancelToken::Registration first_;
  CancelToken::Registration second_;
};

} // namespace campaignsequence

CampaignSequence::CampaignSequence(CampaignStore &store) : QObject(&store), store_(store) {}

CampaignSequence::~CampaignSequence() {
  stop();
  releaseSaveWaiters();
}

void CampaignSequence::stop() {
  saveTask_.cancel();
}

void CampaignSequence::setSteps(QList<DraftStep> steps) {
  if (steps_ == steps) {
    return;
  }
  steps_ = std::move(steps);
  emit stepsChanged();
}

void CampaignSequence::setSaveState(SaveState state) {
  if (saveState_ == state) {
    return;
  }
  saveState_ = std::move(state);
  emit saveStateChanged();
}

bool CampaignSequence::isDirty() const {
  return inputsOf(steps_) != savedInputs_;
}

void CampaignSequence::resetDrafts(const Campaign &from) {
  QList<DraftStep> fresh = DraftStep::fromCampaign(from);
  const qsizetype common = std::min(fresh.size(), steps_.size());
  for (qsizetype i = 0; i < common; ++i) {
    // A step without variants keeps 0: there is no variant to show.
    const int last = int(fresh[i].variants.size()) - 1;
    fresh[i].shown = last < 0 ? 0 : std::clamp(steps_[i].shown, 0, last);
  }
  savedInputs_ = from.stepList().isEmpty() ? QList<StepIn>{} : inputsOf(fresh);
  setSteps(std::move(fresh));
}

// Suspends until the running save has ended; resumes at once when none runs.
struct CampaignSequence::SaveEnd {
  CampaignSequence *sequence;

  bool await_ready() const noexcept { return !sequence->saving_; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    sequence->saveEndWaiters_.push_back(awaiting);
  }
  void await_resume() const noexcept {}
};

bool CampaignSequence::mayAutosave() const {
  const auto session = store_.session();
  return session && !session->hasEnded() && session->workspace().role.atLeast(Role::member);
}

void CampaignSequence::commitSteps(QList<DraftStep> steps) {
  setSteps(std::move(steps));
  scheduleSave();
}

void CampaignSequence::scheduleSave() {
  if (!mayAutosave()) {
    return;
  }
  if (!isDirty()) {
    if (saveState_ == SaveState::dirty()) {
      setSaveState(SaveState::saved());
    }
    return; // a wait still pending finds nothing to send
  }
  // A change that leaves what would be sent as the failed save sent it (the variant shown,
  // say) is no edit: the failure stays on screen with its retry.
  if (saveState_.kind == SaveState::Kind::failed && inputsOf(steps_) == failedInputs_) {
    return;
  }
  setSaveState(SaveState::dirty());
  retryDelay_ = saveWait;
  startSaveWait(saveWait);
}

void CampaignSequence::startSaveWait(Clock::Duration wait) {
  auto session = store_.session();
  if (!session) {
    return;
  }
  Clock &clock = session->clock();
  saveTask_ = TaskHandle::start([this, &clock, wait](CancelToken cancelled) -> QCoro::Task<> {
    QPointer<CampaignSequence> self(this);
    if (!co_await clock.sleep(wait, cancelled) || !self) {
      co_return; // a newer edit, "Try again", or the store or its session went
    }
    // Not awaited: the handle holds the wait only, so an edit during the save never stops it.
    auto saving = save();
    Q_UNUSED(saving);
  });
}

QCoro::Task<> CampaignSequence::save() {
  if (!store_.session() || !isDirty()) {
    co_return;
  }
  if (saving_) {
    saveAgain_ = true;
    co_return;
  }
  QPointer<CampaignSequence> self(this);
  saving_ = true;
  std::optional<APIError> failure;
  do {
    saveAgain_ = false;
    auto putting = putSequence();
    failure = co_await putting;
    if (!self) {
      co_return;
    }
  } while (saveAgain_ && store_.session() && isDirty());
  saving_ = false;
  saveAgain_ = false;
  afterSave(failure);
  releaseSaveWaiters();
}

QCoro::Task<std::optional<APIError>> CampaignSequence::putSequence() {
  setSaveState(SaveState::saving());
  const QList<StepIn> sent = inputsOf(steps_);
  const QList<campaignsequence::SentDraft> sentDrafts = campaignsequence::sentDraftsOf(steps_);
  QPointer<CampaignSequence> self(this);
  auto sending =
      sendThrough(store_.sessionLink(), Requests::putSteps(store_.id(), sent), store_.lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return APIError::cancelled();
  }
  if (!answer) {
    failedInputs_ = sent;
    setSaveState(SaveState::failed(answer.error().userMessage()));
    co_return answer.error();
  }

  QList<CampaignStep> returned = answer->stepList();
  sortCampaignSteps(returned);
  QList<StepIn> confirmed = sent;
  campaignsequence::giveIdsToInputs(confirmed, returned);
  savedInputs_ = std::move(confirmed);
  failedInputs_.clear();
  retryDelay_ = saveWait;
  QList<DraftStep> drafts = steps_;
  campaignsequence::giveIdsToDrafts(drafts, sentDrafts, returned);
  setSteps(std::move(drafts));
  // Set rather than edited in place: a load that went out before this save would otherwise
  // land after it with the old sequence, and the drafts, rebuilt from it, lose the edit.
  if (const Campaign *held = store_.campaign()->value()) {
    Campaign saved = *held;
    saved.steps = answer->steps;
    if (answer->version) {
      saved.version = answer->version;
    }
    saved.qc = answer->qc;
    store_.campaign()->set(std::move(saved));
  }
  setSaveState(isDirty() ? SaveState::dirty() : SaveState::saved());

  if (auto session = store_.session()) {
    auto reloading = reloadCampaignList(session);
    co_await reloading;
  }
  co_return std::nullopt;
}

void CampaignSequence::afterSave(const std::optional<APIError> &failure) {
  // An edit's wait already pending keeps its place.
  if (!mayAutosave() || !isDirty() || saveTask_.isRunning()) {
    return;
  }
  if (!failure) {
    scheduleSave();
    return;
  }
  if (!campaignsequence::passesBySelf(*failure)) {
    return; // waits for an edit or "Try again"
  }
  const Clock::Duration wait = campaignsequence::retryWait(retryDelay_, *failure);
  retryDelay_ = std::min(retryDelay_ * 2, longestRetryWait);
  startSaveWait(wait);
}

QCoro::Task<> CampaignSequence::tryAgain() {
  // A retry still waiting is this one, now.
  saveTask_ = TaskHandle();
  auto saving = save();
  co_await saving;
}

bool CampaignSequence::hasPendingSave() const {
  return saving_ || (mayAutosave() && isDirty());
}

QCoro::Task<> CampaignSequence::sendPendingSave() {
  if (!mayAutosave()) {
    co_return;
  }
  saveTask_ = TaskHandle();
  if (saving_) {
    if (isDirty()) {
      saveAgain_ = true;
    }
    co_await SaveEnd{this};
    co_return;
  }
  auto saving = save();
  co_await saving;
}

void CampaignSequence::releaseSaveWaiters() {
  if (QCoreApplication::instance() == nullptr) {
    return;
  }
  for (std::coroutine_handle<> waiting : std::exchange(saveEndWaiters_, {})) {
    // From the event loop: the store may be on its way out.
    detail::resumeLater(QCoreApplication::instance(), waiting);
  }
}

QCoro::Task<std::expected<PreviewResponse, APIError>>
CampaignSequence::preview(std::optional<QString> leadId, CancelToken caller) {
  if (!store_.session()) {
    co_return std::unexpected(APIError::cancelled());
  }
  PreviewBody body;
  body.leadId = std::move(leadId);
  // Only edits not yet saved go along: otherwise the service renders what it has stored.
  if (isDirty()) {
    body.steps = inputsOf(steps_);
  }
  const campaignsequence::JointCancel stop(caller, store_.lifetime());
  auto sending =
      sendThrough(store_.sessionLink(), Requests::preview(store_.id(), body), stop.token());
  co_return co_await sending;
}

QCoro::Task<std::expected<TestEmail, APIError>> CampaignSequence::sendTest(TestEmailBody body,
                                                                           CancelToken caller) {
  auto session = store_.session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  Clock &clock = session->clock();
  session.reset();
  // Read now: the wait may outlive the store, which then stops it.
  const std::weak_ptr<WorkspaceSession> weak = store_.sessionLink();
  const QString id = store_.id();
  const campaignsequence::JointCancel stop(caller, store_.lifetime());

  auto sending = sendThrough(weak, Requests::testEmail(id, body), stop.token());
  auto sent = co_await sending;
  if (!sent) {
    co_return sent;
  }
  TestEmail current = std::move(*sent);
  for (int asked = 0; asked < campaignsequence::statusRequestLimit; ++asked) {
    if (current.isFinished()) {
      break;
    }
    if (!co_await clock.sleep(campaignsequence::statusInterval, stop.token())) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto asking = sendThrough(weak, Requests::testEmailStatus(id, current.id), stop.token());
    auto status = co_await asking;
    if (!status) {
      co_return status; // a failed status request ends the wait
    }
    current = std::move(*status);
  }
  co_return current;
}

} // namespace vto
