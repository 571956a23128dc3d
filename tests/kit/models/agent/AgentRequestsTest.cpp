/*
 * Checks the setter requests in three ways. Compile-time assertions fix the type each request
 * decodes to, a table fixes the verb, path and body each one sends, and end-to-end tests send
 * requests to a test server and inspect the answers or errors. For the last kind an answer is
 * registered first and then fetched by the matching send().
 */
#include "models/agent/RequestsAgent.h"
#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace agentrequeststest {

// decltype never runs the call, so the empty arguments below need no meaning; a request with the
// wrong answer type stops the build.
static_assert(test::answers<decltype(Requests::setterSettings()), SetterSettings>);
static_assert(test::answers<decltype(Requests::updateSetterSettings({}, 0)), SetterSettings>);
static_assert(test::answers<decltype(Requests::setterTraining()), SetterTraining>);
static_assert(test::answers<decltype(Requests::setterLessons()), SetterLessons>);
static_assert(test::answers<decltype(Requests::addSetterLesson({})), SetterLesson>);
static_assert(test::answers<decltype(Requests::updateSetterLesson({}, {})), SetterLesson>);
static_assert(test::answers<decltype(Requests::setterCampaigns()), SetterCampaignModes>);
static_assert(test::answers<decltype(Requests::setSetterCampaignMode({}, {})), SetterCampaignMode>);

// Every row builds its request in a lambda, so the construction runs inside the test rather than
// while the table is filled. The flag after the body is false for GET rows and true for rows that
// write.
std::vector<test::RequestRow> agentRows() {
  using namespace Requests;
  // The number that ends a settings update is the version passed in. Version 0 has a row of its
  // own because it must be sent like any other and not be taken for a missing version.
  return {
      {"Settings", [] { return setterSettings(); }, "GET", "/setter/settings", {}, false},
      {"UpdateSettingsAtVersionZero", [] { return updateSetterSettings({}, 0); }, "PATCH",
       "/setter/settings", "{}", true, 0},
      {"UpdateSettingsClearingTheLink",
       [] {
         // Sets two fields of the patch, one of them to null, and expects exactly those two keys
         // in the body.
         SetterSettingsPatch patch;
         patch.bookingUrl = nullptr;
         patch.followupMax = 4;
         return updateSetterSettings(patch, 7);
       },
       "PATCH", "/setter/settings", R"({"bookingUrl":null,"followupMax":4})", true, 7},
      {"Training", [] { return setterTraining(); }, "GET", "/setter/training", {}, false},
      {"Lessons", [] { return setterLessons(); }, "GET", "/setter/lessons", {}, false},
      {"AddLesson", [] { return addSetterLesson(QStringLiteral("Never promise a price.")); },
       "POST", "/setter/lessons", R"({"text":"Never promise a price."})", true},
      {"UpdateLesson",
       [] {
         // The slash and the space must be percent-encoded, giving l%2F1%20x. A bare slash would
         // split the id into two path segments and address something else.
         return updateSetterLesson(QStringLiteral("l/1 x"),
                                   SetterLessonPatch{std::nullopt, QStringLiteral("off")});
       },
       "PATCH", "/setter/lessons/l%2F1%20x", R"({"status":"off"})", true},
      {"Campaigns", [] { return setterCampaigns(); }, "GET", "/setter/campaigns", {}, false},
      {"SetModeNone", [] { return setSetterCampaignMode(QStringLiteral("c1"), std::nullopt); },
       "PUT", "/setter/campaigns/c1/mode", R"({"mode":null})", true},
      {"SetModeOff",
       [] { return setSetterCampaignMode(QStringLiteral("c?1"), QStringLiteral("off")); }, "PUT",
       "/setter/campaigns/c%3F1/mode", R"({"mode":"off"})", true},
  };
}

class AgentRow : public test::RequestRowTest {};

TEST_P(AgentRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

// test::rowName supplies the test names, which googletest requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Catalogue, AgentRow, ::testing::ValuesIn(agentRows()), test::rowName);

class AgentEndToEnd : public test::EndToEnd {};

TEST_F(AgentEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // As path segments, ".." and "." can be resolved away, turning /setter/lessons/.. into /setter,
  // and an empty id leaves no segment at all.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::updateSetterLesson(id, {})));
    EXPECT_FALSE(send(Requests::setSetterCampaignMode(id, QStringLiteral("auto"))));
  }
  // A failed send() alone could also mean that the server had no answer. An empty request list
  // shows that the refusal came before anything was sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AgentEndToEnd, AnswersDecodeAndABadLessonFailsTheList) {
  answer("GET", "/setter/campaigns",
         R"({"items":[{"campaignId":"c1","mode":"auto"},{"campaignId":"c2","mode":null}]})");
  const auto modes = send(Requests::setterCampaigns());
  ASSERT_TRUE(modes) << qPrintable(modes.error().userMessage());
  // Stops the test on a wrong count, since the lines below index both entries.
  ASSERT_EQ(modes->items.size(), 2);
  EXPECT_EQ(modes->items[0].mode, QStringLiteral("auto"));
  EXPECT_FALSE(modes->items[1].mode.has_value());

  // The first lesson is complete and the second lacks createdAt. The whole list must fail as an
  // invalid response instead of returning the one good lesson.
  answer("GET", "/setter/lessons",
         R"({"items":[{"createdAt":"c","id":"l1","source":"typed","status":"active",)"
         R"("text":"t","times":1},{"id":"l2","source":"typed","status":"active","text":"t",)"
         R"("times":1}]})");
  const auto lessons = send(Requests::setterLessons());
  ASSERT_FALSE(lessons);
  EXPECT_EQ(lessons.error().kind(), APIError::Kind::invalidResponse);
}

} // namespace agentrequeststest
} // namespace vto
