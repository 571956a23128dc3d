/*
 * Checks one campaign's store, and the page store that caches such stores for a session, without
 * opening a window. Tests stub answers by method and path, run the asynchronous loads to their
 * end, and then read the data holders, the log of sent requests and the toasts. Stores come from
 * the cache looked up through the session, or are built directly where the lack of a session is
 * the point. A stub must be in place before the load that reads it, and tests stub a path again to
 * change what the next load brings.
 */
#include "CampaignFixture.h"

#include "core/Router.h"

#include "api/PlatformDate.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RangePreset.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/Subsequence.h"
#include "models/leads/LeadList.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/tags/TagList.h"
#include "models/workspace/ReplyLabel.h"

namespace vto::test {
namespace campaignstoretest {

class CampaignStoreTest : public CampaignFixture {};

TEST_F(CampaignStoreTest, ANewStoreStartsAtItsInitialValuesAndSendsNothing) {
  auto session = signIn();
  auto store = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1"));
  // Lets work queued while the store was made run first, so that a load started from the event
  // loop would appear in the request log checked at the end.
  drainEvents();
  EXPECT_EQ(store->id(), QStringLiteral("c1"));
  EXPECT_EQ(store->session(), session);
  EXPECT_EQ(store->tab(), CampaignTab::sequence);
  EXPECT_FALSE(store->busy());
  EXPECT_FALSE(store->loaded());
  EXPECT_EQ(store->leads()->status(), QStringLiteral("all"));
  EXPECT_TRUE(store->leads()->query().isEmpty());
  EXPECT_FALSE(store->leads()->archived());
  EXPECT_EQ(store->analytics()->range(), RangePreset(RangePreset::last4w));
  EXPECT_EQ(store->analytics()->series(), (QSet<Series>{Series::sent, Series::replies}));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  EXPECT_TRUE(store->sequence()->steps().isEmpty());
  // The holders carry different value types and are walked through their common base. A missing
  // loadedAt means that no answer has reached the holder.
  for (const ResourceBase *holder : std::initializer_list<const ResourceBase *>{
           store->campaign(), store->leads()->page(), store->analytics()->summary(),
           store->analytics()->feed(), store->analytics()->messages(), store->mailboxes(),
           store->tags(), store->leads()->lists(), store->replyLabels(), store->subsequences()}) {
    EXPECT_FALSE(holder->loadedAt().has_value());
  }
  // Loading is also the state before the first request: here it holds although nothing was sent.
  EXPECT_TRUE(store->campaign()->isLoading());
  EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CampaignStoreTest, TheCacheKeepsEightAndDropsTheFirstMadeEvenAfterItWasOpenedAgain) {
  auto session = signIn();
  // A weak pointer, because the test must not keep c0 alive itself; the cache has to be its only
  // owner for the expiry check below. The store for c1 is held strongly and survives.
  std::weak_ptr<CampaignStore> first =
      CampaignsPageStore::of(*session)->campaign(QStringLiteral("c0"));
  auto second = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1"));
  second->setTab(CampaignTab::stats);
  for (int i = 2; i < 8; ++i) {
    CampaignsPageStore::of(*session)->campaign(QStringLiteral("c%1").arg(i));
  }
  // A lookup changes nothing, not even the order.
  EXPECT_EQ(CampaignsPageStore::of(*session)->campaign(QStringLiteral("c0")), first.lock());
  EXPECT_EQ(CampaignsPageStore::of(*session)->campaigns().order().first(), QStringLiteral("c0"));

  // c0 to c7 fill the eight places. c8 is the ninth, so c0, the first made, goes although it was
  // looked up a moment ago, and the order becomes c1 to c8.
  CampaignsPageStore::of(*session)->campaign(QStringLiteral("c8"));
  EXPECT_EQ(CampaignsPageStore::of(*session)->campaigns().order().size(), 8);
  EXPECT_FALSE(
      CampaignsPageStore::of(*session)->campaigns().order().contains(QStringLiteral("c0")));
  EXPECT_TRUE(first.expired()) << "nobody else held the dropped store";

  // Still cached, so the same object comes back with the tab it was given.
  const auto again = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1"));
  EXPECT_EQ(again, second);
  EXPECT_EQ(again->tab(), CampaignTab::stats);

  // c0 has to be made anew and starts on the first tab. That again makes nine, and c1 is now the
  // oldest: neither the lookup just above nor the pointer the test holds protects its place in the
  // cache.
  const auto fresh = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c0"));
  EXPECT_EQ(fresh->tab(), CampaignTab::sequence);
  EXPECT_FALSE(
      CampaignsPageStore::of(*session)->campaigns().order().contains(QStringLiteral("c1")));
}

TEST_F(CampaignStoreTest, TheCachePassesOverStoresWhoseDraftsAreNotSaved) {
  auto session = signIn();
  for (int i = 0; i < 8; ++i) {
    CampaignsPageStore::of(*session)->campaign(QStringLiteral("c%1").arg(i));
  }
  const QList<CampaignSequence::SaveState> unsaved{
      CampaignSequence::SaveState::dirty(), CampaignSequence::SaveState::saving(),
      CampaignSequence::SaveState::failed(QStringLiteral("No network"))};
  // The three oldest hold edits not yet stored: the fourth goes.
  for (int i = 0; i < 3; ++i) {
    // Pairs c0 with dirty, c1 with saving and c2 with failed, so each kind of unsaved state must
    // protect its store.
    CampaignsPageStore::of(*session)
        ->campaign(QStringLiteral("c%1").arg(i))
        ->sequence()
        ->setSaveState(unsaved[i]);
  }
  CampaignsPageStore::of(*session)->campaign(QStringLiteral("c8"));
  // From the front of the order, c0, c1 and c2 are passed over and c3 is the first one saved, so
  // it goes. The stores passed over keep their places instead of moving to the back.
  EXPECT_EQ(CampaignsPageStore::of(*session)->campaigns().order(),
            (QStringList{"c0", "c1", "c2", "c4", "c5", "c6", "c7", "c8"}));
}

TEST_F(CampaignStoreTest, AShownStoreOutlivesItsEvictionAndKeepsWorking) {
  auto session = signIn();
  auto shown = openStore(session);
  // c1 is the oldest, and eight more make nine, so it loses its place. The pointer held here, as a
  // view would hold one, keeps the object alive.
  for (int i = 1; i <= 8; ++i) {
    CampaignsPageStore::of(*session)->campaign(QStringLiteral("x%1").arg(i));
  }
  ASSERT_FALSE(
      CampaignsPageStore::of(*session)->campaigns().order().contains(QStringLiteral("c1")));
  Campaign renamed = wholeCampaign();
  renamed.name = QStringLiteral("Renamed elsewhere");
  serveCampaign(renamed);
  // The store still reaches its session after the eviction; without one, load would do nothing and
  // the new name would not arrive.
  run(shown->load());
  EXPECT_EQ(shown->campaign()->value()->name, QStringLiteral("Renamed elsewhere"));
  // The cache no longer knows the old object, so two stores for the same campaign can exist side
  // by side.
  EXPECT_NE(CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1")), shown)
      << "asking again makes a new one";
}

TEST_F(CampaignStoreTest, AnEvictionDuringALoadEndsCleanly) {
  auto session = signIn();
  // Holding the answer keeps the request open while the store is pushed out of the cache.
  server.on("GET", path("/c0")).json(200, wholeCampaign(QStringLiteral("c0")).toJson()).hold();
  {
    // The inner scope gives up the test's own pointer and the load's handle before the eviction,
    // so neither keeps the store alive when the answer comes.
    auto store = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c0"));
    auto loading = store->load();
    Q_UNUSED(loading);
    // The load's own request, not the sign-in screen's check of the methods.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  }
  for (int i = 1; i <= 8; ++i) {
    CampaignsPageStore::of(*session)->campaign(QStringLiteral("c%1").arg(i));
  }
  ASSERT_FALSE(
      CampaignsPageStore::of(*session)->campaigns().order().contains(QStringLiteral("c0")));
  // The answer arrives only now, after the eviction. It must be taken without a crash and without
  // a message to the user.
  server.releaseAll();
  drainEvents(20);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(CampaignStoreTest, LoadRebuildsDraftsOnlyWhileSavedWithFreshKeysAndTheShownVariantKept) {
  auto session = signIn();
  auto store = openStore(session);
  ASSERT_EQ(store->sequence()->steps().size(), 2);
  // The list is edited as a copy and handed back through setSteps. That alone does not make the
  // drafts unsaved, as the reload below still rebuilds them.
  QList<DraftStep> edited = store->sequence()->steps();
  edited[0].shown = 1;
  store->sequence()->setSteps(edited);
  // Rebuilt drafts get new keys, which makes the key a way to tell a rebuild from drafts left as
  // they were.
  const QUuid oldKey = store->sequence()->steps()[0].key;

  // Saved: a reload rebuilds, keeps the choice of variant, and is not dirty.
  run(store->load());
  EXPECT_NE(store->sequence()->steps()[0].key, oldKey);
  EXPECT_EQ(store->sequence()->steps()[0].shown, 1);
  EXPECT_FALSE(store->sequence()->isDirty());

  // The variant shown is capped at the variants the step has now.
  Campaign fewer = wholeCampaign();
  (*fewer.steps)[0].variants.removeLast();
  // The first step shows variant index 1. Without its last variant that index no longer exists,
  // and the reload brings it down to 0.
  serveCampaign(fewer);
  run(store->load());
  EXPECT_EQ(store->sequence()->steps()[0].shown, 0);

  for (const auto &state :
       {CampaignSequence::SaveState::dirty(), CampaignSequence::SaveState::saving(),
        CampaignSequence::SaveState::failed(QStringLiteral("Offline"))}) {
    SCOPED_TRACE(int(state.kind));
    // Set by hand, since changing the steps does not do it. In each of these states load may
    // replace the campaign record but has to leave the drafts alone.
    store->sequence()->setSaveState(state);
    QList<DraftStep> drafts = store->sequence()->steps();
    drafts[0].variants[0].subject = QStringLiteral("Typed, not stored");
    store->sequence()->setSteps(drafts);
    Campaign changed = wholeCampaign();
    changed.name = QStringLiteral("Renamed meanwhile");
    serveCampaign(changed);
    run(store->load());
    EXPECT_EQ(store->campaign()->value()->name, QStringLiteral("Renamed meanwhile"));
    EXPECT_EQ(store->sequence()->steps(), drafts) << "edits not yet stored survive";
  }
}

TEST_F(CampaignStoreTest, RefreshLoadsTheCampaignThenTheCurrentTabsData) {
  struct Case {
    CampaignTab tab;
    QStringList requests;
  };
  // Taken from the test clock, so the dates in the expected summary request do not depend on the
  // day the test runs.
  const QString today = PlatformDate::day(clock.now());
  const auto range = RangePreset(RangePreset::last4w).resolve(today);
  const QList<Case> cases{
      {CampaignTab::sequence, {"GET campaigns/c1"}},
      {CampaignTab::leads, {"GET campaigns/c1", "GET campaigns/c1/leads?limit=100"}},
      {CampaignTab::settings, {"GET campaigns/c1", "GET mailboxes?limit=200", "GET tags"}},
      {CampaignTab::subsequences,
       {"GET campaigns/c1", "GET campaigns/c1/subsequences", "GET reply-labels"}},
      {CampaignTab::stats,
       {"GET campaigns/c1",
        QStringLiteral("GET analytics/summary?from=%1&to=%2&campaigns=c1")
            .arg(range.from, range.to),
        "GET campaigns/c1/activity?limit=50", "GET campaigns/c1/messages?limit=100"}},
  };
  auto session = signIn();
  auto store = openStore(session);
  for (const Case &c : cases) {
    SCOPED_TRACE(CampaignTabs::rawValue(c.tab).toStdString());
    // Counted before the tab changes: a request sent by the switch itself would show up as an
    // extra one.
    const qsizetype before = sent().size();
    store->setTab(c.tab);
    run(store->refresh());
    QStringList requests = sent().mid(before);
    // Sorting starts at the second entry, so there has to be a first one. That entry stays in
    // place, which proves that the campaign is read before the tab's data.
    ASSERT_FALSE(requests.isEmpty());
    // The grouped loads run side by side: their order on the wire is not fixed.
    std::sort(requests.begin() + 1, requests.end());
    QStringList expected = c.requests;
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(requests, expected);
  }
}

TEST_F(CampaignStoreTest, TheRefreshCommandRefreshesTheOpenCampaign) {
  auto session = signIn();
  auto store = openStore(session);
  store->setTab(CampaignTab::leads);
  // The session's command acts on the page the router has open, so c1 must be open there.
  model->router()->openCampaign(QStringLiteral("c1"));
  const qsizetype before = sent().size();
  session->refreshCurrentPage();
  // The command hands back nothing to run to its end, so the test waits for the two requests of
  // the leads tab: the campaign, then the first page of leads.
  ASSERT_TRUE(waitUntil([&] { return sent().size() == before + 2; }));
  EXPECT_EQ(sent().mid(before),
            (QStringList{"GET campaigns/c1", "GET campaigns/c1/leads?limit=100"}));
}

TEST_F(CampaignStoreTest, ReadOnlyFollowsTheRoleThenAnArchivedCampaign) {
  struct Case {
    Role role;
    std::optional<CampaignStatus> status; // none: not loaded yet
    bool readOnly;
  };
  // A viewer is read-only in each state, the other roles only once the campaign is archived.
  // Before the record has loaded, the role alone decides.
  const QList<Case> cases{
      {Role::owner, CampaignStatus::archived, true},
      {Role::owner, CampaignStatus::running, false},
      {Role::member, std::nullopt, false},
      {Role::member, CampaignStatus::paused, false},
      {Role::member, CampaignStatus::archived, true},
      {Role::viewer, CampaignStatus::draft, true},
      {Role::viewer, std::nullopt, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.role.rawValue + " " + (c.status ? c.status->rawValue : "none")).toStdString());
    auto session = signIn(c.role);
    auto store = CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1"));
    if (c.status) {
      // Put straight into the holder, so no request is needed to reach the status.
      store->campaign()->set(wholeCampaign(QStringLiteral("c1"), QStringLiteral("X"), *c.status));
    }
    EXPECT_EQ(store->readOnly(), c.readOnly);
    model.reset();
    drainEvents();
  }
  // Without a session there is no role to ask, and the store falls back to the stricter answer.
  CampaignStore orphan(QStringLiteral("c1"));
  EXPECT_TRUE(orphan.readOnly()) << "without a session";
}

TEST_F(CampaignStoreTest, EmptyAnswersAreReadyDataAndQuietLoadsNeverToast) {
  auto session = signIn();
  auto store = openStore(session);
  server.on("GET", path("/c1/subsequences")).json(200, SubsequenceList{}.toJson());
  server.on("GET", "/api/v1/w/north/reply-labels").json(200, ReplyLabelList{}.toJson());
  run(store->loadSubsequences());
  // An empty list must count as loaded data: value present, no items, state ready. Otherwise the
  // screen would look as if it were still loading.
  ASSERT_NE(store->subsequences()->value(), nullptr);
  EXPECT_TRUE(store->subsequences()->value()->items.isEmpty());
  EXPECT_EQ(store->subsequences()->state().kind(), ScreenState<SubsequenceList>::Kind::ready);

  // With data held, a failing reply-label load says nothing; the subsequences' one toasts.
  server.on("GET", "/api/v1/w/north/reply-labels").reply(500);
  server.on("GET", path("/c1/subsequences")).reply(500);
  run(store->loadSubsequences());
  EXPECT_EQ(toastMessages().size(), 1);
  // A failed reload keeps the value from the earlier success.
  EXPECT_NE(store->replyLabels()->value(), nullptr);
}

TEST_F(CampaignStoreTest, WithoutItsSessionAStoreDoesNothing) {
  CampaignStore store(QStringLiteral("c1"));
  run(store.load());
  run(store.refresh());
  run(store.analytics()->load());
  EXPECT_FALSE(run(store.rename(QStringLiteral("New"))));
  EXPECT_FALSE(run(store.saveSettings(CampaignPatch{}, QStringLiteral("Settings saved"))));
  // The result is a cancellation, not a failure of the service, so a caller can tell that nothing
  // was tried.
  const auto added = run(store.leads()->addLeads(AddLeadsBody{}));
  ASSERT_FALSE(added.has_value());
  EXPECT_TRUE(added.error().isCancelled());
  // No test step signed in, so the whole request log must be empty, not just the part after a
  // mark.
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(store.campaign()->isLoading());
}

} // namespace campaignstoretest
} // namespace vto::test
