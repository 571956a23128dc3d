#pragma once

#include <QHashFunctions>
#include <QString>

namespace vto {

struct BundleInfo;

// What the app is: sent with every request in "X-Vantoro-Client" and
// "User-Agent". The wire texts keep the service's "macos" names: the
// service knows the desktop client by them.
struct ClientIdentity {
  QString appVersion;
  QString build;
  QString osVersion;

  // appVersion from "CFBundleShortVersionString" (else "0.0.0"), build from
  // "CFBundleVersion" (else "0"), osVersion from the running system.
  static ClientIdentity current(const BundleInfo &bundle);

  // "major.minor" of an operating-system version text: "15.0.1" gives
  // "15.0", "12" gives "12.0"; a text without a leading number gives "0.0".
  static QString majorMinor(const QString &productVersion);

  static QString headerName() { return QStringLiteral("X-Vantoro-Client"); }
  // "macos/2.4.1 (318; macOS 14.5)"
  QString headerValue() const;
  // "Vantoro-Mac/2.4.1 (macOS 14.5)"; the build is not part of it.
  QString userAgent() const;

  friend bool operator==(const ClientIdentity &, const ClientIdentity &) = default;
  friend size_t qHash(const ClientIdentity &identity, size_t seed = 0) {
    return qHashMulti(seed, identity.appVersion, identity.build, identity.osVersion);
  }
};

} // namespace vto
