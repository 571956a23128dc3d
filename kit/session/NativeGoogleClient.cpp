#include "session/NativeGoogleClient.h"

#include "BuildConfig.h"

#include <QHashFunctions>

namespace vto {

namespace {
// The iOS client's identifier, a second reverse-domain name of the maker.
constexpr auto iosScheme = "com.vantoro.ios";
} // namespace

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
    return QString::fromLatin1(build::keychainService);
  case NativeGoogleClient::ios:
    return QString::fromLatin1(iosScheme);
  }
  Q_UNREACHABLE();
  return {};
}

QUrl callbackAddress(NativeGoogleClient client) {
  return QUrl(callbackScheme(client) + QStringLiteral("://auth/callback"));
}

bool isGoogleCallback(const QUrl &url) {
  if (url.host() != QStringLiteral("auth")) {
    return false;
  }
  // QUrl keeps schemes in lower case; the identifiers are lower case too.
  for (NativeGoogleClient client : allNativeGoogleClients) {
    if (url.scheme() == callbackScheme(client)) {
      return true;
    }
  }
  return false;
}

size_t qHash(NativeGoogleClient client, size_t seed) {
  return ::qHash(rawValue(client), seed);
}

} // namespace vto
