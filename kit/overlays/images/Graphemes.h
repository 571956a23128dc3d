#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vto {

// User-perceived characters (grapheme clusters): "e" with a combining accent, a flag made of
// two regional indicators and an emoji with its modifiers are one each.
namespace Graphemes {

// The first `count` characters of `text` (fewer when it has fewer).
QStringList first(const QString &text, int count);
// `text` cut to its first `count` characters when it has more; none when it fits.
std::optional<QString> cut(const QString &text, int count);

} // namespace Graphemes

} // namespace vto
