/*
 * Carries cancellation from a TaskHandle to the waits of its coroutine. The handle, its tokens and
 * the running job share one CancelState; a wait registers a callback there and cancel() runs it.
 * Delay's callback only queues a resume, so the coroutine continues after cancel() has returned.
 */
#include "api/TaskHandle.h"

#include <vector>

namespace vto {

void detail::CancelState::cancel() {
  if (cancelled)
    return;
  cancelled = true;
  // A callback may unregister others (or itself); run only those still
  // registered when their turn comes.
  std::vector<int> ids;
  for (const auto &[id, callback] : callbacks)
    ids.push_back(id);
  for (int id : ids) {
    auto it = callbacks.find(id);
    if (it == callbacks.end())
      continue;
    // Moved out and erased before the call, so a callback that resets its own registration does
    // not destroy the function being run.
    auto callback = std::move(it->second);
    callbacks.erase(it);
    callback();
  }
}

void detail::resumeLater(QObject *context, std::coroutine_handle<> awaiting) {
  // Destroying `context` first drops the queued resume.
  QMetaObject::invokeMethod(
      context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
}

CancelToken::Registration &CancelToken::Registration::operator=(Registration &&other) noexcept {
  if (this != &other) {
    reset();
    m_state = std::move(other.m_state);
    m_id = std::exchange(other.m_id, -1);
  }
  return *this;
}

void CancelToken::Registration::reset() {
  if (auto state = m_state.lock())
    state->callbacks.erase(m_id);
  m_state.reset();
  m_id = -1;
}

CancelToken::Registration CancelToken::onCancel(std::function<void()> callback) const {
  if (!m_state)
    return {};
  if (m_state->cancelled) {
    callback();
    return {};
  }
  const int id = m_state->nextId++;
  m_state->callbacks.emplace(id, std::move(callback));
  return Registration(m_state, id);
}

TaskHandle &TaskHandle::operator=(TaskHandle &&other) noexcept {
  if (this != &other) {
    // With a handle fresh from start(), the new job has already run to its first wait when the old
    // one is cancelled here.
    cancel();
    m_state = std::move(other.m_state);
  }
  return *this;
}

void TaskHandle::cancel() {
  if (m_state)
    m_state->cancel();
}

void Delay::await_suspend(std::coroutine_handle<> awaiting) {
  m_timer = std::make_unique<QTimer>();
  m_timer->setSingleShot(true);
  QTimer *timer = m_timer.get();
  auto resume = [this, timer, awaiting] {
    // Timeout and cancellation may both arrive before the queued resume runs; only the first may
    // schedule it, since a coroutine must not be resumed twice for one wait.
    if (m_resumeScheduled)
      return;
    m_resumeScheduled = true;
    timer->stop();
    detail::resumeLater(timer, awaiting);
  };
  QObject::connect(timer, &QTimer::timeout, timer, resume);
  m_registration = m_cancel.onCancel(resume);
  if (!m_resumeScheduled)
    timer->start(m_duration);
}

bool Delay::await_resume() {
  m_registration.reset();
  return !m_cancel.isCancelled();
}

} // namespace vto
