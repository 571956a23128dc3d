#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace vto {

// The service sends points in time as ISO 8601 text and calendar days as day
// keys ("yyyy-MM-dd"); records keep both as text and read them through here.
// All functions are pure and safe from any thread.
class PlatformDate {
public:
  // Reads "2025-03-05T15:07:00Z", with an optional fraction of a second and a
  // zone of "Z", "+hh:mm" or "+hhmm". Also reads a space in place of the "T"
  // and a zone of "+hh" alone. A text without a zone is refused. Absent or
  // empty text, or text that does not read, gives nullopt. The result is UTC.
  static std::optional<QDateTime> parse(const std::optional<QString> &text);

  // The day key of `instant` in `zone` (the system zone by default). An
  // invalid instant gives "0000-00-00".
  static QString day(const QDateTime &instant, const QTimeZone &zone);
  static QString day(const QDateTime &instant);

  // Noon of the day `key` names, in `zone` (the system zone by default):
  // noon, so that a shift of a few hours never reaches a neighbouring day.
  // Splits at "-", drops empty and non-numeric pieces; exactly three numbers
  // must remain. Components out of range (month 13) give nullopt.
  static std::optional<QDateTime> dayDate(const QString &key, const QTimeZone &zone);
  static std::optional<QDateTime> dayDate(const QString &key);

  // Adds `days` (may be negative) to a zero-padded day key, counting plain
  // UTC days. A key that does not read comes back unchanged.
  static QString shiftDay(const QString &key, qint64 days);
  static QString addingDays(const QString &key, qint64 days) { return shiftDay(key, days); }
};

} // namespace vto
