#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vto {

// Makes the desktop hand the sign-in callback schemes to this app, which a browser needs to
// return a Google sign-in. An installed package's `<app id>.desktop` registers them; run from
// a build folder, the app writes a hidden user-level `<app id>.source.desktop` that starts the
// running executable and makes it the default handler. The installed entry is never
// shadowed or rewritten: when it exists it is the handler. Every failure leaves the app as it
// was and says why in one log line ("desktop" category); none stops the start.
class DesktopRegistration {
public:
  // The desktop's record of default handlers (the user's mimeapps.list).
  struct Handlers {
    // The entry ("x.desktop") the user's desktop opens `mimeType` with, empty when none;
    // nothing when the desktop can't be asked.
    std::function<std::optional<QString>(const QString &mimeType)> defaultFor;
    // Makes `entry` the default for `mimeTypes`; false when that failed.
    std::function<bool(const QString &entry, const QStringList &mimeTypes)> makeDefault;
  };

  struct Setup {
    QString appId;
    // The callback schemes, in any letter case.
    QStringList schemes;
    // The running program's absolute path.
    QString executable;
    // The user's data folder ($XDG_DATA_HOME) and the system's ($XDG_DATA_DIRS).
    QString dataHome;
    QStringList dataDirs;
  };

  // This build's identifier and schemes, the running executable and the XDG folders.
  static Setup forThisApp();
  // Asks and tells the desktop through `program` (xdg-mime, found on PATH when empty).
  static Handlers xdgMime(QString program = {});

  // Registers as the header says; what it did or why not goes to the log.
  static void run(const Setup &setup, const Handlers &handlers);

  // The installed entry's name, and the one written for a build folder.
  static QString installedEntry(const QString &appId);
  static QString sourceEntry(const QString &appId);
  // "x-scheme-handler/<scheme>" in lower case, one a scheme.
  static QStringList mimeTypes(const QStringList &schemes);
  // Whether `executable` is the installed package's (its prefix holds the installed entry).
  static bool runsInstalled(const Setup &setup);
  // The entry that should handle the schemes: the installed one wherever it is found.
  static QString wantedEntry(const Setup &setup);

  // The Exec= value that starts `program` with the address: the path quoted as desktop entries
  // quote it when it holds a reserved character, then " %u". Nothing for a path that no entry
  // can carry (a control character).
  static std::optional<QString> execValue(const QString &program);
  // The whole hidden entry that starts `program`; nothing when execValue() has none.
  static std::optional<QByteArray> sourceEntryText(const Setup &setup);
};

} // namespace vto
