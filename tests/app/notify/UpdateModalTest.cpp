/*
 * Walks the update window through a whole session over the running app and takes pictures of each
 * state. A TLS server holds back chosen replies, so that short-lived states such as checking and
 * downloading stand still for a picture. The updater comes from signedUpdater(), whose present
 * function opens the window on the app's overlays, and the clicks go through the window's own
 * buttons.
 */
#include "shell/ShellFixture.h"

#include "app/notify/SignedUpdater.h"

#include "notify/UpdateModal.h"
#include "notify/Updater.h"

#include "design/controls/VtoButton.h"
#include "overlays/host/Overlays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace vto::test {
namespace updatemodaltest {

// The update window as the user sees it over the app, in every state of a session, in both
// schemes, saved beside the test for a look.
class UpdateModalTest : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ThemeEnvironment::shared().setReduceMotion(true);
  }
  void TearDown() override {
    // The updater's present function refers to the app model by reference, so the updater goes
    // before the shell fixture is taken down.
    updater.reset();
    ShellFixture::TearDown();
  }

  // The package's signature is made over `signed_`, while its length is that of `package`. Equal
  // arguments give an update that verifies, different ones a mismatch in the signature alone. The
  // feed itself is always signed correctly, and the package's own reply is left to the caller.
  void serve(const QByteArray &package, const QByteArray &signed_) {
    const QJsonObject item{
        {"version", "2.1"},
        {"build", 90},
        {"kind", "deb"},
        {"arch", "x86_64"},
        {"url", updates.url(QStringLiteral("/vantoro_2.1_amd64.deb")).toString()},
        {"length", qint64(package.size())},
        {"signature", QString::fromLatin1(key.sign(signed_).toBase64())}};
    const QByteArray feed =
        QJsonDocument(QJsonObject{{"items", QJsonArray{item}}}).toJson(QJsonDocument::Compact);
    updates.on("GET", "/feed.json").reply(200, feed);
    updates.on("GET", "/feed.json.sig").reply(200, key.sign(feed).toBase64());
  }

  Updater &makeUpdater(AppModel &app) {
    updater =
        signedUpdater(key, updates, folder.path(), clock, [&app](UpdateController &controller) {
          UpdateModal::present(*app.overlays(), controller);
        });
    // The app gets a plain pointer while the fixture keeps ownership, so the test must take it
    // back before TearDown() destroys the updater.
    app.setUpdater(updater.get());
    return *updater;
  }

  // Null when no modal is open or when the open one isn't the update window. The waits below poll
  // it for that reason.
  UpdateModal *modal(AppModel &app) const {
    const auto &shown = app.overlays()->modal();
    return shown ? qobject_cast<UpdateModal *>(shown->content()) : nullptr;
  }

  void pictures(const QString &name) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      // Lets the change of scheme settle before the picture is taken.
      play(std::chrono::milliseconds(400));
      shot(QStringLiteral("update-") + name +
           (scheme == ColorScheme::dark ? QStringLiteral("-dark.png")
                                        : QStringLiteral("-light.png")));
    }
  }

  TestServer updates{TestServer::TLS{}};
  QTemporaryDir folder;
  SigningKey key;
  std::unique_ptr<Updater> updater;
};

TEST_F(UpdateModalTest, EveryStateOfTheWindowOverTheApp) {
  const QByteArray package = QByteArray("deb package bytes ").repeated(40000);
  AppModel &app = startSignedIn();
  Updater &u = makeUpdater(app);
  openWindow(app);

  // The held reply keeps the session at checking. Its body is no feed, but the window is closed
  // before the release, so no failure is shown for it.
  updates.on("GET", "/feed.json").reply(200, "{}").hold();
  u.checkForUpdates();
  ASSERT_TRUE(updates.waitForRequests(1));
  ASSERT_NE(modal(app), nullptr);
  EXPECT_EQ(modal(app)->message(), QStringLiteral("Checking for updates…"));
  pictures(QStringLiteral("checking"));
  app.overlays()->close();
  updates.releaseAll();

  serve(package, package);
  u.checkForUpdates();
  // The action button becoming visible marks the end of checking, when there is something to act
  // on.
  const bool shown =
      waitUntil([&] { return modal(app) && modal(app)->actionButton()->isVisible(); });
  ASSERT_TRUE(shown) << (modal(app) ? modal(app)->message().toStdString() : "no modal");
  EXPECT_EQ(modal(app)->message(), QStringLiteral("Version 2.1 is available."));
  pictures(QStringLiteral("found"));

  // With the reply held not a byte has arrived, so the window must say 0%. Waiting for the held
  // count makes sure the download has really been requested.
  updates.on("GET", "/vantoro_2.1_amd64.deb").reply(200, package).hold();
  modal(app)->actionButton()->click();
  ASSERT_TRUE(waitUntil([&] { return updates.heldCount() == 1; }));
  EXPECT_EQ(modal(app)->message(), QStringLiteral("Downloading… 0%"));
  pictures(QStringLiteral("downloading"));
  app.overlays()->close();
  updates.releaseAll();

  // The feed still verifies and offers the version as before. The fault comes to light only after
  // the download, whose reply is scripted again so that it is no longer held.
  serve(package, package + "tampered");
  updates.on("GET", "/vantoro_2.1_amd64.deb").reply(200, package);
  u.checkForUpdates();
  ASSERT_TRUE(waitUntil([&] { return modal(app) && modal(app)->actionButton()->isVisible(); }));
  modal(app)->actionButton()->click();
  ASSERT_TRUE(waitUntil([&] {
    return modal(app) &&
           modal(app)->message() ==
               QStringLiteral("The download didn’t match its signature, so it was deleted.");
  }));
  pictures(QStringLiteral("mismatch"));
  // After a failure the same button no longer downloads but closes the window.
  modal(app)->actionButton()->click();
  EXPECT_EQ(modal(app), nullptr) << "OK closes it";
  EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Downloads"))).isEmpty());
  // Takes the pointer back from the app while the updater still exists.
  app.setUpdater(nullptr);
}

} // namespace updatemodaltest
} // namespace vto::test
