#pragma once

#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "overlays/images/RemoteImages.h"
#include "session/GoogleSignIn.h"
#include "session/SessionStore.h"
#include "signin/AppSignIn.h"
#include "signin/SignInModel.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace vto::test {

inline WorkspaceSummary workspace(const QString &slug, const QString &name = {}) {
  WorkspaceSummary w;
  w.id = slug + QStringLiteral("-id");
  w.slug = slug;
  w.name = name.isEmpty() ? slug.toUpper() : name;
  w.role = Role::owner;
  return w;
}

inline QJsonObject userJson(const QString &name = QStringLiteral("Ada Lovelace")) {
  return {{"id", "u1"}, {"email", "ada@example.com"}, {"name", name}};
}

inline QJsonObject meJson(const QList<WorkspaceSummary> &workspaces,
                          const std::optional<QString> &last = std::nullopt) {
  QJsonArray list;
  for (const auto &w : workspaces) {
    list.append(w.toJson());
  }
  QJsonObject me{{"user", userJson()}, {"workspaces", list}};
  if (last) {
    me.insert("lastWorkspace", *last);
  }
  return me;
}

// An app model with its sign-in model over a real test server, a real keychain item under a
// service of its own, an image cache in a folder of its own, and a manual clock.
// Reduce motion is on unless a test turns it off, so that no intro stands
// between an action and its result.
class AppFixture : public ::testing::Test {
protected:
  void TearDown() override {
    model.reset();
    images.reset();
    // Work the model cancelled resumes from the event loop.
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
    if (keychainUsed) {
      QCoro::waitFor(store().clear());
    }
    QCoreApplication::processEvents();
  }

  SessionStore store() const { return SessionStore(Keychain(keychainService)); }

  StoredSession session(QList<WorkspaceSummary> workspaces,
                        std::optional<QString> currentSlug = std::nullopt) {
    StoredSession s;
    s.token = QStringLiteral("vto_sess_token");
    s.issuedAt = clock.now().addDays(-1);
    s.expiresAt = clock.now().addDays(30);
    s.user.id = QStringLiteral("u1");
    s.user.email = QStringLiteral("ada@example.com");
    s.user.name = QStringLiteral("Ada Lovelace");
    s.workspaces = std::move(workspaces);
    s.currentSlug = std::move(currentSlug);
    return s;
  }

  void seed(const StoredSession &s) {
    keychainUsed = true;
    ASSERT_TRUE(QCoro::waitFor(store().save(s)).has_value());
  }

  std::optional<StoredSession> keychainSession() {
    auto loaded = QCoro::waitFor(store().load());
    return loaded ? *loaded : std::nullopt;
  }

  // Makes the model; by default runs the event loop until its restore ended.
  AppModel &start(bool untilRestored = true) {
    keychainUsed = true;
    AppModel::Setup setup;
    setup.environment = APIEnvironment(server.url());
    setup.keychainService = keychainService;
    setup.clock = &clock;
    setup.reduceMotion = [this] { return reduceMotion; };
    setup.images = images.get();
    setup.releaseNotes = releaseNotes;
    model = std::make_unique<AppModel>(setup);
    // As the process does: the sign-in screen's model hears the restore's outcome.
    appSignIn(*model);
    if (untilRestored) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return model->isRestored(); }, 10000));
    }
    return *model;
  }

  // Signs out and in again with a new token, as a user may while an answer
  // to the earlier sign-in is still on its way.
  void signInAnew(QList<WorkspaceSummary> workspaces) {
    model->endSession();
    StoredSession other = session(std::move(workspaces));
    other.token = QStringLiteral("vto_sess_other");
    model->signedIn(other);
  }

  // Runs the event loop until the keychain holds what the model wrote.
  bool settled() {
    return QTest::qWaitFor([this] { return !model->isSavingSession(); }, 10000);
  }

  // The app's toast queue as shown, oldest first.
  QList<Toasts::Toast> shownToasts() const { return model->toasts()->toasts(); }
  QStringList toastMessages() const {
    QStringList messages;
    for (const Toasts::Toast &toast : shownToasts()) {
      messages << toast.message;
    }
    return messages;
  }

  // The service offers Google sign-in; scripted before start(), which checks the methods.
  void offerGoogle() {
    server.on("GET", methodsPath).json(200, QJsonObject{{"google", true}, {"dev", false}});
    server.on("GET", googlePath).redirect(302, QByteArray("https://accounts.google.com/o"));
  }

  // Once the methods are known, starts a Google sign-in whose browser opens and never comes
  // back; returns the waiting attempt.
  GoogleSignIn *waitForGoogle(AppModel &app) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
    SignInModel &signIn = appSignIn(app);
    signIn.setGoogleOpener([](const QUrl &) { return true; });
    signIn.signInWithGoogle();
    // The first pick asks the service for its native client before the browser opens.
    EXPECT_TRUE(waitUntil([&] { return signIn.google() && signIn.google()->isWaiting(); }));
    return signIn.google();
  }

  // Requests other than the sign-in screen's check of the methods.
  qsizetype serviceRequests() const { return server.requests().size() - count("GET", methodsPath); }

  static constexpr const char *methodsPath = "/api/v1/auth/methods";
  static constexpr const char *googlePath = "/api/v1/auth/google/start";

  // Requests of `method` to `path` so far.
  qsizetype count(const QByteArray &method, const QByteArray &path) const {
    qsizetype n = 0;
    for (const auto &request : server.requests()) {
      n += request.method == method && request.path() == path;
    }
    return n;
  }

  TestServer server;
  ManualClock clock;
  QString keychainService =
      QStringLiteral("com.vantoro.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool keychainUsed = false;
  bool reduceMotion = true;
  // The wait for the release notes adds a clock wait that tests counting them do not expect.
  bool releaseNotes = false;
  QTemporaryDir imageFolder;
  std::unique_ptr<RemoteImages> images =
      std::make_unique<RemoteImages>(imageFolder.path() + QStringLiteral("/images"), clock);
  std::unique_ptr<AppModel> model;
};

} // namespace vto::test
