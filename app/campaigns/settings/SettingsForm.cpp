/*
 * Turns a stored campaign into two editing copies, one for the settings and one for the schedule,
 * and turns those back into the values to save. from() fills in defaults for what the campaign
 * lacks, the error methods judge the typed text, and patch() and schedule() parse it. These two do
 * not run the checks themselves, so a caller that wants only passing values asks passes() first.
 * When the stored record changes during editing, rebased() merges the newer copy in, field by
 * field.
 */
#include "campaigns/settings/SettingsForm.h"

#include "api/Format.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// These stand in where the campaign has no value of its own. The cap default is used by both
// from() and rampHelper(), so the field and the line under it agree.
constexpr qint64 defaultCap = 30;
constexpr qint64 defaultGapSeconds = 180;
// Both upper bounds are also written out in the messages of capError() and gapError(); change them
// together.
constexpr qint64 capMax = 2000;
constexpr qint64 gapMaxMinutes = 1440;

QString decimal(qint64 n) {
  return QString::number(n);
}

QString optionalDecimal(const std::optional<qint64> &n) {
  return n ? decimal(*n) : QString();
}

// A QSet has no dependable order; sorting makes equal sets give equal lists.
QList<QString> sortedList(const QSet<QString> &set) {
  QList<QString> list(set.begin(), set.end());
  std::sort(list.begin(), list.end());
  return list;
}

// A missing list and an empty one both become the empty set.
QSet<QString> setOf(const std::optional<QList<QString>> &list) {
  return list ? QSet<QString>(list->begin(), list->end()) : QSet<QString>();
}

// The gap in whole minutes as shown: rounded half away from zero, at least 1.
qint64 gapMinutes(qint64 seconds) {
  // 180 seconds give 3 and 90 give 2; 20 would round to 0 and is raised to 1.
  return std::max<qint64>(1, qint64(std::llround(double(seconds) / 60.0)));
}

// Compares values, not edits: a field changed and then changed back to the base value counts as
// untouched and takes the new one.
template <typename T> void follow(T &field, const T &base, const T &next) {
  if (field == base) {
    field = next;
  }
}

} // namespace

// With a cap of 30, one ready sender at 50 today with a ramp of 12 may send 12, and another at 25
// without a ramp may send 25, so the text ends "Today: up to 12 to 25."
QString rampHelper(const Campaign &campaign) {
  QString text = QStringLiteral(
      "The most it climbs to, all campaigns on the inbox together. Each inbox ramps up by "
      "itself: 2 more than its busiest of the last 3 days.");
  const qint64 cap = campaign.dailyCapPerInbox.value_or(defaultCap);
  std::optional<qint64> lowest;
  std::optional<qint64> highest;
  for (const CampaignSender &sender : campaign.senderList()) {
    if (!sender.ready) {
      continue;
    }
    qint64 figure = std::min(cap, sender.capToday);
    if (sender.rampToday) {
      figure = std::min(figure, *sender.rampToday);
    }
    // The first ready sender sets both ends, as value_or() falls back to its own figure.
    lowest = std::min(lowest.value_or(figure), figure);
    highest = std::max(highest.value_or(figure), figure);
  }
  // Without a ready sender there is no figure, and the text stays at the general rule.
  if (lowest) {
    text += QStringLiteral(" Today: up to ") + decimal(*lowest);
    if (*highest != *lowest) {
      text += QStringLiteral(" to ") + decimal(*highest);
    }
    text += u'.';
  }
  return text;
}

SettingsForm SettingsForm::from(const Campaign &c) {
  SettingsForm form;
  form.name = c.name;
  form.tags = setOf(c.tags);
  for (const CampaignSender &sender : c.senderList()) {
    // Senders that come through a tag are left out, or patch() would save them as ticked by hand.
    if (!sender.viaTag) {
      form.senderIds.insert(sender.mailboxId);
    }
  }
  const CampaignOptions options = c.settings.value_or(CampaignOptions{});
  form.senderTags = setOf(options.senderTags);
  form.dailyCap = decimal(c.dailyCapPerInbox.value_or(defaultCap));
  form.gapSeconds = c.gapSeconds.value_or(defaultGapSeconds);
  // Built from form.gapSeconds, which must be set first.
  form.gap = decimal(gapMinutes(form.gapSeconds));
  // The qualifier is needed: inside this struct the plain name means the text field, not the
  // function.
  form.rampHelper = vto::rampHelper(c);
  form.dailyLimit = optionalDecimal(options.dailyLimit);
  form.maxNew = optionalDecimal(options.maxNewPerDay);
  form.prioritizeNew = options.prioritizeNew.value_or(false);
  // Counts as on when the campaign says nothing, unlike the other switches here, which fall back
  // to off.
  form.stopOnReply = c.stopOnReply.value_or(true);
  form.stopOnAutoReply = options.stopOnAutoReply.value_or(false);
  form.stopCompany = options.stopCompanyOnReply.value_or(false);
  form.unsubscribeHeader = options.unsubscribeHeader.value_or(false);
  form.cc = options.cc.value_or(QList<QString>{}).join(QStringLiteral(", "));
  form.bcc = options.bcc.value_or(QList<QString>{}).join(QStringLiteral(", "));
  return form;
}

std::optional<QString> SettingsForm::nameError() const {
  if (name.trimmed().isEmpty()) {
    return QStringLiteral("Give the campaign a name");
  }
  return std::nullopt;
}

std::optional<QString> SettingsForm::capError() const {
  const auto cap = Format::wholeNumber(dailyCap);
  // 1 and 2000 pass; 0, 2001 and text that gives no number get the message.
  if (!cap || *cap < 1 || *cap > capMax) {
    return QStringLiteral("1 to 2,000");
  }
  return std::nullopt;
}

std::optional<QString> SettingsForm::gapError() const {
  const auto minutes = Format::wholeNumber(gap);
  if (!minutes || *minutes < 1 || *minutes > gapMaxMinutes) {
    return QStringLiteral("1 to 1440 minutes");
  }
  return std::nullopt;
}

CampaignPatch SettingsForm::patch() const {
  CampaignPatch patch;
  patch.name = name.trimmed();
  patch.dailyCapPerInbox = Format::wholeNumber(dailyCap);
  if (const auto minutes = Format::wholeNumber(gap)) {
    // A stored gap of 200 seconds shows as 3 minutes. If the field still reads 3, the 200 is saved
    // rather than 180; typing 5 saves 300.
    patch.gapSeconds = *minutes == gapMinutes(gapSeconds) ? gapSeconds : *minutes * 60;
  }
  patch.stopOnReply = stopOnReply;
  patch.senderMailboxIds = sortedList(senderIds);
  CampaignOptions options;
  options.dailyLimit = Format::wholeNumber(dailyLimit);
  options.maxNewPerDay = Format::wholeNumber(maxNew);
  options.prioritizeNew = prioritizeNew;
  options.stopOnAutoReply = stopOnAutoReply;
  options.stopCompanyOnReply = stopCompany;
  options.unsubscribeHeader = unsubscribeHeader;
  options.cc = splitAddresses(cc);
  options.bcc = splitAddresses(bcc);
  options.senderTags = sortedList(senderTags);
  patch.settings = options;
  patch.tags = sortedList(tags);
  return patch;
}

SettingsForm SettingsForm::rebased(const SettingsForm &base, const SettingsForm &next) const {
  SettingsForm form = *this;
  // Each editable field needs its own line here; one left out would keep its old value when the
  // stored record changes.
  follow(form.name, base.name, next.name);
  follow(form.tags, base.tags, next.tags);
  follow(form.senderIds, base.senderIds, next.senderIds);
  follow(form.senderTags, base.senderTags, next.senderTags);
  follow(form.dailyCap, base.dailyCap, next.dailyCap);
  follow(form.gap, base.gap, next.gap);
  follow(form.dailyLimit, base.dailyLimit, next.dailyLimit);
  follow(form.maxNew, base.maxNew, next.maxNew);
  follow(form.prioritizeNew, base.prioritizeNew, next.prioritizeNew);
  follow(form.stopOnReply, base.stopOnReply, next.stopOnReply);
  follow(form.stopOnAutoReply, base.stopOnAutoReply, next.stopOnAutoReply);
  follow(form.stopCompany, base.stopCompany, next.stopCompany);
  follow(form.unsubscribeHeader, base.unsubscribeHeader, next.unsubscribeHeader);
  follow(form.cc, base.cc, next.cc);
  follow(form.bcc, base.bcc, next.bcc);
  // Taken from next even if the gap text was edited, so patch() compares the typed minutes with
  // the newest stored gap.
  form.gapSeconds = next.gapSeconds;
  form.rampHelper = next.rampHelper;
  return form;
}

ScheduleForm ScheduleForm::from(const Campaign &c) {
  ScheduleForm form;
  if (c.schedule) {
    form.startDate = c.schedule->startDate.value_or(QString());
    form.endDate = c.schedule->endDate.value_or(QString());
    form.windows = c.schedule->schedules;
  }
  // Checked after the schedule is read, so it covers both a campaign without a schedule and one
  // whose window list is empty.
  if (form.windows.isEmpty()) {
    form.windows.append(ScheduleWindow::fresh(QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                              QStringLiteral("Main schedule")));
  }
  return form;
}

CampaignSchedule ScheduleForm::schedule() const {
  CampaignSchedule schedule;
  // Text that is not a day becomes absent here, just like an empty field; dateError() is what
  // tells the two apart.
  schedule.startDate = normalizedDay(startDate);
  schedule.endDate = normalizedDay(endDate);
  schedule.schedules = windows;
  return schedule;
}

bool ScheduleForm::passes() const {
  return !dateError(startDate) && !dateError(endDate);
}

ScheduleForm ScheduleForm::rebased(const ScheduleForm &base, const ScheduleForm &next) const {
  ScheduleForm form = *this;
  follow(form.startDate, base.startDate, next.startDate);
  follow(form.endDate, base.endDate, next.endDate);
  // The windows count as one field: an edit to one of them keeps the whole list as it stands.
  follow(form.windows, base.windows, next.windows);
  return form;
}

std::optional<QString> normalizedDay(const QString &text) {
  static const QRegularExpression day(
      QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})")));
  const auto match = day.match(text.trimmed());
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  // The pattern checks only the shape, and QDate then checks the day: "2025-3-7" becomes
  // "2025-03-07", while "2025-02-30" matches but gives none.
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  if (!date.isValid()) {
    return std::nullopt;
  }
  return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> dateError(const QString &text) {
  if (text.trimmed().isEmpty() || normalizedDay(text)) {
    return std::nullopt;
  }
  return QStringLiteral("Use YYYY-MM-DD");
}

QList<QString> splitAddresses(const QString &text) {
  // Besides comma and semicolon the set holds the Unicode line breaks. A carriage return with a
  // line feed splits twice, and the empty piece between them is dropped below.
  static const QRegularExpression separators(
      QStringLiteral("[,;\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
  QList<QString> addresses;
  for (const QString &piece : text.split(separators)) {
    const QString address = piece.trimmed();
    if (!address.isEmpty()) {
      addresses.append(address);
    }
  }
  return addresses;
}

} // namespace vto
