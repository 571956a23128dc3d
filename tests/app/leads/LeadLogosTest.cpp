/*
 * Checks how the leads store fetches, shares, remembers and refuses logos by host, and how raw
 * picture bytes become a small tile. The store tests script replies on the fixture's server, ask
 * through `store().logo` and drive the returned task with `finish`. They then read the image, the
 * cached or missing state the store keeps for that host, and how many logo requests the server
 * recorded. The thumbnail tests call the static renderer directly with PNG bytes built here, so
 * they need neither a server nor a session.
 */
#include "LeadsFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vto::test {

namespace leadlogostest {

inline QByteArray logoPath(const QString &host) {
  return workspacePath + "/logos/" + host.toUtf8();
}

inline QByteArray png(int width, int height, QColor color = Qt::red) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A PNG header that claims `side` × `side` pixels, followed by nothing worth decoding.
inline QByteArray claimedPng(quint32 side) {
  // Starting from a real 1 × 1 PNG keeps the signature and chunk layout genuine, so only the
  // claimed size differs.
  QByteArray bytes = png(1, 1);
  // The IHDR chunk's width and height follow the 8-byte signature and the chunk's 8-byte head.
  for (int i = 0; i < 4; ++i) {
    // PNG stores sizes with the highest byte first. 50000 is 0x0000C350, so bytes 16 to 19 become
    // 00 00 C3 50, and bytes 20 to 23 repeat them for the height.
    bytes[16 + i] = char((side >> (24 - 8 * i)) & 0xff);
    bytes[20 + i] = char((side >> (24 - 8 * i)) & 0xff);
  }
  return bytes;
}

class LeadLogosTest : public LeadsFixture {
protected:
  void SetUp() override {
    LeadsFixture::SetUp();
    loadedStore();
  }

  // Counts by path prefix, so requests made while `SetUp` loaded the store stay out of the totals.
  qsizetype logoRequests() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &r) { return r.path().startsWith(workspacePath + "/logos"); });
  }

  // The reply claims to be a PNG whatever the body holds, so a bad body has to be refused for its
  // content and not for its header.
  void serveLogo(const QString &host, QByteArray body) {
    server.on("GET", logoPath(host))
        .reply(200, std::move(body))
        .header("Content-Type", "image/png");
  }
};

TEST_F(LeadLogosTest, OverlappingAsksForOneHostShareOneRequest) {
  serveLogo("acme.test", png(10, 10));
  // Both asks are made before either is finished. Finishing the first one before the second was
  // made would only prove that the cache works, not that a running load is shared.
  auto first = store().logo(QStringLiteral("acme.test"), {});
  auto second = store().logo(QStringLiteral("acme.test"), {});
  const QImage a = finish(std::move(first));
  const QImage b = finish(std::move(second));
  EXPECT_FALSE(a.isNull());
  EXPECT_FALSE(b.isNull());
  EXPECT_EQ(logoRequests(), 1);
  EXPECT_FALSE(store().cachedLogo(QStringLiteral("acme.test")).isNull());
}

TEST_F(LeadLogosTest, AFailedHostIsMissingAndNotAskedAgain) {
  server.on("GET", logoPath("down.test")).reply(500);
  EXPECT_TRUE(finish(store().logo(QStringLiteral("down.test"), {})).isNull());
  EXPECT_TRUE(store().logoMissing(QStringLiteral("down.test")));
  // The second ask also yields a null image, but from the remembered failure: the request count
  // stays at 1.
  EXPECT_TRUE(finish(store().logo(QStringLiteral("down.test"), {})).isNull());
  EXPECT_EQ(logoRequests(), 1);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(LeadLogosTest, IsAskedAgainAfterAMemoryTrimButMissingHostsStay) {
  serveLogo("acme.test", png(10, 10));
  server.on("GET", logoPath("down.test")).reply(404);
  EXPECT_FALSE(finish(store().logo(QStringLiteral("acme.test"), {})).isNull());
  EXPECT_TRUE(finish(store().logo(QStringLiteral("down.test"), {})).isNull());
  store().trim();
  EXPECT_TRUE(store().cachedLogo(QStringLiteral("acme.test")).isNull());
  EXPECT_FALSE(finish(store().logo(QStringLiteral("acme.test"), {})).isNull());
  EXPECT_TRUE(finish(store().logo(QStringLiteral("down.test"), {})).isNull());
  // Two requests come before the trim and one after it, for acme.test. The trim drops cached
  // pictures but keeps the missing marks, so down.test is not asked a second time.
  EXPECT_EQ(logoRequests(), 3);
}

struct BadBody {
  const char *name;
  QByteArray body;
};

TEST_F(LeadLogosTest, BodiesWithoutAUsablePictureAreMissing) {
  // The last case is a tiny body whose header claims 50000 × 50000 pixels, 2.5 billion in all. At
  // 4 bytes a pixel that would take 10 GB, so the claim must be refused before memory is set aside
  // for it.
  const QList<BadBody> cases{
      {"junk", QByteArray("not a picture at all")},
      {"empty", QByteArray()},
      {"too-long", QByteArray(20 * 1024 * 1024, 'x')},
      {"pixel-bomb", claimedPng(50000)},
  };
  for (const BadBody &c : cases) {
    // Each case needs its own host, because a missing mark from one case would answer the next
    // without a request.
    const QString host = QString::fromLatin1(c.name) + QStringLiteral(".test");
    serveLogo(host, c.body);
    EXPECT_TRUE(finish(store().logo(host, {})).isNull()) << c.name;
    EXPECT_TRUE(store().logoMissing(host)) << c.name;
  }
}

TEST_F(LeadLogosTest, DotSegmentsAndEmptyHostsAreRefusedUnsent) {
  for (const QString &host : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_TRUE(finish(store().logo(host, {})).isNull()) << host.toStdString();
    EXPECT_TRUE(store().logoMissing(host)) << host.toStdString();
  }
  EXPECT_EQ(logoRequests(), 0);
  // A ".." segment resolves to the workspace path itself, so these two counts show that no such
  // request left under its shortened path, where `logoRequests` would not see it.
  EXPECT_EQ(count("GET", workspacePath), 0);
  EXPECT_EQ(count("GET", workspacePath + "/"), 0);
}

TEST_F(LeadLogosTest, AtMostFourLoadsRunAndTheNewestWaitingAskGoesFirst) {
  for (int i = 0; i < 4; ++i) {
    server.on("GET", logoPath(QStringLiteral("h%1.test").arg(i))).reply(200, png(4, 4)).hold();
  }
  serveLogo("older.test", png(4, 4));
  // This reply is held so that the newest ask keeps its place once it gets one. Otherwise it could
  // finish at once and let older.test start before the fifth request is examined.
  server.on("GET", logoPath("newer.test")).reply(200, png(4, 4)).hold();
  std::vector<QCoro::Task<QImage>> asks;
  for (int i = 0; i < 4; ++i) {
    asks.push_back(store().logo(QStringLiteral("h%1.test").arg(i), {}));
  }
  asks.push_back(store().logo(QStringLiteral("older.test"), {}));
  asks.push_back(store().logo(QStringLiteral("newer.test"), {}));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 4; }));
  // Gives a wrongly started fifth load the chance to show itself before the counts are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(store().logoLoadsRunning(), 4);
  EXPECT_EQ(logoRequests(), 4);
  // One place frees: the newest waiting ask takes it.
  server.release();
  ASSERT_TRUE(waitUntil([&] { return logoRequests() == 5; }));
  EXPECT_EQ(server.lastRequest().path(), logoPath("newer.test"));
  // Frees the other three loads and newer.test, which lets older.test take a place as the sixth
  // request.
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return logoRequests() == 6; }));
  server.releaseAll();
  for (auto &ask : asks) {
    EXPECT_FALSE(finish(std::move(ask)).isNull());
  }
}

TEST_F(LeadLogosTest, AnAskWhoseAskerLeftBeforeItsTurnSendsNothing) {
  for (int i = 0; i < 4; ++i) {
    server.on("GET", logoPath(QStringLiteral("h%1.test").arg(i))).reply(200, png(4, 4)).hold();
  }
  serveLogo("left.test", png(4, 4));
  std::vector<QCoro::Task<QImage>> asks;
  for (int i = 0; i < 4; ++i) {
    asks.push_back(store().logo(QStringLiteral("h%1.test").arg(i), {}));
  }
  {
    // This task does no work. It supplies a token that can be cancelled while the ask still waits
    // behind the four held loads.
    TaskHandle owner = TaskHandle::start([](CancelToken) -> QCoro::Task<> { co_return; });
    asks.push_back(store().logo(QStringLiteral("left.test"), owner.token()));
    owner.cancel(); // its row left the view
  }
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 4; }));
  server.releaseAll();
  for (auto &ask : asks) {
    finish(std::move(ask));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(logoRequests(), 4);
  // An ask dropped before its turn is neither a failure nor a result, so the host carries no
  // missing mark and no cached picture.
  EXPECT_FALSE(store().logoMissing(QStringLiteral("left.test")));
  EXPECT_TRUE(store().cachedLogo(QStringLiteral("left.test")).isNull());
}

TEST(LeadLogoThumbnail, AWideLogoIsFittedAndCentredOnAWhiteTile) {
  // Fitting 200 × 50 into 48 × 48 scales by 48 / 200 = 0.24, giving 48 × 12, and centring leaves
  // (48 - 12) / 2 = 18 rows above. At a pixel ratio of 2 the tile covers 24 × 24 logical units.
  const QImage tile = LeadsStore::renderLogoThumbnail(png(200, 50, Qt::blue));
  ASSERT_FALSE(tile.isNull());
  EXPECT_EQ(tile.size(), QSize(48, 48));
  EXPECT_EQ(tile.devicePixelRatio(), 2);
  EXPECT_EQ(tile.format(), QImage::Format_ARGB32_Premultiplied);
  // 48 × 12 in the middle: rows 18…29 blue, white above and below.
  EXPECT_EQ(tile.pixelColor(24, 24), QColor(Qt::blue));
  // The probes keep off the band's border rows, where scaling may blend the colours: 19 and 28 lie
  // one row inside it, 16 and 31 two rows outside.
  EXPECT_EQ(tile.pixelColor(24, 19), QColor(Qt::blue));
  EXPECT_EQ(tile.pixelColor(24, 28), QColor(Qt::blue));
  EXPECT_EQ(tile.pixelColor(24, 16), QColor(Qt::white));
  EXPECT_EQ(tile.pixelColor(24, 31), QColor(Qt::white));
  // The corners are rounded away.
  EXPECT_EQ(tile.pixelColor(0, 0).alpha(), 0);
}

// A refusal gives a null image and not a blank white tile, so a caller can tell that there is no
// picture to show.
TEST(LeadLogoThumbnail, RefusesWhatIsNoPicture) {
  EXPECT_TRUE(LeadsStore::renderLogoThumbnail(QByteArray("junk")).isNull());
  EXPECT_TRUE(LeadsStore::renderLogoThumbnail(QByteArray()).isNull());
  EXPECT_TRUE(LeadsStore::renderLogoThumbnail(claimedPng(50000)).isNull());
}

} // namespace leadlogostest

} // namespace vto::test
