/*
 * Checks that a Clock's sleep gives true once its time has passed and false when cancelled, on a
 * manual clock and on the system one.
 */
#include "support/ManualClock.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace vto {
namespace clocktest {

using namespace std::chrono_literals;

// An empty out means the wait is still going on. The coroutine holds clock and out by reference,
// so both must outlive it.
TaskHandle sleepInto(Clock &clock, Clock::Duration d, std::optional<bool> &out) {
  return TaskHandle::start([&clock, d, &out](CancelToken cancel) -> QCoro::Task<> {
    out = co_await clock.sleep(d, cancel);
  });
}

TEST(Clock, ManualWaitEndsWhenItsTimeComes) {
  test::ManualClock clock;
  std::optional<bool> result;
  auto task = sleepInto(clock, 600ms, result);
  clock.advance(599ms);
  EXPECT_FALSE(result);
  // This reaches exactly 600 ms, which already counts as due.
  clock.advance(1ms);
  EXPECT_EQ(result, true);
}

TEST(Clock, CancellingEndsTheWaitAtOnceWithFalse) {
  test::ManualClock clock;
  std::optional<bool> result;
  auto task = sleepInto(clock, 10s, result);
  task.cancel();
  // Resumed from the event loop, not inside cancel().
  EXPECT_FALSE(result);
  QCoreApplication::processEvents();
  EXPECT_EQ(result, false);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST(Clock, SystemClockWaits) {
  std::optional<bool> result;
  auto task = sleepInto(Clock::system(), 1ms, result);
  // qWaitFor keeps the event loop running while it polls, for at most 5 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_EQ(result, true);
}

} // namespace clocktest
} // namespace vto
