#pragma once

#include <QString>

#include <expected>

namespace vto {

// The rule of a project's name field: spaces and tabs trimmed at both ends (line breaks stay),
// not empty ("Type a name"), at most 120 characters as the user counts them ("Keep it to 120
// characters"). Gives the trimmed name to send; the field keeps what was typed.
namespace SetupProjectName {

inline constexpr int maxLength = 120;

QString trimmed(const QString &typed);
std::expected<QString, QString> check(const QString &typed);

} // namespace SetupProjectName
} // namespace vto
