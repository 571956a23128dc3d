#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One campaign's mode for the agent: "auto" (active) or "off" (inactive); any other text
// passes through. An absent mode, like a campaign without an entry, follows the settings'
// `defaultMode`.
struct SetterCampaignMode {
  QString campaignId;
  std::optional<QString> mode;

  VTO_RECORD(SetterCampaignMode);
};

// The campaigns' modes.
struct SetterCampaignModes {
  QList<SetterCampaignMode> items;

  VTO_RECORD(SetterCampaignModes);
};

// Sets one campaign's mode. The key "mode" is always written: null when the mode is absent.
struct SetterModeBody {
  std::optional<QString> mode;

  VTO_BODY(SetterModeBody);
};

size_t qHash(const SetterCampaignMode &mode, size_t seed = 0);
size_t qHash(const SetterCampaignModes &modes, size_t seed = 0);
size_t qHash(const SetterModeBody &body, size_t seed = 0);

} // namespace vto
