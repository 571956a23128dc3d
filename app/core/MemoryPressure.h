#pragma once

#include <QDBusConnection>
#include <QObject>

namespace vto {

// The system's memory warnings: the desktop portal's MemoryMonitor
// "LowMemoryWarning" signal on the session bus. Every level (low, medium,
// critical) counts as a warning. Where there is no portal, nothing fires.
class MemoryPressure : public QObject {
  Q_OBJECT

public:
  explicit MemoryPressure(QObject *parent = nullptr);
  MemoryPressure(const QDBusConnection &bus, QObject *parent);

  static constexpr const char *portalService = "org.freedesktop.portal.Desktop";
  static constexpr const char *portalPath = "/org/freedesktop/portal/desktop";
  static constexpr const char *monitorInterface = "org.freedesktop.portal.MemoryMonitor";

signals:
  void warning();

private slots:
  void onLowMemoryWarning(uchar level);
};

} // namespace vto
