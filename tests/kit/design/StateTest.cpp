/*
 * Checks the widgets that stand in for content: empty and error states, the offline bar, banners
 * and loading skeletons. Layout is tested by asking heightForWidth, resizing to the answer and
 * reading back rectangles, often against a short text as the baseline. Colours are read from
 * rendered images and compared with Palette values resolved for the light scheme. The skeleton
 * tests also control the clock and the shared reduce-motion setting, since what a skeleton paints
 * depends on both.
 */
#include "ControlTestSupport.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoOfflineBar.h"
#include "design/foundation/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace vto;

namespace statetest {

class StateTest : public test::ControlTest {};

TEST_F(StateTest, EmptyStateColumnIsAtMost420WideAndCentred) {
  VtoEmptyState state(QStringLiteral("inbox"), QStringLiteral("No replies yet"),
                      QStringLiteral("Replies to your campaigns show up here."),
                      new VtoButton(QStringLiteral("New campaign")));
  // The height is asked for the same width first, so the column is placed in a state of its
  // natural size. At 1200 the column starts at (1200 - 420) / 2 = 390; at 300 the 24 px padding on
  // both sides leaves 252.
  state.resize(1200, state.heightForWidth(1200));
  EXPECT_EQ(state.columnRect().width(), 420);
  EXPECT_EQ(state.columnRect().left(), (1200 - 420) / 2);
  EXPECT_EQ(state.columnRect().top(), 24);

  state.resize(300, state.heightForWidth(300));
  EXPECT_EQ(state.columnRect().width(), 300 - 48); // shrinks with the window
}

TEST_F(StateTest, LongEmptyTextWrapsAndTheStateGrows) {
  VtoEmptyState shortOne(QStringLiteral("inbox"), QStringLiteral("Nothing"),
                         QStringLiteral("Yet."));
  VtoEmptyState longOne(QStringLiteral("inbox"), QStringLiteral("Nothing"),
                        QStringLiteral("An explanation that runs long. ").repeated(20));
  // Compared with a one-word text at the same width, so disc, title and padding cancel out and the
  // difference of more than 54 px comes from wrapped lines.
  EXPECT_GT(longOne.heightForWidth(400), shortOne.heightForWidth(400) + 3 * 18);
  // 72 disc + 12 + title + 12 + text, padded 24 above and below.
  EXPECT_GE(shortOne.heightForWidth(400), 24 + 72 + 12 + 14 + 12 + 14 + 24);
}

TEST_F(StateTest, ErrorStateQuotesOnlyAProblemsReference) {
  Problem body;
  body.title = QStringLiteral("Campaign not found");
  body.requestId = QStringLiteral("req-body");
  // An empty reference means that the state must have no reference line at all, rather than a
  // blank one.
  struct Case {
    APIError error;
    std::optional<QString> reference;
  };
  Problem anonymous;
  anonymous.title = QStringLiteral("Campaign not found");
  // When both ids exist the one passed beside the problem wins, so req-header hides req-body. The
  // body's id is used when that one is absent, and a problem with neither shows nothing, like the
  // errors that carry no problem.
  for (const Case &c :
       {Case{APIError::offline(), std::nullopt}, Case{APIError::timedOut(), std::nullopt},
        Case{APIError::server(502), std::nullopt},
        Case{APIError::problem(body, QStringLiteral("req-header")),
             QStringLiteral("Reference req-header")},
        Case{APIError::problem(body, std::nullopt), QStringLiteral("Reference req-body")},
        Case{APIError::problem(anonymous, std::nullopt), std::nullopt}}) {
    VtoErrorState state(QStringLiteral("Couldn’t load campaigns"), c.error);
    if (c.reference) {
      // Stops here on null, since the next checks read through the pointer.
      ASSERT_NE(state.referenceLine(), nullptr);
      EXPECT_EQ(state.referenceLine()->text(), *c.reference);
      EXPECT_TRUE(state.referenceLine()->textInteractionFlags() & Qt::TextSelectableByMouse);
    } else {
      EXPECT_EQ(state.referenceLine(), nullptr);
    }
  }
}

TEST_F(StateTest, ErrorStateRetryShowsItsLoadingStateWhileRetrying) {
  VtoErrorState state(QStringLiteral("Couldn’t load campaigns"), APIError::unreachable());
  QSignalSpy retried(&state, &VtoErrorState::retry);
  VtoButton *retry = state.retryButton();
  EXPECT_EQ(retry->title(), QStringLiteral("Retry"));
  EXPECT_EQ(retry->variant(), ButtonVariant::primary);
  // The state is never shown, so the button is given its size by hand; the simulated click aims at
  // the widget's centre.
  retry->resize(retry->sizeHint());
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_EQ(retried.count(), 1);
  // The click only emits the signal; here the test plays the owner, who reports that the retry is
  // running.
  state.setRetrying(true);
  EXPECT_TRUE(retry->isLoading());
  QTest::mouseClick(retry, Qt::LeftButton);
  // Still 1: a click on a loading button must not start a second retry.
  EXPECT_EQ(retried.count(), 1);
}

TEST_F(StateTest, OfflineBarIsAtLeast36HighOnTheWarningTint) {
  VtoOfflineBar bar;
  EXPECT_GE(bar.sizeHint().height(), 36);
  EXPECT_EQ(VtoOfflineBar::message(), QStringLiteral("You’re offline. Showing saved data."));
  bar.resize(500, bar.sizeHint().height());
  const QImage image = test::render(&bar);
  EXPECT_COLOR_NEAR(image.pixelColor(3, 3),
                    test::over(Palette::warningSoft.resolved(false), image.pixelColor(3, 3)));
}

TEST_F(StateTest, OfflineBarWrapsItsMessageWhenNarrowInsteadOfCuttingIt) {
  VtoOfflineBar bar;
  EXPECT_TRUE(bar.hasHeightForWidth());
  // The one-line message fits at 600, so the minimum of 36 sets the height and serves as the
  // baseline for the narrow case.
  EXPECT_EQ(bar.heightForWidth(600), 36);
  // Too narrow for one line: the message takes two lines and the bar grows with it.
  EXPECT_GT(bar.heightForWidth(180), 36);
}

TEST_F(StateTest, BannerWrapsLongTextAndUsesTheToneTint) {
  VtoBanner shortOne(VtoBanner::Tone::danger, QStringLiteral("Failed."));
  VtoBanner longOne(VtoBanner::Tone::danger,
                    QStringLiteral("This domain failed its check. ").repeated(10));
  EXPECT_GT(longOne.heightForWidth(300), shortOne.heightForWidth(300) + 2 * 18);
  EXPECT_EQ(VtoBanner::iconKey(VtoBanner::Tone::info), QStringLiteral("info"));
  EXPECT_EQ(VtoBanner::iconKey(VtoBanner::Tone::warning), QStringLiteral("triangle-alert"));
  EXPECT_EQ(VtoBanner::iconKey(VtoBanner::Tone::danger), QStringLiteral("circle-alert"));
  shortOne.resize(300, shortOne.heightForWidth(300));
  const QImage image = test::render(&shortOne);
  const QColor tint = Palette::dangerSoft.resolved(false);
  // The fourth row from the bottom lies in the padding below the text, so the pixel shows the
  // background tint and no glyph.
  EXPECT_COLOR_NEAR(image.pixelColor(150, image.height() - 4), tint);
}

TEST_F(StateTest, SkeletonLineTakesItsFractionAtTheLeadingEdge) {
  QWidget container;
  auto *layout = new QHBoxLayout(&container);
  // With the layout's default margins the line would get less than 300 px, and its half would not
  // be 150.
  layout->setContentsMargins(0, 0, 0, 0);
  auto *line = new SkeletonLine(0.5, 14);
  layout->addWidget(line);
  container.resize(300, 14);
  // Showing the container runs its layout, which gives the line the geometry read below.
  container.show();
  EXPECT_EQ(line->lineRect(), QRectF(0, 0, 150, 14));
  // Clicks pass through the placeholder to whatever lies beneath it.
  EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(StateTest, SkeletonsStandStillInTheBaseColourUnderReduceMotion) {
  ThemeEnvironment::shared().setReduceMotion(true);
  SkeletonPill pill(120);
  pill.show();
  EXPECT_FALSE(pill.isShimmering());
  const QImage first = test::render(&pill);
  // Half a second passes between the two pictures, so a moving band would make them differ.
  advance(0.5);
  const QImage later = test::render(&pill);
  EXPECT_EQ(first, later);
  EXPECT_COLOR_NEAR(first.pixelColor(60, 18), Palette::skeletonBase.resolved(false));
}

TEST_F(StateTest, SkeletonBandSweepsInStepAndOnlyWithAWidth) {
  QWidget window;
  auto *line = new SkeletonLine(1, 14, &window);
  // Without a width there is no distance to sweep, so the shimmer must wait and then start from
  // the resize alone.
  line->resize(0, 14);
  window.show();
  EXPECT_FALSE(line->isShimmering()); // nothing to sweep across yet
  line->resize(300, 14);
  EXPECT_TRUE(line->isShimmering());

  auto *other = new SkeletonLine(1, 14, &window);
  other->setGeometry(0, 20, 300, 14);
  // A child added after its window is shown stays hidden until it is shown itself.
  other->show();
  // One sweep takes 1.35 s and 0.675 is half of it; the 1000 whole sweeps before it do not change
  // the phase. On a 300 px line the band is then centred at x 150.
  now = 1000 * 1.35 + 0.675; // halfway through a sweep: the band's brightest point is mid-width
  const QImage a = test::render(line);
  const QImage b = test::render(other);
  // The second line was created later, yet both must show the same phase, so the sweep has to
  // follow the common clock and not each line's start.
  EXPECT_EQ(a.pixelColor(150, 7), b.pixelColor(150, 7));
  // Rules out that the two agree merely because neither shows a band.
  EXPECT_NE(a.pixelColor(150, 7), Palette::skeletonBase.resolved(false));
}

TEST_F(StateTest, SkeletonCircleIsItsSize) {
  SkeletonCircle circle(40);
  EXPECT_EQ(circle.size(), QSize(40, 40));
}

} // namespace statetest
