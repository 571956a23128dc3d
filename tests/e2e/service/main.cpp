#include "e2e/service/SeededService.h"
#include "support/TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTextStream>

#include <cstdio>
#include <memory>

// The seeded service as a program: point the real app at the address it prints.
//
//   vantoro_seeded_service [--port N] [--log FILE] [--quiet] [--pace] [--updates DIR]
//
// Prints "http://127.0.0.1:PORT" as its first line once it listens, then one line per request
// answered (unless --quiet) and one "breach: ..." line for each client rule a request broke,
// also appended to --log when given. With --pace each answer comes after a short random pause,
// as across a network. With --updates it also stands for the update server: over HTTPS, with a
// certificate of its own that it writes to DIR/server.pem, it serves the files of DIR below
// "/updates/" (read at each request, so a test may change them), and prints
// "updates: https://127.0.0.1:PORT/updates/" as its second line. Runs until it is stopped.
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
  const QCommandLineOption updates(
      QStringLiteral("updates"),
      QStringLiteral("Serve the files of DIR over HTTPS below /updates/."), QStringLiteral("DIR"));
  parser.addOptions({port, log, quiet, pace, updates});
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
  std::unique_ptr<vto::test::TestServer> updateServer;
  if (parser.isSet(updates)) {
    const QDir folder(parser.value(updates));
    updateServer = std::make_unique<vto::test::TestServer>(vto::test::TestServer::TLS{});
    QFile certificate(folder.filePath(QStringLiteral("server.pem")));
    if (!certificate.open(QIODevice::WriteOnly) ||
        certificate.write(updateServer->certificate().toPem()) <= 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(certificate.fileName()));
      return 2;
    }
    certificate.close();
    updateServer->otherwise().respond([folder](const vto::test::RecordedRequest &request) {
      vto::test::ScriptedReply reply;
      reply.status = 404;
      static const QRegularExpression file(
          QRegularExpression::anchoredPattern(QStringLiteral("/updates/([A-Za-z0-9._+~-]+)")));
      const QRegularExpressionMatch match = file.match(QString::fromUtf8(request.path()));
      QFile served(match.hasMatch() ? folder.filePath(match.captured(1)) : QString());
      if (request.method == "GET" && match.hasMatch() && served.open(QIODevice::ReadOnly)) {
        reply.status = 200;
        reply.headers = {{"Content-Type", "application/octet-stream"}};
        reply.body = served.readAll();
      }
      return reply;
    });
    std::fprintf(stdout, "updates: %s\n",
                 qPrintable(updateServer->url(QStringLiteral("/updates/")).toString()));
  }
  std::fflush(stdout);
  return QCoreApplication::exec();
}
