/*
 * Reads ISO 8601 text into UTC instants and converts between instants and day keys. readIso is a
 * strict reader by fixed positions: parse tries it on the text and then on a repaired copy, and
 * shiftDay uses it to turn a key into a UTC midnight. dayDate reads keys more loosely through
 * wholeNumber, and dayKey formats the keys that day and shiftDay return.
 */
#include "api/PlatformDate.h"

#include <QStringList>

#include <limits>

namespace vto {

namespace {

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Reads `count` ASCII digits at `at`.
std::optional<int> digits(QStringView text, qsizetype at, qsizetype count) {
  // Refusing short text here lets readIso ask for each position without checking the length first.
  if (at + count > text.size())
    return std::nullopt;
  int value = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    if (!isDigit(text[i]))
      return std::nullopt;
    value = value * 10 + (text[i].unicode() - u'0');
  }
  return value;
}

bool charAt(QStringView text, qsizetype at, char16_t expected) {
  return at < text.size() && text[at] == expected;
}

// The ISO 8601 extended date-time reader: yyyy-MM-ddTHH:mm:ss, an optional
// fraction of any length (kept to the millisecond), then "Z", ±hh:mm or ±hhmm.
std::optional<QDateTime> readIso(QStringView text) {
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || !charAt(text, 4, u'-') ||
      !charAt(text, 7, u'-') || !charAt(text, 10, u'T') || !charAt(text, 13, u':') ||
      !charAt(text, 16, u':'))
    return std::nullopt;

  qsizetype at = 19;
  int millisecond = 0;
  if (charAt(text, at, u'.')) {
    ++at;
    const qsizetype start = at;
    while (at < text.size() && isDigit(text[at]))
      ++at;
    // A point must be followed by at least one digit.
    if (at == start)
      return std::nullopt;
    // The first digit counts hundreds of milliseconds, so ".5" gives 500; digits after the third
    // are dropped, so ".1239" gives 123.
    int scale = 100;
    for (qsizetype i = start; i < at && i < start + 3; ++i, scale /= 10)
      millisecond += (text[i].unicode() - u'0') * scale;
  }

  int offsetSeconds = 0;
  if (charAt(text, at, u'Z')) {
    ++at;
  } else if (charAt(text, at, u'+') || charAt(text, at, u'-')) {
    const int sign = text[at] == u'-' ? -1 : 1;
    ++at;
    const auto zoneHours = digits(text, at, 2);
    at += 2;
    // The colon is optional, which admits both "+05:30" and "+0530". If the text has already run
    // out, charAt and digits check the bounds themselves.
    if (charAt(text, at, u':'))
      ++at;
    const auto zoneMinutes = digits(text, at, 2);
    at += 2;
    if (!zoneHours || !zoneMinutes || *zoneHours > 23 || *zoneMinutes > 59)
      return std::nullopt;
    // "+05:30" gives 19800 seconds, so 15:07 in that zone becomes 09:37 UTC on return.
    offsetSeconds = sign * (*zoneHours * 3600 + *zoneMinutes * 60);
  } else {
    return std::nullopt;
  }
  // Anything left after the zone refuses the whole text.
  if (at != text.size())
    return std::nullopt;

  // The digits were only checked for form; February 30 or hour 24 is caught by the validity test
  // below.
  const QDate date(*year, *month, *day);
  const QTime time(*hour, *minute, *second, millisecond);
  if (!date.isValid() || !time.isValid())
    return std::nullopt;
  return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

// "+5", "2025", "-3": an optional sign, then ASCII digits, fitting 64 bits.
std::optional<qint64> wholeNumber(QStringView piece) {
  qsizetype start = piece.startsWith(u'+') || piece.startsWith(u'-') ? 1 : 0;
  if (start == piece.size())
    return std::nullopt;
  for (qsizetype i = start; i < piece.size(); ++i) {
    if (!isDigit(piece[i]))
      return std::nullopt;
  }
  bool ok = false;
  // With signs and digits already checked, the failure left is a number too large for 64 bits.
  const qint64 value = piece.toLongLong(&ok);
  if (!ok)
    return std::nullopt;
  return value;
}

QString dayKey(const QDate &date) {
  if (!date.isValid())
    return QStringLiteral("0000-00-00");
  return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

} // namespace

std::optional<QDateTime> PlatformDate::parse(const std::optional<QString> &text) {
  if (!text || text->isEmpty())
    return std::nullopt;
  if (auto instant = readIso(*text))
    return instant;

  // "2025-03-05 15:07:00+00" becomes "2025-03-05T15:07:00+00:00". A bare date also ends in a sign
  // and two digits and gets ":00" appended, but readIso still refuses it.
  QString repaired = *text;
  repaired.replace(u' ', u'T');
  const qsizetype size = repaired.size();
  if (size >= 3 && (repaired[size - 3] == u'+' || repaired[size - 3] == u'-') &&
      isDigit(repaired[size - 2]) && isDigit(repaired[size - 1]))
    repaired.append(QStringLiteral(":00"));
  return readIso(repaired);
}

QString PlatformDate::day(const QDateTime &instant, const QTimeZone &zone) {
  if (!instant.isValid())
    return dayKey(QDate());
  // The zone is applied before the date is taken: 23:30 UTC on March 5 is already March 6 at
  // +02:00.
  return dayKey(instant.toTimeZone(zone).date());
}

QString PlatformDate::day(const QDateTime &instant) {
  return day(instant, QTimeZone::systemTimeZone());
}

std::optional<QDateTime> PlatformDate::dayDate(const QString &key, const QTimeZone &zone) {
  QList<qint64> numbers;
  for (const QStringView piece : QStringView(key).split(u'-', Qt::SkipEmptyParts)) {
    if (auto number = wholeNumber(piece))
      numbers.append(*number);
  }
  if (numbers.size() != 3)
    return std::nullopt;
  // The range is checked before narrowing, since a cast to int could turn 4294967299 into 3, a
  // believable month.
  for (const qint64 number : numbers) {
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
      return std::nullopt;
  }
  const QDate date{int(numbers[0]), int(numbers[1]), int(numbers[2])};
  if (!date.isValid())
    return std::nullopt;
  const QDateTime noon(date, QTime(12, 0), zone);
  if (!noon.isValid())
    return std::nullopt;
  return noon;
}

std::optional<QDateTime> PlatformDate::dayDate(const QString &key) {
  return dayDate(key, QTimeZone::systemTimeZone());
}

QString PlatformDate::shiftDay(const QString &key, qint64 days) {
  // The fixed positions of readIso require zero padding, so "2025-3-5" comes back unchanged.
  const auto midnight = readIso(QString(key + QStringLiteral("T00:00:00Z")));
  qint64 seconds = 0;
  // UTC has no clock changes, so a day is always 86400 seconds here; a product that overflows
  // returns the key as it was.
  if (!midnight || __builtin_mul_overflow(days, qint64(86400), &seconds))
    return key;
  const QDateTime shifted = midnight->addSecs(seconds);
  if (!shifted.isValid())
    return key;
  return dayKey(shifted.date());
}

} // namespace vto
