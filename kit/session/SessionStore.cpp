#include "session/SessionStore.h"

namespace vto {

SessionStore::SessionStore(Keychain keychain) : m_keychain(std::move(keychain)) {}

QCoro::Task<SessionStore::Result<std::optional<StoredSession>>> SessionStore::load() const {
  const Keychain keychain = m_keychain;
  co_return co_await keychain.readJSON<StoredSession>(account);
}

QCoro::Task<SessionStore::Result<void>> SessionStore::save(StoredSession session) const {
  const Keychain keychain = m_keychain;
  co_return co_await keychain.writeJSON(std::move(session), account);
}

QCoro::Task<SessionStore::Result<void>> SessionStore::clear() const {
  const Keychain keychain = m_keychain;
  co_return co_await keychain.deleteItem(account);
}

QCoro::Task<SessionStore::Result<std::optional<StoredSession>>>
SessionStore::restore(QDateTime now) const {
  const SessionStore store = *this;
  auto loaded = co_await store.load();
  if (!loaded && loaded.error().kind == KeychainError::Kind::status) {
    co_return std::unexpected(loaded.error());
  }
  if (loaded && loaded->has_value() && !(*loaded)->isExpired(now)) {
    co_return std::move(*loaded);
  }
  // Missing, corrupted or expired: nothing worth keeping. A failure to delete changes
  // nothing for this launch, which goes on signed out either way.
  co_await store.clear();
  co_return std::optional<StoredSession>();
}

} // namespace vto
