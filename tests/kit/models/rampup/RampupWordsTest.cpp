/*
 * Checks the phases and English sentences that RampupWords derives from ramp-up data. The fixture
 * fixes the formatting environment around each test, and two helpers build a plain plan and item
 * which the phase table then varies. Most tests walk a table of inputs and expected results, and
 * texts are compared exactly, so a changed comma or separator fails.
 */
#include "models/rampup/RampupWords.h"
#include "api/Format.h"
#include "models/rampup/RampupItem.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace rampupwordstest {

using Phase = RampupWords::Phase;

// Numbers and dates read in one locale and zone on every machine.
class RampupWordsTest : public ::testing::Test {
protected:
  // The environment is set through Format, not held by the fixture, so it would carry over into
  // later tests without the reset in TearDown. Weekday names, date order and thousands separators
  // in the expected texts depend on it.
  void SetUp() override {
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

// The base plan runs from March 1 to March 28, both days included, which makes its 28 days. Its
// pausedBy is left unset, and the template name carries a length suffix that the hints are
// expected to drop.
RoadmapPlan plan(const char *state, std::optional<QString> stageKey = std::nullopt) {
  RoadmapPlan p;
  p.id = QStringLiteral("p1");
  p.state = QString::fromLatin1(state);
  p.templateName = QStringLiteral("Google Workspace \u00B7 28 days");
  p.startedOn = QStringLiteral("2024-03-01");
  p.endsOn = QStringLiteral("2024-03-28");
  p.length = 28;
  // Counted from zero: index 0 reads as "Day 1 of 28".
  p.dayIndex = 0;
  // Without a key the plan has no stage at all, which is a case of its own in the phase table.
  if (stageKey)
    p.stage = RoadmapPlan::StageNow{*stageKey, QStringLiteral("Stage"), 1, 7};
  return p;
}

// The default role is one that lets the plan decide the phase; the pool rows override it.
RampupItem item(const char *status, std::optional<RoadmapPlan> roadmap,
                const char *role = "sender") {
  RampupItem i;
  i.mailboxId = QStringLiteral("m1");
  i.status = QString::fromLatin1(status);
  i.role = QString::fromLatin1(role);
  i.plan = std::move(roadmap);
  return i;
}

TEST_F(RampupWordsTest, PhaseAndHintOfAnItem) {
  RoadmapPlan autoPaused = plan("paused");
  autoPaused.pausedBy = QStringLiteral("auto");
  // The word is matched with its case, so "Auto" does not count as the service and the hint falls
  // back to "Paused by you." The reason set below does not appear in that hint either.
  RoadmapPlan autoInCapitals = plan("paused");
  autoInCapitals.pausedBy = QStringLiteral("Auto");
  autoInCapitals.pauseReason = QStringLiteral("Low placement");
  RoadmapPlan badStart = plan("scheduled");
  // Text that is no date must come through unchanged, giving "Starts on soon."
  badStart.startedOn = QStringLiteral("soon");
  RoadmapPlan lastDay = plan("running", QStringLiteral("full"));
  // Adding one to this index would overflow a signed 64-bit number. The expected day stays at
  // 9223372036854775807, and the length of -1 is printed as it is.
  lastDay.dayIndex = std::numeric_limits<qint64>::max();
  lastDay.length = -1;
  lastDay.templateName = QStringLiteral("Mine");
  struct Case {
    const char *label;
    RampupItem item;
    Phase phase;
    const char *hint;
  };
  // The rows fix which fact wins. A missing plan comes before the mailbox status, and a paused
  // mailbox outranks a running plan. Phase and hint may differ: a pool account on a live plan is
  // pending, yet its hint still says the schedule finished. An unknown state such as "Paused" is
  // treated as running, and a running plan is in ramp-up unless its stage key is exactly "warmup".
  const Case cases[] = {
      {"no plan", item("active", std::nullopt), Phase::pending, "Not in a ramp-up campaign yet."},
      {"no plan and not active", item("failed", std::nullopt), Phase::pending,
       "Not in a ramp-up campaign yet."},
      {"a pool account on a live plan", item("active", plan("live"), "pool"), Phase::pending,
       "Finished its schedule on Thu, Mar 28, 2024: full volume."},
      {"a pool role in capitals", item("active", plan("live"), "Pool"), Phase::live,
       "Finished its schedule on Thu, Mar 28, 2024: full volume."},
      {"paused mailbox on a running plan", item("paused", plan("running", QStringLiteral("full"))),
       Phase::pending, "Waiting for a working connection."},
      {"paused by the service", item("active", autoPaused), Phase::pending,
       "Paused automatically: under 80% reached the inbox over 7 days."},
      {"paused by a word in capitals", item("active", autoInCapitals), Phase::pending,
       "Paused by you."},
      {"paused by nobody named", item("active", plan("paused")), Phase::pending, "Paused by you."},
      {"scheduled", item("active", plan("scheduled")), Phase::pending,
       "Starts on Fri, Mar 1, 2024."},
      {"scheduled on no date", item("active", badStart), Phase::pending, "Starts on soon."},
      {"live", item("active", plan("live")), Phase::live,
       "Finished its schedule on Thu, Mar 28, 2024: full volume."},
      {"a state in capitals runs", item("active", plan("Paused", QStringLiteral("warmup"))),
       Phase::warmup, "Day 1 of 28 in Google Workspace."},
      {"running in warm-up", item("active", plan("running", QStringLiteral("warmup"))),
       Phase::warmup, "Day 1 of 28 in Google Workspace."},
      {"running in the slow ramp", item("active", plan("running", QStringLiteral("slow_ramp"))),
       Phase::rampup, "Day 1 of 28 in Google Workspace."},
      {"running without a stage", item("active", plan("running")), Phase::rampup,
       "Day 1 of 28 in Google Workspace."},
      {"the last possible day", item("active", lastDay), Phase::rampup,
       "Day 9223372036854775807 of -1 in Mine."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RampupWords::phase(c.item), c.phase) << c.label;
    // The hint is checked on the same item as the phase, so both readings of a case stay in step;
    // the label tells which row failed.
    EXPECT_EQ(RampupWords::phaseHint(c.item), QString::fromUtf8(c.hint)) << c.label;
  }
}

TEST_F(RampupWordsTest, PhasesAndTheirWords) {
  struct Case {
    Phase phase;
    const char *id;
    const char *label;
    BadgeTone tone;
  };
  // The order counts: it is collected below and must equal that of allCases.
  const Case cases[] = {
      {Phase::pending, "pending", "Pending", BadgeTone::neutral},
      {Phase::warmup, "warmup", "Warm-up", BadgeTone::info},
      {Phase::rampup, "rampup", "Ramp-up", BadgeTone::warning},
      {Phase::live, "live", "Live-ready", BadgeTone::success},
  };
  QList<Phase> order;
  for (const Case &c : cases) {
    EXPECT_EQ(c.phase.id(), QLatin1String(c.id));
    EXPECT_EQ(c.phase.label(), QLatin1String(c.label));
    EXPECT_EQ(c.phase.tone(), c.tone);
    // Takes the id back to its phase, so the two directions cannot drift apart.
    EXPECT_EQ(Phase::fromRawValue(QString::fromLatin1(c.id)), c.phase);
    order.append(c.phase);
  }
  EXPECT_EQ(Phase::allCases(), order);
  // Parsing accepts the exact id only: neither a capital letter nor the hyphen from the label is
  // tolerated.
  EXPECT_EQ(Phase::fromRawValue(u"Live"), std::nullopt);
  EXPECT_EQ(Phase::fromRawValue(u"ramp-up"), std::nullopt);
  // A phase hashes like its id text, with the default seed on both sides.
  EXPECT_EQ(qHash(Phase(Phase::live)), qHash(QStringLiteral("live")));
}

TEST_F(RampupWordsTest, CampaignNameDropsOnlyATrailingLength) {
  struct Case {
    const char *name;
    const char *stripped;
  };
  // A suffix goes only if it is a middle dot, a number and lower-case "day" or "days" at the very
  // end. Spaces around the dot are optional and may be no-break spaces. One suffix is removed per
  // call, so "A · 1 day · 2 days" keeps "· 1 day". The newline row matters because a regular
  // expression's $ also matches just before a final newline. A name that is nothing but a suffix
  // becomes empty.
  const Case cases[] = {
      {"Microsoft 365 \u00B7 28 days", "Microsoft 365"},
      {"Google\u00B71day", "Google"},
      {"Custom \u00B7 30 Days", "Custom \u00B7 30 Days"},
      {"Plan \u00B7 28 days old", "Plan \u00B7 28 days old"},
      {"Plan \u00B7 28 days\n", "Plan \u00B7 28 days\n"},
      {"Plan \u00B7 days", "Plan \u00B7 days"},
      {"Plan - 28 days", "Plan - 28 days"},
      {"A \u00B7 1 day \u00B7 2 days", "A \u00B7 1 day"},
      {"Ramp\u00A0\u00B7\u00A014 days", "Ramp"},
      {"\u00B7 5 days", ""},
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RampupWords::campaignName(QString::fromUtf8(c.name)), QString::fromUtf8(c.stripped))
        << c.name;
}

TEST_F(RampupWordsTest, ProviderNames) {
  struct Case {
    std::optional<QString> provider;
    const char *name;
  };
  // Ids are matched with their case. An unknown id, a null string and a missing value share the
  // same fallback.
  const Case cases[] = {
      {QStringLiteral("google"), "Google Workspace"},
      {QStringLiteral("microsoft"), "Microsoft 365"},
      {QStringLiteral("smtp_imap"), "Custom SMTP"},
      {QStringLiteral("Google"), "Any provider"},
      {QString(), "Any provider"},
      {std::nullopt, "Any provider"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RampupWords::providerName(c.provider), QLatin1String(c.name))
        << c.provider.value_or(QStringLiteral("none")).toStdString();
}

TEST_F(RampupWordsTest, SettingsSummaryAndHealthSentence) {
  // The second, third and fourth values are the daily limit, the daily increase and the reply
  // rate, as the assignments below confirm.
  WarmupSettings settings{true, 1200, 5, 30, QString(), 80, 10, 100, true, false, true};
  EXPECT_EQ(RampupWords::settingsSummary(settings),
            QStringLiteral("Up to 1,200 warm-up emails a day, adding 5 a day until then. 30% of "
                           "them get a reply."));
  // Neither value is capped: a reply rate of 1500 is printed as 1500%. The increase appears
  // without a thousands separator, although the limit of 1,200 has one.
  settings.increasePerDay = 12345;
  settings.replyRate = 1500;
  EXPECT_EQ(RampupWords::settingsSummary(settings),
            QStringLiteral("Up to 1,200 warm-up emails a day, adding 12345 a day until then. "
                           "1500% of them get a reply."));
  // With no increase the whole "adding" clause disappears, instead of reading as zero.
  settings.increasePerDay = std::nullopt;
  settings.replyRate = 30;
  EXPECT_EQ(RampupWords::settingsSummary(settings),
            QStringLiteral("Up to 1,200 warm-up emails a day. 30% of them get a reply."));
  // Being switched off is decided before any number is used, so the limit of -1 never reaches the
  // text.
  settings.enabled = false;
  settings.dailyLimit = -1;
  EXPECT_EQ(RampupWords::settingsSummary(settings),
            QStringLiteral("Warm-up is off: this account sends no warm-up emails."));

  // The parts add up to the checked total: 45 in the inbox, 3 in spam and 2 missing make 50. The 9
  // belongs to none of them and must not appear.
  EXPECT_EQ(RampupWords::healthHint(MailboxHealth{std::nullopt, true, 50, 45, 3, 9, 2}),
            QStringLiteral("45 of 50 checked warm-up emails reached the inbox over 30 days (3 in "
                           "spam, 2 missing)"));
  // Changing the first two values leaves the wording alone, and all four counts are grouped:
  // 10,500 + 1,200 + 300 = 12,000.
  EXPECT_EQ(RampupWords::healthHint(MailboxHealth{99, false, 12000, 10500, 1200, 0, 300}),
            QStringLiteral("10,500 of 12,000 checked warm-up emails reached the inbox over 30 "
                           "days (1,200 in spam, 300 missing)"));
}

TEST_F(RampupWordsTest, TemplateLine) {
  RoadmapTemplate one;
  one.length = 1;
  // The line quotes the upper end of each range: 20 from 10 to 20 for warm-up, and 5 from 0 to 5
  // for campaign. A count of one takes the singular for both account and day.
  one.stages = {RoadmapStage{QStringLiteral("full"), QStringLiteral("Full"), 1,
                             RoadmapStage::Range{10, 20}, RoadmapStage::Range{0, 5}}};
  EXPECT_EQ(RampupWords::templateMeta(one, 1),
            QString::fromUtf8("1 account \u00B7 1 day \u00B7 warm-up to 20 a day \u00B7 campaign "
                              "to 5 a day"));

  // Having no stages must give zero for both amounts rather than reading a stage that is not
  // there. Zero takes the plural.
  RoadmapTemplate empty;
  empty.length = 0;
  EXPECT_EQ(RampupWords::templateMeta(empty, 0),
            QString::fromUtf8("0 accounts \u00B7 0 days \u00B7 warm-up to 0 a day \u00B7 campaign "
                              "to 0 a day"));

  RoadmapTemplate large;
  // The stages add up to two days, so the 1,500 in the text shows that the length field is used,
  // not their sum.
  large.length = 1500;
  // The amounts come from the second stage, 2000 and 1999, not from the first with its 20 and 5.
  // They are printed without separators, while accounts and days are grouped.
  large.stages = {one.stages.at(0),
                  RoadmapStage{QStringLiteral("x"), QStringLiteral("X"), 1,
                               RoadmapStage::Range{0, 2000}, RoadmapStage::Range{0, 1999}}};
  EXPECT_EQ(RampupWords::templateMeta(large, 2500),
            QString::fromUtf8("2,500 accounts \u00B7 1,500 days \u00B7 warm-up to 2000 a day "
                              "\u00B7 campaign to 1999 a day"));
}

} // namespace rampupwordstest
} // namespace vto
