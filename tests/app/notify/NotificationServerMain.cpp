// A notification server for trying the real app by hand: it owns the desktop's notification
// name on the session bus, prints every notification it is sent, and clicks the first one
// after `--click-after` seconds (3 by default; 0 never clicks). `--seed FILE` instead writes an
// old baseline for the workspaces "north" and "south" into the settings file FILE and ends, so
// that the app's first look at them already announces what waits.
#include "notify/NotificationServerStandIn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  int clickAfter = 3;
  const QStringList arguments = QCoreApplication::arguments();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--click-after")); at >= 0) {
    clickAfter = arguments.value(at + 1).toInt();
  }
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--seed")); at >= 0) {
    QSettings settings(arguments.value(at + 1), QSettings::IniFormat);
    for (const char *slug : {"north", "south"}) {
      settings.setValue(QLatin1String("vto-notify-since-") + QLatin1String(slug),
                        QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    }
    return 0;
  }
  vto::test::NotificationServerStandIn server(
      {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")});
  if (!server.claim()) {
    std::fprintf(stderr, "the notification name is taken or there is no session bus\n");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  QTimer watch;
  qsizetype printed = 0;
  bool clicked = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (; printed < server.shown.size(); ++printed) {
      const auto &shown = server.shown.at(printed);
      std::printf("notify %u: %s | %s\n", shown.id, qPrintable(shown.summary),
                  qPrintable(QString(shown.body).replace(QLatin1Char('\n'), QLatin1String(" / "))));
      std::fflush(stdout);
    }
    if (!clicked && clickAfter > 0 && !server.shown.isEmpty()) {
      clicked = true;
      const uint id = server.shown.constFirst().id;
      QTimer::singleShot(clickAfter * 1000, [&server, id] {
        std::printf("click %u\n", id);
        std::fflush(stdout);
        server.click(id);
      });
    }
  });
  watch.start(100);
  return QCoreApplication::exec();
}
