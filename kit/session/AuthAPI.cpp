/*
 * Turns the sign-in endpoints into raw calls and sorts each answer into a record or an APIError.
 * Plain lookups go through authCall, which sends, checks the status and decodes. Password and
 * email-code sign-ins go through cookieSignIn, which takes the token from a cookie and needs a
 * second call, me(), to fill the session; exchangeCode finds token and user in one body. A failed
 * call passes its error on unchanged, a status outside 200-299 goes through rawError, and a
 * success body that doesn't decode becomes invalidResponse. Only logout and nativeGoogleClient
 * report no error.
 */
#include "session/AuthAPI.h"

#include "api/JSONCoding.h"
#include "api/PlatformDate.h"
#include "session/Device.h"

#include <QRandomGenerator>

#include <array>

namespace vto {

namespace {

// When the service names no expiry: 30 days.
constexpr qint64 defaultLifetimeSeconds = 2'592'000;

bool isSuccess(int status) {
  return status >= 200 && status <= 299;
}

// A raw call of the table: no extra headers, redirects followed unless said otherwise.
APIClient::RawCall rawCall(const char *path, HTTPMethod method,
                           std::optional<QJsonValue> json = std::nullopt,
                           std::optional<QString> token = std::nullopt) {
  // What isn't set here keeps the defaults of RawCall; nativeGoogleClient changes followRedirects
  // on the call it gets back.
  APIClient::RawCall call;
  call.path = QString::fromLatin1(path);
  call.method = method;
  call.json = std::move(json);
  call.token = std::move(token);
  return call;
}

// A status outside 200-299 is a failure; a success body must decode as T.
template <JSONDecodable T>
QCoro::Task<std::expected<T, APIError>> authCall(APIClient *client, APIClient::RawCall call,
                                                 CancelToken cancel) {
  // The call and the cancel token are parameters by value, so they live in the coroutine's frame
  // while it is suspended; references to a caller's temporaries could dangle by then.
  auto answer = co_await client->raw(std::move(call), std::move(cancel));
  if (!answer) {
    co_return std::unexpected(answer.error());
  }
  if (!isSuccess(answer->status)) {
    co_return std::unexpected(AuthAPI::rawError(*answer));
  }
  auto record = JSONCoding::decode<T>(answer->data);
  if (!record) {
    co_return std::unexpected(APIError::invalidResponse());
  }
  co_return std::move(*record);
}

// A throwaway code challenge: 32 random bytes in unpadded base64url. No verifier exists for
// it; the probe only asks whether the service would start a sign-in.
QString throwawayChallenge() {
  // Eight words of 4 bytes make the 32 bytes. Base64 turns them into 44 characters, the last a
  // "=", so the challenge has 43.
  std::array<quint32, 8> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

AuthAPI::AuthAPI(APIClient &client) : m_client(&client) {}

QCoro::Task<AuthAPI::Result<AuthMethods>> AuthAPI::authMethods(CancelToken cancel) const {
  co_return co_await authCall<AuthMethods>(
      m_client, rawCall("/api/v1/auth/methods", HTTPMethod::get), std::move(cancel));
}

QCoro::Task<AuthAPI::Result<EmailCheck>> AuthAPI::checkEmail(QString email,
                                                             CancelToken cancel) const {
  const QJsonObject body = JSONWriter().set("email", email).object();
  co_return co_await authCall<EmailCheck>(
      m_client, rawCall("/api/v1/auth/email/check", HTTPMethod::post, body), std::move(cancel));
}

QCoro::Task<AuthAPI::Result<EmailStarted>> AuthAPI::startEmailCode(QString email,
                                                                   CancelToken cancel) const {
  const QJsonObject body =
      JSONWriter().set("purpose", QStringLiteral("sign_in")).set("email", email).object();
  co_return co_await authCall<EmailStarted>(
      m_client, rawCall("/api/v1/auth/email/start", HTTPMethod::post, body), std::move(cancel));
}

QCoro::Task<AuthAPI::Result<MeResponse>> AuthAPI::me(QString token, CancelToken cancel) const {
  // The nullopt fills the place of the JSON body, so that the token lands in the parameter after
  // it.
  co_return co_await authCall<MeResponse>(
      m_client, rawCall("/api/v1/auth/me", HTTPMethod::get, std::nullopt, std::move(token)),
      std::move(cancel));
}

QCoro::Task<AuthAPI::Result<UnreadCounts>> AuthAPI::unreadCounts(QString token,
                                                                 CancelToken cancel) const {
  co_return co_await authCall<UnreadCounts>(
      m_client, rawCall("/api/v1/auth/me/unread", HTTPMethod::get, std::nullopt, std::move(token)),
      std::move(cancel));
}

namespace {

// Signs in by the session cookie of the answer: the first "vto_session" cookie with a
// value (the name matched exactly), then the current user through it.
QCoro::Task<std::expected<StoredSession, APIError>>
cookieSignIn(APIClient *client, const char *path, QJsonObject body, CancelToken cancel) {
  // `cancel` is copied here, not moved, because the me() call below needs it as well.
  auto answer = co_await client->raw(rawCall(path, HTTPMethod::post, std::move(body)), cancel);
  if (!answer) {
    co_return std::unexpected(answer.error());
  }
  if (!isSuccess(answer->status)) {
    co_return std::unexpected(AuthAPI::rawError(*answer));
  }
  const QByteArray cookieName = APIClient::sessionCookie().toLatin1();
  // A cookie of the right name but without a value is passed over, so an empty "vto_session"
  // followed by one holding "abc" gives "abc". Without a usable cookie the sign-in fails even
  // though the status was a success.
  const auto cookie = std::find_if(
      answer->cookies.cbegin(), answer->cookies.cend(), [&](const QNetworkCookie &candidate) {
        return candidate.name() == cookieName && !candidate.value().isEmpty();
      });
  if (cookie == answer->cookies.cend()) {
    co_return std::unexpected(APIError::invalidResponse());
  }
  const QString token = QString::fromUtf8(cookie->value());
  // Taken before the second call, so that the issue time and the 30-day fallback count from the
  // sign-in answer and not from the end of me().
  const QDateTime issuedAt = QDateTime::currentDateTimeUtc();
  const QDateTime cookieExpiry = cookie->expirationDate();

  // The temporary AuthAPI lives until the whole co_await expression is done, so me() can use its
  // members throughout. A failure here fails the sign-in as a whole: no session without a user is
  // handed out.
  auto me = co_await AuthAPI(*client).me(token, std::move(cancel));
  if (!me) {
    co_return std::unexpected(me.error());
  }
  // me() can succeed and still name no user; the token then stands for nobody and counts as
  // unauthorized.
  if (!me->user) {
    co_return std::unexpected(APIError::unauthorized());
  }
  // A cookie without an expiry date gives an invalid QDateTime, and the session then ends
  // 2,592,000 seconds after issuedAt.
  co_return StoredSession{
      token,
      issuedAt,
      cookieExpiry.isValid() ? cookieExpiry.toUTC() : issuedAt.addSecs(defaultLifetimeSeconds),
      std::move(*me->user),
      std::move(me->workspaces),
      std::move(me->lastWorkspace),
  };
}

} // namespace

QCoro::Task<AuthAPI::Result<StoredSession>> AuthAPI::passwordSignIn(QString email, QString password,
                                                                    CancelToken cancel) const {
  const QJsonObject body = JSONWriter().set("email", email).set("password", password).object();
  co_return co_await cookieSignIn(m_client, "/api/v1/auth/password/sign-in", body,
                                  std::move(cancel));
}

QCoro::Task<AuthAPI::Result<StoredSession>> AuthAPI::verifyEmailCode(QString email, QString code,
                                                                     CancelToken cancel) const {
  // The email goes along again because nothing is kept here from startEmailCode.
  const QJsonObject body = JSONWriter().set("email", email).set("code", code).object();
  co_return co_await cookieSignIn(m_client, "/api/v1/auth/email/verify", body, std::move(cancel));
}

QCoro::Task<AuthAPI::Result<StoredSession>> AuthAPI::exchangeCode(QString code, QString verifier,
                                                                  CancelToken cancel) const {
  const QJsonObject body = JSONWriter()
                               .set("code", code)
                               .set("code_verifier", verifier)
                               .set("device", Device::current())
                               .object();
  // No cookie is looked at on this route: the token comes in the body, together with the user and
  // the workspaces, so no me() call follows.
  auto answer = co_await m_client->raw(rawCall("/api/v1/auth/token", HTTPMethod::post, body),
                                       std::move(cancel));
  if (!answer) {
    co_return std::unexpected(answer.error());
  }
  if (!isSuccess(answer->status)) {
    co_return std::unexpected(rawError(*answer));
  }
  auto session = JSONCoding::decode<NativeSession>(answer->data);
  if (!session) {
    co_return std::unexpected(APIError::invalidResponse());
  }
  // An expiry that can't be parsed doesn't fail the sign-in; it is replaced by 30 days from now.
  const QDateTime expiresAt =
      PlatformDate::parse(session->expiresAt)
          .value_or(QDateTime::currentDateTimeUtc().addSecs(defaultLifetimeSeconds));
  const QDateTime issuedAt = QDateTime::currentDateTimeUtc();
  co_return StoredSession{
      std::move(session->token),
      issuedAt,
      expiresAt,
      std::move(session->user),
      std::move(session->workspaces),
      std::move(session->lastWorkspace),
  };
}

QCoro::Task<AuthAPI::Result<void>> AuthAPI::rememberWorkspace(QString slug, QString token,
                                                              CancelToken cancel) const {
  const QJsonObject body = JSONWriter().set("slug", slug).object();
  // Sent without authCall, which would insist on decoding a record: here the status alone decides,
  // and a success body is ignored.
  auto answer = co_await m_client->raw(
      rawCall("/api/v1/auth/me/workspace", HTTPMethod::put, body, std::move(token)),
      std::move(cancel));
  if (!answer) {
    co_return std::unexpected(answer.error());
  }
  if (!isSuccess(answer->status)) {
    co_return std::unexpected(rawError(*answer));
  }
  co_return Result<void>();
}

// The call is awaited to its end, so a caller that awaits this waits for the round trip too.
QCoro::Task<void> AuthAPI::logout(QString token, CancelToken cancel) const {
  // Neither the answer nor a failure matters: the session ends locally whatever happens.
  co_await m_client->raw(
      rawCall("/api/v1/auth/logout", HTTPMethod::post, QJsonObject(), std::move(token)),
      std::move(cancel));
}

QCoro::Task<std::optional<NativeGoogleClient>>
AuthAPI::nativeGoogleClient(CancelToken cancel) const {
  // Copied into the coroutine's frame so that the loop doesn't reach through `this` after a
  // suspension. The client has to outlive the call, but this AuthAPI then need not.
  APIClient *client = m_client;
  const QString challenge = throwawayChallenge();
  for (NativeGoogleClient candidate : allNativeGoogleClients) {
    // The path is put in afterwards because rawCall takes a fixed Latin-1 string and this one is
    // built per candidate. The challenge holds only letters, digits, "-" and "_", so it needs no
    // escaping in the query.
    APIClient::RawCall call = rawCall("", HTTPMethod::get);
    call.path = QStringLiteral("/api/v1/auth/google/start?client=") + rawValue(candidate) +
                QStringLiteral("&code_challenge=") + challenge;
    // The redirect itself is the answer looked for. If it were followed, the status would be that
    // of the page it leads to, and the 300-399 test below would miss it.
    call.followRedirects = false;
    auto answer = co_await client->raw(std::move(call), cancel);
    // A failed call ends the search at once; only an answer with another status moves on to the
    // next candidate.
    if (!answer) {
      co_return std::nullopt;
    }
    if (answer->status >= 300 && answer->status <= 399) {
      co_return candidate;
    }
  }
  co_return std::nullopt;
}

APIError AuthAPI::rawError(const APIClient::Raw &answer) {
  // Decoded before the status is looked at, since each branch below may need it; a body that is no
  // problem record leaves this empty and the status decides.
  const auto problem = JSONCoding::decode<Problem>(answer.data);
  const auto requestIdHeader = answer.headers.constFind(QStringLiteral("x-request-id"));
  const std::optional<QString> requestId = requestIdHeader == answer.headers.cend()
                                               ? std::nullopt
                                               : std::optional<QString>(*requestIdHeader);
  // A 429 becomes a problem only when the body has a code. With a mere text it stays rateLimited,
  // so that the waiting time in "retry-after" isn't lost; without that header the time is left
  // empty.
  if (answer.status == 429) {
    if (problem && problem->code) {
      return APIError::problem(*problem, requestId, answer.status);
    }
    const auto retryAfter = answer.headers.constFind(QStringLiteral("retry-after"));
    return APIError::rateLimited(retryAfter == answer.headers.cend()
                                     ? std::nullopt
                                     : APIClient::parseRetryAfter(*retryAfter));
  }
  // Other statuses ask less of the body: any problem that says something wins over the status. A
  // 401 without one becomes unauthorized, and a 503 without one becomes server(503).
  if (problem && problem->saysSomething()) {
    return APIError::problem(*problem, requestId, answer.status);
  }
  if (answer.status == 401) {
    return APIError::unauthorized();
  }
  return APIError::server(answer.status);
}

} // namespace vto
