#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "session/NativeGoogleClient.h"
#include "session/StoredSession.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <variant>

namespace vto {

class APIClient;
class Clock;

// One sign-in with a Google account, with a proof key for code exchange (RFC 7636, SHA-256
// challenge). The default browser opens the service's Google start address; the service
// sends the browser on to Google and at last to the client's callback address, which the
// desktop entry hands to the app (a second launch passes it on through SingleInstance).
// The app's URL handler then calls receive(), and the code goes with the verifier to the
// code exchange. The verifier, the flow's only secret, lives in memory for one attempt.
//
// The user may come back without finishing in the browser. Once the app becomes active
// again, or the user presses a key or a mouse button in one of its windows (a browser that
// never took the focus never makes the app inactive), a callback has a grace period to
// arrive; after it the attempt ends as `cancelled`.
//
// One object serves one attempt: made, run() once, dropped. Everything runs on the main
// thread. Dropping the object while run() waits ends run() with `cancelled`, and a code
// exchange under way ends as `APIError::cancelled`.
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
  // How long after the user came back a callback may still arrive before the attempt counts
  // as abandoned; 1.5 s by default, waited on `clock` (the system's by default).
  void setReturnGrace(std::chrono::milliseconds grace);
  void setClock(Clock &clock);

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

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct CallbackWait;
  struct CallbackAwaiter;

  void open(const QUrl &start, CallbackWait *wait);
  void startReturnWatch();
  void stopReturnWatch();
  // The user is back in the app: the grace period starts, once per wait.
  void userReturned();
  void finish(std::expected<QUrl, Failure> outcome);

  APIClient *m_api;
  NativeGoogleClient m_client;
  QString m_verifier;
  Opener m_opener;
  std::chrono::milliseconds m_returnGrace{1500};
  Clock *m_clock;
  CallbackWait *m_waiting = nullptr;
  bool m_watching = false;
  TaskHandle m_grace;
  // Cancels the code exchange under way when the attempt goes.
  TaskHandle m_requests;
  QMetaObject::Connection m_activation;
};

} // namespace vto
