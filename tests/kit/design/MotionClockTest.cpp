#include "ControlTestSupport.h"

#include "design/controls/LoadingRing.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"

#include <QSignalSpy>

using namespace vto;

namespace {

class FrameClockTest : public test::ControlTest {};

TEST_F(FrameClockTest, TicksOnlyWhileAVisibleSubscriberExists) {
  auto &clock = FrameClock::shared();
  QWidget window;
  auto *child = new QWidget(&window);
  {
    FrameClock::Subscription subscription = clock.subscribe(child);
    EXPECT_FALSE(clock.isRunning()); // nothing on screen yet

    window.show();
    EXPECT_TRUE(clock.isRunning());

    window.hide(); // an ancestor hides the subscriber
    EXPECT_FALSE(clock.isRunning());

    window.show();
    EXPECT_TRUE(clock.isRunning());
  }
  EXPECT_FALSE(clock.isRunning()); // the subscription ended
  EXPECT_EQ(clock.subscriberCount(), 0);
}

TEST_F(FrameClockTest, RepeatingAnimationsLeaveTheClockUnderReduceMotion) {
  QWidget window;
  LoadingRing ring(16, Palette::textPrimary, &window);
  window.show();
  EXPECT_TRUE(ring.isSpinning());
  EXPECT_TRUE(FrameClock::shared().isRunning());

  ThemeEnvironment::shared().setReduceMotion(true);
  EXPECT_FALSE(ring.isSpinning());
  EXPECT_FALSE(FrameClock::shared().isRunning());

  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_TRUE(ring.isSpinning());
}

TEST_F(FrameClockTest, RepeatingAnimationRestartsWhenShownAgain) {
  QWidget window;
  RepeatingAnimation animation(&window);
  animation.setWanted(true);
  window.show();
  advance(2.5);
  EXPECT_DOUBLE_EQ(animation.elapsed(), 2.5);
  window.hide();
  window.show();
  EXPECT_DOUBLE_EQ(animation.elapsed(), 0);
}

class AnimatedValueTest : public test::ControlTest {};

TEST_F(AnimatedValueTest, GivesTheValueNowAndTheTargetOnceIdle) {
  QWidget owner;
  owner.show();
  AnimatedValue value(0);
  value.setOwner(&owner);
  const Animation linear{1.0, Curve{0, 0, 1, 1}};

  value.animateTo(10, linear);
  EXPECT_DOUBLE_EQ(value.value(), 0);
  EXPECT_TRUE(FrameClock::shared().isRunning());
  advance(0.5);
  EXPECT_NEAR(value.value(), 5, 0.01);
  advance(0.6);
  EXPECT_DOUBLE_EQ(value.value(), 10);
  EXPECT_FALSE(value.isMoving());
  EXPECT_FALSE(FrameClock::shared().isRunning()); // arrived: off the clock
}

TEST_F(AnimatedValueTest, RetargetingStartsFromWhereTheValueIs) {
  AnimatedValue value(0);
  const Animation linear{1.0, Curve{0, 0, 1, 1}};
  value.animateTo(10, linear);
  advance(0.5);
  value.animateTo(0, linear); // back from 5
  EXPECT_NEAR(value.value(), 5, 0.01);
  advance(0.5);
  EXPECT_NEAR(value.value(), 2.5, 0.01);
}

TEST_F(AnimatedValueTest, NoAnimationJumps) {
  AnimatedValue value(0);
  value.animateTo(1, Motion::resolved(Motion::standard, true));
  EXPECT_DOUBLE_EQ(value.value(), 1);
  EXPECT_FALSE(value.isMoving());
}

} // namespace
