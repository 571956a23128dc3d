#pragma once

#include "api/DecodeError.h"
#include "api/JSONNode.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <expected>
#include <variant>

namespace vto {

// Any JSON value whose shape the client does not know in advance (the
// free-form fields of a lead, say). Immutable; nests to any depth.
//
//   auto value = JSONValue::fromJson(json);   // fails only on "no value at all"
//   label->setText(value->text());            // "a: x: true, b: 1, 2"
class JSONValue {
public:
  enum class Kind { String, Number, Bool, Null, Array, Object };
  using Array = QList<JSONValue>;
  using Object = QMap<QString, JSONValue>;

  JSONValue() = default; // null
  JSONValue(std::nullptr_t) {}
  explicit JSONValue(QString value) : m_value(std::move(value)) {}
  explicit JSONValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
  explicit JSONValue(double value) : m_value(value) {}
  explicit JSONValue(int value) : m_value(double(value)) {}
  explicit JSONValue(qint64 value) : m_value(double(value)) {}
  explicit JSONValue(bool value) : m_value(value) {}
  explicit JSONValue(Array value) : m_value(std::move(value)) {}
  explicit JSONValue(Object value) : m_value(std::move(value)) {}

  Kind kind() const;
  bool isNull() const { return kind() == Kind::Null; }

  // The payload of the matching kind, or nullptr.
  const QString *string() const { return std::get_if<QString>(&m_value); }
  const double *number() const { return std::get_if<double>(&m_value); }
  const bool *boolean() const { return std::get_if<bool>(&m_value); }
  const Array *array() const { return std::get_if<Array>(&m_value); }
  const Object *object() const { return std::get_if<Object>(&m_value); }

  // Display text: strings as they are, whole numbers below 10^15 without a
  // decimal point, null as "", arrays and objects (keys sorted) flattened
  // with ", " and without brackets.
  QString text() const;

  // Any JSON value decodes, null included; only "no value at all" fails.
  static std::expected<JSONValue, DecodeError> fromJson(const JSONNode &value);
  static std::expected<JSONValue, DecodeError> fromJson(const QJsonValue &value);
  QJsonValue toJson() const;

  // Same kind and equal payloads; numbers compare as doubles.
  friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
  // Alternatives in Kind's order.
  std::variant<QString, double, bool, std::nullptr_t, Array, Object> m_value{nullptr};
};

size_t qHash(const JSONValue &value, size_t seed = 0);

} // namespace vto
