/*
 * Turns parsed JSON into a tree of tagged values and back, and gives that tree display text,
 * equality and a hash. Output, display and hashing switch on kind(), read the payload through the
 * matching accessor and recurse into arrays and objects. The switch has already settled the kind,
 * so the accessor's pointer is dereferenced without a null check. A QJsonValue is first made into
 * a JSONTree, so both inputs share one decoder.
 */
#include "api/JSONValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace vto {

// The variant's index is used as the Kind, so the two lists must change together: null, for one,
// is fourth in both.
JSONValue::Kind JSONValue::kind() const {
  return static_cast<Kind>(m_value.index());
}

QString JSONValue::text() const {
  switch (kind()) {
  case Kind::String:
    return *string();
  case Kind::Number: {
    const double value = *number();
    // Below 1e15 a whole double fits a qint64 exactly, and the bound also keeps infinity, which
    // equals its own rounding, away from the cast. So 3.0 gives "3" and 0.5 gives "0.5".
    if (value == std::round(value) && std::abs(value) < 1e15)
      return QString::number(static_cast<qint64>(value)); // -0.0 becomes "0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
  }
  case Kind::Bool:
    return *boolean() ? QStringLiteral("true") : QStringLiteral("false");
  case Kind::Null:
    return QString();
  case Kind::Array: {
    // A null element still leaves its separators: [1, null, 2] reads "1, , 2".
    QStringList parts;
    for (const JSONValue &element : *array())
      parts.append(element.text());
    return parts.join(QStringLiteral(", "));
  }
  case Kind::Object: {
    QStringList parts;
    // QMap iterates its keys in ascending order.
    for (auto it = object()->begin(); it != object()->end(); ++it)
      parts.append(it.key() + QStringLiteral(": ") + it.value().text());
    return parts.join(QStringLiteral(", "));
  }
  }
  return QString();
}

std::expected<JSONValue, DecodeError> JSONValue::fromJson(const JSONNode &value) {
  switch (value.type()) {
  case JSONNode::Type::Null:
    return JSONValue();
  case JSONNode::Type::Bool:
    return JSONValue(value.toBool());
  case JSONNode::Type::Number:
    return JSONValue(value.toDouble());
  case JSONNode::Type::String:
    return JSONValue(value.toString());
  case JSONNode::Type::Array: {
    Array elements;
    elements.reserve(value.size());
    JSONNode element = value.first();
    for (qsizetype i = 0; i < value.size(); ++i) {
      // Stepping at the start of each later round means next() is not called on the last element.
      if (i > 0)
        element = element.next();
      // Nothing inside a parsed value can fail: every JSON value has a JSONValue.
      elements.append(*fromJson(element));
    }
    return JSONValue(std::move(elements));
  }
  case JSONNode::Type::Object: {
    Object members;
    // If a key comes up twice, insert replaces the earlier value.
    for (auto member = value.firstMember(); member; member = value.nextMember(*member))
      members.insert(member->key(), *fromJson(member->value()));
    return JSONValue(std::move(members));
  }
  case JSONNode::Type::Undefined:
    break;
  }
  return std::unexpected(DecodeError{{}, QStringLiteral("Not a JSON value")});
}

std::expected<JSONValue, DecodeError> JSONValue::fromJson(const QJsonValue &value) {
  return fromJson(JSONTree::fromJsonValue(value)->root());
}

QJsonValue JSONValue::toJson() const {
  switch (kind()) {
  case Kind::String:
    return *string();
  case Kind::Number:
    return *number();
  case Kind::Bool:
    return *boolean();
  case Kind::Null:
    return QJsonValue(QJsonValue::Null);
  case Kind::Array: {
    QJsonArray out;
    for (const JSONValue &element : *array())
      out.append(element.toJson());
    return out;
  }
  case Kind::Object: {
    QJsonObject out;
    for (auto it = object()->begin(); it != object()->end(); ++it)
      out.insert(it.key(), it.value().toJson());
    return out;
  }
  }
  return QJsonValue(QJsonValue::Null);
}

bool operator==(const JSONValue &a, const JSONValue &b) {
  // Variants compare the held alternative before the payload, so true never equals 1.0.
  return a.m_value == b.m_value;
}

size_t qHash(const JSONValue &value, size_t seed) {
  using ::qHash;
  // The result depends on order, so [1, 2] and [2, 1] are mixed differently.
  const auto combine = [](size_t seed, size_t hash) {
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
  };
  // The kind goes in first to set apart values with no payload to mix, such as an empty array and
  // an empty object.
  seed = combine(seed, static_cast<size_t>(value.kind()));
  switch (value.kind()) {
  case JSONValue::Kind::String:
    return combine(seed, qHash(*value.string()));
  case JSONValue::Kind::Number: {
    // 0.0 and -0.0 are equal, so they must hash alike.
    const double number = *value.number();
    return combine(seed, qHash(number == 0 ? 0.0 : number));
  }
  case JSONValue::Kind::Bool:
    return combine(seed, qHash(*value.boolean()));
  case JSONValue::Kind::Null:
    return seed;
  case JSONValue::Kind::Array:
    for (const JSONValue &element : *value.array())
      seed = combine(seed, qHash(element));
    return seed;
  case JSONValue::Kind::Object:
    // Keys come sorted, so equal objects mix alike however they were built.
    for (auto it = value.object()->begin(); it != value.object()->end(); ++it) {
      seed = combine(seed, qHash(it.key()));
      seed = combine(seed, qHash(it.value()));
    }
    return seed;
  }
  return seed;
}

} // namespace vto
