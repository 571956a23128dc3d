#pragma once

#include "support/RequestChecks.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

namespace vto::test {

// Whether a request builder answers with `Answer`:
//   static_assert(test::answers<decltype(Requests::tags()), TagList>);
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;

// One row of a domain's request table: what the built request holds, and how it reaches the
// service through the client.
struct RequestRow {
  const char *name;
  std::function<RequestParts()> build;
  const char *method;
  // The target below the workspace as the service receives it: path and query, encoded.
  QByteArray target;
  // The request's own body; none means none (the client then sends "{}" for a POST, PUT or
  // PATCH, and nothing for a GET or DELETE).
  std::optional<QByteArray> body;
  bool key;
  std::optional<qint64> ifMatch = std::nullopt;
};

inline void PrintTo(const RequestRow &row, std::ostream *out) {
  *out << row.name;
}

// The test name of a row.
inline std::string rowName(const ::testing::TestParamInfo<RequestRow> &info) {
  return info.param.name;
}

// A table of rows, each built and sent to the test server:
//   class AgentRow : public test::RequestRowTest {};
//   TEST_P(AgentRow, ArrivesAsItsRowSays) { arrivesAsItsRowSays(); }
//   INSTANTIATE_TEST_SUITE_P(Catalogue, AgentRow, ::testing::ValuesIn(rows()), test::rowName);
class RequestRowTest : public EndToEnd, public ::testing::WithParamInterface<RequestRow> {
protected:
  void arrivesAsItsRowSays() {
    const RequestRow &row = GetParam();
    const RequestParts request = row.build();
    ASSERT_FALSE(request.unsendable);
    EXPECT_EQ(request.body, row.body);
    EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
    if (row.key) {
      EXPECT_TRUE(hasFreshKey(request, row.build));
    }
    EXPECT_EQ(request.ifMatch, row.ifMatch);

    server.on(row.method, "/api/v1/w/north" + row.target).reply(204);
    const auto sent = sendParts(request);
    ASSERT_TRUE(sent) << qPrintable(sent.error().userMessage());
    const auto &received = server.lastRequest();
    EXPECT_EQ(received.method, row.method);
    EXPECT_EQ(received.target, "/api/v1/w/north" + row.target);
    const bool sendsAnObject = request.method == HTTPMethod::post ||
                               request.method == HTTPMethod::put ||
                               request.method == HTTPMethod::patch;
    EXPECT_EQ(received.body, row.body.value_or(sendsAnObject ? "{}" : QByteArray()));
    EXPECT_EQ(received.hasHeader("Idempotency-Key"), row.key);
    if (row.key) {
      EXPECT_EQ(received.header("Idempotency-Key"), request.idempotencyKey->toLatin1());
    }
    EXPECT_EQ(received.header("If-Match"),
              row.ifMatch ? '"' + QByteArray::number(*row.ifMatch) + '"' : QByteArray());
  }
};

} // namespace vto::test
