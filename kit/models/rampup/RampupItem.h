#pragma once

#include "api/Record.h"
#include "models/rampup/Roadmap.h"
#include "models/rampup/RoadmapPlan.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// Today's sends of one mailbox.
struct RampupSent {
  qint64 warmup = 0;
  std::optional<qint64> warmupPlanned;
  qint64 campaign = 0;

  VTO_RECORD(RampupSent);
};

// One mailbox in the ramp-up list; its identity is `mailboxId`.
struct RampupItem {
  QString mailboxId;
  std::optional<qint64> mailboxNumber;
  QString address;
  QString displayName;
  // "google", "microsoft", "smtp_imap", or another.
  QString provider;
  // "pool" marks an account that only warms up the others.
  QString role;
  // A mailbox status word ("active", "paused", ...).
  QString status;
  // Carried as the service sends it.
  QString today;
  // None when the mailbox is on no roadmap.
  std::optional<RoadmapPlan> plan;
  RampupSent sent;
  // Percent of warm-up e-mails in the inbox over 7 days, 0 to 100.
  std::optional<double> inboxPct7d;
  WarmupSettings settings;
  // Placement over 30 days.
  MailboxHealth health;

  const QString &id() const { return mailboxId; }
  // Exactly "pool", letter case included.
  bool isPool() const { return role == u"pool"; }

  VTO_RECORD(RampupItem);
};

struct RampupList {
  QList<RampupItem> items;

  VTO_RECORD(RampupList);
};

// One day of a mailbox's roadmap, planned and sent; its identity is `dayIndex`.
struct RoadmapDay {
  QString day;
  qint64 dayIndex = 0;
  QString stageKey;
  QString stageName;
  qint64 stageDay = 0;
  qint64 stageDays = 0;
  qint64 warmup = 0;
  qint64 campaign = 0;
  std::optional<qint64> warmupSent;
  std::optional<qint64> campaignSent;
  // "past", "today", "future", or another.
  QString when;

  qint64 id() const { return dayIndex; }

  VTO_RECORD(RoadmapDay);
};

// One mailbox's ramp-up: the list item's keys, in the same object, and the roadmap day by day.
struct RampupDetail {
  RampupItem item;
  QList<RoadmapDay> days;

  VTO_RECORD(RampupDetail);
};

// A named roadmap that mailboxes join; its identity is `id`.
struct RoadmapTemplate {
  QString id;
  std::optional<qint64> number;
  QString name;
  // None: any provider.
  std::optional<QString> provider;
  QList<RoadmapStage> stages;
  bool isDefault = false;
  qint64 length = 0;
  // Sent back as If-Match by updates.
  qint64 version = 0;
  QString updatedAt;
  std::optional<QString> archivedAt;

  VTO_RECORD(RoadmapTemplate);
};

struct TemplatePage {
  QList<RoadmapTemplate> items;
  std::optional<qint64> archivedCount;

  VTO_RECORD(TemplatePage);
};

struct NewTemplateBody {
  QString name;
  std::optional<QString> provider;
  QList<RoadmapStage> stages;

  VTO_BODY(NewTemplateBody);
};

// Each field left out when absent, never sent as null.
struct TemplatePatch {
  std::optional<QString> name;
  std::optional<QList<RoadmapStage>> stages;

  VTO_BODY(TemplatePatch);
};

struct StagesBody {
  QList<RoadmapStage> stages;

  VTO_BODY(StagesBody);
};

struct ExtendBody {
  qint64 days = 0;

  VTO_BODY(ExtendBody);
};

// "templateId" is always sent: null restarts without a template.
struct RestartBody {
  std::optional<QString> templateId;

  VTO_BODY(RestartBody);
};

// One action on many mailboxes: "pause", "resume", "extend" (with `days`), "restart" (with
// `templateId`), "edit" (with `stages`), or another the service knows.
struct RampupBulkBody {
  QList<QString> mailboxIds;
  QString action;
  std::optional<qint64> days;
  std::optional<QString> templateId;
  std::optional<QList<RoadmapStage>> stages;

  VTO_BODY(RampupBulkBody);
};

struct RampupBulkResult {
  struct Failure {
    QString mailboxId;
    QString message;

    VTO_RECORD(Failure);
  };

  // The mailboxes the action reached.
  qint64 ok = 0;
  QList<Failure> failed;

  VTO_RECORD(RampupBulkResult);
};

// One day of a mailbox's warm-up; its identity is `day`.
struct WarmupStatsDay {
  QString day;
  qint64 sent = 0;
  qint64 inbox = 0;
  qint64 spam = 0;
  qint64 saved = 0;
  qint64 received = 0;
  qint64 replies = 0;

  const QString &id() const { return day; }
  // Sent but found neither in the inbox nor in spam; never below 0, never overflowing.
  qint64 missing() const;

  VTO_RECORD(WarmupStatsDay);
};

struct WarmupStats {
  // Sums over the period.
  struct Totals {
    qint64 sent = 0;
    qint64 inbox = 0;
    qint64 spam = 0;
    qint64 saved = 0;
    qint64 received = 0;
    qint64 replies = 0;

    VTO_RECORD(Totals);
  };

  QList<WarmupStatsDay> days;
  Totals totals;

  VTO_RECORD(WarmupStats);
};

size_t qHash(const RampupSent &sent, size_t seed = 0);
size_t qHash(const RampupItem &item, size_t seed = 0);
size_t qHash(const RampupList &list, size_t seed = 0);
size_t qHash(const RoadmapDay &day, size_t seed = 0);
size_t qHash(const RampupDetail &detail, size_t seed = 0);
size_t qHash(const RoadmapTemplate &roadmapTemplate, size_t seed = 0);
size_t qHash(const TemplatePage &page, size_t seed = 0);
size_t qHash(const NewTemplateBody &body, size_t seed = 0);
size_t qHash(const TemplatePatch &patch, size_t seed = 0);
size_t qHash(const StagesBody &body, size_t seed = 0);
size_t qHash(const ExtendBody &body, size_t seed = 0);
size_t qHash(const RestartBody &body, size_t seed = 0);
size_t qHash(const RampupBulkBody &body, size_t seed = 0);
size_t qHash(const RampupBulkResult::Failure &failure, size_t seed = 0);
size_t qHash(const RampupBulkResult &result, size_t seed = 0);
size_t qHash(const WarmupStatsDay &day, size_t seed = 0);
size_t qHash(const WarmupStats::Totals &totals, size_t seed = 0);
size_t qHash(const WarmupStats &stats, size_t seed = 0);

} // namespace vto
