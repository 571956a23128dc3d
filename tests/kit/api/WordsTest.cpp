/*
 * Pins down how splitWords cuts text at white space, using one table of inputs, split limits and
 * expected pieces.
 */
#include "api/Words.h"

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace wordstest {

// No text reaches this many splits, so rows that use it are cut at every separator.
constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

TEST(SplitWords, SplitsAtEveryWhiteSpaceCharacter) {
  struct Case {
    const char *name;
    QString text;
    qsizetype maxSplits;
    bool omitEmpty;
    QStringList pieces;
  };
  // The rows with a limit show what counts as a split. With empty pieces omitted and one split, "
  // a  b c" passes over its two leading spaces for free, splits after a, and keeps the rest uncut
  // as " b c", leading space included. With empty pieces kept, " a b" spends its only split on the
  // first space and gives "" and "a b".
  const Case cases[] = {
      {"plain spaces", u"a b  c"_qs, unlimited, true, {u"a"_qs, u"b"_qs, u"c"_qs}},
      {"ends dropped", u"  a  "_qs, unlimited, true, {u"a"_qs}},
      {"no-break space and ideographic space",
       u"a\u00A0b\u3000c"_qs,
       unlimited,
       true,
       {u"a"_qs, u"b"_qs, u"c"_qs}},
      {"line breaks",
       u"a\nb\r\nc\u2028d\u0085e"_qs,
       unlimited,
       true,
       {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}},
      {"tabs, vertical tab and form feed",
       u"a\tb\u000Bc\u000Cd"_qs,
       unlimited,
       true,
       {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
      {"thin and narrow spaces",
       u"a\u2009b\u202Fc"_qs,
       unlimited,
       true,
       {u"a"_qs, u"b"_qs, u"c"_qs}},
      {"punctuation stays", u"# employees"_qs, unlimited, true, {u"#"_qs, u"employees"_qs}},
      {"a zero-width space is no whitespace", u"a\u200Bb"_qs, unlimited, true, {u"a\u200Bb"_qs}},
      {"empty text", QString(), unlimited, true, {}},
      {"only whitespace", u" \t\n"_qs, unlimited, true, {}},
      {"empty pieces kept", u" a  b"_qs, unlimited, false, {u""_qs, u"a"_qs, u""_qs, u"b"_qs}},
      {"empty text kept", QString(), unlimited, false, {u""_qs}},
      {"trailing space kept", u"a "_qs, unlimited, false, {u"a"_qs, u""_qs}},
      {"one split keeps the rest", u"a  b c"_qs, 1, true, {u"a"_qs, u" b c"_qs}},
      {"empty runs do not count as splits", u"  a  b c"_qs, 1, true, {u"a"_qs, u" b c"_qs}},
      {"no split at all", u"a b"_qs, 0, true, {u"a b"_qs}},
      {"limit with empty pieces kept", u" a b"_qs, 1, false, {u""_qs, u"a b"_qs}},
  };
  for (const Case &c : cases) {
    // The row's name goes into the failure message, because the loop reports the same line for
    // each row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitWords(c.text, c.maxSplits, c.omitEmpty), c.pieces);
  }
}

} // namespace wordstest
} // namespace vto
