#pragma once

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/JSONCoding.h"
#include "api/TaskHandle.h"

#include <QCoroTask>

#include <expected>

namespace vto {

class APIEnvironment;

// A success answer of a workspace request, before it is decoded.
struct SuccessAnswer {
  int status = 0;
  QByteArray body;
  std::optional<QString> contentType;
};

// How workspace sessions send requests. APIClient is the implementation.
class APITransport {
public:
  virtual ~APITransport() = default;

  virtual const APIEnvironment &environment() const = 0;

  // Sends `request` to the workspace `slug` with `token` (a session token or
  // an API key) and decodes a success into Answer. A slug that cannot be one
  // path segment ("", "." or "..") fails without anything being sent. Cancelling `cancel`
  // aborts the transfer and ends as APIError::cancelled. The transport must
  // outlive the call.
  template <typename Answer>
  QCoro::Task<std::expected<Answer, APIError>> send(APIRequest<Answer> request, QString slug,
                                                    QString token, CancelToken cancel = {}) {
    auto answer =
        co_await exchange(std::move(request), std::move(slug), std::move(token), std::move(cancel));
    if (!answer)
      co_return std::unexpected(std::move(answer.error()));
    co_return decodeSuccess<Answer>(*answer);
  }

  // A success answer as Answer: Empty reads nothing, RawData takes the bytes
  // and content type, std::optional<R> takes null as absent, anything else
  // decodes strictly. A body that does not decode is invalidResponse.
  template <typename Answer>
  static std::expected<Answer, APIError> decodeSuccess(const SuccessAnswer &answer) {
    if constexpr (std::is_same_v<Answer, Empty>) {
      return Empty{};
    } else if constexpr (std::is_same_v<Answer, RawData>) {
      return RawData{answer.body, answer.contentType};
    } else {
      auto decoded = JSONCoding::decode<Answer>(answer.body);
      if (!decoded)
        return std::unexpected(APIError::invalidResponse());
      return std::move(*decoded);
    }
  }

protected:
  // One exchange: a success answer, or the APIError that the transfer or
  // the status of the answer makes.
  virtual QCoro::Task<std::expected<SuccessAnswer, APIError>>
  exchange(RequestParts request, QString slug, QString token, CancelToken cancel) = 0;
};

} // namespace vto
