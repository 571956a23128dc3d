/*
 * Drives the company profile card inside a shown tab against scripted server answers, then checks
 * the requests sent, the toasts and the texts under the fields. A test that opens the tab scripts
 * the company GET first, since open() waits for that answer, and scripts PATCH or PUT answers
 * before the action that needs them. Replies arrive while waitUntil runs, but delays end when the
 * test advances the manual clock, so a test waits for replies and moves time in separate steps.
 * The image tests call the card's static functions on files in a temporary folder and need no tab.
 */
#include "CompanyFixture.h"

#include "settings/company/CompanyProfileCard.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/images/WorkspaceMark.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>

namespace vto::test {
namespace companyprofilecardtest {

using namespace std::chrono_literals;

class CompanyProfileCardTest : public CompanyFixture {
protected:
  // A null request or a body that is no JSON object gives an empty object, so a missing request
  // shows up as a failed comparison and not as a crash.
  static QJsonObject sentBody(const RecordedRequest *request) {
    return request != nullptr ? QJsonDocument::fromJson(request->body).object() : QJsonObject{};
  }

  // A failed save is recorded as a test failure, yet the path is still returned and the test goes
  // on.
  QString writeImage(const QString &name, const QImage &image, const char *format = "PNG") {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }

  // The JPEG inside a data address.
  static QImage decoded(const std::optional<QString> &address) {
    // No address gives a null image, whose size and pixels then fail the caller's checks.
    if (!address) {
      return {};
    }
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    EXPECT_TRUE(address->startsWith(prefix));
    return QImage::fromData(QByteArray::fromBase64(address->mid(prefix.size()).toLatin1()), "JPEG");
  }

  // JPEG is lossy, so each channel may be off by up to 23: a red of (254, 0, 0) still matches
  // Qt::red, while white misses it by 255 in green and blue. Alpha is not compared.
  static bool near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 24 &&
           std::abs(qGreen(pixel) - colour.green()) < 24 &&
           std::abs(qBlue(pixel) - colour.blue()) < 24;
  }

  // GoogleTest builds a new fixture for each test, so names such as icon.png can be reused between
  // tests; the folder and its files go when the fixture is destroyed.
  QTemporaryDir folder;
};

TEST_F(CompanyProfileCardTest, TheWebsiteShowsWithoutItsSchemeAndSaveWaitsForAChange) {
  signedIn();
  serveMe();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyProfileCard *card = open().profileCard();
  EXPECT_EQ(card->websiteField()->text(), "north.example");
  EXPECT_EQ(card->icpField()->text(), "Founders of small agencies");
  EXPECT_FALSE(card->saveButton()->isEnabled());
  EXPECT_EQ(card->mark()->name(), "North Labs");

  type(card->websiteField(), QStringLiteral("https://north.example"));
  EXPECT_TRUE(card->saveButton()->isEnabled()) << "the typed scheme differs from the shown form";
  // Outer spaces don't count as a change, so this equals the shown "north.example" and the button
  // goes off again.
  type(card->websiteField(), QStringLiteral("north.example "));
  EXPECT_FALSE(card->saveButton()->isEnabled());

  EXPECT_EQ(CompanyProfileCard::displayWebsite(std::nullopt), "");
  EXPECT_EQ(CompanyProfileCard::displayWebsite(QStringLiteral("http://www.a.com/x/")),
            "www.a.com/x/");
  EXPECT_EQ(CompanyProfileCard::displayWebsite(QStringLiteral("HTTPS://a.com")), "HTTPS://a.com");
}

TEST_F(CompanyProfileCardTest, AnIcpOnlyChangeSendsTheStoredWebsiteAndEndsAtOnce) {
  signedIn();
  serveMe();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyProfileCard *card = open().profileCard();
  // The answer says "idle", so no research follows and saving ends without the clock being moved.
  server.on("PATCH", companyPath)
      .json(200, companyJson("idle", {{"icp", "Heads of growth at SaaS firms"}}));
  // The outer spaces are there to show that the text is trimmed before it is sent.
  type(card->icpField(), QStringLiteral("  Heads of growth at SaaS firms "));
  card->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !card->isSaving(); }));
  const QJsonObject sent = sentBody(last("PATCH", companyPath));
  EXPECT_EQ(sent.value("website").toString(), "https://north.example")
      << "the stored website, scheme and all";
  EXPECT_EQ(sent.value("icp").toString(), "Heads of growth at SaaS firms");
  EXPECT_EQ(everyToast.constLast(), "Saved");
  EXPECT_FALSE(card->saveButton()->isEnabled());
}

TEST_F(CompanyProfileCardTest, ANewWebsiteSaysSoAndRefreshesTwice) {
  signedIn();
  serveMe();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyProfileCard *card = open().profileCard();
  server.on("PATCH", companyPath).json(200, companyJson("queued", {{"website", "south.example"}}));
  type(card->websiteField(), QStringLiteral("south.example"));
  // Both counts are taken after loading and before the click, so the checks below see just what
  // the save causes.
  const qsizetype gets = count("GET", companyPath);
  const qsizetype mes = count("GET", mePath);
  card->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  EXPECT_EQ(everyToast.constLast(), "Saved. Researching the new website now.");
  EXPECT_EQ(sentBody(last("PATCH", companyPath)).value("website").toString(), "south.example");
  // The toast comes with the answer, but the card stays busy until the second refresh pass is
  // through.
  EXPECT_TRUE(card->isSaving());
  EXPECT_TRUE(card->saveButton()->isLoading());

  // The passes run 3 s and 8 s after the answer; the tab polls the queued research besides.
  const auto passesAt = [&](std::chrono::milliseconds until) {
    // The argument is how far to move from now, not a point in time. Steps of 500 ms with short
    // real waits between them let replies be handled and new delays be set before time moves on;
    // the last wait collects replies to the final step.
    for (auto at = 0ms; at < until; at += 500ms) {
      QCoreApplication::processEvents();
      (void)waitUntil([] { return false; }, 30);
      clock.advance(500ms);
    }
    (void)waitUntil([] { return false; }, 100);
    return count("GET", mePath) - mes;
  };
  // The calls add up to 2.5 s, 3.5 s, 7.5 s and 9 s after the answer, so they stand on either side
  // of the passes at 3 s and 8 s. The returned count is the total since the click, hence 0, 1, 1,
  // 2.
  EXPECT_EQ(passesAt(2500ms), 0);
  EXPECT_EQ(passesAt(1000ms), 1);
  // A lower bound, because the tab's own polling requests the same path; the counts of mePath can
  // be exact.
  EXPECT_GE(count("GET", companyPath), gets + 1);
  EXPECT_TRUE(card->isSaving());
  EXPECT_EQ(passesAt(4000ms), 1);
  EXPECT_EQ(passesAt(1500ms), 2);
  ASSERT_TRUE(waitUntil([&] { return !card->isSaving(); }));
}

TEST_F(CompanyProfileCardTest, ChecksAndServiceErrorsStandUnderTheirFields) {
  signedIn();
  serveMe();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyProfileCard *card = open().profileCard();
  const qsizetype patches = count("PATCH", companyPath);

  // Spaces alone count as no website. Calling save() directly runs the check whatever state the
  // button is in.
  type(card->websiteField(), QStringLiteral("   "));
  card->save();
  EXPECT_EQ(message(card->websiteBox()), "Enter your website, like acme.com");
  type(card->websiteField(), QStringLiteral("n"));
  EXPECT_EQ(message(card->websiteBox()), "") << "typing clears the error";

  // The website is made valid again so that the ICP is what stops this save; two characters are
  // too few.
  type(card->websiteField(), QStringLiteral("north.example"));
  type(card->icpField(), QStringLiteral("ab"));
  card->save();
  EXPECT_EQ(message(card->icpBox()), "Describe your ideal customer in one line");
  // Neither refused save reached the server.
  EXPECT_EQ(count("PATCH", companyPath), patches);

  struct Case {
    const char *code;
    VtoField *box;
  };
  const Case cases[] = {{"website_invalid", card->websiteBox()}, {"icp_required", card->icpBox()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const QString title = QStringLiteral("Refused: ") + QString::fromLatin1(c.code);
    // Each refusal serves a single request, and its title holds the code, so a message left from
    // the previous case can't satisfy the next one.
    server.on("PATCH", companyPath)
        .json(422, QJsonObject{{"title", title}, {"code", c.code}, {"status", 422}})
        .once();
    // Long enough to pass the card's own check, so the request is sent and the refusal comes from
    // the service.
    type(card->icpField(), QStringLiteral("abc ") + QString::fromLatin1(c.code));
    card->save();
    ASSERT_TRUE(waitUntil([&] { return !card->isSaving(); }));
    EXPECT_EQ(message(c.box), title);
  }
  EXPECT_TRUE(everyToast.isEmpty()) << "field errors are no toasts";
}

TEST_F(CompanyProfileCardTest, APollKeepsWhatIsTypedAndTakesWhatIsNot) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson("running"));
  CompanyTab &shown = open();
  CompanyProfileCard *card = shown.profileCard();
  type(card->websiteField(), QStringLiteral("half.typ"));
  // Replaces the first answer, so the next poll brings an ICP changed elsewhere while the website
  // field holds an unsaved edit.
  server.on("GET", companyPath)
      .json(200, companyJson("running", {{"icp", "Written by another member"}}));
  // The poll's delay must already be pending on the manual clock; advancing earlier would move
  // time before there is anything to wake.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() >= 1; }));
  clock.advance(3s);
  ASSERT_TRUE(waitUntil([&] { return card->icpField()->text() == "Written by another member"; }));
  EXPECT_EQ(card->websiteField()->text(), "half.typ");
}

TEST_F(CompanyProfileCardTest, APasteIsCutAtThreeHundredCharacters) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyProfileCard *card = open().profileCard();
  for (VtoTextField *field : {card->websiteField(), card->icpField()}) {
    field->editor()->selectAll();
    // Inserting into the editor puts in 500 characters at once, as a paste does, instead of key by
    // key.
    field->editor()->insert(QString(500, QLatin1Char('w')));
    EXPECT_EQ(field->text().size(), 300);
  }
  // A character made of several code points counts once.
  const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
  // The flag is two code points, each a surrogate pair, so it takes 4 UTF-16 units. Of 400 flags
  // 300 are kept, which makes 1200 units; a cut by units would keep 75 flags.
  EXPECT_EQ(CompanyProfileCard::firstCharacters(flag.repeated(400), 300).size(), 300 * 4);
}

TEST_F(CompanyProfileCardTest, LogosBecomeA256SquareJpegOnWhite) {
  QImage wide(1024, 256, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  QImage clear(64, 64, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);

  // 1024 × 256 shrinks to 256 × 64 with its proportions kept and is centred, so the red covers
  // rows 96 to 159. Rows 20 and 235 are therefore white, rows 100 and 128 red.
  const QImage band = decoded(CompanyProfileCard::logoDataAddress(writeImage("wide.png", wide)));
  ASSERT_EQ(band.size(), QSize(256, 256));
  EXPECT_TRUE(near(band.pixel(128, 20), Qt::white)) << "white above the band";
  EXPECT_TRUE(near(band.pixel(128, 128), Qt::red));
  EXPECT_TRUE(near(band.pixel(5, 100), Qt::red)) << "the band is the full width";
  EXPECT_TRUE(near(band.pixel(128, 235), Qt::white)) << "white below the band";

  // A small image is enlarged to the full square, so points close to two opposite corners are blue
  // too.
  const QImage grown = decoded(CompanyProfileCard::logoDataAddress(writeImage("icon.png", icon)));
  EXPECT_TRUE(near(grown.pixel(4, 4), Qt::blue));
  EXPECT_TRUE(near(grown.pixel(250, 250), Qt::blue));

  // JPEG has no alpha channel, so transparent parts need a background painted under them.
  const QImage onWhite =
      decoded(CompanyProfileCard::logoDataAddress(writeImage("clear.png", clear)));
  EXPECT_TRUE(near(onWhite.pixel(128, 128), Qt::white));

  const QImage fromJpeg =
      decoded(CompanyProfileCard::logoDataAddress(writeImage("icon.jpg", icon, "JPEG")));
  EXPECT_EQ(fromJpeg.size(), QSize(256, 256));
}

TEST_F(CompanyProfileCardTest, UnreadableAndHugeFilesGiveNothing) {
  QFile corrupt(folder.filePath("corrupt.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // The PNG signature is correct but no valid chunk follows, so recognising the format is not
  // enough to accept the file.
  corrupt.write("\x89PNG\r\n\x1a\nnot really");
  corrupt.close();
  EXPECT_FALSE(CompanyProfileCard::logoDataAddress(corrupt.fileName()));
  EXPECT_FALSE(CompanyProfileCard::logoDataAddress(folder.filePath("missing.png")));

  // A tiny file whose header claims 20 000 × 20 000 pixels: never decoded whole.
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  pixel.save(&buffer, "PNG");
  // The IHDR chunk: length (4), type (4), width and height (4 each) at offset 16, CRC after.
  qToBigEndian<quint32>(20000, png.data() + 16);
  qToBigEndian<quint32>(20000, png.data() + 20);
  // The checksum covers the chunk's type and its 13 data bytes, offsets 12 to 28. It has to match
  // the new size, or a decoder could reject the file for a bad checksum and the size would go
  // untested.
  const quint32 crc = [&] {
    quint32 c = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
      c ^= quint8(png.at(i));
      for (int k = 0; k < 8; ++k) {
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied just for set bits without a branch.
        c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
      }
    }
    return ~c;
  }();
  qToBigEndian<quint32>(crc, png.data() + 29);
  QFile huge(folder.filePath("huge.png"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  huge.write(png);
  huge.close();
  EXPECT_FALSE(CompanyProfileCard::logoDataAddress(huge.fileName()));
}

TEST_F(CompanyProfileCardTest, UploadingAndGoingBackToTheWebsiteLogo) {
  signedIn();
  serveMe();
  // With research "done" the tab has nothing to poll for, which lets the GET counts below be
  // exact.
  server.on("GET", companyPath).json(200, companyJson("done"));
  CompanyProfileCard *card = open().profileCard();
  EXPECT_EQ(card->logoButton()->title(), "Upload logo");
  EXPECT_FALSE(card->websiteLogoButton()->isVisibleTo(card));

  QFile corrupt(folder.filePath("corrupt.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write("nope");
  corrupt.close();
  // The file is refused before any request is made, so the toast can be checked without waiting.
  card->uploadLogo(corrupt.fileName());
  EXPECT_EQ(everyToast.constLast(), "That image couldn\u2019t be read. Try a JPEG or PNG.");
  EXPECT_EQ(count("PUT", companyLogoPath), 0);
  EXPECT_FALSE(card->isLogoBusy());

  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  // Made the same way as the card makes its upload and echoed by the server, so the mark's logo
  // can be compared with it exactly. The call also leaves icon.png in the folder for uploadLogo
  // below.
  const QString uploaded = *CompanyProfileCard::logoDataAddress(writeImage("icon.png", icon));
  server.on("PUT", companyLogoPath).json(200, companyJson("done", {{"logoUrl", uploaded}}));
  const qsizetype mes = count("GET", mePath);
  card->uploadLogo(folder.filePath("icon.png"));
  EXPECT_TRUE(card->logoButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return !card->isLogoBusy(); }));
  EXPECT_TRUE(sentBody(last("PUT", companyLogoPath))
                  .value("logoUrl")
                  .toString()
                  .startsWith("data:image/jpeg;base64,"));
  EXPECT_EQ(everyToast.constLast(), "Logo updated");
  EXPECT_EQ(count("GET", mePath), mes + 1) << "the sidebar's logo follows";
  EXPECT_EQ(card->logoButton()->title(), "Change logo");
  EXPECT_TRUE(card->websiteLogoButton()->isVisibleTo(card));
  EXPECT_EQ(card->mark()->logo(), uploaded);

  // The answer now holds a web address instead of a data address, and the button for going back to
  // the website's logo hides again.
  server.on("PUT", companyLogoPath)
      .json(200, companyJson("done", {{"logoUrl", "https://north.example/logo.png"}}));
  const qsizetype gets = count("GET", companyPath);
  card->websiteLogoButton()->click();
  ASSERT_TRUE(
      waitUntil([&] { return everyToast.constLast() == "Using your website\u2019s logo"; }));
  // The key must be sent with an explicit null: a missing key would give an undefined value, for
  // which isNull() is false.
  EXPECT_TRUE(sentBody(last("PUT", companyLogoPath)).value("logoUrl").isNull());
  // As after a new website, the toast comes first and the card stays busy until a delayed refresh
  // is done.
  EXPECT_TRUE(card->isLogoBusy());
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() >= 1; }));
  clock.advance(3s);
  ASSERT_TRUE(waitUntil([&] { return !card->isLogoBusy(); }));
  EXPECT_EQ(count("GET", companyPath), gets + 1);
  // One request from the upload and two from going back to the website's logo.
  EXPECT_EQ(count("GET", mePath), mes + 3);
  EXPECT_FALSE(card->websiteLogoButton()->isVisibleTo(card));
}

TEST_F(CompanyProfileCardTest, AnUploadedLogoIsDrawnFromItsAddressAlone) {
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  const QString jpeg = *CompanyProfileCard::logoDataAddress(writeImage("icon.png", icon));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "PNG");
  const QString pngAddress = QStringLiteral("data:image/png;base64,") + png.toBase64();
  // The address is decoded at its own size: the card's JPEG is 256 square, the plain PNG stays 32.
  EXPECT_EQ(RemoteImages::dataImage(jpeg).size(), QSize(256, 256));
  EXPECT_EQ(RemoteImages::dataImage(pngAddress).size(), QSize(32, 32));
  // The first two carry valid PNG bytes, so the media type alone gets them refused. The third is
  // broken base64, and the last goes over the length limit because its payload alone is as long as
  // maxDataAddress.
  const QString refused[] = {
      QStringLiteral("data:image/gif;base64,") + png.toBase64(),
      QStringLiteral("data:text/html;base64,") + png.toBase64(),
      QStringLiteral("data:image/png;base64,not base64!"),
      QStringLiteral("data:image/png;base64,") + QString(RemoteImages::maxDataAddress, u'A'),
  };
  for (const QString &address : refused) {
    // The address is shortened in the message, as the last one is very long.
    EXPECT_TRUE(RemoteImages::dataImage(address).isNull()) << address.left(30).toStdString();
  }

  // The cache draws it without a request.
  const qsizetype before = server.requests().size();
  RemoteImages cache(folder.filePath("cache"), clock);
  EXPECT_FALSE(cache.image(jpeg).isNull());
  // The refresh has nothing to fetch for a data address and yields false; waitFor runs the event
  // loop until the coroutine ends.
  EXPECT_FALSE(QCoro::waitFor(cache.refresh(jpeg)));
  EXPECT_TRUE(cache.image(refused[0]).isNull());
  EXPECT_EQ(server.requests().size(), before);
}

} // namespace companyprofilecardtest
} // namespace vto::test
