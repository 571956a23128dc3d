#pragma once

#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/campaigns/CampaignList.h"
#include "models/mailboxes/Mailbox.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vto::e2e {

// The seeded workspace's sending figures: a day of sends, opens, clicks and replies for every
// day of a range, a row for each live campaign and each mailbox, the same numbers on every run.
namespace SeededAnalytics {

struct Filters {
  QStringList campaigns;
  QStringList mailboxes;
  QStringList tags;
};

// The summary of [from, to]; a filter narrows the rows it names and scales the days down.
AnalyticsSummary summary(QDate from, QDate to, const QList<CampaignSummary> &campaigns,
                         const QList<Mailbox> &mailboxes, const QStringList &tags,
                         const Filters &filters);

// The dashboard's overview of [from, to] for one workspace, with today's figures.
AnalyticsOverview overview(QDate from, QDate to, const QString &slug, const QString &name,
                           const QList<Mailbox> &mailboxes);

} // namespace SeededAnalytics

} // namespace vto::e2e
