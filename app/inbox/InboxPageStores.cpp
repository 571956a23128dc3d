/*
 * Registers a factory that builds the stores of one page for a workspace session, and passes the
 * page's operations on to them. Each store gets the session right after construction. A refresh is
 * routed by the current section, while a trim empties the drafts' threads whatever section shows.
 */
#include "inbox/InboxPageStores.h"

#include "inbox/InboxStore.h"
#include "inbox/agent/AgentSettingsStore.h"
#include "inbox/drafts/DraftsStore.h"

#include "core/WorkspaceSession.h"

namespace vto {

namespace {

const PageStore::Registration
    inboxPageRegistration(Page::inbox, [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
      return std::make_unique<InboxPageStores>(session);
    });

} // namespace

InboxPageStores::InboxPageStores(WorkspaceSession &session)
    : inbox_(std::make_unique<InboxStore>()), drafts_(std::make_unique<DraftsStore>()),
      agent_(std::make_unique<AgentSettingsStore>()) {
  inbox_->setSession(&session);
  drafts_->setSession(&session);
  agent_->setSession(&session);
}

// Defined here because the header only forward-declares the stores, and `unique_ptr` needs their
// complete types to delete them.
InboxPageStores::~InboxPageStores() = default;

InboxPageStores *InboxPageStores::of(const WorkspaceSession &session) {
  return dynamic_cast<InboxPageStores *>(session.store(Page::inbox));
}

bool InboxPageStores::hasData() const {
  // A list nobody asked for yet has nothing to wait for: the intro would sit out its whole
  // deadline over a page that shows no list.
  return !inbox_->loaded() || !inbox_->threads().isLoading();
}

void InboxPageStores::refresh() {
  if (inbox_->section() == InboxSection::drafts) {
    drafts_->reload();
    return;
  }
  if (inbox_->section() == InboxSection::settings) {
    agent_->reload();
    return;
  }
  if (inbox_->section() != InboxSection::inbox) {
    return;
  }
  InboxStore *store = inbox_.get();
  store->run([store](CancelToken cancel) -> QCoro::Task<> {
    QPointer<InboxStore> self(store);
    auto refreshing = store->refresh(cancel);
    co_await refreshing;
    // Read after the list has reloaded, so a thread opened or closed during that wait counts.
    if (self && self->openId()) {
      auto reloading = self->loadDetail(cancel);
      co_await reloading;
    }
  });
}

void InboxPageStores::trim() {
  drafts_->setThreads({});
}

} // namespace vto
