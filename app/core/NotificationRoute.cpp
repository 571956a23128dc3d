/*
 * Turns a notification's key-value map into a typed route, or none when no complete destination
 * can be read.
 */
#include "core/NotificationRoute.h"

namespace vto {

namespace {

std::optional<QString> stringAt(const QVariantMap &map, const QString &key) {
  const auto it = map.constFind(key);
  // Checked before converting, since `toString()` would also turn a number such as 5 into "5".
  if (it == map.constEnd() || it->typeId() != QMetaType::QString) {
    return std::nullopt;
  }
  return it->toString();
}

} // namespace

std::optional<NotificationRoute> notificationRoute(const QVariantMap &userInfo) {
  const auto workspace = stringAt(userInfo, QStringLiteral("workspace"));
  if (!workspace) {
    return std::nullopt;
  }
  if (const auto thread = stringAt(userInfo, QStringLiteral("thread"))) {
    return OpenThreadRoute{*workspace, *thread};
  }
  // Reached only without a thread; an unknown page name falls through to no route.
  if (const auto raw = stringAt(userInfo, QStringLiteral("page"))) {
    if (const auto page = pageFromRawValue(*raw)) {
      return OpenPageRoute{*workspace, *page};
    }
  }
  return std::nullopt;
}

} // namespace vto
