#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace vto {

// The native clients the service can start a Google sign-in for. Each has its own callback
// scheme, the maker's identifier of that client; the service sends the browser back to
// "<scheme>://auth/callback?code=…". Linux has no client of its own: it speaks as the macOS
// client, whose scheme the app registers as its URL handler.
enum class NativeGoogleClient { macos, ios };

// In declaration order, which is also the order the probe tries them in.
inline constexpr std::array allNativeGoogleClients{NativeGoogleClient::macos,
                                                   NativeGoogleClient::ios};

// "macos" or "ios".
QString rawValue(NativeGoogleClient client);
// Nothing for a text that names no client.
std::optional<NativeGoogleClient> nativeGoogleClient(const QString &rawValue);

QString callbackScheme(NativeGoogleClient client);
// The client's scheme followed by "://auth/callback".
QUrl callbackAddress(NativeGoogleClient client);

// Whether `url` is a callback to `scheme`: the host is "auth" and the scheme is `scheme` in
// any letter case. The path plays no part.
bool isCallbackOf(const QUrl &url, const QString &scheme);
// Whether the app's URL handler takes `url` as a Google sign-in callback: a callback to the
// scheme of either client.
bool isGoogleCallback(const QUrl &url);

size_t qHash(NativeGoogleClient client, size_t seed = 0);

} // namespace vto
