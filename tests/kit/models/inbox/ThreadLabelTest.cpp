/*
 * Checks how a thread label, which wraps a raw string, yields display words and a badge tone, and
 * how it passes through JSON. Built-in values have fixed words and tones, while other strings get
 * words derived from the raw text and a neutral tone. The raw string itself is kept unchanged
 * throughout.
 */
#include "models/inbox/ThreadLabel.h"
#include "api/JSONCoding.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vto {
namespace threadlabeltest {

TEST(ThreadLabel, GivesEveryValueWordsAndATone) {
  struct Case {
    const char *raw;
    const char *text;
    BadgeTone tone;
  };
  // In the c_ group, underscores become spaces and the rest of each word is lowercased, so
  // "c_ACME_trial" gives "Acme Trial". Doubled underscores leave doubled spaces, and a tab also
  // starts a new word. In the last group only the first letter is raised, so "needsAnswer" gives
  // "NeedsAnswer". "C_vip" lands there because the prefix must be a lowercase c, and "interested "
  // because its trailing space stops it matching the built-in.
  const Case cases[] = {
      {"interested", "Interested", BadgeTone::success},
      {"meeting_booked", "Meeting booked", BadgeTone::brand},
      {"meeting_completed", "Meeting completed", BadgeTone::brand},
      {"won", "Won", BadgeTone::success},
      {"not_now", "Not now", BadgeTone::info},
      {"not_interested", "Not interested", BadgeTone::warning},
      {"out_of_office", "Out of office", BadgeTone::neutral},
      {"wrong_person", "Wrong person", BadgeTone::neutral},
      {"lost", "Lost", BadgeTone::warning},
      {"unsubscribe", "Unsubscribe", BadgeTone::danger},
      // A workspace's own labels: prefix dropped, every word capitalised.
      {"c_ACME_trial", "Acme Trial", BadgeTone::neutral},
      {"c_vip_deal", "Vip Deal", BadgeTone::neutral},
      {"c_follow_up", "Follow Up", BadgeTone::neutral},
      {"c_partner", "Partner", BadgeTone::neutral},
      {"c_", "", BadgeTone::neutral},
      {"c__two__gaps", " Two  Gaps", BadgeTone::neutral},
      {"c_über_ÉCOLE", "Über École", BadgeTone::neutral},
      {"c_tab\tSEP", "Tab\tSep", BadgeTone::neutral},
      {"c_interested", "Interested", BadgeTone::neutral},
      // Anything else: the open enumeration's title.
      {"Interested", "Interested", BadgeTone::neutral},
      {"", "", BadgeTone::neutral},
      {"follow_up", "Follow up", BadgeTone::neutral},
      {"follow_up_later", "Follow up later", BadgeTone::neutral},
      {"needsAnswer", "NeedsAnswer", BadgeTone::neutral},
      {"C_vip", "C vip", BadgeTone::neutral},
      {"interested ", "Interested ", BadgeTone::neutral},
  };
  for (const Case &c : cases) {
    const ThreadLabel label(QString::fromUtf8(c.raw));
    EXPECT_EQ(label.text(), QString::fromUtf8(c.text)) << '"' << c.raw << '"';
    EXPECT_EQ(label.tone(), c.tone) << '"' << c.raw << '"';
    // The description is the raw value, not the display words.
    EXPECT_EQ(label.description(), QString::fromUtf8(c.raw));
  }
}

TEST(ThreadLabel, ListsItsTenBuiltInLabelsInOrder) {
  const QList<ThreadLabel> &labels = ThreadLabel::builtIn();
  // A wrong size ends the test here, before the indexed reads below could run past the end.
  ASSERT_EQ(labels.size(), 10);
  EXPECT_EQ(labels.first(), ThreadLabel::interested);
  EXPECT_EQ(labels.at(1).rawValue, QStringLiteral("meeting_booked"));
  EXPECT_EQ(labels.at(6), ThreadLabel::outOfOffice);
  EXPECT_EQ(labels.last(), ThreadLabel::unsubscribe);
  // The set drops duplicates, so a size of 10 proves that no label is listed twice.
  QSet<ThreadLabel> distinct(labels.begin(), labels.end());
  EXPECT_EQ(distinct.size(), 10);
}

TEST(ThreadLabel, KeepsAnyStringAndRefusesEverythingElse) {
  for (const char *raw : {"c_ACME_trial", "Interested", "", "c_", "meeting_completed", "ü 😀"}) {
    // The quotes are added by hand without escaping, so samples must not contain quotes,
    // backslashes or control characters.
    const QByteArray json = "\"" + QByteArray(raw) + "\"";
    const auto label = JSONCoding::decode<ThreadLabel>(json);
    ASSERT_TRUE(label.has_value()) << raw;
    EXPECT_EQ(label->rawValue, QString::fromUtf8(raw));
    EXPECT_EQ(label->toJson(), QJsonValue(QString::fromUtf8(raw))) << raw;
  }
  // Both show the word "Interested", but equality follows the raw value, case included.
  EXPECT_NE(ThreadLabel(QStringLiteral("Interested")), ThreadLabel::interested);
  for (const char *json : {"3", "{}", "[]", "true"})
    EXPECT_FALSE(JSONCoding::decode<ThreadLabel>(json).has_value()) << json;
}

} // namespace threadlabeltest
} // namespace vto
