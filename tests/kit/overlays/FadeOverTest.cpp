#include "WidgetsTestSupport.h"

#include "overlays/widgets/FadeOver.h"

#include <QPalette>

namespace vto {
namespace fadeovertest {

class FadeOverTest : public test::WidgetsTest {
protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    host.setGeometry(0, 0, 200, 200);
    leaving = new QWidget(&host);
    leaving->setAutoFillBackground(true);
    QPalette palette = leaving->palette();
    palette.setColor(QPalette::Window, Qt::red);
    leaving->setPalette(palette);
    leaving->setGeometry(10, 30, 40, 20);
    host.show();
  }

  QWidget host;
  QWidget *leaving = nullptr;
};

TEST_F(FadeOverTest, NothingFadesWhatDoesNotShowOrWhenMotionIsReduced) {
  struct Case {
    const char *name;
    std::function<void(QWidget *)> prepare;
  };
  const std::vector<Case> cases = {
      {"hidden", [](QWidget *w) { w->hide(); }},
      {"empty", [](QWidget *w) { w->resize(0, 20); }},
      {"reduce motion", [](QWidget *) { ThemeEnvironment::shared().setReduceMotion(true); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    leaving->setGeometry(10, 30, 40, 20);
    leaving->show();
    ThemeEnvironment::shared().setReduceMotion(false);
    c.prepare(leaving);
    EXPECT_EQ(FadeOver::start(leaving, &host), nullptr);
  }
}

// The picture lies over the leaving widget's place and lets the pointer through; with a drift
// it spans where the drift takes it too, and moves there as it fades.
TEST_F(FadeOverTest, ThePictureDriftsAsItFadesAndGoesOnceFaded) {
  QPointer<QWidget> overlay = FadeOver::start(leaving, &host, Motion::standard, QPoint(0, -4));
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->geometry(), QRect(10, 26, 40, 24));
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

  leaving->hide(); // replaced: only the picture shows what it was
  const QColor ground = test::render(&host).pixelColor(100, 150);
  const QImage first = test::render(&host);
  EXPECT_COLOR_NEAR(first.pixelColor(20, 27), ground) << "the drift's room is empty at first";
  EXPECT_COLOR_NEAR(first.pixelColor(20, 31), QColor(Qt::red));

  advance(0.12);
  const QImage later = test::render(&host);
  EXPECT_GT(later.pixelColor(20, 27).red() - later.pixelColor(20, 27).green(),
            first.pixelColor(20, 27).red() - first.pixelColor(20, 27).green())
      << "the picture has risen into it";
  EXPECT_FALSE(test::near(later.pixelColor(20, 40), QColor(Qt::red))) << "and faded";

  advance(0.1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(overlay.isNull());
}

// A widget that fills nothing itself leaves what lies beneath showing through its picture.
TEST_F(FadeOverTest, WhatTheLeavingWidgetDoesNotFillShowsTheGroundBeneath) {
  QPalette ground = host.palette();
  ground.setColor(QPalette::Window, Qt::blue);
  host.setPalette(ground);
  auto *bare = new QWidget(&host);
  QPalette unfilled = bare->palette();
  unfilled.setColor(QPalette::Window, Qt::green); // its own colour, which it never fills
  bare->setPalette(unfilled);
  bare->setGeometry(60, 30, 40, 20);
  auto *mark = new QWidget(bare);
  mark->setAutoFillBackground(true);
  QPalette palette = mark->palette();
  palette.setColor(QPalette::Window, Qt::red);
  mark->setPalette(palette);
  mark->setGeometry(0, 0, 10, 20);
  bare->show();
  ASSERT_TRUE(FadeOver::start(bare, &host));
  bare->hide();
  const QImage picture = test::render(&host);
  EXPECT_COLOR_NEAR(picture.pixelColor(65, 40), QColor(Qt::red));
  EXPECT_COLOR_NEAR(picture.pixelColor(90, 40), QColor(Qt::blue));
}

} // namespace fadeovertest
} // namespace vto
