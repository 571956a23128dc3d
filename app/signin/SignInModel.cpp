/*
 * Drives the sign-in flow: it holds the typed values, the current step and the texts to show, and
 * runs the requests behind them as coroutines. submitEmail() leads to the password or the code
 * step; password, code and Google sign-in end in handOver() with a session or in fail() with a
 * text. beginRun() and endRun() bracket an attempt, and busy_ keeps a second one from starting
 * meanwhile. The model may be destroyed during a wait or a callback, so the coroutines test a
 * QPointer to it before they go on. Listeners learn of changes through changed().
 */
#include "signin/SignInModel.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/Clock.h"
#include "api/Format.h"
#include "session/AuthAPI.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace vto {

Q_LOGGING_CATEGORY(authLog, "auth")

namespace {

using namespace std::chrono_literals;

// Seconds of the resend wait when the service names none.
constexpr int defaultResendWait = 60;
constexpr int codeLength = 6;

QString tooSoonText() {
  return QStringLiteral(
      "A code was sent a moment ago. Check your inbox, or ask again in a moment.");
}

// What the log may say of a failed Google sign-in: its kind, and for a refusal of the
// service its code or status. Never the callback address, its code or the verifier.
QString describe(const GoogleSignIn::Error &failure) {
  // The failure kinds of the Google flow itself come first; whatever is not one of them is an
  // APIError, which std::get below relies on.
  if (const auto *kind = std::get_if<GoogleSignIn::Failure>(&failure)) {
    switch (*kind) {
    case GoogleSignIn::Failure::cancelled:
      return QStringLiteral("cancelled");
    case GoogleSignIn::Failure::noCode:
      return QStringLiteral("the callback carried no code");
    case GoogleSignIn::Failure::couldNotStart:
      return QStringLiteral("the browser could not be opened");
    }
  }
  const APIError &error = std::get<APIError>(failure);
  switch (error.kind()) {
  case APIError::Kind::problem:
    return QStringLiteral("the service refused the code exchange (%1)")
        .arg(error.code().value_or(QStringLiteral("no code")));
  case APIError::Kind::server:
    return QStringLiteral("the service answered %1").arg(error.status());
  case APIError::Kind::rateLimited:
    return QStringLiteral("rate limited");
  case APIError::Kind::offline:
    return QStringLiteral("offline");
  case APIError::Kind::unreachable:
    return QStringLiteral("the service could not be reached");
  case APIError::Kind::timedOut:
    return QStringLiteral("timed out");
  case APIError::Kind::cancelled:
    return QStringLiteral("cancelled");
  case APIError::Kind::unauthorized:
    return QStringLiteral("unauthorized");
  case APIError::Kind::invalidResponse:
    return QStringLiteral("the answer did not read");
  }
  return {};
}

APIError wrapped(const GoogleSignIn::Error &failure) {
  // fail() takes an APIError, so a failure kind is wrapped and an APIError goes through as it is.
  if (const auto *error = std::get_if<APIError>(&failure)) {
    return *error;
  }
  return APIError::wrap(std::get<GoogleSignIn::Failure>(failure));
}

} // namespace

// origin_ is read through api_ because the parameter has been moved from by then; this needs api_
// to be declared before origin_ in the class.
SignInModel::SignInModel(std::shared_ptr<APIClient> api, Clock &clock, QObject *parent)
    : QObject(parent), api_(std::move(api)), clock_(clock), origin_(api_->environment().origin()) {
  // This task ends at once. Its handle is kept for the token that requests carry, which the
  // destructor cancels.
  lifetime_ = TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

SignInModel::~SignInModel() {
  lifetime_.cancel();
  countdown_.cancel();
  methodsTask_.cancel();
}

// The value is in place before changed() goes out, so a listener reads the new state. Setting an
// equal value emits nothing.
template <typename T> void SignInModel::track(T &field, T value) {
  if (field == value) {
    return;
  }
  field = std::move(value);
  emit changed();
}

void SignInModel::setEmail(const QString &email) {
  track(email_, email);
}

void SignInModel::setPassword(const QString &password) {
  track(password_, password);
}

void SignInModel::setCode(const QString &code) {
  track(code_, code);
}

void SignInModel::setError(std::optional<QString> error) {
  track(error_, std::move(error));
}

void SignInModel::setNotice(std::optional<QString> notice, std::function<void()> retry) {
  if (!notice) {
    retry = {};
  }
  // Functions cannot be compared, so just gaining or losing a retry counts as a change. A new
  // retry under the same text replaces the old one without a signal.
  const bool offerChanged = bool(retry) != bool(retry_);
  retry_ = std::move(retry);
  if (notice_ == notice && !offerChanged) {
    return;
  }
  notice_ = std::move(notice);
  emit changed();
}

void SignInModel::retry() {
  // A copy: trying again may set a new notice.
  if (const std::function<void()> again = retry_) {
    again();
  }
}

void SignInModel::setOnSignedIn(std::function<void(StoredSession)> onSignedIn) {
  onSignedIn_ = std::move(onSignedIn);
}

void SignInModel::setGoogleOpener(GoogleSignIn::Opener opener) {
  opener_ = std::move(opener);
}

void SignInModel::setGoogleReturnGrace(std::chrono::milliseconds grace) {
  returnGrace_ = grace;
}

QString SignInModel::normalizedEmail() const {
  return email_.trimmed().toLower();
}

bool SignInModel::emailIsValid() const {
  // Built once, on first use. The whole text must match: one @ with something before it, and after
  // it a dot with something on both sides. The Unicode option lets \s also cover spaces outside
  // ASCII.
  static const QRegularExpression address(
      QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
      QRegularExpression::UseUnicodePropertiesOption);
  return address.match(normalizedEmail()).hasMatch();
}

QString SignInModel::codeDigits(const QString &code) {
  return Format::digitsOnly(code);
}

QString SignInModel::noAccountText(const QString &origin) {
  return QStringLiteral("There\u2019s no Vantoro account with that email. Create one at ") +
         origin + QStringLiteral(", or check the spelling.");
}

QString SignInModel::failureText(const APIError &error) {
  if (error.kind() == APIError::Kind::problem) {
    const std::optional<QString> code = error.code();
    const Problem *problem = error.problemBody();
    // A missing code equals none of these and falls through to the error's own message.
    if (code == QStringLiteral("bad_password")) {
      return QStringLiteral("That password isn\u2019t right.");
    }
    if (code == QStringLiteral("wrong_code")) {
      if (!problem->triesLeft) {
        return QStringLiteral("That code isn\u2019t right.");
      }
      const qint64 left = *problem->triesLeft;
      // 1 gives "1 try left.", 3 gives "3 tries left."
      return QStringLiteral("That code isn\u2019t right. %1 %2 left.")
          .arg(left)
          .arg(left == 1 ? QStringLiteral("try") : QStringLiteral("tries"));
    }
    if (code == QStringLiteral("code_expired")) {
      return QStringLiteral("That code has expired. Ask for a new one.");
    }
    if (code == QStringLiteral("too_soon")) {
      return tooSoonText();
    }
    return error.userMessage();
  }
  if (error.kind() == APIError::Kind::rateLimited) {
    return QStringLiteral("Too many attempts. Wait a few minutes and try again.");
  }
  return error.userMessage();
}

// ---- the run of one request -------------------------------------------------

int SignInModel::beginRun() {
  track(busy_, true);
  // Each run gets a number of its own. If reset() raises runId_ from 1 to 2 during run 1,
  // endRun(1) leaves busy_ alone.
  return ++runId_;
}

void SignInModel::endRun(int run) {
  if (run == runId_) {
    track(busy_, false);
  }
}

void SignInModel::fail(const APIError &error) {
  if (error.kind() == APIError::Kind::problem && error.code() == QStringLiteral("too_soon")) {
    if (const std::optional<qint64> wait = error.problemBody()->retryIn) {
      // The wait is clamped before the cast, as a larger number would not fit an int; a negative
      // one becomes 0.
      startCountdown(int(std::clamp<qint64>(*wait, 0, std::numeric_limits<int>::max())));
    }
  }
  setError(failureText(error));
}

void SignInModel::handOver(StoredSession session) {
  // Without a receiver the session is dropped. The receiver may destroy the model, which is why
  // callers test their QPointer again after this.
  if (onSignedIn_) {
    onSignedIn_(std::move(session));
  }
}

// ---- the operations ----------------------------------------------------------

void SignInModel::prepare() {
  // Asks once: a call while the check runs or after it has ended does nothing.
  if (methodsTask_.isRunning() || methodsChecked_) {
    return;
  }
  methodsTask_ = TaskHandle::start([this]() -> QCoro::Task<> {
    auto checking = checkMethods();
    co_await checking;
  });
}

QCoro::Task<> SignInModel::checkMethods() {
  QPointer self(this);
  // The coroutine holds its own share of the client, which keeps it alive if the model goes during
  // the request.
  const std::shared_ptr<APIClient> api = api_;
  auto asking = AuthAPI(*api).authMethods(lifetime_.token());
  const auto methods = co_await asking;
  if (!self) {
    co_return;
  }
  // No answer counts as not offered, and the check still counts as made, so prepare() does not ask
  // again.
  track(googleOffered_, methods && (methods->google || methods->dev));
  methodsChecked_ = true;
}

QCoro::Task<bool> SignInModel::findGoogleClient() {
  QPointer self(this);
  const std::shared_ptr<APIClient> api = api_;
  auto probing = AuthAPI(*api).nativeGoogleClient(lifetime_.token());
  const std::optional<NativeGoogleClient> client = co_await probing;
  if (!self) {
    co_return false;
  }
  if (!client) {
    // The service started no native client, or could not be asked: to the user, the Google
    // page did not open. The next attempt asks again.
    qCCritical(authLog, "Google sign-in failed: the service started no native client");
    fail(wrapped(GoogleSignIn::Failure::couldNotStart));
    co_return false;
  }
  // Kept for later attempts, which then skip this lookup.
  track(googleClient_, client);
  co_return true;
}

QCoro::Task<> SignInModel::submitEmail() {
  if (busy_) {
    co_return;
  }
  setError(std::nullopt);
  setNotice(std::nullopt);
  // Checked before a run begins, so a malformed address does not set busy_.
  if (!emailIsValid()) {
    setError(QStringLiteral("Enter your email address."));
    co_return;
  }
  auto continuing = continueWithEmail();
  co_await continuing;
}

QCoro::Task<> SignInModel::continueWithEmail() {
  if (busy_) {
    co_return;
  }
  QPointer self(this);
  const int run = beginRun();
  const std::shared_ptr<APIClient> api = api_;
  const CancelToken cancel = lifetime_.token();
  auto checking = AuthAPI(*api).checkEmail(normalizedEmail(), cancel);
  const auto check = co_await checking;
  if (!self) {
    co_return;
  }
  // A known account with a password goes on to the password step, and one without gets a code by
  // e-mail; an unknown address stays where it is, with a text.
  if (!check) {
    fail(check.error());
  } else if (!check->account) {
    setError(noAccountText(origin_));
  } else if (check->password) {
    track(step_, Step::password);
  } else {
    // The code goes out within the same run: busy throughout, one failure text.
    auto requesting = requestCode(cancel);
    // True also covers a refused request, whose text is already set; false means the model is
    // gone, so not even endRun() may be called.
    if (!co_await requesting || !self) {
      co_return;
    }
  }
  endRun(run);
}

QCoro::Task<> SignInModel::sendCode() {
  if (busy_) {
    co_return;
  }
  QPointer self(this);
  const int run = beginRun();
  auto requesting = requestCode(lifetime_.token());
  if (!co_await requesting || !self) {
    co_return;
  }
  endRun(run);
}

// Asks for a code and moves to the code step; false when the model went meanwhile.
QCoro::Task<bool> SignInModel::requestCode(CancelToken cancel) {
  QPointer self(this);
  const std::shared_ptr<APIClient> api = api_;
  auto starting = AuthAPI(*api).startEmailCode(normalizedEmail(), std::move(cancel));
  const auto started = co_await starting;
  if (!self) {
    co_return false;
  }
  if (!started) {
    fail(started.error());
    co_return true;
  }
  // Set directly rather than through track(), so that one signal carries the address, the emptied
  // code and the step together.
  codeSentTo_ = normalizedEmail();
  code_.clear();
  step_ = Step::code;
  emit changed();
  const qint64 wait = started->retryIn.value_or(defaultResendWait);
  startCountdown(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
  co_return true;
}

QCoro::Task<> SignInModel::signInWithPassword() {
  if (busy_) {
    co_return;
  }
  setError(std::nullopt);
  if (password_.isEmpty()) {
    setError(QStringLiteral("Enter your password."));
    co_return;
  }
  auto signingIn = signInThrough([this](const AuthAPI &auth) {
    return auth.passwordSignIn(normalizedEmail(), password_, lifetime_.token());
  });
  co_await signingIn;
}

QCoro::Task<> SignInModel::signInThrough(
    std::function<QCoro::Task<AuthAPI::Result<StoredSession>>(const AuthAPI &)> call) {
  QPointer self(this);
  const int run = beginRun();
  const std::shared_ptr<APIClient> api = api_;
  // The call is made before this coroutine first waits, so the model its lambda captured is still
  // there.
  auto signingIn = call(AuthAPI(*api));
  auto session = co_await signingIn;
  if (!self) {
    co_return;
  }
  if (session) {
    handOver(std::move(*session));
  } else {
    fail(session.error());
  }
  if (self) {
    endRun(run);
  }
}

QCoro::Task<> SignInModel::verifyCode() {
  if (busy_) {
    co_return;
  }
  setError(std::nullopt);
  const QString digits = codeDigits(code_);
  // Counts characters, not UTF-16 units, so a digit stored as two units counts once.
  if (QStringView(digits).toUcs4().size() != codeLength) {
    setError(QStringLiteral("Enter the 6-digit code from the email."));
    co_return;
  }
  auto verifying = signInThrough([this, digits](const AuthAPI &auth) {
    return auth.verifyEmailCode(normalizedEmail(), digits, lifetime_.token());
  });
  co_await verifying;
}

QCoro::Task<> SignInModel::signInWithGoogle() {
  if (busy_) {
    co_return;
  }
  setError(std::nullopt);
  setNotice(std::nullopt);
  if (!googleOffered_) {
    co_return;
  }
  QPointer self(this);
  // The client outlives the attempt's requests, which may end after the model.
  const std::shared_ptr<APIClient> api = api_;
  const int run = beginRun();
  // The first attempt looks up the client within the same run, so busy_ covers both.
  if (!googleClient_) {
    auto finding = findGoogleClient();
    const bool found = co_await finding;
    if (!self) {
      co_return;
    }
    if (!found) {
      endRun(run);
      co_return;
    }
    if (run != runId_) {
      co_return; // the flow started over meanwhile: no browser opens for it
    }
  }
  // Replaces an earlier attempt; a run still waiting on it ends as cancelled.
  google_ = std::make_shared<GoogleSignIn>(*api, *googleClient_);
  google_->setClock(clock_);
  if (opener_) {
    google_->setOpener(opener_);
  }
  if (returnGrace_) {
    google_->setReturnGrace(*returnGrace_);
  }
  // google_ may be replaced or reset during the wait, so the attempt is followed by its own
  // pointer, and google_ is cleared below just if it still holds this attempt.
  QPointer<GoogleSignIn> attempt(google_.get());
  auto running = attempt->run();
  auto result = co_await running;
  if (!self) {
    co_return;
  }
  if (result) {
    if (google_.get() == attempt) {
      google_.reset();
    }
    handOver(std::move(*result));
  } else if (const auto *kind = std::get_if<GoogleSignIn::Failure>(&result.error());
             kind && *kind == GoogleSignIn::Failure::cancelled) {
    // The user came back without finishing: no text. The attempt stays for a late redirect.
  } else {
    if (google_.get() == attempt) {
      google_.reset();
    }
    qCCritical(authLog, "Google sign-in failed: %s", qUtf8Printable(describe(result.error())));
    fail(wrapped(result.error()));
  }
  if (self) {
    endRun(run);
  }
}

void SignInModel::completeGoogle(const QUrl &url) {
  if (!google_) {
    return;
  }
  // A waiting attempt takes the address into its running signInWithGoogle(). One that stopped
  // waiting is finished by a late exchange, unless another run is busy; then the address is
  // dropped and the attempt stays.
  if (google_->isWaiting()) {
    google_->receive(url);
    return;
  }
  if (busy_) {
    return;
  }
  // The attempt, and its verifier, stay until the exchange has ended.
  lateAttempt_ = std::exchange(google_, nullptr);
  lateExchange_ = TaskHandle::start([this, url, attempt = lateAttempt_.get()]() -> QCoro::Task<> {
    auto exchanging = exchangeLate(url, attempt);
    co_await exchanging;
  });
}

QCoro::Task<> SignInModel::exchangeLate(QUrl url, GoogleSignIn *attempt) {
  QPointer self(this);
  const std::shared_ptr<APIClient> api = api_;
  const int run = beginRun();
  // With nobody to take the session, the code is not exchanged.
  if (!onSignedIn_) {
    endRun(run);
    co_return;
  }
  auto exchanging = attempt->exchange(std::move(url));
  auto result = co_await exchanging;
  if (!self) {
    co_return;
  }
  if (lateAttempt_.get() == attempt) {
    lateAttempt_.reset();
  }
  if (result) {
    handOver(std::move(*result));
  } else {
    qCCritical(authLog, "Google sign-in failed: %s", qUtf8Printable(describe(result.error())));
    fail(wrapped(result.error()));
  }
  if (self) {
    endRun(run);
  }
}

// ---- countdown and resets ----------------------------------------------------

void SignInModel::startCountdown(int seconds) {
  // The old countdown stops first; two running at once would each take a second off. From 2 the
  // value goes to 1 and 0, and the loop ends.
  countdown_.cancel();
  track(resendIn_, seconds);
  countdown_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    QPointer self(this);
    while (self && resendIn_ > 0) {
      co_await clock_.sleep(1s, cancel);
      // A cancelled countdown must not take another second off the value a newer one has set.
      if (!self || cancel.isCancelled()) {
        co_return;
      }
      track(resendIn_, resendIn_ - 1);
    }
  });
}

void SignInModel::changeEmail() {
  // Takes the flow back to the first step but keeps email_, so the user can correct it.
  countdown_.cancel();
  track(resendIn_, 0);
  setError(std::nullopt);
  setPassword(QString());
  setCode(QString());
  track(step_, Step::email);
}

void SignInModel::reset() {
  // Without google_ a late redirect is ignored. The email, the notice and the Google client
  // already found stay.
  google_.reset();
  track(step_, Step::email);
  setPassword(QString());
  setCode(QString());
  setError(std::nullopt);
  // A request under way is not cancelled: its result still applies when it arrives, but its
  // end no longer clears `busy` for a newer run.
  ++runId_;
  track(busy_, false);
  track(codeSentTo_, std::optional<QString>());
  countdown_.cancel();
  track(resendIn_, 0);
}

} // namespace vto
