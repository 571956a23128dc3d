#include "core/SessionKeeper.h"

#include "core/ChangeBatcher.h"

#include <QPointer>

namespace vto {

SessionKeeper::SessionKeeper(SessionStore store, ChangeBatcher &changes)
    : store_(std::move(store)), changes_(changes) {}

SessionKeeper::~SessionKeeper() = default;

QCoro::Task<SessionStore::Result<std::optional<StoredSession>>>
SessionKeeper::restore(QDateTime now) {
  QPointer self(this);
  const int savedBefore = saved_;
  const SessionStore store = store_;
  auto restoring = store.restore(std::move(now));
  auto restored = co_await restoring;
  if (self && saved_ == savedBefore) {
    changes_.track(unread_, !restored.has_value());
  }
  co_return restored;
}

void SessionKeeper::save(std::optional<StoredSession> session) {
  if (session) {
    // The new session takes the place of whatever the keychain would not give.
    ++saved_;
    changes_.track(unread_, false);
  } else if (unread_) {
    return; // the item that could not be read may be the user's session: it stays
  }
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
