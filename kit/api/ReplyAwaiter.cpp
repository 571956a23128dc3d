#include "api/ReplyAwaiter.h"

#include <QAbstractEventDispatcher>

namespace vto {

ReplyAwaiter::~ReplyAwaiter() {
  // A coroutine destroyed while it waits never hears of the reply again.
  disconnectAll();
}

void ReplyAwaiter::disconnectAll() {
  QObject::disconnect(m_finished);
  QObject::disconnect(m_awake);
  QObject::disconnect(m_aboutToBlock);
}

void ReplyAwaiter::resumeBetweenEvents() {
  if (m_resumeScheduled)
    return;
  m_resumeScheduled = true;
  // Every pass of a dispatcher begins with awake() or aboutToBlock(), outside any event. The
  // reply's finished() comes inside an event of the loop's own, so the coroutine runs once that
  // event is done with, without an event posted for it (a wake-up of the loop and a pass of its
  // own to deliver it).
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(m_reply->thread());
  if (!dispatcher) {
    m_context = std::make_unique<QObject>();
    detail::resumeLater(m_context.get(), m_awaiting);
    return;
  }
  const auto resume = [this] {
    disconnectAll();
    // The last use of the awaiter: the coroutine may end, and the awaiter with it.
    m_awaiting.resume();
  };
  m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, resume);
  m_aboutToBlock =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, resume);
}

void ReplyAwaiter::await_suspend(std::coroutine_handle<> awaiting) {
  m_awaiting = awaiting;
  if (m_reply->isFinished()) {
    resumeBetweenEvents();
    return;
  }
  // The connection belongs to the awaiter, which drops it when done or destroyed, so whatever
  // the coroutine does with the reply cannot leave it behind.
  m_finished = QObject::connect(m_reply, &QNetworkReply::finished, m_reply,
                                [this] { resumeBetweenEvents(); });
  m_registration = m_cancel.onCancel([this] {
    // Emits finished() at once, which schedules the resume.
    m_reply->abort();
  });
}

bool ReplyAwaiter::await_resume() {
  m_registration.reset();
  disconnectAll();
  if (m_cancel.isCancelled()) {
    m_reply->abort();
    return false;
  }
  return true;
}

} // namespace vto
