/*
 * Pins the tag requests from their compile-time answer types down to what reaches a test server.
 * The static assertions tie each request to the type its answer decodes to, a table states method,
 * path and body for the parameterised suite, and the end-to-end tests send requests and look at
 * what the server recorded.
 */
#include "models/tags/RequestsTags.h"
#include "models/tags/TagList.h"
#include "models/tags/TagRow.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace tagrequeststest {

static_assert(test::answers<decltype(Requests::tags()), TagList>);
static_assert(test::answers<decltype(Requests::tagRows()), TagRowList>);
static_assert(test::answers<decltype(Requests::addTag({})), Empty>);
static_assert(test::answers<decltype(Requests::updateTag({}, {})), Empty>);
static_assert(test::answers<decltype(Requests::deleteTag({})), Empty>);

std::vector<test::RequestRow> tagRequestRows() {
  using namespace Requests;
  // A space, a hyphen, a slash and a letter outside ASCII: still one segment, and what the
  // service reads back is the tag itself.
  const QString odd = QStringLiteral("q3 launch-eu/é");
  // The space becomes %20, the slash %2F and é its two UTF-8 bytes C3 A9, while the hyphen is
  // unreserved and stays. A bare slash would split the label into two segments.
  const QByteArray oddSegment = "q3%20launch-eu%2F%C3%A9";
  return {
      {"Tags", [] { return tags(); }, "GET", "/tags", {}, false},
      {"TagRows", [] { return tagRows(); }, "GET", "/tags", {}, false},
      {"Add",
       [] {
         return addTag(TagBody{QStringLiteral("vip"), QStringLiteral("Top")});
       },
       "POST", "/tags", R"({"description":"Top","label":"vip"})", true},
      {"UpdateDescriptionOnly",
       [odd] {
         return updateTag(odd, TagBody{std::nullopt, QStringLiteral("Warm")});
       },
       "PATCH", "/tags/" + oddSegment, R"({"description":"Warm"})", true},
      {"Rename",
       [] {
         // The path carries the old label and the body the new one. An empty description is still
         // a value and is written as "", unlike an absent label.
         return updateTag(QStringLiteral("vip"), TagBody{QStringLiteral("vip 2"), QString()});
       },
       "PATCH", "/tags/vip", R"({"description":"","label":"vip 2"})", true},
      {"Delete", [odd] { return deleteTag(odd); }, "DELETE", "/tags/" + oddSegment, {}, false},
      {"DeleteLettersAndDigits",
       [] { return deleteTag(QStringLiteral("Q3vip")); },
       "DELETE",
       "/tags/Q3vip",
       {},
       false},
  };
}

class TagRequestRow : public test::RequestRowTest {};

TEST_P(TagRequestRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TagRequestRow, ::testing::ValuesIn(tagRequestRows()),
                         test::rowName);

class TagEndToEnd : public test::EndToEnd {};

TEST_F(TagEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // URL normalisation removes "." and "..", and an empty label leaves no segment, so each could
  // address something other than a tag; sending must fail first.
  for (const QString &label : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::updateTag(label, TagBody{std::nullopt, QStringLiteral("d")})));
    EXPECT_FALSE(send(Requests::deleteTag(label)));
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TagEndToEnd, TheSameRequestReadsAsLabelsOrRows) {
  answer("GET", "/tags",
         R"({"items":[{"accounts":2,"campaigns":1,"label":"vip"},)"
         R"({"accounts":0,"campaigns":0,"label":"cold","description":"New"}]})");
  const auto labels = send(Requests::tags());
  const auto full = send(Requests::tagRows());
  ASSERT_TRUE(labels && full);
  ASSERT_EQ(labels->items.size(), 2);
  ASSERT_EQ(full->items.size(), 2);
  EXPECT_EQ(labels->items[1].label, full->items[1].label);
  EXPECT_EQ(full->items[1].description, QStringLiteral("New"));
  // Equal targets show that the two requests differ only in how the answer is decoded.
  EXPECT_EQ(server.requests().at(0).target, server.requests().at(1).target);
}

} // namespace tagrequeststest
} // namespace vto
