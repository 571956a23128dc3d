#pragma once

#include "core/PageStore.h"

#include <memory>

namespace vto {

class AgentSettingsStore;
class DraftsStore;
class InboxStore;
class WorkspaceSession;

// What a workspace session holds for the inbox page: the store of the unified inbox, whose
// `section` says what the page shows. It has data once the first load of the list has ended,
// or while nothing has asked for one. Refresh reloads the shown section: for the inbox, the
// list and then the open conversation; for the drafts, the review queue. It also holds the
// review of the agent's drafts, whose cached conversations memory pressure drops, and the
// agent's settings, which Refresh reloads while the settings section shows.
class InboxPageStores final : public PageStore {
public:
  explicit InboxPageStores(WorkspaceSession &session);
  ~InboxPageStores() override;

  // The one the session holds; none in a session made without it.
  static InboxPageStores *of(const WorkspaceSession &session);

  InboxStore *inbox() const { return inbox_.get(); }
  DraftsStore *drafts() const { return drafts_.get(); }
  AgentSettingsStore *agent() const { return agent_.get(); }

  bool hasData() const override;
  void refresh() override;
  void trim() override;

private:
  std::unique_ptr<InboxStore> inbox_;
  std::unique_ptr<DraftsStore> drafts_;
  std::unique_ptr<AgentSettingsStore> agent_;
};

} // namespace vto
