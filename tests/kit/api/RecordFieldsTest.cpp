/*
 * Checks the field lists that drive decoding, encoding, equality and hashing of records. Small
 * sample records are declared first, then each is given its field list, and the tests send JSON
 * through JSONCoding and compare the bytes or the path of the failure. The samples cover the
 * modifiers of a field, a record flattened into its parent, a custom codec, and fields that travel
 * in one direction. The later tests decode lists, where keys may change their order from one
 * element to the next.
 */
#include "api/RecordFields.h"
#include "api/JSONCoding.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {

// A record with one field of every kind a field list knows.
struct Kinds {
  QString id;
  std::optional<QString> note;
  std::optional<QString> deletedAt;
  std::optional<int> retryIn;
  // Has three states that must survive a round trip: absent, which writes no key, null, which
  // writes null, and a value.
  Patchable<QString> logoUrl;
  std::optional<qint64> limit;
  QList<QString> tags;
  VTO_RECORD(Kinds);
};
size_t qHash(const Kinds &kinds, size_t seed = 0);

// Two numbers of the record's own: written as one "lo-hi" text.
struct Range {
  int lo = 0;
  int hi = 0;
  friend bool operator==(const Range &, const Range &) = default;
};
// Needed because Outer holds a Range and its own hash combines the hashes of its fields.
inline size_t qHash(const Range &range, size_t seed = 0) {
  return recordHash::fields(seed, range.lo, range.hi);
}

struct RangeCodec {
  static void read(JSONReader &r, JSONKey key, Range &out) {
    // A missing key or a wrong type makes the reader fail here, and the result must then not be
    // used. The ok() checks below keep that first failure from being overwritten by "not a range".
    const QString text = r.required<QString>(key);
    const QStringList parts = text.split(u'-');
    // "2-7" splits into two parts and becomes {2, 7}; "27" gives a single part and fails at the
    // field's own key.
    if (r.ok() && parts.size() != 2)
      r.fail(key, QStringLiteral("not a range"));
    else if (r.ok())
      out = Range{parts[0].toInt(), parts[1].toInt()};
  }
  static void write(JSONWriter &w, JSONKey key, const Range &value) {
    w.set(key, QStringLiteral("%1-%2").arg(value.lo).arg(value.hi));
  }
};

struct Inner {
  QString a;
  std::optional<QString> b;
  VTO_RECORD(Inner);
};
size_t qHash(const Inner &inner, size_t seed = 0);

// A record that carries another record's keys in its own object, and one coded field.
struct Outer {
  Inner inner;
  QString extra;
  Range range;
  VTO_RECORD(Outer);
};
size_t qHash(const Outer &outer, size_t seed = 0);

// A body: one key only ever read, one only ever written.
struct Sided {
  QString shown;
  std::optional<QString> readOnly;
  QString writeOnly;
  VTO_RECORD(Sided);
};

// The modifiers change what absent and null mean. A nullable() key must be present but may be
// null, and is written as null. A lenient() field with an unreadable value counts as absent
// instead of failing the record. A writesNull() field may be missing when read, yet is always
// written, as null if it has no value. A plain optional that is absent leaves no key at all.
VTO_RECORD_FIELDS(Kinds, field("id", &Kinds::id), field("note", &Kinds::note),
                  field("deletedAt", &Kinds::deletedAt).nullable(),
                  field("retryIn", &Kinds::retryIn).lenient(), field("logoUrl", &Kinds::logoUrl),
                  field("limit", &Kinds::limit).writesNull(), field("tags", &Kinds::tags));
VTO_RECORD_FIELDS(Inner, field("a", &Inner::a), field("b", &Inner::b));
// flatten puts the keys of Inner directly beside "extra" and "range", so a key added to Inner must
// not clash with those of Outer.
VTO_RECORD_FIELDS(Outer, flatten(&Outer::inner), field("extra", &Outer::extra),
                  codec<RangeCodec>("range", &Outer::range));
// The list alone names the fields; the two macros below add reading and writing one by one. This
// record has no hash, unlike the others.
VTO_FIELDS(Sided, field("shown", &Sided::shown), field("readOnly", &Sided::readOnly).decodeOnly(),
           field("writeOnly", &Sided::writeOnly).encodeOnly());
VTO_RECORD_DECODING(Sided)
VTO_RECORD_ENCODING(Sided)

namespace recordfieldstest {

struct Case {
  const char *label;
  QByteArray json;
  // Empty: the decoding fails at `failsAt`.
  QByteArray encoded;
  // The path as the decoder reports it, with list positions in brackets, such as "tags[1]" for the
  // second tag.
  const char *failsAt = "";
};

TEST(RecordFields, DecodeAndEncodeByKind) {
  // The failing rows start from the smallest object that decodes and break one thing each, so the
  // reported path can have one cause only. Encoded texts have sorted keys, whatever the order of
  // the input or of the field list.
  const Case cases[] = {
      {"every field",
       R"({"id":"1","note":"n","deletedAt":"d","retryIn":3,"logoUrl":"u","limit":5,"tags":["t"]})",
       R"({"deletedAt":"d","id":"1","limit":5,"logoUrl":"u","note":"n","retryIn":3,"tags":["t"]})"},
      {"only what must be there", R"({"id":"1","deletedAt":null,"tags":[]})",
       R"({"deletedAt":null,"id":"1","limit":null,"tags":[]})"},
      {"a cleared logo stays null", R"({"id":"1","deletedAt":null,"tags":[],"logoUrl":null})",
       R"({"deletedAt":null,"id":"1","limit":null,"logoUrl":null,"tags":[]})"},
      {"an unreadable lenient field is absent",
       R"({"id":"1","deletedAt":null,"tags":[],"retryIn":"soon"})",
       R"({"deletedAt":null,"id":"1","limit":null,"tags":[]})"},
      {"missing nullable", R"({"id":"1","tags":[]})", {}, "deletedAt"},
      {"null required", R"({"id":null,"deletedAt":null,"tags":[]})", {}, "id"},
      {"optional of the wrong type",
       R"({"id":"1","deletedAt":null,"tags":[],"note":4})",
       {},
       "note"},
      {"a half for an integer",
       R"({"id":"1","deletedAt":null,"tags":[],"limit":1.5})",
       {},
       "limit"},
      {"a bad list element", R"({"id":"1","deletedAt":null,"tags":["a",2]})", {}, "tags[1]"},
  };
  for (const Case &c : cases) {
    const auto decoded = JSONCoding::decode<Kinds>(c.json);
    // An empty expectation marks a failing row, which works because even a record without values
    // encodes to some bytes.
    if (c.encoded.isEmpty()) {
      ASSERT_FALSE(decoded.has_value()) << c.label;
      EXPECT_EQ(decoded.error().path, QLatin1String(c.failsAt)) << c.label;
      continue;
    }
    // The message reads error(), which is evaluated only when the assertion fails, that is, when
    // an error exists.
    ASSERT_TRUE(decoded.has_value()) << c.label << ": " << decoded.error().path.toStdString();
    EXPECT_EQ(*JSONCoding::encode(*decoded), c.encoded) << c.label;
  }
}

TEST(RecordFields, FlattenedAndCodedFieldsRoundTrip) {
  EXPECT_TRUE(test::roundTrips<Outer>(R"({"a":"x","b":"y","extra":"e","range":"2-7"})"));
  const auto outer = JSONCoding::decode<Outer>(R"({"a":"x","extra":"e","range":"2-7"})");
  ASSERT_TRUE(outer.has_value());
  EXPECT_EQ(outer->inner.a, QStringLiteral("x"));
  EXPECT_EQ(outer->range, (Range{2, 7}));

  const auto missingInner = JSONCoding::decode<Outer>(R"({"extra":"e","range":"2-7"})");
  ASSERT_FALSE(missingInner.has_value());
  // The path is "a" and not "inner.a", since a flattened record adds no level to the JSON.
  EXPECT_EQ(missingInner.error().path, QStringLiteral("a"));
  const auto badRange = JSONCoding::decode<Outer>(R"({"a":"x","extra":"e","range":"27"})");
  ASSERT_FALSE(badRange.has_value());
  EXPECT_EQ(badRange.error().path, QStringLiteral("range"));
}

TEST(RecordFields, ReadOnlyAndWriteOnlyKeysStayOnTheirSide) {
  const auto sided =
      JSONCoding::decode<Sided>(R"({"shown":"s","readOnly":"r","writeOnly":"ignored"})");
  ASSERT_TRUE(sided.has_value());
  EXPECT_EQ(sided->readOnly, QStringLiteral("r"));
  // A decoded write-only key is skipped without an error and its member keeps its default.
  EXPECT_TRUE(sided->writeOnly.isEmpty());
  // The members are filled in the order of declaration. The "r" for the read-only field must then
  // be missing from the encoded text.
  Sided body{QStringLiteral("s"), QStringLiteral("r"), QStringLiteral("w")};
  EXPECT_EQ(*JSONCoding::encode(body), R"({"shown":"s","writeOnly":"w"})");
}

TEST(RecordFields, EveryFieldCountsInEqualityAndHash) {
  const auto base = JSONCoding::decode<Kinds>(R"({"id":"1","deletedAt":null,"tags":[]})");
  ASSERT_TRUE(base.has_value());
  // Absent and present-but-empty differ, as do absent and null patches.
  Kinds withNote = *base;
  // The optional now holds an empty string, which is not the same as holding nothing.
  withNote.note = QString();
  Kinds cleared = *base;
  // Assigning nullptr sets the patch to null, where the decoded base has it absent.
  cleared.logoUrl = nullptr;
  for (const Kinds &other : {withNote, cleared}) {
    EXPECT_FALSE(other == *base);
    // Unequal values may share a hash in general. These fixed pairs must not, which shows that the
    // state of each optional or patch goes into the hash.
    EXPECT_NE(qHash(other), qHash(*base));
  }
  EXPECT_EQ(qHash(*base), qHash(Kinds(*base)));
}

TEST(RecordFields, ListElementsWithKeysInAnyOrderDecodeAlike) {
  // Each element writes its keys in another order than the one before, so where a key was
  // found in one element is wrong for the next; "deletedAx" shares the length and first
  // bytes of "deletedAt"; "\u0069d" is "id" written with an escape.
  const QByteArray text = R"([
    {"tags":["t"],"limit":5,"id":"1","deletedAt":"d","note":"n","logoUrl":"u","retryIn":3},
    {"id":"1","note":"n","deletedAt":"d","retryIn":3,"logoUrl":"u","limit":5,"tags":["t"]},
    {"deletedAt":"d","id":"1","limit":5,"logoUrl":"u","note":"n","retryIn":3,"tags":["t"]},
    {"note":"n","\u0069d":"1","tags":["t"],"retryIn":3,"limit":5,"deletedAt":"d","logoUrl":"u"},
    {"deletedAx":"x","deletedAt":"d","id":"1","limit":5,"logoUrl":"u","note":"n","retryIn":3,
     "tags":["t"]}])";
  const auto rows = JSONCoding::decode<QList<Kinds>>(text);
  ASSERT_TRUE(rows.has_value()) << rows.error().message.toStdString();
  ASSERT_EQ(rows->size(), 5);
  // All five elements carry the same content, so each must equal the first. The direct checks
  // guard against every row being wrong in the same way.
  for (const Kinds &row : *rows) {
    EXPECT_EQ(row, rows->first());
    EXPECT_EQ(row.id, "1");
    EXPECT_EQ(row.deletedAt, "d");
  }

  // A key the element before had, missing from the next: absent, or a failure at its path.
  const auto partial = JSONCoding::decode<QList<Kinds>>(
      R"([{"deletedAt":"d","id":"1","note":"n","tags":[]},{"deletedAt":"d","id":"2","tags":[]}])");
  ASSERT_TRUE(partial.has_value()) << partial.error().message.toStdString();
  EXPECT_EQ(partial->at(0).note, "n");
  EXPECT_EQ(partial->at(1).note, std::nullopt);
  // The first element has "deletedAt" and the second has the lookalike "deletedAx" in the same
  // place, so a comparison by position or length would accept it wrongly.
  const auto failing = JSONCoding::decode<QList<Kinds>>(
      R"([{"deletedAt":"d","id":"1","tags":[]},{"deletedAx":"d","id":"2","tags":[]}])");
  ASSERT_FALSE(failing.has_value());
  EXPECT_EQ(failing.error().path, "[1].deletedAt");
}

TEST(RecordFields, ALargeFlatAnswerDecodes) {
  QByteArray text = "[";
  const QByteArray row = R"({"id":"row","deletedAt":null,"limit":12345,"tags":["a","b"]},)";
  // One row is 61 bytes, so 10 MiB holds about 171,900 of them, well above the 150,000 expected
  // below.
  while (text.size() < 10 * 1024 * 1024)
    text += row;
  // Removes the comma after the last row, which JSON does not allow before the closing bracket.
  text.chop(1);
  text += ']';
  const auto rows = JSONCoding::decode<QList<Kinds>>(text);
  ASSERT_TRUE(rows.has_value()) << rows.error().message.toStdString();
  EXPECT_GT(rows->size(), 150000);
  // Reading the last row shows that the decoder kept its place through the whole text.
  EXPECT_EQ(rows->last().limit, 12345);
}

} // namespace recordfieldstest
} // namespace vto
