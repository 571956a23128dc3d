#pragma once

#include "api/APIEnvironment.h"
#include "api/APITransport.h"
#include "api/ClientIdentity.h"

#include <QJsonValue>
#include <QMap>
#include <QNetworkCookie>
#include <QNetworkRequest>

#include <chrono>
#include <memory>
#include <utility>

class QNetworkAccessManager;

namespace vto {

class Reachability;
namespace detail {
class ClientTransfers;
}

// The one HTTP client of the service API. Made once, never changed; one
// QNetworkAccessManager serves every request (connections are reused), with
// no cookie storage and no cache. Lives on the main thread and must outlive
// every call made on it.
//
// Workspace requests go through send() (see APITransport):
//
//   auto campaign = co_await client.send(pauseCampaign(id), slug, token, cancel);
//   if (!campaign) { report(campaign.error()); co_return; }
//
// Sign-in calls go through raw(), which returns any HTTP status as a result.
// Make the call (and its task) before awaiting it: g++ 12 destroys a
// braced temporary inside a co_await expression twice.
//
//   APIClient::RawCall call{.path = "/api/v1/auth/password",
//                           .method = HTTPMethod::post,
//                           .json = body.toJson()};
//   auto calling = client.raw(std::move(call));
//   auto answer = co_await calling;
//   if (answer && answer->status == 200) { ... answer->cookies ... }
//
// The code after either wait runs as soon as the loop delivers the answer, from inside the
// reply's signal, and may do anything there, even let the client go. A request that the
// client stops (a cancellation, a limit) resumes later, from the event loop.
class APIClient final : public APITransport {
public:
  // The service's limits on a transfer: the longest wait for further data
  // and the longest time for a whole transfer (redirects included). A
  // transfer that passes either fails as APIError::timedOut.
  struct Limits {
    std::chrono::milliseconds inactivity{25'000};
    std::chrono::milliseconds wholeTransfer{90'000};
  };

  // Everything a raw call needs; build it with designated initializers.
  struct RawCall {
    // Absolute under the base address, beginning with "/"; may end in "?"
    // and an already percent-encoded query.
    QString path = {};
    HTTPMethod method = HTTPMethod::get;
    // Session token or API key; absent before sign-in (no credential sent).
    std::optional<QString> token = std::nullopt;
    // Bodies: the first present of rawBody, form and json is sent.
    std::optional<QJsonValue> json = std::nullopt;
    std::optional<QList<std::pair<QString, QString>>> form = std::nullopt;
    std::optional<QByteArray> rawBody = std::nullopt;
    // Headers to add or replace (names matched without regard to case).
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    // False: a redirect answer is the result itself.
    bool followRedirects = true;
  };

  // The answer of a raw call, whatever its status.
  struct Raw {
    int status = 0;
    QByteArray data;
    // Every answer header under its lower-case name.
    QMap<QString, QString> headers;
    // The cookies the answer's Set-Cookie headers set, with their default
    // domain and path filled in from the answer's address.
    QList<QNetworkCookie> cookies;
  };

  APIClient(APIEnvironment environment, ClientIdentity identity);
  APIClient(APIEnvironment environment, ClientIdentity identity, Limits limits);
  // `reachability` says, once a transfer has failed, whether the machine has a usable
  // network: a failure without one is APIError::offline. The system's by default.
  APIClient(APIEnvironment environment, ClientIdentity identity, Limits limits,
            std::shared_ptr<const Reachability> reachability);
  ~APIClient() override;
  APIClient(const APIClient &) = delete;
  APIClient &operator=(const APIClient &) = delete;

  const APIEnvironment &environment() const override { return m_environment; }
  const ClientIdentity &identity() const { return m_identity; }
  const Limits &limits() const { return m_limits; }

  // One HTTP exchange with any path of the service. Fails only when the
  // exchange itself fails (or, with nothing sent, when the JSON body cannot
  // be encoded: unreachable; or the token holds a line break: unauthorized).
  QCoro::Task<std::expected<Raw, APIError>> raw(RawCall call, CancelToken cancel = {});

  // The service's credential kinds. A token beginning with either prefix is
  // sent as a bearer token; any other token as the session cookie.
  static QString sessionTokenPrefix();
  static QString apiKeyPrefix();
  // The name of the session cookie: "vto_session".
  static QString sessionCookie();

  // A request for `url` with the fixed headers (Accept, Origin,
  // X-Requested-With, X-Vantoro-Client, User-Agent) and the transfer
  // settings of this client.
  QNetworkRequest prepareRequest(const QUrl &url) const;
  // Sets exactly one of "Authorization: Bearer <token>" and
  // "Cookie: vto_session=<token>".
  static void authorize(QNetworkRequest &request, const QString &token);

  // The address of a workspace request: base address, "/api/v1/w/", the slug
  // as one segment, the request's path, then its query.
  static QUrl workspaceURL(const QUrl &baseURL, const QString &slug, const RequestParts &request);
  // The address of a raw call.
  static QUrl rawURL(const QUrl &baseURL, const QString &path);
  // The mapping of a workspace answer that is not a success (429, 401,
  // problem or server).
  static APIError errorForAnswer(int status, const QByteArray &body,
                                 const std::optional<QString> &retryAfter,
                                 const std::optional<QString> &requestId);
  // A Retry-After header as seconds: a finite, non-negative decimal number
  // and nothing else; an HTTP date or any other text gives nothing.
  static std::optional<double> parseRetryAfter(const QString &text);
  // The cookies of one Set-Cookie header of an answer from `url`, with their default domain
  // and path filled in from it.
  static QList<QNetworkCookie> cookiesOf(const QByteArray &setCookie, const QUrl &url);

protected:
  QCoro::Task<std::expected<SuccessAnswer, APIError>>
  exchange(RequestParts request, QString slug, QString token, CancelToken cancel) override;

private:
  struct Exchange;
  QCoro::Task<std::expected<Exchange, APIError>> perform(QNetworkRequest request, QByteArray method,
                                                         std::optional<QByteArray> body,
                                                         bool followRedirects, CancelToken cancel,
                                                         bool limitAfterUpload = false,
                                                         std::optional<qint64> bodyLimit = {});

  APIEnvironment m_environment;
  ClientIdentity m_identity;
  Limits m_limits;
  std::shared_ptr<const Reachability> m_reachability;
  QNetworkRequest m_fixedRequest;
  // The fixed request with the credential of the last workspace request.
  std::optional<std::pair<QString, QNetworkRequest>> m_authorized;
  std::unique_ptr<QNetworkAccessManager> m_manager;
  std::unique_ptr<detail::ClientTransfers> m_transfers;
};

} // namespace vto
