#include "models/workspace/NotificationPrefs.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

NotificationPrefs::NotificationPrefs(QString positiveReplies, QString accountErrors)
    : positiveReplies(std::move(positiveReplies)), accountErrors(std::move(accountErrors)) {}

NotificationPrefs NotificationPrefs::standard() {
  return NotificationPrefs(QStringLiteral("instant"), QStringLiteral("instant"));
}

std::expected<NotificationPrefs, DecodeError> NotificationPrefs::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  NotificationPrefs prefs;
  prefs.positiveReplies = r.required<QString>("positiveReplies");
  prefs.accountErrors = r.required<QString>("accountErrors");
  return r.finish(std::move(prefs));
}

QJsonObject NotificationPrefs::toJson() const {
  return JSONWriter()
      .set("positiveReplies", positiveReplies)
      .set("accountErrors", accountErrors)
      .object();
}

size_t qHash(const NotificationPrefs &prefs, size_t seed) {
  return recordHash::fields(seed, prefs.positiveReplies, prefs.accountErrors);
}

NotificationPrefsPatch::NotificationPrefsPatch(std::optional<QString> positiveReplies,
                                               std::optional<QString> accountErrors)
    : positiveReplies(std::move(positiveReplies)), accountErrors(std::move(accountErrors)) {}

std::expected<NotificationPrefsPatch, DecodeError>
NotificationPrefsPatch::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  NotificationPrefsPatch patch;
  patch.positiveReplies = r.optional<QString>("positiveReplies");
  patch.accountErrors = r.optional<QString>("accountErrors");
  return r.finish(std::move(patch));
}

QJsonObject NotificationPrefsPatch::toJson() const {
  return JSONWriter()
      .set("positiveReplies", positiveReplies)
      .set("accountErrors", accountErrors)
      .object();
}

size_t qHash(const NotificationPrefsPatch &patch, size_t seed) {
  return recordHash::fields(seed, patch.positiveReplies, patch.accountErrors);
}

} // namespace vto
