#include "e2e/service/SeededService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

// The seeded service as a program: point the real app at the address it prints.
//
//   vantoro_seeded_service [--port N] [--log FILE] [--quiet] [--pace]
//
// Prints "http://127.0.0.1:PORT" as its first line once it listens, then one line per request
// answered (unless --quiet) and one "breach: ..." line for each client rule a request broke,
// also appended to --log when given. With --pace each answer comes after a short random pause,
// as across a network. Runs until it is stopped.
int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A seeded Vantoro service on 127.0.0.1."));
  parser.addHelpOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("The port to listen on (default: a free one)."),
                                QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption log(QStringLiteral("log"),
                               QStringLiteral("Append each broken client rule to FILE."),
                               QStringLiteral("FILE"));
  const QCommandLineOption quiet(QStringLiteral("quiet"),
                                 QStringLiteral("Print no line for answered requests."));
  const QCommandLineOption pace(QStringLiteral("pace"),
                                QStringLiteral("Answer after a short random pause, as a real "
                                               "service across a network would."));
  parser.addOptions({port, log, quiet, pace});
  parser.process(app);

  bool ok = false;
  const uint number = parser.value(port).toUInt(&ok);
  if (!ok || number > 65535) {
    std::fprintf(stderr, "not a port: %s\n", qPrintable(parser.value(port)));
    return 2;
  }
  vto::e2e::SeededService service{quint16(number)};
  if (parser.isSet(pace)) {
    service.setPace(60, 320);
  }
  QFile breaches(parser.value(log));
  if (parser.isSet(log) && !breaches.open(QIODevice::Append | QIODevice::Text)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(log)));
    return 2;
  }
  QObject::connect(&service, &vto::e2e::SeededService::breach, &app, [&](const QString &line) {
    std::fprintf(stdout, "breach: %s\n", qPrintable(line));
    std::fflush(stdout);
    if (breaches.isOpen()) {
      QTextStream(&breaches) << "breach: " << line << '\n';
      breaches.flush();
    }
  });
  if (!parser.isSet(quiet)) {
    QObject::connect(&service, &vto::e2e::SeededService::answered, &app, [](const QString &line) {
      std::fprintf(stdout, "%s\n", qPrintable(line));
      std::fflush(stdout);
    });
  }
  std::fprintf(stdout, "%s\n", qPrintable(service.url().toString()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
