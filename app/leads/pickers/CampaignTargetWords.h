#pragma once

#include <QString>

namespace vto {

struct LeadTarget;

// The words for the leads a campaign add takes: "1 selected lead", "12 selected leads", or
// "the matching leads" for a whole search, whose count it never shows.
QString campaignTargetWords(const LeadTarget &target);

} // namespace vto
