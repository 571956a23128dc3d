#pragma once

#include "api/TaskHandle.h"

#include <QNetworkReply>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace vto {

// Awaits a QNetworkReply. The coroutine resumes from the event loop through
// a queued call, never inside the reply's finished() signal, so it may do
// anything with the reply afterwards, `delete` it included.
//
// Cancelling `cancel` aborts the reply; the awaiter then answers false.
//
//   QNetworkReply *reply = manager->get(request);
//   const bool finished = co_await ReplyAwaiter(reply, cancel);
//   delete reply;
//   if (!finished)
//     co_return std::unexpected(APIError::cancelled());
class ReplyAwaiter {
public:
  explicit ReplyAwaiter(QNetworkReply *reply, CancelToken cancel = {})
      : m_reply(reply), m_cancel(std::move(cancel)) {}
  ReplyAwaiter(ReplyAwaiter &&) = default;

  bool await_ready() const noexcept { return m_reply->isFinished() && !m_cancel.isCancelled(); }
  void await_suspend(std::coroutine_handle<> awaiting);
  // True when the reply finished on its own, false when the work was
  // cancelled (the reply is then aborted).
  [[nodiscard]] bool await_resume();

private:
  QNetworkReply *m_reply;
  CancelToken m_cancel;
  std::unique_ptr<QObject> m_context;
  QMetaObject::Connection m_finished;
  CancelToken::Registration m_registration;
  bool m_resumeScheduled = false;
};

} // namespace vto
