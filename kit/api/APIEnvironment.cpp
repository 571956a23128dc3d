/*
 * Settles the service's base address and derives the origin and the production test from it. An
 * override and a bundled address pass the same validity check before use, and the build's own
 * address is the last resort. Only the production value is kept, so current() reads its sources
 * afresh on each call.
 */
#include "api/APIEnvironment.h"

#include "BuildConfig.h"
#include "platform/BundleInfo.h"
#include "platform/UserDefaults.h"

namespace vto {

namespace {

const QString baseURLKey = QStringLiteral("VTO_API_BASE_URL");
const QString bundleBaseURLKey = QStringLiteral("VantoroAPIBaseURL");

std::optional<QUrl> validAddress(const std::optional<QString> &text) {
  if (!text)
    return std::nullopt;
  // Text without a scheme yields no host: "localhost:8080" parses with "localhost" as the scheme,
  // so the host test refuses it.
  const QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty())
    return std::nullopt;
  return url;
}

} // namespace

const APIEnvironment &APIEnvironment::production() {
  static const APIEnvironment environment = [] {
    const auto url = validAddress(QString::fromUtf8(build::productionURL));
    if (!url)
      qFatal("The production service address of this build does not parse: %s",
             build::productionURL);
    return APIEnvironment(*url);
  }();
  return environment;
}

APIEnvironment APIEnvironment::current(const BundleInfo &bundle, const UserDefaults &defaults) {
  if (const auto url = validAddress(defaults.text(baseURLKey)))
    return APIEnvironment(*url);
  if (const auto url = validAddress(bundle.text(bundleBaseURLKey)))
    return APIEnvironment(*url);
  return production();
}

QString APIEnvironment::origin() const {
  const QString scheme = m_baseURL.scheme();
  const QString host = m_baseURL.host(QUrl::FullyEncoded);
  if (scheme.isEmpty() || host.isEmpty())
    return m_baseURL.toString(QUrl::FullyEncoded);
  // An IPv6 literal keeps its brackets, or its colons would read as a port.
  const bool ipv6 = host.contains(u':');
  QString text = scheme + QStringLiteral("://") + (ipv6 ? u'[' + host + u']' : host);
  // port() is -1 when the address names none; a named port stays, even a default one such as 443.
  if (m_baseURL.port() != -1)
    text += u':' + QString::number(m_baseURL.port());
  return text;
}

bool APIEnvironment::isProduction() const {
  const QString host = m_baseURL.host(QUrl::FullyEncoded);
  // Scheme and port play no part in the comparison.
  return !host.isEmpty() && host == production().baseURL().host(QUrl::FullyEncoded);
}

} // namespace vto
