// The campaigns page's row menus and where their entries lead: the live and the archived rows'
// actions, opening a campaign, and its link.
#include "campaigns/CampaignsPage.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignsPageStore.h"
#include "campaigns/list/RenameCampaignModal.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/foundation/Icons.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Toasts.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/Clipboard.h"

#include <QUrl>

namespace vto {

namespace {

// The work of a row's menu entry, given the store and the cancellation of its run.
using CampaignsPageWork = std::function<QCoro::Task<>(CampaignListStore *, CancelToken)>;

// Fills the long positional constructor of `VtoMenuItem` in one place, so the two menus state only
// what differs between entries. `danger` stays false unless an entry asks for it.
VtoMenuItem campaignsPageMenuItem(const QString &id, const QString &label, QLatin1StringView icon,
                                  std::function<void()> action, bool danger = false) {
  return VtoMenuItem(id, label, QString(icon), danger, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

// Runs `work` through the store, while the store lives, when the entry is picked.
std::function<void()> campaignsPageAction(QPointer<CampaignListStore> store,
                                          CampaignsPageWork work) {
  // The returned action sits in a menu item that can outlive the store. The guarded pointer turns
  // null when the store is destroyed, and picking the entry then does nothing.
  return [store, work] {
    if (store) {
      store->run([store, work](CancelToken cancel) -> QCoro::Task<> {
        // Checked again right before the work gets a raw pointer, because the works below
        // dereference it without a check of their own.
        if (store) {
          // Held in a local, the task stays in this coroutine's frame until the await is over.
          auto working = work(store, cancel);
          co_await working;
        }
      });
    }
  };
}

} // namespace

// Builds the entries from the row as it is now. Each action keeps its own copy of `campaign`, so a
// reload of the list while the menu is open can't change or free what the action works on. A
// running or paused campaign gets seven items, the separator included; any other status gets six,
// without Pause or Resume.
QList<VtoMenuItem> CampaignsPage::liveMenu(const CampaignSummary &campaign) {
  // Local copies, so that the actions capture guarded pointers and not the page, which may be gone
  // when one is picked.
  QPointer<CampaignListStore> store = store_;
  QPointer<AppModel> model = model_;
  const auto act = [store](CampaignsPageWork work) {
    return campaignsPageAction(store, std::move(work));
  };
  QList<VtoMenuItem> items;
  // Opens a dialog and starts no store task itself, so it doesn't go through `act`.
  items << campaignsPageMenuItem(
      QStringLiteral("rename"), QStringLiteral("Rename"), Icons::pencil,
      [store, model, campaign] { RenameCampaignModal::open(campaign, store, model); });
  items << campaignsPageMenuItem(QStringLiteral("duplicate"), QStringLiteral("Duplicate"),
                                 Icons::copy, act([campaign](CampaignListStore *s, CancelToken c) {
                                   return s->duplicate(campaign, std::move(c));
                                 }));
  // The status decides which of the two entries appears, if either does.
  if (campaign.status == CampaignStatus::running) {
    items << campaignsPageMenuItem(QStringLiteral("pause"), QStringLiteral("Pause"), Icons::pause,
                                   act([campaign](CampaignListStore *s, CancelToken c) {
                                     // The target status and the request that brings it about are
                                     // passed side by side and must match. The message is built
                                     // from the copied name: a campaign called "Spring" gives
                                     // "Spring paused".
                                     return s->setStatus(campaign, CampaignStatus::paused,
                                                         Requests::pauseCampaign(campaign.id),
                                                         campaign.name + QStringLiteral(" paused"),
                                                         std::move(c));
                                   }));
  } else if (campaign.status == CampaignStatus::paused) {
    items << campaignsPageMenuItem(QStringLiteral("resume"), QStringLiteral("Resume"), Icons::play,
                                   act([campaign](CampaignListStore *s, CancelToken c) {
                                     // Resuming has no request of its own here: it is the launch
                                     // request with its second argument true.
                                     return s->setStatus(
                                         campaign, CampaignStatus::running,
                                         Requests::launchCampaign(campaign.id, true),
                                         campaign.name + QStringLiteral(" resumed"), std::move(c));
                                   }));
  }
  items << campaignsPageMenuItem(QStringLiteral("csv"), QStringLiteral("Download analytics CSV"),
                                 Icons::download,
                                 act([campaign](CampaignListStore *s, CancelToken c) {
                                   return s->downloadAnalytics(campaign, std::move(c));
                                 }));
  // Needs the page itself, since `copyLink` reads the page's model, so it guards the page instead
  // of the store. It runs at once, with no task and no cancel token.
  items << campaignsPageMenuItem(QStringLiteral("link"), QStringLiteral("Copy link"), Icons::link,
                                 [self = QPointer<CampaignsPage>(this), campaign] {
                                   if (self) {
                                     self->copyLink(campaign);
                                   }
                                 });
  items << VtoMenuItem::separator();
  items << campaignsPageMenuItem(QStringLiteral("delete"), QStringLiteral("Delete"), Icons::trash,
                                 act([campaign](CampaignListStore *s, CancelToken c) {
                                   return s->deleteCampaign(campaign, std::move(c));
                                 }),
                                 true);
  return items;
}

// The same two entries whatever the campaign's status was. As in the live menu, each action holds
// a copy of the row and does nothing once the store is gone.
QList<VtoMenuItem> CampaignsPage::archivedMenu(const CampaignSummary &campaign) {
  QPointer<CampaignListStore> store = store_;
  const auto act = [store](CampaignsPageWork work) {
    return campaignsPageAction(store, std::move(work));
  };
  return {
      campaignsPageMenuItem(QStringLiteral("restore"), QStringLiteral("Restore"),
                            Icons::archiveRestore,
                            act([campaign](CampaignListStore *s, CancelToken c) {
                              return s->restore(campaign, std::move(c));
                            })),
      VtoMenuItem::separator(),
      campaignsPageMenuItem(QStringLiteral("forever"), QStringLiteral("Delete for good"),
                            Icons::trash, act([campaign](CampaignListStore *s, CancelToken c) {
                              return s->deleteForGood(campaign, std::move(c));
                            }),
                            true),
  };
}

// Also the first half of `openArchived`. Without a model there is no router, and the click is
// ignored.
void CampaignsPage::openLive(const CampaignSummary &campaign) {
  if (model_.isNull()) {
    return;
  }
  Router *router = model_->router();
  // Set before the navigation, so the direction is already in place when the route changes.
  router->setDirection(1);
  router->openCampaign(campaign.id);
}

// Opens the campaign as a live row does, then moves it to its statistics tab. The guards are
// repeated because `openLive` returns nothing to tell whether it navigated, and the tab needs a
// session as well as a model.
void CampaignsPage::openArchived(const CampaignSummary &campaign) {
  openLive(campaign);
  // An archived campaign sends no more: its figures are what there is to see.
  if (model_.isNull() || !model_->session()) {
    return;
  }
  // The session's cache hands out the store by id, so the tab is set on the store kept for this
  // campaign and not on a private one.
  const std::shared_ptr<CampaignStore> store =
      CampaignsPageStore::of(*model_->session())->campaign(campaign.id);
  // Leaves the store alone when the statistics are already shown.
  if (store->tab() != CampaignTab::stats) {
    store->setTab(CampaignTab::stats);
  }
}

// Puts the campaign's web address on the clipboard as origin, "/w/", slug, "/campaigns/" and id.
// With slug "a b" and id "42" the path is "/w/a%20b/campaigns/42". Without a session there is no
// workspace slug, so nothing is copied and no toast appears.
void CampaignsPage::copyLink(const CampaignSummary &campaign) {
  if (model_.isNull() || !model_->session()) {
    return;
  }
  // The slug and the id each go as one path segment, whatever they hold.
  const QString slug =
      QString::fromLatin1(QUrl::toPercentEncoding(model_->session()->workspace().slug));
  // Percent-encoding also escapes "/", so an id can't add path segments. Its result is plain
  // ASCII, which `fromLatin1` converts without loss.
  const QString id = QString::fromLatin1(QUrl::toPercentEncoding(campaign.id));
  copyPlainText(model_->environment().origin() + QStringLiteral("/w/") + slug +
                QStringLiteral("/campaigns/") + id);
  model_->toasts()->show(QStringLiteral("Link copied"), Toasts::Tone::success);
}

} // namespace vto
