/*
 * Checks the client's inbox setup requests against a test server. Compile-time assertions pin the
 * answer type of each request. A table of rows then drives one parameterised test: a row's lambda
 * builds the request, the fixture sends it, and what the server received is compared with the row.
 * The remaining tests send typed requests, so decoding runs as well: ids that must fail before
 * sending, a run that may be null, and a credentials file whose contents must stay out of text
 * output.
 */
#include "api/APIClient.h"
#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/RequestsInboxSetup.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "support/RequestChecks.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QDebug>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace std::chrono_literals;

namespace vto {
namespace inboxsetuprequeststest {

// decltype does not evaluate its operand, so the calls below build no request and their {}
// arguments only have to compile. A changed answer type stops the build instead of failing a test.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
static_assert(answers<decltype(Requests::setupProjects(false)), SetupProjectPage>);
static_assert(answers<decltype(Requests::setupProject({})), SetupProject>);
static_assert(answers<decltype(Requests::createSetupProject({})), SetupProject>);
static_assert(answers<decltype(Requests::updateSetupProject({}, {})), SetupProject>);
static_assert(answers<decltype(Requests::deleteSetupProject({})), Empty>);
static_assert(answers<decltype(Requests::restoreSetupProject({})), SetupProject>);
static_assert(answers<decltype(Requests::restoreSetupDomain({}, {})), SetupProject>);
static_assert(answers<decltype(Requests::saveSetupPhoto({}, {}, {})), SetupProject>);
static_assert(answers<decltype(Requests::removeSetupPhoto({})), SetupProject>);
static_assert(answers<decltype(Requests::setupPhoto({}, 0)), RawData>);
static_assert(answers<decltype(Requests::setupCredentials({})), RawData>);
// The optional belongs to the answer type because null is a successful answer here;
// LatestRunMayBeNone covers its decoding.
static_assert(answers<decltype(Requests::latestSetupRun({})), std::optional<SetupRun>>);
static_assert(answers<decltype(Requests::setupRun({})), SetupRun>);
static_assert(answers<decltype(Requests::startSetupRun({})), SetupRun>);
static_assert(answers<decltype(Requests::retrySetupRun({}, {})), SetupRun>);
static_assert(answers<decltype(Requests::pauseSetupRun({})), SetupRun>);
static_assert(answers<decltype(Requests::resumeSetupRun({})), SetupRun>);
static_assert(answers<decltype(Requests::terminateSetupRun({})), SetupRun>);
static_assert(answers<decltype(Requests::setupChecks({}, {})), DomainChecks>);
static_assert(answers<decltype(Requests::registrarLookup({})), RegistrarLookup>);

// One request and what must arrive for it. The lambdas return typed requests, which become plain
// RequestParts here, so requests with different answer types fit in one table.
struct Row {
  const char *name;
  // A function rather than a finished request, so that the test can hand it to hasFreshKey along
  // with a request it already built.
  std::function<RequestParts()> build;
  const char *method;
  // The target as the service receives it: path and query, encoded.
  QByteArray target;
  // Unset means that no body is expected, and the test then compares with empty bytes. A row that
  // expects an empty JSON object has to say "{}".
  std::optional<QByteArray> body;
  // Whether an Idempotency-Key must be sent. The POST, PUT and PATCH rows below set it, the GET
  // and DELETE rows do not.
  bool key;
  // The rows below leave this at its default, which makes the test expect an empty If-Match value.
  QByteArray ifMatch = {};
};

// Sets the name alone. The Update row expects exactly {"name":"Acme"}, so fields left unset in a
// patch must stay out of the body rather than go out as null.
SetupProjectPatch renamed() {
  SetupProjectPatch patch;
  patch.name = QStringLiteral("Acme");
  return patch;
}

std::vector<Row> rows() {
  using namespace Requests;
  // Holds three characters that would change the target if sent raw: "/" would add a segment, "?"
  // would start the query and "%" would start an escape. Encoded, p/1?x% becomes p%2F1%3Fx%25.
  const QString odd = QStringLiteral("p/1?x%");
  return {
      {"ProjectsLive",
       [] { return setupProjects(false); },
       "GET",
       "/inbox-setup/templates",
       {},
       false},
      {"ProjectsArchived",
       [] { return setupProjects(true); },
       "GET",
       "/inbox-setup/templates?archived=1",
       {},
       false},
      {"Project",
       [odd] { return setupProject(odd); },
       "GET",
       "/inbox-setup/templates/p%2F1%3Fx%25",
       {},
       false},
      {"Create",
       [] {
         // The enum travels as the word "new". Expected bodies list their keys alphabetically, as
         // QJsonObject orders them, so mode comes before name although the name is given first.
         return createSetupProject({QStringLiteral("A"), SetupMode::newInboxes});
       },
       "POST", "/inbox-setup/templates", R"({"mode":"new","name":"A"})", true},
      // No If-Match, although the project carries a version.
      {"Update", [] { return updateSetupProject(QStringLiteral("p1"), renamed()); }, "PATCH",
       "/inbox-setup/templates/p1", R"({"name":"Acme"})", true},
      {"Delete",
       [] { return deleteSetupProject(QStringLiteral("p1")); },
       "DELETE",
       "/inbox-setup/templates/p1",
       {},
       false},
      {"Restore", [] { return restoreSetupProject(QStringLiteral("p1")); }, "POST",
       "/inbox-setup/templates/p1/restore", "{}", true},
      {"RestoreDomain",
       [] { return restoreSetupDomain(QStringLiteral("p1"), QStringLiteral("old.test")); }, "POST",
       "/inbox-setup/templates/p1/archived-domains/restore", R"({"domain":"old.test"})", true},
      {"SavePhoto",
       [] {
         return saveSetupPhoto(QStringLiteral("p1"), QStringLiteral("image/jpeg"),
                               QStringLiteral("/9j/"));
       },
       "PUT", "/inbox-setup/templates/p1/photo", R"({"data":"/9j/","type":"image/jpeg"})", true},
      {"RemovePhoto",
       [] { return removeSetupPhoto(QStringLiteral("p1")); },
       "DELETE",
       "/inbox-setup/templates/p1/photo",
       {},
       false},
      {"PhotoVersionZero",
       [] { return setupPhoto(QStringLiteral("p1"), 0); },
       "GET",
       "/inbox-setup/templates/p1/photo?v=0",
       {},
       false},
      {"Credentials",
       [] { return setupCredentials(QStringLiteral("p1")); },
       "GET",
       "/inbox-setup/templates/p1/credentials.csv",
       {},
       false},
      {"LatestOfAll",
       [] { return latestSetupRun(std::nullopt); },
       "GET",
       "/inbox-setup/runs/latest",
       {},
       false},
      // An empty id is no id, as for every optional text of a query.
      {"LatestOfEmptyProject",
       [] { return latestSetupRun(QString()); },
       "GET",
       "/inbox-setup/runs/latest",
       {},
       false},
      {"LatestOfProject",
       [] { return latestSetupRun(QStringLiteral("p 1")); },
       "GET",
       "/inbox-setup/runs/latest?templateId=p%201",
       {},
       false},
      {"Run",
       [] { return setupRun(QStringLiteral("r1")); },
       "GET",
       "/inbox-setup/runs/r1",
       {},
       false},
      {"Start",
       [] {
         // Only admin is set, so this row pins the defaults of the rest: unset optionals are
         // written as null, lists as [], texts as "" and the mode as "existing". A patch differs,
         // since it leaves unset fields out.
         NewSetupRunBody body;
         body.admin = QStringLiteral("it");
         return startSetupRun(body);
       },
       "POST", "/inbox-setup/runs",
       R"({"admin":"it","dailyLimit":null,"domains":[],"minWaitMinutes":null,"mode":"existing",)"
       R"("senderName":"","signature":"","tags":[],"templateId":null})",
       true},
      {"RetryAll", [] { return retrySetupRun(QStringLiteral("r1"), std::nullopt); }, "POST",
       "/inbox-setup/runs/r1/retry", "{}", true},
      {"RetryEmptyDomain", [] { return retrySetupRun(QStringLiteral("r1"), QString()); }, "POST",
       "/inbox-setup/runs/r1/retry", "{}", true},
      {"RetryDomain",
       [] { return retrySetupRun(QStringLiteral("r1"), QStringLiteral("a&b.test")); }, "POST",
       "/inbox-setup/runs/r1/retry?domain=a%26b.test", "{}", true},
      {"Pause", [] { return pauseSetupRun(QStringLiteral("r1")); }, "POST",
       "/inbox-setup/runs/r1/pause", "{}", true},
      {"Resume", [] { return resumeSetupRun(QStringLiteral("r1")); }, "POST",
       "/inbox-setup/runs/r1/resume", "{}", true},
      {"Terminate", [] { return terminateSetupRun(QStringLiteral("r1")); }, "POST",
       "/inbox-setup/runs/r1/terminate", "{}", true},
      {"Checks",
       [] { return setupChecks(QStringLiteral("r/1"), QStringLiteral("acme.test/x")); },
       "GET",
       "/inbox-setup/runs/r%2F1/checks/acme.test%2Fx",
       {},
       false},
      {"RegistrarLookup", [] { return registrarLookup({QStringLiteral("acme.test")}); }, "POST",
       "/inbox-setup/registrar-lookup", R"({"domains":["acme.test"]})", true},
  };
}

class InboxSetupRow : public test::EndToEnd, public ::testing::WithParamInterface<Row> {};

// Each row reaches the service as its table says: method, target, body, key and If-Match.
TEST_P(InboxSetupRow, ArrivesAsItsRowSays) {
  const Row &row = GetParam();
  const RequestParts request = row.build();
  // An unsendable request would never reach the server, so the later checks would have nothing to
  // look at.
  ASSERT_FALSE(request.unsendable);
  EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
  if (row.key) {
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  }

  // Rows leave out the /api/v1/w/north prefix, so it is added here and in the comparison below. A
  // 204 without a body is enough, because RequestParts has no answer type to decode into.
  server.on(row.method, "/api/v1/w/north" + row.target).reply(204);
  const auto sent = sendParts(request);
  ASSERT_TRUE(sent) << qPrintable(sent.error().userMessage());
  const auto &received = server.lastRequest();
  EXPECT_EQ(received.method, row.method);
  EXPECT_EQ(received.target, "/api/v1/w/north" + row.target);
  EXPECT_EQ(received.body, row.body.value_or(QByteArray()));
  EXPECT_EQ(received.hasHeader("Idempotency-Key"), row.key);
  EXPECT_EQ(received.header("If-Match"), row.ifMatch);
}

// Each row's name becomes the suffix of its test's name. GoogleTest needs these suffixes to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, InboxSetupRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

class InboxSetupEndToEnd : public test::EndToEnd {};

TEST_F(InboxSetupEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // Percent-encoding leaves dots as they are, so templates/.. could be resolved to a different
  // path, and an empty id would leave nothing after templates/. Such ids must fail in the client.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::setupProject(id)));
    EXPECT_FALSE(send(Requests::pauseSetupRun(id)));
    EXPECT_FALSE(send(Requests::setupChecks(QStringLiteral("r1"), id)));
  }
  // A failure could also come from a server without a matching route; the empty request list shows
  // that nothing was sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InboxSetupEndToEnd, LatestRunMayBeNone) {
  // The result has two layers: the outer one says whether the request succeeded, the optional
  // inside says whether there is a run. A body of null must give success outside and nothing
  // inside.
  server.on("GET", "/api/v1/w/north/inbox-setup/runs/latest").reply(200, "null");
  const auto none = send(Requests::latestSetupRun(QStringLiteral("p1")));
  ASSERT_TRUE(none) << qPrintable(none.error().userMessage());
  EXPECT_FALSE(none->has_value());

  server.on("GET", "/api/v1/w/north/inbox-setup/runs/latest")
      .json(200, QJsonObject{{"id", "r1"},
                             {"mode", "new"},
                             {"createdAt", "c"},
                             {"settings", QJsonObject{{"admin", "it"}}},
                             {"scopes", "s"},
                             {"domains", QJsonArray{}},
                             {"rows", QJsonArray{}},
                             {"control", "run"}});
  const auto some = send(Requests::latestSetupRun(QStringLiteral("p1")));
  ASSERT_TRUE(some && some->has_value());
  EXPECT_EQ((*some)->id, QStringLiteral("r1"));
}

TEST_F(InboxSetupEndToEnd, CredentialsArriveAsTheirBytes) {
  // The first line has 18 bytes and the second 24, CRLF included. That makes 42, the number that
  // the text forms must show below.
  const QByteArray csv = "address,password\r\nann@acme.test,Secret-1\r\n";
  server.on("GET", "/api/v1/w/north/inbox-setup/templates/p1/credentials.csv")
      .reply(200, csv)
      .header("Content-Type", "text/csv");
  const auto file = send(Requests::setupCredentials(QStringLiteral("p1")));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->data, csv);
  EXPECT_EQ(file->contentType, QStringLiteral("text/csv"));
  // Neither a log line nor a test's failure message can show the passwords.
  QString logged;
  QDebug(&logged) << *file;
  for (const std::string &text : {logged.toStdString(), ::testing::PrintToString(*file)}) {
    EXPECT_EQ(text.find("Secret-1"), std::string::npos) << text;
    EXPECT_NE(text.find("42 bytes"), std::string::npos) << text;
  }
}

} // namespace inboxsetuprequeststest
} // namespace vto
