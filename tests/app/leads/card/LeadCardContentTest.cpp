/*
 * Checks how a lead row becomes the text and links on its card. Most tests start from the same
 * base row, change a few columns, wrap the row in a record and compare the resulting labels and
 * values, usually from a table of cases. An absent column and an empty one often give different
 * results, so the tables keep them apart. Two tests change shared state, the link opener and the
 * locale, and set it again before they move on.
 */
#include "LeadWordsFixture.h"

#include "leads/results/LeadCells.h"

#include "api/Format.h"
#include "design/foundation/Icons.h"
#include "models/leads/LeadWords.h"
#include "overlays/images/ExternalLink.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vto::test {
namespace leadcardcontenttest {

using Field = LeadCard::Field;
using Fact = LeadCard::Fact;

// Adds shortcuts for building records and for finding a field by its label.
class LeadCardContentTest : public LeadWordsFixture {
protected:
  static LeadRecord recordOf(const Lead &row) { return LeadRecord::from(row); }
  // Loop variables named row hide the inherited function of that name, so the tests reach it
  // through this one.
  static Lead baseRow() { return row(); }
  // Returns nothing when no field has the label, which lets a table tell a missing field from one
  // with an empty value. The first match wins.
  static std::optional<QString> valueOf(const QList<Field> &fields, const QString &label) {
    for (const Field &field : fields) {
      if (field.label == label) {
        return field.value;
      }
    }
    return std::nullopt;
  }
};

TEST_F(LeadCardContentTest, CapsTheScrollAreaByTheWindowHeight) {
  // The cap stops shrinking at 320: windows of 500 and 0 both get it, so even a window without
  // height leaves room to scroll.
  const std::vector<std::pair<double, double>> rows{{1000, 620}, {800, 540}, {500, 320}, {0, 320}};
  for (const auto &[window, cap] : rows) {
    EXPECT_EQ(LeadCard::maxHeightFor(window), cap) << window;
  }
}

TEST_F(LeadCardContentTest, DescribesTheRowByItsTitleAndCompany) {
  struct Row {
    std::optional<QString> title, company, description;
  };
  // In the last row only the empty title remains, and a description that comes out as empty text
  // is returned as none. Two empty parts still have the dot between them, so that text is not
  // empty and is kept.
  const std::vector<Row> rows{
      {QStringLiteral("CTO"), QStringLiteral("Acme"), QStringLiteral("CTO \u00b7 Acme")},
      {std::nullopt, QStringLiteral("Acme"), QStringLiteral("Acme")},
      {QStringLiteral("CTO"), std::nullopt, QStringLiteral("CTO")},
      {std::nullopt, std::nullopt, std::nullopt},
      // Only absent parts drop out: empty ones keep their place beside the dot.
      {QString(), QStringLiteral("Acme"), QStringLiteral(" \u00b7 Acme")},
      {QStringLiteral("CTO"), QString(), QStringLiteral("CTO \u00b7 ")},
      {QString(), QString(), QStringLiteral(" \u00b7 ")},
      {QString(), std::nullopt, std::nullopt},
  };
  for (const Row &row : rows) {
    Lead lead = baseRow();
    lead.title = row.title;
    lead.company = row.company;
    EXPECT_EQ(LeadCard::description(lead), row.description)
        << row.title.value_or("-").toStdString();
  }
}

TEST_F(LeadCardContentTest, BuildsProfileLinksAndNormalisesOnlyTheWebsite) {
  struct Row {
    QString website, label, address;
  };
  const std::vector<Row> rows{
      {QStringLiteral("acme.test"), QStringLiteral("acme.test"),
       QStringLiteral("https://acme.test")},
      {QStringLiteral("http://www.Acme.test/about"), QStringLiteral("acme.test"),
       QStringLiteral("http://www.Acme.test/about")},
      // "://" anywhere leaves the website as it is.
      {QStringLiteral("acme.test/?r=http://x"), QStringLiteral("x"),
       QStringLiteral("acme.test/?r=http://x")},
      {QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("https://   ")},
      {QStringLiteral("ftp+x.1://files.acme.test"), QStringLiteral("files.acme.test"),
       QStringLiteral("ftp+x.1://files.acme.test")},
  };
  for (const Row &row : rows) {
    const LeadCard::ProfileLink link = LeadCard::websiteLink(row.website);
    EXPECT_EQ(link.label, row.label) << row.website.toStdString();
    EXPECT_EQ(link.address, row.address) << row.website.toStdString();
    EXPECT_EQ(link.icon, QString(Icons::globe));
    // The results table opens the very same address for the lead.
    Lead lead = baseRow();
    lead.website = row.website;
    const std::optional<LeadCells::Link> cell = LeadCells::websiteLink(lead);
    // Stops the test here, since the next line reads the optional.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->url, row.address) << row.website.toStdString();
  }

  // A handle gets an "@" in front even when it is empty; only an absent handle falls back to the
  // site's name.
  EXPECT_EQ(LeadCard::instagramLink(QStringLiteral("u"), QStringLiteral("ada")).label,
            QStringLiteral("@ada"));
  EXPECT_EQ(LeadCard::instagramLink(QStringLiteral("u"), QString()).label, QStringLiteral("@"));
  EXPECT_EQ(LeadCard::instagramLink(QStringLiteral("u"), std::nullopt).label,
            QStringLiteral("Instagram"));

  Lead lead = baseRow();
  EXPECT_TRUE(LeadCard::links(recordOf(lead)).isEmpty());
  // An empty address still makes a link, as only an absent one is left out. Opening such a link
  // does nothing, which the next test covers.
  lead.linkedinUrl = QString();
  lead.instagramUrl = QStringLiteral("https://instagram.com/ada");
  lead.website = QStringLiteral("acme.test");
  const QList<LeadCard::ProfileLink> links = LeadCard::links(recordOf(lead));
  // Must stop on a wrong size, because the lines below index the list. They also fix the order:
  // LinkedIn, Instagram, website.
  ASSERT_EQ(links.size(), 3);
  EXPECT_EQ(links[0], (LeadCard::ProfileLink{QString(Icons::linkedin),
                                             QStringLiteral("LinkedIn profile"), QString()}));
  EXPECT_EQ(links[1].label, QStringLiteral("Instagram"));
  EXPECT_EQ(links[2].address, QStringLiteral("https://acme.test"));
}

TEST_F(LeadCardContentTest, OpensOnlyWebAddressesWithAHostAndNoUserName) {
  QList<QUrl> opened;
  // The opener records addresses instead of starting a browser. It holds a reference to the local
  // list, so it has to be removed before the test returns; an ASSERT added in between could leave
  // early and skip that.
  ExternalLink::setOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  struct Row {
    QString address;
    bool opens;
  };
  const std::vector<Row> rows{
      {QStringLiteral("https://linkedin.com/in/ada"), true},
      {QStringLiteral("http://acme.test/?r=http://x"), true},
      {QString(), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("https://linkedin.com@evil.test"), false},
      {QStringLiteral("https://"), false},
      {QStringLiteral("vantoro://auth/callback?code=1"), false},
  };
  for (const Row &row : rows) {
    opened.clear();
    LeadCard::openLink(row.address);
    EXPECT_EQ(opened.size(), row.opens ? 1 : 0) << row.address.toStdString();
  }
  ExternalLink::setOpener(nullptr);
}

TEST_F(LeadCardContentTest, PersonFieldsFollowTheLockedRules) {
  struct Row {
    QString name;
    QString email;
    std::optional<bool> locked;
    std::optional<QString> phone;
    std::optional<QString> emailValue, domain, phoneValue;
  };
  const std::vector<Row> rows{
      {"locked", QString(), true, std::nullopt, QStringLiteral("Locked"), std::nullopt,
       std::nullopt},
      {"empty unlocked", QString(), false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"empty absent", QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt},
      {"shown though locked", QStringLiteral("a@b.test"), true, std::nullopt,
       QStringLiteral("a@b.test"), QStringLiteral("b.test"), std::nullopt},
      {"two at signs", QStringLiteral("a@b@c.test"), std::nullopt, QString(),
       QStringLiteral("a@b@c.test"), QStringLiteral("c.test"), QStringLiteral("Locked")},
      {"no at sign", QStringLiteral("nobody"), false, QStringLiteral("+1 555"),
       QStringLiteral("nobody"), QStringLiteral("nobody"), QStringLiteral("+1 555")},
      {"trailing at", QStringLiteral("a@"), false, std::nullopt, QStringLiteral("a@"),
       QStringLiteral("a"), std::nullopt},
  };
  for (const Row &row : rows) {
    Lead lead = baseRow();
    lead.email = row.email;
    lead.locked = row.locked;
    lead.phone = row.phone;
    const QList<Field> fields = LeadCard::personFields(recordOf(lead));
    EXPECT_EQ(valueOf(fields, QStringLiteral("Email")), row.emailValue) << row.name.toStdString();
    EXPECT_EQ(valueOf(fields, QStringLiteral("Email domain")), row.domain)
        << row.name.toStdString();
    EXPECT_EQ(valueOf(fields, QStringLiteral("Phone")), row.phoneValue) << row.name.toStdString();
  }
}

// Empty text drops the field, but text made of spaces keeps it: the last name disappears while the
// title stays. The comparison covers the order too.
TEST_F(LeadCardContentTest, PersonFieldsInTheirOrderWithBlanksKept) {
  Lead lead = baseRow();
  lead.firstName = QStringLiteral("Ada");
  lead.lastName = QString();
  lead.title = QStringLiteral("  ");
  lead.city = QStringLiteral("Leeds");
  lead.country = QStringLiteral("UK");
  lead.followers = 12345;
  const QList<Field> expected{{"First name", "Ada"},      {"Title", "  "},
                              {"Email", "ada@acme.test"}, {"Email domain", "acme.test"},
                              {"City", "Leeds"},          {"Country", "UK"},
                              {"Followers", "12,345"}};
  EXPECT_EQ(LeadCard::personFields(recordOf(lead)), expected);

  Lead bare = baseRow();
  // The email is the only person field the base row fills, so clearing it leaves nothing.
  bare.email.clear();
  EXPECT_TRUE(LeadCard::personFields(recordOf(bare)).isEmpty());
  // Zero is a known count and is shown; only an absent count drops the field.
  bare.followers = 0;
  EXPECT_EQ(LeadCard::personFields(recordOf(bare)), (QList<Field>{{"Followers", "0"}}));
}

TEST_F(LeadCardContentTest, CompanyFieldsAsTheirRowsSayInTwoLocales) {
  Lead lead = baseRow();
  lead.company = QStringLiteral("Acme");
  lead.website = QStringLiteral("HTTPS://WWW.Acme.Test/path");
  // Each word gets a capital first letter, while the double space and the existing capitals stay
  // as they are.
  lead.industry = QStringLiteral("computer  software IT");
  lead.employees = 2500;
  lead.annualRevenue = QStringLiteral("$1,500,000");
  // An empty tier adds no field, so the expected list ends with the revenue.
  lead.icpTier = QString();
  const QList<Field> expected{{"Company", "Acme"},
                              {"Website", "acme.test"},
                              {"Industry", "Computer  Software IT"},
                              {"Employees", "2,500 people"},
                              {"Annual revenue", "$1,500,000 per year"}};
  EXPECT_EQ(LeadCard::companyFields(recordOf(lead)), expected);

  // The locale changes only the digit grouping, 2,500 to 2.500; the word after it stays English.
  useLocale(QStringLiteral("de_DE"));
  EXPECT_EQ(valueOf(LeadCard::companyFields(recordOf(lead)), QStringLiteral("Employees")),
            QStringLiteral("2.500 people"));
  // Needed before the table below, whose "$1,000" expects the comma again.
  useLocale(QStringLiteral("en_US"));

  struct Row {
    QString name;
    QString source;
    std::optional<QString> website;
    std::optional<qint64> employees;
    std::optional<QString> revenue;
    std::optional<QString> websiteValue, employeesValue, revenueValue;
    QString industryLabel;
  };
  // Revenue is rounded, so 999.5 becomes "$1,000", and zero, negative or non-numeric text gives no
  // field. Employees differ: 0 is shown as "0 people", and 1 takes the singular. The source is
  // matched by case, so "instagram" labels the industry "Category" while "Instagram" does not.
  const std::vector<Row> rows{
      {"instagram", "instagram", QStringLiteral("   "), 1, QStringLiteral("999.5"),
       QStringLiteral("   "), QStringLiteral("1 person"), QStringLiteral("$1,000 per year"),
       "Category"},
      {"capital Instagram", "Instagram", std::nullopt, 0, QStringLiteral("0"), std::nullopt,
       QStringLiteral("0 people"), std::nullopt, "Industry"},
      {"negative", "linkedin", QString(), std::nullopt, QStringLiteral("-5"), std::nullopt,
       std::nullopt, std::nullopt, "Industry"},
      {"word", "linkedin", std::nullopt, std::nullopt, QStringLiteral("n/a"), std::nullopt,
       std::nullopt, std::nullopt, "Industry"},
  };
  for (const Row &row : rows) {
    Lead company = baseRow();
    company.source = row.source;
    company.website = row.website;
    company.employees = row.employees;
    company.annualRevenue = row.revenue;
    company.industry = QStringLiteral("retail");
    const QList<Field> fields = LeadCard::companyFields(recordOf(company));
    EXPECT_EQ(valueOf(fields, QStringLiteral("Website")), row.websiteValue)
        << row.name.toStdString();
    EXPECT_EQ(valueOf(fields, QStringLiteral("Employees")), row.employeesValue)
        << row.name.toStdString();
    EXPECT_EQ(valueOf(fields, QStringLiteral("Annual revenue")), row.revenueValue)
        << row.name.toStdString();
    EXPECT_EQ(valueOf(fields, row.industryLabel), QStringLiteral("Retail"))
        << row.name.toStdString();
  }
}

// 1e300 has 301 digits, far more than the 19 or so a 64-bit integer can hold, so a conversion
// through one would spoil the amount. The expected text comes from the shared wording function
// instead of being spelled out here.
TEST_F(LeadCardContentTest, AnAmountPastSixtyFourBitsShowsAsTheWordsWriteIt) {
  Lead lead = baseRow();
  lead.annualRevenue = QStringLiteral("1e300");
  const std::optional<QString> full = LeadWords::revenueFull(lead.annualRevenue);
  ASSERT_TRUE(full);
  EXPECT_GT(full->size(), 300);
  EXPECT_EQ(valueOf(LeadCard::companyFields(recordOf(lead)), QStringLiteral("Annual revenue")),
            *full + QStringLiteral(" per year"));
  // The revenue fact is found by its position, so a change in the order of the facts breaks this
  // line.
  EXPECT_EQ(LeadCard::facts(recordOf(lead))[1].tooltip, *full + QStringLiteral(" per year"));
}

} // namespace leadcardcontenttest
} // namespace vto::test
