#pragma once

#include "api/TaskHandle.h"
#include "session/AuthAPI.h"
#include "session/GoogleSignIn.h"
#include "session/NativeGoogleClient.h"
#include "session/StoredSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vto {

class APIClient;
class APIError;
class Clock;

// The sign-in flow behind the sign-in screen: what the user typed, the step shown, the one
// text of the last failure, the resend countdown of the e-mailed code, and the hand-over of
// a new session to the app model. Three ways in: a password or a six-digit code sent by
// e-mail, both starting from the address, and Google in the browser.
//
// No sign-in request goes out before the screen is needed (`prepare`), and no Google start
// before the user picks Google: the methods check says only whether Google is offered, and
// the service's native client is found when the user first signs in with Google.
//
// One instance lives for the whole process, on the main thread. The operations never fail
// to the caller: every failure ends as a text in `error()`. While one runs (`busy()`), a
// second is refused without a request, so a repeated Return neither sends a second sign-in
// nor burns a try of the code.
class SignInModel : public QObject {
  Q_OBJECT

public:
  enum class Step { email, password, code };

  SignInModel(std::shared_ptr<APIClient> api, Clock &clock, QObject *parent = nullptr);
  ~SignInModel() override;

  // Observed through `changed()`.
  Step step() const { return step_; }
  const QString &email() const { return email_; }
  const QString &password() const { return password_; }
  const QString &code() const { return code_; }
  bool busy() const { return busy_; }
  const std::optional<QString> &error() const { return error_; }
  const std::optional<QString> &notice() const { return notice_; }
  int resendIn() const { return resendIn_; }
  const std::optional<QString> &codeSentTo() const { return codeSentTo_; }
  // The service offers Google sign-in (or its development sign-in, which goes the same way).
  bool googleOffered() const { return googleOffered_; }
  // The native client the service starts a Google sign-in for, found at the first Google
  // sign-in; none before.
  const std::optional<NativeGoogleClient> &googleClient() const { return googleClient_; }

  // The sign-in screen is needed: starts the one check of the sign-in methods. Later calls
  // do nothing.
  void prepare();
  // Plain: the methods check has ended, however it ended.
  bool methodsChecked() const { return methodsChecked_; }
  // The Google attempt under way, or the last cancelled one.
  GoogleSignIn *google() const { return google_.get(); }

  // Written as typed; no rule applies on writing.
  void setEmail(const QString &email);
  void setPassword(const QString &password);
  void setCode(const QString &code);
  void setError(std::optional<QString> error);
  // Set by the app model: why the user is signed out. A notice may offer to try again what
  // failed (reading the keychain): `retry` does that, and goes with the notice.
  void setNotice(std::optional<QString> notice, std::function<void()> retry = {});
  // The notice offers to try again.
  bool offersRetry() const { return bool(retry_); }
  void retry();

  // The address as sent: trimmed of white space and lower-cased.
  QString normalizedEmail() const;
  bool emailIsValid() const;
  // The numeric characters of `code` as they are: the digits of any script, and other
  // numerals such as "½"; letters, spaces and dashes are dropped.
  static QString codeDigits(const QString &code);

  // The screen's e-mail submission: clears the error and the notice, then continues with a
  // valid address or asks for one.
  QCoro::Task<> submitEmail();
  QCoro::Task<> continueWithEmail();
  QCoro::Task<> sendCode();
  QCoro::Task<> signInWithPassword();
  QCoro::Task<> verifyCode();
  QCoro::Task<> signInWithGoogle();
  // Back to the e-mail step with the address kept.
  void changeEmail();
  // The end of a session: the flow starts again, the address and the notice kept.
  void reset();
  // A Google redirect the app was handed while signed out.
  void completeGoogle(const QUrl &url);

  // The hand-over of every new session.
  void setOnSignedIn(std::function<void(StoredSession)> onSignedIn);

  // How Google attempts open the browser and how long they wait after the user came back;
  // tests replace the browser.
  void setGoogleOpener(GoogleSignIn::Opener opener);
  void setGoogleReturnGrace(std::chrono::milliseconds grace);

  // The texts the model shows.
  static QString noAccountText(const QString &origin);
  // The text of a failure of a sign-in call; "too_soon" with a wait also restarts the
  // countdown, which this does not do.
  static QString failureText(const APIError &error);

signals:
  void changed();

private:
  // Wraps one request: busy while it runs, its failure mapped to one text. A run ended by
  // `reset()` no longer clears `busy` for a newer one.
  int beginRun();
  void endRun(int run);
  void fail(const APIError &error);
  QCoro::Task<bool> requestCode(CancelToken cancel);
  void startCountdown(int seconds);
  void handOver(StoredSession session);
  // One sign-in call, made by `call` on the client once the run has begun: the session it
  // gives is handed over, its failure shown.
  QCoro::Task<>
  signInThrough(std::function<QCoro::Task<AuthAPI::Result<StoredSession>>(const AuthAPI &)> call);
  QCoro::Task<> checkMethods();
  // The native client of the service, asked for once it is needed; false when there is none
  // (the failure is shown) or the model went meanwhile.
  QCoro::Task<bool> findGoogleClient();
  QCoro::Task<> exchangeLate(QUrl url, GoogleSignIn *attempt);

  template <typename T> void track(T &field, T value);

  std::shared_ptr<APIClient> api_;
  Clock &clock_;
  QString origin_;

  Step step_ = Step::email;
  QString email_;
  QString password_;
  QString code_;
  bool busy_ = false;
  std::optional<QString> error_;
  std::optional<QString> notice_;
  std::function<void()> retry_;
  int resendIn_ = 0;
  std::optional<QString> codeSentTo_;
  bool googleOffered_ = false;
  std::optional<NativeGoogleClient> googleClient_;

  bool methodsChecked_ = false;
  std::shared_ptr<GoogleSignIn> google_;
  // The attempt whose late redirect is being exchanged; its exchange ends with the model.
  std::shared_ptr<GoogleSignIn> lateAttempt_;
  std::function<void(StoredSession)> onSignedIn_;
  GoogleSignIn::Opener opener_;
  std::optional<std::chrono::milliseconds> returnGrace_;
  int runId_ = 0;

  TaskHandle methodsTask_;
  TaskHandle countdown_;
  TaskHandle lateExchange_;
  // Cancels the requests under way when the model goes.
  TaskHandle lifetime_;
};

} // namespace vto
