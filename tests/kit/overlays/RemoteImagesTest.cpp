/*
 * Runs a disk-and-memory image cache against a scripted test server and a hand-moved clock, so a
 * test decides both what the network answers and how much time passes. A refresh downloads an
 * address and writes a thumbnail file; image() then reads that file and keeps the picture in
 * memory, and the query methods tell which of these stages an address has reached. A table of
 * single answers feeds one parameterised test, and separate tests cover the hour between checks,
 * shared, stalled and cancelled downloads, clearing, the size caps and downsampling. Folder, clock
 * and server belong to the fixture and outlive the cache.
 */
#include "ImageTestSupport.h"

#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "overlays/images/RemoteImages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace vto::test {
namespace remoteimagestest {

using namespace std::chrono_literals;

class RemoteImagesTest : public ::testing::Test {
protected:
  // The cache goes first, while the folder, clock and server it works with still exist; member
  // destruction would come too late for the event loop below.
  void TearDown() override {
    images.reset();
    // Downloads the cache abandoned finish from the event loop.
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // Each cache made here works on the same folder and clock, so a test can replace the default one
  // with tighter limits. In an assignment to images the new cache is built before the old one is
  // destroyed.
  std::unique_ptr<RemoteImages> make(RemoteImages::Limits limits = {}) {
    return std::make_unique<RemoteImages>(folder(), clock, limits);
  }

  QString folder() const { return dir.path() + QStringLiteral("/images"); }
  QString address(const QByteArray &path) const {
    return server.url(QString::fromLatin1(path)).toString();
  }
  // A missing folder also gives an empty list, so a test that needs the folder itself to survive
  // checks that separately.
  QStringList files() const { return QDir(folder()).entryList(QDir::Files); }
  // A missing file and an empty one both read as empty bytes, so a comparison means something only
  // against bytes that are not empty. The path comes from the cache, which must not have been
  // reset.
  QByteArray stored(const QString &address) const {
    QFile file(images->filePath(address));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Puts a file where the cache will look for the address, as if an earlier run had left it,
  // without any request. QFile creates no directories, so the folder must exist by now. A failed
  // assertion leaves only this helper, not the test that called it.
  void store(const QString &address, const QByteArray &bytes) {
    QFile file(images->filePath(address));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Counts each request for the path, repeats included, unlike the answer table, which counts
  // distinct targets.
  qsizetype requestsTo(const QByteArray &path) const {
    return std::ranges::count_if(server.requests(),
                                 [&](const RecordedRequest &r) { return r.path() == path; });
  }

  QTemporaryDir dir;
  ManualClock clock;
  TestServer server;
  // Must stay the last member: make() reads dir and clock, and members are initialised in the
  // order they are declared. They are destroyed in reverse, so the cache also ends before them.
  std::unique_ptr<RemoteImages> images = make();
};

// ---- what one network answer does -----------------------------------------

const QByteArray red = png(QSize(600, 300), Qt::red);
// Differs from red in colour and is already small, so a test can tell a kept earlier picture from
// a downloaded red one.
const QByteArray blue = png(QSize(40, 40), Qt::blue);

// What the folder holds after the refresh: nothing, the very bytes stored beforehand, or a new
// thumbnail. A row that says earlier must also fill the earlier field, because the test
// dereferences it.
enum class FileAfter { none, earlier, downloaded };

struct AnswerCase {
  const char *name;
  // The address asked for; empty: "/logo" on the test server.
  std::function<QString(const TestServer &)> address;
  // Scripts the server; none for addresses that must never be fetched.
  std::function<void(TestServer &)> script;
  // A file stored by an earlier run.
  std::optional<QByteArray> earlier;
  // What the refresh reports: true only when a new or changed picture was stored. An unchanged
  // picture gives false although the check succeeded, which is why stamped is a field of its own.
  bool result;
  // Addresses fetched, each counted once: Qt's HTTP layer may send a request again on its own
  // (seen for the first request of a redirect on a fresh connection).
  qsizetype requests;
  FileAfter file;
  // A successful check is not repeated within the hour; a failure is retried at once.
  bool stamped;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const AnswerCase &c, std::ostream *os) {
  *os << c.name;
}

// The table is built before a test server exists, so a row carries a function that asks the
// running server for its address instead of a finished string.
QString logo(const TestServer &server) {
  return server.url(QStringLiteral("/logo")).toString();
}

// Must come after red and blue: objects of one source file are initialised in order, and the
// thumbnail() calls in the rows read both while the table is being built.
const AnswerCase answerCases[] = {
    {"NewPicture", logo, [](TestServer &s) { s.on("GET", "/logo").reply(200, red); }, std::nullopt,
     true, 1, FileAfter::downloaded, true},
    {"SamePictureAgain", logo, [](TestServer &s) { s.on("GET", "/logo").reply(200, red); },
     thumbnail(red), false, 1, FileAfter::earlier, true},
    {"ChangedPicture", logo, [](TestServer &s) { s.on("GET", "/logo").reply(200, red); },
     thumbnail(blue), true, 1, FileAfter::downloaded, true},
    {"NotFound", logo, [](TestServer &s) { s.on("GET", "/logo").reply(404); }, thumbnail(blue),
     false, 1, FileAfter::earlier, false},
    {"ServerError", logo, [](TestServer &s) { s.on("GET", "/logo").reply(500, red); },
     thumbnail(blue), false, 1, FileAfter::earlier, false},
    {"HTMLPage", logo,
     [](TestServer &s) {
       // The status is 200, so only the content can make the refresh fail; the earlier picture has
       // to survive a page served in place of the logo.
       s.on("GET", "/logo")
           .reply(200, "<html><body>Not here</body></html>")
           .header("Content-Type", "text/html");
     },
     thumbnail(blue), false, 1, FileAfter::earlier, false},
    {"WebPLogo", logo,
     [](TestServer &s) {
       s.on("GET", "/logo").reply(200, encoded(filled({300, 100}, Qt::red), "WEBP"));
     },
     std::nullopt, true, 1, FileAfter::downloaded, true},
    {"RedirectToAnotherAddress", logo,
     [](TestServer &s) {
       // Both addresses are fetched, hence two requests in this row. The test looks the picture up
       // under the address it asked for, so the file must be filed under /logo and not under
       // /moved.
       s.on("GET", "/logo").redirect(302, s.url(QStringLiteral("/moved")));
       s.on("GET", "/moved").reply(200, red);
     },
     std::nullopt, true, 2, FileAfter::downloaded, true},
    {"RedirectToFile", logo,
     [](TestServer &s) { s.on("GET", "/logo").redirect(302, QByteArray("file:///etc/hosts")); },
     std::nullopt, false, 1, FileAfter::none, false},
    {"RedirectToData", logo,
     [](TestServer &s) {
       // The data address holds a valid PNG, so the empty folder expected here cannot be put down
       // to a broken picture.
       s.on("GET", "/logo").redirect(302, "data:image/png;base64," + blue.toBase64());
     },
     std::nullopt, false, 1, FileAfter::none, false},
    {"TwentyMiBBody", logo,
     [](TestServer &s) { s.on("GET", "/logo").reply(200, red + QByteArray(20 << 20, 'x')); },
     std::nullopt, false, 1, FileAfter::none, false},
    {"TwentyMiBBodyWithoutLength", logo,
     [](TestServer &s) {
       // The body starts with a complete PNG and goes on for 20 × 1,048,576 bytes of padding. With
       // no length announced, the excess shows only while the bytes arrive, a different path from
       // the row above.
       s.on("GET", "/logo").reply(200, red + QByteArray(20 << 20, 'x')).withoutContentLength();
     },
     std::nullopt, false, 1, FileAfter::none, false},
    {"PixelBomb", logo, [](TestServer &s) { s.on("GET", "/logo").reply(200, pixelBomb()); },
     std::nullopt, false, 1, FileAfter::none, false},
    {"FileAddress",
     [](const TestServer &) { return QStringLiteral("file:///etc/hosts"); },
     {},
     std::nullopt,
     false,
     0,
     FileAfter::none,
     false},
    // PNG and JPEG data addresses are read from themselves; any other is never an image.
    {"DataAddress",
     [](const TestServer &) {
       // The bytes are a valid PNG under a GIF label, so the row shows that the stated type
       // decides and not the content.
       return QString::fromLatin1("data:image/gif;base64," + blue.toBase64());
     },
     {},
     std::nullopt,
     false,
     0,
     FileAfter::none,
     false},
    {"NotAnAddress",
     [](const TestServer &) { return QStringLiteral("not an address"); },
     {},
     std::nullopt,
     false,
     0,
     FileAfter::none,
     false},
    {"NoHost",
     [](const TestServer &) { return QStringLiteral("https:///logo.png"); },
     {},
     std::nullopt,
     false,
     0,
     FileAfter::none,
     false},
    {"EmptyAddress",
     [](const TestServer &) { return QString(); },
     {},
     std::nullopt,
     false,
     0,
     FileAfter::none,
     false},
};

// GoogleTest builds the fixture anew for each row, so no stored file, request count or time stamp
// passes from one answer to the next.
class RemoteImagesAnswerTest : public RemoteImagesTest,
                               public ::testing::WithParamInterface<AnswerCase> {};

// Takes one row through the whole cycle: script the server, store the earlier file, refresh,
// compare result, requests and file, then refresh again to see whether the first check was
// remembered.
TEST_P(RemoteImagesAnswerTest, RefreshStoresAndStampsAsTheAnswerSays) {
  const AnswerCase &c = GetParam();
  const QString asked = c.address(server);
  // Rows that must not reach the network leave the script empty, and calling an empty
  // std::function would throw.
  if (c.script) {
    c.script(server);
  }
  if (c.earlier) {
    store(asked, *c.earlier);
    // Reading the earlier file now brings it into memory. The checks below can then show that a
    // failed refresh leaves that copy alone and that a changed picture replaces it.
    ASSERT_FALSE(images->image(asked).isNull());
  }

  EXPECT_EQ(refreshNow(*images, asked), c.result);
  QSet<QByteArray> fetched;
  for (const auto &request : server.requests())
    fetched.insert(request.target);
  EXPECT_EQ(fetched.size(), c.requests);
  EXPECT_FALSE(images->isRunning(asked));
  switch (c.file) {
  case FileAfter::none:
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    // This look-up comes before the isAbsent() check on purpose: it is the one that finds no file.
    EXPECT_TRUE(images->image(asked).isNull());
    EXPECT_TRUE(images->isAbsent(asked));
    break;
  case FileAfter::earlier:
    // Compares bytes and not just existence, so a failed answer that rewrote or cut short the file
    // would show.
    EXPECT_EQ(stored(asked), *c.earlier);
    // The memory copy stays, and keeps being shown.
    EXPECT_TRUE(images->isInMemory(asked));
    EXPECT_FALSE(images->image(asked).isNull());
    break;
  case FileAfter::downloaded: {
    const QImage picture = images->image(asked);
    // The red picture of 600 × 300 becomes 256 × 128, so its longer side meets the limit exactly.
    EXPECT_EQ(std::max(picture.width(), picture.height()), RemoteImages::thumbnailSide);
    const QColor centre = picture.pixelColor(picture.rect().center());
    EXPECT_TRUE(centre.red() > 245 && centre.green() < 10 && centre.blue() < 10); // WebP is lossy
    // The file is a PNG whatever format came over the network, the WebP row included.
    EXPECT_TRUE(stored(asked).startsWith("\x89PNG"));
    EXPECT_TRUE(images->isInMemory(asked));
    break;
  }
  }

  // Asked again at once: a success is not checked again within the hour, a failure is.
  const qsizetype before = server.requests().size();
  // The result is ignored because it is false both for a skipped check and for a repeated failure;
  // the request count tells the two apart.
  refreshNow(*images, asked);
  const bool askedAgain = server.requests().size() > before;
  // Rows without requests have stamped false as well, yet they must not reach the network the
  // second time either, so the stamp says nothing about them.
  if (c.requests > 0) {
    EXPECT_EQ(askedAgain, !c.stamped);
  } else {
    EXPECT_FALSE(askedAgain);
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, RemoteImagesAnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the hour, shared downloads, stalls -------------------------------------

TEST_F(RemoteImagesTest, FirstAskIsAbsentThenTheRefreshedFileIsRead) {
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  EXPECT_TRUE(images->image(a).isNull());
  EXPECT_TRUE(images->isAbsent(a));
  EXPECT_TRUE(refreshNow(*images, a));
  // The refresh has to lift the absent mark left by the look-up above, or image() could go on
  // answering from it. It writes only the file; the picture enters memory with the next image()
  // call.
  EXPECT_FALSE(images->isAbsent(a));
  EXPECT_FALSE(images->isInMemory(a));
  EXPECT_FALSE(images->image(a).isNull());
  EXPECT_TRUE(images->isInMemory(a));
}

TEST_F(RemoteImagesTest, ChecksAgainOnlyOnceTheHourHasPassed) {
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  ASSERT_TRUE(refreshNow(*images, a));
  // One second short of the hour: no request goes out. The further second below makes exactly 3600
  // s, and at that point the check is already due.
  clock.advance(3599s);
  EXPECT_FALSE(refreshNow(*images, a));
  EXPECT_EQ(server.requests().size(), 1);
  clock.advance(1s);
  EXPECT_FALSE(refreshNow(*images, a)); // unchanged
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(RemoteImagesTest, TheHourIsMonotonicNotTheWallClock) {
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  ASSERT_TRUE(refreshNow(*images, a));
  // Measured by the wall clock, the age of the last check would now be negative and stay so after
  // the 3600 s below, since a day is 86400 s. The second request therefore proves that monotonic
  // time is used.
  clock.setNow(clock.now().addDays(-1)); // the wall clock is set back
  clock.advance(3600s);
  refreshNow(*images, a);
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(RemoteImagesTest, ConcurrentRefreshesShareOneDownload) {
  // Holding the answer back keeps the download open until both refreshes have been started, so the
  // overlap does not depend on timing.
  server.on("GET", "/logo").reply(200, red).hold();
  const QString a = address("/logo");
  PendingRefresh first(*images, a);
  PendingRefresh second(*images, a);
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(images->isRunning(a));
  server.release();
  EXPECT_EQ(first.wait(), true);
  EXPECT_EQ(second.wait(), true);
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(RemoteImagesTest, PreloadStartsOneRefreshPerDistinctAddress) {
  server.on("GET", "/a").reply(200, red);
  server.on("GET", "/b").reply(200, blue);
  images->preload({address("/a"), address("/a"), address("/b"), address("/a")});
  // Nothing returned by preload is waited on, so the test watches the cache itself: no refresh
  // still running, and both files written.
  ASSERT_TRUE(waitUntil([&] { return images->runningCount() == 0 && files().size() == 2; }));
  EXPECT_EQ(requestsTo("/a"), 1);
  EXPECT_EQ(requestsTo("/b"), 1);
}

// Needs no server, as only paths are compared. The file name is the hex SHA-256 of the address in
// UTF-8, so two addresses differing only in case stay apart even on a file system that ignores
// case.
TEST_F(RemoteImagesTest, AddressesAreKeysExactlyAsGiven) {
  const QString lower = QStringLiteral("https://img.example/Logo.png");
  const QString upper = QStringLiteral("https://img.example/LOGO.png");
  EXPECT_NE(images->filePath(lower), images->filePath(upper));
  EXPECT_EQ(QFileInfo(images->filePath(lower)).fileName(),
            QString::fromLatin1(
                QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

TEST_F(RemoteImagesTest, AStalledAnswerEndsAndTheNextRefreshAsksAgain) {
  // The stalled answer serves one request only; the retry at the end then meets the normal one.
  server.on("GET", "/logo").stall().once();
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  PendingRefresh stalled(*images, a);
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(29s);
  // Gives a timeout that fires too early the chance to show before done() is checked. The limit
  // lies at 29 + 1 = 30 s.
  QCoreApplication::processEvents();
  EXPECT_FALSE(stalled.done());
  clock.advance(1s);
  EXPECT_EQ(stalled.wait(), false);
  EXPECT_FALSE(images->isRunning(a));
  EXPECT_TRUE(refreshNow(*images, a));
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(RemoteImagesTest, ACancelledWaitEndsWhileTheDownloadGoesOn) {
  server.on("GET", "/logo").reply(200, red).hold();
  const QString a = address("/logo");
  // The task has no work of its own; it is there to supply a token that the test can cancel.
  TaskHandle caller = TaskHandle::start([](CancelToken) -> QCoro::Task<> { co_return; });
  PendingRefresh waiting(*images, a, caller.token());
  ASSERT_TRUE(server.waitForRequests(1));
  caller.cancel(); // the view that asked went away
  EXPECT_EQ(waiting.wait(), false);
  // The download belongs to the cache and not to the caller, so cancelling one wait must not stop
  // it or lose the picture.
  EXPECT_TRUE(images->isRunning(a));
  server.release();
  // The cancelled wait has already ended and cannot report the finish, so the test polls the
  // cache.
  ASSERT_TRUE(waitUntil([&] { return !images->isRunning(a); }));
  EXPECT_FALSE(images->image(a).isNull());
}

// ---- clear, the end of the cache, the caps ---------------------------------

TEST_F(RemoteImagesTest, ClearForgetsEverythingAndEmptiesTheFolder) {
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  const QString other = address("/other");
  ASSERT_TRUE(refreshNow(*images, a));
  ASSERT_FALSE(images->image(a).isNull());
  // Leaves an absent mark for a second address. Together with the file, the memory copy and the
  // time stamp of the first, clear() now has each kind of record to drop.
  EXPECT_TRUE(images->image(other).isNull());
  images->clear();
  EXPECT_FALSE(images->isInMemory(a));
  EXPECT_FALSE(images->isAbsent(other));
  EXPECT_TRUE(QDir(folder()).exists());
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(refreshNow(*images, a)); // not stamped any more
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(RemoteImagesTest, ClearDuringAHeldAnswerLeavesTheFolderEmpty) {
  // The first request is held and the second answered at once, so the refresh after clear() does
  // not need the held answer.
  server.on("GET", "/logo").reply(200, red).hold().once();
  server.on("GET", "/logo").reply(200, red);
  const QString a = address("/logo");
  PendingRefresh held(*images, a);
  ASSERT_TRUE(server.waitForRequests(1));
  images->clear();
  EXPECT_FALSE(images->isRunning(a));
  // The waiter hears false while the answer is still held, so clear() itself ends the wait.
  EXPECT_EQ(held.wait(), false);
  server.releaseAll();
  // Lets the released answer arrive, if anything still listens for it; a late write would then
  // show up in the folder.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(images->image(a).isNull());
  // Nothing was recorded: the next refresh asks.
  EXPECT_TRUE(refreshNow(*images, a));
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(RemoteImagesTest, AnEndedCacheAbortsItsDownloadsAndItsWaitersHearFalse) {
  server.on("GET", "/logo").reply(200, red).hold();
  const QString a = address("/logo");
  PendingRefresh waiting(*images, a);
  ASSERT_TRUE(server.waitForRequests(1));
  // Ends the cache in the middle of a download. From here on only helpers that do not use images
  // may be called; files() reads the folder directly.
  images.reset();
  EXPECT_EQ(waiting.wait(), false);
  server.releaseAll();
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(RemoteImagesTest, TheMemoryLevelKeepsTheMostRecentPicturesWithinItsCap) {
  // Three 256 × 256 pictures in memory take 256 KiB each; room for two.
  RemoteImages::Limits limits;
  // 614,400 bytes: two pictures take 524,288 and fit, three would take 786,432 and do not.
  limits.maxMemory = 600 * 1024;
  images = make(limits);
  const QStringList addresses{address("/a"), address("/b"), address("/c")};
  for (const QString &a : addresses) {
    store(a, png(QSize(256, 256), Qt::green));
    // Reading is what fills the memory level, in the order a, b, c, so a is the least recently
    // used when c needs room.
    ASSERT_FALSE(images->image(a).isNull());
  }
  EXPECT_FALSE(images->isInMemory(addresses[0]));
  EXPECT_TRUE(images->isInMemory(addresses[1]));
  EXPECT_TRUE(images->isInMemory(addresses[2]));
  images->trimMemory();
  EXPECT_FALSE(images->isInMemory(addresses[2]));
  EXPECT_FALSE(images->image(addresses[2]).isNull()); // read again from disk
}

TEST_F(RemoteImagesTest, TheFolderLosesItsOldestFilesPastItsCap) {
  const QByteArray pictures[] = {png({300, 300}, Qt::red), png({300, 300}, Qt::green),
                                 png({300, 300}, Qt::blue)};
  qint64 total = 0;
  for (const QByteArray &p : pictures) {
    total += thumbnail(p).size();
  }
  RemoteImages::Limits limits;
  // One byte less than all three thumbnails together, so the third file forces a removal, and
  // removing a single file is enough.
  limits.maxFolder = total - 1;
  images = make(limits);
  const QByteArray paths[] = {"/a", "/b", "/c"};
  for (int i = 0; i < 3; ++i) {
    server.on("GET", paths[i]).reply(200, pictures[i]);
  }
  ASSERT_TRUE(refreshNow(*images, address(paths[0])));
  ASSERT_TRUE(refreshNow(*images, address(paths[1])));
  // Written an hour apart.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Sets the first file back 7200 s and the second 3600 s. Files written moments apart could
  // otherwise carry nearly equal times and leave the oldest unclear.
  for (int i = 0; i < 2; ++i) {
    QFile file(images->filePath(address(paths[i])));
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file. setFileTime()
    // needs an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addSecs(-3600 * (2 - i)), QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(refreshNow(*images, address(paths[2])));
  EXPECT_FALSE(QFile::exists(images->filePath(address(paths[0]))));
  EXPECT_TRUE(QFile::exists(images->filePath(address(paths[1]))));
  EXPECT_TRUE(QFile::exists(images->filePath(address(paths[2]))));
}

// ---- downsampling -----------------------------------------------------------

TEST(RemoteImagesDownsample, FitsTheLongerSideInto256AndKeepsSmallPictures) {
  // The longer side sets the scale: 4000 × 3000 shrinks by 256/4000 to 256 × 192, and 300 × 1200
  // by 256/1200 to 64 × 256. A side of exactly 256 is left as it is, and nothing is enlarged.
  const struct {
    QSize source;
    QSize thumbnail;
    const char *format;
  } cases[] = {
      {{4000, 3000}, {256, 192}, "JPG"},
      {{300, 1200}, {64, 256}, "PNG"},
      {{10, 10}, {10, 10}, "PNG"},
      {{256, 100}, {256, 100}, "PNG"},
  };
  for (const auto &c : cases) {
    // The source widths all differ, so the width alone names the failing case.
    SCOPED_TRACE(c.source.width());
    const auto out = RemoteImages::downsample(encoded(filled(c.source, Qt::red), c.format));
    ASSERT_TRUE(out);
    const QImage image = QImage::fromData(*out, "PNG");
    EXPECT_EQ(image.size(), c.thumbnail);
  }
  EXPECT_FALSE(RemoteImages::downsample("<html></html>"));
  EXPECT_FALSE(RemoteImages::downsample(pixelBomb()));
}

TEST(RemoteImagesDownsample, AppliesTheOrientationOfThePicture) {
  // A 400 × 200 JPEG whose EXIF orientation (6) asks for a quarter turn clockwise.
  QByteArray jpeg = encoded(filled({400, 200}, Qt::red), "JPG");
  // The lengths are given because the literals contain zero bytes, at which a plain C string would
  // end. The parts add up to 8 + 2 + 12 + 4 = 26 bytes.
  const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                          QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +
                          QByteArray("\0\0\0\0", 4);
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment("\xFF\xE1");
  // The length is written high byte first and counts its own two bytes but not the marker: 6 + 26
  // + 2 = 34, so the bytes are 0 and 34.
  segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
  segment += payload;
  // After the start of image and the JFIF segment.
  qsizetype at = 2;
  // Skips the two marker bytes plus the length the segment states; a stated length of 16 would put
  // the insertion at 2 + 2 + 16 = 20. The casts matter because char may be signed, and 0xFF would
  // then compare as -1.
  if (quint8(jpeg[2]) == 0xFF && quint8(jpeg[3]) == 0xE0) {
    at += 2 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
  }
  jpeg.insert(at, segment);
  QBuffer buffer(&jpeg);
  // First makes sure that Qt reads the orientation from the assembled bytes, so that a failure
  // below is the downsampling's and not this test's.
  ASSERT_EQ(QImageReader(&buffer).transformation(), QImageIOHandler::TransformationRotate90);

  const auto out = RemoteImages::downsample(jpeg);
  ASSERT_TRUE(out);
  // The turn makes 200 × 400 out of 400 × 200, which fits as 128 × 256. Were the orientation
  // ignored, the result would be 256 × 128.
  EXPECT_EQ(QImage::fromData(*out, "PNG").size(), QSize(128, 256));
}

} // namespace remoteimagestest
} // namespace vto::test
