#pragma once

#include "core/Page.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vto {

// Where a click on one of our notifications leads, read from the routing keys
// the notification carries: `workspace` with `thread`, or `workspace` with
// `page`.
struct OpenThreadRoute {
  QString workspace;
  QString thread;
  friend bool operator==(const OpenThreadRoute &, const OpenThreadRoute &) = default;
};

struct OpenPageRoute {
  QString workspace;
  Page page;
  friend bool operator==(const OpenPageRoute &, const OpenPageRoute &) = default;
};

using NotificationRoute = std::variant<OpenThreadRoute, OpenPageRoute>;

// A value that is not a string counts as absent; a `page` that is not a page's
// exact raw value is ignored. A thread wins over a page.
std::optional<NotificationRoute> notificationRoute(const QVariantMap &userInfo);

} // namespace vto
