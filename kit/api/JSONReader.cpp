#include "api/JSONReader.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace vto {

namespace detail {

QString describeJson(const JSONNode &value) {
  switch (value.type()) {
  case JSONNode::Type::Null:
    return QStringLiteral("null");
  case JSONNode::Type::Bool:
    return QStringLiteral("a boolean");
  case JSONNode::Type::Number:
    if (const auto integer = value.toInteger())
      return QStringLiteral("the number ") + QString::number(*integer);
    return QStringLiteral("the number ") +
           QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
  case JSONNode::Type::String:
    return QStringLiteral("a string");
  case JSONNode::Type::Array:
    return QStringLiteral("an array");
  case JSONNode::Type::Object:
    return QStringLiteral("an object");
  case JSONNode::Type::Undefined:
    break;
  }
  return QStringLiteral("nothing");
}

DecodeError typeMismatch(const char *expected, const JSONNode &found) {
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

bool decodeValue(const JSONNode &value, QString &out, DecodeError &error) {
  if (!value.isString()) {
    error = typeMismatch("a string", value);
    return false;
  }
  out = value.toString();
  return true;
}

bool decodeValue(const JSONNode &value, bool &out, DecodeError &error) {
  if (!value.isBool()) {
    error = typeMismatch("a boolean", value);
    return false;
  }
  out = value.toBool();
  return true;
}

bool decodeValue(const JSONNode &value, qint64 &out, DecodeError &error) {
  const auto integer = value.toInteger();
  if (!integer) {
    error = typeMismatch("an integer", value);
    return false;
  }
  out = *integer;
  return true;
}

bool decodeValue(const JSONNode &value, int &out, DecodeError &error) {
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

bool decodeValue(const JSONNode &value, double &out, DecodeError &error) {
  if (!value.isNumber()) {
    error = typeMismatch("a number", value);
    return false;
  }
  out = value.toDouble();
  return true;
}

} // namespace detail

JSONReader::JSONReader(const JSONNode &value) : m_node(value) {
  if (!value.isObject())
    m_error = detail::typeMismatch("an object", value);
}

JSONReader::JSONReader(const QJsonValue &value) : m_owned(JSONTree::fromJsonValue(value)) {
  m_node = m_owned->root();
  if (!m_node.isObject())
    m_error = detail::typeMismatch("an object", m_node);
}

JSONNode JSONReader::find(JSONKey key) {
  const QLatin1String wanted = key.latin1();
  if (!m_indexed) {
    const auto next = m_next ? m_next : m_node.firstMember();
    if (next && next->keyIs(wanted)) {
      m_next = m_node.nextMember(*next);
      return next->value();
    }
    buildIndex();
  }
  const std::string_view text(wanted.data(), std::size_t(wanted.size()));
  for (const IndexedKey &indexed : m_index) {
    if (indexed.plain ? *indexed.plain == text : indexed.member.keyIs(wanted)) {
      m_next = m_node.nextMember(indexed.member);
      return indexed.member.value();
    }
  }
  return {};
}

void JSONReader::buildIndex() {
  m_indexed = true;
  for (auto member = m_node.firstMember(); member; member = m_node.nextMember(*member))
    m_index.append(IndexedKey{member->plainKey(), *member});
}

void JSONReader::fail(DecodeError error) {
  if (!m_error)
    m_error = std::move(error);
}

void JSONReader::fail(JSONKey key, const QString &message) {
  if (m_error)
    return;
  m_error = DecodeError{QString(key.latin1()), message};
}

} // namespace vto
