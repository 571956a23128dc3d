#pragma once

#include <QString>

namespace vto {

// One cell of a comma-separated file as written, so that a spreadsheet opens the file without
// running any cell as a formula: a leading =, +, - or @ gets an apostrophe in front, and a cell
// holding a comma, a double quote or a line break (CR or LF) is quoted with its double quotes
// doubled.
QString csvCell(const QString &cell);

} // namespace vto
