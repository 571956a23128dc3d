/*
 * Checks the sorting of table rows at three levels: single keys and code points, whole key lists
 * turned into row orders, and rows sorted through the key readers of their columns. The expected
 * orders list row positions, so a result reads as which row comes first, second and so on. The
 * key-list tests build on one another: the comparison's laws are checked first, then sortOrder is
 * held against that comparison, and mergeOrder against sortOrder. The last tests cover the
 * direction a header click picks and the settings a column reports.
 */
#include "TableTestSupport.h"

#include "tables/table/VtoColumn.h"
#include "tables/table/VtoSort.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

namespace vto {
namespace tablesorttest {

using test::Lead;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

VtoSortValue num(double value) {
  return VtoSortValue::number(value);
}
// The literal is read up to its terminating zero, and surrogate pairs stay two UTF-16 units, which
// the code point cases depend on.
VtoSortValue text(const char16_t *value) {
  return VtoSortValue::text(QString::fromUtf16(value));
}
VtoSortValue none() {
  return VtoSortValue::none();
}

// The expected lists hold input positions in display order, not the rank of each row: {2, 0, 3, 1}
// shows row 2 first and row 1 last.
struct OrderCase {
  const char *name;
  std::vector<VtoSortValue> keys;
  std::vector<int> ascending;
  // Not the ascending list reversed, since ties keep their input order and rows without a value
  // stay last. For keys 3, none, 1, 3 ascending is 2, 0, 3, 1 and descending is 0, 3, 2, 1, with
  // row 0 before row 3 both times.
  std::vector<int> descending;
};

TEST(TableSortTest, OrdersRowsByTheirKeys) {
  // Descending turns the values round within a kind but not the kinds themselves: a, 2, none, 1, B
  // gives 2, 1, a, B, none, so numbers still lead and the missing value still ends the list.
  const std::vector<OrderCase> cases = {
      {"all none keep their order", {none(), none(), none()}, {0, 1, 2}, {0, 1, 2}},
      {"ties keep their order, none last",
       {num(3), none(), num(1), num(3)},
       {2, 0, 3, 1},
       {0, 3, 2, 1}},
      {"scalar order puts B before b", {text(u"b"), text(u"B")}, {1, 0}, {0, 1}},
      {"NaN counts as none", {num(2), num(nan), num(1), none()}, {2, 0, 1, 3}, {0, 2, 1, 3}},
      {"infinities are numbers", {num(inf), num(-inf), num(0)}, {1, 2, 0}, {0, 2, 1}},
      {"minus zero ties with zero", {num(0.0), num(-0.0)}, {0, 1}, {0, 1}},
      {"numbers, then texts, then none, both ways",
       {text(u"a"), num(2), none(), num(1), text(u"B")},
       {3, 1, 4, 0, 2},
       {1, 3, 0, 4, 2}},
      {"é composed and decomposed tie, after f",
       {text(u"\u00e9"), text(u"f"), text(u"e\u0301"), text(u"e")},
       {3, 1, 0, 2},
       {0, 2, 1, 3}},
      {"astral characters after U+FFFD",
       {text(u"\U0001F600"), text(u"\uFFFD"), text(u"\uE000"), text(u"z")},
       {3, 2, 1, 0},
       {0, 1, 2, 3}},
      {"a prefix goes first", {text(u"ab"), text(u"a"), text(u"")}, {2, 1, 0}, {0, 1, 2}},
  };
  for (const OrderCase &c : cases) {
    EXPECT_EQ(sortOrder(c.keys, true), c.ascending) << c.name << " ascending";
    EXPECT_EQ(sortOrder(c.keys, false), c.descending) << c.name << " descending";
  }
}

// Every pair and triple of a mixed key set: irreflexive, asymmetric, transitive, and with
// incomparability transitive too, in both directions. Positions take part as ties do.
TEST(TableSortTest, RowComparisonIsAStrictWeakOrdering) {
  // Repeated numbers, both zeros, two spellings of é, two NaNs and two missing values are here so
  // that ties occur within a kind, not just between a row and itself.
  const std::vector<VtoSortValue> keys = {num(1),          num(-1),
                                          num(nan),        num(inf),
                                          num(-inf),       num(0.0),
                                          num(-0.0),       num(1),
                                          text(u"a"),      text(u"B"),
                                          text(u"\u00e9"), text(u"e\u0301"),
                                          text(u""),       text(u"\U0001F600"),
                                          text(u"\uFFFD"), none(),
                                          none(),          num(nan)};
  const int n = int(keys.size());
  for (const bool ascending : {true, false}) {
    // The row's position goes in beside its key, so the comparison can settle equal keys by input
    // order.
    const auto before = [&](int a, int b) {
      return sortsBefore(keys[size_t(a)], a, keys[size_t(b)], b, ascending);
    };
    for (int a = 0; a < n; ++a) {
      EXPECT_FALSE(before(a, a));
      for (int b = 0; b < n; ++b) {
        if (before(a, b)) {
          EXPECT_FALSE(before(b, a)) << a << " " << b;
        }
        for (int c = 0; c < n; ++c) {
          if (before(a, b) && before(b, c)) {
            EXPECT_TRUE(before(a, c)) << a << " " << b << " " << c;
          }
          // Neither row before the other is what equal means to a sort. The case a == b is
          // included, and it holds because the comparison is irreflexive.
          const bool abEqual = !before(a, b) && !before(b, a);
          const bool bcEqual = !before(b, c) && !before(c, b);
          if (abEqual && bcEqual) {
            EXPECT_TRUE(!before(a, c) && !before(c, a)) << a << " " << b << " " << c;
          }
        }
      }
    }
    // The order the table shows is that comparison's.
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    // std::ranges::sort does not promise to keep ties in order, so this matches sortOrder just
    // because the comparison itself places tied rows by position.
    std::ranges::sort(expected, before);
    EXPECT_EQ(sortOrder(keys, ascending), expected);
  }
}

// Compares a merge with a full sort for 21 cuts of 20 keys. Cut 0 merges everything into an empty
// order, and cut 20 has nothing left to append.
TEST(TableSortTest, AppendedRowsMergeInAsIfSortedWithTheRest) {
  // Ties across the old and new rows, NaNs, texts with one spelling of two forms, and rows
  // without a value, cut at every place.
  const std::vector<VtoSortValue> keys = {
      num(3),           none(),   num(1),          num(3),    text(u"b"), num(nan), text(u"B"),
      num(-0.0),        num(0.0), text(u"\u00e9"), num(1),    none(),     num(3),   text(u"b"),
      text(u"e\u0301"), num(-1),  num(inf),        text(u""), num(nan),   num(1)};
  for (const bool ascending : {true, false}) {
    const std::vector<int> whole = sortOrder(keys, ascending);
    for (size_t cut = 0; cut <= keys.size(); ++cut) {
      const std::vector<VtoSortValue> before(keys.begin(), keys.begin() + qsizetype(cut));
      // mergeOrder is not told the cut: it gets the full keys and the order of the first rows,
      // whose length says where the appended ones begin.
      EXPECT_EQ(mergeOrder(keys, sortOrder(before, ascending), ascending), whole)
          << "cut at " << cut << (ascending ? " ascending" : " descending");
    }
  }
}

// The operators on single keys are looser than the row order. A number and a text are not less
// than one another either way, and NaN does not even equal itself, while sortOrder still gives
// such rows a definite place.
TEST(TableSortTest, KeysCompareAsAPartialOrder) {
  EXPECT_TRUE(num(1) < num(2));
  EXPECT_FALSE(num(nan) < num(1));
  EXPECT_FALSE(num(1) < num(nan));
  EXPECT_FALSE(num(nan) == num(nan));
  EXPECT_FALSE(num(1) < text(u"a"));
  EXPECT_FALSE(text(u"a") < num(1));
  EXPECT_FALSE(none() < num(1));
  EXPECT_FALSE(num(1) < none());
  EXPECT_TRUE(none() == none());
  EXPECT_TRUE(text(u"\u00e9") == text(u"e\u0301"));
  // By UTF-16 units this would come out the other way: U+1F600 starts with the surrogate D83D,
  // which is below FFFD.
  EXPECT_TRUE(text(u"\uFFFD") < text(u"\U0001F600"));
  EXPECT_TRUE(num(2) > num(1));
  EXPECT_TRUE(num(1) <= num(1));
  EXPECT_TRUE(text(u"B") >= text(u"B"));
}

TEST(TableSortTest, CodePointOrderOfSurrogates) {
  EXPECT_LT(compareCodePoints(u"\uFFFD", u"\U0001F600"), 0);
  // Both share the high surrogate D83D, so the low ones, DE01 and DE00, decide.
  EXPECT_GT(compareCodePoints(u"\U0001F601", u"\U0001F600"), 0);
  // D7FF is the last code point before the surrogates, and U+10000 is the first one stored as a
  // pair.
  EXPECT_LT(compareCodePoints(u"\uD7FF", u"\U00010000"), 0);
  EXPECT_EQ(compareCodePoints(u"abc", u"abc"), 0);
  EXPECT_LT(compareCodePoints(u"ab", u"abc"), 0);
}

TEST(TableSortTest, SortsRowsThroughTheirColumns) {
  const QList<Lead> rows = {{"a", "Beta", 5, "x"}, {"b", "alpha", 5, "y"}, {"c", "Alpha", 1, "z"}};
  const QList<VtoColumn<Lead>> columns = test::leadColumns();
  // Reads the optional without a check, so the case of absent rows below compares the result
  // directly instead.
  const auto ids = [](const std::optional<QList<Lead>> &sorted) {
    QStringList out;
    for (const Lead &lead : *sorted) {
      out.append(lead.id);
    }
    return out;
  };
  // By code point Alpha (A is 65) comes before Beta (66), and alpha (97) comes last.
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, VtoSort{"name", true})),
            QStringList({"c", "a", "b"}));
  // Rows a and b tie at 5 and keep their incoming order in this direction too.
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, VtoSort{"sent", false})),
            QStringList({"a", "b", "c"}));
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, VtoSort{"sent", true})),
            QStringList({"c", "a", "b"}));
  // A column without a key, or none by that name: the incoming order.
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, VtoSort{"status", true})),
            QStringList({"a", "b", "c"}));
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, VtoSort{"gone", true})),
            QStringList({"a", "b", "c"}));
  // Absent rows stay absent and do not turn into an empty list.
  EXPECT_EQ(sortRows<Lead>(std::nullopt, columns, VtoSort{"name", true}), std::nullopt);
  EXPECT_EQ(ids(sortRows<Lead>(rows, columns, std::nullopt)), QStringList({"a", "b", "c"}));
}

// Keys must be read up front, one per row. Reading them inside the comparison would call the
// reader thousands of times for 500 rows.
TEST(TableSortTest, ReadsEachKeyOncePerRow) {
  int reads = 0;
  QList<VtoColumn<Lead>> columns = {
      VtoColumn<Lead>("sent", "Sent", ColumnWidth::fixed(100), ColumnAlign::end, 0.5, nullptr)
          .sortedBy([&](const Lead &lead) {
            ++reads;
            return VtoSortValue::number(lead.sent);
          })};
  // The order itself is dropped, as just the number of reads matters here.
  sortOrder(test::leads(500), columns, VtoSort{"sent", true});
  EXPECT_EQ(reads, 500);
}

// Alignment picks the first direction, ascending for start columns and descending for end columns.
// Later clicks on the same column flip it and do not return to no sort. A sort on another column
// counts as none, whatever its direction.
TEST(TableSortTest, NextSortCycles) {
  struct Case {
    const char *name;
    ColumnAlign align;
    std::optional<VtoSort> current;
    VtoSort expected;
  };
  const std::vector<Case> cases = {
      {"start column, no sort", ColumnAlign::start, std::nullopt, {"c", true}},
      {"end column, no sort", ColumnAlign::end, std::nullopt, {"c", false}},
      {"end column, another sorted", ColumnAlign::end, VtoSort{"other", true}, {"c", false}},
      {"start column, another sorted", ColumnAlign::start, VtoSort{"other", false}, {"c", true}},
      {"second click flips", ColumnAlign::end, VtoSort{"c", false}, {"c", true}},
      {"third click flips back", ColumnAlign::end, VtoSort{"c", true}, {"c", false}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(nextSort("c", c.align, c.current), c.expected) << c.name;
  }
}

TEST(TableSortTest, ColumnKeysAndHeaders) {
  auto column =
      VtoColumn<Lead>("n", "Name", ColumnWidth::flex(100), ColumnAlign::start, 0.5, nullptr)
          .sortedBy([](const Lead &) { return VtoSortValue::number(1); })
          .sortedBy([](const Lead &) { return VtoSortValue::number(2); });
  // A second sortedBy replaces the first reader, so the key is 2 and not 1.
  EXPECT_EQ(column.sortValue(Lead{}), VtoSortValue::number(2));
  EXPECT_TRUE(column.info().sortable);

  const auto custom = VtoColumn<Lead>::withHeader(
      "pick", ColumnWidth::fixed(44), ColumnAlign::start, 0,
      [](QWidget *parent) { return new QWidget(parent); }, nullptr);
  // A column made with a header view has no title text, and without sortedBy it is not sortable.
  EXPECT_TRUE(custom.header.isEmpty());
  EXPECT_TRUE(bool(custom.info().headerView));
  EXPECT_FALSE(custom.info().sortable);

  // A fixed width is its own upper limit, while a flexible one has a lower limit and no upper one.
  EXPECT_EQ(ColumnWidth::fixed(80).maxWidth(), 80);
  EXPECT_EQ(ColumnWidth::flex(120).maxWidth(), std::nullopt);
  EXPECT_EQ(ColumnWidth::flex(120).minWidth(), 120);
}

} // namespace tablesorttest
} // namespace vto
