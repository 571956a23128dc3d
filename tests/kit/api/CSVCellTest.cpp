/*
 * Runs a table of texts through csvCell and compares each written cell.
 */
#include "api/CSVCell.h"

#include <gtest/gtest.h>

namespace vto {
namespace csvcelltest {

// A first character of =, +, - or @ gets an apostrophe before it, so spreadsheets take the cell as
// text. The apostrophe ends up inside any quotes: -A, B becomes '-A, B and is then quoted for its
// comma.
TEST(CSVCell, NeverRunsAsAFormulaAndQuotesWhatNeedsIt) {
  struct Case {
    const char *name;
    QString cell;
    QString written;
  };
  const Case cases[] = {
      {"a plain word", "Step", "Step"},
      {"empty", "", ""},
      {"a formula", "=SUM(A1)", "'=SUM(A1)"},
      {"plus", "+1 555", "'+1 555"},
      {"at", "@home", "'@home"},
      {"a minus and a comma", "-A, B", "\"'-A, B\""},
      {"a comma and quotes", "Hi, \"you\"", "\"Hi, \"\"you\"\"\""},
      {"a line feed", "one\ntwo", "\"one\ntwo\""},
      {"a carriage return", "one\rtwo", "\"one\rtwo\""},
      {"a CRLF", "one\r\ntwo", "\"one\r\ntwo\""},
      {"a quote at the start", "\"quoted\"", "\"\"\"quoted\"\"\""},
      {"an apostrophe is left alone", "it's", "it's"},
      {"a formula sign inside", "a=b", "a=b"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(csvCell(c.cell), c.written);
  }
}

} // namespace csvcelltest
} // namespace vto
