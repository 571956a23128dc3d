/*
 * Keeps the list of tabs and a two-way mapping between a tab and its raw string. Reading a string
 * back searches the list with the same function that writes it, so a tab left out of the list
 * would have a raw value but could not be read back.
 */
#include "campaigns/CampaignTab.h"

namespace vto::CampaignTabs {

const QList<CampaignTab> &allCases() {
  static const QList<CampaignTab> cases{CampaignTab::sequence, CampaignTab::leads,
                                        CampaignTab::settings, CampaignTab::subsequences,
                                        CampaignTab::stats};
  return cases;
}

QString rawValue(CampaignTab tab) {
  switch (tab) {
  case CampaignTab::sequence:
    return QStringLiteral("sequence");
  case CampaignTab::leads:
    return QStringLiteral("leads");
  case CampaignTab::settings:
    return QStringLiteral("settings");
  case CampaignTab::subsequences:
    return QStringLiteral("subsequences");
  case CampaignTab::stats:
    return QStringLiteral("stats");
  }
  return {};
}

std::optional<CampaignTab> fromRawValue(const QString &raw) {
  for (CampaignTab tab : allCases()) {
    if (rawValue(tab) == raw) {
      return tab;
    }
  }
  return std::nullopt;
}

} // namespace vto::CampaignTabs
