#include "api/ReplyAwaiter.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <array>

namespace vto {

namespace {

// Resumes `awaiting` as soon as the event loop of `context`'s thread is between two events:
// every pass of a dispatcher begins with awake() or aboutToBlock(), outside any event. The
// reply's finished() comes inside an event of the loop's own, so the coroutine runs once that
// event is done with, without an event posted for it (a wake-up of the loop and a pass of its
// own to deliver it).
void resumeBetweenEvents(QObject *context, std::coroutine_handle<> awaiting) {
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(context->thread());
  if (!dispatcher) {
    detail::resumeLater(context, awaiting);
    return;
  }
  auto connections = std::make_shared<std::array<QMetaObject::Connection, 2>>();
  const auto once = [connections, awaiting] {
    QObject::disconnect((*connections)[0]);
    QObject::disconnect((*connections)[1]);
    awaiting.resume();
  };
  (*connections)[0] = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, context, once);
  (*connections)[1] =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context, once);
}

} // namespace

void ReplyAwaiter::await_suspend(std::coroutine_handle<> awaiting) {
  // The context of the resume belongs to the awaiter, not to the reply, so
  // whatever the coroutine does with the reply cannot drop the resume.
  m_context = std::make_unique<QObject>();
  QObject *context = m_context.get();
  auto resume = [this, context, awaiting] {
    if (m_resumeScheduled)
      return;
    m_resumeScheduled = true;
    resumeBetweenEvents(context, awaiting);
  };
  if (m_reply->isFinished()) {
    resume();
    return;
  }
  m_finished = QObject::connect(m_reply, &QNetworkReply::finished, context, resume);
  m_registration = m_cancel.onCancel([this] {
    // Emits finished() at once, which schedules the resume.
    m_reply->abort();
  });
}

bool ReplyAwaiter::await_resume() {
  m_registration.reset();
  QObject::disconnect(m_finished);
  if (m_cancel.isCancelled()) {
    m_reply->abort();
    return false;
  }
  return true;
}

} // namespace vto
