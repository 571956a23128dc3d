/*
 * Writes one CSV field in two steps, the formula guard first and the quoting second.
 */
#include "api/CSVCell.h"

namespace vto {

QString csvCell(const QString &cell) {
  QString written = cell;
  if (!written.isEmpty()) {
    const QChar first = written.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
        first == QLatin1Char('@')) {
      written.prepend(QLatin1Char('\''));
    }
  }
  const bool needsQuotes =
      written.contains(QLatin1Char(',')) || written.contains(QLatin1Char('"')) ||
      written.contains(QLatin1Char('\n')) || written.contains(QLatin1Char('\r'));
  if (!needsQuotes) {
    return written;
  }
  // Doubled before the outer quotes are added, which must stay single: =A,"B" ends as "'=A,""B""".
  written.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + written + QLatin1Char('"');
}

} // namespace vto
