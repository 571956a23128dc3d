#pragma once

#include <QString>
#include <QStringView>

#include <expected>

namespace vto {

// The text rules of adding leads from CSV text: its lines, the row counter, the checks, and
// reading a chosen file. Pure functions but for the file read.
namespace AddLeadsText {

// The largest file read, 50 MiB; a file of exactly this size is read.
inline constexpr qint64 maxFileBytes = 52'428'800;

// The non-empty pieces of `text` between line breaks (LF, CR, CR LF, vertical tab, form feed,
// NEL, U+2028 and U+2029).
qsizetype lineCount(QStringView text);
// "12 rows": the lines but the header, 0 without any; plural for every count.
QString rowCounter(QStringView text);
// At least a header and one lead once white space and line breaks leave both ends.
bool hasHeaderAndRow(const QString &csv);
// The typed e-mail without the spaces at its ends; line breaks stay.
QString trimSpaces(const QString &email);

// The whole file at `path` as text, or the message that says why not: larger than 50 MiB
// (refused before anything is read), unreadable, or bytes that are not UTF-8.
std::expected<QString, QString> readFile(const QString &path);
// The messages of `readFile`.
QString tooLargeMessage();
QString notTextMessage();

} // namespace AddLeadsText

} // namespace vto
