#pragma once

#include "api/Record.h"
#include "models/campaigns/CampaignStatus.h"
#include "models/campaigns/CampaignTrigger.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// A follow-up campaign of a campaign, as its subsequences list shows it; opening it opens the
// campaign with this `id`, its identity.
struct Subsequence {
  QString id;
  std::optional<qint64> number;
  QString name;
  CampaignStatus status;
  // The reply labels that send a lead into it.
  std::optional<CampaignTrigger> trigger;
  std::optional<qint64> steps;
  std::optional<qint64> leads;
  std::optional<qint64> sent;
  std::optional<qint64> replied;
  std::optional<QString> createdAt;
  std::optional<qint64> version;

  VTO_RECORD(Subsequence);
};

// A campaign's subsequences in the service's order.
struct SubsequenceList {
  QList<Subsequence> items;

  VTO_RECORD(SubsequenceList);
};

size_t qHash(const Subsequence &subsequence, size_t seed = 0);
size_t qHash(const SubsequenceList &list, size_t seed = 0);

} // namespace vto
