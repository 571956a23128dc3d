/*
 * Checks how a search, held as a map of string keys to string values, turns into removable filter
 * chips, and how filter groups count those values and appear per database. The chip tests build a
 * search with searchOf, pass it to LeadChips::chips with an ordered list of keys, and compare the
 * result with expected rows. Removal is tested by running a chip's own remove on a copy of the
 * search and reading what is left in the map. The chip tests share a fixture that fixes locale and
 * clock; the group test at the end runs without it.
 */
#include "leads/filters/LeadChips.h"
#include "leads/filters/FilterGroupKey.h"

#include "api/Format.h"
#include "models/leads/LeadSearch.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>

namespace vto {
namespace leadchipstest {

// Several values of one key go into one string with "|" between them, as in {"title", "cto|ceo"}.
// A key given twice keeps its last value, because insert replaces.
LeadSearch searchOf(std::initializer_list<std::pair<const char *, const char *>> values) {
  LeadSearch search;
  for (const auto &[key, value] : values) {
    search.values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
  }
  return search;
}

// The parts of a chip that a row can compare and print. Its remove is not among them; the removal
// tests check that by running it.
struct ChipView {
  QString id;
  QString prefix;
  QString text;
  bool isNot;

  friend bool operator==(const ChipView &, const ChipView &) = default;
  // GoogleTest prints a failed comparison through this operator, for example as: xband:2 [Not
  // size:] 11-50 not.
  friend std::ostream &operator<<(std::ostream &out, const ChipView &chip) {
    return out << chip.id.toStdString() << " [" << chip.prefix.toStdString() << "] "
               << chip.text.toStdString() << (chip.isNot ? " not" : "");
  }
};

QList<ChipView> viewOf(const QList<LeadChips::Chip> &chips) {
  QList<ChipView> out;
  for (const LeadChips::Chip &chip : chips) {
    // A chip without a prefix reads "-" here, which keeps it apart from a chip whose prefix is an
    // empty string.
    out.append({chip.id, chip.prefix.value_or(QStringLiteral("-")), chip.text, chip.isNot});
  }
  return out;
}

class LeadChipsTest : public ::testing::Test {
protected:
  // Expected texts such as "2,000" depend on locale, so locale, time zone and clock are pinned
  // instead of taken from the machine. The environment is shared by the whole process, which is
  // why TearDown must reset it.
  void SetUp() override {
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

TEST_F(LeadChipsTest, BuildsOneChipPerValueWithPrefixesLabelsAndExclusions) {
  struct Row {
    LeadSearch search;
    QList<ChipView> chips;
  };
  // Chips come in the order of the key list, not of the map: industry, country, city, although the
  // map sorts city first. "cto| head of sales " is split at the bar and trimmed into two chips,
  // each with its key and value as id. A scope in "qin" only changes the prefix of the "q" chip
  // and gives no chip alone. A bound that is no valid number counts as absent, so an oversized
  // minimum next to "+2000" leaves "up to 2,000".
  const std::vector<Row> rows{
      {LeadSearch{}, {}},
      {searchOf({{"title", "cto| head of sales "}}),
       {{"title:cto", "Title:", "cto", false},
        {"title:head of sales", "Title:", "head of sales", false}}},
      {searchOf({{"xband", "2"}, {"band", "9"}}),
       {{"band:9", "Size:", "9", false}, {"xband:2", "Not size:", "11-50", true}}},
      {searchOf({{"industry", "health and wellness"},
                 {"city", "new york"},
                 {"country", "united kingdom"}}),
       {{"industry:health and wellness", "Industry:", "Health And Wellness", false},
        {"country:united kingdom", "Country:", "united kingdom", false},
        {"city:new york", "City:", "New York", false}}},
      {searchOf({{"q", "yoga"}}), {{"q", "Keywords:", "\u201Cyoga\u201D", false}}},
      {searchOf({{"q", "yoga"}, {"qin", "any"}}), {{"q", "Keywords:", "\u201Cyoga\u201D", false}}},
      {searchOf({{"q", "yoga"}, {"qin", "title"}}),
       {{"q", "Job title:", "\u201Cyoga\u201D", false}}},
      {searchOf({{"q", "yoga"}, {"qin", "bio"}}), {{"q", "bio:", "\u201Cyoga\u201D", false}}},
      {searchOf({{"qin", "title"}}), {}},
      {searchOf({{"xq", "agency"}}), {{"xq", "Not:", "\u201Cagency\u201D", true}}},
      {searchOf({{"hasPhone", "whatever"}}), {{"hasPhone", "-", "Has phone", false}}},
      {searchOf({{"campaign", "none"}}), {{"campaign", "-", "Not in a campaign", false}}},
      {searchOf({{"campaign", "any"}}), {{"campaign", "-", "In a campaign", false}}},
      {searchOf({{"campaign", "later"}}), {{"campaign", "-", "later", false}}},
      {searchOf({{"domain", "Acme.com"}}), {{"domain", "Domain:", "Acme.com", false}}},
      {searchOf({{"esp", "google"}, {"xverification", "catch_all"}}),
       {{"esp:google", "Provider:", "Google", false},
        {"xverification:catch_all", "Not email:", "Catch-all", true}}},
      {searchOf({{"followersMin", "500"}}), {{"followers", "Followers:", "500+", false}}},
      {searchOf({{"followersMax", "25000"}}), {{"followers", "Followers:", "up to 25K", false}}},
      {searchOf({{"followersMin", "500"}, {"followersMax", "25000"}}),
       {{"followers", "Followers:", "500+ to 25K", false}}},
      {searchOf({{"followersMin", "lots"}}), {}},
      {searchOf({{"followersMin", "1180591620717411303424"}}), {}},
      {searchOf({{"followersMin", "1180591620717411303424"}, {"followersMax", "+2000"}}),
       {{"followers", "Followers:", "up to 2,000", false}}},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(viewOf(LeadChips::chips(row.search, LeadChips::resultsOrder())), row.chips)
        << viewOf(LeadChips::chips(row.search, LeadChips::resultsOrder())).size();
  }
}

TEST_F(LeadChipsTest, ReadsFollowerBoundsWithoutWrapping) {
  // Only an optional sign and ASCII digits are read; a space, a fraction or Arabic-Indic digits
  // give no bound. Both qint64 limits are still accepted, and one step beyond either gives nothing
  // instead of a wrapped number.
  const std::vector<std::pair<std::optional<QString>, std::optional<qint64>>> rows{
      {std::nullopt, std::nullopt},
      {QStringLiteral(""), std::nullopt},
      {QStringLiteral("12"), 12},
      {QStringLiteral("+12"), 12},
      {QStringLiteral("-12"), -12},
      {QStringLiteral("1.5"), std::nullopt},
      {QStringLiteral(" 12"), std::nullopt},
      {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
      {QStringLiteral("9223372036854775808"), std::nullopt},
      {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
      {QStringLiteral("-9223372036854775809"), std::nullopt},
      {QStringLiteral("1180591620717411303424"), std::nullopt},
      {QStringLiteral("\u0661\u0662"), std::nullopt},
  };
  for (const auto &[text, bound] : rows) {
    EXPECT_EQ(LeadChips::followerBound(text), bound)
        << text.value_or(QStringLiteral("none")).toStdString();
  }
}

TEST_F(LeadChipsTest, FollowersChipStandsOnceAtTheMinimum) {
  const LeadSearch search = searchOf({{"followersMin", "500"}, {"followersMax", "900"}});
  // Both keys are in the group and both have values, yet only one chip may come out, or the same
  // range would be drawn twice.
  const QList<QString> group{QStringLiteral("followersMin"), QStringLiteral("followersMax")};
  EXPECT_EQ(LeadChips::chips(search, group).size(), 1);
  // Without the minimum in the keys, the maximum stands for both.
  EXPECT_EQ(LeadChips::chips(search, {QStringLiteral("followersMax")}).size(), 1);
  // The chip edits whichever search it is handed, so a copy is used. Removing the one followers
  // chip must take both bounds, leaving no half of the range behind.
  LeadSearch edited = search;
  LeadChips::chips(search, group).first().remove(edited);
  EXPECT_TRUE(edited.values.isEmpty());
}

TEST_F(LeadChipsTest, RemovingTakesEveryEqualEntryAndWritesTheRestTrimmed) {
  struct Row {
    const char *stored;
    const char *value;
    // No value means the key itself must be gone from the search, not kept with an empty string.
    std::optional<QString> left;
  };
  // Stored values are compared after trimming: " cto | ceo |vp " without "ceo" is written back as
  // "cto|vp". Removing a value that is not there, like "cfo", leaves the list as it was.
  const std::vector<Row> rows{
      {"cto|ceo", "cto", QStringLiteral("ceo")},
      {"cto", "cto", std::nullopt},
      {"cto|ceo|cto", "cto", QStringLiteral("ceo")},
      {" cto | ceo |vp ", "ceo", QStringLiteral("cto|vp")},
      {"cto|ceo", "cfo", QStringLiteral("cto|ceo")},
  };
  for (const Row &row : rows) {
    LeadSearch search = searchOf({{"title", row.stored}});
    LeadChips::remove(QStringLiteral("title"), QString::fromUtf8(row.value), search);
    EXPECT_EQ(search[QStringLiteral("title")], row.left) << row.stored;
  }
}

TEST_F(LeadChipsTest, TwoChipsOfOneValueBothDrawAndEitherRemovesBoth) {
  const LeadSearch search = searchOf({{"city", "leeds|york|leeds"}});
  const QList<LeadChips::Chip> chips = LeadChips::chips(search, {QStringLiteral("city")});
  ASSERT_EQ(chips.size(), 3);
  // The id is made of key and value, so both "leeds" chips have the same one. Ids are therefore
  // not unique within a list of chips.
  EXPECT_EQ(chips[0].id, chips[2].id);
  LeadSearch edited = search;
  chips[2].remove(edited);
  EXPECT_EQ(edited[QStringLiteral("city")], QStringLiteral("york"));
}

// A scope means nothing without its keyword, so removing the "q" chip drops "qin" as well. The
// excluded keyword "xq" is a filter of its own and stays.
TEST_F(LeadChipsTest, KeywordChipTakesItsScopeAlong) {
  const LeadSearch search = searchOf({{"q", "yoga"}, {"qin", "title"}, {"xq", "agency"}});
  LeadSearch edited = search;
  LeadChips::chips(search, {QStringLiteral("q")}).first().remove(edited);
  EXPECT_EQ(edited.values, (QMap<QString, QString>{{"xq", "agency"}}));
}

TEST_F(LeadChipsTest, PrefixTableIsBuiltOnceWhenTwoThreadsAskFirst) {
  // Each thread writes to its own slot and both are joined before the slots are read, so the test
  // needs no lock. Equal addresses show that both threads got the same table.
  const QHash<QString, QString> *seen[2] = {};
  std::thread first([&] { seen[0] = &LeadChips::prefixes(); });
  std::thread second([&] { seen[1] = &LeadChips::prefixes(); });
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  // These sizes are pinned: adding or dropping a prefix or a key of the results order means
  // changing the number here too.
  EXPECT_EQ(seen[0]->size(), 26);
  EXPECT_EQ(LeadChips::resultsOrder().size(), 32);
}

TEST(FilterGroupKey, CountsAndShowsGroupsPerDatabase) {
  const LeadSearch search = searchOf(
      {{"title", "cto|ceo"}, {"xtitle", "intern"}, {"followersMin", "500"}, {"qin", "title"}});
  // "cto", "ceo" and the excluded "intern" make 3 for the title group. With one followers bound
  // the whole search counts 4, since the "qin" scope adds nothing.
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::title, search), 3);
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::followers, search), 1);
  EXPECT_EQ(search.filterCount(), 4);
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::followers,
                                searchOf({{"followersMin", "1"}, {"followersMax", "9"}})),
            1);
  // "domain" counts once however many bars it holds, so "hasPhone" and "a.com|b.com" make 2. In
  // the email group below "esp" is split, so two providers and one excluded status make 3.
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::more,
                                searchOf({{"hasPhone", "1"}, {"domain", "a.com|b.com"}})),
            2);
  EXPECT_EQ(FilterGroups::count(FilterGroupKey::email,
                                searchOf({{"esp", "google|yahoo"}, {"xverification", "invalid"}})),
            3);

  const LeadSearch keywordOnly = searchOf({{"qin", "title"}});
  EXPECT_FALSE(keywordOnly.hasFilters());
  EXPECT_EQ(keywordOnly.filterCount(), 0);

  using G = FilterGroupKey;
  // Which groups show, and in what order, depends on the database. LinkedIn has no followers
  // group; Instagram has it but lacks title, company and tech.
  EXPECT_EQ(FilterGroups::visible(QStringLiteral("all")), FilterGroups::all());
  EXPECT_EQ(FilterGroups::visible(QStringLiteral("linkedin")),
            (QList<G>{G::title, G::company, G::tech, G::industry, G::location, G::email, G::lists,
                      G::more}));
  EXPECT_EQ(FilterGroups::visible(QStringLiteral("instagram")),
            (QList<G>{G::industry, G::location, G::followers, G::email, G::lists, G::more}));
  // A title can change with the database while the group stays the same, and the raw name need not
  // match the title: "lists" is shown as "Campaigns".
  EXPECT_EQ(FilterGroups::title(G::industry, QStringLiteral("instagram")),
            QStringLiteral("Category"));
  EXPECT_EQ(FilterGroups::title(G::industry, QStringLiteral("all")), QStringLiteral("Industry"));
  EXPECT_EQ(FilterGroups::raw(G::lists), QStringLiteral("lists"));
  EXPECT_EQ(FilterGroups::title(G::lists, QStringLiteral("all")), QStringLiteral("Campaigns"));
}

} // namespace leadchipstest
} // namespace vto
