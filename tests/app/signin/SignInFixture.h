#pragma once

#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "signin/SignInModel.h"

#include "api/APIClient.h"
#include "api/Reachability.h"
#include "session/NativeGoogleClient.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

namespace vto {
inline void PrintTo(SignInModel::Step step, std::ostream *out) {
  static const char *const names[] = {"email", "password", "code"};
  *out << names[int(step)];
}
} // namespace vto

namespace vto::test {

inline const QByteArray methodsPath = "/api/v1/auth/methods";
inline const QByteArray checkPath = "/api/v1/auth/email/check";
inline const QByteArray startPath = "/api/v1/auth/email/start";
inline const QByteArray verifyPath = "/api/v1/auth/email/verify";
inline const QByteArray passwordPath = "/api/v1/auth/password/sign-in";
inline const QByteArray tokenPath = "/api/v1/auth/token";
inline const QByteArray mePath = "/api/v1/auth/me";
inline const QByteArray googleStartPath = "/api/v1/auth/google/start";

inline QJsonObject workspaceJson(const QString &slug) {
  return {{"id", slug + "-id"}, {"slug", slug}, {"name", slug.toUpper()}, {"role", "owner"}};
}

inline QJsonObject meAnswer(const QStringList &slugs, const QString &last = {}) {
  QJsonArray list;
  for (const QString &slug : slugs) {
    list.append(workspaceJson(slug));
  }
  QJsonObject me{{"user", QJsonObject{{"id", "u1"}, {"email", "ada@example.com"}, {"name", "Ada"}}},
                 {"workspaces", list}};
  if (!last.isEmpty()) {
    me.insert("lastWorkspace", last);
  }
  return me;
}

inline QJsonObject nativeSessionAnswer(const QStringList &slugs, const QString &last = {}) {
  QJsonObject session = meAnswer(slugs, last);
  session.insert("token", "vto_s_google");
  session.insert("expiresAt", "2030-01-01T00:00:00Z");
  return session;
}

inline QJsonObject problem(const QString &code, std::optional<int> retryIn = std::nullopt,
                           std::optional<int> triesLeft = std::nullopt) {
  QJsonObject body{{"title", "Refused"}, {"status", 400}};
  if (!code.isEmpty()) {
    body.insert("code", code);
  }
  if (retryIn) {
    body.insert("retryIn", *retryIn);
  }
  if (triesLeft) {
    body.insert("triesLeft", *triesLeft);
  }
  return body;
}

inline QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

// What the service answers to a sign-in: the session cookie, then the user through it.
inline void scriptCookieSignIn(TestServer &server, const QByteArray &path, const QStringList &slugs,
                               const QString &last = {}) {
  server.on("POST", path).reply(200, "{}").header("Set-Cookie", "vto_session=vto_sess_new; Path=/");
  server.on("GET", mePath).json(200, meAnswer(slugs, last));
}

// Offers Google: the methods say so and the start address of the macOS client redirects.
inline void scriptGoogleOffered(TestServer &server) {
  server.on("GET", methodsPath).json(200, QJsonObject{{"google", true}, {"dev", false}});
  server.on("GET", googleStartPath).redirect(302, QByteArray("https://accounts.google.com/o"));
}

inline QUrl googleCallback(const QString &code) {
  QUrl url = callbackAddress(NativeGoogleClient::macos);
  url.setQuery(QStringLiteral("code=") + code);
  return url;
}

// Whether the machine has a network, as the client asks after a transfer failed.
class FixedReachability final : public Reachability {
public:
  explicit FixedReachability(bool usable) : usable_(usable) {}
  bool networkUsable() const override { return usable_; }

private:
  bool usable_;
};

// A sign-in model over a real test server and a manual clock.
class SignInFixture : public ::testing::Test {
protected:
  void TearDown() override {
    model.reset();
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
  }

  std::shared_ptr<APIClient> client(bool networkUsable = true) {
    return std::make_shared<APIClient>(APIEnvironment(server.url()),
                                       ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
                                       std::make_shared<FixedReachability>(networkUsable));
  }

  // Makes the model, as for a sign-in screen about to show, and waits for its methods check.
  SignInModel &make(bool networkUsable = true) {
    model = std::make_unique<SignInModel>(client(networkUsable), clock);
    model->setOnSignedIn([this](StoredSession session) { handedOver << session; });
    model->setGoogleOpener([this](const QUrl &start) {
      opened << start;
      return browserOpens;
    });
    model->prepare();
    EXPECT_TRUE(waitUntil([this] { return model->methodsChecked(); }));
    return *model;
  }

  // Starts a Google sign-in, as the Google button does, and runs the event loop until its
  // browser opened and it waits, or it has ended.
  QCoro::Task<> startGoogle(SignInModel &m) {
    auto google = m.signInWithGoogle();
    EXPECT_TRUE(waitUntil([&m] { return (m.google() && m.google()->isWaiting()) || !m.busy(); }));
    return google;
  }

  qsizetype count(const QByteArray &method, const QByteArray &path) const {
    qsizetype n = 0;
    for (const auto &request : server.requests()) {
      n += request.method == method && request.path() == path;
    }
    return n;
  }

  const RecordedRequest *last(const QByteArray &path) const {
    const auto &requests = server.requests();
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
      if (requests.at(i).path() == path) {
        return &requests.at(i);
      }
    }
    return nullptr;
  }

  // Runs an operation to its end.
  void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  TestServer server;
  ManualClock clock;
  std::unique_ptr<SignInModel> model;
  QList<StoredSession> handedOver;
  QList<QUrl> opened;
  bool browserOpens = true;
};

} // namespace vto::test
