#include "models/analytics/RangePreset.h"

#include "api/PlatformDate.h"

#include <QDate>
#include <QHashFunctions>

#include <array>

namespace vto {

namespace {

struct PresetText {
  const char *rawValue;
  const char *label;
};

constexpr std::array<PresetText, 7> presetTexts{{
    {"7d", "Last 7 days"},
    {"4w", "Last 4 weeks"},
    {"3m", "Last 3 months"},
    {"mtd", "Month to date"},
    {"qtd", "Quarter to date"},
    {"ytd", "Year to date"},
    {"12m", "Last 12 months"},
}};

// A piece of a day key read as a base-10 integer: digits, an optional leading "+", nothing
// else, within 64 bits.
std::optional<qint64> readNumber(QStringView piece) {
  if (piece.startsWith(u'+'))
    piece = piece.mid(1);
  if (piece.isEmpty())
    return std::nullopt;
  qint64 value = 0;
  for (const QChar c : piece) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
    if (__builtin_mul_overflow(value, qint64(10), &value) ||
        __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
      return std::nullopt;
  }
  return value;
}

QString formatDay(qint64 year, qint64 month, qint64 day) {
  return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(year),
                           static_cast<long long>(month), static_cast<long long>(day));
}

// The Gregorian date of year, month and day in UTC, with months and days out of range carried
// into the neighbouring months and years (month 0 is December of the year before, 31 February
// is early March). Nothing when the date is beyond what the calendar holds.
std::optional<QDate> normalisedDate(qint64 year, qint64 month, qint64 day) {
  // Months counted from January of year 0, then split again.
  qint64 months = 0;
  if (__builtin_mul_overflow(year, qint64(12), &months) ||
      __builtin_add_overflow(months, month - 1, &months))
    return std::nullopt;
  const qint64 wholeYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
  const qint64 monthOfYear = months - wholeYear * 12 + 1;
  constexpr qint64 yearLimit = 1'000'000;
  if (wholeYear > yearLimit || wholeYear < -yearLimit || day > 1'000'000'000LL ||
      day < -1'000'000'000LL)
    return std::nullopt;
  // QDate counts no year 0: astronomical year 0 is 1 BC.
  const int qtYear = wholeYear <= 0 ? int(wholeYear) - 1 : int(wholeYear);
  const QDate first(qtYear, int(monthOfYear), 1);
  if (!first.isValid())
    return std::nullopt;
  const QDate date = first.addDays(day - 1);
  if (!date.isValid())
    return std::nullopt;
  return date;
}

// The day key of a calendar date, as the first ten characters of its timestamp.
QString dayKey(const QDate &date) {
  const int year = date.year() < 0 ? date.year() + 1 : date.year();
  return formatDay(year, date.month(), date.day()).left(10);
}

} // namespace

const QList<RangePreset> &RangePreset::allCases() {
  static const QList<RangePreset> cases{last7, last4w, last3m, mtd, qtd, ytd, last12m};
  return cases;
}

std::optional<RangePreset> RangePreset::fromRawValue(const QString &rawValue) {
  for (const RangePreset preset : allCases())
    if (preset.rawValue() == rawValue)
      return preset;
  return std::nullopt;
}

QString RangePreset::rawValue() const {
  return QLatin1String(presetTexts[m_case].rawValue);
}

QString RangePreset::label() const {
  return QLatin1String(presetTexts[m_case].label);
}

RangePreset::Range RangePreset::resolve(const QString &today) const {
  QList<qint64> numbers;
  for (const QStringView piece : QStringView(today).split(u'-', Qt::SkipEmptyParts))
    if (const auto number = readNumber(piece))
      numbers.append(*number);
  const Range oneDay{today, today};
  if (numbers.size() != 3)
    return oneDay;
  const qint64 year = numbers[0];
  const qint64 month = numbers[1];
  const qint64 day = numbers[2];

  // A date built by the calendar, moved on by one day; or the one-day range when the calendar
  // cannot build it.
  const auto dayAfter = [&](qint64 y, qint64 m, qint64 d) -> std::optional<QString> {
    const auto date = normalisedDate(y, m, d);
    if (!date)
      return std::nullopt;
    return PlatformDate::shiftDay(dayKey(*date), 1);
  };

  std::optional<QString> from;
  switch (m_case) {
  case last7:
    from = PlatformDate::shiftDay(today, -6);
    break;
  case last4w:
    from = PlatformDate::shiftDay(today, -27);
    break;
  case last3m:
    from = dayAfter(year, month - 3, day);
    break;
  case mtd:
    from = formatDay(year, month, 1);
    break;
  case qtd:
    from = formatDay(year, (month - 1) / 3 * 3 + 1, 1);
    break;
  case ytd:
    from = formatDay(year, 1, 1);
    break;
  case last12m:
    // Through the calendar like the last three months, so that 29 February of a leap year
    // gives a day that exists (1 March) instead of a key the service cannot read.
    from = dayAfter(year - 1, month, day);
    break;
  }
  if (!from)
    return oneDay;
  return Range{*from, today};
}

size_t qHash(RangePreset preset, size_t seed) {
  return qHash(preset.rawValue(), seed);
}

} // namespace vto
