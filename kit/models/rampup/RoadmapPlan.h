#pragma once

#include "api/Patchable.h"
#include "api/Record.h"
#include "models/rampup/Roadmap.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The roadmap one mailbox follows, as the service runs it. `state` is the service's open
// word: "scheduled" (starts on `startedOn`), "live" (finished on `endsOn`, full volume),
// "paused" (`pausedBy` "auto" when the service paused it for low inbox placement); any other
// state is a running plan on day `dayIndex` + 1 of `length`.
struct RoadmapPlan {
  // The stage today falls in.
  struct StageNow {
    QString key;
    QString name;
    qint64 day = 0;
    qint64 days = 0;

    VTO_RECORD(StageNow);
  };

  QString id;
  QString state;
  std::optional<QString> templateId;
  QString templateName;
  QList<RoadmapStage> stages;
  // Day keys.
  QString startedOn;
  qint64 shiftDays = 0;
  std::optional<QString> pausedAt;
  std::optional<QString> pausedBy;
  std::optional<QString> pauseReason;
  qint64 length = 0;
  // Today, from 0.
  qint64 dayIndex = 0;
  std::optional<StageNow> stage;
  std::optional<qint64> warmupToday;
  qint64 campaignCapToday = 0;
  QString endsOn;
  qint64 version = 0;

  // Exact comparisons of `state`, letter case included.
  bool isPaused() const { return state == u"paused"; }
  bool isLive() const { return state == u"live"; }
  bool isScheduled() const { return state == u"scheduled"; }

  VTO_RECORD(RoadmapPlan);
};

// How a mailbox warms up: it swaps warm-up e-mails with other mailboxes every day. Rates are
// percents.
struct WarmupSettings {
  bool enabled = false;
  qint64 dailyLimit = 0;
  // When present the mailbox starts small and adds this many a day up to `dailyLimit`.
  std::optional<qint64> increasePerDay;
  qint64 replyRate = 0;
  // Added to each warm-up subject so it can be filtered out; empty for none.
  QString filterTag;
  qint64 openRate = 0;
  qint64 importantRate = 0;
  qint64 spamSaveRate = 0;
  bool readEmulation = false;
  bool warmTrackingDomain = false;
  bool weekdaysOnly = false;

  VTO_RECORD(WarmupSettings);
};

// A change to the warm-up settings. An absent field is left as it is; a null increase clears
// the daily increase.
struct WarmupSettingsPatch {
  std::optional<bool> enabled;
  std::optional<qint64> dailyLimit;
  Patchable<qint64> increasePerDay;
  std::optional<qint64> replyRate;
  std::optional<QString> filterTag;
  std::optional<qint64> openRate;
  std::optional<qint64> importantRate;
  std::optional<qint64> spamSaveRate;
  std::optional<bool> readEmulation;
  std::optional<bool> warmTrackingDomain;
  std::optional<bool> weekdaysOnly;

  // Every field absent: encodes as "{}".
  WarmupSettingsPatch() = default;
  // Every field of `settings`; an increase they lack goes out as null.
  explicit WarmupSettingsPatch(const WarmupSettings &settings);

  VTO_BODY(WarmupSettingsPatch);
};

// Where a mailbox's warm-up e-mails landed.
struct MailboxHealth {
  // Health under this percentage counts as low.
  static constexpr qint64 lowBelow = 80;

  std::optional<qint64> score;
  bool low = false;
  qint64 checked = 0;
  qint64 inbox = 0;
  qint64 spam = 0;
  qint64 saved = 0;
  qint64 missing = 0;

  VTO_RECORD(MailboxHealth);
};

size_t qHash(const RoadmapPlan::StageNow &stage, size_t seed = 0);
size_t qHash(const RoadmapPlan &plan, size_t seed = 0);
size_t qHash(const WarmupSettings &settings, size_t seed = 0);
size_t qHash(const WarmupSettingsPatch &patch, size_t seed = 0);
size_t qHash(const MailboxHealth &health, size_t seed = 0);

} // namespace vto
