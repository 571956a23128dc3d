/*
 * Pins the exact wording, grouping and rounding that LeadWords gives lead data: option tables,
 * badge words, revenue and team sizes, tags, list messages, unlock texts and hosts. Each test
 * mostly runs rows of input and expected text through one or more LeadWords functions that take a
 * value and return a text, a tone or nothing. Grouping and date order come from the process-wide
 * Format environment, so the fixture sets US English and UTC before a test and resets them
 * afterwards. Tests that need another locale or zone replace that environment between
 * expectations, so the order of those lines matters.
 */
#include "models/leads/LeadWords.h"
#include "api/Format.h"
#include "models/leads/LeadList.h"
#include "models/leads/UnlockUsage.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vto {
namespace leadwordstest {

QString s(const char *utf8) {
  return QString::fromUtf8(utf8);
}

// Lets a row tell a text that is present but empty, o(""), from one that is absent, std::nullopt.
std::optional<QString> o(const char *utf8) {
  return s(utf8);
}

class LeadWordsTest : public ::testing::Test {
protected:
  // The environment outlives a test, so a locale left behind by one test would change the
  // separators the next one sees. TearDown also undoes whatever a test set midway.
  void SetUp() override { use("en_US"); }
  void TearDown() override { Format::resetEnvironment(); }
  // Replaces the whole environment, not just the locale: the zone goes back to UTC on each call.
  static void use(const char *locale) {
    Format::setEnvironment({QLocale(QString::fromLatin1(locale)), QTimeZone::utc(), {}});
  }
};

TEST_F(LeadWordsTest, TablesInDisplayOrder) {
  struct Size {
    const LeadWords::Table &table;
    qsizetype rows;
  };
  const Size sizes[] = {
      {LeadWords::databases(), 3}, {LeadWords::esp(), 5},          {LeadWords::verification(), 5},
      {LeadWords::source(), 4},    {LeadWords::band(), 8},         {LeadWords::revenue(), 6},
      {LeadWords::funding(), 17},  {LeadWords::seniority(), 8},    {LeadWords::department(), 11},
      {LeadWords::campaign(), 2},  {LeadWords::keywordScope(), 4},
  };
  // A row count catches an option added or dropped. The positions checked after it pin the order
  // at a few points.
  for (const Size &size : sizes)
    EXPECT_EQ(size.table.size(), size.rows);
  EXPECT_EQ(LeadWords::techOptions().size(), 19);
  EXPECT_EQ(LeadWords::techOptions().at(2), s("WordPress.org"));
  EXPECT_EQ(LeadWords::techOptions().last(), s("React"));
  EXPECT_EQ(LeadWords::revenue().at(1).label, s("$1M\u2013$10M"));
  // An option pairs the stored value with the label shown, and both halves must match here.
  EXPECT_EQ(LeadWords::funding().at(6),
            (LeadWords::Option{s("initial_public_offering"), s("IPO")}));
  EXPECT_EQ(LeadWords::keywordScope().last().label, s("Keywords & industry"));
  // Equal addresses prove that both calls hand out the same table object instead of building a new
  // one.
  EXPECT_EQ(&LeadWords::esp(), &LeadWords::esp());

  EXPECT_EQ(LeadWords::label(LeadWords::band(), s("5")), s("501-1,000"));
  // A value without a label of its own is shown as it is, so aol stays aol.
  EXPECT_EQ(LeadWords::label(LeadWords::esp(), s("aol")), s("aol"));
  EXPECT_EQ(LeadWords::label(LeadWords::esp(), s("Google")), s("Google"));
  EXPECT_EQ(LeadWords::label(LeadWords::department(), s("hr")), s("HR / People"));
}

TEST_F(LeadWordsTest, VerificationAndCampaignWords) {
  struct Case {
    const char *status;
    const char *hint;
    BadgeTone tone;
  };
  // Statuses match by exact case: "OK" and the empty text get the hint of an unverified address.
  // "unknown" shares the neutral tone with "unverified" but not the hint, because a check did run.
  const Case cases[] = {
      {"ok", "Safe to send", BadgeTone::success},
      {"invalid", "Will bounce, skip it", BadgeTone::danger},
      {"catch_all", "Domain accepts all mail, may bounce", BadgeTone::warning},
      {"unknown", "Checked, no clear answer", BadgeTone::neutral},
      {"unverified", "Not checked yet", BadgeTone::neutral},
      {"", "Not checked yet", BadgeTone::neutral},
      {"OK", "Not checked yet", BadgeTone::neutral},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LeadWords::verificationHint(s(c.status)), s(c.hint)) << c.status;
    EXPECT_EQ(LeadWords::verificationTone(s(c.status)), c.tone) << c.status;
  }

  // Seven lower-case states have a tone of their own. Another word, another case or an empty
  // status falls back to neutral.
  const std::pair<const char *, BadgeTone> tones[] = {
      {"active", BadgeTone::info},          {"completed", BadgeTone::success},
      {"replied", BadgeTone::success},      {"bounced", BadgeTone::danger},
      {"unsubscribed", BadgeTone::warning}, {"stopped", BadgeTone::warning},
      {"paused", BadgeTone::warning},       {"Active", BadgeTone::neutral},
      {"queued", BadgeTone::neutral},       {"", BadgeTone::neutral},
  };
  for (const auto &[status, tone] : tones)
    EXPECT_EQ(LeadWords::campaignTone(s(status)), tone) << status;
}

TEST_F(LeadWordsTest, TitleCaseKeepsSpacesAndTails) {
  const std::pair<const char *, const char *> cases[] = {
      {"  sales  ops", "  Sales  Ops"},
      {"vp of eMEA", "Vp Of EMEA"},
      {"", ""},
      {" ", " "},
      {"\u00E9cole stra\u00DFe", "\u00C9cole Stra\u00DFe"},
      {"\u00DFeta", "SSeta"},
      {"a\tb c", "A\tb C"},
      {"Acme Analytics", "Acme Analytics"},
      {"3d printing ", "3d Printing "},
      {"\U00010428ee \U00010428", "\U00010400ee \U00010400"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(LeadWords::titleCase(s(text)), s(expected)) << text;
}

TEST_F(LeadWordsTest, RevenueTexts) {
  struct Case {
    std::optional<QString> text;
    std::optional<double> amount;
    std::optional<QString> shortText;
    std::optional<QString> full;
    std::optional<QString> band;
  };
  // One nullopt converts to both the text and the number columns, so a rejected input reads the
  // same across its row.
  const auto none = std::nullopt;
  // Dollar signs and commas are dropped before parsing, and only a finite amount above zero
  // counts. The unit is picked before rounding: 999,999 / 1000 = 999.999 rounds to "$1000K", not
  // "$1M". The band uses the unrounded amount, so 49,999,999 shows "$50M" but stays below the
  // Mid-market edge of 50,000,000. For 12.5 the short form gives $12 and the full form $13.
  const Case cases[] = {
      {o("$2,500,000"), 2.5e6, o("$2.5M"), o("$2,500,000"), o("Growing business")},
      {o("1e9"), 1e9, o("$1B"), o("$1,000,000,000"), o("Enterprise")},
      {o("1000000"), 1e6, o("$1M"), o("$1,000,000"), o("Growing business")},
      {o("950"), 950, o("$950"), o("$950"), o("Small business")},
      {o("12.5"), 12.5, o("$12"), o("$13"), o("Small business")},
      {o("1,234,567.5"), 1234567.5, o("$1.2M"), o("$1,234,568"), o("Growing business")},
      {o("999,999"), 999999, o("$1000K"), o("$999,999"), o("Small business")},
      {o("49,999,999"), 49999999, o("$50M"), o("$49,999,999"), o("Established business")},
      {o("50000000"), 5e7, o("$50M"), o("$50,000,000"), o("Mid-market")},
      {o("12500"), 12500, o("$12.5K"), o("$12,500"), o("Small business")},
      {o("2.5E6"), 2.5e6, o("$2.5M"), o("$2,500,000"), o("Growing business")},
      {o("+7"), 7, o("$7"), o("$7"), o("Small business")},
      {o("0.4"), 0.4, o("$0"), o("$0"), o("Small business")},
      {o("0"), none, none, none, none},
      {o("-5"), none, none, none, none},
      {o("abc"), none, none, none, none},
      {o(""), none, none, none, none},
      {o("$"), none, none, none, none},
      {o("\t5"), none, none, none, none},
      {o("5 million"), none, none, none, none},
      {o("inf"), none, none, none, none},
      {o("nan"), none, none, none, none},
      {o("1e999"), none, none, none, none},
      {o("0x10"), none, none, none, none},
      {o("+-5"), none, none, none, none},
      {o("\uFF15"), none, none, none, none},
      {none, none, none, none, none},
  };
  // The four functions must agree on what is unreadable: a text without an amount yields no short
  // form, full form or band either.
  for (const Case &c : cases) {
    const std::string label = c.text.value_or(s("(absent)")).toStdString();
    EXPECT_EQ(LeadWords::revenueAmount(c.text), c.amount) << label;
    EXPECT_EQ(LeadWords::revenueShort(c.text), c.shortText) << label;
    EXPECT_EQ(LeadWords::revenueFull(c.text), c.full) << label;
    EXPECT_EQ(LeadWords::revenueBand(c.text), c.band) << label;
  }
}

TEST_F(LeadWordsTest, RevenueBeyondSixtyFourBitsIsWrittenFromTheDouble) {
  // 2^63 and up cannot become an integer; the digits come from the double, grouped like
  // every other count.
  EXPECT_EQ(LeadWords::revenueFull(o("9223372036854775807")), o("$9,223,372,036,854,775,808"));
  // 9e18 is still below 2^63, about 9.22e18, while 1e20 is above it. Both sides of that limit must
  // look alike.
  EXPECT_EQ(LeadWords::revenueFull(o("9e18")), o("$9,000,000,000,000,000,000"));
  EXPECT_EQ(LeadWords::revenueFull(o("1e20")), o("$100,000,000,000,000,000,000"));
  // The double nearest to 1e300 is not exactly a one followed by zeros, so only the leading digits
  // and the length are pinned.
  const auto huge = LeadWords::revenueFull(o("1e300"));
  ASSERT_TRUE(huge.has_value());
  EXPECT_TRUE(huge->startsWith(s("$1,000,000,000,000,"))) << huge->toStdString();
  // The dollar sign, 301 digits and (301 - 1) / 3 = 100 commas.
  EXPECT_EQ(huge->size(), 1 + 301 + 100);
  // Billions are the largest unit: 1e300 / 1e9 = 1e291 has 292 digits, between the dollar sign and
  // the B, with no separators.
  EXPECT_EQ(LeadWords::revenueShort(o("1e300"))->size(), 1 + 292 + 1);
  EXPECT_EQ(LeadWords::revenueBand(o("1.7e308")), o("Enterprise"));

  // The separators follow the locale, on both sides of the 64-bit limit, while the dollar sign
  // stays in front.
  use("de_DE");
  EXPECT_EQ(LeadWords::revenueFull(o("1e20")), o("$100.000.000.000.000.000.000"));
  EXPECT_EQ(LeadWords::revenueFull(o("1234567")), o("$1.234.567"));
  // Indian grouping takes three digits at the end and then pairs, so 1234567 reads 12,34,567.
  use("en_IN");
  EXPECT_EQ(LeadWords::revenueFull(o("1e20")), o("$10,00,00,00,00,00,00,00,00,000"));
  EXPECT_EQ(LeadWords::revenueFull(o("1234567")), o("$12,34,567"));
}

TEST_F(LeadWordsTest, TeamBands) {
  // Upper edges belong to the lower band: 9, 50, 250 and 1000 are each the last count of theirs.
  // Zero, negative and absent counts have no band.
  const std::pair<std::optional<qint64>, std::optional<QString>> cases[] = {
      {9, o("Micro team")},   {1, o("Micro team")},     {10, o("Small team")},
      {50, o("Small team")},  {51, o("Mid-size team")}, {250, o("Mid-size team")},
      {251, o("Large team")}, {1000, o("Large team")},  {1001, o("Enterprise team")},
      {0, std::nullopt},      {-3, std::nullopt},       {std::nullopt, std::nullopt},
  };
  // -999 only labels the row without a count in a failure message; no row uses it as input.
  for (const auto &[count, band] : cases)
    EXPECT_EQ(LeadWords::teamBand(count), band) << count.value_or(-999);
}

TEST_F(LeadWordsTest, Tags) {
  // Commas, semicolons and bars all separate. Pieces are trimmed, empty ones dropped and repeats
  // removed, so the second "a" goes; the next line shows that repeats are compared by case.
  EXPECT_EQ(LeadWords::tags(o(" a ,b; a |c,, ")), (QList<QString>{s("a"), s("b"), s("c")}));
  EXPECT_EQ(LeadWords::tags(o("A,a")), (QList<QString>{s("A"), s("a")}));
  // Tabs are trimmed from the ends of a tag but a line break is not.
  EXPECT_EQ(LeadWords::tags(o("\tx\t|\ny")), (QList<QString>{s("x"), s("\ny")}));
  EXPECT_TRUE(LeadWords::tags(o(" , ;|")).isEmpty());
  EXPECT_TRUE(LeadWords::tags(std::nullopt).isEmpty());

  const QString forty(40, u'x');
  const QString fortyOne(41, u'x');
  // A text looks like tags when commas yield at least three non-empty pieces, each at most 40
  // characters after trimming. ",,saas,b2b" has three commas but only two such pieces. Semicolons
  // do not count here, although tags() splits at them.
  const std::pair<QString, bool> lists[] = {
      {s("saas, b2b"), false},
      {s("saas, b2b, crm"), true},
      {s("saas,,b2b,crm"), true},
      {s(",,saas,b2b"), false},
      {s("a, ") + forty + s(" ,c"), true},
      {s("a,b,") + fortyOne, false},
      // Forty characters a reader sees, though more code units.
      {s("a,b,") + QString(40, QChar(0x00E9)).normalized(QString::NormalizationForm_D), true},
      {s("a; b; c"), false},
  };
  for (const auto &[text, tags] : lists)
    EXPECT_EQ(LeadWords::looksLikeTags(text), tags) << text.toStdString();
}

TEST_F(LeadWordsTest, AddedMessages) {
  struct Case {
    ListAddResult result;
    const char *message;
  };
  // The numbers are leads added, already in the list, duplicates and still on the way. With
  // nothing added, a single reason gets its own sentence and mixed reasons share "Nothing new for
  // X". Only counts above zero are spelled out, so -1 leaves that opening alone.
  const Case cases[] = {
      {{12, 3, 1, 0, {}}, "12 leads added to X \u00B7 3 already in it \u00B7 1 duplicate skipped"},
      {{1, 0, 0, 0, {}}, "1 lead added to X"},
      {{0, 0, 0, 200, {}}, "0 leads added to X \u00B7 200 more on the way"},
      {{1500, 0, 2, 0, {}}, "1,500 leads added to X \u00B7 2 duplicates skipped"},
      {{0, 1, 0, 0, {}}, "That lead is already in X"},
      {{0, 3, 0, 0, {}}, "All 3 leads are already in X"},
      {{0, 0, 1, 0, {}}, "Nothing added: 1 lead skipped as duplicates"},
      {{0, 0, 4, 0, {}}, "Nothing added: 4 leads skipped as duplicates"},
      {{0, 0, 0, 0, {}}, "No leads to add to X"},
      {{0, 2, 1, 0, {}}, "Nothing new for X \u00B7 2 already in it \u00B7 1 duplicate skipped"},
      {{0, -1, 0, 0, {}}, "Nothing new for X"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LeadWords::addedMessage(s("X"), c.result), s(c.message)) << c.message;
}

TEST_F(LeadWordsTest, UnlockTipAndNote) {
  struct Case {
    const char *locale;
    const char *resetsAt;
    const char *tip;
  };
  // The day is read from the date as written: 23:59:59-05:00 on December 31 is already January 1
  // in UTC, yet the tip says Dec 31. A text without a real, zero-padded date at its start drops
  // the second sentence instead of failing.
  const Case cases[] = {
      {"en_GB", "2026-07-01T00:00:00Z", "12 of 1,000 used this month. More on 1 Jul."},
      {"en_US", "2026-07-01T00:00:00Z", "12 of 1,000 used this month. More on Jul 1."},
      {"en_GB", "2026-07-01", "12 of 1,000 used this month. More on 1 Jul."},
      {"en_US", "2026-12-31T23:59:59-05:00", "12 of 1,000 used this month. More on Dec 31."},
      {"en_GB", "", "12 of 1,000 used this month."},
      {"en_GB", "soon", "12 of 1,000 used this month."},
      {"en_GB", "2026-13-01", "12 of 1,000 used this month."},
      {"en_GB", "2026-02-30", "12 of 1,000 used this month."},
      {"en_GB", "2026-7-1T00", "12 of 1,000 used this month."},
      {"en_GB", "+2026-07-01", "12 of 1,000 used this month."},
  };
  for (const Case &c : cases) {
    use(c.locale);
    const UnlockUsage usage{true, 12, 1000, 988, s(c.resetsAt), std::nullopt};
    EXPECT_EQ(LeadWords::unlockTip(usage), s(c.tip)) << c.locale << " " << c.resetsAt;
  }
  // The reset day is a UTC day, the same in every time zone.
  Format::setEnvironment(
      {QLocale(QStringLiteral("en_GB")), QTimeZone(QByteArrayLiteral("Pacific/Kiritimati")), {}});
  EXPECT_EQ(LeadWords::unlockTip({true, 0, 5, 5, s("2026-07-01T00:00:00Z"), std::nullopt}),
            s("0 of 5 used this month. More on 1 Jul."));
  Format::setEnvironment(
      {QLocale(QStringLiteral("en_GB")), QTimeZone(QByteArrayLiteral("Pacific/Pago_Pago")), {}});
  // Midnight UTC on July 1 is 13:00 on June 30 in this zone, so converting to local time would
  // show the wrong day.
  EXPECT_EQ(LeadWords::unlockTip({true, 0, 5, 5, s("2026-07-01T00:00:00Z"), std::nullopt}),
            s("0 of 5 used this month. More on 1 Jul."));

  use("en_US");
  // The number left is taken from the fourth value, not worked out from the use and the limit,
  // which are both 0 here.
  EXPECT_EQ(LeadWords::unlockNote({true, 0, 0, 2500, s(""), std::nullopt}),
            s("Each lead you don\u2019t have yet uses one unlock. 2,500 left this month."));
}

TEST_F(LeadWordsTest, Hosts) {
  const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
      {o("  HTTPS://WWW.Acme.Test/about?x=1#top  "), o("acme.test")},
      {o("acme.test"), o("acme.test")},
      {o("www.acme.test:8080/x"), o("acme.test:8080")},
      {o("https://user@acme.test"), o("user@acme.test")},
      {o("ftp://files.acme.test"), o("files.acme.test")},
      {o("acme.test?ref=1"), o("acme.test")},
      {o("acme .test"), o("acme")},
      {o("a://b://c"), o("b:")},
      {o("www."), std::nullopt},
      {o("https://"), std::nullopt},
      {o("https:///path"), std::nullopt},
      {o(" \t "), std::nullopt},
      {o(""), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto &[address, host] : cases)
    EXPECT_EQ(LeadWords::host(address), host) << address.value_or(s("(absent)")).toStdString();
}

} // namespace leadwordstest
} // namespace vto
