#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The signed-in user's notification settings in one workspace. Each value is
// open text; the client writes "instant" or "off" and counts a setting as on
// only when it is exactly "instant".
struct NotificationPrefs {
  // How the user learns of new positive replies.
  QString positiveReplies;
  // How the user learns of sending accounts that can no longer send.
  QString accountErrors;

  NotificationPrefs() = default;
  NotificationPrefs(QString positiveReplies, QString accountErrors);

  // Both "instant": what a workspace gets before its settings are loaded.
  static NotificationPrefs standard();

  VTO_RECORD(NotificationPrefs);
};

// A partial update of the settings: an absent key is left out of the body and
// keeps its value; changing one toggle sends one key. It never writes null.
struct NotificationPrefsPatch {
  std::optional<QString> positiveReplies;
  std::optional<QString> accountErrors;

  NotificationPrefsPatch() = default;
  NotificationPrefsPatch(std::optional<QString> positiveReplies,
                         std::optional<QString> accountErrors);

  VTO_RECORD(NotificationPrefsPatch);
};

size_t qHash(const NotificationPrefs &prefs, size_t seed = 0);
size_t qHash(const NotificationPrefsPatch &patch, size_t seed = 0);

} // namespace vto
