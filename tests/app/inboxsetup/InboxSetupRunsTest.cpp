/*
 * Covers setup runs from two sides: the request body and the pre-flight rules as plain functions,
 * and the store's start, control, lookup and export calls against a scripted server. The store
 * tests register answers first, then run a call either to its end or as a TaskHandle whose answer
 * is held. A held answer makes an overlap repeatable: wait until heldCount is 1, act, then
 * release. Results are read from the request counts, the toasts, the busy set and the run the
 * store keeps.
 */
#include "InboxSetupFixture.h"

#include "inboxsetup/SetupPreflight.h"

#include "models/inboxsetup/RequestsInboxSetup.h"

#include <QJsonDocument>

namespace vto::test {
namespace inboxsetuprunstest {

// Pause and terminate requests go to this path plus the run id and a verb. The controls test
// expects 0 posts here beside 1 for the pause, so a count on this path must not take in the longer
// ones.
const QByteArray runsPath = "/api/v1/w/north/inbox-setup/runs";
// Failed actions toast their own sentence followed by this text, so it is taken from APIError
// instead of being typed out in each expectation.
const QString serverFailure = APIError::server(500).userMessage();

// A project that passes the pre-flight.
SetupProject runnable(const QString &id, SetupMode mode = SetupMode::newInboxes) {
  SetupProject project = setupProject(id);
  project.mode = mode;
  // Two domains, because the tests read the number back: in the body's domains array and in the
  // plural toast "Run started on 2 domains".
  project.domains = {"a.com", "b.com"};
  project.hasPassword = true;
  project.firstName = QStringLiteral("Ada");
  project.lastName = QStringLiteral("Lovelace");
  return project;
}

class InboxSetupRunsTest : public InboxSetupFixture {};

// Each row holds only the keys that depend on the mode and the names; the loop adds the shared
// ones. Whole objects are compared, so an extra key fails too: the row for existing inboxes proves
// that firstName, lastName, user2 and user3 are left out in that mode, not sent empty.
TEST(SetupRunBody, FollowsTheModeAndDefaultsTheSenderName) {
  struct Row {
    const char *name;
    SetupMode mode;
    QString first, last, sender;
    QJsonObject expected;
  };
  // With Ada Lovelace, user2 is both names joined, "adalovelace", and user3 is the first name plus
  // one letter, "adal". Without a last name both become "ada", and the sender name has no trailing
  // space. An empty sender is filled from the names only in mode new.
  const QList<Row> rows{
      {"new, empty sender",
       SetupMode::newInboxes,
       "Ada",
       "Lovelace",
       "",
       {{"senderName", "Ada Lovelace"},
        {"firstName", "Ada"},
        {"lastName", "Lovelace"},
        {"user2", "adalovelace"},
        {"user3", "adal"}}},
      {"new, empty last name",
       SetupMode::newInboxes,
       "Ada",
       "",
       "",
       {{"senderName", "Ada"},
        {"firstName", "Ada"},
        {"lastName", ""},
        {"user2", "ada"},
        {"user3", "ada"}}},
      {"new, sender given",
       SetupMode::newInboxes,
       "Ada",
       "Lovelace",
       "Countess",
       {{"senderName", "Countess"},
        {"firstName", "Ada"},
        {"lastName", "Lovelace"},
        {"user2", "adalovelace"},
        {"user3", "adal"}}},
      {"existing, empty sender", SetupMode::existing, "Ada", "Lovelace", "", {{"senderName", ""}}},
  };
  for (const Row &row : rows) {
    SetupProject project = runnable("p1", row.mode);
    project.firstName = row.first;
    project.lastName = row.last;
    project.senderName = row.sender;
    // Typed with a capital and expected as "boss", which shows that the body lowers the admin's
    // case.
    project.admin = QStringLiteral("Boss");
    project.dailyLimit = 30;
    const QJsonObject body = runBody(project).toJson();
    QJsonObject expected = row.expected;
    expected.insert("mode", row.mode == SetupMode::existing ? "existing" : "new");
    expected.insert("templateId", "p1");
    expected.insert("domains", QJsonArray{"a.com", "b.com"});
    expected.insert("admin", "boss");
    expected.insert("signature", "");
    expected.insert("dailyLimit", 30);
    expected.insert("tags", QJsonArray{});
    // The key must be there with a null value; leaving it out would make the two objects unequal.
    expected.insert("minWaitMinutes", QJsonValue::Null);
    EXPECT_EQ(body, expected) << row.name;
  }
}

// Each row breaks a passing project in some way and names the one message expected, so rows that
// break several things fix the order of the rules. An accented first name still yields an admin
// username, and an empty user2 is no error because the body derives one.
TEST(SetupPreflight, TheFirstFailingRuleSpeaks) {
  struct Row {
    const char *name;
    std::function<void(SetupProject &)> change;
    std::optional<QString> problem;
  };
  const QList<Row> rows{
      {"passes", [](SetupProject &) {}, std::nullopt},
      {"no domain and no password",
       [](SetupProject &p) {
         // Both the domain and the password are missing, and only the domain is reported: that
         // rule comes first.
         p.domains.clear();
         p.hasPassword = false;
       },
       "Add at least one domain."},
      {"no password", [](SetupProject &p) { p.hasPassword = false; },
       "No admin password. Type it on the project, then press Run."},
      {"no admin",
       [](SetupProject &p) {
         // Both sources of an admin name are removed: no first name to derive it from, and a typed
         // name with no usable character. The first name is missing as well, yet the admin message
         // is the one expected.
         p.firstName.clear();
         p.admin = QStringLiteral("!!!");
       },
       "Type the admin username."},
      {"existing with an admin passes the rest",
       [](SetupProject &p) {
         // The empty names and "Bad..Name" would be refused in mode new; here they pass, since
         // this mode sends none of them. The admin is typed because there is no first name to
         // derive it from.
         p.mode = SetupMode::existing;
         p.admin = QStringLiteral("boss");
         p.firstName.clear();
         p.lastName.clear();
         p.user2 = QStringLiteral("Bad..Name");
       },
       std::nullopt},
      {"accents derive the admin",
       [](SetupProject &p) { p.firstName = QStringLiteral("\u00c9lodie"); }, std::nullopt},
      {"no last name", [](SetupProject &p) { p.lastName.clear(); },
       "Type the first and last name."},
      {"upper case", [](SetupProject &p) { p.user2 = QStringLiteral("Ada"); },
       "An inbox username isn\u2019t valid."},
      {"two dots", [](SetupProject &p) { p.user3 = QStringLiteral("a..b"); },
       "An inbox username isn\u2019t valid."},
      {"leading dot", [](SetupProject &p) { p.user2 = QStringLiteral(".ada"); },
       "An inbox username isn\u2019t valid."},
      {"65 characters", [](SetupProject &p) { p.user2 = QString(65, u'a'); },
       "An inbox username isn\u2019t valid."},
      {"punctuation inside", [](SetupProject &p) { p.user2 = QStringLiteral("a.d_a-1"); },
       std::nullopt},
      {"empty typed name falls back", [](SetupProject &p) { p.user2 = QString(); }, std::nullopt},
  };
  for (const Row &row : rows) {
    SetupProject project = runnable("p1");
    row.change(project);
    EXPECT_EQ(preflightProblem(project), row.problem) << row.name;
  }
}

TEST_F(InboxSetupRunsTest, RunTwiceSendsOneStartAndItsToastComesAfterTheQuietLoad) {
  signedIn();
  const SetupProject project = runnable("p1");
  holdProjects(setupPage(QList<SetupProject>{project}));
  const SetupRun run = setupRun("p1", {RowState::waiting});
  // The test counts on a once answer being served before the standing one below, so the first
  // start is held and later ones are answered straight away.
  server.on("POST", runsPath).json(201, run.toJson()).hold().once();
  server.on("POST", runsPath).json(201, run.toJson());
  serveRun(run);
  // Stays empty until the start has ended, which keeps "not finished" apart from "finished with
  // false".
  std::optional<bool> first;
  TaskHandle starting = TaskHandle::start([&]() -> QCoro::Task<> {
    auto asking = setup().startRun(project);
    first = co_await asking;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Had this second start been sent, it would have met the unheld 201 and returned true. False
  // here and a count of 1 below together show the drop.
  EXPECT_FALSE(QCoro::waitFor(setup().startRun(project))) << "busy: dropped";
  server.release();
  ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
  EXPECT_TRUE(*first);
  EXPECT_EQ(count("POST", runsPath), 1);
  EXPECT_EQ(count("GET", setupLatestRunPath), 1) << "the quiet load";
  EXPECT_EQ(toastMessages(), QStringList{"Run started on 2 domains"});
  EXPECT_TRUE(setup().busy().isEmpty());
  ASSERT_TRUE(setup().run("p1"));
  EXPECT_FALSE(setup().hasRunPoller("p1")) << "no page open: no poller";

  // One domain: singular.
  SetupProject one = runnable("p2");
  // p2 is not in the held page: the start works from the project it is given.
  one.domains = {"a.com"};
  finish(setup().startRun(one));
  EXPECT_EQ(toastMessages().constLast(), "Run started on 1 domain");

  // The pre-flight refuses: a toast, nothing sent, not busy.
  SetupProject bare = runnable("p3");
  bare.domains.clear();
  EXPECT_FALSE(QCoro::waitFor(setup().startRun(bare)));
  EXPECT_EQ(toastMessages().constLast(), "Add at least one domain.");
  // The two are the starts of p1 and p2; the refused p3 adds none.
  EXPECT_EQ(count("POST", runsPath), 2);

  server.on("POST", runsPath).reply(500).once();
  EXPECT_FALSE(QCoro::waitFor(setup().startRun(project)));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t start the run. ") + serverFailure);
  // A failed start has to free the project as well, or the store would go on dropping every later
  // action on it.
  EXPECT_TRUE(setup().busy().isEmpty());
}

TEST_F(InboxSetupRunsTest, AStartAnsweredAfterThePageClosedStartsNoPoller) {
  using namespace std::chrono_literals;
  signedIn();
  const SetupProject project = runnable("p1");
  holdProjects(setupPage(QList<SetupProject>{project}));
  const SetupRun run = setupRun("p1", {RowState::creating});
  serveRun(run);
  // Stands for an open page, so that there is a poller to stop while the start is still on its
  // way.
  setup().startRunPoller("p1");
  server.on("POST", runsPath).json(201, run.toJson()).hold().once();
  TaskHandle starting = TaskHandle::start([&] { return setup().startRun(project); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  setup().stopRunPoller("p1");
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !starting.isRunning(); }));
  EXPECT_FALSE(setup().hasRunPoller("p1"));
  // Counted after the start has ended, so its own quiet load is not mistaken for a poll.
  const qsizetype before = count("GET", setupLatestRunPath);
  // The run is live, and the project page tests see a live run polled every 2 s, so a leftover
  // poller would show up well within 60 s.
  clock.advance(60s);
  settle();
  EXPECT_EQ(count("GET", setupLatestRunPath), before);
}

TEST_F(InboxSetupRunsTest, ControlsKeepTheOldRunOnFailureAndABusyProjectDropsThem) {
  signedIn();
  holdProjects(setupPage(QList<SetupProject>{runnable("p1")}));
  const SetupRun old = setupRun("p1", {RowState::creating});
  serveRun(old);
  finish(setup().loadLatestRun("p1", true));
  server.on("POST", runsPath + "/run1/pause").reply(500).once();
  finish(setup().runControl("p1", Requests::pauseSetupRun("run1"),
                            QStringLiteral("Couldn\u2019t pause the run.")));
  EXPECT_EQ(*setup().run("p1"), old);
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t pause the run. ") + serverFailure);

  // A field save held on the server: a start, a pause and a terminate are all dropped, then
  // and after the save has answered.
  server.on("PATCH", setupProjectsPath + "/p1").json(200, runnable("p1").toJson()).hold().once();
  SetupProjectPatch patch;
  patch.signature = QStringLiteral("Ada");
  TaskHandle saving = TaskHandle::start([&]() -> QCoro::Task<> {
    auto updating = setup().updateProject(runnable("p1"), patch);
    co_await updating;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Dropped actions must also be silent, so the number of toasts is compared before and after.
  const qsizetype toasts = toastMessages().size();
  EXPECT_FALSE(QCoro::waitFor(setup().startRun(runnable("p1"))));
  finish(setup().runControl("p1", Requests::pauseSetupRun("run1"), QString()));
  finish(setup().runControl("p1", Requests::terminateSetupRun("run1"),
                            QStringLiteral("Couldn\u2019t stop the run.")));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !saving.isRunning(); }));
  // Gives a request that was put off, not dropped, the chance to go out before the counts are
  // read.
  settle();
  EXPECT_EQ(count("POST", runsPath), 0);
  EXPECT_EQ(count("POST", runsPath + "/run1/pause"), 1) << "only the first, unbusy pause";
  EXPECT_EQ(count("POST", runsPath + "/run1/terminate"), 0);
  EXPECT_EQ(toastMessages().size(), toasts);
  EXPECT_EQ(*setup().run("p1"), old);
  EXPECT_TRUE(setup().busy().isEmpty());
}

TEST_F(InboxSetupRunsTest, RegistrarsAndTheCredentialsFile) {
  signedIn();
  server.on("POST", "/api/v1/w/north/inbox-setup/registrar-lookup")
      .json(200, QJsonObject{{"holders",
                              QJsonObject{{"a.com", "Namecheap"}, {"b.com", QJsonValue::Null}}}});
  const auto holders = QCoro::waitFor(setup().lookupRegistrars({"a.com", "b.com"}));
  ASSERT_TRUE(holders);
  EXPECT_EQ(holders->value("a.com"), "Namecheap");
  // A null from the service is kept as a present key without a value, so "looked up, no holder"
  // differs from a domain that is not in the answer.
  ASSERT_TRUE(holders->contains("b.com"));
  EXPECT_FALSE(holders->value("b.com").has_value());

  // The explicit length carries the array past the zero byte, where a plain C string would end.
  // The bytes 0xFF and 0xFE are not valid UTF-8, so a detour through QString would change them and
  // fail the comparison.
  const QByteArray csv("email,password\nada@a.com,p\x00w\xff\xfe\n", 30);
  server.on("GET", setupProjectsPath + "/p1/credentials.csv").reply(200, csv).once();
  const auto bytes = QCoro::waitFor(setup().exportCredentials(runnable("p1")));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, csv);

  server.on("GET", setupProjectsPath + "/p1/credentials.csv").reply(500).once();
  EXPECT_FALSE(QCoro::waitFor(setup().exportCredentials(runnable("p1"))));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t export the credentials. ") + serverFailure);
}

} // namespace inboxsetuprunstest
} // namespace vto::test
