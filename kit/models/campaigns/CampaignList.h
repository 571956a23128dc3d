#pragma once

#include "api/Record.h"
#include "models/campaigns/CampaignStatus.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One row of the campaigns page: name, state and headline counters, without the sequence,
// schedule, senders or options of the full record. Its identity is `id`.
struct CampaignSummary {
  QString id;
  std::optional<qint64> number;
  QString name;
  CampaignStatus status;
  qint64 senders = 0;
  qint64 steps = 0;
  qint64 leads = 0;
  // Leads through with the campaign.
  std::optional<qint64> done;
  qint64 sent = 0;
  qint64 replied = 0;
  qint64 positive = 0;
  qint64 bounced = 0;
  std::optional<QString> launchedAt;
  QString createdAt;
  std::optional<QList<QString>> tags;
  std::optional<qint64> version;
  std::optional<QString> archivedAt;

  // The share of the leads that are done, from 0 to 1: 0 without leads, an absent `done`
  // counting as 0. A count out of range (negative, or above `leads`) never draws a bar
  // backwards or past its end.
  double progress() const;

  VTO_RECORD(CampaignSummary);
};

// The live campaigns, or the archived ones, in the service's order.
struct CampaignList {
  QList<CampaignSummary> items;
  std::optional<qint64> archivedCount;

  VTO_RECORD(CampaignList);
};

size_t qHash(const CampaignSummary &summary, size_t seed = 0);
size_t qHash(const CampaignList &list, size_t seed = 0);

} // namespace vto
