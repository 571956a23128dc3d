/*
 * Checks how mailbox, page, history, tracking-domain, connection and Google Workspace records are
 * read from JSON and written back. Many tests take a sample answer, drop or replace one key
 * through `with`, decode the result and compare the path at which decoding failed. Records meant
 * for sending, such as patches and connection bodies, are encoded and compared with exact JSON
 * text. The samples are shared across tests, so changing a value in one can upset sums, hashes and
 * strictness checks much further down.
 */
#include "api/JSONCoding.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxConnectionIn.h"
#include "models/mailboxes/MailboxPage.h"
#include "support/RecordChecks.h"

#include <QDebug>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace mailboxrecordstest {

using test::failureOf;
using test::with;

// A mailbox with its optional parts filled in. Keys stand in the order QJsonObject writes them,
// capitals before small letters, which is why sendReady comes before sendingGapMinutes. Tests
// below rely on single values, such as status "active" and rampup.warmupToday 8.
const QByteArray fullMailbox =
    R"({"address":"ann@acme.test","archivedAt":"2026-02-01T00:00:00Z","campaign":{"sentToday":12},)"
    R"("connection":{"host":"smtp.acme.test","kind":"smtp_imap","lastError":"Auth failed",)"
    R"("lastVerifiedAt":"2026-01-05T10:00:00Z","status":"ok"},"createdAt":"2025-12-01T00:00:00Z",)"
    R"("dailyCap":40,"displayName":"Ann","health":"healthy","id":"m1","number":7,)"
    R"("pausedReason":"Too many bounces","provider":"google","ramp":{"level":9,"next":11,)"
    R"("startPerDay":5,"stepPerDay":2},"rampup":{"campaignCapToday":0,"dayIndex":4,)"
    R"("stageDay":4,"stageDays":7,"stageKey":"warmup","stageName":"Warm-up only",)"
    R"("state":"ramping","warmupToday":8},"role":"sender","sendLimit":30,"sendReady":{)"
    R"("minWarmDays":14,"mode":"auto","ready":true,"reason":"warming","warmDays":10},)"
    R"("sendingGapMinutes":9,"signature":"Ann","signatureHtml":"<b>Ann</b>","status":"active",)"
    R"("tags":["q3","eu"],"trackingDomain":"t.acme.test",)"
    R"("trackingDomainVerifiedAt":"2026-01-04T00:00:00Z","version":3,"warmup":{"inboxPct7d":87.5,)"
    R"("placed7d":10,"plannedToday":8,"rampDay":3,"receivedToday":4,"replies7d":2,"sentToday":5,)"
    R"("spam7d":1}})";

// The least a mailbox may hold and still decode. Zero and the empty string count as present:
// dailyCap 0 and displayName "" satisfy their keys. createdAt is just "c", so this sample decodes
// only as long as the time is not checked for its form.
const QByteArray requiredMailbox =
    R"({"address":"b@acme.test","createdAt":"c","dailyCap":0,"displayName":"","id":"m2",)"
    R"("provider":"smtp_imap","role":"pool","status":"paused","warmup":{"placed7d":0,)"
    R"("receivedToday":0,"replies7d":0,"sentToday":0,"spam7d":0}})";

// Joins ready-made mailbox texts into a page. `rest` is pasted in raw after the closing bracket of
// the items, so a non-empty one must begin with its own comma: items A and B with rest `,"x":1`
// give {"items":[A,B],"x":1}.
QByteArray pageOf(const QList<QByteArray> &mailboxes, const QByteArray &rest = {}) {
  QByteArray json = R"({"items":[)";
  for (qsizetype i = 0; i < mailboxes.size(); ++i)
    json += (i ? "," : "") + mailboxes.at(i);
  return json + "]" + rest + "}";
}

// One day of history. sent 5 and repliesSent 2 are the two numbers behind the warm-up sum of 7
// expected further down, so change them together with that test.
const QByteArray fullDay =
    R"({"campaignSent":3,"day":"2026-01-05","failed":1,"inbox":8,"inboxPct":80,"placed":10,)"
    R"("planned":12,"received":6,"replies":2,"repliesSent":2,"rescued":1,"sent":5,"spam":2})";

TEST(MailboxRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<Mailbox>(fullMailbox));
  EXPECT_TRUE(test::roundTrips<Mailbox>(requiredMailbox));
  // Full and minimal mailboxes share one page here, so optional parts must be kept for the first
  // item and stay out of the second.
  EXPECT_TRUE(test::roundTrips<MailboxPage>(
      pageOf({fullMailbox, requiredMailbox},
             R"(,"archivedCount":4,"counts":{"active":1,"paused":1},"nextCursor":"c2",)"
             R"("tags":[{"n":2,"tag":"q3"}])")));
  // A bare list of items is a whole page; writing it back must not add counts, tags or a cursor.
  EXPECT_TRUE(test::roundTrips<MailboxPage>(R"({"items":[]})"));
  EXPECT_TRUE(
      test::roundTrips<MailboxHistory>(R"({"days":[)" + fullDay + R"(],"timeZone":"UTC"})"));
  // Passing {} to `with` removes the key, while a QJsonValue() sets it to null. Here the day loses
  // its inboxPct and must come back without it.
  EXPECT_TRUE(test::roundTrips<MailboxHistory>(R"({"days":[)" + with(fullDay, "inboxPct", {}) +
                                               R"(],"timeZone":"Europe/Paris"})"));
  EXPECT_TRUE(test::roundTrips<TrackingDomainCheck>(
      R"({"check":{"expected":"track.vantoro.test","found":"x.test","message":"Wrong target",)"
      R"("ok":false},"mailbox":)" +
      fullMailbox + "}"));
  // A check that succeeded may leave out both found and message; expected and ok stay.
  EXPECT_TRUE(test::roundTrips<TrackingDomainCheck>(
      R"({"check":{"expected":"track.vantoro.test","ok":true},"mailbox":)" + requiredMailbox +
      "}"));
}

TEST(MailboxRecords, PartsThatMayBeMissingDecodeAbsent) {
  for (const char *key : {"connection", "ramp", "sendReady", "campaign", "rampup", "tags",
                          "pausedReason", "archivedAt", "version", "number"}) {
    // The outer optional tells the two cases apart: an empty one removes the key, and one that
    // holds a QJsonValue() writes an explicit null. Both must decode to the same absence.
    for (const std::optional<QJsonValue> &value :
         {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())}) {
      const QByteArray json = with(fullMailbox, key, value);
      const auto mailbox = JSONCoding::decode<Mailbox>(json);
      ASSERT_TRUE(mailbox) << key;
      // Nothing absent is ever written, not even as null.
      EXPECT_FALSE(mailbox->toJson().contains(QLatin1String(key))) << key;
    }
  }
  // An empty list is not an absent one: "tags":[] has to decode to an optional that holds an empty
  // list, or a mailbox whose tags were cleared would look like one that came without them.
  const auto tagless = JSONCoding::decode<Mailbox>(with(fullMailbox, "tags", QJsonArray()));
  ASSERT_TRUE(tagless && tagless->tags.has_value());
  EXPECT_TRUE(tagless->tags->isEmpty());
}

// The largest qint64, 9223372036854775807, has no exact double, so the count matches only if it
// stays an integer all the way from JSON to the field. The percentage goes the other way: a whole
// 87 in the JSON must be accepted for a field that holds fractions.
TEST(MailboxRecords, ReadsNumbersAsTheyAreMeant) {
  const auto mailbox = JSONCoding::decode<Mailbox>(
      with(fullMailbox, "warmup",
           QJsonObject{{"placed7d", 1},
                       {"receivedToday", 0},
                       {"replies7d", 0},
                       {"sentToday", std::numeric_limits<qint64>::max()},
                       {"spam7d", 0},
                       {"inboxPct7d", 87}}));
  ASSERT_TRUE(mailbox);
  EXPECT_EQ(mailbox->warmup.inboxPct7d, 87.0);
  EXPECT_EQ(mailbox->warmup.sentToday, std::numeric_limits<qint64>::max());
}

TEST(MailboxRecords, IgnoresKeysItDoesNotKnowAndLeavesThemOut) {
  const auto mailbox = JSONCoding::decode<Mailbox>(with(requiredMailbox, "colour", "teal"));
  ASSERT_TRUE(mailbox);
  EXPECT_FALSE(mailbox->toJson().contains(QLatin1String("colour")));
  // The extra key leaves no trace in equality either: the mailbox decoded with it equals the one
  // decoded without it.
  EXPECT_EQ(*mailbox, *JSONCoding::decode<Mailbox>(requiredMailbox));
}

// Each row decodes its broken input while the table is being built and keeps the resulting error;
// the loop afterwards just compares paths. A path joins keys with dots and gives list positions in
// brackets counted from zero, so the error names the innermost key that failed.
TEST(MailboxRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    // Empty when the input decoded after all, which the loop reports as a failure of that row.
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  // These four shorthands fix the type to decode, so a row reads as input and expected path. A
  // fragment of one record must go through its own shorthand, as the path starts at that record.
  const auto mailbox = [](const QByteArray &json) { return failureOf<Mailbox>(json); };
  const auto page = [](const QByteArray &json) { return failureOf<MailboxPage>(json); };
  const auto history = [](const QByteArray &json) { return failureOf<MailboxHistory>(json); };
  const auto check = [](const QByteArray &json) { return failureOf<TrackingDomainCheck>(json); };
  // Some rows traced: tags ["q3",4] fails at the second entry, hence "tags[1]"; a page whose
  // second mailbox has dailyCap 40.5 fails at "items[1].dailyCap" and does not skip that mailbox;
  // 1e30 is whole but lies far above the qint64 limit of about 9.2e18, so it is refused and not
  // clamped. Null for a required key fails just as a missing key does.
  const Case cases[] = {
      {"no warmup", mailbox(with(fullMailbox, "warmup", {})), "warmup"},
      {"null warmup", mailbox(with(fullMailbox, "warmup", QJsonValue())), "warmup"},
      {"no id", mailbox(with(fullMailbox, "id", {})), "id"},
      {"null address", mailbox(with(fullMailbox, "address", QJsonValue())), "address"},
      {"a half day cap", mailbox(with(fullMailbox, "dailyCap", 40.5)), "dailyCap"},
      {"a day cap as text", mailbox(with(fullMailbox, "dailyCap", "40")), "dailyCap"},
      {"a number beyond 64 bits", mailbox(with(fullMailbox, "number", 1e30)), "number"},
      {"a status as a number", mailbox(with(fullMailbox, "status", 3)), "status"},
      {"tags as text", mailbox(with(fullMailbox, "tags", "q3")), "tags"},
      {"a tag as a number", mailbox(with(fullMailbox, "tags", QJsonArray{"q3", 4})), "tags[1]"},
      {"a connection without kind",
       mailbox(with(fullMailbox, "connection", QJsonObject{{"status", "ok"}})), "connection.kind"},
      {"a percentage as text", mailbox(with(fullMailbox, "warmup.inboxPct7d", "87")),
       "warmup.inboxPct7d"},
      {"a half of a count", mailbox(with(fullMailbox, "warmup.spam7d", 0.5)), "warmup.spam7d"},
      {"readiness as a word",
       mailbox(
           with(fullMailbox, "sendReady",
                QJsonObject{{"minWarmDays", 1}, {"mode", "a"}, {"ready", "yes"}, {"warmDays", 1}})),
       "sendReady.ready"},
      {"today's roadmap without its cap",
       mailbox(with(fullMailbox, "rampup", QJsonObject{{"state", "live"}})),
       "rampup.campaignCapToday"},
      {"one bad mailbox fails its page",
       page(pageOf({requiredMailbox, with(requiredMailbox, "dailyCap", 40.5)})),
       "items[1].dailyCap"},
      {"a page without items", page(R"({"nextCursor":"c"})"), "items"},
      {"a page with null items", page(R"({"items":null})"), "items"},
      {"a half of a count in counts", page(R"({"counts":{"active":1.5},"items":[]})"),
       "counts.active"},
      {"a tag count without n", page(R"({"items":[],"tags":[{"tag":"q3"}]})"), "tags[0].n"},
      {"a cursor as a number", page(R"({"items":[],"nextCursor":2})"), "nextCursor"},
      {"a day without campaign sends",
       history(R"({"days":[)" + with(fullDay, "campaignSent", {}) + R"(],"timeZone":"UTC"})"),
       "days[0].campaignSent"},
      {"a history without its zone", history(R"({"days":[]})"), "timeZone"},
      {"a check without expected",
       check(R"({"check":{"ok":true},"mailbox":)" + requiredMailbox + "}"), "check.expected"},
      {"a check of a bad mailbox",
       check(R"({"check":{"expected":"e","ok":true},"mailbox":)" +
             with(requiredMailbox, "warmup", {}) + "}"),
       "mailbox.warmup"},
  };
  for (const Case &c : cases) {
    // The assertion must come before the path is read, since an empty optional has no error to
    // look into. It also ends the test at the first row that decoded.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

// The second input spells the optional parts as null, and the output must be the same as for the
// first, which does not mention them.
TEST(MailboxRecords, PageWithoutItsOptionalPartsWritesOnlyItems) {
  for (const char *json :
       {R"({"items":[]})", R"({"items":[],"nextCursor":null,"counts":null,"tags":null})"}) {
    const auto page = JSONCoding::decode<MailboxPage>(json);
    ASSERT_TRUE(page) << json;
    // The optionals are tested for presence and not for value, so an archivedCount of 0 would
    // count as present and fail here.
    EXPECT_FALSE(page->nextCursor || page->counts || page->archivedCount || page->tags) << json;
    EXPECT_EQ(page->toJson().keys(), QStringList{"items"}) << json;
  }
}

TEST(MailboxStatus, TestsOfTheActionsReadTheStatusAlone) {
  struct Case {
    const char *status;
    bool canPause, canResume, canVerify;
  };
  // Resuming is offered for "paused" alone, verifying for "active" and "failed". Pausing is
  // allowed for each status here except "paused" and "disabled", so the unknown "archived" can be
  // paused. "Paused" with a capital behaves like an unknown word, because the comparison respects
  // case.
  const Case cases[] = {
      {"new", true, false, false},      {"verifying", true, false, false},
      {"active", true, false, true},    {"paused", false, true, false},
      {"failed", true, false, true},    {"disabled", false, false, false},
      {"archived", true, false, false}, {"Paused", true, false, false},
  };
  for (const Case &c : cases) {
    // Each row starts from a fresh copy of the full sample, whose connection is "ok" and whose
    // archivedAt is set. With just the status changed, a row can pass only if those other fields
    // do not sway the answer.
    auto mailbox = *JSONCoding::decode<Mailbox>(fullMailbox);
    mailbox.status = MailboxStatus(QString::fromLatin1(c.status));
    EXPECT_EQ(mailbox.canPause(), c.canPause) << c.status;
    EXPECT_EQ(mailbox.canResume(), c.canResume) << c.status;
    EXPECT_EQ(mailbox.canVerify(), c.canVerify) << c.status;
  }
}

// A status the client has no constant for is kept as the word that came, so it can be shown and
// written back unchanged.
TEST(MailboxStatus, UnknownValuesSurviveAndReadAsTitles) {
  const auto mailbox = JSONCoding::decode<Mailbox>(with(requiredMailbox, "status", "archived"));
  ASSERT_TRUE(mailbox);
  // The title is made for display, with a capital first letter, while the description stays the
  // raw word.
  EXPECT_EQ(mailbox->status.title(), QStringLiteral("Archived"));
  EXPECT_EQ(mailbox->status.description(), QStringLiteral("archived"));
  EXPECT_EQ(mailbox->toJson().value("status"), QJsonValue("archived"));
  // An unknown status must not fall back to one of the named ones, or code that compares with a
  // constant would take the wrong branch.
  for (const MailboxStatus &known :
       {MailboxStatus::new_, MailboxStatus::verifying, MailboxStatus::active, MailboxStatus::paused,
        MailboxStatus::failed, MailboxStatus::disabled})
    EXPECT_NE(mailbox->status, known);
  // The trailing underscore belongs to the C++ name alone, since `new` is a keyword; the value on
  // the wire is "new".
  EXPECT_EQ(MailboxStatus::new_.rawValue, QStringLiteral("new"));
  // Underscores become spaces and only the first word gets a capital: "not_ready" reads "Not
  // ready", not "Not Ready".
  EXPECT_EQ(MailboxStatus(QStringLiteral("not_ready")).title(), QStringLiteral("Not ready"));
}

TEST(MailboxRecords, CopiesAreIndependentAndCompareEveryField) {
  const Mailbox original = *JSONCoding::decode<Mailbox>(fullMailbox);
  Mailbox copy = original;
  // Writing to the copy must not reach back into the original, which the next checks confirm by
  // its status still being active.
  copy.status = MailboxStatus::paused;
  copy.pausedReason = QStringLiteral("Paused by you");
  EXPECT_EQ(original.status, MailboxStatus::active);
  EXPECT_NE(copy, original);
  Mailbox nested = original;
  // The sample holds 8 here, so 9 changes a single number inside an optional nested record. Both
  // equality and the hash have to look that deep.
  nested.rampup->warmupToday = 9;
  EXPECT_NE(nested, original);
  // Unequal values may share a hash in general; this pair is expected to differ because the nested
  // number feeds into it.
  EXPECT_NE(qHash(nested), qHash(original));
}

// warmup() adds sent and repliesSent and stops at the qint64 limits where a plain sum would
// overflow, which is undefined for signed numbers in C++.
TEST(MailboxHistory, DayIsItsKeyAndWarmupCountsReplies) {
  auto day = *JSONCoding::decode<MailboxHistory::Day>(fullDay);
  EXPECT_EQ(day.id(), QStringLiteral("2026-01-05"));
  // 5 sent plus 2 repliesSent. The day's replies is 2 as well, so this line alone cannot tell
  // which of them is added; the lower limit below can.
  EXPECT_EQ(day.warmup(), 7);
  EXPECT_EQ(day.inboxPct, 80.0);
  day.sent = std::numeric_limits<qint64>::max();
  // The maximum plus 2 replies stays at the maximum.
  EXPECT_EQ(day.warmup(), std::numeric_limits<qint64>::max());
  day.sent = std::numeric_limits<qint64>::min();
  // With sent at the minimum, adding -1 has to stop at the minimum. Adding the day's replies of 2
  // would give a larger number, so this also proves that repliesSent is the one counted.
  day.repliesSent = -1;
  EXPECT_EQ(day.warmup(), std::numeric_limits<qint64>::min());
  EXPECT_FALSE(JSONCoding::decode<MailboxHistory::Day>(with(fullDay, "inboxPct", QJsonValue()))
                   ->inboxPct.has_value());
}

// A patch tells "leave as it is" from "set to empty": an unset field is not written at all, while
// an empty name or list is written as such. The tracking domain has a third state, null, which is
// asked for by its own flag.
TEST(MailboxPatch, WritesExactlyItsPresentFields) {
  struct Case {
    const char *label;
    MailboxPatch patch;
    QByteArray json;
    bool empty;
  };
  MailboxPatch cleared;
  cleared.clearTrackingDomain = true;
  // With both a domain and the flag set, the flag wins and null is written.
  MailboxPatch clearedOverDomain;
  clearedOverDomain.trackingDomain = QStringLiteral("t.acme.test");
  clearedOverDomain.clearTrackingDomain = true;
  MailboxPatch domain;
  domain.trackingDomain = QStringLiteral("t.acme.test");
  MailboxPatch emptyName;
  // QString() is a null string, yet the optional around it now holds a value, so the key is
  // written as "" and the patch is not empty.
  emptyName.displayName = QString();
  MailboxPatch emptyTags;
  emptyTags.tags = QList<QString>();
  // Filled by position, so the order of the fields in MailboxPatch matters: 50, 30 and 7 must land
  // in dailyCap, sendLimit and sendingGapMinutes. A field inserted between them would shift the
  // values after it. The closing false is clearTrackingDomain.
  MailboxPatch full{
      QStringLiteral("Ann"),         50,   30, 7, QStringLiteral("Ann"), QList<QString>{"q3"},
      QStringLiteral("t.acme.test"), false};
  // The last column is what isEmpty() must say. Clearing alone already counts as a change, though
  // no optional field holds a value.
  const Case cases[] = {
      {"nothing", MailboxPatch{}, "{}", true},
      {"clearing only", cleared, R"({"trackingDomain":null})", false},
      {"clearing over a domain", clearedOverDomain, R"({"trackingDomain":null})", false},
      {"a domain", domain, R"({"trackingDomain":"t.acme.test"})", false},
      {"an empty name", emptyName, R"({"displayName":""})", false},
      {"empty tags", emptyTags, R"({"tags":[]})", false},
      {"everything", full,
       R"({"dailyCap":50,"displayName":"Ann","sendLimit":30,"sendingGapMinutes":7,)"
       R"("signature":"Ann","tags":["q3"],"trackingDomain":"t.acme.test"})",
       false},
  };
  for (const Case &c : cases) {
    // Compared as bytes, so the expected text needs its keys sorted and no spaces.
    EXPECT_EQ(*JSONCoding::encode(c.patch), c.json) << c.label;
    EXPECT_EQ(c.patch.isEmpty(), c.empty) << c.label;
  }
  EXPECT_NE(cleared, MailboxPatch{});
  EXPECT_NE(qHash(cleared), qHash(MailboxPatch{}));
  // These two produce the same JSON but are not equal: comparison looks at the fields, not at what
  // would be sent.
  EXPECT_NE(clearedOverDomain, cleared);
}

MailboxConnectionIn::Server server(const char *host, qint64 port, bool secure) {
  return {QString::fromLatin1(host), port, secure};
}

// The optional IMAP sign-in is left out both when it is not given and when it is an empty string.
// The main username and password are treated otherwise: empty ones are still written as "".
TEST(MailboxConnectionIn, EachCaseWritesItsOwnKeysOnly) {
  struct Case {
    const char *label;
    MailboxConnectionIn connection;
    QByteArray json;
  };
  const auto smtp = server("smtp.acme.test", 465, true);
  const auto imap = server("imap.acme.test", 143, false);
  // The two smtp rows without an IMAP sign-in mirror each other. One gives an empty name and no
  // password, the other no name and an empty password, so both ways of saying "none" are tried for
  // each key.
  const Case cases[] = {
      {"delegation", MailboxConnectionIn::googleDwd(), R"({"kind":"google_dwd"})"},
      {"smtp with an empty imap name and no imap password",
       MailboxConnectionIn::smtpImap("ann", "S3cret", smtp, imap, QString(), std::nullopt),
       R"({"imap":{"host":"imap.acme.test","port":143,"secure":false},"kind":"smtp_imap",)"
       R"("password":"S3cret","smtp":{"host":"smtp.acme.test","port":465,"secure":true},)"
       R"("username":"ann"})"},
      {"smtp with an empty name and password",
       MailboxConnectionIn::smtpImap("", "", smtp, imap, std::nullopt, QString()),
       R"({"imap":{"host":"imap.acme.test","port":143,"secure":false},"kind":"smtp_imap",)"
       R"("password":"","smtp":{"host":"smtp.acme.test","port":465,"secure":true},)"
       R"("username":""})"},
      {"smtp with its own imap sign-in",
       MailboxConnectionIn::smtpImap("ann", "S3cret", smtp, imap, QStringLiteral("ann.imap"),
                                     QStringLiteral("Imap-Secret")),
       R"({"imap":{"host":"imap.acme.test","port":143,"secure":false},)"
       R"("imapPassword":"Imap-Secret","imapUsername":"ann.imap","kind":"smtp_imap",)"
       R"("password":"S3cret","smtp":{"host":"smtp.acme.test","port":465,"secure":true},)"
       R"("username":"ann"})"},
      {"an app registration", MailboxConnectionIn::msGraphApp("t1", "c1", "App-Secret"),
       R"({"clientId":"c1","clientSecret":"App-Secret","kind":"ms_graph_app","tenantId":"t1"})"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(*JSONCoding::encode(c.connection), c.json) << c.label;

  // A default-built connection is the delegation kind, so a body whose connection was never set
  // would be sent as google_dwd.
  EXPECT_EQ(MailboxConnectionIn{}, MailboxConnectionIn::googleDwd());
  // The secrets differ only in the case of one letter, so equality has to include the secret and
  // compare it exactly.
  EXPECT_NE(MailboxConnectionIn::msGraphApp("t", "c", "s"),
            MailboxConnectionIn::msGraphApp("t", "c", "S"));
  EXPECT_NE(qHash(MailboxConnectionIn::msGraphApp("t", "c", "s")),
            qHash(MailboxConnectionIn::googleDwd()));
}

TEST(MailboxConnectionIn, BodiesWrapTheConnection) {
  // Caps, gap, signature and tags stay unset and must be missing from the JSON, not sent as zeros
  // or empty values.
  NewMailboxBody minimal;
  minimal.address = QStringLiteral("ann@acme.test");
  minimal.displayName = QStringLiteral("Ann");
  minimal.connection = MailboxConnectionIn::googleDwd();
  EXPECT_EQ(
      *JSONCoding::encode(minimal),
      R"({"address":"ann@acme.test","connection":{"kind":"google_dwd"},"displayName":"Ann"})");

  // Filled by position: 40, 30 and 5 are dailyCap, sendLimit and sendingGapMinutes, and the
  // connection comes last. Reordering the struct would move values without a compile error
  // wherever the types agree.
  NewMailboxBody full{QStringLiteral("ann@acme.test"),
                      QStringLiteral("Ann"),
                      40,
                      30,
                      5,
                      QStringLiteral("Ann"),
                      QList<QString>{"q3"},
                      MailboxConnectionIn::msGraphApp("t", "c", "s")};
  EXPECT_EQ(*JSONCoding::encode(full),
            R"({"address":"ann@acme.test","connection":{"clientId":"c","clientSecret":"s",)"
            R"("kind":"ms_graph_app","tenantId":"t"},"dailyCap":40,"displayName":"Ann",)"
            R"("sendLimit":30,"sendingGapMinutes":5,"signature":"Ann","tags":["q3"]})");

  EXPECT_EQ(*JSONCoding::encode(ConnectionBody{MailboxConnectionIn::googleDwd()}),
            R"({"connection":{"kind":"google_dwd"}})");
  EXPECT_EQ(*JSONCoding::encode(AddressBody{QStringLiteral("it@acme.test")}),
            R"({"address":"it@acme.test"})");
  // An empty list of addresses is still written, as the key is a required part of this body.
  EXPECT_EQ(*JSONCoding::encode(AddressesBody{}), R"({"addresses":[]})");
  // The addresses keep the order they were given in; b stays before a.
  EXPECT_EQ(*JSONCoding::encode(AddressesBody{{"b@acme.test", "a@acme.test"}}),
            R"({"addresses":["b@acme.test","a@acme.test"]})");
}

// Covers both ways a record becomes text: the QDebug stream used for logging, and PrintToString,
// which googletest uses to print values when an expectation fails. The three secrets are different
// strings, so a failure shows which one came through.
TEST(MailboxConnectionIn, TextFormsNeverShowTheSecrets) {
  const auto smtp =
      MailboxConnectionIn::smtpImap("ann", "Smtp-Secret-1", server("smtp.acme.test", 465, true),
                                    server("imap.acme.test", 993, true), QStringLiteral("ann.imap"),
                                    QStringLiteral("Imap-Secret-2"));
  const auto app = MailboxConnectionIn::msGraphApp("tenant-1", "client-1", "App-Secret-3");
  NewMailboxBody body;
  body.address = QStringLiteral("ann@acme.test");
  body.connection = smtp;

  QList<std::string> texts;
  for (const MailboxConnectionIn &connection : {smtp, app}) {
    QString logged;
    // The temporary QDebug is destroyed at the end of the statement, which completes the text in
    // `logged` before it is read on the next line.
    QDebug(&logged) << connection;
    texts << logged.toStdString() << ::testing::PrintToString(connection);
  }
  QString loggedBody;
  // Bodies that wrap a connection must hide its secrets too, not just the connection when it is
  // printed by itself.
  QDebug(&loggedBody) << body << ConnectionBody{app};
  texts << loggedBody.toStdString() << ::testing::PrintToString(body)
        << ::testing::PrintToString(ConnectionBody{smtp});

  for (const std::string &text : texts) {
    for (const char *secret : {"Smtp-Secret-1", "Imap-Secret-2", "App-Secret-3"})
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // Requiring the marker as well shows that a secret was replaced on purpose. Without it, a text
    // that printed nothing about the connection would pass.
    EXPECT_NE(text.find("[redacted]"), std::string::npos) << text;
  }
  // What is no secret still shows, so a failure says which connection it was.
  EXPECT_NE(::testing::PrintToString(smtp).find("smtp.acme.test:465"), std::string::npos);
  EXPECT_NE(::testing::PrintToString(app).find("client-1"), std::string::npos);
  EXPECT_NE(::testing::PrintToString(body).find("ann@acme.test"), std::string::npos);
}

// A status with its optional keys filled in. clientId, problem and serviceAccount may be missing,
// as the shorter status in the round-trip test shows.
const QByteArray fullStatus =
    R"({"adminUrl":"https://admin.google.com/x","canUpload":true,"clientId":"123",)"
    R"("problem":"No key","ready":false,"scope":"https://mail.google.com/",)"
    R"("serviceAccount":"sa@vantoro.test"})";

TEST(GoogleWorkspaceRecords, AnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<GoogleWorkspaceStatus>(fullStatus));
  EXPECT_TRUE(test::roundTrips<GoogleWorkspaceStatus>(
      R"({"adminUrl":"u","canUpload":false,"ready":true,"scope":"s"})"));
  // The code is an empty string here and must come back as one, not be dropped as if it were
  // absent.
  EXPECT_TRUE(test::roundTrips<GoogleDirectory>(
      R"({"addresses":["a@acme.test","b@acme.test"],"code":"","domain":"acme.test",)"
      R"("existing":["a@acme.test"],"message":"m"})"));
  EXPECT_TRUE(test::roundTrips<GoogleConnectOutcome>(
      R"({"connected":1,"results":[{"address":"a@acme.test","code":"x","domain":"acme.test",)"
      R"("mailboxId":"m1","message":"Connected","status":"connected"},{"address":"b@acme.test",)"
      R"("domain":"acme.test","message":"Already there","status":"exists"}]})"));
  EXPECT_TRUE(test::roundTrips<GoogleConnectOutcome>(R"({"connected":0,"results":[]})"));
  EXPECT_TRUE(test::roundTrips<OAuthProviders>(R"({"google":true,"microsoft":false})"));

  // A directory answer may carry a code and no message; its lists are then empty but still there.
  const auto directory = JSONCoding::decode<GoogleDirectory>(
      R"({"addresses":[],"code":"need_admin","domain":"acme.test","existing":[]})");
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->code, QStringLiteral("need_admin"));
  EXPECT_FALSE(directory->message.has_value());
  const auto result = JSONCoding::decode<GoogleConnectResult>(
      R"({"address":"a@acme.test","domain":"acme.test","message":"m","status":"failed"})");
  ASSERT_TRUE(result);
  // A result is identified by its address, because mailboxId can be missing, as it is in this
  // failed one.
  EXPECT_EQ(result->id(), QStringLiteral("a@acme.test"));
}

TEST(GoogleWorkspaceRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  // Carries a code, to show that having one excuses nothing: domain, addresses and existing are
  // required all the same.
  const QByteArray directory =
      R"({"addresses":[],"code":"need_admin","domain":"acme.test","existing":[]})";
  const Case cases[] = {
      {"status without scope", failureOf<GoogleWorkspaceStatus>(with(fullStatus, "scope", {})),
       "scope"},
      {"status ready as text", failureOf<GoogleWorkspaceStatus>(with(fullStatus, "ready", "true")),
       "ready"},
      {"a code without a domain", failureOf<GoogleDirectory>(with(directory, "domain", {})),
       "domain"},
      {"a code without addresses", failureOf<GoogleDirectory>(with(directory, "addresses", {})),
       "addresses"},
      {"a code without existing",
       failureOf<GoogleDirectory>(with(directory, "existing", QJsonValue())), "existing"},
      {"a result without its message",
       failureOf<GoogleConnectOutcome>(
           R"({"connected":0,"results":[{"address":"a","domain":"d","status":"failed"}]})"),
       "results[0].message"},
      {"a half connected", failureOf<GoogleConnectOutcome>(R"({"connected":0.5,"results":[]})"),
       "connected"},
      {"providers without microsoft", failureOf<OAuthProviders>(R"({"google":true})"), "microsoft"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

// Every key of every answer: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(MailboxRecords, EveryKeyDecodesStrictly) {
  // Cuts one nested object out of the full sample, so a key added to that sample is checked here
  // too without a second copy of the text.
  const auto at = [](const char *path) { return test::partAt(fullMailbox, path); };
  // The first text holds each key, the second only the required ones; the difference between them
  // marks which keys are optional. A new optional key therefore belongs in the first text and must
  // stay out of the second.
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox>(fullMailbox, requiredMailbox));
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox::Connection>(at("connection"),
                                                          R"({"kind":"k","status":"s"})"));
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox::Warmup>(at("warmup"),
                                                      test::partAt(requiredMailbox, "warmup")));
  EXPECT_TRUE(
      test::strictAtEveryKey<Mailbox::Ramp>(at("ramp"), R"({"startPerDay":5,"stepPerDay":2})"));
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox::SendReady>(
      at("sendReady"), R"({"minWarmDays":14,"mode":"auto","ready":true,"warmDays":10})"));
  // The same text twice means that no key of this record is optional.
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox::CampaignToday>(at("campaign"), at("campaign")));
  EXPECT_TRUE(test::strictAtEveryKey<Mailbox::RampupToday>(
      at("rampup"), R"({"campaignCapToday":0,"state":"live"})"));

  const QByteArray fullPage =
      pageOf({requiredMailbox}, R"(,"archivedCount":4,"counts":{"active":1},"nextCursor":"c2",)"
                                R"("tags":[{"n":2,"tag":"q3"}])");
  // Of the page's keys, only items is required.
  EXPECT_TRUE(test::strictAtEveryKey<MailboxPage>(fullPage, R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<MailboxPage::TagCount>(R"({"n":2,"tag":"q3"})",
                                                            R"({"n":2,"tag":"q3"})"));
  // A fraction for the one number that is no count.
  const QByteArray day = with(fullDay, "inboxPct", 80.5);
  // Dropping inboxPct gives the required form, as it is the day's one optional key.
  EXPECT_TRUE(test::strictAtEveryKey<MailboxHistory::Day>(day, with(day, "inboxPct", {})));
  EXPECT_TRUE(test::strictAtEveryKey<MailboxHistory>(R"({"days":[],"timeZone":"UTC"})",
                                                     R"({"days":[],"timeZone":"UTC"})"));
  const QByteArray check = R"({"expected":"e","found":"f","message":"m","ok":false})";
  EXPECT_TRUE(
      test::strictAtEveryKey<TrackingDomainCheck::Check>(check, R"({"expected":"e","ok":false})"));
  // Built around the minimal mailbox, which is enough here: this call is about the two keys check
  // and mailbox, both of them required, and the parts inside have calls of their own.
  const QByteArray checked = R"({"check":)" + check + R"(,"mailbox":)" + requiredMailbox + "}";
  EXPECT_TRUE(test::strictAtEveryKey<TrackingDomainCheck>(checked, checked));
}

TEST(GoogleWorkspaceRecords, EveryKeyDecodesStrictly) {
  const QByteArray directory = R"({"addresses":["a@acme.test"],"code":"need_admin",)"
                               R"("domain":"acme.test","existing":[],"message":"m"})";
  const QByteArray result = R"({"address":"a@acme.test","code":"x","domain":"acme.test",)"
                            R"("mailboxId":"m1","message":"Connected","status":"connected"})";
  EXPECT_TRUE(test::strictAtEveryKey<GoogleWorkspaceStatus>(
      fullStatus, R"({"adminUrl":"u","canUpload":false,"ready":true,"scope":"s"})"));
  // The inner `with` removes code and the outer one message, which leaves the required keys.
  EXPECT_TRUE(test::strictAtEveryKey<GoogleDirectory>(
      directory, with(with(directory, "code", {}), "message", {})));
  // Here code and mailboxId are optional but message is not, the reverse of the directory, where
  // message may be missing.
  EXPECT_TRUE(test::strictAtEveryKey<GoogleConnectResult>(
      result, with(with(result, "code", {}), "mailboxId", {})));
  EXPECT_TRUE(test::strictAtEveryKey<GoogleConnectOutcome>(R"({"connected":1,"results":[]})",
                                                           R"({"connected":1,"results":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<OAuthProviders>(R"({"google":true,"microsoft":false})",
                                                     R"({"google":true,"microsoft":false})"));
}

} // namespace mailboxrecordstest
} // namespace vto
