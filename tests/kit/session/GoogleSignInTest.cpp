/*
 * Runs the Google sign-in flow against a local test server, with the browser replaced by a
 * callback that each test supplies. run() hands a start address to the opener and then waits until
 * receive() brings the callback address, the return watch fires or the attempt is destroyed. The
 * code from the callback goes to the token route together with a verifier, whose SHA-256 digest
 * was the challenge in the start address. A test sets `browser`, `opens` and the grace before it
 * calls run(), and afterwards reads the recorded addresses and requests.
 */
#include "session/GoogleSignIn.h"
#include "api/APIClient.h"
#include "session/SingleInstance.h"
#include "support/APITestPrinters.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace vto;
using test::TestServer;

namespace googlesignintest {

// The slug in lastWorkspace is also that of the one listed workspace, so current() on the decoded
// session has a match to find.
const QJsonObject exchangedSession{
    {"token", "vto_s_google"},
    {"expiresAt", "2030-01-01T00:00:00Z"},
    {"user", QJsonObject{{"id", "u1"}, {"email", "ada@example.com"}, {"name", "Ada"}}},
    {"workspaces",
     QJsonArray{QJsonObject{{"id", "w1"}, {"slug", "acme"}, {"name", "Acme"}, {"role", "owner"}}}},
    {"lastWorkspace", "acme"}};

// 32 bytes are 256 bits, at 6 bits a character 43 characters without padding. The anchored pattern
// must cover the whole text, so a 44th character or a trailing "=" fails.
bool isBase64Url43(const QString &text) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{43}")));
  return pattern.match(text).hasMatch();
}

// Full decoding lets tests compare plain text: an escaped "%2F" comes back as "/". A missing name
// gives an empty string.
QString queryValue(const QUrl &url, const QString &name) {
  return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// The verifier the exchange sent, read from the recorded body.
QString sentVerifier(const TestServer &server) {
  // Reads the newest request, so a test that compares two attempts must take the first verifier
  // before it starts the second. Without the key the result is empty, which isBase64Url43 rejects.
  const auto body = QJsonDocument::fromJson(server.lastRequest().body).object();
  return body.value("code_verifier").toString();
}

void becomeActive() {
  // Emitting the signal directly reaches its connected slots without any window gaining focus, so
  // the tests do not depend on a desktop.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
}

class GoogleSignInTest : public ::testing::Test {
protected:
  GoogleSignInTest() {
    // The default answer is a successful exchange; a test that needs a refusal brings its own
    // server.
    server.on("POST", "/api/v1/auth/token").json(200, exchangedSession);
    signIn.setOpener([this](const QUrl &start) {
      opened.append(start);
      // Sampled while the opener runs: the flow must already count as waiting here, or a callback
      // that comes back at once would be turned away by handlers that ask isWaiting() first.
      waitingWhileOpening = signIn.isWaiting();
      if (browser) {
        // The zero timer plays the browser on a later turn of the event loop, after the opener has
        // returned. With signIn as its context, the call is dropped if signIn is gone by then.
        QTimer::singleShot(0, &signIn, browser);
      }
      return opens;
    });
  }

  // The order of these three matters: the client takes its address from the server and signIn uses
  // the client, so they are built in this order and destroyed in reverse.
  TestServer server;
  APIClient client{APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}};
  GoogleSignIn signIn{client, NativeGoogleClient::macos};

  // What the browser does once it was asked to open the start address.
  std::function<void()> browser;
  // What the opener reports back to run(); false stands for a browser that could not be opened.
  bool opens = true;
  QList<QUrl> opened;
  bool waitingWhileOpening = false;
};

// The whole road without a browser: the test plays it by handing the callback address to
// the running app through the single-instance socket, as a second launch of the app would.
TEST_F(GoogleSignInTest, CallbackThroughTheHandOverCompletesTheSignIn) {
  QTemporaryDir folder;
  SingleInstance running(folder.path() + QStringLiteral("/app.instance"));
  ASSERT_TRUE(running.listen());
  // The app's URL handler, as the app model wires it.
  QObject::connect(&running, &SingleInstance::urlReceived, &signIn, [this](const QUrl &url) {
    // Both conditions guard the flow: other addresses can arrive over the same socket, and a
    // callback without a waiting attempt is not passed on.
    if (isGoogleCallback(url) && signIn.isWaiting()) {
      signIn.receive(url);
    }
  });

  // The code carries an escaped slash on purpose. It has to be decoded exactly once, so
  // "4%2F0AbCd-e" must reach the token route as "4/0AbCd-e".
  const QUrl callback(callbackScheme(NativeGoogleClient::macos) +
                      QStringLiteral("://auth/callback?code=4%2F0AbCd-e&state=xyz"));
  std::optional<QCoro::Task<bool>> secondLaunch;
  bool handedOver = false;
  browser = [&] {
    // The coroutine lambda captures nothing and takes all it needs as parameters, because
    // parameters are kept in the coroutine frame while captures would die with this temporary
    // lambda at the first suspension.
    secondLaunch.emplace([](QString name, QUrl url, bool *done) -> QCoro::Task<bool> {
      *done = co_await SingleInstance::handOver(std::move(name), std::move(url));
      co_return *done;
    }(running.serverName(), callback, &handedOver));
  };

  const auto session = QCoro::waitFor(signIn.run());
  ASSERT_TRUE(session.has_value());
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(session->user.email, "ada@example.com");
  // Compared inside EXPECT_TRUE, so a mismatch does not print the token that came back.
  EXPECT_TRUE(session->token == "vto_s_google");
  EXPECT_EQ(session->current()->slug, "acme");
  EXPECT_TRUE(waitingWhileOpening);
  EXPECT_FALSE(signIn.isWaiting());

  ASSERT_EQ(opened.size(), 1);
  const QUrl start = opened.first();
  EXPECT_EQ(start.adjusted(QUrl::RemoveQuery), server.url("/api/v1/auth/google/start"));
  // The whole query is compared, with the challenge put back from the address itself, so an extra
  // parameter or another order fails too.
  EXPECT_EQ(start.query(), QStringLiteral("client=macos&code_challenge=") +
                               queryValue(start, QStringLiteral("code_challenge")));
  const QString challenge = queryValue(start, QStringLiteral("code_challenge"));

  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.lastRequest().requestLine, "POST /api/v1/auth/token HTTP/1.1");
  const auto body = QJsonDocument::fromJson(server.lastRequest().body).object();
  EXPECT_EQ(body.value("code").toString(), "4/0AbCd-e");
  const QString verifier = sentVerifier(server);
  // Checked without printing either: the verifier is the flow's secret.
  EXPECT_TRUE(isBase64Url43(verifier)) << "the verifier is not 43 base64url characters";
  EXPECT_TRUE(isBase64Url43(challenge)) << "the challenge is not 43 base64url characters";
  // The digest is taken over the verifier's text, not over the bytes that text encodes. Its 32
  // bytes give 44 base64 characters with one "=", hence 43 once the padding is left out.
  const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
  EXPECT_TRUE(challenge.toLatin1() ==
              digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
      << "the challenge is not the SHA-256 of the verifier";
}

// One object runs twice with the same `browser`, which also shows that run() can be started again
// after it has finished.
TEST_F(GoogleSignInTest, EveryAttemptHasItsOwnVerifier) {
  browser = [this] { signIn.receive(QUrl("com.vantoro.mac://auth/callback?code=one")); };
  ASSERT_TRUE(QCoro::waitFor(signIn.run()).has_value());
  const QString first = sentVerifier(server);
  ASSERT_TRUE(QCoro::waitFor(signIn.run()).has_value());
  EXPECT_FALSE(first == sentVerifier(server)) << "a verifier was used twice";
  EXPECT_FALSE(queryValue(opened.at(0), "code_challenge") ==
               queryValue(opened.at(1), "code_challenge"));
}

TEST_F(GoogleSignInTest, BrowserThatDoesNotOpenCouldNotStart) {
  opens = false;
  const auto session = QCoro::waitFor(signIn.run());
  ASSERT_FALSE(session.has_value());
  // The error is a variant, and std::get throws if it holds an APIError, so this line checks the
  // kind of error as well as its value.
  EXPECT_EQ(std::get<GoogleSignIn::Failure>(session.error()), GoogleSignIn::Failure::couldNotStart);
  EXPECT_FALSE(signIn.isWaiting());
  EXPECT_TRUE(server.requests().isEmpty());
}

// The activation plays a user who comes back to the app without finishing. With a grace of zero
// the watch it starts can fire at once, so the test needs no real waiting.
TEST_F(GoogleSignInTest, ReturningWithoutCallbackCancelsAfterTheGrace) {
  signIn.setReturnGrace(std::chrono::milliseconds(0));
  browser = [] { becomeActive(); };
  const auto session = QCoro::waitFor(signIn.run());
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(std::get<GoogleSignIn::Failure>(session.error()), GoogleSignIn::Failure::cancelled);

  // A callback that arrives after the watch has fired changes nothing for run()...
  EXPECT_FALSE(signIn.isWaiting());
  signIn.receive(QUrl("com.vantoro.mac://auth/callback?code=late"));
  // Gives anything the late callback may have queued a chance to run; otherwise the empty request
  // list below would prove little.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.requests().isEmpty());
  // ...but can still be exchanged with the verifier of that run.
  const auto late =
      QCoro::waitFor(signIn.exchange(QUrl("com.vantoro.mac://auth/callback?code=late")));
  EXPECT_TRUE(late.has_value());
  EXPECT_TRUE(isBase64Url43(sentVerifier(server)));
}

// With an hour of grace the watch cannot fire during the test, so the callback is what ends the
// run although the activation came first.
TEST_F(GoogleSignInTest, CallbackWithinTheGraceWins) {
  signIn.setReturnGrace(std::chrono::hours(1));
  browser = [this] {
    becomeActive();
    signIn.receive(QUrl("com.vantoro.mac://auth/callback?code=in-time"));
  };
  const auto session = QCoro::waitFor(signIn.run());
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body)["code"].toString(), "in-time");
}

TEST_F(GoogleSignInTest, OnlyTheFirstActivationStartsTheWatch) {
  signIn.setReturnGrace(std::chrono::hours(1));
  browser = [this] {
    becomeActive();
    // Another activation must not restart the watch with no grace left, nor end the wait.
    signIn.setReturnGrace(std::chrono::milliseconds(0));
    becomeActive();
    // The callback waits one more turn of the event loop, so a watch wrongly restarted with zero
    // grace would get the chance to cancel the run before it.
    QTimer::singleShot(0, &signIn,
                       [this] { signIn.receive(QUrl("com.vantoro.mac://auth/callback?code=c")); });
  };
  EXPECT_TRUE(QCoro::waitFor(signIn.run()).has_value());
}

TEST_F(GoogleSignInTest, DroppingTheAttemptWhileWaitingCancelsIt) {
  auto *attempt = new GoogleSignIn(client, NativeGoogleClient::ios);
  attempt->setOpener([attempt](const QUrl &start) {
    EXPECT_EQ(queryValue(start, "client"), "ios");
    // Deleting later lets the opener return first, since the attempt itself holds that function.
    // run() is then suspended in a destroyed object's flow and must still deliver a result.
    QTimer::singleShot(0, [attempt] { delete attempt; });
    return true;
  });
  const auto session = QCoro::waitFor(attempt->run());
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(std::get<GoogleSignIn::Failure>(session.error()), GoogleSignIn::Failure::cancelled);
}

// The cases are a refusal, an empty code, a parameter name in the wrong case and no query at all.
// Each must end before a request is sent, as the empty request list confirms.
TEST_F(GoogleSignInTest, CallbackWithoutUsableCodeGivesNoCode) {
  for (const char *address :
       {"com.vantoro.mac://auth/callback?error=access_denied",
        "com.vantoro.mac://auth/callback?code=&state=s",
        "com.vantoro.mac://auth/callback?Code=upper", "com.vantoro.mac://auth/callback"}) {
    SCOPED_TRACE(address);
    const auto session = QCoro::waitFor(signIn.exchange(QUrl(address)));
    ASSERT_FALSE(session.has_value());
    EXPECT_EQ(std::get<GoogleSignIn::Failure>(session.error()), GoogleSignIn::Failure::noCode);
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleSignInTest, FirstCodeOfTheCallbackIsExchanged) {
  const auto session = QCoro::waitFor(
      signIn.exchange(QUrl("com.vantoro.mac://auth/callback?state=s&code=first&code=second")));
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body)["code"].toString(), "first");
}

TEST_F(GoogleSignInTest, ExchangeFailureIsTheServiceError) {
  // A server of its own, because the fixture's server already answers this route with success.
  TestServer refusing;
  refusing.on("POST", "/api/v1/auth/token")
      .json(400, QJsonObject{{"title", "Code expired"}, {"code", "code_expired"}});
  APIClient other(APIEnvironment(refusing.url()), ClientIdentity{"2.4.1", "318", "12.0"});
  GoogleSignIn attempt(other, NativeGoogleClient::macos);
  attempt.setOpener([&attempt](const QUrl &) {
    QTimer::singleShot(0, &attempt, [&attempt] {
      attempt.receive(QUrl("com.vantoro.mac://auth/callback?code=old"));
    });
    return true;
  });
  const auto session = QCoro::waitFor(attempt.run());
  ASSERT_FALSE(session.has_value());
  // get_if with a null check turns a wrong kind of error into a plain test failure instead of an
  // exception.
  const APIError *error = std::get_if<APIError>(&session.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), QStringLiteral("code_expired"));
}

} // namespace googlesignintest
