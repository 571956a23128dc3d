#pragma once

#include "api/JSONCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <concepts>

namespace vto::test {

inline std::string compactJSON(const QJsonValue &value) {
  if (value.isObject())
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (value.isArray())
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The one round trip every record passes: `json` decodes as T, encodes back to the same JSON
// (keys in any order), and that encoding decodes to an equal record with an equal hash.
//   EXPECT_TRUE(test::roundTrips<Member>(fullMember));
template <typename T>::testing::AssertionResult roundTrips(const QByteArray &json) {
  const auto decoded = JSONCoding::decode<T>(json);
  if (!decoded)
    return ::testing::AssertionFailure()
           << "does not decode: at \"" << decoded.error().path.toStdString()
           << "\": " << decoded.error().message.toStdString();
  const QJsonValue encoded = encodeJson(*decoded);
  const auto expected = JSONCoding::parse(json);
  if (!expected || encoded != *expected)
    return ::testing::AssertionFailure()
           << "encodes as " << compactJSON(encoded) << "\n  not as " << json.toStdString();
  const auto again = decodeJson<T>(encoded);
  if (!again)
    return ::testing::AssertionFailure()
           << "its encoding does not decode: at \"" << again.error().path.toStdString()
           << "\": " << again.error().message.toStdString();
  if (!(*again == *decoded))
    return ::testing::AssertionFailure() << "its encoding decodes to another record";
  if constexpr (requires(const T &record) { qHash(record, size_t(0)); }) {
    if (qHash(*again, 0) != qHash(*decoded, 0))
      return ::testing::AssertionFailure() << "equal records hash apart";
  }
  return ::testing::AssertionSuccess();
}

} // namespace vto::test
