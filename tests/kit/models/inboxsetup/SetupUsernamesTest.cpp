/*
 * Pins how usernames are made from people's names and which usernames and domains pass. The tests
 * follow the path of a name: cleaning it, proposing three usernames, letting typed ones replace
 * two of them, and validating. Cleaning and proposing do not guarantee a valid name, so isValid is
 * still needed afterwards.
 */
#include "models/inboxsetup/SetupUsernames.h"

#include <gtest/gtest.h>

namespace vto {
namespace setupusernamestest {

using namespace SetupUsernames;

TEST(SetupUsernames, CleanFoldsNamesToLowerCaseASCII) {
  // Accented, full-width and ligature letters decompose in Unicode and keep their plain letters.
  // "ø" and "ß" have no such decomposition, so they vanish instead of becoming "o" or "ss". The
  // result is cut to 64 characters and can be empty.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Zoë"), QStringLiteral("zoe")},
      {QStringLiteral("Ångström"), QStringLiteral("angstrom")},
      {QStringLiteral("ＡＢＣ"), QStringLiteral("abc")},
      {QStringLiteral("ﬁne"), QStringLiteral("fine")},
      {QStringLiteral("Søren"), QStringLiteral("sren")},
      {QStringLiteral("Straße"), QStringLiteral("strae")},
      {QStringLiteral("Дмитрий"), QString()},
      {QStringLiteral("O'Brien-Smith 3rd"), QStringLiteral("obriensmith3rd")},
      {QString(70, u'a'), QString(64, u'a')},
  };
  for (const auto &[name, cleaned] : cases)
    EXPECT_EQ(clean(name), cleaned) << qPrintable(name);
}

TEST(SetupUsernames, CleanTypedKeepsThePartBeforeTheAt) {
  // A leading "@" is skipped before the cut, or "@Office_Desk" would give nothing. Hyphens stay
  // even at the ends, where isValid rejects them.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("@Office_Desk"), QStringLiteral("office_desk")},
      {QStringLiteral("Team.Lead@acme.com"), QStringLiteral("team.lead")},
      {QStringLiteral("@@"), QString()},
      {QString(), QString()},
      {QStringLiteral("-admin-"), QStringLiteral("-admin-")},
      // A full-width "@" is no "@": it splits nothing and folds away.
      {QStringLiteral("ann＠acme"), QStringLiteral("annacme")},
  };
  for (const auto &[typed, cleaned] : cases)
    EXPECT_EQ(cleanTyped(typed), cleaned) << qPrintable(typed);
}

TEST(SetupUsernames, ProposesNamesFromTheWorkedExamples) {
  struct Case {
    QString first, last, admin;
    InboxUsernames names;
  };
  // The first username is the cleaned admin text, or the first name when that cleans to nothing,
  // as with "@@". The second joins both names, and the third adds only the last name's initial:
  // Ann Lee gives ann, annlee and annl.
  const Case cases[] = {
      {"Ana María", "López-Díaz", "", {"anamaria", "anamarialopezdiaz", "anamarial"}},
      {"Ana María", "López-Díaz", "Team.Lead", {"team.lead", "anamarialopezdiaz", "anamarial"}},
      {"Jean-Luc", "O'Brien", "", {"jeanluc", "jeanlucobrien", "jeanluco"}},
      {"Zoë", "", "", {"zoe", "zoe", "zoe"}},
      {"", "Novak", "", {"", "novak", "n"}},
      {"Ann", "Lee", "@@", {"ann", "annlee", "annl"}},
      {"Ann", "Lee", "ÅÅ!", {"aa", "annlee", "annl"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(proposed(c.first, c.last, c.admin), c.names) << qPrintable(c.first);

  // The joined names are not cut: 64 + 64 = 128 and 64 + 1 = 65, both over the limit of 64.
  const InboxUsernames longest = proposed(QString(64, u'a'), QString(64, u'b'), {});
  EXPECT_EQ(longest.user2.size(), 128);
  EXPECT_EQ(longest.user3.size(), 65);
  EXPECT_FALSE(isValid(longest.user2));
  EXPECT_FALSE(isValid(longest.user3));
}

TEST(SetupUsernames, FinalPrefersWhatWasTyped) {
  const InboxUsernames proposal{"ann", "annlee", "annl"};
  // The typed values replace the second and third names. Unset and empty both fall back to the
  // proposal, while a single space counts as typed.
  EXPECT_EQ(final(proposal, std::nullopt, std::nullopt), proposal);
  EXPECT_EQ(final(proposal, QString(), QString()), proposal);
  EXPECT_EQ(final(proposal, QStringLiteral(" "), QStringLiteral("sales")),
            (InboxUsernames{"ann", " ", "sales"}));
}

TEST(SetupUsernames, IsValidFollowsTheNameRules) {
  // Separators may not stand at either end, and two dots may not meet, though "__" and ".-" may.
  // The case with a final newline would catch a pattern whose "$" also matches before it.
  const std::pair<QString, bool> cases[] = {
      {"a", true},
      {QString(64, u'a'), true},
      {QString(65, u'a'), false},
      {"a..b", false},
      {".ann", false},
      {"ann-", false},
      {"ann_", false},
      {"a__b", true},
      {"a.-b", true},
      {"A", false},
      {"", false},
      {"ann\n", false},
      {"ann lee", false},
      {"7", true},
  };
  for (const auto &[name, valid] : cases)
    EXPECT_EQ(isValid(name), valid) << qPrintable(name);
}

TEST(SetupUsernames, IsValidDomainFollowsTheDomainRules) {
  const QString label63(63, u'a');
  // A label has at most 63 characters and no hyphen at its ends; the last one needs at least two
  // letters and takes no digit or hyphen. The final case is 4 + 1 + 250 = 255 characters long.
  const std::pair<QString, bool> cases[] = {
      {"a.bc", true},
      {"a.b", false},
      {"abc", false},
      {label63 + ".com", true},
      {label63 + "a.com", false},
      {"-acme.com", false},
      {"acme-.com", false},
      {"ac--me.com", true},
      {"acme.c0m", false},
      {"acme.co-m", false},
      {"acme.com.", false},
      {"Acme.com", false},
      {"ac_me.com", false},
      {".acme.com", false},
      {"acme..com", false},
      {"acme.com\n", false},
      {"mail.acme.co.uk", true},
      {QString(4, u'x') + QStringLiteral(".") + QString(250, u'b'), false},
  };
  for (const auto &[domain, valid] : cases)
    EXPECT_EQ(isValidDomain(domain), valid) << qPrintable(domain);

  // 253 characters pass, 254 fail.
  QString long253;
  // The loop stops at 248 characters, 62 times "abc."; one "a" and ".com" then make 253.
  while (long253.size() + 4 <= 253 - 4)
    long253 += QStringLiteral("abc.");
  long253 += QString(253 - long253.size() - 4, u'a') + QStringLiteral(".com");
  ASSERT_EQ(long253.size(), 253);
  EXPECT_TRUE(isValidDomain(long253));
  // The extra letter only turns the first label into "aabc", so length is the sole reason to fail.
  EXPECT_FALSE(isValidDomain(u'a' + long253));
}

} // namespace setupusernamestest
} // namespace vto
