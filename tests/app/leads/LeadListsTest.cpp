/*
 * Exercises lead lists through the store: finding, deleting, restoring and renaming them, and
 * adding leads to them or removing leads from them. Deletes wait for a confirmation, so tests
 * start them with startWork(), answer the question and then wait for a toast or a request; calls
 * that need no answer run through finish(). Where the store changes what is shown before the
 * service agrees, the test refuses the request and holds the reload, so that the rows seen are
 * those the store itself put back. The checks compare requests, bodies and toasts against counts
 * taken just before the act.
 */
#include "LeadUseFixture.h"

#include "models/leads/LeadList.h"
#include "overlays/host/Toasts.h"

namespace vto::test {
namespace leadliststest {

class LeadListsTest : public LeadUseFixture {
protected:
  // The id must be held, live or archived, since the result is dereferenced unchecked. A copy is
  // returned, so it keeps its values when the store reloads.
  LeadList held(const QString &id) const { return *store().list(id); }
};

TEST_F(LeadListsTest, FindsLiveListsFirstAndOffersOnlyLiveOnes) {
  signedIn();
  EXPECT_FALSE(store().list("a")) << "nothing held";
  // The live answer also carries a list with an archivedAt date. It is there to show that
  // activeLists() goes by the date and not by which answer a list came in.
  server.on("GET", listsPath)
      .json(200, listPageJson(
                     {listJson("a", "Live"), QJsonObject{{"id", "z"},
                                                         {"name", "Stray"},
                                                         {"leadCount", 1},
                                                         {"archivedAt", "2026-03-01T00:00:00Z"}}}));
  // The same id under another name: "Live" from list() then proves that the live lists are
  // searched before the archived ones.
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({listJson("a", "Old")}));
  finish(store().loadListsInto(false));
  finish(store().loadListsInto(true));
  EXPECT_EQ(store().list("a")->name, "Live");
  QStringList offered;
  for (const LeadList &item : store().activeLists()) {
    offered << item.id;
  }
  EXPECT_EQ(offered, QStringList{"a"});
}

TEST_F(LeadListsTest, DeleteAsksWithTheCountThenUndoRestores) {
  loadedWithLists();
  server.on("DELETE", listPath("a")).reply(204);
  server.on("POST", listPath("a", "/restore")).json(200, listJson("a", "Alpha", 1));

  // Refused: nothing changes, nothing is sent.
  startWork([this](CancelToken c) { return store().deleteList(held("a"), c); });
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(false);
  // Gives a request sent in spite of the refusal the chance to show before its absence is checked.
  settle();
  EXPECT_TRUE(sent("DELETE", listPath("a")).isEmpty());
  EXPECT_EQ(listIds(store().lists()), QStringList({"a", "b", "c"}));

  startWork([this](CancelToken c) { return store().deleteList(held("a"), c); });
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete Alpha?");
  EXPECT_EQ(confirmBody(), "It moves to Archived for 30 days, then goes for good. Its 1 lead "
                           "stay in the database.");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Deleted Alpha. It\u2019s in Archived."});
  // A copy, so its id and label can still be read after the shown toasts change.
  const Toasts::Toast toast = shownToasts().constFirst();
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, "Undo");

  // Undo is the toast's action. It sends the restore with an empty JSON object as its body.
  model->toasts()->runAction(toast.id);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Restored Alpha"); }));
  EXPECT_EQ(sent("POST", listPath("a", "/restore")).size(), 1);
  EXPECT_EQ(sent("POST", listPath("a", "/restore")).constFirst().body, "{}");
}

TEST_F(LeadListsTest, DeleteForGoodAsksAndReloadsOnlyTheArchive) {
  loadedWithLists();
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({listJson("x", "Old")}));
  finish(store().loadListsInto(true));
  server.on("DELETE", listPath("x")).reply(204);
  // sent() matches the path and not the query, so this counts loads of the live and of the
  // archived lists. That is why a difference of 1 needs the last request's query to tell which of
  // them reloaded.
  const qsizetype liveLoads = sent("GET", listsPath).size();

  startWork([this](CancelToken c) { return store().deleteListForGood(held("x"), c); });
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete Old for good?");
  EXPECT_EQ(confirmBody(), "The list can\u2019t come back. Its leads stay in the database.");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Deleted Old for good"});
  EXPECT_EQ(sent("DELETE", listPath("x")).constFirst().query(), "permanent=1");
  // The toast can come before the reload has finished. Waiting here and settling lets a stray
  // reload of the live lists arrive and be counted.
  ASSERT_TRUE(waitUntil([&] { return !store().archivedLists().refreshing(); }));
  settle();
  EXPECT_EQ(sent("GET", listsPath).size() - liveLoads, 1) << "the archived reload only";
  EXPECT_EQ(server.lastRequest().query(), "archived=1");
}

// A refused request puts the row back where it stood before its reload answers; a reload that
// fails too leaves it shown.
TEST_F(LeadListsTest, RefusedChangesPutTheRowBackAtOnce) {
  // archived picks the holder whose rows are checked, and asks tells whether the act stops at a
  // confirmation that the test must answer.
  struct Case {
    const char *name;
    bool archived;
    QByteArray method;
    QByteArray path;
    std::function<QCoro::Task<>(LeadsStore &, LeadList, CancelToken)> act;
    bool asks;
    QString toast;
  };
  const Case cases[] = {
      {"delete", false, "DELETE", listPath("b"),
       [](LeadsStore &s, LeadList l, CancelToken c) { return s.deleteList(l, c); }, true,
       "Couldn\u2019t delete Beta."},
      {"restore", true, "POST", listPath("b", "/restore"),
       [](LeadsStore &s, LeadList l, CancelToken c) { return s.restoreList(l, c); }, false,
       "Couldn\u2019t restore Beta."},
      {"delete for good", true, "DELETE", listPath("b"),
       [](LeadsStore &s, LeadList l, CancelToken c) { return s.deleteListForGood(l, c); }, true,
       "Couldn\u2019t delete Beta."},
  };
  loadedWithLists();
  store().setShowArchived(true);
  const QJsonObject three =
      listPageJson({listJson("a", "Alpha"), listJson("b", "Beta"), listJson("c", "Gamma")});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew in each round, because the round before left both paths answering 500 and held.
    server.on("GET", listsPath).json(200, three);
    server.on("GET", listsPath + "?archived=1").json(200, three);
    finish(store().loadListsInto(false));
    finish(store().loadListsInto(true));
    Resource<LeadListPage> &holder = c.archived ? store().archivedLists() : store().lists();
    // Beta is in both answers and list() looks at the live ones first, so all three acts get the
    // live Beta. The archived cases still work on the archived row, as both have the id b.
    const LeadList beta = held("b");
    server.on(c.method, c.path).json(500, problemJson());
    // From here on reloads fail, and not before the test lets them go. Neither the order of the
    // rows nor Beta's return can come from the server.
    server.on("GET", listsPath).reply(500).hold();
    server.on("GET", listsPath + "?archived=1").reply(500).hold();

    startWork([&, beta](CancelToken token) { return c.act(store(), beta, token); });
    if (c.asks) {
      ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
      answerConfirm(true);
    }
    // The one held request is the reload that follows the refusal, so the refusal has been handled
    // by now and the rows below were put back by the store.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(listIds(holder), QStringList({"a", "b", "c"})) << "back in its place";
    // The added space shows that a reason follows the sentence.
    EXPECT_TRUE(toastMessages().constLast().startsWith(c.toast + ' '))
        << toastMessages().constLast().toStdString();
    ASSERT_TRUE(waitUntil([&] {
      // Released again on each check, as another reload may be sent and held after the first is
      // let go.
      server.releaseAll();
      return server.heldCount() == 0 && !store().lists().refreshing() &&
             !store().archivedLists().refreshing();
    }));
    EXPECT_EQ(listIds(holder), QStringList({"a", "b", "c"})) << "a failed reload keeps it";
  }
}

TEST_F(LeadListsTest, RenameTrimsSpacesAndTabsOnly) {
  struct Case {
    QString typed;
    std::optional<QString> sentName; // none: nothing sent
  };
  // Spaces and tabs go from both ends, a newline stays. What is then empty or equal to the current
  // name is not sent: "  Alpha " trims to "Alpha" and sends nothing, while "Two\n" goes out whole.
  const Case cases[] = {
      {" \tNew name\t ", "New name"}, {"   ", std::nullopt}, {"Alpha", std::nullopt},
      {"  Alpha ", std::nullopt},     {"Two\n", "Two\n"},    {"", std::nullopt},
  };
  loadedWithLists();
  server.on("PATCH", listPath("a")).json(200, listJson("a", "New name"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const qsizetype before = sent("PATCH", listPath("a")).size();
    // A rename with nothing to do reports success too, so true does not mean that a request was
    // sent.
    EXPECT_TRUE(finish(store().renameList(held("a"), c.typed)));
    const QList<RecordedRequest> patches = sent("PATCH", listPath("a"));
    if (!c.sentName) {
      EXPECT_EQ(patches.size(), before);
      continue;
    }
    ASSERT_EQ(patches.size(), before + 1);
    EXPECT_EQ(bodyOf(patches.constLast()), (QJsonObject{{"name", *c.sentName}}));
  }

  server.on("PATCH", listPath("a")).json(500, problemJson());
  const qsizetype loads = sent("GET", listsPath).size();
  EXPECT_FALSE(finish(store().renameList(held("a"), "Other")));
  EXPECT_TRUE(toastMessages().constLast().startsWith("Couldn\u2019t rename Alpha. "));
  EXPECT_EQ(sent("GET", listsPath).size(), loads) << "nothing reloads after a failed rename";
}

TEST_F(LeadListsTest, AddsIdsInBatchesAndSumsTheAnswers) {
  loadedWithLists();
  // x0 to x120000, one id more than 120,000. With batches of at most 50,000 this takes three
  // requests, and the last one is not a round number.
  const QStringList many = ids("x", 0, 120'001);
  server.on("POST", listPath("b", "/leads"))
      .json(200,
            QJsonObject{
                {"added", 10}, {"already", 1}, {"skipped", 2}, {"queued", 3}, {"leadCount", 99}});
  // The first flag is skipInLists, the second skipInCampaigns. The 7 is a limit, which applies to
  // searches and would cut the ids short if it were used here.
  auto added = finish(store().addToList(LeadTarget::ids(many), "b", std::nullopt, 7, true, false));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->id, "b");
  EXPECT_EQ(added->name, "Beta");
  // Three answers of 10 make 30 and three of 3 make 9. The lead count is a state and not an
  // increase, so it is taken from the answer, 99, and not summed to 297.
  EXPECT_EQ(added->result.added, 30);
  EXPECT_EQ(added->result.queued, 9);
  EXPECT_EQ(added->result.leadCount, 99);
  const QList<RecordedRequest> posts = sent("POST", listPath("b", "/leads"));
  ASSERT_EQ(posts.size(), 3);
  const qsizetype sizes[] = {50'000, 50'000, 20'001};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject body = bodyOf(posts[i]);
    EXPECT_EQ(body.value("leadIds").toArray().size(), sizes[i]);
    EXPECT_FALSE(body.contains("limit")) << "the limit argument plays no part for ids";
    EXPECT_TRUE(body.value("skipInLists").toBool());
    EXPECT_FALSE(posts[i].header("Idempotency-Key").isEmpty());
  }
  // Ends with the last id made, so the batches keep the order and drop nothing at their borders.
  EXPECT_EQ(bodyOf(posts[2]).value("leadIds").toArray().last().toString(), "x120000");

  // With a new name: one create carrying the first 50,000, then two adds to the new list.
  server.on("POST", listsPath)
      .json(201, QJsonObject{{"list", listJson("n1", "Fresh", 50'000)},
                             {"added", 50'000},
                             {"already", 0},
                             {"skipped", 0},
                             {"queued", 0}});
  server.on("POST", listPath("n1", "/leads"))
      .json(200, QJsonObject{{"added", 5}, {"already", 0}, {"skipped", 0}, {"queued", 0}});
  // Given both a list id and a new name, the name wins: b gets nothing and the ids go to the new
  // list.
  auto made = finish(store().addToList(LeadTarget::ids(many), "b", "Fresh", {}, false, false));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, "n1");
  EXPECT_EQ(made->name, "Fresh");
  // 50,000 from the create and 5 from each of the two adds. Their answers carry no lead count, so
  // the one from the create stands.
  EXPECT_EQ(made->result.added, 50'010);
  EXPECT_EQ(made->result.leadCount, 50'000) << "the created list's count, no later one given";
  ASSERT_EQ(sent("POST", listsPath).size(), 1);
  EXPECT_EQ(bodyOf(sent("POST", listsPath).constFirst()).value("name").toString(), "Fresh");
  EXPECT_EQ(bodyOf(sent("POST", listsPath).constFirst()).value("leadIds").toArray().size(), 50'000);
  EXPECT_EQ(sent("POST", listPath("n1", "/leads")).size(), 2);
}

TEST_F(LeadListsTest, AddsASearchAnEmptyListOrNothing) {
  loadedWithLists();
  LeadSearch search;
  search.setValue("title", "cto");
  server.on("POST", listPath("b", "/leads"))
      .json(200, QJsonObject{{"added", 1}, {"already", 0}, {"skipped", 0}, {"queued", 0}});

  // The target brings its own limit of 500, which goes before the argument's 2,000, and a count,
  // which puts "exact" in the body.
  ASSERT_TRUE(finish(store().addToList(LeadTarget::filter(search, LeadCount{9, true, {}}, 500), "b",
                                       std::nullopt, 2'000, false, false)));
  QJsonObject body = bodyOf(sent("POST", listPath("b", "/leads")).constLast());
  EXPECT_EQ(body.value("limit").toInteger(), 500);
  EXPECT_TRUE(body.value("exact").toBool());
  EXPECT_TRUE(body.contains("filter"));
  EXPECT_FALSE(body.contains("leadIds"));

  // Without a limit or a count in the target, the argument's 2,000 is sent and "exact" is left
  // out.
  ASSERT_TRUE(finish(
      store().addToList(LeadTarget::filter(search), "b", std::nullopt, 2'000, false, false)));
  body = bodyOf(sent("POST", listPath("b", "/leads")).constLast());
  EXPECT_EQ(body.value("limit").toInteger(), 2'000);
  EXPECT_FALSE(body.contains("exact"));

  // Neither a list nor a name: cancelled, nothing sent.
  const qsizetype before = server.requests().size();
  // There is an id to add but no place for it. The error is marked as cancelled, so a caller can
  // tell it from a refusal by the service.
  auto none = finish(store().addToList(LeadTarget::ids({"x"}), {}, {}, {}, false, false));
  ASSERT_FALSE(none);
  EXPECT_TRUE(none.error().isCancelled());
  EXPECT_EQ(server.requests().size(), before);

  // The new-list modal's empty list.
  server.on("POST", listsPath)
      .json(201, QJsonObject{{"list", listJson("e", "Empty", 0)},
                             {"added", 0},
                             {"already", 0},
                             {"skipped", 0},
                             {"queued", 0}});
  // No ids is valid with a new name: one create with an empty leadIds array makes the list, and no
  // add follows.
  ASSERT_TRUE(finish(store().addToList(LeadTarget::ids({}), {}, "Empty", {}, true, true)));
  EXPECT_EQ(sent("POST", listsPath).constLast().body,
            R"({"leadIds":[],"name":"Empty","skipInCampaigns":true,"skipInLists":true})");
}

// A run that stops at a failing request hands the error back and leaves the rest to the
// caller: the lists are not reloaded, the list's page is not refreshed and nothing is unlocked,
// however far it got (a list made, batches in).
TEST_F(LeadListsTest, AnAddThatFailsPartWayReturnsTheErrorAndReloadsNothing) {
  loadedWithLists();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 5)));
  // Both lists' pages are opened first. A refresh after a failed add would then show up as another
  // GET of the leads, which the count below would catch.
  finish(store().listResults("n1")->refresh());
  finish(store().listResults("a")->refresh());
  server.on("POST", listsPath)
      .json(201, QJsonObject{{"list", listJson("n1", "Fresh", 50'000)},
                             {"added", 50'000},
                             {"already", 0},
                             {"skipped", 0},
                             {"queued", 0}});
  server.on("POST", listPath("n1", "/leads")).json(500, problemJson());
  server.on("POST", listPath("a", "/leads")).json(500, problemJson());
  struct Case {
    const char *name;
    std::optional<QString> listId;
    std::optional<QString> newName;
    qsizetype ids;
  };
  const QList<Case> cases{
      {"a new list's second batch", std::nullopt, QStringLiteral("Fresh"), 60'000},
      {"an existing list's second batch", QStringLiteral("a"), std::nullopt, 60'000},
      {"an existing list's first request", QStringLiteral("a"), std::nullopt, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Counts taken before the add, since requests pile up over the rounds. A new list's adds go to
    // n1, hence value_or().
    const qsizetype loads = sent("GET", listsPath).size();
    const qsizetype pages = sent("GET", leadsPath).size();
    const qsizetype adds = sent("POST", listPath(c.listId.value_or("n1"), "/leads")).size();
    // An existing list's first batch goes through this same path and must succeed for the second
    // to be the one that fails. once() uses the rule up, after which the 500 set earlier answers
    // again.
    if (c.listId && c.ids > 50'000) {
      server.on("POST", listPath("a", "/leads"))
          .json(200, QJsonObject{{"added", 50'000}, {"already", 0}, {"skipped", 0}, {"queued", 0}})
          .once();
    }
    auto added = finish(store().addToList(LeadTarget::ids(ids("x", 0, int(c.ids))), c.listId,
                                          c.newName, {}, false, false));
    ASSERT_FALSE(added);
    EXPECT_FALSE(added.error().isCancelled());
    EXPECT_EQ(added.error().userMessage(), QStringLiteral("Nope: The service said no."));
    settle();
    // With 60,000 ids an existing list sees two adds, one accepted and one refused. A new list
    // sees one, as its first 50,000 went with the create. A single id makes one refused add.
    EXPECT_EQ(sent("POST", listPath(c.listId.value_or("n1"), "/leads")).size() - adds,
              c.ids > 50'000 ? 1 + qsizetype(c.listId.has_value()) : 1)
        << "it stops at the failing request";
    EXPECT_EQ(sent("GET", listsPath).size(), loads);
    EXPECT_EQ(sent("GET", leadsPath).size(), pages);
    EXPECT_TRUE(sent("POST", unlockPath).isEmpty());
  }
}

// The list "a" opened with the rows r0 … r4, counted exactly as 1,000.
class LeadRemovalTest : public LeadListsTest {
protected:
  // The reference is to the store's own set, so what a removal or a refresh changes can be read
  // through it afterwards.
  LeadResults &openList() {
    loadedWithLists();
    server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 5)));
    LeadResults &set = *store().listResults("a");
    finish(set.refresh());
    return set;
  }

  // Needs a loaded page: value() is dereferenced unchecked.
  QStringList rowIds(const LeadResults &set) const {
    QStringList out;
    for (const Lead &row : set.page().value()->items) {
      out << row.id;
    }
    return out;
  }
};

TEST_F(LeadRemovalTest, TheCountFallsByTheIdsSentAndTheAnswersCountIsNotTaken) {
  LeadResults &set = openList();
  server.on("DELETE", listPath("a", "/leads"))
      .json(200, QJsonObject{{"removed", 2}, {"leadCount", 7}});
  finish(store().removeFromList("a", {"r1", "r3", "x0"}));
  EXPECT_EQ(rowIds(set), QStringList({"r0", "r2", "r4"}));
  // 1,000 less the three ids sent, though x0 was not among the rows and the answer says 2 removed
  // and 7 left. The toast does use the answer's 2.
  EXPECT_EQ(set.page().value()->count.value, 997);
  ASSERT_EQ(sent("DELETE", listPath("a", "/leads")).size(), 1);
  EXPECT_EQ(sent("DELETE", listPath("a", "/leads")).constFirst().body,
            R"({"leadIds":["r1","r3","x0"]})");
  EXPECT_EQ(toastMessages(), QStringList{"Removed 2 leads from Alpha."});
}

// Undo puts every removed id back in one body, whatever its size, and a refusal of it shows
// nothing: the refresh of the list's rows and the reload of the lists that follow show what
// the service holds.
TEST_F(LeadRemovalTest, UndoAddsEveryIdInOneBodyThenRefreshesAndReloadsWhateverTheAnswer) {
  LeadResults &set = openList();
  // 59,998 made-up ids and two shown rows make 60,000, more than the 50,000 that one add request
  // carries in addToList(). An undo that went through batches would send two bodies.
  QList<QString> gone = ids("x", 0, 59'998);
  gone.prepend("r3");
  gone.prepend("r1");
  server.on("DELETE", listPath("a", "/leads"))
      .json(200, QJsonObject{{"removed", 2}, {"leadCount", 3}});
  // The second round repeats the removal with the undo refused. The same requests in the same
  // order are expected.
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    server.on("POST", listPath("a", "/leads"))
        .json(status, status == 200
                          ? QJsonObject{{"added", 2}, {"already", 0}, {"skipped", 0}, {"queued", 0}}
                          : problemJson());
    finish(store().removeFromList("a", gone));
    ASSERT_FALSE(shownToasts().isEmpty());
    // Marks where the undo's requests begin, so the removal and the set-up do not count in the
    // order below.
    const qsizetype from = server.requests().size();
    const auto since = [&] { return server.requests().mid(from); };
    model->toasts()->runAction(shownToasts().constLast().id);
    // Looking at refreshing() alone could pass before the undo has sent anything. The lists'
    // reload comes last, so its request shows that the others are out.
    ASSERT_TRUE(waitUntil([&] {
      const QList<RecordedRequest> later = since();
      return std::any_of(later.cbegin(), later.cend(),
                         [](const RecordedRequest &r) { return r.path() == listsPath; }) &&
             !store().lists().refreshing() && !set.page().refreshing();
    }));
    // The add, then the rows, then the lists.
    QList<QByteArray> order;
    for (const RecordedRequest &request : since()) {
      order << request.method + " " + request.path();
    }
    EXPECT_EQ(order, (QList<QByteArray>{"POST " + listPath("a", "/leads"), "GET " + leadsPath,
                                        "GET " + listsPath}));
    const QJsonObject body = bodyOf(since().constFirst());
    EXPECT_EQ(body.value("leadIds").toArray().size(), 60'000);
    // The exact set of keys, so neither a limit nor a filter goes with the ids.
    EXPECT_EQ(body.keys(), QStringList({"leadIds", "skipInCampaigns", "skipInLists"}));
    EXPECT_FALSE(body.value("skipInLists").toBool());
    EXPECT_FALSE(body.value("skipInCampaigns").toBool());
    for (const QString &message : toastMessages()) {
      EXPECT_FALSE(message.startsWith(u"Couldn\u2019t")) << "nothing to tell";
    }
    for (const Toasts::Toast &toast : shownToasts()) {
      // Clears the shown toasts, so that the next round runs the undo of its own removal.
      model->toasts()->dismiss(toast.id);
    }
  }
}

TEST_F(LeadRemovalTest, ARefusedRemovalPutsTheRowsBackUnticked) {
  loadedWithLists();
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 5)));
  // q is not among the loaded lists a, b and c. Its results can still be opened and changed, but
  // there is no name for the toast to use.
  LeadResults &set = *store().listResults("q");
  finish(set.refresh());
  set.toggle("r1", false);
  set.toggle("r4", false);
  server.on("DELETE", listPath("q", "/leads")).json(500, problemJson());
  // The refresh after the refusal is held and will fail, so the rows and the count seen meanwhile
  // are not the server's.
  server.on("GET", leadsPath).reply(500).hold();

  // The ids go in the reverse of the order shown, yet the rows must come back in their old places
  // and not in the order of this list.
  startWork([this](CancelToken c) { return store().removeFromList("q", {"r4", "r1"}, c); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(rowIds(set), QStringList({"r0", "r1", "r2", "r3", "r4"}));
  // The two ids sent are counted in again, so the number is back at 1,000 and not left at 998.
  EXPECT_EQ(set.page().value()->count.value, 1000);
  EXPECT_TRUE(set.selected().isEmpty());
  EXPECT_TRUE(toastMessages().constLast().startsWith("Couldn\u2019t remove them from the list. "))
      << "a list not held is \"the list\"";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !set.page().refreshing(); }));
  EXPECT_EQ(rowIds(set).size(), 5) << "a failed refresh keeps them";

  // No ids: nothing sent, nothing shown.
  const qsizetype before = server.requests().size();
  const qsizetype toasts = toastMessages().size();
  // An empty removal ends before the request, unlike an empty add with a new name, which does send
  // one.
  finish(store().removeFromList("q", {}));
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_EQ(toastMessages().size(), toasts);
}

} // namespace leadliststest
} // namespace vto::test
