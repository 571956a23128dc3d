#include "CampaignSaveFixture.h"

namespace vto::test {
namespace campaignsavetest {

using namespace std::chrono_literals;

class CampaignSaveTest : public CampaignSaveFixture {};

// A row of a table of cases: its name and what the test needs of it.
template <typename Row>
class CampaignSaveTable : public CampaignSaveFixture, public ::testing::WithParamInterface<Row> {};

template <typename Row> std::string saveRowName(const ::testing::TestParamInfo<Row> &info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

TEST_F(CampaignSaveTest, ThreeEditsHalfASecondApartSendOnePutNineTenthsOfASecondAfterTheLast) {
  open();
  const qsizetype reloadsBefore = listReloads();
  setSubject(0, QStringLiteral("One"));
  after(500ms);
  setSubject(0, QStringLiteral("Two"));
  after(500ms);
  setSubject(0, QStringLiteral("Three"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  after(899ms);
  EXPECT_TRUE(puts().isEmpty());

  after(1ms);
  ASSERT_TRUE(savedTimes(1));
  EXPECT_EQ(sentSteps(0).at(0)[QStringLiteral("variants")][0][QStringLiteral("subject")],
            QStringLiteral("Three"));
  EXPECT_EQ(sentSteps(0).size(), 2) << "the whole sequence goes";
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  EXPECT_FALSE(store->sequence()->isDirty());
  // The held campaign takes the answer's steps and version; the list reloads.
  EXPECT_EQ(store->campaign()->value()->version, 5);
  EXPECT_EQ(store->campaign()->value()->stepList().at(0).variants.at(0).subject,
            QStringLiteral("Three"));
  EXPECT_EQ(listReloads(), reloadsBefore + 1);

  after(10s);
  EXPECT_EQ(puts().size(), 1);
}

TEST_F(CampaignSaveTest, ALoadStartedBeforeASaveNeverTakesItsEditBack) {
  open();
  // A refresh goes out with the sequence as it was; its answer comes after the save's.
  server.on("GET", path(QStringLiteral("/c1"))).json(200, wholeCampaign().toJson()).hold();
  TaskHandle refreshing =
      TaskHandle::start([store = store](CancelToken) { return store->refresh(); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(waitUntil([&] { return puts().size() == 1 && !store->sequence()->saving(); }));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());

  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !refreshing.isRunning(); }));
  drainEvents();
  EXPECT_EQ(store->sequence()->steps().at(0).variants.at(0).subject, QStringLiteral("Edited"));
  EXPECT_EQ(store->campaign()->value()->stepList().at(0).variants.at(0).subject,
            QStringLiteral("Edited"));
  EXPECT_EQ(store->campaign()->value()->version, 5) << "the saved version stays";
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
}

TEST_F(CampaignSaveTest, AnEditUndoneWithinTheWaitSendsNothing) {
  open();
  const QString before = store->sequence()->steps()[0].variants[0].subject;
  setSubject(0, QStringLiteral("Changed"));
  after(500ms);
  setSubject(0, before);
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  after(5s);
  EXPECT_TRUE(puts().isEmpty());
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
}

TEST_F(CampaignSaveTest, AnEditDuringAHeldPutLetsItEndAndTheNextPutCarriesTheNewIds) {
  open();
  QList<CampaignSequence::SaveState> states;
  QObject::connect(store->sequence(), &CampaignSequence::saveStateChanged, store.get(),
                   [&] { states << store->sequence()->saveState(); });
  holdSaves = true;
  edit([](QList<DraftStep> &steps) { steps.append(newStep(QStringLiteral("New"))); });
  after(900ms);
  ASSERT_TRUE(heldSave(1));

  // The edit only restarts the wait; when it ends the save in flight is asked to run again.
  holdSaves = false;
  setSubject(0, QStringLiteral("Edited meanwhile"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  after(900ms);
  EXPECT_EQ(puts().size(), 1);
  EXPECT_TRUE(store->sequence()->saving());

  server.release();
  ASSERT_TRUE(savedTimes(2)) << "the rest goes at once when the first ends";
  const QJsonArray second = sentSteps(1);
  ASSERT_EQ(second.size(), 3);
  EXPECT_EQ(second[2][QStringLiteral("id")], QStringLiteral("new-1"));
  EXPECT_EQ(second[2][QStringLiteral("variants")][0][QStringLiteral("id")],
            QStringLiteral("new-2"));
  EXPECT_EQ(second[0][QStringLiteral("variants")][0][QStringLiteral("subject")],
            QStringLiteral("Edited meanwhile"));
  EXPECT_EQ(store->sequence()->steps()[2].id, QStringLiteral("new-1"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  EXPECT_EQ(states, (QList<CampaignSequence::SaveState>{
                        CampaignSequence::SaveState::dirty(), CampaignSequence::SaveState::saving(),
                        CampaignSequence::SaveState::dirty(), CampaignSequence::SaveState::saving(),
                        CampaignSequence::SaveState::saved()}));
}

struct MeanwhileRow {
  const char *name;
  std::function<void(QList<DraftStep> &)> meanwhile;
  // Each draft after the answer: its first subject and its id.
  QList<std::pair<QString, QString>> ids;
};

void PrintTo(const MeanwhileRow &row, std::ostream *out) {
  *out << row.name;
}

class IdsGoToTheDraftsThatWereSent : public CampaignSaveTable<MeanwhileRow> {};

TEST_P(IdsGoToTheDraftsThatWereSent, WhateverHappenedToThemDuringTheSave) {
  const MeanwhileRow &row = GetParam();
  open();
  holdSaves = true;
  edit([](QList<DraftStep> &steps) { steps.append(newStep(QStringLiteral("New"))); });
  after(900ms);
  ASSERT_TRUE(heldSave(1));
  holdSaves = false;
  edit(row.meanwhile);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !store->sequence()->saving(); }));
  EXPECT_EQ(draftIds(), row.ids);
  // What the service confirmed keeps the order it was sent in.
  ASSERT_EQ(store->sequence()->savedInputs().size(), 3);
  EXPECT_EQ(store->sequence()->savedInputs()[2].id, QStringLiteral("new-1"));
  EXPECT_EQ(store->sequence()->savedInputs()[2].variants[0].id, QStringLiteral("new-2"));
  // The next save sends the drafts as they are now, with the ids they hold.
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  QStringList sentIds;
  for (const QJsonValue &step : sentSteps(1)) {
    sentIds << step[QStringLiteral("id")].toString();
  }
  QStringList expected;
  for (const auto &[subject, id] : row.ids) {
    expected << id;
  }
  EXPECT_EQ(sentIds, expected);
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IdsGoToTheDraftsThatWereSent,
    ::testing::ValuesIn(QList<MeanwhileRow>{
        {"a step inserted at the top gets no id",
         [](QList<DraftStep> &steps) { steps.prepend(newStep("Top")); },
         {{"Top", ""}, {"Subject A", "c1-s1"}, {"Subject A", "c1-s2"}, {"New", "new-1"}}},
        {"the new step deleted takes its id with it",
         [](QList<DraftStep> &steps) { steps.removeLast(); },
         {{"Subject A", "c1-s1"}, {"Subject A", "c1-s2"}}},
        {"the new step moved to the top keeps its own id",
         [](QList<DraftStep> &steps) { steps.move(2, 0); },
         {{"New", "new-1"}, {"Subject A", "c1-s1"}, {"Subject A", "c1-s2"}}},
    }),
    saveRowName<MeanwhileRow>);

TEST_F(CampaignSaveTest, StepsAnsweredOutOfOrderGetTheirIdsAfterSorting) {
  auto session = signIn();
  store = openStore(session);
  answerSaves(/*reversed=*/true);
  edit([](QList<DraftStep> &steps) { steps.append(newStep(QStringLiteral("New"))); });
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  EXPECT_EQ(draftIds(), (QList<std::pair<QString, QString>>{
                            {"Subject A", "c1-s1"}, {"Subject A", "c1-s2"}, {"New", "new-1"}}));
  EXPECT_EQ(store->sequence()->steps()[2].variants[0].id, QStringLiteral("new-2"));
  EXPECT_EQ(store->sequence()->steps()[0].variants[1].id, QStringLiteral("c1-s1-B"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  // The held campaign keeps the steps as the service listed them.
  EXPECT_EQ(store->campaign()->value()->stepList().at(0).id, QStringLiteral("new-1"));
}

// The service's own trouble, told in a problem body.
QJsonObject serverTrouble() {
  return {{"title", "Internal error"}, {"detail", "Try again soon."}, {"status", 500}};
}

struct PassingFailureRow {
  const char *name;
  bool networkUsable;
  std::function<void(TestServer::Route &)> script;
  APIError error;
};

void PrintTo(const PassingFailureRow &row, std::ostream *out) {
  *out << row.name;
}

class FailuresThatMayPass : public CampaignSaveTable<PassingFailureRow> {};

TEST_P(FailuresThatMayPass, AreRetriedAfterAWaitDoublingUpToAMinuteWithTheFailureShown) {
  const PassingFailureRow &row = GetParam();
  openOwn(row.networkUsable);
  row.script(server.on("PUT", stepsPath()));
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  const auto failed = CampaignSequence::SaveState::failed(row.error.userMessage());
  const QList<Clock::Duration> waits{900ms,   1800ms,  3600ms, 7200ms, 14400ms,
                                     28800ms, 57600ms, 60s,    60s};
  for (qsizetype i = 0; i < waits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store->sequence()->saveState(), failed)
        << "the failure stays shown while the retry waits";
    after(waits[i] - 1ms);
    EXPECT_EQ(puts().size(), i + 1);
    after(1ms);
    ASSERT_TRUE(savedTimes(i + 2));
  }
  EXPECT_EQ(store->sequence()->saveState(), failed);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailuresThatMayPass,
    ::testing::ValuesIn(QList<PassingFailureRow>{
        {"offline", false, [](TestServer::Route &route) { route.reset(); }, APIError::offline()},
        {"the service out of reach", true, [](TestServer::Route &route) { route.reset(); },
         APIError::unreachable()},
        {"a server error", true, [](TestServer::Route &route) { route.reply(503); },
         APIError::server(503)},
        {"a server error with a problem body", true,
         [](TestServer::Route &route) { route.json(500, serverTrouble()); },
         APIError::problem(*Problem::fromJson(serverTrouble()), std::nullopt, 500)},
        {"too many requests", true, [](TestServer::Route &route) { route.reply(429); },
         APIError::rateLimited(std::nullopt)},
    }),
    saveRowName<PassingFailureRow>);

TEST_F(CampaignSaveTest, RetryAfterIsWaitedFor) {
  open();
  server.on("PUT", stepsPath()).reply(429).header("Retry-After", "30").once();
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  EXPECT_EQ(store->sequence()->saveState(),
            CampaignSequence::SaveState::failed(APIError::rateLimited(30).userMessage()));
  after(29'999ms);
  EXPECT_EQ(puts().size(), 1);
  after(1ms);
  ASSERT_TRUE(savedTimes(2));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
}

TEST_F(CampaignSaveTest, AnEditStartsTheUsualWaitAndTheDoublingAnew) {
  openOwn(false);
  server.on("PUT", stepsPath()).reset();
  setSubject(0, QStringLiteral("First"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  after(1800ms);
  ASSERT_TRUE(savedTimes(3));
  // The retry would come 3.6 s later; an edit brings it to 0.9 s, then 0.9 s and 1.8 s again.
  setSubject(0, QStringLiteral("Second"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  after(900ms);
  ASSERT_TRUE(savedTimes(4));
  after(900ms);
  ASSERT_TRUE(savedTimes(5));
  after(1799ms);
  EXPECT_EQ(puts().size(), 5);
  after(1ms);
  ASSERT_TRUE(savedTimes(6));
}

TEST_F(CampaignSaveTest, AChangeThatSendsNothingNewKeepsTheFailureAndItsRetry) {
  openOwn(false);
  server.on("PUT", stepsPath()).reset();
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  const CampaignSequence::SaveState failed = store->sequence()->saveState();
  ASSERT_EQ(failed.kind, CampaignSequence::SaveState::Kind::failed);
  // Showing another variant is no edit: the failure stays and the retry keeps its time.
  edit([](QList<DraftStep> &steps) { steps[0].shown = 1; });
  EXPECT_EQ(store->sequence()->saveState(), failed);
  after(1799ms);
  EXPECT_EQ(puts().size(), 2);
  after(1ms);
  ASSERT_TRUE(savedTimes(3));
}

struct RefusalRow {
  const char *name;
  std::function<void(TestServer::Route &)> script;
};

void PrintTo(const RefusalRow &row, std::ostream *out) {
  *out << row.name;
}

class ARefusal : public CampaignSaveTable<RefusalRow> {};

TEST_P(ARefusal, WaitsForAnEditOrTryAgain) {
  open();
  GetParam().script(server.on("PUT", stepsPath()));
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  ASSERT_EQ(store->sequence()->saveState().kind, CampaignSequence::SaveState::Kind::failed);
  const CampaignSequence::SaveState failed = store->sequence()->saveState();
  after(10min);
  EXPECT_EQ(puts().size(), 1) << "nothing is sent until the user acts";
  EXPECT_EQ(store->sequence()->saveState(), failed);

  run(store->sequence()->tryAgain());
  EXPECT_EQ(puts().size(), 2) << "\"Try again\" sends at once";
  EXPECT_EQ(store->sequence()->saveState(), failed);

  setSubject(0, QStringLiteral("Edited again"));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  after(899ms);
  EXPECT_EQ(puts().size(), 2);
  after(1ms);
  ASSERT_TRUE(savedTimes(3));
  after(10min);
  EXPECT_EQ(puts().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ARefusal,
    ::testing::ValuesIn(QList<RefusalRow>{
        {"with a problem body",
         [](TestServer::Route &route) {
           route.json(422, QJsonObject{{"title", "Invalid sequence"}, {"status", 422}});
         }},
        {"without a body", [](TestServer::Route &route) { route.reply(409); }},
    }),
    saveRowName<RefusalRow>);

TEST_F(CampaignSaveTest, TryAgainWithDraftsEditedBackSendsNothingAndStaysFailed) {
  open();
  server.on("PUT", stepsPath()).reply(422, QByteArray(R"({"title":"Invalid sequence"})"));
  const QString before = store->sequence()->steps()[0].variants[0].subject;
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  const CampaignSequence::SaveState failed = store->sequence()->saveState();
  ASSERT_EQ(failed.kind, CampaignSequence::SaveState::Kind::failed);
  setSubject(0, before);
  EXPECT_EQ(store->sequence()->saveState(), failed);
  run(store->sequence()->tryAgain());
  after(5s);
  EXPECT_EQ(puts().size(), 1);
  EXPECT_EQ(store->sequence()->saveState(), failed);
}

struct RoleRow {
  const char *name;
  Role role;
  qsizetype puts;
};

void PrintTo(const RoleRow &row, std::ostream *out) {
  *out << row.name;
}

class EditsSaveByRole : public CampaignSaveTable<RoleRow> {};

TEST_P(EditsSaveByRole, OnlyFromMemberUp) {
  const RoleRow &row = GetParam();
  open(row.role);
  setSubject(0, QStringLiteral("Edited"));
  after(900ms);
  EXPECT_TRUE(waitUntil([&] { return !store->sequence()->saving(); }));
  drainEvents(20);
  EXPECT_EQ(puts().size(), row.puts);
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  run(store->sequence()->sendPendingSave());
  EXPECT_EQ(puts().size(), row.puts) << "nor when its session is let go";
}

INSTANTIATE_TEST_SUITE_P(Roles, EditsSaveByRole,
                         ::testing::ValuesIn(QList<RoleRow>{{"viewer", Role::viewer, 0},
                                                            {"member", Role::member, 1},
                                                            {"admin", Role::admin, 1}}),
                         saveRowName<RoleRow>);

struct LetGoRow {
  const char *name;
  std::function<void(AppModel &)> letGo;
  qsizetype puts;
};

void PrintTo(const LetGoRow &row, std::ostream *out) {
  *out << row.name;
}

class ASessionLetGo : public CampaignSaveTable<LetGoRow> {
protected:
  // Signed in to four workspaces, "north" shown, with the campaign's store loaded in it.
  AppModel &startWithFour() {
    QList<WorkspaceSummary> workspaces;
    for (const char *slug : {"north", "east", "south", "west"}) {
      workspaces << workspace(QString::fromLatin1(slug));
    }
    seed(session(workspaces, QStringLiteral("north")));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
    store = openStore(app.session());
    answerSaves();
    return app;
  }

  // A first save, of "First", sent and held at the service.
  bool holdAFirstSave() {
    holdSaves = true;
    setSubject(0, QStringLiteral("First"));
    after(900ms);
    return heldSave(1);
  }
};

TEST_P(ASessionLetGo, SendsItsPendingSaveFirstButNotOnSignOut) {
  const LetGoRow &row = GetParam();
  AppModel &app = startWithFour();
  std::weak_ptr<WorkspaceSession> north = app.session();
  setSubject(0, QStringLiteral("Edited"));

  row.letGo(app);
  EXPECT_FALSE(app.sessions().contains(QStringLiteral("north")));
  drainEvents(20);
  EXPECT_TRUE(waitUntil([&] { return !store->sequence()->saving(); }));
  drainEvents(20);
  EXPECT_EQ(puts().size(), row.puts) << "sent without waiting for the clock";
  if (row.puts > 0) {
    EXPECT_EQ(sentSteps(0)[0][QStringLiteral("variants")][0][QStringLiteral("subject")],
              QStringLiteral("Edited"));
    EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  }
  EXPECT_TRUE(waitUntil([&] { return north.expired() || north.lock()->hasEnded(); }))
      << "the session ends once its saves have ended";
  after(5s);
  EXPECT_EQ(puts().size(), row.puts);
}

TEST_P(ASessionLetGo, DuringASaveSendsTheRestWhenItEnds) {
  const LetGoRow &row = GetParam();
  AppModel &app = startWithFour();
  std::weak_ptr<WorkspaceSession> north = app.session();
  ASSERT_TRUE(holdAFirstSave());
  holdSaves = false;
  setSubject(0, QStringLiteral("Second"));

  row.letGo(app);
  drainEvents(20);
  server.release();
  EXPECT_TRUE(waitUntil([&] { return !store->sequence()->saving(); }));
  drainEvents(20);
  EXPECT_EQ(puts().size(), 1 + row.puts);
  if (row.puts > 0) {
    EXPECT_EQ(sentSteps(1)[0][QStringLiteral("variants")][0][QStringLiteral("subject")],
              QStringLiteral("Second"));
    EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
  }
  EXPECT_TRUE(waitUntil([&] { return north.expired() || north.lock()->hasEnded(); }));
  after(5s);
  EXPECT_EQ(puts().size(), 1 + row.puts);
}

TEST_P(ASessionLetGo, ComesBackWhenItsWorkspaceIsOpenedBeforeItsSavesEnd) {
  const LetGoRow &row = GetParam();
  if (row.puts == 0) {
    GTEST_SKIP() << "a signed-out session has no way back";
  }
  AppModel &app = startWithFour();
  std::weak_ptr<WorkspaceSession> north = app.session();
  ASSERT_TRUE(holdAFirstSave());
  row.letGo(app);
  drainEvents(20);

  app.activate(QStringLiteral("north"));
  EXPECT_EQ(app.session(), north.lock()) << "no second session beside the one still saving";
  holdSaves = false;
  server.release();
  EXPECT_TRUE(waitUntil([&] { return !store->sequence()->saving(); }));
  drainEvents(20);
  ASSERT_FALSE(north.expired());
  EXPECT_FALSE(north.lock()->hasEnded()) << "it lives on as the open workspace's session";
  EXPECT_EQ(CampaignsPageStore::of(*north.lock())->campaign(QStringLiteral("c1")), store);

  setSubject(0, QStringLiteral("Second"));
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
}

INSTANTIATE_TEST_SUITE_P(Ways, ASessionLetGo,
                         ::testing::ValuesIn(QList<LetGoRow>{
                             {"three newer sessions",
                              [](AppModel &app) {
                                for (const char *slug : {"east", "south", "west"}) {
                                  app.activate(QString::fromLatin1(slug));
                                }
                              },
                              1},
                             {"memory pressure",
                              [](AppModel &app) {
                                app.activate(QStringLiteral("east"));
                                app.trimCaches();
                              },
                              1},
                             {"sign-out", [](AppModel &app) { app.endSession(); }, 0},
                         }),
                         saveRowName<LetGoRow>);

} // namespace campaignsavetest
} // namespace vto::test
