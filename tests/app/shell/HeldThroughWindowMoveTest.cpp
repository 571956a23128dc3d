#include "support/ManualClock.h"

#include "shell/HeldThroughWindowMove.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vto::test {
namespace heldthroughwindowmovetest {

using namespace std::chrono_literals;

// A window whose area (from `left` to the right edge, full height) holds a page.
class HoldWindow : public QWidget {
public:
  explicit HoldWindow(Clock &clock) {
    holder = new HeldThroughWindowMove(clock, this);
    page = new QWidget;
    holder->setContent(page);
  }

  void setLeft(int x) {
    left = x;
    place();
  }

  HeldThroughWindowMove *holder;
  QWidget *page;
  int left = 100;

protected:
  void resizeEvent(QResizeEvent *) override { place(); }

private:
  void place() { holder->setGeometry(left, 0, width() - left, height()); }
};

class HoldTest : public ::testing::Test {
protected:
  void open() {
    window = std::make_unique<HoldWindow>(clock);
    window->resize(1000, 700);
    EXPECT_FALSE(window->holder->fitted());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->holder->fitted(), QPointF(1000, 700));
    EXPECT_EQ(window->page->size(), QSize(900, 700)) << "first shown: the whole area";
  }

  QSize page() const { return window->page->size(); }

  ManualClock clock;
  std::unique_ptr<HoldWindow> window;
};

TEST_F(HoldTest, AOneOffChangeFitsAfterADebounce) {
  open();
  window->resize(1200, 800);
  EXPECT_EQ(page(), QSize(900, 700)) << "held at its settled size, pinned top-left";
  clock.advance(49ms);
  EXPECT_EQ(page(), QSize(900, 700));
  clock.advance(1ms);
  EXPECT_EQ(page(), QSize(1100, 800));

  // Shrinking: the page overflows until it settles.
  clock.advance(1s);
  window->resize(800, 600);
  EXPECT_EQ(page(), QSize(1100, 800));
  clock.advance(50ms);
  EXPECT_EQ(page(), QSize(700, 600));
}

TEST_F(HoldTest, ALiveResizeCatchesUpInStepsNoCloserThanTheThrottle) {
  open();
  // A drag of the corner: a change every 10 ms for 0.4 s.
  std::vector<std::pair<int, QSize>> fits; // when, what
  QSize last = page();
  for (int t = 0; t < 400; t += 10) {
    window->resize(1000 + t, 700 + t / 2);
    clock.advance(10ms);
    if (page() != last) {
      last = page();
      fits.emplace_back(t + 10, last);
    }
  }
  ASSERT_GE(fits.size(), 3u);
  for (std::size_t i = 1; i < fits.size(); ++i) {
    EXPECT_GE(fits[i].first - fits[i - 1].first, 90) << "step " << i;
  }
  // The drag stops: the final size fits within the throttle.
  clock.advance(90ms);
  EXPECT_EQ(page(), QSize(1390 - 100, 700 + 390 / 2));
  EXPECT_FALSE(window->holder->isSettling());
}

TEST_F(HoldTest, ChangesThatKeepTheCornerPassAtOnce) {
  open();
  window->setLeft(172); // the sidebar folds: only the left edge moves
  EXPECT_EQ(page(), QSize(828, 700));
  window->setLeft(10);
  EXPECT_EQ(page(), QSize(990, 700));
  EXPECT_FALSE(window->holder->isSettling());
}

TEST_F(HoldTest, AWaitingSettleEndsWithTheView) {
  open();
  window->resize(1200, 800);
  EXPECT_TRUE(window->holder->isSettling());
  window.reset();
  clock.advance(1s);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

} // namespace heldthroughwindowmovetest
} // namespace vto::test
