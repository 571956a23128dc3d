/*
 * Checks the decision to open the release notes after a start, and the build number it leaves in
 * the defaults for the next one. The tests seed that stored number, run the check with made-up
 * facts, then read back both the answer and the store. As the store outlives a single run, each
 * test sets its starting value and removes it at the end.
 */
#include "notify/WhatsNewCheck.h"

#include "platform/StandardDefaults.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace whatsnewchecktest {

const QString lastSeenKey = QStringLiteral("VTO_LAST_SEEN_BUILD");

TEST(WhatsNewCheckTest, OpensOnceAfterAnUpdateAndAlwaysRecordsTheBuild) {
  struct Case {
    const char *name;
    std::optional<qint64> stored;
    bool restored;
    WhatsNewCheck::Facts facts;
    bool opens;
  };
  const WhatsNewCheck::Facts plain{
      .build = 20, .testFlavour = false, .forced = false, .hasCurrent = true};
  // Copies the plain facts and changes the copy, so a row states just what differs from a normal
  // update.
  auto with = [&](auto change) {
    WhatsNewCheck::Facts facts = plain;
    change(facts);
    return facts;
  };
  // Whether the session was restored matters when nothing is stored; with 10 stored and build 20
  // both kinds of sign-in open. Forced wins over an equal build, the test flavour and missing
  // notes.
  const Case cases[] = {
      {"nothing stored, restored", std::nullopt, true, plain, true},
      {"nothing stored, fresh sign-in", std::nullopt, false, plain, false},
      {"equal build", 20, true, plain, false},
      {"a downgrade", 30, true, plain, false},
      {"an update, restored", 10, true, plain, true},
      {"an update, fresh sign-in", 10, false, plain, true},
      {"an update without notes for the version", 10, true,
       with([](auto &f) { f.hasCurrent = false; }), false},
      {"the test flavour", 10, true, with([](auto &f) { f.testFlavour = true; }), false},
      {"forced, equal build", 20, false, with([](auto &f) { f.forced = true; }), true},
      {"forced, test flavour without notes", 20, false, with([](auto &f) {
         f.forced = true;
         f.testFlavour = true;
         f.hasCurrent = false;
       }),
       true},
      {"a build that does not read", 10, true, with([](auto &f) { f.build = 0; }), false},
  };
  for (const Case &c : cases) {
    if (c.stored) {
      StandardDefaults::setValue(lastSeenKey, *c.stored);
    } else {
      // Removes what the row before has written, or "nothing stored" would find its build.
      StandardDefaults::remove(lastSeenKey);
    }
    EXPECT_EQ(WhatsNewCheck::run(c.facts, c.restored), c.opens) << c.name;
    EXPECT_EQ(StandardDefaults::value(lastSeenKey).toLongLong(), c.facts.build) << c.name;
  }
  StandardDefaults::remove(lastSeenKey);
}

TEST(WhatsNewCheckTest, ADowngradeThenAnUpgradeOpensAgain) {
  const WhatsNewCheck::Facts newer{
      .build = 20, .testFlavour = false, .forced = false, .hasCurrent = true};
  WhatsNewCheck::Facts older = newer;
  older.build = 10;
  StandardDefaults::setValue(lastSeenKey, 20);
  // The older run opens nothing but writes 10 over 20, so build 20 counts as an update again in
  // the next line.
  EXPECT_FALSE(WhatsNewCheck::run(older, true));
  EXPECT_TRUE(WhatsNewCheck::run(newer, true));
  EXPECT_FALSE(WhatsNewCheck::run(newer, true)) << "once";
  StandardDefaults::remove(lastSeenKey);
}

} // namespace whatsnewchecktest
} // namespace vto::test
