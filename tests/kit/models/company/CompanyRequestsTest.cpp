/*
 * Checks the company requests from what they send to what comes back. Compile-time assertions tie
 * the four requests to the profile as their answer, and a table of rows drives one parameterised
 * test of method, path and body. End-to-end tests then queue a server answer, send a request and
 * inspect the decoded profile or the error.
 */
#include "models/company/CompanyProfile.h"
#include "models/company/RequestsCompany.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace companyrequeststest {

// The calls stand inside decltype, so they are never run; a changed answer type stops the build.
static_assert(test::answers<decltype(Requests::company()), CompanyProfile>);
static_assert(test::answers<decltype(Requests::updateCompany({})), CompanyProfile>);
static_assert(test::answers<decltype(Requests::setCompanyLogo({})), CompanyProfile>);
static_assert(test::answers<decltype(Requests::startCompanyResearch()), CompanyProfile>);

// A row holds its name, a function that builds the request, the method, the path, the body and a
// flag. The flag is true for exactly the rows that have a body, so the POST that starts research
// has false.
std::vector<test::RequestRow> companyRequestRows() {
  using namespace Requests;
  return {
      {"Company", [] { return company(); }, "GET", "/company", {}, false},
      {"UpdateCompany",
       [] {
         // Website comes first and icp second; both are texts, so swapping them would still
         // compile.
         return updateCompany({QStringLiteral("acme.test"), QStringLiteral("SaaS sales")});
       },
       "PATCH", "/company", R"({"icp":"SaaS sales","website":"acme.test"})", true},
      {"UpdateCompanyEmpty", [] { return updateCompany({}); }, "PATCH", "/company",
       R"({"icp":"","website":""})", true},
      {"SetLogo", [] { return setCompanyLogo(QStringLiteral("data:image/jpeg;base64,/9j/4A==")); },
       "PUT", "/company/logo", R"({"logoUrl":"data:image/jpeg;base64,/9j/4A=="})", true},
      {"DropLogo", [] { return setCompanyLogo(std::nullopt); }, "PUT", "/company/logo",
       R"({"logoUrl":null})", true},
      {"StartResearch",
       [] { return startCompanyResearch(); },
       "POST",
       "/company/research",
       {},
       false},
  };
}

// A separate subclass gives these rows their own suite name.
class CompanyRequestRow : public test::RequestRowTest {};

TEST_P(CompanyRequestRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

// Row names become part of test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, CompanyRequestRow, ::testing::ValuesIn(companyRequestRows()),
                         test::rowName);

class CompanyEndToEnd : public test::EndToEnd {};

TEST_F(CompanyEndToEnd, EveryAnswerIsTheWholeProfile) {
  // The answer must be set up before the request is sent.
  answer("POST", "/company/research",
         R"({"name":"Acme","researchStartedAt":"2026-01-03T09:00:00Z","researchStatus":"queued",)"
         R"("website":"acme.test"})");
  const auto started = send(Requests::startCompanyResearch());
  ASSERT_TRUE(started) << qPrintable(started.error().userMessage());
  // The queued status already counts as researching, before any work is reported as running.
  EXPECT_TRUE(started->isResearching());
  EXPECT_EQ(started->website, QStringLiteral("acme.test"));

  // The follower count is a number here, four levels down, and the record accepts only text.
  answer("GET", "/company",
         R"({"name":"Acme","researchStatus":"done","research":{"ai":{"socials":[)"
         R"({"followers":12400}]}}})");
  const auto broken = send(Requests::company());
  ASSERT_FALSE(broken);
  // A reply that arrives but can't be decoded is reported as an invalid response, not as a profile
  // with a gap.
  EXPECT_EQ(broken.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(CompanyEndToEnd, ARefusedPatchCarriesItsProblemCode) {
  answer("PATCH", "/company",
         R"({"title":"Website not accepted","status":422,"code":"website_invalid"})", 422);
  // The empty braces stand for the icp text, which is sent as "".
  const auto refused = send(Requests::updateCompany({QStringLiteral("not a site"), {}}));
  ASSERT_FALSE(refused);
  // The code comes from the JSON body, not from the 422 status, so callers can tell refusals with
  // the same status apart.
  EXPECT_EQ(refused.error().code(), QStringLiteral("website_invalid"));
}

} // namespace companyrequeststest
} // namespace vto
