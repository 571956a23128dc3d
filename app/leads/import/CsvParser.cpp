#include "leads/import/CsvParser.h"

#include "leads/import/CsvText.h"

#include <cstring>

namespace vto {

namespace {

// Calls `piece` with each run of the cell's text in order: a plain cell is one run; a quoted
// part loses its quotes and has each doubled quote read as one.
template <typename Piece> void forEachPiece(QByteArrayView text, const CsvCell &cell, Piece piece) {
  const char *p = text.data() + cell.begin;
  const char *end = text.data() + cell.end;
  if (p == end || *p != '"') {
    piece(QByteArrayView(p, end));
    return;
  }
  ++p;
  for (;;) {
    const auto *quote = static_cast<const char *>(std::memchr(p, '"', end - p));
    if (!quote) {
      // Never closed: the rest is the cell's.
      piece(QByteArrayView(p, end));
      return;
    }
    // Up to the quote, and the quote itself when it is doubled.
    const bool doubled = quote + 1 < end && quote[1] == '"';
    piece(QByteArrayView(p, doubled ? quote + 1 : quote));
    if (!doubled) {
      // Whatever follows the closing quote belongs to the cell as written.
      piece(QByteArrayView(quote + 1, end));
      return;
    }
    p = quote + 2;
  }
}

// The length of the blank character (tab or space separator) that `p` starts, or 0.
qsizetype blankLength(const unsigned char *p, const unsigned char *end) {
  const qsizetype left = end - p;
  if (*p == ' ' || *p == '\t')
    return 1;
  if (left >= 2 && p[0] == 0xC2 && p[1] == 0xA0) // U+00A0
    return 2;
  if (left < 3)
    return 0;
  if (p[0] == 0xE1 && p[1] == 0x9A && p[2] == 0x80) // U+1680
    return 3;
  if (p[0] == 0xE2 && p[1] == 0x80 && (p[2] <= 0x8A || p[2] == 0xAF)) // U+2000-200A, U+202F
    return p[2] >= 0x80 ? 3 : 0;
  if (p[0] == 0xE2 && p[1] == 0x81 && p[2] == 0x9F) // U+205F
    return 3;
  if (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80) // U+3000
    return 3;
  return 0;
}

bool isBlankRun(QByteArrayView run) {
  const auto *p = reinterpret_cast<const unsigned char *>(run.data());
  const auto *end = p + run.size();
  while (p < end) {
    const qsizetype length = blankLength(p, end);
    if (!length)
      return false;
    p += length;
  }
  return true;
}

} // namespace

CsvParser::CsvParser(QByteArrayView text, char delimiter) : m_text(text), m_delimiter(delimiter) {
  m_ends[static_cast<unsigned char>(delimiter)] = true;
  m_ends['\n'] = true;
  m_ends['\r'] = true;
}

char CsvParser::delimiter(QByteArrayView text) {
  // An empty view may hold no address at all, which memchr must not be given.
  const auto *lineFeed =
      text.isEmpty() ? nullptr
                     : static_cast<const char *>(std::memchr(text.data(), '\n', text.size()));
  const QByteArrayView line = lineFeed ? text.first(lineFeed - text.data()) : text;
  qsizetype commas = 0, semicolons = 0, tabs = 0;
  for (const char c : line) {
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (tabs > commas && tabs > semicolons)
    return '\t';
  if (semicolons > commas)
    return ';';
  return ',';
}

bool CsvParser::next() {
  while (!m_done) {
    if (readRow())
      return true;
  }
  return false;
}

bool CsvParser::readRow() {
  m_cells.clear();
  const char *start = m_text.data();
  const char *p = start + m_pos;
  const char *end = start + m_text.size();
  for (;;) {
    const char *cellBegin = p;
    if (p < end && *p == '"') {
      ++p;
      for (;;) {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', end - p));
        if (!quote) {
          p = end;
          m_endedInQuotes = true;
          break;
        }
        p = quote + 1;
        if (p < end && *p == '"') {
          ++p;
          continue;
        }
        break;
      }
    }
    while (p < end && !m_ends[static_cast<unsigned char>(*p)])
      ++p;
    m_cells.append({cellBegin - start, p - start});
    if (p == end) {
      // The text is used up: the row in progress is ended once more, whatever it holds.
      m_done = true;
      m_pos = m_text.size();
      return endRow();
    }
    const char c = *p++;
    if (c == m_delimiter)
      continue;
    if (c == '\r' && p < end && *p == '\n')
      ++p;
    m_pos = p - start;
    return endRow();
  }
}

bool CsvParser::endRow() const {
  for (const CsvCell &cell : m_cells) {
    if (!isBlank(m_text, cell))
      return true;
  }
  return false;
}

QStringList CsvParser::row() const {
  QStringList row;
  row.reserve(m_cells.size());
  for (const CsvCell &cell : m_cells)
    row.append(text(m_text, cell));
  return row;
}

QString CsvParser::text(QByteArrayView text, const CsvCell &cell) {
  QByteArray bytes;
  forEachPiece(text, cell, [&bytes](QByteArrayView run) { bytes.append(run); });
  return CsvText::fromUtf8(bytes);
}

bool CsvParser::isBlank(QByteArrayView text, const CsvCell &cell) {
  // Most cells start with a letter or a digit.
  if (cell.begin < cell.end) {
    const auto first = static_cast<unsigned char>(text[cell.begin]);
    if (first < 0x80 && first != ' ' && first != '\t' && first != '"')
      return false;
  }
  bool blank = true;
  forEachPiece(text, cell, [&blank](QByteArrayView run) { blank = blank && isBlankRun(run); });
  return blank;
}

} // namespace vto
