/*
 * Works out, without widgets, what the findings cards show and which addresses become links.
 * mergedSocials joins the site's and the AI's profiles, using networkKey and addressKey to tell
 * whether two entries are the same. Those keys serve comparison only, while shortAddress makes the
 * text to display. The functions keep nothing between calls but their compiled patterns, so they
 * can be called in any order.
 */
#include "settings/company/CompanyFindingsRules.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "overlays/images/ExternalLink.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace vto::CompanyFindingsRules {

namespace {

constexpr auto findingsRegexOptions = QRegularExpression::UseUnicodePropertiesOption;

QString findingsStripped(QString text, const QRegularExpression &pattern) {
  return text.replace(pattern, QString());
}

// The profile's followers, activity and posts replace the entry's even where they are absent. The
// entry keeps its network, and its own address unless that is missing or empty.
void findingsMerge(CompanyProfile::Social &entry, const CompanyProfile::Social &profile) {
  entry.followers = profile.followers;
  entry.activity = profile.activity;
  entry.recentPosts = profile.recentPosts;
  if (!entry.url || entry.url->isEmpty()) {
    entry.url = profile.url;
  }
}

} // namespace

QString networkKey(const std::optional<QString> &network) {
  static const QRegularExpression separators(QStringLiteral("[ (/]"), findingsRegexOptions);
  const QStringList pieces =
      network.value_or(QString()).toLower().split(separators, Qt::SkipEmptyParts);
  // A missing name, or one made only of separators, gives an empty key, so nameless entries count
  // as one network in mergedSocials.
  const QString key = pieces.isEmpty() ? QString() : pieces.first();
  return key == QStringLiteral("twitter") ? QStringLiteral("x") : key;
}

QString addressKey(const std::optional<QString> &address) {
  static const QRegularExpression scheme(QStringLiteral("^https?://(www\\.|m\\.)?"),
                                         findingsRegexOptions);
  static const QRegularExpression tail(QStringLiteral("[?#].*\\z"),
                                       findingsRegexOptions |
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression slash(QStringLiteral("/\\z"), findingsRegexOptions);
  QString key = address.value_or(QString()).toLower();
  // The query has to go before the slash, which is matched only at the very end. After an https
  // scheme, "m.host/Blog/?p=2" becomes "host/blog/?p=2", then "host/blog/", then "host/blog".
  key = findingsStripped(key, scheme);
  key = findingsStripped(key, tail);
  return findingsStripped(key, slash);
}

// Keeps letter case, query and "m.", which addressKey drops, because this text is read and not
// compared.
QString shortAddress(const QString &address) {
  static const QRegularExpression scheme(QStringLiteral("^https?://(www\\.)?"),
                                         findingsRegexOptions);
  static const QRegularExpression slash(QStringLiteral("/\\z"), findingsRegexOptions);
  return findingsStripped(findingsStripped(address, scheme), slash);
}

QList<CompanyProfile::Social> mergedSocials(const CompanyProfile::Research &research) {
  QList<CompanyProfile::Social> merged;
  if (research.site && research.site->socials) {
    for (const CompanyProfile::Link &link : *research.site->socials) {
      CompanyProfile::Social entry;
      entry.network = link.network;
      entry.url = link.url;
      merged.append(std::move(entry));
    }
  }
  if (!research.ai || !research.ai->socials) {
    return merged;
  }
  // Keys of the entries so far, kept beside them so that each profile compares in one pass.
  QList<QString> networks;
  QList<QString> addresses;
  for (const CompanyProfile::Social &entry : merged) {
    networks.append(networkKey(entry.network));
    addresses.append(addressKey(entry.url));
  }
  QSet<qsizetype> mergedInto;
  for (const CompanyProfile::Social &profile : *research.ai->socials) {
    const QString network = networkKey(profile.network);
    qsizetype sameNetwork = -1;
    int sameNetworkCount = 0;
    // Finds the first entry of the same network and counts them all, since a network match is used
    // below only when it is the sole one.
    for (qsizetype i = 0; i < networks.size(); ++i) {
      if (networks.at(i) == network) {
        if (sameNetworkCount++ == 0) {
          sameNetwork = i;
        }
      }
    }
    std::optional<qsizetype> target;
    // An address match comes first and may reach an entry already merged into. Empty addresses are
    // left out, as their empty key would match an entry that has no address.
    if (profile.url && !profile.url->isEmpty() && !merged.isEmpty()) {
      const qsizetype found = addresses.indexOf(addressKey(profile.url));
      if (found >= 0) {
        target = found;
      }
    }
    // Two site entries for one network are ambiguous, so the profile is appended. With one site
    // entry and two AI profiles at other addresses, the first merges into it and the second is
    // appended.
    if (!target && sameNetworkCount == 1 && !mergedInto.contains(sameNetwork)) {
      target = sameNetwork;
    }
    if (target) {
      findingsMerge(merged[*target], profile);
      // The merge may have filled in a missing address, so the key is worked out again for the
      // profiles that follow. The network key stays right, as the merge leaves the network alone.
      addresses[*target] = addressKey(merged.at(*target).url);
      mergedInto.insert(*target);
    } else {
      // The three lists grow together: index i means the same entry in each.
      merged.append(profile);
      networks.append(network);
      addresses.append(addressKey(profile.url));
    }
  }
  return merged;
}

std::optional<QString> dateText(const std::optional<QString> &date) {
  if (!date || date->isEmpty()) {
    return std::nullopt;
  }
  // A plain day is tried first, then a full time. Text that neither reads is shown as it came, so
  // only an absent or empty date disappears.
  if (const std::optional<QDateTime> day =
          PlatformDate::dayDate(*date, Format::environment().timeZone)) {
    return Format::dayMonthYear(*day);
  }
  if (const std::optional<QDateTime> instant = PlatformDate::parse(date)) {
    return Format::dayMonthYear(*instant);
  }
  return *date;
}

std::optional<QUrl> linkTarget(const std::optional<QString> &target) {
  if (!target) {
    return std::nullopt;
  }
  // The pattern must cover the whole text, so an address inside a sentence is refused. Upper-case
  // schemes pass.
  static const QRegularExpression web(
      QRegularExpression::anchoredPattern(QStringLiteral("https?://\\S+")),
      findingsRegexOptions | QRegularExpression::CaseInsensitiveOption);
  if (!web.match(*target).hasMatch()) {
    return std::nullopt;
  }
  // Strict mode rejects a malformed address instead of repairing it, and the opener's own rule is
  // asked last.
  const QUrl url(*target, QUrl::StrictMode);
  if (!url.isValid() || !ExternalLink::isAllowed(url)) {
    return std::nullopt;
  }
  return url;
}

} // namespace vto::CompanyFindingsRules
