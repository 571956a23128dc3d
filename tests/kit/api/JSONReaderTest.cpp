/*
 * Checks that records can be read from JSON and written back through JSONReader, JSONWriter and
 * JSONCoding. The records share one pattern: fromJson makes a reader, pulls out fields by key and
 * asks for the error once at the end, while toJson, where present, chains the writer's setters. A
 * reader keeps its first failure as a path and a message, so the tests make a new reader for each
 * error they look at. They cover how the kinds of field treat missing, null and mistyped values,
 * how paths grow through nested data, and what the encoder writes or refuses.
 */
#include "api/JSONReader.h"
#include "api/JSONCoding.h"
#include "api/JSONValue.h"
#include "api/Patchable.h"
#include "api/StringEnum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>

namespace vto {
namespace jsonreadertest {

struct Tier : StringEnum<Tier> {
  using StringEnum::StringEnum;
  // Tier is still incomplete inside its own body, so the constant can only be declared here and is
  // defined after the struct.
  static const Tier gold;
};
inline const Tier Tier::gold{QStringLiteral("gold")};

// A record with one required and one optional field, small enough to nest in the larger records
// below, both directly and inside lists and maps.
struct Owner {
  QString id;
  std::optional<QString> nickname;

  static std::expected<Owner, DecodeError> fromJson(const QJsonValue &value) {
    return decodeJson<Owner>(value);
  }
  // required hands back a plain value even when the read fails, so the owner may be half filled
  // until r.error() has been checked. Returning it before that check would pass off a failed read
  // as a good one.
  static std::expected<Owner, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    Owner owner;
    owner.id = r.required<QString>("id");
    owner.nickname = r.optional<QString>("nickname");
    if (auto err = r.error())
      return std::unexpected(*err);
    return owner;
  }
  // An empty nickname leaves its key out altogether, so the output for id "u1" alone is
  // {"id":"u1"}.
  QJsonObject toJson() const {
    return JSONWriter().set("id", id).set("nickname", nickname).object();
  }
  friend bool operator==(const Owner &, const Owner &) = default;
};

// One record that exercises every kind of field the reader offers.
struct Sample {
  QString name;
  bool active = false;
  int count = 0;
  qint64 total = 0;
  double ratio = 0;
  QList<QString> tags;
  Owner owner;
  QList<Owner> others;
  Tier tier;
  JSONValue extra;
  std::optional<QString> note;
  // The key itself is mandatory here. Null and a missing key would both look like an empty
  // optional afterwards, but the missing key fails the decode.
  std::optional<QString> deletedAt; // present, may be null
  // A value of the wrong type ends up as an empty optional and does not fail the record.
  std::optional<int> retryIn;       // read leniently

  static std::expected<Sample, DecodeError> fromJson(const QJsonValue &value) {
    return decodeJson<Sample>(value);
  }
  // The reads need no checks in between because the reader holds on to the first failure. With
  // several bad fields, the order of these lines therefore decides which one is reported.
  static std::expected<Sample, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    Sample s;
    s.name = r.required<QString>("name");
    s.active = r.required<bool>("active");
    s.count = r.required<int>("count");
    s.total = r.required<qint64>("total");
    s.ratio = r.required<double>("ratio");
    s.tags = r.required<QList<QString>>("tags");
    s.owner = r.required<Owner>("owner");
    s.others = r.required<QList<Owner>>("others");
    s.tier = r.required<Tier>("tier");
    s.extra = r.required<JSONValue>("extra");
    s.note = r.optional<QString>("note");
    s.deletedAt = r.nullable<QString>("deletedAt");
    s.retryIn = r.lenient<int>("retryIn");
    if (auto err = r.error())
      return std::unexpected(*err);
    return s;
  }
};

// The baseline that the field rules alter one key at a time, so it must decode as it stands. It
// carries an unknownKey that no field reads, which shows that extra keys do not fail a record.
QJsonObject goodSample() {
  return QJsonDocument::fromJson(R"({
    "name": "Acme", "active": true, "count": 3, "total": 9007199254740993,
    "ratio": 0.5, "tags": ["a", "b"], "owner": {"id": "u1"},
    "others": [{"id": "u2", "nickname": "Bo"}, {"id": "u3"}],
    "tier": "gold", "extra": {"k": [1, "x"]}, "note": "hi",
    "deletedAt": null, "retryIn": 30, "unknownKey": {"deep": [1, 2]}
  })")
      .object();
}

TEST(JSONReader, DecodesEveryFieldKind) {
  const auto sample = Sample::fromJson(goodSample());
  ASSERT_TRUE(sample.has_value()) << sample.error().path.toStdString() << ": "
                                  << sample.error().message.toStdString();
  EXPECT_EQ(sample->name, QStringLiteral("Acme"));
  EXPECT_TRUE(sample->active);
  EXPECT_EQ(sample->count, 3);
  EXPECT_EQ(sample->total, 9007199254740993LL); // not representable as a double
  EXPECT_EQ(sample->ratio, 0.5);
  EXPECT_EQ(sample->tags, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(sample->owner.id, QStringLiteral("u1"));
  EXPECT_FALSE(sample->owner.nickname.has_value());
  ASSERT_EQ(sample->others.size(), 2);
  EXPECT_EQ(sample->others[0].nickname, QStringLiteral("Bo"));
  EXPECT_EQ(sample->tier, Tier::gold);
  // The free-form value {"k": [1, "x"]} is flattened to readable text, with the key before a colon
  // and the list items joined by commas.
  EXPECT_EQ(sample->extra.text(), QStringLiteral("k: 1, x"));
  EXPECT_EQ(sample->note, QStringLiteral("hi"));
  EXPECT_FALSE(sample->deletedAt.has_value());
  EXPECT_EQ(sample->retryIn, 30);
}

// One change to the good sample and its expected outcome. errorPath is compared only for rows that
// should fail, so rows that decode leave it empty.
struct FieldCase {
  const char *label;
  const char *key;
  QJsonValue value; // Undefined removes the key
  bool decodes;
  const char *errorPath;
};

class SampleFieldRule : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SampleFieldRule, DecodesOrFailsAtPath) {
  const FieldCase &c = GetParam();
  QJsonObject json = goodSample();
  if (c.value.isUndefined())
    json.remove(QLatin1String(c.key));
  else
    json.insert(QLatin1String(c.key), c.value);
  // Only the one key differs from a sample known to decode, so a failure can be put down to that
  // key.
  const auto sample = Sample::fromJson(json);
  EXPECT_EQ(sample.has_value(), c.decodes) << c.label;
  // Both conditions are needed: error() may not be called on a result that holds a value, which is
  // what a row that wrongly decodes would have.
  if (!c.decodes && !sample.has_value()) {
    EXPECT_EQ(sample.error().path, QString::fromUtf8(c.errorPath)) << c.label;
  }
}

// Stands for a key that is not there, as opposed to null below, which is a key that is present.
// The rows rely on the difference: "extra" takes null but not a missing key, while "note" takes
// either.
const QJsonValue missing(QJsonValue::Undefined);
const QJsonValue null(QJsonValue::Null);

// The number rows go by value and range: 2.0 is a valid int but 1.5 is not, and 1 << 31 is
// 2147483648, one above the int maximum. The same 1.5 that fails "count" merely leaves the lenient
// "retryIn" empty. Error paths name the innermost culprit, so a list item without its id gives
// others[1].id. An unknown enum string decodes, yet a number in its place fails.
INSTANTIATE_TEST_SUITE_P(
    Rules, SampleFieldRule,
    ::testing::Values(
        FieldCase{"required missing", "name", missing, false, "name"},
        FieldCase{"required null", "name", null, false, "name"},
        FieldCase{"string given a number", "name", 3, false, "name"},
        FieldCase{"bool given 1", "active", 1, false, "active"},
        FieldCase{"bool given a string", "active", QStringLiteral("true"), false, "active"},
        FieldCase{"int given 1.5", "count", 1.5, false, "count"},
        FieldCase{"int given 2.0", "count", 2.0, true, ""},
        FieldCase{"int given a string", "count", QStringLiteral("3"), false, "count"},
        FieldCase{"int beyond 32 bits", "count", qint64(1) << 31, false, "count"},
        FieldCase{"int at its minimum", "count", std::numeric_limits<int>::min(), true, ""},
        FieldCase{"qint64 at its maximum", "total", std::numeric_limits<qint64>::max(), true, ""},
        FieldCase{"qint64 given 1e300", "total", 1e300, false, "total"},
        FieldCase{"qint64 given -0.5", "total", -0.5, false, "total"},
        FieldCase{"double given an integer", "ratio", 2, true, ""},
        FieldCase{"double given a string", "ratio", QStringLiteral("0.5"), false, "ratio"},
        FieldCase{"list given an object", "tags", QJsonObject(), false, "tags"},
        FieldCase{"list element of the wrong type", "tags", QJsonArray{QStringLiteral("a"), 2},
                  false, "tags[1]"},
        FieldCase{"list element null", "tags", QJsonArray{null}, false, "tags[0]"},
        FieldCase{"empty list", "tags", QJsonArray(), true, ""},
        FieldCase{"nested record missing key", "owner", QJsonObject{{"nickname", "x"}}, false,
                  "owner.id"},
        FieldCase{"nested record not an object", "owner", QStringLiteral("u1"), false, "owner"},
        FieldCase{"nested optional of the wrong type", "owner",
                  QJsonObject{{"id", "u1"}, {"nickname", 4}}, false, "owner.nickname"},
        FieldCase{"record in a list", "others", QJsonArray{QJsonObject{{"id", "a"}}, QJsonObject()},
                  false, "others[1].id"},
        FieldCase{"string enum unknown value", "tier", QStringLiteral("platinum"), true, ""},
        FieldCase{"string enum given a number", "tier", 3, false, "tier"},
        FieldCase{"free-form null", "extra", null, true, ""},
        FieldCase{"free-form missing", "extra", missing, false, "extra"},
        FieldCase{"optional missing", "note", missing, true, ""},
        FieldCase{"optional null", "note", null, true, ""},
        FieldCase{"optional of the wrong type", "note", false, false, "note"},
        FieldCase{"nullable missing", "deletedAt", missing, false, "deletedAt"},
        FieldCase{"nullable with a value", "deletedAt", QStringLiteral("2025"), true, ""},
        FieldCase{"nullable of the wrong type", "deletedAt", 1, false, "deletedAt"},
        FieldCase{"lenient of the wrong type", "retryIn", QStringLiteral("soon"), true, ""},
        FieldCase{"lenient not an integer", "retryIn", 1.5, true, ""},
        FieldCase{"lenient missing", "retryIn", missing, true, ""}),
    [](const auto &info) {
      // Labels must stay distinct once punctuation is replaced: "int given 1.5" turns into
      // int_given_1_5. The cast to unsigned char keeps isalnum defined where plain char is signed
      // and the character is negative.
      std::string name;
      for (const char *p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(JSONReader, NamesWhatWasExpectedAndFound) {
  struct Case {
    QJsonValue value;
    QString message;
  };
  const Case cases[] = {
      {1.5, QStringLiteral("expected an integer, found the number 1.5")},
      {QJsonValue(QJsonValue::Null), QStringLiteral("expected an integer, found null")},
      {QStringLiteral("7"), QStringLiteral("expected an integer, found a string")},
      {QJsonArray(), QStringLiteral("expected an integer, found an array")},
  };
  for (const Case &c : cases) {
    // The reader is made anew for each case, since a shared one would go on reporting the failure
    // of the first.
    JSONReader r(QJsonObject{{"n", c.value}});
    (void)r.required<qint64>("n");
    ASSERT_TRUE(r.error().has_value());
    EXPECT_EQ(r.error()->message, c.message);
  }
  JSONReader r(QJsonObject{});
  (void)r.required<qint64>("n");
  // A missing key has its own message and does not say what type was expected.
  EXPECT_EQ(r.error(), (DecodeError{QStringLiteral("n"), QStringLiteral("missing")}));
}

// The path of the failure when `json` is read as a required T under "v".
template <typename T> QString failurePath(const char *json) {
  // Wraps the fragment as {"v": ...} before reading. The fragment must be valid JSON: otherwise Qt
  // returns an empty document, "v" is missing, and the path "v" would look like a real type
  // failure.
  JSONReader r(QJsonDocument::fromJson(QByteArray(R"({"v": )") + json + '}').object());
  (void)r.required<T>("v");
  return r.error() ? r.error()->path : QStringLiteral("<decoded>");
}

TEST(JSONReader, BuildsPathsThroughListsAndMaps) {
  // List positions count from zero and are appended in brackets, so the "x" in the second inner
  // list is v[1][1].
  EXPECT_EQ(failurePath<QList<QList<int>>>(R"([[1, 2], [3, "x"]])"), QStringLiteral("v[1][1]"));
  using OwnersByName = QMap<QString, QList<Owner>>;
  // Map keys join the path with a dot, just like record fields. The entry for ann decodes, so the
  // path leads to bob.
  EXPECT_EQ(failurePath<OwnersByName>(R"({"ann": [{"id": "a"}], "bob": [{"id": 1}]})"),
            QStringLiteral("v.bob[0].id"));
  EXPECT_EQ(failurePath<QList<Owner>>("[null]"), QStringLiteral("v[0]"));
  // Optional elements let the null at index 0 through, whereas the plain list above fails on it.
  // The empty object at index 1 is present and so still needs its id.
  EXPECT_EQ(failurePath<QList<std::optional<Owner>>>(R"([null, {}])"), QStringLiteral("v[1].id"));
}

TEST(JSONReader, ReadsFreeFormFieldMaps) {
  JSONReader r(QJsonDocument::fromJson(R"({"fields": {"city": "Oslo", "size": 12}})").object());
  const auto fields = r.optional<QMap<QString, JSONValue>>("fields");
  // An absent key leaves the optional map empty and the reader without an error, so ok() can still
  // hold after both reads.
  const auto absent = r.optional<QMap<QString, JSONValue>>("customFields");
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->value(QStringLiteral("city")).text(), QStringLiteral("Oslo"));
  EXPECT_EQ(fields->value(QStringLiteral("size")).text(), QStringLiteral("12"));
  EXPECT_FALSE(absent.has_value());
}

// The service's error body reads some fields leniently: one that does not
// decode is left absent and the rest of the body still counts.
struct FieldError {
  std::optional<QString> field;
  std::optional<QString> message;
  // Both fields may be missing, so {} is a valid entry, but a field of the wrong type fails the
  // entry. What that failure does to the body depends on how the list is read there.
  static std::expected<FieldError, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    FieldError e;
    e.field = r.optional<QString>("field");
    e.message = r.optional<QString>("message");
    if (auto err = r.error())
      return std::unexpected(*err);
    return e;
  }
};

struct ErrorBody {
  std::optional<QString> title;
  std::optional<QList<FieldError>> errors;
  std::optional<int> retryIn;
  static std::expected<ErrorBody, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    ErrorBody b;
    b.title = r.optional<QString>("title");
    // Leniency applies to the list as a whole: one bad entry empties the entire optional,
    // including the good entries. Reading goes on afterwards, so retryIn is still picked up.
    b.errors = r.lenient<QList<FieldError>>("errors");
    b.retryIn = r.lenient<int>("retryIn");
    if (auto err = r.error())
      return std::unexpected(*err);
    return b;
  }
};

TEST(JSONReader, LenientFieldsFallBackToAbsent) {
  const auto busy = JSONCoding::decode<ErrorBody>(R"({"title": "Busy", "retryIn": "10"})");
  ASSERT_TRUE(busy.has_value());
  EXPECT_EQ(busy->title, QStringLiteral("Busy"));
  EXPECT_FALSE(busy->retryIn.has_value());

  // The second entry has a number for "field", so errors comes back empty although the first entry
  // is fine, and retryIn keeps its 5.
  const auto oneBad =
      JSONCoding::decode<ErrorBody>(R"({"errors": [{"field": "a"}, {"field": 3}], "retryIn": 5})");
  ASSERT_TRUE(oneBad.has_value());
  EXPECT_FALSE(oneBad->errors.has_value());
  EXPECT_EQ(oneBad->retryIn, 5);

  const auto good = JSONCoding::decode<ErrorBody>(R"({"errors": [{"field": "a"}, {}]})");
  ASSERT_TRUE(good.has_value());
  ASSERT_TRUE(good->errors.has_value());
  EXPECT_EQ(good->errors->size(), 2);

  // Leniency does not spread: a required field of the body still fails it.
  EXPECT_FALSE(JSONCoding::decode<ErrorBody>(R"({"title": 1})").has_value());
}

// A record can add rules of its own through fail, which records a failure under the given key just
// as a bad read does. Here 2 is less than 5, so "to" is blamed. The later call for "from" changes
// nothing because the first failure stays.
TEST(JSONReader, RecordCanFailWithItsOwnRule) {
  JSONReader r(QJsonObject{{"from", 5}, {"to", 2}});
  const int from = r.required<int>("from");
  const int to = r.required<int>("to");
  if (to < from)
    r.fail("to", QStringLiteral("ends before it starts"));
  r.fail("from", QStringLiteral("second failure"));
  EXPECT_EQ(r.error(),
            (DecodeError{QStringLiteral("to"), QStringLiteral("ends before it starts")}));
}

// Combines lists, maps, optional elements and free-form data in one record that can be both read
// and written.
struct Roster {
  QString name;
  std::optional<QString> note;
  QList<Owner> owners;
  QMap<QString, Tier> tiers;
  // Optional elements keep a null as an entry of the list, so positions survive: [1,null,3] stays
  // three long.
  QList<std::optional<int>> scores;
  JSONValue extra;

  static std::expected<Roster, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    Roster roster;
    roster.name = r.required<QString>("name");
    roster.note = r.optional<QString>("note");
    roster.owners = r.required<QList<Owner>>("owners");
    roster.tiers = r.required<QMap<QString, Tier>>("tiers");
    roster.scores = r.required<QList<std::optional<int>>>("scores");
    roster.extra = r.required<JSONValue>("extra");
    if (auto err = r.error())
      return std::unexpected(*err);
    return roster;
  }
  QJsonObject toJson() const {
    return JSONWriter()
        .set("name", name)
        .set("note", note)
        .set("owners", owners)
        .set("tiers", tiers)
        .set("scores", scores)
        .set("extra", extra)
        .object();
  }
};

TEST(JSONWriter, RecordRoundTripsToTheSameBytes) {
  // The keys are already in sorted order and without spaces, as the encoder writes them; any other
  // layout would decode equally well but fail the byte comparison. "mythic_plus" is not a declared
  // Tier, and it has to come back unchanged. The missing "note" must not reappear as null.
  const QByteArray text =
      R"({"extra":{"a":[1,null]},"name":"R","owners":[{"id":"u1"},{"id":"u2","nickname":"Bo"}],)"
      R"("scores":[1,null,3],"tiers":{"x":"gold","y":"mythic_plus"}})";
  const auto roster = JSONCoding::decode<Roster>(text);
  ASSERT_TRUE(roster.has_value());
  EXPECT_FALSE(roster->note.has_value());
  EXPECT_EQ(JSONCoding::encode(*roster).value(), text);
}

TEST(JSONWriter, LeavesAbsentOptionalsOut) {
  const Owner owner{QStringLiteral("u1"), std::nullopt};
  EXPECT_EQ(JSONCoding::encode(owner).value(), QByteArray(R"({"id":"u1"})"));
}

// Neither number may go through a double on the way in or out: the maximum, 2^63 - 1, would round
// up to 2^63 and fall outside qint64.
TEST(JSONReader, KeepsInt64ExtremesExactThroughText) {
  const auto max = JSONCoding::decode<QList<qint64>>("[9223372036854775807,-9223372036854775808]");
  ASSERT_TRUE(max.has_value());
  EXPECT_EQ((*max)[0], std::numeric_limits<qint64>::max());
  EXPECT_EQ((*max)[1], std::numeric_limits<qint64>::min());
  EXPECT_EQ(JSONCoding::encode(encodeJson(*max)).value(),
            QByteArray("[9223372036854775807,-9223372036854775808]"));
}

TEST(JSONReader, RejectsNonObjectAtRoot) {
  const auto owner = Owner::fromJson(QJsonArray{});
  ASSERT_FALSE(owner.has_value());
  // An empty path means the root value itself is at fault, as there is no key or index to name.
  EXPECT_TRUE(owner.error().path.isEmpty());
}

TEST(JSONReader, KeepsFirstFailure) {
  // Both reads fail, "a" because it is missing and "b" because it holds a number. The one read
  // first is reported.
  JSONReader r(QJsonObject{{"b", 1}});
  (void)r.required<QString>("a");
  (void)r.required<QString>("b");
  ASSERT_TRUE(r.error().has_value());
  EXPECT_EQ(r.error()->path, QStringLiteral("a"));
  EXPECT_EQ(r.error()->message, QStringLiteral("missing"));
}

// A patchable field keeps apart three states that an optional would fold into two: a value, an
// explicit null and no key. None of them counts as a failure.
TEST(JSONReader, ReadsPatchableTriState) {
  JSONReader r(QJsonObject{{"set", "x"}, {"cleared", QJsonValue::Null}});
  EXPECT_EQ(r.patchable<QString>("set"), Patchable<QString>(QStringLiteral("x")));
  EXPECT_TRUE(r.patchable<QString>("cleared").isNull());
  EXPECT_TRUE(r.patchable<QString>("absent").isAbsent());
  EXPECT_TRUE(r.ok());
}

// The setters differ in what an empty field produces. An empty optional or an absent Patchable
// passed to set leaves the key out, a null Patchable writes null, and setNullable writes null for
// an empty optional.
struct Patch {
  std::optional<QString> name;
  Patchable<QString> logoUrl;
  Patchable<int> limit;
  std::optional<qint64> version;
  QJsonObject toJson() const {
    return JSONWriter()
        .set("name", name)
        .set("logoUrl", logoUrl)
        .set("limit", limit)
        .setNullable("version", version)
        .object();
  }
};

TEST(JSONWriter, WritesPatchFieldsByState) {
  // A fresh patch has its Patchable fields absent, so the version alone is written, as null.
  Patch patch;
  EXPECT_EQ(JSONCoding::encode(patch).value(), QByteArray(R"({"version":null})"));

  patch.name = QStringLiteral("N");
  // Assigning nullptr selects the explicit null state, which is written out, unlike the absent
  // state the field started in.
  patch.logoUrl = nullptr;
  patch.limit = 5;
  patch.version = 7;
  EXPECT_EQ(JSONCoding::encode(patch).value(),
            QByteArray(R"({"limit":5,"logoUrl":null,"name":"N","version":7})"));
}

TEST(JSONCoding, SortsKeys) {
  const QJsonObject body = JSONWriter().set("b", 1).set("a", 2).object();
  EXPECT_EQ(JSONCoding::encode(body).value(), QByteArray(R"({"a":2,"b":1})"));
}

TEST(JSONCoding, RefusesNonFiniteNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto top = JSONCoding::encode(QJsonValue(nan));
  ASSERT_FALSE(top.has_value());
  // The bad number sits at index 1 of the array, inside an object, which gives the path a[1].b.
  // One such value anywhere makes the whole encode fail, as JSON has no notation for NaN or
  // infinity.
  const auto nested =
      JSONCoding::encode(QJsonObject{{"a", QJsonArray{1, QJsonObject{{"b", -inf}}}}, {"c", 1}});
  ASSERT_FALSE(nested.has_value());
  EXPECT_EQ(nested.error().path, QStringLiteral("a[1].b"));
}

TEST(JSONCoding, ReadsAndWritesTopLevelScalars) {
  struct Case {
    QByteArray text;
    QJsonValue value;
    QByteArray written;
  };
  // The written form can differ from the text read: the spaces around true are dropped.
  const Case cases[] = {
      {"null", QJsonValue(QJsonValue::Null), "null"},
      {" true ", true, "true"},
      {"42", 42, "42"},
      {"-1.5", -1.5, "-1.5"},
      {R"("x\"y")", QStringLiteral("x\"y"), R"("x\"y")"},
      {"[1]", QJsonArray{1}, "[1]"},
      {"{}", QJsonObject(), "{}"},
  };
  for (const Case &c : cases) {
    const auto parsed = JSONCoding::parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text.toStdString();
    EXPECT_EQ(*parsed, c.value) << c.text.toStdString();
    EXPECT_EQ(JSONCoding::encode(*parsed).value(), c.written) << c.text.toStdString();
  }
}

TEST(JSONCoding, RefusesTextThatIsNotOneValue) {
  // "1,2" is worth keeping in the list: put in brackets it would be a valid array, so it guards
  // against reading scalars by wrapping the text.
  for (const QByteArray &text :
       {QByteArray(""), QByteArray("  "), QByteArray("1,2"), QByteArray("1] [2"),
        QByteArray("{} x"), QByteArray("nul"), QByteArray("[1,]"), QByteArray("'a'")}) {
    EXPECT_FALSE(JSONCoding::parse(text).has_value()) << text.toStdString();
  }
}

TEST(JSONCoding, DecodesAnswerOfRecordsOrFailsWithPath) {
  const auto owners = JSONCoding::decode<QList<Owner>>(R"([{"id":"a"},{"id":2}])");
  ASSERT_FALSE(owners.has_value());
  // At the root there is no key to start from, so the path opens with the index.
  EXPECT_EQ(owners.error().path, QStringLiteral("[1].id"));

  // Two layers are checked: the outer result says that decoding worked, and the inner optional is
  // empty because the text was null.
  const auto nothing = JSONCoding::decode<std::optional<Owner>>("null");
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->has_value());
}

// Values outside the declared constants are kept in rawValue and written back as they came.
// title() makes a readable label from them, turning the underscore into a space and the first
// letter into a capital.
TEST(StringEnum, UnknownValueRoundTripsUnchanged) {
  const auto tier = JSONCoding::decode<Tier>(R"("billing_admin")");
  ASSERT_TRUE(tier.has_value());
  EXPECT_EQ(tier->rawValue, QStringLiteral("billing_admin"));
  EXPECT_NE(*tier, Tier::gold);
  EXPECT_EQ(tier->title(), QStringLiteral("Billing admin"));
  EXPECT_EQ(JSONCoding::encode(tier->toJson()).value(), QByteArray(R"("billing_admin")"));
}

} // namespace jsonreadertest
} // namespace vto
