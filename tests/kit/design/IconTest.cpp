/*
 * Checks the icon set from its key names to its pixels. The first tests look keys up in the shared
 * library and feed broken tables to libraries of their own, where a failure must end in an empty
 * path. The later ones measure where a shape lands in its rectangle and how thick its line is. The
 * last draws each distinct icon twice, with `Icon` and with Qt's SVG renderer, and compares the
 * alpha of the two images.
 */
#include "design/foundation/Icon.h"
#include "design/foundation/IconLibrary.h"
#include "design/foundation/Icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryFile>

using namespace vto;

namespace icontest {

TEST(Icons, NameOneHundredAndTwentyKeysThatAllParse) {
  QSet<QString> keys;
  for (const QLatin1StringView key : Icons::all) {
    keys.insert(key);
  }
  // The list has three more entries than the set because some names share a key, as `accounts` and
  // `mail` do. Adding an icon changes both numbers, adding an alias just this one.
  EXPECT_EQ(Icons::all.size(), 123u);
  EXPECT_EQ(keys.size(), 120);
  for (const QString &key : keys) {
    EXPECT_FALSE(IconLibrary::shared().path(key).isEmpty()) << key.toStdString();
  }
  EXPECT_EQ(QString(Icons::close), QStringLiteral("x"));
  EXPECT_EQ(QString(Icons::settings2), QStringLiteral("settings-2"));
  EXPECT_EQ(QString(Icons::accounts), QString(Icons::mail));
  EXPECT_EQ(IconLibrary::shared().path(Icons::accounts), IconLibrary::shared().path(Icons::mail));
}

TEST(IconLibrary, AnUnknownKeyOrABrokenTableDrawsNothing) {
  EXPECT_TRUE(IconLibrary::shared().path("no-such-icon").isEmpty());
  EXPECT_TRUE(IconLibrary::shared().markup("no-such-icon").isEmpty());

  // The second table has a sound entry "x" beside a number. The library must still come out empty,
  // so one bad value rejects the whole table.
  const std::pair<const char *, const char *> tables[] = {
      {"notAnObject", "[1, 2]"},
      {"aValueNotAString", R"({"x": "<svg><line x2=\"1\" y2=\"1\"/></svg>", "y": 3})"},
      {"notJson", "<svg/>"},
  };
  for (const auto &[name, content] : tables) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(content);
    // Closing flushes the content so the library can read it by name; the file itself stays until
    // `file` goes out of scope.
    file.close();
    IconLibrary library(file.fileName());
    EXPECT_TRUE(library.keys().isEmpty()) << name;
    EXPECT_TRUE(library.path("x").isEmpty()) << name;
  }
  IconLibrary missing(QStringLiteral("/nonexistent/lucide.json"));
  EXPECT_TRUE(missing.path("x").isEmpty());
}

TEST(IconShape, FitsTheSquareDrawingIntoTheShorterSide) {
  // "minus" is a line from 5 to 19 at y 12: 14 of the 24 units.
  const QRectF bounds = IconShape::path(Icons::minus, QRectF(0, 0, 32, 20)).boundingRect();
  // The drawing fills the height of 20 and is centred in the width of 32, which leaves (32 - 20) /
  // 2 = 6 on the left. The line therefore runs from about 10.17 to 21.83, at y 10.
  const double scale = 20.0 / 24;
  EXPECT_NEAR(bounds.left(), 6 + 5 * scale, 1e-9);
  EXPECT_NEAR(bounds.right(), 6 + 19 * scale, 1e-9);
  EXPECT_NEAR(bounds.top(), 12 * scale, 1e-9);
}

// How many pixels of one column are inked, weighted by coverage.
double inkInColumn(const QImage &image, int x) {
  double ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    // A half-covered pixel counts as 0.5, so a line that straddles pixel rows still adds up to its
    // true width.
    ink += qAlpha(image.pixel(x, y)) / 255.0;
  }
  return ink;
}

TEST(Icon, KeepsItsLineWidthAtEverySize) {
  for (const double size : {12.0, 24.0, 48.0}) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Icon(Icons::minus, size, 2).paint(painter, QRectF(0, 0, 64, 64), Qt::black);
    painter.end();
    // Column 32 is the middle of the image, so even the smallest icon's line, from 28.5 to 35.5,
    // crosses it fully.
    EXPECT_NEAR(inkInColumn(image, 32), 2.0, 0.1) << size;
  }
}

// `Icon` takes its stroke in pixels, not drawing units, so it is scaled here: at 48 pixels, 2 * 48
// / 24 gives 4.
QImage drawnByUs(const QString &key, int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The set's stroke width of 2 units, scaled like the drawing.
  Icon(key, pixels, 2.0 * pixels / 24).paint(painter, QRectF(0, 0, pixels, pixels), Qt::black);
  return image;
}

QImage drawnByQtSvg(const QString &markup, int pixels) {
  QString black = markup;
  black.replace(QStringLiteral("currentColor"), QStringLiteral("#000000"));
  QSvgRenderer renderer(black.toUtf8());
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  return image;
}

TEST(Icon, DrawsEveryIconAsQtsSvgRendererDoes) {
  constexpr int pixels = 48;
  QSet<QString> keys;
  for (const QLatin1StringView key : Icons::all) {
    keys.insert(key);
  }
  for (const QString &key : keys) {
    const QImage ours = drawnByUs(key, pixels);
    const QImage reference = drawnByQtSvg(IconLibrary::shared().markup(key), pixels);
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < pixels; ++y) {
      for (int x = 0; x < pixels; ++x) {
        const int a = qAlpha(ours.pixel(x, y));
        const int b = qAlpha(reference.pixel(x, y));
        inked += b > 0 ? 1 : 0;
        // Alpha runs to 255, so a pixel counts as different when its coverage is off by more than
        // about a quarter.
        differing += std::abs(a - b) > 64 ? 1 : 0;
      }
    }
    // Rules out an empty reference, against which an empty drawing of ours would match. The limit
    // below grows with the icon: 500 inked pixels allow 12 to differ, and fewer than 50 allow 2.
    EXPECT_GT(inked, 0) << key.toStdString();
    // Antialiasing may differ along the edges; a wrong shape differs in whole strokes.
    EXPECT_LE(differing, inked / 50 + 2)
        << key.toStdString() << ": " << differing << " of " << inked;
  }
}

} // namespace icontest
