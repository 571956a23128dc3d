/*
 * Exercises APIClient::raw against a local test server: what a raw call puts on the wire and what
 * it hands back. Each test may set routes on the server, sends calls through the fixture's
 * blocking raw() helper, then inspects the answer and the request the server recorded. The error
 * side is for calls that could not be made, such as one with an unusable token or a body that does
 * not encode; an HTTP status of 500 is still a result.
 */
#include "api/APIClient.h"
#include "support/APITestPrinters.h"
#include "support/TestServer.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

namespace vto {
namespace rawcalltest {

using test::TestServer;

class RawCallTest : public ::testing::Test {
protected:
  TestServer server;
  // Must stay declared below the server: members are initialised in order, and the client's
  // environment takes the address of the running server.
  APIClient client{APIEnvironment(server.url()), {u"1.0.0"_qs, u"7"_qs, u"12.0"_qs}, {5s, 20s}};

  std::expected<APIClient::Raw, APIError> raw(APIClient::RawCall call) {
    // Runs the coroutine to its end on a local event loop, so the test bodies can be written as
    // plain sequential code.
    return QCoro::waitFor(client.raw(std::move(call)));
  }
};

TEST_F(RawCallTest, AddressKeepsTheCallersQuery) {
  server.on("GET", "/api/v1/auth/methods").json(200, QJsonObject{{"password", true}});
  auto answer = raw({.path = "/api/v1/auth/methods"});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(server.lastRequest().target, "/api/v1/auth/methods");

  // The query must arrive byte for byte. If it were decoded and encoded again, %2B could become a
  // bare plus sign, which form decoding reads as a space.
  ASSERT_TRUE(raw({.path = "/api/v1/auth/google/start?client=x&code_challenge=y%2Bz"}));
  EXPECT_EQ(server.lastRequest().target, "/api/v1/auth/google/start?client=x&code_challenge=y%2Bz");
}

TEST_F(RawCallTest, CredentialsOnlyWithAToken) {
  // No route is set in this test. The assertion asks that some answer arrives, whatever its
  // status, because the request headers are what counts.
  ASSERT_TRUE(raw({.path = "/api/v1/auth/methods"}));
  EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));
  EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
  EXPECT_EQ(server.lastRequest().header("X-Vantoro-Client"), "macos/1.0.0 (7; macOS 12.0)");

  ASSERT_TRUE(raw({.path = "/api/v1/auth/me", .token = u"abc"_qs}));
  EXPECT_EQ(server.lastRequest().header("Cookie"), "vto_session=abc");
  // The form of the token picks the header: one that starts with the API key prefix travels as a
  // bearer credential, any other as the session cookie.
  const QString bearer = APIClient::apiKeyPrefix() + u"k"_qs;
  ASSERT_TRUE(raw({.path = "/api/v1/auth/me", .token = bearer}));
  EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer " + bearer.toUtf8());
}

TEST_F(RawCallTest, TokenWithALineBreakIsNeverSent) {
  // A line break inside a header value would end that header and start another one, so the call
  // fails as unauthorized before anything is sent.
  EXPECT_EQ(errorOf(raw({.path = "/api/v1/auth/me", .token = u"abc\r\nX-Injected: 1"_qs})),
            APIError::unauthorized());
  // Give a wrongly sent request every chance to arrive.
  EXPECT_FALSE(server.waitForRequests(1, 200));
}

TEST_F(RawCallTest, BodiesAndTheirContentType) {
  server.on("POST", "/b").reply(204);
  // The same caller header is passed with several kinds of body to show when it wins: it replaces
  // the type of raw bytes, but not that of a form or a JSON body.
  const QList<std::pair<QByteArray, QByteArray>> plain{{"content-type", "text/plain"}};

  ASSERT_TRUE(
      raw({.path = "/b", .method = HTTPMethod::post, .rawBody = "hello", .headers = plain}));
  EXPECT_EQ(server.lastRequest().body, "hello");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "text/plain");

  ASSERT_TRUE(raw({.path = "/b", .method = HTTPMethod::post, .rawBody = "{\"a\":1}"}));
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");

  // Spaces become %20 rather than a plus, and a real plus becomes %2B, so "a b&c=d+e" survives as
  // one value. The pairs keep the caller's order.
  ASSERT_TRUE(raw({.path = "/b",
                   .method = HTTPMethod::post,
                   .form = QList<std::pair<QString, QString>>{{u"name"_qs, u"a b&c=d+e"_qs},
                                                              {u"x"_qs, u"1"_qs}},
                   .headers = plain}));
  EXPECT_EQ(server.lastRequest().body, "name=a%20b%26c%3Dd%2Be&x=1");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");

  // JSON is written with sorted keys, so "a" comes before "z" although the caller listed them the
  // other way round.
  ASSERT_TRUE(raw({.path = "/b",
                   .method = HTTPMethod::post,
                   .json = QJsonObject{{"z", 1}, {"a", "x"}},
                   .headers = plain}));
  EXPECT_EQ(server.lastRequest().body, R"({"a":"x","z":1})");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");

  // The raw bytes win; the JSON value is not even encoded (a NaN would fail).
  ASSERT_TRUE(raw({.path = "/b",
                   .method = HTTPMethod::post,
                   .json = QJsonObject{{"n", std::numeric_limits<double>::quiet_NaN()}},
                   .rawBody = "raw"}));
  EXPECT_EQ(server.lastRequest().body, "raw");

  // No body, no "{}", no type.
  ASSERT_TRUE(raw({.path = "/b", .method = HTTPMethod::post}));
  EXPECT_TRUE(server.lastRequest().body.isEmpty());
  EXPECT_FALSE(server.lastRequest().hasHeader("Content-Type"));
}

TEST_F(RawCallTest, UnencodableJsonFailsBeforeSending) {
  server.on("POST", "/b").reply(204);
  auto answer = raw({.path = "/b",
                     .method = HTTPMethod::post,
                     .json = QJsonObject{{"n", std::numeric_limits<double>::infinity()}}});
  // An encoding failure uses the same error as a service that cannot be reached; the wait below
  // shows that no request went out.
  EXPECT_EQ(errorOf(answer), APIError::unreachable());
  EXPECT_FALSE(server.waitForRequests(1, 200));
}

TEST_F(RawCallTest, CallersHeadersReplaceFixedOnes) {
  // Header names are matched without regard to case: "COOKIE" replaces the cookie made from the
  // token instead of adding a second one.
  ASSERT_TRUE(raw({.path = "/h",
                   .token = u"abc"_qs,
                   .headers = {{"accept", "text/csv"}, {"COOKIE", "other=1"}, {"X-Extra", "1"}}}));
  const auto &request = server.lastRequest();
  EXPECT_EQ(request.header("Accept"), "text/csv");
  EXPECT_EQ(request.header("Cookie"), "other=1");
  EXPECT_EQ(request.header("X-Extra"), "1");
}

TEST_F(RawCallTest, EveryStatusIsAResultWithHeadersAndCookies) {
  server.on("POST", "/api/v1/auth/password")
      .json(500, QJsonObject{{"title", "Down"}})
      .header("X-Request-ID", "r-1");
  auto failed = raw({.path = "/api/v1/auth/password", .method = HTTPMethod::post});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(failed->data, R"({"title":"Down"})");
  // Header names in the answer are stored in lower case and looked up exactly, so callers must ask
  // for "x-request-id".
  EXPECT_EQ(failed->headers.value(u"x-request-id"_qs), u"r-1"_qs);
  EXPECT_FALSE(failed->headers.contains(u"X-Request-ID"_qs));

  server.on("POST", "/api/v1/auth/code")
      .reply(200)
      .header("Set-Cookie", "vto_session=tok; Path=/; HttpOnly; Secure; Max-Age=3600")
      .header("Set-Cookie", "theme=dark");
  auto signedIn = raw({.path = "/api/v1/auth/code", .method = HTTPMethod::post});
  ASSERT_TRUE(signedIn);
  // Two Set-Cookie headers have to stay two cookies; joined into one text they could not be split
  // reliably, as cookie dates contain commas.
  ASSERT_EQ(signedIn->cookies.size(), 2);
  const QNetworkCookie &session = signedIn->cookies.at(0);
  EXPECT_EQ(session.name(), "vto_session");
  EXPECT_EQ(session.value(), "tok");
  // The service named no domain, so the cookie takes the host of the request.
  EXPECT_EQ(session.domain(), u"127.0.0.1"_qs);
  EXPECT_EQ(session.path(), u"/"_qs);
  EXPECT_TRUE(session.isHttpOnly());
  EXPECT_TRUE(session.isSecure());
  // Max-Age gives the cookie an expiry, so it is not a session cookie in Qt's sense, despite its
  // name.
  EXPECT_FALSE(session.isSessionCookie());
  EXPECT_EQ(signedIn->cookies.at(1).name(), "theme");
  // Without a Path attribute the cookie gets the directory of the request path: /api/v1/auth/code
  // gives /api/v1/auth/.
  EXPECT_EQ(signedIn->cookies.at(1).path(), u"/api/v1/auth/"_qs);

  // Nothing was stored: the next call carries no cookie.
  ASSERT_TRUE(raw({.path = "/api/v1/auth/methods"}));
  EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
}

TEST_F(RawCallTest, RedirectsAreRefusedOnRequest) {
  server.on("GET", "/api/v1/auth/google")
      .redirect(302, QByteArray("/api/v1/auth/landing"))
      .header("Set-Cookie", "state=1");
  server.on("GET", "/api/v1/auth/landing").reply(200, "landed");

  auto refused = raw({.path = "/api/v1/auth/google", .followRedirects = false});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 302);
  EXPECT_EQ(refused->headers.value(u"location"_qs), u"/api/v1/auth/landing"_qs);
  EXPECT_TRUE(refused->headers.contains(u"set-cookie"_qs));
  // One recorded request proves that the landing page was not fetched behind the caller's back.
  EXPECT_EQ(server.requests().size(), 1);

  // Following is the default: the same route now ends at the landing page, and its status and body
  // replace those of the redirect.
  auto followed = raw({.path = "/api/v1/auth/google"});
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->data, "landed");
}

} // namespace rawcalltest
} // namespace vto
