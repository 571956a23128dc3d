/*
 * Checks MetricDay on its own: a table of JSON inputs that must either decode and encode to exact
 * bytes or fail at a named key, and a test that equality and hash agree on missing counts.
 */
#include "models/analytics/MetricDay.h"
#include "api/DecodeError.h"
#include "api/JSONCoding.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vto {
namespace {

struct Case {
  const char *name;
  QByteArray json;
  // Success: the day written back with sorted keys. Failure: empty, `failsAt` names the key.
  QByteArray encoded;
  const char *failsAt = nullptr;
};

class MetricDayDecoding : public ::testing::TestWithParam<Case> {};

TEST_P(MetricDayDecoding, DecodesOrFailsAtTheRightKey) {
  const Case &c = GetParam();
  auto decoded = JSONCoding::decode<MetricDay>(c.json);
  // A failing row ends here, as it has no decoded day to encode.
  if (c.failsAt) {
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().path, QString::fromLatin1(c.failsAt));
    return;
  }
  ASSERT_TRUE(decoded.has_value()) << qPrintable(decoded.error().path);
  EXPECT_EQ(*JSONCoding::encode(*decoded), c.encoded);
}

// A null count is read as missing and dropped on writing, so the second row comes back with three
// keys, sorted. "replies" is required, and 1.5 is no count.
INSTANTIATE_TEST_SUITE_P(
    Table, MetricDayDecoding,
    ::testing::Values(
        Case{
            "Full",
            R"({"bounces":1,"clicks":4,"contacted":90,"day":"2026-03-04","opens":40,"replies":7,"sent":200})",
            R"({"bounces":1,"clicks":4,"contacted":90,"day":"2026-03-04","opens":40,"replies":7,"sent":200})"},
        Case{"UntrackedCountsAreAbsent",
             R"({"day":"2026-03-04","sent":3,"replies":0,"opens":null,"clicks":null})",
             R"({"day":"2026-03-04","replies":0,"sent":3})"},
        Case{"WithoutReplies", R"({"day":"2026-03-04","sent":3})", {}, "replies"},
        Case{"FractionalSent", R"({"day":"2026-03-04","sent":1.5,"replies":0})", {}, "sent"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MetricDay, HashFollowsEquality) {
  // Positional values: day, sent, contacted, opens, clicks, replies, bounces. Reordering the
  // fields would change what this test covers.
  const MetricDay a{"2026-03-04", 3, std::nullopt, 0, std::nullopt, 1, std::nullopt};
  MetricDay b = a;
  EXPECT_EQ(qHash(a), qHash(b));
  b.opens.reset(); // absent is not the same as 0
  EXPECT_NE(a, b);
  EXPECT_EQ(QSet<MetricDay>({a, b}).size(), 2);
}

} // namespace
} // namespace vto
