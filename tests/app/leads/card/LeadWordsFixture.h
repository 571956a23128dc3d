#pragma once

#include "leads/card/LeadCard.h"

#include "api/Format.h"

#include <gtest/gtest.h>

namespace vto::test {

// Tables of what a card derives from one record, under en_US unless a test picks another
// locale, on the fixed day 2 March 2026 in UTC.
class LeadWordsFixture : public ::testing::Test {
protected:
  void SetUp() override { useLocale(QStringLiteral("en_US")); }
  void TearDown() override { Format::resetEnvironment(); }

  static void useLocale(const QString &name) {
    Format::setEnvironment({QLocale(name), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }
  // A verified LinkedIn (or `source`) row with an address and nothing optional.
  static Lead row(const QString &source = QStringLiteral("linkedin")) {
    Lead lead;
    lead.id = QStringLiteral("l1");
    lead.email = QStringLiteral("ada@acme.test");
    lead.esp = QStringLiteral("google");
    lead.verification = QStringLiteral("ok");
    lead.source = source;
    lead.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
    return lead;
  }
};

} // namespace vto::test
