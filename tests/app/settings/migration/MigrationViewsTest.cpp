/*
 * Checks the small display pieces of the migration settings: the clock and inbox count texts,
 * equality of sent codes, and the wire drawn between two workspace chips. The text and equality
 * tests are plain calls. The wire tests share a fixture whose `frameNow` replaces the frame
 * clock's time, so the highlight's place is known exactly. The frame clock, theme and format
 * environment are process-wide, so whatever a test sets there has to be put back before the next
 * one runs.
 */
#include "settings/migration/MigrationViews.h"

#include "api/Format.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include "support/LookChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace vto::test {
namespace migrationviewstest {

TEST(MigrationViews, ClockTextRoundsHalvesAwayFromZeroAndSwitchesToHoursAtOneHour) {
  const struct {
    double seconds;
    const char *text;
  } cases[] = {
      {59.4, "0:59"},    {60.2, "1:00"},      {0.4, "0:00"},  {-3, "0:00"},
      {3725, "1:02:05"}, {0.5, "0:01"},       {545, "9:05"},  {899.5, "15:00"},
      {3599.4, "59:59"}, {3599.5, "1:00:00"}, {-0.5, "0:00"}, {36000, "10:00:00"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(clockText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
  }
}

TEST(MigrationViews, InboxCountTakesEsUnlessOne) {
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  EXPECT_EQ(inboxCountText(0), QStringLiteral("0 inboxes"));
  EXPECT_EQ(inboxCountText(1), QStringLiteral("1 inbox"));
  EXPECT_EQ(inboxCountText(2), QStringLiteral("2 inboxes"));
  EXPECT_EQ(inboxCountText(1204), QStringLiteral("1,204 inboxes"));
  // The expectations above don't end the test when they fail, so this reset is reached either way.
  Format::resetEnvironment();
}

TEST(MigrationViews, SentCodesThatDifferOnlyInDeadAreNotEqual) {
  MoveOutSent sent;
  sent.id = QStringLiteral("c1");
  sent.key.tag = QStringLiteral("warm");
  sent.key.targetPublicId = QStringLiteral("ws_test_abcdefabcdef");
  sent.key.code = QStringLiteral("ABCD-EFGH");
  sent.sentTo = QStringLiteral("owner@example.com");
  sent.expiresAt = QDateTime::fromSecsSinceEpoch(1000, QTimeZone::utc());
  sent.resendAt = QDateTime::fromSecsSinceEpoch(100, QTimeZone::utc());
  MoveOutSent same = sent;
  EXPECT_EQ(same, sent);
  // `dead` alone must break equality; otherwise a comparison would miss a code becoming unusable.
  same.dead = true;
  EXPECT_NE(same, sent);
  MoveOutSent otherBody = sent;
  otherBody.key.code = QStringLiteral("ABCD-EFGJ");
  EXPECT_NE(otherBody, sent);
}

class TransferWireTest : public ::testing::Test {
protected:
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return frameNow; });
  }
  // The wire goes first, while its clock still has a source. The source captures this fixture, so
  // leaving it on the shared clock would keep a dangling pointer.
  void TearDown() override {
    wire.reset();
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // Replaces an earlier wire, so a reference from a previous call is dead after the next one.
  TransferWire &show(bool running) {
    wire = std::make_unique<TransferWire>(
        WorkspaceChip::Data{QStringLiteral("North"), QStringLiteral("ws_test_north0000001"), {}},
        WorkspaceChip::Data{QStringLiteral("South"), QStringLiteral("ws_live_south0000001"), {}},
        QStringLiteral("12 inboxes"), running, Palette::brand);
    wire->resize(560, 48);
    wire->show();
    QCoreApplication::processEvents();
    return *wire;
  }

  std::unique_ptr<TransferWire> wire;
  double frameNow = 0;
};

TEST_F(TransferWireTest, HighlightOnlyWhileRunningAndOnlyThenOnTheFrameClock) {
  // The clock is shared, so subscribers are counted relative to this start rather than to zero.
  const int before = FrameClock::shared().subscriberCount();
  TransferWire &shown = show(false);
  EXPECT_FALSE(shown.showsHighlight());
  EXPECT_EQ(FrameClock::shared().subscriberCount(), before);
  shown.setRunning(true);
  EXPECT_TRUE(shown.showsHighlight());
  EXPECT_EQ(FrameClock::shared().subscriberCount(), before + 1);
  // The wire is still running here: reduced motion alone takes it off the clock, and lifting it
  // brings the highlight back without another `setRunning`.
  ThemeEnvironment::shared().setReduceMotion(true);
  EXPECT_FALSE(shown.showsHighlight()) << "reduced motion: the track alone";
  EXPECT_EQ(FrameClock::shared().subscriberCount(), before);
  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_TRUE(shown.showsHighlight());
  shown.setRunning(false);
  EXPECT_FALSE(shown.showsHighlight());
  EXPECT_EQ(FrameClock::shared().subscriberCount(), before);
}

TEST_F(TransferWireTest, HighlightEntersFromTheLeftAndLeavesAtTheRightEveryPeriod) {
  EXPECT_DOUBLE_EQ(TransferWire::highlightOffset(200, 0), -40);
  EXPECT_DOUBLE_EQ(TransferWire::highlightOffset(200, 0.7), 80);
  EXPECT_NEAR(TransferWire::highlightOffset(200, 1.4 * 3 + 0.35), 20, 1e-9);
  EXPECT_NEAR(TransferWire::highlightOffset(200, 1.4 - 1e-9), 200, 1e-6);
}

TEST_F(TransferWireTest, Pictures) {
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    // Set before the wire is shown, so the picture and the offset computed below use the same
    // time.
    frameNow = 0.5;
    TransferWire &shown = show(true);
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
    const QString name =
        QStringLiteral("migration-wire-%1.png").arg(scheme == ColorScheme::dark ? "dark" : "light");
    QImage image(shown.size(), QImage::Format_ARGB32);
    image.fill(Palette::surfaceCard.resolved(scheme));
    shown.render(&image);
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    // The two chips and the line between them stand apart, their names whole; on the line's
    // track the highlight shows in the tint where the clock has it, the track alone elsewhere.
    const QList<const QWidget *> parts = shownChildren(&shown);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(apart(parts));
    EXPECT_TRUE(laidOut(&shown));
    // The line is found as the one part that is no chip.
    const QWidget *line = *std::find_if(parts.begin(), parts.end(), [](const QWidget *part) {
      return qobject_cast<const WorkspaceChip *>(part) == nullptr;
    });
    const double lit =
        TransferWire::highlightOffset(line->width(), frameNow) + TransferWire::highlightWidth / 2;
    // Samples 4 pixels in from whichever end lies farther from the highlight's middle.
    const double dark = lit < line->width() / 2.0 ? line->width() - 4 : 4;
    // Whether the tint shows at full strength somewhere down the line at `x`.
    const auto tinted = [&](double x) {
      for (int y = 0; y < line->height(); ++y) {
        // Line coordinates are mapped to the wire's, which are the image's; the tolerance of 8
        // allows for small colour differences.
        if (colourNear(image.pixelColor(line->mapTo(&shown, QPoint(int(x), y))),
                       Palette::brand.resolved(scheme), 8)) {
          return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(tinted(lit));
    EXPECT_FALSE(tinted(dark));
  }
}

} // namespace migrationviewstest
} // namespace vto::test
