#pragma once

#include "api/APIError.h"
#include "session/NativeGoogleClient.h"
#include "session/StoredSession.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <variant>

class QTimer;

namespace vto {

class APIClient;

// One sign-in with a Google account, with a proof key for code exchange (RFC 7636, SHA-256
// challenge). The default browser opens the service's Google start address; the service
// sends the browser on to Google and at last to the client's callback address, which the
// desktop entry hands to the app (a second launch passes it on through SingleInstance).
// The app's URL handler then calls receive(), and the code goes with the verifier to the
// code exchange. The verifier, the flow's only secret, lives in memory for one attempt.
//
// One object serves one attempt: made, run() once, dropped. Everything runs on the main
// thread. Dropping the object while run() waits ends run() with `cancelled`.
class GoogleSignIn : public QObject {
  Q_OBJECT

public:
  enum class Failure {
    cancelled,     // the user came back to the app without finishing in the browser
    noCode,        // the callback carries no usable code
    couldNotStart, // the browser could not be opened
  };
  using Error = std::variant<Failure, APIError>;
  using Result = std::expected<StoredSession, Error>;
  // Opens an address in the browser; false when it can't.
  using Opener = std::function<bool(const QUrl &)>;

  GoogleSignIn(APIClient &api, NativeGoogleClient client, QObject *parent = nullptr);
  ~GoogleSignIn() override;

  NativeGoogleClient client() const { return m_client; }

  // The default opens the system's default browser (QDesktopServices).
  void setOpener(Opener opener);
  // How long after the app becomes active again a callback may still arrive before the
  // attempt counts as abandoned; 1.5 s by default.
  void setReturnGrace(std::chrono::milliseconds grace);

  // Opens the start address and waits for the callback, then exchanges its code.
  QCoro::Task<Result> run();
  // Exchanges the code of `callback` with the verifier of the last run(): also for a
  // callback that arrives after run() has ended.
  QCoro::Task<Result> exchange(QUrl callback);
  // Whether run() waits for its callback.
  bool isWaiting() const { return m_waiting != nullptr; }
  // Completes the waiting run() with `callback`; does nothing when nothing waits.
  void receive(const QUrl &callback);

  // The authorization code a callback carries: the first "code" of its query, decoded; empty
  // when there is none or the address is not valid.
  static QString codeOf(const QUrl &callback);

private:
  struct CallbackWait;
  struct CallbackAwaiter;

  void open(const QUrl &start, CallbackWait *wait);
  void startReturnWatch();
  void finish(std::expected<QUrl, Failure> outcome);

  APIClient *m_api;
  NativeGoogleClient m_client;
  QString m_verifier;
  Opener m_opener;
  std::chrono::milliseconds m_returnGrace{1500};
  CallbackWait *m_waiting = nullptr;
  QTimer *m_returnWatch;
  QMetaObject::Connection m_activation;
};

} // namespace vto
