/*
 * Runs DesktopRegistration::run against a Setup rooted in a temporary folder and checks what it
 * leaves behind: the entry file, the default handler of each type and the lines in the log. Most
 * tests answer its questions from FakeDesktop, an in-memory map; the last one goes through the
 * real xdg-mime with its folders moved by environment variables. The logged lines live in one
 * static list for the whole process, so the table tests clear it, the fake and the old entry
 * before each row they measure.
 */
#include "platform/DesktopRegistration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace desktopregistrationtest {

using vto::DesktopRegistration;

const QString appId = QStringLiteral("com.example.app");
// The running build's entry and the package's entry have different file names, so both can be told
// apart as a type's default and on disk.
const QString source = QStringLiteral("com.example.app.source.desktop");
const QString installed = QStringLiteral("com.example.app.desktop");
// Lower case on purpose: SetUp gives the first scheme as com.Example.App, so finding a default
// under types[0] also proves that the scheme was lower-cased.
const QStringList types = {QStringLiteral("x-scheme-handler/com.example.app"),
                           QStringLiteral("x-scheme-handler/com.example.ios")};

// The lines the registration logs, while it lives.
class DesktopLog {
public:
  // A Qt message handler is a plain function pointer, so the lambda can capture nothing and has to
  // reach its list through the static lines(). Messages of other categories are dropped while this
  // object lives, because the lambda does not pass them on to the previous handler.
  DesktopLog() {
    lines().clear();
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &message) {
          if (context.category == QLatin1String("desktop")) {
            lines() << message;
          }
        });
  }
  // Puts back the handler that was there before, so logging outside these tests goes where it did.
  ~DesktopLog() { qInstallMessageHandler(previous_); }
  static QStringList &lines() {
    static QStringList held;
    return held;
  }

private:
  QtMessageHandler previous_;
};

// The user's defaults as a desktop keeps them, in memory.
struct FakeDesktop {
  std::map<QString, QString> defaults;
  bool reachable = true;
  bool refuses = false;
  QStringList madeDefault;

  // The callbacks capture this, so the FakeDesktop must outlive them. They read the fields when
  // called, so a flag set before run takes effect even on callbacks made earlier.
  DesktopRegistration::Handlers handlers() {
    DesktopRegistration::Handlers h;
    // Two kinds of nothing are kept apart: nullopt means the desktop could not be asked, an empty
    // string means it was asked and has no default for the type.
    h.defaultFor = [this](const QString &type) -> std::optional<QString> {
      if (!reachable) {
        return std::nullopt;
      }
      const auto found = defaults.find(type);
      return found == defaults.end() ? QString() : found->second;
    };
    // Either the whole list is taken or none of it: a refusal returns before the map changes.
    // madeDefault grows by one for each type, not for each call, so one call with both types
    // counts as 2.
    h.makeDefault = [this](const QString &entry, const QStringList &mimeTypes) {
      if (refuses) {
        return false;
      }
      for (const QString &type : mimeTypes) {
        defaults[type] = entry;
        madeDefault << type;
      }
      return true;
    };
    return h;
  }
};

class DesktopRegistrationTest : public ::testing::Test {
protected:
  // Nothing is created here but paths: the executable, the data folder and the system folder do
  // not exist until something writes them. The failure test calls this again by hand to undo
  // changes to setup, so it must stay repeatable.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setup.appId = appId;
    setup.schemes = {QStringLiteral("com.Example.App"), QStringLiteral("com.example.ios")};
    setup.executable = dir.filePath(QStringLiteral("build/app/vantoro"));
    setup.dataHome = dir.filePath(QStringLiteral("data"));
    setup.dataDirs = {dir.filePath(QStringLiteral("system"))};
  }

  // Built from setup.dataHome at each call, so it follows a test that moves the data folder.
  QString sourcePath() const { return setup.dataHome + QStringLiteral("/applications/") + source; }
  // A missing file and an empty one both read as empty bytes; tests that need the difference ask
  // QFile::exists.
  QByteArray written() const {
    QFile file(sourcePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The Exec= line of the written entry.
  QString execLine() const {
    // The 5 skipped below is the length of "Exec=", so "Exec=/a/vantoro %u" gives "/a/vantoro %u".
    for (const QByteArray &line : written().split('\n')) {
      if (line.startsWith("Exec=")) {
        return QString::fromUtf8(line.mid(5));
      }
    }
    return {};
  }
  // The ASSERTs return from this helper only; a failure is recorded, but the calling test goes on.
  void placeInstalledEntry(const QString &folder) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/applications")));
    QFile file(folder + QStringLiteral("/applications/") + installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Installed\nExec=vantoro %u\n");
  }

  QTemporaryDir dir;
  DesktopRegistration::Setup setup;
  FakeDesktop desktop;
  DesktopLog log;
};

struct ExecCase {
  const char *what;
  QString folder;
  // The Exec= value with `@` for the temporary folder; empty when no entry can be written.
  QString exec;
};

// Every path an entry can carry is written so that the desktop starts that very program, and
// the entry passes desktop-file-validate; a path it cannot carry leaves nothing behind and a
// line in the log.
TEST_F(DesktopRegistrationTest, QuotesTheExecutableAsTheDesktopEntrySpecificationSays) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing: run scripts/setup";
  // Two layers of escaping add up in the quoted rows. The Exec quoting turns one backslash into
  // two, and the escaping of string values doubles each of those, so back\slash is written with
  // four. A double quote becomes \" and then \\", and a dollar or backtick likewise gets two
  // backslashes. A percent sign is doubled, since a single one starts a field code such as %u, but
  // needs no quotes around the path.
  const std::vector<ExecCase> cases = {
      {"a plain path", QStringLiteral("plain"), QStringLiteral("@/plain/vantoro %u")},
      {"a space", QStringLiteral("my builds"), QStringLiteral("\"@/my builds/vantoro\" %u")},
      {"a single quote", QStringLiteral("it's"), QStringLiteral("\"@/it's/vantoro\" %u")},
      {"double quotes", QStringLiteral("say \"hi\""),
       QStringLiteral("\"@/say \\\\\"hi\\\\\"/vantoro\" %u")},
      {"a backslash", QStringLiteral("back\\slash"),
       QStringLiteral("\"@/back\\\\\\\\slash/vantoro\" %u")},
      {"a dollar and a backtick", QStringLiteral("$HOME`x`"),
       QStringLiteral("\"@/\\\\$HOME\\\\`x\\\\`/vantoro\" %u")},
      {"a percent sign", QStringLiteral("100%"), QStringLiteral("@/100%%/vantoro %u")},
      {"a line break", QStringLiteral("two\nlines"), QString()},
      {"a tab", QStringLiteral("a\tb"), QString()},
  };
  for (const ExecCase &row : cases) {
    SCOPED_TRACE(row.what);
    // Each row starts without an entry, an old log line or a default; otherwise a row that must
    // write nothing would see the previous row's results.
    QFile::remove(sourcePath());
    DesktopLog::lines().clear();
    desktop.defaults.clear();
    // No program is ever put at this path: only the text of the path matters here.
    setup.executable = dir.path() + u'/' + row.folder + QStringLiteral("/vantoro");
    DesktopRegistration::run(setup, desktop.handlers());
    if (row.exec.isEmpty()) {
      EXPECT_FALSE(QFile::exists(sourcePath()));
      EXPECT_TRUE(desktop.defaults.empty());
      // Exactly one line: a refusal must be reported, but not twice.
      EXPECT_EQ(DesktopLog::lines().size(), 1);
      continue;
    }
    QString expected = row.exec;
    // The temporary folder goes in unescaped, so the expected text is right only while that
    // folder's own path has no character that needs quoting or doubling.
    expected.replace(u'@', dir.path());
    EXPECT_EQ(execLine().toStdString(), expected.toStdString());
    QProcess validate;
    validate.start(validator, {sourcePath()});
    ASSERT_TRUE(validate.waitForFinished(30'000));
    // The message after << is evaluated only when the check fails, so on success the output is
    // still unread for the next line.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(desktop.defaults[types[0]].toStdString(), source.toStdString());
  }
}

struct HandlerCase {
  const char *what;
  // Where the installed entry lies: "" nowhere, "system" in a system data folder, "prefix"
  // beside the running program (it runs from the installed package).
  QString installedAt;
  QString currentDefault;
  // The default afterwards, the types made default, and whether the hidden entry exists.
  QString handler;
  // Counts types, not calls: 2 when both were set, 0 when nothing had to change.
  int madeDefault;
  bool sourceWritten;
};

// The running build becomes the handler unless the installed package is there; the installed
// entry is never shadowed and becomes the handler wherever it is.
TEST_F(DesktopRegistrationTest, MakesItsOwnEntryTheHandlerUnlessThePackageIsInstalled) {
  // The first four rows have no package, so the build's own entry wins, even over a default that
  // still names the removed package. In the last four an installed entry exists, so it becomes the
  // default and the hidden entry is not written. A default that is already right is not set again,
  // which gives the two rows with 0.
  const std::vector<HandlerCase> cases = {
      {"no handler, from a build folder", {}, {}, source, 2, true},
      {"another app's, from a build folder",
       {},
       QStringLiteral("browser.desktop"),
       source,
       2,
       true},
      {"already its own", {}, source, source, 0, true},
      {"the package's, since removed", {}, installed, source, 2, true},
      {"no handler, the package installed", QStringLiteral("system"), {}, installed, 2, false},
      {"the build's, the package since installed", QStringLiteral("system"), source, installed, 2,
       false},
      {"the package's already", QStringLiteral("system"), installed, installed, 0, false},
      {"run from the package", QStringLiteral("prefix"), {}, installed, 2, false},
  };
  for (const HandlerCase &row : cases) {
    SCOPED_TRACE(row.what);
    // A folder of its own for each row keeps an entry placed or written by one row from being
    // found by the next.
    QTemporaryDir each;
    setup.dataHome = each.filePath(QStringLiteral("data"));
    setup.dataDirs = {each.filePath(QStringLiteral("system"))};
    setup.executable = each.filePath(QStringLiteral("usr/bin/vantoro"));
    if (row.installedAt == QLatin1String("system")) {
      placeInstalledEntry(setup.dataDirs.front());
    } else if (row.installedAt == QLatin1String("prefix")) {
      // The executable is usr/bin/vantoro and this folder is usr/share, which is not in dataDirs,
      // so the entry can be found only by starting from the program's own path.
      placeInstalledEntry(each.filePath(QStringLiteral("usr/share")));
    }
    // Also empties madeDefault, which would otherwise add up over the rows.
    desktop = FakeDesktop();
    for (const QString &type : types) {
      if (!row.currentDefault.isEmpty()) {
        desktop.defaults[type] = row.currentDefault;
      }
    }
    DesktopRegistration::run(setup, desktop.handlers());
    EXPECT_EQ(desktop.defaults[types[0]].toStdString(), row.handler.toStdString());
    EXPECT_EQ(desktop.defaults[types[1]].toStdString(), row.handler.toStdString());
    EXPECT_EQ(desktop.madeDefault.size(), row.madeDefault);
    EXPECT_EQ(QFile::exists(sourcePath()), row.sourceWritten);
    // An entry of the package's name in the user's data folder would take precedence over the one
    // in a system folder, so none may appear there in any row.
    EXPECT_FALSE(QFile::exists(setup.dataHome + QStringLiteral("/applications/") + installed));
  }
}

// A later build in another folder points the hidden entry at itself; the same build leaves
// the file as it is.
TEST_F(DesktopRegistrationTest, PointsItsEntryAtTheBuildThatRuns) {
  DesktopRegistration::run(setup, desktop.handlers());
  ASSERT_TRUE(execLine().startsWith(setup.executable));
  const QDateTime first = QFileInfo(sourcePath()).lastModified();
  DesktopRegistration::run(setup, desktop.handlers());
  // An unchanged time shows that the second run did not rewrite the file.
  EXPECT_EQ(QFileInfo(sourcePath()).lastModified(), first);

  setup.executable = dir.filePath(QStringLiteral("other/app/vantoro"));
  DesktopRegistration::run(setup, desktop.handlers());
  EXPECT_EQ(execLine().toStdString(), (setup.executable + QStringLiteral(" %u")).toStdString());
  // Both types were set by the first run. The later runs found the same entry name as the default,
  // so even the one that rewrote Exec= had nothing to set.
  EXPECT_EQ(desktop.madeDefault.size(), 2);
}

// Nothing the desktop does wrong stops the app: each failure is one line in the log.
TEST_F(DesktopRegistrationTest, FailuresLeaveOneLogLine) {
  // A plain file where a folder is needed: no folder can be made at file/data beneath it.
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct Case {
    const char *what;
    std::function<void()> arrange;
    bool sourceWritten;
  };
  // The last column shows the order inside run: the desktop is asked before the entry is written,
  // so no answer means no file, and the default is set after the write, so a refusal leaves the
  // file in place.
  const std::vector<Case> cases = {
      {"the desktop can't be asked", [this] { desktop.reachable = false; }, false},
      {"a data folder that can't be written",
       [this] { setup.dataHome = dir.filePath(QStringLiteral("file/data")); }, false},
      {"the default can't be set", [this] { desktop.refuses = true; }, true},
  };
  for (const Case &row : cases) {
    SCOPED_TRACE(row.what);
    // Has to come before the removal below, since it points dataHome, and with it sourcePath(),
    // back at the ordinary folder; arrange() then breaks just one thing.
    SetUp();
    desktop = FakeDesktop();
    QFile::remove(sourcePath());
    DesktopLog::lines().clear();
    row.arrange();
    DesktopRegistration::run(setup, desktop.handlers());
    EXPECT_EQ(DesktopLog::lines().size(), 1) << DesktopLog::lines().join(u'\n').toStdString();
    EXPECT_EQ(QFile::exists(sourcePath()), row.sourceWritten);
  }
}

// The real xdg-mime: the written entry is what it names as the handler afterwards, and a
// missing xdg-mime writes nothing.
TEST_F(DesktopRegistrationTest, RegistersThroughXdgMime) {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  ASSERT_FALSE(xdgMime.isEmpty()) << "xdg-mime is missing: run scripts/setup";
  // Saved before the first change. From there to the loop that restores them the test uses EXPECT
  // and not ASSERT, because an early return would leave later tests with these folders.
  const std::vector<std::pair<const char *, QByteArray>> kept = {
      {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")},
      {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")},
      {"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")}};
  // xdg-mime runs as a child process and inherits these, so it reads and writes below the
  // temporary folder and not in the user's own settings.
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  qputenv("XDG_DATA_HOME", setup.dataHome.toUtf8());
  qputenv("XDG_DATA_DIRS", setup.dataDirs.front().toUtf8());
  QDir().mkpath(dir.filePath(QStringLiteral("config")));

  // With no such program the desktop can't be asked, and this has to run first, while no entry
  // exists yet.
  DesktopRegistration::run(setup, DesktopRegistration::xdgMime(QStringLiteral("/nonexistent")));
  EXPECT_FALSE(QFile::exists(sourcePath()));

  DesktopRegistration::run(setup, DesktopRegistration::xdgMime());
  const auto handlers = DesktopRegistration::xdgMime();
  for (const QString &type : types) {
    // A failed query turns into an empty string here and so fails the comparison.
    EXPECT_EQ(handlers.defaultFor(type).value_or(QString()).toStdString(), source.toStdString())
        << type.toStdString();
  }

  for (const auto &[name, value] : kept) {
    // qgetenv gives empty bytes for an unset variable and for an empty one, so both end up unset.
    if (value.isEmpty()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
}

} // namespace desktopregistrationtest
