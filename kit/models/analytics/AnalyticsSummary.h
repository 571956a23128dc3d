#pragma once

#include "api/Record.h"
#include "models/analytics/Metrics.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// Everything the analytics page draws for a range: totals, one point a day, one row per
// campaign and per sending account, and the choices of its filters. A campaign's stats tab
// reads the same record narrowed to that campaign.
struct AnalyticsSummary {
  struct Tracking {
    bool opens = false;
    bool clicks = false;

    VTO_RECORD(Tracking);
  };

  struct CampaignRow {
    QString id;
    std::optional<qint64> number;
    QString name;
    // The campaign's raw status text.
    QString status;
    qint64 leads = 0;
    qint64 sent = 0;
    qint64 contacted = 0;
    std::optional<qint64> opens;
    std::optional<qint64> clicks;
    qint64 replies = 0;
    qint64 bounces = 0;
    qint64 interested = 0;
    qint64 opportunities = 0;
    std::optional<double> opportunityValue;

    VTO_RECORD(CampaignRow);
  };

  struct AccountRow {
    QString id;
    QString address;
    QString status;
    std::optional<QString> health;
    std::optional<qint64> inboxPct7d;
    qint64 sent = 0;
    qint64 contacted = 0;
    std::optional<qint64> opens;
    std::optional<qint64> clicks;
    qint64 replies = 0;
    qint64 bounces = 0;
    qint64 interested = 0;

    VTO_RECORD(AccountRow);
  };

  struct Options {
    struct CampaignOption {
      QString id;
      QString name;

      VTO_RECORD(CampaignOption);
    };

    struct MailboxOption {
      QString id;
      QString address;

      VTO_RECORD(MailboxOption);
    };

    QList<CampaignOption> campaigns;
    QList<MailboxOption> mailboxes;
    QList<QString> tags;

    VTO_RECORD(Options);
  };

  QString from;
  QString to;
  QString timeZone;
  std::optional<double> opportunityValueEach;
  Tracking tracking;
  Metrics totals;
  QList<MetricDay> days;
  QList<CampaignRow> campaigns;
  QList<AccountRow> accounts;
  std::optional<Options> options;
  // True while the service shows sample figures, until the workspace has sent e-mail.
  std::optional<bool> sample;

  VTO_RECORD(AnalyticsSummary);
};

size_t qHash(const AnalyticsSummary::Tracking &tracking, size_t seed = 0);
size_t qHash(const AnalyticsSummary::CampaignRow &row, size_t seed = 0);
size_t qHash(const AnalyticsSummary::AccountRow &row, size_t seed = 0);
size_t qHash(const AnalyticsSummary::Options::CampaignOption &option, size_t seed = 0);
size_t qHash(const AnalyticsSummary::Options::MailboxOption &option, size_t seed = 0);
size_t qHash(const AnalyticsSummary::Options &options, size_t seed = 0);
size_t qHash(const AnalyticsSummary &summary, size_t seed = 0);

} // namespace vto
