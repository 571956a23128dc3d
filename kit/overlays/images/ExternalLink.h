#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

namespace vto {

// Opens a link in the user's browser (or the app that handles it): http and https addresses
// with a host, and addresses of another scheme only when the calling code names that scheme
// ("mailto", an installer's own scheme). Everything else (file:, javascript:, schemes that
// arrive in service data) is refused, and so is any address with a user name or password
// before its host. Answers whether the link was handed on.
//
//   openExternalLink(reference.docsUrl);
//   openExternalLink(QUrl("mailto:" + address), {QStringLiteral("mailto")});
bool openExternalLink(const QUrl &url, const QStringList &alsoAllowedSchemes = {});

namespace ExternalLink {

// Whether openExternalLink would hand `url` on.
bool isAllowed(const QUrl &url, const QStringList &alsoAllowedSchemes = {});
// Where allowed links go; tests replace it. None restores the desktop's opener.
void setOpener(std::function<bool(const QUrl &)> opener);

} // namespace ExternalLink

} // namespace vto
