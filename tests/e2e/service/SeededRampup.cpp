/*
 * Builds the warm-up state of a workspace from its live mailboxes: one row per mailbox, most with
 * a plan that follows a roadmap template. A plan takes its own copy of the template's stages, so
 * later edits to the template change only the name the plan shows. Changes to plans and templates
 * are made in place and returned as copies. Daily rows and statistics are computed on each request
 * from the plan or from the day's distance to today, so nothing has to be stored for them.
 */
#include "e2e/service/SeededRampup.h"

#include "e2e/service/SeededMailboxes.h"

#include "models/mailboxes/MailboxPage.h"

#include <QDate>

namespace vto::e2e {

namespace {

// Negative values are in the past and 0 is today, by the machine's local date.
QString seededRampupDay(qint64 fromToday) {
  return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate);
}

RoadmapTemplate seededRampupTemplate(const QString &id, const QString &provider, bool isDefault) {
  RoadmapTemplate t;
  t.id = id;
  t.name = Roadmap::defaultName(provider);
  t.provider = provider;
  t.stages = Roadmap::defaultStages(provider);
  t.isDefault = isDefault;
  // The length is derived from the stages, so it has to be worked out again whenever they change,
  // as updateTemplate() does.
  t.length = Roadmap::length(t.stages);
  t.version = 1;
  t.updatedAt = seededRampupDay(-30) + QStringLiteral("T09:00:00Z");
  return t;
}

// A running plan on the template's stages, `day` days in (from 0).
RoadmapPlan seededRampupPlan(const RoadmapTemplate &on, qint64 day, const QString &state) {
  RoadmapPlan plan;
  plan.id = QStringLiteral("plan-") + on.id + QString::number(day);
  plan.state = state;
  plan.templateId = on.id;
  plan.templateName = on.name;
  plan.stages = on.stages;
  plan.startedOn = seededRampupDay(-day);
  plan.length = on.length;
  plan.dayIndex = day;
  // The last day counts as part of the plan, hence the extra 1: on day 3 of a 14-day plan, 3 days
  // have passed, today is one, and the end is 10 days away.
  plan.endsOn = seededRampupDay(on.length - day - 1);
  plan.version = 2;
  // While a stage covers the day, today's volumes come from that day's row in the expanded
  // roadmap, with `day` as its index. With no stage, the plan shows the roadmap's final volumes.
  if (const auto now = Roadmap::stage(day, on.stages)) {
    plan.stage = RoadmapPlan::StageNow{now->stage.key, now->stage.name, now->day, now->stage.days};
    const QList<Roadmap::Day> days = Roadmap::expand(on.stages);
    plan.warmupToday = days.at(day).warmup;
    plan.campaignCapToday = days.at(day).campaign;
  } else {
    const Roadmap::Volumes full = Roadmap::finalValues(on.stages);
    plan.warmupToday = full.warmup;
    plan.campaignCapToday = full.campaign;
  }
  return plan;
}

} // namespace

SeededRampup SeededRampup::of(const SeededMailboxes &mailboxes) {
  SeededRampup s;
  // The order matters: the rows below pick their template by position (0 Google, 1 Microsoft, 2
  // SMTP), and change() takes position 0 when it has to start a plan for an edit.
  s.templates_ << seededRampupTemplate(QStringLiteral("tpl-google"), QStringLiteral("google"), true)
               << seededRampupTemplate(QStringLiteral("tpl-microsoft"), QStringLiteral("microsoft"),
                                       true)
               << seededRampupTemplate(QStringLiteral("tpl-smtp"), QStringLiteral("smtp_imap"),
                                       true);
  RoadmapTemplate old =
      seededRampupTemplate(QStringLiteral("tpl-old"), QStringLiteral("google"), false);
  old.name = QStringLiteral("Careful start");
  old.archivedAt = seededRampupDay(-5) + QStringLiteral("T09:00:00Z");
  s.templates_ << old;

  // Days into the roadmap per row, in order; -1 leaves the row without one, 40 is past the end.
  const qint64 progress[] = {3, 10, 40, -1, 5, 2, 8};
  qsizetype n = 0;
  for (const Mailbox &mailbox : mailboxes.page(false).items) {
    RampupItem item;
    item.mailboxId = mailbox.id;
    item.mailboxNumber = n + 1;
    item.address = mailbox.address;
    item.displayName = mailbox.displayName;
    item.provider = mailbox.provider;
    item.role = mailbox.role;
    item.status = mailbox.status.rawValue;
    item.today = seededRampupDay(0);
    // The remainder starts the table over when there are more than seven mailboxes. North has
    // exactly seven live ones, so m-1 is on day 3 and m-4 has no plan.
    const qint64 day = progress[n % qsizetype(std::size(progress))];
    const RoadmapTemplate &on = mailbox.provider == u"microsoft"   ? s.templates_.at(1)
                                : mailbox.provider == u"smtp_imap" ? s.templates_.at(2)
                                                                   : s.templates_.at(0);
    if (day >= 0) {
      // Reaching the end wins over a pause, so a paused mailbox past its roadmap still counts as
      // live.
      const QString state = day >= on.length                          ? QStringLiteral("live")
                            : mailbox.status == MailboxStatus::paused ? QStringLiteral("paused")
                                                                      : QStringLiteral("running");
      // A finished plan is held on its last day, which keeps the day a valid index into the
      // roadmap.
      item.plan = seededRampupPlan(on, std::min(day, on.length - 1), state);
    }
    item.sent.warmup = 4 + n;
    item.sent.warmupPlanned = item.plan ? item.plan->warmupToday : std::nullopt;
    item.sent.campaign = item.plan ? item.plan->campaignCapToday / 2 : 0;
    item.inboxPct7d = 90.0 + double(n);
    item.settings.enabled = true;
    item.settings.dailyLimit = 40;
    item.settings.increasePerDay = 2;
    item.settings.replyRate = 30;
    item.settings.openRate = 80;
    item.settings.importantRate = 10;
    item.settings.spamSaveRate = 100;
    item.settings.readEmulation = true;
    // Scores fall by 5 per row, from 96 to 66 on the seventh, so that rows differ.
    item.health.score = 96 - 5 * n;
    item.health.low = *item.health.score < MailboxHealth::lowBelow;
    item.health.checked = 60;
    // Whole-number division rounds down and the rest counts as spam: a score of 96 gives 57 in the
    // inbox, 3 in spam and 1 saved.
    item.health.inbox = 60 * *item.health.score / 100;
    item.health.spam = 60 - item.health.inbox;
    item.health.saved = item.health.spam / 2;
    s.list_.items << item;
    ++n;
  }
  return s;
}

RampupItem *SeededRampup::find(const QString &mailboxId) {
  for (RampupItem &item : list_.items) {
    if (item.mailboxId == mailboxId) {
      return &item;
    }
  }
  return nullptr;
}

// Only the switch changes; a plan keeps its state and its day.
std::optional<RampupItem> SeededRampup::setWarmup(const QString &mailboxId, bool enabled) {
  RampupItem *item = find(mailboxId);
  if (item == nullptr) {
    return std::nullopt;
  }
  item->settings.enabled = enabled;
  return *item;
}

// Archived templates are found too, so a caller that must not use one has to check for the archive
// date. The pointer is good only until the template list changes.
RoadmapTemplate *SeededRampup::findTemplate(const QString &id) {
  for (RoadmapTemplate &t : templates_) {
    if (t.id == id) {
      return &t;
    }
  }
  return nullptr;
}

RoadmapTemplate SeededRampup::createTemplate(const QJsonObject &body) {
  RoadmapTemplate t;
  t.id = QStringLiteral("tpl-%1").arg(nextTemplate_++);
  t.name = body.value(QLatin1String("name")).toString();
  // A provider that is null or absent leaves the field unset.
  if (const QJsonValue provider = body.value(QLatin1String("provider")); provider.isString()) {
    t.provider = provider.toString();
  }
  for (const QJsonValue &stage : body.value(QLatin1String("stages")).toArray()) {
    // A stage that can't be read is left out, and the length counts only those that were kept.
    if (const auto read = RoadmapStage::fromJson(stage)) {
      t.stages << *read;
    }
  }
  t.length = Roadmap::length(t.stages);
  t.version = 1;
  t.updatedAt = seededRampupDay(0) + QStringLiteral("T09:00:00Z");
  templates_ << t;
  return t;
}

SeededRampup::TemplateChange SeededRampup::updateTemplate(const QString &id,
                                                          const QJsonObject &body,
                                                          std::optional<qint64> version) {
  RoadmapTemplate *t = findTemplate(id);
  if (t == nullptr) {
    return {};
  }
  // Unlike a mailbox update, a missing version is a conflict here, because an empty optional never
  // equals a number. The check comes before any write, so a conflict leaves the template
  // untouched.
  if (version != t->version) {
    return {std::nullopt, true};
  }
  if (const QJsonValue name = body.value(QLatin1String("name")); name.isString()) {
    t->name = name.toString();
  }
  // The stages are replaced as a whole, never merged. Without an array in the body the old ones
  // and their length stay.
  if (const QJsonValue stages = body.value(QLatin1String("stages")); stages.isArray()) {
    t->stages.clear();
    for (const QJsonValue &stage : stages.toArray()) {
      if (const auto read = RoadmapStage::fromJson(stage)) {
        t->stages << *read;
      }
    }
    t->length = Roadmap::length(t->stages);
  }
  ++t->version;
  // Plans already made from this template take over its new name but keep their own stages, length
  // and dates.
  for (RampupItem &item : list_.items) {
    if (item.plan && item.plan->templateId == id) {
      item.plan->templateName = t->name;
    }
  }
  return {*t, false};
}

bool SeededRampup::removeTemplate(const QString &id, bool permanent) {
  RoadmapTemplate *t = findTemplate(id);
  if (t == nullptr) {
    return false;
  }
  if (permanent) {
    // This invalidates the pointer found above, so it must not be used after this point. Plans
    // made from the template keep their copied stages.
    templates_.removeIf([&](const RoadmapTemplate &held) { return held.id == id; });
  } else {
    t->archivedAt = seededRampupDay(0) + QStringLiteral("T09:00:00Z");
  }
  return true;
}

std::optional<RoadmapTemplate> SeededRampup::restoreTemplate(const QString &id) {
  RoadmapTemplate *t = findTemplate(id);
  if (t == nullptr) {
    return std::nullopt;
  }
  t->archivedAt.reset();
  return *t;
}

// Restart and edit also work on a row without a plan, while the other actions need one. An empty
// result means an unknown mailbox, a missing plan, or a restart that isn't allowed.
std::optional<RampupItem> SeededRampup::change(const QString &mailboxId, const QString &action,
                                               const QList<RoadmapStage> &stages,
                                               const QString &templateId) {
  RampupItem *item = find(mailboxId);
  if (item == nullptr) {
    return std::nullopt;
  }
  if (action == u"restart") {
    const RoadmapTemplate *on = findTemplate(templateId);
    // A restart needs a template that exists and isn't archived, and pool mailboxes can't be put
    // on a roadmap this way.
    if (on == nullptr || on->archivedAt || item->isPool()) {
      return std::nullopt;
    }
    // The new plan comes with version 2 from the helper, so the version is worked out first and
    // set afterwards: a plan at 4 goes on to 5, and a first plan starts at 1.
    const qint64 version = item->plan ? item->plan->version + 1 : 1;
    item->plan = seededRampupPlan(*on, 0, QStringLiteral("running"));
    item->plan->version = version;
    return *item;
  }
  if (action == u"edit") {
    if (!item->plan) {
      // This plan only serves as a base, since the caller's stages replace those of the template
      // right after.
      item->plan = seededRampupPlan(templates_.at(0), 0, QStringLiteral("running"));
    }
    item->plan->stages = stages;
    item->plan->length = Roadmap::length(stages);
    ++item->plan->version;
    return *item;
  }
  if (!item->plan) {
    return std::nullopt;
  }
  if (action == u"pause") {
    item->plan->state = QStringLiteral("paused");
    item->plan->pausedBy = QStringLiteral("user");
  } else if (action == u"resume") {
    item->plan->state = QStringLiteral("running");
    item->plan->pausedBy.reset();
  } else if (action == u"extend") {
    // The length and the end date move together by a week; the stages stay as they are.
    item->plan->length += 7;
    item->plan->endsOn = Roadmap::addDays(item->plan->endsOn, 7);
  }
  ++item->plan->version;
  return *item;
}

TemplatePage SeededRampup::templates(bool archived) const {
  TemplatePage page;
  qint64 archivedCount = 0;
  for (const RoadmapTemplate &t : templates_) {
    // Archived templates are counted whichever half was asked for, so this count can differ from
    // the number of items on the page.
    archivedCount += t.archivedAt.has_value();
    if (t.archivedAt.has_value() == archived) {
      page.items << t;
    }
  }
  page.archivedCount = archivedCount;
  return page;
}

std::optional<RampupDetail> SeededRampup::detail(const QString &mailboxId) const {
  for (const RampupItem &item : list_.items) {
    if (item.mailboxId != mailboxId) {
      continue;
    }
    RampupDetail detail;
    detail.item = item;
    // A mailbox without a plan still gets a detail, just with no days in it.
    if (item.plan) {
      for (const Roadmap::Day &day : Roadmap::expand(item.plan->stages)) {
        RoadmapDay row;
        row.day = Roadmap::addDays(item.plan->startedOn, day.index);
        row.dayIndex = day.index;
        row.stageKey = day.stageKey;
        row.stageName = day.stageName;
        row.stageDay = day.stageDay;
        row.stageDays = day.stageDays;
        row.warmup = day.warmup;
        row.campaign = day.campaign;
        // Days before today's index report exactly what was planned as sent. Today and later days
        // have no sent figures, which sets them apart from a day with zero sent.
        const bool past = day.index < item.plan->dayIndex;
        row.when = past                               ? QStringLiteral("past")
                   : day.index == item.plan->dayIndex ? QStringLiteral("today")
                                                      : QStringLiteral("future");
        if (past) {
          row.warmupSent = day.warmup;
          row.campaignSent = day.campaign;
        }
        detail.days << row;
      }
    }
    return detail;
  }
  return std::nullopt;
}

std::optional<WarmupStats> SeededRampup::stats(const QString &mailboxId, qint64 days) const {
  // Used here only to find out whether the mailbox exists; a row without a plan still gets
  // statistics.
  if (!detail(mailboxId)) {
    return std::nullopt;
  }
  WarmupStats stats;
  // At most 90 days are returned, and a negative number gives empty statistics instead of an
  // error.
  const qint64 count = std::clamp<qint64>(days, 0, 90);
  for (qint64 i = count - 1; i >= 0; --i) {
    WarmupStatsDay day;
    day.day = seededRampupDay(-i);
    // The figures depend on the distance from today, not on the length asked for, so a given day
    // looks the same in a short and a long range. Today has 10 sent, 1 in spam and 9 in the inbox.
    day.sent = 10 + (i % 5);
    day.spam = i % 3 == 0 ? 1 : 0;
    day.inbox = day.sent - day.spam;
    day.saved = day.spam;
    day.received = 8 + (i % 4);
    day.replies = 3 + (i % 2);
    // The totals are summed from the same rows that are returned, so the two always agree.
    stats.totals.sent += day.sent;
    stats.totals.inbox += day.inbox;
    stats.totals.spam += day.spam;
    stats.totals.saved += day.saved;
    stats.totals.received += day.received;
    stats.totals.replies += day.replies;
    stats.days << day;
  }
  return stats;
}

} // namespace vto::e2e
