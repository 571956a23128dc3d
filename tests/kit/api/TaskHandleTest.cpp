/*
 * Exercises cancellable coroutine work on QCoro: a timed wait, the handle that starts a task, the
 * token that the task receives and the awaiter for a network reply. A callable given to
 * TaskHandle::start hands its token on to whatever it awaits, and a cancelled await answers false,
 * so the coroutine still runs to its own end. Resumption comes from the event loop, so the tests
 * call test::waitUntil on a captured flag before they check results.
 */
#include "api/TaskHandle.h"
#include "api/ReplyAwaiter.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vto {
namespace taskhandletest {

TEST(Delay, AnswersTrueWhenTheTimePasses) {
  // The closure is a temporary, but it lives until the end of this full expression, and waitFor
  // blocks inside it until the coroutine is done.
  EXPECT_TRUE(QCoro::waitFor([]() -> QCoro::Task<bool> { co_return co_await delay(1ms); }()));
}

TEST(TaskHandle, CancelledWaitSkipsWhatFollows) {
  int after = 0;
  bool finished = false;
  TaskHandle handle = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    // An hour cannot pass during the test, so only cancellation ends this wait. It then answers
    // false, and the increment is skipped.
    if (co_await delay(1h, cancel))
      ++after;
    finished = true;
  });
  EXPECT_TRUE(handle.isRunning());
  handle.cancel();
  EXPECT_FALSE(finished); // resumes later, from the event loop
  ASSERT_TRUE(test::waitUntil([&] { return finished; }));
  EXPECT_TRUE(finished);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(handle.isRunning());
}

TEST(TaskHandle, ReplacingCancelsTheOldWork) {
  QList<int> ran;
  int ended = 0;
  auto debounce = [&](int value) {
    // The value is copied because debounce has returned, and its parameter is gone, by the time
    // the delay resumes.
    return TaskHandle::start([&ran, &ended, value](CancelToken cancel) -> QCoro::Task<> {
      if (co_await delay(20ms, cancel))
        ran.append(value);
      ++ended;
    });
  };
  TaskHandle search = debounce(1);
  // Assigning over a handle whose work still waits cancels that work. Runs 1 and 2 wake with false
  // and only raise ended, while 3 waits out its 20 ms and is appended.
  search = debounce(2);
  search = debounce(3);
  ASSERT_TRUE(test::waitUntil([&] { return ended == 3; }));
  EXPECT_EQ(ran, QList<int>{3});
}

TEST(TaskHandle, DestroyedHandleCancelsAndKeepsItsCallableAlive) {
  bool finished = false;
  bool cancelledSeen = false;
  {
    const QString captured = u"kept"_qs;
    TaskHandle handle = TaskHandle::start(
        [captured, &finished, &cancelledSeen](CancelToken cancel) -> QCoro::Task<> {
          const bool waited = co_await delay(1h, cancel);
          // The token still reports the cancellation here, although the handle it came from has
          // been destroyed.
          cancelledSeen = !waited && cancel.isCancelled();
          // The lambda's captures are still alive after the handle is gone.
          EXPECT_EQ(captured, u"kept"_qs);
          finished = true;
        });
  }
  ASSERT_TRUE(test::waitUntil([&] { return finished; }));
  EXPECT_TRUE(cancelledSeen);
}

TEST(TaskHandle, WorkThatNeverWaitsFinishesInStart) {
  bool ran = false;
  // A callable without a token parameter is accepted too. Nothing suspends before co_return, so
  // the body completes inside start.
  TaskHandle handle = TaskHandle::start([&]() -> QCoro::Task<> {
    ran = true;
    co_return;
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(handle.isRunning());
}

TEST(CancelToken, CallbacksRunOnceAndCanBeDropped) {
  TaskHandle handle = TaskHandle::start([](CancelToken) -> QCoro::Task<> { co_return; });
  CancelToken token = handle.token();
  int first = 0;
  int second = 0;
  // The returned object has to be held, since destroying it withdraws the callback, as the inner
  // scope shows.
  auto keep = token.onCancel([&] { ++first; });
  {
    auto dropped = token.onCancel([&] { ++second; });
  }
  handle.cancel();
  handle.cancel();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  int late = 0;
  auto after = token.onCancel([&] { ++late; });
  // On a token that is already cancelled, onCancel calls the callback at once.
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(CancelToken().isCancelled());
}

TEST(ReplyAwaiter, ResumesAfterTheFinishedSignalHasReturned) {
  test::TestServer server;
  server.on("GET", "/x").reply(200, "ok");
  QNetworkAccessManager manager;
  QNetworkReply *reply = manager.get(QNetworkRequest(server.url(u"/x"_qs)));
  bool laterSlotRan = false;
  bool laterSlotRanBeforeResume = false;
  bool done = false;
  // A named closure: a coroutine lambda must outlive its coroutine.
  auto body = [&]() -> QCoro::Task<> {
    const bool finished = co_await ReplyAwaiter(reply);
    EXPECT_TRUE(finished);
    laterSlotRanBeforeResume = laterSlotRan;
    EXPECT_EQ(reply->readAll(), "ok");
    reply->deleteLater();
    done = true;
  };
  // Runs the body up to its co_await, so the awaiter connects to the reply within this call.
  auto task = body();
  // Connected after the awaiter's own connection: it runs after it within
  // the same emission. A resume inside the signal would come first.
  QObject::connect(reply, &QNetworkReply::finished, [&] { laterSlotRan = true; });
  ASSERT_TRUE(test::waitUntil([&] { return done; }));
  EXPECT_TRUE(laterSlotRanBeforeResume);
}

TEST(ReplyAwaiter, CancellationAbortsTheReply) {
  test::TestServer server;
  server.on("GET", "/stall").stall();
  QNetworkAccessManager manager;
  QNetworkReply *reply = manager.get(QNetworkRequest(server.url(u"/stall"_qs)));
  // Empty means not yet resumed, which a plain bool could not tell from a resume with false.
  std::optional<bool> finished;
  TaskHandle handle = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    finished = co_await ReplyAwaiter(reply, cancel);
  });
  // Waiting for the request to arrive makes the cancellation hit a reply that is in flight.
  ASSERT_TRUE(server.waitForRequests(1));
  handle.cancel();
  ASSERT_TRUE(test::waitUntil([&] { return finished.has_value(); }));
  EXPECT_EQ(finished, false);
  EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
  reply->deleteLater();
}

} // namespace taskhandletest
} // namespace vto
