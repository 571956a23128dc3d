/*
 * Pins down how JSON becomes a JSONValue and what that value then offers: a kind, a readable text,
 * equality with a matching hash, and a way back to bytes. Most checks go through decoded(), which
 * turns a literal into a value, so they compare values rather than parser results. The undefined
 * value and the infinite number are built directly, since JSON text can express neither.
 */
#include "api/JSONValue.h"
#include "api/JSONCoding.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vto {
namespace jsonvaluetest {

// A failed parse is recorded without ending the test. The default value returned in its place lets
// a table loop go on, so one bad row does not hide the rows after it.
JSONValue decoded(const char *json) {
  auto value = JSONCoding::decode<JSONValue>(QByteArray(json));
  EXPECT_TRUE(value.has_value()) << json;
  return value.value_or(JSONValue());
}

TEST(JSONValue, DecodesEachKindByJsonType) {
  const std::pair<const char *, JSONValue::Kind> cases[] = {
      {"null", JSONValue::Kind::Null},    {"true", JSONValue::Kind::Bool},
      {"false", JSONValue::Kind::Bool},   {"1", JSONValue::Kind::Number},
      {"1.0", JSONValue::Kind::Number},   {R"("true")", JSONValue::Kind::String},
      {"[]", JSONValue::Kind::Array},     {"{}", JSONValue::Kind::Object},
      {"[null]", JSONValue::Kind::Array},
  };
  for (const auto &[json, kind] : cases)
    EXPECT_EQ(decoded(json).kind(), kind) << json;
}

TEST(JSONValue, FailsOnlyWithoutAValue) {
  const auto none = JSONValue::fromJson(QJsonValue(QJsonValue::Undefined));
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().message, QStringLiteral("Not a JSON value"));
}

TEST(JSONValue, TextOfEachKind) {
  // Whole numbers print without a fraction up to 999999999999999 and switch to an exponent at
  // 1e15. Containers join their parts with ", " and nested ones add no brackets, so {"a": {"x":
  // true}} reads "a: x: true".
  const std::pair<const char *, const char *> cases[] = {
      {R"("hello")", "hello"},
      {"42", "42"},
      {"-3.0", "-3"},
      {"1.0", "1"},
      {"2.5", "2.5"},
      {"-0.0", "0"},
      {"0.1", "0.1"},
      {"999999999999999", "999999999999999"},
      {"1000000000000000", "1e+15"},
      {"1e300", "1e+300"},
      {"true", "true"},
      {"false", "false"},
      {"null", ""},
      {"[]", ""},
      {"{}", ""},
      {R"([1, "a", null, true])", "1, a, , true"},
      {R"({"b": 1, "a": 2})", "a: 2, b: 1"},
      {R"({"b": [1, 2], "a": {"x": true}})", "a: x: true, b: 1, 2"},
  };
  for (const auto &[json, text] : cases)
    EXPECT_EQ(decoded(json).text(), QString::fromUtf8(text)) << json;
}

TEST(JSONValue, NonIntegerTextReadsBackExactly) {
  // As a double, 0.1 + 0.2 is 0.30000000000000004; a text cut to 15 digits would read back as 0.3
  // and fail.
  for (const double value : {0.1 + 0.2, 1e15 + 0.5, 1e-7, 123456789.123, 1e21, -2.5e-300}) {
    const QString text = JSONValue(value).text();
    EXPECT_EQ(text.toDouble(), value) << text.toStdString();
  }
}

TEST(JSONValue, EqualityAndHashAgree) {
  EXPECT_EQ(decoded("1"), decoded("1.0"));
  EXPECT_EQ(decoded("0"), decoded("-0.0"));
  // Zero and negative zero compare equal, so their hashes must match too, or a QSet could keep
  // both.
  EXPECT_EQ(qHash(decoded("0")), qHash(decoded("-0.0")));
  EXPECT_EQ(decoded(R"({"a":1,"b":[true]})"), decoded(R"({"b":[true],"a":1})"));
  EXPECT_EQ(qHash(decoded(R"({"a":1,"b":[true]})")), qHash(decoded(R"({"b":[true],"a":1})")));
  EXPECT_NE(decoded("1"), decoded("true"));
  EXPECT_NE(decoded(R"("1")"), decoded("1"));
  EXPECT_NE(decoded("[1,2]"), decoded("[2,1]"));
  EXPECT_NE(decoded(R"({"a":null})"), decoded("{}"));
  EXPECT_NE(decoded("null"), decoded(R"("")"));

  // [1] and [1.0] fall together while ["1"] holds a string and stays apart: three inputs, two
  // entries.
  QSet<JSONValue> set{decoded("[1]"), decoded("[1.0]"), decoded(R"(["1"])")};
  EXPECT_EQ(set.size(), 2);
}

TEST(JSONValue, RoundTripsThroughSortedEncoding) {
  const JSONValue value = decoded(R"({"z": [1.5, null, "s", false], "a": {"n": -7}})");
  const auto bytes = JSONCoding::encode(value.toJson());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, QByteArray(R"({"a":{"n":-7},"z":[1.5,null,"s",false]})"));
  EXPECT_EQ(decoded(bytes->constData()), value);
}

TEST(JSONValue, NonFiniteNumberDoesNotEncode) {
  // The infinity sits inside an array, so a check of the outermost value alone would miss it.
  const JSONValue value(JSONValue::Array{JSONValue(std::numeric_limits<double>::infinity())});
  EXPECT_FALSE(JSONCoding::encode(value.toJson()).has_value());
}

} // namespace jsonvaluetest
} // namespace vto
