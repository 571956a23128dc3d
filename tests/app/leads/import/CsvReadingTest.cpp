/*
 * Table-driven checks of how CSV bytes become an import form: bytes are decoded, a delimiter is
 * picked, rows are parsed, and a preview is applied to a form object. Decoding, delimiter choice,
 * parsing and size text are called as static functions, so those cases share no state. The later
 * tests build a CsvImportForm and count its changed signal. A form keeps its list name from one
 * apply to the next, so cases about the default name need a fresh form.
 */
#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvText.h"

#include <gtest/gtest.h>

namespace vto {
namespace csvreadingtest {

// The most frequent of comma, semicolon and tab on the first line wins, and a comma wins its ties:
// "a;b,c" has one of each and gives a comma. Quotes are not looked at here, so the comma inside
// "Name, full" counts and ties with the semicolon. With a lone CR the line runs on: "a;b\rc,d,e,f"
// holds one semicolon and three commas, so the comma wins, where a break at the CR would have left
// the semicolon alone.
TEST(CsvImportForm, ChoosesTheDelimiterFromTheFirstLine) {
  struct Case {
    const char *name;
    QByteArray text;
    char delimiter;
  };
  const Case cases[] = {
      {"nothing at all", "", ','},
      {"no bytes, not even an address", QByteArray(), ','},
      {"a single column", "email\nx;y;z\n", ','},
      {"one semicolon, one comma", "a;b,c", ','},
      {"two semicolons, one comma", "a;b;c,d", ';'},
      {"two tabs, two commas", "a\tb\tc,d,e", ','},
      {"three tabs, two semicolons", "a\tb\tc\td;e;f", '\t'},
      {"tabs only", "a\tb\n", '\t'},
      {"a quoted comma counts", "\"Name, full\";email", ','},
      {"only the first line", "a,b\nc;d;e;f\n", ','},
      {"CR LF ends the first line", "a;b\r\nc,d,e,f\r\n", ';'},
      {"a lone CR does not", "a;b\rc,d,e,f\r", ','},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvImportForm::delimiter(c.text), c.delimiter);
  }
}

// parse takes no delimiter: "a;\"b;c\"\n1;2" comes out split at semicolons. A quote opens a quoted
// cell only as the very first character, so a leading space or a byte-order mark leaves it
// literal, and text after the closing quote is appended to the cell. Rows whose cells are all
// blank are dropped, quoted or not, but a kept row keeps its blank cells and its own length.
TEST(CsvImportForm, ParsesRowsWithQuotesLineBreaksAndBlankRows) {
  using Rows = QList<QStringList>;
  struct Case {
    const char *name;
    QByteArray text;
    qsizetype limit;
    Rows rows;
  };
  // The limit counts kept rows, not lines read: "\n\nh\n \n1\n2" with a limit of 2 passes three
  // blank rows and still returns "h" and "1".
  const qsizetype all = CsvImportForm::noLimit;
  const Case cases[] = {
      {"empty text", "", all, {}},
      {"no bytes, not even an address", QByteArray(), all, {}},
      {"plain rows, no final line break", "a,b\nc,d", all, {{"a", "b"}, {"c", "d"}}},
      {"a final line break adds no row", "a,b\n", all, {{"a", "b"}}},
      {"doubled quotes",
       "\"say \"\"hi\"\" and \"\"bye\"\"\",x",
       all,
       {{"say \"hi\" and \"bye\"", "x"}}},
      {"a space then a quote is literal", "a, \"b\",c", all, {{"a", " \"b\"", "c"}}},
      {"quoted CR LF and delimiters",
       "\"one,\r\ntwo\",3\r\n4,5",
       all,
       {{"one,\r\ntwo", "3"}, {"4", "5"}}},
      {"text after the closing quote", "\"ab\"cd,e", all, {{"abcd", "e"}}},
      {"a quote after quoted text is literal", "\"ab\"\"\"x\"y", all, {{"ab\"x\"y"}}},
      {"a trailing delimiter", "a,b,\n", all, {{"a", "b", ""}}},
      {"blank rows anywhere", "\n \t\n,, ,\na\n\n\nb\n", all, {{"a"}, {"b"}}},
      {"cells stay untrimmed", " a ,\tb", all, {{" a ", "\tb"}}},
      {"a lone CR ends a row", "a\rb\r\nc", all, {{"a"}, {"b"}, {"c"}}},
      {"rows keep their own length",
       "a,b,c\n1\n1,2,3,4",
       all,
       {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}},
      {"an unclosed quote in a sample row", "a,b\n\"x,y\nz,w", all, {{"a", "b"}, {"x,y\nz,w"}}},
      {"a quote at the very end closes", "\"a\"", all, {{"a"}}},
      {"a no-break space only is blank", "\xC2\xA0\na", all, {{"a"}}},
      {"a line separator is not blank", "\xE2\x80\xA8", all, {{"\u2028"}}},
      {"a quoted blank cell is blank", "\" \",\"\"\na", all, {{"a"}}},
      {"a byte-order mark keeps the quote literal",
       "\xEF\xBB\xBF\"a\",b",
       all,
       {{u"\uFEFF\"a\""_qs, u"b"_qs}}},
      {"the semicolon file", "a;\"b;c\"\n1;2", all, {{"a", "b;c"}, {"1", "2"}}},
      {"the limit stops at the kept row", "h\n\n1\n2\n3", 2, {{"h"}, {"1"}}},
      {"the limit counts kept rows only", "\n\nh\n \n1\n2", 2, {{"h"}, {"1"}}},
      {"invalid UTF-8 reads as U+FFFD", "a\xFF,b", all, {{"a\uFFFD", "b"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvImportForm::parse(c.text, c.limit), c.rows);
  }
}

// Covers the default limit and a mix of cell shapes over 5,000 rows plus the header. The moduli 3,
// 7 and 2 are coprime, so the kinds of name, note and line ending meet in every combination.
TEST(CsvImportForm, ParsesAGeneratedFileWithoutALimit) {
  QByteArray text = "email,name,notes\r\n";
  QList<QStringList> written{{"email", "name", "notes"}};
  for (int i = 0; i < 5000; ++i) {
    const QString email = QStringLiteral("p%1@x.test").arg(i);
    // Row 0 gets the name "B, 0", whose comma would split the cell if it were not quoted; row 1
    // gets Ann "1", whose quotes have to be doubled.
    const QString name =
        i % 3 ? QStringLiteral("Ann \"%1\"").arg(i) : QStringLiteral("B, %1").arg(i);
    const QString notes = i % 7 ? QStringLiteral("line\nbreak") : QString();
    // The expected row takes the values before quoting, so parse has to undo exactly what the
    // lambda below adds.
    written.append({email, name, notes});
    // The cell is taken by value because QString::replace changes the string it is called on.
    const auto quoted = [](QString cell) {
      return '"' + cell.replace(u'"', QStringLiteral("\"\"")) + '"';
    };
    text += (email + ',' + quoted(name) + ',' + quoted(notes) + (i % 2 ? "\r\n" : "\n")).toUtf8();
  }
  EXPECT_EQ(CsvImportForm::parse(text), written);
}

// A UTF-16 byte-order mark settles the encoding first. Otherwise strict UTF-8 is tried, then
// Windows-1252 unless a byte has no meaning there, then Latin-1, which takes any byte. The byte
// 0x80 shows the difference: it is the euro sign in Windows-1252, but U+0080 once a 0x81 beside it
// forces Latin-1.
TEST(CsvImportForm, DecodesStrictUtf8ThenWindows1252ThenLatin1) {
  struct Case {
    const char *name;
    QByteArray bytes;
    CsvEncoding encoding;
    QString text;
  };
  // A hex escape swallows every hex digit after it, so a literal is split where a letter such as
  // "a" follows one. Arrays holding zero bytes pass their length, since the plain constructor
  // would stop at the first zero.
  const Case cases[] = {
      {"ASCII", "a,b\n", CsvEncoding::utf8, u"a,b\n"_qs},
      {"empty", "", CsvEncoding::utf8, u""_qs},
      {"a byte-order mark stays",
       "\xEF\xBB\xBF"
       "a",
       CsvEncoding::utf8, u"\uFEFFa"_qs},
      {"4-byte UTF-8", "\xF0\x9F\x98\x80", CsvEncoding::utf8, u"\U0001F600"_qs},
      {"an overlong NUL is no UTF-8", "\xC0\x80", CsvEncoding::windows1252, u"\u00C0\u20AC"_qs},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", CsvEncoding::windows1252,
       u"\u00ED\u00A0\u20AC"_qs},
      {"past U+10FFFF is no UTF-8, 0x90 no Windows-1252", "\xF4\x90\x80\x80", CsvEncoding::latin1,
       u"\u00F4\u0090\u0080\u0080"_qs},
      {"a sequence cut by the end", "ab\xE2\x82", CsvEncoding::windows1252, u"ab\u00E2\u201A"_qs},
      {"euro and smart quotes in Windows-1252", "\x80 \x93hi\x94 \x92", CsvEncoding::windows1252,
       u"\u20AC \u201Chi\u201D \u2019"_qs},
      {"0x81 sends it to Latin-1", "\x81\x80\xE9", CsvEncoding::latin1, u"\u0081\u0080\u00E9"_qs},
      {"0x9D too", "caf\xE9\x9D", CsvEncoding::latin1, u"caf\u00E9\u009D"_qs},
      {"UTF-16 LE",
       QByteArray("\xFF\xFE"
                  "a\0,\0\xAC\x20",
                  8),
       CsvEncoding::utf16le, u"\uFEFFa,\u20AC"_qs},
      {"UTF-16 BE", QByteArray("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), CsvEncoding::utf16be,
       u"\uFEFFa\U0001F600"_qs},
      {"UTF-16 of odd length",
       QByteArray("\xFF\xFE"
                  "a\0b",
                  5),
       CsvEncoding::utf16le, u"\uFEFFa\uFFFD"_qs},
      {"UTF-16 with a lone surrogate",
       QByteArray("\xFF\xFE\x00\xD8"
                  "a\0",
                  6),
       CsvEncoding::utf16le, u"\uFEFF\uFFFDa"_qs},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The encoding and the text are checked apart because damaged UTF-16 keeps its encoding: five
    // bytes FF FE 61 00 62 are still little-endian, and the odd last byte turns into U+FFFD.
    EXPECT_EQ(CsvText::detect(c.bytes), c.encoding);
    EXPECT_EQ(CsvImportForm::decode(c.bytes), c.text);
  }
}

// Long ASCII runs go many letters at a time: a letter that is not ASCII, wherever it falls
// in such a run, and a run cut by the end come out as they went in.
TEST(CsvImportForm, DecodesLongUtf16RunsWhereverALetterIsNotAscii) {
  const QString ascii = QStringLiteral("name,email\r\nAnn Lee,ann@example.com,\"a, b\"\n");
  for (const bool big : {false, true}) {
    // The bound is inclusive so that the letter is also tried after the last character: the text
    // has 43 characters, which gives 44 places.
    for (qsizetype at = 0; at <= ascii.size(); ++at) {
      // These take two, three, four and two bytes in UTF-8. The emoji is a surrogate pair in
      // UTF-16, and U+0080 is the first value past ASCII.
      for (const QString &letter : {u"\u00E9"_qs, u"\u20AC"_qs, u"\U0001F600"_qs, u"\u0080"_qs}) {
        // The whole ASCII text follows once more, so a long run starts again after the letter and
        // reaches the end of the bytes.
        const QString text = u"\uFEFF"_qs + ascii.left(at) + letter + ascii.mid(at) + ascii;
        QByteArray bytes;
        // Iterating a QString yields UTF-16 units, so the emoji arrives as two of them and each is
        // split by itself. The euro sign U+20AC becomes 20 AC in big-endian order and AC 20 in
        // little-endian.
        for (const QChar c : text) {
          const char16_t unit = c.unicode();
          const char high = char(unit >> 8);
          const char low = char(unit & 0xFF);
          bytes.append(big ? high : low);
          bytes.append(big ? low : high);
        }
        SCOPED_TRACE(at);
        // The expected text still begins with U+FEFF, so the byte-order mark has to come through
        // the conversion as well.
        ASSERT_EQ(CsvText::toUtf8(bytes, big ? CsvEncoding::utf16be : CsvEncoding::utf16le),
                  text.toUtf8());
      }
    }
  }
}

// Kilobytes round up, so 1,025 bytes read "2 KB" and a file with content never reads as 0.
// Megabytes start only above 1,048,576 bytes and have one decimal: 1,572,864 / 1,048,576 gives
// "1.5 MB".
TEST(CsvImportForm, WritesTheSizeText) {
  struct Case {
    qint64 bytes;
    const char *text;
  };
  const Case cases[] = {
      {0, "0 KB"},
      {1, "1 KB"},
      {1024, "1 KB"},
      {1025, "2 KB"},
      {1'048'576, "1024 KB"},
      {1'048'577, "1.0 MB"},
      {1'572'864, "1.5 MB"},
      {52'428'800, "50.0 MB"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CsvImportForm::fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(CsvImportForm, AppliesAPreviewWithSamplesAndADefaultName) {
  CsvImportForm form;
  int changes = 0;
  QObject::connect(&form, &CsvImportForm::changed, [&changes] { ++changes; });
  // A sample is the first cell of its column that is not blank, trimmed. Column two passes over "
  // \t" and the short second row and takes "Ann"; "beyond" lies past the three headers and is
  // ignored.
  const QList<QStringList> rows{
      {"", " \t", "x"}, {"a@x.test"}, {" ", "\tAnn ", "y", "beyond"}, {"b@x.test", "Bo"}};
  form.apply(QUrl::fromLocalFile("/tmp/ My leads .csv"), 42, {"Email", "Name", "Notes"}, rows);
  // One apply sets many values but notifies once, so a listener sees the finished state.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.url(), QUrl::fromLocalFile("/tmp/ My leads .csv"));
  EXPECT_EQ(form.bytes(), 42);
  EXPECT_EQ(form.samples(), QStringList({"a@x.test", "Ann", "x"}));
  EXPECT_EQ(form.mapping(), QStringList({"email", "full_name", "extra"}));
  EXPECT_EQ(form.listName(), u"My leads"_qs);
  EXPECT_EQ(form.listId(), u"__new__"_qs);

  // No sample rows at all: every sample is "".
  form.apply(QUrl::fromLocalFile("/tmp/b.csv"), 1, {"a", "b"}, {});
  EXPECT_EQ(form.samples(), QStringList({"", ""}));
  EXPECT_EQ(form.listName(), u"My leads"_qs) << "a name already there stays";
}

// The limit is 120 characters as a reader sees them, not UTF-16 units: 119 letters plus the thumb,
// which takes four units, make 123 units and are kept whole.
TEST(CsvImportForm, CutsTheDefaultNameAtWholeCharacters) {
  struct Case {
    const char *name;
    QString fileName;
    QString listName;
  };
  const QString a200(200, u'a');
  const QString a119(119, u'a');
  const QString emoji = u"\U0001F44D\U0001F3FD"_qs; // a thumb with a skin tone: one character
  const Case cases[] = {
      {"spaces and tabs around", u" \t leads \t.csv"_qs, u"leads"_qs},
      {"200 characters", a200 + u".csv"_qs, QString(120, u'a')},
      {"an emoji at the 120th", a119 + emoji + u"tail.csv"_qs, a119 + emoji},
      {"an emoji past the 120th", QString(120, u'a') + emoji + u".csv"_qs, QString(120, u'a')},
      {"only the last extension goes", u"a.b.csv"_qs, u"a.b"_qs},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, since an existing list name would not be replaced by the next
    // file's.
    CsvImportForm form;
    form.apply(QUrl::fromLocalFile(u"/tmp/"_qs + c.fileName), 0, {"email"}, {});
    EXPECT_EQ(form.listName(), c.listName);
  }
}

TEST(CsvImportForm, SettersNotifyOnlyOnChange) {
  CsvImportForm form;
  int changes = 0;
  QObject::connect(&form, &CsvImportForm::changed, [&changes] { ++changes; });
  // These three are the values a new form already holds, so setting them again must stay silent.
  form.setListId(u"__new__"_qs);
  form.setBusy(false);
  form.setError(std::nullopt);
  EXPECT_EQ(changes, 0);
  form.setListName(u"x"_qs);
  form.setNameError(u"Name it"_qs);
  form.setOver(true);
  EXPECT_EQ(changes, 3);
}

} // namespace csvreadingtest
} // namespace vto
