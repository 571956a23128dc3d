// The store of one open campaign: the record and its loads, the tab, the lifecycle actions,
// the settings save and new subsequences.

#include "campaigns/CampaignStore.h"

#include "campaigns/CampaignAnalytics.h"
#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStoreSupport.h"
#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/Subsequence.h"
#include "models/inbox/RequestsInbox.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/tags/RequestsTags.h"
#include "models/tags/TagList.h"
#include "models/workspace/ReplyLabel.h"

namespace vto {

using campaignstore::fetchThrough;
using campaignstore::heldResource;
using campaignstore::sendThrough;

namespace {

// A handle that runs nothing of its own and is only ever cancelled.
TaskHandle campaignStoreCancelSource() {
  // The coroutine ends at once, so the handle is there for its token: `lifetime()` hands that
  // token to the store's requests, and `stop()` cancels it.
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

// "1 lead", "3 leads": plain words for counts in a sentence.
QString campaignCountedWord(qint64 count, const QString &one, const QString &many) {
  // Only exactly 1 takes the singular, so 0 reads "0 leads".
  return count == 1 ? one : many;
}

// A tip as the confirmation lists it: its label and its detail in parentheses, the detail's
// own final period dropped so the sentence ends with one.
QString campaignTipText(const QcCheck &tip) {
  // A tip labelled "Subject" with the detail "Quite long." becomes "Subject (Quite long)". One
  // period is dropped at most, so a detail ending in "..." keeps two.
  QString detail = tip.detail;
  if (detail.endsWith(QLatin1Char('.'))) {
    detail.chop(1);
  }
  return tip.label + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace

// Members are built in the order the header declares them, so `lifetime_` and the resources exist
// before the three parts receive `*this`. The parts are built last, sequence first, so a part's
// constructor must not reach for a part built after it.
CampaignStore::CampaignStore(QString id, QObject *parent)
    : QObject(parent), id_(std::move(id)), campaign_(heldResource<Campaign>(this)),
      mailboxes_(heldResource<MailboxPage>(this)), tags_(heldResource<TagList>(this)),
      replyLabels_(heldResource<ReplyLabelList>(this)),
      subsequences_(heldResource<SubsequenceList>(this)), lifetime_(campaignStoreCancelSource()),
      sequence_(new CampaignSequence(*this)), leads_(new CampaignLeads(*this)),
      analytics_(new CampaignAnalytics(*this)) {}

// Stopping in the destructor's body cancels the requests while the members, and the parts that
// `stop()` calls, are still there.
CampaignStore::~CampaignStore() {
  stop();
}

// Both the weak link and the registration are replaced, so the store listens for the end of the
// session it now has and of no earlier one. The callback holds a bare `this`, which is why its
// registration is kept as a member of the store.
void CampaignStore::setSession(const std::shared_ptr<WorkspaceSession> &session) {
  session_ = session;
  sessionEnd_ = {};
  if (session) {
    // The callback only cancels: nothing resumes inside it.
    sessionEnd_ = session->lifetime().onCancel([this] { stop(); });
  }
}

// Runs when the session ends and again on destruction, so the parts' own `stop()` must bear a
// second call. It is final: `lifetime_` gets no fresh handle afterwards, and requests begun later
// would carry a token already cancelled.
void CampaignStore::stop() {
  lifetime_.cancel();
  leads_->stop();
  sequence_->stop();
}

void CampaignStore::setTab(CampaignTab tab) {
  // Setting the tab already shown emits nothing, so observers hear real changes only.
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

QCoro::Task<> CampaignStore::load() {
  if (!session()) {
    co_return;
  }
  // The store can be destroyed while this coroutine is suspended. The guarded pointer turns null
  // then, and it must be tested after an await before any member is touched; the other operations
  // here follow the same rule.
  QPointer<CampaignStore> self(this);
  auto loading = campaign_->load(fetchThrough(session_, Requests::campaign(id_), lifetime()),
                                 campaignstore::reporter(session_));
  co_await loading;
  if (!self) {
    co_return;
  }
  // Drafts with edits not yet stored survive a reload.
  if (const Campaign *held = campaign_->value();
      held && sequence_->saveState() == CampaignSequence::SaveState::saved()) {
    // In the dirty, saving and failed states the drafts are left alone, although the held record
    // may by now be newer than they are.
    sequence_->resetDrafts(*held);
  }
}

// The campaign comes first because a loaded record may rebuild the drafts. The tab is read only
// after that, so if the user moves from leads to stats during the first load, the figures are
// loaded and not the leads.
QCoro::Task<> CampaignStore::refresh() {
  QPointer<CampaignStore> self(this);
  auto loading = load();
  co_await loading;
  if (!self) {
    co_return;
  }
  if (tab_ == CampaignTab::leads) {
    auto more = leads_->load();
    co_await more;
  } else if (tab_ == CampaignTab::settings) {
    auto more = loadSettings();
    co_await more;
  } else if (tab_ == CampaignTab::subsequences) {
    auto more = loadSubsequences();
    co_await more;
  } else if (tab_ == CampaignTab::stats) {
    auto more = analytics_->load();
    co_await more;
  }
  // The sequence tab loads nothing more: its drafts come from the campaign.
}

QCoro::Task<> CampaignStore::loadSettings() {
  if (!session()) {
    co_return;
  }
  // The fetch captures the session link and the token by value and nothing of the store, so it can
  // be run later without reaching into a store that has gone. Each page goes out through the same
  // link and under the same token, so cancelling the store ends the run of pages too.
  const std::weak_ptr<WorkspaceSession> weak = session_;
  const CancelToken token = lifetime();
  Resource<MailboxPage>::Fetch allMailboxes = [weak, token] {
    return Requests::allMailboxes(
        false,
        [weak, token](APIRequest<MailboxPage> page) { return sendThrough(weak, page, token); },
        token);
  };
  auto mailboxes = mailboxes_->load(std::move(allMailboxes), campaignstore::reporter(session_));
  // A QCoro task starts when it is called, so both requests are under way before the first await.
  // The tags are loaded without a reporter, unlike the mailboxes.
  auto tags = tags_->load(fetchThrough(session_, Requests::tags(), token));
  co_await mailboxes;
  co_await tags;
}

QCoro::Task<> CampaignStore::loadSubsequences() {
  if (!session()) {
    co_return;
  }
  // As in `loadSettings`, both loads start before either is awaited, and only the main list is
  // given a reporter. No member is used after the awaits, so no guarded pointer is needed.
  auto subsequences =
      subsequences_->load(fetchThrough(session_, Requests::subsequences(id_), lifetime()),
                          campaignstore::reporter(session_));
  auto labels = replyLabels_->load(fetchThrough(session_, Requests::replyLabels(), lifetime()));
  co_await subsequences;
  co_await labels;
}

bool CampaignStore::readOnly() const {
  const auto session = this->session();
  // The role is tested before the record, so a viewer is read-only even while nothing is loaded.
  // For a member, a missing record gives false.
  if (!session || !session->workspace().role.atLeast(Role::member)) {
    return true;
  }
  const Campaign *held = campaign_->value();
  return held != nullptr && held->status == CampaignStatus::archived;
}

void CampaignStore::applyCampaignAnswer(const Campaign &answer) {
  // Steps and senders together mark a whole record. With either one missing, replacing the held
  // record would lose that part, so the answer is merged instead.
  if (answer.steps && answer.senders) {
    campaign_->set(answer);
    if (sequence_->saveState() == CampaignSequence::SaveState::saved()) {
      sequence_->resetDrafts(answer);
    }
    return;
  }
  campaign_->update([&answer](Campaign &held) { mergeCampaignAnswer(held, answer); });
}

void CampaignStore::mergeCampaignAnswer(Campaign &held, const Campaign &answer) {
  // Name and status are taken unconditionally. The fields below are optional, and an absent one
  // keeps the held value so that a short answer erases nothing. An old `pausedAt` can therefore
  // remain beside a running status: read `status` to learn whether the campaign is paused.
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

void CampaignStore::applyToCachedStore(WorkspaceSession &session, const Campaign &answer) {
  // Only a store already cached: none is made for it, and the cache's order stays.
  const CampaignsPageStore *page = CampaignsPageStore::of(session);
  // Without a page store, or without a cached store of this id, the answer is dropped here.
  if (const auto cached = page != nullptr ? page->campaigns().find(answer.id) : nullptr) {
    cached->applyCampaignAnswer(answer);
  }
}

// One waiting lead and 3 inboxes open the text with "1 lead · 3 inboxes." The paragraphs on
// outside recipients and on tips are added only when there is something to tell.
QString CampaignStore::launchConfirmationBody(const Campaign &campaign, const Qc &qc) {
  const qint64 leads = campaign.waitingLeads();
  const qint64 inboxes = campaign.senderList().size();
  QString body = Format::num(leads) + QLatin1Char(' ') +
                 campaignCountedWord(leads, QStringLiteral("lead"), QStringLiteral("leads")) +
                 QStringLiteral(" \u00b7 ") + QString::number(inboxes) + QLatin1Char(' ') +
                 campaignCountedWord(inboxes, QStringLiteral("inbox"), QStringLiteral("inboxes")) +
                 QStringLiteral(". The first email goes out in about 2 minutes.");
  if (qc.external && qc.external->count >= 1) {
    const qint64 count = qc.external->count;
    body += QStringLiteral("\n\nGoes to ") + QString::number(count) + QStringLiteral(" real ") +
            campaignCountedWord(count, QStringLiteral("person"), QStringLiteral("people")) +
            QStringLiteral(" outside your own inboxes");
    if (!qc.external->sample.isEmpty()) {
      // Two samples at most: a count of 5 with samples a, b and c reads "Goes to 5 real people
      // outside your own inboxes, like a, b."
      body += QStringLiteral(", like ") + qc.external->sample.mid(0, 2).join(QStringLiteral(", "));
    }
    body += QLatin1Char('.');
  }
  const QList<QcCheck> tips = qc.tips();
  if (!tips.isEmpty()) {
    QStringList texts;
    for (const QcCheck &tip : tips) {
      texts << campaignTipText(tip);
    }
    body += QStringLiteral("\n\nTips, it still sends: ") + texts.join(QStringLiteral("; ")) +
            QLatin1Char('.');
  }
  return body;
}

QCoro::Task<bool> CampaignStore::rename(QString name) {
  // The strong pointer keeps the session alive until the coroutine ends, so a failure can still be
  // reported through it after the awaits.
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr) {
    co_return false;
  }
  const QString trimmed = campaignstore::trimEnds(name, u" \t\n\r");
  // Nothing is sent in either case, but the results differ: " Spring " for a campaign named
  // "Spring" gives true, since it has that name, while a blank name gives false.
  if (trimmed.isEmpty() || trimmed == held->name) {
    co_return !trimmed.isEmpty();
  }
  CampaignPatch patch;
  patch.name = trimmed;
  QPointer<CampaignStore> self(this);
  auto sending = campaignstore::patchAtCurrentVersion(session_, id_, patch, lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t rename the campaign."));
    co_return false;
  }
  // The open store takes the answer before the list reloads, so its new name does not wait for
  // that second request. After the reload only the local session is left in use, so `self` is not
  // tested again.
  applyCampaignAnswer(*answer);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  co_return true;
}

QCoro::Task<> CampaignStore::pause() {
  auto session = this->session();
  if (!session || busy_) {
    co_return;
  }
  QPointer<CampaignStore> self(this);
  auto asking = session->confirm(
      QStringLiteral("Pause this campaign?"),
      QStringLiteral("Nothing more goes out until you resume. Leads keep their place in the "
                     "sequence."),
      QStringLiteral("Pause campaign"), ButtonVariant::primary);
  // The dialog may stay open for long, so the store is tested after the answer. `busy_` is set
  // only below, which leaves nothing to undo when the user declines.
  if (!co_await asking || !self) {
    co_return;
  }
  setBusy(true);
  auto sending = session->send(Requests::pauseCampaign(id_), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    applyCampaignAnswer(*answer);
    session->toast(QStringLiteral("Campaign paused. Booked sends were cancelled."),
                   Toasts::Tone::success);
    auto reloading = reloadCampaignList(session);
    co_await reloading;
    if (!self) {
      co_return;
    }
  } else {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t pause the campaign."));
  }
  // Success and failure both arrive here, so the flag is cleared whichever way the request ended.
  setBusy(false);
}

QCoro::Task<> CampaignStore::resume() {
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr || busy_) {
    co_return;
  }
  // A copy, because `held` points into the resource, whose record may change during the awaits.
  // The dialog's title, its body and the choice between launch and resume all rest on this one
  // state.
  const Campaign started = *held;
  QPointer<CampaignStore> self(this);

  setBusy(true);
  auto checking = session->send(Requests::checkCampaign(id_), lifetime());
  auto check = co_await checking;
  if (!self) {
    co_return;
  }
  // The flag is released while the dialog is open and set again for the launch itself.
  setBusy(false);
  if (!check) {
    session->report(check.error());
    co_return;
  }
  // The result is kept on the held record, whether or not it blocks the launch, so observers of
  // the campaign see the fresh check.
  campaign_->update([&check](Campaign &campaign) { campaign.qc = *check; });

  // A blocker ends the action before the user is asked. Its key picks the tab where it can be
  // dealt with; for any other key the toast is shown and the tab stays.
  if (const auto blocker = check->blocker()) {
    session->toast(blocker->detail, Toasts::Tone::error);
    if (blocker->key == QLatin1String("steps")) {
      setTab(CampaignTab::sequence);
    } else if (blocker->key == QLatin1String("senders")) {
      setTab(CampaignTab::settings);
    } else if (blocker->key == QLatin1String("leads")) {
      setTab(CampaignTab::leads);
    }
    co_return;
  }

  // Only a paused campaign is resumed; every other status is worded as a launch. The request below
  // is the same for both.
  const bool resuming = started.status == CampaignStatus::paused;
  const QString verb = resuming ? QStringLiteral("Resume") : QStringLiteral("Launch");
  auto asking =
      session->confirm(verb + QLatin1Char(' ') + started.name + QLatin1Char('?'),
                       launchConfirmationBody(started, *check), verb, ButtonVariant::primary);
  if (!co_await asking || !self) {
    co_return;
  }

  setBusy(true);
  auto launching = session->send(Requests::launchCampaign(id_, true), lifetime());
  auto answer = co_await launching;
  if (!self) {
    co_return;
  }
  if (answer) {
    applyCampaignAnswer(*answer);
    session->toast(
        resuming
            ? QStringLiteral("Campaign resumed. Sends are being booked.")
            : QStringLiteral("Campaign launched. The first email goes out in about 2 minutes."),
        Toasts::Tone::success);
    auto reloading = reloadCampaignList(session);
    co_await reloading;
    if (!self) {
      co_return;
    }
  } else {
    session->report(answer.error());
  }
  setBusy(false);
}

// The copy is a campaign of its own, so it is not applied to this store: the list reloads and the
// caller receives it.
QCoro::Task<std::optional<Campaign>> CampaignStore::duplicate() {
  auto session = this->session();
  if (!session || busy_) {
    co_return std::nullopt;
  }
  QPointer<CampaignStore> self(this);
  setBusy(true);
  auto sending = session->send(Requests::duplicateCampaign(id_), lifetime());
  auto copy = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!copy) {
    session->report(copy.error(), QStringLiteral("Couldn\u2019t duplicate the campaign."));
    setBusy(false);
    co_return std::nullopt;
  }
  session->toast(copy->name + QStringLiteral(" created"), Toasts::Tone::success);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  if (!self) {
    co_return std::nullopt;
  }
  setBusy(false);
  co_return std::move(*copy);
}

QCoro::Task<bool> CampaignStore::deleteCampaign() {
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr || busy_) {
    co_return false;
  }
  // The copy serves the dialog, the toast and the Undo, all of which may need the name after the
  // held record has changed.
  const Campaign record = *held;
  QPointer<CampaignStore> self(this);
  auto asking = session->confirm(
      QStringLiteral("Delete ") + record.name + QLatin1Char('?'),
      QStringLiteral("Stops sending at once. The campaign waits in Archived for 30 days, so you "
                     "can restore it."),
      QStringLiteral("Delete campaign"), ButtonVariant::danger);
  if (!co_await asking || !self) {
    co_return false;
  }
  setBusy(true);
  auto sending = session->send(Requests::deleteCampaign(id_, false), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t delete the campaign."));
    setBusy(false);
    co_return false;
  }
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  if (!self) {
    co_return false;
  }
  // The Undo acts for the session, not for this store: it works after the store has gone.
  const std::weak_ptr<WorkspaceSession> weak = session;
  Toasts::Action undo{QStringLiteral("Undo"), session.get(), [weak, id = id_, record] {
                        if (auto owner = weak.lock()) {
                          // Not kept: it runs to its end on its own.
                          auto restoring = undoDelete(owner, id, record);
                          Q_UNUSED(restoring);
                        }
                      }};
  session->toast(QStringLiteral("Deleted \u201c") + record.name +
                     QStringLiteral("\u201d. It\u2019s in Archived."),
                 Toasts::Tone::success, std::move(undo));
  setBusy(false);
  co_return true;
}

// The parameters are taken by value because the Undo callback returns while the request is still
// running. The shared pointer then keeps the session until the restore has ended, and the request
// uses the session's lifetime, as no store's token is at hand.
QCoro::Task<> CampaignStore::undoDelete(std::shared_ptr<WorkspaceSession> session, QString id,
                                        Campaign record) {
  auto sending = session->send(Requests::restoreCampaign(id), session->lifetime());
  auto answer = co_await sending;
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t restore the campaign."));
    co_return;
  }
  // The service may restore it in another state than it had (a running one comes back paused).
  applyToCachedStore(*session, *answer);
  session->toast(record.name + QStringLiteral(" restored"), Toasts::Tone::success);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
}

// Neither reads nor sets `busy_`, so a save can run beside a lifecycle action. As in `rename`, the
// store takes the answer first and the list reloads before the result is given.
QCoro::Task<bool> CampaignStore::saveSettings(CampaignPatch patch, QString successText) {
  auto session = this->session();
  if (!session) {
    co_return false;
  }
  QPointer<CampaignStore> self(this);
  auto sending = campaignstore::patchAtCurrentVersion(session_, id_, patch, lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t save."));
    co_return false;
  }
  applyCampaignAnswer(*answer);
  session->toast(successText, Toasts::Tone::success);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  co_return true;
}

// A failure is returned and not reported here, so showing it is up to the caller; a missing
// session looks like a cancellation.
QCoro::Task<std::expected<Campaign, APIError>>
CampaignStore::createSubsequence(QString name, QList<QString> labels) {
  auto session = this->session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignStore> self(this);
  SubsequenceBody body;
  body.name = name;
  body.trigger.labels = labels;
  auto sending = session->send(Requests::createSubsequence(id_, body), lifetime());
  auto created = co_await sending;
  // Covers two cases: a failed request hands its error on, and a store that has gone still hands
  // on the answer it got, since the subsequence may already exist. The later exit does the same.
  if (!self || !created) {
    co_return created;
  }
  session->toast(created->name + QStringLiteral(" created. Write its steps next."),
                 Toasts::Tone::success);
  auto loading = loadSubsequences();
  co_await loading;
  if (!self) {
    co_return created;
  }
  auto listing = reloadCampaignList(session);
  co_await listing;
  co_return created;
}

} // namespace vto
