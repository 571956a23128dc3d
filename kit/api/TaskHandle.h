#pragma once

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

// Cancellation for coroutines on the main thread.
//
// QCoro tasks cannot be cancelled, so all long-lived work (a
// load, a poller, a debounce, a toast timer) is started through a TaskHandle
// kept in a field of its owner. Replacing the handle, calling cancel() or
// destroying it (with its owner) cancels the work:
// - a request awaiting its reply (APIClient::send/raw, ReplyAwaiter) aborts
//   the reply and ends as APIError::cancelled;
// - a wait (vto::delay) ends at once and answers false.
// Nothing resumes inside cancel(): the coroutine continues later, from the
// event loop, so a destructor can cancel safely.
//
// The pattern every store follows:
//
//   class CampaignListStore : public QObject {
//     TaskHandle m_load;     // one field per kind of long-lived work
//     TaskHandle m_search;
//   };
//
//   void CampaignListStore::reload() {
//     m_load = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
//       QPointer self(this);
//       auto result = co_await m_session->send(listCampaigns(), cancel);
//       if (!self || cancel.isCancelled())   // owner gone or work replaced
//         co_return;
//       ...                                  // use result
//     });
//   }
//
//   void CampaignListStore::setQuery(QString query) {     // debounce
//     m_search = TaskHandle::start([this, query](CancelToken cancel) -> QCoro::Task<> {
//       if (!co_await delay(std::chrono::milliseconds(350), cancel))
//         co_return;                         // replaced by a newer keystroke
//       ...
//     });
//   }
//
// The callable is kept alive by the handle's shared state until its coroutine
// has finished, so capturing in the lambda is safe (unlike a bare coroutine
// lambda). Coroutine parameters must be values, never references to
// temporaries. Everything here belongs to the thread that made it.

namespace vto {

namespace detail {

struct CancelState {
  bool cancelled = false;
  bool running = false;
  int nextId = 0;
  std::map<int, std::function<void()>> callbacks;

  void cancel();
};

} // namespace detail

// The receiving end of a TaskHandle: asks whether the work was cancelled and
// registers what to do when it is. A default token is never cancelled.
class CancelToken {
public:
  CancelToken() = default;
  explicit CancelToken(std::shared_ptr<detail::CancelState> state) : m_state(std::move(state)) {}

  bool isCancelled() const { return m_state && m_state->cancelled; }

  // Unregisters its callback when destroyed.
  class Registration {
  public:
    Registration() = default;
    Registration(std::weak_ptr<detail::CancelState> state, int id) : m_state(state), m_id(id) {}
    Registration(Registration &&other) noexcept { *this = std::move(other); }
    Registration &operator=(Registration &&other) noexcept;
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;
    ~Registration() { reset(); }
    void reset();

  private:
    std::weak_ptr<detail::CancelState> m_state;
    int m_id = -1;
  };

  // Runs `callback` once when the work is cancelled; at once when it already
  // is. The callback must not resume a coroutine directly.
  [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

private:
  std::shared_ptr<detail::CancelState> m_state;
};

// Owns one asynchronous job; see the top of this file.
class TaskHandle {
public:
  TaskHandle() = default;
  ~TaskHandle() { cancel(); }
  TaskHandle(TaskHandle &&other) noexcept : m_state(std::move(other.m_state)) {}
  // Cancels the work this handle held before.
  TaskHandle &operator=(TaskHandle &&other) noexcept;
  TaskHandle(const TaskHandle &) = delete;
  TaskHandle &operator=(const TaskHandle &) = delete;

  // Starts `body` at once; it runs until its first wait before start()
  // returns. `body` takes a CancelToken (or nothing) and returns a
  // QCoro::Task.
  template <typename Body> [[nodiscard]] static TaskHandle start(Body &&body) {
    TaskHandle handle;
    handle.m_state = std::make_shared<detail::CancelState>();
    handle.m_state->running = true;
    run(handle.m_state, std::make_shared<std::decay_t<Body>>(std::forward<Body>(body)));
    return handle;
  }

  void cancel();
  // The work has started and not yet finished (cancelled work counts until
  // its coroutine returns).
  bool isRunning() const { return m_state && m_state->running; }
  CancelToken token() const { return CancelToken(m_state); }

private:
  template <typename Body>
  static QCoro::Task<> run(std::shared_ptr<detail::CancelState> state, std::shared_ptr<Body> body) {
    if constexpr (std::is_invocable_v<Body &, CancelToken>)
      co_await (*body)(CancelToken(state));
    else
      co_await (*body)();
    state->running = false;
  }

  std::shared_ptr<detail::CancelState> m_state;
};

// co_await delay(ms, cancel): true when the time has passed, false when the
// work was cancelled first. What follows a cancelled wait must not run:
//
//   if (!co_await delay(std::chrono::seconds(2), cancel))
//     co_return;
class Delay {
public:
  Delay(std::chrono::milliseconds duration, CancelToken cancel)
      : m_duration(duration), m_cancel(std::move(cancel)) {}
  Delay(Delay &&) = default;

  bool await_ready() const noexcept { return m_cancel.isCancelled(); }
  void await_suspend(std::coroutine_handle<> awaiting);
  [[nodiscard]] bool await_resume();

private:
  std::chrono::milliseconds m_duration;
  CancelToken m_cancel;
  std::unique_ptr<QTimer> m_timer;
  CancelToken::Registration m_registration;
  bool m_resumeScheduled = false;
};

[[nodiscard]] inline Delay delay(std::chrono::milliseconds duration, CancelToken cancel = {}) {
  return Delay(duration, std::move(cancel));
}

namespace detail {
// Resumes `awaiting` from the event loop of `context`'s thread, never from
// inside the caller (a signal, a destructor).
void resumeLater(QObject *context, std::coroutine_handle<> awaiting);
} // namespace detail

} // namespace vto
