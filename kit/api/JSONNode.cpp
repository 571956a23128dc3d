/*
 * Checks a JSON text in one pass and stores it as a flat array of entries, which nodes then read
 * by index. A container's entry comes before those of its children, and each entry's `end` is the
 * index just past its subtree, so a reader steps over a value without visiting its inside. In an
 * object, each key is a string entry with its value right after it. Strings stay as offsets into
 * the text the tree keeps, and are unescaped when asked for. JSONTree::parse() fills the tree
 * through JSONParser and hands it out as const; the JSONNode methods walk it.
 */
#include "api/JSONNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

namespace vto {

using Type = JSONNode::Type;

// Reads one JSON text into the entries of a tree. Recursion follows the nesting, which is
// bounded by JSONTree::maxDepth.
class JSONParser {
public:
  JSONParser(JSONTree &tree) : m_tree(tree), m_begin(tree.m_text.constData()) {
    m_at = m_begin;
    m_end = m_begin + tree.m_text.size();
  }

  // Returns nothing on success. Each path on which value() gives false has gone through fail(), so
  // m_error is set by then; an empty one here would read as success.
  std::optional<DecodeError> run() {
    // A generous first guess: one node per eight bytes of text.
    m_tree.m_entries.reserve(std::size_t(m_end - m_begin) / 8 + 1);
    skipSpace();
    if (!value(0))
      return m_error;
    skipSpace();
    if (m_at != m_end)
      return failure("garbage after the value");
    return std::nullopt;
  }

private:
  using Entry = JSONTree::Entry;

  // Chooses the reader by the first character. `depth` counts the containers around the value, so
  // a top-level array is read at depth 1. Whatever starts no other kind goes to number(), which
  // rejects what is not a digit or a minus sign.
  bool value(int depth) {
    if (m_at == m_end)
      return fail("unexpected end of text");
    switch (*m_at) {
    case '{':
      return object(depth + 1);
    case '[':
      return array(depth + 1);
    case '"':
      return string();
    case 't':
      return literal("true", Type::Bool, true);
    case 'f':
      return literal("false", Type::Bool, false);
    case 'n':
      return literal("null", Type::Null, false);
    default:
      return number();
    }
  }

  // Appends an entry and returns its index, or the largest 32-bit value when the tree is full;
  // callers must test for that mark. They hold indexes rather than references across further
  // reads, because push_back may move the entries.
  std::uint32_t add(Type type) {
    if (m_tree.m_entries.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
      return std::numeric_limits<std::uint32_t>::max();
    Entry entry;
    entry.type = type;
    m_tree.m_entries.push_back(entry);
    return std::uint32_t(m_tree.m_entries.size() - 1);
  }

  // Completes an entry and must run after its whole subtree is added, since `end` is taken from
  // the current size. In [[1,2],3] the inner array is entry 1 and closes with end 4, the index of
  // the 3. A scalar ends at its own index plus one.
  bool close(std::uint32_t index, std::uint32_t count) {
    Entry &entry = m_tree.m_entries[index];
    entry.count = count;
    entry.end = std::uint32_t(m_tree.m_entries.size());
    return true;
  }

  // Reads from the opening brace past the closing one. After a comma the loop demands another key,
  // so {"a":1,} fails with "expected a key".
  bool object(int depth) {
    if (depth > JSONTree::maxDepth)
      return fail("nested too deeply");
    const std::uint32_t index = add(Type::Object);
    if (index == std::numeric_limits<std::uint32_t>::max())
      return fail("too many values");
    ++m_at;
    skipSpace();
    std::uint32_t count = 0;
    if (m_at != m_end && *m_at == '}') {
      ++m_at;
      return close(index, count);
    }
    for (;;) {
      if (m_at == m_end || *m_at != '"')
        return fail("expected a key");
      if (!string())
        return false;
      skipSpace();
      if (m_at == m_end || *m_at != ':')
        return fail("expected ':'");
      ++m_at;
      skipSpace();
      if (!value(depth))
        return false;
      ++count;
      skipSpace();
      if (m_at == m_end)
        return fail("unexpected end of text");
      if (*m_at == ',') {
        ++m_at;
        skipSpace();
        continue;
      }
      if (*m_at == '}') {
        // Checked before close(), while the object's last entry is still the last of the tree;
        // uniqueKeys() relies on that to find where the members stop.
        if (count > 1 && !uniqueKeys(index))
          return fail("a key given twice");
        ++m_at;
        return close(index, count);
      }
      return fail("expected ',' or '}'");
    }
  }

  // Whether the object at `index`, whose members are all read, names each key once. With
  // unique keys, which occurrence of a key counts is never a question.
  bool uniqueKeys(std::uint32_t index) {
    const auto &entries = m_tree.m_entries;
    m_keys.clear();
    m_unescaped.clear();
    std::uint32_t key = index + 1;
    const std::uint32_t end = std::uint32_t(entries.size());
    while (key < end) {
      const Entry &e = entries[key];
      if (e.flag) {
        m_unescaped.push_back(m_tree.string(key).toStdString());
        m_keys.emplace_back(m_unescaped.back());
      } else {
        m_keys.emplace_back(m_begin + e.offset, e.count);
      }
      // The entry after the key is its value, whose `end` is the next key, however deep the value
      // is.
      key = entries[key + 1].end;
    }
    // Up to 16 keys take at most 120 comparisons pair by pair and keep their order; larger objects
    // are sorted so that equal keys become neighbours.
    if (m_keys.size() <= 16) {
      for (std::size_t i = 1; i < m_keys.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (m_keys[i] == m_keys[j])
            return false;
      return true;
    }
    std::sort(m_keys.begin(), m_keys.end());
    return std::adjacent_find(m_keys.begin(), m_keys.end()) == m_keys.end();
  }

  // Works as object() does, without keys. After a comma a value must follow, so [1,] fails when
  // value() meets the bracket.
  bool array(int depth) {
    if (depth > JSONTree::maxDepth)
      return fail("nested too deeply");
    const std::uint32_t index = add(Type::Array);
    if (index == std::numeric_limits<std::uint32_t>::max())
      return fail("too many values");
    ++m_at;
    skipSpace();
    std::uint32_t count = 0;
    if (m_at != m_end && *m_at == ']') {
      ++m_at;
      return close(index, count);
    }
    for (;;) {
      if (!value(depth))
        return false;
      ++count;
      skipSpace();
      if (m_at == m_end)
        return fail("unexpected end of text");
      if (*m_at == ',') {
        ++m_at;
        skipSpace();
        continue;
      }
      if (*m_at == ']') {
        ++m_at;
        return close(index, count);
      }
      return fail("expected ',' or ']'");
    }
  }

  // Matches just the word's own bytes. In "truex" the word is accepted here and the caller then
  // rejects the x.
  bool literal(const char *word, Type type, bool boolean) {
    const std::size_t length = std::strlen(word);
    if (std::size_t(m_end - m_at) < length || std::memcmp(m_at, word, length) != 0)
      return fail("unexpected character");
    const std::uint32_t index = add(type);
    if (index == std::numeric_limits<std::uint32_t>::max())
      return fail("too many values");
    m_tree.m_entries[index].boolean = boolean;
    m_at += length;
    return close(index, 0);
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // Checks the JSON grammar by hand before converting, because std::from_chars also accepts forms
  // JSON forbids, such as "inf" or "01". m_at stays at the number's first character until it is
  // accepted, so an error gives that offset.
  bool number() {
    const char *start = m_at;
    const char *p = m_at;
    if (p != m_end && *p == '-')
      ++p;
    if (p == m_end || !isDigit(*p))
      return fail("unexpected character");
    // A leading zero stands alone: in 01 the number ends after the 0, and the caller fails on the
    // 1.
    if (*p == '0')
      ++p;
    else
      while (p != m_end && isDigit(*p))
        ++p;
    bool whole = true;
    if (p != m_end && *p == '.') {
      whole = false;
      ++p;
      if (p == m_end || !isDigit(*p))
        return fail("expected a digit after '.'");
      while (p != m_end && isDigit(*p))
        ++p;
    }
    if (p != m_end && (*p == 'e' || *p == 'E')) {
      whole = false;
      ++p;
      if (p != m_end && (*p == '+' || *p == '-'))
        ++p;
      if (p == m_end || !isDigit(*p))
        return fail("expected a digit in the exponent");
      while (p != m_end && isDigit(*p))
        ++p;
    }
    const std::uint32_t index = add(Type::Number);
    if (index == std::numeric_limits<std::uint32_t>::max())
      return fail("too many values");
    Entry &entry = m_tree.m_entries[index];
    if (whole) {
      qint64 integer = 0;
      // Whole numbers within 64 bits are kept exactly, marked by `flag`. One past the range, such
      // as 9223372036854775808, falls through and is stored as a double.
      const auto [rest, error] = std::from_chars(start, p, integer);
      if (error == std::errc() && rest == p) {
        entry.flag = true;
        entry.integer = integer;
        m_at = p;
        return close(index, 0);
      }
    }
    double number = 0;
    const auto [rest, error] = std::from_chars(start, p, number);
    if (rest != p || (error != std::errc() && error != std::errc::result_out_of_range))
      return fail("unreadable number");
    if (error == std::errc::result_out_of_range) {
      // Too large: infinity never appears in JSON's model of numbers. Too small: zero.
      if (!looksTiny(start, p))
        return fail("number out of range");
      number = 0;
    }
    entry.number = number;
    m_at = p;
    return close(index, 0);
  }

  // Whether an out-of-range number is out of range for being too close to zero.
  static bool looksTiny(const char *start, const char *end) {
    // 1e-400 has a minus after the e and becomes zero; 1e400 has none and is refused.
    const char *e = start;
    while (e != end && *e != 'e' && *e != 'E')
      ++e;
    return e != end && e + 1 != end && e[1] == '-';
  }

  // Checks a key or a string value and records where its raw bytes lie, without decoding them.
  // `count` is the length in bytes between the quotes, escapes as written, and `flag` tells
  // whether there are escapes to resolve.
  bool string() {
    ++m_at; // the opening quote
    const std::uint32_t index = add(Type::String);
    if (index == std::numeric_limits<std::uint32_t>::max())
      return fail("too many values");
    const char *start = m_at;
    bool escapes = false;
    while (m_at != m_end) {
      const unsigned char c = static_cast<unsigned char>(*m_at);
      if (c == '"')
        break;
      if (c < 0x20)
        return fail("control character in a string");
      if (c == '\\') {
        escapes = true;
        // Steps over the whole escape, so the quote in \" does not end the string.
        if (!escape())
          return false;
        continue;
      }
      if (c < 0x80) {
        ++m_at;
        continue;
      }
      if (!utf8Sequence())
        return false;
    }
    if (m_at == m_end)
      return fail("unterminated string");
    Entry &entry = m_tree.m_entries[index];
    entry.flag = escapes;
    entry.offset = std::uint32_t(start - m_begin);
    const std::uint32_t length = std::uint32_t(m_at - start);
    ++m_at; // the closing quote
    close(index, length);
    return true;
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }

  bool escape() {
    ++m_at; // the backslash
    if (m_at == m_end)
      return fail("unterminated string");
    switch (*m_at) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      ++m_at;
      return true;
    case 'u':
      ++m_at;
      if (m_end - m_at < 4)
        return fail("short \\u escape");
      for (int i = 0; i < 4; ++i)
        if (hexValue(m_at[i]) < 0)
          return fail("bad \\u escape");
      m_at += 4;
      return true;
    default:
      return fail("unknown escape");
    }
  }

  // One multi-byte UTF-8 sequence: shortest form, no surrogates, at most U+10FFFF.
  bool utf8Sequence() {
    // The bytes E2 82 AC give 2, then 0x82, then 0x20AC, the euro sign. Lead bytes C0 and C1 could
    // start only overlong forms and are left out of the ranges, which is why two-byte sequences
    // need no later test.
    const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(m_at[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return fail("invalid UTF-8");
    }
    if (m_end - m_at < length)
      return fail("invalid UTF-8");
    for (int i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80)
        return fail("invalid UTF-8");
      code = (code << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80, surrogates such as ED A0 80 (0xD800), and F4 90 80
    // 80, which would be 0x110000.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return fail("invalid UTF-8");
    m_at += length;
    return true;
  }

  void skipSpace() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
      ++m_at;
  }

  DecodeError failure(const char *what) const {
    return DecodeError{{},
                       QStringLiteral("invalid JSON at offset %1: %2")
                           .arg(m_at - m_begin)
                           .arg(QLatin1String(what))};
  }

  // Keeps the first error and returns false, so that a reader can report and leave in one
  // statement.
  bool fail(const char *what) {
    if (!m_error)
      m_error = failure(what);
    return false;
  }

  JSONTree &m_tree;
  const char *m_begin;
  const char *m_at;
  const char *m_end;
  std::optional<DecodeError> m_error;
  // Scratch space of uniqueKeys(): the keys of one object, and the unescaped ones' text.
  std::vector<std::string_view> m_keys;
  // A deque, because its elements stay where they are as it grows; m_keys holds views into these
  // strings.
  std::deque<std::string> m_unescaped;
};

// The text must be in the tree before the parser is made, as the parser takes its pointers from
// there. The size limit lets offsets and lengths fit in 32 bits.
std::expected<std::shared_ptr<const JSONTree>, DecodeError> JSONTree::parse(QByteArray text) {
  auto tree = std::make_shared<JSONTree>();
  if (text.size() >= qsizetype(std::numeric_limits<std::uint32_t>::max()))
    return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: text too large")});
  tree->m_text = std::move(text);
  JSONParser parser(*tree);
  if (auto error = parser.run())
    return std::unexpected(std::move(*error));
  return tree;
}

// Goes through text, so the value must keep within the limits of parse(), maxDepth included;
// otherwise qFatal ends the program.
std::shared_ptr<const JSONTree> JSONTree::fromJsonValue(const QJsonValue &value) {
  if (value.isUndefined()) {
    // An empty tree: its root reads as undefined.
    auto tree = std::make_shared<JSONTree>();
    tree->m_entries.emplace_back();
    tree->m_entries.back().end = 1;
    return tree;
  }
  // A document holds only containers: a scalar goes out as the one element of an array, whose
  // brackets come off again.
  QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  text = text.mid(1, text.size() - 2);
  auto tree = parse(std::move(text));
  if (!tree)
    qFatal("Qt wrote JSON that does not read back: %s", qPrintable(tree.error().message));
  return *tree;
}

namespace {

// Appends the UTF-16 of `code` to `out`.
void appendCode(QString &out, char32_t code) {
  if (code >= 0x10000) {
    out.append(QChar::highSurrogate(code));
    out.append(QChar::lowSurrogate(code));
  } else {
    out.append(QChar(char16_t(code)));
  }
}

// Expects four hex digits already checked by escape(); the last branch takes whatever remains as A
// to F. "00e9" gives 0xE9.
unsigned hex4(const char *p) {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    value <<= 4;
    if (c >= '0' && c <= '9')
      value |= unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
      value |= unsigned(c - 'a' + 10);
    else
      value |= unsigned(c - 'A' + 10);
  }
  return value;
}

// Unescapes a string the parser has checked.
QString unescape(const char *p, const char *end) {
  QString out;
  // Enough for the result: no UTF-8 sequence or escape yields more UTF-16 units than it has bytes.
  out.reserve(end - p);
  const char *run = p;
  while (p != end) {
    if (*p != '\\') {
      ++p;
      continue;
    }
    // Copies the plain bytes since the last escape in one go. A run ends at a backslash or at the
    // end of the string, so it cannot split a multi-byte sequence.
    out.append(QString::fromUtf8(run, p - run));
    ++p;
    switch (*p) {
    case 'b':
      out.append(u'\b');
      break;
    case 'f':
      out.append(u'\f');
      break;
    case 'n':
      out.append(u'\n');
      break;
    case 'r':
      out.append(u'\r');
      break;
    case 't':
      out.append(u'\t');
      break;
    case 'u': {
      unsigned code = hex4(p + 1);
      // Leaves p on the last hex digit, with the common step below moving past it. A second escape
      // therefore needs the six bytes after p, hence the 7 in the test.
      p += 4;
      // A pair of escaped surrogates is one character; a lone one is kept as it is.
      if (QChar::isHighSurrogate(code) && end - p >= 7 && p[1] == '\\' && p[2] == 'u') {
        const unsigned low = hex4(p + 3);
        if (QChar::isLowSurrogate(low)) {
          code = QChar::surrogateToUcs4(char16_t(code), char16_t(low));
          p += 6;
        }
      }
      appendCode(out, code);
      break;
    }
    default: // '"', '\\', '/'
      out.append(QLatin1Char(*p));
      break;
    }
    ++p;
    run = p;
  }
  out.append(QString::fromUtf8(run, end - run));
  return out;
}

} // namespace

QString JSONTree::string(std::uint32_t index) const {
  const Entry &e = m_entries[index];
  const char *start = m_text.constData() + e.offset;
  if (!e.flag)
    return QString::fromUtf8(start, e.count);
  return unescape(start, start + e.count);
}

// Compares the raw bytes where the string has no escapes, which saves building a QString for each
// key looked at. The lengths are compared first, so memcmp stays within both.
bool JSONTree::stringEquals(std::uint32_t index, QLatin1String key) const {
  const Entry &e = m_entries[index];
  if (!e.flag)
    return qsizetype(e.count) == key.size() &&
           std::memcmp(m_text.constData() + e.offset, key.data(), e.count) == 0;
  return string(index) == key;
}

JSONNode::Type JSONNode::type() const {
  return m_tree ? m_tree->entry(m_index).type : Type::Undefined;
}

bool JSONNode::toBool() const {
  return isBool() && m_tree->entry(m_index).boolean;
}

// Gives 0 for a node that is not a number. Integers beyond 2^53 may be rounded; toInteger()
// returns them exactly.
double JSONNode::toDouble() const {
  if (!isNumber())
    return 0;
  const JSONTree::Entry &e = m_tree->entry(m_index);
  return e.flag ? double(e.integer) : e.number;
}

// Accepts a whole value however it was written: 1e3 and 1000.0 both give 1000, while 1.5 gives
// none. The range is tested before the cast, which is undefined for a double outside it.
std::optional<qint64> JSONNode::toInteger() const {
  if (!isNumber())
    return std::nullopt;
  const JSONTree::Entry &e = m_tree->entry(m_index);
  if (e.flag)
    return e.integer;
  // 2^63 is the first double past the range; -2^63 is still in it.
  constexpr double limit = 9223372036854775808.0;
  if (!std::isfinite(e.number) || e.number != std::trunc(e.number) || e.number < -limit ||
      e.number >= limit)
    return std::nullopt;
  return qint64(e.number);
}

QString JSONNode::toString() const {
  return isString() ? m_tree->string(m_index) : QString();
}

// Members or elements, and 0 for other types: a string's `count` is its byte length and is not
// shown here.
qsizetype JSONNode::size() const {
  return isArray() || isObject() ? qsizetype(m_tree->entry(m_index).count) : 0;
}

// Walks from the first child over each earlier sibling, so the cost grows with the index. An index
// out of range, or a node that is not an array, gives an undefined node.
JSONNode JSONNode::at(qsizetype index) const {
  if (!isArray() || index < 0 || index >= size())
    return {};
  std::uint32_t child = m_index + 1;
  for (qsizetype i = 0; i < index; ++i)
    child = m_tree->entry(child).end;
  return JSONNode(m_tree, child);
}

JSONNode JSONNode::first() const {
  return size() > 0 && isArray() ? JSONNode(m_tree, m_index + 1) : JSONNode();
}

// A linear search; an undefined node means the key is missing or this is not an object.
JSONNode JSONNode::member(QLatin1String key) const {
  for (auto m = firstMember(); m; m = nextMember(*m))
    if (m->keyIs(key))
      return m->value();
  return {};
}

std::optional<JSONNode::Member> JSONNode::firstMember() const {
  if (!isObject() || m_tree->entry(m_index).count == 0)
    return std::nullopt;
  return Member(m_tree, m_index + 1);
}

std::optional<JSONNode::Member> JSONNode::nextMember(const Member &member) const {
  // The key is one node; the value's subtree ends where the next key starts.
  const std::uint32_t next = m_tree->entry(member.m_key + 1).end;
  // `member` must belong to this object. In {"a":[1],"b":2} the value of a ends at 4, the key b;
  // the value of b ends at 6, the object's own end, so the walk stops.
  if (next >= m_tree->entry(m_index).end)
    return std::nullopt;
  return Member(m_tree, next);
}

QString JSONNode::Member::key() const {
  return m_tree->string(m_key);
}

bool JSONNode::Member::keyIs(QLatin1String key) const {
  return m_tree->stringEquals(m_key, key);
}

JSONNode JSONNode::Member::value() const {
  return JSONNode(m_tree, m_key + 1);
}

// Copies the whole subtree, recursing into containers. Integers are passed on as 64-bit values
// rather than through a double.
QJsonValue JSONNode::toJsonValue() const {
  switch (type()) {
  case Type::Undefined:
    return QJsonValue(QJsonValue::Undefined);
  case Type::Null:
    return QJsonValue(QJsonValue::Null);
  case Type::Bool:
    return toBool();
  case Type::Number: {
    const JSONTree::Entry &e = m_tree->entry(m_index);
    return e.flag ? QJsonValue(e.integer) : QJsonValue(e.number);
  }
  case Type::String:
    return toString();
  case Type::Array: {
    QJsonArray array;
    JSONNode element = first();
    // Goes from sibling to sibling, as calling at(i) would walk from the start each time. next()
    // is not called on the last element, which has no sibling after it.
    for (qsizetype i = 0, n = size(); i < n; ++i, element = i < n ? element.next() : JSONNode())
      array.append(element.toJsonValue());
    return array;
  }
  case Type::Object: {
    // QJsonObject sorts its keys, so the order of the members in the text is lost here.
    QJsonObject object;
    for (auto m = firstMember(); m; m = nextMember(*m))
      object.insert(m->key(), m->value().toJsonValue());
    return object;
  }
  }
  return {};
}

} // namespace vto
