/*
 * Works out analytics figures from dates and list positions, with no randomness, clock or stored
 * state, so equal arguments give equal answers. seededDays() makes one row a day from
 * seededSent(), seededTotals() sums them, and summary() and overview() wrap the result. The
 * campaign and account rows in summary() have formulas of their own and need not add up to the day
 * totals.
 */
#include "e2e/service/SeededAnalytics.h"

#include <algorithm>

namespace vto::e2e::SeededAnalytics {

namespace {

// A day's sends: a weekly rhythm with quieter weekends and a slow rise.
qint64 seededSent(QDate day) {
  // Weekdays fall between 120 and 179, and the pattern repeats every 60 days within a year. The
  // first day of a year gives 120 + 37 = 157, or 39 if it is a Saturday or Sunday.
  const qint64 base = 120 + (day.dayOfYear() * 37) % 60;
  return day.dayOfWeek() >= 6 ? base / 4 : base;
}

QList<MetricDay> seededDays(QDate from, QDate to, double scale) {
  QList<MetricDay> days;
  // Both ends are included. A range that ends before it starts, or an invalid date, gives an empty
  // list.
  for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1)) {
    MetricDay d;
    d.day = day.toString(Qt::ISODate);
    // Each step cuts off the fraction. A base of 157 at scale 0.3 gives 47 sent, 32 contacted and
    // no bounces, since 47 / 90 is 0.
    d.sent = qint64(double(seededSent(day)) * scale);
    d.contacted = d.sent * 7 / 10;
    d.opens = d.sent * 2 / 5 + day.day() % 7;
    d.clicks = d.sent / 20 + day.day() % 3;
    d.replies = d.sent / 25 + day.dayOfWeek() % 3;
    d.bounces = d.sent / 90;
    days << d;
  }
  return days;
}

Metrics seededTotals(const QList<MetricDay> &days) {
  Metrics m;
  // These two are optional and are dereferenced in the loop, so they need a value first. An empty
  // range then reports 0 and not an absent figure.
  m.opens = 0;
  m.clicks = 0;
  for (const MetricDay &d : days) {
    m.sent += d.sent;
    m.contacted += d.contacted.value_or(0);
    m.opens = *m.opens + d.opens.value_or(0);
    m.clicks = *m.clicks + d.clicks.value_or(0);
    m.replies += d.replies;
    m.bounces += d.bounces.value_or(0);
  }
  // Derived from the sums and not day by day, so fractions are cut once. With 100 replies: 33
  // interested, 16 opportunities worth 24000, 10 meetings completed and 4 won.
  m.newContacted = m.contacted / 3;
  m.autoReplies = m.replies / 8;
  m.unsubscribes = m.contacted / 200;
  m.interested = m.replies / 3;
  m.opportunities = m.interested / 2;
  m.opportunityValue = double(m.opportunities) * 1500;
  m.meetingsBooked = m.opportunities;
  m.meetingsCompleted = m.opportunities * 2 / 3;
  m.won = m.opportunities / 4;
  return m;
}

} // namespace

AnalyticsSummary summary(QDate from, QDate to, const QList<CampaignSummary> &campaigns,
                         const QList<Mailbox> &mailboxes, const QStringList &tags,
                         const Filters &filters) {
  const bool narrowed =
      !filters.campaigns.isEmpty() || !filters.mailboxes.isEmpty() || !filters.tags.isEmpty();
  AnalyticsSummary s;
  s.from = from.toString(Qt::ISODate);
  s.to = to.toString(Qt::ISODate);
  s.timeZone = QStringLiteral("UTC");
  s.opportunityValueEach = 1500;
  s.tracking = {true, true};
  // Any filter scales the days to 0.3, whatever it names; the days are not worked out from the
  // rows that remain.
  s.days = seededDays(from, to, narrowed ? 0.3 : 1);
  s.totals = seededTotals(s.days);
  // Counts both ends, so the 1st to the 7th is 7. The floor of 1 keeps the rows filled for a
  // reversed range.
  const qint64 spans = std::max<qint64>(1, from.daysTo(to) + 1);
  AnalyticsSummary::Options options;
  // The option is added before the skip, so drafts and filtered campaigns can still be chosen.
  // Figures depend on the position in the full list, so a filter does not change those of the rows
  // it keeps.
  for (qsizetype i = 0; i < campaigns.size(); ++i) {
    const CampaignSummary &c = campaigns.at(i);
    options.campaigns << AnalyticsSummary::Options::CampaignOption{c.id, c.name};
    if (c.status.rawValue == QLatin1String("draft") ||
        (!filters.campaigns.isEmpty() && !filters.campaigns.contains(c.id))) {
      continue;
    }
    AnalyticsSummary::CampaignRow row;
    row.id = c.id;
    row.number = c.number;
    row.name = c.name;
    row.status = c.status.rawValue;
    row.leads = c.leads;
    // Over 7 days the second campaign sends 7 * 53 = 371, which gives 259 contacted, 11 replies, 3
    // interested and 1 opportunity.
    row.sent = spans * (40 + 13 * i);
    row.contacted = row.sent * 7 / 10;
    row.opens = row.contacted * 2 / 5;
    row.clicks = row.contacted / 18;
    row.replies = row.contacted / 22;
    row.bounces = i % 3 == 0 ? row.sent / 80 : 0;
    row.interested = row.replies / 3;
    row.opportunities = row.interested / 2;
    if (i % 2 == 0) {
      row.opportunityValue = double(row.opportunities) * 1800;
    }
    s.campaigns << row;
  }
  for (qsizetype i = 0; i < mailboxes.size(); ++i) {
    const Mailbox &m = mailboxes.at(i);
    options.mailboxes << AnalyticsSummary::Options::MailboxOption{m.id, m.address};
    if (!filters.mailboxes.isEmpty() && !filters.mailboxes.contains(m.id)) {
      continue;
    }
    AnalyticsSummary::AccountRow row;
    row.id = m.id;
    row.address = m.address;
    row.status = m.status.rawValue;
    row.health = m.health;
    // The first three of every four mailboxes get 96, 89 and 82; the fourth has no rate, so both
    // cases occur.
    if (i % 4 != 3) {
      row.inboxPct7d = 96 - 7 * qint64(i % 4);
    }
    row.sent = spans * (25 + 9 * i);
    row.contacted = row.sent * 7 / 10;
    row.opens = row.contacted * 2 / 5;
    row.clicks = row.contacted / 18;
    row.replies = row.contacted / 22;
    row.bounces = i % 2 == 1 ? row.sent / 60 : 0;
    row.interested = row.replies / 3;
    s.accounts << row;
  }
  options.tags = tags;
  s.options = options;
  return s;
}

AnalyticsOverview overview(QDate from, QDate to, const QString &slug, const QString &name,
                           const QList<Mailbox> &mailboxes) {
  AnalyticsOverview o;
  o.scope = QStringLiteral("this");
  o.from = from.toString(Qt::ISODate);
  o.to = to.toString(Qt::ISODate);
  o.day = to.toString(Qt::ISODate);
  o.timeZone = QStringLiteral("UTC");
  const QList<MetricDay> days = seededDays(from, to, 1);
  const Metrics metrics = seededTotals(days);
  AnalyticsOverview::Today today;
  today.sendsWarmup = 38;
  // Today means the last day of the range, not the current date, and an empty range gives zeros.
  today.sendsCampaigns = days.isEmpty() ? 0 : days.last().sent;
  today.replies = days.isEmpty() ? 0 : days.last().replies;
  today.mailboxes = mailboxes.size();
  today.active = std::ranges::count_if(
      mailboxes, [](const Mailbox &m) { return m.status.rawValue == QLatin1String("active"); });
  today.ready = std::max<qint64>(0, today.active - 1);
  today.leads = 1240;
  today.lists = 3;
  AnalyticsOverview::Workspace workspace;
  workspace.id = slug;
  workspace.slug = slug;
  workspace.name = name;
  workspace.ok = true;
  workspace.today = today;
  workspace.metrics = metrics;
  o.workspaces << workspace;
  // With a single workspace the combined figures are the same as its own; only the combined part
  // carries the daily rows.
  o.combined.today = today;
  o.combined.metrics = metrics;
  o.combined.metricDays = days;
  return o;
}

} // namespace vto::e2e::SeededAnalytics
