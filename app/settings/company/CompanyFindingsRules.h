#pragma once

#include "models/company/CompanyProfile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vto {

// The rules behind the company findings, without widgets: how social profiles of the site
// and of the AI are merged, how addresses are compared and shortened, how the service's
// dates read, and which targets may become links.
namespace CompanyFindingsRules {

// The network's comparison key: lower case, the first piece before a space, "(" or "/",
// "twitter" read as "x". "x (Twitter)" and "Twitter" both give "x".
QString networkKey(const std::optional<QString> &network);
// The address's comparison key: lower case, without a leading http(s) scheme with "www." or
// "m.", without query or fragment and without one trailing slash.
QString addressKey(const std::optional<QString> &address);
// The address as shown: without a leading lower-case scheme with "www." and one trailing
// slash.
QString shortAddress(const QString &address);
// The site's links first, each AI profile merged into the entry of its address, else into
// the one entry of its network not merged into yet, else appended.
QList<CompanyProfile::Social> mergedSocials(const CompanyProfile::Research &research);
// A day key or an ISO 8601 time as the localised day; any other text as sent; nothing for an
// absent or empty text.
std::optional<QString> dateText(const std::optional<QString> &date);
// The address a link would open: an http or https address without white space that parses
// with a host and that the kit's opener takes; nothing otherwise.
std::optional<QUrl> linkTarget(const std::optional<QString> &target);

} // namespace CompanyFindingsRules

} // namespace vto
