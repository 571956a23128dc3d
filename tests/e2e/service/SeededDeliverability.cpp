/*
 * Builds a deliverability report out of a list of mailboxes and writes it as JSON. Stage, figures
 * and texts follow from a mailbox's place in the list, so the same list in the same order gives
 * the same report. seededReport makes the inboxes first, then the pool figure and the decisions
 * out of them; report writes all of it, and inbox picks one and adds a trend. Nothing is kept
 * between calls.
 */
#include "e2e/service/SeededDeliverability.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>
#include <array>

namespace vto::e2e::SeededDeliverability {

namespace {

// The order matters: a mailbox's index picks its stage, so reordering these changes which mailbox
// gets which figures.
constexpr std::array<const char *, 5> seededStages{"live", "rampup", "repair", "warmup",
                                                   "quarantine"};
const QString seededScan = QStringLiteral("2026-12-18T07:30:00Z");

DeliverabilityInbox seededInbox(const Mailbox &mailbox, qsizetype index, qsizetype count) {
  DeliverabilityInbox inbox;
  inbox.id = mailbox.id;
  inbox.address = mailbox.address;
  inbox.provider = mailbox.provider;
  // Returns before the stage, scan time, rates and verdict are set; a list of one mailbox holds
  // just this case.
  if (index + 1 == count) {
    return inbox; // not scanned yet
  }
  // Wraps round after five: index 6 in a list of eight gets 6 % 5 = 1, rampup.
  const QString stage =
      QString::fromLatin1(seededStages.at(std::size_t(index) % seededStages.size()));
  inbox.stage = stage;
  inbox.lastScanAt = seededScan;
  // Grows with the index, 12, 17, 22 and so on; a warmup inbox gets 0 and so skips the rates
  // below, which the JSON then leaves out.
  inbox.n = stage == QLatin1String("warmup") ? 0 : 12 + index * 5;
  if (inbox.n > 0) {
    // The last value is quarantine's, as warmup does not get here. For repair, 71.2 gives
    // Microsoft 68.2, in line with the reason below that speaks of less than 75%.
    const double rate = stage == QLatin1String("live")     ? 94.5
                        : stage == QLatin1String("rampup") ? 86.0
                        : stage == QLatin1String("repair") ? 71.2
                                                           : 58.4;
    inbox.inboxRate = rate;
    inbox.google = rate + 1.5;
    inbox.microsoft = rate - 3.0;
    inbox.spamRate = 100 - rate;
    inbox.bounceRate = 0.8 + index * 0.3;
    inbox.replyRate = 4.2;
    inbox.z = (rate - 80) / 10;
  }
  inbox.verdict = stage == QLatin1String("repair") ? QStringLiteral("Placement dropped")
                                                   : QStringLiteral("On track");
  inbox.reason = stage == QLatin1String("repair")
                     ? QStringLiteral("Microsoft placement fell below 75% over three checks.")
                     : QStringLiteral("Placement steady for the last week.");
  return inbox;
}

QList<DeliverabilityDecision> seededDecisions(const QList<DeliverabilityInbox> &inboxes) {
  QList<DeliverabilityDecision> decisions;
  for (const DeliverabilityInbox &inbox : inboxes) {
    // An inbox not yet scanned has no stage, so this is tested before the value is read.
    if (!inbox.stage ||
        (*inbox.stage != QLatin1String("repair") && *inbox.stage != QLatin1String("quarantine"))) {
      continue;
    }
    DeliverabilityDecision d;
    d.id = QStringLiteral("dec-") + inbox.id;
    d.mailboxId = inbox.id;
    d.address = inbox.address;
    d.at = seededScan;
    d.fromStage = QStringLiteral("live");
    d.toStage = inbox.stage;
    d.action = *inbox.stage == QLatin1String("repair") ? QStringLiteral("pause_campaigns")
                                                       : QStringLiteral("stop_sending");
    d.rule = QStringLiteral("placement_floor");
    d.why = inbox.reason.value_or(QString());
    d.executed = true;
    decisions << d;
  }
  return decisions;
}

// The records decode only: the service's JSON is written out here, optional fields left out
// when absent.
template <typename T>
void seededPut(QJsonObject &json, const char *key, const std::optional<T> &value) {
  if (value) {
    json.insert(QLatin1String(key), *value);
  }
}

QJsonObject seededInboxJson(const DeliverabilityInbox &inbox) {
  QJsonObject json{
      {"id", inbox.id}, {"address", inbox.address}, {"provider", inbox.provider}, {"n", inbox.n}};
  seededPut(json, "stage", inbox.stage);
  seededPut(json, "verdict", inbox.verdict);
  seededPut(json, "reason", inbox.reason);
  seededPut(json, "lastScanAt", inbox.lastScanAt);
  seededPut(json, "inboxRate", inbox.inboxRate);
  seededPut(json, "google", inbox.google);
  seededPut(json, "microsoft", inbox.microsoft);
  seededPut(json, "spamRate", inbox.spamRate);
  seededPut(json, "bounceRate", inbox.bounceRate);
  seededPut(json, "replyRate", inbox.replyRate);
  seededPut(json, "z", inbox.z);
  return json;
}

QJsonArray seededDecisionsJson(const QList<DeliverabilityDecision> &decisions) {
  QJsonArray list;
  for (const DeliverabilityDecision &d : decisions) {
    QJsonObject json{{"id", d.id},
                     {"mailboxId", d.mailboxId},
                     {"address", d.address},
                     {"at", d.at},
                     {"fromStage", d.fromStage},
                     {"action", d.action},
                     {"rule", d.rule},
                     {"why", d.why},
                     {"executed", d.executed}};
    seededPut(json, "toStage", d.toStage);
    list.append(json);
  }
  return list;
}

DeliverabilityReport seededReport(const QList<Mailbox> &mailboxes) {
  DeliverabilityReport r;
  r.automatic = true;
  r.lastScanAt = seededScan;
  double sum = 0;
  qint64 checks = 0;
  for (qsizetype i = 0; i < mailboxes.size(); ++i) {
    const DeliverabilityInbox inbox = seededInbox(mailboxes.at(i), i, mailboxes.size());
    if (inbox.inboxRate) {
      // Weighted by n, so an inbox with more checks counts more. Three mailboxes give 94.5 on 12,
      // 86.0 on 17 and one not scanned: (1134 + 1462) / 29 is about 89.5.
      sum += *inbox.inboxRate * double(inbox.n);
      checks += inbox.n;
    }
    r.inboxes << inbox;
  }
  r.pool.n = checks;
  // With no checks, as for an empty list or a single mailbox, the rate stays unset instead of
  // dividing by zero.
  if (checks > 0) {
    r.pool.inboxRate = sum / double(checks);
  }
  r.decisions = seededDecisions(r.inboxes);
  return r;
}

} // namespace

QJsonObject report(const QList<Mailbox> &mailboxes) {
  const DeliverabilityReport r = seededReport(mailboxes);
  QJsonArray inboxes;
  for (const DeliverabilityInbox &inbox : r.inboxes) {
    inboxes.append(seededInboxJson(inbox));
  }
  QJsonObject pool{{"n", r.pool.n}};
  seededPut(pool, "inboxRate", r.pool.inboxRate);
  QJsonObject json{{"automatic", r.automatic},
                   {"pool", pool},
                   {"inboxes", inboxes},
                   {"decisions", seededDecisionsJson(r.decisions)}};
  seededPut(json, "lastScanAt", r.lastScanAt);
  return json;
}

std::optional<QJsonObject> inbox(const QList<Mailbox> &mailboxes, const QString &id) {
  // The whole report is built even for one inbox, because its figures depend on its index and on
  // the length of the list.
  const DeliverabilityReport r = seededReport(mailboxes);
  const auto found = std::ranges::find_if(
      r.inboxes, [&id](const DeliverabilityInbox &inbox) { return inbox.id == id; });
  if (found == r.inboxes.end()) {
    return std::nullopt;
  }
  QJsonArray trend;
  // An inbox without a rate gets an empty trend rather than no trend key.
  if (found->inboxRate) {
    const QDate last(2026, 12, 18);
    // Fourteen days, oldest first, from 5 to 18 December, the day of seededScan. The dip, i % 4
    // times 1.5, is 0 on the last day, so the trend ends on the inbox's own rate: for 94.5 it
    // starts at 93.0 and ends at 94.5.
    for (int i = 13; i >= 0; --i) {
      trend.append(QJsonObject{{"day", last.addDays(-i).toString(Qt::ISODate)},
                               {"inboxRate", *found->inboxRate - (i % 4) * 1.5}});
    }
  }
  QList<DeliverabilityDecision> own;
  for (const DeliverabilityDecision &d : r.decisions) {
    if (d.mailboxId == id) {
      own << d;
    }
  }
  return QJsonObject{{"inbox", seededInboxJson(*found)},
                     {"trend", trend},
                     {"decisions", seededDecisionsJson(own)}};
}

} // namespace vto::e2e::SeededDeliverability
