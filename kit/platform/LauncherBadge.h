#pragma once

#include <QDBusConnection>

namespace vto {

// The count on the app's launcher icon: the com.canonical.Unity.LauncherEntry "Update" signal
// on the session bus, which docks and panels that show counts listen for. A count below 1
// removes it. Without a session bus it does nothing.
class LauncherBadge {
public:
  LauncherBadge();
  explicit LauncherBadge(const QDBusConnection &bus);

  void setCount(qint64 count);

  static constexpr const char *interface = "com.canonical.Unity.LauncherEntry";
  static constexpr const char *path = "/com/vantoro/Vantoro/LauncherEntry";
  // "application://" and the desktop entry's file name.
  static QString appUri();

private:
  QDBusConnection bus_;
};

} // namespace vto
