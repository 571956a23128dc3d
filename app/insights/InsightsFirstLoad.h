#pragma once

#include "api/TaskHandle.h"

#include <QPointer>

#include <QCoroTask>

namespace vto {

// Starts a page's first load in `task`, a field of the page: the load ends with the page, so
// a page left before its answer leaves its store to load again at the next showing. Nothing
// while one runs or without the store.
template <typename Store>
void startFirstLoad(TaskHandle &task, const QPointer<Store> &store,
                    QCoro::Task<> (Store::*load)(CancelToken)) {
  if (store.isNull() || task.isRunning()) {
    return;
  }
  task = TaskHandle::start([store, load](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = (store.data()->*load)(std::move(cancel));
      co_await loading;
    }
  });
}

} // namespace vto
