#pragma once

#include "api/BadgeTone.h"

#include <QString>

#include <optional>

namespace vto {

// The fixed vocabulary of reply label sentiments, compared exactly: "positive" counts as an
// opportunity, "neutral" changes nothing, "negative" stops the campaign's follow-ups. Any other
// value the service sends shows as its own words with a neutral badge and sorts with positive.
namespace LabelSentiment {

inline constexpr char positive[] = "positive";
inline constexpr char neutral[] = "neutral";
inline constexpr char negative[] = "negative";

// The editor's choice for the sentiment; none for a value outside the vocabulary.
std::optional<QString> choiceTitle(const QString &sentiment);
BadgeTone tone(const QString &sentiment);
// Positive first, then neutral, then negative.
int sortNumber(const QString &sentiment);
QString help(const QString &sentiment);
// The sentiment with each word capitalised.
QString shown(const QString &sentiment);

} // namespace LabelSentiment

} // namespace vto
