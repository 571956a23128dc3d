#include "platform/AppIdentity.h"

#include "BuildConfig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace appidentitytest {

using vto::AppIdentity;

// What the build wrote for the desktop, beside the test's build folder (build/…/data).
QString builtData(const QString &name) {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../../../data/") + name;
}

// A tool's verdict on a file: its exit code and what it printed.
struct Verdict {
  int exitCode = -1;
  QString output;
};

Verdict check(const QString &tool, QStringList arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) {
    return {-1, tool + QStringLiteral(" is missing: run scripts/setup")};
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(60'000)) {
    return {-1, tool + QStringLiteral(" did not finish")};
  }
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The value of `key` in the entry's main group.
QString entryValue(const QString &path, const QString &key) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  for (const QByteArray &line : file.readAll().split('\n')) {
    if (line.startsWith(key.toUtf8() + '=')) {
      return QString::fromUtf8(line.mid(key.size() + 1));
    }
  }
  return {};
}

// The installed entry names the icon, the window's class and the callback schemes, and the
// desktop's own checker finds nothing wrong with it.
TEST(AppIdentity, TheDesktopEntryMatchesTheWindowAndPassesDesktopFileValidate) {
  const QString entry = builtData(AppIdentity::appId() + QStringLiteral(".desktop"));
  ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
  const Verdict verdict = check(QStringLiteral("desktop-file-validate"), {entry});
  EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();
  EXPECT_EQ(verdict.output.toStdString(), "");

  EXPECT_EQ(entryValue(entry, QStringLiteral("Icon")), AppIdentity::appId());
  EXPECT_EQ(entryValue(entry, QStringLiteral("StartupWMClass")), AppIdentity::applicationName());
  const QString types = entryValue(entry, QStringLiteral("MimeType"));
  for (const char *scheme : {vto::build::productionIdentifier, vto::build::iosCallbackScheme}) {
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/") +
                               QString::fromLatin1(scheme).toLower() + u';'))
        << types.toStdString();
  }
}

// The AppStream metadata passes the validator and names this version's release, the entry it
// launches and the schemes it handles.
TEST(AppIdentity, TheMetainfoPassesAppstreamcliAndNamesThisRelease) {
  const QString metainfo = builtData(AppIdentity::appId() + QStringLiteral(".metainfo.xml"));
  ASSERT_TRUE(QFile::exists(metainfo)) << metainfo.toStdString();
  const Verdict verdict =
      check(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             QStringLiteral("--pedantic"), metainfo});
  EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();

  QFile file(metainfo);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("<release version=\"") +
                            QString::fromLatin1(vto::build::appVersion) + u'"'));
  EXPECT_TRUE(text.contains(QStringLiteral("<launchable type=\"desktop-id\">") +
                            AppIdentity::appId() + QStringLiteral(".desktop</launchable>")));
  EXPECT_TRUE(text.contains(QStringLiteral("x-scheme-handler/") +
                            QString::fromLatin1(vto::build::productionIdentifier).toLower()));
}

// The window reports the entry's name and carries the mark at every size the build made.
TEST(AppIdentity, ApplyNamesTheDesktopEntryAndSetsTheWindowIcon) {
  const QString name = QCoreApplication::applicationName();
  const QString organization = QCoreApplication::organizationName();
  AppIdentity::apply();
  EXPECT_EQ(QGuiApplication::desktopFileName(), AppIdentity::appId());
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vantoro"));
  // The icon is read on another thread meanwhile, and given to the windows before the first
  // shows.
  AppIdentity::applyIcon();
  const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
  EXPECT_EQ(sizes, (QList<QSize>{{128, 128}, {256, 256}, {48, 48}}));
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setOrganizationName(organization);
  QGuiApplication::setDesktopFileName(QString());
  QGuiApplication::setWindowIcon(QIcon());
}

} // namespace appidentitytest
