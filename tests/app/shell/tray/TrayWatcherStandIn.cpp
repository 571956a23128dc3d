// Plays the desktop's StatusNotifierWatcher with a host registered, in a process of its own
// (Qt does not count a watcher served by the process that asks). Prints "listening" once it
// owns the name, then "registered SERVICE" for each item that registers.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <cstdio>

class TrayWatcherStandIn : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

public slots:
  void RegisterStatusNotifierItem(const QString &service) {
    // An item may name only its path; its service is then the sender.
    const QString item = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    items_ << item;
    std::printf("registered %s\n", qPrintable(item));
    std::fflush(stdout);
    emit StatusNotifierItemRegistered(item);
  }
  void RegisterStatusNotifierHost(const QString &) {}

signals:
  void StatusNotifierItemRegistered(const QString &service);
  void StatusNotifierHostRegistered();

private:
  QStringList items_;
};

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  TrayWatcherStandIn watcher;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                              QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    std::fprintf(stderr, "the watcher's name is taken or there is no session bus\n");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "TrayWatcherStandIn.moc"
