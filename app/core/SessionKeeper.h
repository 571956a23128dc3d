#pragma once

#include "api/TaskHandle.h"
#include "session/SessionStore.h"

#include <QDateTime>
#include <QObject>

#include <QCoroTask>

#include <optional>

namespace vto {

class ChangeBatcher;

// The signed-in session as the keychain keeps it between launches: read at launch, written on
// every change, one write at a time and the latest state last. Failed writes are ignored: the
// app model keeps the new value, and the next write stores the whole session again.
//
// A keychain that could not be read (locked, not running, refused) may still hold the user's
// session: until a session has been read or stored again, nothing here deletes the item.
class SessionKeeper final : public QObject {
  Q_OBJECT

public:
  // `changes` announces `isUnread` as a value the app model shows.
  SessionKeeper(SessionStore store, ChangeBatcher &changes);
  ~SessionKeeper() override;

  const SessionStore &store() const { return store_; }
  // The last read could not reach the item: the keychain is locked or out of reach.
  bool isUnread() const { return unread_; }
  // A keychain write or delete is under way.
  bool isSaving() const { return writer_.isRunning(); }

  // Reads the session to open: none when the item is missing, does not decode or has expired
  // at `now` (the item is then deleted), the keychain's failure when it could not be read (the
  // item stays).
  QCoro::Task<SessionStore::Result<std::optional<StoredSession>>> restore(QDateTime now);
  // Writes `session`, or deletes the item for none.
  void save(std::optional<StoredSession> session);

private:
  SessionStore store_;
  ChangeBatcher &changes_;
  bool unread_ = false;
  // Counts the sessions stored: a read that ends after one was stored no longer speaks for
  // the item.
  int saved_ = 0;
  std::optional<StoredSession> latest_;
  bool dirty_ = false;
  TaskHandle writer_;
};

} // namespace vto
