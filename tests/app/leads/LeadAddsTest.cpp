/*
 * Runs campaign adds, unlock passes and session ends against the test server, checking both the
 * results and the requests sent. An add posts its ids to the own-leads path in windows of up to
 * 50,000, posts the ids it gets back to the campaign in batches of up to 5,000, and sums the
 * answers. If it succeeds, the campaign list is reloaded and an unlock pass runs. Recorded
 * requests pile up during a test, so the checks compare with counts taken just before each step.
 */
#include "LeadUseFixture.h"

#include "api/Format.h"
#include "campaigns/CampaignsPageStore.h"
#include "models/leads/UnlockUsage.h"

#include <limits>

namespace vto::test {
namespace leadaddstest {

// The campaign id is part of the path, so adds have to name "cp1" to reach the answers served
// here.
inline const QByteArray addPath = workspacePath + "/campaigns/cp1/leads";
inline const QByteArray campaignsPath = workspacePath + "/campaigns";

// A search row whose contacts are locked.
QJsonObject lockedJson(const QString &id) {
  // Starting from an ordinary row keeps everything but the contacts and the lock the same as in an
  // open lead.
  QJsonObject row = leadJson(id);
  row.insert("email", "");
  row.insert("phone", "");
  row.insert("locked", true);
  return row;
}

// Locked rows come before open ones, and tests index rows by that order: {"a", "b"} with {"c"}
// puts "c" at row 2. The count is 5000 whatever the number of items.
QJsonObject lockedPageJson(const QStringList &locked, const QStringList &open = {}) {
  QJsonArray items;
  for (const QString &id : locked) {
    items.append(lockedJson(id));
  }
  for (const QString &id : open) {
    items.append(leadJson(id));
  }
  return {{"items", items}, {"count", QJsonObject{{"value", 5000}, {"exact", true}}}};
}

// The last id gets no phone: {"b", "a"} gives "b" a phone and "a" only an email.
QJsonObject unlockJson(const QStringList &unlocked, qint64 used) {
  QJsonArray items;
  for (const QString &id : unlocked) {
    QJsonObject item{{"id", id}, {"email", id + "@open.example"}};
    if (id != unlocked.constLast()) {
      item.insert("phone", "+1 555 0100");
    }
    items.append(item);
  }
  return {{"items", items}, {"unlocked", unlocked.size()}, {"usage", usageJson(used)}};
}

// The six skip reasons, zeros but for `counts`.
QJsonObject skippedJson(const QJsonObject &counts) {
  QJsonObject skipped{{"alreadyInCampaign", 0}, {"inOtherCampaign", 0}, {"inList", 0},
                      {"suppressed", 0},        {"invalid", 0},         {"duplicateInFile", 0}};
  // Inserting under an existing key replaces its zero, so the answer keeps all the reasons.
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    skipped.insert(it.key(), it.value());
  }
  return skipped;
}

class LeadAddsTest : public LeadUseFixture {
protected:
  // Requests to the workspace's service paths (the sign-in's own calls left out).
  qsizetype workspaceRequests() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &r) { return r.path().startsWith(workspacePath); });
  }
  // The own-leads answer gives back the ids asked for (or `forSearch` for a search).
  void serveOwn(const QStringList &forSearch = {}) {
    server.on("POST", ownPath).respond([forSearch](const RecordedRequest &request) {
      const QJsonObject body = bodyOf(request);
      // A request for a search carries a filter and no leadIds, which is how the two kinds of
      // target are told apart here.
      return jsonReply({{"ids", body.contains("leadIds") ? body.value("leadIds").toArray()
                                                         : QJsonArray::fromStringList(forSearch)}});
    });
  }
  // Each batch answers `answer`; the batch numbered `failAt` (from 1) fails.
  void serveAdds(const QJsonObject &answer, int failAt = 0) {
    // The counter is shared with the handler, which outlives this call. Each call makes a new one,
    // so failAt counts within a single case.
    auto batches = std::make_shared<int>(0);
    server.on("POST", addPath).respond([answer, failAt, batches](const RecordedRequest &) {
      // Counting starts at 1, so a failAt of 0 never matches and no batch fails.
      return ++*batches == failAt ? jsonReply(problemJson(), 500) : jsonReply(answer);
    });
  }
  // One entry for each request in the order sent, so the result shows how the ids were split up.
  QList<qsizetype> idCounts(const QByteArray &path) const {
    QList<qsizetype> out;
    for (const RecordedRequest &request : sent("POST", path)) {
      out << bodyOf(request).value("leadIds").toArray().size();
    }
    return out;
  }
};

TEST_F(LeadAddsTest, CampaignAddsPrepareBatchAndSum) {
  const QString preparing = QStringLiteral("Preparing leads\u2026");
  // Grouped as the app groups numbers.
  const auto adding = [](qint64 done, qint64 total) -> std::optional<QString> {
    // The first number is the leads already sent when a batch begins: 5,001 leads show 0 and then
    // 5,000, never 5,001.
    return "Adding " + Format::num(done) + " of " + Format::num(total) + "\u2026";
  };
  // The answer's own total of 1 is deliberately far from the ids sent, since the sum must report
  // the prepared ids instead.
  const QJsonObject plain{
      {"added", 4}, {"skipped", skippedJson({{"alreadyInCampaign", 1}})}, {"total", 1}};
  // Invalid and duplicate leads share one field of the sum, here 3 + 2 = 5, while the suppressed
  // one stays apart.
  const QJsonObject invalid{
      {"added", 0},
      {"skipped", skippedJson({{"invalid", 3}, {"duplicateInFile", 2}, {"suppressed", 1}})},
      {"total", 99}};
  constexpr qint64 top = std::numeric_limits<qint64>::max();
  // Two batches with this answer would overflow a 64-bit sum, so the added and inList totals have
  // to stop at the limit.
  const QJsonObject huge{{"added", top}, {"skipped", skippedJson({{"inList", top}})}, {"total", 1}};
  struct Case {
    const char *name;
    qsizetype ids;
    QJsonObject answer;
    int failAt;
    // The number of ids expected in each own-leads request; batches holds the same for the
    // campaign requests.
    QList<qsizetype> windows;
    QList<qsizetype> batches;
    // An empty list skips the full comparison; the closing empty text is still checked.
    QList<std::optional<QString>> progress;
    std::optional<CampaignAddSum> sum; // none: fails
  };
  // Worked through for 120,000 ids: windows of 50,000, 50,000 and 20,000, then 24 batches of
  // 5,000, giving 24 x 4 = 96 added and 24 x 1 = 24 already in the campaign. The adding text
  // appears only when there is more than one batch. With no ids nothing is posted, yet the run
  // succeeds with an empty sum and is still followed by the reload and the unlock pass.
  const Case cases[] = {
      {"no ids", 0, plain, 0, {}, {}, {preparing, std::nullopt}, CampaignAddSum{}},
      {"5,000 in one batch, no adding text",
       5'000,
       plain,
       0,
       {5'000},
       {5'000},
       {preparing, std::nullopt},
       CampaignAddSum{4, 1, 0, 0, 0, 0, 5'000}},
      {"5,001",
       5'001,
       plain,
       0,
       {5'001},
       {5'000, 1},
       {preparing, adding(0, 5'001), adding(5'000, 5'001), std::nullopt},
       CampaignAddSum{8, 2, 0, 0, 0, 0, 5'001}},
      {"120,000: three windows, 24 batches",
       120'000,
       plain,
       0,
       {50'000, 50'000, 20'000},
       QList<qsizetype>(24, 5'000),
       {},
       CampaignAddSum{96, 24, 0, 0, 0, 0, 120'000}},
      {"invalid and duplicates sum",
       3,
       invalid,
       0,
       {3},
       {3},
       {preparing, std::nullopt},
       CampaignAddSum{0, 0, 0, 0, 1, 5, 3}},
      {"a third batch failing",
       12'000,
       plain,
       3,
       {12'000},
       {5'000, 5'000, 2'000},
       {preparing, adding(0, 12'000), adding(5'000, 12'000), adding(10'000, 12'000), std::nullopt},
       std::nullopt},
      {"sums held at the 64-bit limit",
       10'000,
       huge,
       0,
       {10'000},
       {5'000, 5'000},
       {},
       CampaignAddSum{top, 0, 0, top, 0, 0, 10'000}},
  };
  loadedStore();
  ASSERT_TRUE(CampaignsPageStore::of(*model->session())) << "the campaign list reloads through it";
  serveOwn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    serveAdds(c.answer, c.failAt);
    // Earlier cases have left requests on record, so these counts mark where the current case
    // begins.
    const qsizetype ownBefore = sent("POST", ownPath).size();
    const qsizetype addsBefore = sent("POST", addPath).size();
    const qsizetype reloadsBefore = sent("GET", campaignsPath).size();
    const qsizetype usageBefore = sent("GET", unlocksPath).size();
    QList<std::optional<QString>> progress;
    auto added = finish(store().addToCampaign(
        LeadTarget::ids(ids("p", 0, int(c.ids))), "cp1", true,
        [&progress](const std::optional<QString> &text) { progress.append(text); }));

    EXPECT_EQ(idCounts(ownPath).mid(ownBefore), c.windows);
    EXPECT_EQ(idCounts(addPath).mid(addsBefore), c.batches);
    if (!c.progress.isEmpty()) {
      EXPECT_EQ(progress, c.progress);
    }
    EXPECT_EQ(progress.constLast(), std::nullopt) << "the run always ends without text";
    for (const RecordedRequest &request : sent("POST", addPath).mid(addsBefore)) {
      // The flag is sent inverted: true in the call arrives as false, and the search test below
      // passes false and expects true.
      EXPECT_EQ(bodyOf(request).value("allowOtherCampaigns"), QJsonValue(false));
      EXPECT_EQ(bodyOf(request).value("source").toString(), "leads");
    }
    // Lets pending work run, so that a reload or unlock pass started after a failed add would be
    // on record before the checks that there is none.
    settle();
    if (c.sum) {
      ASSERT_TRUE(added);
      EXPECT_EQ(*added, *c.sum);
      // Equal sums must also hash equally, as Qt's hashed containers require.
      EXPECT_EQ(qHash(*added), qHash(*c.sum));
      // The add does not wait for the campaign list to reload, so the request may come later than
      // the result.
      EXPECT_TRUE(
          waitUntil([&] { return sent("GET", campaignsPath).size() == reloadsBefore + 1; }));
      EXPECT_EQ(sent("GET", unlocksPath).size(), usageBefore + 1) << "the unlock pass ran";
    } else {
      ASSERT_FALSE(added);
      // A failing server has to stay distinguishable from a cancelled run.
      EXPECT_FALSE(added.error().isCancelled());
      EXPECT_EQ(sent("GET", campaignsPath).size(), reloadsBefore) << "no reload";
      EXPECT_EQ(sent("GET", unlocksPath).size(), usageBefore) << "no unlock pass";
    }
  }
}

TEST_F(LeadAddsTest, CampaignAddOfASearchSendsItsFilterOnly) {
  loadedStore();
  serveOwn({"o1", "o2"});
  // The service's total of 50 differs from the two prepared ids, so the check below can tell which
  // one was used.
  serveAdds(QJsonObject{{"added", 2}, {"skipped", skippedJson({})}, {"total", 50}});
  LeadSearch search;
  search.setValue("title", "cto");
  auto added = finish(store().addToCampaign(LeadTarget::filter(search), "cp1", false, {}));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->total, 2) << "the prepared ids, not the service's total";
  const QJsonObject own = bodyOf(sent("POST", ownPath).constLast());
  // Comparing all the keys shows that no ids are sent along with the filter.
  EXPECT_EQ(own.keys(), QStringList{"filter"});
  EXPECT_EQ(bodyOf(sent("POST", addPath).constLast()).value("allowOtherCampaigns"),
            QJsonValue(true));
}

TEST_F(LeadAddsTest, UnlockPassSendsOnlyLoadedLockedRowsWithinTheLimit) {
  struct Case {
    const char *name;
    std::optional<QJsonObject> usage; // none: not loaded
    QJsonObject page;
    LeadTarget target;
    std::optional<QStringList> unlocked; // none: nothing sent
    // Expected even when nothing is unlocked, as long as usage is loaded and leads are locked at
    // all.
    bool usageReload;
    bool searchReload;
  };
  QJsonObject open = usageJson(3);
  open.insert("locked", false);
  LeadSearch search;
  search.setValue("title", "cto");
  // In "two of three in row order" the target is a, b, z and the rows are b, x, a, c. "z" is not
  // loaded, "x" is not asked for and "c" is open, which leaves b, a in row order. At 2,001 rows
  // nothing is unlocked; the pass does not split them. A search target unlocks nothing either, but
  // reloads the search.
  const Case cases[] = {
      {"usage not loaded", std::nullopt, lockedPageJson({"a"}), LeadTarget::ids({"a"}),
       std::nullopt, false, false},
      {"leads not locked", open, lockedPageJson({"a"}), LeadTarget::ids({"a"}), std::nullopt, false,
       false},
      {"two of three in row order", usageJson(3), lockedPageJson({"b", "x", "a"}, {"c"}),
       LeadTarget::ids({"a", "b", "z"}), QStringList{"b", "a"}, true, false},
      {"all loaded rows unlocked already", usageJson(3), lockedPageJson({}, {"a", "b"}),
       LeadTarget::ids({"a", "b"}), std::nullopt, true, false},
      {"2,000 in one request", usageJson(3), lockedPageJson(ids("k", 0, 2'000)),
       LeadTarget::ids(ids("k", 0, 2'000)), ids("k", 0, 2'000), true, false},
      {"2,001 not at all", usageJson(3), lockedPageJson(ids("k", 0, 2'001)),
       LeadTarget::ids(ids("k", 0, 2'001)), std::nullopt, true, false},
      {"the first N of a search", usageJson(3), lockedPageJson({"a"}),
       LeadTarget::filter(search, std::nullopt, 10), std::nullopt, true, true},
  };
  signedIn();
  server.on("GET", unlocksPath).json(200, usageJson(9));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", leadsPath).json(200, c.page);
    finish(results().refresh());
    // Set anew for each case, because an earlier pass may have reloaded the usage from the server.
    store().setUnlockUsage(c.usage ? std::optional(UnlockUsage::fromJson(*c.usage).value())
                                   : std::nullopt);
    const qsizetype unlocksBefore = sent("POST", unlockPath).size();
    server.on("POST", unlockPath).respond([](const RecordedRequest &request) {
      QStringList asked;
      for (const QJsonValue &id : bodyOf(request).value("leadIds").toArray()) {
        asked << id.toString();
      }
      return jsonReply(unlockJson(asked, 9));
    });
    const qsizetype usage = sent("GET", unlocksPath).size();
    // Taken after the refresh above, which itself requests this path and would otherwise be
    // counted.
    const qsizetype pages = sent("GET", leadsPath).size();
    finish(store().unlockPass(c.target));
    const QList<RecordedRequest> unlocks = sent("POST", unlockPath).mid(unlocksBefore);
    if (c.unlocked) {
      ASSERT_EQ(unlocks.size(), 1);
      // The whole body is compared, so an extra key or a different order of ids fails too.
      EXPECT_EQ(bodyOf(unlocks.constFirst()),
                (QJsonObject{{"leadIds", QJsonArray::fromStringList(*c.unlocked)}}));
    } else {
      EXPECT_TRUE(unlocks.isEmpty());
    }
    EXPECT_EQ(sent("GET", unlocksPath).size() - usage, c.usageReload ? 1 : 0);
    EXPECT_EQ(sent("GET", leadsPath).size() - pages, c.searchReload ? 1 : 0);
  }
}

TEST_F(LeadAddsTest, AnUnlockRevealsTheLeadInEverySet) {
  loadedStore();
  server.on("GET", leadsPath).json(200, lockedPageJson({"a", "b"}, {"c"}));
  finish(results().refresh());
  // This second set is filled from the same served page, so both hold the same three rows.
  LeadResults &list = *store().listResults("l1");
  finish(list.refresh());
  // The answer lists "b" before "a" while the rows run a, b, so items have to be matched by id and
  // not by position.
  server.on("POST", unlockPath).json(200, unlockJson({"b", "a"}, 12));
  // Held back so that the usage checked below can only come from the unlock answer.
  server.on("GET", unlocksPath).json(200, usageJson(12)).hold();

  store().run([this](CancelToken c) { return store().unlockPass(LeadTarget::ids({"a", "b"}), c); });
  // The usage request follows the unlock answer, so once it is held the rows can be checked.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  for (LeadResults *set : {&results(), &list}) {
    const QList<Lead> &rows = set->page().value()->items;
    EXPECT_EQ(rows[0].email, "a@open.example");
    EXPECT_EQ(rows[0].phone, std::nullopt) << "an item without a phone clears it";
    EXPECT_EQ(rows[0].locked, false);
    EXPECT_EQ(rows[1].phone, "+1 555 0100");
    EXPECT_EQ(rows[2].email, "c@example.com");
    // Revealing contacts must leave the page's total as it was.
    EXPECT_EQ(set->page().value()->count.value, 5000);
  }
  EXPECT_EQ(store().unlockUsage()->used, 12) << "the answer's usage at once";
  server.releaseAll();
}

// Work cut off by the session's end applies nothing and fails as cancelled.
TEST_F(LeadAddsTest, AnEndedSessionStopsEveryOperation) {
  loadedStore();
  // Fetched while the session is there, and cleared by Qt if the store is destroyed.
  const QPointer<LeadsStore> leads(&store());
  serveOwn();
  server.on("POST", addPath).reply(500).hold();
  // The outer optional tells whether the run has ended, the inner value how it ended.
  std::optional<std::expected<CampaignAddSum, APIError>> added;
  QList<std::optional<QString>> progress;
  TaskHandle adding = TaskHandle::start([&](CancelToken c) -> QCoro::Task<> {
    auto run = leads->addToCampaign(
        LeadTarget::ids(ids("p", 0, 6'000)), "cp1", true,
        [&progress](const std::optional<QString> &text) { progress.append(text); }, c);
    added = co_await run;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  const qsizetype sentBefore = workspaceRequests();
  model->endSession();
  ASSERT_TRUE(waitUntil([&] { return added.has_value(); }));
  ASSERT_FALSE(*added);
  // The first batch is still held at this point, so the error comes from the session's end and not
  // from the served 500.
  EXPECT_TRUE(added->error().isCancelled());
  EXPECT_EQ(progress.constLast(), std::nullopt);
  // The late answer is let through to show that it does not set the run going again.
  server.releaseAll();
  settle();
  EXPECT_EQ(workspaceRequests(), sentBefore) << "no further batch, reload or unlock";
}

TEST_F(LeadAddsTest, AnEndedSessionStopsAConfirmationAndAnUndo) {
  loadedWithLists();
  const QPointer<LeadsStore> leads(&store());
  server.on("DELETE", listPath("a")).reply(204);
  startWork([&](CancelToken c) { return leads->deleteList(*leads->list("a"), c); });
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  // The confirmation is still open, so the deletion itself has not been sent and would raise this
  // count.
  const qsizetype before = workspaceRequests();
  model->endSession();
  settle();
  EXPECT_EQ(workspaceRequests(), before);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadAddsTest, AnUndoAfterTheSessionEndedDoesNothing) {
  loadedWithLists();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 5)));
  finish(store().listResults("a")->refresh());
  server.on("DELETE", listPath("a", "/leads"))
      .json(200, QJsonObject{{"removed", 1}, {"leadCount", 2}});
  finish(store().removeFromList("a", {"r1"}));
  ASSERT_EQ(shownToasts().size(), 1);
  // A copy, so the undo action can still be called after the session has ended.
  const Toasts::Toast toast = shownToasts().constFirst();
  const qsizetype before = workspaceRequests();
  // This reference keeps the session alive after the model lets go of it. The undo then meets a
  // store that still exists but whose session has ended, which is the case under test.
  std::shared_ptr<WorkspaceSession> kept = model->session();
  const QPointer<LeadsStore> leads(&store());
  model->endSession();
  ASSERT_TRUE(leads) << "kept with its session";
  toast.action();
  settle();
  EXPECT_EQ(workspaceRequests(), before);
}

} // namespace leadaddstest
} // namespace vto::test
