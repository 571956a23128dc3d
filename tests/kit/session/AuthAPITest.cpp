/*
 * Exercises AuthAPI against a local scripted HTTP server and checks both directions: the exact
 * requests that go out and the values or errors made from the answers. A test first scripts its
 * routes, then blocks on the coroutine with QCoro::waitFor, and only then reads the recorded
 * requests, in the order they arrived. Sign-in by cookie takes two requests, the sign-in itself
 * and a load of the current user, so those tests script both routes. The tests at the end need no
 * server and check how Device fills in missing system values.
 */
#include "session/AuthAPI.h"
#include "api/APIClient.h"
#include "platform/BundleInfo.h"
#include "session/Device.h"
#include "support/APITestPrinters.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vto;
using test::RecordedRequest;
using test::TestServer;

namespace authapitest {

const QJsonObject userJson{{"id", "u1"}, {"email", "ada@example.com"}, {"name", "Ada"}};
const QJsonObject workspaceJson{
    {"id", "w1"}, {"slug", "acme"}, {"name", "Acme"}, {"role", "owner"}};
// Built from the two objects above, which must stay before it: constants in one source file are
// initialised in the order they are written.
const QJsonObject meJson{
    {"user", userJson}, {"workspaces", QJsonArray{workspaceJson}}, {"lastWorkspace", "acme"}};

// Test credentials: not real secrets, but treated like them. Comparisons of what carries
// them go through EXPECT_TRUE so that a failure never prints them.
const QString password = QStringLiteral("correct horse \"battery\"");
// Has no session prefix, which is what makes the client send it as a cookie and not as a bearer
// token.
const QString cookieToken = QStringLiteral("c00kie-t0ken");

class AuthAPITest : public ::testing::Test {
protected:
  // The order of these three members matters: the client needs the server's address and the API
  // needs the client, and members are built from top to bottom and destroyed in reverse.
  TestServer server;
  APIClient client{APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}};
  AuthAPI auth{client};

  // The index must be below the number of recorded requests, so tests that expect several assert
  // the count first.
  const RecordedRequest &request(qsizetype index) const { return server.requests().at(index); }
};

// --- Each call's request -----------------------------------------------------------------

TEST_F(AuthAPITest, CallsBeforeSignInSendNoCredential) {
  // Names just two of the four methods; the missing ones must come out as nullopt and not as
  // false, which the comparison below relies on.
  server.on("GET", "/api/v1/auth/methods").json(200, QJsonObject{{"google", true}, {"dev", false}});
  server.on("POST", "/api/v1/auth/email/check")
      .json(200, QJsonObject{{"account", true}, {"password", true}, {"signUp", false}});
  server.on("POST", "/api/v1/auth/email/start")
      .json(200, QJsonObject{{"purpose", "sign_in"}, {"retryIn", 60}});

  const auto methods = QCoro::waitFor(auth.authMethods());
  ASSERT_TRUE(methods.has_value()) << ::testing::PrintToString(methods.error());
  EXPECT_EQ(*methods, (AuthMethods{true, std::nullopt, false, std::nullopt}));
  // Capitals, a plus sign and a trailing space, so that any tidying of the address would show in
  // the recorded body.
  const auto check = QCoro::waitFor(auth.checkEmail(QStringLiteral("Ada+Test@Example.com ")));
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(*check, (EmailCheck{true, true, false}));
  const auto started = QCoro::waitFor(auth.startEmailCode(QStringLiteral("ada@example.com")));
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(started->retryIn, 60);

  // Asserted, not expected, because the lines below index into the list.
  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_EQ(request(0).requestLine, "GET /api/v1/auth/methods HTTP/1.1");
  EXPECT_TRUE(request(0).body.isEmpty());
  EXPECT_FALSE(request(0).hasHeader("Content-Type"));

  EXPECT_EQ(request(1).requestLine, "POST /api/v1/auth/email/check HTTP/1.1");
  // Sent unchanged: no trimming, no lower-casing.
  EXPECT_EQ(request(1).body, R"({"email":"Ada+Test@Example.com "})");
  EXPECT_EQ(request(1).header("Content-Type"), "application/json");

  EXPECT_EQ(request(2).requestLine, "POST /api/v1/auth/email/start HTTP/1.1");
  // The caller gave only the address; the purpose is added by startEmailCode.
  EXPECT_EQ(request(2).body, R"({"email":"ada@example.com","purpose":"sign_in"})");

  for (const RecordedRequest &sent : server.requests()) {
    EXPECT_FALSE(sent.hasHeader("Authorization")) << sent.requestLine.toStdString();
    EXPECT_FALSE(sent.hasHeader("Cookie")) << sent.requestLine.toStdString();
    // The fixture's identity in one header: 2.4.1 is the version, 318 stands in the brackets and
    // 12.0 follows the system name.
    EXPECT_EQ(sent.header("X-Vantoro-Client"), "macos/2.4.1 (318; macOS 12.0)");
  }
}

TEST_F(AuthAPITest, CallsWithATokenSendItByItsKind) {
  // The prefix alone decides the kind: this token must travel in Authorization, while cookieToken,
  // passed to the same API, must travel in Cookie. Each is also checked for the absence of the
  // other header.
  const QString bearer = APIClient::sessionTokenPrefix() + QStringLiteral("abc123");
  server.on("GET", "/api/v1/auth/me").json(200, meJson);
  server.on("GET", "/api/v1/auth/me/unread")
      .json(200,
            QJsonObject{{"total", 3},
                        {"workspaces",
                         QJsonArray{QJsonObject{
                             {"slug", "acme"}, {"name", "Acme"}, {"unread", 3}, {"others", 0}}}}});
  // A 204 has no body, and that must count as success for a call that returns no value.
  server.on("PUT", "/api/v1/auth/me/workspace").reply(204);

  const auto me = QCoro::waitFor(auth.me(bearer));
  ASSERT_TRUE(me.has_value());
  ASSERT_TRUE(me->user.has_value());
  EXPECT_EQ(me->user->email, "ada@example.com");
  EXPECT_EQ(me->lastWorkspace, QStringLiteral("acme"));
  const auto unread = QCoro::waitFor(auth.unreadCounts(cookieToken));
  ASSERT_TRUE(unread.has_value());
  EXPECT_EQ(unread->total, 3);
  const auto remembered = QCoro::waitFor(auth.rememberWorkspace("acme", bearer));
  EXPECT_TRUE(remembered.has_value());

  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_EQ(request(0).requestLine, "GET /api/v1/auth/me HTTP/1.1");
  EXPECT_TRUE(request(0).header("Authorization") == "Bearer " + bearer.toUtf8());
  EXPECT_FALSE(request(0).hasHeader("Cookie"));

  EXPECT_EQ(request(1).requestLine, "GET /api/v1/auth/me/unread HTTP/1.1");
  EXPECT_TRUE(request(1).header("Cookie") == "vto_session=" + cookieToken.toUtf8());
  EXPECT_FALSE(request(1).hasHeader("Authorization"));

  EXPECT_EQ(request(2).requestLine, "PUT /api/v1/auth/me/workspace HTTP/1.1");
  EXPECT_EQ(request(2).body, R"({"slug":"acme"})");
  EXPECT_TRUE(request(2).header("Authorization") == "Bearer " + bearer.toUtf8());
}

// A call without a result still reads the error body: the 403 arrives as a problem with the
// service's code, not as a bare status.
TEST_F(AuthAPITest, RememberedWorkspaceFailureIsMapped) {
  server.on("PUT", "/api/v1/auth/me/workspace")
      .json(403, QJsonObject{{"title", "Forbidden"}, {"code", "not_member"}});
  const auto remembered = QCoro::waitFor(auth.rememberWorkspace("elsewhere", cookieToken));
  ASSERT_FALSE(remembered.has_value());
  EXPECT_EQ(remembered.error().kind(), APIError::Kind::problem);
  EXPECT_EQ(remembered.error().code(), QStringLiteral("not_member"));
}

TEST_F(AuthAPITest, LogoutSendsAnEmptyObjectAndNeverFails) {
  // A server error with a body that isn't JSON, the worst answer logout has to swallow.
  server.on("POST", "/api/v1/auth/logout").reply(500, "<html>down</html>");
  // There is no result to inspect; the checks below show that the request was still sent.
  QCoro::waitFor(auth.logout(cookieToken));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(request(0).requestLine, "POST /api/v1/auth/logout HTTP/1.1");
  EXPECT_EQ(request(0).body, "{}");
  EXPECT_TRUE(request(0).header("Cookie") == "vto_session=" + cookieToken.toUtf8());

  // A service that can't be reached: a port that is bound but never listens refuses every
  // connection, and no other test running at the same time can take it over.
  QTcpSocket holder;
  // Port 0 lets the system choose a free port, which localPort() then reports.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
  const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(holder.localPort()));
  APIClient unreachable(APIEnvironment(nowhere), ClientIdentity{"2.4.1", "318", "12.0"});
  // The temporary AuthAPI lives until the end of the full expression, so it is still there while
  // waitFor runs the coroutine.
  QCoro::waitFor(AuthAPI(unreachable).logout(cookieToken));
  // Getting this far is the result: an unreachable service neither threw nor hung.
  SUCCEED();
}

// --- Answer mapping ------------------------------------------------------------------------

struct ErrorCase {
  // Also becomes the test's name in the suite below, so it must be unique and made of letters,
  // digits and underscores.
  const char *name;
  int status;
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  APIError expected;
};

// Found by GoogleTest through the namespace of ErrorCase, so it has to stay beside it; without it
// a failing case would be shown as raw bytes.
void PrintTo(const ErrorCase &c, std::ostream *out) {
  *out << c.name;
}

// An absent field is {} and a present but empty one is "". The two compare as different, and the
// row with an empty title depends on that.
Problem problemWith(std::optional<QString> title, std::optional<QString> detail,
                    std::optional<QString> code, std::optional<int> retryIn = {}) {
  Problem problem;
  problem.title = std::move(title);
  problem.detail = std::move(detail);
  problem.code = std::move(code);
  problem.retryIn = retryIn;
  return problem;
}

// AuthAPITest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AuthErrorMapping : public AuthAPITest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AuthErrorMapping, ReadsTheBodyBeforeTheStatus) {
  const ErrorCase &c = GetParam();
  // Taken by reference, so that the headers added in the loop reach the scripted route and not a
  // copy.
  auto &route = server.on("GET", "/api/v1/auth/methods").reply(c.status, c.body);
  for (const auto &[name, value] : c.headers) {
    route.header(name, value);
  }
  // This call merely carries the answer: it needs no token and no body, so each row differs in the
  // reply alone.
  const auto methods = QCoro::waitFor(auth.authMethods());
  ASSERT_FALSE(methods.has_value());
  EXPECT_EQ(methods.error(), c.expected);
}

// The pairs show what decides. A 429 with a code is a problem, but with only a title it is
// rateLimited(12), taken from Retry-After. A 401 with a detail is a problem that keeps the request
// id, while an empty one is plain unauthorized. Retry-After counts only as a number of seconds, so
// a word or a date gives no value. A status field of the wrong type spoils the whole problem and
// leaves server(400). A 200 whose body can't be decoded is an invalid response.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AuthErrorMapping,
    ::testing::Values(
        ErrorCase{"TooSoonWithCodeIsProblem",
                  429,
                  {},
                  R"({"code":"too_soon","retryIn":30})",
                  APIError::problem(problemWith({}, {}, "too_soon", 30), std::nullopt, 429)},
        ErrorCase{"TooManyWithTitleOnlyIsRateLimited",
                  429,
                  {{"Retry-After", "12"}},
                  R"({"title":"Slow down"})",
                  APIError::rateLimited(12)},
        ErrorCase{"RetryAfterWordIsNoValue",
                  429,
                  {{"Retry-After", "soon"}},
                  {},
                  APIError::rateLimited(std::nullopt)},
        ErrorCase{"RetryAfterDateIsNoValue",
                  429,
                  {{"Retry-After", "Wed, 21 Oct 2037 07:28:00 GMT"}},
                  {},
                  APIError::rateLimited(std::nullopt)},
        ErrorCase{"UnauthorizedWithDetailIsProblem",
                  401,
                  {{"X-Request-Id", "req-7"}},
                  R"({"detail":"Session revoked"})",
                  APIError::problem(problemWith({}, "Session revoked", {}), "req-7", 401)},
        ErrorCase{"UnauthorizedWithEmptyBody", 401, {}, {}, APIError::unauthorized()},
        ErrorCase{"UnavailableWithHtml",
                  503,
                  {{"Content-Type", "text/html"}},
                  "<html><body>Bad gateway</body></html>",
                  APIError::server(503)},
        ErrorCase{"ProblemWithEmptyTitleStillSaysSomething",
                  400,
                  {},
                  R"({"title":""})",
                  APIError::problem(problemWith("", {}, {}), std::nullopt, 400)},
        ErrorCase{"ProblemWithWrongTypedStatusIsNoProblem",
                  400,
                  {},
                  R"({"title":"Bad","status":"400"})",
                  APIError::server(400)},
        ErrorCase{"SuccessThatDoesNotDecode", 200, {}, {}, APIError::invalidResponse()}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Cookie sign-in --------------------------------------------------------------------------

TEST_F(AuthAPITest, PasswordSignInTakesTheFirstNonEmptySessionCookie) {
  // Three cookies, of which only the last may be used: the first has the right name but no value,
  // the second has a value but the name in capitals, and cookie names are case-sensitive.
  server.on("POST", "/api/v1/auth/password/sign-in")
      .reply(200, R"({"ok":true})")
      .header("Set-Cookie", "vto_session=; Path=/; HttpOnly")
      .header("Set-Cookie", "VTO_SESSION=wrong-case; Path=/")
      .header("Set-Cookie", "vto_session=" + cookieToken.toUtf8() +
                                "; Path=/; Expires=Wed, 01 Jan 2031 10:00:00 GMT; HttpOnly");
  server.on("GET", "/api/v1/auth/me").json(200, meJson);

  const auto session = QCoro::waitFor(auth.passwordSignIn("ada@example.com", password));
  ASSERT_TRUE(session.has_value()) << ::testing::PrintToString(session.error());
  // Compared inside EXPECT_TRUE with a fixed message, so that a failure does not show the token.
  EXPECT_TRUE(session->token == cookieToken) << "the session holds another token";
  // The expiry is the cookie's own Expires attribute, read as UTC.
  EXPECT_EQ(session->expiresAt, QDateTime(QDate(2031, 1, 1), QTime(10, 0), Qt::UTC));
  EXPECT_EQ(session->user.id, "u1");
  ASSERT_EQ(session->workspaces.size(), 1);
  EXPECT_EQ(session->workspaces[0].slug, "acme");
  // Comes from lastWorkspace in the current-user answer, not from the sign-in answer.
  EXPECT_EQ(session->currentSlug, QStringLiteral("acme"));

  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(request(0).requestLine, "POST /api/v1/auth/password/sign-in HTTP/1.1");
  // The quotes inside the password must arrive escaped, which is why the test password contains
  // some.
  EXPECT_TRUE(request(0).body ==
              R"({"email":"ada@example.com","password":"correct horse \"battery\""})")
      << "the sign-in body differs (not printed: it holds the password)";
  EXPECT_EQ(request(1).requestLine, "GET /api/v1/auth/me HTTP/1.1");
  // The cookie just received is already used for the second request.
  EXPECT_TRUE(request(1).header("Cookie") == "vto_session=" + cookieToken.toUtf8());
}

TEST_F(AuthAPITest, CookieWithoutExpiryLastsThirtyDays) {
  server.on("POST", "/api/v1/auth/email/verify")
      .reply(200)
      .header("Set-Cookie", "vto_session=" + cookieToken.toUtf8() + "; Path=/");
  server.on("GET", "/api/v1/auth/me").json(200, meJson);

  // Two clock readings around the call enclose issuedAt, which can't be known exactly. The
  // comparisons allow equality because all three may fall in the same millisecond.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const auto session = QCoro::waitFor(auth.verifyEmailCode("ada@example.com", "123456"));
  const QDateTime after = QDateTime::currentDateTimeUtc();
  ASSERT_TRUE(session.has_value()) << ::testing::PrintToString(session.error());
  // 30 days of 86,400,000 milliseconds make 2,592,000,000. The distance is exact because it is
  // measured from the session's own issuedAt.
  EXPECT_EQ(session->issuedAt.msecsTo(session->expiresAt), 2'592'000'000);
  EXPECT_LE(before, session->issuedAt);
  EXPECT_LE(session->issuedAt, after);
  EXPECT_EQ(request(0).requestLine, "POST /api/v1/auth/email/verify HTTP/1.1");
  // The keys are in alphabetical order, as QJsonObject writes them, and not in the order of the
  // arguments.
  EXPECT_EQ(request(0).body, R"({"code":"123456","email":"ada@example.com"})");
}

TEST_F(AuthAPITest, VerifiedCodeWithTokenOnlyInTheBodyIsInvalid) {
  // The body holds a token and a user, but there is no Set-Cookie header, and only the cookie
  // counts for this way of signing in.
  server.on("POST", "/api/v1/auth/email/verify")
      .json(200, QJsonObject{{"token", cookieToken}, {"user", userJson}});
  const auto session = QCoro::waitFor(auth.verifyEmailCode("ada@example.com", "123456"));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error(), APIError::invalidResponse());
  EXPECT_EQ(server.requests().size(), 1) << "no current-user call without a cookie";
}

TEST_F(AuthAPITest, CookieSignInFailsWhenTheUserCannotBeLoaded) {
  struct Case {
    const char *name;
    int status;
    QByteArray body;
  };
  // A refused request and an answer without a user must look the same to the caller: both mean
  // that the cookie does not stand for anyone.
  for (const Case &c : {Case{"401 without body", 401, {}},
                        Case{"200 with null user", 200, R"({"user":null,"workspaces":[]})"}}) {
    SCOPED_TRACE(c.name);
    // A fresh server for each row, so that the routes of the first can't answer the second. It is
    // declared before the client that uses its address and so outlives it.
    TestServer service;
    service.on("POST", "/api/v1/auth/password/sign-in")
        .reply(200)
        .header("Set-Cookie", "vto_session=" + cookieToken.toUtf8());
    service.on("GET", "/api/v1/auth/me").reply(c.status, c.body);
    APIClient other(APIEnvironment(service.url()), ClientIdentity{"2.4.1", "318", "12.0"});
    const auto session = QCoro::waitFor(AuthAPI(other).passwordSignIn("a@b.c", password));
    ASSERT_FALSE(session.has_value());
    EXPECT_EQ(session.error(), APIError::unauthorized());
  }
}

TEST_F(AuthAPITest, RefusedPasswordIsTheServiceProblem) {
  // The refusal carries a session cookie as well, to show that a failed status wins: the cookie is
  // ignored and the current user is not requested.
  server.on("POST", "/api/v1/auth/password/sign-in")
      .json(401, QJsonObject{{"title", "Wrong password"}, {"code", "bad_password"}})
      .header("Set-Cookie", "vto_session=" + cookieToken.toUtf8());
  const auto session = QCoro::waitFor(auth.passwordSignIn("ada@example.com", password));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().code(), QStringLiteral("bad_password"));
  EXPECT_EQ(server.requests().size(), 1);
}

// --- Google code exchange -------------------------------------------------------------------

QJsonObject nativeSession(QJsonValue expiresAt) {
  return QJsonObject{{"token", "vto_s_native"},
                     {"expiresAt", expiresAt},
                     {"user", userJson},
                     {"workspaces", QJsonArray{workspaceJson}}};
}

TEST_F(AuthAPITest, ExchangeSendsCodeVerifierAndDevice) {
  // The expiry has a space in place of the T and an offset of hours only; 03:04:05 at +02 is
  // 01:04:05 UTC, as checked below.
  server.on("POST", "/api/v1/auth/token").json(200, nativeSession("2030-01-02 03:04:05+02"));
  const auto session = QCoro::waitFor(auth.exchangeCode("4/0Abc", "verifier-123"));
  ASSERT_TRUE(session.has_value()) << ::testing::PrintToString(session.error());
  EXPECT_EQ(session->expiresAt, QDateTime(QDate(2030, 1, 2), QTime(1, 4, 5), Qt::UTC));
  EXPECT_FALSE(session->currentSlug.has_value());
  // With no slug given, current() still has to yield a workspace, here the only one listed.
  EXPECT_EQ(session->current()->slug, "acme");

  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(request(0).requestLine, "POST /api/v1/auth/token HTTP/1.1");
  EXPECT_FALSE(request(0).hasHeader("Cookie"));
  // The device part depends on the machine that runs the test, so the expected body is put
  // together from the same values. They are inserted as they are, which matches the sent JSON as
  // long as none has a character that JSON escapes.
  const Device device = Device::current();
  const QByteArray expected =
      R"({"code":"4/0Abc","code_verifier":"verifier-123","device":{"appVersion":")" +
      device.appVersion.toUtf8() + R"(","model":")" + device.model.toUtf8() + R"(","name":")" +
      device.name.toUtf8() + R"(","os":")" + device.os.toUtf8() + R"("}})";
  EXPECT_TRUE(request(0).body == expected)
      << "the exchange body differs (not printed: it holds the verifier)";
}

TEST_F(AuthAPITest, ExchangeExpiryThatDoesNotReadLastsThirtyDays) {
  // A string, so the answer decodes, but not a date: the sign-in is kept and gets the default
  // lifetime.
  server.on("POST", "/api/v1/auth/token").json(200, nativeSession("soon"));
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const auto session = QCoro::waitFor(auth.exchangeCode("code", "verifier"));
  const QDateTime after = QDateTime::currentDateTimeUtc();
  ASSERT_TRUE(session.has_value());
  // 2,592,000 seconds are 30 days. The exact start is unknown, so the expiry must lie between 30
  // days after the reading before the call and 30 days after the one following it.
  EXPECT_LE(before.addSecs(2'592'000), session->expiresAt);
  EXPECT_LE(session->expiresAt, after.addSecs(2'592'000));
  // The expiry may be counted from a moment slightly before issuedAt, but not from a later one.
  EXPECT_LE(session->expiresAt, session->issuedAt.addSecs(2'592'000));
}

TEST_F(AuthAPITest, ExchangeWithNumericExpiryIsInvalid) {
  // A number where a string belongs makes the whole answer invalid, unlike a string that merely
  // isn't a date.
  server.on("POST", "/api/v1/auth/token").json(200, nativeSession(1'900'000'000));
  const auto session = QCoro::waitFor(auth.exchangeCode("code", "verifier"));
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error(), APIError::invalidResponse());
}

// --- Native Google client probe --------------------------------------------------------------

// Answers the start address by the "client" of its query.
void scriptStart(TestServer &server, int macos, int ios) {
  server.on("GET", "/api/v1/auth/google/start").respond([=](const RecordedRequest &request) {
    test::ScriptedReply reply;
    const bool isMacos = request.query().startsWith("client=macos&");
    reply.status = isMacos ? macos : ios;
    // Only a redirect carries a Location; the probe tests use 302 for a client that is known and
    // 404 or 200 for one that is not.
    if (reply.status >= 300 && reply.status <= 399) {
      reply.headers.append(std::pair<QByteArray, QByteArray>(
          "Location", "https://accounts.google.com/o/oauth2/auth"));
    }
    return reply;
  });
}

TEST_F(AuthAPITest, ProbeTriesMacosThenIos) {
  // Refusing macos forces the second question, so both queries are recorded and can be compared.
  scriptStart(server, 404, 302);
  EXPECT_EQ(QCoro::waitFor(auth.nativeGoogleClient()), NativeGoogleClient::ios);
  ASSERT_EQ(server.requests().size(), 2);
  const QByteArray first = request(0).query();
  const QByteArray second = request(1).query();
  ASSERT_TRUE(first.startsWith("client=macos&code_challenge="));
  ASSERT_TRUE(second.startsWith("client=ios&code_challenge="));
  // The search starts behind "client=macos&", which is 13 characters long, so it finds the equals
  // sign of code_challenge and not the one of client. For "client=ios&" the same offset is 11. The
  // challenge runs to the end of the query.
  const QByteArray challenge = first.mid(first.indexOf('=', 13) + 1);
  // 43 is the length of 32 bytes in base64 without padding: 256 bits at 6 bits a character,
  // rounded up.
  EXPECT_EQ(challenge.size(), 43);
  EXPECT_EQ(second.mid(second.indexOf('=', 11) + 1), challenge) << "one challenge for both";
  // These characters belong to ordinary base64 and its padding; the form for addresses has none of
  // them.
  EXPECT_FALSE(challenge.contains('=') || challenge.contains('+') || challenge.contains('/'));
}

TEST_F(AuthAPITest, ProbeStopsAtTheFirstRedirect) {
  // Both would redirect, so the answer macos proves the order, and the single request proves that
  // the probe stops there.
  scriptStart(server, 302, 302);
  EXPECT_EQ(QCoro::waitFor(auth.nativeGoogleClient()), NativeGoogleClient::macos);
  EXPECT_EQ(server.requests().size(), 1) << "the redirect is not followed, ios not asked";
}

TEST_F(AuthAPITest, ProbeFindsNoneWhenNeitherRedirects) {
  // A 200 is a success but not a redirect, so it does not count as a known client and the probe
  // moves on to the next.
  scriptStart(server, 200, 200);
  EXPECT_EQ(QCoro::waitFor(auth.nativeGoogleClient()), std::nullopt);
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(AuthAPITest, ProbeGivesUpWhenTheServiceCannotBeReached) {
  // No HTTP answer at all, unlike the 404 above: here the probe must end instead of going on to
  // ios.
  server.on("GET", "/api/v1/auth/google/start").reset();
  EXPECT_EQ(QCoro::waitFor(auth.nativeGoogleClient()), std::nullopt);
  // No number is expected, because the loop holds for none, one or several recorded requests as
  // long as none of them asks for ios.
  for (const RecordedRequest &sent : server.requests()) {
    EXPECT_TRUE(sent.query().startsWith("client=macos&")) << sent.requestLine.toStdString();
  }
}

// --- Device ---------------------------------------------------------------------------------

TEST(Device, FallsBackWhereTheSystemGivesNothing) {
  QTemporaryDir folder;
  // Writes a small file and returns its path. The QFile closes when the lambda returns, so the
  // text is on disk before a Device reads it.
  const auto modelFile = [&folder](const char *name, const QByteArray &text) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  };
  struct Case {
    const char *name;
    // Filled in the order host name, path of the model file, system version.
    Device::System system;
    QString expectedName;
    QString expectedModel;
    QString expectedOS;
  };
  // An empty host name, a missing or blank model file and an unreadable version each fall back
  // alone: the last row keeps its host name but loses model and version. The first row shows that
  // the line break after the model is trimmed.
  const Case cases[] = {
      {"the system gives everything",
       {"studio", modelFile("model", "ThinkPad X1 Carbon Gen 11\n"), "24.04"},
       "studio",
       "ThinkPad X1 Carbon Gen 11",
       "macOS 24.4.0"},
      {"no host name, no model file, no version",
       {"", folder.filePath("missing"), ""},
       "Mac",
       "Mac",
       "macOS 0.0.0"},
      {"an empty model file", {"", modelFile("empty", ""), "12"}, "Mac", "Mac", "macOS 12.0.0"},
      {"a model file of blanks",
       {"studio", modelFile("blank", "  \n"), "rolling"},
       "studio",
       "Mac",
       "macOS 0.0.0"},
  };
  for (const Case &c : cases) {
    const Device device = Device::current(BundleInfo{}, c.system);
    // The final "0" is the app version that an empty BundleInfo gives.
    EXPECT_EQ(device, (Device{c.expectedName, c.expectedModel, c.expectedOS, "0"})) << c.name;
  }

  BundleInfo bundle;
  bundle.values.insert("CFBundleShortVersionString", "2.4.1");
  EXPECT_EQ(Device::current(bundle).appVersion, "2.4.1");
  // The running system's values go through the same rules.
  const Device running = Device::current(BundleInfo{});
  // The real values differ between machines, so only their form is checked: never empty, and the
  // system name in front.
  EXPECT_FALSE(running.name.isEmpty());
  EXPECT_FALSE(running.model.isEmpty());
  EXPECT_TRUE(running.os.startsWith("macOS ")) << running.os.toStdString();
}

TEST(Device, VersionIsAlwaysATriple) {
  // Parts are read as numbers, so 04 becomes 4; missing ones become 0 and a fourth is dropped.
  // Text after the number is ignored, as in 39 (Workstation), and text without a leading number
  // gives 0.0.0.
  const std::pair<const char *, const char *> cases[] = {{"12", "12.0.0"},
                                                         {"24.04", "24.4.0"},
                                                         {"14.5.1", "14.5.1"},
                                                         {"15.0.1.7", "15.0.1"},
                                                         {"rolling", "0.0.0"},
                                                         {"", "0.0.0"},
                                                         {"39 (Workstation)", "39.0.0"}};
  for (const auto &[given, expected] : cases) {
    EXPECT_EQ(Device::versionTriple(given), expected) << given;
  }
}

} // namespace authapitest
