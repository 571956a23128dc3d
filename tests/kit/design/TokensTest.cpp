/*
 * Pins the design constants to literal values and checks how colours, type and shadow records,
 * badge tones and easing curves behave. The colours run through one parameterised body per table
 * row, and the rest are plain tests without a fixture. Most literals are compared exactly, so
 * changing a pinned token means changing its expectation here too. Tolerances appear only where a
 * value has passed through QColor or a curve calculation.
 */
#include "design/foundation/Tokens.h"
#include "design/foundation/Palette.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vto;

namespace tokenstest {

// One row of the colour table. The name also becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores, as googletest requires.
struct ColorCase {
  const char *name;
  ThemedColor color;
  Rgba light;
  Rgba dark;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ColorCase. Without it a failure would print the raw bytes of the record.
void PrintTo(const ColorCase &c, std::ostream *os) {
  *os << c.name;
}

class PinnedColors : public testing::TestWithParam<ColorCase> {};

TEST_P(PinnedColors, HoldsTheirLightAndDarkValues) {
  const ColorCase &c = GetParam();
  // Read once through the members and once through in(), so a lookup that swapped the schemes
  // would fail even with correct values stored.
  EXPECT_EQ(c.color.light, c.light);
  EXPECT_EQ(c.color.dark, c.dark);
  EXPECT_EQ(c.color.in(ColorScheme::light), c.light);
  EXPECT_EQ(c.color.in(ColorScheme::dark), c.dark);
}

// Components are the 8-bit value over 255, rounded to four decimals.
INSTANTIATE_TEST_SUITE_P(
    Sample, PinnedColors,
    testing::Values(
        ColorCase{"textPrimary",
                  Tokens::Color::textPrimary,
                  {0.0392, 0.1451, 0.251, 1},
                  {0.9569, 0.9569, 0.9608, 1}},
        ColorCase{"brandSoft",
                  Tokens::Color::brandSoft,
                  {0, 0.5294, 0.9686, 0.10},
                  {0, 0.5294, 0.9686, 0.16}},
        ColorCase{"borderDefault",
                  Tokens::Color::borderDefault,
                  {0.8902, 0.9098, 0.9333, 1},
                  {1, 1, 1, 0.09}},
        ColorCase{"surfaceOverlay",
                  Tokens::Color::surfaceOverlay,
                  {0.0392, 0.1451, 0.251, 0.40},
                  {0, 0, 0, 0.48}},
        ColorCase{"stateWarningText",
                  Tokens::Color::stateWarningText,
                  {0.6627, 0.3216, 0.0275, 1},
                  {0.9843, 0.749, 0.1412, 1}},
        ColorCase{
            "glow", Tokens::Color::glow, {0, 0.5294, 0.9686, 0.08}, {0, 0.5294, 0.9686, 0.14}},
        ColorCase{"paletteSuccessSoft",
                  Palette::successSoft,
                  {0.8627, 0.9882, 0.9059, 1},
                  {0.2902, 0.8706, 0.502, 0.14}},
        ColorCase{"paletteRowHover",
                  Palette::rowHover,
                  {0.0392, 0.1451, 0.251, 0.09},
                  {0.9569, 0.9569, 0.9608, 0.09}},
        ColorCase{"paletteRowHoverDanger",
                  Palette::rowHoverDanger,
                  {0.8627, 0.149, 0.149, 0.12},
                  {0.9725, 0.4431, 0.4431, 0.12}},
        ColorCase{"paletteLink", Palette::link, {0, 0.4353, 0.8314, 1}, {0, 0.5294, 0.9686, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThemedColor, ResolvesToAFixedColourPerScheme) {
  const QColor dark = Tokens::Color::textPrimary.resolved(true);
  // QColor keeps each channel as a 16-bit integer, so 0.9569 comes back slightly off and needs the
  // tolerance. An alpha of 1 maps to the full range and returns exactly.
  EXPECT_NEAR(dark.redF(), 0.9569, 1e-4);
  EXPECT_NEAR(dark.greenF(), 0.9569, 1e-4);
  EXPECT_NEAR(dark.blueF(), 0.9608, 1e-4);
  EXPECT_EQ(dark.alphaF(), 1.0f);
  // Compared at 8 bits per channel, where the rounded decimals land on the original bytes: 0.0392
  // * 255 = 9.996, which rounds to 10, or 0x0A.
  EXPECT_EQ(Tokens::Color::textPrimary.resolved(ColorScheme::light).rgba(),
            QColor("#0A2540").rgba());
  // An alpha below 1 survives resolution; nothing makes it opaque.
  EXPECT_NEAR(Palette::borderDefault.resolved(ColorScheme::dark).alphaF(), 0.09, 1e-3);
}

TEST(Tokens, PinsScalarsAndCurves) {
  EXPECT_EQ(Tokens::Motion::instant, 0.0);
  EXPECT_EQ(Tokens::Radius::rpill, 999.0);
  EXPECT_EQ(Tokens::Space::s2_5, 10.0);
  EXPECT_EQ(Tokens::Size::controlMd, 36.0);
  EXPECT_EQ(Tokens::Size::toggleTravel, 18.0);
  EXPECT_EQ(Tokens::Breakpoint::lg, 1024.0);
  EXPECT_EQ(Tokens::Z::toast, 9000.0);
  EXPECT_EQ(Tokens::Motion::markSettle, 1.167);
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(Tokens::Motion::overshootCurve, (Curve{0.34, 1.2, 0.64, 1.0}));
  EXPECT_EQ(Tokens::Typography::label, (TypeSpec{13, 16, QFont::DemiBold, 0.39, true, false}));
  EXPECT_TRUE(Tokens::Typography::mono.mono);
  EXPECT_EQ(Tokens::Shadow::menu.y, 16.0);
  EXPECT_EQ(Tokens::Shadow::menu.radius, 24.0);
}

TEST(Tokens, ShadowsAreBlackInDarkWithMoreAlphaExceptTheModal) {
  // The modal shadow is left out of this list because it breaks both rules below: its colour is
  // the same in either scheme.
  const ShadowSpec shadows[] = {Tokens::Shadow::sm,    Tokens::Shadow::md,
                                Tokens::Shadow::lg,    Tokens::Shadow::menu,
                                Tokens::Shadow::toast, Tokens::Shadow::buttonPrimary,
                                Tokens::Shadow::knob};
  for (const ShadowSpec &shadow : shadows) {
    // Components are not negative, so a sum of zero means that red, green and blue are each zero.
    EXPECT_EQ(shadow.color.dark.r + shadow.color.dark.g + shadow.color.dark.b, 0.0);
    EXPECT_GT(shadow.color.dark.a, shadow.color.light.a);
  }
  EXPECT_EQ(Tokens::Shadow::modal.color.light, Tokens::Shadow::modal.color.dark);
  EXPECT_EQ(Tokens::Shadow::modal.color.dark, (Rgba{0, 0, 0, 0.28}));
}

TEST(Tokens, RecordsCompareAndHashOverEveryField) {
  TypeSpec shouting = Tokens::Typography::body;
  // One flag is enough to make two otherwise identical records differ.
  shouting.uppercase = true;
  EXPECT_NE(shouting, Tokens::Typography::body);

  const Rgba zero{0, 0, 0, 1};
  // 0.0 and -0.0 compare equal but have different bits. Hashing the raw bits would give equal
  // values different hashes, and a QSet or QHash could then miss an entry it holds.
  const Rgba negativeZero{-0.0, 0, 0, 1};
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(qHash(zero), qHash(negativeZero));
  EXPECT_EQ(qHash(ShadowSpec{-0.0, 1, 1, {}}), qHash(ShadowSpec{0, 1, 1, {}}));

  // Three entries with body given twice leave two, which needs equality and hash to agree.
  QSet<TypeSpec> specs{Tokens::Typography::body, Tokens::Typography::bodyStrong,
                       Tokens::Typography::body};
  EXPECT_EQ(specs.size(), 2);
}

// A tone with the badge pair (background, then text) and the dot colour it must map to.
struct ToneCase {
  BadgeTone tone;
  BadgeColors badge;
  ThemedColor dot;
};

TEST(Palette, MapsEveryToneToItsBadgeAndDot) {
  const ToneCase cases[] = {
      {BadgeTone::neutral, {Palette::neutralSoft, Palette::textSecondary}, Palette::textMuted},
      {BadgeTone::info, {Palette::infoSoft, Palette::infoText}, Palette::info},
      {BadgeTone::success, {Palette::successSoft, Palette::successText}, Palette::success},
      {BadgeTone::warning, {Palette::warningSoft, Palette::warningText}, Palette::warning},
      {BadgeTone::danger, {Palette::dangerSoft, Palette::dangerText}, Palette::danger},
      {BadgeTone::brand, {Palette::brandSoft, Palette::brandText}, Palette::brand},
  };
  for (const ToneCase &c : cases) {
    // The tone is printed as a number because a failure inside the loop wouldn't otherwise say
    // which row it came from.
    EXPECT_EQ(Palette::badge(c.tone), c.badge) << int(c.tone);
    EXPECT_EQ(Palette::dot(c.tone), c.dot) << int(c.tone);
  }
}

TEST(Curve, RunsFromZeroToOneAndOvershootPassesItsTarget) {
  // These three curves must neither fall back nor pass 1 on the way; overshootCurve is left out
  // because passing 1 is its purpose.
  for (const Curve &curve : {Tokens::Motion::emphasizedCurve, Tokens::Motion::glideCurve,
                             Tokens::Motion::accelerateCurve}) {
    EXPECT_EQ(curve.valueAt(0), 0);
    EXPECT_EQ(curve.valueAt(1), 1);
    double previous = 0;
    // Samples 0.05 to 0.95 in steps of 0.05, each compared with the one before. The 1e-9 allows
    // for rounding in the calculation, not for a real dip.
    for (int i = 1; i < 20; ++i) {
      const double value = curve.valueAt(i / 20.0);
      EXPECT_GE(value, previous - 1e-9);
      EXPECT_LE(value, 1 + 1e-9);
      previous = value;
    }
  }
  double highest = 0;
  // The peak may lie anywhere between the ends, so 99 samples are searched for the highest value
  // instead of testing one chosen time.
  for (int i = 1; i < 100; ++i) {
    highest = std::max(highest, Tokens::Motion::overshootCurve.valueAt(i / 100.0));
  }
  EXPECT_GT(highest, 1.0);
  // The linear curve maps time to itself.
  EXPECT_NEAR((Curve{0.25, 0.25, 0.75, 0.75}).valueAt(0.3), 0.3, 1e-6);
}

} // namespace tokenstest
