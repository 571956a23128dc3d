/*
 * Checks that the records for moving mailboxes between workspaces read and write JSON faithfully.
 * Text fixtures, a full and a minimal answer for the larger records, are decoded through
 * JSONCoding and written back, and variants with one key changed must fail at that key's path. The
 * request body goes the other way: it is built in code and its encoded bytes are compared with
 * literal text. The remaining tests cover equality, hashing and the hiding of codes in printed
 * forms. The fixtures are shared constants, so changing one affects several tests.
 */
#include "api/JSONCoding.h"
#include "models/migration/MigrationBody.h"
#include "models/migration/MigrationReceive.h"
#include "models/migration/MigrationRun.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"

#include <QDebug>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <sstream>

namespace vto {
namespace migrationrecordstest {

// Keys run alphabetically, the order in which QJsonObject holds them, so a fixture can match the
// encoded bytes directly.
const QByteArray fullReceive =
    R"({"code":"K7Q2M9XA","expiresAt":"2026-01-05T10:15:00Z",)"
    R"("lockedUntil":"2026-01-05T11:00:00Z","publicId":"ws_live_ab12cd34ef56"})";
// The public ID is the one required key; the code and both times may be absent.
const QByteArray requiredReceive = R"({"publicId":"ws_test_000000000000"})";

const QByteArray fullMigrationRun =
    R"({"createdAt":"2026-01-05T10:00:00Z","direction":"out","failed":1,)"
    R"("finishedAt":"2026-01-05T10:04:00Z","id":"m1","moved":11,"otherName":"Acme EU",)"
    R"("otherPublicId":"ws_live_ab12cd34ef56","startedBy":"Ann Lee","status":"done",)"
    R"("tag":"eu","total":12})";
// Leaves out finishedAt, startedBy and tag, the optional keys of a run. Counts of zero are still
// written, since a missing count is an error and not a zero.
const QByteArray requiredMigrationRun =
    R"({"createdAt":"2026-01-05T10:00:00Z","direction":"in","failed":0,"id":"m2","moved":0,)"
    R"("otherName":"Acme","otherPublicId":"ws_live_000000000000","status":"running","total":3})";

const QByteArray fullRunItem =
    R"({"address":"ann@acme.test","check":"failed","checkError":"Password changed",)"
    R"("error":"Reconnect the sign-in","mailboxId":"mb1","status":"failed"})";
const QByteArray requiredRunItem =
    R"({"address":"bob@acme.test","mailboxId":"mb2","status":"queued"})";
// Built from the two item fixtures above, so it must stay below them: constants in one source file
// are initialised from top to bottom, and moving it up would join strings that are still empty.
const QByteArray fullRunDetail =
    R"({"createdAt":"2026-01-05T10:00:00Z","direction":"out","failed":1,)"
    R"("finishedAt":"2026-01-05T10:04:00Z","id":"m1","items":[)" +
    fullRunItem + "," + requiredRunItem +
    R"(],"moved":1,"otherName":"Acme EU","otherPublicId":"ws_live_ab12cd34ef56",)"
    R"("status":"done","tag":"eu","total":2})";
// The time "c" is deliberate enough to matter: it has to survive the round trip, so times are
// carried as plain text and not parsed as dates. The empty items list must be present too.
const QByteArray requiredRunDetail =
    R"({"createdAt":"c","direction":"in","failed":0,"id":"m2","items":[],"moved":0,)"
    R"("otherName":"Acme","otherPublicId":"ws_live_000000000000","status":"running","total":0})";

const QByteArray fullPreview =
    R"({"blockers":[{"address":"cat@acme.test","reason":"Warm-up still running"}],"movable":2,)"
    R"("room":1,"sample":["ann@acme.test","bob@acme.test"],)"
    R"("target":{"name":"Acme EU","publicId":"ws_live_ab12cd34ef56"},"total":3})";
// Only room is left out. Blockers and sample are required even when there is nothing in them, so
// they appear as empty arrays.
const QByteArray requiredPreview =
    R"({"blockers":[],"movable":0,"sample":[],"target":{"name":"Acme EU","publicId":"p"},)"
    R"("total":0})";

const QByteArray fullConfirm =
    R"({"expiresAt":"2026-01-05T10:30:00Z","id":"cf1","resendAt":"2026-01-05T10:01:00Z",)"
    R"("sentTo":"owner@acme.test"})";

// Decodes each answer and expects the same content when it is written again. The minimal fixtures
// matter as much as the full ones, because they show that an absent optional key does not come
// back as a null or a default.
TEST(MigrationRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<MigrationReceive>(fullReceive));
  EXPECT_TRUE(test::roundTrips<MigrationReceive>(requiredReceive));
  EXPECT_TRUE(test::roundTrips<MigrationRun>(fullMigrationRun));
  EXPECT_TRUE(test::roundTrips<MigrationRun>(requiredMigrationRun));
  EXPECT_TRUE(
      test::roundTrips<MigrationRunList>(test::itemsOf({fullMigrationRun, requiredMigrationRun})));
  EXPECT_TRUE(test::roundTrips<MigrationRunList>(test::itemsOf({})));
  EXPECT_TRUE(test::roundTrips<MigrationRunItem>(fullRunItem));
  EXPECT_TRUE(test::roundTrips<MigrationRunItem>(requiredRunItem));
  EXPECT_TRUE(test::roundTrips<MigrationRunDetail>(fullRunDetail));
  EXPECT_TRUE(test::roundTrips<MigrationRunDetail>(requiredRunDetail));
  EXPECT_TRUE(test::roundTrips<MigrationPreview>(fullPreview));
  EXPECT_TRUE(test::roundTrips<MigrationPreview>(requiredPreview));
  EXPECT_TRUE(test::roundTrips<MigrationConfirm>(fullConfirm));
  EXPECT_TRUE(test::roundTrips<MigrationConfirmState>(R"({"runId":"m1"})"));
  // An empty object is a valid state: runId is optional here, while the id of MigrationStarted
  // below is not.
  EXPECT_TRUE(test::roundTrips<MigrationConfirmState>("{}"));
  EXPECT_TRUE(test::roundTrips<MigrationStarted>(R"({"id":"m1"})"));
}

// The two arguments together tell required keys from optional ones: a key found in the full answer
// but not in the minimal one may be absent. Adding a key to a record therefore means adding it to
// the full fixture, and to the minimal one if it is required.
TEST(MigrationRecords, StrictAtEveryKey) {
  EXPECT_TRUE(test::strictAtEveryKey<MigrationReceive>(fullReceive, requiredReceive));
  EXPECT_TRUE(test::strictAtEveryKey<MigrationRun>(fullMigrationRun, requiredMigrationRun));
  EXPECT_TRUE(test::strictAtEveryKey<MigrationRunItem>(fullRunItem, requiredRunItem));
  EXPECT_TRUE(test::strictAtEveryKey<MigrationRunDetail>(fullRunDetail, requiredRunDetail));
  EXPECT_TRUE(test::strictAtEveryKey<MigrationPreview>(fullPreview, requiredPreview));
  // The same text twice means that no key of a confirmation is optional.
  EXPECT_TRUE(test::strictAtEveryKey<MigrationConfirm>(fullConfirm, fullConfirm));
}

TEST(MigrationRecords, ABadItemFailsItsAnswer) {
  // Each row holds a label, the decoding failure and the path where it must occur. Passing {} to
  // test::with removes the key, while QJsonValue() puts a null there. Indexes count from zero: in
  // the sample row the address is element 0 and the null is element 1, giving sample[1]. The 1.5
  // for moved fails because counts are whole numbers.
  const std::vector<test::BadAnswer> cases = {
      {"no public ID", test::failureOf<MigrationReceive>(R"({"code":"K7Q2M9XA"})"), "publicId"},
      {"a run without status",
       test::failureOf<MigrationRunList>(
           test::itemsOf({fullMigrationRun, test::with(requiredMigrationRun, "status", {})})),
       "items[1].status"},
      {"a run counting in halves",
       test::failureOf<MigrationRunList>(
           test::itemsOf({test::with(fullMigrationRun, "moved", 1.5)})),
       "items[0].moved"},
      {"an inbox without its address",
       test::failureOf<MigrationRunDetail>(
           test::with(fullRunDetail, "items",
                      QJsonArray{QJsonObject{{"mailboxId", "mb1"}, {"status", "live"}}})),
       "items[0].address"},
      {"a preview without blockers",
       test::failureOf<MigrationPreview>(test::with(fullPreview, "blockers", {})), "blockers"},
      {"a preview without a sample",
       test::failureOf<MigrationPreview>(test::with(fullPreview, "sample", {})), "sample"},
      {"a blocker without its reason",
       test::failureOf<MigrationPreview>(test::with(
           fullPreview, "blockers", QJsonArray{QJsonObject{{"address", "a@acme.test"}}})),
       "blockers[0].reason"},
      {"a target without its ID",
       test::failureOf<MigrationPreview>(
           test::with(fullPreview, "target", QJsonObject{{"name", "Acme"}})),
       "target.publicId"},
      {"a null in the sample",
       test::failureOf<MigrationPreview>(
           test::with(fullPreview, "sample", QJsonArray{"a@acme.test", QJsonValue()})),
       "sample[1]"},
      {"a run id as a number", test::failureOf<MigrationConfirmState>(R"({"runId":7})"), "runId"},
  };
  test::expectEachFailsAtItsKey(cases);
}

TEST(MigrationRecords, AbsentAndUnknownValuesStayAsTheyCame) {
  // Only the public ID: no code, and only the public ID written back.
  const auto receive = JSONCoding::decode<MigrationReceive>(requiredReceive);
  ASSERT_TRUE(receive);
  EXPECT_FALSE(receive->code || receive->expiresAt || receive->lockedUntil);
  // Comparing bytes also proves that the three empty fields are left out and not written as null.
  EXPECT_EQ(test::bodyBytes(*receive), requiredReceive);

  // Runs once with the key removed and once with an explicit null; both must give an empty
  // finishedAt.
  for (const auto &absent : {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())})
    EXPECT_FALSE(
        JSONCoding::decode<MigrationRun>(test::with(fullMigrationRun, "finishedAt", absent))
            ->finishedAt.has_value());

  const auto item = JSONCoding::decode<MigrationRunItem>(requiredRunItem);
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->check.has_value());
  // An item has no id key of its own; id() answers with the mailboxId.
  EXPECT_EQ(item->id(), QStringLiteral("mb2"));

  // An absent room must stay empty and not become 0: the test treats it as having no limit, which
  // a zero could not express.
  const auto unlimited = JSONCoding::decode<MigrationPreview>(test::with(fullPreview, "room", {}));
  ASSERT_TRUE(unlimited);
  EXPECT_FALSE(unlimited->room.has_value());

  // Directions, statuses and checks outside the known lists; keys no record names.
  EXPECT_TRUE(test::roundTrips<MigrationRun>(
      test::with(test::with(fullMigrationRun, "direction", "both"), "status", "undone")));
  EXPECT_TRUE(test::roundTrips<MigrationRunItem>(
      test::with(test::with(fullRunItem, "status", "paused"), "check", "retrying")));
  // The unknown keys hold a number and a null, and neither may make the decoding fail. This lets a
  // server add keys without breaking the client.
  const auto withExtra =
      JSONCoding::decode<MigrationStarted>(R"({"id":"m1","queuedBehind":3,"eta":null})");
  ASSERT_TRUE(withExtra);
  EXPECT_EQ(withExtra->id, QStringLiteral("m1"));
}

// Returns a new body on each call, so a test may change its copy freely. It picks mailboxes by ids
// and leaves tag and confirmCode unset.
MigrationBody plannedMove() {
  MigrationBody body;
  body.ids = QList<QString>{QStringLiteral("mb1"), QStringLiteral("mb2")};
  body.targetPublicId = QStringLiteral("ws_live_ab12cd34ef56");
  body.code = QStringLiteral("K7Q2-M9XA");
  return body;
}

// Compares raw bytes, so the expected text needs its keys in alphabetical order and no spaces. The
// dash in the code is sent as given.
TEST(MigrationBody, WritesExactlyItsKeys) {
  MigrationBody byTag;
  byTag.tag = QStringLiteral("eu");
  byTag.targetPublicId = QStringLiteral("ws_live_ab12cd34ef56");
  byTag.code = QStringLiteral("K7Q2-M9XA");
  MigrationBody start = plannedMove();
  start.confirmCode = QStringLiteral("042917");

  // An unset optional and an empty one differ. The body by tag never sets ids, so that key is
  // missing, while the last row sets an empty list and must write "ids":[]. The code and
  // targetPublicId are written even when empty.
  const struct {
    const char *label;
    QByteArray encoded;
    const char *expected;
  } cases[] = {
      {"by ids", test::bodyBytes(plannedMove()),
       R"({"code":"K7Q2-M9XA","ids":["mb1","mb2"],"targetPublicId":"ws_live_ab12cd34ef56"})"},
      {"by tag", test::bodyBytes(byTag),
       R"({"code":"K7Q2-M9XA","tag":"eu","targetPublicId":"ws_live_ab12cd34ef56"})"},
      {"with the confirmation code", test::bodyBytes(start),
       R"({"code":"K7Q2-M9XA","confirmCode":"042917","ids":["mb1","mb2"],)"
       R"("targetPublicId":"ws_live_ab12cd34ef56"})"},
      {"no inboxes picked", test::bodyBytes(MigrationBody{QList<QString>(), {}, {}, {}, {}}),
       R"({"code":"","ids":[],"targetPublicId":""})"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;
}

TEST(MigrationBody, IsEqualOnlyInEveryFieldAndOrder) {
  const MigrationBody move = plannedMove();
  EXPECT_EQ(move, plannedMove());
  // Equal bodies must hash alike, or a hashed container could not find a body by an equal key.
  EXPECT_EQ(qHash(move), qHash(plannedMove()));

  MigrationBody confirmed = move;
  confirmed.confirmCode = QStringLiteral("042917");
  MigrationBody reordered = move;
  // Dereferencing ids is fine because plannedMove() sets it to two entries. The same mailboxes in
  // another order count as a different body.
  std::swap((*reordered.ids)[0], (*reordered.ids)[1]);
  MigrationBody noIds = move;
  noIds.ids = QList<QString>();
  for (const MigrationBody &other : {confirmed, reordered, noIds})
    EXPECT_NE(move, other) << other;
}

// The three planted codes share the word SECRET, so one search finds a leak of any of them.
TEST(MigrationSecrets, CodesNeverShowInTextForms) {
  MigrationBody start = plannedMove();
  start.code = QStringLiteral("SECRETAB");
  start.confirmCode = QStringLiteral("SECRET6");
  const auto receive = *JSONCoding::decode<MigrationReceive>(
      R"({"code":"SECRETCD","publicId":"ws_live_ab12cd34ef56"})");

  QString logged;
  // The temporary QDebug ends with this statement, which makes sure its buffered text has reached
  // the string before it is read.
  QDebug(&logged) << start << receive;
  std::ostringstream printed;
  printed << start << receive;
  // Covers the Qt log, the standard stream and GoogleTest's own printer, which writes values into
  // failure messages.
  for (const std::string &text :
       {logged.toStdString(), printed.str(), ::testing::PrintToString(start),
        ::testing::PrintToString(receive)}) {
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // Requires the marker as well, so a form that printed nothing could not pass.
    EXPECT_NE(text.find("[redacted]"), std::string::npos) << text;
    // What is no secret still shows.
    EXPECT_NE(text.find("ws_live_ab12cd34ef56"), std::string::npos) << text;
  }
  // A body without a confirmation code says so.
  EXPECT_NE(::testing::PrintToString(plannedMove()).find("confirmCode: none"), std::string::npos);
}

} // namespace migrationrecordstest
} // namespace vto
