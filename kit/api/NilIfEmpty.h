#pragma once

#include <QString>

#include <optional>

namespace vto {

// nullopt for a string without characters, else the string itself (a single
// space stays a space: nothing is trimmed).
inline std::optional<QString> nilIfEmpty(const QString &text) {
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

} // namespace vto
