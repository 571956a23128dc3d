#include "api/Format.h"

#include "api/PlatformDate.h"
#include "api/SystemZone.h"

#include <QtNumeric>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vto {
namespace {

// --- Environment ---------------------------------------------------------------------------

QDateTime systemClock() {
  return QDateTime::currentDateTimeUtc();
}

struct EnvironmentStore {
  std::mutex mutex;
  std::optional<Format::Environment> fixed;
  SystemZone systemZone;
};

EnvironmentStore &environmentStore() {
  static EnvironmentStore store;
  return store;
}

// The system's locale. None chosen (C or POSIX, the default of many minimal installs and
// containers) reads as US English, as on a Mac without a choice: the C locale groups no digits.
QLocale systemLocale() {
  const QLocale locale;
  return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                         : locale;
}

// Counts are formatted for every row of long tables: they read the locale alone, without
// looking up the system's time zone.
QLocale userLocale() {
  EnvironmentStore &store = environmentStore();
  const std::lock_guard lock(store.mutex);
  return store.fixed ? store.fixed->locale : systemLocale();
}

// --- ICU bridges ---------------------------------------------------------------------------

QString toQString(const icu::UnicodeString &text) {
  return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale &locale) {
  return icu::Locale(locale.name().toLatin1().constData());
}

// ICU knows the zones by their IANA names; a zone it cannot name (a bare UTC offset) keeps
// its offset at the instant in question, and `named` is then set to false.
icu::TimeZone *icuZone(const QTimeZone &zone, const QDateTime &at, bool *named = nullptr) {
  const QByteArray id = zone.id();
  icu::TimeZone *result =
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
  const bool known = *result != icu::TimeZone::getUnknown();
  if (!known) {
    delete result;
    result = new icu::SimpleTimeZone(zone.offsetFromUtc(at) * 1000,
                                     icu::UnicodeString::fromUTF8(id.constData()));
  }
  if (named) {
    *named = known;
  }
  return result;
}

UDate icuDate(const QDateTime &instant) {
  return static_cast<UDate>(instant.toMSecsSinceEpoch());
}

// Making a date formatter from a skeleton costs far more than formatting with it (the
// locale's patterns are looked up and matched each time), and day texts are made for every
// row of long tables. So one formatter is kept per locale and set of fields; it is made once,
// and its zone is replaced only when the zone asked for changes. An ICU formatter may not be
// used by two threads at once, so every use holds the lock.
class DateFormatters {
public:
  QString format(const QDateTime &instant, const char16_t *skeleton, const QLocale &locale,
                 const QTimeZone &zone) {
    const std::lock_guard lock(mutex_);
    Entry &entry = entries_[{locale.name(), std::u16string(skeleton)}];
    if (!entry.format) {
      UErrorCode status = U_ZERO_ERROR;
      entry.format.reset(icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton),
                                                                    icuLocale(locale), status));
      if (U_FAILURE(status) || !entry.format) {
        entry.format.reset();
        return {};
      }
    }
    // A zone ICU cannot name stands in as its offset at this instant, so it is set anew.
    const QByteArray zoneId = zone.id();
    if (!entry.zoneNamed || entry.zoneId != zoneId) {
      entry.format->adoptTimeZone(icuZone(zone, instant, &entry.zoneNamed));
      entry.zoneId = zoneId;
    }
    icu::UnicodeString text;
    entry.format->format(icuDate(instant), text);
    return toQString(text);
  }

private:
  struct Entry {
    std::unique_ptr<icu::DateFormat> format;
    QByteArray zoneId;
    bool zoneNamed = false;
  };
  std::mutex mutex_;
  std::map<std::pair<QString, std::u16string>, Entry> entries_;
};

// Locale-aware date text from a set of fields (an ICU skeleton such as "MMMd"): the locale
// decides order, separators, names and the hour cycle.
QString formatFields(const QDateTime &instant, const char16_t *skeleton, const QLocale &locale,
                     const QTimeZone &zone) {
  static DateFormatters formatters;
  return formatters.format(instant, skeleton, locale, zone);
}

constexpr const char16_t *timeFields = u"jmm";
constexpr const char16_t *dayMonthFields = u"MMMd";
constexpr const char16_t *dayMonthTimeFields = u"MMMdjmm";
constexpr const char16_t *longDateFields = u"yMMMMd";
constexpr const char16_t *longDayFields = u"yMMMEd";
constexpr const char16_t *dayMonthYearFields = u"yMMMd";

// --- Numbers -------------------------------------------------------------------------------

// Counts are formatted for every row of long tables, so one formatter is shared. It is made
// again only when the locale changes.
struct CountFormatter {
  QString localeName;
  icu::number::LocalizedNumberFormatter formatter;
};

std::shared_ptr<const CountFormatter> countFormatter(const QLocale &locale) {
  static std::mutex mutex;
  static std::shared_ptr<const CountFormatter> shared;
  const std::lock_guard lock(mutex);
  if (!shared || shared->localeName != locale.name()) {
    shared = std::make_shared<const CountFormatter>(
        CountFormatter{locale.name(), icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                          .grouping(UNUM_GROUPING_AUTO)
                                          .precision(icu::number::Precision::maxFraction(0))});
  }
  return shared;
}

// The money formatter of the locale, made once per locale: setting one up costs far more than
// a format, and a table formats a column of amounts at a time.
std::shared_ptr<const CountFormatter> moneyFormatter(const QLocale &locale) {
  static std::mutex mutex;
  static std::shared_ptr<const CountFormatter> shared;
  const std::lock_guard lock(mutex);
  if (!shared || shared->localeName != locale.name()) {
    UErrorCode status = U_ZERO_ERROR;
    shared = std::make_shared<const CountFormatter>(
        CountFormatter{locale.name(), icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                          .unit(icu::CurrencyUnit(u"USD", status))
                                          .precision(icu::number::Precision::maxFraction(0))
                                          .roundingMode(UNUM_ROUND_HALFEVEN)});
  }
  return shared;
}

// A whole-valued double as digits, without ever converting it to an integer type: the value
// may lie far outside every integer range.
QString wholeDigits(double whole) {
  return QString::number(whole, 'f', 0);
}

// The shortest decimal text that reads back as v, always with a decimal point ("0.0",
// "2.5"), switching to exponent notation for very large magnitudes.
QString shortestDecimal(double v) {
  QString text = std::fabs(v) < 1e16 ? QString::number(v, 'f', QLocale::FloatingPointShortest)
                                     : QString::number(v, 'e', QLocale::FloatingPointShortest);
  if (!text.contains(u'.') && !text.contains(u'e')) {
    text += QStringLiteral(".0");
  }
  return text;
}

QString relativeWords(const QDateTime &instant, const Format::Environment &env) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icuLocale(env.locale);
  const QDateTime clockNow = env.clock();
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icuZone(env.timeZone, clockNow), locale, status));
  if (U_FAILURE(status) || !calendar) {
    return {};
  }
  calendar->setTime(icuDate(clockNow), status);

  // The largest calendar unit in which the two moments differ, the way a person counts:
  // from 23:00 the day before yesterday to now reads as days, not as hours.
  struct Step {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
  };
  static constexpr Step steps[] = {
      {UCAL_YEAR, UDAT_REL_UNIT_YEAR},          {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
      {UCAL_WEEK_OF_MONTH, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
      {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},   {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
      {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
  };
  int32_t offset = 0;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (const Step &step : steps) {
    offset = calendar->fieldDifference(icuDate(instant), step.field, status);
    if (U_FAILURE(status)) {
      return {};
    }
    if (offset != 0) {
      unit = step.unit;
      break;
    }
  }

  icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_SHORT,
                                           UDISPCTX_CAPITALIZATION_NONE, status);
  icu::UnicodeString text;
  formatter.format(static_cast<double>(offset), unit, text, status);
  if (U_FAILURE(status)) {
    return {};
  }
  return toQString(text);
}

// A day key ("2026-03-04") in the fields of `skeleton`; the key itself when it names no day.
QString dayText(const QString &key, const char16_t *skeleton) {
  const Format::Environment env = Format::environment();
  // Noon of the day in the user's zone, so the day stays the day.
  const auto noon = PlatformDate::dayDate(key, env.timeZone);
  if (!noon) {
    return key;
  }
  return formatFields(*noon, skeleton, env.locale, env.timeZone);
}

} // namespace

// --- Environment -----------------------------------------------------------------------------

Format::Environment Format::environment() {
  EnvironmentStore &store = environmentStore();
  const std::lock_guard lock(store.mutex);
  if (store.fixed) {
    return *store.fixed;
  }
  return {systemLocale(), store.systemZone.zone(std::chrono::steady_clock::now()), systemClock};
}

void Format::setEnvironment(Environment environment) {
  if (!environment.timeZone.isValid()) {
    environment.timeZone = QTimeZone::systemTimeZone();
  }
  if (!environment.clock) {
    environment.clock = systemClock;
  }
  EnvironmentStore &store = environmentStore();
  const std::lock_guard lock(store.mutex);
  store.fixed = std::move(environment);
}

void Format::resetEnvironment() {
  EnvironmentStore &store = environmentStore();
  const std::lock_guard lock(store.mutex);
  store.fixed.reset();
}

// --- Numbers -------------------------------------------------------------------------------

QString Format::num(qint64 n) {
  const auto shared = countFormatter(userLocale());
  // Small counts come again and again (a table's column of them): each thread keeps the texts
  // it made for them with the formatter it made them with.
  constexpr qint64 keptCounts = 1024;
  thread_local std::shared_ptr<const CountFormatter> keptFor;
  thread_local std::array<QString, keptCounts> kept;
  const bool small = n >= 0 && n < keptCounts;
  if (small) {
    if (keptFor != shared) {
      keptFor = shared;
      kept.fill(QString());
    }
    if (!kept[size_t(n)].isNull()) {
      return kept[size_t(n)];
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = shared->formatter.formatInt(n, status).toString(status);
  const QString made = U_FAILURE(status) || text.isEmpty() ? QString::number(n) : toQString(text);
  if (small) {
    kept[size_t(n)] = made;
  }
  return made;
}

QString Format::value(qint64 n) {
  return compact(n);
}

QString Format::compact(qint64 n) {
  if (n < 10'000) {
    return num(n);
  }
  const bool thousands = n < 1'000'000;
  const double x = static_cast<double>(n) / (thousands ? 1'000.0 : 1'000'000.0);
  const double v = std::round(x * 10) / 10; // std::round goes half away from zero
  const QString number = v == std::floor(v) ? wholeDigits(v) : QString::number(v, 'f', 1);
  return number + (thousands ? u'K' : u'M');
}

QString Format::plural(qint64 count, const QString &singular,
                       const std::optional<QString> &pluralWord) {
  const QString word = count == 1 ? singular : pluralWord.value_or(singular + QStringLiteral("s"));
  return num(count) + u' ' + word;
}

QString Format::rate(qint64 part, qint64 total) {
  if (total < 1) {
    return QStringLiteral("-");
  }
  const double x = static_cast<double>(part) / static_cast<double>(total) * 100;
  if (x >= 10) {
    return wholeDigits(std::round(x)) + u'%';
  }
  return shortestDecimal(std::round(x * 10) / 10) + u'%';
}

QString Format::money(double amount) {
  const QLocale locale = userLocale();
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text =
      moneyFormatter(locale)->formatter.formatDouble(amount, status).toString(status);
  if (U_SUCCESS(status) && !text.isEmpty()) {
    return toQString(text);
  }
  // Truncated to whole dollars without converting to an integer type: the amount may be
  // huge or not a number at all.
  return u'$' + wholeDigits(std::trunc(amount));
}

QString Format::digitsOnly(QStringView text, std::optional<qsizetype> most) {
  QString kept;
  qsizetype count = 0;
  for (const char32_t c : text.toUcs4()) {
    if (most && count == *most) {
      break;
    }
    if (u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
      kept += QStringView(QChar::fromUcs4(c));
      ++count;
    }
  }
  return kept;
}

std::optional<qint64> Format::wholeNumber(QStringView text) {
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  if (text.isEmpty()) {
    return std::nullopt;
  }
  // Counted towards the negative end, which reaches one further than the positive one.
  constexpr qint64 least = std::numeric_limits<qint64>::min();
  qint64 value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    const int digit = c.unicode() - u'0';
    if (value < (least + digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 - digit;
  }
  if (negative) {
    return value;
  }
  if (value == least) {
    return std::nullopt;
  }
  return -value;
}

// --- Dates ---------------------------------------------------------------------------------

QString Format::timeOfDay(const QDateTime &instant) {
  if (!instant.isValid()) {
    return {};
  }
  const Environment env = environment();
  return formatFields(instant, timeFields, env.locale, env.timeZone);
}

QString Format::shortDate(const std::optional<QString> &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return {};
  }
  const Environment env = environment();
  const bool today =
      instant->toTimeZone(env.timeZone).date() == env.clock().toTimeZone(env.timeZone).date();
  return formatFields(*instant, today ? timeFields : dayMonthFields, env.locale, env.timeZone);
}

QString Format::longDate(const std::optional<QString> &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return {};
  }
  // Fixed locales: the long form reads the same whatever the user's locale.
  const Environment env = environment();
  const QString datePart =
      formatFields(*instant, longDateFields, QLocale(QStringLiteral("en_GB")), env.timeZone);
  QString timePart =
      formatFields(*instant, timeFields, QLocale(QStringLiteral("en_US")), env.timeZone);
  timePart.remove(u' ');
  return datePart + QStringLiteral(" at ") + timePart.toLower();
}

QString Format::relative(const std::optional<QString> &date, const QDateTime &now) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return QStringLiteral("-");
  }
  const Environment env = environment();
  // now comes from the caller and may lie anywhere: a difference too large for 64 bits is
  // far more than a week either way.
  const qint64 weekMs = 604'800'000;
  qint64 ago = 0;
  const bool overflow = qSubOverflow(now.toMSecsSinceEpoch(), instant->toMSecsSinceEpoch(), &ago);
  const bool withinWeek = overflow ? now < *instant : ago < weekMs;
  if (withinWeek) {
    return relativeWords(*instant, env);
  }
  return formatFields(*instant, dayMonthFields, env.locale, env.timeZone);
}

QString Format::day(const std::optional<QString> &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return QStringLiteral("-");
  }
  const Environment env = environment();
  return formatFields(*instant, dayMonthFields, env.locale, env.timeZone);
}

QString Format::dayMonthYear(const std::optional<QString> &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return QStringLiteral("-");
  }
  return dayMonthYear(*instant);
}

QString Format::dayMonthYear(const QDateTime &instant) {
  const Environment env = environment();
  return formatFields(instant, dayMonthYearFields, env.locale, env.timeZone);
}

QString Format::dayMonthYearAfter30Days(const std::optional<QString> &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return QStringLiteral("-");
  }
  // Exactly 2,592,000 seconds, not 30 calendar days: a clock change in between moves the hour.
  constexpr qint64 thirtyDays = 30LL * 24 * 60 * 60;
  const Environment env = environment();
  return formatFields(instant->addSecs(thirtyDays), dayMonthYearFields, env.locale, env.timeZone);
}

QString Format::when(const QString &date) {
  const auto instant = PlatformDate::parse(date);
  if (!instant) {
    return date;
  }
  const Environment env = environment();
  return formatFields(*instant, dayMonthTimeFields, env.locale, env.timeZone);
}

QString Format::dayLabel(const QString &key) {
  return dayText(key, dayMonthFields);
}

QString Format::longDay(const QString &key) {
  return dayText(key, longDayFields);
}

QString Format::longDayText(const QString &key) {
  return longDay(key);
}

} // namespace vto
