#pragma once

#include "api/Record.h"
#include "models/campaigns/CampaignSchedule.h"
#include "models/campaigns/CampaignTrigger.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

// The name of a new campaign.
struct CreateCampaignBody {
  QString name;

  VTO_BODY(CreateCampaignBody);
};

// A partial update of a campaign: only the fields that are set are sent, and none is ever
// sent as null, so a patch sets values and never clears one; a fresh patch is "{}". A set
// `settings` writes itself whole (its limits as null when empty), inside its own object.
// The record version goes with the request as If-Match, not in the body.
struct CampaignPatch {
  std::optional<QString> name;
  std::optional<CampaignSchedule> schedule;
  std::optional<qint64> dailyCapPerInbox;
  std::optional<qint64> gapSeconds;
  std::optional<bool> stopOnReply;
  // The full list of mailboxes that send.
  std::optional<QList<QString>> senderMailboxIds;
  std::optional<CampaignOptions> settings;
  // The full list of tags.
  std::optional<QList<QString>> tags;
  std::optional<CampaignTrigger> trigger;

  VTO_BODY(CampaignPatch);
};

// The confirmation that the campaign may send to real people outside the workspace's own
// inboxes; always written, false included.
struct LaunchBody {
  bool confirmExternal = false;

  VTO_BODY(LaunchBody);
};

// A new subsequence of a campaign: its name and the reply labels that start it.
struct SubsequenceBody {
  QString name;
  CampaignTrigger trigger;

  VTO_BODY(SubsequenceBody);
};

} // namespace vto
