/*
 * Turns ramp-up records into the labels, badge tones and sentences shown to a person. phase
 * reduces a mailbox to one of four phases, from which label and tone follow. phaseHint runs its
 * own, similar tests to explain the state, so a change to the rules of one has to be checked
 * against the other.
 */
#include "models/rampup/RampupWords.h"

#include "api/Format.h"
#include "api/Saturating.h"
#include "models/rampup/RampupItem.h"

#include <QRegularExpression>

namespace vto {

const QList<RampupWords::Phase> &RampupWords::Phase::allCases() {
  static const QList<Phase> cases{pending, warmup, rampup, live};
  return cases;
}

// live leaves the switch for the last return, so the function returns a text on every path; tone
// is built the same way.
QString RampupWords::Phase::label() const {
  switch (value()) {
  case pending:
    return QStringLiteral("Pending");
  case warmup:
    return QStringLiteral("Warm-up");
  case rampup:
    return QStringLiteral("Ramp-up");
  case live:
    break;
  }
  return QStringLiteral("Live-ready");
}

BadgeTone RampupWords::Phase::tone() const {
  switch (value()) {
  case pending:
    return BadgeTone::neutral;
  case warmup:
    return BadgeTone::info;
  case rampup:
    return BadgeTone::warning;
  case live:
    break;
  }
  return BadgeTone::success;
}

// The first matching test wins. A paused or not yet started plan is pending whatever its stage, so
// a mailbox paused during warm-up does not show as warming up.
RampupWords::Phase RampupWords::phase(const RampupItem &item) {
  if (item.isPool() || !item.plan || item.status != u"active")
    return Phase::pending;
  const RoadmapPlan &plan = *item.plan;
  if (plan.isPaused() || plan.isScheduled())
    return Phase::pending;
  if (plan.isLive())
    return Phase::live;
  // The stage is optional and must be tested before its key is read. A running plan without one
  // counts as ramp-up, like a plan in any later stage.
  if (plan.stage && plan.stage->key == RoadmapStage::warmupKey)
    return Phase::warmup;
  return Phase::rampup;
}

// A missing plan is reported before a bad connection, so a mailbox with both problems is told only
// about the plan. From there on the plan can be read.
QString RampupWords::phaseHint(const RampupItem &item) {
  if (!item.plan)
    return QStringLiteral("Not in a ramp-up campaign yet.");
  if (item.status != u"active")
    return QStringLiteral("Waiting for a working connection.");
  const RoadmapPlan &plan = *item.plan;
  if (plan.isPaused()) {
    // Any other pausedBy, or none, reads as the user's own pause. The percentage comes from
    // MailboxHealth::lowBelow, so the sentence follows that constant.
    if (plan.pausedBy == u"auto")
      return QStringLiteral("Paused automatically: under %1% reached the inbox over 7 days.")
          .arg(MailboxHealth::lowBelow);
    return QStringLiteral("Paused by you.");
  }
  if (plan.isScheduled())
    return QStringLiteral("Starts on ") + Format::longDayText(plan.startedOn) + u'.';
  if (plan.isLive())
    return QStringLiteral("Finished its schedule on ") + Format::longDayText(plan.endsOn) +
           QStringLiteral(": full volume.");
  // dayIndex counts from 0, so 0 shows as day 1, and saturatingAdd keeps the largest index from
  // overflowing. The name goes in last: each arg call searches the text again, and a %2 inside a
  // name would otherwise be replaced.
  return QStringLiteral("Day %1 of %2 in %3.")
      .arg(saturatingAdd(plan.dayIndex, 1))
      .arg(plan.length)
      .arg(campaignName(plan.templateName));
}

// Cuts a length off the end of a name: "Gentle · 30 days" becomes "Gentle", while "Gentle 30
// days", without the dot, stays whole. The Unicode option lets the pattern also match spaces such
// as the non-breaking one.
QString RampupWords::campaignName(const QString &name) {
  // \z, not $: "$" would also match before a final line break.
  static const QRegularExpression lengthSuffix(QStringLiteral("\\s*\u00B7\\s*\\d+\\s*days?\\z"),
                                               QRegularExpression::UseUnicodePropertiesOption);
  // remove edits the string in place, hence the copy.
  QString stripped = name;
  return stripped.remove(lengthSuffix);
}

// An absent provider equals none of these texts and ends at the last line, as does a provider not
// listed here.
QString RampupWords::providerName(const std::optional<QString> &provider) {
  if (provider == u"google")
    return QStringLiteral("Google Workspace");
  if (provider == u"microsoft")
    return QStringLiteral("Microsoft 365");
  if (provider == u"smtp_imap")
    return QStringLiteral("Custom SMTP");
  return QStringLiteral("Any provider");
}

// With a limit of 40, an increase of 2 and a reply rate of 30: "Up to 40 warm-up emails a day,
// adding 2 a day until then. 30% of them get a reply." Without an increase the middle part is
// dropped.
QString RampupWords::settingsSummary(const WarmupSettings &settings) {
  if (!settings.enabled)
    return QStringLiteral("Warm-up is off: this account sends no warm-up emails.");
  const QString increase =
      settings.increasePerDay
          ? QStringLiteral(", adding %1 a day until then").arg(*settings.increasePerDay)
          : QString();
  return QStringLiteral("Up to ") + Format::num(settings.dailyLimit) +
         QStringLiteral(" warm-up emails a day") + increase + QStringLiteral(". ") +
         QString::number(settings.replyRate) + QStringLiteral("% of them get a reply.");
}

QString RampupWords::healthHint(const MailboxHealth &health) {
  return Format::num(health.inbox) + QStringLiteral(" of ") + Format::num(health.checked) +
         QStringLiteral(" checked warm-up emails reached the inbox over 30 days (") +
         Format::num(health.spam) + QStringLiteral(" in spam, ") + Format::num(health.missing) +
         QStringLiteral(" missing)");
}

// The account count comes from the caller, as the template does not hold it. One account, 30 days
// and final volumes of 40 and 50 give "1 account · 30 days · warm-up to 40 a day · campaign to 50
// a day"; 0 takes the plural.
QString RampupWords::templateMeta(const RoadmapTemplate &roadmapTemplate, qint64 accounts) {
  const Roadmap::Volumes full = Roadmap::finalValues(roadmapTemplate.stages);
  const QString separator = QStringLiteral(" \u00B7 ");
  return Format::num(accounts) + u' ' +
         (accounts == 1 ? QStringLiteral("account") : QStringLiteral("accounts")) + separator +
         Format::num(roadmapTemplate.length) + u' ' +
         (roadmapTemplate.length == 1 ? QStringLiteral("day") : QStringLiteral("days")) +
         separator + QStringLiteral("warm-up to ") + QString::number(full.warmup) +
         QStringLiteral(" a day") + separator + QStringLiteral("campaign to ") +
         QString::number(full.campaign) + QStringLiteral(" a day");
}

} // namespace vto
