#pragma once

#include <QJsonObject>
#include <QString>

namespace vto {

struct BundleInfo;

// The computer that signs in, sent with the Google code exchange. The texts keep the
// service's macOS words: the service knows the desktop client by them.
struct Device {
  QString name;       // the computer's name; "Mac" when the system gives none
  QString model;      // the hardware model; "Mac" when the system gives none
  QString os;         // "macOS " and the system's version as major.minor.patch
  QString appVersion; // the app's marketing version; "0" when the build has none

  // What the system reports, as it reports it; `current` makes the fallbacks.
  struct System {
    QString hostName;       // the computer's name
    QString modelFile;      // the file that holds the hardware model's name
    QString productVersion; // the system's version text

    // The running system's, read at each call.
    static System running();
  };

  // Read from the running system at each call; nothing is cached.
  static Device current();
  static Device current(const BundleInfo &bundle);
  static Device current(const BundleInfo &bundle, const System &system);

  // "major.minor.patch" of a system version text, missing parts as 0: "12" gives "12.0.0",
  // "24.04" gives "24.4.0"; a text without a leading number gives "0.0.0".
  static QString versionTriple(const QString &productVersion);

  QJsonObject toJson() const;

  friend bool operator==(const Device &, const Device &) = default;
};

} // namespace vto
