#include "leads/import/CsvFile.h"

#include "leads/FutureResult.h"
#include "leads/import/CsvParser.h"
#include "leads/import/CsvText.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vto::CsvFile {

namespace {

const QString cannotOpen = QStringLiteral("Couldn’t open that file");

// An open file descriptor, closed when it goes.
class File {
public:
  // Opens only a regular file. O_NONBLOCK keeps a FIFO that slipped past the check from
  // blocking the open; for a regular file it changes nothing.
  explicit File(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // A FIFO, device, socket or folder is never opened: opening some has effects of its own.
    if (name.isEmpty() || (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)))
      return;
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
      ::close(m_fd);
      m_fd = -1;
    }
    if (m_fd >= 0)
      m_size = info.st_size;
  }
  ~File() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  File(const File &) = delete;
  File &operator=(const File &) = delete;

  bool isOpen() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  qint64 size() const { return m_size; }

  // Reads up to `limit` bytes from the start; nothing when the read fails.
  std::optional<QByteArray> read(qint64 limit) const {
    QByteArray bytes;
    qint64 done = 0;
    bytes.resize(std::min(limit, std::max<qint64>(m_size, 0) + 1));
    for (;;) {
      if (done == bytes.size()) {
        if (done >= limit)
          break;
        bytes.resize(std::min(limit, std::max<qint64>(done * 2, 64 * 1024)));
      }
      const ssize_t got = ::pread(m_fd, bytes.data() + done, bytes.size() - done, done);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        return std::nullopt;
      if (got == 0)
        break;
      done += got;
    }
    bytes.truncate(done);
    return bytes;
  }

private:
  int m_fd = -1;
  qint64 m_size = 0;
};

// A whole file's bytes: mapped with its pages read in at once, or read into memory where
// the kernel cannot populate a mapping.
class WholeFile {
public:
  explicit WholeFile(const File &file) {
    if (file.size() > 0 && file.size() <= maxBytes) {
      void *mapped = ::mmap(nullptr, size_t(file.size()), PROT_READ, MAP_PRIVATE, file.fd(), 0);
      if (mapped != MAP_FAILED) {
        // Touching a lazily mapped file page by page costs far more than reading it in one go.
        if (::madvise(mapped, size_t(file.size()), MADV_POPULATE_READ) == 0) {
          m_mapped = mapped;
          m_bytes = QByteArrayView(static_cast<const char *>(mapped), file.size());
          m_ok = true;
          return;
        }
        ::munmap(mapped, size_t(file.size()));
      }
    }
    // One byte past the limit tells a file that is too large, also one whose size the file
    // system did not give or that grew since.
    std::optional<QByteArray> read = file.read(maxBytes + 1);
    if (read) {
      m_read = std::move(*read);
      m_bytes = m_read;
      m_ok = true;
    }
  }
  ~WholeFile() {
    if (m_mapped)
      ::munmap(m_mapped, size_t(m_bytes.size()));
  }
  WholeFile(const WholeFile &) = delete;
  WholeFile &operator=(const WholeFile &) = delete;

  bool ok() const { return m_ok; }
  QByteArrayView bytes() const { return m_bytes; }

private:
  void *m_mapped = nullptr;
  QByteArray m_read;
  QByteArrayView m_bytes;
  bool m_ok = false;
};

// What the whole text will take in the body, with room to spare: growing the buffer later
// copies it into pages not yet touched, which costs more than the spare pages.
qsizetype expectedBodySize(QByteArrayView bytes, CsvEncoding encoding) {
  switch (encoding) {
  case CsvEncoding::utf8:
    // Quotes and line breaks take two bytes when escaped.
    return bytes.size() + bytes.size() / 8;
  case CsvEncoding::windows1252:
  case CsvEncoding::latin1:
    // Accented letters take two bytes in UTF-8, the euro sign and smart quotes three.
    return bytes.size() + bytes.size() / 4;
  case CsvEncoding::utf16le:
  case CsvEncoding::utf16be:
    return bytes.size() / 2 + bytes.size() / 8;
  }
  return bytes.size();
}

} // namespace

Preview readPreview(const QString &path) {
  Preview preview;
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (!name.isEmpty() && ::stat(name.constData(), &info) == 0) {
    // A FIFO, device, socket or folder is never opened.
    if (!S_ISREG(info.st_mode)) {
      preview.error = cannotOpen;
      return preview;
    }
    preview.bytes = info.st_size;
  }
  if (preview.bytes > maxBytes) {
    preview.error = QStringLiteral("That file is over 50 MB. Split it and import the parts.");
    return preview;
  }
  const File file(path);
  if (!file.isOpen()) {
    preview.error = cannotOpen;
    return preview;
  }
  QByteArray bytes = file.read(previewBytes).value_or(QByteArray());
  // The preview reads UTF-8, invalid bytes shown as U+FFFD, except for UTF-16, which only its
  // byte-order mark tells and which would otherwise show a NUL after every letter.
  const CsvEncoding encoding = CsvText::detect(bytes.first(std::min<qsizetype>(bytes.size(), 2)));
  if (encoding == CsvEncoding::utf16le || encoding == CsvEncoding::utf16be)
    bytes = CsvText::toUtf8(bytes.first(bytes.size() & ~qsizetype(1)), encoding);
  if (bytes.contains('\0')) {
    preview.error = QStringLiteral("That file isn’t a CSV text file");
    return preview;
  }
  CsvParser parser(bytes, CsvParser::delimiter(bytes));
  while (preview.rows.size() < previewRows && parser.next()) {
    preview.rows.append(parser.row());
    // A header whose quote never closes swallowed the preview: its columns mean nothing.
    if (preview.rows.size() == 1 && parser.endedInQuotes()) {
      preview.error = QStringLiteral("That file’s header row has a quote that never closes");
      preview.rows.clear();
      return preview;
    }
  }
  if (preview.rows.isEmpty())
    preview.error = QStringLiteral("That file has no header row");
  return preview;
}

std::expected<QByteArray, ReadFailure> readBody(const QString &path) {
  const File file(path);
  if (!file.isOpen())
    return std::unexpected(ReadFailure::unreadable);
  if (file.size() > maxBytes)
    return std::unexpected(ReadFailure::tooLarge);
  const WholeFile whole(file);
  if (!whole.ok())
    return std::unexpected(ReadFailure::unreadable);
  const QByteArrayView bytes = whole.bytes();
  if (bytes.size() > maxBytes)
    return std::unexpected(ReadFailure::tooLarge);
  const CsvEncoding encoding = CsvText::detect(bytes);
  CsvText::BodyWriter writer(expectedBodySize(bytes, encoding));
  CsvText::toUtf8(bytes, encoding, [&writer](QByteArrayView piece) { writer.append(piece); });
  if (writer.sawNul())
    return std::unexpected(ReadFailure::notText);
  return writer.finish();
}

} // namespace vto::CsvFile

namespace vto {

namespace {

CsvFile::Read readWhole(const QString &path) {
  return CsvFile::Read{CsvFile::readBody(path)};
}

} // namespace

QCoro::Task<CsvFile::Read> readCsvText(QUrl url) {
  // The future is held in a variable: a temporary inside the awaited expression is not
  // kept safely across the suspension.
  QFuture<CsvFile::Read> reading = QtConcurrent::run(&readWhole, url.toLocalFile());
  CsvFile::Read read = co_await FutureResult<CsvFile::Read>(std::move(reading));
  co_return read;
}

} // namespace vto
