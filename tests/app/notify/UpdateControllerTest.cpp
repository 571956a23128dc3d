/*
 * Runs an update controller from check to install against a local TLS server that hands out a
 * feed, a detached signature of it and a package. Each test first scripts the server, then builds
 * an Updater whose options create the controller, and then starts a check by hand or by moving the
 * manual clock. Results are read from three places: the controller's session (what a window would
 * show), the updater's state (what the box shows) and the files in a temporary folder. Hooks into
 * the fixture count or record windows, handovers, program starts and quits, so no test really
 * restarts anything.
 */
#include "notify/UpdateController.h"
#include "notify/UpdateModal.h"
#include "notify/Updater.h"

#include "design/controls/VtoButton.h"
#include "overlays/desktop/ShowInFolder.h"
#include "overlays/host/Overlays.h"
#include "platform/StandardDefaults.h"
#include "support/FileManagerStandIn.h"
#include "support/ManualClock.h"
#include "support/SigningKey.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

namespace vto {

// Sessions read in a failed expectation.
inline void PrintTo(const UpdateSession &session, std::ostream *out) {
  *out << "{phase " << int(session.phase) << ", version \"" << session.version.toStdString()
       << "\", " << session.percent << "%, \"" << session.message.toStdString() << "\""
       << (session.installsInPlace ? ", in place" : "") << "}";
}

} // namespace vto

namespace vto::test {
namespace updatecontrollertest {

using namespace std::chrono_literals;

// The time of the last check lives in the standard defaults, outside the fixture, so it would
// carry over from one test to the next. SetUp and TearDown both remove it.
const QString checkedAtKey = QStringLiteral("vto-update-checked-at");
// The build every controller here claims to be. Only higher builds count as updates, and item()
// derives version texts from it.
constexpr qint64 runningBuild = 40;

// The hooks made by makeUpdater() hold a pointer to this fixture and write into its counters, so
// an updater must not outlive it. The tests keep theirs in local variables.
class UpdateControllerTest : public ::testing::Test {
protected:
  // The package is 32 bytes repeated 2000 times, 64000 bytes in all, and differs from what
  // makeImage() writes, so a file's contents tell which of the two it holds.
  void SetUp() override {
    StandardDefaults::remove(checkedAtKey);
    ASSERT_TRUE(folder.isValid());
    package = QByteArray("#!/bin/sh\necho the next vantoro\n").repeated(2000);
  }
  void TearDown() override { StandardDefaults::remove(checkedAtKey); }

  QString path(const QString &name) const { return folder.filePath(name); }

  // A feed entry that is valid in every field: length and signature are those of `package`, so a
  // test spoils just the field it is about. The version follows from the build: 45 gives "2.5", as
  // 45 - 40 = 5.
  QJsonObject item(qint64 build, QString kind = QStringLiteral("appimage"),
                   QString arch = QStringLiteral("x86_64")) const {
    return QJsonObject{
        {"version", QStringLiteral("2.") + QString::number(build - runningBuild)},
        {"build", build},
        {"kind", kind},
        {"arch", arch},
        {"url", server.url(QStringLiteral("/pkg/Vantoro.AppImage")).toString()},
        {"length", qint64(package.size())},
        {"signature", QString::fromLatin1(key.sign(package).toBase64())},
    };
  }

  // The feed at /feed.json with its signature by `signer`, and the package it names.
  void serve(const QList<QJsonObject> &items, const SigningKey *signer = nullptr) {
    QJsonArray array;
    for (const QJsonObject &entry : items) {
      array.append(entry);
    }
    // Kept in the fixture because the signature covers these exact bytes. Tests that sign altered
    // bytes or serve the feed elsewhere start from this copy, so they call serve() first.
    feed = QJsonDocument(QJsonObject{{"items", array}}).toJson(QJsonDocument::Compact);
    server.on("GET", "/feed.json").reply(200, feed);
    // The signature goes out as Base64 text. Without a `signer` the fixture's own key signs, which
    // is the one the controller trusts. A test may script the same path again afterwards to
    // replace this reply.
    server.on("GET", "/feed.json.sig").reply(200, (signer ? signer : &key)->sign(feed).toBase64());
    server.on("GET", "/pkg/Vantoro.AppImage").reply(200, package);
  }

  // An updater whose controller checks this test's server.
  std::unique_ptr<Updater> makeUpdater(QString kind, QString appImage = {}) {
    Updater::Options options;
    options.publicKey = QString::fromLatin1(key.publicKey().toBase64());
    // `kind` and `appImage` are captured by value since the function moves into the Updater and
    // outlives this call's parameters.
    options.makeController = [this, kind, appImage](Updater &updater, const QByteArray &raw) {
      UpdateController::Settings settings;
      // Read when the controller is made, so a test that wants another feed address sets feedURL
      // before it calls makeUpdater().
      settings.feed = feedURL.isEmpty() ? server.url(QStringLiteral("/feed.json")) : feedURL;
      settings.publicKey = raw;
      settings.kind = kind;
      settings.arch = QStringLiteral("x86_64");
      settings.build = runningBuild;
      settings.appImage = appImage;
      settings.workFolder = path(QStringLiteral("work"));
      settings.downloadsFolder = path(QStringLiteral("Downloads"));
      settings.ssl = server.clientConfiguration();
      UpdateController::Hooks hooks;
      // Counts the request and opens nothing. A test that wants the real window presents it
      // itself.
      hooks.presentSession = [this](UpdateController &) { ++presented; };
      hooks.handedOver = [this](const QString &file, const QString &version) {
        handedOver << file;
        handedVersion = version;
        showInFolder(file);
      };
      hooks.startDetached = [this](const QString &program) {
        started << program;
        // Looked up at the moment of the start, so a test can make the new version refuse to start
        // by clearing the flag.
        return startSucceeds;
      };
      hooks.quit = [this] { ++quits; };
      return new UpdateController(std::move(settings), std::move(hooks), updater, clock, &updater);
    };
    return std::make_unique<Updater>(std::move(options));
  }

  // The user's check, run until it has an answer to show.
  void checkByHand(Updater &updater) {
    // Downloading counts as unfinished too: where the AppImage can be replaced in place, the check
    // goes straight on to fetch the package, and the answer comes only after its verification.
    // Elsewhere the wait ends at found, up to date or failed.
    updater.checkForUpdates();
    ASSERT_TRUE(waitUntil([&] {
      const auto &session = updater.controller()->session();
      return session && session->phase != UpdateSession::Phase::checking &&
             session->phase != UpdateSession::Phase::downloading;
    }));
  }

  // A fake AppImage the user may replace.
  QString makeImage() {
    const QString image = path(QStringLiteral("apps/Vantoro.AppImage"));
    QDir().mkpath(QFileInfo(image).absolutePath());
    QFile file(image);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the running vantoro");
    file.close();
    // Rights for the owner alone, so that a test can tell whether the installed package gets its
    // own, wider rights or inherits these.
    QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return image;
  }

  // A file that can't be opened reads as empty, so comparing it with the package fails instead of
  // crashing.
  static QByteArray contents(const QString &file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // Every file under the update folders: only verified packages may be there.
  QStringList leftovers() const {
    // Names come back relative to the test folder, as in "Downloads/Vantoro.AppImage". A folder
    // that doesn't exist adds nothing.
    QStringList files;
    for (const QString &sub : {QStringLiteral("work"), QStringLiteral("apps/.vantoro-update"),
                               QStringLiteral("Downloads")}) {
      // Hidden files are listed as well, so a partial download under a dot name would be noticed.
      for (const QString &name : QDir(path(sub)).entryList(QDir::Files | QDir::Hidden)) {
        files << sub + QLatin1Char('/') + name;
      }
    }
    return files;
  }

  TestServer server{TestServer::TLS{}};
  SigningKey key;
  ManualClock clock;
  QTemporaryDir folder;
  QByteArray package;
  QByteArray feed;
  // Empty means this test's TLS server.
  QUrl feedURL;
  int presented = 0;
  QStringList handedOver;
  QString handedVersion;
  QStringList started;
  bool startSucceeds = true;
  int quits = 0;
};

// Of the five entries, build 40 is the running one, 49 is another kind and 51 another
// architecture. That leaves 45 and 47, and the higher wins: 47 - 40 = 7, hence "2.7".
TEST_F(UpdateControllerTest, OffersTheNewestSignedUpdateOfThisKindAndArchitecture) {
  serve({item(runningBuild), item(45, QStringLiteral("deb")), item(47, QStringLiteral("deb")),
         item(49, QStringLiteral("appimage")),
         item(51, QStringLiteral("deb"), QStringLiteral("aarch64"))});
  auto updater = makeUpdater(QStringLiteral("deb"));
  ASSERT_TRUE(updater->hasController());

  checkByHand(*updater);
  EXPECT_EQ(presented, 1);
  // The second argument says whether the update installs in place, which a deb doesn't. The
  // session therefore stops at found and waits for the user to download.
  EXPECT_EQ(*updater->controller()->session(), UpdateSession::found(QStringLiteral("2.7"), false));
  // The window shows it: the box is left alone, and nothing was downloaded yet.
  EXPECT_EQ(updater->state(), UpdaterState::idle());
  EXPECT_TRUE(leftovers().isEmpty());
  // A check by hand leaves its time behind too, and the schedule counts from that.
  EXPECT_TRUE(StandardDefaults::contains(checkedAtKey));
}

// Each case breaks one link between the feed and the trusted key or the secure address, then runs
// twice: by hand, where the user gets the reason, and on schedule, where the failure stays silent.
TEST_F(UpdateControllerTest, AFeedWithoutAGoodSignatureOffersNothing) {
  SigningKey other;
  // Speaks plain HTTP. It must end the test without a single request, even though one case scripts
  // a good feed on it.
  TestServer plain;
  struct Case {
    const char *name;
    std::function<void()> script;
    QString reason;
  };
  const QList<Case> cases{
      {"signature missing",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         server.on("GET", "/feed.json.sig").reply(404);
       },
       QStringLiteral("The update server answered 404.")},
      {"signature by another key", [&] { serve({item(45, QStringLiteral("deb"))}, &other); },
       QStringLiteral("The update feed isn’t signed by Vantoro.")},
      {"signature over other bytes",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         // One added space is enough: the key is right, but the signature belongs to other bytes
         // than those served.
         server.on("GET", "/feed.json.sig").reply(200, key.sign(feed + " ").toBase64());
       },
       QStringLiteral("The update feed isn’t signed by Vantoro.")},
      {"signature not Base64",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         server.on("GET", "/feed.json.sig").reply(200, "not*base64!");
       },
       QStringLiteral("The update feed isn’t signed by Vantoro.")},
      {"feed over 1 MiB",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         // Trailing spaces keep the JSON valid, and the padded bytes are signed with the right
         // key, so size is the one thing wrong. The total is maxFeedSize plus the length of the
         // feed.
         const QByteArray large = feed + QByteArray(UpdateController::maxFeedSize, ' ');
         server.on("GET", "/feed.json").reply(200, large);
         server.on("GET", "/feed.json.sig").reply(200, key.sign(large).toBase64());
       },
       QStringLiteral("The update server sent more than expected.")},
      {"signed but not a feed",
       [&] {
         serve({});
         // The build is a string where a number is needed. These bytes carry a good signature, so
         // the check gets past the key and fails at decoding.
         server.on("GET", "/feed.json").reply(200, "{\"items\": [{\"build\": \"45\"}]}");
         server.on("GET", "/feed.json.sig")
             .reply(200, key.sign("{\"items\": [{\"build\": \"45\"}]}").toBase64());
       },
       QStringLiteral("The update feed couldn’t be read.")},
      {"feed over plain http",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         feedURL = plain.url(QStringLiteral("/feed.json"));
       },
       QStringLiteral("The update address isn’t secure (HTTPS).")},
      {"redirect from https to http",
       [&] {
         serve({item(45, QStringLiteral("deb"))});
         // The plain server offers the same feed, whose signature on the TLS server would match. A
         // controller that followed the redirect would find an update, so the failure shows that
         // it refused.
         plain.on("GET", "/feed.json").reply(200, feed);
         server.on("GET", "/feed.json").redirect(302, plain.url(QStringLiteral("/feed.json")));
       },
       QStringLiteral("The update server redirected to an address that isn’t secure.")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the plain address an earlier case may have set. It has to come before the script,
    // which may set it again.
    feedURL = QUrl();
    c.script();
    auto updater = makeUpdater(QStringLiteral("deb"));
    checkByHand(*updater);
    EXPECT_EQ(*updater->controller()->session(),
              UpdateSession::failed(QStringLiteral("Couldn’t check for updates. ") + c.reason));
    // The schedule says nothing of it.
    auto scheduled = makeUpdater(QStringLiteral("deb"));
    // With a recorded time the schedule could wait for the rest of a day. Without one the check is
    // due after firstCheckDelay.
    StandardDefaults::remove(checkedAtKey);
    clock.advance(UpdateController::firstCheckDelay);
    // Being able to check again is the sign that the scheduled check is over. A silent failure
    // leaves no session to wait for.
    ASSERT_TRUE(waitUntil([&] { return scheduled->canCheckForUpdates(); }));
    EXPECT_EQ(scheduled->state(), UpdaterState::idle());
    EXPECT_FALSE(scheduled->controller()->session().has_value());
  }
  EXPECT_EQ(plain.requests().size(), 0) << "nothing may be read over plain http";
}

// Each entry is ruled out for one reason: the running build, a lower build, another kind, another
// architecture, a package too large. The last three have builds above 40, so ignoring the filter
// would turn up an update.
TEST_F(UpdateControllerTest, EqualLowerOrForeignBuildsAreNoUpdate) {
  QJsonObject tooLarge = item(60, QStringLiteral("deb"));
  // One byte over the limit, the smallest length that must be refused.
  tooLarge["length"] = UpdateController::maxPackageSize + 1;
  serve({item(runningBuild, QStringLiteral("deb")), item(runningBuild - 1, QStringLiteral("deb")),
         item(55, QStringLiteral("appimage")),
         item(56, QStringLiteral("deb"), QStringLiteral("aarch64")), tooLarge});
  auto updater = makeUpdater(QStringLiteral("deb"));
  checkByHand(*updater);
  EXPECT_EQ(*updater->controller()->session(), UpdateSession::upToDate());
  EXPECT_EQ(updater->state(), UpdaterState::idle());
}

TEST_F(UpdateControllerTest, AScheduledFindIsAnnouncedByTheBoxAndItsWindowEndsIt) {
  serve({item(45, QStringLiteral("deb"))});
  auto updater = makeUpdater(QStringLiteral("deb"));
  // With no recorded check the first one is due after a minute: nothing may be requested at 59
  // seconds, and the next second starts it.
  clock.advance(59s);
  EXPECT_EQ(server.requests().size(), 0);
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return updater->state() == UpdaterState::available("2.5"); }));
  // A scheduled find changes the box and opens no window until the user asks for it.
  EXPECT_EQ(presented, 0);

  // The box's button opens the window with a check of its own; "Later" ends the session.
  updater->primaryAction();
  ASSERT_TRUE(waitUntil([&] {
    const auto &session = updater->controller()->session();
    return session && session->phase == UpdateSession::Phase::found;
  }));
  // Opening the window doesn't take the announcement away. Ending the session does, because a deb
  // that was merely found leaves nothing ready to install.
  EXPECT_EQ(updater->state(), UpdaterState::available("2.5"));
  updater->controller()->endSession();
  EXPECT_EQ(updater->state(), UpdaterState::idle());
}

TEST_F(UpdateControllerTest, ChecksAgainOnlyOnceADayHasPassed) {
  // An empty feed is valid and names no package, so a check costs exactly two requests: the feed
  // and its signature. The counts below rest on that.
  serve({});
  // The last check two hours ago: the next is due in 22 hours.
  StandardDefaults::setValue(checkedAtKey, clock.now().addSecs(-2 * 3600).toSecsSinceEpoch());
  auto updater = makeUpdater(QStringLiteral("deb"));
  // One minute would bring the first check if no time were recorded. With 21 hours more, 21 h 1
  // min have passed, still short of 22. The next hour makes it due.
  clock.advance(1min);
  clock.advance(21h);
  EXPECT_EQ(server.requests().size(), 0);
  clock.advance(1h);
  ASSERT_TRUE(server.waitForRequests(2));
  // The check must be over before the clock moves on, so that its time is recorded and the next
  // day is counted from it.
  ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
  // 23 hours after that check is too early, so the count stays at 2. The 24th hour brings the next
  // pair, 4 in all.
  clock.advance(23h);
  EXPECT_EQ(server.requests().size(), 2);
  clock.advance(1h);
  ASSERT_TRUE(server.waitForRequests(4));
}

// The image can be replaced, so checkByHand() runs through the download as well and ends at its
// failure. Wrong lengths are reported with the same message as a wrong signature.
TEST_F(UpdateControllerTest, APackageThatFailsItsCheckIsDeletedAndNeverOffered) {
  const QString image = makeImage();
  struct Case {
    const char *name;
    std::function<void(QJsonObject &)> change;
  };
  const QList<Case> cases{
      {"signature of other bytes",
       [&](QJsonObject &i) {
         i["signature"] = QString::fromLatin1(key.sign(package + "x").toBase64());
       }},
      {"shorter than said", [&](QJsonObject &i) { i["length"] = qint64(package.size() + 1); }},
      {"longer than said", [&](QJsonObject &i) { i["length"] = qint64(package.size() - 1); }},
      {"signature not Base64", [&](QJsonObject &i) { i["signature"] = QStringLiteral("@@"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QJsonObject entry = item(45);
    c.change(entry);
    // The feed is signed after the change, so it passes its own check and only the package can
    // fail.
    serve({entry});
    auto updater = makeUpdater(QStringLiteral("appimage"), image);
    checkByHand(*updater);
    EXPECT_EQ(*updater->controller()->session(),
              UpdateSession::failed(
                  QStringLiteral("The download didn’t match its signature, so it was deleted.")));
    EXPECT_EQ(updater->state(), UpdaterState::idle());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(contents(image), "the running vantoro");
  }
}

// The package is downloaded and verified ahead of time, but the image stays as it is until
// installOnQuit() swaps it in.
TEST_F(UpdateControllerTest, AVerifiedAppImageReplacesTheRunningOneOnQuit) {
  const QString image = makeImage();
  serve({item(45)});
  auto updater = makeUpdater(QStringLiteral("appimage"), image);
  checkByHand(*updater);
  EXPECT_EQ(*updater->controller()->session(), UpdateSession::found(QStringLiteral("2.5"), true));
  EXPECT_EQ(updater->state(), UpdaterState::ready("2.5"));
  const QString pending = updater->controller()->pendingInstall();
  EXPECT_EQ(contents(pending), package);
  EXPECT_EQ(contents(image), "the running vantoro");

  // "Later": the update stays ready for the quit.
  updater->controller()->endSession();
  EXPECT_EQ(updater->state(), UpdaterState::ready("2.5"));
  EXPECT_TRUE(updater->controller()->installOnQuit());
  EXPECT_EQ(contents(image), package);
  // makeImage() gave the image no rights for others, so these come from the installation and not
  // from the replaced file.
  EXPECT_TRUE(QFileInfo(image).permissions().testFlag(QFile::ExeOther));
  EXPECT_TRUE(QFileInfo(image).permissions().testFlag(QFile::ReadOther));
  EXPECT_FALSE(QFile::exists(pending));
  // The first call used up the pending package, so a second finds nothing to install and returns
  // false.
  EXPECT_FALSE(updater->controller()->installOnQuit());
}

TEST_F(UpdateControllerTest, RestartToInstallReplacesTheImageStartsItAndQuits) {
  const QString image = makeImage();
  serve({item(45)});
  auto updater = makeUpdater(QStringLiteral("appimage"), image);
  checkByHand(*updater);
  updater->controller()->restartToInstall();
  EXPECT_EQ(contents(image), package);
  // The path is compared in canonical form, as the temporary folder may itself lie behind a
  // symbolic link.
  EXPECT_EQ(started, QStringList{QFileInfo(image).canonicalFilePath()});
  EXPECT_EQ(quits, 1);
  // The quit hook merely counts here, so the state can still be read after the point where the app
  // would have gone.
  EXPECT_EQ(updater->state(), UpdaterState::installing());
}

TEST_F(UpdateControllerTest, ANewVersionThatWillNotStartLeavesInstallingForIdle) {
  const QString image = makeImage();
  serve({item(45)});
  startSucceeds = false;
  auto updater = makeUpdater(QStringLiteral("appimage"), image);
  checkByHand(*updater);
  // With the update ready, the box's button takes the restart path. The start is refused, so the
  // app must not quit, or the user would be left with nothing running.
  updater->primaryAction();
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(updater->state(), UpdaterState::idle());
}

TEST_F(UpdateControllerTest, AnImageTheUserMayNotReplaceGetsThePackageInDownloads) {
  FileManagerStandIn fileManager;
  if (!fileManager.claim()) {
    GTEST_SKIP() << "no private session bus";
  }
  const QString image = makeImage();
  // Root may write anywhere, so it meets an image another user owns instead of a read-only
  // folder.
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(image).constData(), 65534, 65534), 0);
  } else {
    // Replacing a file needs the right to write in its folder, so taking that away is enough,
    // though the image itself stays writable.
    QFile::setPermissions(QFileInfo(image).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
  }
  serve({item(45)});
  auto updater = makeUpdater(QStringLiteral("appimage"), image);
  checkByHand(*updater);
  // Not in place, so the check stops at found, with nothing fetched until download() is called.
  EXPECT_EQ(*updater->controller()->session(), UpdateSession::found(QStringLiteral("2.5"), false));

  updater->controller()->download();
  // A successful handover ends the session by itself. There is no further phase to wait for.
  ASSERT_TRUE(waitUntil([&] { return !updater->controller()->session().has_value(); }));
  const QString saved = path(QStringLiteral("Downloads/Vantoro.AppImage"));
  EXPECT_EQ(handedOver, QStringList{saved});
  EXPECT_EQ(handedVersion, QStringLiteral("2.5"));
  EXPECT_EQ(contents(saved), package);
  // The work folder must be empty again: the package was moved out of it or its copy removed.
  EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Downloads/Vantoro.AppImage")});
  ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  EXPECT_EQ(fileManager.shown.constFirst(), QStringList{QUrl::fromLocalFile(saved).toString()});
  EXPECT_EQ(contents(image), "the running vantoro");
  // Gives the write right back, without which the temporary folder couldn't be removed with its
  // contents.
  QFile::setPermissions(QFileInfo(image).absolutePath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(UpdateControllerTest, TheWindowFollowsTheSessionAndClosingItEndsTheSession) {
  serve({item(45, QStringLiteral("deb"))});
  auto updater = makeUpdater(QStringLiteral("deb"));
  // Declared after the updater and so destroyed before it, which keeps the controller alive for as
  // long as a window may refer to it.
  Overlays overlays;
  UpdateController &controller = *updater->controller();
  checkByHand(*updater);
  UpdateModal::present(overlays, controller);
  ASSERT_TRUE(overlays.modal().has_value());
  auto *modal = qobject_cast<UpdateModal *>(overlays.modal()->content());
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->message(), QStringLiteral("Version 2.5 is available."));
  EXPECT_EQ(modal->actionButton()->title(), QStringLiteral("Download"));
  EXPECT_EQ(modal->laterButton()->title(), QStringLiteral("Later"));
  EXPECT_EQ(overlays.modal()->defaultButton(), modal->actionButton());

  // Escape or the backdrop: the session ends with the window.
  overlays.close();
  EXPECT_FALSE(controller.session().has_value());

  // The session ending closes its window.
  checkByHand(*updater);
  UpdateModal::present(overlays, controller);
  modal = qobject_cast<UpdateModal *>(overlays.modal()->content());
  modal->laterButton()->click();
  EXPECT_FALSE(overlays.modal().has_value());
}

} // namespace updatecontrollertest
} // namespace vto::test
