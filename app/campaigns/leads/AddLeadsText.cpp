/*
 * Counts the lines of CSV text, words the row counter, trims a typed e-mail and reads a chosen
 * file into a string. Counting and trimming share one test for line breaks, so a character that
 * ends a line is never trimmed as a space. The file read checks kind, size, read errors and
 * encoding in turn and gives back the whole text or a message.
 */
#include "campaigns/leads/AddLeadsText.h"

#include "api/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vto::AddLeadsText {

namespace {

bool addLeadsTextBreaks(char16_t c) {
  switch (c) {
  case u'\n':
  case u'\r':
  case u'\v':
  case u'\f':
  case u'\u0085':
  case u'\u2028':
  case u'\u2029':
    return true;
  default:
    return false;
  }
}

} // namespace

// A line counts at its first character after a break, so blank lines and CR LF pairs add nothing:
// "a\r\n\r\nb" gives 2. A line of spaces still counts.
qsizetype lineCount(QStringView text) {
  qsizetype count = 0;
  bool inLine = false;
  const char16_t *data = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    if (addLeadsTextBreaks(data[i])) {
      inLine = false;
    } else if (!inLine) {
      inLine = true;
      ++count;
    }
  }
  return count;
}

QString rowCounter(QStringView text) {
  const qsizetype lines = lineCount(text);
  return Format::num(lines > 0 ? lines - 1 : 0) + QStringLiteral(" rows");
}

bool hasHeaderAndRow(const QString &csv) {
  // Trimming first drops a last line of spaces, which lineCount would take for a lead.
  return lineCount(csv.trimmed()) >= 2;
}

QString trimSpaces(const QString &email) {
  const auto isSpace = [](QChar c) { return c.isSpace() && !addLeadsTextBreaks(c.unicode()); };
  qsizetype from = 0;
  qsizetype to = email.size();
  while (from < to && isSpace(email[from])) {
    ++from;
  }
  while (to > from && isSpace(email[to - 1])) {
    --to;
  }
  return email.mid(from, to - from);
}

QString tooLargeMessage() {
  return QStringLiteral("That file is over 50 MB. Split it and import the parts.");
}

QString notTextMessage() {
  return QStringLiteral("Couldn\u2019t read that file as text.");
}

std::expected<QString, QString> readFile(const QString &path) {
  const QFileInfo info(path);
  // A FIFO or a device would block or never end; only a regular file is read.
  if (!info.isFile()) {
    return std::unexpected(notTextMessage());
  }
  if (info.size() > maxFileBytes) {
    return std::unexpected(tooLargeMessage());
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::unexpected(notTextMessage());
  }
  // One byte past the limit tells a file that grew since it was measured.
  const QByteArray bytes = file.read(maxFileBytes + 1);
  if (bytes.size() > maxFileBytes) {
    return std::unexpected(tooLargeMessage());
  }
  // A failed read can still return some bytes; this keeps a partial file from passing as whole.
  if (file.error() != QFileDevice::NoError) {
    return std::unexpected(notTextMessage());
  }
  // Stateless makes a character cut off at the end of the bytes an error instead of input held for
  // a later call.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  // Replacement characters would go to the service as corrupted leads.
  if (decoder.hasError()) {
    return std::unexpected(notTextMessage());
  }
  return text;
}

} // namespace vto::AddLeadsText
