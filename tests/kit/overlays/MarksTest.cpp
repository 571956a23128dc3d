/*
 * Checks the letters and pixels of the marks drawn for people, workspaces and the product. The
 * table tests ask for initials and type sizes without making a widget. The drawing tests go
 * through the fixture: storedLogo puts a picture both on the test server and in the cache folder,
 * shown sizes a widget and keeps it alive, and the grabbed image is then read pixel by pixel. A
 * logo has to be stored before the mark that uses it is made. The gallery test lays the marks out
 * on one page in both schemes, saves the pictures beside the test program, and checks colours,
 * sizes and places in those same pictures.
 */
#include "ImageTestSupport.h"

#include "support/LookChecks.h"
#include "support/ManualClock.h"
#include "support/TestServer.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/BrandMark.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/images/VantoroMarkShape.h"
#include "overlays/images/WorkspaceMark.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vto::test {
namespace markstest {

// ---- initials -----------------------------------------------------------------

TEST(Initials, OfAnAvatar) {
  // Two or more words give the first character of the first word and of the last, so "Jean Paul
  // Sartre" is JS and the middle word is skipped. A single word gives its first two characters, or
  // one if it has no more. A name without words gives a question mark.
  const struct {
    const char16_t *name;
    const char16_t *initials;
  } cases[] = {
      {u"Ada Lovelace", u"AL"},
      {u"ada", u"AD"},
      {u"x", u"X"},
      {u"Jean Paul Sartre", u"JS"},
      {u"  Ada   Lovelace  ", u"AL"},
      {u"", u"?"},
      {u"    ", u"?"},
      // Only spaces separate words.
      {u"Ada\tLovelace", u"AD"},
      // A decomposed é is one character, and keeps its accent.
      {u"e\u0301mile Zola", u"E\u0301Z"},
      {u"e\u0301", u"E\u0301"},
      // A flag is one character.
      {u"\U0001F1EB\U0001F1F7 Paris", u"\U0001F1EB\U0001F1F7P"},
      {u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"},
      // Upper-casing follows the full rules: ß becomes two letters.
      {u"\u00DF", u"SS"},
      {u"\u00DFa", u"SSA"},
      {u"stra\u00DFe \u00DF", u"SSS"},
  };
  // Upper-casing comes after the characters are picked, so a result can be longer than two
  // letters: "ßa" picks ß and a, which become SS and A.
  for (const auto &c : cases) {
    const QString name = QString::fromUtf16(c.name);
    EXPECT_EQ(Avatar::initials(name), QString::fromUtf16(c.initials)) << name.toStdString();
  }
}

TEST(Initials, OfAWorkspaceMark) {
  // A workspace mark takes just the first character of the whole name, whatever the number of
  // words. An empty name gives an empty string here, not the question mark of an avatar, and the
  // drawing test for an empty name relies on that.
  const struct {
    const char16_t *name;
    const char16_t *initial;
  } cases[] = {
      {u"acme", u"A"},
      {u"North Star", u"N"},
      {u"", u""},
      {u"e\u0301cole", u"E\u0301"},
      {u"\u00DFeta", u"SS"},
      {u"\U0001F1EB\U0001F1F7 Paris", u"\U0001F1EB\U0001F1F7"},
  };
  for (const auto &c : cases) {
    const QString name = QString::fromUtf16(c.name);
    EXPECT_EQ(WorkspaceMark::initial(name), QString::fromUtf16(c.initial)) << name.toStdString();
  }
}

TEST(Initials, TypeSizesFollowTheMarkSize) {
  // Exact values, so a change of the proportion or of the rounding shows up here before it shifts
  // letters in the drawings.
  EXPECT_EQ(WorkspaceMark::initialSize(20), 11);
  EXPECT_EQ(Avatar::initialsSize(20), 8);
}

// ---- drawing ------------------------------------------------------------------

bool near(const QColor &a, const QColor &b, int tolerance = 6) {
  // Compares channel by channel, alpha included, so a transparent pixel does not pass for an
  // opaque one of the same colour. The limit itself still passes: with a tolerance of 6, a channel
  // of 249 is near 255 and 248 is not.
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int countNear(const QImage &image, const QColor &color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The bool adds 0 or 1. The tolerance of 10 is wider than near's default, so pixels slightly
      // blended at the edge of a letter count too; the callers ask for a minimum or for zero, not
      // for an exact number.
      n += near(image.pixelColor(x, y), color, 10);
    }
  }
  return n;
}

// Pins the light scheme, so that expected colours can be resolved without asking a widget, and
// owns the cache and the widgets that draw from it.
class MarksTest : public ::testing::Test {
protected:
  void SetUp() override { ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light); }
  void TearDown() override {
    // The preference is shared by the whole process, so it has to be cleared or later tests would
    // inherit the light scheme. The widgets go before the cache because the marks were given a
    // bare pointer to it. The rounds of events then let queued work, and whatever that work queues
    // in turn, run while the server, the clock and the folder still exist.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    widgets.clear();
    images.reset();
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // A logo the cache already holds (and that the network confirms).
  QString storedLogo(const QByteArray &path, const QImage &picture) {
    const QByteArray bytes = encoded(picture, "PNG");
    // The server answers with the full picture while the file holds its thumbnail, so a request
    // made to confirm the logo gets an answer that fits what is on disk.
    server.on("GET", path).reply(200, bytes);
    const QString url = server.url(QString::fromLatin1(path)).toString();
    // The cache names the file from the address, so the mark must be given exactly the string
    // returned here. Opening for writing creates no folders, so the cache's folder has to exist by
    // now. The file is flushed and closed when this method returns, before a mark can look for it.
    QFile file(images->filePath(url));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(thumbnail(bytes));
    return url;
  }

  template <typename W> W *shown(std::unique_ptr<W> widget) {
    // With no layout around it the widget needs its size set by hand. Taking the size hint makes
    // the pixel coordinates in the tests count from the corner of the mark itself. The returned
    // pointer stays good until TearDown clears the list.
    widget->resize(widget->sizeHint());
    widget->show();
    W *raw = widget.get();
    widgets.push_back(std::move(widget));
    return raw;
  }

  // The order matters: the cache's initialiser reads the folder and the clock, so both have to be
  // declared above it.
  QTemporaryDir dir;
  ManualClock clock;
  TestServer server;
  std::unique_ptr<RemoteImages> images =
      std::make_unique<RemoteImages>(dir.path() + QStringLiteral("/images"), clock);
  std::vector<std::unique_ptr<QWidget>> widgets;
};

TEST_F(MarksTest, AWorkspaceWithoutALogoShowsItsInitialOnTheActionTile) {
  auto *mark = shown(std::make_unique<WorkspaceMark>(QStringLiteral("acme"), std::nullopt, 32,
                                                     nullptr, images.get()));
  const QImage image = grabbed(mark);
  const QColor tile = Palette::action.resolved(ColorScheme::light);
  // The middle of the top edge, clear of both the rounded corners and the letter.
  EXPECT_TRUE(near(image.pixelColor(16, 2), tile));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // the rounded corner
  EXPECT_GT(countNear(image, Qt::white), 20);   // the letter
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(MarksTest, AnEmptyNameShowsTheTileWithoutALetter) {
  auto *mark =
      shown(std::make_unique<WorkspaceMark>(QString(), std::nullopt, 32, nullptr, images.get()));
  const QImage image = grabbed(mark);
  // The very centre, where a letter would be drawn, has to show the bare tile.
  EXPECT_TRUE(near(image.pixelColor(16, 16), Palette::action.resolved(ColorScheme::light)));
  EXPECT_EQ(countNear(image, Qt::white), 0);
}

TEST_F(MarksTest, ALogoThatCannotBeLoadedKeepsTheInitialTile) {
  server.on("GET", "/logo").reply(404);
  const QString url = server.url(QStringLiteral("/logo")).toString();
  auto *mark = shown(
      std::make_unique<WorkspaceMark>(QStringLiteral("acme"), url, 32, nullptr, images.get()));
  // The request is awaited first. Before the load has begun the cache may not report it as
  // running, and the second wait alone could then end at once, before the 404 had arrived.
  ASSERT_TRUE(server.waitForRequests(1));
  ASSERT_TRUE(waitUntil([&] { return !images->isRunning(url); }));
  const QImage image = grabbed(mark);
  EXPECT_TRUE(near(image.pixelColor(16, 2), Palette::action.resolved(ColorScheme::light)));
  EXPECT_GT(countNear(image, Qt::white), 20);
}

TEST_F(MarksTest, AWideLogoFillsTheWidthLessTwoPointsWithAWhiteStripAboveAndBelow) {
  // 3:1 in a 32-point mark: 30 × 10 at (1, 11), white from row 10 to row 21.
  const QString url = storedLogo("/wide", filled({180, 60}, Qt::red));
  auto *mark = shown(
      std::make_unique<WorkspaceMark>(QStringLiteral("acme"), url, 32, nullptr, images.get()));
  const QImage image = grabbed(mark);
  const QColor white(Qt::white);
  const QColor red(Qt::red);
  // The points come in pairs on either side of an edge, so a logo shifted or scaled by a single
  // pixel fails at least one of them.
  EXPECT_TRUE(near(image.pixelColor(0, 16), white));
  EXPECT_TRUE(near(image.pixelColor(1, 16), red));
  EXPECT_TRUE(near(image.pixelColor(30, 16), red));
  EXPECT_TRUE(near(image.pixelColor(31, 16), white));
  EXPECT_EQ(image.pixelColor(16, 9).alpha(), 0);
  EXPECT_TRUE(near(image.pixelColor(16, 10), white));
  EXPECT_TRUE(near(image.pixelColor(16, 11), red));
  EXPECT_TRUE(near(image.pixelColor(16, 20), red));
  EXPECT_TRUE(near(image.pixelColor(16, 21), white));
  EXPECT_EQ(image.pixelColor(16, 22).alpha(), 0);
}

TEST_F(MarksTest, ATallLogoLeavesBandsLeftAndRight) {
  const QString url = storedLogo("/tall", filled({60, 180}, Qt::blue));
  auto *mark = shown(
      std::make_unique<WorkspaceMark>(QStringLiteral("acme"), url, 32, nullptr, images.get()));
  const QImage image = grabbed(mark);
  // The wide case turned on its side: the height of 30 gives a width of 30 × 60 / 180 = 10, so the
  // blue covers columns 11 to 20, white lines stand at 10 and 21, and columns 9 and 22 are
  // transparent.
  EXPECT_EQ(image.pixelColor(9, 16).alpha(), 0);
  EXPECT_TRUE(near(image.pixelColor(10, 16), Qt::white));
  EXPECT_TRUE(near(image.pixelColor(16, 16), Qt::blue));
  EXPECT_TRUE(near(image.pixelColor(21, 16), Qt::white));
  EXPECT_EQ(image.pixelColor(22, 16).alpha(), 0);
}

TEST_F(MarksTest, AnAvatarIsASoftCircleWithItsInitialsReadOut) {
  auto *avatar = shown(std::make_unique<Avatar>(QStringLiteral("Ada Lovelace"), 40));
  const QImage image = grabbed(avatar);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_TRUE(near(image.pixelColor(20, 2), Palette::brandSoft.resolved(ColorScheme::light), 12));
  EXPECT_GT(countNear(image, Palette::brandText.resolved(ColorScheme::light)), 20);
  // The accessible name is the drawn initials, not the full name passed in.
  EXPECT_EQ(avatar->accessibleName(), QStringLiteral("AL"));
}

// ---- the gallery, looked at ---------------------------------------------------

class Page final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // Resolves against this widget and not the shared preference, so the page follows the scheme
    // forced on it in the gallery.
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// The product mark's frames side by side.
class FrameStrip final : public QWidget {
public:
  // The width has to match the number of frames painted below; a sixth frame would fall outside
  // the fixed size.
  explicit FrameStrip(bool white) : white_(white) { setFixedSize(5 * 72, 72); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const int frames[] = {0, 35, 70, 105, 140};
    for (int i = 0; i < 5; ++i) {
      painter.drawImage(QPoint(i * 72, 0), BrandMark::renderFrame(white_, frames[i], {72, 72}));
    }
  }

private:
  bool white_;
};

// One page is built for each scheme. The PNG is saved before the checks, so it can be looked at
// even when one of them fails.
TEST_F(MarksTest, GalleryInLightAndDark) {
  const QString wide = storedLogo("/wide", [] {
    QImage logo = filled({240, 80}, QColor(0x1F, 0x29, 0x37));
    QPainter p(&logo);
    // The orange covers columns 0 to 79 of 240. The middle column, 120, stays grey for the probe,
    // and the two colours make a cropped or mirrored logo visible.
    p.fillRect(QRect(0, 0, 80, 80), QColor(0xF9, 0x73, 0x16));
    return logo;
  }());
  const QString tall = storedLogo("/tall", [] {
    QImage logo = filled({80, 200}, QColor(0x0E, 0xA5, 0xE9));
    QPainter p(&logo);
    // The green begins at row 120 of 200, so the middle row, 100, is still blue where the probe
    // reads it.
    p.fillRect(QRect(0, 120, 80, 80), QColor(0x10, 0xB9, 0x81));
    return logo;
  }());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Lives for one pass of the loop and owns the marks made below, so they are gone before the
    // next scheme starts and well before the fixture drops the cache.
    Page page;
    forceScheme(&page, scheme);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *marks = new QHBoxLayout;
    marks->setSpacing(16);
    // Each mark with a point and the colour it shows there: the wide logo's grey and the tall
    // logo's blue in the middle, the action tile just inside the top of an initial's mark.
    const QColor action = Palette::action.resolved(scheme);
    struct Probe {
      const WorkspaceMark *mark;
      QPoint at;
      QColor colour;
    };
    QList<Probe> probes;
    for (const double size : {20.0, 32.0, 48.0}) {
      const std::pair<std::optional<QString>, QColor> kinds[] = {{wide, QColor(0x1F, 0x29, 0x37)},
                                                                 {tall, QColor(0x0E, 0xA5, 0xE9)}};
      for (const auto &[logo, colour] : kinds) {
        auto *mark = new WorkspaceMark(QStringLiteral("Acme"), logo, size, &page, images.get());
        marks->addWidget(mark);
        probes.append({mark, QPoint(int(size / 2), int(size / 2)), colour});
      }
      for (const QString &name : {QStringLiteral("acme"), QString()}) {
        auto *mark = new WorkspaceMark(name, std::nullopt, size, &page);
        marks->addWidget(mark);
        probes.append({mark, QPoint(int(size / 2), 2), action});
      }
    }
    marks->addStretch();
    column->addLayout(marks);

    auto *avatars = new QHBoxLayout;
    avatars->setSpacing(16);
    QList<const QWidget *> circles;
    for (const double size : {20.0, 28.0, 40.0}) {
      for (const char16_t *name : {u"Ada Lovelace", u"ada", u"", u"e\u0301mile \u00DFtraub"}) {
        auto *avatar = new Avatar(QString::fromUtf16(name), size, &page);
        avatars->addWidget(avatar);
        circles.append(avatar);
      }
    }
    avatars->addStretch();
    column->addLayout(avatars);

    auto *brand = new QHBoxLayout;
    brand->setSpacing(16);
    auto *still = new BrandMark(BrandMark::Mode::still, 72, std::nullopt, &page);
    brand->addWidget(still);
    // The strip is made without a parent. It gets one when its row joins the page's column,
    // because Qt then hands a layout's widgets to the widget that the layout serves.
    brand->addWidget(new FrameStrip(scheme == ColorScheme::dark));
    brand->addStretch();
    column->addLayout(brand);

    // Room for every row at its own size: the widest has twelve marks, 4 × (20 + 32 + 48) = 400,
    // plus eleven gaps of 16 and margins of 48, which makes 624 of the 760.
    page.resize(760, 260);
    page.show();
    const QImage image = grabbed(&page);
    const QString name = scheme == ColorScheme::dark ? QStringLiteral("overlays-marks-dark.png")
                                                     : QStringLiteral("overlays-marks-light.png");
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();

    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    const QColor ground = Palette::surfacePage.resolved(scheme);
    // Turns a point of a widget into a point of the page and reads it from the one grabbed
    // picture. Inside this loop the name hides the fixture's shown.
    const auto shown = [&](const QWidget *widget, QPoint at) {
      return image.pixelColor(widget->mapTo(&page, at));
    };
    // Every mark keeps its own square size in its row, inside the page, apart from the others.
    QList<const QWidget *> all;
    for (const Probe &probe : probes) {
      all.append(probe.mark);
      EXPECT_TRUE(colourNear(shown(probe.mark, probe.at), probe.colour, 6)) << probe.mark->side();
    }
    all << circles << still;
    for (const QWidget *widget : all) {
      // A layout short of room squeezes its widgets, so a size other than the hint means that the
      // page has become too small for its rows.
      EXPECT_EQ(widget->size(), widget->sizeHint());
      EXPECT_TRUE(inside(widget, &page));
    }
    EXPECT_TRUE(apart(all));
    // The avatars' soft circle of the scheme, just inside their top.
    for (const QWidget *avatar : circles) {
      // The expected colour takes in the page's ground, unlike the single avatar's test above,
      // where nothing lies behind the circle.
      EXPECT_TRUE(colourNear(shown(avatar, QPoint(avatar->width() / 2, 2)),
                             over(Palette::brandSoft.resolved(scheme), ground), 6));
    }
    // The still product mark is its resting frame, white in the dark scheme, on the page.
    QImage rest(still->size(), QImage::Format_ARGB32_Premultiplied);
    rest.fill(ground);
    {
      QPainter painter(&rest);
      painter.drawImage(QPoint(0, 0), BrandMark::renderFrame(scheme == ColorScheme::dark,
                                                             BrandMark::restFrame, still->size()));
    }
    // This comparison is exact, with no tolerance. QImage also counts two pictures of different
    // formats as unequal, so the expected one is converted from its premultiplied format first.
    EXPECT_EQ(image.copy(QRect(still->mapTo(&page, QPoint(0, 0)), still->size())),
              rest.convertToFormat(QImage::Format_ARGB32))
        << "the still product mark";
  }
}

} // namespace markstest
} // namespace vto::test
