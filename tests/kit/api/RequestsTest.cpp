/*
 * Checks the request builders twice: first as plain data, then on the wire. Compile-time
 * assertions tie builders to their answer types. A table of rows then compares the method, path,
 * query, body, version and idempotency key of each built request, without any network. The
 * end-to-end tests send a selection through the real client to a local server and look at both the
 * recorded request and the decoded answer. A builder that changes its output therefore needs its
 * row changed, and perhaps an end-to-end test as well.
 */
#include "api/APIClient.h"
#include "models/dashboard/Dashboard.h"
#include "models/dashboard/RequestsDashboard.h"
#include "models/jobs/Job.h"
#include "models/jobs/RequestsJobs.h"
#include "models/workspace/Created.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/RequestsMembers.h"
#include "models/workspace/RequestsWorkspace.h"
#include "models/workspace/WorkspaceDetail.h"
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
namespace requeststest {

// Each builder is bound to the answer its row names.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
// Checked while compiling: decltype looks at the type of the call and never runs it, so the empty
// arguments need not make sense. A builder bound to another answer type stops the build here.
static_assert(answers<decltype(Requests::workspace()), WorkspaceDetail>);
static_assert(answers<decltype(Requests::updateWorkspace({}, {})), WorkspaceDetail>);
static_assert(answers<decltype(Requests::deleteWorkspace()), Empty>);
static_assert(
    answers<decltype(Requests::createClientWorkspace({}, {}, {})), Requests::ClientWorkspace>);
static_assert(answers<decltype(Requests::notificationPrefs()), NotificationPrefs>);
static_assert(answers<decltype(Requests::updateNotificationPrefs({})), NotificationPrefs>);
static_assert(answers<decltype(Requests::dashboard()), Dashboard>);
static_assert(answers<decltype(Requests::job({})), Job>);
static_assert(answers<decltype(Requests::members()), MemberPage>);
static_assert(answers<decltype(Requests::updateMemberRole({}, Role::admin)), Empty>);
static_assert(answers<decltype(Requests::removeMember({})), Empty>);
static_assert(answers<decltype(Requests::invites()), InvitePage>);
static_assert(answers<decltype(Requests::invite({}, Role::admin)), Created>);
static_assert(answers<decltype(Requests::revokeInvite({})), Empty>);

// One expected request. The members are filled by position in the table, so a new one belongs at
// the end with a default, as `refused` has, or every row must change.
struct RowCase {
  const char *name;
  // A function and not a finished request, because the check for a fresh idempotency key needs to
  // build the same request again.
  std::function<RequestParts()> build;
  HTTPMethod method;
  // The path inside the workspace, already percent-encoded. The prefix with the workspace's slug
  // is not part of it and shows up in the end-to-end tests.
  QString path;
  QueryItems query;
  // The exact bytes, sorted keys; absent: no body at all.
  std::optional<QByteArray> body;
  // Whether the request carries an idempotency key. The key differs from one build to the next, so
  // its presence and freshness are checked and not its text.
  bool key;
  // The version the caller last saw, sent as If-Match. Zero is a real version and differs from an
  // absent one.
  std::optional<qint64> ifMatch;
  // Fails in the client without being sent.
  bool refused = false;
};

// Leaves every other field of the patch unset, so the name is the one key in the body.
WorkspacePatch renameTo(const QString &name) {
  WorkspacePatch patch;
  patch.name = name;
  return patch;
}

constexpr auto get = HTTPMethod::get;
constexpr auto post = HTTPMethod::post;
constexpr auto patch = HTTPMethod::patch;
constexpr auto del = HTTPMethod::delete_;

std::vector<RowCase> rows() {
  using namespace Requests;
  // Role accepts a word outside its named constants, and the row that uses this one expects the
  // word to be sent unchanged. That lambda captures by value, since it runs after this function
  // has returned.
  const Role billing(QStringLiteral("billing_admin"));
  // In these rows reads carry neither a body nor a key, and writes with a body carry a key. A
  // DELETE has a key when it has a body, as in the deletion of the workspace, and none otherwise.
  // In the body column {} means no body at all, while "{}" means an empty JSON object. A path
  // argument is encoded exactly once: "%2F" becomes %252F, and "ü 1" becomes %C3%BC%201. A whole
  // segment of "..", "." or nothing is refused, but "..." is an ordinary name.
  return {
      // The workspace itself, its deletion and client workspaces.
      {"Workspace", [] { return workspace(); }, get, "/", {}, {}, false, {}},
      {"UpdateWorkspaceNothingSet",
       [] { return updateWorkspace({}, std::nullopt); },
       patch,
       "/",
       {},
       "{}",
       true,
       {}},
      {"UpdateWorkspaceRenameVersion7",
       [] { return updateWorkspace(renameTo(QStringLiteral("South")), 7); },
       patch,
       "/",
       {},
       R"({"name":"South"})",
       true,
       7},
      {"UpdateWorkspaceEveryField",
       [] {
         // The zeros matter: an opportunity value of 0 must appear in the body and version 0 must
         // be sent, so neither may be mistaken for unset.
         return updateWorkspace({QStringLiteral("S"), QStringLiteral("UTC"), 0, true}, 0);
       },
       patch,
       "/",
       {},
       R"({"name":"S","opportunityValue":0,"timeZone":"UTC","unsubscribesToBlocklist":true})",
       true,
       0},
      {"DeleteWorkspace",
       [] { return deleteWorkspace(); },
       del,
       "/",
       {},
       R"({"confirm":"DELETE"})",
       true,
       {}},
      {"CreateClientWorkspace",
       [] {
         // The arguments are the workspace, the person's name and the email, in that order. All
         // three are strings, so a swap would compile; the expected body is what catches it.
         return createClientWorkspace(QStringLiteral("Acme"), QStringLiteral("Bo"),
                                      QStringLiteral("bo@acme.test"));
       },
       post,
       "/client-workspaces",
       {},
       R"({"email":"bo@acme.test","name":"Bo","workspace":"Acme"})",
       true,
       {}},
      {"CreateClientWorkspaceEmptyTexts",
       [] { return createClientWorkspace({}, {}, {}); },
       post,
       "/client-workspaces",
       {},
       R"({"email":"","name":"","workspace":""})",
       true,
       {}},
      // Notification settings.
      {"NotificationPrefs",
       [] { return notificationPrefs(); },
       get,
       "/notifications/me",
       {},
       {},
       false,
       {}},
      {"UpdateNotificationPrefsOneToggle",
       [] {
         // The second toggle is absent, so its key is left out and the service is not asked to
         // change it.
         return updateNotificationPrefs({QStringLiteral("off"), std::nullopt});
       },
       patch,
       "/notifications/me",
       {},
       R"({"positiveReplies":"off"})",
       true,
       {}},
      {"UpdateNotificationPrefsBoth",
       [] {
         // The keys come out sorted, with accountErrors first, although positiveReplies is the
         // first argument.
         return updateNotificationPrefs({QStringLiteral("instant"), QStringLiteral("off")});
       },
       patch,
       "/notifications/me",
       {},
       R"({"accountErrors":"off","positiveReplies":"instant"})",
       true,
       {}},
      // Dashboard and jobs.
      {"Dashboard", [] { return dashboard(); }, get, "/dashboard", {}, {}, false, {}},
      {"Job", [] { return job(QStringLiteral("j1")); }, get, "/jobs/j1", {}, {}, false, {}},
      // Members.
      {"Members", [] { return members(); }, get, "/members", {{"limit", "200"}}, {}, false, {}},
      {"UpdateMemberRole",
       [] { return updateMemberRole(QStringLiteral("u1"), Role::admin); },
       patch,
       "/members/u1",
       {},
       R"({"role":"admin"})",
       true,
       {}},
      {"UpdateMemberRoleUnknownRole",
       [=] { return updateMemberRole(QStringLiteral("u1"), billing); },
       patch,
       "/members/u1",
       {},
       R"({"role":"billing_admin"})",
       true,
       {}},
      {"RemoveMember",
       [] { return removeMember(QStringLiteral("u1")); },
       del,
       "/members/u1",
       {},
       {},
       false,
       {}},
      // Invites.
      {"Invites", [] { return invites(); }, get, "/invites", {}, {}, false, {}},
      {"Invite",
       [] { return invite(QStringLiteral("bo@x.test"), Role::member); },
       post,
       "/invites",
       {},
       R"({"email":"bo@x.test","role":"member"})",
       true,
       {}},
      {"RevokeInvite",
       [] { return revokeInvite(QStringLiteral("i1")); },
       del,
       "/invites/i1",
       {},
       {},
       false,
       {}},
      // An argument is exactly one segment, whatever it holds.
      {"SlashStaysInItsSegment",
       [] { return removeMember(QStringLiteral("../invites/i1")); },
       del,
       "/members/..%2Finvites%2Fi1",
       {},
       {},
       false,
       {}},
      {"QuestionMarkAndHashAreEncoded",
       [] { return job(QStringLiteral("j?x=1#top")); },
       get,
       "/jobs/j%3Fx%3D1%23top",
       {},
       {},
       false,
       {}},
      {"PercentIsEncodedOnce",
       [] { return revokeInvite(QStringLiteral("%2F")); },
       del,
       "/invites/%252F",
       {},
       {},
       false,
       {}},
      {"SpaceAndNonAscii",
       [] { return job(QStringLiteral("ü 1")); },
       get,
       "/jobs/%C3%BC%201",
       {},
       {},
       false,
       {}},
      {"DotsInsideASegmentAreFine",
       [] { return job(QStringLiteral("...")); },
       get,
       "/jobs/...",
       {},
       {},
       false,
       {}},
      {"DotDotIsRefused",
       [] { return removeMember(QStringLiteral("..")); },
       del,
       "/members/..",
       {},
       {},
       false,
       {},
       true},
      {"DotIsRefused",
       [] { return job(QStringLiteral(".")); },
       get,
       "/jobs/.",
       {},
       {},
       false,
       {},
       true},
      {"EmptyIsRefused",
       [] { return revokeInvite(QString()); },
       del,
       "/invites/",
       {},
       {},
       false,
       {},
       true},
      {"RefusedWriteDropsItsBody",
       [] { return updateMemberRole(QStringLiteral(".."), Role::viewer); },
       patch,
       "/members/..",
       {},
       {},
       true,
       {},
       true},
      // The shared shapes.
      {"LiveListSendsNoArchivedItem",
       [] { return archivableList<Empty>(path("/things"), false); },
       get,
       "/things",
       {},
       {},
       false,
       {}},
      {"ArchivedList",
       [] { return archivableList<Empty>(path("/things"), true); },
       get,
       "/things",
       {{"archived", "1"}},
       {},
       false,
       {}},
      {"DeleteToArchive",
       [] { return remove(path("/things/", QStringLiteral("t1"))); },
       del,
       "/things/t1",
       {},
       {},
       false,
       {}},
      {"DeleteForGood",
       [] { return remove(path("/things/", QStringLiteral("t1")), true); },
       del,
       "/things/t1",
       {{"permanent", "1"}},
       {},
       false,
       {}},
      {"RestoreIsAnIdempotentEmptyPost",
       [] { return action<Empty>(path("/things/", QStringLiteral("t1"), "/restore")); },
       post,
       "/things/t1/restore",
       {},
       "{}",
       true,
       {}},
      {"ActionByTheDefaultRule",
       [] {
         // A POST gets a key under the default rule too, so this row expects the same kind of
         // request as the restore above it.
         return action<Empty>(path("/things/", QStringLiteral("t1"), "/copy"), Key::byDefault);
       },
       post,
       "/things/t1/copy",
       {},
       "{}",
       true,
       {}},
      {"PagedReadWithoutCursor",
       [] {
         QueryItems query;
         addNumber(query, QStringLiteral("limit"), 50);
         // An empty cursor adds no item, so the first page is asked for without a dangling
         // "cursor=".
         addQueryItem(query, QStringLiteral("cursor"), QString());
         return read<Empty>(path("/things"), query);
       },
       get,
       "/things",
       {{"limit", "50"}},
       {},
       false,
       {}},
      {"PagedReadWithCursor",
       [] {
         QueryItems query;
         addNumber(query, QStringLiteral("limit"), 50);
         // Items keep the order in which they were added, which the comparison of the whole list
         // checks: limit first, then cursor.
         addQueryItem(query, QStringLiteral("cursor"), QStringLiteral("c2"));
         return read<Empty>(path("/things"), query);
       },
       get,
       "/things",
       {{"limit", "50"}, {"cursor", "c2"}},
       {},
       false,
       {}},
      {"JoinedIdsAreOneItem",
       [] {
         QueryItems query;
         // Two ids become a single item with the value "a,b", not two items of the same name.
         addJoined(query, QStringLiteral("ids"), {QStringLiteral("a"), QStringLiteral("b")});
         // An empty list adds nothing, and neither does the list below that holds one empty
         // string, since both join to an empty text.
         addJoined(query, QStringLiteral("none"), {});
         addJoined(query, QStringLiteral("blank"), {QString()});
         return read<Empty>(path("/things"), query);
       },
       get,
       "/things",
       {{"ids", "a,b"}},
       {},
       false,
       {}},
  };
}

// Makes each row a test of its own, so a failure names the builder and leaves the other rows
// running.
class RequestRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(RequestRow, BuildsTheRequestOfItsRow) {
  const RowCase &row = GetParam();
  // Building sends nothing, so this test needs neither a server nor an event loop. Even a refused
  // request is built in full and merely marked as unsendable.
  const RequestParts request = row.build();
  // Compared as words, so a mismatch prints the method's name.
  EXPECT_EQ(methodWord(request.method), methodWord(row.method));
  EXPECT_EQ(request.path, row.path);
  EXPECT_EQ(request.query, row.query);
  // Both sides are optional, so a missing body and an empty one count as different.
  EXPECT_EQ(request.body, row.body);
  EXPECT_EQ(request.ifMatch, row.ifMatch);
  EXPECT_EQ(request.unsendable, row.refused);
  if (row.key) {
    // Gets the builder along with the request, so it can build another one and compare the two
    // keys.
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  } else {
    // The message reads the key only when the assertion fails, and then the key is there.
    EXPECT_FALSE(request.idempotencyKey) << qPrintable(*request.idempotencyKey);
  }
}

// Each row's name becomes part of its test's name. GoogleTest allows letters, digits and
// underscores there and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Catalogue, RequestRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClientWorkspace, ReadsOnlyTheSlug) {
  // The id is a number and the name is null, yet decoding succeeds, because neither key is looked
  // at. The slug itself is strict: a number or a missing key fails.
  auto created = Requests::ClientWorkspace::fromJson(
      QJsonObject{{"slug", "acme"}, {"id", 4}, {"name", QJsonValue::Null}});
  ASSERT_TRUE(created);
  EXPECT_EQ(created->slug, "acme");
  EXPECT_FALSE(Requests::ClientWorkspace::fromJson(QJsonObject{{"slug", 4}}));
  EXPECT_FALSE(Requests::ClientWorkspace::fromJson(QJsonObject{}));
}

// Through the real client to a real server: the address, headers and body
// that reach the service, and the decoded answer.
class RequestsEndToEnd : public test::EndToEnd {};

// The answer to the rename below. It carries version 8, one above the 7 that is sent, so the test
// can tell the decoded version from its own argument.
const QJsonObject workspaceJson{{"id", "w1"},        {"slug", "north"}, {"name", "South"},
                                {"timeZone", "UTC"}, {"role", "owner"}, {"version", 8}};

TEST_F(RequestsEndToEnd, WorkspaceUpdateCarriesItsVersionAndDeletionItsConfirmation) {
  // The address of the workspace itself ends in a slash, which must survive the joining of prefix
  // and path.
  server.on("PATCH", "/api/v1/w/north/").json(200, workspaceJson);
  server.on("DELETE", "/api/v1/w/north/").reply(204);
  server.on("POST", "/api/v1/w/north/client-workspaces")
      .json(201, QJsonObject{{"slug", "acme"}, {"id", "w9"}});

  auto updated = send(Requests::updateWorkspace(renameTo(QStringLiteral("South")), 7));
  ASSERT_TRUE(updated) << qPrintable(updated.error().userMessage());
  EXPECT_EQ(updated->version, 8);
  const auto &patchSent = server.requests().at(0);
  EXPECT_EQ(patchSent.target, "/api/v1/w/north/");
  // HTTP writes an entity tag in double quotes, so version 7 travels as "7" with the quotes
  // included.
  EXPECT_EQ(patchSent.header("If-Match"), "\"7\"");
  EXPECT_EQ(patchSent.body, R"({"name":"South"})");
  // 36 characters is the length of a UUID written with its dashes and without braces.
  EXPECT_EQ(patchSent.header("Idempotency-Key").size(), 36);

  ASSERT_TRUE(send(Requests::deleteWorkspace()));
  const auto &deleteSent = server.requests().at(1);
  EXPECT_EQ(deleteSent.method, "DELETE");
  EXPECT_EQ(deleteSent.body, R"({"confirm":"DELETE"})");
  // Deletion passes no version, so the header must be missing entirely and not sent empty.
  EXPECT_FALSE(deleteSent.hasHeader("If-Match"));
  EXPECT_TRUE(deleteSent.hasHeader("Idempotency-Key"));

  auto created = send(Requests::createClientWorkspace(QStringLiteral("Acme"), QStringLiteral("Bo"),
                                                      QStringLiteral("bo@acme.test")));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->slug, "acme");
  EXPECT_EQ(server.lastRequest().body,
            R"({"email":"bo@acme.test","name":"Bo","workspace":"Acme"})");
}

TEST_F(RequestsEndToEnd, NotificationPrefsReadAndChange) {
  server.on("GET", "/api/v1/w/north/notifications/me")
      .json(200, QJsonObject{{"positiveReplies", "instant"}, {"accountErrors", "off"}});
  // The service answers with both settings even though the change below sends one of them.
  server.on("PATCH", "/api/v1/w/north/notifications/me")
      .json(200, QJsonObject{{"positiveReplies", "off"}, {"accountErrors", "off"}});

  auto prefs = send(Requests::notificationPrefs());
  ASSERT_TRUE(prefs);
  EXPECT_EQ(*prefs, NotificationPrefs(QStringLiteral("instant"), QStringLiteral("off")));

  // The answer is decoded as the full settings, while the recorded body must hold nothing but the
  // changed toggle.
  auto changed = send(Requests::updateNotificationPrefs({QStringLiteral("off"), std::nullopt}));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->positiveReplies, "off");
  EXPECT_EQ(server.lastRequest().body, R"({"positiveReplies":"off"})");
}

TEST_F(RequestsEndToEnd, DashboardDecodesItsParts) {
  server.on("GET", "/api/v1/w/north/dashboard")
      .json(200, QJsonObject{{"day", "2026-03-04"},
                             {"timeZone", "UTC"},
                             {"sends", QJsonObject{{"warmup", 5}, {"campaigns", 7}}}});
  auto dashboard = send(Requests::dashboard());
  ASSERT_TRUE(dashboard);
  ASSERT_TRUE(dashboard->sends);
  // The total is the sum of the two parts in the answer, 5 + 7.
  EXPECT_EQ(dashboard->sends->total(), 12);
  // A part that the answer leaves out is absent on the dashboard and does not fail the decoding.
  EXPECT_FALSE(dashboard->inbox);

  // Setting the same route again changes its answer for the next call. This time "leads" is
  // present but empty, which is not the same as leaving it out.
  server.on("GET", "/api/v1/w/north/dashboard")
      .json(200, QJsonObject{{"day", "d"}, {"timeZone", "UTC"}, {"leads", QJsonObject{}}});
  auto broken = send(Requests::dashboard());
  ASSERT_FALSE(broken);
  // A part that is present but cannot be read makes the whole answer invalid instead of being
  // dropped silently.
  EXPECT_EQ(broken.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(RequestsEndToEnd, JobIdStaysOneSegment) {
  // The route is registered in its encoded form: "j/1?x" must arrive as j%2F1%3Fx. A bare slash
  // would add a segment, and a bare question mark would start a query.
  server.on("GET", "/api/v1/w/north/jobs/j%2F1%3Fx")
      .json(200, QJsonObject{{"id", "j/1?x"},
                             {"kind", "verify"},
                             {"state", "done"},
                             {"attempts", 1},
                             {"createdAt", "c"}});
  auto job = send(Requests::job(QStringLiteral("j/1?x")));
  ASSERT_TRUE(job) << qPrintable(job.error().userMessage());
  // The state "done" in the answer is what counts as success here.
  EXPECT_TRUE(job->succeeded());
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/jobs/j%2F1%3Fx");
}

TEST_F(RequestsEndToEnd, MembersListChangeAndRemove) {
  server.on("GET", "/api/v1/w/north/members")
      .json(200,
            QJsonObject{{"items", QJsonArray{QJsonObject{
                                      {"userId", "u1"}, {"email", "a@x"}, {"role", "admin"}}}}});
  // The "#" of "u#1" has to be encoded as %23; left bare it would start a fragment, which is not
  // sent to a server.
  server.on("PATCH", "/api/v1/w/north/members/u%231").reply(204);
  server.on("DELETE", "/api/v1/w/north/members/a%2F..%2Finvites").reply(204);

  auto page = send(Requests::members());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->items.size(), 1);
  EXPECT_EQ(page->items.at(0).role, Role::admin);
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/members?limit=200");

  ASSERT_TRUE(send(Requests::updateMemberRole(QStringLiteral("u#1"), Role::viewer)));
  EXPECT_EQ(server.lastRequest().body, R"({"role":"viewer"})");

  // An id that looks like a relative path must stay one segment. If it were resolved, this call
  // would reach the invites address instead of a member.
  ASSERT_TRUE(send(Requests::removeMember(QStringLiteral("a/../invites"))));
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/members/a%2F..%2Finvites");
  EXPECT_TRUE(server.lastRequest().body.isEmpty());
  // A DELETE without a body has no key, in contrast to the deletion of the workspace, which sends
  // a confirmation and has one.
  EXPECT_FALSE(server.lastRequest().hasHeader("Idempotency-Key"));
  // List, change and removal make exactly three requests, so nothing was repeated or fetched in
  // addition.
  EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(RequestsEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // The three ids that are refused as a whole segment. With an empty one, the address would be
  // that of the collection followed by a slash; with dots, URL handling could climb to another
  // address.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    auto removed = send(Requests::removeMember(id));
    ASSERT_FALSE(removed) << qPrintable(id);
    // The refusal must count as a real error. A cancelled call is a different outcome, and callers
    // may tell the two apart through this flag.
    EXPECT_FALSE(removed.error().isCancelled());
    auto revoked = send(Requests::revokeInvite(id));
    ASSERT_FALSE(revoked) << qPrintable(id);
  }
  // Checked once after the loop: none of the six calls may have reached the server.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RequestsEndToEnd, InvitesListSendAndRevoke) {
  server.on("GET", "/api/v1/w/north/invites")
      .json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "i1"},
                                                              {"email", "bo@x"},
                                                              {"role", "member"},
                                                              {"expiresAt", "e"}}}}});
  // The new invite is "i2", unlike the listed "i1", so the revocation below proves that it uses
  // the id from this answer.
  server.on("POST", "/api/v1/w/north/invites").json(201, QJsonObject{{"id", "i2"}});
  server.on("DELETE", "/api/v1/w/north/invites/i2").reply(204);

  auto page = send(Requests::invites());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->items.at(0).expiresAt, "e");

  auto created = send(Requests::invite(QStringLiteral("cy@x"), Role::viewer));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->id, "i2");
  // The body holds the sorted keys email and role and nothing else; the id is assigned by the
  // service.
  EXPECT_EQ(server.lastRequest().body, R"({"email":"cy@x","role":"viewer"})");

  // The route for i2 is the only DELETE set up here, so the id has to pass from the creation's
  // answer into the path unchanged.
  ASSERT_TRUE(send(Requests::revokeInvite(created->id)));
  EXPECT_EQ(server.lastRequest().method, "DELETE");
  EXPECT_EQ(server.requests().size(), 3);
}

} // namespace requeststest
} // namespace vto
