#pragma once

#include "api/DecodeError.h"
#include "api/JSONNode.h"
#include "api/Patchable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>
#include <QVarLengthArray>

#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The one strict JSON reader and writer every wire record uses.
//
// Decoding rules (all records follow them):
// - a required key that is missing, null or of the wrong JSON type fails the record;
// - an optional key may be missing or null, both mean absent; a wrong type still fails;
// - keys a record does not read are ignored; there are no decoding defaults;
// - integers must be exact: 1.5 is not an int, 1e300 is not a qint64; qint64 keeps
//   all 64 bits; `int` refuses values outside its range;
// - the first failure wins and carries the key path from the root of the answer.
//
// Most records declare their fields once (api/RecordFields.h) and never call the reader
// themselves. A record with rules of its own reads the rest by hand:
//
//   std::expected<User, DecodeError> User::fromJson(const JSONNode &node) {
//     JSONReader r(node);                                   // fails if not an object
//     User user;
//     user.id = r.required<QString>("id");
//     user.avatarUrl = r.optional<QString>("avatarUrl");    // missing or null: nullopt
//     user.count = r.required<qint64>("count");
//     user.tags = r.required<QList<QString>>("tags");
//     user.workspace = r.required<WorkspaceSummary>("workspace"); // anything with fromJson
//     user.deletedAt = r.nullable<QString>("deletedAt");    // must be present, may be null
//     user.retryIn = r.lenient<qint64>("retryIn");          // anything unreadable: nullopt
//     return r.finish(std::move(user));                     // or the first failure
//   }
//
//   QJsonObject UserPatch::toJson() const {
//     return JSONWriter()
//         .set("name", name)          // std::optional: left out when absent
//         .set("logoUrl", logoUrl)    // Patchable: left out / null / value
//         .set("tags", tags)          // plain values are always written
//         .object();
//   }
//
// Supported value types: QString, bool, int, qint64, double, QList<T>,
// QMap<QString, T>, std::optional<T> (JSON null is nullopt; for list elements),
// JSONValue, StringEnum types and any record with
// `static std::expected<T, DecodeError> fromJson(const JSONNode &)` (decoding) or
// `toJson() const` returning QJsonObject or QJsonValue (encoding).

namespace vto {

// A record type that decodes itself.
template <typename T>
concept JSONDecodable = requires(const JSONNode &node) {
  { T::fromJson(node) } -> std::same_as<std::expected<T, DecodeError>>;
};

// A record type that encodes itself.
template <typename T>
concept JSONEncodable = requires(const T &value) {
  {QJsonValue(value.toJson())};
};

// A key of a record: a Latin-1 literal, looked up without building a QString.
class JSONKey {
public:
  constexpr JSONKey(const char *key) : m_key(key) {}
  constexpr JSONKey(QLatin1String key) : m_key(key) {}
  constexpr QLatin1String latin1() const { return m_key; }

private:
  QLatin1String m_key;
};

namespace detail {

// "a string", "null", "1.5": how a mismatching value is named in messages.
QString describeJson(const JSONNode &value);
DecodeError typeMismatch(const char *expected, const JSONNode &found);
// Puts `key` (or "[index]") in front of the path of an error from below.
void prefixPath(DecodeError &error, QLatin1String key);
void prefixIndex(DecodeError &error, qsizetype index);
void prefixMapKey(DecodeError &error, const QString &key);

bool decodeValue(const JSONNode &value, QString &out, DecodeError &error);
bool decodeValue(const JSONNode &value, bool &out, DecodeError &error);
bool decodeValue(const JSONNode &value, int &out, DecodeError &error);
bool decodeValue(const JSONNode &value, qint64 &out, DecodeError &error);
bool decodeValue(const JSONNode &value, double &out, DecodeError &error);
template <JSONDecodable T> bool decodeValue(const JSONNode &value, T &out, DecodeError &error);
template <typename T> bool decodeValue(const JSONNode &value, QList<T> &out, DecodeError &error);
template <typename T>
bool decodeValue(const JSONNode &value, QMap<QString, T> &out, DecodeError &error);
template <typename T>
bool decodeValue(const JSONNode &value, std::optional<T> &out, DecodeError &error);

template <JSONDecodable T> bool decodeValue(const JSONNode &value, T &out, DecodeError &error) {
  auto decoded = T::fromJson(value);
  if (!decoded) {
    error = std::move(decoded.error());
    return false;
  }
  out = std::move(*decoded);
  return true;
}

template <typename T> bool decodeValue(const JSONNode &value, QList<T> &out, DecodeError &error) {
  if (!value.isArray()) {
    error = typeMismatch("an array", value);
    return false;
  }
  const qsizetype count = value.size();
  out.clear();
  out.reserve(count);
  JSONNode element = value.first();
  for (qsizetype i = 0; i < count; ++i) {
    if (i > 0)
      element = element.next();
    T decoded{};
    if (!decodeValue(element, decoded, error)) {
      prefixIndex(error, i);
      return false;
    }
    out.append(std::move(decoded));
  }
  return true;
}

template <typename T>
bool decodeValue(const JSONNode &value, QMap<QString, T> &out, DecodeError &error) {
  if (!value.isObject()) {
    error = typeMismatch("an object", value);
    return false;
  }
  out.clear();
  for (auto member = value.firstMember(); member; member = value.nextMember(*member)) {
    const QString key = member->key();
    T element{};
    if (!decodeValue(member->value(), element, error)) {
      prefixMapKey(error, key);
      return false;
    }
    out.insert(key, std::move(element));
  }
  return true;
}

template <typename T>
bool decodeValue(const JSONNode &value, std::optional<T> &out, DecodeError &error) {
  if (value.isNull()) {
    out.reset();
    return true;
  }
  T inner{};
  if (!decodeValue(value, inner, error))
    return false;
  out = std::move(inner);
  return true;
}

inline QJsonValue encodeValue(const QString &value) {
  return value;
}
inline QJsonValue encodeValue(bool value) {
  return value;
}
inline QJsonValue encodeValue(int value) {
  return value;
}
inline QJsonValue encodeValue(qint64 value) {
  return value;
}
inline QJsonValue encodeValue(double value) {
  return value;
}
template <JSONEncodable T> QJsonValue encodeValue(const T &value);
template <typename T> QJsonValue encodeValue(const QList<T> &value);
template <typename T> QJsonValue encodeValue(const QMap<QString, T> &value);
template <typename T> QJsonValue encodeValue(const std::optional<T> &value);

template <JSONEncodable T> QJsonValue encodeValue(const T &value) {
  return QJsonValue(value.toJson());
}

template <typename T> QJsonValue encodeValue(const QList<T> &value) {
  QJsonArray array;
  for (const T &element : value)
    array.append(encodeValue(element));
  return array;
}

template <typename T> QJsonValue encodeValue(const QMap<QString, T> &value) {
  QJsonObject object;
  for (auto it = value.begin(); it != value.end(); ++it)
    object.insert(it.key(), encodeValue(it.value()));
  return object;
}

template <typename T> QJsonValue encodeValue(const std::optional<T> &value) {
  return value ? encodeValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace detail

// Decodes any supported type from one JSON value (an answer that is a bare
// list of records, say).
template <typename T> std::expected<T, DecodeError> decodeJson(const JSONNode &value) {
  T out{};
  DecodeError error;
  if (!detail::decodeValue(value, out, error))
    return std::unexpected(std::move(error));
  return out;
}

// The same from a value built in code or read by Qt: it is written out and read back once.
template <typename T> std::expected<T, DecodeError> decodeJson(const QJsonValue &value) {
  const auto tree = JSONTree::fromJsonValue(value);
  return decodeJson<T>(tree->root());
}

// Encodes any supported type as one JSON value.
template <typename T> QJsonValue encodeJson(const T &value) {
  return detail::encodeValue(value);
}

// Reads the fields of one JSON object. Every read after the first failure
// returns an empty value without looking; check error() once at the end.
class JSONReader {
public:
  // Fails (error() set) when `value` is not an object.
  explicit JSONReader(const JSONNode &value);
  // Reads a value built in code or by Qt (written out and read back once).
  explicit JSONReader(const QJsonValue &value);

  // Present, not null, of the right type. On failure returns T{}.
  template <typename T> T required(JSONKey key) {
    T out{};
    if (m_error)
      return out;
    const JSONNode value = find(key);
    if (value.isUndefined()) {
      fail(key, QStringLiteral("missing"));
      return out;
    }
    read(key, value, out);
    return out;
  }

  // Missing or null: nullopt. Present: must be of the right type.
  template <typename T> std::optional<T> optional(JSONKey key) {
    if (m_error)
      return std::nullopt;
    const JSONNode value = find(key);
    if (value.isUndefined() || value.isNull())
      return std::nullopt;
    return readPresent<T>(key, value);
  }

  // Must be present; null gives nullopt.
  template <typename T> std::optional<T> nullable(JSONKey key) {
    if (m_error)
      return std::nullopt;
    const JSONNode value = find(key);
    if (value.isUndefined()) {
      fail(key, QStringLiteral("missing"));
      return std::nullopt;
    }
    if (value.isNull())
      return std::nullopt;
    return readPresent<T>(key, value);
  }

  // Anything that does not decode (missing, null, wrong type) gives nullopt and
  // never fails the record.
  template <typename T> std::optional<T> lenient(JSONKey key) {
    if (m_error)
      return std::nullopt;
    const JSONNode value = find(key);
    if (value.isUndefined() || value.isNull())
      return std::nullopt;
    T out{};
    DecodeError ignored;
    if (!detail::decodeValue(value, out, ignored))
      return std::nullopt;
    return out;
  }

  // Missing: absent. Null: null. Otherwise a value of the right type.
  template <typename T> Patchable<T> patchable(JSONKey key) {
    if (m_error)
      return {};
    const JSONNode value = find(key);
    if (value.isUndefined())
      return {};
    if (value.isNull())
      return nullptr;
    auto present = readPresent<T>(key, value);
    if (!present)
      return {};
    return Patchable<T>(std::move(*present));
  }

  // Where the next look-up tries first once the object is indexed: a slot foundAt() gave for
  // the same key in an earlier object of the same shape. Only a guess: the key is compared.
  void expectAt(std::uint32_t slot) { m_guess = slot; }
  // The slot of the member the last look-up found (noSlot when it found none).
  std::uint32_t foundAt() const { return m_found; }
  static constexpr std::uint32_t noSlot = std::numeric_limits<std::uint32_t>::max();

  // The raw value of `key` (undefined when missing), for a rule of the record's own.
  JSONNode value(JSONKey key) { return find(key); }
  // The object being read (undefined when the value was not an object).
  const JSONNode &node() const { return m_node; }

  // Fails the record at `key` with a rule of the record's own. The first
  // failure wins.
  void fail(JSONKey key, const QString &message);
  // Fails the record with a failure found below it (its path from this object).
  void fail(DecodeError error);

  // The first failure, with its path from this object.
  const std::optional<DecodeError> &error() const { return m_error; }
  bool ok() const { return !m_error.has_value(); }

  // The end of a record's fromJson: the record, or the first failure.
  //   return r.finish(std::move(user));
  template <typename T> std::expected<T, DecodeError> finish(T record) const {
    if (m_error)
      return std::unexpected(*m_error);
    return record;
  }

private:
  // The value of `key`. A record that reads its keys in the order the service writes them finds
  // each one right after the one before; otherwise the keys are looked up in an index of the
  // object made on the first miss, starting after the member found last, since a record's
  // keys mostly keep some of the answer's order.
  JSONNode find(JSONKey key);
  void buildIndex();
  // Checks that the value is an object and readies the first look-up.
  void start();

  // A value that is there and not null: of the right type, or a failure.
  template <typename T> std::optional<T> readPresent(JSONKey key, const JSONNode &value) {
    T out{};
    if (!read(key, value, out))
      return std::nullopt;
    return out;
  }

  template <typename T> bool read(JSONKey key, const JSONNode &value, T &out) {
    DecodeError error;
    if (detail::decodeValue(value, out, error))
      return true;
    detail::prefixPath(error, key.latin1());
    m_error = std::move(error);
    return false;
  }

  std::shared_ptr<const JSONTree> m_owned;
  JSONNode m_node;
  // The object's nodes, past its last member: 0 when the value is not an object.
  std::uint32_t m_end = 0;
  // The key node of the member after the one found last: where the next key most likely is.
  std::uint32_t m_nextKey = 0;
  // The object's members, each compared by its key's length and first bytes before its text.
  struct IndexedKey {
    // The key's first eight bytes as written, zero past its end.
    std::uint64_t head = 0;
    // The key's length in bytes; escapedKey for a key with escapes, compared unescaped.
    std::uint32_t size = 0;
    std::uint32_t keyNode = 0;
  };
  static constexpr std::uint32_t escapedKey = std::numeric_limits<std::uint32_t>::max();
  QVarLengthArray<IndexedKey, 24> m_index;
  // The slot of m_index where the next look-up starts: the one after the member found last.
  qsizetype m_hint = 0;
  std::uint32_t m_guess = noSlot;
  std::uint32_t m_found = noSlot;
  bool m_indexed = false;
  std::optional<DecodeError> m_error;
};

// Builds the JSON object of a body. Keys come out sorted (QJsonObject keeps
// them so), which is the encoding every body uses.
class JSONWriter {
public:
  // Always written.
  template <typename T> JSONWriter &set(JSONKey key, const T &value) {
    m_object.insert(key.latin1(), detail::encodeValue(value));
    return *this;
  }

  // Left out when absent.
  template <typename T> JSONWriter &set(JSONKey key, const std::optional<T> &value) {
    if (value)
      m_object.insert(key.latin1(), detail::encodeValue(*value));
    return *this;
  }

  // Left out when absent, JSON null when null, else the value.
  template <typename T> JSONWriter &set(JSONKey key, const Patchable<T> &value) {
    if (value.isNull())
      m_object.insert(key.latin1(), QJsonValue(QJsonValue::Null));
    else if (value.hasValue())
      m_object.insert(key.latin1(), detail::encodeValue(value.value()));
    return *this;
  }

  // A field that is always sent: JSON null when absent.
  template <typename T> JSONWriter &setNullable(JSONKey key, const std::optional<T> &value) {
    m_object.insert(key.latin1(), detail::encodeValue(value));
    return *this;
  }

  // Adds every key of `object` (a flattened member record's own).
  JSONWriter &merge(const QJsonObject &object) {
    for (auto it = object.begin(); it != object.end(); ++it)
      m_object.insert(it.key(), it.value());
    return *this;
  }

  const QJsonObject &object() const { return m_object; }

private:
  QJsonObject m_object;
};

} // namespace vto
