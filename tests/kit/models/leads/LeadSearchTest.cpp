/*
 * Pins how a lead search stores its filters and turns them into a query, a JSON body, a saved form
 * and words for the user. Filters live in a map from key to text, with several values joined by
 * "|", and the pool is kept apart in only. The same stored text is read differently by each
 * output, so many tests put one search through several of them. The wording tests alone need a
 * fixture, because they depend on the number format shared through Format.
 */
#include "models/leads/LeadSearch.h"
#include "api/APIRequest.h"
#include "api/Format.h"
#include "api/JSONCoding.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vto {
namespace leadsearchtest {

QString s(const char *utf8) {
  return QString::fromUtf8(utf8);
}

// Gives the body as compact JSON with its keys in alphabetical order, so the expected texts below
// have to list "band" before "only" and "only" before "q".
QByteArray bodyOf(const LeadSearch &search) {
  return *JSONCoding::encode(search.body());
}

QList<QString> namesOf(const QList<QueryItem> &items) {
  QList<QString> names;
  for (const QueryItem &item : items)
    names.append(item.name);
  return names;
}

// Writes straight into the map, past setValue(), so a test can store what setValue() would refuse,
// such as an empty text or an unknown key. An only left out stays unset, which equality tells
// apart from "new".
LeadSearch with(std::initializer_list<std::pair<const char *, const char *>> entries,
                std::optional<QString> only = std::nullopt) {
  LeadSearch search;
  for (const auto &[key, value] : entries)
    search.values.insert(s(key), s(value));
  search.only = std::move(only);
  return search;
}

// Format's environment outlives a single test. It is fixed to US English and UTC here and reset
// afterwards; otherwise "2,500" would depend on the machine's locale, and later tests would
// inherit the setting.
class LeadSearchWords : public ::testing::Test {
protected:
  void SetUp() override {
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

TEST(LeadSearchTables, HoldTheKeysInQueryOrder) {
  EXPECT_EQ(LeadSearch::separator(), s("|"));
  EXPECT_EQ(LeadSearch::filterKeys().size(), 36);
  EXPECT_EQ(LeadSearch::filterKeys().first(), s("q"));
  EXPECT_EQ(LeadSearch::filterKeys().at(23), s("department"));
  // The 36 keys are 24 including ones, ending with "department" at index 23, and then the 12
  // excluding ones. A key added to either group shifts these numbers.
  EXPECT_EQ(LeadSearch::filterKeys().mid(24), LeadSearch::excludeKeys());
  EXPECT_EQ(LeadSearch::excludeKeys().size(), 12);
  // All 36 keys but "source" and "list", which say where to search and not what for.
  EXPECT_EQ(LeadSearch::clearable().size(), 34);
  EXPECT_FALSE(LeadSearch::clearable().contains(s("source")));
  EXPECT_FALSE(LeadSearch::clearable().contains(s("list")));
  EXPECT_EQ(LeadSearch::onlyIn().value(s("linkedin")).size(), 16);
  EXPECT_EQ(LeadSearch::onlyIn().value(s("instagram")),
            (QList<QString>{s("followersMin"), s("followersMax"), s("city"), s("xcity")}));
  EXPECT_EQ(LeadSearch::singleValued().size(), 10);
  // Built once: the same table every time.
  EXPECT_EQ(&LeadSearch::filterKeys(), &LeadSearch::filterKeys());
}

TEST(LeadSearchValues, StoreReadAndToggle) {
  LeadSearch search;
  // setValue() removes the key for an empty text as well as for nullopt, so either one clears a
  // filter.
  search.setValue(s("q"), s("yoga"));
  EXPECT_EQ(search[s("q")], s("yoga"));
  search.setValue(s("q"), s(""));
  EXPECT_EQ(search[s("q")], std::nullopt);
  search.setValue(s("q"), s("yoga"));
  search.setValue(s("q"), std::nullopt);
  EXPECT_FALSE(search.values.contains(s("q")));

  // set() removes the key only when the list is empty. A list holding one empty text is stored, as
  // the next step shows.
  search.set(s("title"), {s("CTO")});
  search.set(s("title"), {});
  EXPECT_FALSE(search.values.contains(s("title")));

  // An empty text stored through set() is no value to any reader.
  search.set(s("title"), {s("")});
  EXPECT_EQ(search[s("title")], s(""));
  EXPECT_TRUE(search.list(s("title")).isEmpty());
  EXPECT_EQ(search.filterCount(), 0);
  EXPECT_FALSE(search.hasFilters());
  EXPECT_EQ(namesOf(search.queryItems()), QList<QString>{s("only")});
  EXPECT_EQ(bodyOf(search), R"({"only":"new"})");
  EXPECT_TRUE(search.saved().isEmpty());

  // list() splits at "|", trims each piece and drops the blank ones, so "CTO| |VP||" leaves two
  // values.
  const LeadSearch blanks = with({{"title", "CTO| |VP||"}, {"city", "\tOslo\u00A0| Bergen\n"}});
  EXPECT_EQ(blanks.list(s("title")), (QList<QString>{s("CTO"), s("VP")}));
  // Tabs and space separators are trimmed, line breaks are not.
  EXPECT_EQ(blanks.list(s("city")), (QList<QString>{s("Oslo"), s("Bergen\n")}));
  EXPECT_TRUE(blanks.list(s("absent")).isEmpty());

  struct Toggle {
    const char *stored;
    const char *value;
    std::optional<const char *> after;
  };
  // Toggling a value that is there takes out one occurrence, so CTO|VP|VP keeps a VP; taking out
  // the last value removes the key. Case counts: "cto" is added beside "CTO". A new value goes to
  // the end, and the rest is written back trimmed and without blanks.
  const Toggle toggles[] = {
      {"CTO|VP|VP", "VP", "CTO|VP"},        {"CTO", "CTO", std::nullopt}, {"CTO", "cto", "CTO|cto"},
      {" CTO || VP ", "CEO", "CTO|VP|CEO"}, {"", "CTO", "CTO"},
  };
  for (const Toggle &t : toggles) {
    LeadSearch toggled = with({{"title", t.stored}});
    toggled.toggle(s("title"), s(t.value));
    const auto after = t.after ? std::optional<QString>(s(*t.after)) : std::nullopt;
    EXPECT_EQ(toggled[s("title")], after) << t.stored << " toggling " << t.value;
  }
  // Reading keeps duplicates and their order; nothing is merged or sorted.
  EXPECT_EQ(with({{"title", "VP|CTO|VP"}}).list(s("title")),
            (QList<QString>{s("VP"), s("CTO"), s("VP")}));
}

TEST(LeadSearchDatabase, PickDropsTheKeysOfOtherDatabases) {
  // No source is stored, which reads as "all". Picking instagram then drops title and band and
  // keeps country, which is not tied to another database.
  LeadSearch search = with({{"title", "CTO"}, {"band", "2"}, {"country", "NO"}});
  EXPECT_EQ(search.database(), s("all"));
  search.pick(s("instagram"));
  EXPECT_EQ(search.values,
            (QMap<QString, QString>{{s("country"), s("NO")}, {s("source"), s("instagram")}}));
  EXPECT_EQ(search.database(), s("instagram"));

  search.values.insert(s("followersMin"), s("100"));
  search.values.insert(s("city"), s("Oslo"));
  // Going back to "all" drops the instagram keys and the source entry too, since "all" is
  // expressed by having no source.
  search.pick(s("all"));
  EXPECT_EQ(search.values, (QMap<QString, QString>{{s("country"), s("NO")}}));

  // The database in effect: nothing changes, not even keys of other databases.
  LeadSearch same = with({{"source", "linkedin"}, {"city", "Oslo"}, {"title", "CTO"}});
  const LeadSearch before = same;
  same.pick(s("linkedin"));
  EXPECT_EQ(same, before);

  LeadSearch linkedin = with({{"city", "Oslo"}, {"title", "CTO"}, {"followersMax", "9"}});
  linkedin.pick(s("linkedin"));
  EXPECT_EQ(linkedin.values,
            (QMap<QString, QString>{{s("source"), s("linkedin")}, {s("title"), s("CTO")}}));
  // Only the exact words name a database.
  EXPECT_EQ(with({{"source", "LinkedIn"}}).database(), s("all"));
}

TEST(LeadSearchPool, ListMeansAllWhateverOnlySays) {
  EXPECT_EQ(LeadSearch().use(), s("new"));
  EXPECT_EQ(with({}, s("used")).use(), s("used"));
  // A search within a list covers every lead on it, so "used" is overruled. The two outputs say so
  // differently: the body leaves "only" out, while the query spells out "only=all".
  const LeadSearch onList = with({{"list", "l1"}}, s("used"));
  EXPECT_EQ(onList.use(), s("all"));
  EXPECT_FALSE(onList.body().only.has_value());
  EXPECT_EQ(onList.queryItems().constLast(), (QueryItem{s("only"), s("all")}));
  EXPECT_FALSE(with({}, s("all")).body().only.has_value());
  EXPECT_EQ(with({}, s("all")).queryItems(), (QList<QueryItem>{{s("only"), s("all")}}));
}

TEST(LeadSearchCount, CountsWhatThePanelShows) {
  struct Case {
    LeadSearch search;
    qint64 count;
    bool filtered;
  };
  // The first case counts one for q, two for title and one for hasPhone, so 4. In the last,
  // followersMin and xq take a single value and count once each despite the "|", and xband adds
  // three: 5. The value " | " holds nothing to count, yet the stored text isn't empty, so
  // hasFilters() is still true.
  const Case cases[] = {
      {with({{"q", "yoga"}, {"title", "CTO|VP"}, {"hasPhone", "1"}}), 4, true},
      {with({{"qin", "title"}}), 0, false},
      {with({{"source", "linkedin"}}), 0, false},
      {with({{"list", "l1"}}), 0, false},
      {with({}, s("used")), 0, false},
      {with({{"title", " | "}}), 0, true},
      {with({{"followersMin", "x|y"}, {"xq", "a|b"}, {"xband", "1|2|3"}}), 5, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.search.filterCount(), c.count) << c.search.values.keys().join(u',').toStdString();
    EXPECT_EQ(c.search.hasFilters(), c.filtered) << c.search.values.keys().join(u',').toStdString();
  }

  LeadSearch cleared =
      with({{"q", "yoga"}, {"qin", "title"}, {"source", "linkedin"}, {"list", "l1"}}, s("used"));
  // Clearing takes q and qin but leaves the list, the database and the pool, so the user stays in
  // the same place with no filters.
  cleared.clearFilters();
  EXPECT_EQ(cleared.values,
            (QMap<QString, QString>{{s("list"), s("l1")}, {s("source"), s("linkedin")}}));
  EXPECT_EQ(cleared.only, s("used"));
}

TEST(LeadSearchBody, WritesOnlyWhatTheSearchHolds) {
  EXPECT_EQ(bodyOf(LeadSearch()), R"({"only":"new"})");

  const LeadSearch yoga = with({{"q", "yoga"},
                                {"qin", "title"},
                                {"title", "CTO|VP"},
                                {"band", "2|3"},
                                {"source", "linkedin"}});
  // Unlike the query, the body splits values into arrays, writes bands as numbers and wraps even a
  // single source in a list.
  EXPECT_EQ(bodyOf(yoga),
            R"({"band":[2,3],"only":"new","q":"yoga","qin":"title","source":["linkedin"],)"
            R"("title":["CTO","VP"]})");
  // The map itself would give band first. The query follows filterKeys() instead and puts the pool
  // last.
  EXPECT_EQ(namesOf(yoga.queryItems()),
            (QList<QString>{s("q"), s("qin"), s("title"), s("band"), s("source"), s("only")}));

  struct Case {
    const char *label;
    LeadSearch search;
    QByteArray body;
  };
  // qin is written only beside q or xq, and not when it is "any". In number lists, entries that
  // don't read are dropped one by one: 9223372036854775808 is one more than a qint64 holds, while
  // "+1" reads as 1 and "08" as 8. If none reads, the key goes too. Follower limits take a sign
  // but no grouping or blanks, so "1,000" and " 500" are left out. hasPhone is true for any stored
  // text, even "0".
  const Case cases[] = {
      {"qin without keywords", with({{"qin", "title"}}), R"({"only":"new"})"},
      {"qin any", with({{"q", "yoga"}, {"qin", "any"}}), R"({"only":"new","q":"yoga"})"},
      {"qin with excluded keywords", with({{"xq", "spam"}, {"qin", "company"}}),
       R"({"only":"new","qin":"company","xq":"spam"})"},
      {"bands that do not read", with({{"band", "2|abc|3"}}), R"({"band":[2,3],"only":"new"})"},
      {"no band reads", with({{"band", "abc"}}), R"({"only":"new"})"},
      {"revenue and excluded bands",
       with({{"revenue", "+1|-2|9223372036854775808"}, {"xband", "08"}}),
       R"({"only":"new","revenue":[1,-2],"xband":[8]})"},
      {"grouped followers", with({{"followersMin", "1,000"}}), R"({"only":"new"})"},
      {"signed followers", with({{"followersMin", "+500"}, {"followersMax", "-0"}}),
       R"({"followersMax":0,"followersMin":500,"only":"new"})"},
      {"followers with a blank", with({{"followersMax", " 500"}}), R"({"only":"new"})"},
      {"largest followers", with({{"followersMax", "9223372036854775807"}}),
       R"({"followersMax":9223372036854775807,"only":"new"})"},
      {"smallest followers", with({{"followersMin", "-9223372036854775808"}}),
       R"({"followersMin":-9223372036854775808,"only":"new"})"},
      {"phone flag stored as 0", with({{"hasPhone", "0"}}), R"({"hasPhone":true,"only":"new"})"},
      {"texts", with({{"domain", "acme.test"}, {"campaign", "none"}, {"list", "l1"}}),
       R"({"campaign":"none","domain":"acme.test","list":"l1"})"},
      {"unknown keys stay home", with({{"foo", "bar"}}), R"({"only":"new"})"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(bodyOf(c.search), c.body) << c.label;
}

TEST(LeadSearchBody, FillsEveryListField) {
  LeadSearch search;
  // "7" works for every kind of field: as a text, as a number and as a set flag. So no key is
  // dropped for an unreadable value.
  for (const QString &key : LeadSearch::filterKeys())
    search.values.insert(key, QStringLiteral("7"));
  const QJsonObject body = search.body().toJson();
  // Every filter key reaches the body under its own name, and "only" never (a list is set).
  EXPECT_EQ(body.size(), 36);
  for (const QString &key : LeadSearch::filterKeys())
    EXPECT_TRUE(body.contains(key)) << key.toStdString();
  // One sample of each shape: a list of texts, a list of numbers, a single number and a flag.
  EXPECT_EQ(body.value(QLatin1String("xtech")), QJsonArray{QStringLiteral("7")});
  EXPECT_EQ(body.value(QLatin1String("revenue")), QJsonArray{7});
  EXPECT_EQ(body.value(QLatin1String("followersMin")), 7);
  EXPECT_EQ(body.value(QLatin1String("hasPhone")), true);
}

TEST(LeadSearchSaved, KeepsFiltersAndPoolButNeverTheList) {
  const LeadSearch search =
      with({{"title", "CTO|VP"}, {"list", "l1"}, {"foo", "bar"}, {"q", ""}}, s("used"));
  // The list, the unknown key and the empty q are left out, and the pool is stored among the
  // filters under "only".
  EXPECT_EQ(search.saved(),
            (QMap<QString, QString>{{s("only"), s("used")}, {s("title"), s("CTO|VP")}}));
  // "new" is what an unset pool means anyway, so it isn't saved. A search with an explicit "new"
  // therefore comes back with only unset and is not equal to the one saved.
  EXPECT_FALSE(with({}, s("new")).saved().contains(s("only")));

  const LeadSearch opened =
      LeadSearch::fromSaved({{s("only"), s("used")}, {s("title"), s("CTO")}, {s("foo"), s("bar")}});
  // Reading back filters again: "only" moves out of the values into its own field, and the unknown
  // key is dropped.
  EXPECT_EQ(opened.values, (QMap<QString, QString>{{s("title"), s("CTO")}}));
  EXPECT_EQ(opened.only, s("used"));
  EXPECT_EQ(LeadSearch::fromSaved({}).only, std::nullopt);

  const LeadSearch roundTrip = with({{"q", "yoga"}, {"xcity", "Oslo"}}, s("all"));
  EXPECT_EQ(LeadSearch::fromSaved(roundTrip.saved()), roundTrip);
}

TEST(LeadSearchQuery, ItemsInKeyOrderThenThePool) {
  const LeadSearch search =
      with({{"xtech", "Wix"}, {"q", "C++"}, {"title", "a&b|VP"}, {"foo", "x"}, {"domain", ""}});
  // Values go out as stored, with "|" and "&" untouched, because escaping happens later. The
  // unknown key and the empty domain give no item.
  EXPECT_EQ(search.queryItems(), (QList<QueryItem>{{s("q"), s("C++")},
                                                   {s("title"), s("a&b|VP")},
                                                   {s("xtech"), s("Wix")},
                                                   {s("only"), s("new")}}));
  // qin goes out even without keywords, unlike in the body.
  EXPECT_EQ(namesOf(with({{"qin", "title"}}).queryItems()), (QList<QString>{s("qin"), s("only")}));
}

TEST(LeadSearchEquality, ValuesAndPoolBoth) {
  const LeadSearch a = with({{"q", "yoga"}});
  EXPECT_EQ(a, with({{"q", "yoga"}}));
  EXPECT_EQ(qHash(a), qHash(with({{"q", "yoga"}})));
  // An unset pool and "new" search the same leads but are different values, and the hash takes the
  // pool in as well.
  EXPECT_NE(a, with({{"q", "yoga"}}, s("new")));
  EXPECT_NE(qHash(a), qHash(with({{"q", "yoga"}}, s("new"))));
  EXPECT_NE(a, with({{"q", "Yoga"}}));
}

TEST_F(LeadSearchWords, TargetWords) {
  const LeadSearch search = with({{"q", "yoga"}});
  struct Case {
    LeadTarget target;
    const char *words;
  };
  // Ids are counted, and a limit wins over the search's count: 12,500 matches with a limit of 1
  // speak of 1. Without a limit, an exact count is written in full and an estimate gets "about",
  // shortened at 12,500 to 12.5K but not at 9,870. With neither, it is "all".
  const Case cases[] = {
      {LeadTarget::ids({s("a")}), "1 selected lead"},
      {LeadTarget::ids({s("a"), s("b"), s("c")}), "3 selected leads"},
      {LeadTarget::ids({}), "0 selected leads"},
      {LeadTarget::filter(search, LeadCount{12'500, false, {}}, 1), "1 selected leads"},
      {LeadTarget::filter(search, std::nullopt, 2500), "2,500 selected leads"},
      {LeadTarget::filter(search), "all matching leads"},
      {LeadTarget::filter(search, LeadCount{12'345, true, {}}), "12,345 matching leads"},
      {LeadTarget::filter(search, LeadCount{12'500, false, {}}), "about 12.5K matching leads"},
      {LeadTarget::filter(search, LeadCount{9'870, false, {}}), "about 9,870 matching leads"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.target.words(), s(c.words));

  EXPECT_EQ(LeadTarget::filter(search, std::nullopt, 5),
            LeadTarget::filter(search, std::nullopt, 5));
  // The limit is part of what a target is, so the same search with and without one differs.
  EXPECT_NE(LeadTarget::filter(search, std::nullopt, 5), LeadTarget::filter(search));
  EXPECT_NE(LeadTarget::ids({s("a")}), LeadTarget::ids({s("b")}));
  EXPECT_EQ(qHash(LeadTarget::ids({s("a")})), qHash(LeadTarget::ids({s("a")})));
}

} // namespace leadsearchtest
} // namespace vto
