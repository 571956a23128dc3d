/*
 * Checks the inbox setup records against JSON: complete and minimal answers must survive decoding
 * and encoding, and broken ones must fail at the key that is wrong. Constant JSON fixtures feed
 * most tests, which swap single keys through a helper instead of writing new documents. Later
 * tests cover values derived from decoded records, such as inbox totals, run progress, row locks
 * and authorize links. The last ones check the exact JSON of request bodies and what a patch shows
 * when printed.
 */
#include "api/JSONCoding.h"
#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "support/RecordChecks.h"

#include <QDebug>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sstream>

namespace vto {
namespace inboxsetuprecordstest {

using test::failureOf;
using test::with;

// Carries the optional keys that requiredProject leaves out, such as archivedAt, lastRun and
// user2. Keys are in sorted order, which is how QJsonObject writes them. The four domains matter
// to the inbox totals tested below, so adding one changes those numbers.
const QByteArray fullProject =
    R"({"admin":"it","archivedAt":"2026-02-01T00:00:00Z","archivedDomains":[{"archivedAt":)"
    R"("2026-01-05T00:00:00Z","domain":"old.test","reason":"Suspended by Google"}],"dailyLimit":30,)"
    R"("domains":["acme.test","acme-mail.test","acme.co","acmehq.test"],"firstName":"Ann",)"
    R"("hasNewPassword":true,"hasPassword":true,"hasPhoto":true,"hasRecovery":true,"id":"p1",)"
    R"("lastName":"Lee","lastRun":{"connected":8,"control":"run","createdAt":"2026-01-10T00:00:00Z",)"
    R"("failed":1,"id":"r1","running":3,"total":12},"minWaitMinutes":7,"mode":"new","name":"Acme",)"
    R"("number":4,"savedRecovery":"ops@acme.test","senderName":"Ann Lee","signature":"Ann",)"
    R"("tags":["q3"],"updatedAt":"2026-01-11T00:00:00Z","user2":"ann.lee","user3":"al","version":9})";
// Lists and flags stay present even when empty or false. archivedDomains in particular cannot be
// dropped, since decoding fails without it.
const QByteArray requiredProject =
    R"({"admin":"it","archivedDomains":[],"domains":[],"firstName":"Ann","hasNewPassword":false,)"
    R"("hasPassword":false,"hasPhoto":false,"hasRecovery":false,"id":"p2","lastName":"Lee",)"
    R"("mode":"existing","name":"B","number":5,"senderName":"","signature":"","tags":[],)"
    R"("updatedAt":"u","version":0})";

// Both arguments are spliced into the JSON unescaped, so they must be plain text. The row leaves
// out lockedUntil, mailboxId, message and step, and still decodes.
QByteArray row(const char *id, const char *state) {
  return QByteArray(R"({"address":"a@acme.test","domain":"acme.test","id":")") + id +
         R"(","role":"admin","state":")" + state + R"(","updatedAt":"u"})";
}

// Serves as the base for the run tests, which replace its rows, control or settings and leave the
// other keys valid.
const QByteArray fullRun =
    R"({"control":"paused","createdAt":"c","domains":[{"admin":"it","authorizeUrl":)"
    R"("https://admin.google.com/x","domain":"acme.test"}],"id":"r1","mode":"new","rows":[{)"
    R"("address":"it@acme.test","domain":"acme.test","id":"w1","lockedUntil":"2026-01-01T00:01:00Z",)"
    R"("mailboxId":"m1","message":"Locked by Google","role":"user2","state":"connecting","step":"2fa",)"
    R"("updatedAt":"u"}],"scopes":"gmail","settings":{"admin":"it","dailyLimit":30,"firstName":"Ann",)"
    R"("lastName":"Lee","minWaitMinutes":7,"senderName":"Ann","signature":"s","tags":["q3"],)"
    R"("user2":"ann","user3":"al"},"templateId":"p1"})";

// Mixes true and false because a false flag is not the same as an absent one: the minimal case
// below has an empty dns object.
const QByteArray fullChecks =
    R"({"dns":{"dkim":true,"dmarc":false,"mx":true,"spf":true,"verified":true},"domain":"acme.test",)"
    R"("inboxes":[{"address":"it@acme.test","connected":true,"imap":true,"photo":false,"role":"admin"}]})";

TEST(InboxSetupRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<SetupProject>(fullProject));
  EXPECT_TRUE(test::roundTrips<SetupProject>(requiredProject));
  EXPECT_TRUE(
      test::roundTrips<SetupProjectPage>("{\"archivedCount\":2,\"items\":[" + fullProject + "]}"));
  EXPECT_TRUE(test::roundTrips<SetupProjectPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<SetupRun>(fullRun));
  // The settings here hold admin alone, the one key whose absence is tested as an error further
  // down.
  EXPECT_TRUE(test::roundTrips<SetupRun>(
      R"({"control":"run","createdAt":"c","domains":[],"id":"r","mode":"existing","rows":[],)"
      R"("scopes":"","settings":{"admin":"it"}})"));
  EXPECT_TRUE(test::roundTrips<DomainChecks>(fullChecks));
  EXPECT_TRUE(test::roundTrips<DomainChecks>(R"({"dns":{},"domain":"d","inboxes":[]})"));
  // A null holder is a legal entry for a domain, so the key must be kept along with its null.
  EXPECT_TRUE(test::roundTrips<RegistrarLookup>(
      R"({"holders":{"acme.test":"Namecheap","free.test":null}})"));
}

// Most rows spoil one key of a valid document, so the reported path can only point at that key.
// Paths join members with dots and give list positions in brackets, as in rows[0].state.
TEST(InboxSetupRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  const auto project = [](const QByteArray &json) { return failureOf<SetupProject>(json); };
  const auto runOf = [](const QByteArray &json) { return failureOf<SetupRun>(json); };
  const auto checks = [](const QByteArray &json) { return failureOf<DomainChecks>(json); };
  // The first two rows separate a missing key from a null one; both fail at the same path. Modes
  // and row states are closed sets matched by case, so "New" and "Error" are refused. A number of
  // 4.5 is an error and is not rounded.
  const Case cases[] = {
      {"no archived domains", project(with(fullProject, "archivedDomains", {})), "archivedDomains"},
      {"null archived domains", project(with(fullProject, "archivedDomains", QJsonValue())),
       "archivedDomains"},
      {"mode in capitals", project(with(fullProject, "mode", "New")), "mode"},
      {"mode unknown", project(with(fullProject, "mode", "fresh")), "mode"},
      {"number as text", project(with(fullProject, "number", "4")), "number"},
      {"a half for a number", project(with(fullProject, "number", 4.5)), "number"},
      {"null name", project(with(fullProject, "name", QJsonValue())), "name"},
      {"user2 as a number", project(with(fullProject, "user2", 2)), "user2"},
      {"unknown control in the last run",
       project(with(fullProject, "lastRun",
                    QJsonObject{{"connected", 0},
                                {"control", "halted"},
                                {"createdAt", "c"},
                                {"failed", 0},
                                {"id", "r"},
                                {"running", 0},
                                {"total", 0}})),
       "lastRun.control"},
      {"row state in capitals",
       runOf(with(fullRun, "rows", QJsonArray{JSONCoding::parse(row("x", "Error"))->toObject()})),
       "rows[0].state"},
      {"settings without admin", runOf(with(fullRun, "settings", QJsonObject{})), "settings.admin"},
      {"inbox without connected",
       checks(R"({"dns":{},"domain":"d","inboxes":[{"address":"a","role":"admin"}]})"),
       "inboxes[0].connected"},
      {"a flag as a word", checks(R"({"dns":{"mx":"yes"},"domain":"d","inboxes":[]})"), "dns.mx"},
  };
  for (const Case &c : cases) {
    // The path is read through the optional on the next line, so a document that decoded without
    // failure must end the test here.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

TEST(SetupProject, CountsItsInboxesAndKnowsWhenArchived) {
  auto project = *JSONCoding::decode<SetupProject>(fullProject);
  // New inboxes count three per domain, so 4 domains give 12. Existing inboxes count one per
  // domain, which gives 4 once the mode changes. The total is worked out from the current fields
  // at each call, so editing the decoded project is enough.
  EXPECT_EQ(project.totalInboxes(), 12);
  project.mode = SetupMode::existing;
  EXPECT_EQ(project.totalInboxes(), 4);
  project.domains.clear();
  EXPECT_EQ(project.totalInboxes(), 0);

  EXPECT_TRUE(project.isArchived());
  // Being archived depends on archivedAt being present, not on its content: an empty string still
  // counts, while null is read as absent.
  EXPECT_TRUE(
      JSONCoding::decode<SetupProject>(with(requiredProject, "archivedAt", ""))->isArchived());
  EXPECT_FALSE(JSONCoding::decode<SetupProject>(with(requiredProject, "archivedAt", QJsonValue()))
                   ->isArchived());
  EXPECT_FALSE(JSONCoding::decode<SetupProject>(with(requiredProject, "user2", QJsonValue()))
                   ->user2.has_value());
}

TEST(SetupEnums, ReadTheirRawValues) {
  // The order matters beyond this list, as the error message checked below names the allowed
  // values in the same order.
  EXPECT_EQ(SetupMode::allCases(), (QList<SetupMode>{SetupMode::existing, SetupMode::newInboxes}));
  EXPECT_EQ(SetupMode(SetupMode::newInboxes).rawValue(), QStringLiteral("new"));
  EXPECT_EQ(SetupMode(SetupMode::newInboxes).label(), QStringLiteral("New inboxes"));
  EXPECT_EQ(SetupMode(SetupMode::existing).label(), QStringLiteral("Existing inboxes"));
  EXPECT_EQ(SetupMode::fromRawValue(u"New"), std::nullopt);
  const auto mode = JSONCoding::decode<SetupMode>(R"("fresh")");
  ASSERT_FALSE(mode.has_value());
  EXPECT_EQ(mode.error().message,
            QStringLiteral(R"(expected one of "existing", "new", found "fresh")"));

  // Unlike the mode, the role is open: an unknown string, or a known one in other case, decodes as
  // other instead of failing. A value that is not a string, such as 3, is still an error.
  const std::pair<const char *, InboxRole> roles[] = {{R"("admin")", InboxRole::admin},
                                                      {R"("user3")", InboxRole::user3},
                                                      {R"("Admin")", InboxRole::other},
                                                      {R"("owner")", InboxRole::other}};
  for (const auto &[json, role] : roles)
    EXPECT_EQ(JSONCoding::decode<InboxRole>(json), role) << json;
  EXPECT_FALSE(JSONCoding::decode<InboxRole>("3").has_value());
  EXPECT_EQ(InboxRole(InboxRole::user2).label(), QStringLiteral("Inbox 2"));
  EXPECT_EQ(InboxRole(InboxRole::other).label(), QStringLiteral("Inbox"));
}

// Connected and exists both count as connected, and error counts as failed. Stopped is final but
// counts as neither, so the three counts can add up to less than the total: the mixed case has 5
// rows and gives 2, 1 and 1. A run is live while some row is not final, whatever its control says,
// so a terminated run with a waiting row is still live.
TEST(SetupRun, DerivesItsStateFromItsRows) {
  struct Case {
    const char *label;
    QList<const char *> states;
    const char *control;
    bool live;
    qint64 connected;
    qint64 failed;
    qint64 running;
  };
  const Case cases[] = {
      {"no rows", {}, "run", false, 0, 0, 0},
      {"all final", {"connected", "exists", "error", "stopped"}, "run", false, 2, 1, 0},
      {"paused with one waiting", {"connected", "waiting"}, "paused", true, 1, 0, 1},
      {"terminated with one waiting", {"waiting"}, "terminated", true, 0, 0, 1},
      {"mixed", {"connected", "exists", "error", "stopped", "creating"}, "run", true, 2, 1, 1},
  };
  for (const Case &c : cases) {
    QJsonArray rows;
    int n = 0;
    // The counter gives each row its own id, starting at "0".
    for (const char *state : c.states)
      rows.append(JSONCoding::parse(row(QByteArray::number(n++).constData(), state))->toObject());
    const auto run = JSONCoding::decode<SetupRun>(
        with(with(fullRun, "rows", rows), "control", QString::fromLatin1(c.control)));
    ASSERT_TRUE(run.has_value()) << c.label;
    EXPECT_EQ(run->isLive(), c.live) << c.label;
    EXPECT_EQ(run->connectedCount(), c.connected) << c.label;
    EXPECT_EQ(run->failedCount(), c.failed) << c.label;
    // The summary is built from the run, with the total taken from the number of rows and the
    // control copied over.
    const SetupLastRun last = SetupLastRun::of(*run);
    EXPECT_EQ(last.total, c.states.size()) << c.label;
    EXPECT_EQ(last.connected, c.connected) << c.label;
    EXPECT_EQ(last.failed, c.failed) << c.label;
    EXPECT_EQ(last.running, c.running) << c.label;
    EXPECT_EQ(last.control.rawValue(), QString::fromLatin1(c.control));
  }
  // Waiting is neither done nor moving, yet the table above counts a waiting row as running. Code
  // that needs active work should not treat the two as the same.
  EXPECT_FALSE(RowState(RowState::waiting).isDone());
  EXPECT_FALSE(RowState(RowState::waiting).isMoving());
  EXPECT_TRUE(RowState(RowState::authorize).isMoving());
  EXPECT_TRUE(RowState(RowState::settings).isMoving());
  EXPECT_FALSE(RowState(RowState::stopped).isMoving());
}

TEST(SetupRow, IsLockedOnlyUntilItsTime) {
  // The time is passed in, so the result does not depend on the clock. It is in UTC to match the Z
  // suffix of the samples.
  const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  // The lock ends at its exact time: a value equal to now is already unlocked, and one minute
  // later is locked. A missing or unreadable time means not locked.
  const std::pair<std::optional<QString>, bool> cases[] = {
      {std::nullopt, false},
      {QStringLiteral("2025-12-31T23:59:00Z"), false},
      {QStringLiteral("2026-01-01T00:00:00Z"), false},
      {QStringLiteral("soon"), false},
      {QStringLiteral("2026-01-01T00:01:00Z"), true},
  };
  for (const auto &[until, locked] : cases) {
    SetupRow row;
    row.lockedUntil = until;
    EXPECT_EQ(row.isLocked(now), locked) << qPrintable(until.value_or("none"));
  }
}

TEST(SetupRunDomain, OpensOnlyAnHttpsAuthorizeAddress) {
  const std::pair<const char *, bool> cases[] = {
      {"https://admin.google.com/ac/owl", true},
      {"http://admin.google.com/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https:///nohost", false},
      {"", false},
  };
  for (const auto &[address, opens] : cases) {
    SetupRunDomain domain;
    domain.authorizeUrl = QString::fromUtf8(address);
    EXPECT_EQ(domain.authorizeLink().has_value(), opens) << address;
  }
  EXPECT_FALSE(SetupRunDomain().authorizeLink());
}

TEST(SetupBodies, WriteExactlyTheirKeys) {
  // Patch fields have three states: untouched ones are left out, nullptr writes null, and a value
  // writes itself. Leaving a key out and sending null are therefore different requests.
  SetupProjectPatch patch;
  EXPECT_EQ(*JSONCoding::encode(patch), "{}");
  patch.user2 = nullptr;
  EXPECT_EQ(*JSONCoding::encode(patch), R"({"user2":null})");
  // Starts again from an untouched patch, so the null set above does not carry over.
  patch = {};
  patch.user2 = QStringLiteral("ann");
  // Zero and a null QString are values that were set, so they are written as 0 and "" and not
  // dropped or turned into null.
  patch.dailyLimit = qint64(0);
  patch.name = QString();
  EXPECT_EQ(*JSONCoding::encode(patch), R"({"dailyLimit":0,"name":"","user2":"ann"})");

  NewSetupRunBody run;
  run.mode = SetupMode::newInboxes;
  run.domains = {QStringLiteral("acme.test")};
  run.admin = QStringLiteral("it");
  // Unlike a patch, this body writes null for an unset dailyLimit, minWaitMinutes and templateId.
  // An unset user2 is left out altogether and appears only once it has a value.
  EXPECT_EQ(*JSONCoding::encode(run),
            R"({"admin":"it","dailyLimit":null,"domains":["acme.test"],"minWaitMinutes":null,)"
            R"("mode":"new","senderName":"","signature":"","tags":[],"templateId":null})");
  run.user2 = QStringLiteral("ann");
  run.templateId = QStringLiteral("p1");
  EXPECT_TRUE(run.toJson().contains(QLatin1String("user2")));
  EXPECT_EQ(run.toJson().value(QLatin1String("templateId")), QStringLiteral("p1"));

  EXPECT_EQ(*JSONCoding::encode(NewSetupProjectBody{QStringLiteral("A"), SetupMode::existing}),
            R"({"mode":"existing","name":"A"})");
  EXPECT_EQ(
      *JSONCoding::encode(SetupPhotoBody{QStringLiteral("image/png"), QStringLiteral("iVB=")}),
      R"({"data":"iVB=","type":"image/png"})");
  EXPECT_EQ(*JSONCoding::encode(SetupDomainBody{QStringLiteral("a.test")}),
            R"({"domain":"a.test"})");
  // The outer braces build the body and the inner ones its list of domains.
  EXPECT_EQ(*JSONCoding::encode(SetupDomainsBody{{QStringLiteral("a.test")}}),
            R"({"domains":["a.test"]})");
}

// The password, new password and recovery address must not appear in printed text, while ordinary
// fields stay readable. The two passwords share a prefix, so one search covers both.
TEST(SetupProjectPatch, NeverShowsItsSecrets) {
  SetupProjectPatch patch;
  patch.password = QStringLiteral("hunter2-first");
  patch.newPassword = QStringLiteral("hunter2-second");
  patch.recoveryEmail = QStringLiteral("ops-secret@acme.test");
  patch.user3 = nullptr;
  patch.name = QStringLiteral("Acme");
  QString logged;
  QDebug(&logged) << patch;
  std::ostringstream printed;
  printed << patch;
  // GoogleTest prints values this way when an expectation fails, so it is a third output path
  // beside QDebug and the stream operator.
  const std::string gtest = ::testing::PrintToString(patch);
  for (const QString &text :
       {logged, QString::fromStdString(printed.str()), QString::fromStdString(gtest)}) {
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("ops-secret"))) << qPrintable(text);
    // The marker shows that a hidden field was set without showing its value, and a field set to
    // nullptr still prints as null.
    EXPECT_TRUE(text.contains(QStringLiteral("[redacted]"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Acme"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("user3: null"))) << qPrintable(text);
  }
}

} // namespace inboxsetuprecordstest
} // namespace vto
