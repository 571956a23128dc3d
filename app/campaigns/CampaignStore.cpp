#include "campaigns/CampaignStore.h"

#include "campaigns/CampaignStoreSupport.h"
#include "core/AppModel.h"

#include "api/Clock.h"
#include "api/PlatformDate.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RequestsAnalytics.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/Subsequence.h"
#include "models/inbox/RequestsInbox.h"
#include "models/leads/LeadList.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/tags/RequestsTags.h"
#include "models/tags/TagList.h"
#include "models/workspace/ReplyLabel.h"
#include "overlays/host/Overlays.h"

namespace vto {

using campaignstore::fetchThrough;
using campaignstore::sendThrough;

namespace {

// The store's holders never show the empty state: each tab tells "no rows" from its data.
template <typename T> Resource<T> *campaignHeldResource(QObject *parent) {
  return new Resource<T>([](const T &) { return false; }, parent);
}

// A handle that runs nothing of its own and is only ever cancelled.
TaskHandle campaignStoreCancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

} // namespace

namespace campaignstore {

void showToast(WorkspaceSession &session, const QString &text, Toasts::Tone tone,
               std::optional<Toasts::Action> action) {
  if (AppModel *app = session.app()) {
    app->toasts()->show(text, tone, std::move(action));
  }
}

QCoro::Task<bool> askToConfirm(std::shared_ptr<WorkspaceSession> session, QString title,
                               QString body, QString confirmLabel, ButtonVariant tone) {
  QPointer<AppModel> app = session->app();
  session.reset();
  if (app.isNull()) {
    co_return false;
  }
  auto asking = app->overlays()->confirm(std::move(title), std::move(body), std::move(confirmLabel),
                                         QStringLiteral("Cancel"), tone);
  co_return co_await asking;
}

bool isVersionConflict(const APIError &error) {
  const int status = error.status();
  return status == 409 || status == 412;
}

QString trimEnds(const QString &text, QStringView characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text.at(start))) {
    ++start;
  }
  while (end > start && characters.contains(text.at(end - 1))) {
    --end;
  }
  return text.mid(start, end - start);
}

} // namespace campaignstore

CampaignStore::CampaignStore(QString id, QObject *parent)
    : QObject(parent), id_(std::move(id)), campaign_(campaignHeldResource<Campaign>(this)),
      leads_(campaignHeldResource<LeadPage>(this)),
      summary_(campaignHeldResource<AnalyticsSummary>(this)),
      feed_(campaignHeldResource<FeedPage>(this)),
      messages_(campaignHeldResource<MessagePage>(this)),
      mailboxes_(campaignHeldResource<MailboxPage>(this)),
      tags_(campaignHeldResource<TagList>(this)),
      leadLists_(campaignHeldResource<LeadListPage>(this)),
      replyLabels_(campaignHeldResource<ReplyLabelList>(this)),
      subsequences_(campaignHeldResource<SubsequenceList>(this)),
      lifetime_(campaignStoreCancelSource()) {}

CampaignStore::~CampaignStore() {
  stop();
  releaseSaveWaiters();
}

void CampaignStore::setSession(const std::shared_ptr<WorkspaceSession> &session) {
  session_ = session;
  sessionEnd_ = {};
  if (session) {
    // The callback only cancels: nothing resumes inside it.
    sessionEnd_ = session->lifetime().onCancel([this] { stop(); });
  }
}

void CampaignStore::stop() {
  lifetime_.cancel();
  searchTask_.cancel();
  saveTask_.cancel();
}

std::function<void(const APIError &)> CampaignStore::reporter() const {
  return [weak = session_](const APIError &error) {
    if (auto session = weak.lock()) {
      session->reportAPIError(error);
    }
  };
}

void CampaignStore::setTab(CampaignTab tab) {
  if (tab_ == tab) {
    return;
  }
  tab_ = tab;
  emit tabChanged();
}

void CampaignStore::setBusy(bool busy) {
  if (busy_ == busy) {
    return;
  }
  busy_ = busy;
  emit busyChanged();
}

void CampaignStore::setSteps(QList<DraftStep> steps) {
  if (steps_ == steps) {
    return;
  }
  steps_ = std::move(steps);
  emit stepsChanged();
}

void CampaignStore::setSaveState(SaveState state) {
  if (saveState_ == state) {
    return;
  }
  saveState_ = std::move(state);
  emit saveStateChanged();
}

void CampaignStore::setSelected(QSet<QString> selected) {
  if (selected_ == selected) {
    return;
  }
  selected_ = std::move(selected);
  emit selectedChanged();
}

void CampaignStore::setLoadingMore(bool loading) {
  if (loadingMore_ == loading) {
    return;
  }
  loadingMore_ = loading;
  emit loadingMoreChanged();
}

void CampaignStore::setRange(RangePreset range) {
  if (range_ == range) {
    return;
  }
  range_ = range;
  emit rangeChanged();
}

void CampaignStore::setSeries(QSet<Series> series) {
  if (series_ == series) {
    return;
  }
  series_ = std::move(series);
  emit seriesChanged();
}

QCoro::Task<> CampaignStore::load() {
  if (!session()) {
    co_return;
  }
  QPointer<CampaignStore> self(this);
  auto loading =
      campaign_->load(fetchThrough(session_, Requests::campaign(id_), cancel()), reporter());
  co_await loading;
  if (!self) {
    co_return;
  }
  // Drafts with edits not yet stored survive a reload.
  if (const Campaign *held = campaign_->value(); held && saveState_ == SaveState::saved()) {
    resetDrafts(*held);
  }
}

QCoro::Task<> CampaignStore::refresh() {
  QPointer<CampaignStore> self(this);
  auto loading = load();
  co_await loading;
  if (!self) {
    co_return;
  }
  if (tab_ == CampaignTab::leads) {
    auto more = loadLeads();
    co_await more;
  } else if (tab_ == CampaignTab::settings) {
    auto more = loadSettings();
    co_await more;
  } else if (tab_ == CampaignTab::subsequences) {
    auto more = loadSubsequences();
    co_await more;
  } else if (tab_ == CampaignTab::stats) {
    auto more = loadStats();
    co_await more;
  }
  // The sequence tab loads nothing more: its drafts come from the campaign.
}

CampaignStore::LeadFilter CampaignStore::leadFilter() const {
  LeadFilter filter;
  if (leadStatus_ != QLatin1String("all")) {
    filter.status = LeadStatus(leadStatus_);
  }
  // Line breaks stay: only what a search field's ends usually carry goes.
  const QString q = campaignstore::trimEnds(leadQuery_, u" \t");
  if (!q.isEmpty()) {
    filter.q = q;
  }
  filter.archived = leadsArchived_;
  return filter;
}

QCoro::Task<> CampaignStore::loadLeads() {
  if (!session()) {
    co_return;
  }
  const LeadFilter filter = leadFilter();
  auto loading =
      leads_->load(fetchThrough(session_,
                                Requests::campaignLeads(id_, filter.status, filter.q,
                                                        filter.archived, std::nullopt, 100),
                                cancel()),
                   reporter());
  co_await loading;
}

QCoro::Task<> CampaignStore::loadSettings() {
  if (!session()) {
    co_return;
  }
  const std::weak_ptr<WorkspaceSession> weak = session_;
  const CancelToken token = cancel();
  Resource<MailboxPage>::Fetch allMailboxes = [weak, token] {
    return Requests::allMailboxes(
        false,
        [weak, token](APIRequest<MailboxPage> page) { return sendThrough(weak, page, token); },
        token);
  };
  auto mailboxes = mailboxes_->load(std::move(allMailboxes), reporter());
  auto tags = tags_->load(fetchThrough(session_, Requests::tags(), token));
  co_await mailboxes;
  co_await tags;
}

QCoro::Task<> CampaignStore::loadSubsequences() {
  if (!session()) {
    co_return;
  }
  auto subsequences = subsequences_->load(
      fetchThrough(session_, Requests::subsequences(id_), cancel()), reporter());
  auto labels = replyLabels_->load(fetchThrough(session_, Requests::replyLabels(), cancel()));
  co_await subsequences;
  co_await labels;
}

QCoro::Task<> CampaignStore::loadStats() {
  auto session = this->session();
  if (!session) {
    co_return;
  }
  const QString today = PlatformDate::day(session->clock().now());
  session.reset();
  const RangePreset::Range range = range_.resolve(today);
  auto summary = summary_->load(
      fetchThrough(session_, Requests::analyticsSummary(range.from, range.to, {id_}, {}, {}),
                   cancel()),
      reporter());
  auto feed =
      feed_->load(fetchThrough(session_, Requests::campaignActivity(id_, std::nullopt), cancel()));
  auto messages =
      messages_->load(fetchThrough(session_, Requests::campaignMessages(id_), cancel()));
  co_await summary;
  co_await feed;
  co_await messages;
}

bool CampaignStore::readOnly() const {
  const auto session = this->session();
  if (!session || !session->workspace().role.atLeast(Role::member)) {
    return true;
  }
  const Campaign *held = campaign_->value();
  return held != nullptr && held->status == CampaignStatus::archived;
}

bool CampaignStore::isDirty() const {
  return inputsOf(steps_) != savedInputs_;
}

void CampaignStore::resetDrafts(const Campaign &from) {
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

void CampaignStore::applyCampaignAnswer(const Campaign &answer) {
  if (answer.steps && answer.senders) {
    campaign_->set(answer);
    if (saveState_ == SaveState::saved()) {
      resetDrafts(answer);
    }
    return;
  }
  campaign_->update([&answer](Campaign &held) { mergeCampaignAnswer(held, answer); });
}

void CampaignStore::mergeCampaignAnswer(Campaign &held, const Campaign &answer) {
  held.name = answer.name;
  held.status = answer.status;
  if (answer.version) {
    held.version = answer.version;
  }
  if (answer.pausedAt) {
    held.pausedAt = answer.pausedAt;
  }
  if (answer.launchedAt) {
    held.launchedAt = answer.launchedAt;
  }
}

QString CampaignStore::conflictMessage() {
  return QStringLiteral("Someone else changed this campaign. We loaded the latest, try again.");
}

QCoro::Task<> CampaignStore::reloadAfterConflict(std::shared_ptr<WorkspaceSession> session) {
  QPointer<CampaignStore> self(this);
  auto loading = load();
  co_await loading;
  if (!self) {
    co_return;
  }
  campaignstore::showToast(*session, conflictMessage(), Toasts::Tone::error);
}

} // namespace vto
