#include "BuildConfig.h"
#include "session/NativeGoogleClient.h"
#include "session/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vto {
namespace secondlaunchtest {

// The test plays the running app: it listens where a launch of the real
// `vantoro` binary looks for one (its private runtime folder), then starts
// that binary the way a browser does with the Google callback.
class SecondLaunch : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

  QString serverName() const {
    return runtime.path() + QStringLiteral("/") + QString::fromLatin1(build::bundleIdentifier) +
           QStringLiteral(".instance");
  }

  void start(QProcess &process, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), runtime.path() + QStringLiteral("/state"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No debugger on the path: the hang watcher would attach one to sample a slow start of
    // this debug build, freezing it for seconds, longer than a hand-over waits.
    environment.insert(QStringLiteral("PATH"), runtime.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" VTO_APP_BINARY),
                  arguments);
  }

  // Runs the binary to its end; its exit code.
  int launch(const QStringList &arguments) {
    QProcess process;
    start(process, arguments);
    if (!process.waitForStarted(30000)) {
      return -1;
    }
    // The hand-over needs this process's event loop to answer.
    const bool ended =
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
      process.kill();
      process.waitForFinished();
      return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
  }

  QTemporaryDir runtime;
};

TEST_F(SecondLaunch, HandsItsCallbackToTheRunningAppAndExits) {
  SingleInstance running(serverName());
  ASSERT_TRUE(running.listen());
  QSignalSpy received(&running, &SingleInstance::urlReceived);

  QUrl callback = callbackAddress(NativeGoogleClient::macos);
  callback.setQuery(QStringLiteral("code=4/abc&state=xyz"));
  EXPECT_EQ(launch({QStringLiteral("--VTO_API_BASE_URL=http://127.0.0.1:9"), callback.toString()}),
            0);
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received.at(0).at(0).toUrl(), callback);
}

TEST_F(SecondLaunch, TheRunningAppConfirmsTheHandOver) {
  QProcess first;
  start(first, {QStringLiteral("--VTO_API_BASE_URL=http://127.0.0.1:9")});
  ASSERT_TRUE(first.waitForStarted(30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(serverName()); }, 60000));

  QUrl callback = callbackAddress(NativeGoogleClient::macos);
  callback.setQuery(QStringLiteral("code=4/abc"));
  // The second launch exits 0 only once the first has confirmed the address.
  EXPECT_EQ(launch({callback.toString()}), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  first.waitForFinished(30000);
}

TEST_F(SecondLaunch, WithoutAnAddressAsksTheRunningAppToComeForward) {
  SingleInstance running(serverName());
  ASSERT_TRUE(running.listen());
  QSignalSpy reopened(&running, &SingleInstance::reopenRequested);
  QSignalSpy received(&running, &SingleInstance::urlReceived);
  EXPECT_EQ(launch({QStringLiteral("-VTO_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9")}), 0);
  EXPECT_EQ(reopened.count(), 1);
  EXPECT_EQ(received.count(), 0) << "an option's value is not an address";
}

} // namespace secondlaunchtest
} // namespace vto
