/*
 * Checks the API error value and the JSON problem body it can carry, with no network involved. The
 * first group builds errors through their factory functions and compares what they give back: user
 * text, reference, code, equality and hash. The second group runs JSON through the coder in both
 * directions and pins which malformed fields reject the whole body and which are merely dropped.
 * The two meet in the problem type, which is built by hand for the error tests and decoded from
 * text for the others. The tests share no state, so they can run in any order.
 */
#include "api/APIError.h"
#include "api/DecodeError.h"
#include "api/JSONCoding.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace apierrortest {

// Keeps absent and empty apart: passing {} leaves the field as nullopt, while QString() stores a
// present but empty string. The message cases depend on that difference.
Problem problemWith(std::optional<QString> title, std::optional<QString> detail,
                    std::optional<QString> code = std::nullopt) {
  Problem problem;
  problem.title = std::move(title);
  problem.detail = std::move(detail);
  problem.code = std::move(code);
  return problem;
}

struct MessageCase {
  const char *name;
  // Held by value, so the table owns its errors and both loops can read them again.
  APIError error;
  QString message;
};

TEST(APIError, UserMessagesAreTheFixedTexts) {
  const QString serverText = QStringLiteral("Something went wrong on our side. Please try again.");
  // Presence, not length, picks the problem wording. An empty title with detail "X" still gets the
  // separator and gives ": X", and an empty detail on its own gives an empty message rather than
  // the generic sentence.
  const MessageCase cases[] = {
      {"offline", APIError::offline(),
       QStringLiteral("You’re offline. Connect to the internet and try again.")},
      {"unreachable", APIError::unreachable(),
       QStringLiteral("Vantoro can’t be reached right now. Try again in a moment.")},
      {"timedOut", APIError::timedOut(),
       QStringLiteral("That took too long. Check your connection and try again.")},
      {"cancelled", APIError::cancelled(), QStringLiteral("Cancelled.")},
      {"unauthorized", APIError::unauthorized(),
       QStringLiteral("This workspace’s connection ended. Sign in again.")},
      {"rateLimited", APIError::rateLimited(std::nullopt),
       QStringLiteral("Too many requests. Wait a minute and try again.")},
      {"rateLimited 30", APIError::rateLimited(30),
       QStringLiteral("Too many requests. Wait a minute and try again.")},
      {"server 502", APIError::server(502), serverText},
      {"invalidResponse", APIError::invalidResponse(), serverText},
      {"title and detail",
       APIError::problem(problemWith(u"Invalid input"_qs, u"Email is required"_qs), {}),
       QStringLiteral("Invalid input: Email is required")},
      {"detail only", APIError::problem(problemWith({}, u"Email is required"_qs), {}),
       QStringLiteral("Email is required")},
      {"title only", APIError::problem(problemWith(u"Invalid input"_qs, {}), {}),
       QStringLiteral("Invalid input")},
      {"neither, code only", APIError::problem(problemWith({}, {}, u"wrong_code"_qs), {}),
       QStringLiteral("Something went wrong. Please try again.")},
      {"empty title", APIError::problem(problemWith(QString(), u"X"_qs), {}),
       QStringLiteral(": X")},
      {"empty detail only", APIError::problem(problemWith({}, QString()), {}), QString()},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed name
  // tells which row failed.
  for (const auto &c : cases)
    EXPECT_EQ(c.error.userMessage(), c.message) << c.name;
  // Typographic apostrophes only.
  for (const auto &c : cases)
    EXPECT_FALSE(c.error.userMessage().contains(u'\'')) << c.name;
}

TEST(APIError, ReferencePrefersTheHeaderRequestId) {
  Problem body = problemWith(u"Busy"_qs, {});
  body.requestId = u"body-id"_qs;
  // Both ids are present here, so this line settles precedence; the next two remove the header id,
  // then the body id as well.
  EXPECT_EQ(APIError::problem(body, u"header-id"_qs).reference(), u"header-id"_qs);
  EXPECT_EQ(APIError::problem(body, std::nullopt).reference(), u"body-id"_qs);
  EXPECT_EQ(APIError::problem(problemWith(u"Busy"_qs, {}), std::nullopt).reference(), std::nullopt);
  for (const APIError &other :
       {APIError::server(500), APIError::offline(), APIError::rateLimited(3)}) {
    EXPECT_EQ(other.reference(), std::nullopt);
    EXPECT_EQ(other.code(), std::nullopt);
  }
  EXPECT_EQ(APIError::problem(problemWith({}, {}, u"too_soon"_qs), {}).code(), u"too_soon"_qs);
}

// Transfer failures are made for real, and their kinds checked, in APIClientTest.
TEST(APIError, WrapKeepsAnAPIErrorAndTakesAnyOtherFailureAsUnreachable) {
  EXPECT_EQ(APIError::wrap(APIError::server(503)), APIError::server(503));
  EXPECT_EQ(APIError::wrap(APIError::offline()), APIError::offline());
  // The decode failure's field and reason do not survive wrapping: the result equals a plain
  // unreachable error.
  EXPECT_EQ(APIError::wrap(DecodeError{u"id"_qs, u"missing"_qs}), APIError::unreachable());
  EXPECT_EQ(APIError::wrap(EncodeError{}), APIError::unreachable());
}

TEST(APIError, EqualityAndHashFollowCaseAndPayload) {
  // The integer and the floating-point argument must give the same stored value, whereas an absent
  // delay is a distinct value equal only to another absent one.
  EXPECT_EQ(APIError::rateLimited(30), APIError::rateLimited(30.0));
  EXPECT_NE(APIError::rateLimited(30), APIError::rateLimited(std::nullopt));
  EXPECT_EQ(APIError::rateLimited(std::nullopt), APIError::rateLimited(std::nullopt));
  EXPECT_NE(APIError::server(500), APIError::server(502));
  EXPECT_NE(APIError::server(500), APIError::invalidResponse());
  EXPECT_NE(APIError::problem(problemWith(u"A"_qs, {}), u"1"_qs),
            APIError::problem(problemWith(u"A"_qs, {}), u"2"_qs));
  // Title and reference match here, so only the third argument, 409 against 422, can make these
  // differ.
  EXPECT_NE(APIError::problem(problemWith(u"A"_qs, {}), {}, 409),
            APIError::problem(problemWith(u"A"_qs, {}), {}, 422));
  // Four initialisers leave three entries because the two 500 errors collapse into one. That needs
  // equal errors to hash equally, as does finding the separately built problem below.
  const QSet<APIError> set{APIError::server(500), APIError::server(500), APIError::offline(),
                           APIError::problem(problemWith(u"A"_qs, {}), {})};
  EXPECT_EQ(set.size(), 3);
  EXPECT_TRUE(set.contains(APIError::problem(problemWith(u"A"_qs, {}), {})));
}

// Returns the failure as a value, so a test can check for rejection simply by treating the result
// as false.
std::expected<Problem, DecodeError> decodeProblem(const char *json) {
  return JSONCoding::decode<Problem>(QByteArray(json));
}

TEST(Problem, DecodesStrictFieldsAndLenientExtras) {
  // The text in retryIn costs only that field; title and triesLeft still decode.
  auto busy = decodeProblem(R"({"title":"Busy","retryIn":"soon","triesLeft":2})");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->title, u"Busy"_qs);
  EXPECT_EQ(busy->retryIn, std::nullopt);
  EXPECT_EQ(busy->triesLeft, 2);

  // A wrong type in status or code fails the whole decode, as do a fractional status, text that is
  // not JSON and a top-level value that is not an object.
  EXPECT_FALSE(decodeProblem(R"({"title":"Conflict","status":"409"})"));
  EXPECT_FALSE(decodeProblem(R"({"code":5})"));
  EXPECT_FALSE(decodeProblem(R"({"status":409.5})"));
  EXPECT_FALSE(decodeProblem(R"(<html>Bad gateway</html>)"));
  EXPECT_FALSE(decodeProblem(R"("just text")"));

  auto fields = decodeProblem(R"({"errors":[{"path":"name","message":"Required"}]})");
  ASSERT_TRUE(fields);
  // The list is itself optional, so it must be checked before it is dereferenced, and its size
  // before at(0).
  ASSERT_TRUE(fields->errors);
  ASSERT_EQ(fields->errors->size(), 1);
  EXPECT_EQ(fields->errors->at(0).path, u"name"_qs);
  EXPECT_EQ(fields->errors->at(0).message, u"Required"_qs);

  // One bad element discards the whole list, including the readable "a" entry, but the body around
  // it still decodes.
  auto badElement = decodeProblem(R"({"title":"T","errors":[{"path":"a"},{"path":3}]})");
  ASSERT_TRUE(badElement);
  EXPECT_EQ(badElement->errors, std::nullopt);
  EXPECT_EQ(badElement->title, u"T"_qs);

  // An explicit null reads as an absent field, and an unknown key is ignored even when it holds an
  // object.
  auto nulls = decodeProblem(R"({"title":null,"detail":"D","unknown":{"x":1}})");
  ASSERT_TRUE(nulls);
  EXPECT_EQ(nulls->title, std::nullopt);
  EXPECT_EQ(nulls->detail, u"D"_qs);
}

TEST(Problem, TakesTheServicesIntegersAs64Bit) {
  // The first two numbers exceed the signed 32-bit maximum of 2147483647. The third is the 64-bit
  // maximum, which a double cannot hold exactly: it would round up to 9223372036854775808, so this
  // also catches a decoder that goes through floating point.
  const auto big = decodeProblem(R"({"title":"Wait","status":4294967296,"retryIn":3000000000,)"
                                 R"("triesLeft":9223372036854775807})");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, Q_INT64_C(4294967296));
  EXPECT_EQ(big->retryIn, Q_INT64_C(3000000000));
  EXPECT_EQ(big->triesLeft, std::numeric_limits<qint64>::max());

  // Beyond 64 bits an integer does not read: strictly for the status, leniently for the rest.
  EXPECT_FALSE(decodeProblem(R"({"title":"T","status":1e19})"));
  // Both signs are tried because the range has two ends, at roughly plus and minus 9.22e18.
  const auto huge = decodeProblem(R"({"title":"T","retryIn":1e19,"triesLeft":-1e19})");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->retryIn, std::nullopt);
  EXPECT_EQ(huge->triesLeft, std::nullopt);
}

TEST(Problem, EncodesPresentFieldsOnly) {
  Problem problem = problemWith(u"T"_qs, {}, u"c"_qs);
  problem.status = 409;
  problem.errors = QList<Problem::FieldError>{{u"name"_qs, std::nullopt}};
  // The comparison is byte for byte, so it also fixes compact output and alphabetical keys. The
  // unset detail and the nullopt message leave no key behind, not even a null.
  EXPECT_EQ(JSONCoding::encode(problem).value(),
            QByteArray(R"({"code":"c","errors":[{"path":"name"}],"status":409,"title":"T"})"));
  // Omitted keys must decode back to nullopt for the round trip to compare equal.
  EXPECT_EQ(JSONCoding::decode<Problem>(JSONCoding::encode(problem).value()).value(), problem);
}

} // namespace apierrortest
} // namespace vto
