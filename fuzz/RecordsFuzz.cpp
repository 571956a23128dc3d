// The service's answers: the JSON reader, then the decoding of one record type, picked by the
// first byte of the input from every answer type there is. A byte past the last type reads
// the text as free-form JSON.

#include "RecordsFuzz.h"
#include "FuzzInput.h"
#include "RecordTypes.h"

#include "api/JSONCoding.h"

#include <QHashFunctions>

#include <concepts>
#include <cstdlib>

namespace vto::fuzz {
namespace {

template <typename T> bool decode(const QByteArray &text) {
  auto record = JSONCoding::decode<T>(text);
  if (!record)
    return false;
  // What a store does next with a record: compare it, hash it, and for records the client
  // writes back, encode it.
  if constexpr (std::equality_comparable<T>) {
    if (!(*record == *record))
      std::abort();
  }
  if constexpr (requires { qHash(*record, size_t(0)); })
    (void)qHash(*record, size_t(0));
  if constexpr (JSONEncodable<T>)
    (void)JSONCoding::encode(*record);
  return true;
}

template <typename... T> bool decodeAs(std::size_t index, const QByteArray &text, TypeList<T...>) {
  std::size_t i = 0;
  bool decoded = false;
  ((decoded = i++ == index ? decode<T>(text) : decoded), ...);
  return decoded;
}

template <typename... T> constexpr std::size_t count(TypeList<T...>) {
  return sizeof...(T);
}

} // namespace

std::size_t recordTypeCount() {
  static_assert(count(RecordTypes{}) == std::size(recordTypeNames));
  return count(RecordTypes{});
}

const char *recordTypeName(std::size_t index) {
  return index < recordTypeCount() ? recordTypeNames[index] : "JSON";
}

bool decodeRecord(std::size_t index, const QByteArray &text) {
  if (index < recordTypeCount())
    return decodeAs(index, text, RecordTypes{});
  const auto value = JSONCoding::parse(text);
  if (!value)
    return false;
  (void)JSONCoding::encode(*value);
  return true;
}

} // namespace vto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto::fuzz;
  FuzzInput input(data, size);
  const std::size_t index = input.byte() % (recordTypeCount() + 1);
  decodeRecord(index, input.rest());
  return 0;
}
