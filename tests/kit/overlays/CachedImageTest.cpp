/*
 * Checks a view that paints a cached picture or a placeholder while the cache behind it fetches
 * the address from a local test server. Most tests hold the server's reply, look at the view,
 * release the reply and wait for the view's redraw count to rise. The colour of the view's middle
 * pixel tells which of the two was painted, and the redraw count shows that no needless repaint
 * was requested. The fixture owns cache and views separately, so a test can destroy either one in
 * the middle of a download.
 */
#include "ImageTestSupport.h"

#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "overlays/images/CachedImage.h"
#include "overlays/images/RemoteImages.h"

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto::test {
namespace cachedimagetest {

// Differs from the red and blue of the served pictures, so one pixel is enough to tell the states
// apart.
const QColor placeholderColor(0, 200, 0);

class CachedImageTest : public ::testing::Test {
protected:
  void TearDown() override {
    // Views go before the cache they were built on. The event rounds then let work that is still
    // queued run out while server, clock and folder exist.
    views.clear();
    images.reset();
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // A 40 × 40 view that fills itself with the picture, or with green.
  CachedImage *view(const QString &url) {
    // The picture is stretched over the whole view, so any point inside shows its colour.
    auto owned = std::make_unique<CachedImage>(
        *images, url,
        [](QPainter &p, const QRectF &r, const QImage &picture) { p.drawImage(r, picture); },
        [](QPainter &p, const QRectF &r) { p.fillRect(r, placeholderColor); });
    owned->resize(40, 40);
    views.push_back(std::move(owned));
    return views.back().get();
  }

  static QColor centre(CachedImage *view) {
    const QImage image = grabbed(view);
    return image.pixelColor(image.rect().center());
  }

  QString address(const char *path) const { return server.url(QLatin1String(path)).toString(); }

  QTemporaryDir dir;
  ManualClock clock;
  TestServer server;
  // Built from `dir` and `clock`, so it has to be declared after them: members are initialised in
  // order of declaration and destroyed in reverse.
  std::unique_ptr<RemoteImages> images =
      std::make_unique<RemoteImages>(dir.path() + QStringLiteral("/images"), clock);
  std::vector<std::unique_ptr<CachedImage>> views;
};

TEST_F(CachedImageTest, ShowsThePlaceholderThenThePictureAfterOneRedraw) {
  // Holding the reply keeps the download open, which gives the test time to see the placeholder
  // first.
  server.on("GET", "/photo").reply(200, png({64, 64}, Qt::red)).hold();
  CachedImage *photo = view(address("/photo"));
  photo->show();
  EXPECT_EQ(centre(photo), placeholderColor);
  ASSERT_TRUE(server.waitForRequests(1));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return photo->redraws() == 1; }));
  EXPECT_EQ(centre(photo), QColor(Qt::red));
  EXPECT_EQ(photo->redraws(), 1);
}

TEST_F(CachedImageTest, AFileFromAnEarlierRunShowsAtOnceAndAnUnchangedCheckDrawsNothingMore) {
  const QByteArray picture = png({64, 64}, Qt::blue);
  const QString url = address("/photo");
  {
    // Puts a file where the cache looks for this address, before any view asks for it. The scope
    // closes the file, so its content is on disk when the view reads it.
    QFile file(images->filePath(url));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(thumbnail(picture));
  }
  server.on("GET", "/photo").reply(200, picture);
  CachedImage *photo = view(url);
  photo->show();
  EXPECT_EQ(centre(photo), QColor(Qt::blue));
  ASSERT_TRUE(server.waitForRequests(1));
  // Waiting for the request first matters: before the download starts, "not running" would be true
  // as well.
  ASSERT_TRUE(waitUntil([&] { return !images->isRunning(url); }));
  // Gives a queued redraw the chance to arrive, so that the zero below means none was sent.
  QCoreApplication::processEvents();
  EXPECT_EQ(photo->redraws(), 0);
}

TEST_F(CachedImageTest, AFailedDownloadKeepsThePlaceholder) {
  server.on("GET", "/photo").reply(404);
  CachedImage *photo = view(address("/photo"));
  photo->show();
  ASSERT_TRUE(server.waitForRequests(1));
  ASSERT_TRUE(waitUntil([&] { return !images->isRunning(address("/photo")); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(photo->redraws(), 0);
  EXPECT_EQ(centre(photo), placeholderColor);
}

TEST_F(CachedImageTest, ANewAddressShowsWhatTheCacheHoldsForItAtOnce) {
  server.on("GET", "/a").reply(200, png({64, 64}, Qt::red));
  server.on("GET", "/b").reply(200, png({64, 64}, Qt::blue)).hold();
  CachedImage *photo = view(address("/a"));
  photo->show();
  ASSERT_TRUE(waitUntil([&] { return photo->redraws() == 1; }));
  EXPECT_EQ(centre(photo), QColor(Qt::red));
  photo->setUrl(address("/b"));
  // The red picture of the old address must not linger while the new one loads.
  EXPECT_EQ(centre(photo), placeholderColor);
  ASSERT_TRUE(server.waitForRequests(2));
  server.release();
  // The count carries on across addresses: one redraw for /a, a second for /b.
  ASSERT_TRUE(waitUntil([&] { return photo->redraws() == 2; }));
  EXPECT_EQ(centre(photo), QColor(Qt::blue));
}

TEST_F(CachedImageTest, TwoViewsOfOneAddressShareTheDownloadAndBothRedraw) {
  server.on("GET", "/logo").reply(200, png({64, 64}, Qt::red)).hold();
  CachedImage *first = view(address("/logo"));
  CachedImage *second = view(address("/logo"));
  first->show();
  second->show();
  ASSERT_TRUE(server.waitForRequests(1));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return first->redraws() == 1 && second->redraws() == 1; }));
  // Read after both views have redrawn, so a second request made for the other view would show up
  // here.
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(centre(second), QColor(Qt::red));
}

TEST_F(CachedImageTest, AViewDestroyedDuringItsRefreshIsNotTouchedAfterwards) {
  server.on("GET", "/photo").reply(200, png({64, 64}, Qt::red)).hold();
  const QString url = address("/photo");
  // The guarded pointer turns null when the view is deleted, which proves that clearing the vector
  // really destroyed it during the download.
  QPointer<CachedImage> photo = view(url);
  photo->show();
  ASSERT_TRUE(server.waitForRequests(1));
  views.clear();
  EXPECT_FALSE(photo);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !images->isRunning(url); }));
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  // The download was still recorded in the cache.
  EXPECT_FALSE(images->image(url).isNull());
}

TEST_F(CachedImageTest, AViewOutlivingItsCacheShowsThePlaceholder) {
  server.on("GET", "/photo").reply(200, png({64, 64}, Qt::red)).hold();
  CachedImage *photo = view(address("/photo"));
  photo->show();
  ASSERT_TRUE(server.waitForRequests(1));
  // Destroys the cache while the reply is still held; the view stays in `views` and has to cope
  // without it.
  images.reset();
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(photo->redraws(), 0);
  EXPECT_EQ(centre(photo), placeholderColor);
}

} // namespace cachedimagetest
} // namespace vto::test
