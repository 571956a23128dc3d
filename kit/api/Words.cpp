#include "api/Words.h"

namespace vto {

QStringList splitWords(QStringView text, qsizetype maxSplits, bool omitEmpty) {
  QStringList pieces;
  // Every White_Space character lies in the Basic Multilingual Plane, and QChar::isSpace is
  // exactly that property there, so code units can be tested one by one.
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size() && maxSplits > 0; ++i) {
    if (!text[i].isSpace())
      continue;
    const bool appended = i > start || !omitEmpty;
    if (appended)
      pieces.append(text.sliced(start, i - start).toString());
    start = i + 1;
    if (appended && pieces.size() == maxSplits)
      break;
  }
  if (start < text.size() || !omitEmpty)
    pieces.append(text.sliced(start).toString());
  return pieces;
}

} // namespace vto
