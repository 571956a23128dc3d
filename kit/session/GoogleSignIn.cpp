#include "session/GoogleSignIn.h"

#include "api/APIClient.h"
#include "api/Clock.h"
#include "session/AuthAPI.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

namespace vto {

namespace {

QString base64Url(const QByteArray &bytes) {
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// 32 bytes of the system's secure random generator in unpadded base64url: 43 characters.
QString makeVerifier() {
  std::array<quint32, 8> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)));
}

// The SHA-256 of the verifier's UTF-8 bytes, encoded the same way. The method is fixed, so
// no method parameter is sent.
QString codeChallenge(const QString &verifier) {
  return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace

// Where a waiting run() gets its callback: lives in the coroutine's frame until resumed.
struct GoogleSignIn::CallbackWait {
  std::coroutine_handle<> awaiting;
  std::expected<QUrl, Failure> outcome = std::unexpected(Failure::cancelled);
};

struct GoogleSignIn::CallbackAwaiter {
  GoogleSignIn *signIn;
  QUrl start;
  CallbackWait wait;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    wait.awaiting = awaiting;
    signIn->open(start, &wait);
  }
  std::expected<QUrl, Failure> await_resume() { return std::move(wait.outcome); }
};

GoogleSignIn::GoogleSignIn(APIClient &api, NativeGoogleClient client, QObject *parent)
    : QObject(parent), m_api(&api), m_client(client),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_clock(&Clock::system()),
      m_requests(TaskHandle::start([]() -> QCoro::Task<> { co_return; })) {}

GoogleSignIn::~GoogleSignIn() {
  finish(std::unexpected(Failure::cancelled));
}

void GoogleSignIn::setOpener(Opener opener) {
  m_opener = std::move(opener);
}

void GoogleSignIn::setReturnGrace(std::chrono::milliseconds grace) {
  m_returnGrace = grace;
}

void GoogleSignIn::setClock(Clock &clock) {
  m_clock = &clock;
}

QCoro::Task<GoogleSignIn::Result> GoogleSignIn::run() {
  QPointer<GoogleSignIn> self(this);
  m_verifier = makeVerifier();

  QUrl start(m_api->environment().origin());
  start.setPath(QStringLiteral("/api/v1/auth/google/start"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("client"), rawValue(m_client));
  query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(m_verifier));
  start.setQuery(query);

  // Linux has no web-authentication sheet: the browser road is the only one. The awaiter is
  // a named object: g++ 12 mishandles the lifetime of an aggregate temporary awaited in place.
  CallbackAwaiter awaiter{this, start, {}};
  auto callback = co_await awaiter;
  if (!callback) {
    co_return std::unexpected(Error(callback.error()));
  }
  if (!self) {
    co_return std::unexpected(Error(Failure::cancelled));
  }
  co_return co_await exchange(std::move(*callback));
}

void GoogleSignIn::open(const QUrl &start, CallbackWait *wait) {
  // A second run() of the same object replaces the first wait, which ends as cancelled.
  finish(std::unexpected(Failure::cancelled));
  m_waiting = wait;
  startReturnWatch();
  if (!m_opener(start)) {
    finish(std::unexpected(Failure::couldNotStart));
  }
}

// A user who comes back to the app without finishing in the browser: once the app has
// become active again, or the user pressed a key or a button in one of its windows, a
// callback has the grace period to arrive.
void GoogleSignIn::startReturnWatch() {
  stopReturnWatch();
  if (!qGuiApp) {
    return;
  }
  m_watching = true;
  m_activation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) {
                           if (state == Qt::ApplicationActive) {
                             userReturned();
                           }
                         });
  qGuiApp->installEventFilter(this);
}

void GoogleSignIn::stopReturnWatch() {
  if (m_watching && qGuiApp) {
    qGuiApp->removeEventFilter(this);
  }
  m_watching = false;
  disconnect(m_activation);
  m_grace.cancel();
}

bool GoogleSignIn::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::KeyPress:
  case QEvent::TouchBegin:
  case QEvent::TabletPress:
    userReturned();
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

void GoogleSignIn::userReturned() {
  if (!m_watching) {
    return;
  }
  // Only the first sign of the user starts the grace; later ones must not stretch it.
  if (qGuiApp) {
    qGuiApp->removeEventFilter(this);
  }
  m_watching = false;
  disconnect(m_activation);
  m_grace = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    QPointer<GoogleSignIn> self(this);
    if (!co_await m_clock->sleep(m_returnGrace, cancel) || !self) {
      co_return;
    }
    finish(std::unexpected(Failure::cancelled));
  });
}

void GoogleSignIn::finish(std::expected<QUrl, Failure> outcome) {
  stopReturnWatch();
  CallbackWait *wait = std::exchange(m_waiting, nullptr);
  if (!wait) {
    return;
  }
  wait->outcome = std::move(outcome);
  // Resumed from the event loop, never inside the caller of receive() or a destructor.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [awaiting = wait->awaiting] { awaiting.resume(); },
      Qt::QueuedConnection);
}

void GoogleSignIn::receive(const QUrl &callback) {
  finish(callback);
}

QString GoogleSignIn::codeOf(const QUrl &callback) {
  if (!callback.isValid()) {
    return {};
  }
  const QUrlQuery query(callback);
  for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
    if (name == QStringLiteral("code")) {
      return value;
    }
  }
  return {};
}

QCoro::Task<GoogleSignIn::Result> GoogleSignIn::exchange(QUrl callback) {
  QString code = codeOf(callback);
  if (code.isEmpty()) {
    co_return std::unexpected(Error(Failure::noCode));
  }
  auto session =
      co_await AuthAPI(*m_api).exchangeCode(std::move(code), m_verifier, m_requests.token());
  if (!session) {
    co_return std::unexpected(Error(session.error()));
  }
  co_return std::move(*session);
}

} // namespace vto
