/*
 * Keeps the agent settings held in memory in step with the service, through coroutines on the live
 * session. Loads fill the Resource holders and then seed the editable form; save() and
 * applyPatch() send a patch with the held record's version and write the answer back to both
 * record and form. Campaign moves change the held modes first and undo that if the send fails,
 * while lessons change only after the answer. Requests carry the token of alive_, cancelled when
 * the session ends, and code that resumes after an await checks that the store still exists before
 * touching its members.
 */
#include "inbox/agent/AgentSettingsStore.h"

#include "core/WorkspaceSession.h"
#include "core/ports/CampaignsPort.h"

#include "models/agent/RequestsAgent.h"

namespace vto {

namespace {

// isActive() compares with "off" alone, so a mode of another value counts as active.
const QString agentSettingsAuto = QStringLiteral("auto");
const QString agentSettingsOff = QStringLiteral("off");

template <typename T> bool agentSettingsNeverEmpty(const T &) {
  return false;
}

// A handle that runs nothing of its own, only cancelled.
TaskHandle agentSettingsCancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

// Sends `request` through the session unless it has gone or ended meanwhile.
template <typename T>
typename Resource<T>::Fetch agentSettingsFetch(QPointer<WorkspaceSession> session,
                                               APIRequest<T> request, CancelToken cancel) {
  // The session is checked when the fetch runs, not when it is built, because it may end in
  // between. It is held weakly, so the lambda doesn't keep it alive.
  return [session, request, cancel]() -> QCoro::Task<std::expected<T, APIError>> {
    if (!session || session->hasEnded()) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto sending = session->send(request, cancel);
    auto answer = co_await sending;
    co_return answer;
  };
}

// Loads `request` into `holder` while the session lives; the holder drops a failure while it
// holds a value.
template <typename T>
QCoro::Task<> agentSettingsReload(QPointer<WorkspaceSession> session, Resource<T> *holder,
                                  APIRequest<T> request, CancelToken cancel) {
  // Callers pass liveSession(), so null covers both no session and an ended one; the holder then
  // keeps what it has.
  if (!session) {
    co_return;
  }
  auto loading = holder->load(agentSettingsFetch(session, std::move(request), std::move(cancel)));
  co_await loading;
}

// The form fields, each compared as a whole; the switch and service fields are left out.
bool agentSettingsSameForm(const SetterSettings &a, const SetterSettings &b) {
  // Keep these fields the same as those in agentSettingsPatch(). A field missing here would never
  // make the form dirty, so a reload could overwrite its edit; a field missing there would be
  // edited but not sent.
  return a.repName == b.repName && a.signature == b.signature &&
         a.knowledgeBase == b.knowledgeBase && a.instructions == b.instructions &&
         a.training == b.training && a.bookingUrl == b.bookingUrl && a.tone == b.tone &&
         a.followupIntervalMinutes == b.followupIntervalMinutes && a.followupMax == b.followupMax;
}

// Fields equal to `base` stay unset: if only the tone differs, the patch carries only the tone.
// `base` must be the record whose version goes with the request, so that the differences and the
// version describe the same state.
SetterSettingsPatch agentSettingsPatch(const SetterSettings &base, const SetterSettings &form) {
  SetterSettingsPatch patch;
  if (form.repName != base.repName) {
    patch.repName = form.repName;
  }
  if (form.signature != base.signature) {
    patch.signature = form.signature;
  }
  if (form.knowledgeBase != base.knowledgeBase) {
    patch.knowledgeBase = form.knowledgeBase;
  }
  if (form.instructions != base.instructions) {
    patch.instructions = form.instructions;
  }
  if (form.training != base.training) {
    patch.training = form.training;
  }
  if (form.bookingUrl != base.bookingUrl) {
    // An unset field means unchanged, so removing the address needs its own value, nullptr. A form
    // that has gone from an address to an empty text sends nullptr, not an empty string.
    if (!form.bookingUrl || form.bookingUrl->isEmpty()) {
      patch.bookingUrl = nullptr;
    } else {
      patch.bookingUrl = *form.bookingUrl;
    }
  }
  if (form.tone != base.tone) {
    patch.tone = form.tone;
  }
  if (form.followupIntervalMinutes != base.followupIntervalMinutes) {
    patch.followupIntervalMinutes = form.followupIntervalMinutes;
  }
  if (form.followupMax != base.followupMax) {
    patch.followupMax = form.followupMax;
  }
  return patch;
}

// The form the user holds, with the fields that only the service or the switches set taken
// from the record it saved.
SetterSettings agentSettingsKept(SetterSettings noted, const SetterSettings &saved) {
  // These three fields are outside agentSettingsSameForm(), so copying them neither hides an
  // unsaved edit nor creates one.
  noted.version = saved.version;
  noted.defaultMode = saved.defaultMode;
  noted.autoSendEnabled = saved.autoSendEnabled;
  return noted;
}

} // namespace

AgentSettingsStore::AgentSettingsStore(QObject *parent)
    : QObject(parent),
      settings_(new Resource<SetterSettings>(agentSettingsNeverEmpty<SetterSettings>, this)),
      training_(new Resource<SetterTraining>(agentSettingsNeverEmpty<SetterTraining>, this)),
      lessons_(new Resource<SetterLessons>(agentSettingsNeverEmpty<SetterLessons>, this)),
      modes_(new Resource<SetterCampaignModes>(agentSettingsNeverEmpty<SetterCampaignModes>, this)),
      alive_(agentSettingsCancelSource()) {
  // The index is a cache of the modes held; without this reset isActive() would go on answering
  // from the previous list.
  connect(modes_, &ResourceBase::stateChanged, this, [this] { modeIndex_.reset(); });
}

// Members go in reverse order of declaration: the handles in work_, then the registration with the
// session, then alive_, which that registration's callback uses.
AgentSettingsStore::~AgentSettingsStore() = default;

WorkspaceSession *AgentSettingsStore::session() const {
  return session_;
}

// alive_ is made in the constructor and not renewed here, which fits a store that is given its
// session once.
void AgentSettingsStore::setSession(WorkspaceSession *session) {
  if (session_ == session) {
    return;
  }
  session_ = session;
  // The old registration goes first, so that the end of a replaced session doesn't cancel this
  // store's work.
  sessionEnd_.reset();
  if (session != nullptr) {
    // Nothing of an ended session may reach the service any more.
    sessionEnd_ = session->lifetime().onCancel([this] { alive_.cancel(); });
  }
  emit sessionChanged();
}

// Requests start from this rather than from session(): an ended session gives null here even while
// its object still exists.
WorkspaceSession *AgentSettingsStore::liveSession() const {
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

void AgentSettingsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are dropped on the next call, which keeps work_ from growing with each piece
  // of work ever started.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  const CancelToken cancel = lifetime();
  work_.push_back(TaskHandle::start([work = std::move(work), cancel]() -> QCoro::Task<> {
    auto working = work(cancel);
    co_await working;
  }));
}

// Observed fields

void AgentSettingsStore::setForm(const std::optional<SetterSettings> &form) {
  if (form_ != form) {
    form_ = form;
    emit formChanged();
  }
}

void AgentSettingsStore::editForm(const std::function<void(SetterSettings &)> &edit) {
  if (!form_) {
    return;
  }
  edit(*form_);
  emit formChanged();
}

void AgentSettingsStore::setSaving(bool saving) {
  if (saving_ != saving) {
    saving_ = saving;
    emit savingChanged();
  }
}

void AgentSettingsStore::setFlipping(bool flipping) {
  if (flipping_ != flipping) {
    flipping_ = flipping;
    emit flippingChanged();
  }
}

bool AgentSettingsStore::dirty() const {
  const SetterSettings *record = settings_->value();
  // Without a record there is nothing to differ from, so a form alone isn't dirty.
  return record != nullptr && dirtyAgainst(*record);
}

bool AgentSettingsStore::dirtyAgainst(const SetterSettings &base) const {
  return form_ && !agentSettingsSameForm(*form_, base);
}

// Loading

QCoro::Task<> AgentSettingsStore::load() {
  if (!liveSession()) {
    co_return;
  }
  QPointer<AgentSettingsStore> self(this);
  // Copied before the reload can replace it: seedForm() needs the record the form was made from.
  const std::optional<SetterSettings> before = heldRecord();
  // All five start before any is awaited: they run side by side.
  auto record = reloadSettings();
  auto numbers = reloadTraining();
  auto learned = reloadLessons();
  auto perCampaign = reloadModes();
  auto listed = reloadCampaigns();
  // The form is seeded once all five have ended, so a slow campaign list delays it too, although
  // only the record is needed for it.
  co_await record;
  co_await numbers;
  co_await learned;
  co_await perCampaign;
  co_await listed;
  if (!self) {
    co_return;
  }
  seedForm(before);
}

std::optional<SetterSettings> AgentSettingsStore::heldRecord() const {
  const SetterSettings *record = settings_->value();
  return record ? std::optional(*record) : std::nullopt;
}

void AgentSettingsStore::seedForm(const std::optional<SetterSettings> &before) {
  // A reload never overwrites unsaved edits; the next save measures them against the new
  // record and sends its version. Edits are measured against the record the form came from:
  // against the new one, a change made elsewhere would pass for the user's own and keep the
  // stale text on screen.
  const bool edited = form_ && (before ? dirtyAgainst(*before) : dirty());
  // Example: the form and `before` have tone A and the new record has tone B. Measured against
  // `before` the form is unedited and becomes B; measured against the new record it would look
  // edited and stay at A. With no earlier record, the one now held is the only measure.
  if (!edited) {
    setForm(heldRecord());
  }
}

void AgentSettingsStore::reload() {
  // load() takes lifetime() itself, so the token handed in goes unused.
  run([this](CancelToken) { return load(); });
}

QCoro::Task<> AgentSettingsStore::reloadSettings() {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  // The failure callback holds the session weakly too, because it may run after the session has
  // gone.
  auto loading =
      settings_->load(agentSettingsFetch(session, Requests::setterSettings(), lifetime()),
                      [session](const APIError &error) {
                        if (session) {
                          session->report(error);
                        }
                      });
  co_await loading;
}

// The other holders drop a failure while they hold a value: nothing is shown for it.

QCoro::Task<> AgentSettingsStore::reloadTraining() {
  // Not a coroutine itself: the session and the token are read at the call, and the task returned
  // is the one from agentSettingsReload().
  return agentSettingsReload(liveSession(), training_, Requests::setterTraining(), lifetime());
}

QCoro::Task<> AgentSettingsStore::reloadLessons() {
  return agentSettingsReload(liveSession(), lessons_, Requests::setterLessons(), lifetime());
}

QCoro::Task<> AgentSettingsStore::reloadModes() {
  return agentSettingsReload(liveSession(), modes_, Requests::setterCampaigns(), lifetime());
}

Resource<CampaignList> *AgentSettingsStore::campaigns() const {
  // Reads session_ and not liveSession(), so the list can still be reached after the session has
  // ended; reloadCampaigns() needs a live one.
  const WorkspaceSession *session = session_;
  CampaignsPort *port = session != nullptr ? CampaignsPort::of(*session) : nullptr;
  return port != nullptr ? &port->campaignList() : nullptr;
}

QCoro::Task<> AgentSettingsStore::reloadCampaigns() {
  const WorkspaceSession *session = liveSession();
  CampaignsPort *port = session != nullptr ? CampaignsPort::of(*session) : nullptr;
  if (port == nullptr) {
    co_return;
  }
  auto reloading = port->reload(lifetime());
  co_await reloading;
}

// Saving the form

QCoro::Task<> AgentSettingsStore::save() {
  QPointer<WorkspaceSession> session = liveSession();
  const SetterSettings *held = settings_->value();
  if (!session || !form_ || held == nullptr || saving_) {
    co_return;
  }
  // Copies, because the record and the form can both change while the request runs. `base` gives
  // the differences and the version; `sent` later shows whether the user typed meanwhile.
  const SetterSettings base = *held;
  const SetterSettings sent = *form_;
  // Set before the first await, so that a second call meets the guard above.
  setSaving(true);
  QPointer<AgentSettingsStore> self(this);
  auto sending = session->send(
      Requests::updateSetterSettings(agentSettingsPatch(base, sent), base.version), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    const SetterSettings saved = *answer;
    // Edits typed while the request ran stay; without them the saved record is the form.
    std::optional<SetterSettings> noted;
    // Compared with what was sent, not with the answer, so a value the service changed while
    // saving isn't taken for typing. If tone A was sent and the form now has tone B, the form is
    // noted and B stays as an unsaved edit.
    if (form_ && !agentSettingsSameForm(*form_, sent)) {
      noted = form_;
    }
    // The record is replaced before the form, so whoever reacts to formChanged() gets dirty()
    // measured against the saved record.
    settings_->update([&saved](SetterSettings &record) { record = saved; });
    if (noted) {
      SetterSettings kept = agentSettingsKept(*noted, saved);
      kept.followupMax = saved.followupMax;
      setForm(kept);
    } else {
      setForm(saved);
    }
    if (session) {
      session->toast(QStringLiteral("Agent settings saved"), Toasts::Tone::success);
    }
  } else if (session) {
    // Record and form are left as they were, so the edits stay unsaved and can be sent again.
    session->report(answer.error(), QStringLiteral("Couldn\u2019t save the agent settings."));
  }
  setSaving(false);
}

// One-field changes

QCoro::Task<> AgentSettingsStore::setAutoSend(bool on, std::optional<QString> toast) {
  SetterSettingsPatch patch;
  patch.autoSendEnabled = on;
  auto applying = applyPatch(std::move(patch), std::move(toast));
  co_await applying;
}

QCoro::Task<> AgentSettingsStore::setFollowUps(bool on, std::optional<QString> toast) {
  SetterSettingsPatch patch;
  // followupMax is also a form field, unlike the fields of the other two switches, which is why
  // applyPatch() treats it separately.
  patch.followupMax = on ? 4 : 0;
  auto applying = applyPatch(std::move(patch), std::move(toast));
  co_await applying;
}

QCoro::Task<> AgentSettingsStore::setDefaultMode(QString mode, std::optional<QString> toast) {
  SetterSettingsPatch patch;
  patch.defaultMode = std::move(mode);
  auto applying = applyPatch(std::move(patch), std::move(toast));
  co_await applying;
}

QCoro::Task<> AgentSettingsStore::applyPatch(SetterSettingsPatch patch,
                                             std::optional<QString> toast) {
  QPointer<WorkspaceSession> session = liveSession();
  const SetterSettings *held = settings_->value();
  // One flag serves all three switches: setDefaultMode() called while setAutoSend() runs sends
  // nothing and shows no toast.
  if (!session || held == nullptr || flipping_) {
    co_return;
  }
  const SetterSettings base = *held;
  setFlipping(true);
  QPointer<AgentSettingsStore> self(this);
  auto sending = session->send(Requests::updateSetterSettings(patch, base.version), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  // Nothing was changed ahead of the answer, unlike in setCampaign(), so a failure has nothing to
  // put back.
  if (!answer) {
    if (session) {
      session->report(answer.error());
    }
    setFlipping(false);
    co_return;
  }
  const SetterSettings saved = *answer;
  std::optional<SetterSettings> noted;
  // Measured against the record from before the switch. Against the answer, the switch itself
  // could pass for an edit: when follow-ups go from 0 to 4, an untouched form still holds 0 and
  // would be kept as if the user had typed it.
  if (dirtyAgainst(base)) {
    noted = form_;
  }
  settings_->update([&saved](SetterSettings &record) { record = saved; });
  if (!noted) {
    setForm(saved);
  } else {
    // The switch fields come from the answer; the user's unsaved edits stay.
    SetterSettings kept = agentSettingsKept(*noted, saved);
    // agentSettingsKept() leaves form fields alone, so the new limit is copied here. Example: the
    // tone is edited and follow-ups go from 4 to 0. The kept form gets 0, and the next save sends
    // only the tone; with 4 left in it, that save would turn follow-ups on again.
    if (patch.followupMax) {
      kept.followupMax = *patch.followupMax;
    }
    setForm(kept);
  }
  if (toast && session) {
    session->toast(*toast, Toasts::Tone::success);
  }
  // The flag stays set until the training numbers have been reloaded, so another switch is ignored
  // for that long as well.
  auto reloading = reloadTraining();
  co_await reloading;
  if (!self) {
    co_return;
  }
  setFlipping(false);
}

// Campaign modes

const QHash<QString, std::optional<QString>> &AgentSettingsStore::modeIndex() const {
  // An absent index means stale, while an empty one is a valid result: with no modes held, the
  // empty index is kept until the modes change.
  if (!modeIndex_) {
    QHash<QString, std::optional<QString>> index;
    if (const SetterCampaignModes *held = modes_->value()) {
      index.reserve(held->items.size());
      for (const SetterCampaignMode &entry : held->items) {
        // The first entry listed for a campaign is its mode; later ones are ignored.
        if (!index.contains(entry.campaignId)) {
          index.insert(entry.campaignId, entry.mode);
        }
      }
    }
    modeIndex_ = std::move(index);
  }
  // The reference is good only until modes_ next changes, so use it at once and don't hold it
  // across an await.
  return *modeIndex_;
}

bool AgentSettingsStore::isActive(const QString &campaignId) const {
  const SetterSettings *record = settings_->value();
  const bool defaultOff = record != nullptr && record->defaultMode == agentSettingsOff;
  const auto &index = modeIndex();
  const auto found = index.constFind(campaignId);
  // An entry without a mode falls through to the default, just as no entry does. With the default
  // "off", a campaign without an entry is inactive and one with "auto" is active. While no record
  // is loaded, the default counts as on.
  if (found != index.cend() && found->has_value()) {
    return **found != agentSettingsOff;
  }
  return !defaultOff;
}

void AgentSettingsStore::setCampaign(const CampaignSummary &campaign, bool active) {
  if (!liveSession()) {
    return;
  }
  const QString mode = active ? agentSettingsAuto : agentSettingsOff;
  QList<SetterCampaignMode> before;
  modes_->update([&campaign, &mode, &before](SetterCampaignModes &modes) {
    // Collects every entry of the campaign, not just the one in force, so that a failed send can
    // restore them all.
    for (const SetterCampaignMode &entry : modes.items) {
      if (entry.campaignId == campaign.id) {
        before.append(entry);
      }
    }
    // The old entries must go before the new one is appended: modeIndex() takes the first one
    // listed, so "off" placed behind an old "auto" would have no effect.
    modes.items.removeIf(
        [&campaign](const SetterCampaignMode &entry) { return entry.campaignId == campaign.id; });
    modes.items.append(SetterCampaignMode{campaign.id, mode});
  });
  // Two quick switches of one campaign get 1 and 2. If the first then fails, the count is already
  // 2 and its rollback is skipped.
  const quint64 generation = ++campaignSwitches_[campaign.id];
  run([this, campaign, mode, generation, before](CancelToken) {
    return sendCampaignMode(campaign, mode, generation, before);
  });
}

// The parameters are values on purpose: a coroutine keeps a reference parameter as a reference,
// and the caller's object may be gone after the first suspension.
QCoro::Task<> AgentSettingsStore::sendCampaignMode(CampaignSummary campaign, QString mode,
                                                   quint64 generation,
                                                   QList<SetterCampaignMode> before) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<AgentSettingsStore> self(this);
  auto sending = session->send(Requests::setSetterCampaignMode(campaign.id, mode), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    if (session) {
      const QString word = mode == agentSettingsOff ? QStringLiteral("AI off for \u201c")
                                                    : QStringLiteral("AI on for \u201c");
      session->toast(word + campaign.name + QStringLiteral("\u201d"), Toasts::Tone::standard);
    }
    co_return;
  }
  if (session) {
    session->report(answer.error());
  }
  // Put the entry back before the reload, which may fail too and would then leave the
  // campaign in the wrong column; a newer switch of the campaign owns the entry instead.
  const auto stillOurs = [&](const SetterCampaignModes &modes) {
    // Looks at the first entry of the campaign, the one in force. A reload that finished meanwhile
    // may have put another mode there, which must not be overwritten.
    for (const SetterCampaignMode &entry : modes.items) {
      if (entry.campaignId == campaign.id) {
        return entry.mode == mode;
      }
    }
    return false;
  };
  const SetterCampaignModes *held = modes_->value();
  if (campaignSwitches_.value(campaign.id) == generation && held != nullptr && stillOurs(*held)) {
    modes_->update([&campaign, &before](SetterCampaignModes &modes) {
      modes.items.removeIf(
          [&campaign](const SetterCampaignMode &entry) { return entry.campaignId == campaign.id; });
      // With nothing in `before`, the campaign is left without an entry and follows the default
      // again. Restored entries go to the end of the list, which is harmless for the lookup
      // because only the order within one campaign counts.
      modes.items.append(before);
    });
  }
  auto reloading = reloadModes();
  co_await reloading;
}

// Lessons

QCoro::Task<bool> AgentSettingsStore::addLesson(QString text) {
  // False covers three cases: no live session, a failed request, and a store that went away during
  // the wait.
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return false;
  }
  QPointer<AgentSettingsStore> self(this);
  auto sending = session->send(Requests::addSetterLesson(text), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    if (session) {
      session->report(answer.error());
    }
    co_return false;
  }
  const SetterLesson added = *answer;
  // The item inserted is the one the service answered with, so the list shows nothing until then
  // and needs no reload.
  lessons_->update([&added](SetterLessons &lessons) { lessons.items.prepend(added); });
  co_return true;
}

QCoro::Task<> AgentSettingsStore::updateLesson(SetterLesson lesson, std::optional<QString> text,
                                               std::optional<QString> status) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  // Counted before sending, so the numbers follow the order of the calls and not that of the
  // answers. With edits 1 and 2 under way, answer 1 is dropped even if it comes first. A failure
  // is reported before this count is checked, so an older edit's failure is still shown.
  const quint64 generation = ++lessonEdits_[lesson.id];
  SetterLessonPatch patch;
  patch.text = std::move(text);
  patch.status = std::move(status);
  QPointer<AgentSettingsStore> self(this);
  auto sending = session->send(Requests::updateSetterLesson(lesson.id, patch), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (!answer) {
    if (session) {
      session->report(answer.error());
    }
    co_return;
  }
  // An older edit answered late would undo the newer one on screen.
  if (lessonEdits_.value(lesson.id) != generation) {
    co_return;
  }
  const SetterLesson changed = *answer;
  // The lesson is looked up again by its id, because the list may have been reloaded or added to
  // during the wait. If it is no longer listed, no item changes.
  lessons_->update([&lesson, &changed](SetterLessons &lessons) {
    for (SetterLesson &item : lessons.items) {
      if (item.id == lesson.id) {
        item = changed;
        break;
      }
    }
  });
}

} // namespace vto
