#include "ControlTestSupport.h"

#include "design/controls/LoadingRing.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace motionclocktest {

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

// Slow subscribers alone let the clock tick at the fastest rate among them; one that needs the
// display rate brings it back for as long as it is on screen.
TEST_F(FrameClockTest, TicksNoFasterThanItsSubscribersOnScreenNeed) {
  auto &clock = FrameClock::shared();
  QWidget window;
  auto *dust = new QWidget(&window);
  auto *light = new QWidget(&window);
  auto *spinner = new QWidget(&window);
  window.show();
  const FrameClock::Subscription slow = clock.subscribe(dust, FrameClock::Repaint::itself, 20);
  const FrameClock::Subscription slower = clock.subscribe(light, FrameClock::Repaint::itself, 10);
  EXPECT_TRUE(clock.isRunning());
  EXPECT_EQ(clock.interval(), 50);
  {
    FrameClock::Subscription full = clock.subscribe(spinner);
    EXPECT_LT(clock.interval(), 50);
    spinner->hide(); // off screen, it asks for nothing
    EXPECT_EQ(clock.interval(), 50);
    spinner->show();
    EXPECT_LT(clock.interval(), 50);
  }
  EXPECT_EQ(clock.interval(), 50);
  clock.tick();
  EXPECT_TRUE(clock.isRunning());
  EXPECT_EQ(clock.interval(), 50);
}

// A subscriber that repaints only what changed keeps the clock ticking and is left to it.
TEST_F(FrameClockTest, ASubscriberThatRepaintsItselfIsNotRepaintedWhole) {
  auto &clock = FrameClock::shared();
  class Counting final : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
  };
  Counting window;
  window.resize(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const int before = window.paints;
  FrameClock::Subscription subscription = clock.subscribe(&window, FrameClock::Repaint::itself);
  EXPECT_TRUE(clock.isRunning());
  QSignalSpy frames(&clock, &FrameClock::frame);
  clock.tick();
  QCoreApplication::processEvents();
  // The clock's own timer may add a frame on a busy machine; none of them repaints the window.
  EXPECT_GE(frames.count(), 1);
  EXPECT_EQ(window.paints, before);
}

TEST_F(FrameClockTest, SleepsWhileTheWindowIsMinimized) {
  auto &clock = FrameClock::shared();
  QWidget window;
  window.resize(200, 100);
  auto *ring = new LoadingRing(16, Palette::textPrimary, &window);
  window.show();
  ASSERT_TRUE(ring->isVisible());
  EXPECT_TRUE(clock.isRunning());

  window.showMinimized();
  EXPECT_TRUE(ring->isVisible()); // still shown as far as the widget knows
  EXPECT_EQ(clock.subscriberCount(), 1);
  EXPECT_FALSE(clock.isRunning());
  clock.tick(); // a frame that was already due changes nothing
  EXPECT_FALSE(clock.isRunning());

  window.showNormal();
  EXPECT_TRUE(clock.isRunning());
}

TEST_F(FrameClockTest, SleepsWhileEveryAnimationIsScrolledOutOfView) {
  auto &clock = FrameClock::shared();
  QScrollArea area;
  area.resize(200, 150);
  auto *content = new QWidget;
  content->resize(180, 1000);
  auto *far = new LoadingRing(16, Palette::textPrimary, content);
  far->move(20, 800);
  auto *partly = new LoadingRing(16, Palette::textPrimary, content);
  partly->move(20, 400);
  area.setWidget(content);
  area.show();
  ASSERT_TRUE(far->isVisible());
  EXPECT_EQ(clock.subscriberCount(), 2);
  EXPECT_FALSE(clock.isRunning()); // both lie below the viewport

  area.verticalScrollBar()->setValue(far->y() - 50);
  EXPECT_TRUE(clock.isRunning());
  area.verticalScrollBar()->setValue(0);
  EXPECT_FALSE(clock.isRunning());

  // A few rows of a ring peeking in at the bottom are enough; none are not.
  const int viewport = area.viewport()->height();
  area.verticalScrollBar()->setValue(partly->y() + 3 - viewport);
  EXPECT_TRUE(clock.isRunning());
  area.verticalScrollBar()->setValue(partly->y() - viewport);
  EXPECT_FALSE(clock.isRunning());

  // The viewport growing brings a ring into view as well.
  area.resize(200, 1100);
  EXPECT_TRUE(clock.isRunning());
}

TEST_F(FrameClockTest, AnimatedValueOutOfViewArrivesWithoutTicking) {
  // A hover fade that starts while its control is scrolled away keeps the clock asleep, and
  // shows its final value once the control comes back.
  auto &clock = FrameClock::shared();
  QScrollArea area;
  area.resize(200, 150);
  auto *content = new QWidget;
  content->resize(180, 1000);
  auto *owner = new QWidget(content);
  owner->setGeometry(20, 800, 40, 40);
  area.setWidget(content);
  area.show();
  AnimatedValue value(0);
  value.setOwner(owner);
  value.animateTo(1, Motion::standard);
  EXPECT_FALSE(clock.isRunning());
  advance(1);
  area.ensureWidgetVisible(owner);
  EXPECT_TRUE(clock.isRunning()); // one frame to draw the final value
  EXPECT_DOUBLE_EQ(value.value(), 1);
  clock.tick();
  EXPECT_FALSE(clock.isRunning());
}

// A movement often ends between two frames: its value is read in a paint after the last tick,
// which ends its subscription and stops the clock. Work that waits for a frame to see the
// movement at its end (a panel put in place once it has come in) still gets one.
TEST_F(FrameClockTest, AMovementThatEndsBetweenFramesStillGetsAFrameAtItsEnd) {
  auto &clock = FrameClock::shared();
  QWidget owner;
  owner.resize(40, 40);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  AnimatedValue value(0);
  value.setOwner(&owner);
  value.animateTo(1, Animation{0.2, Curve{0, 0, 1, 1}});
  QList<bool> arrivedAtFrames;
  const QMetaObject::Connection watching =
      QObject::connect(&clock, &FrameClock::frame, [&] { arrivedAtFrames << !value.isMoving(); });
  advance(0.15);
  clock.tick();
  ASSERT_EQ(arrivedAtFrames, QList<bool>{false});
  advance(0.1);
  EXPECT_DOUBLE_EQ(value.value(), 1); // read in a paint: the subscription ends here
  EXPECT_FALSE(clock.isRunning());
  QCoreApplication::processEvents();
  EXPECT_EQ(arrivedAtFrames, (QList<bool>{false, true})) << "one frame sees the movement ended";
  QCoreApplication::processEvents();
  EXPECT_EQ(arrivedAtFrames.size(), 2) << "and only one";
  QObject::disconnect(watching);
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

} // namespace motionclocktest
