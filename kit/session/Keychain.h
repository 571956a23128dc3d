#pragma once

#include "api/JSONCoding.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <expected>
#include <optional>

namespace vto {

// Why a keychain call failed. `status` carries the keychain's own result code (a
// QKeychain::Error here) and means the keychain itself said no: locked, not running, access
// refused. `corrupted` means the item was there but held nothing usable, or a value did not
// encode. The two must stay apart: only the second says anything about the stored data.
struct KeychainError {
  enum class Kind { status, corrupted };

  Kind kind = Kind::corrupted;
  std::int32_t code = 0;
  // The keychain's own words, for a log line or a message; never part of equality.
  QString detail;

  static KeychainError status(std::int32_t code, QString detail = {});
  static KeychainError corrupted();

  friend bool operator==(const KeychainError &a, const KeychainError &b) {
    return a.kind == b.kind && a.code == b.code;
  }
};

// The bytes of an item that was found. A struct rather than a bare QByteArray because g++ 12
// cannot compile a co_await of a task whose result holds a QByteArray directly.
struct KeychainItem {
  QByteArray data;
};

// Small secrets of the app in the freedesktop Secret Service, one item per service and
// account. Every item this writes carries the service and account as its attributes. The
// plain-text fallback of the keychain library is never used: without a Secret Service the
// calls fail instead of writing secrets to a settings file.
//
// Keychain jobs are asynchronous, so every call is a coroutine. A Keychain is a plain value;
// the calls copy what they need, so it may go away while a call runs.
class Keychain {
public:
  template <typename T> using Result = std::expected<T, KeychainError>;

  explicit Keychain(QString service);

  // Starts loading the Secret Service's client library on another thread. The keychain library
  // loads it with its first call, on the main thread, which at start is on the way to the
  // first window.
  static void loadAhead();

  const QString &service() const { return m_service; }

  // The item's bytes, or nothing when there is no item. An item in a locked keyring whose
  // unlock prompt was dismissed fails with `status`: it is there, only out of reach.
  QCoro::Task<Result<std::optional<KeychainItem>>> read(QString account) const;
  // Creates or replaces the item.
  QCoro::Task<Result<void>> write(QByteArray bytes, QString account) const;
  // Succeeds also when there is no item. An item that stays, in a locked keyring, fails with
  // `status`.
  QCoro::Task<Result<void>> deleteItem(QString account) const;

  // A record stored as compact JSON with sorted keys.
  template <JSONDecodable T> QCoro::Task<Result<std::optional<T>>> readJSON(QString account) const;
  template <JSONEncodable T> QCoro::Task<Result<void>> writeJSON(T record, QString account) const;

  friend bool operator==(const Keychain &, const Keychain &) = default;

private:
  QString m_service;
};

template <JSONDecodable T>
QCoro::Task<Keychain::Result<std::optional<T>>> Keychain::readJSON(QString account) const {
  const Keychain keychain = *this;
  auto item = co_await keychain.read(std::move(account));
  if (!item) {
    co_return std::unexpected(item.error());
  }
  if (!item->has_value()) {
    co_return std::optional<T>();
  }
  auto record = JSONCoding::decode<T>((*item)->data);
  if (!record) {
    co_return std::unexpected(KeychainError::corrupted());
  }
  co_return std::optional<T>(std::move(*record));
}

template <JSONEncodable T>
QCoro::Task<Keychain::Result<void>> Keychain::writeJSON(T record, QString account) const {
  const Keychain keychain = *this;
  auto bytes = JSONCoding::encode(record);
  if (!bytes) {
    co_return std::unexpected(KeychainError::corrupted());
  }
  co_return co_await keychain.write(std::move(*bytes), std::move(account));
}

} // namespace vto
