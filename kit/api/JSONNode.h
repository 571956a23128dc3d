#pragma once

#include "api/DecodeError.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

class QJsonValue;

namespace vto {

class JSONTree;

// One value of a parsed JSON text, read where it lies: a string is turned into a QString only
// when a record takes it, and a key is compared against the text without being copied. A node
// is a view: the tree it comes from must outlive it.
class JSONNode {
public:
  enum class Type : std::uint8_t { Undefined, Null, Bool, Number, String, Array, Object };

  // Undefined: what a missing key or an index past the end gives.
  JSONNode() = default;

  Type type() const;
  bool isUndefined() const { return type() == Type::Undefined; }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // The value of the matching type; false, 0 or "" for any other.
  bool toBool() const;
  double toDouble() const;
  QString toString() const;
  // The number as an exact 64-bit integer: an integer written as one, or a whole-number double
  // within range ("2.0", "1e2"). Nothing for 1.5, 1e300 or a non-number.
  std::optional<qint64> toInteger() const;

  // Elements of an array, members of an object; 0 for anything else.
  qsizetype size() const;
  // The element at `index` of an array; undefined past the end or for a non-array. Walks the
  // elements before it: for every element in turn, take first() and then next().
  JSONNode at(qsizetype index) const;
  // The first element of an array (undefined when it is empty or not an array).
  JSONNode first() const;
  // The value written after this one in its array: only for an element that is not the last.
  JSONNode next() const;
  // The value of `key` in an object (the first, should a key come twice); undefined when
  // there is none. Keys are compared as written, after unescaping.
  JSONNode member(QLatin1String key) const;

  // Walks an object's members in the order they were written.
  class Member {
  public:
    // A member of nothing; only for containers that need a default.
    Member() = default;
    QString key() const;
    // Whether the key is `key`, compared without copying it.
    bool keyIs(QLatin1String key) const;
    JSONNode value() const;
    friend bool operator==(const Member &, const Member &) = default;

  private:
    friend class JSONNode;
    Member(const JSONTree *tree, std::uint32_t keyIndex) : m_tree(tree), m_key(keyIndex) {}
    const JSONTree *m_tree = nullptr;
    std::uint32_t m_key = 0;
  };
  // The first member, or nothing for an empty object or a non-object.
  std::optional<Member> firstMember() const;
  // The member after `member`, or nothing after the last.
  std::optional<Member> nextMember(const Member &member) const;

  // The value as Qt's JSON type (free-form fields keep it so).
  QJsonValue toJsonValue() const;

private:
  friend class JSONTree;
  friend class JSONReader;
  JSONNode(const JSONTree *tree, std::uint32_t index) : m_tree(tree), m_index(index) {}

  const JSONTree *m_tree = nullptr;
  std::uint32_t m_index = 0;
};

// A JSON text parsed once into a flat list of nodes that point into the text. Parsing is strict
// RFC 8259: one value with optional white space around it, UTF-8 only, no trailing commas, no
// comments, nesting at most `maxDepth` deep.
class JSONTree {
public:
  // Deeper nesting fails the parse instead of exhausting the stack of whoever walks the tree.
  static constexpr int maxDepth = 512;

  static std::expected<std::shared_ptr<const JSONTree>, DecodeError> parse(QByteArray text);
  // A tree holding `value` (written out and read back; for values built in code).
  static std::shared_ptr<const JSONTree> fromJsonValue(const QJsonValue &value);

  // The top-level value.
  JSONNode root() const { return JSONNode(this, 0); }

  struct Entry {
    JSONNode::Type type = JSONNode::Type::Undefined;
    // Strings: the text holds escapes. Numbers: an exact integer is stored.
    bool flag = false;
    // Strings: length in bytes. Containers: number of elements or members.
    std::uint32_t count = 0;
    // Index one past this value's last node (its own index + 1 for a scalar).
    std::uint32_t end = 0;
    union {
      std::uint32_t offset; // strings: first byte after the opening quote
      qint64 integer;
      double number;
      bool boolean;
    };
    Entry() : integer(0) {}
  };

  const Entry &entry(std::uint32_t index) const { return m_entries[index]; }
  const char *text() const { return m_text.constData(); }
  // A string entry's value.
  QString string(std::uint32_t index) const;
  // Whether a string entry equals `key` once unescaped.
  bool stringEquals(std::uint32_t index, QLatin1String key) const;

private:
  friend class JSONParser;
  QByteArray m_text;
  std::vector<Entry> m_entries;
};

inline JSONNode JSONNode::next() const {
  return JSONNode(m_tree, m_tree->entry(m_index).end);
}

} // namespace vto
