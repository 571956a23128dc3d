#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace vto {

// The one place where counts, money, rates and the service's date strings become display
// text, so that thresholds, rounding and placeholders read the same on every screen.
//
// Every operation is static and pure apart from the environment below: the user's locale,
// time zone and clock. They follow the system unless set, which tests do to fix them; a system
// with no locale chosen (C or POSIX) formats as US English.
class Format {
public:
  Format() = delete;

  // Grouped whole number: 1,234,567.
  static QString num(qint64 n);
  // Compact count, the same as compact().
  static QString value(qint64 n);
  // Grouped below 10,000, else thousands with "K" or millions with "M", one decimal at most.
  static QString compact(qint64 n);
  // The count and the singular when it is exactly 1, else the plural (singular + "s" when
  // none is given): "1 lead", "3 replies".
  static QString plural(qint64 count, const QString &singular,
                        const std::optional<QString> &pluralWord = std::nullopt);
  // Percentage of part in total; "-" when total is below 1.
  static QString rate(qint64 part, qint64 total);
  // Whole US dollars with the currency symbol, rounded half to even.
  static QString money(double amount);

  // What a number field keeps of typed or pasted text: the characters whose Unicode numeric
  // type is decimal, digit or numeric (digits of any script, fractions such as "½",
  // superscripts, Roman numerals, CJK numerals such as "五"), in their order and unchanged; the
  // first `most` of them when given, counted as characters, not UTF-16 units.
  static QString digitsOnly(QStringView text, std::optional<qsizetype> most = std::nullopt);
  // The text read as a whole number: an optional "+" or "-", then the ASCII digits 0 to 9 and
  // nothing else, within the signed 64-bit range. None for anything else, the empty text, a
  // digit of another script and a number too long for 64 bits included.
  static std::optional<qint64> wholeNumber(QStringView text);

  // The time when the date falls on today, else day and short month; empty when the date
  // is absent or unreadable.
  static QString shortDate(const std::optional<QString> &date);
  // The time of day in the user's locale and time zone: hours with the locale's hour cycle
  // (and its day-period marker where it uses one), then minutes; empty for an invalid time.
  static QString timeOfDay(const QDateTime &instant);
  // "5 March 2025 at 3:07pm", always in British day order and a US English time; empty when
  // the date is absent or unreadable.
  static QString longDate(const std::optional<QString> &date);
  // Relative words ("yesterday", "2 hr. ago", "in 3 days") unless the date lies a week or
  // more before now, then day and short month; "-" when absent or unreadable. The words
  // are measured from the clock; now only decides the one-week test.
  static QString relative(const std::optional<QString> &date, const QDateTime &now);
  // Day and short month; "-" when absent or unreadable.
  static QString day(const std::optional<QString> &date);
  // Day, short month and full year in the locale's order; "-" when absent or unreadable.
  static QString dayMonthYear(const std::optional<QString> &date);
  static QString dayMonthYear(const QDateTime &instant);
  // The same for the moment 30 × 24 hours after the date (when an archived item goes for
  // good); "-" when absent or unreadable.
  static QString dayMonthYearAfter30Days(const std::optional<QString> &date);
  // Day, short month and time; the input itself when it does not read.
  static QString when(const QString &date);
  // Day and short month of a "yyyy-MM-dd" day key; the key itself when it does not read.
  static QString dayLabel(const QString &key);
  // Weekday, day, short month and year of a day key; the key itself when it does not read.
  static QString longDay(const QString &key);
  // The same as longDay().
  static QString longDayText(const QString &key);

  // Where the texts take the user's locale, time zone and current time from.
  struct Environment {
    QLocale locale;
    QTimeZone timeZone;
    std::function<QDateTime()> clock;
  };
  // The environment in force: the one set, else the system's at this moment.
  static Environment environment();
  // Fixes the environment until reset; a missing clock means the system clock.
  static void setEnvironment(Environment environment);
  static void resetEnvironment();
};

} // namespace vto
