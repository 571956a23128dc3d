#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vto {

// The tabs of an open campaign, in the order of `allCases()`. A tab is known by its raw
// value ("sequence", "leads", "settings", "subsequences", "stats").
enum class CampaignTab { sequence, leads, settings, subsequences, stats };

namespace CampaignTabs {
const QList<CampaignTab> &allCases();
QString rawValue(CampaignTab tab);
// Exactly one of the five raw values; nothing else.
std::optional<CampaignTab> fromRawValue(const QString &raw);
} // namespace CampaignTabs

} // namespace vto
