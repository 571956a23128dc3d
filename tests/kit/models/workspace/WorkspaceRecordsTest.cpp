/*
 * Checks how the workspace, dashboard and job records read and write JSON. The bulk is one table:
 * a row picks a record type through a roundTrip instantiation, gives it a JSON text and states
 * either the bytes written back or the key path at which decoding fails, and a parameterised test
 * runs the rows alike. The separate tests after it cover what a row cannot express: bodies built
 * in code, the final job states, saturating totals, and equality together with hashing.
 */
#include "api/JSONCoding.h"
#include "models/dashboard/Dashboard.h"
#include "models/jobs/Job.h"
#include "models/workspace/Created.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/ReplyLabel.h"
#include "models/workspace/WorkspaceDetail.h"
#include "support/RecordChecks.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>

namespace vto {
namespace workspacerecordstest {

// Decodes `json` as T and, on success, writes the record back with sorted
// keys, so a case can state the fields it expects as one JSON text.
template <typename T> std::expected<QByteArray, DecodeError> roundTrip(const QByteArray &json) {
  auto decoded = JSONCoding::decode<T>(json);
  if (!decoded)
    return std::unexpected(decoded.error());
  return *JSONCoding::encode(*decoded);
}

struct DecodeCase {
  // Also becomes the name of the generated test, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *name;
  // Holds a roundTrip instantiation. The record type appears only inside it, so rows for different
  // records share one struct and one test body.
  std::function<std::expected<QByteArray, DecodeError>(const QByteArray &)> decode;
  QByteArray json;
  // Success: the record re-encoded (absent fields left out, unknown keys gone).
  // Failure: empty, and `failsAt` names the failing key path.
  QByteArray encoded;
  // Null marks a success case. An empty string is still a failure case, with the document root as
  // its path, as in MemberNotAnObject; the test therefore looks at the pointer and not at the
  // text.
  const char *failsAt = nullptr;
};

// The keys stand in alphabetical order, as the encoder writes them, so one text can serve as both
// the input and the expected output.
const QByteArray fullMember =
    R"({"avatarUrl":"https://img/a.png","email":"ada@north.test","joinedAt":"2026-01-02T03:04:05Z",)"
    R"("lastSignInAt":"2026-02-01T00:00:00Z","name":"Ada","role":"admin","userId":"u1"})";

// unsubscribesToBlocklist is false here, which shows that a flag set to false is written back and
// not mistaken for an absent one.
const QByteArray fullWorkspace =
    R"({"canDelete":true,"id":"w1","logoUrl":"https://img/w.png","name":"North","opportunityValue":250,)"
    R"("plan":"growth","publicId":"pub-1","role":"owner","slug":"north","timeZone":"Europe/Oslo",)"
    R"("unsubscribesToBlocklist":false,"version":7})";

// The keys inside inbox, leads and sends are sorted as well. verifying is 0, so a zero has to
// survive the trip just as a larger count does.
const QByteArray fullDashboard =
    R"({"day":"2026-03-04","inbox":{"active":3,"failed":1,"paused":2,"ready":4,"total":10,"verifying":0},)"
    R"("leads":{"lists":3,"total":1200},"replies":9,"sends":{"campaigns":7,"warmup":5},"timeZone":"UTC"})";

// A failed job, so lastError and finishedAt are both present; a row in the table shows that a job
// decodes without them.
const QByteArray fullJob =
    R"({"attempts":2,"createdAt":"2026-03-04T10:00:00Z","finishedAt":"2026-03-04T10:01:00Z",)"
    R"("id":"j1","kind":"verify_mailbox","lastError":"SMTP refused","state":"failed"})";

// Expected texts list their keys in sorted order whatever the order of the input, because the
// bytes are compared exactly. Null in an optional field counts as absent, but a value of the wrong
// type fails there just as in a required one: a member may lack a name, yet "name":5 is an error.
// Unknown keys are dropped, while an unknown word in a field such as role or sentiment is kept.
std::vector<DecodeCase> decodeCases() {
  // Values are not coerced: the text "7" is no version, 1.5 is no opportunityValue and 1 is no
  // canDelete. Paths run through nested records, so the second member of a page without its role
  // gives items[1].role, and an inbox without verifying gives inbox.verifying. Within that inbox
  // ready may be missing, although the counts beside it are required.
  return {
      // Member
      {"MemberFull", roundTrip<Member>, fullMember, fullMember},
      {"MemberOnlyRequired", roundTrip<Member>,
       R"({"userId":"u1","email":"ada@north.test","role":"viewer","extra":[1]})",
       R"({"email":"ada@north.test","role":"viewer","userId":"u1"})"},
      {"MemberOptionalNullsAreAbsent", roundTrip<Member>,
       R"({"userId":"u1","email":"e","role":"member","name":null,"avatarUrl":null,"joinedAt":null,"lastSignInAt":null})",
       R"({"email":"e","role":"member","userId":"u1"})"},
      {"MemberUnknownRoleSurvives", roundTrip<Member>,
       R"({"userId":"u1","email":"e","role":"billing_admin"})",
       R"({"email":"e","role":"billing_admin","userId":"u1"})"},
      {"MemberWithoutRole", roundTrip<Member>, R"({"userId":"u1","email":"e"})", {}, "role"},
      {"MemberNullRole",
       roundTrip<Member>,
       R"({"userId":"u1","email":"e","role":null})",
       {},
       "role"},
      {"MemberNumberRole",
       roundTrip<Member>,
       R"({"userId":"u1","email":"e","role":3})",
       {},
       "role"},
      {"MemberNumberName",
       roundTrip<Member>,
       R"({"userId":"u1","email":"e","role":"admin","name":5})",
       {},
       "name"},
      {"MemberNotAnObject", roundTrip<Member>, R"(["u1"])", {}, ""},
      // MemberPage
      {"MemberPageEmpty", roundTrip<MemberPage>, R"({"items":[]})", R"({"items":[]})"},
      {"MemberPageWithCursor", roundTrip<MemberPage>,
       R"({"items":[{"userId":"u1","email":"e","role":"owner"}],"nextCursor":"c2"})",
       R"({"items":[{"email":"e","role":"owner","userId":"u1"}],"nextCursor":"c2"})"},
      {"MemberPageWithoutItems", roundTrip<MemberPage>, R"({"nextCursor":"c2"})", {}, "items"},
      {"MemberPageBadMember",
       roundTrip<MemberPage>,
       R"({"items":[{"userId":"u1","email":"e","role":"owner"},{"userId":"u2","email":"f"}]})",
       {},
       "items[1].role"},
      // Invite and InvitePage
      {"InviteFull", roundTrip<Invite>,
       R"({"createdAt":"c","email":"bo@x.test","expiresAt":"x","id":"i1","invitedBy":"Ada","role":"member"})",
       R"({"createdAt":"c","email":"bo@x.test","expiresAt":"x","id":"i1","invitedBy":"Ada","role":"member"})"},
      {"InviteWithoutCreatedAtAndInvitedBy", roundTrip<Invite>,
       R"({"id":"i1","email":"bo@x.test","role":"viewer","expiresAt":"x"})",
       R"({"email":"bo@x.test","expiresAt":"x","id":"i1","role":"viewer"})"},
      {"InviteWithoutExpiresAt",
       roundTrip<Invite>,
       R"({"id":"i1","email":"bo@x.test","role":"viewer"})",
       {},
       "expiresAt"},
      {"InvitePageEmpty", roundTrip<InvitePage>, R"({"items":[]})", R"({"items":[]})"},
      {"InvitePageItemsNull", roundTrip<InvitePage>, R"({"items":null})", {}, "items"},
      // Created
      {"Created", roundTrip<Created>, R"({"id":"i9","other":1})", R"({"id":"i9"})"},
      {"CreatedNumberId", roundTrip<Created>, R"({"id":9})", {}, "id"},
      // WorkspaceDetail
      {"WorkspaceFull", roundTrip<WorkspaceDetail>, fullWorkspace, fullWorkspace},
      {"WorkspaceNullVersionIsLeftOut", roundTrip<WorkspaceDetail>,
       R"({"id":"w1","slug":"north","name":"North","timeZone":"UTC","role":"member","version":null})",
       R"({"id":"w1","name":"North","role":"member","slug":"north","timeZone":"UTC"})"},
      {"WorkspaceWithoutTimeZone",
       roundTrip<WorkspaceDetail>,
       R"({"id":"w1","slug":"north","name":"North","role":"member"})",
       {},
       "timeZone"},
      {"WorkspaceFractionalOpportunityValue",
       roundTrip<WorkspaceDetail>,
       R"({"id":"w1","slug":"north","name":"North","timeZone":"UTC","role":"member","opportunityValue":1.5})",
       {},
       "opportunityValue"},
      {"WorkspaceVersionAsText",
       roundTrip<WorkspaceDetail>,
       R"({"id":"w1","slug":"north","name":"North","timeZone":"UTC","role":"member","version":"7"})",
       {},
       "version"},
      {"WorkspaceCanDeleteAsNumber",
       roundTrip<WorkspaceDetail>,
       R"({"id":"w1","slug":"north","name":"North","timeZone":"UTC","role":"member","canDelete":1})",
       {},
       "canDelete"},
      // Dashboard
      {"DashboardFull", roundTrip<Dashboard>, fullDashboard, fullDashboard},
      {"DashboardOnlyDayAndTimeZone", roundTrip<Dashboard>, R"({"day":"d","timeZone":"UTC"})",
       R"({"day":"d","timeZone":"UTC"})"},
      {"DashboardInboxWithoutReady", roundTrip<Dashboard>,
       R"({"day":"d","timeZone":"UTC","inbox":{"total":1,"active":1,"paused":0,"failed":0,"verifying":0}})",
       R"({"day":"d","inbox":{"active":1,"failed":0,"paused":0,"total":1,"verifying":0},"timeZone":"UTC"})"},
      {"DashboardInboxWithoutVerifying",
       roundTrip<Dashboard>,
       R"({"day":"d","timeZone":"UTC","inbox":{"total":1,"active":1,"paused":0,"failed":0}})",
       {},
       "inbox.verifying"},
      {"DashboardSendsWithoutCampaigns",
       roundTrip<Dashboard>,
       R"({"day":"d","timeZone":"UTC","sends":{"warmup":1}})",
       {},
       "sends.campaigns"},
      {"DashboardLeadsNotAnObject",
       roundTrip<Dashboard>,
       R"({"day":"d","timeZone":"UTC","leads":12})",
       {},
       "leads"},
      {"DashboardWithoutDay", roundTrip<Dashboard>, R"({"timeZone":"UTC"})", {}, "day"},
      // JobAccepted and Job
      {"JobAccepted", roundTrip<JobAccepted>, R"({"jobId":"j1"})", R"({"jobId":"j1"})"},
      {"JobAcceptedWithoutJobId", roundTrip<JobAccepted>, R"({"id":"j1"})", {}, "jobId"},
      {"JobFull", roundTrip<Job>, fullJob, fullJob},
      {"JobWithoutLastErrorAndFinishedAt", roundTrip<Job>,
       R"({"id":"j1","kind":"k","state":"running","attempts":0,"createdAt":"c"})",
       R"({"attempts":0,"createdAt":"c","id":"j1","kind":"k","state":"running"})"},
      {"JobWithoutAttempts",
       roundTrip<Job>,
       R"({"id":"j1","kind":"k","state":"done","createdAt":"c"})",
       {},
       "attempts"},
      {"JobAttemptsAsText",
       roundTrip<Job>,
       R"({"id":"j1","kind":"k","state":"done","attempts":"2","createdAt":"c"})",
       {},
       "attempts"},
      {"JobNullState",
       roundTrip<Job>,
       R"({"id":"j1","kind":"k","state":null,"attempts":1,"createdAt":"c"})",
       {},
       "state"},
      // ReplyLabel and ReplyLabelList
      {"ReplyLabelFull", roundTrip<ReplyLabel>,
       R"({"builtIn":true,"description":"Wants a call","key":"interested","name":"Interested","sentiment":"positive"})",
       R"({"builtIn":true,"description":"Wants a call","key":"interested","name":"Interested","sentiment":"positive"})"},
      {"ReplyLabelWithoutSentiment",
       roundTrip<ReplyLabel>,
       R"({"key":"k","name":"n"})",
       {},
       "sentiment"},
      {"ReplyLabelBuiltInAsText",
       roundTrip<ReplyLabel>,
       R"({"key":"k","name":"n","sentiment":"neutral","builtIn":"yes"})",
       {},
       "builtIn"},
      {"ReplyLabelList", roundTrip<ReplyLabelList>,
       R"({"items":[{"key":"k","name":"n","sentiment":"odd"}]})",
       R"({"items":[{"key":"k","name":"n","sentiment":"odd"}]})"},
      {"ReplyLabelListWithoutItems", roundTrip<ReplyLabelList>, R"({})", {}, "items"},
      // NotificationPrefs and NotificationPrefsPatch
      {"NotificationPrefsUnknownValueSurvives", roundTrip<NotificationPrefs>,
       R"({"positiveReplies":"daily","accountErrors":"off"})",
       R"({"accountErrors":"off","positiveReplies":"daily"})"},
      {"NotificationPrefsWithoutAccountErrors",
       roundTrip<NotificationPrefs>,
       R"({"positiveReplies":"instant"})",
       {},
       "accountErrors"},
      {"NotificationPrefsPatchEmpty", roundTrip<NotificationPrefsPatch>, R"({})", R"({})"},
      {"NotificationPrefsPatchNullIsAbsent", roundTrip<NotificationPrefsPatch>,
       R"({"positiveReplies":null,"accountErrors":"off"})", R"({"accountErrors":"off"})"},
      {"NotificationPrefsPatchNumber",
       roundTrip<NotificationPrefsPatch>,
       R"({"positiveReplies":1})",
       {},
       "positiveReplies"},
  };
}

class WorkspaceRecordDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WorkspaceRecordDecoding, DecodesOrFailsAtTheRightKey) {
  const DecodeCase &c = GetParam();
  auto result = c.decode(c.json);
  if (c.failsAt) {
    // ASSERT rather than EXPECT, since error() may be read only once it is known that there is no
    // value. The streamed text is evaluated only when the assertion fails, which is just when
    // result has a record to print.
    ASSERT_FALSE(result.has_value()) << result->constData();
    EXPECT_EQ(result.error().path, QString::fromLatin1(c.failsAt))
        << qPrintable(result.error().message);
  } else {
    // The mirror case: error() is reached only if decoding failed, and the test then stops before
    // the value is read below.
    ASSERT_TRUE(result.has_value())
        << qPrintable(result.error().path) << ": " << qPrintable(result.error().message);
    // Compared byte for byte, so key order and left-out fields count as much as the values do.
    EXPECT_EQ(*result, c.encoded);
  }
}

// Names each test after its row and not its index, so a failure reads as MemberNullRole and a
// filter can pick out that one case.
INSTANTIATE_TEST_SUITE_P(Table, WorkspaceRecordDecoding, ::testing::ValuesIn(decodeCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The auto parameter makes this a template, so any body that JSONCoding can encode is accepted and
// values built in code are checked without a decode step.
QByteArray encoded(const auto &body) {
  return *JSONCoding::encode(body);
}

TEST(WorkspaceRecords, EveryFullAnswerRoundTrips) {
  // These fixtures are in the table too; here they go through the shared check that the tag tests
  // also use.
  EXPECT_TRUE(test::roundTrips<Member>(fullMember));
  // The member text is spliced into the page, so a field added to the fixture is covered inside a
  // page as well.
  EXPECT_TRUE(
      test::roundTrips<MemberPage>("{\"items\":[" + fullMember + "],\"nextCursor\":\"c\"}"));
  EXPECT_TRUE(test::roundTrips<WorkspaceDetail>(fullWorkspace));
  EXPECT_TRUE(test::roundTrips<Dashboard>(fullDashboard));
  EXPECT_TRUE(test::roundTrips<Job>(fullJob));
  EXPECT_TRUE(test::roundTrips<Invite>(
      R"({"createdAt":"c","email":"e","expiresAt":"x","id":"i","invitedBy":"u","role":"member"})"));
  EXPECT_TRUE(test::roundTrips<ReplyLabelList>(
      R"({"items":[{"builtIn":false,"description":"d","key":"k","name":"n","sentiment":"positive"}]})"));
  EXPECT_TRUE(
      test::roundTrips<NotificationPrefs>(R"({"accountErrors":"off","positiveReplies":"daily"})"));
}

TEST(WorkspacePatch, WritesOnlyTheFieldsThatAreSet) {
  // An untouched patch is an empty object: an absent field leaves no key behind, not even one
  // holding null.
  EXPECT_EQ(encoded(WorkspacePatch{}), "{}");
  WorkspacePatch rename;
  rename.name = QStringLiteral("South");
  EXPECT_EQ(encoded(rename), R"({"name":"South"})");
  // Zero and false are values here and must be written. Checking the fields for truth instead of
  // presence would drop both from the body.
  const WorkspacePatch all{QStringLiteral("South"), QStringLiteral("UTC"), 0, false};
  EXPECT_EQ(
      encoded(all),
      R"({"name":"South","opportunityValue":0,"timeZone":"UTC","unsubscribesToBlocklist":false})");
}

TEST(InviteBody, AlwaysWritesBothKeys) {
  // Neither field is optional, so an empty email keeps its key where a patch would leave out an
  // absent one.
  EXPECT_EQ(encoded(InviteBody{QString(), Role::viewer}), R"({"email":"","role":"viewer"})");
  // An unknown role goes out by its raw string, just as it came in.
  EXPECT_EQ(encoded(InviteBody{QStringLiteral("bo@x.test"), Role(QStringLiteral("billing_admin"))}),
            R"({"email":"bo@x.test","role":"billing_admin"})");
}

TEST(NotificationPrefsPatch, OneToggleSendsOneKey) {
  // The first argument is positiveReplies and the second accountErrors. Both take text, so
  // swapping them would still compile; the key in the expected JSON is what would show it.
  EXPECT_EQ(encoded(NotificationPrefsPatch(QStringLiteral("off"), std::nullopt)),
            R"({"positiveReplies":"off"})");
  EXPECT_EQ(encoded(NotificationPrefsPatch()), "{}");
}

TEST(NotificationPrefs, StandardIsInstantForBoth) {
  EXPECT_EQ(NotificationPrefs::standard(),
            NotificationPrefs(QStringLiteral("instant"), QStringLiteral("instant")));
  EXPECT_EQ(encoded(NotificationPrefs::standard()),
            R"({"accountErrors":"instant","positiveReplies":"instant"})");
}

TEST(WorkspaceDetail, ConstructorLeavesTheServiceOnlyFieldsAbsent) {
  const WorkspaceDetail detail(QStringLiteral("w1"), QStringLiteral("north"),
                               QStringLiteral("North"), std::nullopt, QStringLiteral("UTC"),
                               QStringLiteral("growth"), Role::owner, 100, 3);
  // The nine arguments cover none of these three fields. They stay absent rather than false, which
  // keeps their keys out of the JSON below.
  EXPECT_FALSE(detail.publicId);
  EXPECT_FALSE(detail.canDelete);
  EXPECT_FALSE(detail.unsubscribesToBlocklist);
  EXPECT_EQ(encoded(detail),
            R"({"id":"w1","name":"North","opportunityValue":100,"plan":"growth","role":"owner",)"
            R"("slug":"north","timeZone":"UTC","version":3})");
}

TEST(Job, OnlyTheFourExactFinalWordsFinishAJob) {
  struct Row {
    const char *state;
    bool finished;
    bool succeeded;
  };
  // The match is exact: a capital, a trailing space or the spelling with one l leaves the job
  // unfinished. Of the four final words only done counts as success, and a word outside them reads
  // as a job still under way.
  const Row rows[] = {
      {"done", true, true},       {"failed", true, false}, {"dead", true, false},
      {"cancelled", true, false}, {"Done", false, false},  {"running", false, false},
      {"queued", false, false},   {"", false, false},      {"done ", false, false},
      {"canceled", false, false},
  };
  for (const Row &row : rows) {
    Job job;
    job.state = QString::fromLatin1(row.state);
    EXPECT_EQ(job.isFinished(), row.finished) << row.state;
    EXPECT_EQ(job.succeeded(), row.succeeded) << row.state;
  }
}

TEST(DashboardSends, TotalAddsWarmupAndCampaigns) {
  EXPECT_EQ((Dashboard::Sends{5, 7}.total()), 12);
}

TEST(DashboardSends, TotalOfTheServicesLargestNumbersSaturates) {
  constexpr qint64 most = std::numeric_limits<qint64>::max();
  constexpr qint64 least = std::numeric_limits<qint64>::min();
  // This is the largest qint64, and it has to pass through the decoder exactly. A detour through
  // double would round it up to 2 to the power 63, which no longer fits the type.
  const auto dashboard = JSONCoding::decode<Dashboard>(
      QByteArray(R"({"day":"d","timeZone":"UTC","sends":{"warmup":9223372036854775807,)"
                 R"("campaigns":9223372036854775807}})"));
  // Two conditions, because the decode can fail and sends is itself optional in a dashboard that
  // did decode.
  ASSERT_TRUE(dashboard && dashboard->sends);
  EXPECT_EQ(dashboard->sends->total(), most);

  // Each row holds warmup, campaigns and the expected total. A sum past either end of the range
  // stays at that end, so most + 1 gives most and least - 1 gives least. Numbers of opposite sign
  // cannot overflow and must add up exactly: most + least is -1.
  const std::tuple<qint64, qint64, qint64> sums[] = {
      {most, most, most}, {most, 1, most},      {least, least, least}, {least, -1, least},
      {most, least, -1},  {most, -1, most - 1}, {least, 1, least + 1},
  };
  for (const auto &[warmup, campaigns, total] : sums) {
    EXPECT_EQ((Dashboard::Sends{warmup, campaigns}.total()), total) << warmup << " + " << campaigns;
  }
}

TEST(Member, DiffersByAnyFieldButKeepsItsIdentity) {
  const Member a = *Member::fromJson(QJsonDocument::fromJson(fullMember).object());
  Member b = a;
  b.lastSignInAt = QStringLiteral("2026-05-05T00:00:00Z");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.userId, b.userId);
  // Unequal values are free to share a hash. What this shows is that lastSignInAt goes into it.
  EXPECT_NE(qHash(a), qHash(b));

  Member absent = a;
  // An absent date is a state of its own, different from every date that is present.
  absent.lastSignInAt.reset();
  EXPECT_NE(a, absent);
  // Four values go in and three stay: the repeated a is dropped, while b and absent differ from it
  // in lastSignInAt alone. Equality and qHash have to agree, for if equal members had different
  // hashes the set could keep both copies.
  EXPECT_EQ(QSet<Member>({a, b, absent, a}).size(), 3);
}

} // namespace workspacerecordstest
} // namespace vto
