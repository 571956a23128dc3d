/*
 * Checks how company profile JSON becomes records and back, and what the patch and logo bodies
 * write. Shared fixtures hold a full and a minimal document; tests round-trip them, or damage one
 * key and compare the path at which decoding fails. A helper rebuilds the full document from the
 * inside out so that one key deep in the AI findings can be changed. The other tests look at
 * absent fields, equality and the in-progress rule on decoded or default-made records.
 */
#include "api/JSONCoding.h"
#include "models/company/CompanyProfile.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace vto {
namespace companyrecordstest {

// Keys stand in alphabetical order, the order in which QJsonObject keeps and writes them, so the
// text can match what a record writes back. The second blog entry is an empty object because an
// article may lack all of its fields.
const QByteArray fullCompanySite =
    R"({"blog":[{"date":"2026-01-02","description":"What we learned","title":"Launch",)"
    R"("url":"https://acme.test/blog/launch"},{}],)"
    R"("description":"Widgets for teams","headline":"Ship widgets faster",)"
    R"("pages":[{"description":"Plans","title":"Pricing","url":"https://acme.test/pricing"}],)"
    R"("socials":[{"network":"LinkedIn","url":"https://linkedin.test/acme"}],)"
    R"("title":"Acme","url":"https://acme.test"})";
// The follower count is text such as 12.4k, so the field can't be read as a number.
const QByteArray fullCompanySocial =
    R"({"activity":"Weekly","followers":"12.4k","network":"x",)"
    R"("recentPosts":[{"date":"2026-01-03T10:00:00Z","summary":"Launch day",)"
    R"("url":"https://x.test/acme/1"}],"url":"https://x.test/acme"})";
// Built by joining strings when the program starts, so the social fixture must stay defined above
// it. Constants in one source file are initialised from top to bottom.
const QByteArray fullCompanyAI =
    R"({"icp":"Heads of sales at SaaS firms","marketing":["Speed"],"offer":"Widgets",)"
    R"("positioning":"The fast one","proof":["500 customers"],"socials":[)" +
    fullCompanySocial +
    R"(],"sources":["https://acme.test","Their own words"],"summary":"Makes widgets",)"
    R"("themes":["Teams","Speed"],"voice":"Plain"})";
// Joins the AI and site fixtures, so both must be defined earlier. It carries a research error
// beside a done status: decoding treats the two fields independently.
const QByteArray fullCompanyProfile =
    R"({"icp":"SaaS sales teams","logoUrl":"data:image/jpeg;base64,/9j/4AAQ","name":"Acme",)"
    R"("research":{"ai":)" +
    fullCompanyAI + R"(,"site":)" + fullCompanySite +
    R"(},"researchError":"Site timed out","researchStartedAt":"2026-01-03T09:00:00Z",)"
    R"("researchStatus":"done","researchedAt":"2026-01-03T09:05:00Z","website":"acme.test"})";
// Holds just the two keys a profile can't do without. Tests add a single key to it when they want
// nothing else to be present.
const QByteArray requiredCompanyProfile = R"({"name":"Acme","researchStatus":"idle"})";

// `fullCompanyProfile` with the research's AI findings changed at `key`.
QByteArray companyWithAI(const char *key, const QJsonValue &value) {
  // The change starts at the innermost object and is then wrapped twice. For key "sources" and
  // value [1], the bad value ends up at research.ai.sources[0]. The site is replaced by an empty
  // one, which decodes, so a failure can only come from the changed key.
  const QByteArray ai = test::with(fullCompanyAI, key, value);
  const QByteArray research = test::with(R"({"site":{}})", "ai", JSONCoding::parse(ai).value());
  return test::with(fullCompanyProfile, "research", JSONCoding::parse(research).value());
}

TEST(CompanyProfile, FullAndMinimalProfilesRoundTrip) {
  EXPECT_TRUE(test::roundTrips<CompanyProfile>(fullCompanyProfile));
  EXPECT_TRUE(test::roundTrips<CompanyProfile>(requiredCompanyProfile));
  EXPECT_TRUE(test::roundTrips<CompanyProfile::Site>(fullCompanySite));
  EXPECT_TRUE(test::roundTrips<CompanyProfile::AI>(fullCompanyAI));
  EXPECT_TRUE(test::roundTrips<CompanyProfile::Social>(fullCompanySocial));
  // Every inner record may be empty; an empty list stays an empty list.
  EXPECT_TRUE(test::roundTrips<CompanyProfile>(
      R"({"name":"Acme","research":{"ai":{"proof":[],"socials":[{"recentPosts":[]}]},)"
      R"("site":{"blog":[],"pages":[{}],"socials":[{}]}},"researchStatus":"running"})"));
}

TEST(CompanyProfile, StrictAtEveryKey) {
  // The second document tells which keys are required. It is {} for the three nested records and
  // the article because none of them has a required key.
  EXPECT_TRUE(test::strictAtEveryKey<CompanyProfile>(fullCompanyProfile, requiredCompanyProfile));
  EXPECT_TRUE(test::strictAtEveryKey<CompanyProfile::Site>(fullCompanySite, "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<CompanyProfile::AI>(fullCompanyAI, "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<CompanyProfile::Social>(fullCompanySocial, "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<CompanyProfile::Article>(
      R"({"date":"d","description":"x","title":"t","url":"u"})", "{}"));
}

TEST(CompanyProfile, ABadValueAnywhereFailsTheWholeProfile) {
  // Names the helper's instance for this record, which keeps the rows below short.
  const auto profile = test::failureOf<CompanyProfile>;
  // Each row holds a label, the decoding failure and the path expected in it. Paths join keys with
  // dots and count list items from zero: in the themes list "Teams" is good and the null after it
  // is bad, so the path ends in themes[1]. Passing {} to the helper removes a key, while
  // QJsonValue() writes a null, so the first two rows cover a missing and a null required key.
  const std::vector<test::BadAnswer> cases = {
      {"no research status", profile(test::with(fullCompanyProfile, "researchStatus", {})),
       "researchStatus"},
      {"a null name", profile(test::with(fullCompanyProfile, "name", QJsonValue())), "name"},
      {"followers as a number",
       profile(companyWithAI("socials", QJsonArray{QJsonObject{{"followers", 12400}}})),
       "research.ai.socials[0].followers"},
      {"a null among the themes",
       profile(companyWithAI("themes", QJsonArray{"Teams", QJsonValue()})),
       "research.ai.themes[1]"},
      {"a source as a number", profile(companyWithAI("sources", QJsonArray{1})),
       "research.ai.sources[0]"},
      {"a post as text",
       profile(companyWithAI("socials", QJsonArray{QJsonObject{{"recentPosts", QJsonArray{"p"}}}})),
       "research.ai.socials[0].recentPosts[0]"},
      {"the site as a list",
       profile(test::with(fullCompanyProfile, "research", QJsonObject{{"site", QJsonArray()}})),
       "research.site"},
      {"a null blog article",
       profile(test::with(fullCompanyProfile, "research",
                          QJsonObject{{"site", QJsonObject{{"blog", QJsonArray{QJsonValue()}}}}})),
       "research.site.blog[0]"},
  };
  test::expectEachFailsAtItsKey(cases);
}

TEST(CompanyProfile, AbsentEmptyAndUnknownStayApart) {
  const auto bare = JSONCoding::decode<CompanyProfile>(requiredCompanyProfile);
  // Stops the test here if decoding failed, since the lines below dereference the result.
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->logoUrl || bare->website || bare->icp || bare->research ||
               bare->researchError || bare->researchStartedAt || bare->researchedAt);
  // Without a logo the key is left out, never written as null.
  EXPECT_FALSE(bare->toJson().contains(QLatin1String("logoUrl")));

  // Null research is absent; an empty one is present with nothing in it; an empty site has
  // every field absent.
  const auto nullResearch = JSONCoding::decode<CompanyProfile>(
      test::with(requiredCompanyProfile, "research", QJsonValue()));
  // Null is accepted for this optional key, whereas a null name fails the whole profile.
  ASSERT_TRUE(nullResearch);
  EXPECT_FALSE(nullResearch->research.has_value());
  const auto emptyResearch = JSONCoding::decode<CompanyProfile>(
      test::with(requiredCompanyProfile, "research", QJsonObject{{"site", QJsonObject()}}));
  // Checks both layers, the decode result and the optional research inside it, before either is
  // dereferenced.
  ASSERT_TRUE(emptyResearch && emptyResearch->research);
  EXPECT_FALSE(emptyResearch->research->ai.has_value());
  ASSERT_TRUE(emptyResearch->research->site.has_value());
  // Equality with a default-made site shows that no field was filled in, without naming the fields
  // one by one.
  EXPECT_EQ(*emptyResearch->research->site, CompanyProfile::Site{});

  // An empty list is not an absent one.
  CompanyProfile::Site emptyBlog;
  // Assigning an empty list makes the optional hold a value. Leaving it unset would drop the key
  // from the output instead of writing [].
  emptyBlog.blog = QList<CompanyProfile::Article>();
  EXPECT_NE(emptyBlog, CompanyProfile::Site{});
  EXPECT_EQ(test::bodyBytes(emptyBlog), R"({"blog":[]})");

  // Followers as text decode; keys no record names are ignored at every depth.
  const auto social = JSONCoding::decode<CompanyProfile::Social>(R"({"followers":"12400"})");
  // The same digits sent as a JSON number are refused in the bad-value test; only the quotes make
  // the difference.
  ASSERT_TRUE(social);
  EXPECT_EQ(social->followers, QStringLiteral("12400"));
  EXPECT_TRUE(JSONCoding::decode<CompanyProfile>(
      R"({"name":"A","plan":"pro","research":{"extra":1,"site":{"pages":[{"rank":2}]}},)"
      R"("researchStatus":"idle"})"));

  // A research status outside the list survives, and counts as not in progress.
  const auto paused = JSONCoding::decode<CompanyProfile>(
      test::with(requiredCompanyProfile, "researchStatus", "paused"));
  // The status is kept as text, so a word this client doesn't know must not fail the decode.
  ASSERT_TRUE(paused);
  EXPECT_EQ(paused->researchStatus, QStringLiteral("paused"));
  EXPECT_FALSE(paused->isResearching());

  // Profiles differing only in when the research started are unequal.
  const auto full = *JSONCoding::decode<CompanyProfile>(fullCompanyProfile);
  // A copy with one changed field shows that this field takes part in the comparison. If equality
  // skipped it, a restarted research would look like no change.
  auto restarted = full;
  restarted.researchStartedAt = QStringLiteral("2026-01-04T09:00:00Z");
  EXPECT_NE(full, restarted);
}

TEST(CompanyProfile, IsResearchingOnlyWhileQueuedOrRunning) {
  // The last row differs from an accepted status only in its capital R, so the comparison must be
  // case-sensitive.
  const struct {
    const char *status;
    bool researching;
  } cases[] = {{"idle", false}, {"queued", true},  {"running", true},
               {"done", false}, {"failed", false}, {"Running", false}};
  for (const auto &c : cases) {
    // Nothing but the status is set, so the result can't depend on the other fields.
    CompanyProfile profile;
    profile.researchStatus = QString::fromLatin1(c.status);
    EXPECT_EQ(profile.isResearching(), c.researching) << c.status;
  }
}

TEST(CompanyBodies, WriteExactlyTheirKeys) {
  // The patch takes the website first and the icp second, yet the output has icp first because
  // JSON object keys are sorted. Empty texts are still written as "", and a missing logo is
  // written as null. That differs from the profile record, which leaves an absent logo out.
  const struct {
    const char *label;
    QByteArray encoded;
    const char *expected;
  } cases[] = {
      {"a patch of empty texts", test::bodyBytes(CompanyPatch{}), R"({"icp":"","website":""})"},
      {"a patch",
       test::bodyBytes(CompanyPatch{QStringLiteral("acme.test"), QStringLiteral("SaaS")}),
       R"({"icp":"SaaS","website":"acme.test"})"},
      {"no logo", test::bodyBytes(CompanyLogoBody{}), R"({"logoUrl":null})"},
      {"an uploaded logo",
       test::bodyBytes(CompanyLogoBody{QStringLiteral("data:image/jpeg;base64,/9j/")}),
       R"({"logoUrl":"data:image/jpeg;base64,/9j/"})"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;
}

} // namespace companyrecordstest
} // namespace vto
