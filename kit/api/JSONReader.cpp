/*
 * Reads the members of one JSON object out of a parsed tree, and decodes single JSON values into
 * C++ ones. A look-up first tries the member right after the last one found; the first miss
 * indexes the whole object, and later look-ups search that index. The scalar decoders report
 * errors with an empty path, and the levels above put their key or index in front as the error
 * travels outwards. Only the first failure is kept.
 */
#include "api/JSONReader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vto {

namespace detail {

// Strings and containers are named by kind only, so their content never ends up in an error
// message.
QString describeJson(const JSONNode &value) {
  switch (value.type()) {
  case JSONNode::Type::Null:
    return QStringLiteral("null");
  case JSONNode::Type::Bool:
    return QStringLiteral("a boolean");
  case JSONNode::Type::Number:
    // Tried before the double so that large 64-bit integers keep every digit; 2.0 is reported as
    // 2.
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

// Paths grow from the inside out: "id" at index 1 becomes "[1].id", and a key "users" above it
// then gives "users[1].id". No dot goes before a bracket, so nested lists give "[1][0]".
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
  // Checked while still 64 bits wide, since the cast below would change the value: 2147483648 is
  // refused here, and `out` stays untouched.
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
  start();
}

JSONReader::JSONReader(const QJsonValue &value) : m_owned(JSONTree::fromJsonValue(value)) {
  // The node is only a view, so m_owned has to hold the tree for as long as the reader lives.
  m_node = m_owned->root();
  start();
}

void JSONReader::start() {
  // On failure m_end stays 0, so a later find() sees no members and never touches the tree, which
  // may be null.
  if (!m_node.isObject()) {
    m_error = detail::typeMismatch("an object", m_node);
    return;
  }
  m_end = m_node.m_tree->entry(m_node.m_index).end;
  m_nextKey = m_node.m_index + 1;
}

namespace {
// The first eight bytes of `size` at `text`, zero past its end.
std::uint64_t keyHead(const char *text, std::size_t size) {
  std::uint64_t head = 0;
  std::memcpy(&head, text, std::min<std::size_t>(size, sizeof head));
  return head;
}
} // namespace

JSONNode JSONReader::find(JSONKey key) {
  const QLatin1String wanted = key.latin1();
  const JSONTree *tree = m_node.m_tree;
  // A guess serves one look-up only, and is dropped even when the index is not in use yet.
  const std::uint32_t guess = std::exchange(m_guess, noSlot);
  if (!m_indexed) {
    if (m_nextKey < m_end && tree->stringEquals(m_nextKey, wanted)) {
      const std::uint32_t value = m_nextKey + 1;
      m_nextKey = tree->entry(value).end;
      // Counting members here keeps m_hint equal to the slot the next one would have in the index,
      // so foundAt() means the same before and after indexing.
      m_found = std::uint32_t(m_hint++);
      return JSONNode(tree, value);
    }
    buildIndex();
  }
  const qsizetype count = m_index.size();
  // No plain key of a text under 4 GiB is as long as escapedKey.
  const bool fits = wanted.size() < qsizetype(escapedKey);
  const std::uint32_t size = fits ? std::uint32_t(wanted.size()) : 0;
  const std::uint64_t head = keyHead(wanted.data(), size);
  const auto matches = [&](const IndexedKey &indexed) {
    if (indexed.size == escapedKey)
      return tree->stringEquals(indexed.keyNode, wanted);
    // Up to eight bytes, equal length and head already prove the keys equal; longer keys need the
    // full comparison.
    return fits && indexed.size == size && indexed.head == head &&
           (size <= sizeof head || tree->stringEquals(indexed.keyNode, wanted));
  };
  const auto found = [&](qsizetype slot) {
    m_hint = slot + 1;
    m_found = std::uint32_t(slot);
    return JSONNode(tree, m_index[slot].keyNode + 1);
  };
  if (guess < count && matches(m_index[guess]))
    return found(guess);
  // Goes round once from the hint: with 5 members and a hint of 3, the order is 3, 4, 0, 1, 2.
  qsizetype slot = m_hint;
  for (qsizetype seen = 0; seen < count; ++seen, ++slot) {
    if (slot >= count)
      slot = 0;
    if (matches(m_index[slot]))
      return found(slot);
  }
  m_found = noSlot;
  return {};
}

void JSONReader::buildIndex() {
  m_indexed = true;
  const JSONTree *tree = m_node.m_tree;
  // A key node is followed by its value, whose end is the next key. In {"a":[1,2],"b":3} with the
  // object at node 0, the keys are nodes 1 and 5.
  for (std::uint32_t keyNode = m_node.m_index + 1; keyNode < m_end;
       keyNode = tree->entry(keyNode + 1).end) {
    const JSONTree::Entry &entry = tree->entry(keyNode);
    if (entry.flag)
      m_index.append(IndexedKey{0, escapedKey, keyNode});
    else
      m_index.append(
          IndexedKey{keyHead(tree->text() + entry.offset, entry.count), entry.count, keyNode});
  }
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
