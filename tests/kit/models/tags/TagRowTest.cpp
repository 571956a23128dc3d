/*
 * Checks the tag row, the list that holds it and the body that writes a tag. Two fixtures, one
 * with the optional keys and one with the required keys alone, feed the round-trip and strictness
 * checks. A table then pins the error paths, and the last tests cover identity, equality and what
 * the body writes.
 */
#include "models/tags/TagRow.h"
#include "api/JSONCoding.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {
namespace tagrowtest {

const QByteArray fullTagRow = R"({"accounts":12,"campaigns":3,"createdAt":"2026-01-02T09:00:00Z",)"
                              R"("description":"Warmed Google inboxes","label":"q3 launch"})";
const QByteArray requiredTagRow = R"({"accounts":0,"campaigns":0,"label":"vip"})";

TEST(TagRow, FullAndMinimalRowsRoundTrip) {
  EXPECT_TRUE(test::roundTrips<TagRow>(fullTagRow));
  EXPECT_TRUE(test::roundTrips<TagRow>(requiredTagRow));
  EXPECT_TRUE(
      test::roundTrips<TagRowList>("{\"items\":[" + fullTagRow + "," + requiredTagRow + "]}"));
  EXPECT_TRUE(test::roundTrips<TagRowList>(R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<TagRow>(fullTagRow, requiredTagRow));
}

TEST(TagRow, ABadRowFailsTheWholeList) {
  struct Case {
    const char *json;
    const char *failsAt;
  };
  // One bad row is enough: the null at index 1 fails the list although the row before it is sound.
  const Case cases[] = {
      {R"({})", "items"},
      {R"({"items":[{"accounts":1,"label":"a"}]})", "items[0].campaigns"},
      {R"({"items":[{"accounts":1,"campaigns":1,"label":"a"},null]})", "items[1]"},
      {R"({"items":[{"accounts":1.5,"campaigns":1,"label":"a"}]})", "items[0].accounts"},
      {R"({"items":[{"accounts":1,"campaigns":1,"label":null}]})", "items[0].label"},
  };
  for (const Case &c : cases) {
    const auto decoded = JSONCoding::decode<TagRowList>(c.json);
    ASSERT_FALSE(decoded.has_value()) << c.json;
    EXPECT_EQ(decoded.error().path, QLatin1String(c.failsAt)) << c.json;
  }
}

TEST(TagRow, IsIdentifiedByItsLabelAndEqualOnlyInFull) {
  auto row = *JSONCoding::decode<TagRow>(fullTagRow);
  auto recounted = row;
  // A new count changes equality but not identity, so a refreshed row can still be matched to the
  // one it replaces.
  recounted.accounts = 13;
  EXPECT_EQ(row.id(), recounted.id());
  EXPECT_NE(row, recounted);
  EXPECT_FALSE(JSONCoding::decode<TagRow>(requiredTagRow)->createdAt.has_value());
}

TEST(TagBody, WritesTheLabelOnlyWhenPresent) {
  EXPECT_EQ(*JSONCoding::encode(TagBody{std::nullopt, QStringLiteral("Warm")}),
            R"({"description":"Warm"})");
  // QString() counts as a description that is set, so its key is written with an empty string.
  EXPECT_EQ(*JSONCoding::encode(TagBody{QStringLiteral("q3"), QString()}),
            R"({"description":"","label":"q3"})");
}

} // namespace tagrowtest
} // namespace vto
