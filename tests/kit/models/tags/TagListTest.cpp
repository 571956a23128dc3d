/*
 * Checks that a tag list decodes to its labels in order, writes back the same JSON, and refuses
 * malformed input with the path of the key at fault. The good cases go through the shared record
 * checks; the bad ones walk a table that pairs each JSON text with the path its decode error must
 * carry.
 */
#include "models/tags/TagList.h"
#include "api/JSONCoding.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {
namespace taglisttest {

TEST(TagList, DecodesLabelsInOrder) {
  EXPECT_TRUE(test::roundTrips<TagList>(R"({"items":[{"label":"vip"},{"label":"q3 launch"}]})"));
  EXPECT_TRUE(test::roundTrips<TagList>(R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<TagList::Tag>(R"({"label":"vip"})", R"({"label":"vip"})"));
  EXPECT_TRUE(test::strictAtEveryKey<TagList>(R"({"items":[{"label":"vip"}]})", R"({"items":[]})"));

  // Rows carry more than labels; a tag list reads the labels alone.
  const auto list = JSONCoding::decode<TagList>(
      R"({"items":[{"label":"vip","description":"d","accounts":3,"campaigns":1}]})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->items.size(), 1);
  EXPECT_EQ(list->items[0].id(), QStringLiteral("vip"));

  struct Case {
    const char *json;
    const char *failsAt;
  };
  const Case cases[] = {
      {R"({})", "items"},
      {R"({"items":null})", "items"},
      {R"({"items":[{}]})", "items[0].label"},
      {R"({"items":[{"label":null}]})", "items[0].label"},
      {R"({"items":[{"label":1.5}]})", "items[0].label"},
      {R"({"items":{"label":"vip"}})", "items"},
  };
  // A missing key is reported where it should stand and a wrong type at the value itself, so {}
  // and a null list both give "items".
  for (const Case &c : cases) {
    const auto decoded = JSONCoding::decode<TagList>(c.json);
    ASSERT_FALSE(decoded.has_value()) << c.json;
    EXPECT_EQ(decoded.error().path, QLatin1String(c.failsAt)) << c.json;
  }
}

} // namespace taglisttest
} // namespace vto
