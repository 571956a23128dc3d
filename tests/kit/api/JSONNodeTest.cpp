/*
 * Exercises JSONTree::parse, the JSONNode view of its result, and JSONCoding::parse. The tests
 * hand over raw bytes, check whether a tree or an error came back, and then read values starting
 * from the root node. A table of texts pins down which syntax is accepted, while separate tests
 * cover repeated keys, nesting depth, a large array, string escapes, integer range and member
 * order. The last test compares JSONCoding::parse with what Qt's own parser builds.
 */
#include "api/JSONNode.h"
#include "api/JSONCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace jsonnodetest {

struct ParseCase {
  const char *label;
  QByteArray text;
  bool parses;
};

class JSONTreeParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JSONTreeParsing, AcceptsOnlyStrictJSON) {
  const ParseCase &c = GetParam();
  const auto tree = JSONTree::parse(c.text);
  EXPECT_EQ(tree.has_value(), c.parses)
      << c.label << (tree ? "" : ": " + tree.error().message.toStdString());
  // The prefix is checked for each rejected text, so a repeated key or an overflowing number has
  // to report an offset too, not just broken punctuation.
  if (!tree) {
    EXPECT_TRUE(tree.error().message.startsWith(QStringLiteral("invalid JSON at offset ")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JSONTreeParsing,
    ::testing::Values(
        ParseCase{"object", R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})", true},
        ParseCase{"white space around", " \t\r\n[1] \n", true},
        ParseCase{"bare scalar", "\"text\"", true}, ParseCase{"bare null", "null", true},
        ParseCase{"empty text", "", false}, ParseCase{"only space", "   ", false},
        ParseCase{"garbage after", "{} x", false}, ParseCase{"two values", "1 2", false},
        ParseCase{"trailing comma in array", "[1,]", false},
        ParseCase{"trailing comma in object", R"({"a":1,})", false},
        ParseCase{"single quotes", "{'a':1}", false}, ParseCase{"unquoted key", "{a:1}", false},
        ParseCase{"comment", "[1] // no", false}, ParseCase{"leading zero", "[01]", false},
        ParseCase{"plus sign", "[+1]", false}, ParseCase{"bare dot", "[1.]", false},
        ParseCase{"empty exponent", "[1e]", false}, ParseCase{"hex", "[0x10]", false},
        ParseCase{"NaN", "[NaN]", false}, ParseCase{"infinity by size", "[1e400]", false},
        ParseCase{"tiny rounds to zero", "[1e-400]", true},
        ParseCase{"true misspelt", "[tru]", false},
        ParseCase{"raw line break in string", "[\"a\nb\"]", false},
        ParseCase{"unknown escape", R"(["\x"])", false},
        ParseCase{"short unicode escape", R"(["\u12"])", false},
        ParseCase{"unterminated string", R"(["abc)", false},
        ParseCase{"overlong UTF-8", "[\"\xC0\xAF\"]", false},
        ParseCase{"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", false},
        ParseCase{"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
        ParseCase{"cut UTF-8", "[\"\xE2\x82\"]", false},
        ParseCase{"good UTF-8", "[\"\xE2\x82\xAC \xF0\x9F\x98\x80\"]", true},
        ParseCase{"a key given twice", R"({"a":1,"b":2,"a":3})", false},
        ParseCase{"a key given twice, once escaped", R"({"a":1,"\u0061":2})", false},
        ParseCase{"unclosed object", R"({"a":1)", false},
        ParseCase{"missing colon", R"({"a" 1})", false}),
    [](const auto &info) {
      // GoogleTest needs parameter names that are unique and hold no spaces or punctuation, so two
      // labels that differ only in punctuation would collide here.
      std::string name;
      for (const char c : std::string(info.param.label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(JSONTree, DuplicateKeysInALargeObjectAreFound) {
  QByteArray text = "{";
  for (int i = 0; i < 100; ++i)
    text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
  // The loop leaves a trailing comma. Chopping it gives a valid object with k0 to k99; keeping it
  // lets one more member follow, which makes the second k57 the sole reason for the refusal below.
  EXPECT_TRUE(JSONTree::parse(text.chopped(1) + "}").has_value());
  EXPECT_FALSE(JSONTree::parse(text + "\"k57\":0}").has_value());
}

TEST(JSONTree, DeepNestingFailsWithAClearErrorInsteadOfTheStack) {
  // The brackets balance, so depth is the only thing wrong with this text.
  const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
  const auto tree = JSONTree::parse(deep);
  ASSERT_FALSE(tree.has_value());
  EXPECT_TRUE(tree.error().message.endsWith(QStringLiteral("nested too deeply")))
      << tree.error().message.toStdString();

  // The limit is inclusive: exactly maxDepth nested arrays parse and one more fails. Both checks
  // follow the constant if it changes.
  const int allowed = JSONTree::maxDepth;
  EXPECT_TRUE(JSONTree::parse(QByteArray(allowed, '[') + QByteArray(allowed, ']')).has_value());
  EXPECT_FALSE(
      JSONTree::parse(QByteArray(allowed + 1, '[') + QByteArray(allowed + 1, ']')).has_value());
}

TEST(JSONTree, ALargeFlatAnswerParses) {
  QByteArray text = "[";
  const QByteArray row = R"({"id":"row","n":12345,"tags":["a","b"]},)";
  // A row is 40 bytes, so passing 10 MiB takes 262144 rows, well above the 200000 checked below.
  while (text.size() < 10 * 1024 * 1024)
    text += row;
  text.chop(1);
  text += ']';
  const auto tree = JSONTree::parse(text);
  ASSERT_TRUE(tree.has_value());
  EXPECT_GT((*tree)->root().size(), 200000);
}

TEST(JSONNode, ReadsStringsWithEveryEscape) {
  const auto tree = JSONTree::parse(
      R"(["plain", "a\"b\\c\/d\be\ff\ng\rh\ti", "\u00e9\u20ac", "\ud83d\ude00", "\ud800 lone", "é"])");
  ASSERT_TRUE(tree.has_value());
  const JSONNode root = (*tree)->root();
  EXPECT_EQ(root.at(0).toString(), QStringLiteral("plain"));
  EXPECT_EQ(root.at(1).toString(), QStringLiteral("a\"b\\c/d\be\ff\ng\rh\ti"));
  EXPECT_EQ(root.at(2).toString(), QString::fromUtf8("é€"));
  EXPECT_EQ(root.at(3).toString(), QString::fromUtf8("\xF0\x9F\x98\x80"));
  // A high surrogate without its partner is kept as a single UTF-16 unit instead of failing the
  // parse.
  EXPECT_EQ(root.at(4).toString(), QString(QChar(0xD800)) + QStringLiteral(" lone"));
  EXPECT_EQ(root.at(5).toString(), QString::fromUtf8("é"));
  // Index 6 is one past the last element, and reading there gives an undefined node.
  EXPECT_TRUE(root.at(6).isUndefined());
}

TEST(JSONNode, KeepsIntegersExact) {
  struct Case {
    QByteArray text;
    std::optional<qint64> integer;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this row fails if integers pass
  // through one. Value counts and not spelling: 2.0 and 1e2 are integers. 9223372036854775808 is
  // one above the qint64 maximum and gives nullopt, as do a fraction and a quoted number.
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9007199254740993", 9007199254740993},
      {"2.0", 2},
      {"1e2", 100},
      {"-1E+2", -100},
      {"1.5", std::nullopt},
      {"1e300", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"\"1\"", std::nullopt},
  };
  for (const Case &c : cases) {
    const auto tree = JSONTree::parse(c.text);
    ASSERT_TRUE(tree.has_value()) << c.text.constData();
    EXPECT_EQ((*tree)->root().toInteger(), c.integer) << c.text.constData();
  }
}

TEST(JSONNode, FindsMembersAndWalksThemInOrder) {
  const auto tree = JSONTree::parse(R"({"b":{"x":[1,{"y":2}]},"a":"first","\u0063":3})");
  ASSERT_TRUE(tree.has_value());
  const JSONNode root = (*tree)->root();
  EXPECT_EQ(root.size(), 3);
  EXPECT_EQ(root.member(QLatin1String("a")).toString(), QStringLiteral("first"));
  EXPECT_EQ(root.member(QLatin1String("c")).toDouble(), 3);
  EXPECT_TRUE(root.member(QLatin1String("z")).isUndefined());
  EXPECT_EQ(root.member(QLatin1String("b"))
                .member(QLatin1String("x"))
                .at(1)
                .member(QLatin1String("y"))
                .toInteger(),
            2);
  QStringList keys;
  // The walk follows the order of the text, b, a, c, not a sorted one. The escaped key comes back
  // decoded.
  for (auto m = root.firstMember(); m; m = root.nextMember(*m))
    keys << m->key();
  EXPECT_EQ(keys, (QStringList{"b", "a", "c"}));
}

TEST(JSONCoding, ParsesToTheSameValueQtBuilds) {
  const QByteArray text =
      R"({"a":[1,2.5,-3,true,null,"s"],"b":{"c":{}},"d":[],"e":9223372036854775807})";
  const auto parsed = JSONCoding::parse(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, QJsonValue(QJsonDocument::fromJson(text).object()));
}

} // namespace jsonnodetest
} // namespace vto
