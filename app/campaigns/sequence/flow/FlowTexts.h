#pragma once

#include "design/foundation/Tokens.h"

#include <QList>
#include <QString>
#include <QTextLayout>

namespace vto {

struct DraftStep;

// E-mail text with its template marks made readable: each variable shows as its name, each
// spintax group as its first option and "…", tinted by kind.
struct HighlightedTemplate {
  enum class Kind { variable, spintax };
  struct Run {
    int start = 0;
    int length = 0;
    Kind kind = Kind::variable;

    friend bool operator==(const Run &, const Run &) = default;
  };

  QString text;
  QList<Run> runs;

  friend bool operator==(const HighlightedTemplate &, const HighlightedTemplate &) = default;

  // The runs as formats for a `QTextLayout` in `scheme`: info or warning text on a 16 % tint.
  QList<QTextLayout::FormatRange> formats(ColorScheme scheme) const;
};

// Replaces every variable ("{{name}}", a fallback after a bar dropped) and spintax group
// ("{a|b}") by what the flow shows of it; other text stays as written.
HighlightedTemplate highlightTemplate(const QString &text);

// The texts of one step's card in the flow.
namespace FlowTexts {
// Empty once spaces and tabs are trimmed from both ends (line breaks count as text).
bool isBlank(const QString &text);
// A later reply in the thread whose every variant has a blank subject: it reads "Re:" and the
// first e-mail's subject.
bool repliesWithoutSubject(int index, const DraftStep &step);
QString title(int index, const DraftStep &step, const QString &firstSubject);
// The first line of the first variant's body that is not blank, untrimmed.
QString preview(const DraftStep &step);
// "EMAIL 2 · DAY 3": the day rounded, halves away from zero.
QString topLine(int index, double day);
// The variants' letters joined by " / ", for two variants or more; else empty.
QString variantChip(const DraftStep &step);
// "Wait 2 days".
QString waitWords(qint64 delayMinutes);
} // namespace FlowTexts

} // namespace vto
