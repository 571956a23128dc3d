#pragma once

#include "api/DecodeError.h"
#include "api/JSONCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <optional>
#include <utility>

namespace vto::test {

// `json` with the value at `path` replaced by `value`, or removed when there is none. A path
// names object keys joined by "." and array elements by "[n]": "steps[0].variants[1].weight";
// a top-level key is a path of its own.
//   failureOf<Campaign>(with(fullCampaign, "stats.leads.queued", {}))
QByteArray with(const QByteArray &json, const QString &path, std::optional<QJsonValue> value);
// The value at `path` of `json`, written out: partAt(fullCampaign, "qc.checks[0]").
QByteArray partAt(const QByteArray &json, const QString &path);

// Why `json` does not decode as T, or nothing when it does.
template <typename T> std::optional<DecodeError> failureOf(const QByteArray &json) {
  const auto decoded = JSONCoding::decode<T>(json);
  return decoded ? std::nullopt : std::optional<DecodeError>(decoded.error());
}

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

namespace vto::test {

// The strict decoding every record promises, tried at each top-level key of `full` (the
// fixture with every field): a key of `requiredOnly` (the fixture with the required keys only)
// that is missing or null fails at that key, any other key missing or null still decodes;
// every key given a value of another JSON type fails at that key, and so does a whole number
// given as 1.5. Fixtures give fractional fields a fraction, so that only integers are whole.
//   EXPECT_TRUE(test::strictAtEveryKey<Member>(fullMember, requiredMember));
template <typename T>
::testing::AssertionResult strictAtEveryKey(const QByteArray &full,
                                            const QByteArray &requiredOnly) {
  const auto parsedFull = JSONCoding::parse(full);
  const auto parsedRequired = JSONCoding::parse(requiredOnly);
  if (!parsedFull || !parsedFull->isObject() || !parsedRequired || !parsedRequired->isObject())
    return ::testing::AssertionFailure() << "the fixtures are not JSON objects";
  const QJsonObject object = parsedFull->toObject();
  const QJsonObject required = parsedRequired->toObject();

  const auto decodeWith = [&](const QString &key, std::optional<QJsonValue> value) {
    QJsonObject changed = object;
    if (value)
      changed.insert(key, *value);
    else
      changed.remove(key);
    return JSONCoding::decode<T>(*JSONCoding::encode(changed));
  };
  const auto failsAt = [&](const QString &key, std::optional<QJsonValue> value,
                           const char *what) -> ::testing::AssertionResult {
    const auto decoded = decodeWith(key, value);
    if (decoded)
      return ::testing::AssertionFailure()
             << "\"" << key.toStdString() << "\" " << what << " decodes";
    if (decoded.error().path != key)
      return ::testing::AssertionFailure()
             << "\"" << key.toStdString() << "\" " << what << " fails at \""
             << decoded.error().path.toStdString() << "\"";
    return ::testing::AssertionSuccess();
  };

  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString key = it.key();
    const QJsonValue value = it.value();
    if (required.contains(key)) {
      for (const auto &[absent, what] :
           {std::pair{std::optional<QJsonValue>(), "missing"},
            std::pair{std::optional<QJsonValue>(QJsonValue::Null), "null"}})
        if (auto result = failsAt(key, absent, what); !result)
          return result;
    } else {
      for (const auto &absent :
           {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue::Null)})
        if (!decodeWith(key, absent))
          return ::testing::AssertionFailure()
                 << "optional \"" << key.toStdString() << "\" missing or null does not decode";
    }
    QJsonValue other;
    switch (value.type()) {
    case QJsonValue::String:
      other = 1;
      break;
    case QJsonValue::Double:
    case QJsonValue::Bool:
      other = QStringLiteral("1");
      break;
    case QJsonValue::Array:
      other = QJsonObject();
      break;
    case QJsonValue::Object:
      other = QJsonArray();
      break;
    default:
      continue;
    }
    if (auto result = failsAt(key, other, "of another type"); !result)
      return result;
    if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()))
      if (auto result = failsAt(key, 1.5, "as 1.5"); !result)
        return result;
  }
  return ::testing::AssertionSuccess();
}

} // namespace vto::test
