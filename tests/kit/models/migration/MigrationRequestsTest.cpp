/*
 * Checks the requests that drive a mailbox migration, from the outside in. Compile-time assertions
 * tie each request to its answer type, a table of rows fixes the method, path and body, and the
 * end-to-end tests send requests to a test server and read the decoded result or error. The body
 * from moveByTag() feeds both the table and the later tests, so its fields and the expected bytes
 * have to change together.
 */
#include "models/migration/MigrationBody.h"
#include "models/migration/MigrationReceive.h"
#include "models/migration/MigrationRun.h"
#include "models/migration/RequestsMigration.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace migrationrequeststest {

// These calls sit inside decltype and never run; the {} arguments only make the expressions valid.
// A request with the wrong answer type stops the build.
static_assert(test::answers<decltype(Requests::migrationReceive()), MigrationReceive>);
static_assert(test::answers<decltype(Requests::newMigrationCode()), MigrationReceive>);
static_assert(test::answers<decltype(Requests::migrationRuns()), MigrationRunList>);
static_assert(test::answers<decltype(Requests::migrationRun({})), MigrationRunDetail>);
static_assert(test::answers<decltype(Requests::migrationPreview({})), MigrationPreview>);
static_assert(test::answers<decltype(Requests::migrationConfirm({})), MigrationConfirm>);
static_assert(test::answers<decltype(Requests::migrationConfirmState({})), MigrationConfirmState>);
static_assert(test::answers<decltype(Requests::startMigration({})), MigrationStarted>);

// Leaves ids and confirmCode unset, so neither key appears in the bytes below.
MigrationBody moveByTag() {
  MigrationBody body;
  body.tag = QStringLiteral("eu");
  body.targetPublicId = QStringLiteral("ws_live_ab12cd34ef56");
  body.code = QStringLiteral("K7Q2-M9XA");
  return body;
}

const QByteArray moveByTagBytes =
    R"({"code":"K7Q2-M9XA","tag":"eu","targetPublicId":"ws_live_ab12cd34ef56"})";

// A row gives the name, a function that builds the request, the method, the path with its query,
// the body and a flag. The flag is true on the three rows with a body and false on the others,
// including the POST for a new code. The odd ids test escaping: m/1 must become m%2F1, or the
// slash would add a path segment, and "cf 1" becomes cf%201.
std::vector<test::RequestRow> migrationRequestRows() {
  using namespace Requests;
  return {
      {"Receive", [] { return migrationReceive(); }, "GET", "/migrations/receive", {}, false},
      {"NewCode", [] { return newMigrationCode(); }, "POST", "/migrations/code", {}, false},
      {"Runs", [] { return migrationRuns(); }, "GET", "/migrations?direction=all", {}, false},
      {"Run",
       [] { return migrationRun(QStringLiteral("m/1")); },
       "GET",
       "/migrations/m%2F1",
       {},
       false},
      {"Preview", [] { return migrationPreview(moveByTag()); }, "POST", "/migrations/preview",
       moveByTagBytes, true},
      {"Confirm", [] { return migrationConfirm(moveByTag()); }, "POST", "/migrations/confirm",
       moveByTagBytes, true},
      {"ConfirmState",
       [] { return migrationConfirmState(QStringLiteral("cf 1")); },
       "GET",
       "/migrations/confirm/cf%201",
       {},
       false},
      {"Start",
       [] {
         MigrationBody body = moveByTag();
         body.confirmCode = QStringLiteral("042917");
         return startMigration(body);
       },
       "POST", "/migrations",
       R"({"code":"K7Q2-M9XA","confirmCode":"042917","tag":"eu",)"
       R"("targetPublicId":"ws_live_ab12cd34ef56"})",
       true},
  };
}

// A fixture type of its own keeps this suite's name and rows apart from other users of
// RequestRowTest.
class MigrationRequestRow : public test::RequestRowTest {};

TEST_P(MigrationRequestRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MigrationRequestRow,
                         ::testing::ValuesIn(migrationRequestRows()), test::rowName);

// Without a confirmation code both calls carry the same body, so the path alone decides whether a
// move is previewed or started.
TEST(MigrationRequests, PreviewAndStartDifferOnlyInPath) {
  const auto preview = Requests::migrationPreview(moveByTag());
  const auto start = Requests::startMigration(moveByTag());
  EXPECT_EQ(preview.method, start.method);
  EXPECT_EQ(preview.body, start.body);
  EXPECT_EQ(preview.query, start.query);
  EXPECT_NE(preview.path, start.path);
}

class MigrationEndToEnd : public test::EndToEnd {};

// URL rules resolve "." and ".." as steps within the path, so such an id could reach another
// endpoint, and an empty id leaves no segment to name a run.
TEST_F(MigrationEndToEnd, DotSegmentsNeverLeaveTheClient) {
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::migrationRun(id)));
    EXPECT_FALSE(send(Requests::migrationConfirmState(id)));
  }
  // Proves that the failures above came before sending and were not refusals by the server.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(MigrationEndToEnd, AMoveArrivesWithItsInboxes) {
  answer("GET", "/migrations/m1",
         R"({"createdAt":"c","direction":"out","failed":0,"id":"m1","items":[)"
         R"({"address":"ann@acme.test","check":"pending","mailboxId":"mb1","status":"live"},)"
         R"({"address":"bob@acme.test","mailboxId":"mb2","status":"copying"}],"moved":1,)"
         R"("otherName":"Acme EU","otherPublicId":"ws_live_ab12cd34ef56","status":"running",)"
         R"("total":2})");
  const auto run = send(Requests::migrationRun(QStringLiteral("m1")));
  ASSERT_TRUE(run) << qPrintable(run.error().userMessage());
  // Asserts the size first because the next lines index both items.
  ASSERT_EQ(run->items.size(), 2);
  EXPECT_EQ(run->items[0].check, QStringLiteral("pending"));
  EXPECT_FALSE(run->items[1].check.has_value());

  // An answer without runId is a success that has no run yet, not an error.
  answer("GET", "/migrations/confirm/cf1", "{}");
  const auto waiting = send(Requests::migrationConfirmState(QStringLiteral("cf1")));
  ASSERT_TRUE(waiting) << qPrintable(waiting.error().userMessage());
  EXPECT_FALSE(waiting->runId.has_value());
}

TEST_F(MigrationEndToEnd, AWrongConfirmationCodeComesBackAsItsProblem) {
  answer("POST", "/migrations",
         R"({"title":"That code is not right","status":422,"code":"confirm_wrong"})", 422);
  MigrationBody body = moveByTag();
  body.confirmCode = QStringLiteral("000000");
  const auto started = send(Requests::startMigration(body));
  ASSERT_FALSE(started);
  // The code comes from the problem's JSON body, not from the 422 status, so callers can tell this
  // refusal from others with the same status.
  EXPECT_EQ(started.error().code(), QStringLiteral("confirm_wrong"));
}

} // namespace migrationrequeststest
} // namespace vto
