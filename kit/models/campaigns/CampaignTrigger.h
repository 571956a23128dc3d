#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace vto {

// What starts a subsequence: the keys of the reply labels whose replies send a lead into it.
// Travels both ways: in a campaign and a subsequence, and in the bodies that set one.
struct CampaignTrigger {
  QList<QString> labels;

  VTO_RECORD(CampaignTrigger);
};

size_t qHash(const CampaignTrigger &trigger, size_t seed = 0);

} // namespace vto
