#pragma once

#include "api/APIError.h"
#include "models/leads/LeadList.h"

#include <QString>

#include <cstddef>

namespace vto {

struct AddLeadsResult;

// What adding leads to a list did: the list that received them, its name for the caller's
// messages, and the answers of every request summed into one.
struct ListAddOutcome {
  QString id;
  QString name;
  ListAddResult result;
};

// What adding leads to a campaign did, summed over every batch. `invalid` counts leads without
// a valid e-mail and duplicates within the batch; `total` is the number of leads offered.
struct CampaignAddSum {
  qint64 added = 0;
  qint64 alreadyInCampaign = 0;
  qint64 inOtherCampaign = 0;
  qint64 inList = 0;
  qint64 suppressed = 0;
  qint64 invalid = 0;
  qint64 total = 0;

  // Folds one batch's answer in; the counts are held at the 64-bit limits. `total` stays.
  void add(const AddLeadsResult &answer);

  friend bool operator==(const CampaignAddSum &, const CampaignAddSum &) = default;
};

size_t qHash(const CampaignAddSum &sum, size_t seed = 0);

} // namespace vto
