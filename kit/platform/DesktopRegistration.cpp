/*
 * Decides which desktop entry should receive the sign-in schemes and points the desktop at it.
 * run() asks for the present handlers, writes the hidden entry if that is the wanted one and its
 * text differs, and then changes the default for the schemes that go elsewhere. It reaches the
 * desktop through the two functions in Handlers, which xdgMime() fills with calls to an outside
 * program, and takes its paths and names from Setup. The order matters: the entry must exist
 * before it is made the default.
 */
#include "platform/DesktopRegistration.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace vto {

namespace {

Q_LOGGING_CATEGORY(desktopLog, "desktop")

// xdg-mime is a shell script that may call on the desktop's own tools; it answers in well
// under a second, and a hung one must not hold the registration for ever.
constexpr int xdgMimeTimeoutMs = 10'000;

// Characters a desktop entry reserves in its Exec= line: an argument holding one is quoted.
bool registrationReserved(QChar c) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return reserved.contains(c);
}

// A character no desktop entry line can carry as it is, or that did not decode from the
// file name.
bool registrationUnwritable(QChar c) {
  return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter;
}

// Runs a program to its end and returns its output, or nothing when it does not start, crashes,
// exits with a code other than 0 or takes too long. The caller is blocked meanwhile; starting and
// finishing have a limit each, so a slow run can take longer than one timeout.
std::optional<QByteArray> registrationRun(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(xdgMimeTimeoutMs) || !process.waitForFinished(xdgMimeTimeoutMs) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    // Waits for the killed process to be gone before the QProcess is destroyed.
    process.waitForFinished(xdgMimeTimeoutMs);
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

} // namespace

DesktopRegistration::Setup DesktopRegistration::forThisApp() {
  Setup setup;
  setup.appId = QString::fromLatin1(build::bundleIdentifier);
  setup.schemes = {QString::fromLatin1(build::productionIdentifier),
                   QString::fromLatin1(build::iosCallbackScheme)};
  setup.executable = QCoreApplication::applicationFilePath();
  setup.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // The first of the standard locations is the user's own folder.
  setup.dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  // Leaves the system's folders, so wantedEntry() does not search the user's own.
  setup.dataDirs.removeAll(setup.dataHome);
  return setup;
}

DesktopRegistration::Handlers DesktopRegistration::xdgMime(QString program) {
  if (program.isEmpty()) {
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  }
  Handlers handlers;
  handlers.defaultFor = [program](const QString &mimeType) -> std::optional<QString> {
    // With no program found, both functions report failure, and run() stops at its first question
    // without changing anything.
    if (program.isEmpty()) {
      return std::nullopt;
    }
    const auto answer =
        registrationRun(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!answer) {
      return std::nullopt;
    }
    // The output ends in a line break, which would make the comparison with the wanted entry's
    // name fail. Empty output stays an empty text: asked, but no handler set.
    return QString::fromUtf8(*answer).trimmed();
  };
  handlers.makeDefault = [program](const QString &entry, const QStringList &mimeTypes) {
    return !program.isEmpty() &&
           registrationRun(program, QStringList{QStringLiteral("default"), entry} + mimeTypes)
               .has_value();
  };
  return handlers;
}

QString DesktopRegistration::installedEntry(const QString &appId) {
  return appId + QStringLiteral(".desktop");
}

QString DesktopRegistration::sourceEntry(const QString &appId) {
  return appId + QStringLiteral(".source.desktop");
}

QStringList DesktopRegistration::mimeTypes(const QStringList &schemes) {
  QStringList types;
  for (const QString &scheme : schemes) {
    // Handlers are looked up by the scheme in lower case, as schemes compare without regard
    // to letter case.
    const QString type = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    // Schemes that differ only in letter case give one type: "App" and "app" both become
    // "x-scheme-handler/app".
    if (!types.contains(type)) {
      types << type;
    }
  }
  return types;
}

bool DesktopRegistration::runsInstalled(const Setup &setup) {
  const QFileInfo program(setup.executable);
  // Looks beside the program's own folder: for /usr/bin/app the path is
  // /usr/bin/../share/applications/, cleaned to /usr/share/applications/.
  return QFileInfo::exists(QDir::cleanPath(program.absolutePath() +
                                           QStringLiteral("/../share/applications/") +
                                           installedEntry(setup.appId)));
}

QString DesktopRegistration::wantedEntry(const Setup &setup) {
  // The program's own prefix is tried first, as it need not be among the desktop's data folders.
  // After that, an installed entry in any of those folders still wins over the hidden one, even
  // for a run from a build folder.
  if (runsInstalled(setup)) {
    return installedEntry(setup.appId);
  }
  for (const QString &dir : setup.dataDirs) {
    if (QFileInfo::exists(dir + QStringLiteral("/applications/") + installedEntry(setup.appId))) {
      return installedEntry(setup.appId);
    }
  }
  return sourceEntry(setup.appId);
}

// An example: the path /opt/my app/50% holds a space, so it is quoted, its percent sign is
// doubled, and the value is "/opt/my app/50%%" %u, with the quotes part of it.
std::optional<QString> DesktopRegistration::execValue(const QString &program) {
  if (program.isEmpty() || std::any_of(program.begin(), program.end(), registrationUnwritable)) {
    return std::nullopt;
  }
  QString value;
  if (std::any_of(program.begin(), program.end(), registrationReserved)) {
    // Quoting escapes the quote, backtick, dollar and backslash with a backslash; the string
    // escape of every value then doubles each backslash, so a literal one ends up as four.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
        quoted += u'\\';
      }
      quoted += c;
    }
    quoted += u'"';
    // Doubling has to follow the loop, so that it also covers the backslashes added there: a
    // dollar sign becomes \$ in the loop and \\$ here.
    value = quoted.replace(u'\\', QStringLiteral("\\\\"));
  } else {
    value = program;
  }
  // A percent sign would start a field code.
  value.replace(u'%', QStringLiteral("%%"));
  // Added after the percent signs are doubled; before that, %u would become a literal percent sign
  // and a u, and the address would not be passed on.
  return value + QStringLiteral(" %u");
}

std::optional<QByteArray> DesktopRegistration::sourceEntryText(const Setup &setup) {
  const std::optional<QString> exec = execValue(setup.executable);
  if (!exec) {
    return std::nullopt;
  }
  QString text = QStringLiteral("[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Vantoro\n"
                                "Comment=Receives the sign-in callback for a Vantoro run from "
                                "its build folder\n");
  text += QStringLiteral("Exec=") + *exec + u'\n';
  text += QStringLiteral("Icon=") + setup.appId + u'\n';
  text += QStringLiteral("Terminal=false\n"
                         // Menus keep showing only the installed app.
                         "NoDisplay=true\n"
                         "StartupWMClass=Vantoro\n");
  text += QStringLiteral("MimeType=") + mimeTypes(setup.schemes).join(u';') + QStringLiteral(";\n");
  return text.toUtf8();
}

void DesktopRegistration::run(const Setup &setup, const Handlers &handlers) {
  const QStringList types = mimeTypes(setup.schemes);
  const QString wanted = wantedEntry(setup);
  QStringList elsewhere;
  // Every type is asked about before anything is written, so a desktop that can't answer leaves
  // the files untouched.
  for (const QString &type : types) {
    const std::optional<QString> current = handlers.defaultFor(type);
    if (!current) {
      qCWarning(desktopLog,
                "Can't ask the desktop for the handler of %s (is xdg-mime installed?): a Google "
                "sign-in may not come back to this app",
                qUtf8Printable(type));
      return;
    }
    if (*current != wanted) {
      elsewhere << type;
    }
  }

  // Done even when the desktop already names this entry for all types: the file may hold the path
  // of another build's executable, and the callback would then start that one.
  if (wanted == sourceEntry(setup.appId)) {
    const std::optional<QByteArray> text = sourceEntryText(setup);
    if (!text) {
      qCWarning(desktopLog,
                "No desktop entry can start %s (its path holds a control character): a Google "
                "sign-in may not come back to this app",
                qUtf8Printable(setup.executable));
      return;
    }
    const QString folder = setup.dataHome + QStringLiteral("/applications");
    const QString path = folder + u'/' + sourceEntry(setup.appId);
    QFile existing(path);
    // A file that is missing or can't be read counts as different and is written anew; an equal
    // one is left alone.
    const bool same = existing.open(QIODevice::ReadOnly) && existing.readAll() == *text;
    if (!same) {
      // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or
      // short write leaves an earlier entry whole.
      QSaveFile file(path);
      if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
          file.write(*text) != text->size() || !file.commit()) {
        qCWarning(desktopLog,
                  "Couldn't write %s (%s): a Google sign-in may not come back to "
                  "this app",
                  qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return;
      }
    }
  }

  if (elsewhere.isEmpty()) {
    return;
  }
  // Passes only the types that another entry, or none, handles now; those already right are not
  // set again.
  if (!handlers.makeDefault(wanted, elsewhere)) {
    qCWarning(desktopLog,
              "Couldn't make %s the handler of %s: a Google sign-in may not come "
              "back to this app",
              qUtf8Printable(wanted), qUtf8Printable(elsewhere.join(QStringLiteral(", "))));
    return;
  }
  qCInfo(desktopLog, "%s now handles %s", qUtf8Printable(wanted),
         qUtf8Printable(elsewhere.join(QStringLiteral(", "))));
}

} // namespace vto
