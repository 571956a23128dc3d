#include "WidgetsTestSupport.h"

#include "design/foundation/Palette.h"
#include "overlays/widgets/ListEnd.h"
#include "overlays/widgets/ListEndLoader.h"
#include "overlays/widgets/LoadingComet.h"

#include <QTest>

namespace vto {
namespace listendtest {

using namespace std::chrono_literals;

class ListEndTest : public test::WidgetsTest {
protected:
  // A page load as a list runs it: the fetch starts, the answer comes after `answerAfter`, the
  // rows are applied once the hold allows; `applied` records when, on the clock.
  TaskHandle load(Clock::Duration answerAfter) {
    return TaskHandle::start([this, answerAfter](CancelToken cancel) -> QCoro::Task<> {
      const Clock::Duration started = clock.uptime();
      if (!co_await clock.sleep(answerAfter, cancel)) {
        co_return;
      }
      if (!co_await ListEnd::afterHold(clock, started, cancel)) {
        co_return;
      }
      applied = clock.uptime() - started;
    });
  }

  std::optional<Clock::Duration> applied;
};

TEST_F(ListEndTest, TimingConstants) {
  EXPECT_DOUBLE_EQ(ListEnd::hold.count(), 1.32);
  EXPECT_DOUBLE_EQ(ListEnd::beat.count(), 1.5);
  EXPECT_DOUBLE_EQ(ListEnd::height, 72);
  EXPECT_DOUBLE_EQ(ListEnd::inView, 24);
}

TEST_F(ListEndTest, AQuickPageIsAppliedAfterTheHold) {
  TaskHandle task = load(200ms);
  advance(0.2);
  EXPECT_EQ(applied, std::nullopt);
  advance(1.1);
  EXPECT_EQ(applied, std::nullopt);
  advance(0.02);
  EXPECT_EQ(applied, 1320ms);
}

TEST_F(ListEndTest, ASlowPageIsAppliedAtOnce) {
  TaskHandle task = load(3s);
  advance(3);
  EXPECT_EQ(applied, 3s);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(ListEndTest, ACancelledHoldAppliesNothing) {
  TaskHandle task = load(100ms);
  advance(0.5);
  task.cancel();
  advance(2);
  EXPECT_EQ(applied, std::nullopt);
}

TEST_F(ListEndTest, LoaderIsAnEmptyRowUntilLoading) {
  QWidget page;
  auto *loader = new ListEndLoader(false, &page);
  loader->setGeometry(0, 0, 400, loader->sizeHint().height());
  page.show();
  EXPECT_EQ(loader->height(), 72);
  EXPECT_EQ(loader->comet()->geometry(), QRect(190, 26, 20, 20));
  EXPECT_FALSE(loader->comet()->isTicking());
  EXPECT_DOUBLE_EQ(loader->comet()->stageOpacity(), 0);
  EXPECT_TRUE(loader->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(loader->comet()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ListEndTest, HiddenSoonAfterShowingFadesFromWhatIsOnScreen) {
  QWidget page;
  auto *loader = new ListEndLoader(false, &page);
  loader->setGeometry(0, 0, 400, 72);
  page.show();
  LoadingComet *comet = loader->comet();
  loader->setLoading(true);
  EXPECT_TRUE(comet->isPlaying());
  EXPECT_TRUE(comet->isTicking());
  advance(0.1);
  const double onScreen = comet->stageOpacity();
  EXPECT_GT(onScreen, 0);
  EXPECT_LT(onScreen, 1); // still fading in
  loader->setLoading(false);
  EXPECT_FALSE(comet->isPlaying());
  EXPECT_DOUBLE_EQ(comet->stageOpacity(), onScreen); // no jump to full opacity
  advance(0.09);
  EXPECT_LT(comet->stageOpacity(), onScreen);
  EXPECT_GT(comet->stageOpacity(), 0);
  advance(0.1);
  test::render(loader);
  EXPECT_DOUBLE_EQ(comet->stageOpacity(), 0);
  EXPECT_DOUBLE_EQ(comet->turn(), 0); // the turn ended with the fade
  EXPECT_FALSE(comet->isTicking());
}

TEST_F(ListEndTest, CometOpensScalesAndTurns) {
  QWidget page;
  LoadingComet comet(20, Palette::brandText, &page);
  comet.setGeometry(0, 0, 20, 20);
  comet.setShown(true); // not on screen yet: waits
  EXPECT_FALSE(comet.isPlaying());
  page.show();
  EXPECT_TRUE(comet.isPlaying());
  EXPECT_DOUBLE_EQ(comet.stageScale(), 0.4);
  EXPECT_DOUBLE_EQ(comet.bloomOpacity(), 1);
  advance(0.5);
  EXPECT_DOUBLE_EQ(comet.stageOpacity(), 1);
  EXPECT_DOUBLE_EQ(comet.stageScale(), 1);
  EXPECT_GT(comet.bloomOpacity(), 0);
  EXPECT_LT(comet.bloomOpacity(), 1);
  advance(0.3);
  EXPECT_DOUBLE_EQ(comet.bloomOpacity(), 0);
  EXPECT_NEAR(comet.turn(), 360.0 * 0.8 / 1.05, 0.01);
  // Shown again after leaving the screen: the show animations start afresh.
  page.hide();
  page.show();
  EXPECT_DOUBLE_EQ(comet.stageOpacity(), 0);
}

TEST_F(ListEndTest, ReduceMotionOnlyFades) {
  ThemeEnvironment::shared().setReduceMotion(true);
  QWidget page;
  LoadingComet comet(20, Palette::brandText, &page);
  page.show();
  comet.setShown(true);
  EXPECT_DOUBLE_EQ(comet.stageScale(), 1);
  EXPECT_DOUBLE_EQ(comet.bloomOpacity(), 0);
  advance(0.12);
  EXPECT_LT(comet.stageOpacity(), 1); // 0.24 s to fade in
  advance(0.2);
  EXPECT_DOUBLE_EQ(comet.stageOpacity(), 1);
  EXPECT_DOUBLE_EQ(comet.turn(), 0);
  test::render(&page);
  EXPECT_FALSE(comet.isTicking()); // nothing moves
  comet.setShown(false);
  advance(0.09);
  EXPECT_DOUBLE_EQ(comet.stageScale(), 1);
  EXPECT_GT(comet.stageOpacity(), 0);
}

} // namespace listendtest
} // namespace vto
