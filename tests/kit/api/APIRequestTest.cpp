/*
 * Checks how a request value is built from a method, path, query items and body, and how the small
 * encoders around it behave. The request tests construct APIRequest<Empty> objects and read their
 * fields back: body bytes, idempotency key, ifMatch and the unsendable mark. Nothing is sent, so
 * construction alone must settle all of these. The other tests cover query items, method words,
 * percent-encoding, and the JSON coding of Empty and RawData.
 */
#include "api/APIRequest.h"
#include "api/JSONCoding.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vto {
namespace apirequesttest {

struct Body {
  QString name;
  bool active = false;
  QJsonObject toJson() const { return {{"name", name}, {"active", active}}; }
};

struct RatioBody {
  double value = 0;
  QJsonObject toJson() const { return {{"value", value}}; }
};

// The table stores each APIRequest<Empty> as RequestParts, which is enough here because the rule
// is judged by the key alone.
struct KeyCase {
  const char *name;
  RequestParts request;
  bool hasKey;
};

// A body brings a key for POST and DELETE but not for GET. The fifth constructor argument, true,
// brings one without a body, even for GET. An Empty body still counts as a body, since it encodes
// to {}.
TEST(APIRequest, IdempotencyKeyRule) {
  const QByteArray body = "{\"a\":1}";
  const KeyCase cases[] = {
      {"GET", APIRequest<Empty>(HTTPMethod::get, "/x"), false},
      {"GET idempotent", APIRequest<Empty>(HTTPMethod::get, "/x", {}, std::nullopt, true), true},
      {"POST with body", APIRequest<Empty>(HTTPMethod::post, "/x", {}, body), true},
      {"POST without body", APIRequest<Empty>(HTTPMethod::post, "/x"), false},
      {"PATCH without body", APIRequest<Empty>(HTTPMethod::patch, "/x"), false},
      {"DELETE without body", APIRequest<Empty>(HTTPMethod::delete_, "/x"), false},
      {"DELETE idempotent", APIRequest<Empty>(HTTPMethod::delete_, "/x", {}, std::nullopt, true),
       true},
      {"DELETE with body", APIRequest<Empty>(HTTPMethod::delete_, "/x", {}, body), true},
      {"GET with body", APIRequest<Empty>(HTTPMethod::get, "/x", {}, body), false},
      {"POST JSON", APIRequest<Empty>(HTTPMethod::post, "/x", {}, Empty{}), true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.request.idempotencyKey.has_value(), c.hasKey) << c.name;
}

// Two requests built from equal arguments must still get different keys, so the key cannot be
// derived from the content.
TEST(APIRequest, KeysAreFreshLowerCaseVersion4UUIDs) {
  const APIRequest<Empty> a(HTTPMethod::post, "/x", {}, Empty{});
  const APIRequest<Empty> b(HTTPMethod::post, "/x", {}, Empty{});
  ASSERT_TRUE(a.idempotencyKey && b.idempotencyKey);
  EXPECT_NE(*a.idempotencyKey, *b.idempotencyKey);
  // The third group must open with 4, the version, and the fourth with 8, 9, a or b, the variant.
  // The anchored pattern has to match the whole text, so surrounding braces or capital letters
  // fail.
  static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
      u"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"_qs));
  EXPECT_TRUE(uuid.match(*a.idempotencyKey).hasMatch()) << a.idempotencyKey->toStdString();
  // A copy of a request is the same request: it carries the same key.
  const APIRequest<Empty> copy = a;
  EXPECT_EQ(copy.idempotencyKey, a.idempotencyKey);
}

// Body::toJson lists name first, yet active comes first in the bytes, because QJsonObject keeps
// its keys sorted.
TEST(APIRequest, JsonBodyIsCompactWithSortedKeys) {
  const APIRequest<Empty> request(HTTPMethod::post, "/x", {}, Body{u"n"_qs, true}, false, 7);
  EXPECT_EQ(request.body, QByteArray(R"({"active":true,"name":"n"})"));
  EXPECT_EQ(request.ifMatch, 7);
  EXPECT_FALSE(request.unsendable);
  EXPECT_EQ(APIRequest<Empty>(HTTPMethod::post, "/x", {}, Empty{}).body, QByteArray("{}"));
  EXPECT_EQ(APIRequest<Empty>(HTTPMethod::post, "/x", {}, QJsonArray{1, 2}).body,
            QByteArray("[1,2]"));
}

// NaN has no JSON form, so encoding fails. The unsendable mark is what tells this request from one
// that never had a body, as both have an empty body field and no key.
TEST(APIRequest, UnencodableBodyIsMarkedNotDropped) {
  const APIRequest<Empty> request(HTTPMethod::post, "/x", {},
                                  RatioBody{std::numeric_limits<double>::quiet_NaN()});
  EXPECT_TRUE(request.unsendable);
  EXPECT_EQ(request.body, std::nullopt);
  EXPECT_EQ(request.idempotencyKey, std::nullopt);
}

// A null QString and an empty one are both skipped, just like an absent value, so no bare
// "cursor=" is added.
TEST(APIRequest, AddQueryItemSkipsAbsentAndEmptyValues) {
  QueryItems items;
  addQueryItem(items, u"cursor"_qs, std::nullopt);
  addQueryItem(items, u"cursor"_qs, QString());
  addQueryItem(items, u"cursor"_qs, u""_qs);
  EXPECT_TRUE(items.isEmpty());
  addQueryItem(items, u"cursor"_qs, u"abc"_qs);
  // ASSERT ends the test here if the list is empty, before at(0) would read out of range.
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items.at(0), (QueryItem{u"cursor"_qs, u"abc"_qs}));
}

TEST(HTTPMethod, WordsRoundTripCaseSensitively) {
  for (HTTPMethod method :
       {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::patch, HTTPMethod::delete_})
    EXPECT_EQ(httpMethodFromWord(QString::fromLatin1(methodWord(method))), method);
  EXPECT_EQ(methodWord(HTTPMethod::delete_), QByteArray("DELETE"));
  EXPECT_EQ(httpMethodFromWord(u"PATCH"), HTTPMethod::patch);
  EXPECT_EQ(httpMethodFromWord(u"Patch"), std::nullopt);
  EXPECT_EQ(httpMethodFromWord(u"get"), std::nullopt);
}

// An unescaped slash would start a new segment, and ? or # would end the path. Letters outside
// ASCII are escaped byte by byte in UTF-8, so é becomes %C3%A9.
TEST(PathSegment, KeepsAnIdInOneSegment) {
  EXPECT_EQ(pathSegment(u"c_1-x.y~z"), u"c_1-x.y~z"_qs);
  EXPECT_EQ(pathSegment(u"a/b?c#d"), u"a%2Fb%3Fc%23d"_qs);
  EXPECT_EQ(pathSegment(u"a b+é"), u"a%20b%2B%C3%A9"_qs);
  // In a query, & and = separate items and + is often read as a space, so all three are escaped.
  EXPECT_EQ(encodeQueryComponent(u"a+b&c=d"), QByteArray("a%2Bb%26c%3Dd"));
}

// Decoding ignores the content: an array, null or even an error object gives an Empty.
TEST(Empty, EncodesAsEmptyObjectAndDecodesFromAnything) {
  EXPECT_EQ(JSONCoding::encode(Empty{}).value(), QByteArray("{}"));
  for (const char *json : {"{}", "[]", "null", "{\"error\":1}"})
    EXPECT_TRUE(JSONCoding::decode<Empty>(QByteArray(json))) << json;
}

// "aGk=" is the base64 form of "hi". The two failures differ: "***" is a JSON string but not
// base64, while 12 is valid JSON but not a string.
TEST(RawData, DecodesFromBase64Text) {
  EXPECT_EQ(JSONCoding::decode<RawData>(QByteArray(R"("aGk=")")).value(),
            (RawData{"hi", std::nullopt}));
  EXPECT_FALSE(JSONCoding::decode<RawData>(QByteArray(R"("***")")));
  EXPECT_FALSE(JSONCoding::decode<RawData>(QByteArray("12")));
}

} // namespace apirequesttest
} // namespace vto
