/*
 * Measures and renders the small status controls and compares them with font metrics and palette
 * colours. Colour checks paint a widget into an image and sample pixels away from text and rounded
 * edges, after laying a soft tone over the backdrop found in a corner. The colour scheme and the
 * reduce-motion setting are shared through ThemeEnvironment, so a change also reaches controls
 * that already exist.
 */
#include "ControlTestSupport.h"

#include "design/controls/LoadingRing.h"
#include "design/controls/StatusDot.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QHBoxLayout>

using namespace vto;

namespace badgetest {

class BadgeTest : public test::ControlTest {};

TEST_F(BadgeTest, PadsItsTextAndLeadsWithTheDot) {
  VtoBadge plain(QStringLiteral("Active"), BadgeTone::success);
  VtoBadge dotted(QStringLiteral("Active"), BadgeTone::success, true);
  const QFontMetricsF fm(VtoType::caption());
  // 16 is the padding of both sides together. Rounding up keeps a fractional text width from being
  // cut off.
  EXPECT_EQ(plain.sizeHint().width(), int(std::ceil(16 + fm.horizontalAdvance("Active"))));
  EXPECT_EQ(plain.sizeHint().height(), int(std::ceil(fm.height() + 4)));
  EXPECT_EQ(dotted.sizeHint().width() - plain.sizeHint().width(), 12); // 6 dot + 6 gap
}

TEST_F(BadgeTest, PaintsTheToneColoursInEachScheme) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    VtoBadge badge(QStringLiteral("Paused"), BadgeTone::warning, true);
    badge.resize(badge.sizeHint());
    const QImage image = test::render(&badge);
    const QColor backdrop = image.pixelColor(0, 0); // outside the rounded corner
    const QColor expected = test::over(Palette::warningSoft.resolved(scheme), backdrop);
    // Three pixels from the right edge lies in the padding, past the last letter. The dot is
    // sampled at x = 11, its centre: 8 of padding plus half of its width of 6.
    EXPECT_COLOR_NEAR(image.pixelColor(image.width() - 3, image.height() / 2), expected);
    // The dot takes the text colour.
    EXPECT_COLOR_NEAR(image.pixelColor(11, image.height() / 2),
                      Palette::warningText.resolved(scheme));
  }
}

TEST_F(BadgeTest, PulsesOnlyWithADotAndWithMotion) {
  VtoBadge pulseWithoutDot(QStringLiteral("Live"), BadgeTone::info, false, true);
  EXPECT_FALSE(pulseWithoutDot.isPulsing());

  VtoBadge live(QStringLiteral("Live"), BadgeTone::info, true, true);
  EXPECT_TRUE(live.isPulsing());
  ThemeEnvironment::shared().setReduceMotion(true);
  // The existing badge answers differently as soon as the setting changes, without being built
  // again.
  EXPECT_FALSE(live.isPulsing());
}

TEST_F(BadgeTest, LongTextStaysOnOneLine) {
  const QString text = QStringLiteral("A very long status word that goes on and on");
  VtoBadge badge(text, BadgeTone::neutral);
  VtoPill pill(text, BadgeTone::neutral);
  VtoBadge shortBadge(QStringLiteral("Ok"), BadgeTone::neutral);
  VtoPill shortPill(QStringLiteral("Ok"), BadgeTone::neutral);
  // A wrapped label would make the size hint taller than that of the two-letter control.
  EXPECT_EQ(badge.sizeHint().height(), shortBadge.sizeHint().height());
  EXPECT_EQ(pill.sizeHint().height(), shortPill.sizeHint().height());
}

TEST_F(BadgeTest, PillIsACapsuleInTheToneColours) {
  VtoPill pill(QStringLiteral("Warm"), BadgeTone::brand);
  pill.resize(pill.sizeHint());
  const QImage image = test::render(&pill);
  const QColor backdrop = image.pixelColor(0, 0); // the capsule's round end leaves the corner
  // At half height the capsule reaches its full width, so x = 4 is filled although the corner is
  // not.
  EXPECT_COLOR_NEAR(image.pixelColor(4, image.height() / 2),
                    test::over(Palette::brandSoft.resolved(false), backdrop));
}

TEST_F(BadgeTest, StatusDotRingExistsOnlyWhilePulsingWithMotionAndTakesNoClicks) {
  QWidget row;
  auto *layout = new QHBoxLayout(&row);
  auto *dot = new StatusDot(Palette::success, true);
  layout->addWidget(dot);
  row.show();
  EXPECT_EQ(dot->size(), QSize(6, 6));
  QWidget *ring = dot->pulseRing();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(dot->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Both centres are in the coordinates of the widget's parent, so they can only be compared this
  // way while the ring is placed in the row next to the dot and not inside it.
  EXPECT_EQ(ring->geometry().center(), dot->geometry().center());
  EXPECT_GT(ring->width(), dot->width());

  ThemeEnvironment::shared().setReduceMotion(true);
  // The ring is asked for again after each change, because the pointer fetched earlier may no
  // longer belong to a living widget.
  EXPECT_EQ(dot->pulseRing(), nullptr);
  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_NE(dot->pulseRing(), nullptr);

  dot->setPulse(false);
  EXPECT_EQ(dot->pulseRing(), nullptr);
}

TEST_F(BadgeTest, LoadingRingStandsStillOnA31PercentArcUnderReduceMotion) {
  // A ring that stands still gives the same pixels at each render, so single points can be
  // checked.
  ThemeEnvironment::shared().setReduceMotion(true);
  QWidget window;
  LoadingRing ring(40, Palette::textPrimary, &window);
  ring.resize(40, 40);
  window.resize(40, 40);
  window.show();
  const QImage image = test::render(&ring);
  const QColor ink = Palette::textPrimary.resolved(false);
  // The arc runs clockwise from the top over 31 % of the circle: it covers three o'clock but
  // not nine o'clock, where only the faint track shows.
  EXPECT_COLOR_NEAR(image.pixelColor(20, 1), ink);
  EXPECT_COLOR_NEAR(image.pixelColor(38, 20), ink);
  EXPECT_FALSE(test::near(image.pixelColor(1, 20), ink, 40));
  // Six o'clock lies at 180 degrees, past the arc's end at 0.31 × 360, about 112 degrees.
  EXPECT_FALSE(test::near(image.pixelColor(20, 38), ink, 40));
}

TEST_F(BadgeTest, LoadingRingOfANonSquareFrameIsACircleOfTheSmallerSide) {
  ThemeEnvironment::shared().setReduceMotion(true);
  LoadingRing ring(20, Palette::textPrimary);
  // A circle of diameter 20 centred in a width of 60 spans x = 20 to 40. Its top is then near (30,
  // 1), and both x = 2 and x = 58 fall outside it.
  ring.resize(60, 20);
  const QImage image = test::render(&ring);
  EXPECT_COLOR_NEAR(image.pixelColor(30, 1), Palette::textPrimary.resolved(false));
  EXPECT_TRUE(test::near(image.pixelColor(2, 10), image.pixelColor(58, 10))); // empty sides
  EXPECT_TRUE(ring.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace badgetest
