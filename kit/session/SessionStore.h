#pragma once

#include "session/Keychain.h"
#include "session/StoredSession.h"

namespace vto {

// Keeps the stored session as sorted-key JSON in one keychain item, account "session". It
// holds nothing but its keychain, so its calls share no state; like the keychain's, they
// are coroutines and copy what they need.
class SessionStore {
public:
  template <typename T> using Result = std::expected<T, KeychainError>;

  static inline const QString account = QStringLiteral("session");

  explicit SessionStore(Keychain keychain);

  const Keychain &keychain() const { return m_keychain; }

  // The stored session, or nothing when there is no item. An item that is not a session
  // fails with `corrupted` and stays in the keychain; a keychain failure passes on.
  QCoro::Task<Result<std::optional<StoredSession>>> load() const;
  QCoro::Task<Result<void>> save(StoredSession session) const;
  // Succeeds also when there is no item.
  QCoro::Task<Result<void>> clear() const;

  // The session to open at launch. A session that is missing, does not decode or has
  // expired at `now` is cleared and gives nothing. A keychain that is locked, not running or
  // refuses access says nothing about the session: that failure is passed on and the item
  // stays for the next launch.
  QCoro::Task<Result<std::optional<StoredSession>>> restore(QDateTime now) const;

private:
  Keychain m_keychain;
};

} // namespace vto
