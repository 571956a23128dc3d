#include "design/foundation/TextWidth.h"

#include <QFontMetricsF>
#include <QHash>

#include <optional>

namespace vto {

namespace {

bool summable(QChar c) {
  switch (c.category()) {
  case QChar::Other_Control:
  case QChar::Other_Format:
  case QChar::Separator_Line:
  case QChar::Separator_Paragraph:
    return false;
  default:
    break;
  }
  if (c.isSurrogate() || c.isMark()) {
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

// A character the font lacks comes from another font, whose line may be taller: shaped.
constexpr double notSummed = -1;

struct Advances {
  std::optional<QFont> font;
  QHash<char16_t, double> byChar;
};

} // namespace

double TextWidth::fitting(const QFont &font, const QString &text) {
  // Past this many characters of a font kept, the table starts again.
  constexpr qsizetype kept = 4096;
  static Advances advances;
  // Made only when a character is new or the text is shaped.
  std::optional<QFontMetricsF> metrics;
  const auto measure = [&]() -> const QFontMetricsF & {
    if (!metrics) {
      metrics.emplace(font);
    }
    return *metrics;
  };
  if (!advances.font || !(*advances.font == font)) {
    advances.font = font;
    advances.byChar.clear();
  }
  double width = 0;
  for (const QChar c : text) {
    auto found = advances.byChar.constFind(c.unicode());
    if (found == advances.byChar.cend()) {
      if (advances.byChar.size() >= kept) {
        advances.byChar.clear();
      }
      const bool sums = summable(c) && measure().inFont(c);
      found =
          advances.byChar.insert(c.unicode(), sums ? measure().horizontalAdvance(c) : notSummed);
    }
    if (*found == notSummed) {
      return measure().horizontalAdvance(text);
    }
    width += *found;
  }
  return width;
}

} // namespace vto
