/*
 * Queues coroutines by project id so that one change runs at a time. An entry in `lines_` means
 * that the turn is held, and its deque lists those waiting behind the holder. `await_ready` takes
 * a free turn without suspending, `await_suspend` joins the queue, and `leave` passes the turn on
 * or removes the entry.
 */
#include "inboxsetup/SetupChangeTurns.h"

#include <QCoreApplication>

#include <algorithm>

namespace vto {

SetupChangeTurns::SetupChangeTurns(std::function<void(const QString &, bool)> activeChanged)
    : activeChanged_(std::move(activeChanged)) {}

SetupChangeTurns::~SetupChangeTurns() {
  const QHash<QString, Line> lines = std::exchange(lines_, {});
  for (const Line &line : lines) {
    for (Wait *waiting : line.waiting) {
      // Cuts the link first, as the coroutine resumes later, when this object no longer exists.
      waiting->turns_ = nullptr;
      resume(waiting, false);
    }
  }
}

// The application, not the owner, resumes: the owner may be gone by then, and a coroutine that
// never resumes would never free its frame.
void SetupChangeTurns::resume(Wait *wait, bool granted) {
  wait->granted_ = granted;
  // A cancel callback that still arrives sees this flag and does not resume the coroutine twice.
  wait->queued_ = false;
  wait->registration_.reset();
  detail::resumeLater(QCoreApplication::instance(), wait->awaiting_);
}

void SetupChangeTurns::leave(const QString &id) {
  const auto line = lines_.find(id);
  if (line == lines_.end()) {
    return;
  }
  if (line->waiting.empty()) {
    // Erased before the callback, so `isActive(id)` already answers false inside it.
    lines_.erase(line);
    if (activeChanged_) {
      activeChanged_(id, false);
    }
    return;
  }
  // The entry stays during a handover: if A leaves while B waits, B gets the turn and
  // `activeChanged_` stays silent until B leaves an empty queue.
  Wait *next = line->waiting.front();
  line->waiting.pop_front();
  resume(next, true);
}

SetupChangeTurns::Wait::Wait(SetupChangeTurns *turns, QString id, CancelToken cancel)
    : turns_(turns), id_(std::move(id)), cancel_(std::move(cancel)) {}

SetupChangeTurns::Wait::~Wait() {
  registration_.reset();
}

bool SetupChangeTurns::Wait::await_ready() {
  if (cancel_.isCancelled() || turns_ == nullptr) {
    return true;
  }
  if (!turns_->lines_.contains(id_)) {
    turns_->lines_.insert(id_, Line{});
    granted_ = true;
    if (turns_->activeChanged_) {
      turns_->activeChanged_(id_, true);
    }
    return true;
  }
  return false;
}

void SetupChangeTurns::Wait::await_suspend(std::coroutine_handle<> awaiting) {
  awaiting_ = awaiting;
  queued_ = true;
  turns_->lines_[id_].waiting.push_back(this);
  registration_ = cancel_.onCancel([this] {
    if (!queued_ || turns_ == nullptr) {
      return;
    }
    auto line = turns_->lines_.find(id_);
    if (line != turns_->lines_.end()) {
      auto &waiting = line->waiting;
      // Leaving the queue keeps `leave` from granting the turn to a cancelled waiter, which would
      // not pass it on.
      waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    }
    turns_->resume(this, false);
  });
}

bool SetupChangeTurns::Wait::await_resume() {
  registration_.reset();
  return granted_;
}

} // namespace vto
