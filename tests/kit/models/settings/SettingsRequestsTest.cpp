/*
 * Pins each settings request to its answer type, HTTP method, path, query and body. Answer types
 * are checked while compiling; the table of rows then drives one parameterised test per request. A
 * second fixture sends requests through the client to a test server, to cover ids that must not be
 * sent and the way an answer with several switches is decoded.
 */
#include "models/settings/BlockEntry.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/ManagedLabel.h"
#include "models/settings/RequestsSettings.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace settingsrequeststest {

// decltype does not evaluate its operand, so no request is built and the {} arguments only have to
// fit the parameter types. A changed answer type stops the build here and not in a caller.
static_assert(test::answers<decltype(Requests::features()), FeatureSwitches>);
// Changing one switch answers with the whole set, the same type as the plain read, so a caller can
// replace its list without asking again.
static_assert(test::answers<decltype(Requests::setFeature({}, true)), FeatureSwitches>);
static_assert(test::answers<decltype(Requests::clientInvites()), ClientInviteList>);
// Sending an invitation answers Empty, while the trial version on the next line tells where it was
// sent. A caller that needs the new invitation has to read the list.
static_assert(test::answers<decltype(Requests::sendClientInvite({})), Empty>);
static_assert(test::answers<decltype(Requests::testClientInvite({})), ClientInviteTest>);
static_assert(test::answers<decltype(Requests::cancelClientInvite({})), Empty>);
static_assert(test::answers<decltype(Requests::suppressions({}, false, {}, 0)), BlockPage>);
static_assert(test::answers<decltype(Requests::addSuppressions({})), BlockAdded>);
// Removal answers with ids, the same type that serves as a request body, while restoring answers
// only with counts.
static_assert(test::answers<decltype(Requests::removeSuppressions({})), BlockIds>);
static_assert(test::answers<decltype(Requests::restoreSuppressions({})), BlockRestored>);
static_assert(test::answers<decltype(Requests::deleteSuppression({}, false)), Empty>);
static_assert(test::answers<decltype(Requests::managedLabels(false)), ManagedLabelList>);
static_assert(test::answers<decltype(Requests::addLabel({})), Empty>);
static_assert(test::answers<decltype(Requests::updateLabel({}, {})), Empty>);
static_assert(test::answers<decltype(Requests::restoreLabel({})), Empty>);
static_assert(test::answers<decltype(Requests::deleteLabel({}, false)), Empty>);

const ClientInviteBody bobInvite{QStringLiteral("bob@client.test"), QStringLiteral("Bob")};

// A row holds a name, a function that builds the request, the method, the path with its query, the
// body, and a flag that is true exactly for the rows with a body. RestoreLabel shows that the flag
// follows the body and not the method: it is a POST without one.
std::vector<test::RequestRow> settingsRows() {
  using namespace Requests;
  // The row's lambda runs after this function has returned, so it captures this value by copy; a
  // reference would dangle. The other lambdas need no capture, as they build their arguments
  // inside or use the namespace-level bobInvite.
  const ManagedLabelBody builtIn{std::nullopt, std::nullopt, QStringLiteral("Away"), false};
  // An id is encoded as a single path segment: "a/b c" becomes a%2Fb%20c, so the slash cannot add
  // a level, and "ci#1" becomes ci%231, so the rest is not cut off as a fragment. Optional query
  // parts are left out at their defaults. An empty search, archived false and a missing or empty
  // cursor leave only the limit, and permanent=1 appears only for a final deletion.
  return {
      {"Features", [] { return features(); }, "GET", "/settings/features", {}, false},
      {"SetFeature", [] { return setFeature(QStringLiteral("warmup"), false); }, "PUT",
       "/settings/features/warmup", R"({"enabled":false})", true},
      {"SetFeatureOddKey", [] { return setFeature(QStringLiteral("a/b c"), true); }, "PUT",
       "/settings/features/a%2Fb%20c", R"({"enabled":true})", true},
      {"ClientInvites", [] { return clientInvites(); }, "GET", "/client-invites", {}, false},
      {"SendClientInvite", [] { return sendClientInvite(bobInvite); }, "POST", "/client-invites",
       R"({"email":"bob@client.test","name":"Bob"})", true},
      {"TestClientInvite", [] { return testClientInvite(bobInvite); }, "POST",
       "/client-invites/test", R"({"email":"bob@client.test","name":"Bob"})", true},
      {"CancelClientInvite",
       [] { return cancelClientInvite(QStringLiteral("ci#1")); },
       "DELETE",
       "/client-invites/ci%231",
       {},
       false},
      {"SuppressionsFirstPage",
       [] { return suppressions({}, false, std::nullopt, 50); },
       "GET",
       "/suppressions?limit=50",
       {},
       false},
      {"SuppressionsEmptyCursor",
       [] { return suppressions({}, false, QString(), 100); },
       "GET",
       "/suppressions?limit=100",
       {},
       false},
      {"SuppressionsSearchArchivedWithCursor",
       [] {
         // A plus sign must travel as %2B, because many servers read a bare plus in a query as a
         // space and would search for "ann news". Spaces are sent as %20. This row also fixes the
         // order of the parts: limit, q, archived, cursor.
         return suppressions(QStringLiteral("ann+news@acme.com"), true, QStringLiteral("c 2"), 100);
       },
       "GET",
       "/suppressions?limit=100&q=ann%2Bnews%40acme.com&archived=1&cursor=c%202",
       {},
       false},
      {"SuppressionsSearchAsTyped",
       [] { return suppressions(QStringLiteral(" acme "), false, {}, 200); },
       "GET",
       "/suppressions?limit=200&q=%20acme%20",
       {},
       false},
      {"AddSuppressions", [] { return addSuppressions(QStringLiteral("a@x.test,\nb.test")); },
       "POST", "/suppressions", R"({"reason":"blocklist","text":"a@x.test,\nb.test"})", true},
      {"RemoveSuppressions",
       [] {
         // The ids travel in the body, in the order given. The row after this one shows that an
         // empty list is still sent as "ids":[] and not left out.
         return removeSuppressions({QStringLiteral("s1"), QStringLiteral("s2")});
       },
       "POST", "/suppressions/remove", R"({"ids":["s1","s2"]})", true},
      {"RestoreNoSuppressions", [] { return restoreSuppressions({}); }, "POST",
       "/suppressions/restore", R"({"ids":[]})", true},
      {"DeleteSuppression",
       [] { return deleteSuppression(QStringLiteral("s1"), false); },
       "DELETE",
       "/suppressions/s1",
       {},
       false},
      {"DeleteSuppressionForGood",
       [] { return deleteSuppression(QStringLiteral("s1"), true); },
       "DELETE",
       "/suppressions/s1?permanent=1",
       {},
       false},
      {"ManagedLabels", [] { return managedLabels(false); }, "GET", "/reply-labels", {}, false},
      {"ManagedLabelsArchived",
       [] { return managedLabels(true); },
       "GET",
       "/reply-labels?archived=1",
       {},
       false},
      {"AddLabel",
       [] {
         // A new label sends all four keys, its empty description included. The built-in label in
         // the next row has no name or sentiment set, so its PATCH carries only the two keys it
         // changes.
         return addLabel({QStringLiteral("Meeting"), QStringLiteral("positive"), QString(), true});
       },
       "POST", "/reply-labels",
       R"({"description":"","name":"Meeting","sentiment":"positive","useWithAi":true})", true},
      {"UpdateBuiltInLabel", [builtIn] { return updateLabel(QStringLiteral("ooo"), builtIn); },
       "PATCH", "/reply-labels/ooo", R"({"description":"Away","useWithAi":false})", true},
      {"RestoreLabel",
       [] { return restoreLabel(QStringLiteral("not interested")); },
       "POST",
       "/reply-labels/not%20interested/restore",
       {},
       false},
      {"DeleteLabel",
       [] { return deleteLabel(QStringLiteral("meeting"), false); },
       "DELETE",
       "/reply-labels/meeting",
       {},
       false},
      {"DeleteLabelForGood",
       [] { return deleteLabel(QStringLiteral("meeting"), true); },
       "DELETE",
       "/reply-labels/meeting?permanent=1",
       {},
       false},
  };
}

class SettingsRow : public test::RequestRowTest {};

TEST_P(SettingsRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

// googletest needs the generated names to be unique within the suite and made of letters, digits
// and underscores, so two rows must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Catalogue, SettingsRow, ::testing::ValuesIn(settingsRows()),
                         test::rowName);

class SettingsEndToEnd : public test::EndToEnd {};

// Percent-encoding cannot protect against "." and "..", since dots are ordinary characters in a
// URL and path normalisation removes such segments. A deletion of "/suppressions/.." would then
// address another path, and an empty id would leave the path of the collection. These ids
// therefore have to fail before anything is sent.
TEST_F(SettingsEndToEnd, DotSegmentsNeverLeaveTheClient) {
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    // Covers the requests in the catalogue that place an id or key in their path. A new one of
    // that kind belongs in this loop too.
    EXPECT_FALSE(send(Requests::setFeature(id, true)));
    EXPECT_FALSE(send(Requests::cancelClientInvite(id)));
    EXPECT_FALSE(send(Requests::deleteSuppression(id, true)));
    EXPECT_FALSE(send(Requests::updateLabel(id, {})));
    EXPECT_FALSE(send(Requests::restoreLabel(id)));
    EXPECT_FALSE(send(Requests::deleteLabel(id, false)));
  }
  // A failed send alone could also mean that the server refused the request. The empty log shows
  // that none of them arrived.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SettingsEndToEnd, SwitchesAnswerWholeAndABadOneFailsThem) {
  // The reply has to be registered before the request goes out. It includes "someday", a key not
  // used elsewhere in these rows, to show that unfamiliar switches are kept and not filtered out.
  answer("PUT", "/settings/features/inbox",
         R"({"items":[{"enabled":false,"key":"inbox"},{"enabled":false,"key":"someday"},)"
         R"({"enabled":true,"key":"leads","label":"Leads"}]})");
  const auto switches = send(Requests::setFeature(QStringLiteral("inbox"), false));
  ASSERT_TRUE(switches) << qPrintable(switches.error().userMessage());
  // Stops on a short list, because the next line reads the third item.
  ASSERT_EQ(switches->items.size(), 3);
  EXPECT_EQ(switches->items[2].label, QStringLiteral("Leads"));

  // The first switch is complete and only the second lacks enabled. The whole answer still fails
  // as invalidResponse, so the caller never sees a partial set of switches.
  answer("GET", "/settings/features",
         R"({"items":[{"enabled":true,"key":"inbox"},{"key":"leads"}]})");
  const auto broken = send(Requests::features());
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind(), APIError::Kind::invalidResponse);
}

} // namespace settingsrequeststest
} // namespace vto
