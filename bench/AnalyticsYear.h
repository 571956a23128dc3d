/*
 * Builds one fixed JSON answer in memory, with no file or network behind it. Each row's figures
 * are computed from its index alone, so repeated calls give the same bytes and timings can be
 * compared between runs. The day, campaign and account rows are gathered as arrays, joined with
 * constant totals under one root object and returned as UTF-8 text.
 */
#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The analytics summary at its largest as the service sends it, shared by the benchmarks that
// decode it and the ones that draw it.
namespace vto::bench {

// A year of days, 200 campaign rows and 500 account rows: the analytics page at its largest.
inline QByteArray largeSummary() {
  // Whole-number division leaves zeros in the early days: index 49 has 147 sent, 9 replies and 0
  // bounces, and index 50 is the first with a bounce.
  QJsonArray days;
  for (int i = 0; i < 365; ++i)
    days.append(QJsonObject{{"day", QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate)},
                            {"sent", i * 3},
                            {"contacted", i * 2},
                            {"opens", i},
                            {"clicks", i / 3},
                            {"replies", i / 5},
                            {"bounces", i / 50}});
  // opportunityValue is the one figure that can be fractional: index 1 gives 12.5, index 2 gives
  // 25.
  QJsonArray campaigns;
  for (int i = 0; i < 200; ++i)
    campaigns.append(QJsonObject{{"id", QStringLiteral("cmp_%1").arg(i)},
                                 {"number", i},
                                 {"name", QStringLiteral("Campaign number %1").arg(i)},
                                 {"status", "active"},
                                 {"leads", 400},
                                 {"sent", i * 7},
                                 {"contacted", i * 5},
                                 {"opens", i * 3},
                                 {"clicks", i},
                                 {"replies", i / 2},
                                 {"bounces", i / 20},
                                 {"interested", i / 10},
                                 {"opportunities", i / 12},
                                 {"opportunityValue", i * 12.5}});
  QJsonArray accounts;
  // The remainder keeps inboxPct7d between 90 and 99 however many rows are made; index 499 gives
  // 99.
  for (int i = 0; i < 500; ++i)
    accounts.append(QJsonObject{{"id", QStringLiteral("mbx_%1").arg(i)},
                                {"address", QStringLiteral("sender%1@acme.test").arg(i)},
                                {"status", "active"},
                                {"health", "healthy"},
                                {"inboxPct7d", 90 + i % 10},
                                {"sent", i * 7},
                                {"contacted", i * 5},
                                {"opens", i * 3},
                                {"clicks", i},
                                {"replies", i / 2},
                                {"bounces", i / 20},
                                {"interested", i / 10}});
  // Constants, not sums of the rows: the days' sent figures alone add up to 199 290, so do not
  // check the totals against the rows.
  const QJsonObject totals{{"sent", 1},
                           {"contacted", 1},
                           {"newContacted", 1},
                           {"opens", 1},
                           {"clicks", 1},
                           {"replies", 1},
                           {"autoReplies", 1},
                           {"bounces", 1},
                           {"unsubscribes", 1},
                           {"opportunities", 1},
                           {"opportunityValue", 1},
                           {"interested", 1},
                           {"meetingsBooked", 1},
                           {"meetingsCompleted", 1},
                           {"won", 1}};
  const QJsonObject summary{
      {"from", "2024-01-01"},   {"to", "2024-12-31"},
      {"timeZone", "UTC"},      {"tracking", QJsonObject{{"opens", true}, {"clicks", true}}},
      {"totals", totals},       {"days", days},
      {"campaigns", campaigns}, {"accounts", accounts}};
  // Compact form leaves out indentation and line breaks, so the size reflects data, not layout.
  return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

} // namespace vto::bench
