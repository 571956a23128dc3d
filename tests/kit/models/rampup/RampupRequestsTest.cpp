/*
 * Checks what ramp-up requests look like on the wire. Compile-time assertions fix the answer type
 * of the builders, and a table pairs builder calls with the method, target, body, key and If-Match
 * they must produce. The parameterised test builds a row's request, registers its route, sends it
 * and compares what the server recorded. Two separate tests cover ids that must be refused before
 * sending and a list answer that must fail to decode.
 */
#include "api/APIClient.h"
#include "models/rampup/RampupItem.h"
#include "models/rampup/RequestsRampup.h"
#include "support/RequestChecks.h"
#include "support/TestServer.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace vto {
namespace rampuprequeststest {

// The match is exact: a convertible or derived answer type fails too.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
// decltype never runs the call, so the empty arguments only have to select the builder. A changed
// answer type stops the build here, before any test runs.
static_assert(answers<decltype(Requests::rampup()), RampupList>);
static_assert(answers<decltype(Requests::rampupDetail({})), RampupDetail>);
static_assert(answers<decltype(Requests::rampupStats({}, 0)), WarmupStats>);
static_assert(answers<decltype(Requests::saveRoadmap({}, {})), RampupDetail>);
static_assert(answers<decltype(Requests::saveWarmupSettings({}, {})), RampupItem>);
static_assert(answers<decltype(Requests::pauseRoadmap({})), RampupItem>);
static_assert(answers<decltype(Requests::resumeRoadmap({})), RampupItem>);
static_assert(answers<decltype(Requests::extendRoadmap({}, 0)), RampupItem>);
static_assert(answers<decltype(Requests::restartRoadmap({}, {})), RampupItem>);
static_assert(answers<decltype(Requests::rampupBulk({})), RampupBulkResult>);
static_assert(answers<decltype(Requests::rampupTemplates(false)), TemplatePage>);
static_assert(answers<decltype(Requests::createTemplate({})), RoadmapTemplate>);
static_assert(answers<decltype(Requests::updateTemplate({}, {})), RoadmapTemplate>);
static_assert(answers<decltype(Requests::deleteTemplate({}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreTemplate({})), RoadmapTemplate>);

// Holds a function rather than a finished request, because the key check needs to build from the
// same row again.
struct Row {
  const char *name;
  std::function<RequestParts()> build;
  const char *method;
  // The target as the service receives it: path and query, encoded.
  QByteArray target;
  // No value means an empty body on the wire. Actions without input still expect the two bytes
  // "{}", which is a different case.
  std::optional<QByteArray> body;
  // False for the reads and also for the deletes; the POST, PATCH and PUT rows expect a key.
  bool key;
  // The quotes belong to the value: version 4 is expected as "4" with its quote marks. Rows that
  // pass no version keep the empty default.
  QByteArray ifMatch = {};
};

// The first range is the warm-up and the second the campaign. All four bounds differ, so swapped
// ranges or ends show up in the body.
RoadmapStage fullStage() {
  return {QStringLiteral("full"), QStringLiteral("Full"), 2, RoadmapStage::Range{1, 2},
          RoadmapStage::Range{3, 4}};
}

// Bodies are compared byte for byte, so the alphabetical key order and the absence of spaces
// matter here.
const QByteArray fullStageJson =
    R"({"campaign":{"from":3,"to":4},"days":2,"key":"full","name":"Full","warmup":{"from":1,"to":2}})";

std::vector<Row> rows() {
  using namespace Requests;
  // Each of the four special characters would alter the URL if sent raw. Encoded, the id stays one
  // path segment: / becomes %2F, ? becomes %3F, # becomes %23 and % becomes %25.
  const QString odd = QStringLiteral("m/1?x#%");
  return {
      {"List", [] { return rampup(); }, "GET", "/rampup", {}, false},
      {"Detail", [odd] { return rampupDetail(odd); }, "GET", "/rampup/m%2F1%3Fx%23%25", {}, false},
      {"Stats",
       [] { return rampupStats(QStringLiteral("m1"), 30); },
       "GET",
       "/rampup/m1/stats?days=30",
       {},
       false},
      {"SaveRoadmapWithoutVersion", [] { return saveRoadmap(QStringLiteral("m1"), {fullStage()}); },
       "PATCH", "/rampup/m1", R"({"stages":[)" + fullStageJson + "]}", true},
      {"SaveRoadmapWithVersion", [] { return saveRoadmap(QStringLiteral("m1"), {}, qint64(4)); },
       "PATCH", "/rampup/m1", R"({"stages":[]})", true, "\"4\""},
      {"SaveWarmupSettings",
       [] {
         // Three states of a patch field meet here: null is sent as null, false is sent as false,
         // and fields left untouched do not appear in the body.
         WarmupSettingsPatch patch;
         patch.increasePerDay = nullptr;
         patch.enabled = false;
         return saveWarmupSettings(QStringLiteral("m1"), patch);
       },
       "PATCH", "/rampup/m1/settings", R"({"enabled":false,"increasePerDay":null})", true},
      {"Pause", [odd] { return pauseRoadmap(odd); }, "POST", "/rampup/m%2F1%3Fx%23%25/pause", "{}",
       true},
      {"Resume", [] { return resumeRoadmap(QStringLiteral("m1")); }, "POST", "/rampup/m1/resume",
       "{}", true},
      {"Extend", [] { return extendRoadmap(QStringLiteral("m1"), 7); }, "POST", "/rampup/m1/extend",
       R"({"days":7})", true},
      {"RestartWithoutTemplate", [] { return restartRoadmap(QStringLiteral("m1"), std::nullopt); },
       "POST", "/rampup/m1/restart", R"({"templateId":null})", true},
      {"RestartOnTemplate",
       [] { return restartRoadmap(QStringLiteral("m1"), QStringLiteral("t 1")); }, "POST",
       "/rampup/m1/restart", R"({"templateId":"t 1"})", true},
      {"Bulk",
       [] {
         // The two empty optionals at the end add no keys to this body, whereas a restart without
         // a template sends an explicit null.
         return rampupBulk(RampupBulkBody{{"m1", "m2"}, "extend", 7, std::nullopt, std::nullopt});
       },
       "POST", "/rampup/bulk", R"({"action":"extend","days":7,"mailboxIds":["m1","m2"]})", true},
      {"Templates", [] { return rampupTemplates(false); }, "GET", "/rampup/templates", {}, false},
      {"ArchivedTemplates",
       [] { return rampupTemplates(true); },
       "GET",
       "/rampup/templates?archived=1",
       {},
       false},
      {"CreateTemplate",
       [] {
         return createTemplate(NewTemplateBody{"Mine", std::nullopt, {fullStage()}});
       },
       "POST", "/rampup/templates", R"({"name":"Mine","stages":[)" + fullStageJson + "]}", true},
      {"UpdateTemplateWithoutVersion",
       [] {
         // Only the name is set, so the body must not mention the other field.
         return updateTemplate(QStringLiteral("t1"), TemplatePatch{"Renamed", std::nullopt});
       },
       "PUT", "/rampup/templates/t1", R"({"name":"Renamed"})", true},
      {"UpdateTemplateWithVersion",
       [odd] { return updateTemplate(odd, TemplatePatch{}, qint64(2)); }, "PUT",
       "/rampup/templates/m%2F1%3Fx%23%25", "{}", true, "\"2\""},
      {"DeleteTemplate",
       [] { return deleteTemplate(QStringLiteral("t1"), false); },
       "DELETE",
       "/rampup/templates/t1",
       {},
       false},
      {"DeleteTemplateForGood",
       [] { return deleteTemplate(QStringLiteral("t1"), true); },
       "DELETE",
       "/rampup/templates/t1?permanent=1",
       {},
       false},
      {"RestoreTemplate", [] { return restoreTemplate(QStringLiteral("t1")); }, "POST",
       "/rampup/templates/t1/restore", "{}", true},
  };
}

class RampupRow : public test::EndToEnd, public ::testing::WithParamInterface<Row> {};

// Each row reaches the service as its table says: method, target, body, key and If-Match.
TEST_P(RampupRow, ArrivesAsItsRowSays) {
  const Row &row = GetParam();
  const RequestParts request = row.build();
  // Stops the row early, since the wire comparison means nothing for a request that cannot be
  // sent.
  ASSERT_FALSE(request.unsendable);
  EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
  if (row.key) {
    // Takes the builder along with the finished request, so a key can be judged against another
    // build of the same row.
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  }

  // The route must exist before the request goes out. Row targets leave out the /api/v1/w/north
  // prefix, which the client adds, and an empty 204 keeps answer decoding out of this test.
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

// The row name becomes the test name's suffix, so it must be unique and made of letters, digits or
// underscores; GoogleTest aborts otherwise.
INSTANTIATE_TEST_SUITE_P(Catalogue, RampupRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

class RampupRequests : public test::EndToEnd {};

// Percent-encoding leaves dots alone, and URL normalisation collapses dot segments:
// /rampup/../pause would turn into /pause. An empty id would likewise drop its segment's content
// and address something else.
TEST_F(RampupRequests, DotSegmentsNeverLeaveTheClient) {
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    // The calls place the id last in the path, before a further segment, and before a query, under
    // both mailboxes and templates.
    EXPECT_FALSE(send(Requests::rampupDetail(id)));
    EXPECT_FALSE(send(Requests::pauseRoadmap(id)));
    EXPECT_FALSE(send(Requests::saveWarmupSettings(id, WarmupSettingsPatch())));
    EXPECT_FALSE(send(Requests::deleteTemplate(id, true)));
    EXPECT_FALSE(send(Requests::restoreTemplate(id)));
  }
  // A failed result could also come from a server refusal; the empty request log proves that
  // nothing was sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RampupRequests, OneBadItemFailsTheList) {
  // Valid JSON whose only item lacks everything but its mailbox id. The error must surface as
  // invalidResponse instead of the item being skipped and an empty list returned.
  answer("GET", "/rampup", R"({"items":[{"mailboxId":"m1"}]})");
  const auto list = send(Requests::rampup());
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error().kind(), APIError::Kind::invalidResponse);
}

} // namespace rampuprequeststest
} // namespace vto
