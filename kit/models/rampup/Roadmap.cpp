/*
 * Holds the arithmetic and the checks of roadmaps, working on lists of stages passed in and
 * keeping no state beyond two constant tables. Expansion walks the stages in order and asks
 * dayValue for both volumes of each day, while stage() finds a single day without building that
 * list. index() turns day keys into the day number that stage() takes. problem() is a separate
 * step: the other functions accept lists that never went through it, which is why they clamp,
 * saturate or cut off.
 */
#include "models/rampup/Roadmap.h"

#include "api/PlatformDate.h"
#include "api/RecordFields.h"
#include "api/Saturating.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

namespace vto {

namespace {

// Counted in graphemes after trimming. The message in problem() carries the same 60 as plain text,
// so the two change together.
constexpr qint64 maxNameCharacters = 60;

// The nearest 64-bit integer to a whole-valued double, held at the ends of the range.
qint64 clampedInteger(double value) {
  // 2^63, exactly representable; every double below it and at or above -2^63 fits.
  constexpr double limit = 9223372036854775808.0;
  // Comparisons with NaN are false, so it would pass both range checks below and reach a cast with
  // no defined result.
  if (std::isnan(value))
    return 0;
  // The bound itself is excluded because the largest qint64 is 2^63 - 1; casting 2^63 would be
  // undefined.
  if (value >= limit)
    return std::numeric_limits<qint64>::max();
  // Strictly less, since -2^63 is itself a valid qint64.
  if (value < -limit)
    return std::numeric_limits<qint64>::min();
  return qint64(value);
}

// The exact counterpart for sums made in 128 bits, which a trip through double would round above
// 2^53.
qint64 clampedInteger(__int128 value) {
  if (value > std::numeric_limits<qint64>::max())
    return std::numeric_limits<qint64>::max();
  if (value < std::numeric_limits<qint64>::min())
    return std::numeric_limits<qint64>::min();
  return qint64(value);
}

// Spaces and tabs only: a line break stays part of the name.
QStringView trimmedOfSpacesAndTabs(QStringView text) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && blank(text[begin]))
    ++begin;
  // Stopping at begin keeps a text of blanks only from running past its start; it ends as an empty
  // view.
  while (end > begin && blank(text[end - 1]))
    --end;
  return text.sliced(begin, end - begin);
}

// Characters as a person counts them: an emoji with its skin tone is one.
qint64 graphemeCount(QStringView text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
  qint64 count = 0;
  // The finder starts at position 0 and gives -1 once past the end, so each step closes one
  // character and an empty text counts 0.
  while (finder.toNextBoundary() != -1)
    ++count;
  return count;
}

bool inVolumeRange(qint64 value) {
  return value >= 0 && value <= Roadmap::maxVolume;
}

// Midnight UTC of a "yyyy-MM-dd" key, read strictly.
std::optional<QDate> dayOfKey(const QString &key) {
  const auto midnight = PlatformDate::parse(key + QStringLiteral("T00:00:00Z"));
  if (!midnight)
    return std::nullopt;
  return midnight->date();
}

// The values are listed in the order of RoadmapStage's fields. The name is looked up by key, and a
// key missing from stageNames() would give an empty name.
RoadmapStage standardStage(QLatin1StringView key, qint64 days, RoadmapStage::Range warmup,
                           RoadmapStage::Range campaign) {
  return {QString(key), Roadmap::stageNames().value(QString(key)), days, warmup, campaign};
}

} // namespace

const QList<QString> &RoadmapStage::kinds() {
  static const QList<QString> keys{warmupKey, slowRampKey, fullKey};
  return keys;
}

VTO_RECORD_FIELDS(RoadmapStage::Range, field("from", &Self::from), field("to", &Self::to));

VTO_RECORD_FIELDS(RoadmapStage, field("key", &Self::key), field("name", &Self::name),
                  field("days", &Self::days), field("warmup", &Self::warmup),
                  field("campaign", &Self::campaign));

// Day is compared by its defaulted ==, so its hash is written by hand over the same seven fields.
// A field hashed but not compared would let equal days hash differently.
size_t qHash(const Roadmap::Day &day, size_t seed) {
  return recordHash::fields(seed, day.index, day.stageKey, day.stageName, day.stageDay,
                            day.stageDays, day.warmup, day.campaign);
}

const QMap<QString, QString> &Roadmap::stageNames() {
  static const QMap<QString, QString> names{
      {RoadmapStage::warmupKey, QStringLiteral("Warm-up only")},
      {RoadmapStage::slowRampKey, QStringLiteral("Slow ramp")},
      {RoadmapStage::fullKey, QStringLiteral("Full schedule")},
  };
  return names;
}

qint64 Roadmap::dayValue(qint64 from, qint64 to, qint64 day, qint64 of) {
  // A stage of one day would otherwise divide by of - 1 = 0.
  if (of < 2)
    return to;
  // The difference is taken wide, so that it cannot overflow before it becomes a double.
  const double span = double(__int128(to) - __int128(from));
  // There are of - 1 steps between the first and last day, so the last one lands on `to`. From 3
  // to 12 over 7 days, day 1 is 1 * 9 / 6 + 3 = 4.5, which rounds to 5.
  const double value = double(day) * span / double(of - 1) + double(from);
  return clampedInteger(std::round(value));
}

qint64 Roadmap::length(const QList<RoadmapStage> &stages) {
  qint64 total = 0;
  for (const RoadmapStage &stage : stages)
    total = saturatingAdd(total, stage.days);
  return total;
}

QList<Roadmap::Day> Roadmap::expand(const QList<RoadmapStage> &stages) {
  QList<Day> days;
  qint64 start = 0;
  for (const RoadmapStage &stage : stages) {
    if (stage.days <= 0)
      continue;
    for (qint64 j = 0; j < stage.days; ++j) {
      // Tested before every append, inside the stage loop, so one oversized stage is cut in its
      // middle and the result never exceeds maxDays.
      if (days.size() >= maxDays)
        return days;
      // The index runs on across stages while stageDay restarts at 1. With a first stage of 7
      // days, the second stage's first day has index 7 and stageDay 1.
      days.append(Day{start + j, stage.key, stage.name, j + 1, stage.days,
                      dayValue(stage.warmup.from, stage.warmup.to, j, stage.days),
                      dayValue(stage.campaign.from, stage.campaign.to, j, stage.days)});
    }
    // Reached only while fewer than maxDays days were made, so the sum stays small.
    start += stage.days;
  }
  return days;
}

Roadmap::Volumes Roadmap::finalValues(const QList<RoadmapStage> &stages) {
  // constLast() must not be called on an empty list.
  if (stages.isEmpty())
    return {};
  return {stages.constLast().warmup.to, stages.constLast().campaign.to};
}

std::optional<Roadmap::StageDay> Roadmap::stage(qint64 index, const QList<RoadmapStage> &stages) {
  if (index < 0)
    return std::nullopt;
  // Starts are summed wide: no list of 64-bit lengths can overflow 128 bits.
  __int128 start = 0;
  for (const RoadmapStage &stage : stages) {
    // Here start is never above index, because a stage is passed only when its end is at or before
    // index. A stage of 0 or fewer days therefore cannot match, and the day is at least 1. With
    // stages of 7, 7 and 14 days, index 9 fails 7 > 9, then passes 14 > 9 with start 7, giving day
    // 9 - 7 + 1 = 3 of the second stage.
    if (start + stage.days > index)
      return StageDay{stage, clampedInteger(__int128(index) - start + 1)};
    start += stage.days;
  }
  return std::nullopt;
}

qint64 Roadmap::daysBetween(const QString &a, const QString &b) {
  const auto from = dayOfKey(a);
  const auto to = dayOfKey(b);
  if (!from || !to)
    return 0;
  // QDate counts calendar days, so a day made shorter or longer by a clock change still counts as
  // one.
  return from->daysTo(*to);
}

qint64 Roadmap::index(const QString &startedOn, qint64 shiftDays, const QString &today) {
  // Ten days after the start with a shift of 3 the index is 7. Before the start it is negative,
  // for which stage() gives none. If a key does not read, the difference is 0 and the result is
  // -shiftDays.
  return saturatingSub(daysBetween(startedOn, today), shiftDays);
}

QString Roadmap::addDays(const QString &key, qint64 days) {
  return PlatformDate::shiftDay(key, days);
}

// Checks run from the list's size through each stage in turn to the total length, and the first
// failure is returned. Messages count stages from 1. A range that falls is accepted, as only its
// two ends are checked.
std::optional<QString> Roadmap::problem(const QList<RoadmapStage> &stages) {
  if (stages.isEmpty())
    return QStringLiteral("A roadmap needs at least one stage");
  if (stages.size() > maxStages)
    return QStringLiteral("A roadmap has at most %1 stages").arg(maxStages);
  QList<QString> seen;
  for (qsizetype i = 0; i < stages.size(); ++i) {
    const RoadmapStage &stage = stages.at(i);
    const QString n = QString::number(i + 1);
    if (!RoadmapStage::kinds().contains(stage.key))
      return QStringLiteral("Stage %1: kind must be warmup, slow_ramp or full").arg(n);
    if (seen.contains(stage.key))
      return QStringLiteral("Stage %1: each kind appears once").arg(n);
    seen.append(stage.key);
    // Trimming serves the count only and the stage keeps its name as typed. A name of blanks
    // counts 0 and is refused.
    const qint64 characters = graphemeCount(trimmedOfSpacesAndTabs(stage.name));
    if (characters < 1 || characters > maxNameCharacters)
      return QStringLiteral("Stage %1: name is 1 to 60 characters").arg(n);
    if (stage.days < 1 || stage.days > maxStageDays)
      return QStringLiteral("Stage %1: days is a whole number from 1 to %2")
          .arg(n)
          .arg(maxStageDays);
    if (!inVolumeRange(stage.warmup.from) || !inVolumeRange(stage.warmup.to) ||
        !inVolumeRange(stage.campaign.from) || !inVolumeRange(stage.campaign.to))
      return QStringLiteral("Stage %1: warmup/campaign from and to are whole numbers up to %2")
          .arg(n)
          .arg(maxVolume);
  }
  // Stages within their own limit can still be too long together: three of 90 days make 270. Each
  // length is known to be from 1 to 90 by now, so the sum is exact.
  if (length(stages) > maxDays)
    return QStringLiteral("A roadmap is at most %1 days long").arg(maxDays);
  return std::nullopt;
}

// Each warm-up range begins at the volume where the previous stage ended, so that volume holds
// over the border between stages. The lengths add up to 28, 21 and 28 days, the figures that
// defaultName() puts in its texts.
QList<RoadmapStage> Roadmap::defaultStages(const QString &provider) {
  using Range = RoadmapStage::Range;
  if (provider == u"microsoft")
    return {standardStage(RoadmapStage::warmupKey, 10, Range{2, 12}, Range{0, 0}),
            standardStage(RoadmapStage::slowRampKey, 7, Range{12, 18}, Range{2, 6}),
            standardStage(RoadmapStage::fullKey, 11, Range{18, 18}, Range{8, 30})};
  if (provider == u"smtp_imap")
    return {standardStage(RoadmapStage::warmupKey, 7, Range{2, 16}, Range{0, 0}),
            standardStage(RoadmapStage::slowRampKey, 7, Range{16, 24}, Range{3, 12}),
            standardStage(RoadmapStage::fullKey, 7, Range{24, 24}, Range{15, 50})};
  return {standardStage(RoadmapStage::warmupKey, 7, Range{2, 14}, Range{0, 0}),
          standardStage(RoadmapStage::slowRampKey, 7, Range{14, 20}, Range{2, 8}),
          standardStage(RoadmapStage::fullKey, 14, Range{20, 20}, Range{10, 40})};
}

// Branches on the same provider words as defaultStages() and falls back the same way, so name and
// stages stay a pair.
QString Roadmap::defaultName(const QString &provider) {
  if (provider == u"microsoft")
    return QStringLiteral("Microsoft 365 \u00B7 28 days");
  if (provider == u"smtp_imap")
    return QStringLiteral("Custom SMTP \u00B7 21 days");
  return QStringLiteral("Google Workspace \u00B7 28 days");
}

} // namespace vto
