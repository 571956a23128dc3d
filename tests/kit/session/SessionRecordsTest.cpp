/*
 * Checks how the session records are read from and written to JSON. Decoding is strict about
 * required keys and value types but accepts unknown keys and absent optionals; a table of cases
 * covers whether an answer decodes, and separate tests cover the values it yields. The
 * stored-session tests build their data with workspace() and session(), whose fixed instants make
 * the expected JSON and the expiry checks independent of the clock. The stored form writes dates
 * as numbers, unlike the service's answers, which carry them as text.
 */
#include "api/JSONCoding.h"
#include "session/AuthRecords.h"
#include "session/StoredSession.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace vto;

namespace sessionrecordstest {

// The caller has to name T, as it cannot be deduced from the text. A failure stays in the returned
// expected, so each test decides what it means.
template <typename T> std::expected<T, DecodeError> decode(const char *json) {
  return JSONCoding::decode<T>(QByteArray(json));
}

// QJsonObject keeps its keys sorted and the compact form has no spaces, so tests can compare bytes
// whatever the order in which fields were set.
QByteArray encode(const QJsonObject &object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(User, DisplayNameFallsBackToEmailOnlyWhenNameIsEmpty) {
  const User unnamed{"u1", "ada@example.com", "", {}, {}};
  // A name of one space is not empty: it is shown as it is, without trimming, and the email does
  // not replace it.
  const User blank{"u1", "ada@example.com", " ", {}, {}};
  const User named{"u1", "ada@example.com", "Ada", {}, {}};
  EXPECT_EQ(unnamed.displayName(), "ada@example.com");
  EXPECT_EQ(blank.displayName(), " ");
  EXPECT_EQ(named.displayName(), "Ada");
}

TEST(User, NullAndMissingOptionalsAreAbsentAndNotWrittenBack) {
  for (const char *json : {R"({"id":"u1","email":"a@b.c","name":"A","isPlatformAdmin":null})",
                           R"({"id":"u1","email":"a@b.c","name":"A"})"}) {
    SCOPED_TRACE(json);
    const auto user = decode<User>(json);
    ASSERT_TRUE(user.has_value());
    EXPECT_FALSE(user->isPlatformAdmin.has_value());
    EXPECT_FALSE(user->avatarUrl.has_value());
    // An absent optional is left out rather than written as null, so both inputs end up as the
    // same bytes.
    EXPECT_EQ(encode(user->toJson()), QByteArray(R"({"email":"a@b.c","id":"u1","name":"A"})"));
  }
}

// The role keeps the text it was read from, so a role this code does not know is neither refused
// nor changed when the record is written again.
TEST(WorkspaceSummary, UnknownRoleSurvivesTheRoundTrip) {
  const auto workspace =
      decode<WorkspaceSummary>(R"({"id":"w1","slug":"acme","name":"Acme","role":"auditor"})");
  ASSERT_TRUE(workspace.has_value());
  EXPECT_EQ(workspace->role.rawValue, "auditor");
  EXPECT_EQ(encode(workspace->toJson()),
            QByteArray(R"({"id":"w1","name":"Acme","role":"auditor","slug":"acme"})"));
}

// Whether each answer decodes: the rules of required, optional and unknown keys.
struct DecodeCase {
  // Also becomes part of the test's name, so it must be unique in the table and consist of letters
  // and digits.
  const char *name;
  // Hides the record type behind one signature, so that cases for different records fit in one
  // table.
  std::function<bool(const QByteArray &)> decodes;
  const char *json;
  bool ok;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DecodeCase &c, std::ostream *out) {
  *out << c.name;
}

template <typename T> std::function<bool(const QByteArray &)> decoder() {
  return [](const QByteArray &json) { return JSONCoding::decode<T>(json).has_value(); };
}

// Macros, because only adjacent literals are joined by the compiler: the pieces `{"user":`, USER
// and `}` become one JSON text.
#define USER R"({"id":"u1","email":"a@b.c","name":"A"})"
#define WORKSPACE R"({"id":"w1","slug":"acme","name":"Acme","role":"owner"})"

class AnswerDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AnswerDecoding, FollowsTheStrictRules) {
  EXPECT_EQ(GetParam().decodes(QByteArray(GetParam().json)), GetParam().ok);
}

// The cases come in pairs around a rule. For MeResponse the user may be missing or null but the
// workspaces may not, and one bad role inside the list fails the whole answer. AuthMethods needs
// "google" and "dev" while the other two may be absent. A whole-number field refuses 1.5, and a
// date of the service refuses a number.
INSTANTIATE_TEST_SUITE_P(
    Records, AnswerDecoding,
    ::testing::Values(
        DecodeCase{"MeWithoutUser", decoder<MeResponse>(), R"({"workspaces":[]})", true},
        DecodeCase{"MeWithNullUser", decoder<MeResponse>(), R"({"user":null,"workspaces":[]})",
                   true},
        DecodeCase{"MeWithoutWorkspaces", decoder<MeResponse>(), R"({"user":)" USER "}", false},
        DecodeCase{"MeWithNumericRole", decoder<MeResponse>(),
                   R"({"workspaces":[{"id":"w1","slug":"a","name":"A","role":3}]})", false},
        DecodeCase{"MeWithUnknownKeys", decoder<MeResponse>(),
                   R"({"workspaces":[)" WORKSPACE R"(],"extra":{"x":1}})", true},
        DecodeCase{"MeEmptyBody", decoder<MeResponse>(), "", false},
        DecodeCase{"ExchangeWithNumericExpiry", decoder<NativeSession>(),
                   R"({"token":"t","expiresAt":1700000000,"user":)" USER R"(,"workspaces":[]})",
                   false},
        DecodeCase{"ExchangeComplete", decoder<NativeSession>(),
                   R"({"token":"t","expiresAt":"2030-01-01T00:00:00Z","user":)" USER
                   R"(,"workspaces":[)" WORKSPACE R"(],"lastWorkspace":"acme"})",
                   true},
        DecodeCase{"MethodsGoogleAndDevOnly", decoder<AuthMethods>(),
                   R"({"google":true,"dev":false})", true},
        DecodeCase{"MethodsWithoutDev", decoder<AuthMethods>(),
                   R"({"google":true,"email":true,"password":true})", false},
        DecodeCase{"EmailCheckComplete", decoder<EmailCheck>(),
                   R"({"account":true,"password":false,"signUp":false})", true},
        DecodeCase{"EmailCheckWithoutSignUp", decoder<EmailCheck>(),
                   R"({"account":true,"password":false})", false},
        DecodeCase{"EmailStartedEmpty", decoder<EmailStarted>(), "{}", true},
        DecodeCase{"EmailStartedFractionalRetry", decoder<EmailStarted>(), R"({"retryIn":1.5})",
                   false},
        DecodeCase{"UnreadEmpty", decoder<UnreadCounts>(), R"({"total":0,"workspaces":[]})", true},
        DecodeCase{"UnreadWorkspaceWithoutOthers", decoder<UnreadCounts>(),
                   R"({"total":1,"workspaces":[{"slug":"a","name":"A","unread":1}]})", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Unity batches compile the next file after this one: leave it no macros.
#undef USER
#undef WORKSPACE

TEST(AuthRecords, DecodedFieldsAreThoseOfTheAnswer) {
  const auto methods = decode<AuthMethods>(R"({"google":true,"dev":false})");
  ASSERT_TRUE(methods.has_value());
  // Methods the answer does not mention are nullopt, which is not the same as false. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(*methods, (AuthMethods{true, std::nullopt, false, std::nullopt}));

  const auto started = decode<EmailStarted>(R"({"purpose":"sign_in","retryIn":45})");
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(*started, (EmailStarted{QStringLiteral("sign_in"), 45}));
  // The service's integers are 64-bit.
  const auto later = decode<EmailStarted>(R"({"retryIn":3000000000})");
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->retryIn, Q_INT64_C(3000000000));

  const auto unread = decode<UnreadCounts>(
      R"({"total":7,"workspaces":[{"slug":"acme","name":"Acme","unread":5,"others":2,)"
      R"("latestAt":"2025-03-05T15:07:00Z"}]})");
  ASSERT_TRUE(unread.has_value());
  ASSERT_EQ(unread->workspaces.size(), 1);
  EXPECT_EQ(unread->total, 7);
  // The entry has no id of its own in the answer; its slug serves as one.
  EXPECT_EQ(unread->workspaces[0].id(), "acme");
  EXPECT_EQ(unread->workspaces[0].others, 2);
  // The time is kept as the text that was sent and is not parsed into a date.
  EXPECT_EQ(unread->workspaces[0].latestAt, QStringLiteral("2025-03-05T15:07:00Z"));
}

// One word fills both slug and name, and the id gets a prefix: "alpha" gives "id-alpha", so a
// mix-up of id and slug would show in the JSON.
WorkspaceSummary workspace(const char *slug) {
  return WorkspaceSummary{QStringLiteral("id-") + slug, slug, slug, Role::member, {}, {}};
}

StoredSession session(QList<WorkspaceSummary> workspaces, std::optional<QString> slug) {
  // The odd 123 milliseconds make sure that fractions of a second survive storing. Expiry is 30
  // days later, which is 2,592,000 seconds.
  const QDateTime issued = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
  return StoredSession{"vto_s_secret-token",  issued,
                       issued.addDays(30),    User{"u1", "ada@example.com", "Ada", {}, {}},
                       std::move(workspaces), std::move(slug)};
}

TEST(StoredSession, CurrentIsTheNamedWorkspaceElseTheFirst) {
  const QList<WorkspaceSummary> two{workspace("alpha"), workspace("beta")};
  struct Case {
    std::optional<QString> slug;
    QString expected;
  };
  // An unknown slug and an absent one both fall back to the first workspace. "Beta" does so as
  // well, because slugs are compared with case.
  for (const Case &c : {Case{"beta", "beta"}, Case{"gamma", "alpha"}, Case{std::nullopt, "alpha"},
                        Case{"Beta", "alpha"}}) {
    SCOPED_TRACE(c.slug.value_or("(absent)").toStdString());
    const auto current = session(two, c.slug).current();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->slug, c.expected);
  }
  // Without workspaces there is nothing to fall back to, so the result is empty even when a slug
  // is named.
  EXPECT_FALSE(session({}, "alpha").current().has_value());
  EXPECT_FALSE(session({}, std::nullopt).current().has_value());
}

// The expiry instant itself already counts as expired; one millisecond earlier does not. The time
// is passed in, so the system clock plays no part.
TEST(StoredSession, ExpiresExactlyAtItsExpiryInstant) {
  const StoredSession s = session({}, {});
  EXPECT_TRUE(s.isExpired(s.expiresAt));
  EXPECT_FALSE(s.isExpired(s.expiresAt.addMSecs(-1)));
  EXPECT_TRUE(s.isExpired(s.expiresAt.addMSecs(1)));
}

TEST(StoredSession, JsonHasSortedKeysAndInstantsAsSecondsSince2001) {
  // No last workspace is set, so its key must be missing from the JSON. issuedAt becomes
  // 721692800.123, and the 2,592,000 seconds of 30 days on top give 724284800.123 for expiresAt.
  const StoredSession s = session({workspace("alpha")}, std::nullopt);
  // 1 700 000 000.123 Unix seconds, less the 978 307 200 of 2001-01-01.
  EXPECT_TRUE(encode(s.toJson()) ==
              QByteArray(R"({"expiresAt":724284800.123,"issuedAt":721692800.123,)"
                         R"("token":"vto_s_secret-token",)"
                         R"("user":{"email":"ada@example.com","id":"u1","name":"Ada"},)"
                         R"("workspaces":[{"id":"id-alpha","name":"alpha","role":"member",)"
                         R"("slug":"alpha"}]})"))
      << "the stored JSON differs (not printed: it holds the token)";

  const auto back = StoredSession::fromJson(s.toJson());
  ASSERT_TRUE(back.has_value());
  // Equality also covers both dates, so turning them into seconds and back must not lose a
  // millisecond.
  EXPECT_EQ(*back, s);
}

TEST(StoredSession, DatesWrittenAsTextDoNotDecode) {
  QJsonObject json = session({}, {}).toJson();
  // The text names a valid instant, the same second the session was issued in, so it is the type
  // that makes decoding fail and not the value.
  json.insert("issuedAt", "2023-11-14T22:13:20Z");
  EXPECT_FALSE(StoredSession::fromJson(json).has_value());
}

TEST(StoredSession, TextFormNamesUserAndCountButNeverTheToken) {
  const StoredSession s = session({workspace("alpha"), workspace("beta")}, "beta");
  EXPECT_EQ(s.description(),
            "StoredSession(user: ada@example.com, workspaces: 2, token: [redacted])");
  QString logged;
  // The temporary QDebug is destroyed at the end of this statement, which flushes its text, so
  // `logged` is complete on the next line.
  QDebug(&logged) << s;
  EXPECT_FALSE(logged.contains(s.token));
  std::ostringstream printed;
  printed << s;
  // Searching for a part of the token also catches a shortened or partly masked one, which a
  // search for the whole token would miss.
  EXPECT_EQ(printed.str().find("secret"), std::string::npos);
}

} // namespace sessionrecordstest
