/*
 * Pins the words a lead card derives from one record: fact tiles, the keyword block, technologies,
 * campaign lines, list names and provenance rows. Most tests take the fixture's row(), overwrite
 * the inputs under test, convert the Lead with LeadRecord::from and compare the result of a static
 * LeadCard function with a table row. Values that sit on the record itself, such as lists, batchId
 * and extra, are set after that conversion. Number grouping depends on the locale, so tests that
 * also check German switch to it last.
 */
#include "LeadWordsFixture.h"

#include "api/Format.h"
#include "models/leads/LeadWords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vto::test {
namespace leadcardstorytest {

using Field = LeadCard::Field;
using Fact = LeadCard::Fact;
using About = LeadCard::About;

// What the summary and the history of a card derive from one record, as tables.
class LeadCardStoryTest : public LeadWordsFixture {
protected:
  // Builds an expected tile. Leaving out a trailing argument expects that part to be absent, which
  // is not the same as an empty text.
  static Fact fact(const QString &label, std::optional<QString> value,
                   std::optional<QString> unit = std::nullopt,
                   std::optional<QString> hint = std::nullopt,
                   std::optional<QString> tooltip = std::nullopt) {
    Fact out;
    out.label = label;
    out.value = std::move(value);
    out.unit = std::move(unit);
    out.hint = std::move(hint);
    out.tooltip = std::move(tooltip);
    return out;
  }
  // Only the step and the three dates vary between cases. The id, name and status are fixed
  // because they play no part in the line that campaignWhen returns.
  static LeadCampaignHistory enrolment(qint64 step, std::optional<QString> replied,
                                       std::optional<QString> sent, QString enrolled) {
    LeadCampaignHistory entry;
    entry.id = QStringLiteral("c");
    entry.name = QStringLiteral("Spring");
    entry.status = QStringLiteral("active");
    entry.currentStep = step;
    entry.repliedAt = std::move(replied);
    entry.lastSentAt = std::move(sent);
    entry.enrolledAt = std::move(enrolled);
    return entry;
  }
};

// Each band is tested on both sides of its edge: 50 is small and 51 mid-size, 250 mid-size and 251
// large, 1,000 large and 1,001 enterprise. One employee takes the singular unit, while zero takes
// the plural and no band. An unknown count keeps the labelled tile but gives it no value, unit or
// hint.
TEST_F(LeadCardStoryTest, TheTeamTileByHeadCount) {
  struct Row {
    std::optional<qint64> employees;
    Fact tile;
  };
  const std::vector<Row> rows{
      {1, fact("Employees", "1", "person", "Micro team")},
      {0, fact("Employees", "0", "people")},
      {50, fact("Employees", "50", "people", "Small team")},
      {51, fact("Employees", "51", "people", "Mid-size team")},
      {250, fact("Employees", "250", "people", "Mid-size team")},
      {251, fact("Employees", "251", "people", "Large team")},
      {1000, fact("Employees", "1,000", "people", "Large team")},
      {1001, fact("Employees", "1,001", "people", "Enterprise team")},
      {std::nullopt, fact("Employees", std::nullopt)},
  };
  for (const Row &r : rows) {
    Lead lead = row();
    lead.employees = r.employees;
    // The head count has to stay the first tile. The -1 only names the row without a count in a
    // failure message.
    EXPECT_EQ(LeadCard::facts(LeadRecord::from(lead)).first(), r.tile) << r.employees.value_or(-1);
  }
}

// The tile shortens large counts and the hint carries the full one: 12345 reads 12.3K, 12000 reads
// 12K without a decimal, and 9999 stays written out. An unknown count leaves both value and hint
// absent.
TEST_F(LeadCardStoryTest, AnInstagramLeadCountsFollowersUnderProfile) {
  struct Row {
    std::optional<qint64> followers;
    Fact tile;
  };
  const std::vector<Row> rows{
      {12345, fact("Followers", "12.3K", std::nullopt, "12,345 followers")},
      {12000, fact("Followers", "12K", std::nullopt, "12,000 followers")},
      {9999, fact("Followers", "9,999", std::nullopt, "9,999 followers")},
      {std::nullopt, fact("Followers", std::nullopt)},
  };
  for (const Row &r : rows) {
    Lead lead = row(QStringLiteral("instagram"));
    lead.followers = r.followers;
    // A head count is present on purpose: the followers tile must take its place even when there
    // is one to show.
    lead.employees = 5;
    const LeadRecord record = LeadRecord::from(lead);
    EXPECT_EQ(LeadCard::facts(record).first(), r.tile) << r.followers.value_or(-1);
    EXPECT_EQ(LeadCard::fieldsHeading(record), QStringLiteral("Profile"));
  }
  // Only the exact word is Instagram.
  for (const char *source : {"Instagram", "linkedin"}) {
    const LeadRecord record = LeadRecord::from(row(QString::fromLatin1(source)));
    EXPECT_EQ(LeadCard::facts(record).first().label, QStringLiteral("Employees"));
    EXPECT_EQ(LeadCard::fieldsHeading(record), QStringLiteral("Company"));
  }
  useLocale(QStringLiteral("de_DE"));
  Lead german = row(QStringLiteral("instagram"));
  german.followers = 12345;
  // Grouping follows the locale; the compact form keeps its full stop.
  EXPECT_EQ(LeadCard::facts(LeadRecord::from(german)).first(),
            fact("Followers", "12.3K", std::nullopt, "12.345 followers"));
}

// The short value and the yearly tooltip are formatted separately, so 999.6 reads $999 in one and
// $1,000 in the other. 999999 still counts in thousands and stays in the small band. Input may
// carry a dollar sign and commas. Zero, negative, unreadable and missing amounts all leave a tile
// with its label alone.
TEST_F(LeadCardStoryTest, TheRevenueTileWithItsBandAndFullAmount) {
  struct Row {
    std::optional<QString> revenue;
    Fact tile;
  };
  const std::vector<Row> rows{
      {"$1,500,000",
       fact("Annual revenue", "$1.5M", std::nullopt, "Growing business", "$1,500,000 per year")},
      {"2000000",
       fact("Annual revenue", "$2M", std::nullopt, "Growing business", "$2,000,000 per year")},
      {"999.6", fact("Annual revenue", "$999", std::nullopt, "Small business", "$1,000 per year")},
      {"999999",
       fact("Annual revenue", "$1000K", std::nullopt, "Small business", "$999,999 per year")},
      {"50000000",
       fact("Annual revenue", "$50M", std::nullopt, "Mid-market", "$50,000,000 per year")},
      {"0", fact("Annual revenue", std::nullopt)},
      {"-5", fact("Annual revenue", std::nullopt)},
      {"n/a", fact("Annual revenue", std::nullopt)},
      {std::nullopt, fact("Annual revenue", std::nullopt)},
  };
  for (const Row &r : rows) {
    Lead lead = row();
    lead.annualRevenue = r.revenue;
    // Revenue is the second tile, straight after the head count. Changing the tile order breaks
    // this index and those in the tier test.
    EXPECT_EQ(LeadCard::facts(LeadRecord::from(lead))[1], r.tile)
        << r.revenue.value_or("absent").toStdString();
  }
  useLocale(QStringLiteral("de_DE"));
  Lead german = row();
  german.annualRevenue = QStringLiteral("1500000");
  EXPECT_EQ(
      LeadCard::facts(LeadRecord::from(german))[1],
      fact("Annual revenue", "$1.5M", std::nullopt, "Growing business", "$1.500.000 per year"));
}

// Separates missing from unusable input: a missing date leaves the tile without a value, while a
// text that is no date shows a dash.
TEST_F(LeadCardStoryTest, TierAndVerifiedTiles) {
  struct Row {
    std::optional<QString> tier, verified;
    std::optional<QString> tierValue, verifiedValue;
  };
  const std::vector<Row> rows{
      {"A", "2026-02-20T08:00:00Z", "A", "Feb 20"},
      {"", "not a date", "", "-"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row &r : rows) {
    Lead lead = row();
    lead.icpTier = r.tier;
    lead.dateVerified = r.verified;
    const QList<Fact> tiles = LeadCard::facts(LeadRecord::from(lead));
    // Stops the test if the count is wrong, because the next lines index tiles 2 and 3 directly.
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[2], fact("ICP tier", r.tierValue));
    EXPECT_EQ(tiles[3], fact("Verified", r.verifiedValue));
  }
}

// Keywords become tags when splitting on commas gives at least three pieces and none is longer
// than 40 characters; one piece of 41 turns the whole block back into text. Pieces are counted
// before repeats are dropped, so "yoga, yoga, pilates" passes with three and shows two tags.
// Semicolons do not split here. The untouched text is kept beside the tags. With no keywords the
// result is a loading block while the record is on its way, and no block at all afterwards.
TEST_F(LeadCardStoryTest, TheAboutBlockReadsKeywordsAsTagsOrText) {
  const QString forty(40, u'x');
  const QString fortyOne(41, u'x');
  struct Row {
    const char *name;
    QString source;
    std::optional<QString> keywords;
    bool loading;
    std::optional<About> about;
  };
  const std::vector<Row> rows{
      {"two pieces", "linkedin", "saas, b2b", false,
       About{"About the company", {}, "saas, b2b", false}},
      {"three pieces", "linkedin", "saas, b2b, ai", false,
       About{"Keywords", {"saas", "b2b", "ai"}, "saas, b2b, ai", false}},
      {"four pieces", "linkedin", "a, b, c, d", false,
       About{"Keywords", {"a", "b", "c", "d"}, "a, b, c, d", false}},
      {"semicolons only", "linkedin", "a; b; c; d", false,
       About{"About the company", {}, "a; b; c; d", false}},
      {"41 characters", "linkedin", "a, b, " + fortyOne, false,
       About{"About the company", {}, "a, b, " + fortyOne, false}},
      {"40 characters", "linkedin", "a, b, " + forty, false,
       About{"Keywords", {"a", "b", forty}, "a, b, " + forty, false}},
      {"a repeated word", "linkedin", "yoga, yoga, pilates", false,
       About{"Keywords", {"yoga", "pilates"}, "yoga, yoga, pilates", false}},
      {"an Instagram bio", "instagram", "Calm homes, slow living, Oslo", false,
       About{"Bio", {"Calm homes", "slow living", "Oslo"}, "Calm homes, slow living, Oslo", false}},
      {"an Instagram prose bio", "instagram", "Calm homes.", false,
       About{"Bio", {}, "Calm homes.", false}},
      {"blanks", "linkedin", "   ", false, About{"About the company", {}, "   ", false}},
      {"none while loading", "instagram", std::nullopt, true, About{"Keywords", {}, {}, true}},
      {"empty while loading", "linkedin", "", true, About{"Keywords", {}, {}, true}},
      {"none loaded", "linkedin", std::nullopt, false, std::nullopt},
      {"empty loaded", "linkedin", "", false, std::nullopt},
  };
  for (const Row &r : rows) {
    Lead lead = row(r.source);
    lead.keywords = r.keywords;
    EXPECT_EQ(LeadCard::about(LeadRecord::from(lead), r.loading), r.about) << r.name;
  }

  // Both lists are cut at 60 entries, so of 75 names only tag0 to tag59 remain, in their original
  // order.
  QStringList many;
  for (int i = 0; i < 75; ++i) {
    many << QStringLiteral("tag%1").arg(i);
  }
  Lead lead = row();
  lead.keywords = many.join(QStringLiteral(", "));
  lead.technologies = many.join(QStringLiteral("|"));
  const LeadRecord record = LeadRecord::from(lead);
  EXPECT_EQ(LeadCard::about(record, false)->tags, many.mid(0, 60));
  EXPECT_EQ(LeadCard::technologies(record), many.mid(0, 60));
  // Unlike keywords, technologies split on bars, semicolons and commas alike. The second Hubspot
  // is dropped and the first keeps its place.
  lead.technologies = QStringLiteral("Hubspot|Stripe;React, Hubspot");
  EXPECT_EQ(LeadCard::technologies(LeadRecord::from(lead)),
            (QList<QString>{"Hubspot", "Stripe", "React"}));
}

// A step is named only when it is above zero, so 0 and -1 leave just the day. The day comes from
// the reply, else the last send, else the enrolment. The choice goes by presence, not readability:
// "soon" is picked as the reply and shows a dash instead of falling back to a later date. Steps
// are not grouped, hence 2000 without a comma.
TEST_F(LeadCardStoryTest, AnEnrolmentsStepAndDay) {
  struct Row {
    LeadCampaignHistory entry;
    QString when;
  };
  const std::vector<Row> rows{
      {enrolment(0, std::nullopt, std::nullopt, "2026-02-01T00:00:00Z"), "Feb 1"},
      {enrolment(12, "soon", "later", "2026-02-01T00:00:00Z"), "step 12 \u00b7 -"},
      // The reply wins over a later send.
      {enrolment(1, "2026-02-05T00:00:00Z", "2026-02-09T00:00:00Z", "2026-02-01T00:00:00Z"),
       "step 1 \u00b7 Feb 5"},
      {enrolment(2000, std::nullopt, "2026-02-09T00:00:00Z", "2026-02-01T00:00:00Z"),
       "step 2000 \u00b7 Feb 9"},
      {enrolment(-1, std::nullopt, std::nullopt, "2025-07-04T00:00:00Z"), "Jul 4"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(LeadCard::campaignWhen(r.entry), r.when) << r.when.toStdString();
  }
  EXPECT_EQ(LeadWords::campaignTone(QStringLiteral("replied")), BadgeTone::success);
  EXPECT_EQ(LeadWords::titleCase(QStringLiteral("replied")), QStringLiteral("Replied"));
  EXPECT_EQ(LeadWords::campaignTone(QStringLiteral("Active")), BadgeTone::neutral);
}

TEST_F(LeadCardStoryTest, TheListsAsOneValue) {
  // The lambda captures nothing, so row() must remain callable without a test object.
  auto listsOf = [](QStringList names) {
    LeadRecord record = LeadRecord::from(row());
    for (const QString &name : names) {
      record.lists.append({name, name});
    }
    return LeadCard::listsText(record);
  };
  EXPECT_EQ(listsOf({}), QStringLiteral("None"));
  EXPECT_EQ(listsOf({"Leeds CTOs", "Q2", "Analytics"}),
            QStringLiteral("Leeds CTOs, Q2, Analytics"));
  // Absence is judged on the joined text: one nameless list joins to nothing and gives no value,
  // while two still leave the separator.
  EXPECT_EQ(listsOf({""}), std::nullopt);
  EXPECT_EQ(listsOf({"", ""}), QStringLiteral(", "));
}

// The fixed rows come first in a set order, followed by the extra fields sorted by label.
TEST_F(LeadCardStoryTest, ProvenanceRowsThenExtraFieldsByLabel) {
  LeadRecord record = LeadRecord::from(row());
  record.updatedAt = QStringLiteral("2025-11-09T00:00:00Z");
  EXPECT_EQ(LeadCard::provenanceFields(record),
            (QList<Field>{{"Added", "Mar 1"}, {"Updated", "Nov 9"}}));

  // A source without text drops its row, but a list code of two spaces keeps one, so blanks are
  // not trimmed away. An unreadable scrape date shows a dash, and Added stays with a dash even
  // without a creation date.
  record.leadSource = QString();
  record.listCode = QStringLiteral("  ");
  record.batchId = QStringLiteral("b-7");
  record.dateScraped = QStringLiteral("yesterday");
  record.row.dateVerified = QStringLiteral("2026-02-20T00:00:00Z");
  record.row.createdAt = QString();
  // Labels are made from the keys: dashes and underscores become spaces and the first letter is
  // raised, so "b_key" reads "B key". The null note gets no row, whereas false is a value and is
  // shown.
  record.extra = QMap<QString, JSONValue>{
      {"b_key", JSONValue("x")},
      {"A-key", JSONValue(1)},
      {"note", JSONValue()},
      {"tags", JSONValue(JSONValue::Array{JSONValue("a"), JSONValue("b")})},
      {"flag", JSONValue(false)},
  };
  EXPECT_EQ(LeadCard::provenanceFields(record), (QList<Field>{{"List code", "  "},
                                                              {"Batch", "b-7"},
                                                              {"Scraped", "-"},
                                                              {"Verified", "Feb 20"},
                                                              {"Added", "-"},
                                                              {"Updated", "Nov 9"},
                                                              {"A key", "1"},
                                                              {"B key", "x"},
                                                              {"Flag", "false"},
                                                              {"Tags", "a, b"}}));
}

// Eleven keys give nine rows, because the empty text and the empty array are left out. Sorting
// goes by the finished label, not the key: "lower" comes before "Upper" although capitals sort
// first among the keys.
TEST_F(LeadCardStoryTest, ExtraFieldTextsAndTies) {
  LeadRecord record = LeadRecord::from(row());
  record.extra = QMap<QString, JSONValue>{
      {"half", JSONValue(2.5)},
      {"whole", JSONValue(3.0)},
      {"big", JSONValue(std::pow(10.0, 15))},
      {"object", JSONValue(JSONValue::Object{{"z", JSONValue(1)}, {"a", JSONValue(true)}})},
      {"empty", JSONValue(QString())},
      {"list", JSONValue(JSONValue::Array{})},
      // Two keys give one label: both show, in the keys' order.
      {"a_b", JSONValue("underscore")},
      {"a-b", JSONValue("dash")},
      {"lower", JSONValue("l")},
      {"Upper", JSONValue("u")},
      {"9 lives", JSONValue("cat")},
  };
  const QList<Field> fields = LeadCard::rawFields(record);
  QStringList labels;
  for (const Field &field : fields) {
    labels << field.label;
  }
  EXPECT_EQ(labels, (QStringList{"9 lives", "A b", "A b", "Big", "Half", "Lower", "Object", "Upper",
                                 "Whole"}));
  // The map yields "a-b" before "a_b", and sorting equal labels must keep that order.
  EXPECT_EQ(fields[1].value, QStringLiteral("dash"));
  EXPECT_EQ(fields[2].value, QStringLiteral("underscore"));
  // Numbers use JSONValue's own text, which for ten to the fifteenth is not the plain row of
  // digits.
  EXPECT_EQ(fields[3].value, JSONValue(std::pow(10.0, 15)).text());
  EXPECT_NE(fields[3].value, QStringLiteral("1000000000000000"));
  EXPECT_EQ(fields[4].value, QStringLiteral("2.5"));
  // Members of an object are listed by name, so "a" precedes "z" although it was given second.
  EXPECT_EQ(fields[6].value, QStringLiteral("a: true, z: 1"));
  EXPECT_EQ(fields[8].value, QStringLiteral("3"));

  record.extra = QMap<QString, JSONValue>{};
  EXPECT_TRUE(LeadCard::rawFields(record).isEmpty());
}

} // namespace leadcardstorytest
} // namespace vto::test
