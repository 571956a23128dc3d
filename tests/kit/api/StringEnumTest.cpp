/*
 * Checks the readable title, description, equality and hashing that StringEnum gives a derived
 * type, using a small Status type built from raw strings, most of which have no named constant.
 */
#include "api/StringEnum.h"

#include <QHash>

#include <gtest/gtest.h>

namespace vto {
namespace stringenumtest {

struct Status : StringEnum<Status> {
  using StringEnum::StringEnum;
  static const Status inProgress;
};
// Defined outside the struct because Status is still incomplete inside its own body.
inline const Status Status::inProgress{QStringLiteral("in_progress")};

// Only the first character is upper-cased and each underscore becomes one space, so "a__b" gives
// two spaces and "SMTP_error" keeps its capitals. A surrogate pair counts as one character.
TEST(StringEnum, TitleMakesRawValueReadable) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("not_interested"), QStringLiteral("Not interested")},
      {QStringLiteral("owner"), QStringLiteral("Owner")},
      {QStringLiteral("in_progress"), QStringLiteral("In progress")},
      {QStringLiteral("SMTP_error"), QStringLiteral("SMTP error")},
      {QString(), QString()},
      {QStringLiteral("a__b"), QStringLiteral("A  b")},
      {QStringLiteral("_x"), QStringLiteral(" x")},
      {QStringLiteral("ßig"), QStringLiteral("SSig")},                // one character becomes two
      {QStringLiteral("\U0001D51Eb"), QStringLiteral("\U0001D51Eb")}, // non-BMP, no upper case
      {QStringLiteral("\U00010428x"), QStringLiteral("\U00010400x")}, // Deseret, surrogate pair
  };
  for (const auto &[raw, title] : cases)
    EXPECT_EQ(Status(raw).title(), title) << raw.toStdString();
}

TEST(StringEnum, DescriptionIsTheRawValue) {
  EXPECT_EQ(Status(QStringLiteral("x_y")).description(), QStringLiteral("x_y"));
}

// A separately built value and the constant must land on the same hash key, giving 1 + 1 = 2.
TEST(StringEnum, ComparesAndHashesByRawValue) {
  EXPECT_EQ(Status(QStringLiteral("in_progress")), Status::inProgress);
  QHash<Status, int> counts;
  counts[Status(QStringLiteral("in_progress"))] += 1;
  counts[Status::inProgress] += 1;
  EXPECT_EQ(counts.value(Status::inProgress), 2);
}

} // namespace stringenumtest
} // namespace vto
