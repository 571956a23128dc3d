#pragma once

#include "api/TaskHandle.h"

#include <QFuture>
#include <QFutureWatcher>

#include <coroutine>
#include <memory>

namespace vto {

// Awaits work on the thread pool (a QFuture); resumes from the UI thread's event loop.
template <typename T> class FutureResult {
public:
  explicit FutureResult(QFuture<T> future) : m_future(std::move(future)) {}

  bool await_ready() const { return m_future.isFinished(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    m_watcher = std::make_unique<QFutureWatcher<T>>();
    QFutureWatcher<T> *watcher = m_watcher.get();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, awaiting] { detail::resumeLater(watcher, awaiting); });
    watcher->setFuture(m_future);
  }
  T await_resume() { return m_future.result(); }

private:
  QFuture<T> m_future;
  std::unique_ptr<QFutureWatcher<T>> m_watcher;
};

} // namespace vto
