#pragma once

#include "api/APIClient.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vto::test {

// A request's idempotency key is a fresh lower-case version-4 UUID: building the request
// again draws another.
inline ::testing::AssertionResult hasFreshKey(const RequestParts &request,
                                              const std::function<RequestParts()> &buildAgain) {
  if (!request.idempotencyKey)
    return ::testing::AssertionFailure() << "no idempotency key";
  static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
      QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  if (!uuid.match(*request.idempotencyKey).hasMatch())
    return ::testing::AssertionFailure() << "not a UUID: " << qPrintable(*request.idempotencyKey);
  if (buildAgain().idempotencyKey == request.idempotencyKey)
    return ::testing::AssertionFailure() << "the same key twice";
  return ::testing::AssertionSuccess();
}

// Requests through the real client to a real server on 127.0.0.1, for the workspace "north":
// what reaches the service (address, headers, body) and the decoded answer.
class EndToEnd : public ::testing::Test {
protected:
  using Route = TestServer::Route;

  TestServer server;
  APIClient client{
      APIEnvironment(server.url()),
      ClientIdentity{QStringLiteral("1.0.0"), QStringLiteral("1"), QStringLiteral("14.5")},
      APIClient::Limits{std::chrono::seconds(5), std::chrono::seconds(20)}};

  template <typename T> std::expected<T, APIError> send(APIRequest<T> request) {
    return QCoro::waitFor(
        client.send(std::move(request), QStringLiteral("north"), QStringLiteral("plain-token")));
  }

  // Sends a request whatever its answer type, for checking only what arrives.
  std::expected<Empty, APIError> sendParts(const RequestParts &request) {
    APIRequest<Empty> anyAnswer(HTTPMethod::get, {});
    static_cast<RequestParts &>(anyAnswer) = request;
    return send(std::move(anyAnswer));
  }

  // The route of `path` below the workspace, answering `json`.
  Route &answer(const char *method, const QByteArray &path, const QByteArray &json,
                int status = 200) {
    return server.on(method, "/api/v1/w/north" + path)
        .reply(status, json)
        .header("Content-Type", "application/json");
  }
};

} // namespace vto::test
