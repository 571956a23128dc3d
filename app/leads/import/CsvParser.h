#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vto {

// One cell of a row: where it stands in the text, quotes included, as written.
struct CsvCell {
  qsizetype begin = 0;
  qsizetype end = 0;
};

// The quote-aware row reader of a lead file. It walks the UTF-8 bytes of the text, keeps
// cells as ranges and makes strings only when asked, so a whole file is read without a copy.
//
// A quote opens a quoted part only at the start of a cell; inside, a doubled quote stands for
// one, and any other quote ends the part. Line feed, carriage return and CR LF end a row
// outside quotes. Rows whose cells are all blank (spaces and tabs only) are skipped; an
// unclosed quote swallows the rest of the text into one cell.
class CsvParser {
public:
  CsvParser(QByteArrayView text, char delimiter);

  // Moves to the next kept row; false once the text is used up.
  bool next();

  // The cells of the row found last.
  const QList<CsvCell> &cells() const { return m_cells; }
  QStringList row() const;
  QString cell(const CsvCell &cell) const { return text(m_text, cell); }

  // The text ended inside a quoted part, in the row found last.
  bool endedInQuotes() const { return m_endedInQuotes; }

  // The delimiter of a text: of the commas, semicolons and tabs on its first line (up to the
  // first line feed; quotes are not considered), tab when it strictly outnumbers both others,
  // else semicolon when it strictly outnumbers commas, else comma.
  static char delimiter(QByteArrayView text);

  // A cell's text, its quoted parts read.
  static QString text(QByteArrayView text, const CsvCell &cell);
  // Nothing is left of the cell's text without tabs and space separators (U+0020, U+00A0,
  // U+2000 to U+200A, U+3000, …); line breaks are not blank.
  static bool isBlank(QByteArrayView text, const CsvCell &cell);

private:
  // Reads the cells up to the end of the row and closes it.
  bool readRow();
  // Closes the row: whether it holds a non-blank cell and is kept.
  bool endRow() const;

  QByteArrayView m_text;
  char m_delimiter;
  qsizetype m_pos = 0;
  bool m_done = false;
  bool m_endedInQuotes = false;
  QList<CsvCell> m_cells;
  // The bytes that end a cell outside quotes.
  std::array<bool, 256> m_ends{};
};

} // namespace vto
