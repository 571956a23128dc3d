#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// What the service watches of one sending inbox. Its identity is `id`. Rates are percents
// from 0 to 100; times stay the service's texts.
struct DeliverabilityInbox {
  QString id;
  QString address;
  QString provider;
  // "setup", "warmup", "placement", "repair", "rampup", "live", "quarantine", "retired" or
  // any other text of the service; absent before the first scan.
  std::optional<QString> stage;
  std::optional<QString> stageSince;
  std::optional<QString> verdict;
  std::optional<QString> reason;
  std::optional<QString> lastScanAt;
  std::optional<double> inboxRate;
  std::optional<double> google;
  std::optional<double> microsoft;
  std::optional<double> spamRate;
  std::optional<double> bounceRate;
  std::optional<double> replyRate;
  // The placement checks behind the rates.
  qint64 n = 0;
  // Standing against the pool, in standard deviations.
  std::optional<double> z;

  VTO_DECODED_RECORD(DeliverabilityInbox);
};

// One decision the service took, or would take, about an inbox. Its identity is `id`.
struct DeliverabilityDecision {
  QString id;
  QString mailboxId;
  QString address;
  QString at;
  QString fromStage;
  // Absent when the stage stays.
  std::optional<QString> toStage;
  QString action;
  QString rule;
  QString why;
  bool executed = false;

  VTO_DECODED_RECORD(DeliverabilityDecision);
};

// Every watched inbox of the workspace and the log of decisions.
struct DeliverabilityReport {
  // Figures over all watched inboxes.
  struct Pool {
    // Absent when nothing has been measured.
    std::optional<double> inboxRate;
    qint64 n = 0;

    VTO_DECODED_RECORD(Pool);
  };

  // False: the service only logs what it would do.
  bool automatic = false;
  std::optional<QString> lastScanAt;
  Pool pool;
  QList<DeliverabilityInbox> inboxes;
  QList<DeliverabilityDecision> decisions;

  VTO_DECODED_RECORD(DeliverabilityReport);
};

// One inbox with its daily trend and its own decisions.
struct DeliverabilityInboxDetail {
  struct Day {
    QString day;
    double inboxRate = 0;

    VTO_DECODED_RECORD(Day);
  };

  DeliverabilityInbox inbox;
  // In the service's order: the sparkline draws them so.
  QList<Day> trend;
  QList<DeliverabilityDecision> decisions;

  VTO_DECODED_RECORD(DeliverabilityInboxDetail);
};

size_t qHash(const DeliverabilityInbox &inbox, size_t seed = 0);
size_t qHash(const DeliverabilityDecision &decision, size_t seed = 0);
size_t qHash(const DeliverabilityReport::Pool &pool, size_t seed = 0);
size_t qHash(const DeliverabilityReport &report, size_t seed = 0);
size_t qHash(const DeliverabilityInboxDetail::Day &day, size_t seed = 0);
size_t qHash(const DeliverabilityInboxDetail &detail, size_t seed = 0);

} // namespace vto
