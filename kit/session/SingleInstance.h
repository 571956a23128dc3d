#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vto {

// Keeps the app to one running process per user. The first launch listens on a local socket
// that only its user can reach; a later launch hands its address (the Google sign-in
// callback, say) or a plain "reopen" to it and exits.
//
//   SingleInstance instance(SingleInstance::defaultServerName());
//   if (!instance.listen() &&
//       QCoro::waitFor(SingleInstance::handOver(instance.serverName(), url))) {
//     return 0; // the running instance has it
//   }
//   connect(&instance, &SingleInstance::urlReceived, ...);
class SingleInstance : public QObject {
  Q_OBJECT

public:
  // `serverName`: an absolute socket path, or a name that Qt places in its temporary folder.
  explicit SingleInstance(QString serverName, QObject *parent = nullptr);
  ~SingleInstance() override;

  // This app's socket, in the user's private runtime folder.
  static QString defaultServerName();

  const QString &serverName() const { return m_serverName; }

  // Becomes the running instance: true when this process now listens. False when another
  // live process already does, or when no socket can be made. A socket left behind by a
  // process that died is replaced.
  bool listen();
  bool isListening() const;

  // Hands `url` to the running instance, or asks it to come forward when `url` is empty.
  // True once that instance has confirmed it; false when none answers within `timeout`.
  static QCoro::Task<bool> handOver(QString serverName, QUrl url,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(3));

  // One message line of a later launch, without its line break: an empty address for
  // "reopen", the absolute address of "open <encoded address>", nothing for anything else.
  static std::optional<QUrl> parseMessage(const QByteArray &line);

signals:
  // A later launch was given this address.
  void urlReceived(const QUrl &url);
  // A later launch was started without an address.
  void reopenRequested();

private:
  void accept();
  void readMessage(QLocalSocket *socket);

  QString m_serverName;
  QLocalServer *m_server;
};

} // namespace vto
