#pragma once

#include "api/BadgeTone.h"
#include "api/StringEnum.h"

#include <QList>
#include <QString>

namespace vto {

// The state of a campaign (of a summary, a full record or a subsequence). A state the service
// adds later still decodes, is written back unchanged and reads as its own words.
struct CampaignStatus : StringEnum<CampaignStatus> {
  using StringEnum::StringEnum;

  static const CampaignStatus draft, running, paused, completed, archived;

  // "Draft", "Running", "Paused", "Completed", "Archived"; any other value its title().
  QString label() const;
  // info for running, warning for paused, success for completed, neutral for the rest.
  BadgeTone tone() const;
};

inline const CampaignStatus CampaignStatus::draft{QStringLiteral("draft")};
inline const CampaignStatus CampaignStatus::running{QStringLiteral("running")};
inline const CampaignStatus CampaignStatus::paused{QStringLiteral("paused")};
inline const CampaignStatus CampaignStatus::completed{QStringLiteral("completed")};
inline const CampaignStatus CampaignStatus::archived{QStringLiteral("archived")};

// Where one lead stands in one campaign. Its words are its own: "completed" reads "Finished"
// here, not "Completed" as for a campaign.
struct LeadStatus : StringEnum<LeadStatus> {
  using StringEnum::StringEnum;

  static const LeadStatus queued, active, paused, completed, replied, bounced, unsubscribed,
      stopped;

  // "Queued", "In sequence", "Paused", "Finished", "Replied", "Bounced", "Unsubscribed",
  // "Stopped"; any other value its title().
  QString label() const;
  BadgeTone tone() const;

  // The eight named states, queued first and stopped last: the leads tab's status filter.
  static const QList<LeadStatus> &all();
};

inline const LeadStatus LeadStatus::queued{QStringLiteral("queued")};
inline const LeadStatus LeadStatus::active{QStringLiteral("active")};
inline const LeadStatus LeadStatus::paused{QStringLiteral("paused")};
inline const LeadStatus LeadStatus::completed{QStringLiteral("completed")};
inline const LeadStatus LeadStatus::replied{QStringLiteral("replied")};
inline const LeadStatus LeadStatus::bounced{QStringLiteral("bounced")};
inline const LeadStatus LeadStatus::unsubscribed{QStringLiteral("unsubscribed")};
inline const LeadStatus LeadStatus::stopped{QStringLiteral("stopped")};

} // namespace vto
