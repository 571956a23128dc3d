#pragma once

#include "api/DecodeError.h"
#include "api/JSONCoding.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QLatin1StringView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

// Small pieces of hand-written JSON fixtures, for tables of bad and unusual answers; the
// edits of a fixture (`with`) and the reason it fails (`failureOf`) are in RecordChecks.h.
namespace vto::test {

// {"items":[...]} followed by the other keys in `rest` (",\"total\":2").
inline QByteArray itemsOf(std::initializer_list<QByteArray> items, const char *rest = "") {
  return "{\"items\":[" + QByteArrayList(items).join(',') + "]" + rest + "}";
}

// A body's bytes as a request sends them (keys sorted, compact).
template <typename Body> QByteArray bodyBytes(const Body &body) {
  return *JSONCoding::encode(body);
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
