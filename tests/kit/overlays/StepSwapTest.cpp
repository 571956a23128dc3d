/*
 * Checks how a container changes from one step's body to the next, by moving animation time by
 * hand and reading the offsets and opacities of the entering and leaving bodies. The first body
 * just appears, a different step slides, and the same step or reduced motion swaps at once. Each
 * test starts from an empty container of 300 × 400 on a shown page.
 */
#include "WidgetsTestSupport.h"

#include "overlays/widgets/StepSwap.h"

namespace vto {
namespace stepswaptest {

// A body of a fixed height.
class Body final : public QWidget {
public:
  explicit Body(int height) : height_(height) {}
  QSize sizeHint() const override { return {200, height_}; }

private:
  int height_;
};

class StepSwapTest : public test::WidgetsTest {
protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The page owns the swap as its parent, so the raw pointer needs no delete.
    swap = new StepSwap(&page);
    swap->setGeometry(0, 0, 300, 400);
    page.show();
  }

  QWidget page;
  StepSwap *swap = nullptr;
};

TEST_F(StepSwapTest, ForwardSlidesTheNewStepInFromTheRight) {
  swap->setStep(1, true, new Body(300));
  EXPECT_FALSE(swap->isSwapping()); // the first body simply shows
  // QPointer turns null when the widget is deleted, which lets the end of the test see that the
  // old body is really gone.
  QPointer<QWidget> first = swap->content();
  swap->setStep(2, true, new Body(100));
  EXPECT_TRUE(swap->isSwapping());
  EXPECT_DOUBLE_EQ(swap->enteringOffset(), 18);
  EXPECT_DOUBLE_EQ(swap->enteringOpacity(), 0);
  EXPECT_DOUBLE_EQ(swap->leavingOffset(), 0);
  EXPECT_DOUBLE_EQ(swap->leavingOpacity(), 1);
  EXPECT_EQ(swap->heightForWidth(300), 300); // the taller of the two, while both show
  // Halfway through the 0.12 s of leaving. The next advance makes 0.13 s, just past it, and the
  // last one 0.23 s, when the entering body has settled too.
  advance(0.06);
  EXPECT_LT(swap->leavingOffset(), 0);
  EXPECT_GT(swap->enteringOpacity(), 0);
  advance(0.07);
  EXPECT_DOUBLE_EQ(swap->leavingOpacity(), 0); // gone after 0.12 s
  EXPECT_TRUE(swap->isSwapping());             // still settling
  advance(0.1);
  EXPECT_FALSE(swap->isSwapping());
  EXPECT_DOUBLE_EQ(swap->enteringOffset(), 0);
  EXPECT_EQ(swap->content()->geometry(), QRect(0, 0, 300, 100));
  EXPECT_EQ(swap->heightForWidth(300), 100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old body goes later
  EXPECT_TRUE(first.isNull());
}

TEST_F(StepSwapTest, BackwardMirrorsTheSlide) {
  swap->setStep(2, true, new Body(100));
  swap->setStep(1, false, new Body(100));
  EXPECT_DOUBLE_EQ(swap->enteringOffset(), -18);
  advance(0.2);
  // Positive here and negative when going forward: the old body leaves towards the side opposite
  // to the one the new body comes from.
  EXPECT_DOUBLE_EQ(swap->leavingOffset(), 10);
}

TEST_F(StepSwapTest, TheSameStepChangesInPlace) {
  swap->setStep(QStringLiteral("pick"), true, new Body(100));
  swap->setStep(QStringLiteral("pick"), true, new Body(150));
  EXPECT_FALSE(swap->isSwapping());
  EXPECT_EQ(swap->content()->geometry(), QRect(0, 0, 300, 150));
}

TEST_F(StepSwapTest, ReduceMotionSwapsAtOnce) {
  // Set before the first step, so neither change gets to start a slide.
  ThemeEnvironment::shared().setReduceMotion(true);
  swap->setStep(1, true, new Body(100));
  swap->setStep(2, true, new Body(120));
  EXPECT_FALSE(swap->isSwapping());
  EXPECT_DOUBLE_EQ(swap->enteringOffset(), 0);
  EXPECT_DOUBLE_EQ(swap->leavingOpacity(), 0);
  EXPECT_EQ(swap->content()->geometry(), QRect(0, 0, 300, 120));
}

} // namespace stepswaptest
} // namespace vto
