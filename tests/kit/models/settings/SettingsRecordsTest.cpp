/*
 * Checks how the settings records are read from server answers and how request bodies are written.
 * Sample JSON comes in pairs, one with every key and one with only the required keys, and the
 * shared test helpers decode, re-encode and damage those samples. Later tests look at what the
 * helpers do not state directly: the path of an error inside a list, values outside the known
 * lists, and order. Bodies go one way only and are compared byte for byte.
 */
#include "api/JSONCoding.h"
#include "models/settings/BlockEntry.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/ManagedLabel.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"

#include <gtest/gtest.h>

namespace vto {
namespace settingsrecordstest {

// The keys found here but not in the shorter sample are the optional ones: description, label,
// updatedAt and updatedBy. The strictness test relies on that difference, so a new field belongs
// in both samples if it is required and only in this one if it is optional.
const QByteArray fullSwitch =
    R"({"description":"Campaigns, sequences and their stats","enabled":false,"key":"campaigns",)"
    R"("label":"Campaigns","updatedAt":"2026-01-03T12:00:00Z","updatedBy":"Ann Lee"})";
const QByteArray requiredSwitch = R"({"enabled":true,"key":"inbox"})";

// acceptedAt is the single optional key, absent from the pending invitation below.
const QByteArray fullClientInvite =
    R"({"acceptedAt":"2026-01-04T08:00:00Z","createdAt":"2026-01-01T08:00:00Z",)"
    R"("email":"bob@client.test","id":"ci1","name":"Bob","status":"joined"})";
const QByteArray requiredClientInvite =
    R"({"createdAt":"2026-01-01T08:00:00Z","email":"c@client.test",)"
    R"("id":"ci2","name":"Cat","status":"pending"})";

const QByteArray fullBlockEntry =
    R"({"archivedAt":"2026-01-05T00:00:00Z","createdAt":"2026-01-01T00:00:00Z","id":"s1",)"
    R"("kind":"email","note":"Asked twice","reason":"unsubscribe","value":"ann@acme.test"})";
// createdAt is just "c", which is no date. The record still decodes, because times are kept as the
// text received and are not parsed here.
const QByteArray requiredBlockEntry =
    R"({"createdAt":"c","id":"s2","kind":"domain","reason":"manual","value":"acme.test"})";

// Only description may be missing. The replies count is required even when it is 0, as the shorter
// sample shows.
const QByteArray fullManagedLabel =
    R"({"archivedAt":"2026-01-06T00:00:00Z","builtIn":false,"description":"Wants a call",)"
    R"("key":"meeting","name":"Meeting booked","replies":14,"sentiment":"positive",)"
    R"("useWithAi":true})";
const QByteArray requiredManagedLabel = R"({"builtIn":true,"key":"ooo","name":"Out of office",)"
                                        R"("replies":0,"sentiment":"neutral","useWithAi":false})";

TEST(SettingsRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<FeatureSwitches::Item>(fullSwitch));
  EXPECT_TRUE(test::roundTrips<FeatureSwitches::Item>(requiredSwitch));
  EXPECT_TRUE(test::roundTrips<FeatureSwitches>(test::itemsOf({fullSwitch, requiredSwitch})));
  // An empty list is a valid answer, distinct from an answer without items.
  EXPECT_TRUE(test::roundTrips<FeatureSwitches>(test::itemsOf({})));
  EXPECT_TRUE(test::roundTrips<ClientInvite>(fullClientInvite));
  EXPECT_TRUE(test::roundTrips<ClientInvite>(requiredClientInvite));
  EXPECT_TRUE(
      test::roundTrips<ClientInviteList>(test::itemsOf({fullClientInvite, requiredClientInvite})));
  EXPECT_TRUE(test::roundTrips<ClientInviteTest>(R"({"sentTo":"ann@acme.test"})"));
  EXPECT_TRUE(test::roundTrips<BlockEntry>(fullBlockEntry));
  EXPECT_TRUE(test::roundTrips<BlockEntry>(requiredBlockEntry));
  // The extra text starts with a comma because it continues the object after its items array. A
  // total of 240 beside two entries is fine: total describes the whole search and not this page,
  // and decoding does not compare them.
  EXPECT_TRUE(test::roundTrips<BlockPage>(
      test::itemsOf({fullBlockEntry, requiredBlockEntry},
                    R"(,"nextCursor":"c2","total":240,"archivedCount":3)")));
  EXPECT_TRUE(test::roundTrips<BlockPage>(test::itemsOf({}, R"(,"total":0,"archivedCount":0)")));
  EXPECT_TRUE(test::roundTrips<BlockAdded>(R"({"added":3,"skipped":1})"));
  EXPECT_TRUE(test::roundTrips<BlockIds>(R"({"ids":["s1","s2"]})"));
  EXPECT_TRUE(test::roundTrips<BlockIds>(R"({"ids":[]})"));
  EXPECT_TRUE(test::roundTrips<BlockRestored>(R"({"already":1,"restored":2})"));
  EXPECT_TRUE(test::roundTrips<ManagedLabel>(fullManagedLabel));
  EXPECT_TRUE(test::roundTrips<ManagedLabel>(requiredManagedLabel));
  EXPECT_TRUE(test::roundTrips<ManagedLabelList>(
      test::itemsOf({fullManagedLabel, requiredManagedLabel}, R"(,"archivedCount":1)")));
}

// Each call gets a full sample and one with only the required keys, which together tell the helper
// what may be missing. Where nothing is optional, as with the added and restored counts, the same
// text is passed twice.
TEST(SettingsRecords, StrictAtEveryKey) {
  EXPECT_TRUE(test::strictAtEveryKey<FeatureSwitches::Item>(fullSwitch, requiredSwitch));
  EXPECT_TRUE(test::strictAtEveryKey<ClientInvite>(fullClientInvite, requiredClientInvite));
  EXPECT_TRUE(test::strictAtEveryKey<BlockEntry>(fullBlockEntry, requiredBlockEntry));
  const QByteArray page = test::itemsOf({}, R"(,"nextCursor":"c2","total":2,"archivedCount":3)");
  // Passing {} as the new value removes the key. nextCursor is the one key a page can do without,
  // so the second sample is the page with it taken out.
  EXPECT_TRUE(test::strictAtEveryKey<BlockPage>(page, test::with(page, "nextCursor", {})));
  EXPECT_TRUE(test::strictAtEveryKey<BlockAdded>(R"({"added":3,"skipped":1})",
                                                 R"({"added":3,"skipped":1})"));
  EXPECT_TRUE(test::strictAtEveryKey<BlockRestored>(R"({"already":1,"restored":2})",
                                                    R"({"already":1,"restored":2})"));
  EXPECT_TRUE(test::strictAtEveryKey<ManagedLabel>(fullManagedLabel, requiredManagedLabel));
}

// One bad entry makes the whole answer fail; it is not dropped while the rest is kept. A list that
// silently lost an entry would otherwise look complete to its reader.
TEST(SettingsRecords, ABadItemFailsItsAnswer) {
  // Paths count items from 0. In the first case the good switch comes first, so items[1].enabled
  // also shows that the position is tracked. The word "yes" is not converted to true, nor the
  // number 2 to an id, and a null item fails at items[0] itself because there is no key inside it
  // to name.
  const std::vector<test::BadAnswer> cases = {
      {"a switch without enabled",
       test::failureOf<FeatureSwitches>(
           test::itemsOf({fullSwitch, test::with(requiredSwitch, "enabled", {})})),
       "items[1].enabled"},
      {"a switch turned on by a word",
       test::failureOf<FeatureSwitches>(
           test::itemsOf({test::with(requiredSwitch, "enabled", "yes")})),
       "items[0].enabled"},
      {"an invitation without createdAt",
       test::failureOf<ClientInviteList>(
           test::itemsOf({test::with(fullClientInvite, "createdAt", {})})),
       "items[0].createdAt"},
      {"an entry without createdAt",
       test::failureOf<BlockPage>(test::itemsOf({test::with(fullBlockEntry, "createdAt", {})},
                                                R"(,"total":1,"archivedCount":0)")),
       "items[0].createdAt"},
      {"a page without archivedCount",
       test::failureOf<BlockPage>(test::itemsOf({fullBlockEntry}, R"(,"total":1)")),
       "archivedCount"},
      {"an id as a number", test::failureOf<BlockIds>(R"({"ids":["s1",2]})"), "ids[1]"},
      {"a label without builtIn",
       test::failureOf<ManagedLabelList>(
           test::itemsOf({test::with(fullManagedLabel, "builtIn", {})}, R"(,"archivedCount":0)")),
       "items[0].builtIn"},
      {"a label without replies",
       test::failureOf<ManagedLabelList>(
           test::itemsOf({test::with(fullManagedLabel, "replies", {})}, R"(,"archivedCount":0)")),
       "items[0].replies"},
      {"a null label",
       test::failureOf<ManagedLabelList>(test::itemsOf({"null"}, R"(,"archivedCount":0)")),
       "items[0]"},
  };
  test::expectEachFailsAtItsKey(cases);
}

TEST(SettingsRecords, AbsentAndUnknownValuesStayAsTheyCame) {
  const auto item = JSONCoding::decode<FeatureSwitches::Item>(requiredSwitch);
  ASSERT_TRUE(item);
  // An absent optional key stays without a value and is not turned into an empty string, so "not
  // sent" and "sent empty" remain different.
  EXPECT_FALSE(item->label || item->description || item->updatedAt || item->updatedBy);
  // A switch is identified by its key, as is a label further down.
  EXPECT_EQ(item->id(), QStringLiteral("inbox"));

  // QJsonValue() writes an explicit null, unlike {} which removes the key. For an optional field
  // both are read as no value.
  const auto invite =
      JSONCoding::decode<ClientInvite>(test::with(fullClientInvite, "acceptedAt", QJsonValue()));
  ASSERT_TRUE(invite);
  EXPECT_FALSE(invite->acceptedAt.has_value());

  const auto entry = JSONCoding::decode<BlockEntry>(requiredBlockEntry);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->note || entry->archivedAt);

  // A page without a next cursor, or with it null, is the last.
  for (const QByteArray &json :
       {test::itemsOf({}, R"(,"total":0,"archivedCount":0)"),
        test::itemsOf({}, R"(,"nextCursor":null,"total":0,"archivedCount":0)")})
    EXPECT_FALSE(JSONCoding::decode<BlockPage>(json)->nextCursor.has_value()) << json.constData();

  const auto label = JSONCoding::decode<ManagedLabel>(requiredManagedLabel);
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->description.has_value());
  EXPECT_EQ(label->id(), QStringLiteral("ooo"));

  // Statuses, kinds, reasons and sentiments outside the known lists survive.
  EXPECT_TRUE(test::roundTrips<ClientInvite>(test::with(fullClientInvite, "status", "bounced")));
  EXPECT_TRUE(test::roundTrips<BlockEntry>(
      test::with(test::with(fullBlockEntry, "reason", "legal_hold"), "kind", "phone")));
  EXPECT_TRUE(test::roundTrips<ManagedLabel>(test::with(fullManagedLabel, "sentiment", "mixed")));

  // Order counts.
  const auto page = *JSONCoding::decode<BlockPage>(
      test::itemsOf({fullBlockEntry, requiredBlockEntry}, R"(,"total":2,"archivedCount":0)"));
  // The two entries differ, so swapping them gives a page with the same contents in another order.
  // Comparing equal here would hide a reordering from code that looks for changes.
  auto swapped = page;
  swapped.items.swapItemsAt(0, 1);
  EXPECT_NE(page, swapped);
}

// The comparison is on bytes, so it also fixes the key order, which is alphabetical because
// QJsonObject keeps its keys sorted. A missing, additional or renamed key fails the test.
TEST(SettingsBodies, WriteExactlyTheirKeys) {
  struct Case {
    const char *label;
    QByteArray encoded;
    const char *expected;
  };
  // BlockAdd supplies the reason "blocklist" by itself and sends the typed text unchanged, with
  // its spaces, commas and line breaks; no splitting happens on this side. In a label body,
  // std::nullopt leaves the key out while an empty QString is written as "". That is how a
  // built-in label is sent without name or sentiment, yet can still have its description cleared.
  const Case cases[] = {
      {"a switch on", test::bodyBytes(FeatureEnabled{true}), R"({"enabled":true})"},
      {"a switch off", test::bodyBytes(FeatureEnabled{false}), R"({"enabled":false})"},
      {"an invitation",
       test::bodyBytes(ClientInviteBody{QStringLiteral("bob@client.test"), QStringLiteral("Bob")}),
       R"({"email":"bob@client.test","name":"Bob"})"},
      {"two lines and a comma, as typed",
       test::bodyBytes(BlockAdd(QStringLiteral(" ann@acme.test, bob@acme.test\nacme.test \n"))),
       R"({"reason":"blocklist","text":" ann@acme.test, bob@acme.test\nacme.test \n"})"},
      {"no ids", test::bodyBytes(BlockIds{}), R"({"ids":[]})"},
      {"two ids", test::bodyBytes(BlockIds{{QStringLiteral("s1"), QStringLiteral("s2")}}),
       R"({"ids":["s1","s2"]})"},
      {"a built-in label",
       test::bodyBytes(ManagedLabelBody{std::nullopt, std::nullopt, QString(), false}),
       R"({"description":"","useWithAi":false})"},
      {"a label of its own",
       test::bodyBytes(ManagedLabelBody{QStringLiteral("Meeting booked"),
                                        QStringLiteral("positive"), QStringLiteral("Wants a call"),
                                        true}),
       R"({"description":"Wants a call","name":"Meeting booked","sentiment":"positive",)"
       R"("useWithAi":true})"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;
}

} // namespace settingsrecordstest
} // namespace vto
