/*
 * Sends a request for the store that stops when either the caller's token or the session's
 * lifetime is cancelled.
 */
#pragma once

#include "leads/EitherCancel.h"
#include "leads/LeadsStore.h"

#include "core/WorkspaceSession.h"

namespace vto {

template <typename Answer>
QCoro::Task<std::expected<Answer, APIError>> LeadsStore::sendOwn(APIRequest<Answer> request,
                                                                 CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(std::move(request), stop.token());
  auto answer = co_await sending;
  // An answer that lands after the store has ended is dropped and becomes a cancelled error.
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  co_return answer;
}

} // namespace vto
