#include "api/ReplyAwaiter.h"

namespace vto {

void ReplyAwaiter::await_suspend(std::coroutine_handle<> awaiting) {
  // The context of the resume belongs to the awaiter, not to the reply, so
  // whatever the coroutine does with the reply cannot drop the resume.
  m_context = std::make_unique<QObject>();
  QObject *context = m_context.get();
  auto resume = [this, context, awaiting] {
    if (m_resumeScheduled)
      return;
    m_resumeScheduled = true;
    detail::resumeLater(context, awaiting);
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
