/*
 * Tests a campaign's lead list, and the saves made beside it, against a scripted server. SetUp
 * signs in and loads campaign c1; the tests then act through its store and check the requests
 * sent, the toasts, the ticked leads and the reloads that follow. Answers can be held and
 * released, and waits run on a clock the tests move, so overlap and timing are under control. An
 * operation goes to its end with run(), or starts with begin() and ends with finish() when the
 * test must act in between.
 */
#include "CampaignFixture.h"

#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/Subsequence.h"

#include <QJsonDocument>

namespace vto::test {
namespace campaignleadstest {

using namespace std::chrono_literals;

class CampaignLeadsTest : public CampaignFixture {
protected:
  void SetUp() override {
    session = signIn();
    store = openStore(session);
    // Two leads, a cursor and no counts: the cursor lets loadMore() ask for a next page, and
    // without counts the total comes from the rows. This only scripts the answer; no lead request
    // has been sent when a test starts.
    server.on("GET", path("/c1/leads")).json(200, leadPage({"l1", "l2"}, "next-1").toJson());
  }

  QStringList leadIds() const {
    QStringList ids;
    // Null until a page has loaded, which gives an empty list here.
    if (const LeadPage *page = store->leads()->page()->value()) {
      for (const CampaignLead &l : page->items) {
        ids << l.id;
      }
    }
    return ids;
  }

  // The query of the newest lead list request, next pages included, or empty when there was none.
  // requestsTo() compares the path without its query, so it finds them all.
  QByteArray lastLeadsQuery() const {
    const auto leads = requestsTo("GET", path("/c1/leads"));
    return leads.isEmpty() ? QByteArray() : leads.constLast().query();
  }

  // Members, so that a test can let go of both and see whether anything else keeps them alive.
  std::shared_ptr<WorkspaceSession> session;
  std::shared_ptr<CampaignStore> store;
};

TEST_F(CampaignLeadsTest, TheLeadQueryCarriesOnlyTheFiltersThatAreSet) {
  struct Case {
    const char *name;
    QString status;
    QString query;
    bool archived;
    QByteArray sent;
  };
  // Queries are compared as bytes, so the order limit, status, q, archived is part of what is
  // tested. The status "all" and the unarchived view are the defaults and add nothing. Spaces and
  // tabs around the word are trimmed, but a line feed is kept and goes out as %0A.
  const QList<Case> cases{
      {"nothing set", "all", "", false, "limit=100"},
      {"a status", "paused", "", false, "limit=100&status=paused"},
      {"spaces only", "all", " \t ", false, "limit=100"},
      {"a word with spaces around", "all", "  acme\t", false, "limit=100&q=acme"},
      {"line breaks stay", "all", "\nacme", false, "limit=100&q=%0Aacme"},
      {"the archived view", "all", "", true, "limit=100&archived=1"},
      {"all of them", "replied", "kim", true, "limit=100&status=replied&q=kim&archived=1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Straight to the store's fields, then one load: the filters as they stand.
    store->leads()->setStatus(c.status);
    store->leads()->setArchived(c.archived);
    store->leads()->setQuery(c.query);
    // setQuery() reloads only after a quarter second. Moving the clock past it here keeps that
    // reload from starting in the middle of a later case.
    clock.advance(250ms);
    // The reloads those started end first, so the last request is the one made here.
    ASSERT_TRUE(waitUntil([this] { return !store->leads()->page()->refreshing(); }));
    run(store->leads()->load());
    EXPECT_EQ(lastLeadsQuery(), c.sent);
  }
}

TEST_F(CampaignLeadsTest, TypingReloadsOnceAQuarterSecondAfterTheLastKeystroke) {
  store->leads()->setSelected({QStringLiteral("l1")});
  // Keystrokes come 200 ms apart and each starts the 250 ms over. After the loop 600 ms have gone
  // by without a request, and the last keystroke needs 50 ms more.
  for (const QString &typed : {QStringLiteral("a"), QStringLiteral("ac"), QStringLiteral("acm")}) {
    store->leads()->setQuery(typed);
    clock.advance(200ms);
  }
  // Gives a request started too early the chance to reach the server, so that finding none means
  // something.
  drainEvents();
  EXPECT_TRUE(requestsTo("GET", path("/c1/leads")).isEmpty());
  clock.advance(50ms);
  ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", path("/c1/leads")).size() == 1; }));
  EXPECT_EQ(lastLeadsQuery(), "limit=100&q=acm");
  EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l1"}) << "the ticks stay while typing";
}

TEST_F(CampaignLeadsTest, ChangingTheStatusOrTheArchivedViewClearsTicksAndReloadsOnlyOnAChange) {
  store->leads()->setSelected({QStringLiteral("l1")});
  // Both setters get the value already held, so neither may clear the ticks or reload.
  store->leads()->setStatus(QStringLiteral("all"));
  store->leads()->setArchived(false);
  drainEvents();
  EXPECT_EQ(store->leads()->selected().size(), 1);
  EXPECT_TRUE(requestsTo("GET", path("/c1/leads")).isEmpty());

  store->leads()->setStatus(QStringLiteral("paused"));
  // The ticks go at once, before the reload is answered: they belong to rows the new filter may
  // not show.
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", path("/c1/leads")).size() == 1; }));
  store->leads()->setSelected({QStringLiteral("l2")});
  store->leads()->setArchived(true);
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", path("/c1/leads")).size() == 2; }));
}

TEST_F(CampaignLeadsTest, NextPagesAppendAndSendNothingWhileOneRunsOrAtTheEnd) {
  run(store->leads()->load());
  // With the query in its target, this script answers the next page only; the plain path goes on
  // answering the first. The page brings a count of 99 to show that it is not taken over.
  server.on("GET", path("/c1/leads?limit=100&cursor=next-1"))
      .json(200, leadPage({"l3"}, std::nullopt, QMap<QString, qint64>{{"total", 99}}).toJson())
      .hold();
  auto more = begin(store->leads()->loadMore(false));
  // The page is now under way and cannot end by itself, so the second call below surely overlaps
  // it.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EXPECT_TRUE(store->leads()->loadingMore());
  run(store->leads()->loadMore(false));
  EXPECT_EQ(requestsTo("GET", path("/c1/leads")).size(), 2) << "one next page at a time";
  server.releaseAll();
  ASSERT_TRUE(finish(more));
  EXPECT_EQ(leadIds(), (QStringList{"l1", "l2", "l3"}));
  // The cursor comes from the page added last. That page had none, so the list has reached its
  // end.
  EXPECT_FALSE(store->leads()->page()->value()->nextCursor);
  EXPECT_FALSE(store->leads()->page()->value()->counts) << "counts stay those of the first page";
  EXPECT_FALSE(store->leads()->loadingMore());
  run(store->leads()->loadMore(false));
  EXPECT_EQ(requestsTo("GET", path("/c1/leads")).size(), 2) << "no cursor, no request";
}

TEST_F(CampaignLeadsTest, ANextPageWhoseFiltersChangedInFlightIsDropped) {
  run(store->leads()->load());
  server.on("GET", path("/c1/leads?limit=100&cursor=next-1"))
      .json(200, leadPage({"stale"}).toJson())
      .hold();
  auto more = begin(store->leads()->loadMore(false));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // Scripted before the filter changes, because setArchived() starts the reload straight away.
  server.on("GET", path("/c1/leads")).json(200, leadPage({"a1"}).toJson());
  store->leads()->setArchived(true);
  ASSERT_TRUE(waitUntil([this] { return leadIds() == QStringList{"a1"}; }));
  // The late page arrives once the new list is in place. Appending it would mix rows of the old
  // filter into the archived view.
  server.releaseAll();
  ASSERT_TRUE(finish(more));
  EXPECT_EQ(leadIds(), QStringList{"a1"});
  // The flag has to fall for a dropped page too; left up, it would block later next pages.
  EXPECT_FALSE(store->leads()->loadingMore());
}

TEST_F(CampaignLeadsTest, AHeldNextPageWaitsForTheListEndsLeastTime) {
  run(store->leads()->load());
  server.on("GET", path("/c1/leads?limit=100&cursor=next-1")).json(200, leadPage({"l3"}).toJson());
  auto more = begin(store->leads()->loadMore(true));
  // The wait must be registered before the clock moves, or the time moved would not count towards
  // it.
  ASSERT_TRUE(waitUntil([this] { return clock.pendingWaits() == 1; }));
  // The least time lies just above this: after 1300 ms the rows are still held back, after 1320 ms
  // they are in.
  clock.advance(1300ms);
  drainEvents();
  EXPECT_FALSE(more->done);
  EXPECT_EQ(leadIds().size(), 2);
  clock.advance(20ms);
  ASSERT_TRUE(finish(more));
  EXPECT_EQ(leadIds().size(), 3);
}

TEST_F(CampaignLeadsTest, TotalsFallBackToTheRowsHeld) {
  EXPECT_EQ(store->leads()->total(), 0) << "no page";
  run(store->leads()->load());
  // The page came without counts, so the two rows held are the total.
  EXPECT_EQ(store->leads()->total(), 2);
  EXPECT_FALSE(store->leads()->count(QStringLiteral("paused")));
  server.on("GET", path("/c1/leads"))
      .json(200, leadPage({"l1"}, std::nullopt, QMap<QString, qint64>{{"total", 40}, {"paused", 0}})
                     .toJson());
  run(store->leads()->load());
  EXPECT_EQ(store->leads()->total(), 40);
  // A count of 0 is a known answer, while a key the server left out gives no value. The two must
  // stay apart.
  EXPECT_EQ(store->leads()->count(QStringLiteral("paused")), 0);
  EXPECT_FALSE(store->leads()->count(QStringLiteral("replied")));
}

TEST_F(CampaignLeadsTest, BulkActionsToastTheirCountsClearTicksAndReload) {
  struct Case {
    QString action;
    qsizetype ticked;
    BulkResult result;
    // The title of the confirmation, or nothing for an action that starts without asking.
    std::optional<QString> asks;
    QString toast;
  };
  // The toast takes its plural from the leads changed, the question from the leads ticked: with
  // three ticked and one removed, it asks "Remove 3 leads?" and then says "1 lead removed".
  // Skipped leads are mentioned only when there are some.
  const QList<Case> cases{
      {"pause", 4, {3, 1}, std::nullopt, "3 leads paused \u00b7 1 skipped"},
      {"resume", 1, {1, 0}, std::nullopt, "1 lead resumed"},
      {"remove", 1, {1, 0}, "Remove 1 lead?", "1 lead removed"},
      {"remove", 3, {1, 2}, "Remove 3 leads?", "1 lead removed \u00b7 2 skipped"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    QSet<QString> ticked;
    // l0 and l3 are not on the served page. Ticks are plain ids and are sent whether or not their
    // row is held.
    for (qsizetype i = 0; i < c.ticked; ++i) {
      ticked << QStringLiteral("l%1").arg(i);
    }
    store->leads()->setSelected(ticked);
    server.on("POST", path("/c1/leads/bulk")).json(200, c.result.toJson());
    // Earlier requests are left out by counting them first, so only this round's are compared.
    const qsizetype before = sent().size();
    auto acting = begin(store->leads()->runBulkAction(c.action));
    if (c.asks) {
      // The action waits for this answer, so it has to come before finish(), which would otherwise
      // wait in vain.
      const auto question = answer(true);
      ASSERT_TRUE(question);
      EXPECT_EQ(question->title, *c.asks);
      EXPECT_EQ(question->body,
                QStringLiteral("They stop at once and wait in Archived, so you can restore them."));
    }
    ASSERT_TRUE(finish(acting));
    EXPECT_EQ(toastMessages().constLast(), c.toast);
    EXPECT_TRUE(store->leads()->selected().isEmpty());
    const QStringList requests = sent().mid(before);
    // The action comes first, then the list and the campaign, so both reloads can show its effect.
    // The assertion also guards the indexes below.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0], QStringLiteral("POST campaigns/c1/leads/bulk"));
    EXPECT_EQ(requests[1], QStringLiteral("GET campaigns/c1/leads?limit=100"));
    EXPECT_EQ(requests[2], QStringLiteral("GET campaigns/c1"));
    const QJsonObject body =
        QJsonDocument::fromJson(requestsTo("POST", path("/c1/leads/bulk")).constLast().body)
            .object();
    EXPECT_EQ(body.value("action").toString(), c.action);
    // The ids ticked are all sent; which of them to skip is the server's answer.
    EXPECT_EQ(body.value("leadIds").toArray().size(), c.ticked);
  }
}

TEST_F(CampaignLeadsTest, ARefusedRemoveOrAFailedActionKeepsTheTicks) {
  store->leads()->setSelected({QStringLiteral("l1")});
  auto refused = begin(store->leads()->runBulkAction(QStringLiteral("remove")));
  answer(false);
  ASSERT_TRUE(finish(refused));
  // Closing the question ends the action before anything is sent.
  EXPECT_TRUE(requestsTo("POST", path("/c1/leads/bulk")).isEmpty());

  server.on("POST", path("/c1/leads/bulk")).reply(500);
  run(store->leads()->runBulkAction(QStringLiteral("pause")));
  EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l1"});
  // The one toast is from the failed request; declining the question above showed none.
  EXPECT_EQ(toastMessages().size(), 1);

  store->leads()->setSelected({});
  run(store->leads()->runBulkAction(QStringLiteral("pause")));
  // The one request is the failed pause from before, so the call without ticks added none.
  EXPECT_EQ(requestsTo("POST", path("/c1/leads/bulk")).size(), 1) << "nothing ticked";
}

TEST_F(CampaignLeadsTest, SingleLeadRestoreAndMoveActionsToastAsWritten) {
  server.on("POST", path("/c1/leads/bulk")).json(200, BulkResult{1, 0}.toJson());
  server.on("DELETE", path("/c1/leads/l1")).reply(204);
  server.on("POST", path("/c1/leads/restore")).json(200, RestoredResult{2}.toJson());
  server.on("POST", path("/c1/leads/move")).json(200, MoveResult{2, 1}.toJson());

  store->leads()->setSelected({QStringLiteral("l2")});
  // One lead is paused through the same bulk endpoint, but with the lead passed in. The tick is on
  // l2 to show that it is neither used nor cleared.
  run(store->leads()->pauseOrResumeLead(lead("l1"), QStringLiteral("pause")));
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("l1@acme.example paused"));
  EXPECT_EQ(store->leads()->selected().size(), 1) << "single-lead actions leave the ticks";
  EXPECT_EQ(sent().constLast(), QStringLiteral("GET campaigns/c1/leads?limit=100"))
      << "the campaign is not reloaded";

  // Removing one lead asks nothing by itself: run() could not end while a question was open.
  EXPECT_TRUE(run(store->leads()->removeLead(lead("l1"))));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("l1@acme.example removed. It\u2019s in Archived."));
  EXPECT_EQ(store->leads()->selected().size(), 1);

  store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l2")});
  run(store->leads()->restoreSelected());
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("2 leads restored"));
  EXPECT_TRUE(store->leads()->selected().isEmpty());

  store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3")});
  // The id goes into the request and the name only into the toast. Three are ticked, and the
  // answer says two moved and one was skipped.
  run(store->leads()->moveSelected(QStringLiteral("c9"), QStringLiteral("Autumn")));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("2 leads moved to Autumn \u00b7 1 skipped"));
  const QJsonObject move =
      QJsonDocument::fromJson(requestsTo("POST", path("/c1/leads/move")).constLast().body).object();
  EXPECT_EQ(move.value("toCampaignId").toString(), QStringLiteral("c9"));

  server.on("DELETE", path("/c1/leads/l1")).reply(500);
  // The false tells the caller that the lead is still there.
  EXPECT_FALSE(run(store->leads()->removeLead(lead("l1"))));
}

TEST_F(CampaignLeadsTest, ASessionEndingDuringABulkActionEndsItQuietly) {
  store->leads()->setSelected({QStringLiteral("l1")});
  server.on("POST", path("/c1/leads/bulk")).json(200, BulkResult{1, 0}.toJson()).hold();
  auto acting = begin(store->leads()->runBulkAction(QStringLiteral("pause")));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // Weak pointers do not keep the objects alive, so they can show later whether both were freed.
  const std::weak_ptr<CampaignStore> weakStore = store;
  const std::weak_ptr<WorkspaceSession> weakSession = session;
  // The test's own references go first; otherwise they alone would keep the store and the session
  // alive.
  store.reset();
  session.reset();
  model->endSession();
  // The server still holds its answer here, so it is the end of the session that finishes the
  // action, not a reply.
  ASSERT_TRUE(finish(acting));
  // The answer now comes too late and must neither show a toast nor bring anything back.
  server.releaseAll();
  // More rounds than usual, because an object freed in one round can let go of others in the next.
  drainEvents(20);
  EXPECT_TRUE(weakSession.expired());
  EXPECT_TRUE(weakStore.expired());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(CampaignLeadsTest, AddLeadsReloadsAndHandsFailuresToTheCaller) {
  AddLeadsResult result;
  result.added = 3;
  result.total = 3;
  server.on("POST", path("/c1/leads")).json(200, result.toJson());
  const qsizetype before = sent().size();
  const auto added = run(store->leads()->addLeads(AddLeadsBody{}));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->added, 3);
  EXPECT_EQ(sent().mid(before),
            (QStringList{"POST campaigns/c1/leads", "GET campaigns/c1/leads?limit=100",
                         "GET campaigns/c1"}));
  // Adding leads also reloads the workspace's campaign list. sent() leaves that request out, so it
  // is counted separately.
  EXPECT_EQ(listReloads(), 1);

  server.on("POST", path("/c1/leads")).reply(422);
  const auto failed = run(store->leads()->addLeads(AddLeadsBody{}));
  // The failure comes back as a value with no toast, so the caller must look at it.
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(toastMessages().isEmpty()) << "the modal shows it";
}

TEST_F(CampaignLeadsTest, ASettingsSaveReadsTheCurrentVersionThenPatchesWithIt) {
  CampaignPatch patch;
  patch.dailyCapPerInbox = 40;
  // The answer to the patch carries no steps and no senders, only the new version and the basic
  // fields.
  Campaign partial = bareCampaign("c1", "Spring outreach", CampaignStatus::draft);
  partial.version = 8;
  server.on("PATCH", path("/c1")).json(200, partial.toJson());
  // Changed elsewhere since it was loaded here, at version 4.
  Campaign current = wholeCampaign();
  current.version = 7;
  // The server is now at version 7 while the store still holds 4. A save that used the loaded
  // version would send a stale one.
  serveCampaign(current);
  const qsizetype before = sent().size();
  EXPECT_TRUE(run(store->saveSettings(patch, QStringLiteral("Settings saved"))));
  EXPECT_EQ(sent().mid(before), (QStringList{"GET campaigns/c1", "PATCH campaigns/c1"}));
  // The version just read, in the quotes that HTTP requires of an entity tag.
  EXPECT_EQ(requestsTo("PATCH", path("/c1")).constLast().header("If-Match"), "\"7\"");
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Settings saved"));
  EXPECT_EQ(store->campaign()->value()->version, 8);
  EXPECT_EQ(listReloads(), 1);

  // A whole answer while the sequence has unsaved edits keeps the drafts.
  store->sequence()->setSaveState(CampaignSequence::SaveState::dirty());
  const QList<DraftStep> drafts = store->sequence()->steps();
  Campaign whole = wholeCampaign();
  // The answer has one step where the campaign has two, so drafts rebuilt from it would no longer
  // equal those noted above.
  whole.steps->removeLast();
  server.on("PATCH", path("/c1")).json(200, whole.toJson());
  EXPECT_TRUE(run(store->saveSettings(patch, QStringLiteral("Schedule saved"))));
  EXPECT_EQ(store->sequence()->steps(), drafts);
}

TEST_F(CampaignLeadsTest, AFailedSettingsSaveSaysCouldntSaveAndReloadsNothing) {
  struct Case {
    const char *name;
    int readStatus;
    int patchStatus;
    QStringList requests;
  };
  // 412 says the version no longer matched when the patch arrived. It ends like any other failure,
  // without a second read or another try.
  const QList<Case> cases{
      {"the read fails", 500, 200, {"GET campaigns/c1"}},
      {"a change between the read and the patch",
       200,
       412,
       {"GET campaigns/c1", "PATCH campaigns/c1"}},
      {"the patch fails", 200, 500, {"GET campaigns/c1", "PATCH campaigns/c1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves only this case's toast for the comparison at the end.
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
    if (c.readStatus == 200) {
      serveCampaign(wholeCampaign());
      // Good for one request only, so the failure does not carry over into the next case.
      server.on("PATCH", path("/c1")).reply(c.patchStatus).once();
    } else {
      server.on("GET", path("/c1")).reply(c.readStatus).once();
    }
    // A copy, because the comparison below needs the state from before the save.
    const Campaign held = *store->campaign()->value();
    const qsizetype before = sent().size();
    const qsizetype reloads = listReloads();
    // An empty patch is sent like any other, so the cases need no settings of their own.
    EXPECT_FALSE(run(store->saveSettings(CampaignPatch{}, QStringLiteral("Settings saved"))));
    EXPECT_EQ(sent().mid(before), c.requests) << "nothing is reloaded";
    EXPECT_EQ(listReloads(), reloads);
    EXPECT_EQ(*store->campaign()->value(), held);
    // The message belongs to the request that failed first; after a failed read the patch status
    // is not used.
    const int failed = c.readStatus == 200 ? c.patchStatus : c.readStatus;
    EXPECT_EQ(toastMessages(),
              QStringList{"Couldn\u2019t save. " + APIError::server(failed).userMessage()});
  }
}

TEST_F(CampaignLeadsTest, ANewSubsequenceToastsAndReloadsTheSubsequences) {
  Campaign created = bareCampaign("c7", "Warm replies", CampaignStatus::draft);
  server.on("POST", path("/c1/subsequences")).json(200, created.toJson());
  server.on("GET", path("/c1/subsequences")).json(200, SubsequenceList{}.toJson());
  const auto made =
      run(store->createSubsequence(QStringLiteral("Warm replies"), {QStringLiteral("interested")}));
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->id, QStringLiteral("c7"));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Warm replies created. Write its steps next."));
  const QJsonObject body =
      QJsonDocument::fromJson(requestsTo("POST", path("/c1/subsequences")).constLast().body)
          .object();
  // The whole body is compared, so an extra key fails as well. The labels sit inside `trigger`,
  // not at the top level.
  EXPECT_EQ(body, (QJsonObject{{"name", "Warm replies"},
                               {"trigger", QJsonObject{{"labels", QJsonArray{"interested"}}}}}));
  EXPECT_EQ(requestsTo("GET", path("/c1/subsequences")).size(), 1);
  // The new subsequence is itself a campaign, and the campaign list reloads along with the
  // subsequences.
  EXPECT_EQ(listReloads(), 1);
}

TEST_F(CampaignLeadsTest, LeadChangesMayOverlapEachWithItsOwnRequestAndToast) {
  store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l2")});
  server.on("POST", path("/c1/leads/bulk")).json(200, BulkResult{2, 0}.toJson()).hold();
  auto first = begin(store->leads()->runBulkAction(QStringLiteral("pause")));
  // The first change must be at the server before the second starts, or the two would not overlap.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));

  // A second change while the first is at the service sends a second request.
  auto second = begin(store->leads()->runBulkAction(QStringLiteral("resume")));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 2; }));
  // So does a change of one lead while a confirmation is open.
  auto removing = begin(store->leads()->runBulkAction(QStringLiteral("remove")));
  // This action has stopped at its question and sent nothing, so the third held request below can
  // only be the single lead's.
  ASSERT_TRUE(waitUntil([this] { return model->overlays()->awaitsAnswer(); }));
  auto single = begin(store->leads()->pauseOrResumeLead(lead("l1"), QStringLiteral("pause")));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 3; }));
  // Declined, so it adds no request: the three counted below are pause, resume and the single
  // lead.
  answer(false);
  ASSERT_TRUE(finish(removing));

  server.releaseAll();
  ASSERT_TRUE(finish(first));
  ASSERT_TRUE(finish(second));
  ASSERT_TRUE(finish(single));
  EXPECT_EQ(requestsTo("POST", path("/c1/leads/bulk")).size(), 3);
  QStringList toasts = toastMessages();
  // The held answers may finish in any order, so the toasts are compared sorted.
  toasts.sort();
  EXPECT_EQ(toasts, (QStringList{"2 leads paused", "2 leads resumed", "l1@acme.example paused"}));
}

TEST_F(CampaignLeadsTest, ASuccessTakesOutOnlyTheIdsItSent) {
  struct Case {
    const char *name;
    std::function<QCoro::Task<>(CampaignLeads *)> start;
    QByteArray path;
    QJsonObject answer;
  };
  const QList<Case> cases{
      {"pause", [](CampaignLeads *leads) { return leads->runBulkAction(QStringLiteral("pause")); },
       "/c1/leads/bulk", BulkResult{1, 0}.toJson()},
      {"move",
       [](CampaignLeads *leads) {
         return leads->moveSelected(QStringLiteral("c9"), QStringLiteral("Autumn"));
       },
       "/c1/leads/move", MoveResult{1, 0}.toJson()},
      {"restore",
       [](CampaignLeads *leads) -> QCoro::Task<> {
         // restoreSelected() gives a bool, but `start` must give a task without a value, so this
         // coroutine awaits it and drops the answer.
         auto restoring = leads->restoreSelected();
         co_await restoring;
       },
       "/c1/leads/restore", RestoredResult{1}.toJson()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    store->leads()->setSelected({QStringLiteral("l1")});
    server.on("POST", path(QString::fromLatin1(c.path))).json(200, c.answer).hold();
    auto acting = begin(c.start(store->leads()));
    // From here on the request has been sent with l1 alone, so ticks changed now come after it.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    store->leads()->setSelected({QStringLiteral("l1"), QStringLiteral("l9")});
    server.releaseAll();
    ASSERT_TRUE(finish(acting));
    // The ids sent are taken out of the present ticks: l1 and l9 less l1 leaves l9. Clearing them
    // all would lose a choice made in the meantime.
    EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l9"}) << "ticked while it ran";
  }
}

TEST_F(CampaignLeadsTest, RestoringAnswersWhetherTheLeadsCameBack) {
  store->leads()->setSelected({QStringLiteral("l1")});
  server.on("POST", path("/c1/leads/restore")).reply(500);
  EXPECT_FALSE(run(store->leads()->restoreSelected()));
  // After a failure the tick stays, so the same restore can be tried again at once, as below.
  EXPECT_EQ(store->leads()->selected(), QSet<QString>{"l1"});
  server.on("POST", path("/c1/leads/restore")).json(200, RestoredResult{1}.toJson());
  EXPECT_TRUE(run(store->leads()->restoreSelected()));
  EXPECT_TRUE(store->leads()->selected().isEmpty());
  // Nothing was ticked, so no lead came back, and the answer is the same false as for a failure.
  EXPECT_FALSE(run(store->leads()->restoreSelected())) << "nothing ticked";
}

} // namespace campaignleadstest
} // namespace vto::test
