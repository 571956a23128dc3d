/*
 * Builds and maps the notification settings in two forms that share the same two wire keys:
 * NotificationPrefs holds plain strings, NotificationPrefsPatch optional ones.
 */
#include "models/workspace/NotificationPrefs.h"

#include "api/RecordFields.h"

namespace vto {

NotificationPrefs::NotificationPrefs(QString positiveReplies, QString accountErrors)
    : positiveReplies(std::move(positiveReplies)), accountErrors(std::move(accountErrors)) {}

NotificationPrefs NotificationPrefs::standard() {
  // Both values are given because a default-constructed NotificationPrefs holds empty strings,
  // which do not count as on.
  return NotificationPrefs(QStringLiteral("instant"), QStringLiteral("instant"));
}

VTO_RECORD_FIELDS(NotificationPrefs, field("positiveReplies", &NotificationPrefs::positiveReplies),
                  field("accountErrors", &NotificationPrefs::accountErrors));

// Passing std::nullopt leaves that setting as it is: "off" with std::nullopt changes only
// positiveReplies.
NotificationPrefsPatch::NotificationPrefsPatch(std::optional<QString> positiveReplies,
                                               std::optional<QString> accountErrors)
    : positiveReplies(std::move(positiveReplies)), accountErrors(std::move(accountErrors)) {}

VTO_RECORD_FIELDS(NotificationPrefsPatch,
                  field("positiveReplies", &NotificationPrefsPatch::positiveReplies),
                  field("accountErrors", &NotificationPrefsPatch::accountErrors));

} // namespace vto
