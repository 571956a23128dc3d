#include "api/JSONReader.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace vto {

namespace detail {

QString describeJson(const QJsonValue &value) {
  switch (value.type()) {
  case QJsonValue::Null:
    return QStringLiteral("null");
  case QJsonValue::Bool:
    return QStringLiteral("a boolean");
  case QJsonValue::Double:
    return QStringLiteral("the number ") +
           QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
  case QJsonValue::String:
    return QStringLiteral("a string");
  case QJsonValue::Array:
    return QStringLiteral("an array");
  case QJsonValue::Object:
    return QStringLiteral("an object");
  case QJsonValue::Undefined:
    break;
  }
  return QStringLiteral("nothing");
}

DecodeError typeMismatch(const char *expected, const QJsonValue &found) {
  return DecodeError{
      {},
      QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), describeJson(found))};
}

namespace {
// A record key and a map key join the path alike: "key", "key[0]", "key.inner".
template <typename Key> void prefixName(DecodeError &error, const Key &key) {
  if (error.path.isEmpty())
    error.path = key;
  else if (error.path.startsWith(u'['))
    error.path.prepend(key);
  else
    error.path = key + u'.' + error.path;
}
} // namespace

void prefixPath(DecodeError &error, QLatin1String key) {
  prefixName(error, key);
}

void prefixIndex(DecodeError &error, qsizetype index) {
  const QString step = u'[' + QString::number(index) + u']';
  if (error.path.isEmpty() || error.path.startsWith(u'['))
    error.path.prepend(step);
  else
    error.path = step + u'.' + error.path;
}

void prefixMapKey(DecodeError &error, const QString &key) {
  prefixName(error, key);
}

bool decodeValue(const QJsonValue &value, QString &out, DecodeError &error) {
  if (!value.isString()) {
    error = typeMismatch("a string", value);
    return false;
  }
  out = value.toString();
  return true;
}

bool decodeValue(const QJsonValue &value, bool &out, DecodeError &error) {
  if (!value.isBool()) {
    error = typeMismatch("a boolean", value);
    return false;
  }
  out = value.toBool();
  return true;
}

bool decodeValue(const QJsonValue &value, qint64 &out, DecodeError &error) {
  if (!value.isDouble()) {
    error = typeMismatch("an integer", value);
    return false;
  }
  // toInteger() gives the stored 64-bit integer, or a double that holds a
  // whole number in range; anything else yields the default. Two different
  // defaults tell "not an integer" apart from a genuine 0 or 1.
  const qint64 first = value.toInteger(0);
  if (first == 0 && value.toInteger(1) != 0) {
    error = typeMismatch("an integer", value);
    return false;
  }
  out = first;
  return true;
}

bool decodeValue(const QJsonValue &value, int &out, DecodeError &error) {
  qint64 wide = 0;
  if (!decodeValue(value, wide, error))
    return false;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    error = typeMismatch("a 32-bit integer", value);
    return false;
  }
  out = static_cast<int>(wide);
  return true;
}

bool decodeValue(const QJsonValue &value, double &out, DecodeError &error) {
  if (!value.isDouble()) {
    error = typeMismatch("a number", value);
    return false;
  }
  out = value.toDouble();
  return true;
}

} // namespace detail

JSONReader::JSONReader(const QJsonValue &value) {
  if (value.isObject())
    m_object = value.toObject();
  else
    m_error = detail::typeMismatch("an object", value);
}

JSONReader::JSONReader(const QJsonObject &object) : m_object(object) {}

void JSONReader::fail(JSONKey key, const QString &message) {
  if (m_error)
    return;
  m_error = DecodeError{QString(key.latin1()), message};
}

} // namespace vto
