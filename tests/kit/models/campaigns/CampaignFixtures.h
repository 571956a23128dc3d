/*
 * Supplies campaign JSON and the machinery for table-driven decoding tests. A table row pairs a
 * deferred decode with the path where it must fail, or with null when it must succeed. The JSON of
 * a row is usually a complete fixture changed at one key by with(), then wrapped by decoding(),
 * which hides the record type so that rows for different records fit one table. checkDecodeCase()
 * runs the row inside the test body, and caseName() turns its label into the test's name.
 */
#pragma once

#include "api/DecodeError.h"
#include "api/JSONCoding.h"
#include "support/RecordChecks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Answers of the campaign service as the tests feed them, and the few helpers that change one
// key of them.
namespace vto::test::campaigns {

// A campaign with every key, nested records included (settings with all eleven options).
inline const QByteArray fullCampaign = R"json({
  "id": "c1", "number": 12, "name": "Q3 – Dentists", "status": "running",
  "schedule": {"startDate": "2024-05-01", "endDate": "2024-06-30",
               "schedules": [{"name": "Office hours", "days": [1, 2, 3, 4, 5], "start": "08:00",
                              "end": "17:00", "timeZone": "Europe/London"}]},
  "dailyCapPerInbox": 30, "gapSeconds": 180, "stopOnReply": true,
  "settings": {"dkimSelectors": {"acme.test": "s1"}, "pacing": "even", "dailyLimit": 500,
               "maxNewPerDay": 100, "prioritizeNew": true, "stopOnAutoReply": false,
               "stopCompanyOnReply": true, "unsubscribeHeader": true,
               "cc": ["boss@acme.test"], "bcc": [], "senderTags": ["q3"]},
  "tags": ["q3", "dentists"],
  "senders": [
    {"mailboxId": "m1", "address": "ann@acme.test", "displayName": "Ann", "status": "active",
     "ready": true, "capToday": 40, "rampToday": 20, "sentToday": 12, "viaTag": false,
     "signature": "Ann\nAcme"},
    {"mailboxId": "m2", "address": "bo@acme.test", "displayName": "Bo", "status": "paused",
     "ready": false, "reason": "Paused by you", "capToday": 0, "sentToday": 0, "viaTag": true}],
  "steps": [
    {"id": "s1", "position": 1, "delayMinutes": 0, "sameThread": false,
     "variants": [
       {"id": "v1", "label": "A", "subject": "Hi {{firstName}}", "body": "Hello", "weight": 50,
        "enabled": true, "stats": {"sent": 60, "replied": 4, "positive": 2, "bounced": 1}},
       {"id": "v2", "label": "B", "subject": "{Hi|Hey}", "body": "Hey", "weight": 50,
        "enabled": false}],
     "stats": {"sent": 60, "replied": 4, "positive": 2, "bounced": 1}},
    {"id": "s2", "position": 2, "delayMinutes": 2880, "sameThread": true, "variants": []}],
  "stats": {"leads": {"total": 100, "queued": 30, "active": 40, "paused": 5, "completed": 10,
                      "replied": 8, "bounced": 3, "unsubscribed": 2, "stopped": 2},
            "sent": 120, "delivered": 115, "bounced": 3, "replied": 8, "positive": 4,
            "scheduled": 25, "failed": 1},
  "qc": {"checkedAt": "2024-05-01T08:00:00Z", "passed": true, "current": true,
         "checks": [{"key": "steps", "label": "Sequence", "status": "pass", "detail": "2 steps",
                     "items": ["Step 1", "Step 2"]},
                    {"key": "external", "label": "Recipients", "status": "warn",
                     "detail": "2 real people"}],
         "previews": [{"position": 1, "label": "A", "subject": "Hi Ann", "body": "Hello",
                       "picked": true, "warnings": []}],
         "external": {"count": 2, "sample": ["x@y.test", "z@y.test"]}, "lead": "l1"},
  "lastPlan": {"at": "2024-05-02T06:00:00Z", "planned": 40, "note": "Quiet day"},
  "launchedAt": "2024-05-01T09:00:00Z", "pausedAt": "2024-05-03T09:00:00Z",
  "completedAt": "2024-06-30T18:00:00Z", "createdAt": "2024-04-30T10:00:00Z", "version": 7,
  "parent": {"id": "c0", "number": 3, "name": "Main"},
  "trigger": {"labels": ["interested", "meeting"]}
})json";

// The smallest campaign that decodes: taking away id, or setting name or status to null, makes it
// fail. Tests also use it as a base to which with() adds one key.
inline const QByteArray threeKeyCampaign = R"({"id":"c1","name":"Q3","status":"draft"})";

using test::with;

// Decodes `json` as T when the table runs, and hands back the failure, if any.
template <typename T> std::function<std::optional<DecodeError>()> decoding(QByteArray json) {
  // The JSON is captured by value because callers pass the temporary that with() returns, and the
  // function runs long after that is gone.
  return [json] { return test::failureOf<T>(json); };
}

// One row of a decoding table: the JSON fails at `failsAt`, or decodes when that is null.
struct DecodeCase {
  // Becomes part of the test name, so it must be unique within its table and hold only letters,
  // digits and underscores, as GoogleTest demands.
  const char *label;
  std::function<std::optional<DecodeError>()> decode;
  // Full path from the decoded root, with indexes from zero, such as variants[0].weight.
  const char *failsAt;
};

// Returns void because ASSERT_TRUE needs that. A fatal failure leaves only this function, so a
// caller with further steps would go on.
inline void checkDecodeCase(const DecodeCase &c) {
  const auto error = c.decode();
  if (!c.failsAt) {
    // The streamed operands are evaluated only when the expectation fails, which is just when
    // error holds a value to read.
    EXPECT_FALSE(error) << c.label << ": " << error->path.toStdString() << ": "
                        << error->message.toStdString();
    return;
  }
  // Must stop here when nothing failed, since the next check reads the path out of error.
  ASSERT_TRUE(error) << c.label << " decodes";
  EXPECT_EQ(error->path, QLatin1String(c.failsAt))
      << c.label << ": " << error->message.toStdString();
}

inline std::string caseName(const ::testing::TestParamInfo<DecodeCase> &info) {
  return info.param.label;
}

} // namespace vto::test::campaigns
