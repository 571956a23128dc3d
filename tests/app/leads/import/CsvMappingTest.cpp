/*
 * Checks how the columns of a CSV file are matched to lead fields, from the static field and alias
 * tables to the menu that offers targets for one column. A form takes its first mapping from the
 * header texts given to apply, and setMapping then changes one column, so the tests call apply
 * before editing. A field sits in at most one column, while "extra" and "skip" can be shared by
 * several. The menu's actions edit the same form, so a pick shows up in its mapping.
 */
#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvTargetItems.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vto {
namespace csvmappingtest {

TEST(CsvMapping, HasEveryFieldAndItsAliases) {
  EXPECT_EQ(CsvImportForm::fields().size(), 29);
  EXPECT_EQ(CsvImportForm::aliases().size(), 62);
  // Several aliases share one key, so a set reduces the 62 entries to distinct keys.
  QSet<QString> aliased;
  for (const QString &key : CsvImportForm::aliases())
    aliased.insert(key);
  for (const CsvField &field : CsvImportForm::fields())
    EXPECT_TRUE(aliased.contains(field.key)) << field.key.toStdString();
  // The loop shows that no field lacks an alias; the equal count shows that no alias leads to a
  // key outside the 29 fields.
  EXPECT_EQ(aliased.size(), 29);
  EXPECT_EQ(&CsvImportForm::aliases(), &CsvImportForm::aliases()) << "built once";
}

TEST(CsvMapping, GuessesFromNormalisedHeaders) {
  struct Case {
    const char *name;
    QStringList headers;
    QStringList mapping;
  };
  // Each header yields one entry, in column order. Matching ignores case, outer spaces and the
  // length or kind of inner whitespace, but keeps punctuation: "# Employees" matches, "E-mail"
  // does not. A later header for a field already taken falls to "extra".
  const Case cases[] = {
      {"the leftmost column wins", {"Email", "Email Address"}, {"email", "extra"}},
      {"first names", {"First Name", "firstname"}, {"first_name", "extra"}},
      {"name and the long company header",
       {"Name", "Company Name for Emails"},
       {"full_name", "company"}},
      {"website and domain", {"Website", "Domain"}, {"website", "extra"}},
      {"spaces around and inside", {"  Work   Email "}, {"email"}},
      {"a no-break space and a tab inside", {"Work\u00A0\tEmail"}, {"email"}},
      {"a byte-order mark in front", {u"\uFEFFEmail"_qs}, {"email"}},
      {"a byte-order mark further in", {u"Work\uFEFFEmail"_qs}, {"extra"}},
      {"blank and punctuation", {"", "E-mail", " "}, {"extra", "extra", "extra"}},
      {"punctuation in aliases",
       {"# Employees", "Industry (Apollo)", "Company Keywords/Description"},
       {"employees", "industry", "keywords"}},
      {"upper case", {"LINKEDIN", "ESP", "RESULT"}, {"linkedin_url", "esp", "verification"}},
      {"no header", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvImportForm::guessMapping(c.headers), c.mapping);
  }
}

TEST(CsvMapping, SetsOneColumnAndMovesAField) {
  struct Case {
    const char *name;
    qsizetype index;
    QString key;
    QStringList mapping;
    int changes;
  };
  const QStringList start{"email", "extra", "company", "skip"};
  // In the first case, email moves from column 0 to column 2: column 0 falls back to "extra",
  // company is displaced, and the two altered columns still give one signal.
  const Case cases[] = {
      {"a field moves to its new column", 2, "email", {"extra", "extra", "email", "skip"}, 1},
      {"extra changes no other column", 0, "extra", {"extra", "extra", "company", "skip"}, 1},
      {"skip changes no other column", 2, "skip", {"email", "extra", "skip", "skip"}, 1},
      {"a free field", 1, "phone", {"email", "phone", "company", "skip"}, 1},
      {"the key it already holds", 0, "email", start, 0},
      {"an index past the end", 4, "phone", start, 0},
      {"a negative index", -1, "phone", start, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CsvImportForm form;
    form.apply(QUrl::fromLocalFile("/tmp/a.csv"), 0, {"Email", "x", "Company", "y"}, {});
    form.setMapping(3, "skip");
    ASSERT_EQ(form.mapping(), start);
    int changes = 0;
    // Connected after the setup so that signals from apply and the first setMapping are not
    // counted.
    QObject::connect(&form, &CsvImportForm::changed, [&changes] { ++changes; });
    form.setMapping(c.index, c.key);
    EXPECT_EQ(form.mapping(), c.mapping);
    EXPECT_EQ(changes, c.changes);
  }
}

TEST(CsvMapping, CountsMatchedColumnsAndNamesTargets) {
  CsvImportForm form;
  form.apply(QUrl::fromLocalFile("/tmp/a.csv"), 0, {"Email", "Notes", "x", "Company"}, {});
  form.setMapping(2, "skip");
  ASSERT_EQ(form.mapping(), QStringList({"email", "extra", "skip", "company"}));
  // Email and company count; "extra" and "skip" do not.
  EXPECT_EQ(form.matchedCount(), 2);
  EXPECT_TRUE(form.mapping().contains("email"));

  struct Case {
    const char *key;
    const char *label;
  };
  // A key with no known label comes back unchanged, as the last case shows.
  const Case cases[] = {
      {"verification", "Email status"}, {"esp", "Email provider"}, {"extra", "Extra data"},
      {"skip", "Don’t import"},         {"batch_id", "Batch ID"},  {"unknown_key", "unknown_key"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CsvImportForm::label(c.key), QString::fromUtf8(c.label)) << c.key;
}

TEST(CsvMapping, OffersEveryTargetOfAColumn) {
  CsvImportForm form;
  form.apply(QUrl::fromLocalFile("/tmp/a.csv"), 0, {"Email", "Work email"}, {});
  const QList<VtoMenuItem> items = csvTargetItems(&form, 1);
  // Two general targets, a separator and 29 fields make 32, which is why field i - 3 sits at item
  // i.
  ASSERT_EQ(items.size(), 32);
  EXPECT_EQ(items[0].id, u"extra"_qs);
  EXPECT_EQ(items[0].label, u"Extra data"_qs);
  EXPECT_EQ(items[0].hint, u"Kept with the lead"_qs);
  // "Work email" also means email, but column 0 took that field first, so this column starts as
  // "extra".
  EXPECT_TRUE(items[0].checked);
  EXPECT_EQ(items[1].label, u"Don’t import"_qs);
  EXPECT_FALSE(items[1].hint);
  EXPECT_EQ(items[2].kind, VtoMenuItem::Kind::separator);
  for (qsizetype i = 3; i < items.size(); ++i) {
    EXPECT_EQ(items[i].id, CsvImportForm::fields()[i - 3].key);
    EXPECT_EQ(items[i].label, CsvImportForm::fields()[i - 3].label);
    // Email stays enabled although column 0 holds it, because picking it moves the field.
    EXPECT_FALSE(items[i].checked);
    EXPECT_FALSE(items[i].disabled);
  }
  // Picking Email for the second column moves the field there.
  items[3].action();
  EXPECT_EQ(form.mapping(), QStringList({"extra", "email"}));
  // The menu is built again because the earlier list keeps the check marks from before the pick.
  EXPECT_TRUE(csvTargetItems(&form, 1)[3].checked);
}

} // namespace csvmappingtest
} // namespace vto
