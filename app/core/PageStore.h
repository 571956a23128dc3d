#pragma once

#include "core/Page.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace vto {

class WorkspaceSession;

// What a workspace session holds for one page: the page's server data and its work. The
// session makes one for every page that registered a maker, keeps it for its whole life and
// reaches it only through this interface, so that the core never names a page. A page's own
// code registers its maker with a `PageStore::Registration` beside the store, and offers a
// typed accessor of its own (`CampaignsPageStore::of(session)`) for other pages to use.
class PageStore {
public:
  using Maker = std::function<std::unique_ptr<PageStore>(WorkspaceSession &session)>;

  // Registers the maker of `page`'s store for every session made from then on; one static
  // object of the page's library, so the table is full before the first session is made.
  struct Registration {
    Registration(Page page, Maker make);
  };
  // The maker registered for `page`, if any.
  static const Maker *maker(Page page);

  PageStore() = default;
  PageStore(const PageStore &) = delete;
  PageStore &operator=(const PageStore &) = delete;
  virtual ~PageStore();

  // The page's first load has ended, in whatever state: what the boot intro waits for.
  virtual bool hasData() const = 0;
  // Reloads what the page shows now, in the background (the Refresh command).
  virtual void refresh() = 0;
  // Edits are being saved, or wait to be saved.
  virtual bool hasPendingSaves() const { return false; }
  // Sends what waits to be saved at once and ends when nothing saves any more: the last
  // chance of a store whose session is let go.
  virtual QCoro::Task<> sendPendingSaves();
  // Memory pressure: drops what can be loaded again; what the page shows stays.
  virtual void trim() {}
};

} // namespace vto
