#include "models/analytics/RangePreset.h"

#include <gtest/gtest.h>

namespace vto {
namespace rangepresettest {

struct ResolveCase {
  const char *today;
  RangePreset preset;
  const char *from;
};

TEST(RangePreset, ResolvesEachPresetToItsFirstDay) {
  const ResolveCase cases[] = {
      // The worked values.
      {"2024-05-15", RangePreset::last7, "2024-05-09"},
      {"2024-05-15", RangePreset::last4w, "2024-04-18"},
      {"2024-05-15", RangePreset::last3m, "2024-02-16"},
      {"2024-05-15", RangePreset::mtd, "2024-05-01"},
      {"2024-05-15", RangePreset::qtd, "2024-04-01"},
      {"2024-05-15", RangePreset::ytd, "2024-01-01"},
      {"2024-05-15", RangePreset::last12m, "2023-05-16"},
      // Days that run past the end of their month, and month 0.
      {"2024-05-31", RangePreset::last3m, "2024-03-03"},
      {"2025-03-31", RangePreset::last3m, "2025-01-01"},
      {"2024-02-15", RangePreset::last3m, "2023-11-16"},
      {"2024-12-31", RangePreset::last12m, "2024-01-01"},
      {"2024-08-31", RangePreset::last12m, "2023-09-01"},
      // 29 February of a leap year: a year back is 1 March, not a day that does not exist.
      {"2024-02-29", RangePreset::last12m, "2023-03-02"},
      {"2024-11-20", RangePreset::qtd, "2024-10-01"},
      {"2024-03-31", RangePreset::qtd, "2024-01-01"},
      {"2024-01-10", RangePreset::last4w, "2023-12-14"},
      // Unpadded numbers are padded where they are formatted again; a shift needs padding.
      {"2024-5-7", RangePreset::mtd, "2024-05-01"},
      {"2024-5-7", RangePreset::last7, "2024-5-7"},
      // Not three numbers: one day.
      {"2024-05-15T10:00:00Z", RangePreset::last7, "2024-05-15T10:00:00Z"},
      {"2024-05-15T10:00:00Z", RangePreset::last3m, "2024-05-15T10:00:00Z"},
      {"", RangePreset::ytd, ""},
      {"2024-05-15-01", RangePreset::mtd, "2024-05-15-01"},
      // Beyond any calendar: one day, with no clock read in its place.
      {"99999999999999-05-15", RangePreset::last3m, "99999999999999-05-15"},
  };
  for (const ResolveCase &c : cases) {
    const RangePreset::Range range = c.preset.resolve(QString::fromUtf8(c.today));
    EXPECT_EQ(range.from, QString::fromUtf8(c.from))
        << c.today << " " << qPrintable(c.preset.rawValue());
    EXPECT_EQ(range.to, QString::fromUtf8(c.today)) << c.today;
  }
}

TEST(RangePreset, ListsSevenCasesWithTheirWords) {
  const QList<RangePreset> &all = RangePreset::allCases();
  ASSERT_EQ(all.size(), 7);
  QStringList raw, labels;
  for (const RangePreset preset : all) {
    raw << preset.rawValue();
    labels << preset.label();
    EXPECT_EQ(preset.id(), preset.rawValue());
    EXPECT_EQ(RangePreset::fromRawValue(preset.rawValue()), preset);
    EXPECT_EQ(qHash(preset), qHash(preset.rawValue()));
  }
  EXPECT_EQ(raw, (QStringList{"7d", "4w", "3m", "mtd", "qtd", "ytd", "12m"}));
  EXPECT_EQ(labels, (QStringList{"Last 7 days", "Last 4 weeks", "Last 3 months", "Month to date",
                                 "Quarter to date", "Year to date", "Last 12 months"}));
  EXPECT_EQ(RangePreset::standard(), RangePreset::last4w);
  for (const char *text : {"7D", " 7d", "7d ", "", "week"})
    EXPECT_FALSE(RangePreset::fromRawValue(QString::fromUtf8(text))) << text;
}

} // namespace rangepresettest
} // namespace vto
