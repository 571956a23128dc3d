/*
 * Turns a page identity into the widget that shows it. `make` asks `find` for a row, and `find`
 * reduces the identity to its page and the flag from `hasDetail`, then looks at the override row
 * before the fixed table. The chosen row's maker builds the view on stores taken from the session,
 * in most rows wrapped in a `PageView` frame. The detail makers read their item's id without a
 * check, so `hasDetail` and the table must agree on which field belongs to which page.
 */
#include "shell/PageRoutes.h"

#include "accounts/AccountsPage.h"
#include "accounts/AccountsStore.h"
#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignView.h"
#include "campaigns/CampaignsPage.h"
#include "campaigns/CampaignsPageStore.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "inbox/InboxPage.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inboxsetup/InboxSetupPage.h"
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/ProjectView.h"
#include "insights/AnalyticsPage.h"
#include "insights/AnalyticsStore.h"
#include "insights/DashboardPage.h"
#include "insights/DashboardStore.h"
#include "insights/DeliverabilityPage.h"
#include "insights/DeliverabilityStore.h"
#include "leads/LeadsPage.h"
#include "leads/LeadsStore.h"
#include "leads/lists/LeadListView.h"
#include "rampup/RampupPage.h"
#include "rampup/RampupStore.h"
#include "rampup/roadmaps/RoadmapDetail.h"
#include "rampup/templates/TemplateView.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsStore.h"
#include "shell/PageView.h"

#include "design/controls/VtoSelect.h"

#include <vector>

namespace vto {

namespace {

// The rows of the pages that exist, one per page and form (its item open or not).
const std::vector<PageRoutes::Route> &table() {
  // Built on the first call and kept until the program ends, so the pointers `find` returns into
  // it stay good. A row is chosen by its page and flag together; with two equal pairs the first
  // would win.
  static const std::vector<PageRoutes::Route> rows{
      {Page::campaigns, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         return new CampaignsPage(CampaignsPageStore::of(session)->list(), &model);
       }},
      {Page::campaigns, true,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &id) -> QWidget * {
         // The id is present here: `find` picks a detail row only when `hasDetail` saw a value in
         // this page's own field. The other detail rows rely on the same rule.
         return new CampaignView(CampaignsPageStore::of(session)->campaign(*id.campaign), &model);
       }},
      {Page::accounts, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new AccountsPage(AccountsStore::of(session), &model);
         // "Open in Rampup" shows the ramp-up page with the mailbox's roadmap over it.
         page->setRampupHook([app = QPointer<AppModel>(&model),
                              from = QPointer<WorkspaceSession>(&session)](const Mailbox &m) {
           // The page keeps this hook and may call it after the model or the session has gone.
           // Both are held as guarded pointers, so a late call does nothing.
           if (app && from) {
             RoadmapDetail::openFor(app, from, m.id);
           }
         });
         // The frame puts the page's own controls in its header and the page below it. The last
         // argument, false, gives the page the whole area under the header, with no scrolling by
         // the frame.
         return new PageView(QStringLiteral("Accounts"), page->headerActions(), page, false);
       }},
      {Page::inbox, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new InboxPage(InboxPageStores::of(session)->inbox(), &model);
         return new PageView(QStringLiteral("Inbox"), page->headerActions(), page, false);
       }},
      // The leads page on the session's leads store; while the router holds a list, that
      // list's own page in its place. Making the page starts the store's first load, which the
      // boot intro waits for when the app opens on it, before the page has shown.
      {Page::leads, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         LeadsStore *store = LeadsStore::of(session);
         // Returning null is allowed: `make` then shows an empty frame with the page's title.
         if (store == nullptr) {
           return nullptr;
         }
         store->run([store](CancelToken cancel) { return store->load(std::move(cancel)); });
         return new LeadsPage(store, &model);
       }},
      {Page::leads, true,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &id) -> QWidget * {
         LeadsStore *store = LeadsStore::of(session);
         if (store == nullptr) {
           return nullptr;
         }
         // Unlike the row for the plain leads page, this one does not call the store's `load`; the
         // view gets the whole store and the results of its one list.
         return new LeadListView(store, store->listResults(*id.leadList), &model);
       }},
      {Page::analytics, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         // A campaign row opens its campaign on the Stats tab, whichever tab it was left on.
         QPointer<AppModel> app(&model);
         // Runs on a later click, so it looks up the model and its current session then, not when
         // the page is made. The tab is set before the router moves, on the object the campaign
         // detail row asks for with the same id. Without a session the tab is skipped, but the
         // campaign still opens.
         const auto open = [app](const QString &id) {
           if (!app) {
             return;
           }
           if (app->session()) {
             if (CampaignsPageStore *campaigns = CampaignsPageStore::of(*app->session())) {
               campaigns->campaign(id)->setTab(CampaignTab::stats);
             }
           }
           // The direction comes before the route change, so that it is already in place when the
           // change is acted on.
           app->router()->setDirection(1);
           app->router()->openCampaign(id);
         };
         auto *page = new AnalyticsPage(AnalyticsStore::of(session), &model, open);
         // The last argument, true, puts the page inside the frame's own scroll area, which also
         // adds the side and bottom insets.
         return new PageView(QStringLiteral("Analytics"), page->rangeSelect(), page, true);
       }},
      {Page::dashboard, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new DashboardPage(DashboardStore::of(session), &model);
         return new PageView(QStringLiteral("Dashboard"), page->rangeSelect(), page, true);
       }},
      {Page::deliverability, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new DeliverabilityPage(DeliverabilityStore::of(session), &model);
         return new PageView(QStringLiteral("Deliverability"), nullptr, page, false);
       }},
      {Page::inboxSetup, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new InboxSetupPage(InboxSetupStore::of(session), &model);
         return new PageView(QStringLiteral("Inbox Setup"), page->headerActions(), page, false);
       }},
      // One project's page while the router holds its id; its title follows the project.
      {Page::inboxSetup, true,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &id) -> QWidget * {
         auto *view = new ProjectView(InboxSetupStore::of(session), *id.inboxSetupProject, &model);
         auto *frame = new PageView(view->title(), view->headerActions(), view, true);
         // The title read above is only the one known at this moment; later names arrive through
         // the signal. The connection ends by itself when either the view or the frame is
         // destroyed.
         QObject::connect(view, &ProjectView::titleChanged, frame, &PageView::setTitle);
         return frame;
       }},
      {Page::settings, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new SettingsPage(SettingsStore::of(session), &model);
         return new PageView(QStringLiteral("Settings"), nullptr, page, false);
       }},
      {Page::rampup, false,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &) -> QWidget * {
         auto *page = new RampupPage(RampupStore::of(session), &model);
         return new PageView(QStringLiteral("Rampup"), page->headerActions(), page, false);
       }},
      // One roadmap template's page while the router holds its id; its title follows the
      // template's name.
      {Page::rampup, true,
       [](AppModel &model, WorkspaceSession &session, const PageIdentity &id) -> QWidget * {
         auto *view = new TemplateView(RampupStore::of(session), *id.rampupTemplate, &model);
         auto *frame = new PageView(view->title(), view->headerActions(), view, false);
         QObject::connect(view, &TemplateView::titleChanged, frame, &PageView::setTitle);
         return frame;
       }},
  };
  return rows;
}

// The single replacement row for the whole process, empty until `setOverride` fills it.
std::optional<PageRoutes::Route> &overrideRow() {
  static std::optional<PageRoutes::Route> row;
  return row;
}

} // namespace

// Looks only at the field that belongs to the identity's page. With `page` at leads, a set
// `leadList` gives true, while a set `campaign` alone gives false.
bool PageRoutes::hasDetail(const PageIdentity &id) {
  switch (id.page) {
  case Page::leads:
    return id.leadList.has_value();
  case Page::rampup:
    return id.rampupTemplate.has_value();
  case Page::campaigns:
    return id.campaign.has_value();
  case Page::inboxSetup:
    return id.inboxSetupProject.has_value();
  case Page::dashboard:
  case Page::analytics:
  case Page::deliverability:
  case Page::inbox:
  case Page::accounts:
  case Page::settings:
    return false;
  }
  // Reached only by a value outside the enumeration. The switch has no default label, so a
  // compiler can warn when a new page is not handled.
  return false;
}

// Returns null when no row matches. A pointer into the table lasts as long as the program, but one
// to the override row lasts only until the next `setOverride`, so callers should not keep it.
const PageRoutes::Route *PageRoutes::find(const PageIdentity &id) {
  const bool detail = hasDetail(id);
  // Both parts must match: an override for campaigns with `detail` false replaces the list page,
  // while an open campaign still gets its row from the table.
  if (const auto &row = overrideRow(); row && row->page == id.page && row->detail == detail) {
    return &*row;
  }
  for (const Route &row : table()) {
    if (row.page == id.page && row.detail == detail) {
      return &row;
    }
  }
  return nullptr;
}

// Gives a widget in every case. The titled frame without actions or content stands in when there
// is no row, when the row's maker is empty, or when the maker returns null. That frame has no
// parent, so the caller has to take it over.
QWidget *PageRoutes::make(AppModel &model, WorkspaceSession &session, const PageIdentity &id) {
  if (const Route *row = find(id); row != nullptr && row->make) {
    if (QWidget *view = row->make(model, session, id)) {
      return view;
    }
  }
  return new PageView(title(id.page), nullptr, nullptr, false);
}

// Replaces the earlier override, since only one is held at a time.
void PageRoutes::setOverride(std::optional<Route> route) {
  overrideRow() = std::move(route);
}

} // namespace vto
