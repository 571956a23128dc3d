#include "core/SessionKeeper.h"

#include <QPointer>

namespace vto {

SessionKeeper::SessionKeeper(SessionStore store) : store_(std::move(store)) {}

SessionKeeper::~SessionKeeper() = default;

QCoro::Task<SessionStore::Result<std::optional<StoredSession>>>
SessionKeeper::restore(QDateTime now) {
  const SessionStore store = store_;
  auto restoring = store.restore(std::move(now));
  co_return co_await restoring;
}

void SessionKeeper::save(std::optional<StoredSession> session) {
  latest_ = std::move(session);
  dirty_ = true;
  if (writer_.isRunning()) {
    return; // the running writer picks up the latest state
  }
  writer_ = TaskHandle::start([this]() -> QCoro::Task<> {
    QPointer self(this);
    while (self && dirty_) {
      dirty_ = false;
      const SessionStore store = store_;
      const std::optional<StoredSession> snapshot = latest_;
      auto write = snapshot ? store.save(*snapshot) : store.clear();
      co_await write;
    }
  });
}

} // namespace vto
