#pragma once

#include "api/ClosedEnum.h"

namespace vto {

// The section the inbox page shows: the replies, the review of the agent's drafts, or the
// agent's settings. From a raw string by exact match only (`fromRawValue`).
struct InboxSection : ClosedEnum<InboxSection> {
  enum Case { inbox, drafts, settings };
  static constexpr const char *rawValues[] = {"inbox", "drafts", "settings"};
  using ClosedEnum::ClosedEnum;
};

} // namespace vto
