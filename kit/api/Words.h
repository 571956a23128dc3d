#pragma once

#include <QStringList>
#include <QStringView>

#include <limits>

namespace vto {

// Splits `text` into the runs between whitespace characters (every character with the
// Unicode White_Space property: spaces, tabs, line breaks, no-break spaces and the like);
// the whitespace itself is never part of a piece. With `omitEmpty`, the empty runs between
// adjacent whitespace and at the ends are dropped and do not count as splits. After
// `maxSplits` splits the rest of the text, whitespace included, is the last piece.
//   splitWords(u" Work \u00A0Email ")        -> {"Work", "Email"}
//   splitWords(u"a  b c", 1)                 -> {"a", " b c"}
//   splitWords(u" a", INT_MAX, false)        -> {"", "a"}
QStringList splitWords(QStringView text,
                       qsizetype maxSplits = std::numeric_limits<qsizetype>::max(),
                       bool omitEmpty = true);

} // namespace vto
