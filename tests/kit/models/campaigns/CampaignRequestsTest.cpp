/*
 * Pins the campaign request builders down in three stages. Compile-time checks fix which answer
 * type each listed builder returns. A table then pairs a call with the method, path, query, body,
 * version and key it should produce, and one parameterised test runs over that table without any
 * network. Finally, a set of tests sends built requests through the client to a local test server:
 * a scripted reply is registered first, the request is sent, and then both the decoded result and
 * the bytes the server received are examined.
 */
#include "CampaignFixtures.h"
#include "api/APIClient.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignList.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/Subsequence.h"
#include "models/campaigns/TestEmail.h"
#include "support/APITestPrinters.h"
#include "support/RequestChecks.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace std::chrono_literals;

namespace vto {
namespace campaignrequeststest {

using namespace test::campaigns;

// Each builder is bound to the answer its row names.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
// The builder calls sit inside decltype, so they are never executed. The empty braces and sample
// values are there to make the call compile and select the overload; their contents have no effect
// on the result. Changing a builder's answer type therefore breaks the build here, before a test
// can run.
static_assert(answers<decltype(Requests::campaigns(false)), CampaignList>);
static_assert(answers<decltype(Requests::campaign({})), Campaign>);
static_assert(answers<decltype(Requests::createCampaign({})), Campaign>);
static_assert(answers<decltype(Requests::patchCampaign({}, {}, {})), Campaign>);
static_assert(answers<decltype(Requests::putSteps({}, {})), Campaign>);
static_assert(answers<decltype(Requests::preview({}, {})), PreviewResponse>);
static_assert(answers<decltype(Requests::testEmail({}, {})), TestEmail>);
static_assert(answers<decltype(Requests::testEmailStatus({}, {})), TestEmail>);
static_assert(answers<decltype(Requests::campaignLeads({}, {}, {}, false, {}, 0)), LeadPage>);
static_assert(answers<decltype(Requests::addLeads({}, AddLeadsBody{})), AddLeadsResult>);
static_assert(answers<decltype(Requests::campaignLead({}, {})), LeadDetail>);
static_assert(answers<decltype(Requests::patchLead({}, {}, {})), CampaignLead>);
static_assert(answers<decltype(Requests::removeLead({}, {}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreLeads({}, {})), RestoredResult>);
static_assert(answers<decltype(Requests::moveLeads({}, {}, {})), MoveResult>);
static_assert(answers<decltype(Requests::bulkLeads({}, {}, {})), BulkResult>);
static_assert(answers<decltype(Requests::campaignActivity({}, {})), FeedPage>);
static_assert(answers<decltype(Requests::campaignMessages({})), MessagePage>);
static_assert(answers<decltype(Requests::checkCampaign({})), Qc>);
static_assert(answers<decltype(Requests::pauseCampaign({})), Campaign>);
static_assert(answers<decltype(Requests::launchCampaign({}, true)), Campaign>);
static_assert(answers<decltype(Requests::resumeCampaign({})), Campaign>);
static_assert(answers<decltype(Requests::duplicateCampaign({})), Campaign>);
static_assert(answers<decltype(Requests::deleteCampaign({}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreCampaign({})), Campaign>);
static_assert(answers<decltype(Requests::subsequences({})), SubsequenceList>);
static_assert(answers<decltype(Requests::createSubsequence({}, {})), Campaign>);
static_assert(answers<decltype(Requests::spintax({})), SpintaxOut>);

// An aggregate filled by position in rows(), so reordering or inserting a field shifts the meaning
// of the values in the table. Fields with a default must stay at the end if rows are to keep
// leaving them out.
struct Row {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores, which is what GoogleTest accepts for a parameter name.
  const char *name;
  // A callable and not a finished request, because the test needs to build the same request again
  // when it looks at the idempotency key.
  std::function<RequestParts()> build;
  HTTPMethod method;
  // Expected after percent-encoding of the ids: an id of "c 1" appears as "c%201", and one that
  // already reads "%2F" appears as "%252F".
  QString path;
  // Holds plain, unencoded values, unlike the path: a search for "ann lee" is listed with its
  // space.
  QueryItems query;
  // The exact bytes, sorted keys; absent: no body at all.
  std::optional<QByteArray> body;
  // True where an idempotency key must be present, false where it must be absent. In this table
  // the POST, PUT and PATCH rows have one and the GET and DELETE rows do not.
  bool key;
  // Optional so that version 0 stays distinct from no version at all. Patching with 0 must still
  // carry 0, while patching with nullopt must carry nothing.
  std::optional<qint64> ifMatch;
  // Fails in the client without being sent.
  bool refused = false;
};

// Short names that keep the table rows narrow. They live at namespace scope, so a local variable
// called patch, as in renameTo, hides the constant inside that function.
constexpr auto get = HTTPMethod::get;
constexpr auto post = HTTPMethod::post;
constexpr auto put = HTTPMethod::put;
constexpr auto patch = HTTPMethod::patch;
constexpr auto del = HTTPMethod::delete_;

const QString c1 = QStringLiteral("c1");
const QString l1 = QStringLiteral("l1");

// Sets the name and leaves the rest of the patch at its defaults. The expected body is then just
// the name, which shows that untouched fields are left out and not sent as null.
CampaignPatch renameTo(const QString &name) {
  CampaignPatch patch;
  patch.name = name;
  return patch;
}

// The two steps differ on purpose in what they leave open. The first has an id, no delay and one
// full variant; the second has no id, a delay of 2880 minutes, which is two days, and an empty
// variant list.
const QList<StepIn> twoSteps{
    StepIn{QStringLiteral("s1"),
           0,
           false,
           {VariantIn{QStringLiteral("v1"), QStringLiteral("A"), QStringLiteral("Hi"),
                      QStringLiteral("Hello"), 100, true}}},
    StepIn{std::nullopt, 2880, true, {}}};
// The exact serialised form of twoSteps, with keys sorted at each level and no spaces. The missing
// id of the second step drops out as a key, while its empty variant list stays as an empty array.
// The adjacent literals join into one string, so a change to twoSteps must be mirrored here byte
// for byte.
const QByteArray twoStepsJson =
    R"({"steps":[{"delayMinutes":0,"id":"s1","sameThread":false,"variants":[{"body":"Hello",)"
    R"("enabled":true,"id":"v1","label":"A","subject":"Hi","weight":100}]},)"
    R"({"delayMinutes":2880,"sameThread":true,"variants":[]}]})";

// Only describes the cases; the builders run later, when a test calls build. The lambdas need no
// captures because c1, l1 and twoSteps have static storage.
std::vector<Row> rows() {
  using namespace Requests;
  // In the body position, bare braces mean no body, while the text "{}" means a two-byte empty
  // JSON object. Pausing expects the second and deleting expects the first, so the two must not be
  // swapped. Bare braces in the query position mean no items, and in the version position no
  // version.
  return {
      // The list and one campaign.
      {"CampaignsLiveSendsNoArchivedItem",
       [] { return campaigns(false); },
       get,
       "/campaigns",
       {},
       {},
       false,
       {}},
      {"CampaignsArchived",
       [] { return campaigns(true); },
       get,
       "/campaigns",
       {{"archived", "1"}},
       {},
       false,
       {}},
      {"Campaign", [] { return campaign(c1); }, get, "/campaigns/c1", {}, {}, false, {}},
      {"CreateCampaign",
       [] { return createCampaign({QStringLiteral("Q3")}); },
       post,
       "/campaigns",
       {},
       R"({"name":"Q3"})",
       true,
       {}},
      {"PatchCampaignWithItsVersion",
       [] { return patchCampaign(c1, renameTo(QStringLiteral("Q4")), 7); },
       patch,
       "/campaigns/c1",
       {},
       R"({"name":"Q4"})",
       true,
       7},
      {"PatchCampaignVersionZero",
       [] { return patchCampaign(c1, {}, 0); },
       patch,
       "/campaigns/c1",
       {},
       "{}",
       true,
       0},
      {"PatchCampaignWithoutVersion",
       [] { return patchCampaign(c1, {}, std::nullopt); },
       patch,
       "/campaigns/c1",
       {},
       "{}",
       true,
       {}},
      // The sequence.
      {"PutStepsWithoutVersion",
       [] { return putSteps(c1, twoSteps); },
       put,
       "/campaigns/c1/steps",
       {},
       twoStepsJson,
       true,
       {}},
      {"PutStepsWithVersion",
       [] { return putSteps(c1, twoSteps, 4); },
       put,
       "/campaigns/c1/steps",
       {},
       twoStepsJson,
       true,
       4},
      {"PutNoSteps",
       [] { return putSteps(c1, {}); },
       put,
       "/campaigns/c1/steps",
       {},
       R"({"steps":[]})",
       true,
       {}},
      {"PreviewOfTheSavedSequence",
       [] { return preview(c1, {}); },
       post,
       "/campaigns/c1/preview",
       {},
       "{}",
       true,
       {}},
      {"PreviewForALead",
       [] {
         // The second value is unset and must vanish from the body, leaving leadId alone.
         return preview(c1, {l1, std::nullopt});
       },
       post,
       "/campaigns/c1/preview",
       {},
       R"({"leadId":"l1"})",
       true,
       {}},
      {"TestEmail",
       [] { return testEmail(c1, {.to = QStringLiteral("me@x.test"), .stepPosition = 1}); },
       post,
       "/campaigns/c1/test-email",
       {},
       R"({"stepPosition":1,"to":"me@x.test"})",
       true,
       {}},
      {"TestEmailStatus",
       [] { return testEmailStatus(c1, QStringLiteral("t1")); },
       get,
       "/campaigns/c1/test-email/t1",
       {},
       {},
       false,
       {}},
      // Leads.
      {"CampaignLeadsWithEmptyFiltersSendOnlyTheLimit",
       [] { return campaignLeads(c1, LeadStatus(QString()), QString(), false, QString(), 100); },
       get,
       "/campaigns/c1/leads",
       {{"limit", "100"}},
       {},
       false,
       {}},
      {"CampaignLeadsWithoutFilters",
       [] { return campaignLeads(c1, std::nullopt, std::nullopt, false, std::nullopt, 20); },
       get,
       "/campaigns/c1/leads",
       {{"limit", "20"}},
       {},
       false,
       {}},
      {"CampaignLeadsEveryFilterInOrder",
       [] {
         // The arguments end with cursor and then limit, but the expected query starts with limit
         // and ends with cursor. The list pins that order down along with the values.
         return campaignLeads(c1, LeadStatus::paused, QStringLiteral("ann lee"), true,
                              QStringLiteral("n2"), 100);
       },
       get,
       "/campaigns/c1/leads",
       {{"limit", "100"},
        {"status", "paused"},
        {"q", "ann lee"},
        {"archived", "1"},
        {"cursor", "n2"}},
       {},
       false,
       {}},
      {"AddLeads",
       [] { return addLeads(c1, AddLeadsBody::list(QStringLiteral("ll1"), "campaign")); },
       post,
       "/campaigns/c1/leads",
       {},
       R"({"dedupe":"campaign","listId":"ll1","source":"list"})",
       true,
       {}},
      {"CampaignLead",
       [] { return campaignLead(c1, l1); },
       get,
       "/campaigns/c1/leads/l1",
       {},
       {},
       false,
       {}},
      {"PatchLead",
       [] {
         // The changed fields are expected under a "data" object and not at the top level of the
         // body.
         return patchLead(c1, l1, {{QStringLiteral("city"), "Oslo"}});
       },
       patch,
       "/campaigns/c1/leads/l1",
       {},
       R"({"data":{"city":"Oslo"}})",
       true,
       {}},
      {"RemoveLead",
       [] { return removeLead(c1, l1, false); },
       del,
       "/campaigns/c1/leads/l1",
       {},
       {},
       false,
       {}},
      {"RemoveLeadForGood",
       [] { return removeLead(c1, l1, true); },
       del,
       "/campaigns/c1/leads/l1",
       {{"permanent", "1"}},
       {},
       false,
       {}},
      {"RestoreLeads",
       [] { return restoreLeads(c1, {l1}); },
       post,
       "/campaigns/c1/leads/restore",
       {},
       R"({"leadIds":["l1"]})",
       true,
       {}},
      {"MoveLeads",
       [] { return moveLeads(c1, {l1}, QStringLiteral("c/2")); },
       post,
       "/campaigns/c1/leads/move",
       {},
       R"({"leadIds":["l1"],"toCampaignId":"c/2"})",
       true,
       {}},
      {"BulkLeads",
       [] { return bulkLeads(c1, QStringLiteral("remove"), {l1}); },
       post,
       "/campaigns/c1/leads/bulk",
       {},
       R"({"action":"remove","leadIds":["l1"]})",
       true,
       {}},
      // Feed and messages.
      {"CampaignActivityFirstPage",
       [] { return campaignActivity(c1, std::nullopt); },
       get,
       "/campaigns/c1/activity",
       {{"limit", "50"}},
       {},
       false,
       {}},
      {"CampaignActivityEmptyCursor",
       [] { return campaignActivity(c1, QString()); },
       get,
       "/campaigns/c1/activity",
       {{"limit", "50"}},
       {},
       false,
       {}},
      {"CampaignActivityNextPage",
       [] { return campaignActivity(c1, QStringLiteral("n2")); },
       get,
       "/campaigns/c1/activity",
       {{"limit", "50"}, {"cursor", "n2"}},
       {},
       false,
       {}},
      {"CampaignMessages",
       [] { return campaignMessages(c1); },
       get,
       "/campaigns/c1/messages",
       {{"limit", "100"}},
       {},
       false,
       {}},
      // Check and lifecycle.
      {"CheckCampaign",
       [] { return checkCampaign(c1); },
       post,
       "/campaigns/c1/qc",
       {},
       "{}",
       true,
       {}},
      {"PauseCampaign",
       [] { return pauseCampaign(c1); },
       post,
       "/campaigns/c1/pause",
       {},
       "{}",
       true,
       {}},
      {"LaunchCampaignUnconfirmed",
       [] { return launchCampaign(c1, false); },
       post,
       "/campaigns/c1/launch",
       {},
       R"({"confirmExternal":false})",
       true,
       {}},
      {"ResumeIsTheConfirmedLaunch",
       [] { return resumeCampaign(c1); },
       post,
       "/campaigns/c1/launch",
       {},
       R"({"confirmExternal":true})",
       true,
       {}},
      {"DuplicateCampaign",
       [] { return duplicateCampaign(c1); },
       post,
       "/campaigns/c1/duplicate",
       {},
       "{}",
       true,
       {}},
      {"DeleteCampaignToTheArchive",
       [] { return deleteCampaign(c1, false); },
       del,
       "/campaigns/c1",
       {},
       {},
       false,
       {}},
      {"DeleteCampaignForGood",
       [] { return deleteCampaign(c1, true); },
       del,
       "/campaigns/c1",
       {{"permanent", "1"}},
       {},
       false,
       {}},
      {"RestoreCampaign",
       [] { return restoreCampaign(c1); },
       post,
       "/campaigns/c1/restore",
       {},
       "{}",
       true,
       {}},
      // Subsequences and spintax.
      {"Subsequences",
       [] { return subsequences(c1); },
       get,
       "/campaigns/c1/subsequences",
       {},
       {},
       false,
       {}},
      {"CreateSubsequence",
       [] {
         // The inner braces build the trigger, whose single label must arrive as a one-element
         // array nested under "trigger".
         return createSubsequence(c1, {QStringLiteral("Hot"), {{QStringLiteral("interested")}}});
       },
       post,
       "/campaigns/c1/subsequences",
       {},
       R"({"name":"Hot","trigger":{"labels":["interested"]}})",
       true,
       {}},
      {"Spintax",
       [] {
         // The text comes first here and the field second, while the expected body shows "field"
         // first because keys are sorted. Swapping these two strings would still compile.
         return spintax({QStringLiteral("Hi"), QStringLiteral("body")});
       },
       post,
       "/campaigns/spintax",
       {},
       R"({"field":"body","text":"Hi"})",
       true,
       {}},
      // Every id is exactly one segment, whatever it holds.
      {"SlashInACampaignId",
       [] { return campaign(QStringLiteral("../mailboxes/m1")); },
       get,
       "/campaigns/..%2Fmailboxes%2Fm1",
       {},
       {},
       false,
       {}},
      {"QuestionMarkAndHashInATestId",
       [] { return testEmailStatus(c1, QStringLiteral("t?x=1#top")); },
       get,
       "/campaigns/c1/test-email/t%3Fx%3D1%23top",
       {},
       {},
       false,
       {}},
      {"PercentAndSpaceInLeadAndCampaignIds",
       [] { return campaignLead(QStringLiteral("c 1"), QStringLiteral("%2F")); },
       get,
       "/campaigns/c%201/leads/%252F",
       {},
       {},
       false,
       {}},
      {"SlashInALeadIdOfARemoval",
       [] { return removeLead(c1, QStringLiteral("l/restore"), true); },
       del,
       "/campaigns/c1/leads/l%2Frestore",
       {{"permanent", "1"}},
       {},
       false,
       {}},
      {"DotDotCampaignIsRefused",
       [] { return campaign(QStringLiteral("..")); },
       get,
       "/campaigns/..",
       {},
       {},
       false,
       {},
       true},
      {"EmptyCampaignIsRefused",
       [] { return deleteCampaign(QString(), true); },
       del,
       "/campaigns/",
       {{"permanent", "1"}},
       {},
       false,
       {},
       true},
      {"DotLeadIsRefused",
       [] { return patchLead(c1, QStringLiteral("."), {}); },
       patch,
       "/campaigns/c1/leads/.",
       {},
       {},
       true,
       {},
       true},
      {"EmptyTestIdIsRefused",
       [] { return testEmailStatus(c1, QString()); },
       get,
       "/campaigns/c1/test-email/",
       {},
       {},
       false,
       {},
       true},
      {"RefusedStepsDropTheirBodyAndKeepTheirVersion",
       [] { return putSteps("..", twoSteps, 4); },
       put,
       "/campaigns/../steps",
       {},
       {},
       true,
       4,
       true},
  };
}

// Carries no state of its own; it gives the parameterised test a fixture name and access to its
// row.
class CampaignRequestRow : public ::testing::TestWithParam<Row> {};

// Compares the parts one by one with non-fatal checks, so a single run reports each part of a row
// that differs.
TEST_P(CampaignRequestRow, BuildsTheRequestOfItsRow) {
  const Row &row = GetParam();
  const RequestParts request = row.build();
  EXPECT_EQ(methodWord(request.method), methodWord(row.method));
  EXPECT_EQ(request.path, row.path);
  EXPECT_EQ(request.query, row.query);
  // Compares optionals, so a missing body and an empty JSON object count as different.
  EXPECT_EQ(request.body, row.body);
  EXPECT_EQ(request.ifMatch, row.ifMatch);
  // A refused request is still built, just marked as unsendable. Putting steps on campaign ".."
  // with version 4 gives the path "/campaigns/../steps", keeps the version and the key, and loses
  // the body. That is why refused rows list a path and perhaps a query but never a body.
  EXPECT_EQ(request.unsendable, row.refused);
  if (row.key) {
    // A key differs from one build to the next, so the table cannot hold its text. The helper gets
    // the builder as well as the request for that reason.
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  } else {
    // The message dereferences the key, which is fine because GoogleTest evaluates the streamed
    // part only on failure, and failure here means that a key is present.
    EXPECT_FALSE(request.idempotencyKey) << qPrintable(*request.idempotencyKey);
  }
}

// Turns each row into its own test named after it, for example
// Campaigns/CampaignRequestRow.BuildsTheRequestOfItsRow/PauseCampaign, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Campaigns, CampaignRequestRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CampaignRequests, ResumeAndConfirmedLaunchDifferOnlyInTheirKeys) {
  RequestParts resume = Requests::resumeCampaign(c1);
  RequestParts launch = Requests::launchCampaign(c1, true);
  // Must come before the resets: two cleared keys would be equal and fail this check. Once they
  // are cleared, the whole requests can be compared in one go.
  EXPECT_NE(resume.idempotencyKey, launch.idempotencyKey);
  resume.idempotencyKey.reset();
  launch.idempotencyKey.reset();
  EXPECT_EQ(resume, launch);
}

// Through the real client to a real server: the address, headers and body that reach the
// service, and the decoded answer.
class CampaignsEndToEnd : public test::EndToEnd {};

TEST_F(CampaignsEndToEnd, ReadsACampaignByAnIdThatStaysOneSegment) {
  // The reply has to be registered before the request goes out. The slash and question mark of the
  // id are written encoded, since raw they would start a new segment or a query.
  answer("GET", "/campaigns/c%2F1%3F", fullCampaign);
  const auto campaign = send(Requests::campaign(QStringLiteral("c/1?")));
  ASSERT_TRUE(campaign) << ::testing::PrintToString(campaign.error());
  // The expected value is decoded from the same bytes the server sent, so this shows that the
  // reply arrives intact; it does not check single fields against literals.
  EXPECT_EQ(*campaign, *JSONCoding::decode<Campaign>(fullCampaign));
  // The builder's path begins at "/campaigns"; the part before it is joined on between the builder
  // and the server.
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/campaigns/c%2F1%3F");
  EXPECT_FALSE(server.lastRequest().hasHeader("If-Match"));
  EXPECT_FALSE(server.lastRequest().hasHeader("Idempotency-Key"));
}

TEST_F(CampaignsEndToEnd, AStalePatchCarriesItsVersionAndComesBackAsAProblem) {
  answer("PATCH", "/campaigns/c1",
         R"({"title":"Conflict","status":409,"code":"version_mismatch",)"
         R"("detail":"Someone else changed this campaign."})",
         409)
      .header("Content-Type", "application/problem+json");
  const auto patched = send(Requests::patchCampaign(c1, renameTo(QStringLiteral("Q4")), 7));
  ASSERT_FALSE(patched);
  EXPECT_EQ(patched.error().kind(), APIError::Kind::problem);
  // Fatal, because the next line dereferences the problem body.
  ASSERT_TRUE(patched.error().problemBody());
  EXPECT_EQ(patched.error().problemBody()->status, 409);
  EXPECT_EQ(patched.error().code(), "version_mismatch");
  const auto &sent = server.lastRequest();
  EXPECT_EQ(sent.method, "PATCH");
  // The number 7 travels in double quotes, as HTTP requires for an entity tag.
  EXPECT_EQ(sent.header("If-Match"), "\"7\"");
  EXPECT_EQ(sent.body, R"({"name":"Q4"})");
  // The key's value changes with each build, so only its length is checked.
  EXPECT_EQ(sent.header("Idempotency-Key").size(), 36);
}

TEST_F(CampaignsEndToEnd, StepsCarryAVersionOnlyWhenGiven) {
  // Registered once and used for both sends below.
  answer("PUT", "/campaigns/c1/steps", threeKeyCampaign);
  ASSERT_TRUE(send(Requests::putSteps(c1, twoSteps)));
  EXPECT_FALSE(server.lastRequest().hasHeader("If-Match"));
  EXPECT_EQ(server.lastRequest().body, twoStepsJson);
  // Same steps as before but with a version: the header must appear and the body must stay byte
  // for byte the same, so the version never leaks into the JSON.
  ASSERT_TRUE(send(Requests::putSteps(c1, twoSteps, 12)));
  EXPECT_EQ(server.lastRequest().header("If-Match"), "\"12\"");
  EXPECT_EQ(server.lastRequest().body, twoStepsJson);
}

QByteArray leadPage(const QList<const char *> &ids, const char *nextCursor) {
  QJsonArray items;
  for (const char *id : ids)
    items.append(QJsonObject{{"id", id}, {"email", QString(id) + "@x.test"}, {"status", "active"}});
  QJsonObject page{{"items", items}};
  if (nextCursor)
    page.insert("nextCursor", nextCursor);
  return *JSONCoding::encode(page);
}

TEST_F(CampaignsEndToEnd, LeadPagesFollowTheCursorToTheEnd) {
  answer("GET", "/campaigns/c1/leads?limit=2&status=active", leadPage({"l1", "l2"}, "n/2"));
  // The cursor "n/2" handed out by the first page must come back as "n%2F2" in the query.
  answer("GET", "/campaigns/c1/leads?limit=2&status=active&cursor=n%2F2",
         leadPage({"l3"}, nullptr));
  QList<QString> ids;
  std::optional<QString> cursor;
  // Allows one page more than the two expected, so a cursor that never runs out ends the loop
  // instead of hanging the test. The cursor goes from unset to "n/2" to unset, collecting l1 and
  // l2 and then l3.
  for (int page = 0; page < 3; ++page) {
    const auto leads =
        send(Requests::campaignLeads(c1, LeadStatus::active, QString(), false, cursor, 2));
    ASSERT_TRUE(leads) << ::testing::PrintToString(leads.error());
    for (const CampaignLead &lead : leads->items)
      ids.append(lead.id);
    cursor = leads->nextCursor;
    if (!cursor)
      break;
  }
  EXPECT_EQ(ids, (QList<QString>{"l1", "l2", "l3"}));
  // Shows that the loop stopped because the cursor was missing and did not make a third request.
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(CampaignsEndToEnd, APageWithOneBadLeadFailsAsAnInvalidResponse) {
  QByteArray page = leadPage({"l1", "l2"}, nullptr);
  // The pattern relies on JSON keys being sorted, which puts status right after id. It includes
  // "l2", so the first lead stays valid and the page has exactly one bad entry.
  page.replace(R"("id":"l2","status":"active")", R"("id":"l2","status":null)");
  // Replacing text that is not found changes nothing and reports nothing. This stops the test if
  // the pattern no longer matches; the page holds no other null, since the absent cursor is left
  // out.
  ASSERT_TRUE(page.contains("null"));
  answer("GET", "/campaigns/c1/leads", page);
  const auto leads = send(Requests::campaignLeads(c1, {}, {}, false, {}, 100));
  ASSERT_FALSE(leads);
  EXPECT_EQ(leads.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(CampaignsEndToEnd, CsvLeadsArriveAsWritten) {
  answer("POST", "/campaigns/c1/leads",
         R"({"added":1,"skipped":{"alreadyInCampaign":0,"inOtherCampaign":0,"inList":0,)"
         R"("suppressed":0,"invalid":1,"duplicateInFile":0},"total":2})");
  // Mixes a quoted comma, inner quotes, line breaks and a non-ASCII letter, the characters most
  // easily damaged on the way into a JSON string. The counts come from the scripted reply, not
  // from parsing this text.
  const QString csv =
      QStringLiteral("email,company\nann@acme.test,\"Acme, Inc.\"\nnot-an-email,Ø\n");
  const auto result = send(Requests::addLeads(
      c1, AddLeadsBody::csv(csv, QStringLiteral("march.csv"), QStringLiteral("campaigns"))));
  ASSERT_TRUE(result) << ::testing::PrintToString(result.error());
  EXPECT_EQ(result->added, 1);
  // Five of the six skip counts are zero and must not show up in the text.
  EXPECT_EQ(result->skippedText(), "1 not a valid email");
  const auto &sent = server.lastRequest();
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  // In a raw literal, a backslash followed by n stays two characters, which is the escaped form
  // expected in the JSON. The letter Ø is added as UTF-8 bytes, so it must arrive unescaped.
  EXPECT_EQ(sent.body, QByteArray(R"({"csv":"email,company\nann@acme.test,\"Acme, Inc.\"\n)"
                                  R"(not-an-email,)") +
                           QStringLiteral("Ø").toUtf8() +
                           R"(\n","dedupe":"campaigns","fileName":"march.csv","source":"csv"})");
}

TEST_F(CampaignsEndToEnd, LaunchSendsTheConfirmationWithAKey) {
  answer("POST", "/campaigns/c1/launch", with(threeKeyCampaign, "status", "running"));
  const auto launched = send(Requests::launchCampaign(c1, true));
  ASSERT_TRUE(launched) << ::testing::PrintToString(launched.error());
  // The request never mentions a status, so this value can only come from the reply.
  EXPECT_EQ(launched->status, CampaignStatus::running);
  const auto &sent = server.lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, R"({"confirmExternal":true})");
  EXPECT_EQ(sent.header("Idempotency-Key").size(), 36);
  EXPECT_FALSE(sent.hasHeader("If-Match"));
}

TEST_F(CampaignsEndToEnd, TestEmailThenItsStatusByTheIdItCameBackWith) {
  // The id contains a slash so that the follow-up request has to encode it. This reply also has no
  // "to" and no "warnings", and must decode all the same.
  answer("POST", "/campaigns/c1/test-email", R"({"id":"t/1","state":"queued"})");
  answer("GET", "/campaigns/c1/test-email/t%2F1",
         R"({"id":"t/1","state":"sent","to":"me@x.test","warnings":[]})");
  const auto queued = send(Requests::testEmail(c1, {.to = QStringLiteral("me@x.test"),
                                                    .mailboxId = QStringLiteral("m1"),
                                                    .stepPosition = 1,
                                                    .variantId = QStringLiteral("v1")}));
  ASSERT_TRUE(queued) << ::testing::PrintToString(queued.error());
  EXPECT_FALSE(queued->isFinished());
  // Mailbox and variant appear because they were set here; the table's row for the same builder
  // leaves them unset and expects them to be missing.
  EXPECT_EQ(server.lastRequest().body,
            R"({"mailboxId":"m1","stepPosition":1,"to":"me@x.test","variantId":"v1"})");

  // Uses the id from the decoded reply and not a literal, which ties the two calls together as a
  // polling caller would.
  const auto status = send(Requests::testEmailStatus(c1, queued->id));
  ASSERT_TRUE(status) << ::testing::PrintToString(status.error());
  EXPECT_TRUE(status->isFinished());
  EXPECT_EQ(status->to, "me@x.test");
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/campaigns/c1/test-email/t%2F1");
}

TEST_F(CampaignsEndToEnd, RefusedIdsSendNothing) {
  // An empty id and the two dot names cannot stand as a path segment of their own: URL resolution
  // would remove or climb over them, and the request would reach a different address.
  for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral(".")}) {
    const auto read = send(Requests::campaign(id));
    ASSERT_FALSE(read) << qPrintable(id);
    // A refusal must look like a real error, so that callers who ignore cancellations still notice
    // it.
    EXPECT_FALSE(read.error().isCancelled());
    // The remaining calls vary the method and put the bad id in the campaign, lead and test email
    // position in turn.
    EXPECT_FALSE(send(Requests::pauseCampaign(id))) << qPrintable(id);
    EXPECT_FALSE(send(Requests::putSteps(id, twoSteps, 3))) << qPrintable(id);
    EXPECT_FALSE(send(Requests::campaignLead(c1, id))) << qPrintable(id);
    EXPECT_FALSE(send(Requests::removeLead(c1, id, true))) << qPrintable(id);
    EXPECT_FALSE(send(Requests::testEmailStatus(c1, id))) << qPrintable(id);
  }
  // Checked after the loop, so it covers all 18 sends: six calls for each of three ids.
  EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace campaignrequeststest
} // namespace vto
