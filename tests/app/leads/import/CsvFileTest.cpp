/*
 * Runs CsvFile and CsvImportForm against real files in a temporary folder, from choosing a file to
 * the request body built from it. The form tests start a load, spin the event loop until loading
 * ends, then compare the error, the preview and the guessed mapping. The body tests call CsvFile
 * directly and hold its JSON text against the one made from a decoded record, byte for byte. The
 * size limit, the text check and the refusal of things that aren't plain files are tried on both
 * routes.
 */
#include "leads/import/CsvFile.h"
#include "leads/import/CsvImportForm.h"

#include "models/leads/LeadImport.h"
#include "models/leads/RequestsLeads.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vto {
namespace csvfiletest {

// googletest builds a new fixture for each test, so files with the same name in two tests don't
// meet.
class CsvFileTest : public ::testing::Test {
protected:
  QString path(const QString &name) const { return m_folder.filePath(name); }

  // WriteOnly truncates, so a name can be written again within a test. The file closes as it goes
  // out of scope, which puts the bytes on disk before a caller opens the returned path.
  QString write(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  // A file of `size` bytes that starts with `start`; the rest is a hole of zeros on disk.
  QString sparse(const QString &name, const QByteArray &start, qint64 size) const {
    // The QFile isn't opened here: resize() works on the path, after write() has closed its own
    // handle. Growing a file this way takes almost no disk space or time even at 50 MiB.
    QFile file(write(name, start));
    EXPECT_TRUE(file.resize(size));
    return file.fileName();
  }

  // Loads and waits until the form has the new preview or an error.
  static void load(CsvImportForm &form, const QString &file) {
    form.load(QUrl::fromLocalFile(file));
    // A failed ASSERT leaves this helper only, so on a timeout the calling test goes on to its own
    // checks.
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.loading(); }, 20'000));
  }

  QTemporaryDir m_folder;
};

TEST_F(CsvFileTest, ReportsEveryBadFile) {
  struct Case {
    const char *name;
    QString file;
    const char *error;
  };
  // The content is a good CSV, so the cases that use it can fail by name or permission alone.
  const QString csvRows = "email,name\nx@y.test,Ann\n";
  // A blocking open of a FIFO waits for a writer, and none comes here. Code that opened it plainly
  // would hang until the timeout instead of reporting an error.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.csv")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.csv"));
  const QString locked = write("locked.csv", csvRows.toUtf8());
  ::chmod(QFile::encodeName(locked).constData(), 0);
  // The PNG bytes hold NULs, so their length of 16 is given; without it the array would end at the
  // first NUL. The limit is 50 * 1,048,576 = 52,428,800 bytes, and the big file has one more. A
  // row of bare commas counts as blank when the header is looked for.
  std::vector<Case> cases = {
      {"a spreadsheet", write("leads.xlsx", csvRows.toUtf8()), "Choose a .csv file"},
      {"no extension", write("leads", csvRows.toUtf8()), "Choose a .csv file"},
      {"a binary file", write("photo.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
       "That file isn’t a CSV text file"},
      {"a FIFO", path("pipe.csv"), "Couldn’t open that file"},
      {"a folder", path("folder.csv"), "Couldn’t open that file"},
      {"a missing file", path("gone.csv"), "Couldn’t open that file"},
      {"a header quote that never closes", write("quote.csv", "\"email,name\nx@y.test,Ann\n"),
       "That file’s header row has a quote that never closes"},
      {"an empty file", write("empty.csv", ""), "That file has no header row"},
      {"only blank lines", write("blank.txt", "\n \t\n,,\r\n"), "That file has no header row"},
      {"one byte over 50 MiB", sparse("big.csv", "email\n", 52'428'801),
       "That file is over 50 MB. Split it and import the parts."},
  };
  // Whoever may read every file (root) reads this one too.
  if (::access(QFile::encodeName(locked).constData(), R_OK) != 0)
    cases.push_back({"mode 000", locked, "Couldn’t open that file"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case has no earlier preview to keep, so a refusal must leave the URL and
    // the headers empty.
    CsvImportForm form;
    load(form, c.file);
    EXPECT_EQ(form.error(), QString::fromUtf8(c.error));
    EXPECT_FALSE(form.url());
    EXPECT_TRUE(form.headers().isEmpty());
  }
}

TEST_F(CsvFileTest, LoadsAFileOfExactly50MiB) {
  // The preview's 256 KiB are all text; the hole after them is never read.
  QByteArray rows = "email,Name,Country\n";
  // 300,000 bytes of text reach past the 262,144 of the preview, so the zeros that follow can't
  // make the file look binary.
  while (rows.size() < 300'000)
    rows += "someone@example.test,Ann,Spain\n";
  CsvImportForm form;
  // The limit is inclusive: 52,428,800 bytes load, while one more is refused in the test above.
  load(form, sparse("Exactly 50.csv", rows, 52'428'800));
  EXPECT_FALSE(form.error());
  EXPECT_EQ(form.bytes(), 52'428'800);
  EXPECT_EQ(form.headers(), QStringList({"email", "Name", "Country"}));
  EXPECT_EQ(form.samples(), QStringList({"someone@example.test", "Ann", "Spain"}));
  EXPECT_EQ(form.mapping(), QStringList({"email", "full_name", "country"}));
  EXPECT_EQ(form.listName(), u"Exactly 50"_qs);
  // 52,428,800 / 1,048,576 = 50.0, so the size shown counts in binary megabytes.
  EXPECT_EQ(CsvImportForm::fileSizeText(form.bytes()), u"50.0 MB"_qs);
}

TEST_F(CsvFileTest, LoadsAHugeHeaderCellAndManyColumnsLikeAnyFile) {
  // One header cell filling the whole preview, its quote closed on the last byte.
  QByteArray wide = '"' + QByteArray(CsvFile::previewBytes - 2, 'x') + '"';
  CsvImportForm form;
  load(form, write("wide.csv", wide));
  EXPECT_FALSE(form.error());
  ASSERT_EQ(form.headers().size(), 1);
  // The two quotes take the remaining two bytes of the preview and aren't part of the cell.
  EXPECT_EQ(form.headers()[0].size(), CsvFile::previewBytes - 2);

  QByteArray columns;
  // The header line takes 5 + 99,999 * 2 = 200,003 bytes, so it and the sample row after it fit in
  // the preview.
  for (int i = 0; i < 100'000; ++i)
    columns += i ? ",c" : "email";
  columns += "\na@x.test\n";
  load(form, write("columns.csv", columns));
  EXPECT_FALSE(form.error());
  EXPECT_EQ(form.headers().size(), 100'000);
  // The data row has one cell; the samples are filled up with empty strings to one per header, so
  // both lists share an index.
  EXPECT_EQ(form.samples().size(), 100'000);
  EXPECT_EQ(form.mapping().size(), 100'000);
  EXPECT_EQ(form.mapping()[0], u"email"_qs);
  EXPECT_EQ(form.samples()[0], u"a@x.test"_qs);
  EXPECT_EQ(form.samples()[1], QString());
}

TEST_F(CsvFileTest, AFailedLoadKeepsTheEarlierPreview) {
  CsvImportForm form;
  // Three rules in one file: the extension is matched without regard to case, a semicolon can
  // separate the cells, and the blank row `;` is passed over when the samples are taken.
  const QString good = write("good.CSV", "Email;Company\n;\na@x.test;Acme\n");
  load(form, good);
  ASSERT_FALSE(form.error());
  EXPECT_EQ(form.headers(), QStringList({"Email", "Company"}));
  EXPECT_EQ(form.samples(), QStringList({"a@x.test", "Acme"}));

  load(form, write("bad.csv", "\"never closed\n"));
  EXPECT_EQ(form.error(), u"That file’s header row has a quote that never closes"_qs);
  // The error belongs to the bad file, while the URL, headers, mapping and list name still
  // describe the good one as a set.
  EXPECT_EQ(form.url(), QUrl::fromLocalFile(good));
  EXPECT_EQ(form.headers(), QStringList({"Email", "Company"}));
  EXPECT_EQ(form.mapping(), QStringList({"email", "company"}));
  EXPECT_EQ(form.listName(), u"good"_qs);

  // The next load clears the message.
  load(form, good);
  EXPECT_FALSE(form.error());
}

TEST_F(CsvFileTest, ASecondLoadKeepsATypedNameAndReplacesTheMapping) {
  CsvImportForm form;
  load(form, write("first.csv", "Email,Phone\na,1\n"));
  form.setListName(u"Typed by hand"_qs);
  form.setListId(u"l1"_qs);
  // A choice made by hand for column 1 belongs to the first file. The second file has its email in
  // that column, so a leftover `skip` would show.
  form.setMapping(1, u"skip"_qs);
  // Tabs separate the cells here, and the two columns come in the opposite order to the first
  // file.
  load(form, write("second.tsv", "Name\tWork Email\nAnn\tann@x.test\n"));
  EXPECT_EQ(form.url(), QUrl::fromLocalFile(path("second.tsv")));
  EXPECT_EQ(form.headers(), QStringList({"Name", "Work Email"}));
  EXPECT_EQ(form.mapping(), QStringList({"full_name", "email"}));
  EXPECT_EQ(form.listName(), u"Typed by hand"_qs);
  EXPECT_EQ(form.listId(), u"l1"_qs);
}

TEST_F(CsvFileTest, ANewerLoadSupersedesAnOlderOne) {
  CsvImportForm form;
  const QString first = write("first.csv", "Email\na\n");
  const QString second = write("second.csv", "Phone\n1\n");
  form.load(QUrl::fromLocalFile(first));
  // The spy starts after the first load has begun, so its count covers the second load and
  // anything late from the first.
  QSignalSpy changed(&form, &CsvImportForm::changed);
  form.load(QUrl::fromLocalFile(second));
  ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.loading(); }, 20'000));
  EXPECT_EQ(form.url(), QUrl::fromLocalFile(second));
  EXPECT_EQ(form.headers(), QStringList({"Phone"}));
  // Nothing from the first file arrives later.
  QCoreApplication::processEvents();
  // One signal is the result of the second file; a second one would mean that the superseded load
  // still reported.
  EXPECT_EQ(changed.size(), 1);
}

TEST_F(CsvFileTest, PreviewsUtf16FilesByTheirByteOrderMark) {
  const QString text = u"Email,Name\r\nann@x.test,Zoë\r\n"_qs;
  QByteArray little("\xFF\xFE");
  QByteArray big("\xFE\xFF");
  // Each UTF-16 unit is written in both byte orders: `E`, U+0045, becomes 45 00 in `little` and 00
  // 45 in `big`.
  for (const QChar c : text) {
    little += char(c.unicode() & 0xFF);
    little += char(c.unicode() >> 8);
    big += char(c.unicode() >> 8);
    big += char(c.unicode() & 0xFF);
  }
  for (const QByteArray &bytes : {little, big}) {
    CsvImportForm form;
    load(form, write("unicode.txt", bytes));
    EXPECT_FALSE(form.error());
    // The byte-order mark stays in the first header as U+FEFF, yet the mapping below still
    // recognizes that column as the email.
    EXPECT_EQ(form.headers(), QStringList({u"\uFEFFEmail"_qs, u"Name"_qs}));
    EXPECT_EQ(form.samples(), QStringList({"ann@x.test", "Zoë"}));
    EXPECT_EQ(form.mapping(), QStringList({"email", "full_name"}));
  }
}

TEST_F(CsvFileTest, ThePreparedBodyEqualsTheRecordsBytes) {
  // Everything the JSON writer escapes, and letters of every width.
  const QString text = u"Email,\"Note \"\"1\"\"\"\r\na@x.test,\"back\\slash\ttab\u0001\u001F\u007F"
                       u" \u2028 \u00E9\u20AC\U0001F600\"\n"_qs;
  // Writes the mark and then each unit. The emoji is two units, a surrogate pair, and each half is
  // swapped on its own.
  const auto utf16 = [&text](bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
      const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
      bytes += bigEndian ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
    }
    return bytes;
  };
  struct Case {
    const char *name;
    QByteArray bytes;
  };
  // The Windows-1252 literal is split after \x93 because the `A` that follows would be read as
  // another hex digit. Neither single-byte case is valid UTF-8, and bytes 81 and 9D have no
  // character in Windows-1252.
  const Case cases[] = {
      {"UTF-8", text.toUtf8()},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + text.toUtf8()},
      {"UTF-16 LE", utf16(false)},
      {"UTF-16 BE", utf16(true)},
      {"Windows-1252", "Name\r\n\"Zo\xEB \x93"
                       "A\x94\",\\\x80\r\n"},
      {"Latin-1", "Name\n\x81\xE9\x9D\n"},
      {"empty", ""},
  };
  // The csv member stays empty: one overload gets the text from the prepared body, the other from
  // the record filled in below.
  const CsvImportBody fields{
      u"leads.csv"_qs, QString(), {u"email"_qs, u"extra"_qs}, std::nullopt, u"Imported"_qs};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = write("body.csv", c.bytes);
    const auto prepared = CsvFile::readBody(file);
    ASSERT_TRUE(prepared);
    CsvImportBody body = fields;
    // The reference route decodes the bytes to a string and lets the record's writer escape it.
    // The route under test goes from the file to escaped JSON, and the two must not differ in a
    // single byte.
    body.csv = CsvImportForm::decode(c.bytes);
    const auto fromRecord = Requests::importCsv(body);
    const auto fromFile = Requests::importCsv(*prepared, fields);
    ASSERT_TRUE(fromRecord.body);
    EXPECT_EQ(fromFile.body, fromRecord.body);
    EXPECT_EQ(fromFile.path, fromRecord.path);
    EXPECT_EQ(fromFile.method, fromRecord.method);
    EXPECT_TRUE(fromFile.idempotencyKey);
    EXPECT_FALSE(fromFile.unsendable);
  }
  // Without any other field the body still closes.
  EXPECT_EQ(Requests::importCsv("{\"csv\":\"a\"", CsvImportBody{}).body,
            Requests::importCsv(CsvImportBody{QString(), u"a"_qs, {}, {}, {}}).body);
}

TEST_F(CsvFileTest, ReadsTheWholeFileOnlyWhenItIsText) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.csv")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.csv"));
  struct Case {
    const char *name;
    QString file;
    CsvFile::ReadFailure failure;
  };
  // Lengths are given because of the NULs. In the UTF-16 case 61 00 is the letter `a`, whose zero
  // byte is harmless, and 00 00 is a real NUL character.
  const Case cases[] = {
      {"a NUL in the text", write("nul.csv", QByteArray("a,b\n\0", 5)),
       CsvFile::ReadFailure::notText},
      {"a NUL in UTF-16",
       write("nul16.csv", QByteArray("\xFF\xFE"
                                     "a\0\0\0",
                                     6)),
       CsvFile::ReadFailure::notText},
      {"a FIFO", path("pipe.csv"), CsvFile::ReadFailure::unreadable},
      {"a folder", path("folder.csv"), CsvFile::ReadFailure::unreadable},
      {"a missing file", path("gone.csv"), CsvFile::ReadFailure::unreadable},
      {"one byte over 50 MiB", sparse("big.csv", "email\n", 52'428'801),
       CsvFile::ReadFailure::tooLarge},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = CsvFile::readBody(c.file);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.failure);
  }
  // Through the thread pool, back on this thread.
  const QString file = write("ok.csv", "email\na@x.test\n");
  // waitFor() spins the event loop until the task ends, so the pool's result can come back to this
  // thread.
  const CsvFile::Read read = QCoro::waitFor(readCsvText(QUrl::fromLocalFile(file)));
  ASSERT_TRUE(read.body);
  // The object is left open without its closing brace, because Requests::importCsv appends the
  // other fields and closes it.
  EXPECT_EQ(*read.body, QByteArray(R"({"csv":"email\na@x.test\n")"));
}

} // namespace csvfiletest
} // namespace vto
