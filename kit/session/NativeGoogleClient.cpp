#include "session/NativeGoogleClient.h"

#include "BuildConfig.h"

#include <QHashFunctions>

#include <algorithm>

namespace vto {

QString rawValue(NativeGoogleClient client) {
  switch (client) {
  case NativeGoogleClient::macos:
    return QStringLiteral("macos");
  case NativeGoogleClient::ios:
    return QStringLiteral("ios");
  }
  Q_UNREACHABLE();
  return {};
}

std::optional<NativeGoogleClient> nativeGoogleClient(const QString &raw) {
  for (NativeGoogleClient client : allNativeGoogleClients) {
    if (rawValue(client) == raw) {
      return client;
    }
  }
  return std::nullopt;
}

QString callbackScheme(NativeGoogleClient client) {
  switch (client) {
  case NativeGoogleClient::macos:
    // The app's own identifier, the same text as the production keychain service.
    return QString::fromLatin1(build::productionIdentifier);
  case NativeGoogleClient::ios:
    // A second reverse-domain name of the maker.
    return QString::fromLatin1(build::iosCallbackScheme);
  }
  Q_UNREACHABLE();
  return {};
}

QUrl callbackAddress(NativeGoogleClient client) {
  return QUrl(callbackScheme(client) + QStringLiteral("://auth/callback"));
}

bool isCallbackOf(const QUrl &url, const QString &scheme) {
  // QUrl keeps a scheme in lower case whatever the address said, and an identifier may
  // have capitals: schemes compare without regard to letter case, as URL schemes do.
  return url.host() == QStringLiteral("auth") &&
         url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

bool isGoogleCallback(const QUrl &url) {
  return std::any_of(
      allNativeGoogleClients.begin(), allNativeGoogleClients.end(),
      [&url](NativeGoogleClient client) { return isCallbackOf(url, callbackScheme(client)); });
}

size_t qHash(NativeGoogleClient client, size_t seed) {
  return ::qHash(rawValue(client), seed);
}

} // namespace vto
