#pragma once

#include "api/BadgeTone.h"
#include "api/ClosedEnum.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct MailboxHealth;
struct RampupItem;
struct RoadmapTemplate;
struct WarmupSettings;

// The words of the ramp-up screens: a mailbox's phase and where it stands on its roadmap,
// roadmap names without their length, provider names, a warm-up settings summary, the
// placement sentence and a template's line. Pure functions; texts compare exactly. Grouped
// numbers go through Format::num (the user's locale), plain ones are bare digits.
struct RampupWords {
  RampupWords() = delete;

  // Where a mailbox is on its way to full volume.
  struct Phase : ClosedEnum<Phase> {
    enum Case { pending, warmup, rampup, live };
    static constexpr const char *rawValues[] = {"pending", "warmup", "rampup", "live"};
    using ClosedEnum::ClosedEnum;

    static const QList<Phase> &allCases();
    // The raw value.
    QString id() const { return rawValue(); }
    // "Pending", "Warm-up", "Ramp-up", "Live-ready".
    QString label() const;
    // neutral, info, warning, success.
    BadgeTone tone() const;
  };

  // Pending for a pool account, without a plan, when not active, or while the plan is paused
  // or scheduled; live once it is live; else warm-up in a "warmup" stage and ramp-up
  // otherwise.
  static Phase phase(const RampupItem &item);
  // One line on where the mailbox stands; the role plays no part.
  static QString phaseHint(const RampupItem &item);
  // The name without a trailing " · 28 days" (a middle dot, digits, "day" or "days").
  static QString campaignName(const QString &name);
  // "Google Workspace", "Microsoft 365", "Custom SMTP"; "Any provider" for none or another.
  static QString providerName(const std::optional<QString> &provider);
  // The daily limit, the daily increase and the reply rate in one sentence, or that warm-up
  // is off.
  static QString settingsSummary(const WarmupSettings &settings);
  // Inbox, spam and missing of the checked warm-up e-mails over 30 days.
  static QString healthHint(const MailboxHealth &health);
  // Accounts, length and full volumes of a template, separated by middle dots.
  static QString templateMeta(const RoadmapTemplate &roadmapTemplate, qint64 accounts);
};

} // namespace vto
