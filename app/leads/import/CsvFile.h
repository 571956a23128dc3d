#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

namespace vto {

// The file side of a lead import: the checks, the preview read and the whole-file read. Both
// reads block on the disk, so they run on the thread pool; nothing here touches a QObject.
namespace CsvFile {

// The largest file accepted, 50 MiB; a file of exactly this size is accepted.
inline constexpr qint64 maxBytes = 52'428'800;
// The part of the file the preview reads.
inline constexpr qint64 previewBytes = 262'144;
// The header row and up to five sample rows.
inline constexpr qsizetype previewRows = 6;

// What a preview read found: a failure's message, or the file's size as the file system
// reports it (0 when it cannot say) and the kept rows of its first 256 KiB.
struct Preview {
  std::optional<QString> error;
  qint64 bytes = 0;
  QList<QStringList> rows;
};

// Checks the file at `path` and reads, decodes and parses its first 256 KiB. Only what is
// neither a regular file nor a link to one is refused before opening, as a FIFO would block.
Preview readPreview(const QString &path);

// Why a whole file could not be read for the import.
enum class ReadFailure {
  // Missing, unreadable, or not a regular file.
  unreadable,
  // Over 50 MiB now, whatever its size was at the preview.
  tooLarge,
  // Its text holds U+0000: a binary file, not CSV text.
  notText,
};

// Reads, decodes and writes the whole file at `path` as the start of the import body,
// {"csv":"…" (Requests::importCsv's prepared form). Blocks; call it off the UI thread.
std::expected<QByteArray, ReadFailure> readBody(const QString &path);

// What readCsvText gave. (A task's result of std::expected with an enumeration does not
// compile with QCoro's assertions in GCC 12, hence the wrapper.)
struct Read {
  std::expected<QByteArray, ReadFailure> body;
};

} // namespace CsvFile

// Reads the whole file at `url` on the thread pool into the start of the import body, and
// resumes on the UI thread with it.
QCoro::Task<CsvFile::Read> readCsvText(QUrl url);

} // namespace vto
