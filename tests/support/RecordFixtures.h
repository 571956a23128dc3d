#pragma once

#include "api/DecodeError.h"
#include "api/JSONCoding.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

// Small edits of hand-written JSON fixtures, for tables of bad and unusual answers.
namespace vto::test {

// `json` (an object) with `key` set to `value`, or taken out when there is no value.
//   withKey(fullLesson, "createdAt", {})            the key missing
//   withKey(fullLesson, "createdAt", QJsonValue())  the key null
inline QByteArray withKey(const QByteArray &json, const char *key,
                          const std::optional<QJsonValue> &value) {
  QJsonObject object = JSONCoding::parse(json)->toObject();
  if (value)
    object.insert(QLatin1StringView(key), *value);
  else
    object.remove(QLatin1StringView(key));
  return *JSONCoding::encode(object);
}

// {"items":[...]} followed by the other keys in `rest` (",\"total\":2").
inline QByteArray itemsOf(std::initializer_list<QByteArray> items, const char *rest = "") {
  return "{\"items\":[" + QByteArrayList(items).join(',') + "]" + rest + "}";
}

// A body's bytes as a request sends them (keys sorted, compact).
template <typename Body> QByteArray bodyBytes(const Body &body) {
  return *JSONCoding::encode(body);
}

// Why `json` does not decode as T, or nothing when it does.
template <typename T> std::optional<DecodeError> decodeFailure(const QByteArray &json) {
  const auto decoded = JSONCoding::decode<T>(json);
  return decoded ? std::nullopt : std::optional<DecodeError>(decoded.error());
}

// One bad answer of a table, and the key path at which it must fail.
struct BadAnswer {
  const char *label;
  std::optional<DecodeError> failure;
  const char *failsAt;
};

// Every answer of the table fails, at its key path.
inline void expectEachFailsAtItsKey(const std::vector<BadAnswer> &answers) {
  for (const BadAnswer &answer : answers) {
    if (!answer.failure) {
      ADD_FAILURE() << answer.label << ": decodes";
      continue;
    }
    EXPECT_EQ(answer.failure->path, QLatin1StringView(answer.failsAt)) << answer.label;
  }
}

} // namespace vto::test
