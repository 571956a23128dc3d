#include "overlays/images/ExternalLink.h"

#include <QDesktopServices>

namespace vto {

namespace {

std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> open;
  return open;
}

} // namespace

bool ExternalLink::isAllowed(const QUrl &url, const QStringList &alsoAllowedSchemes) {
  if (!url.isValid() || url.scheme().isEmpty()) {
    return false;
  }
  // "https://known.example@other.test" reads as a trusted name but goes to other.test: an
  // address with a user name or password is refused whatever its scheme.
  if (!url.userName().isEmpty() || !url.password().isEmpty()) {
    return false;
  }
  const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    return !url.host().isEmpty();
  }
  return alsoAllowedSchemes.contains(scheme, Qt::CaseInsensitive);
}

void ExternalLink::setOpener(std::function<bool(const QUrl &)> open) {
  opener() = std::move(open);
}

bool openExternalLink(const QUrl &url, const QStringList &alsoAllowedSchemes) {
  if (!ExternalLink::isAllowed(url, alsoAllowedSchemes)) {
    return false;
  }
  if (const auto &open = opener()) {
    return open(url);
  }
  return QDesktopServices::openUrl(url);
}

} // namespace vto
