/*
 * Tests the store behind the campaigns page: loading, filtering, tag counts, row actions,
 * confirmations and the archive. Each test signs in, sets the routes the store will call, runs an
 * action and then checks the held rows, the toasts and the requests that the server recorded.
 * Actions that ask for confirmation, or whose middle state matters, go through run and are
 * followed with waitUntil; the others are waited for with finish or QCoro::waitFor. Row actions
 * take a CampaignSummary built from fourCampaigns, so they work even when the store holds no list.
 */
#include "CampaignListFixture.h"

#include "campaigns/CampaignStore.h"

#include "models/campaigns/RequestsCampaigns.h"

namespace vto::test {
namespace campaignliststoretest {

// The second half comes from the same call that words a 500 for the user, so a change of that
// wording does not break the test.
const QString pauseFailed =
    QStringLiteral("Couldn\u2019t pause New ACME list. ") + APIError::server(500).userMessage();

// Tests pick rows by index, so the order is fixed: [0] is c1, [1] is c2, [2] is c3. The doubled
// tag on c2, the missing tags on c3 and the line break in c4's name are edge cases that the filter
// and count tests rely on.
QJsonArray fourCampaigns() {
  return {
      summaryJson("c1", "New ACME list", "running", {{"tags", QJsonArray{"a", "b"}}}),
      summaryJson("c2", "Dentists", "paused", {{"tags", QJsonArray{"b", "b"}}}),
      summaryJson("c3", "Roofers", "draft"),
      summaryJson("c4", "Bakers\nUK", "waiting_review", {{"tags", QJsonArray{"c"}}}),
  };
}

class CampaignListStoreTest : public CampaignListFixture {};

TEST_F(CampaignListStoreTest, LoadsOnceAndAgainAfterACancelledFirstLoad) {
  signedIn();
  // The held answer serves one request only, which keeps the first load open until it is
  // cancelled; the second load gets the plain answer.
  server.on("GET", campaignsPath).json(200, listJson(fourCampaigns())).hold().once();
  serveList(fourCampaigns());

  // The first load is cancelled while its request is out: the next call loads again.
  TaskHandle first = TaskHandle::start(
      [this](CancelToken cancel) { return campaigns().loadIfNeeded(std::move(cancel)); });
  // Waits for the list itself: the sign-in screen's check of the methods and the session
  // check arrive too, in any order with it.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // loaded() is already true while the request is out, which keeps a second call from loading as
  // well. Cancelling has to set it back to false, or the page would wait for a list that nobody
  // fetches.
  EXPECT_TRUE(campaigns().loaded());
  first.cancel();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_FALSE(campaigns().loaded());
  // A cancelled load leaves neither a value nor an error, so the page goes on showing its loading
  // state.
  EXPECT_TRUE(campaigns().list().isLoading());

  finish(campaigns().loadIfNeeded());
  finish(campaigns().loadIfNeeded());
  // One request is the cancelled load and one is the first of the two calls above; the last call
  // finds the list loaded and sends nothing.
  EXPECT_EQ(count("GET", campaignsPath), 2);
  EXPECT_TRUE(campaigns().loaded());
  EXPECT_EQ(statuses().size(), 4);
  EXPECT_TRUE(model->session()->hasData(Page::campaigns));
}

// hasData means that the first load has ended, not that it succeeded: it is false before the load
// and true after a 500.
TEST_F(CampaignListStoreTest, HasNoDataUntilTheFirstLoadEnds) {
  signedIn();
  EXPECT_FALSE(model->session()->hasData(Page::campaigns));
  server.on("GET", campaignsPath).reply(500);
  finish(campaigns().loadIfNeeded());
  EXPECT_TRUE(campaigns().list().error());
  EXPECT_TRUE(model->session()->hasData(Page::campaigns)) << "an error is what the page shows";
}

TEST_F(CampaignListStoreTest, RowsPassFilterTagsAndSearch) {
  signedIn();
  holdList(fourCampaigns());
  struct Case {
    const char *name;
    QString filter;
    QString query;
    QSet<QString> tags;
    QStringList ids;
  };
  // Trimming removes spaces and tabs but not line breaks, so "acme\n" matches no name while
  // "bakers\nuk" finds c4. Tags combine with "or": a or c gives c1 and c4. Filter, query and tags
  // combine with "and": b alone would also pass c2, but its status is paused, so only c1 is left.
  const Case cases[] = {
      {"everything", "all", "", {}, {"c1", "c2", "c3", "c4"}},
      {"spaces only", "all", "   \t ", {}, {"c1", "c2", "c3", "c4"}},
      {"trimmed and lower-cased", "all", " acme ", {}, {"c1"}},
      {"a line break is kept", "all", "acme\n", {}, {}},
      {"a line break that the name holds", "all", "bakers\nuk", {}, {"c4"}},
      {"either of two tags", "all", "", {"a", "c"}, {"c1", "c4"}},
      {"no tags never pass a tag filter", "draft", "", {"a"}, {}},
      {"a status", "paused", "", {}, {"c2"}},
      {"an unknown status", "waiting_review", "", {}, {"c4"}},
      {"a status nobody has", "completed", "", {}, {}},
      {"all three at once", "running", "new", {"b"}, {"c1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The store keeps all three settings between cases, so each case sets every one of them, even
    // to empty.
    campaigns().setFilter(c.filter);
    campaigns().setQuery(c.query);
    campaigns().setTags(c.tags);
    QStringList ids;
    for (const CampaignSummary &row : campaigns().rows()) {
      ids << row.id;
    }
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(CampaignListStoreTest, TagCountsKeepSelectedTagsAndCountEveryEntry) {
  signedIn();
  EXPECT_TRUE(campaigns().tagCounts().isEmpty()) << "nothing loaded";
  holdList(fourCampaigns());
  campaigns().setFilter(QStringLiteral("draft")); // filters do not change the counts
  campaigns().setTags({QStringLiteral("gone"), QStringLiteral("a")});
  // Entries are counted, not campaigns: b occurs once on c1 and twice on c2, which makes 3. The
  // selected tag that no campaign has stays in the result with 0, so that the user can still see
  // it and take it off.
  const QList<std::pair<QString, qint64>> expected{{"a", 1}, {"b", 3}, {"c", 1}, {"gone", 0}};
  EXPECT_EQ(campaigns().tagCounts(), expected);

  EXPECT_EQ(campaigns().count(QStringLiteral("running")), 1);
  EXPECT_EQ(campaigns().count(QStringLiteral("waiting_review")), 1);
  EXPECT_EQ(campaigns().count(QStringLiteral("completed")), 0);
  // count compares with the status itself, and no campaign has the status "all"; only setFilter
  // gives that word its special meaning.
  EXPECT_EQ(campaigns().count(QStringLiteral("all")), 0);
}

TEST_F(CampaignListStoreTest, PauseShowsAtOnceAndGoesBackWhenRefused) {
  signedIn();
  holdList(fourCampaigns());
  serveList(fourCampaigns());
  // The held 500 keeps the pause in flight, so the state before the answer can be checked before
  // the refusal arrives.
  server.on("POST", campaignPath("c1/pause")).reply(500).hold();
  const CampaignSummary c1 = summary(fourCampaigns()[0].toObject());
  // c1 is captured by value, so each click works from the row as it was when the test began, still
  // running.
  const auto pause = [&] {
    campaigns().run([&, c1](CancelToken cancel) {
      return campaigns().setStatus(c1, CampaignStatus::paused, Requests::pauseCampaign(c1.id),
                                   c1.name + QStringLiteral(" paused"), std::move(cancel));
    });
  };

  pause();
  // No events have been processed since pause(), so the new status must have been set in the call
  // itself and not by an answer.
  EXPECT_EQ(statuses().value("c1"), "paused") << "before the service answers";
  EXPECT_TRUE(campaigns().busy().contains("c1"));
  pause(); // a second click while the first is out
  // Once the first request has reached the server, a count of one shows that the second click was
  // dropped because c1 was busy.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(count("POST", campaignPath("c1/pause")), 1);

  server.release();
  // busy is emptied only when the action is over, so the status, toast and reload below can be
  // checked without further waiting.
  ASSERT_TRUE(waitUntil([&] { return campaigns().busy().isEmpty(); }));
  EXPECT_EQ(statuses().value("c1"), "running");
  EXPECT_EQ(toastMessages(), QStringList{pauseFailed});
  EXPECT_EQ(count("GET", campaignsPath), 1) << "the list is reloaded after the answer";
  EXPECT_EQ(count("POST", campaignPath("c1/pause")), 1);
}

TEST_F(CampaignListStoreTest, PauseAndResumeTakeTheAnswersStatusAndVersion) {
  signedIn();
  holdList(fourCampaigns());
  // An answered reload would bring back version 3 and the old statuses from fourCampaigns and hide
  // what the store took from the answers.
  server.on("GET", campaignsPath).stall(); // the reload never lands: the answer's values show
  server.on("POST", campaignPath("c1/pause"))
      .json(200, campaignJson("c1", "New ACME list", "paused"));
  // Resuming uses the launch request; the paused status of c2 is what makes this launch a resume.
  server.on("POST", campaignPath("c2/launch")).json(200, campaignJson("c2", "Dentists", "running"));
  const CampaignSummary c1 = summary(fourCampaigns()[0].toObject());
  const CampaignSummary c2 = summary(fourCampaigns()[1].toObject());

  campaigns().run([&](CancelToken cancel) {
    return campaigns().setStatus(c1, CampaignStatus::paused, Requests::pauseCampaign(c1.id),
                                 c1.name + QStringLiteral(" paused"), std::move(cancel));
  });
  campaigns().run([&](CancelToken cancel) {
    return campaigns().setStatus(c2, CampaignStatus::running, Requests::launchCampaign(c2.id, true),
                                 c2.name + QStringLiteral(" resumed"), std::move(cancel));
  });
  // The toasts mark the end of both actions. The reload cannot serve for that, as it never
  // finishes here.
  ASSERT_TRUE(waitUntil([&] { return toastMessages().size() == 2; }));
  // The two run at once, each over a connection of its own: their answers, and so their
  // toasts, come in either order.
  QStringList shown = toastMessages();
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"Dentists resumed", "New ACME list paused"}));
  EXPECT_EQ(statuses().value("c1"), "paused");
  EXPECT_EQ(statuses().value("c2"), "running");
  // The row was held with version 3; 4 is the version in the pause answer, so the store copied
  // more than the status.
  EXPECT_EQ(campaigns().list().value()->items[0].version, 4);
  const auto launch =
      std::find_if(server.requests().cbegin(), server.requests().cend(),
                   [](const RecordedRequest &r) { return r.path().endsWith("/launch"); });
  ASSERT_NE(launch, server.requests().cend());
  // The true passed to launchCampaign has to arrive as confirmExternal in the body.
  EXPECT_EQ(launch->body, R"({"confirmExternal":true})");
}

TEST_F(CampaignListStoreTest, RenameReadsTheCampaignThenSendsTheVersionItReports) {
  signedIn();
  serveList(fourCampaigns());
  // The row showed version 3; the campaign has moved on since.
  server.on("GET", campaignPath("c1"))
      .json(200, campaignJson("c1", "New ACME list", "running", {{"version", 7}}));
  server.on("PATCH", campaignPath("c1")).json(200, campaignJson("c1", "Renamed", "running"));
  // Requests up to here belong to signing in. Counting from this index leaves them out of the
  // order checked below.
  const qsizetype before = server.requests().size();
  const auto renamed = QCoro::waitFor(
      campaigns().rename(summary(fourCampaigns()[0].toObject()), QStringLiteral("Renamed")));
  ASSERT_TRUE(renamed);
  QStringList sent;
  for (const RecordedRequest &request : server.requests().mid(before)) {
    if (request.path().startsWith(campaignsPath)) {
      sent << QString::fromUtf8(request.method + ' ' + request.path());
    }
  }
  // The read has to come before the patch because it supplies the version, and the list is
  // reloaded only after the patch has succeeded.
  EXPECT_EQ(sent, (QStringList{"GET " + campaignPath("c1"), "PATCH " + campaignPath("c1"),
                               "GET " + campaignsPath}));
  const auto patch = std::find_if(server.requests().cbegin() + before, server.requests().cend(),
                                  [](const RecordedRequest &r) { return r.method == "PATCH"; });
  ASSERT_NE(patch, server.requests().cend());
  // The header carries the 7 just read, not the row's 3, and the number is sent in double quotes,
  // as an HTTP entity tag requires.
  EXPECT_EQ(patch->header("If-Match"), "\"7\"");
  EXPECT_EQ(patch->body, R"({"name":"Renamed"})");
  EXPECT_EQ(toastMessages(), QStringList{"Renamed to Renamed"});

  // A campaign without a version sends none.
  server.on("GET", campaignPath("c3"))
      .json(200, QJsonObject{{"id", "c3"}, {"name", "Bricklayers"}, {"status", "draft"}});
  server.on("PATCH", campaignPath("c3")).json(200, campaignJson("c3", "Bricklayers", "draft"));
  ASSERT_TRUE(QCoro::waitFor(
      campaigns().rename(summary(fourCampaigns()[2].toObject()), QStringLiteral("Bricklayers"))));
  // The earlier patch of c1 is also in the record, so the search goes by path as well as by
  // method.
  const auto patchOfC3 =
      std::find_if(server.requests().cbegin(), server.requests().cend(), [](const auto &r) {
        return r.method == "PATCH" && r.path() == campaignPath("c3");
      });
  ASSERT_NE(patchOfC3, server.requests().cend());
  EXPECT_FALSE(patchOfC3->hasHeader("If-Match"));
}

TEST_F(CampaignListStoreTest, AFailedRenameComesBackToTheCallerAndReloadsNothing) {
  signedIn();
  serveList(fourCampaigns());
  struct Case {
    const char *name;
    int readStatus;
    int patchStatus;
    bool patched;
  };
  // In the first case the read ends the rename, so its patchStatus of 200 is never used. In the
  // others the read succeeds and the patch is sent once and refused.
  const Case cases[] = {
      {"the read fails", 500, 200, false},
      {"a conflict between the read and the patch", 200, 409, true},
      {"412 on the patch", 200, 412, true},
      {"the name refused", 200, 422, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readStatus == 200) {
      server.on("GET", campaignPath("c1"))
          .json(200, campaignJson("c1", "New ACME list", "running"));
    } else {
      server.on("GET", campaignPath("c1")).reply(c.readStatus);
    }
    server.on("PATCH", campaignPath("c1")).reply(c.patchStatus);
    // The server's record grows over the cases, so each one compares with the counts taken just
    // before its rename.
    const qsizetype lists = count("GET", campaignsPath);
    const qsizetype patches = count("PATCH", campaignPath("c1"));
    const auto renamed = QCoro::waitFor(
        campaigns().rename(summary(fourCampaigns()[0].toObject()), QStringLiteral("Renamed")));
    ASSERT_FALSE(renamed);
    // The expected error is that of the step that failed: 500 from the read in the first case,
    // then 409, 412 and 422 from the patch.
    EXPECT_EQ(renamed.error(),
              APIError::server(c.readStatus == 200 ? c.patchStatus : c.readStatus));
    EXPECT_EQ(count("PATCH", campaignPath("c1")), patches + (c.patched ? 1 : 0));
    EXPECT_EQ(count("GET", campaignsPath), lists) << "nothing is reloaded";
  }
  EXPECT_TRUE(toastMessages().isEmpty()) << "the modal shows rename failures";
}

TEST_F(CampaignListStoreTest, DeleteAsksAndOffersUndo) {
  signedIn();
  serveList(fourCampaigns());
  server.on("DELETE", campaignPath("c1")).reply(204);
  server.on("POST", campaignPath("c1/restore"))
      .json(200, campaignJson("c1", "New ACME list", "paused"));
  const CampaignSummary running = summary(fourCampaigns()[0].toObject());

  // Started with run and not finish: finish would wait for the task, and the task waits for the
  // answer that is given further down.
  campaigns().run([&](CancelToken c) { return campaigns().deleteCampaign(running, std::move(c)); });
  ASSERT_TRUE(confirmShown());
  EXPECT_EQ(confirmTitle(), "Delete New ACME list?");
  // c1 is running, so the text begins with the sentence about sending; a draft gets only the
  // second part.
  EXPECT_EQ(confirmBody(), "Sending stops at once. It moves to Archived for 30 days, so you can "
                           "restore it.");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(count("DELETE", campaignPath("c1")), 1);
  EXPECT_EQ(toastMessages(),
            QStringList{"Deleted \u201cNew ACME list\u201d. It\u2019s in Archived."});
  const Toasts::Toast toast = shownToasts().constFirst();
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, "Undo");

  // Undo is run through the toast's id, as a click on its button would do, and has to lead to a
  // restore request.
  model->toasts()->runAction(toast.id);
  ASSERT_TRUE(waitUntil([&] { return count("POST", campaignPath("c1/restore")) == 1; }));
  ASSERT_TRUE(waitUntil([&] {
    return toastMessages().contains("New ACME list restored, paused: resume it to send again");
  }));
  EXPECT_EQ(count("GET", campaignsPath + "?archived=1"), 0)
      << "the archived view is hidden: only the live list reloads";
  // One reload follows the delete and one follows the restore. The count goes by path without the
  // query, so a fetch of the archive would raise it too.
  EXPECT_EQ(count("GET", campaignsPath), 2);
}

TEST_F(CampaignListStoreTest, ARowActionsAnswerReachesTheOpenCampaignAndMakesNoStore) {
  signedIn();
  serveList(fourCampaigns());
  const CampaignSummary c1 = summary(fourCampaigns()[0].toObject());
  server.on("GET", campaignPath("c1")).json(200, campaignJson("c1", "New ACME list", "running"));
  using Action = std::function<QCoro::Task<>(CancelToken)>;
  // One row action with the request it sends and the answer it gets; the same answer then serves
  // as the expected state of the open campaign.
  struct Case {
    const char *name;
    QByteArray method;
    QByteArray path;
    QJsonObject answer;
    Action action;
  };
  const QList<Case> cases{
      {"a restore brings a running campaign back paused", "POST", "c1/restore",
       campaignJson("c1", "New ACME list", "paused"),
       [&](CancelToken c) { return campaigns().restore(c1, std::move(c)); }},
      {"a pause from its row", "POST", "c1/pause", campaignJson("c1", "New ACME list", "paused"),
       [&](CancelToken c) {
         return campaigns().setStatus(c1, CampaignStatus::paused, Requests::pauseCampaign(c1.id),
                                      QStringLiteral("Paused"), std::move(c));
       }},
      {"a rename from its row", "PATCH", "c1", campaignJson("c1", "Dentists EU", "running"),
       [&](CancelToken c) -> QCoro::Task<> {
         // rename returns a result, while an Action returns nothing. This coroutine waits for the
         // rename and drops its value.
         auto renaming = campaigns().rename(c1, QStringLiteral("Dentists EU"), std::move(c));
         co_await renaming;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The campaign is open, as it was before the action: running, named as the row.
    auto open = CampaignsPageStore::of(*model->session())->campaign(QStringLiteral("c1"));
    // Each case starts from the same state, because the answer of the case before has already
    // changed the held campaign.
    open->campaign()->set(*Campaign::fromJson(campaignJson("c1", "New ACME list", "running")));
    server.on(c.method, campaignPath(c.path)).json(200, c.answer);
    QCoro::waitFor(c.action(CancelToken()));
    const Campaign *held = open->campaign()->value();
    // The open store is never reloaded here, so a new status or name can only have come from the
    // row action's answer.
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->status.rawValue, c.answer.value("status").toString());
    EXPECT_EQ(held->name, c.answer.value("name").toString());
  }
  // A campaign that is not open gets no store of its own.
  server.on("POST", campaignPath("c2/restore")).json(200, campaignJson("c2", "Dentists", "paused"));
  QCoro::waitFor(campaigns().restore(summary(fourCampaigns()[1].toObject())));
  EXPECT_EQ(count("POST", campaignPath("c2/restore")), 1);
  // order() lists the campaigns that have a store. Restoring c2 must not add one, or every row
  // action would create a store for a page nobody opened.
  EXPECT_EQ(CampaignsPageStore::of(*model->session())->campaigns().order(), QStringList{"c1"});
}

TEST_F(CampaignListStoreTest, DeleteOfAStoppedCampaignSaysOneSentenceAndEveryOtherEndingRefuses) {
  signedIn();
  serveList(fourCampaigns());
  const CampaignSummary draft = summary(fourCampaigns()[2].toObject());
  struct Case {
    const char *name;
    std::function<void()> end;
  };
  Overlays *overlays = model->overlays();
  // Three ways for the dialog to end without a yes. The first takes the first button in the
  // footer, so it depends on Cancel standing there.
  const Case cases[] = {
      {"Cancel",
       [overlays] {
         overlays->modal()->footer()->findChildren<QAbstractButton *>().constFirst()->click();
       }},
      {"Escape or a click outside", [overlays] { overlays->close(); }},
      {"a modal over it",
       [overlays] { overlays->present("Rename campaign", std::nullopt, 520, {}); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    campaigns().run([&](CancelToken t) { return campaigns().deleteCampaign(draft, std::move(t)); });
    ASSERT_TRUE(confirmShown());
    EXPECT_EQ(confirmBody(), "It moves to Archived for 30 days, so you can restore it.");
    c.end();
    // A request that must not be sent cannot be waited for. Ten rounds of events give a delete
    // started by mistake the time to reach the server.
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
    // The third case leaves its own modal on screen; it has to go before the next confirmation or
    // the end of the test.
    model->overlays()->dismiss();
  }
  EXPECT_EQ(count("DELETE", campaignPath("c3")), 0);
}

TEST_F(CampaignListStoreTest, ActionsReportWithTheCampaignsName) {
  signedIn();
  serveList(fourCampaigns());
  server.on("POST", campaignPath("c2/duplicate")).reply(503);
  server.on("POST", campaignPath("c2/restore")).reply(503);
  server.on("DELETE", campaignPath("c2")).reply(503);
  server.on("POST", campaignPath("c3/duplicate"))
      .json(201, campaignJson("c9", "Roofers (copy)", "draft"));
  const CampaignSummary c2 = summary(fourCampaigns()[1].toObject());
  const CampaignSummary c3 = summary(fourCampaigns()[2].toObject());
  // Every refusal below is a 503, so the toasts differ only in the verb and the campaign's name.
  const QString message = APIError::server(503).userMessage();

  // At most three toasts show at once: each action's is read on its own.
  const auto lastToast = [this] { return toastMessages().constLast(); };
  finish(campaigns().duplicate(c2));
  EXPECT_EQ(lastToast(), "Couldn\u2019t duplicate Dentists. " + message);
  finish(campaigns().restore(c2));
  EXPECT_EQ(lastToast(), "Couldn\u2019t restore Dentists. " + message);
  finish(campaigns().duplicate(c3));
  // The toast takes the name of the copy from the answer, not the name of the row that was
  // duplicated.
  EXPECT_EQ(lastToast(), "Roofers (copy) created, without leads");
  campaigns().run([&](CancelToken c) { return campaigns().deleteCampaign(c2, std::move(c)); });
  // The dialog is on screen as soon as run returns, so it can be answered without a wait.
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return lastToast().startsWith("Couldn\u2019t delete"); }));
  EXPECT_EQ(lastToast(), "Couldn\u2019t delete Dentists. " + message);
}

TEST_F(CampaignListStoreTest, DeleteForGoodAsksThenReloadsBothLists) {
  signedIn();
  serveList(fourCampaigns());
  // Deleting for good also reloads the archive, even though it is not being shown, so that list
  // needs an answer too.
  server.on("GET", campaignsPath + "?archived=1").json(200, listJson({}));
  server.on("DELETE", campaignPath("c2?permanent=1")).reply(204);
  const CampaignSummary c2 = summary(fourCampaigns()[1].toObject());

  campaigns().run([&](CancelToken c) { return campaigns().deleteForGood(c2, std::move(c)); });
  ASSERT_TRUE(confirmShown());
  EXPECT_EQ(confirmTitle(), "Delete \u201cDentists\u201d for good?");
  EXPECT_EQ(confirmBody(), "Its sequence, leads and stats go now. Emails it sent stay in Inbox. "
                           "This can\u2019t be undone.");
  answerConfirm(true);
  ASSERT_TRUE(
      waitUntil([&] { return toastMessages() == QStringList{"Dentists deleted for good"}; }));
  EXPECT_EQ(count("GET", campaignsPath), 2); // both lists share the path
  // An empty archive is still a value: the pointer is non-null once the list has been fetched.
  EXPECT_TRUE(campaigns().archived().value());
}

TEST_F(CampaignListStoreTest, ShowingTheArchiveFetchesItEveryTime) {
  signedIn();
  server.on("GET", campaignsPath + "?archived=1")
      .json(200, listJson({summaryJson("c7", "Old", "archived")}));
  // Showing the archive starts the fetch by itself; no separate load call is made.
  campaigns().setShowArchived(true);
  ASSERT_TRUE(waitUntil([&] { return campaigns().archived().value() != nullptr; }));
  campaigns().setShowArchived(false);
  campaigns().setShowArchived(true);
  // The second showing fetches again although a list is already held, so campaigns archived in the
  // meantime can appear.
  ASSERT_TRUE(waitUntil([&] { return count("GET", campaignsPath) == 2; }));
  for (const RecordedRequest &request : server.requests()) {
    if (request.path() == campaignsPath) {
      // Both lists share the path, so the query is what tells them apart: with archived=1 on each
      // request, the live list was not fetched.
      EXPECT_EQ(request.query(), "archived=1");
    }
  }
}

TEST_F(CampaignListStoreTest, WithoutItsSessionNothingIsSent) {
  signedIn();
  // A store made on its own belongs to no session. The signed-in app beside it provides the
  // server, dialogs and toasts that must stay untouched.
  CampaignListStore store;
  const CampaignSummary c1 = summary(fourCampaigns()[0].toObject());
  finish(store.loadIfNeeded());
  finish(store.reload());
  finish(store.setStatus(c1, CampaignStatus::paused, Requests::pauseCampaign(c1.id), "x"));
  finish(store.duplicate(c1));
  finish(store.deleteCampaign(c1));
  finish(store.restore(c1));
  finish(store.deleteForGood(c1));
  finish(store.downloadAnalytics(c1));
  const auto created = QCoro::waitFor(store.create(QStringLiteral("New")));
  ASSERT_FALSE(created);
  // create and rename have to return a result, so without a session they report a cancelled error,
  // which tells the caller that the service refused nothing.
  EXPECT_TRUE(created.error().isCancelled());
  const auto renamed = QCoro::waitFor(store.rename(c1, QStringLiteral("New")));
  ASSERT_FALSE(renamed);
  EXPECT_TRUE(renamed.error().isCancelled());
  EXPECT_EQ(campaignRequests(), 0);
  EXPECT_FALSE(confirmShown());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(CampaignListStoreTest, WithoutTheAppModelAConfirmationCountsAsRefused) {
  signedIn();
  serveList(fourCampaigns());
  // This share keeps the session alive after the model is gone. The store is fetched now because
  // campaigns() goes through the model and cannot be used after the reset.
  const std::shared_ptr<WorkspaceSession> session = model->session();
  CampaignListStore *store = CampaignsPageStore::of(*session)->list();
  model.reset();
  ASSERT_EQ(session->app(), nullptr);
  const CampaignSummary c1 = summary(fourCampaigns()[0].toObject());
  // There is no dialog to answer, so the task must end by itself: if it waited for a yes, finish
  // would never return.
  finish(store->deleteCampaign(c1));
  finish(store->deleteForGood(c1));
  EXPECT_EQ(count("DELETE", campaignPath("c1")), 0);
}

TEST_F(CampaignListStoreTest, RefreshReloadsTheListOnTheCampaignsPage) {
  AppModel &app = signedIn();
  serveList(fourCampaigns());
  app.router()->go(Page::campaigns);
  app.session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return campaigns().list().value() != nullptr; }));
  app.router()->openCampaign(QStringLiteral("c1"));
  app.session()->refreshCurrentPage();
  app.router()->go(Page::dashboard);
  app.session()->refreshCurrentPage();
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  // One fetch in all from three refreshes: those on an open campaign and on the dashboard leave
  // the list alone.
  EXPECT_EQ(count("GET", campaignsPath), 1);
}

} // namespace campaignliststoretest
} // namespace vto::test
