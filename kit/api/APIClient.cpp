#include "api/APIClient.h"

#include "api/JSONCoding.h"
#include "api/Reachability.h"
#include "api/TaskHandle.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <vector>

#ifndef VTO_SESSION_TOKEN_PREFIX
#error "VTO_SESSION_TOKEN_PREFIX must be defined by the build"
#endif
#ifndef VTO_API_KEY_PREFIX
#error "VTO_API_KEY_PREFIX must be defined by the build"
#endif

namespace vto {

namespace {

constexpr int maxRedirects = 50;

// Answers are never stored: the session token travels only in the headers
// the client sets itself.
class NeverStoreJar : public QNetworkCookieJar {
public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
  bool insertCookie(const QNetworkCookie &) override { return false; }
  bool updateCookie(const QNetworkCookie &) override { return false; }
};

std::optional<QString> headerValue(const QList<QNetworkReply::RawHeaderPair> &headers,
                                   QByteArrayView name) {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(value);
  }
  return std::nullopt;
}

QUrl appendPath(QUrl url, const QString &path) {
  QString joined = url.path(QUrl::FullyEncoded);
  if (joined.endsWith(u'/'))
    joined.chop(1);
  if (!path.startsWith(u'/'))
    joined += u'/';
  joined += path;
  // Tolerant: percent escapes already in the path (from pathSegment) stay;
  // "?", "#", spaces and non-ASCII are encoded, so they never end the path.
  url.setPath(joined, QUrl::TolerantMode);
  return url;
}

QByteArray encodeItems(const QList<std::pair<QString, std::optional<QString>>> &items) {
  QByteArray text;
  for (const auto &[name, value] : items) {
    if (!text.isEmpty())
      text += '&';
    text += encodeQueryComponent(name);
    if (value) {
      text += '=';
      text += encodeQueryComponent(*value);
    }
  }
  return text;
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int effectivePort(const QUrl &url) {
  return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && effectivePort(a) == effectivePort(b);
}

const QByteArray jsonType = QByteArrayLiteral("application/json");

// A header value goes on the wire as it is: a line break in it would start a
// header of its own, so a token holding one is never sent.
bool fitsInAHeader(QStringView text) {
  return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(u'\0'));
}

// What every request carries whatever its address: the transfer settings and the fixed
// headers, in the order they go out. Made once, so that a request only copies it.
QNetworkRequest fixedRequest(const APIEnvironment &environment, const ClientIdentity &identity) {
  QNetworkRequest request;
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // The inactivity limit counts every piece of an upload as progress.
  request.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
  request.setRawHeader("Accept", "application/json, application/problem+json");
  request.setRawHeader("Origin", environment.origin().toUtf8());
  request.setRawHeader("X-Requested-With", "vantoro");
  request.setRawHeader(ClientIdentity::headerName().toLatin1(), identity.headerValue().toUtf8());
  request.setRawHeader("User-Agent", identity.userAgent().toUtf8());
  return request;
}

// Coroutines of the client's on this thread that resumed inside a reply's finished() signal
// and have not yet given control back to it. While any has, no reply the client is done with is
// deleted: it may be the one whose signal is still being emitted below.
thread_local int resumedInsideFinished = 0;
// The client's own aborts under way. abort() emits finished() at once, inside its caller (a
// cancellation, a limit), where nothing may resume.
thread_local int abortsUnderway = 0;

void abortReply(QNetworkReply *reply) {
  ++abortsUnderway;
  reply->abort();
  --abortsUnderway;
}

} // namespace

// The client's transfers: the one timer of the limits of all those under way, the replies done
// with, deleted where none of them can still be inside one of its own signals, and the context
// of every resume that waits for the event loop.
class detail::ClientTransfers : public QObject {
public:
  using Clock = std::chrono::steady_clock;

  // One transfer's limits, kept by the coroutine that makes it for as long as it is watched.
  struct Limit {
    std::optional<Clock::time_point> deadline;
    Clock::time_point lastProgress = Clock::now();
    // The reply being awaited, which its owner keeps alive while it is set.
    QNetworkReply *current = nullptr;
    bool deadlinePassed = false;
  };

  // Watches a transfer's limits from its start to its end.
  class Watching {
  public:
    Watching(ClientTransfers &transfers, Limit &limit) : m_transfers(transfers), m_limit(limit) {
      m_transfers.m_watched.push_back(&m_limit);
      m_transfers.cover(m_limit);
    }
    ~Watching() { std::erase(m_transfers.m_watched, &m_limit); }
    Watching(const Watching &) = delete;
    Watching &operator=(const Watching &) = delete;

  private:
    ClientTransfers &m_transfers;
    Limit &m_limit;
  };

  explicit ClientTransfers(const APIClient::Limits &limits) : m_limits(limits) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
  }
  ~ClientTransfers() override {
    if (resumedInsideFinished == 0) {
      qDeleteAll(m_done);
      return;
    }
    // The client ends in code that runs inside a reply's finished(): the replies outlive the
    // manager, which would delete them with itself, and go once the signal has returned.
    for (QNetworkReply *reply : std::as_const(m_done)) {
      reply->setParent(nullptr);
      reply->deleteLater();
    }
  }

  // Deletes the reply at once, or, while a coroutine runs inside a reply's finished(), at the
  // client's next request or with the client: a hook on the event loop would cost every pass
  // of it a call, and deleteLater() would wake the loop once more for each reply.
  void release(QNetworkReply *reply) {
    if (resumedInsideFinished == 0)
      delete reply;
    else
      m_done.append(reply);
  }
  void deleteDone() {
    if (resumedInsideFinished == 0 && !m_done.isEmpty())
      qDeleteAll(std::exchange(m_done, {}));
  }

  const APIClient::Limits &limits() const { return m_limits; }

  // Makes the timer come no later than the moment `limit` may be passed. A timer set for
  // earlier stays as it is, and the timer stays set when the last transfer ends: it then comes
  // once with nothing to do, where setting it anew for every transfer would cost each one the
  // timer's registration with the event loop and its removal.
  void cover(const Limit &limit) {
    const Clock::time_point due = dueOf(limit);
    if (m_due && *m_due <= due)
      return;
    m_due = due;
    m_timer.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()),
                           std::chrono::milliseconds(0)));
  }

private:
  Clock::time_point dueOf(const Limit &limit) const {
    const Clock::time_point due = limit.lastProgress + m_limits.inactivity;
    return limit.deadline ? std::min(due, *limit.deadline) : due;
  }

  // Data only notes the time it arrived: once due, the timer measures each transfer's silence,
  // stops those past a limit and comes back for the earliest of the others.
  void check() {
    m_due.reset();
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> next;
    // Over a copy: an abort emits the reply's signals, and nothing they lead to may change the
    // list under this loop.
    const std::vector<Limit *> watched = m_watched;
    for (Limit *limit : watched) {
      if (limit->deadline && now >= *limit->deadline) {
        limit->deadlinePassed = true;
      } else if (now - limit->lastProgress < m_limits.inactivity) {
        next = next ? std::min(*next, dueOf(*limit)) : dueOf(*limit);
        continue;
      }
      if (limit->current)
        abortReply(limit->current);
    }
    if (next) {
      m_due = next;
      m_timer.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(*next - now),
                             std::chrono::milliseconds(0)));
    }
  }

  const APIClient::Limits &m_limits;
  QTimer m_timer;
  // When the timer comes, while it is set.
  std::optional<Clock::time_point> m_due;
  std::vector<Limit *> m_watched;
  QList<QNetworkReply *> m_done;
};

namespace {

// Hands a reply the client is done with to its ClientTransfers.
struct ReleaseReply {
  detail::ClientTransfers *transfers;
  void operator()(QNetworkReply *reply) const { transfers->release(reply); }
};

// Awaits one of the client's replies. One that finishes on its own resumes the coroutine inside
// its finished() signal, which the loop delivers as one of its posted events: the code after the
// wait runs in their order, and the loop is not woken again for it. A reply that the client
// aborts resumes from the event loop instead, so that a cancellation never resumes anything
// inside itself.
class ClientReplyAwaiter {
public:
  ClientReplyAwaiter(QNetworkReply *reply, detail::ClientTransfers &transfers, CancelToken cancel)
      : m_reply(reply), m_transfers(transfers), m_cancel(std::move(cancel)) {}
  ClientReplyAwaiter(ClientReplyAwaiter &&) = default;

  bool await_ready() const noexcept { return m_reply->isFinished() && !m_cancel.isCancelled(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    if (m_reply->isFinished()) {
      m_resumeScheduled = true;
      detail::resumeLater(&m_transfers, awaiting);
      return;
    }
    QObject *context = &m_transfers;
    m_finished =
        QObject::connect(m_reply, &QNetworkReply::finished, context, [this, context, awaiting] {
          if (m_resumeScheduled)
            return;
          m_resumeScheduled = true;
          if (abortsUnderway > 0) {
            detail::resumeLater(context, awaiting);
            return;
          }
          // The awaiter, and the client with it, may be gone once the coroutine gives control
          // back: only the thread's count is touched after.
          ++resumedInsideFinished;
          awaiting.resume();
          --resumedInsideFinished;
        });
    m_registration = m_cancel.onCancel([reply = m_reply] { abortReply(reply); });
  }
  // True when the reply finished on its own, false when the work was cancelled (the reply is
  // then aborted).
  [[nodiscard]] bool await_resume() {
    m_registration.reset();
    QObject::disconnect(m_finished);
    if (m_cancel.isCancelled()) {
      abortReply(m_reply);
      return false;
    }
    return true;
  }

private:
  QNetworkReply *m_reply;
  detail::ClientTransfers &m_transfers;
  CancelToken m_cancel;
  QMetaObject::Connection m_finished;
  CancelToken::Registration m_registration;
  bool m_resumeScheduled = false;
};

} // namespace

struct APIClient::Exchange {
  int status = 0;
  QByteArray body;
  QList<QNetworkReply::RawHeaderPair> headers;
  QUrl url;
};

APIClient::APIClient(APIEnvironment environment, ClientIdentity identity)
    : APIClient(std::move(environment), std::move(identity), Limits{}) {}

APIClient::APIClient(APIEnvironment environment, ClientIdentity identity, Limits limits)
    : APIClient(std::move(environment), std::move(identity), limits, Reachability::system()) {}

APIClient::APIClient(APIEnvironment environment, ClientIdentity identity, Limits limits,
                     std::shared_ptr<const Reachability> reachability)
    : m_environment(std::move(environment)), m_identity(std::move(identity)), m_limits(limits),
      m_reachability(std::move(reachability)),
      m_fixedRequest(fixedRequest(m_environment, m_identity)),
      m_manager(std::make_unique<QNetworkAccessManager>()),
      m_transfers(std::make_unique<detail::ClientTransfers>(m_limits)) {
  m_manager->setCookieJar(new NeverStoreJar(m_manager.get()));
  // Redirects are followed by the client itself, so that credentials never
  // travel to another origin.
  m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

APIClient::~APIClient() = default;

QString APIClient::sessionTokenPrefix() {
  return QStringLiteral(VTO_SESSION_TOKEN_PREFIX);
}
QString APIClient::apiKeyPrefix() {
  return QStringLiteral(VTO_API_KEY_PREFIX);
}
QString APIClient::sessionCookie() {
  return QStringLiteral("vto_session");
}

QNetworkRequest APIClient::prepareRequest(const QUrl &url) const {
  QNetworkRequest request = m_fixedRequest;
  request.setUrl(url);
  return request;
}

void APIClient::authorize(QNetworkRequest &request, const QString &token) {
  if (token.startsWith(sessionTokenPrefix()) || token.startsWith(apiKeyPrefix())) {
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Cookie", QByteArray());
  } else {
    request.setRawHeader("Cookie", (sessionCookie() + u'=' + token).toUtf8());
    request.setRawHeader("Authorization", QByteArray());
  }
}

QUrl APIClient::workspaceURL(const QUrl &baseURL, const QString &slug,
                             const RequestParts &request) {
  // One join and one parse: the slug's segment is percent-encoded already, so joining the
  // texts first gives the address that joining them one by one would.
  QString path = QStringLiteral("/api/v1/w/") + pathSegment(slug);
  if (path.endsWith(u'/'))
    path.chop(1);
  if (!request.path.startsWith(u'/'))
    path += u'/';
  path += request.path;
  QUrl url = appendPath(baseURL, path);
  if (!request.query.isEmpty()) {
    QList<std::pair<QString, std::optional<QString>>> items;
    for (const QueryItem &item : request.query)
      items.append({item.name, item.value});
    url.setQuery(QString::fromLatin1(encodeItems(items)), QUrl::StrictMode);
  }
  return url;
}

QUrl APIClient::rawURL(const QUrl &baseURL, const QString &path) {
  const qsizetype mark = path.indexOf(u'?');
  if (mark < 0)
    return appendPath(baseURL, path);
  QUrl url = appendPath(baseURL, path.left(mark));
  const QString query = path.mid(mark + 1);
  // Already encoded by the caller; stray characters are encoded, never
  // fatal.
  if (!query.isEmpty())
    url.setQuery(query, QUrl::TolerantMode);
  return url;
}

std::optional<double> APIClient::parseRetryAfter(const QString &text) {
  static const QRegularExpression number(QRegularExpression::anchoredPattern(
      QStringLiteral("\\+?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?")));
  if (!number.match(text).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  if (!ok || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return seconds;
}

QList<QNetworkCookie> APIClient::cookiesOf(const QByteArray &setCookie, const QUrl &url) {
  QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(setCookie);
  for (QNetworkCookie &cookie : cookies)
    cookie.normalize(url);
  return cookies;
}

APIError APIClient::errorForAnswer(int status, const QByteArray &body,
                                   const std::optional<QString> &retryAfter,
                                   const std::optional<QString> &requestId) {
  if (status == 429)
    return APIError::rateLimited(retryAfter ? parseRetryAfter(*retryAfter) : std::nullopt);
  if (status == 401)
    return APIError::unauthorized();
  auto problem = JSONCoding::decode<Problem>(body);
  if (problem && problem->saysSomething())
    return APIError::problem(std::move(*problem), requestId, status);
  return APIError::server(status);
}

QCoro::Task<std::expected<SuccessAnswer, APIError>>
APIClient::exchange(RequestParts request, QString slug, QString token, CancelToken cancel) {
  // A body that could not be encoded is never replaced by "{}", and a
  // refused path argument never reaches another endpoint. Nor does a slug
  // that is no segment: "/api/v1/w/.." is outside every workspace.
  if (request.unsendable || !isOneSegment(slug))
    co_return std::unexpected(APIError::unreachable());
  // No service accepts such a token; it is refused as the service would.
  if (!fitsInAHeader(token))
    co_return std::unexpected(APIError::unauthorized());

  // The credential stays the same from one request to the next, and Qt parses a Cookie header
  // as it is set: the authorized request is made once for each token and copied.
  if (!m_authorized || m_authorized->first != token) {
    QNetworkRequest authorized = m_fixedRequest;
    authorize(authorized, token);
    m_authorized.emplace(token, std::move(authorized));
  }
  QNetworkRequest http = m_authorized->second;
  http.setUrl(workspaceURL(m_environment.baseURL(), slug, request));
  if (request.idempotencyKey)
    http.setRawHeader("Idempotency-Key", request.idempotencyKey->toUtf8());
  if (request.ifMatch)
    http.setRawHeader("If-Match", '"' + QByteArray::number(*request.ifMatch) + '"');

  std::optional<QByteArray> body = request.body;
  if (!body && (request.method == HTTPMethod::post || request.method == HTTPMethod::put ||
                request.method == HTTPMethod::patch))
    body = QByteArrayLiteral("{}");
  if (body)
    http.setRawHeader("Content-Type", jsonType);

  auto answer = co_await perform(std::move(http), methodWord(request.method), std::move(body), true,
                                 cancel, request.limitAfterUpload, request.bodyLimit);
  if (!answer)
    co_return std::unexpected(std::move(answer.error()));

  if (answer->status < 200 || answer->status > 299)
    co_return std::unexpected(errorForAnswer(answer->status, answer->body,
                                             headerValue(answer->headers, "retry-after"),
                                             headerValue(answer->headers, "x-request-id")));
  co_return SuccessAnswer{answer->status, std::move(answer->body),
                          headerValue(answer->headers, "content-type")};
}

QCoro::Task<std::expected<APIClient::Raw, APIError>> APIClient::raw(RawCall call,
                                                                    CancelToken cancel) {
  if (call.token && !fitsInAHeader(*call.token))
    co_return std::unexpected(APIError::unauthorized());
  QNetworkRequest http = prepareRequest(rawURL(m_environment.baseURL(), call.path));
  if (call.token)
    authorize(http, *call.token);
  for (const auto &[name, value] : call.headers)
    http.setRawHeader(name, value);

  std::optional<QByteArray> body;
  if (call.rawBody) {
    body = std::move(call.rawBody);
    if (!http.hasRawHeader("Content-Type"))
      http.setRawHeader("Content-Type", jsonType);
  } else if (call.form) {
    QList<std::pair<QString, std::optional<QString>>> items;
    for (const auto &[name, value] : *call.form)
      items.append({name, value});
    body = encodeItems(items);
    http.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
  } else if (call.json) {
    auto encoded = JSONCoding::encode(*call.json);
    if (!encoded)
      co_return std::unexpected(APIError::wrap(encoded.error()));
    body = std::move(*encoded);
    http.setRawHeader("Content-Type", jsonType);
  }

  auto answer = co_await perform(std::move(http), methodWord(call.method), std::move(body),
                                 call.followRedirects, cancel);
  if (!answer)
    co_return std::unexpected(std::move(answer.error()));

  Raw result;
  result.status = answer->status;
  result.data = std::move(answer->body);
  for (const auto &[name, value] : answer->headers) {
    const QString key = QString::fromLatin1(name).toLower();
    result.headers.insert(key, QString::fromUtf8(value));
    if (key == QLatin1String("set-cookie") && answer->url.isValid())
      result.cookies.append(cookiesOf(value, answer->url));
  }
  co_return result;
}

QCoro::Task<std::expected<APIClient::Exchange, APIError>>
APIClient::perform(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                   bool followRedirects, CancelToken cancel, bool limitAfterUpload,
                   std::optional<qint64> bodyLimit) {
  // The whole transfer, redirects included, has one deadline, and each reply may go silent for
  // no longer than the inactivity limit. Both run on the one timer of the client's own (see
  // ClientTransfers): Qt's transfer timeout restarts its timer through a queued call at every
  // arrival of data, a wake-up of the event loop each time.
  using Clock = detail::ClientTransfers::Clock;
  detail::ClientTransfers::Limit limit;
  if (!limitAfterUpload || !body || body->isEmpty())
    limit.deadline = Clock::now() + m_limits.wholeTransfer;
  const detail::ClientTransfers::Watching watching(*m_transfers, limit);

  for (int redirects = 0;; ++redirects) {
    if (cancel.isCancelled())
      co_return std::unexpected(APIError::cancelled());

    m_transfers->deleteDone();
    QNetworkReply *reply = body ? m_manager->sendCustomRequest(request, method, *body)
                                : m_manager->sendCustomRequest(request, method);
    // Deleted once no signal of its own can still be under way (see ClientTransfers::release).
    std::unique_ptr<QNetworkReply, ReleaseReply> owner(reply, ReleaseReply{m_transfers.get()});
    if (!limit.deadline && (!body || body->isEmpty()))
      limit.deadline = Clock::now() + m_limits.wholeTransfer;
    limit.lastProgress = Clock::now();
    m_transfers->cover(limit);
    // What counts as progress: every piece of the answer's body that arrives, and every piece
    // of the upload that goes out (the request asks for each one's signal).
    const QMetaObject::Connection arrivals = QObject::connect(
        reply, &QNetworkReply::readyRead, reply, [&limit] { limit.lastProgress = Clock::now(); });
    QMetaObject::Connection uploads;
    if (body)
      uploads =
          QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                           [&limit, transfers = m_transfers.get()](qint64 sent, qint64 total) {
                             limit.lastProgress = Clock::now();
                             if (total > 0 && sent >= total && !limit.deadline) {
                               limit.deadline = Clock::now() + transfers->limits().wholeTransfer;
                               transfers->cover(limit);
                             }
                           });
    limit.current = reply;
    // Past the limit the transfer stops at once, whatever the rest of the body would be.
    bool tooLarge = false;
    QMetaObject::Connection sizeWatch;
    if (bodyLimit)
      sizeWatch = QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                   [&tooLarge, most = *bodyLimit, reply](qint64 got, qint64 total) {
                                     if (!tooLarge && (got > most || total > most)) {
                                       tooLarge = true;
                                       abortReply(reply);
                                     }
                                   });
    const bool finished = co_await ClientReplyAwaiter(reply, *m_transfers, cancel);
    // The reply may outlive this frame (see ClientTransfers::release).
    QObject::disconnect(arrivals);
    QObject::disconnect(uploads);
    QObject::disconnect(sizeWatch);
    limit.current = nullptr;
    if (!finished)
      co_return std::unexpected(APIError::cancelled());
    if (limit.deadlinePassed)
      co_return std::unexpected(APIError::timedOut());
    if (tooLarge)
      co_return std::unexpected(APIError::invalidResponse());

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are failures of the transfer itself (connection,
    // name lookup, TLS, timeout); above, Qt only names the HTTP status.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
      // Nobody else aborts a reply: a cancellation here is the inactivity
      // limit giving up on a silent peer.
      const APIError failure = error == QNetworkReply::OperationCanceledError
                                   ? APIError::timedOut()
                                   : APIError::wrap(error);
      // Without a usable network a host name fails to resolve, and an
      // address fails to connect, like a service that is down: the machine
      // itself is the cause.
      const bool networkCause = failure.kind() == APIError::Kind::unreachable ||
                                failure.kind() == APIError::Kind::timedOut;
      if (networkCause && !m_reachability->networkUsable())
        co_return std::unexpected(APIError::offline());
      co_return std::unexpected(failure);
    }
    if (!status.isValid())
      co_return std::unexpected(APIError::invalidResponse());

    Exchange answer{status.toInt(), reply->readAll(), reply->rawHeaderPairs(), reply->url()};
    const auto location = headerValue(answer.headers, "location");
    if (!followRedirects || !isRedirect(answer.status) || !location)
      co_return answer;

    if (redirects >= maxRedirects)
      co_return std::unexpected(APIError::unreachable());
    const QUrl target = reply->url().resolved(QUrl(*location, QUrl::TolerantMode));
    const QString scheme = target.scheme();
    const bool downgrade =
        reply->url().scheme() == QLatin1String("https") && scheme != QLatin1String("https");
    if (!target.isValid() || target.host().isEmpty() || downgrade ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
      co_return std::unexpected(APIError::unreachable());

    // As browsers do: 303, and 301/302 after a POST, continue as a GET
    // without the body.
    if (answer.status == 303 ||
        ((answer.status == 301 || answer.status == 302) && method == "POST")) {
      if (method != "HEAD")
        method = QByteArrayLiteral("GET");
      body.reset();
      request.setRawHeader("Content-Type", QByteArray());
    }
    if (!sameOrigin(request.url(), target)) {
      // A body can hold a password or a sign-in proof key, so it never
      // leaves the service's origin: the redirect itself is the answer.
      if (body)
        co_return answer;
      // Credentials belong to the service's origin only.
      request.setRawHeader("Authorization", QByteArray());
      request.setRawHeader("Cookie", QByteArray());
    }
    request.setUrl(target);
  }
}

} // namespace vto
