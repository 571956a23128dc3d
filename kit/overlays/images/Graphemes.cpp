/*
 * Walks the text by grapheme boundaries and stops at the requested count or the end.
 */
#include "overlays/images/Graphemes.h"

#include <QTextBoundaryFinder>

namespace vto {

QStringList Graphemes::first(const QString &text, int count) {
  QStringList found;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (found.size() < count) {
    const qsizetype end = finder.toNextBoundary();
    if (end < 0 || end <= start) {
      break;
    }
    found << text.mid(start, end - start);
    start = end;
  }
  return found;
}

std::optional<QString> Graphemes::cut(const QString &text, int count) {
  // One extra character shows whether anything is left over: with a count of 2, "abc" becomes
  // "ab", while "ab" gives none.
  const QStringList kept = first(text, count + 1);
  if (kept.size() <= count) {
    return std::nullopt;
  }
  return QStringList(kept.mid(0, count)).join(QString());
}

} // namespace vto
