/*
 * Follows a bulk action on mailboxes from the JSON body it writes, through the request that
 * carries it, to the decoded answer. bulkAction() supplies the body for these tests, which first
 * compare its bytes, then decode answers on their own, then check the request's method, path and
 * body. The last test sends a request to a prepared answer and reads the result.
 */
#include "api/JSONCoding.h"
#include "models/mailboxes/MailboxBulkBody.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace mailboxbulktest {

// Checked while compiling: the request must be tied to this result type. The call sits inside
// decltype, so it is never run.
static_assert(test::answers<decltype(Requests::bulkMailboxes({})), MailboxBulkResult>);

// Optional fields are left alone, so a test sets only those its action needs. Two ids are the
// default; pass {} for an empty list.
MailboxBulkBody bulkAction(const char *action,
                           QList<QString> ids = {QStringLiteral("mb1"), QStringLiteral("mb2")}) {
  MailboxBulkBody body;
  body.action = QString::fromLatin1(action);
  body.ids = std::move(ids);
  return body;
}

// The action decides which extra key is written, whatever else is filled in: the tracking domain
// set beside "add_tags" must not appear.
TEST(MailboxBulkBody, WritesOnlyTheKeysOfItsAction) {
  MailboxBulkBody limit = bulkAction("set_limit");
  limit.sendLimit = 40;
  MailboxBulkBody gap = bulkAction("set_sending_gap");
  // A gap of 0 is a value to send, not a missing one.
  gap.sendingGapMinutes = 0;
  MailboxBulkBody addTags = bulkAction("add_tags");
  addTags.tags = QList<QString>{QStringLiteral("eu"), QStringLiteral("warm")};
  addTags.trackingDomain = QStringLiteral("t.acme.test");
  // The domain stays unset on purpose: for this action that means removal, which is written as
  // null instead of leaving the key out.
  MailboxBulkBody removeTracking = bulkAction("set_tracking_domain");
  MailboxBulkBody setTracking = bulkAction("set_tracking_domain", {});
  setTracking.trackingDomain = QStringLiteral("t.acme.test");
  MailboxBulkBody bison = bulkAction("add_to_bison");
  // An empty list is present, so "tags":[] must be written.
  bison.tags = QList<QString>();

  // Bytes are compared, so key order and spacing count too. Actions match by case:
  // "SET_TRACKING_DOMAIN" gets no trackingDomain key, not even null.
  const struct {
    const char *label;
    QByteArray encoded;
    const char *expected;
  } cases[] = {
      {"pause", test::bodyBytes(bulkAction("pause")), R"({"action":"pause","ids":["mb1","mb2"]})"},
      {"delete with no ids", test::bodyBytes(bulkAction("delete", {})),
       R"({"action":"delete","ids":[]})"},
      {"a sending limit", test::bodyBytes(limit),
       R"({"action":"set_limit","ids":["mb1","mb2"],"sendLimit":40})"},
      {"a gap of 0", test::bodyBytes(gap),
       R"({"action":"set_sending_gap","ids":["mb1","mb2"],"sendingGapMinutes":0})"},
      {"tags, never the tracking domain", test::bodyBytes(addTags),
       R"({"action":"add_tags","ids":["mb1","mb2"],"tags":["eu","warm"]})"},
      {"no tags for Email Bison", test::bodyBytes(bison),
       R"({"action":"add_to_bison","ids":["mb1","mb2"],"tags":[]})"},
      {"the tracking domain removed", test::bodyBytes(removeTracking),
       R"({"action":"set_tracking_domain","ids":["mb1","mb2"],"trackingDomain":null})"},
      {"a tracking domain set", test::bodyBytes(setTracking),
       R"({"action":"set_tracking_domain","ids":[],"trackingDomain":"t.acme.test"})"},
      {"an action in another case", test::bodyBytes(bulkAction("SET_TRACKING_DOMAIN", {})),
       R"({"action":"SET_TRACKING_DOMAIN","ids":[]})"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;
}

const QByteArray fullBulkResult =
    R"({"failed":[{"id":"mb2","message":"Sign-in expired"}],"ok":1,"verified":1})";
// The smallest valid answer: "verified" is the optional key and is left out.
const QByteArray requiredBulkResult = R"({"failed":[],"ok":2})";

TEST(MailboxBulkResult, DecodesStrictly) {
  EXPECT_TRUE(test::roundTrips<MailboxBulkResult>(fullBulkResult));
  EXPECT_TRUE(test::roundTrips<MailboxBulkResult>(requiredBulkResult));
  EXPECT_TRUE(test::strictAtEveryKey<MailboxBulkResult>(fullBulkResult, requiredBulkResult));
  // A null "verified" decodes like a missing one and is no error.
  EXPECT_FALSE(
      JSONCoding::decode<MailboxBulkResult>(test::with(fullBulkResult, "verified", QJsonValue()))
          ->verified.has_value());
  // The expected text is the path to the bad value, with the index inside the list, so one broken
  // entry can be found.
  const std::vector<test::BadAnswer> cases = {
      {"no failed list", test::failureOf<MailboxBulkResult>(R"({"ok":2})"), "failed"},
      {"a failure without its message",
       test::failureOf<MailboxBulkResult>(R"({"failed":[{"id":"mb2"}],"ok":1})"),
       "failed[0].message"},
      {"a null failure", test::failureOf<MailboxBulkResult>(R"({"failed":[null],"ok":1})"),
       "failed[0]"},
  };
  test::expectEachFailsAtItsKey(cases);
}

// Each row holds a function, so its request is built when the row runs, not when the list is made.
std::vector<test::RequestRow> bulkRequestRows() {
  return {
      {"BulkPause", [] { return Requests::bulkMailboxes(bulkAction("pause")); }, "POST",
       "/mailboxes/bulk", R"({"action":"pause","ids":["mb1","mb2"]})", true},
      {"BulkDelete", [] { return Requests::bulkMailboxes(bulkAction("delete")); }, "POST",
       "/mailboxes/bulk", R"({"action":"delete","ids":["mb1","mb2"]})", true},
  };
}

class MailboxBulkRequestRow : public test::RequestRowTest {};

TEST_P(MailboxBulkRequestRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

// ValuesIn copies the rows, so the temporary list may go away after this line.
INSTANTIATE_TEST_SUITE_P(Catalogue, MailboxBulkRequestRow, ::testing::ValuesIn(bulkRequestRows()),
                         test::rowName);

class MailboxBulkEndToEnd : public test::EndToEnd {};

TEST_F(MailboxBulkEndToEnd, TheAnswerListsTheFailures) {
  // The answer must be in place before the request is sent.
  answer("POST", "/mailboxes/bulk", fullBulkResult);
  // One mailbox failing does not fail the call: the result still arrives, with the failure listed
  // beside the count of successes.
  const auto result = send(Requests::bulkMailboxes(bulkAction("verify")));
  ASSERT_TRUE(result) << qPrintable(result.error().userMessage());
  EXPECT_EQ(result->ok, 1);
  // Stops the test on a wrong size, since the next line reads the first entry.
  ASSERT_EQ(result->failed.size(), 1);
  EXPECT_EQ(result->failed[0].message, QStringLiteral("Sign-in expired"));
}

} // namespace mailboxbulktest
} // namespace vto
