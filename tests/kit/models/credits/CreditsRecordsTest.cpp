/*
 * Checks the credit balance, subscription, history and payment link records, and the catalogue of
 * monthly plans. JSON fixtures are nested into one full answer, which the tests round-trip or
 * damage at one key to see where decoding fails. The plan tests need no JSON for lookup and
 * savings: they compare the catalogue with a table, then try plans made in code with extreme
 * prices. A last check encodes the body that sends a chosen plan's id.
 */
#include "api/JSONCoding.h"
#include "models/credits/Credits.h"
#include "models/credits/MonthlyPlan.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace vto {
namespace creditsrecordstest {

using test::failureOf;
using test::with;

// Converts at run time because the tables hold plain char pointers, which QStringLiteral can't
// take.
QString s(const char *utf8) {
  return QString::fromUtf8(utf8);
}

const QByteArray fullSubscription =
    R"({"cancelAtPeriodEnd":false,"nextPlan":"monthly_20k","paymentFailed":true,)"
    R"("plan":"monthly_5k","renewsAt":"2026-08-01T00:00:00Z"})";
// The numbers agree with the full answer: its older entry adds 1000 and leaves 1000, and this one
// takes 12 and leaves 988, the current balance.
const QByteArray fullEntry =
    R"({"amount":-12,"balanceAfter":988,"createdAt":"2026-07-02T10:00:00Z","id":"e1",)"
    R"("kind":"spend","note":"Unlocked 12 leads"})";
// Joined at start-up from the two fixtures above, which therefore have to be defined first. The
// second entry has no note and a kind that isn't a spend.
const QByteArray fullCredits =
    R"({"balance":988,"checkoutOn":true,"comped":false,"history":[)" + fullEntry +
    R"(,{"amount":1000,"balanceAfter":1000,"createdAt":"c","id":"e0","kind":"gift_card"}],)"
    R"("plan":"credits","subscription":)" +
    fullSubscription + "}";
// An empty history is still written out, because the key is required even when there are no
// entries.
const QByteArray requiredCredits =
    R"({"balance":0,"checkoutOn":false,"comped":true,"history":[],"plan":"legacy"})";

TEST(CreditsRecords, FullAndRequiredOnlyAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<Credits>(fullCredits));
  EXPECT_TRUE(test::roundTrips<Credits>(requiredCredits));
  EXPECT_TRUE(test::roundTrips<CreditSubscription>(fullSubscription));
  EXPECT_TRUE(test::roundTrips<CreditSubscription>(
      R"({"cancelAtPeriodEnd":true,"paymentFailed":false,"plan":"monthly_1m"})"));
  EXPECT_TRUE(test::roundTrips<CreditEntry>(fullEntry));
  // Passing {} removes the note, the one key an entry can lack.
  EXPECT_TRUE(test::roundTrips<CreditEntry>(with(fullEntry, "note", {})));
  EXPECT_TRUE(test::roundTrips<CreditURL>(R"({"url":"https://pay.test/s/1"})"));
  EXPECT_TRUE(test::roundTrips<CreditsAdded>(R"({"added":5000})"));

  // A null subscription reads as absent, and the absent value is then left out on writing. Null
  // therefore doesn't survive a round trip, which is why it is checked here separately.
  const auto decoded = JSONCoding::decode<Credits>(with(fullCredits, "subscription", QJsonValue()));
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->subscription.has_value());
  EXPECT_FALSE(decoded->toJson().contains(QLatin1String("subscription")));
  const auto plain = JSONCoding::decode<CreditSubscription>(
      R"({"cancelAtPeriodEnd":true,"paymentFailed":false,"plan":"p","nextPlan":null})");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->nextPlan || plain->renewsAt);
}

// Missing, null, another type and 1.5 for an integer, at every key of every answer record.
TEST(CreditsRecords, StrictAtEveryKey) {
  EXPECT_TRUE(test::strictAtEveryKey<Credits>(fullCredits, requiredCredits));
  EXPECT_TRUE(test::strictAtEveryKey<CreditSubscription>(
      fullSubscription, R"({"cancelAtPeriodEnd":true,"paymentFailed":false,"plan":"p"})"));
  // The second argument lists the required keys, here everything except the note.
  EXPECT_TRUE(test::strictAtEveryKey<CreditEntry>(fullEntry, with(fullEntry, "note", {})));
  const QByteArray url = R"({"url":"https://pay.test/s/1"})";
  // The same document serves as full and as required, since its only key may not be missing.
  EXPECT_TRUE(test::strictAtEveryKey<CreditURL>(url, url));
  const QByteArray added = R"({"added":5000})";
  EXPECT_TRUE(test::strictAtEveryKey<CreditsAdded>(added, added));
}

TEST(CreditsRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  const auto credits = [](const QByteArray &json) { return failureOf<Credits>(json); };
  // Nested rows damage the inner object first, parse it, and put it into the full answer. The
  // damaged entry is the only one in its list, so its path begins with history[0]. Amounts are
  // whole numbers: 9.5 and -1.5 must fail rather than be rounded.
  const Case cases[] = {
      {"without history", credits(with(fullCredits, "history", {})), "history"},
      {"null balance", credits(with(fullCredits, "balance", QJsonValue())), "balance"},
      {"balance a half", credits(with(fullCredits, "balance", 9.5)), "balance"},
      {"balance as text", credits(with(fullCredits, "balance", "988")), "balance"},
      {"comped as text", credits(with(fullCredits, "comped", "no")), "comped"},
      {"entry without createdAt",
       credits(with(fullCredits, "history",
                    QJsonArray{JSONCoding::parse(with(fullEntry, "createdAt", {}))->toObject()})),
       "history[0].createdAt"},
      {"entry amount a half",
       credits(with(fullCredits, "history",
                    QJsonArray{JSONCoding::parse(with(fullEntry, "amount", -1.5))->toObject()})),
       "history[0].amount"},
      {"subscription without plan",
       credits(with(fullCredits, "subscription",
                    JSONCoding::parse(with(fullSubscription, "plan", {}))->toObject())),
       "subscription.plan"},
      {"subscription flag null",
       credits(with(
           fullCredits, "subscription",
           JSONCoding::parse(with(fullSubscription, "paymentFailed", QJsonValue()))->toObject())),
       "subscription.paymentFailed"},
      {"url missing", failureOf<CreditURL>("{}"), "url"},
      {"url a number", failureOf<CreditURL>(R"({"url":1})"), "url"},
      {"added missing", failureOf<CreditsAdded>("{}"), "added"},
      {"added a half", failureOf<CreditsAdded>(R"({"added":0.5})"), "added"},
  };
  for (const Case &c : cases) {
    // The failure is dereferenced on the next line, so a row that decoded after all must stop the
    // test here.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

TEST(CreditsRecords, UnknownWordsSurvive) {
  const auto credits = JSONCoding::decode<Credits>(fullCredits);
  ASSERT_TRUE(credits);
  // Index 1 is the older entry, whose kind is kept as sent.
  EXPECT_EQ(credits->history.at(1).kind, s("gift_card"));
  EXPECT_EQ(credits->subscription->plan, s("monthly_5k"));
  EXPECT_TRUE(test::roundTrips<CreditSubscription>(with(fullSubscription, "plan", "monthly_1m")));
}

TEST(CreditURL, OpensOnlySecureWebAddresses) {
  // The second value is the address expected back, or nullopt where none may be given. The HTTPS
  // row shows that scheme and host are lowercased while the path stays. Other schemes, a missing
  // host, a relative path and a space in the host give nothing.
  const std::pair<const char *, std::optional<const char *>> cases[] = {
      {"https://billing.test/session/abc?x=1", "https://billing.test/session/abc?x=1"},
      {"HTTPS://Billing.test/p", "https://billing.test/p"},
      {"http://billing.test/p", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"vantoro://auth/callback", std::nullopt},
      {"https:///nohost", std::nullopt},
      {"https://", std::nullopt},
      {"/relative/path", std::nullopt},
      {"billing.test/p", std::nullopt},
      {"https://bad host.test/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[url, opened] : cases) {
    const auto address = CreditURL{s(url)}.webAddress();
    if (opened) {
      ASSERT_TRUE(address.has_value()) << url;
      EXPECT_EQ(address->toString(), s(*opened)) << url;
    } else {
      EXPECT_FALSE(address.has_value()) << url;
    }
  }
}

TEST(MonthlyPlan, CatalogueLookupAndSavings) {
  const QList<MonthlyPlan> &plans = MonthlyPlan::all();
  // The loop below indexes the expected table by the catalogue's size, so a different size has to
  // stop the test first.
  ASSERT_EQ(plans.size(), 4);
  // The columns are id, name, credits, price in cents and percent saved per credit against
  // Starter. Starter costs 2900 / 1000 = 2.9 cents a credit. Pro costs 9900 / 5000 = 1.98, which
  // is 31.7 % less and rounds to 32. Growth at 1.495 saves 48.4 %, giving 48, and Scale at 0.999
  // saves 65.6 %, giving 66.
  const std::tuple<const char *, const char *, qint64, qint64, qint64> expected[] = {
      {"monthly_1k", "Starter", 1000, 2900, 0},
      {"monthly_5k", "Pro", 5000, 9900, 32},
      {"monthly_20k", "Growth", 20000, 29900, 48},
      {"monthly_100k", "Scale", 100000, 99900, 66},
  };
  for (qsizetype i = 0; i < plans.size(); ++i) {
    const auto &[id, name, credits, cents, saves] = expected[i];
    EXPECT_EQ(plans[i], (MonthlyPlan{s(id), s(name), credits, cents}));
    EXPECT_EQ(plans[i].saves(), saves) << id;
  }
  // Plans made in code outside the catalogue: without credits there is no saving, and the
  // dearer a credit the smaller its saving, even at prices far beyond Starter's either way.
  EXPECT_EQ(MonthlyPlan{}.saves(), 0);
  // A negative credit count is treated like none, so no price per credit is worked out from it.
  EXPECT_EQ((MonthlyPlan{s("x"), s("X"), -5, 2900}.saves()), 0);
  // Prices for a single credit, in rising order. By the same arithmetic a price of 0 saves 100 %,
  // and 2900 cents is 1000 times Starter's price, a saving of -99900 %. At either end the exact
  // percentage is about 3.2e20 in size, beyond what qint64 can hold, so the result must stay in
  // range and still keep its order.
  const qint64 risingPrices[] = {std::numeric_limits<qint64>::min(), -2'900'000, 0, 2900, 2'900'000,
                                 std::numeric_limits<qint64>::max()};
  for (size_t i = 1; i < std::size(risingPrices); ++i) {
    const qint64 cheaper = MonthlyPlan{s("x"), s("X"), 1, risingPrices[i - 1]}.saves();
    const qint64 dearer = MonthlyPlan{s("x"), s("X"), 1, risingPrices[i]}.saves();
    // The comparison is strict, so two neighbouring prices may not end up at the same limit.
    EXPECT_GT(cheaper, dearer) << risingPrices[i - 1] << " against " << risingPrices[i];
  }
  EXPECT_EQ(MonthlyPlan::of(s("monthly_20k"))->name, s("Growth"));
  // An id can be valid in a subscription and still have no catalogue entry, so callers must handle
  // an empty result.
  EXPECT_EQ(MonthlyPlan::of(s("monthly_1m")), std::nullopt);
  EXPECT_EQ(MonthlyPlan::of(s("")), std::nullopt);
  // Lookup is case-sensitive.
  EXPECT_EQ(MonthlyPlan::of(s("Monthly_5k")), std::nullopt);

  EXPECT_EQ(*JSONCoding::encode(CreditPlanBody{MonthlyPlan::of(s("monthly_5k"))->id}),
            R"({"plan":"monthly_5k"})");
}

} // namespace creditsrecordstest
} // namespace vto
