#pragma once

#include "api/Record.h"

#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One stage of a ramp-up roadmap: its kind, name, length in days and the two daily volumes,
// each moving linearly from `from` on the stage's first day to `to` on its last (a range may
// fall). Its identity is `key`.
struct RoadmapStage {
  struct Range {
    qint64 from = 0;
    qint64 to = 0;

    VTO_RECORD(Range);
  };

  // The three kinds, in order.
  static constexpr QLatin1StringView warmupKey{"warmup"};
  static constexpr QLatin1StringView slowRampKey{"slow_ramp"};
  static constexpr QLatin1StringView fullKey{"full"};
  // "warmup", "slow_ramp", "full".
  static const QList<QString> &kinds();

  QString key;
  QString name;
  qint64 days = 0;
  // Warm-up e-mails a day.
  Range warmup;
  // Campaign e-mails allowed a day.
  Range campaign;

  const QString &id() const { return key; }

  VTO_RECORD(RoadmapStage);
};

// The rules of roadmaps: their limits, expansion into days, the stage of a day, validation
// with its messages, day-key arithmetic and the default roadmap of each provider. Pure
// functions; every sum and difference of the stages' integers is held inside the 64-bit
// range, so no input can overflow.
struct Roadmap {
  Roadmap() = delete;

  // One day of an expanded roadmap; its identity is `index`.
  struct Day {
    // From 0 over the whole roadmap.
    qint64 index = 0;
    QString stageKey;
    QString stageName;
    // From 1 within its stage.
    qint64 stageDay = 0;
    qint64 stageDays = 0;
    qint64 warmup = 0;
    qint64 campaign = 0;

    qint64 id() const { return index; }

    friend bool operator==(const Day &, const Day &) = default;
  };

  // The volumes at the end of a roadmap.
  struct Volumes {
    qint64 warmup = 0;
    qint64 campaign = 0;

    friend bool operator==(const Volumes &, const Volumes &) = default;
  };

  // A stage and the day within it, from 1.
  struct StageDay {
    RoadmapStage stage;
    qint64 day = 0;

    friend bool operator==(const StageDay &, const StageDay &) = default;
  };

  static constexpr qint64 maxStages = 6;
  static constexpr qint64 maxDays = 180;
  static constexpr qint64 maxVolume = 2000;
  static constexpr qint64 maxStageDays = 90;

  // "warmup" → "Warm-up only", "slow_ramp" → "Slow ramp", "full" → "Full schedule".
  static const QMap<QString, QString> &stageNames();

  // The volume on day `day` (from 0) of a stage of `of` days running from `from` to `to`:
  // `to` when the stage is shorter than 2 days, else the straight line between them rounded
  // half away from zero. Held inside the 64-bit range.
  static qint64 dayValue(qint64 from, qint64 to, qint64 day, qint64 of);
  // The sum of every stage's days, those below 1 included; held inside the 64-bit range.
  static qint64 length(const QList<RoadmapStage> &stages);
  // Every day of the stages in order, a stage of 0 days or fewer adding none. Unvalidated
  // input is cut off after maxDays days: a stage of a trillion days cannot exhaust memory.
  static QList<Day> expand(const QList<RoadmapStage> &stages);
  // The last stage's "to" volumes; (0, 0) for no stages.
  static Volumes finalValues(const QList<RoadmapStage> &stages);
  // The stage that day `index` (from 0) falls in, with the day within it; none at or past
  // the end, for no stages and for an index below 0.
  static std::optional<StageDay> stage(qint64 index, const QList<RoadmapStage> &stages);

  // Whole days from day key `a` to day key `b` (negative when `b` is earlier); 0 when either
  // is not a "yyyy-MM-dd" day.
  static qint64 daysBetween(const QString &a, const QString &b);
  // Today's index, from 0, in a roadmap that started on `startedOn` and was pushed back by
  // `shiftDays`.
  static qint64 index(const QString &startedOn, qint64 shiftDays, const QString &today);
  // The day key `days` later (earlier when negative); the key unchanged when it does not read.
  static QString addDays(const QString &key, qint64 days);

  // The first thing wrong with a roadmap, in words, or none when it is valid.
  static std::optional<QString> problem(const QList<RoadmapStage> &stages);

  // The standard roadmap of a provider: "microsoft" and "smtp_imap" have their own, anything
  // else (letter case counts) gets Google Workspace's.
  static QList<RoadmapStage> defaultStages(const QString &provider);
  // "Microsoft 365 · 28 days", "Custom SMTP · 21 days" or "Google Workspace · 28 days".
  static QString defaultName(const QString &provider);
};

size_t qHash(const RoadmapStage::Range &range, size_t seed = 0);
size_t qHash(const RoadmapStage &stage, size_t seed = 0);
size_t qHash(const Roadmap::Day &day, size_t seed = 0);

} // namespace vto
