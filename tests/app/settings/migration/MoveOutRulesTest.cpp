/*
 * Checks the text rules behind moving out, with no window, server or clock: tidying a transfer
 * code, tidying and testing a workspace id, finding both in pasted text, and building the request
 * body from a selection. The tables pair an input with its exact result, and a failed row prints
 * its input. The tests share only one constant id, so they can run in any order.
 */
#include "settings/migration/MoveOutRules.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace moveoutrulestest {

// Already in normalized form, lower case with twelve characters after the prefix, because the
// tests use it both as input and as the expected result.
const QString id = QStringLiteral("ws_test_ab12cd34ef56");

TEST(MoveOutRules, TransferCodeIsUpperCaseLettersAndDigitsWithAHyphenFromTheFifth) {
  // Typed hyphens and other signs are dropped, the rest is upper-cased and cut to eight, and the
  // hyphen is put back only once a fifth character exists. So "ab-cd-ef-gh-ij" becomes ABCDEFGHIJ,
  // then ABCD-EFGH, while "abcd" stays without one.
  const struct {
    const char *typed;
    const char *stored;
  } cases[] = {
      {"abcd", "ABCD"},
      {"abcde", "ABCD-E"},
      {"ab-cd-ef-gh-ij", "ABCD-EFGH"},
      {"abcd\nefgh", "ABCD-EFGH"},
      {"abcd-efgh9", "ABCD-EFGH"},
      {"a.b,c d!e", "ABCD-E"},
      {"", ""},
      {"é1", "1"},
  };
  for (const auto &c : cases) {
    // Decoding as UTF-8 makes "é" a single letter, which shows that a letter outside ASCII is
    // dropped and not upper-cased.
    EXPECT_EQ(normalizeTransferCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
        << c.typed;
  }
}

TEST(MoveOutRules, WorkspaceIdLosesWhitespaceAndCase) {
  EXPECT_EQ(normalizeWorkspaceId(u" WS_Test_AB12cd34EF56\n"), id);
  // A no-break space, as copied from a web page, counts as whitespace even inside the id.
  EXPECT_EQ(normalizeWorkspaceId(u"ws_test_ab12\u00a0cd34ef56"), id);
  EXPECT_TRUE(isWorkspaceId(id));
  EXPECT_TRUE(isWorkspaceId(QStringLiteral("ws_live_000000000000")));
  // The check does not tidy its input, so a trailing newline or upper-case letters fail here
  // although normalizeWorkspaceId would mend both.
  EXPECT_FALSE(isWorkspaceId(id + QLatin1Char('\n')));
  EXPECT_FALSE(isWorkspaceId(QStringLiteral("ws_TEST_ab12cd34ef56")));
  EXPECT_FALSE(isWorkspaceId(QStringLiteral("ws_prod_ab12cd34ef56")));
  // This has the same 20 characters in length as a valid id, so only a check of the prefix can
  // refuse it.
  EXPECT_FALSE(isWorkspaceId(QStringLiteral("xws_test_ab12cd34ef5")));
}

TEST(MoveOutRules, PastedTextGivesTheFirstIdAndACodeWhenOneIsThere) {
  const struct {
    const char *pasted;
    // Empty means that no id was found, which also discards a lone code. A found id may still have
    // an empty code: a lower-case code counts only after the "code:" label, an upper-case one also
    // without it.
    std::optional<PastedTransfer> found;
  } cases[] = {
      {"Workspace ID: ws_test_ab12cd34ef56\nTransfer code: K7QM-2XPA",
       PastedTransfer{id, QStringLiteral("K7QM-2XPA")}},
      {"ws_test_ab12cd34ef56 code: k7qm-2xpa", PastedTransfer{id, QStringLiteral("K7QM-2XPA")}},
      {"ws_test_ab12cd34ef56 k7qm-2xpa", PastedTransfer{id, std::nullopt}},
      {"ws_test_ab12cd34ef56 K7QM-2XPA", PastedTransfer{id, QStringLiteral("K7QM-2XPA")}},
      {"ws_test_ab12cd34ef56\nK7QM2XPA\n", PastedTransfer{id, QStringLiteral("K7QM-2XPA")}},
      {"WS_TEST_AB12CD34EF56", PastedTransfer{id, std::nullopt}},
      {"see ws_test_ab12cd34ef56, thanks", PastedTransfer{id, std::nullopt}},
      {"xxws_test_ab12cd34ef56yy", PastedTransfer{id, std::nullopt}},
      {"ws_test_ab12cd34ef56 ws_live_000000000000", PastedTransfer{id, std::nullopt}},
      {"K7QM-2XPA", std::nullopt},
      {"ws_test_ab12", std::nullopt},
  };
  for (const auto &c : cases) {
    const std::optional<PastedTransfer> got = parsePastedTransfer(QString::fromUtf8(c.pasted));
    EXPECT_EQ(got.has_value(), c.found.has_value()) << c.pasted;
    // The check above does not end the test when it fails, so both sides are tested before they
    // are dereferenced.
    if (got && c.found) {
      EXPECT_EQ(got->id, c.found->id) << c.pasted;
      EXPECT_EQ(got->code, c.found->code) << c.pasted;
    }
  }
}

TEST(MoveOutRules, CurrentBodyNeedsASelectionAWholeIdAndEightCodeCharacters) {
  const QString code = QStringLiteral("K7QM-2XPA");
  const QStringList picked{QStringLiteral("m1"), QStringLiteral("m2")};
  const auto tag = std::optional<QString>(QStringLiteral("warm"));

  const std::optional<MigrationBody> byIds = currentBody(picked, tag, id, code);
  ASSERT_TRUE(byIds);
  EXPECT_EQ(byIds->ids, std::optional<QList<QString>>(picked));
  EXPECT_FALSE(byIds->tag) << "pre-picked ids win over a tag";
  EXPECT_EQ(byIds->targetPublicId, id);
  EXPECT_EQ(byIds->code, code) << "the code keeps its hyphen";
  EXPECT_FALSE(byIds->confirmCode);

  const std::optional<MigrationBody> byTag = currentBody(std::nullopt, tag, id, code);
  ASSERT_TRUE(byTag);
  EXPECT_FALSE(byTag->ids);
  EXPECT_EQ(byTag->tag, tag);

  // An empty list is a selection, unlike an absent one: with neither ids nor tag there is no body.
  EXPECT_TRUE(currentBody(QStringList{}, std::nullopt, id, code)) << "an empty pick still counts";
  EXPECT_TRUE(currentBody(std::nullopt, tag, id, QStringLiteral("K7QM2XPA")));
  EXPECT_FALSE(currentBody(std::nullopt, std::nullopt, id, code)) << "no selection";
  // The hyphen is not counted: this text is eight characters long but holds seven of the code,
  // while K7QM2XPA above holds all eight.
  EXPECT_FALSE(currentBody(std::nullopt, tag, id, QStringLiteral("K7QM-2XP"))) << "7 characters";
  EXPECT_FALSE(currentBody(std::nullopt, tag, QStringLiteral("ws_test_ab12cd34ef5"), code));
}

} // namespace moveoutrulestest
} // namespace vto::test
