/*
 * Checks how a campaign's analytics become a CSV: the reply rate's text, the file name made from
 * the campaign's name, and the rows themselves. The first two are tables of input and expected
 * text. The CSV tests start from JSON instead: small builders make variants and their stats,
 * campaign() lays them over a minimal campaign and decodes it with Campaign::fromJson, and the
 * writer's whole output is compared as one string. A change in row order, quoting or columns
 * therefore fails them.
 */
#include "campaigns/list/AnalyticsCSV.h"

#include "models/campaigns/Campaign.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vto {
namespace analyticscsvtest {

// The percentage is replied * 100 / sent as a whole number. 1 of 8 is 12.5 and gives 13%, 1 of 200
// is 0.5 and gives 1%; rounding halves to even would give 12% and 0%. 1 of 201 stays just under
// the half and gives 0%. Nothing sent, or a negative count, gives 0% instead of a division, and a
// rate above 100% is not capped.
TEST(AnalyticsCSVTest, RatesRoundHalfAwayFromZero) {
  struct Case {
    qint64 replied;
    qint64 sent;
    QString text;
  };
  const Case cases[] = {
      {0, 0, "0%"},
      {5, 0, "0%"},
      {3, -1, "0%"},
      {1, 3, "33%"},
      {2, 3, "67%"},
      {1, 8, "13%"},
      {1, 200, "1%"},
      {1, 201, "0%"},
      {3, 2, "150%"},
      {7, 7, "100%"},
      {0, 9, "0%"},
      // Far beyond any integer percentage type: printed from the double.
      {std::numeric_limits<qint64>::max(), 1, "922337203685477580800%"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.replied).arg(c.sent).toStdString());
    EXPECT_EQ(replyRateText(c.replied, c.sent), c.text);
  }
}

TEST(AnalyticsCSVTest, FileNamesKeepLettersAndNumbersOfAnyScript) {
  struct Case {
    QString name;
    QString file;
  };
  // The name is lowered, each run of other characters becomes one hyphen, and hyphens at the ends
  // go: "Q3 – Dentists (US)" gives q3-dentists-us. With nothing left the stem is "campaign".
  // Combining marks must survive, or the Hindi name would lose its vowel signs. Slashes and dots
  // never reach the file name. The bold A lies outside the 16-bit range, so it has to be read as
  // one code point, not as two halves.
  const Case cases[] = {
      {"Q3 \u2013 Dentists (US)", "q3-dentists-us-analytics.csv"},
      {"  --!!?? ", "campaign-analytics.csv"},
      {"", "campaign-analytics.csv"},
      {"Caf\u00e9 Cr\u00e8me", "caf\u00e9-cr\u00e8me-analytics.csv"},
      {"\u041f\u0440\u043e\u0434\u0430\u0436\u0438 2026",
       "\u043f\u0440\u043e\u0434\u0430\u0436\u0438-2026-analytics.csv"},
      {"\u6771\u4eac/\u5927\u962a", "\u6771\u4eac-\u5927\u962a-analytics.csv"},
      {"\u0928\u092e\u0938\u094d\u0924\u0947 list",
       "\u0928\u092e\u0938\u094d\u0924\u0947-list-analytics.csv"},
      {"a/../../b", "a-b-analytics.csv"},
      {"\U0001D400BC", "\U0001D400bc-analytics.csv"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(csvFileName(c.name), c.file);
  }
}

// Keys in json replace the defaults of the same name, so a test states just what it is about. The
// merged object has to decode, since the result is dereferenced on return.
Campaign campaign(const QJsonObject &json) {
  QJsonObject full{{"id", "c1"}, {"name", "Dentists"}, {"status", "running"}};
  for (auto it = json.begin(); it != json.end(); ++it) {
    full.insert(it.key(), it.value());
  }
  auto decoded = Campaign::fromJson(full);
  EXPECT_TRUE(decoded);
  return *decoded;
}

// Without stats the key is left out altogether, not written as null; the CSV then shows zeros for
// that variant.
QJsonObject variant(const QString &label, const QString &subject,
                    std::optional<QJsonObject> stats) {
  QJsonObject v{{"id", "v" + label}, {"label", label}, {"subject", subject},
                {"body", "Hi"},      {"weight", 50},   {"enabled", true}};
  if (stats) {
    v.insert("stats", *stats);
  }
  return v;
}

QJsonObject stats4(int sent, int replied, int positive, int bounced) {
  return {{"sent", sent}, {"replied", replied}, {"positive", positive}, {"bounced", bounced}};
}

TEST(AnalyticsCSVTest, WritesAVariantRowPerStepAndTheCampaignsOwnTotal) {
  // Step 2 stands before step 1 on purpose: the rows follow the array, not the position. Step s3
  // has no variants and so adds no row.
  const QJsonArray steps{
      QJsonObject{{"id", "s2"},
                  {"position", 2},
                  {"delayMinutes", 1440},
                  {"sameThread", true},
                  {"variants", QJsonArray{variant("A", "Re: =SUM(A1)", stats4(3, 1, 0, 0))}}},
      QJsonObject{{"id", "s1"},
                  {"position", 1},
                  {"delayMinutes", 0},
                  {"sameThread", false},
                  {"variants", QJsonArray{variant("A", "Hi, \"doc\"", stats4(8, 1, 1, 2)),
                                          variant("-B, C", "Line\nbreak", std::nullopt)}}},
      QJsonObject{{"id", "s3"},
                  {"position", 3},
                  {"delayMinutes", 0},
                  {"sameThread", false},
                  {"variants", QJsonArray{}}},
  };
  // The rows add up to 11 sent, the campaign's own stats say 200. The Total row must take the
  // latter, with 1 reply of 200 shown as 1%.
  const QJsonObject totals{{"leads", QJsonObject{{"total", 10},
                                                 {"queued", 0},
                                                 {"active", 0},
                                                 {"paused", 0},
                                                 {"completed", 0},
                                                 {"replied", 0},
                                                 {"bounced", 0},
                                                 {"unsubscribed", 0},
                                                 {"stopped", 0}}},
                           {"sent", 200},
                           {"delivered", 198},
                           {"bounced", 2},
                           {"replied", 1},
                           {"positive", 1},
                           {"scheduled", 0},
                           {"failed", 0}};
  const QString text = campaignAnalyticsCsv(campaign({{"steps", steps}, {"stats", totals}}));
  // Commas, quotes and line breaks put a field in quotes, with inner quotes doubled. A label that
  // starts with "-" also gets an apostrophe in front, so that a spreadsheet takes it as text; "Re:
  // =SUM(A1)" does not start with the sign and stays as it is.
  EXPECT_EQ(text, "Step,Variant,Subject,Sent,Replied,Positive,Bounced,Reply rate\n"
                  "2,A,Re: =SUM(A1),3,1,0,0,33%\n"
                  "1,A,\"Hi, \"\"doc\"\"\",8,1,1,2,13%\n"
                  "1,\"'-B, C\",\"Line\nbreak\",0,0,0,0,0%\n"
                  "Total,,,200,1,1,2,1%\n");
}

TEST(AnalyticsCSVTest, ACampaignWithoutStepsOrStatsIsTheHeaderAndAZeroTotal) {
  EXPECT_EQ(campaignAnalyticsCsv(campaign({})),
            "Step,Variant,Subject,Sent,Replied,Positive,Bounced,Reply rate\n"
            "Total,,,0,0,0,0,0%\n");
}

} // namespace analyticscsvtest
} // namespace vto
