/*
 * Exercises Changelog from JSON text to what the app can show, plus the label for the coming
 * version. Most tests build small JSON documents in memory, pass them through Changelog::decode
 * and inspect the result through current, upcoming or the fields. decode reports failure by
 * returning an empty Changelog, so a failure shows up here as zero releases and no preview. The
 * last test reads the embedded resource instead, which ties the notes that ship to the same rules.
 */
#include "notify/Changelog.h"

#include "platform/VersionLabel.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vto::test {
namespace changelogtest {

// Splices its arguments in unescaped, so they must already be valid inside JSON strings. `extra`
// lands between the items array and the closing brace and therefore has to bring its own leading
// comma: `, "build": 7.5` gives `"items": [...], "build": 7.5}`.
QByteArray releaseJson(const char *version, const char *title, const char *extra = "") {
  return QByteArray(R"({"version": ")") + version + R"(", "title": ")" + title +
         R"(", "items": [{"kind": "new", "title": "One", "text": "The first."}])" + extra + "}";
}

// Decoding is all or nothing. In "build as text" a good 1.2 stands before a faulty 1.1, and the
// expected count is still 0, not 1. The preview is bound by the same rule: a `next` without a
// title discards the good release beside it, and missing releases discard a good preview.
TEST(ChangelogTest, OneFaultAnywhereEmptiesTheWholeFile) {
  const QByteArray good = releaseJson("1.2", "Good");
  struct Case {
    const char *name;
    QByteArray json;
    qsizetype releases;
    bool next;
  };
  // Null optionals and unknown keys pass, while a wrong type, an unknown kind or a missing
  // required key fails. A build must be a whole number: both "7" as text and 7.5 are refused.
  const Case cases[] = {
      {"valid", "{\"releases\": [" + good + "]}", 1, false},
      {"unknown keys are ignored", "{\"extra\": 1, \"releases\": [" + good + "]}", 1, false},
      {"null optionals",
       "{\"next\": null, \"releases\": [" +
           releaseJson("1.2", "G", R"(, "art": null, "build": null)") + "]}",
       1, false},
      {"with a preview", R"({"next": {"title": "Soon", "items": []}, "releases": [)" + good + "]}",
       1, true},
      {"kind changed",
       R"({"releases": [{"version": "1", "title": "T", "items": [{"kind": "changed", "title": "a", "text": "b"}]}]})",
       0, false},
      {"build as text",
       "{\"releases\": [" + good + ", " + releaseJson("1.1", "B", R"(, "build": "7")") + "]}", 0,
       false},
      {"build as a fraction",
       "{\"releases\": [" + releaseJson("1.1", "B", R"(, "build": 7.5)") + "]}", 0, false},
      {"item without text",
       R"({"releases": [{"version": "1", "title": "T", "items": [{"kind": "new", "title": "a"}]}]})",
       0, false},
      {"release without items", R"({"releases": [{"version": "1", "title": "T"}]})", 0, false},
      {"no releases beside a valid preview",
       R"({"next": {"title": "Soon", "items": [{"kind": "new", "title": "a", "text": "b"}]}})", 0,
       false},
      {"a broken preview", R"({"next": {"items": []}, "releases": [)" + good + "]}", 0, false},
      {"not JSON", "{\"releases\": [", 0, false},
      {"an array", "[]", 0, false},
  };
  for (const Case &c : cases) {
    const Changelog notes = Changelog::decode(c.json);
    EXPECT_EQ(notes.releases.size(), c.releases) << c.name;
    EXPECT_EQ(notes.next.has_value(), c.next) << c.name;
  }
  // A file that can't be opened gives the same empty value as one that can't be decoded, so
  // callers need no separate error path.
  EXPECT_EQ(Changelog::load(QStringLiteral("/nonexistent/Changelog.json")), Changelog());
}

// The lookup follows file order. With 2.1, 2.0 "First" and 2.0 "Second", asking for 2.0 yields
// "First", and a version that is not listed yields nothing.
TEST(ChangelogTest, CurrentIsTheFirstEntryOfTheVersion) {
  const Changelog notes =
      Changelog::decode("{\"releases\": [" + releaseJson("2.1", "Newest") + ", " +
                        releaseJson("2.0", "First") + ", " + releaseJson("2.0", "Second") + "]}");
  ASSERT_TRUE(notes.current(QStringLiteral("2.0")));
  EXPECT_EQ(notes.current(QStringLiteral("2.0"))->title, QStringLiteral("First"));
  EXPECT_FALSE(notes.current(QStringLiteral("3.0")));
}

// Two conditions must both hold: the flag passed to upcoming is true and the preview has items.
// Each of the two refusals below breaks just one of them.
TEST(ChangelogTest, ThePreviewShowsOnlyInTheTestFlavourAndOnlyWithItems) {
  const QByteArray release = releaseJson("1.0", "Shipped");
  const Changelog withItems = Changelog::decode(
      R"({"next": {"title": "Soon", "art": "a", "summary": "s", "items": [{"kind": "fixed", "title": "x", "text": "y"}]}, "releases": [)" +
      release + "]}");
  const Changelog empty = Changelog::decode(
      R"({"next": {"title": "Soon", "items": []}, "releases": [)" + release + "]}");
  EXPECT_FALSE(withItems.upcoming(false));
  EXPECT_FALSE(empty.upcoming(true));
  const auto upcoming = withItems.upcoming(true);
  ASSERT_TRUE(upcoming);
  // The JSON preview carries no version. upcoming supplies this fixed text so that the preview can
  // be shown as an ordinary Release.
  EXPECT_EQ(upcoming->version, QStringLiteral("Next update"));
  EXPECT_EQ(upcoming->title, QStringLiteral("Soon"));
  EXPECT_EQ(upcoming->art, QStringLiteral("a"));
  EXPECT_EQ(upcoming->summary, QStringLiteral("s"));
  EXPECT_FALSE(upcoming->date);
  EXPECT_FALSE(upcoming->build);
  EXPECT_EQ(upcoming->items.size(), 1);
}

// A date that can't be read is returned as written, not dropped. 2025-02-30 has the right shape
// but is no calendar day, so it comes back unchanged, and an absent date stays absent.
TEST(ChangelogTest, DatesShowInBritishEnglishOrAsWritten) {
  struct Case {
    std::optional<QString> date;
    std::optional<QString> label;
  };
  const Case cases[] = {
      {QStringLiteral("2025-02-03"), QStringLiteral("3 Feb 2025")},
      {QStringLiteral("2024-12-31"), QStringLiteral("31 Dec 2024")},
      {QStringLiteral("Feb 3"), QStringLiteral("Feb 3")},
      {QStringLiteral("2025-02-30"), QStringLiteral("2025-02-30")},
      {std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    Changelog::Release release;
    release.date = c.date;
    EXPECT_EQ(release.dateLabel(), c.label)
        << c.date.value_or(QStringLiteral("none")).toStdString();
  }
}

TEST(ChangelogTest, KindsHaveTheirWords) {
  EXPECT_EQ(Changelog::Item::label(Changelog::Item::Kind::new_), QStringLiteral("New"));
  EXPECT_EQ(Changelog::Item::label(Changelog::Item::Kind::improved), QStringLiteral("Improved"));
  EXPECT_EQ(Changelog::Item::label(Changelog::Item::Kind::fixed), QStringLiteral("Fixed"));
}

// Parts that are not whole numbers are skipped before counting: "2.beta.5" reads as 2 and 5 and
// gives "2.6", and "..4..2" reads as 4 and 2 and gives "4.3". A third number has no effect, as
// "2.3.1" gives "2.4". Text without numbers, and "0", give "2.0".
TEST(ChangelogTest, TheNextVersionCountsOnlyWholeNumbers) {
  const std::pair<const char *, const char *> cases[] = {
      {"1.9.3", "2.0"},    {"2.3.1", "2.4"},  {"3", "3.1"},    {"", "2.0"},
      {"2.beta.5", "2.6"}, {"..4..2", "4.3"}, {"beta", "2.0"}, {"0", "2.0"},
  };
  for (const auto &[version, next] : cases) {
    EXPECT_EQ(nextVersionLabel(QString::fromLatin1(version)), QString::fromLatin1(next)) << version;
  }
}

// The notes that ship: a file that stopped decoding would silently show nothing after an
// update, and art named but missing would fall back to the drawn banner.
TEST(ChangelogTest, TheShippedNotesDecodeAndTheirArtExists) {
  QFile file(QStringLiteral(":/Changelog.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const Changelog notes = Changelog::decode(file.readAll());
  // An empty list is how a failed decode looks, and the loop below would then pass without
  // checking anything.
  ASSERT_FALSE(notes.releases.isEmpty());
  EXPECT_EQ(Changelog::shared(), notes);
  for (const Changelog::Release &release : notes.releases) {
    EXPECT_FALSE(release.items.isEmpty()) << release.version.toStdString();
    if (release.art) {
      EXPECT_TRUE(release.artImage()) << release.art->toStdString();
    }
  }
  // Reads `next` directly, not through upcoming, so the art is checked even while the preview has
  // no items. The temporary Release is there because artImage is called on a Release.
  if (notes.next && notes.next->art) {
    Changelog::Release preview;
    preview.art = notes.next->art;
    EXPECT_TRUE(preview.artImage()) << notes.next->art->toStdString();
  }
}

} // namespace changelogtest
} // namespace vto::test
