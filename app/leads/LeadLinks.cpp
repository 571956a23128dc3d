/*
 * Turns a lead's website text into an address, and hands addresses that parse strictly on to the
 * external link opener.
 */
#include "leads/LeadLinks.h"

#include "overlays/images/ExternalLink.h"

#include <QUrl>

namespace vto::LeadLinks {

QString websiteAddress(const QString &website) {
  return website.contains(QLatin1String("://")) ? website : QStringLiteral("https://") + website;
}

void open(const QString &address) {
  const QUrl url(address, QUrl::StrictMode);
  if (url.isValid()) {
    openExternalLink(url);
  }
}

} // namespace vto::LeadLinks
