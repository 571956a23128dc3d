#include "KeychainTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace vto::test {

namespace {
const QString childMarker = QStringLiteral("VTO_TEST_WITHOUT_SECRET_SERVICE");
}

bool inChildWithoutSecretService() {
  return qEnvironmentVariableIsSet(childMarker.toUtf8());
}

bool runInChildWithoutSecretService(const QString &filter, QString *output) {
  QTemporaryDir nowhere;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(childMarker, QStringLiteral("1"));
  // A socket path that does not exist: every D-Bus call fails to connect, and nothing can
  // start a bus or a keyring daemon on demand.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + nowhere.path() + QStringLiteral("/no-bus"));
  environment.remove(QStringLiteral("DISPLAY"));

  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + filter});
  const bool finished = child.waitForFinished(120'000);
  *output = QString::fromUtf8(child.readAll());
  return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
         !output->contains(QStringLiteral("[  SKIPPED ]")) &&
         output->contains(QStringLiteral("[  PASSED  ]"));
}

} // namespace vto::test
