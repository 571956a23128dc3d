/*
 * Turns the search row of a seeded lead into the full record of that lead. The row comes in by
 * value, and each insert adds a field or replaces the one of the same name, so the caller's object
 * is untouched and the row's other fields carry through. The index alone picks the variants, by
 * remainder, so a lead gets the same record each time it is asked for.
 */
#include "e2e/service/SeededLeadCard.h"

#include <QJsonArray>

namespace vto::e2e {

// Index 1 gets the long description, 41 employees, tier A, list code EU-1 and a history. Index 3
// gets the short keywords, 43 employees, tier A and no history.
QJsonObject seededLeadRecord(QJsonObject row, int index) {
  // The Globex leads have a company description long enough to wrap over
  // several lines; the others keywords that read as tags.
  row.insert("keywords",
             index % 8 == 1
                 ? QStringLiteral(
                       "Globex builds the planning software that mid-sized manufacturers run their "
                       "plants on: demand forecasts, production schedules and supplier orders in "
                       "one place. Founded in 2009 in Manchester, it now serves more than 400 "
                       "customers across Europe and North America, and its open data connectors "
                       "link the plans to the ERP systems those customers already have.")
                 : QStringLiteral("analytics, dashboards, data pipelines, forecasting"));
  // A bar and a semicolon both separate names here, so splitting on just one of them would give
  // two pieces rather than three.
  row.insert("technologies", "Hubspot|Stripe;React");
  row.insert("employees", 40 + index);
  row.insert("annualRevenue", "$12,500,000");
  row.insert("icpTier", index % 2 ? "A" : "B");
  row.insert("dateVerified", "2026-02-20T08:00:00Z");
  row.insert("leadSource", "conference");
  row.insert("listCode", QStringLiteral("EU-%1").arg(index));
  row.insert("dateScraped", "2026-01-15T00:00:00Z");
  row.insert("updatedAt", "2026-02-25T00:00:00Z");
  // Indexes 3, 7, 11 and so on stop here, with empty arrays and no "extra" added. The long
  // descriptions fall on 1, 9, 17, which leave 1 when divided by 4, so those leads do have a
  // history.
  if (index % 4 == 3) {
    row.insert("lists", QJsonArray());
    row.insert("campaigns", QJsonArray());
    return row;
  }
  // The values mix text, a number and an array, and the keys mix underscores and hyphens, so a
  // reader can't count on one form.
  row.insert("extra", QJsonObject{{"company_size", "51-200"},
                                  {"crm-owner", "Maya"},
                                  {"score", 87.5},
                                  {"tags", QJsonArray{"priority", "q2"}}});
  row.insert("lists", QJsonArray{QJsonObject{{"id", "list-1"}, {"name", "Dentists, Texas"}},
                                 QJsonObject{{"id", "list-2"}, {"name", "Q2 outreach"}},
                                 QJsonObject{{"id", "list-3"}, {"name", "Analytics leads"}}});
  // The campaign's own status stands apart from the lead's status in it: the second campaign is
  // paused while the lead is active. That one is still at step 0, so it has no sent or replied
  // time at all.
  row.insert("campaigns", QJsonArray{QJsonObject{{"id", "cmp-1"},
                                                 {"name", "Spring launch"},
                                                 {"campaignStatus", "active"},
                                                 {"status", "replied"},
                                                 {"currentStep", 3},
                                                 {"enrolledAt", "2026-02-01T00:00:00Z"},
                                                 {"lastSentAt", "2026-02-10T00:00:00Z"},
                                                 {"repliedAt", "2026-02-08T00:00:00Z"}},
                                     QJsonObject{{"id", "cmp-2"},
                                                 {"name", "Webinar follow-up"},
                                                 {"campaignStatus", "paused"},
                                                 {"status", "active"},
                                                 {"currentStep", 0},
                                                 {"enrolledAt", "2026-02-20T00:00:00Z"}}});
  return row;
}

} // namespace vto::e2e
