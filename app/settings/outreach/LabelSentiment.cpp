/*
 * Maps a sentiment's text to the title, badge tone, sort number and help line that the label
 * editor and the label table show. The functions keep no state, and each ends in a fallback for
 * text it does not know.
 */
#include "settings/outreach/LabelSentiment.h"

#include "settings/workspace/WorkspaceDetails.h"

namespace vto {

std::optional<QString> LabelSentiment::choiceTitle(const QString &sentiment) {
  if (sentiment == QLatin1String(positive)) {
    return QStringLiteral("Positive");
  }
  if (sentiment == QLatin1String(neutral)) {
    return QStringLiteral("Neutral");
  }
  if (sentiment == QLatin1String(negative)) {
    return QStringLiteral("Negative");
  }
  return std::nullopt;
}

BadgeTone LabelSentiment::tone(const QString &sentiment) {
  if (sentiment == QLatin1String(positive)) {
    return BadgeTone::success;
  }
  if (sentiment == QLatin1String(negative)) {
    return BadgeTone::danger;
  }
  // Both "neutral" and unknown text end here.
  return BadgeTone::neutral;
}

int LabelSentiment::sortNumber(const QString &sentiment) {
  if (sentiment == QLatin1String(neutral)) {
    return 1;
  }
  if (sentiment == QLatin1String(negative)) {
    return 2;
  }
  // "positive" gives 0, as does unknown text, so neither comes before the other by this number.
  return 0;
}

QString LabelSentiment::help(const QString &sentiment) {
  if (sentiment == QLatin1String(positive)) {
    return QStringLiteral("Counts as an opportunity.");
  }
  if (sentiment == QLatin1String(negative)) {
    return QStringLiteral("Stops the campaign\u2019s follow-ups to that lead.");
  }
  return QStringLiteral("Changes nothing on the campaign.");
}

QString LabelSentiment::shown(const QString &sentiment) {
  return WorkspaceDetails::capitalized(sentiment);
}

} // namespace vto
