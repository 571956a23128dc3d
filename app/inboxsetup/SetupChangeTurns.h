#pragma once

#include "api/TaskHandle.h"

#include <QHash>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>

namespace vto {

// Turns of the changes of each project: one at a time, in the order asked. A change awaits
// `wait(id)`; when it answers true the change holds the turn and must `leave(id)` once it has
// ended; false means it was cancelled while waiting, or the turns went, and it holds nothing.
// Main thread only.
class SetupChangeTurns {
  struct Line;

public:
  // Told when a project gains its first holder or loses its last one.
  explicit SetupChangeTurns(std::function<void(const QString &id, bool active)> activeChanged);
  // Every waiter resumes, from the event loop, holding nothing.
  ~SetupChangeTurns();
  SetupChangeTurns(const SetupChangeTurns &) = delete;
  SetupChangeTurns &operator=(const SetupChangeTurns &) = delete;

  class Wait {
  public:
    Wait(SetupChangeTurns *turns, QString id, CancelToken cancel);
    Wait(Wait &&) = default;
    ~Wait();

    bool await_ready();
    void await_suspend(std::coroutine_handle<> awaiting);
    bool await_resume();

  private:
    friend class SetupChangeTurns;
    SetupChangeTurns *turns_;
    QString id_;
    CancelToken cancel_;
    CancelToken::Registration registration_;
    std::coroutine_handle<> awaiting_;
    bool granted_ = false;
    bool queued_ = false;
  };

  [[nodiscard]] Wait wait(const QString &id, CancelToken cancel = {}) {
    return Wait(this, id, std::move(cancel));
  }
  void leave(const QString &id);
  // A change of the project holds the turn or waits for it.
  bool isActive(const QString &id) const { return lines_.contains(id); }

private:
  struct Line {
    std::deque<Wait *> waiting;
  };

  void resume(Wait *wait, bool granted);

  std::function<void(const QString &, bool)> activeChanged_;
  QHash<QString, Line> lines_;
};

} // namespace vto
