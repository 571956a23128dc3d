#include "shell/tray/TodayNumbersLoad.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "insights/DashboardStore.h"

namespace vto {

TodayNumbersLoad::~TodayNumbersLoad() {
  end();
}

void TodayNumbersLoad::begin(AppModel *model) {
  end();
  if (model == nullptr || !model->session()) {
    return;
  }
  DashboardStore *store = DashboardStore::of(*model->session());
  if (store == nullptr || store->loaded()) {
    return;
  }
  store->setLoaded(true);
  store_ = store;
  task_ = TaskHandle::start([store = QPointer(store)](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->load(std::move(cancel));
    co_await loading;
  });
}

void TodayNumbersLoad::end() {
  // The mark is cleared now, not when the cancelled load comes back: a page shown in between
  // (the panel's "Open Dashboard") must find it clear and load.
  if (task_.isRunning() && store_) {
    store_->setLoaded(false);
  }
  task_.cancel();
  store_.clear();
}

} // namespace vto
