#pragma once

#include <QString>
#include <QStringList>

namespace vto {

// User-perceived characters (grapheme clusters): "e" with a combining accent, a flag made of
// two regional indicators and an emoji with its modifiers are one each.
namespace Graphemes {

// The first `count` characters of `text` (fewer when it has fewer).
QStringList first(const QString &text, int count);

} // namespace Graphemes

} // namespace vto
