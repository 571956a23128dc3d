#pragma once

#include <QString>
#include <QUrl>

namespace vto {

struct BundleInfo;
class UserDefaults;

// Which service the app talks to.
class APIEnvironment {
public:
  explicit APIEnvironment(QUrl baseURL) : m_baseURL(std::move(baseURL)) {}

  // The production service, from the build settings. A production address
  // that does not parse stops the process: it is a fault of the build.
  static const APIEnvironment &production();

  // The first valid candidate: the user default "VTO_API_BASE_URL" (launch
  // arguments included), the bundle's "VantoroAPIBaseURL", production. A
  // candidate is valid when it parses as an address with a host; the text is
  // taken as it is (not trimmed, no scheme added).
  static APIEnvironment current(const BundleInfo &bundle, const UserDefaults &defaults);

  // Scheme, host and, when named, port, with paths appended below it.
  const QUrl &baseURL() const { return m_baseURL; }
  // "scheme://host[:port]" with the host percent-encoded; the whole base
  // address when no such text can be formed.
  QString origin() const;
  // The host equals the production host exactly (case-sensitive).
  bool isProduction() const;

  friend bool operator==(const APIEnvironment &, const APIEnvironment &) = default;
  friend size_t qHash(const APIEnvironment &environment, size_t seed = 0) {
    return QT_PREPEND_NAMESPACE(qHash)(environment.m_baseURL, seed);
  }

private:
  QUrl m_baseURL;
};

} // namespace vto
