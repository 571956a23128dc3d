#include "settings/company/CompanyFindings.h"
#include "settings/company/CompanyFindingsRules.h"

#include "models/company/CompanyProfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int linkCount = 1000;
constexpr int articleCount = 1000;
constexpr int cardWidth = 880;

// 1 000 social links on the site and 1 000 AI profiles, half of them at the site's addresses
// (written differently), the rest on networks the site already links.
CompanyProfile::Research benchResearch() {
  const QStringList networks{QStringLiteral("LinkedIn"), QStringLiteral("Twitter"),
                             QStringLiteral("Instagram"), QStringLiteral("YouTube")};
  CompanyProfile::Site site;
  QList<CompanyProfile::Link> links;
  QList<CompanyProfile::Social> socials;
  for (int i = 0; i < linkCount; ++i) {
    CompanyProfile::Link link;
    link.network = networks[i % networks.size()];
    link.url = QStringLiteral("https://www.%1.com/north-%2/")
                   .arg(networks[i % networks.size()].toLower())
                   .arg(i);
    links.append(link);
    CompanyProfile::Social social;
    social.network = networks[(i + 1) % networks.size()];
    social.url = i % 2 == 0 ? QStringLiteral("http://%1.com/North-%2")
                                  .arg(networks[(i + 1) % networks.size()].toLower())
                                  .arg(i + 1)
                            : QStringLiteral("https://elsewhere.example/p/%1").arg(i);
    social.followers = QString::number(i * 10);
    socials.append(social);
  }
  site.socials = links;
  CompanyProfile::AI ai;
  ai.socials = socials;
  CompanyProfile::Research research;
  research.site = site;
  research.ai = ai;
  return research;
}

CompanyProfile benchCompany() {
  CompanyProfile company;
  company.name = QStringLiteral("North Co");
  company.researchStatus = QStringLiteral("done");
  CompanyProfile::Site site;
  site.url = QStringLiteral("https://north.example");
  QList<CompanyProfile::Article> blog;
  for (int i = 0; i < articleCount; ++i) {
    CompanyProfile::Article article;
    article.url = QStringLiteral("https://north.example/blog/%1").arg(i);
    article.title = QStringLiteral("Outbound notes, part %1").arg(i + 1);
    article.date = QStringLiteral("2026-%1-%2")
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    article.description =
        QStringLiteral("What we learned sending short e-mails to founders of small firms.");
    blog.append(article);
  }
  site.blog = blog;
  CompanyProfile::Research research;
  research.site = site;
  company.research = research;
  return company;
}

void BM_MergedSocials(benchmark::State &state) {
  const CompanyProfile::Research research = benchResearch();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompanyFindingsRules::mergedSocials(research));
  }
  state.counters["entries"] = double(CompanyFindingsRules::mergedSocials(research).size());
}
BENCHMARK(BM_MergedSocials)->Unit(benchmark::kMillisecond);

// The blog card opened whole over 1 000 articles: made, laid out at the tab's width and its
// first screen painted, as a window shows it.
void BM_BlogCardOpenedWhole(benchmark::State &state) {
  const CompanyProfile company = benchCompany();
  int laidOut = 0;
  for (auto _ : state) {
    CompanyFindings findings;
    findings.setCompany(company);
    findings.resize(cardWidth, 600);
    // The cards are on screen before "Show all" is pressed: a layout shows the widgets added
    // to a shown one on the next turn of the event loop, and lays them out on the turn after.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QElapsedTimer timer;
    timer.start();
    findings.showAllArticles();
    findings.layout()->activate();
    const int height = findings.heightForWidth(cardWidth);
    findings.resize(cardWidth, std::max(height, findings.sizeHint().height()));
    QImage image(cardWidth, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A window paints what it shows, not the thousand articles below it.
    findings.render(&painter, QPoint(), QRegion(image.rect()));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    laidOut = findings.height();
  }
  state.counters["articles"] = articleCount;
  // The findings' height at the tab's width: a thousand articles of two lines each.
  state.counters["height"] = laidOut;
}
BENCHMARK(BM_BlogCardOpenedWhole)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
