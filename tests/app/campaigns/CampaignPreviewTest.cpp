/*
 * Tests the two requests that a campaign's sequence makes without saving: the preview, and the
 * test e-mail whose state is followed until it ends. The server answers over HTTP while a manual
 * clock drives the one-second waits, so a test moves time forward itself and counts the status
 * requests. A step of the clock is only useful once the next wait is registered, which is why
 * tests wait for pendingWaits to be 1 before they advance. Failures come back as results and raise
 * no toast.
 */
#include "CampaignFixture.h"

#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/TestEmail.h"

#include <QJsonDocument>

namespace vto::test {
namespace campaignpreviewtest {

using namespace std::chrono_literals;

class CampaignPreviewFixture : public CampaignFixture {
protected:
  // Held answers are released and the fixture's share of the store is dropped before the base
  // class takes down what they depend on.
  void TearDown() override {
    server.releaseAll();
    store.reset();
    CampaignFixture::TearDown();
  }

  void open() {
    auto session = signIn();
    // A new session loads the leads page a second after it is made: that wait passes first,
    // so that the only one left on the clock is the test's own.
    clock.advance(std::chrono::seconds(1));
    store = openStore(session);
  }

  static QByteArray previewPath() { return path(QStringLiteral("/c1/preview")); }
  static QByteArray testPath() { return path(QStringLiteral("/c1/test-email")); }
  static QByteArray statusPath() { return path(QStringLiteral("/c1/test-email/t1")); }

  // The id t1 has to match the end of statusPath(), because the status requests are built from the
  // id in the first answer.
  static QJsonObject test(const QString &state) {
    return {{"id", "t1"}, {"state", state}, {"to", "ada@example.com"}};
  }

  static TestEmailBody body() {
    TestEmailBody b;
    b.to = QStringLiteral("ada@example.com");
    b.stepPosition = 1;
    return b;
  }

  qsizetype statusRequests() const { return requestsTo("GET", statusPath()).size(); }

  // Moves the manual clock; the waits that come due run.
  void after(Clock::Duration time) {
    clock.advance(time);
    drainEvents();
  }

  std::shared_ptr<CampaignStore> store;
};

// Joins the fixture with a row type, so each table test below only names its own struct.
template <typename Row>
class CampaignPreviewTable : public CampaignPreviewFixture,
                             public ::testing::WithParamInterface<Row> {};

// GoogleTest accepts only letters, digits and underscores in these names. Each run of other
// characters becomes one underscore, so "no edits for a lead" turns into "no_edits_for_a_lead".
// Two rows of a table must not end up with the same name.
template <typename Row> std::string previewRowName(const ::testing::TestParamInfo<Row> &info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

struct PreviewRow {
  const char *name;
  // Without a value the body must leave out leadId altogether.
  std::optional<QString> leadId;
  // Edits not yet saved: a new step and a new variant, neither with an id.
  bool edited;
};

// GoogleTest finds this by argument type and prints the row's name in failures in place of its raw
// bytes.
void PrintTo(const PreviewRow &row, std::ostream *out) {
  *out << row.name;
}

class PreviewSends : public CampaignPreviewTable<PreviewRow> {};

TEST_P(PreviewSends, TheDraftsOnlyWhileTheyHoldUnsavedEdits) {
  const PreviewRow &row = GetParam();
  open();
  server.on("POST", previewPath())
      .json(200, QJsonObject{{"steps", QJsonArray{QJsonObject{{"position", 1},
                                                              {"variants", QJsonArray{}}}}}});
  if (row.edited) {
    // steps is a copy, so the edits reach the store only through setSteps at the end of this
    // block.
    QList<DraftStep> steps = store->sequence()->steps();
    steps[0].variants[0].subject = QStringLiteral("Unsaved subject");
    DraftVariant added = steps[0].variants[0];
    // The variant is copied from an existing one, so it needs a key of its own, and its id is
    // cleared to make it count as new.
    added.key = QUuid::createUuid();
    added.id.reset();
    added.label = QStringLiteral("C");
    steps[0].variants.append(added);
    steps.append(DraftStep::blank());
    store->sequence()->setSteps(steps);
  }
  const auto answer = run(store->sequence()->preview(row.leadId));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->steps.size(), 1);

  const auto previews = requestsTo("POST", previewPath());
  ASSERT_EQ(previews.size(), 1);
  // With no lead and no edits this stays an empty object, which is then the whole body expected.
  QJsonObject expected;
  if (row.leadId) {
    expected.insert(QStringLiteral("leadId"), *row.leadId);
  }
  if (row.edited) {
    QJsonArray steps;
    for (const StepIn &step : inputsOf(store->sequence()->steps())) {
      steps.append(step.toJson());
    }
    expected.insert(QStringLiteral("steps"), steps);
    // One step was appended above, so steps[2] is the blank one, and it must be sent without an
    // id.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_FALSE(steps[2].toObject().contains(QStringLiteral("id")));
    EXPECT_FALSE(steps[0][QStringLiteral("variants")][2].toObject().contains(QStringLiteral("id")));
  }
  // Both sides are compared as parsed objects, so the order of keys in the body does not matter.
  EXPECT_EQ(QJsonDocument::fromJson(previews[0].body).object(), expected);
  EXPECT_TRUE(requestsTo("PUT", path(QStringLiteral("/c1/steps"))).isEmpty())
      << "a preview saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Bodies, PreviewSends,
                         ::testing::ValuesIn(QList<PreviewRow>{
                             {"no edits for a lead", QStringLiteral("l1"), false},
                             {"no edits and no lead", std::nullopt, false},
                             {"unsaved edits for a lead", QStringLiteral("l1"), true},
                             {"unsaved edits and no lead", std::nullopt, true},
                         }),
                         previewRowName<PreviewRow>);

TEST_F(CampaignPreviewFixture, APreviewFailsAsTheRequestFailed) {
  open();
  server.on("POST", previewPath()).json(422, QJsonObject{{"title", "No such lead"}});
  const auto answer = run(store->sequence()->preview(QStringLiteral("gone")));
  ASSERT_FALSE(answer.has_value());
  // A 422 that carries a title is reported as a problem, unlike the plain 500 further down, which
  // is a server error.
  EXPECT_EQ(answer.error().kind(), APIError::Kind::problem);
  EXPECT_TRUE(toastMessages().isEmpty()) << "the caller shows it";
}

struct FollowRow {
  const char *name;
  // The state in the answer to the sending request; a final one means that no status request
  // follows.
  QString first;
  // The states the status requests answer, in order; the last one lasts.
  QStringList statuses;
  // How many status requests are expected in all, one for each second of waiting.
  qsizetype asked;
  QString last;
};

void PrintTo(const FollowRow &row, std::ostream *out) {
  *out << row.name;
}

class ATestEmailIsFollowed : public CampaignPreviewTable<FollowRow> {};

TEST_P(ATestEmailIsFollowed, OnceASecondUntilItEndsOrThirtyTimes) {
  const FollowRow &row = GetParam();
  open();
  server.on("POST", testPath()).json(200, test(row.first));
  for (qsizetype i = 0; i < row.statuses.size(); ++i) {
    auto &route = server.on("GET", statusPath()).json(200, test(row.statuses[i]));
    // Every answer but the last serves one request. The last one stays, so "stuck" can answer
    // queued thirty times from a single entry.
    if (i + 1 < row.statuses.size()) {
      route.once();
    }
  }
  auto sending = begin(store->sequence()->sendTest(body()));
  // Either the first answer was final and the task is done, or it now waits on the clock and time
  // may move.
  ASSERT_TRUE(waitUntil([&] { return sending->done || clock.pendingWaits() == 1; }));
  for (qsizetype asked = 0; asked < row.asked; ++asked) {
    SCOPED_TRACE(asked);
    // Nothing may be asked at 999 ms, and the next millisecond must bring exactly one request. For
    // "sent after two" that gives sending at 1 s and sent at 2 s.
    after(999ms);
    EXPECT_EQ(statusRequests(), asked);
    after(1ms);
    ASSERT_TRUE(waitUntil([&] { return sending->done || clock.pendingWaits() == 1; }));
    EXPECT_EQ(statusRequests(), asked + 1);
  }
  ASSERT_TRUE(finish(sending));
  // Running out of tries is no error: after thirty requests the result holds the last state seen,
  // such as queued.
  ASSERT_TRUE(sending->value->has_value());
  EXPECT_EQ((*sending->value)->state, row.last);
  EXPECT_EQ(clock.pendingWaits(), 0);
  after(5s);
  // Five more seconds pass with no new request, so no timer was left behind.
  EXPECT_EQ(statusRequests(), row.asked) << "nothing more is asked";
  const auto sent = requestsTo("POST", testPath());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object(), body().toJson());
}

// Only sent, failed and unknown end the wait in these rows. The comparison respects case, so
// "Sent" is asked for thirty times like any unfinished state.
INSTANTIATE_TEST_SUITE_P(
    States, ATestEmailIsFollowed,
    ::testing::ValuesIn(QList<FollowRow>{
        {"sent at once", "sent", {}, 0, "sent"},
        {"failed at once", "failed", {}, 0, "failed"},
        {"sent after two", "queued", {"sending", "sent"}, 2, "sent"},
        {"failed on the way", "queued", {"failed"}, 1, "failed"},
        {"unknown ends the wait", "queued", {"unknown"}, 1, "unknown"},
        {"a word in another case is not final", "queued", {"Sent"}, 30, "Sent"},
        {"stuck", "queued", {"queued"}, 30, "queued"},
    }),
    previewRowName<FollowRow>);

TEST_F(CampaignPreviewFixture, AFailedStatusRequestEndsTheWaitWithItsError) {
  open();
  server.on("POST", testPath()).json(200, test(QStringLiteral("queued")));
  server.on("GET", statusPath()).reply(500);
  auto sending = begin(store->sequence()->sendTest(body()));
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() == 1; }));
  after(1s);
  ASSERT_TRUE(finish(sending));
  ASSERT_FALSE(sending->value->has_value());
  EXPECT_EQ(sending->value->error().kind(), APIError::Kind::server);
  after(5s);
  // A failed status request is not tried again: the first 500 ends the wait.
  EXPECT_EQ(statusRequests(), 1);
  EXPECT_TRUE(toastMessages().isEmpty()) << "the caller shows it";
}

struct StopRow {
  const char *name;
  // Ends what the test e-mail's wait belongs to.
  std::function<void(TaskHandle &caller, std::shared_ptr<CampaignStore> &store,
                     WorkspaceSession &session)>
      stop;
};

void PrintTo(const StopRow &row, std::ostream *out) {
  *out << row.name;
}

class ATestEmailWaitStops : public CampaignPreviewTable<StopRow> {};

TEST_P(ATestEmailWaitStops, WithItsCallerItsStoreOrItsSession) {
  const StopRow &row = GetParam();
  auto session = signIn();
  clock.advance(std::chrono::seconds(1)); // past the leads preload, as open() does
  store = openStore(session);
  server.on("POST", testPath()).json(200, test(QStringLiteral("queued")));
  server.on("GET", statusPath()).json(200, test(QStringLiteral("queued")));
  std::optional<std::expected<TestEmail, APIError>> result;
  TaskHandle caller = TaskHandle::start(
      [&result, weak = std::weak_ptr<CampaignStore>(store)](CancelToken cancel) -> QCoro::Task<> {
        // The temporary shared pointer from lock() dies at the end of this statement. With
        // co_await in the same expression it would live through the whole wait and keep the store
        // alive, and the case where the store goes could not work.
        auto sending = weak.lock()->sequence()->sendTest(body(), cancel);
        result = co_await sending;
      });
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() == 1; }));
  after(1s);
  // One status request has been answered and the next wait has begun, so the stop falls in the
  // middle of following.
  ASSERT_TRUE(waitUntil([&] { return statusRequests() == 1 && clock.pendingWaits() == 1; }));

  row.stop(caller, store, *session);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  ASSERT_FALSE(result->has_value());
  // All three endings look the same to the caller: a cancelled error and not a state.
  EXPECT_TRUE(result->error().isCancelled());
  after(10s);
  EXPECT_EQ(statusRequests(), 1) << "no status request follows";
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ATestEmailWaitStops,
    ::testing::ValuesIn(QList<StopRow>{
        {"the caller is cancelled", [](TaskHandle &caller, std::shared_ptr<CampaignStore> &,
                                       WorkspaceSession &) { caller.cancel(); }},
        {"the store goes",
         [](TaskHandle &, std::shared_ptr<CampaignStore> &store, WorkspaceSession &session) {
           // Dropping the test's share is not enough, as the session's cache can hold one too.
           // Opening as many other campaigns as the cache may keep pushes c1 out.
           store.reset();
           for (int i = 0; i < CampaignStoreCache::limit; ++i) {
             CampaignsPageStore::of(session)->campaign(QStringLiteral("other%1").arg(i));
           }
         }},
        {"the session ends", [](TaskHandle &, std::shared_ptr<CampaignStore> &,
                                WorkspaceSession &session) { session.end(); }},
    }),
    previewRowName<StopRow>);

TEST_F(CampaignPreviewFixture, WithoutItsSessionNeitherSendsAnything) {
  auto session = signIn();
  store = openStore(session);
  // The test gives up its share first, so that endSession can really let the session go while the
  // store lives on.
  session.reset();
  model->endSession();
  // Lets whatever ending the session sets off run out before the requests are counted.
  drainEvents(20);
  const qsizetype before = server.requests().size();
  const auto preview = run(store->sequence()->preview(std::nullopt));
  ASSERT_FALSE(preview.has_value());
  EXPECT_TRUE(preview.error().isCancelled());
  const auto sent = run(store->sequence()->sendTest(body()));
  ASSERT_FALSE(sent.has_value());
  EXPECT_TRUE(sent.error().isCancelled());
  // The total is compared, not just the preview and test paths, so a request of another kind would
  // fail the test as well.
  EXPECT_EQ(server.requests().size(), before);
}

} // namespace campaignpreviewtest
} // namespace vto::test
