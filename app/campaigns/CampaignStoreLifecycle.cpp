// The lifecycle actions of an open campaign: rename, pause, check and launch or resume,
// duplicate, delete and its Undo.

#include "campaigns/CampaignStore.h"

#include "campaigns/CampaignStoreSupport.h"

#include "api/Format.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"

namespace vto {

using campaignstore::askToConfirm;
using campaignstore::isVersionConflict;
using campaignstore::showToast;

namespace {

// "1 lead", "3 leads": plain words for counts in a sentence.
QString campaignCountedWord(qint64 count, const QString &one, const QString &many) {
  // Exactly 1 takes the singular; 0 takes the plural, as in "0 leads".
  return count == 1 ? one : many;
}

// A tip as the confirmation lists it: its label and its detail in parentheses, the detail's
// own final period dropped so the sentence ends with one.
QString campaignTipText(const QcCheck &tip) {
  // A tip labelled "Links" with the detail "Two per email." becomes "Links (Two per email)".
  QString detail = tip.detail;
  if (detail.endsWith(QLatin1Char('.'))) {
    detail.chop(1);
  }
  return tip.label + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace

// Builds the question's text from up to three paragraphs. The first is there each time: one
// waiting lead and three inboxes give "1 lead · 3 inboxes." and the start time. The second needs
// at least one outside recipient, the third at least one tip.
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
    // At most two of the sample are named, whatever the count: with 5 people and a sample of a, b
    // and c it reads "like a, b".
    if (!qc.external->sample.isEmpty()) {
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
    // Semicolons keep the tips apart even when a detail has commas of its own.
    body += QStringLiteral("\n\nTips, it still sends: ") + texts.join(QStringLiteral("; ")) +
            QLatin1Char('.');
  }
  return body;
}

// Returns true also when trimming leaves the name unchanged: with "Spring" held, " Spring " sends
// nothing and counts as done. A blank name gives false, again without a request.
QCoro::Task<bool> CampaignStore::rename(QString name) {
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr) {
    co_return false;
  }
  const QString trimmed = campaignstore::trimEnds(name, u" \t\n\r");
  if (trimmed.isEmpty() || trimmed == held->name) {
    co_return !trimmed.isEmpty();
  }
  CampaignPatch patch;
  patch.name = trimmed;
  // The version the user saw when the edit started: a change someone made since is refused
  // by the service instead of silently overwritten.
  QPointer<CampaignStore> self(this);
  // `held` points into the holder and is read no further than here, since a reload during the wait
  // may replace what it points to.
  auto sending = session->send(Requests::patchCampaign(id_, patch, held->version), cancel());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    if (isVersionConflict(answer.error())) {
      auto reloading = reloadAfterConflict(session);
      co_await reloading;
    } else {
      session->report(answer.error(), QStringLiteral("Couldn\u2019t rename the campaign."));
    }
    co_return false;
  }
  applyCampaignAnswer(*answer);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  co_return true;
}

// The busy flag is set only after the user agreed, so a dismissed question has nothing to reset.
// From there on, success and failure both clear it at the end; if the store has gone, the
// coroutine returns without using a member.
QCoro::Task<> CampaignStore::pause() {
  auto session = this->session();
  if (!session || busy_) {
    co_return;
  }
  QPointer<CampaignStore> self(this);
  auto asking = askToConfirm(
      session, QStringLiteral("Pause this campaign?"),
      QStringLiteral("Nothing more goes out until you resume. Leads keep their place in the "
                     "sequence."),
      QStringLiteral("Pause campaign"), ButtonVariant::primary);
  if (!co_await asking || !self) {
    co_return;
  }
  setBusy(true);
  auto sending = session->send(Requests::pauseCampaign(id_), cancel());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    // Applied before the list is reloaded, so the open campaign shows its new state without
    // waiting for that.
    applyCampaignAnswer(*answer);
    showToast(*session, QStringLiteral("Campaign paused. Booked sends were cancelled."),
              Toasts::Tone::success);
    auto reloading = reloadCampaignList(session);
    co_await reloading;
    if (!self) {
      co_return;
    }
  } else {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t pause the campaign."));
  }
  setBusy(false);
}

// Launches or resumes in three stages: the service checks the campaign, the user confirms, and the
// launch request goes out. A blocker found by the check ends the run before the user is asked
// anything. The store may go at each wait, so `self` is tested after each one before a member is
// used.
QCoro::Task<> CampaignStore::resume() {
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr || busy_) {
    co_return;
  }
  // A copy, because the holder is updated below and may be reloaded while the question is open.
  // The name, counts and verb in the dialog all come from this one state.
  const Campaign started = *held;
  QPointer<CampaignStore> self(this);

  setBusy(true);
  auto checking = session->send(Requests::checkCampaign(id_), cancel());
  auto check = co_await checking;
  if (!self) {
    co_return;
  }
  setBusy(false);
  if (!check) {
    session->report(check.error());
    co_return;
  }
  // Stored before the blocker is looked at, so the holder has the check's result also when the
  // launch stops there.
  campaign_->update([&check](Campaign &campaign) { campaign.qc = *check; });

  if (const auto blocker = check->blocker()) {
    showToast(*session, blocker->detail, Toasts::Tone::error);
    // Takes the user to the tab that belongs to the blocker; a key other than these three shows
    // only the toast.
    if (blocker->key == QLatin1String("steps")) {
      setTab(CampaignTab::sequence);
    } else if (blocker->key == QLatin1String("senders")) {
      setTab(CampaignTab::settings);
    } else if (blocker->key == QLatin1String("leads")) {
      setTab(CampaignTab::leads);
    }
    co_return;
  }

  // Only a paused campaign gets the resume wording, any other status the launch wording. The
  // request below is the same for both.
  const bool resuming = started.status == CampaignStatus::paused;
  const QString verb = resuming ? QStringLiteral("Resume") : QStringLiteral("Launch");
  auto asking = askToConfirm(session, verb + QLatin1Char(' ') + started.name + QLatin1Char('?'),
                             launchConfirmationBody(started, *check), verb, ButtonVariant::primary);
  if (!co_await asking || !self) {
    co_return;
  }

  setBusy(true);
  auto launching = session->send(Requests::launchCampaign(id_, true), cancel());
  auto answer = co_await launching;
  if (!self) {
    co_return;
  }
  if (answer) {
    applyCampaignAnswer(*answer);
    showToast(*session,
              resuming ? QStringLiteral("Campaign resumed. Sends are being booked.")
                       : QStringLiteral(
                             "Campaign launched. The first email goes out in about 2 minutes."),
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

// Returns the new campaign for the caller to use, while this store stays on the original. The
// original is not reloaded, only the campaign list is.
QCoro::Task<std::optional<Campaign>> CampaignStore::duplicate() {
  auto session = this->session();
  if (!session || busy_) {
    co_return std::nullopt;
  }
  QPointer<CampaignStore> self(this);
  setBusy(true);
  auto sending = session->send(Requests::duplicateCampaign(id_), cancel());
  auto copy = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!copy) {
    session->report(copy.error(), QStringLiteral("Couldn\u2019t duplicate the campaign."));
    setBusy(false);
    co_return std::nullopt;
  }
  showToast(*session, copy->name + QStringLiteral(" created"), Toasts::Tone::success);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  if (!self) {
    co_return std::nullopt;
  }
  setBusy(false);
  co_return std::move(*copy);
}

// Needs a loaded campaign, since its name goes into the question, the toast and the Undo.
QCoro::Task<bool> CampaignStore::deleteCampaign() {
  auto session = this->session();
  const Campaign *held = campaign_->value();
  if (!session || held == nullptr || busy_) {
    co_return false;
  }
  // Copied because the held campaign may change while the question is open, and the Undo needs the
  // record later still.
  const Campaign record = *held;
  QPointer<CampaignStore> self(this);
  auto asking = askToConfirm(
      session, QStringLiteral("Delete ") + record.name + QLatin1Char('?'),
      QStringLiteral("Stops sending at once. The campaign waits in Archived for 30 days, so you "
                     "can restore it."),
      QStringLiteral("Delete campaign"), ButtonVariant::danger);
  if (!co_await asking || !self) {
    co_return false;
  }
  setBusy(true);
  auto sending = session->send(Requests::deleteCampaign(id_, false), cancel());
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
  // The closure owns its id and record but holds the session weakly: a toast still showing does
  // not keep a closed session alive, and a click on it then does nothing.
  Toasts::Action undo{QStringLiteral("Undo"), session.get(), [weak, id = id_, record] {
                        if (auto owner = weak.lock()) {
                          // Not kept: it runs to its end on its own.
                          auto restoring = undoDelete(owner, id, record);
                          Q_UNUSED(restoring);
                        }
                      }};
  showToast(*session,
            QStringLiteral("Deleted \u201c") + record.name +
                QStringLiteral("\u201d. It\u2019s in Archived."),
            Toasts::Tone::success, std::move(undo));
  setBusy(false);
  co_return true;
}

// The Undo handler returns while this is still waiting, so the arguments are taken by value and
// live in the coroutine's frame to its end. The request is bound to the session's lifetime, as a
// store's own token could stop it when that store goes.
QCoro::Task<> CampaignStore::undoDelete(std::shared_ptr<WorkspaceSession> session, QString id,
                                        Campaign record) {
  auto sending = session->send(Requests::restoreCampaign(id), session->lifetime());
  auto answer = co_await sending;
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t restore the campaign."));
    co_return;
  }
  showToast(*session, record.name + QStringLiteral(" restored"), Toasts::Tone::success);
  // The record only supplies the name for the toast; the restored campaign itself comes back with
  // this fresh list.
  auto reloading = reloadCampaignList(session);
  co_await reloading;
}

} // namespace vto
