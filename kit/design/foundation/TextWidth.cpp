#include "design/foundation/TextWidth.h"

#include <QFontMetricsF>
#include <QHash>

namespace vto {

namespace {

bool summable(QChar c) {
  if (c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Control ||
      c.category() == QChar::Other_Format) {
    return false;
  }
  switch (c.direction()) {
  case QChar::DirR:
  case QChar::DirAL:
  case QChar::DirRLE:
  case QChar::DirRLO:
  case QChar::DirRLI:
    return false;
  default:
    break;
  }
  switch (c.script()) {
  case QChar::Script_Common:
  case QChar::Script_Latin:
  case QChar::Script_Greek:
  case QChar::Script_Cyrillic:
    return true;
  default:
    return false;
  }
}

struct Advances {
  QString fontKey;
  QHash<char16_t, double> byChar;
};

} // namespace

double TextWidth::fitting(const QFont &font, const QString &text) {
  // Past this many characters of a font kept, the table starts again.
  constexpr qsizetype kept = 4096;
  static Advances advances;
  const QFontMetricsF metrics(font);
  if (const QString key = font.key(); key != advances.fontKey) {
    advances.fontKey = key;
    advances.byChar.clear();
  }
  double width = 0;
  for (const QChar c : text) {
    if (!summable(c)) {
      return metrics.horizontalAdvance(text);
    }
    const auto found = advances.byChar.constFind(c.unicode());
    if (found != advances.byChar.cend()) {
      width += *found;
      continue;
    }
    if (advances.byChar.size() >= kept) {
      advances.byChar.clear();
    }
    width += *advances.byChar.insert(c.unicode(), metrics.horizontalAdvance(c));
  }
  return width;
}

} // namespace vto
