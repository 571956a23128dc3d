#pragma once

#include "api/TaskHandle.h"

namespace vto {

// A cancel token that fires with either of two others: the caller's and the session's
// lifetime, so that a load stops when whoever awaits it gives up and also when the session
// ends (the stores go only with it). Kept in the frame of the coroutine it stops.
class EitherCancel {
public:
  EitherCancel(const CancelToken &first, const CancelToken &second)
      : source_(TaskHandle::start([]() -> QCoro::Task<> { co_return; })),
        first_(first.onCancel([this] { source_.cancel(); })),
        second_(second.onCancel([this] { source_.cancel(); })) {}
  EitherCancel(const EitherCancel &) = delete;
  EitherCancel &operator=(const EitherCancel &) = delete;

  CancelToken token() const { return source_.token(); }

private:
  TaskHandle source_;
  CancelToken::Registration first_;
  CancelToken::Registration second_;
};

} // namespace vto
