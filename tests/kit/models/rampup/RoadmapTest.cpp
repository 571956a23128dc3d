/*
 * Checks the ramp-up schedule calculations of Roadmap and the decoding of RoadmapStage against
 * written-out tables. Most tests build stages with a short helper or take a provider's defaults,
 * pass them to a Roadmap function and compare the result with numbers that can be worked out by
 * hand. Two counting styles run through the expectations: a day's index in the roadmap starts at
 * 0, while its day within a stage starts at 1. The tables also push 64-bit extremes through the
 * functions, where results are held at the ends and do not wrap.
 */
#include "models/rampup/Roadmap.h"
#include "api/JSONCoding.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace roadmaptest {

// The two ends of the stored integer type. Adding to or subtracting from them in plain qint64
// would be signed overflow, so they show whether a function widens or limits its arithmetic.
constexpr qint64 min64 = std::numeric_limits<qint64>::min();
constexpr qint64 max64 = std::numeric_limits<qint64>::max();

// Builds a stage from its key and length alone when a test does not care about volumes: warm-up
// stays flat at 1 and campaign at 0. The defaults pass every volume check, so a problem reported
// for such a stage comes from its kind, name, length or neighbours.
RoadmapStage stage(const char *key, qint64 days, qint64 warmupFrom = 1, qint64 warmupTo = 1,
                   qint64 campaignFrom = 0, qint64 campaignTo = 0, const char *name = "Stage") {
  return {QString::fromLatin1(key), QString::fromUtf8(name), days,
          RoadmapStage::Range{warmupFrom, warmupTo}, RoadmapStage::Range{campaignFrom, campaignTo}};
}

// Reduces expanded days to one column, so that a whole ramp can be compared as a plain list in day
// order.
QList<qint64> warmups(const QList<Roadmap::Day> &days) {
  QList<qint64> values;
  for (const Roadmap::Day &day : days)
    values.append(day.warmup);
  return values;
}

QList<qint64> campaigns(const QList<Roadmap::Day> &days) {
  QList<qint64> values;
  for (const Roadmap::Day &day : days)
    values.append(day.campaign);
  return values;
}

TEST(RoadmapStage, DecodesStrictlyAndRoundTrips) {
  // Holds the same values as the first stage of the google defaults, name included, because the
  // decoded record is compared with that stage below.
  const QByteArray json =
      R"({"campaign":{"from":0,"to":0},"days":7,"key":"warmup","name":"Warm-up only",)"
      R"("warmup":{"from":2,"to":14}})";
  EXPECT_TRUE(test::roundTrips<RoadmapStage>(json));
  const auto decoded = JSONCoding::decode<RoadmapStage>(json);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->id(), QStringLiteral("warmup"));
  EXPECT_EQ(*decoded, Roadmap::defaultStages(QStringLiteral("google")).at(0));

  // failsAt is the path reported by the decoder. Nested keys are joined with a dot, so a missing
  // "to" inside campaign is reported as campaign.to and not just as campaign.
  struct Case {
    const char *json;
    const char *failsAt;
  };
  // Each input breaks one thing: a missing object, a missing nested number, a fraction where a
  // whole number is needed, and null for a required string. 7.5 is refused, not rounded to 7 or 8.
  const Case cases[] = {
      {R"({"campaign":{"from":0,"to":0},"days":7,"key":"warmup","name":"n"})", "warmup"},
      {R"({"campaign":{"from":0},"days":7,"key":"warmup","name":"n","warmup":{"from":1,"to":1}})",
       "campaign.to"},
      {R"({"campaign":{"from":0,"to":0},"days":7.5,"key":"warmup","name":"n",)"
       R"("warmup":{"from":1,"to":1}})",
       "days"},
      {R"({"campaign":{"from":0,"to":0},"days":7,"key":null,"name":"n",)"
       R"("warmup":{"from":1,"to":1}})",
       "key"},
  };
  for (const Case &c : cases) {
    const auto failed = JSONCoding::decode<RoadmapStage>(c.json);
    // Stops here on an unexpected success, since the next line reads the error, which exists only
    // after a failure.
    ASSERT_FALSE(failed) << c.json;
    EXPECT_EQ(failed.error().path, QLatin1String(c.failsAt)) << c.json;
  }
}

// The value is from + (to - from) * day / (of - 1), with day counted from 0, so the first day gets
// "from" and the last gets "to". For 1 to 3 over 5 days, day 1 gives 1 + 2 * 1 / 4 = 1.5, which
// rounds to 2, and day 3 gives 2.5, which rounds to 3.
TEST(Roadmap, DayValueRunsStraightAndRoundsHalvesAway) {
  struct Case {
    qint64 from, to, day, of, value;
  };
  // With fewer than two days the divisor would be zero or negative, hence the separate rule for
  // that case. In the falling rows, 0 to -3 over 3 days gives -1.5 on day 1, and rounding away
  // from zero makes it -2. A day far past the end continues the line until it meets the 64-bit
  // limit.
  const Case cases[] = {
      // A 5-day stage from 1 to 3.
      {1, 3, 0, 5, 1},
      {1, 3, 1, 5, 2},
      {1, 3, 2, 5, 2},
      {1, 3, 3, 5, 3},
      {1, 3, 4, 5, 3},
      // Shorter than two days: the "to" value, whatever the day.
      {4, 9, 0, 1, 9},
      {4, 9, 7, 0, 9},
      {4, 9, -3, -5, 9},
      // Falling, and halves below zero going away from it.
      {10, 4, 1, 4, 8},
      {0, -3, 1, 3, -2},
      // The 64-bit extremes: the difference is taken wide and the result held at the ends.
      {min64, max64, 1, 2, max64},
      {max64, min64, 1, 2, min64},
      {min64, max64, max64, 2, max64},
      {0, max64, max64, max64, max64},
      {max64, max64, min64, max64, max64},
      {min64, 0, 0, max64, min64},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Roadmap::dayValue(c.from, c.to, c.day, c.of), c.value)
        << c.from << " → " << c.to << ", day " << c.day << " of " << c.of;
}

TEST(Roadmap, ExpandsTheGoogleWorkspaceDefault) {
  const QList<Roadmap::Day> days =
      Roadmap::expand(Roadmap::defaultStages(QStringLiteral("google")));
  ASSERT_EQ(days.size(), 28);
  // The index runs on across stage borders, so it equals the position in the list even where a new
  // stage begins.
  for (qsizetype i = 0; i < days.size(); ++i)
    EXPECT_EQ(days.at(i).index, i);
  // Seven days climb from 2 to 14, seven more from 14 to 20, and the last fourteen stay at 20. The
  // 14 appears twice because one stage ends on the value the next one starts with.
  EXPECT_EQ(warmups(days), (QList<qint64>{2,  4,  6,  8,  10, 12, 14, 14, 15, 16, 17, 18, 19, 20,
                                          20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}));
  // Drops the first 14 days and keeps the full stage, which climbs from 10 to 40 over 14 days.
  // Each step is 30 / 13, about 2.31, so the second day is 12.31, rounded to 12, and the third is
  // 14.62, rounded to 15.
  EXPECT_EQ(campaigns(days).mid(14),
            (QList<qint64>{10, 12, 15, 17, 19, 22, 24, 26, 28, 31, 33, 35, 38, 40}));
  // The fields are index, stage key, stage name, day in the stage, days of the stage, warm-up and
  // campaign. Index 7 is the eighth day overall and day 1 of the second stage.
  EXPECT_EQ(days.at(7), (Roadmap::Day{7, "slow_ramp", "Slow ramp", 1, 7, 14, 2}));
  EXPECT_EQ(days.at(27), (Roadmap::Day{27, "full", "Full schedule", 14, 14, 20, 40}));

  const QList<Roadmap::Day> microsoft =
      Roadmap::expand(Roadmap::defaultStages(QStringLiteral("microsoft")));
  // A climb from 2 to 6 over seven days moves by 4 / 6 a day: 2, 2.67, 3.33, 4, 4.67, 5.33, 6.
  // Rounding produces the repeated 3 and 5.
  EXPECT_EQ(campaigns(microsoft).mid(10, 7), (QList<qint64>{2, 3, 3, 4, 5, 5, 6}));
}

TEST(Roadmap, ExpansionSkipsEmptyStagesAndStopsAtTheLongestRoadmap) {
  // A single day has no line to follow and takes the "to" values, 7 and 9, not the starting 3 and
  // 5.
  const QList<Roadmap::Day> oneDay = Roadmap::expand({stage("full", 1, 3, 7, 5, 9)});
  ASSERT_EQ(oneDay.size(), 1);
  EXPECT_EQ(oneDay.at(0), (Roadmap::Day{0, "full", "Stage", 1, 1, 7, 9}));

  EXPECT_EQ(warmups(Roadmap::expand({stage("warmup", 4, 10, 4)})), (QList<qint64>{10, 8, 6, 4}));

  // Stages of zero or negative length yield no days and use up no index. After the two warm-up
  // days the next day is therefore index 2, already day 1 of the last stage.
  const QList<Roadmap::Day> gapless = Roadmap::expand(
      {stage("warmup", 2), stage("slow_ramp", 0), stage("full", -4), stage("full", 2, 5, 5)});
  ASSERT_EQ(gapless.size(), 4);
  EXPECT_EQ(gapless.at(2).index, 2);
  EXPECT_EQ(gapless.at(2).stageKey, QStringLiteral("full"));
  EXPECT_EQ(gapless.at(2).stageDay, 1);

  // Expansion has to stop at the cap by itself: producing the requested number of days first and
  // trimming afterwards would exhaust memory. stageDays still reports the length the stage asked
  // for, so the slope is that of the uncut stage.
  for (const qint64 huge : {qint64(1'000'000'000'000), max64}) {
    const QList<Roadmap::Day> capped = Roadmap::expand({stage("warmup", huge, 0, 2000)});
    ASSERT_EQ(capped.size(), Roadmap::maxDays) << huge;
    EXPECT_EQ(capped.constLast().index, 179);
    EXPECT_EQ(capped.constLast().stageDays, huge);
  }
  // The first stage fills indexes 0 to 99 and the second is cut after 80 of its 100 days, so index
  // 179 is its day 179 - 100 + 1 = 80. Nothing of the third stage fits.
  const QList<Roadmap::Day> twoStages =
      Roadmap::expand({stage("warmup", 100), stage("full", 100), stage("slow_ramp", max64)});
  ASSERT_EQ(twoStages.size(), 180);
  EXPECT_EQ(twoStages.at(100).stageKey, QStringLiteral("full"));
  EXPECT_EQ(twoStages.at(179).stageDay, 80);
}

TEST(Roadmap, LengthAndFinalValues) {
  EXPECT_EQ(Roadmap::length(Roadmap::defaultStages(QStringLiteral("google"))), 28);
  EXPECT_EQ(Roadmap::length(Roadmap::defaultStages(QStringLiteral("microsoft"))), 28);
  EXPECT_EQ(Roadmap::length(Roadmap::defaultStages(QStringLiteral("smtp_imap"))), 21);
  // Length is a plain sum, 5 + 0 - 2 = 3, so a negative stage shortens it here although expansion
  // merely skips such a stage. The two can differ for stages that problem() would reject.
  EXPECT_EQ(Roadmap::length({stage("warmup", 5), stage("full", 0), stage("full", -2)}), 3);
  EXPECT_EQ(Roadmap::length({}), 0);
  // max64 + 1 and min64 - 1 stay at the limit and do not change sign.
  EXPECT_EQ(Roadmap::length({stage("warmup", max64), stage("full", 1)}), max64);
  EXPECT_EQ(Roadmap::length({stage("warmup", min64), stage("full", -1)}), min64);

  // The final volumes are the "to" values of the last stage, warm-up first and campaign second.
  // Without stages both are 0.
  EXPECT_EQ(Roadmap::finalValues(Roadmap::defaultStages(QStringLiteral("google"))),
            (Roadmap::Volumes{20, 40}));
  EXPECT_EQ(Roadmap::finalValues({}), (Roadmap::Volumes{0, 0}));
}

TEST(Roadmap, FindsTheStageOfADay) {
  const QList<RoadmapStage> google = Roadmap::defaultStages(QStringLiteral("google"));
  struct Case {
    qint64 index;
    std::optional<QString> key;
    qint64 day;
  };
  // Covers the first and last day of a stage, the border between two stages, and indexes outside
  // the roadmap. Google's 28 days occupy indexes 0 to 27, so 28 finds nothing, as does any
  // negative index.
  const Case cases[] = {
      {0, QStringLiteral("warmup"), 1},
      {6, QStringLiteral("warmup"), 7},
      {7, QStringLiteral("slow_ramp"), 1},
      {27, QStringLiteral("full"), 14},
      {28, std::nullopt, 0},
      {max64, std::nullopt, 0},
      {-1, std::nullopt, 0},
      {min64, std::nullopt, 0},
  };
  for (const Case &c : cases) {
    const auto found = Roadmap::stage(c.index, google);
    // Both sides must agree on whether a stage exists before either optional is read.
    ASSERT_EQ(found.has_value(), c.key.has_value()) << c.index;
    if (found) {
      EXPECT_EQ(found->stage.key, *c.key) << c.index;
      EXPECT_EQ(found->day, c.day) << c.index;
    }
  }
  EXPECT_FALSE(Roadmap::stage(0, {}).has_value());

  // Starts beyond 64 bits, either way.
  const auto far = Roadmap::stage(max64, {stage("warmup", max64), stage("full", max64)});
  // The first stage covers indexes 0 to max64 - 1, so max64 itself is day 1 of the second, whose
  // end lies beyond 64 bits.
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->stage.key, QStringLiteral("full"));
  EXPECT_EQ(far->day, 1);
  // A negative length moves the next stage's start back. Here the five-day stage begins at min64
  // and is over long before index 0; in the next line the second stage reaches only index -2.
  EXPECT_FALSE(Roadmap::stage(0, {stage("warmup", min64), stage("full", 5)}).has_value());
  EXPECT_FALSE(Roadmap::stage(max64, {stage("warmup", min64), stage("full", max64)}).has_value());
}

TEST(Roadmap, CountsDaysBetweenDayKeys) {
  struct Case {
    const char *a;
    const char *b;
    qint64 days;
  };
  // The result is signed and counts calendar days, so the leap day in 2024 makes February 28 to
  // March 1 two days, against one in 2023. A key that is not a real date in the exact yyyy-MM-dd
  // form gives 0, which makes it indistinguishable from two equal days.
  const Case cases[] = {
      {"2024-02-28", "2024-03-01", 2},
      {"2024-03-01", "2024-02-28", -2},
      {"2023-02-28", "2023-03-01", 1},
      {"2024-01-01", "2024-01-01", 0},
      {"2023-12-31", "2024-12-31", 366},
      {"2024-02-30", "2024-03-01", 0},
      {"2024-2-28", "2024-03-01", 0},
      {"2024-02-28", "tomorrow", 0},
      {"", "2024-03-01", 0},
      {"2024-02-28T00:00:00Z", "2024-03-01", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Roadmap::daysBetween(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.days)
        << c.a << " → " << c.b;

  // The index is the days between the two keys minus the middle argument: 2 - 0 = 2 and 2 - 3 =
  // -1. An unreadable key counts as 0 days, hence 0 - 5 = -5. Subtracting min64 would pass the
  // upper limit, so the result is held there.
  EXPECT_EQ(Roadmap::index(QStringLiteral("2024-02-28"), 0, QStringLiteral("2024-03-01")), 2);
  EXPECT_EQ(Roadmap::index(QStringLiteral("2024-02-28"), 3, QStringLiteral("2024-03-01")), -1);
  EXPECT_EQ(Roadmap::index(QStringLiteral("bad"), 5, QStringLiteral("2024-03-01")), -5);
  EXPECT_EQ(Roadmap::index(QStringLiteral("2024-02-28"), min64, QStringLiteral("2024-03-01")),
            max64);
  EXPECT_EQ(Roadmap::index(QStringLiteral("2024-03-01"), max64, QStringLiteral("2024-02-28")),
            min64);

  EXPECT_EQ(Roadmap::addDays(QStringLiteral("2024-02-28"), 1), QStringLiteral("2024-02-29"));
  EXPECT_EQ(Roadmap::addDays(QStringLiteral("2024-02-28"), 2), QStringLiteral("2024-03-01"));
  EXPECT_EQ(Roadmap::addDays(QStringLiteral("2024-03-01"), -2), QStringLiteral("2024-02-28"));
  // A key that cannot be read, or a sum outside the range of dates, returns the key unchanged, so
  // the caller gets no separate sign of failure.
  EXPECT_EQ(Roadmap::addDays(QStringLiteral("2024-3-1"), 1), QStringLiteral("2024-3-1"));
  EXPECT_EQ(Roadmap::addDays(QStringLiteral("2024-03-01"), max64), QStringLiteral("2024-03-01"));
}

QString repeated(const QString &piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

// Only the first problem is reported. The number of stages is checked first, then the stages one
// after another, and the total length last. That order is why seven bad stages report only their
// count, and why 90 + 90 + 91 days report stage 3 and not the 180-day limit.
TEST(Roadmap, ProblemsComeInTheirOrder) {
  const QList<RoadmapStage> good = Roadmap::defaultStages(QStringLiteral("google"));
  // Both helpers change one stage in a copy of a valid roadmap, which leaves the changed stage as
  // the only source of a problem.
  const auto withName = [&](const QString &name) {
    QList<RoadmapStage> stages = good;
    stages[1].name = name;
    return stages;
  };
  const auto withFirst = [&](RoadmapStage first) {
    QList<RoadmapStage> stages = good;
    stages[0] = std::move(first);
    return stages;
  };
  // A thumb with a skin tone is two code points, and a family is three people held together by
  // zero-width joiners. Each is one character to a reader but 4 and 8 UTF-16 units, so sixty of
  // them pass only if the limit counts visible characters and not QString::size().
  const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD");
  const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  struct Case {
    const char *label;
    QList<RoadmapStage> stages;
    std::optional<QString> problem;
  };
  // Stage numbers in the messages start at 1. Spaces and tabs around a name are not counted, but a
  // line break is, so a lone "\n" is a valid name of one character. Bounds are tested on both
  // sides: 0 and 91 days, 60 and 61 characters, 180 and 181 days in total.
  const Case cases[] = {
      {"no stages", {}, QStringLiteral("A roadmap needs at least one stage")},
      {"seven stages, all bad", QList<RoadmapStage>(7, stage("nope", 0)),
       QStringLiteral("A roadmap has at most 6 stages")},
      {"an unknown kind", withFirst(stage("ramp", 5)),
       QStringLiteral("Stage 1: kind must be warmup, slow_ramp or full")},
      {"a kind in capitals", withFirst(stage("Warmup", 5)),
       QStringLiteral("Stage 1: kind must be warmup, slow_ramp or full")},
      {"two full stages",
       {stage("full", 5), stage("full", 5)},
       QStringLiteral("Stage 2: each kind appears once")},
      {"a fourth stage", good + QList<RoadmapStage>{stage("ramp", 1)},
       QStringLiteral("Stage 4: kind must be warmup, slow_ramp or full")},
      {"a fourth stage repeating a kind", good + QList<RoadmapStage>{stage("full", 1)},
       QStringLiteral("Stage 4: each kind appears once")},
      {"a name of spaces and tabs", withName(QStringLiteral(" \t  ")),
       QStringLiteral("Stage 2: name is 1 to 60 characters")},
      {"an empty name", withName(QString()), QStringLiteral("Stage 2: name is 1 to 60 characters")},
      {"61 letters", withName(repeated(QStringLiteral("a"), 61)),
       QStringLiteral("Stage 2: name is 1 to 60 characters")},
      {"60 letters inside spaces",
       withName(QStringLiteral("  ") + repeated(QStringLiteral("a"), 60) + u'\t'), std::nullopt},
      {"a line break is a character", withName(QStringLiteral("\n")), std::nullopt},
      {"60 thumbs with skin tones", withName(repeated(thumb, 60)), std::nullopt},
      {"61 thumbs with skin tones", withName(repeated(thumb, 61)),
       QStringLiteral("Stage 2: name is 1 to 60 characters")},
      {"60 families", withName(repeated(family, 60)), std::nullopt},
      {"0 days", withFirst(stage("warmup", 0)),
       QStringLiteral("Stage 1: days is a whole number from 1 to 90")},
      {"91 days", withFirst(stage("warmup", 91)),
       QStringLiteral("Stage 1: days is a whole number from 1 to 90")},
      {"a volume below 0", withFirst(stage("warmup", 5, 0, 0, -1, 0)),
       QStringLiteral("Stage 1: warmup/campaign from and to are whole numbers up to 2000")},
      {"a volume above 2000", withFirst(stage("warmup", 5, 0, 2001)),
       QStringLiteral("Stage 1: warmup/campaign from and to are whole numbers up to 2000")},
      {"the volume bounds", withFirst(stage("warmup", 5, 0, 2000, 2000, 0)), std::nullopt},
      {"the extremes of a volume", withFirst(stage("warmup", 5, min64, max64)),
       QStringLiteral("Stage 1: warmup/campaign from and to are whole numbers up to 2000")},
      {"180 days", {stage("warmup", 60), stage("slow_ramp", 60), stage("full", 60)}, std::nullopt},
      {"181 days",
       {stage("warmup", 61), stage("slow_ramp", 60), stage("full", 60)},
       QStringLiteral("A roadmap is at most 180 days long")},
      {"a stage problem before the length",
       {stage("warmup", 90), stage("slow_ramp", 90), stage("full", 91)},
       QStringLiteral("Stage 3: days is a whole number from 1 to 90")},
      {"the first bad stage wins",
       {stage("warmup", 0), stage("nope", 5)},
       QStringLiteral("Stage 1: days is a whole number from 1 to 90")},
      {"the default roadmap", good, std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Roadmap::problem(c.stages), c.problem) << c.label;
}

TEST(Roadmap, DefaultsOfEachProvider) {
  struct Case {
    const char *provider;
    const char *name;
    qint64 length;
    Roadmap::Volumes full;
  };
  // Provider keys are matched exactly. "Microsoft" with a capital and the empty string both get
  // the google defaults, so an unknown provider still receives a usable roadmap.
  const Case cases[] = {
      {"microsoft", "Microsoft 365 \u00B7 28 days", 28, {18, 30}},
      {"smtp_imap", "Custom SMTP \u00B7 21 days", 21, {24, 50}},
      {"google", "Google Workspace \u00B7 28 days", 28, {20, 40}},
      {"Microsoft", "Google Workspace \u00B7 28 days", 28, {20, 40}},
      {"", "Google Workspace \u00B7 28 days", 28, {20, 40}},
  };
  for (const Case &c : cases) {
    const QString provider = QString::fromLatin1(c.provider);
    const QList<RoadmapStage> stages = Roadmap::defaultStages(provider);
    EXPECT_EQ(Roadmap::defaultName(provider), QString::fromUtf8(c.name)) << c.provider;
    EXPECT_EQ(Roadmap::length(stages), c.length) << c.provider;
    EXPECT_EQ(Roadmap::finalValues(stages), c.full) << c.provider;
    EXPECT_EQ(Roadmap::problem(stages), std::nullopt) << c.provider;
    // The loop below reads three positions, so the size has to be certain first.
    ASSERT_EQ(stages.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
      // Default stages follow the order of kinds() and take their names from stageNames(), so a
      // change to either list must be carried into the defaults as well.
      EXPECT_EQ(stages.at(i).key, RoadmapStage::kinds().at(i));
      EXPECT_EQ(stages.at(i).name, Roadmap::stageNames().value(stages.at(i).key));
    }
  }
  EXPECT_EQ(RoadmapStage::kinds(), (QList<QString>{"warmup", "slow_ramp", "full"}));
  EXPECT_EQ(Roadmap::stageNames().value(QStringLiteral("slow_ramp")), QStringLiteral("Slow ramp"));
}

} // namespace roadmaptest
} // namespace vto
