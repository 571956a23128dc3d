/*
 * Plays a company profile whose website research moves on by being read rather than by a clock.
 * The constructor sets a profile with finished research; startResearch, called directly or by
 * update, puts the status back to queued, and each read then takes it one step until the findings
 * are written again. Texts and dates are fixed, so the result does not depend on the day of the
 * run.
 */
#include "e2e/service/SeededCompany.h"

namespace vto::e2e {

namespace {

const QString seededResearchedAt = QStringLiteral("2026-03-05T15:07:00Z");

CompanyProfile::Article seededArticle(int n) {
  CompanyProfile::Article article;
  article.title = QStringLiteral("Outbound notes, part %1").arg(n);
  article.url = QStringLiteral("https://north.example/blog/notes-%1").arg(n);
  // Padded to two digits, so 3 gives 2026-02-03; findings stops at 24, which keeps each date
  // within February.
  article.date = QStringLiteral("2026-02-%1").arg(n, 2, 10, QLatin1Char('0'));
  // Parts 1, 4, 7 and so on to 22 get a description, eight of the 24, so the blog holds articles
  // with and without one.
  if (n % 3 == 1) {
    article.description = QStringLiteral("What we learned sending to agencies this month.");
  }
  return article;
}

} // namespace

SeededCompany::SeededCompany() {
  profile_.name = QStringLiteral("North Co");
  profile_.website = QStringLiteral("https://north.example");
  profile_.icp = QStringLiteral("Founders of US B2B consulting firms with 1\u201310 staff");
  profile_.researchStatus = QStringLiteral("done");
  profile_.researchedAt = seededResearchedAt;
  profile_.research = findings();
}

CompanyProfile::Research SeededCompany::findings() {
  CompanyProfile::Research research;
  CompanyProfile::Site site;
  site.url = QStringLiteral("https://www.north.example/");
  site.title = QStringLiteral("North Co");
  site.headline = QStringLiteral("Outbound that books meetings");
  site.description = QStringLiteral("Cold e-mail done for small consulting firms.");
  site.socials = QList<CompanyProfile::Link>{
      {QStringLiteral("Twitter"), QStringLiteral("https://twitter.com/northco")},
      {QStringLiteral("LinkedIn"), QStringLiteral("https://www.linkedin.com/company/northco/")}};
  site.pages = QList<CompanyProfile::Page>{
      {QStringLiteral("https://north.example/pricing"), QStringLiteral("Pricing"),
       QStringLiteral("Three plans, billed monthly.")},
      {QStringLiteral("https://north.example/about/"), QStringLiteral("North Co"), std::nullopt}};
  QList<CompanyProfile::Article> blog;
  for (int n = 1; n <= 24; ++n) {
    blog << seededArticle(n);
  }
  site.blog = blog;
  research.site = site;

  CompanyProfile::AI ai;
  ai.summary = QStringLiteral("North Co runs cold e-mail for small consulting firms and charges "
                              "per booked meeting.");
  ai.offer = QStringLiteral("Done-for-you outbound campaigns");
  ai.icp = QStringLiteral("Owners of 1\u201310 person consultancies in the US");
  ai.positioning = QStringLiteral("Pay per meeting, not per seat");
  ai.voice = QStringLiteral("Plain, direct, a little dry");
  ai.marketing = QList<QString>{QStringLiteral("Lead with the per-meeting price"),
                                QStringLiteral("Show a real booked calendar")};
  ai.themes = QList<QString>{QStringLiteral("Deliverability"), QStringLiteral("Short e-mails")};
  ai.proof = QList<QString>{QStringLiteral("120 meetings booked for Acme in Q4")};
  ai.sources = QList<QString>{QStringLiteral("https://www.north.example/"),
                              QStringLiteral("https://north.example/pricing")};
  CompanyProfile::Social x;
  x.network = QStringLiteral("X");
  x.url = QStringLiteral("https://x.com/northco");
  x.followers = QStringLiteral("1.2K");
  x.activity = QStringLiteral("Posts about twice a week");
  CompanyProfile::Post post;
  post.date = QStringLiteral("2026-03-01");
  post.summary = QStringLiteral("Why short e-mails win");
  post.url = QStringLiteral("https://x.com/northco/status/1");
  x.recentPosts = QList<CompanyProfile::Post>{post};
  ai.socials = QList<CompanyProfile::Social>{x};
  research.ai = ai;
  return research;
}

const CompanyProfile &SeededCompany::read() {
  // One step for each call: after startResearch the first read answers running and the second
  // done. The else matters, since two separate checks would go through both steps in one read. A
  // done profile comes back unchanged; profile() looks without moving anything on.
  if (profile_.researchStatus == QLatin1String("queued")) {
    profile_.researchStatus = QStringLiteral("running");
  } else if (profile_.researchStatus == QLatin1String("running")) {
    profile_.researchStatus = QStringLiteral("done");
    profile_.researchedAt = seededResearchedAt;
    profile_.research = findings();
  }
  return profile_;
}

const CompanyProfile &SeededCompany::update(const QJsonObject &patch) {
  // A missing key reads as an empty string, so a patch has to carry both values, even the one that
  // stays the same.
  const QString website = patch.value(QLatin1String("website")).toString();
  profile_.icp = patch.value(QLatin1String("icp")).toString();
  // Compared first, so saving just a new ICP leaves the research as it is.
  if (profile_.website != website) {
    profile_.website = website;
    startResearch();
  }
  return profile_;
}

const CompanyProfile &SeededCompany::setLogo(const std::optional<QString> &logoUrl) {
  profile_.logoUrl = logoUrl;
  return profile_;
}

const CompanyProfile &SeededCompany::startResearch() {
  // Only the status and start time change: the earlier findings stay in the profile until read
  // reaches done. A call during running goes back to queued, so two more reads are needed.
  profile_.researchStatus = QStringLiteral("queued");
  profile_.researchStartedAt = seededResearchedAt;
  return profile_;
}

} // namespace vto::e2e
