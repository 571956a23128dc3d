/*
 * Tests Clock::sleep on the manual and the system clock. A small coroutine stores the outcome of
 * each wait: true when the time came, false when the scope object was gone, and nothing while it
 * is still waiting.
 */
#include "ManualClock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

namespace vto {
namespace {

using namespace std::chrono_literals;

// Runs up to the wait as soon as it is called, and goes on after the caller drops the task, so
// `out` must outlive the wait.
QCoro::Task<void> sleepInto(Clock &clock, Clock::Duration d, QObject *scope,
                            std::optional<bool> &out) {
  out = co_await clock.sleep(d, scope);
}

TEST(Clock, ManualWaitEndsWhenItsTimeComes) {
  test::ManualClock clock;
  QObject scope;
  std::optional<bool> result;
  sleepInto(clock, 600ms, &scope, result);
  clock.advance(599ms);
  // Tests for an empty optional, meaning still waiting; a wait that ended with false would pass
  // too.
  EXPECT_FALSE(result);
  clock.advance(1ms);
  EXPECT_EQ(result, true);
}

TEST(Clock, DestroyingTheScopeEndsTheWaitAtOnceWithFalse) {
  test::ManualClock clock;
  auto scope = std::make_unique<QObject>();
  std::optional<bool> result;
  sleepInto(clock, 10s, scope.get(), result);
  scope.reset();
  // Resumed from the event loop, not inside the destructor.
  EXPECT_FALSE(result);
  QCoreApplication::processEvents();
  EXPECT_EQ(result, false);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST(Clock, WaitInAGoneScopeDoesNotSuspend) {
  test::ManualClock clock;
  QPointer<QObject> gone;
  std::optional<bool> result;
  sleepInto(clock, 1s, gone.data(), result);
  EXPECT_EQ(result, false);
}

TEST(Clock, SystemClockWaits) {
  QObject scope;
  std::optional<bool> result;
  sleepInto(Clock::system(), 1ms, &scope, result);
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
  EXPECT_EQ(result, true);
}

} // namespace
} // namespace vto
