/*
 * Compares optimised drawing routines with plain QPainter reference drawings, pixel by pixel,
 * through QImage equality. Each test paints a reference image and a second one with the same size,
 * backdrop, ink and transform, so only the drawing under test can differ. Text lines and tabular
 * figures are drawn twice, to cover both the first drawing and the one that reuses kept work.
 * Shadows are compared with and without a covered area, and borders with an ordinary stroked path.
 */
#include "design/controls/ControlPaint.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/TextLine.h"
#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

using namespace vto;

namespace samepixelstest {

// The cheaper drawings must give exactly the pixels of the plain ones they replace: a mismatch
// of one step in one pixel is a fault.

QImage canvas(QSize size, const QColor &backdrop) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(backdrop);
  return image;
}

// What `draw` paints in `ink` on white, the painter moved by `moved`.
template <typename Draw>
QImage drawnOnWhite(QSize size, QPointF moved, const QColor &ink, const Draw &draw) {
  QImage image = canvas(size, Qt::white);
  QPainter painter(&image);
  // The move comes before the drawing, so a baseline given to draw is in moved coordinates, and a
  // fractional move adds to a fractional baseline.
  painter.translate(moved);
  painter.setPen(ink);
  draw(painter);
  painter.end();
  return image;
}

TEST(SamePixels, ALineKeepingItsShapingDrawsAsDrawText) {
  QFont plainFont = QGuiApplication::font();
  plainFont.setPixelSize(13);
  QFont tracked = plainFont;
  tracked.setPixelSize(11);
  tracked.setWeight(QFont::DemiBold);
  // Letter spacing and capitals change the width of the text, so cutting it right depends on
  // measuring with this very font and not with the plain one.
  tracked.setLetterSpacing(QFont::AbsoluteSpacing, 1.32);
  tracked.setCapitalization(QFont::AllUppercase);
  struct Case {
    QString text;
    QFont font;
    QRectF rect;
    int flags;
  };
  const int left = Qt::AlignLeft | Qt::AlignVCenter;
  // These include a rect only 8 high for 13 pixel text, text too wide for its rect, a line break
  // that single-line drawing must not honour, and an empty string, which has to leave the canvas
  // white.
  const Case cases[] = {
      {QStringLiteral("Spring domains 12"), plainFont, {0, 0, 200, 20}, left},
      {QStringLiteral("4 domains \u00b7 12 inboxes"), plainFont, {3, 2, 150, 17}, left},
      {QStringLiteral("New inboxes"), tracked, {22, 0.5, 61.25, 15.5}, left},
      {QStringLiteral("A name far too long for its little box"), plainFont, {0, 0, 90, 18}, left},
      {QStringLiteral("Not run yet"), plainFont, {8, 1, 40, 30}, Qt::AlignHCenter | Qt::AlignTop},
      {QStringLiteral("Bottom"), plainFont, {0, 0, 120, 30}, Qt::AlignLeft | Qt::AlignBottom},
      {QStringLiteral("Cut short"), plainFont, {0, 0, 200, 8}, left},
      {QStringLiteral("Right"), plainFont, {0, 0, 200, 20}, Qt::AlignRight | Qt::AlignVCenter},
      {QStringLiteral("Two\nlines"), plainFont, {0, 0, 200, 20}, left},
      {QString(), plainFont, {0, 0, 200, 20}, left},
  };
  for (const Case &c : cases) {
    QImage expected = canvas(QSize(240, 40), Qt::white);
    QImage drawn = expected;
    {
      QPainter painter(&expected);
      painter.setFont(c.font);
      painter.setPen(QColor(0x14, 0x1E, 0x28));
      // The reference cuts the text to the rect's width first and then draws what is left.
      // TextLine gets the uncut text and has to reach the same result by itself.
      painter.drawText(c.rect, c.flags | Qt::TextSingleLine,
                       QFontMetricsF(c.font).elidedText(c.text, Qt::ElideRight, c.rect.width()));
    }
    TextLine line;
    // Drawn twice: the second time from the kept shaping.
    for (int turn = 0; turn < 2; ++turn) {
      // Without a fresh white canvas the second turn would blend its soft glyph edges over the
      // first and come out darker, even if both drawings were right.
      drawn.fill(Qt::white);
      QPainter painter(&drawn);
      painter.setFont(c.font);
      painter.setPen(QColor(0x14, 0x1E, 0x28));
      line.draw(painter, c.rect, c.text, c.font, c.flags);
      painter.end();
      EXPECT_EQ(drawn, expected) << c.text.toStdString() << " turn " << turn;
    }
  }
}

// Rooms on either side of a text's own width, where it is shown whole or cut, and baselines
// between pixels; a kept line shared by texts in turn.
TEST(SamePixels, ALineAtItsOwnWidthOrOnABaselineDrawsAsDrawText) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(12);
  const QColor ink(0x14, 0x1E, 0x28);
  const QStringList texts{QStringLiteral("mb_00042@bench.example"), QStringLiteral("Warm-up"),
                          QStringLiteral("W"), QStringLiteral("caf\u00e9 \u00b7 ok ")};
  const QFontMetricsF metrics(font);
  for (const QString &text : texts) {
    const double own = metrics.horizontalAdvance(text);
    // The rooms sit close around the width where a text starts to be cut. A difference of 0.004 is
    // less than 1/64, so it shows whether tiny shortfalls are rounded as in Qt; 3 pixels less is a
    // clear cut.
    for (const double room : {own, own + 0.004, own - 0.004, own - 1 / 64.0, own - 3}) {
      for (const QPointF baseline : {QPointF(4, 16), QPointF(4.3, 15.55), QPointF(0.5, 17.25)}) {
        const QString cut = metrics.elidedText(text, Qt::ElideRight, room);
        const auto paint = [&](const auto &draw) {
          return drawnOnWhite(QSize(240, 48), QPointF(), ink, [&](QPainter &painter) {
            painter.setFont(font);
            draw(painter);
          });
        };
        const QString what =
            text +
            QStringLiteral(" in %1 at %2,%3").arg(room - own).arg(baseline.x()).arg(baseline.y());
        // Starts at the baseline's x and is as wide as the room, so both forms cut the text alike.
        // Vertical centring need not put the text on the same baseline, which is why this form has
        // a reference of its own.
        const QRectF rect(baseline.x(), baseline.y() - 12, room, 20);
        const QImage onBaseline =
            paint([&](QPainter &painter) { painter.drawText(baseline, cut); });
        const QImage inRect = paint([&](QPainter &painter) {
          painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
        });
        TextLine line;
        for (int turn = 0; turn < 2; ++turn) {
          EXPECT_EQ(
              paint([&](QPainter &painter) { line.draw(painter, baseline, text, font, room); }),
              onBaseline)
              << what.toStdString() << " turn " << turn;
        }
        // The line comes from keptLine instead of a fresh TextLine, so what is kept from other
        // texts, rooms or positions must not show in this drawing.
        EXPECT_EQ(paint([&](QPainter &painter) {
                    keptLine(font, text)
                        .draw(painter, rect, text, font, Qt::AlignLeft | Qt::AlignVCenter);
                  }),
                  inRect)
            << what.toStdString();
      }
    }
  }
}

// Tabular figures from their kept glyphs against each character drawn alone by drawText in
// its digit cell, on baselines between pixels and in a moved painter.
TEST(SamePixels, TabularFiguresDrawAsEachCharacterDrawnAlone) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(12);
  QFont single = font;
  // Each character is drawn on its own here, so shaping has nothing to join or kern. The advances
  // below still come from the original font, as the cells are measured with it.
  single.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  const QFontMetricsF metrics(font);
  double cell = 0;
  for (char digit = '0'; digit <= '9'; ++digit) {
    // A cell is as wide as the widest digit, so no digit spills over and figures of equal length
    // line up.
    cell = std::max(cell, metrics.horizontalAdvance(QLatin1Char(digit)));
  }
  const QColor ink(0x14, 0x1E, 0x28);
  const QStringList texts{QStringLiteral("12 / 28"), QStringLiteral("1,204"), QStringLiteral("76%"),
                          QStringLiteral("\u2212"
                                         "3.5"),
                          QString()};
  for (const QString &text : texts) {
    for (const QPointF baseline : {QPointF(2, 16), QPointF(3.7, 15.4), QPointF(0.3, 16.8)}) {
      for (const QPointF moved : {QPointF(0, 0), QPointF(10.5, 2.25)}) {
        const auto paint = [&](const auto &draw) {
          return drawnOnWhite(QSize(140, 28), moved, ink, draw);
        };
        const QImage expected = paint([&](QPainter &painter) {
          painter.setFont(single);
          double x = baseline.x();
          for (const QChar ch : text) {
            const double advance = metrics.horizontalAdvance(ch);
            // A digit is centred in its cell: with a cell of 7 and an advance of 6 it starts 0.5
            // to the right, and x still moves on by 7. Other characters start at x and take only
            // their own advance.
            painter.drawText(QPointF(ch.isDigit() ? x + (cell - advance) / 2 : x, baseline.y()),
                             QString(ch));
            x += ch.isDigit() ? cell : advance;
          }
        });
        // Twice: the second time from the kept glyphs.
        for (int turn = 0; turn < 2; ++turn) {
          EXPECT_EQ(
              paint([&](QPainter &painter) { TabularText::draw(painter, baseline, font, text); }),
              expected)
              << text.toStdString() << " at " << baseline.x() << "," << baseline.y() << " turn "
              << turn;
        }
      }
    }
  }
}

TEST(SamePixels, AShadowBeneathAnOpaqueCardLeavesOutOnlyWhatTheCardHides) {
  // Cards on whole pixels (the shadow copied in runs), off them (drawn scaled), small enough to
  // be drawn whole, and with corners that are not whole.
  struct Case {
    QRectF card;
    double corner;
  };
  const Case cases[] = {{{20, 20, 160, 90}, 16},
                        {{20.5, 20.25, 160, 90}, 16},
                        {{24, 30, 40, 30}, 16},
                        {{20, 20, 150, 96}, 11.5}};
  const ShadowSpec shadows[] = {Tokens::Shadow::sm, Tokens::Shadow::md, Tokens::Shadow::lg};
  for (const Case &c : cases) {
    for (const ShadowSpec &shadow : shadows) {
      for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Paints shadow, card and border in the order they stack. The card's fill has to be
        // opaque: it hides the area the shadow was told to leave out, and a translucent one would
        // let the gap show through.
        const auto drawn = [&](const QRectF &covered, double coveredCorner) {
          QImage image = canvas(QSize(200, 140), QColor(0xF6F8FA));
          QPainter painter(&image);
          painter.setRenderHint(QPainter::Antialiasing);
          vtoShadow(painter, c.card, c.corner, shadow, scheme, covered, coveredCorner);
          ControlPaint::fill(painter, c.card, c.corner, QColor(0xFFFFFF));
          ControlPaint::strokeInside(painter, c.card, c.corner, QColor(0xF0F4F8));
          return image;
        };
        // An empty covered rect leaves nothing out, which makes this the full shadow to compare
        // with.
        const QImage whole = drawn(QRectF(), 0);
        // Rounded up so that the strip starts beyond the curved corners: a corner of 11.5 gives
        // 12, and a card 150 wide leaves a strip of 126. The strip runs the card's full height
        // with square corners and still lies wholly beneath it.
        const double inset = std::ceil(c.corner);
        EXPECT_EQ(drawn(c.card.adjusted(inset, 0, -inset, 0), 0), whole)
            << shadow.radius << " " << c.card.x();
        // Here the whole card counts as covered, with its own rounded corners. The soft edge
        // pixels of the card still let the shadow through, so the shadow must not be missing
        // there.
        EXPECT_EQ(drawn(c.card, c.corner), whole) << shadow.radius << " " << c.card.x();
      }
    }
  }
}

// A backdrop with every pixel different, so that any change in how a pixel is blended shows.
QImage noisy(QSize size, QImage::Format format) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A fixed seed gives the same backdrop on each run, so a mismatch can be repeated. The
  // arithmetic is unsigned and wraps without trouble.
  quint32 seed = 12345;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1664525 + 1013904223;
      const int a = format == QImage::Format_RGB32 ? 255 : int(seed >> 24);
      // The format is premultiplied, so no colour may exceed its alpha. Each byte is scaled by it:
      // 200 at alpha 128 is stored as 100.
      image.setPixel(x, y,
                     qRgba(int((seed >> 8) & 0xFF) * a / 255, int((seed >> 16) & 0xFF) * a / 255,
                           int(seed & 0xFF) * a / 255, a));
    }
  }
  return image.convertToFormat(format);
}

TEST(SamePixels, ABorderDrawnBandByBandIsThePlainStroke) {
  // The colour changes along the border, so a band painted from a shifted origin would pick up the
  // wrong shade and show as a mismatch.
  QRadialGradient light(QPointF(60, 40), 126);
  light.setColorAt(0, QColor(255, 255, 255, 80));
  light.setColorAt(1, QColor(255, 255, 255, 0));
  struct Case {
    QRectF rect;
    double radius;
    QPen pen;
    QPoint offset;
    // In the painter's moved coordinates; an empty region means no clip.
    QRegion clip;
  };
  const QPen quiet(QColor(0xF0, 0xF4, 0xF8), 1);
  const QPen faint(QColor(255, 255, 255, 15), 1);
  const QPen brand(QColor(0x00, 0x87, 0xF7, 128), 1);
  const QPen lit(QBrush(light), 1);
  // Beyond plain cards, these take in translucent pens, a rect off whole pixels, no radius at all,
  // a radius far larger than the rect, and clips that cut through the border, one of them made of
  // two rectangles.
  const Case cases[] = {
      {{0, 0, 330, 196}, 16, quiet, {17, 9}, {}},
      {{0, 0, 330, 196}, 16, faint, {301, 240}, {}},
      {{0, 0, 330, 196}, 16, brand, {0, 0}, {}},
      {{0, 0, 330, 196}, 16, lit, {40, 33}, {}},
      {{0.5, 0.25, 301.5, 170.25}, 8, brand, {5, 5}, {}},
      {{0, 0, 120, 240}, 4.5, quiet, {3, 400}, {}},
      {{0, 0, 200, 300}, 0, faint, {12, 21}, {}},
      {{0, 0, 200, 300}, 1000, quiet, {12, 21}, {}},
      {{0, 0, 330, 196}, 16, brand, {17, 9}, QRegion(0, 7, 168, 171)},
      {{0, 0, 330, 196}, 16, quiet, {17, 9}, QRegion(0, 0, 40, 300) + QRegion(0, 60, 500, 30)},
  };
  // One format has varied alpha beneath the border and the other is opaque throughout, so blending
  // is checked on both.
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
    const QImage backdrop = noisy(QSize(720, 720), format);
    for (const Case &c : cases) {
      QImage expected = backdrop;
      QImage drawn = backdrop;
      for (QImage *image : {&expected, &drawn}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(c.offset);
        // The clip is set after the move, so it moves along: with offset 17,9 a region starting at
        // 0,7 begins at pixel 17,16.
        if (!c.clip.isEmpty()) {
          painter.setClipRegion(c.clip);
        }
        if (image == &drawn) {
          ControlPaint::strokeInside(painter, c.rect, c.radius, c.pen);
        } else {
          painter.setPen(c.pen);
          // A pen 1 wide paints half a pixel to each side of its path. Moving the path in by 0.5
          // keeps the stroke inside the rect, and the radius shrinks by the same amount, 16 to
          // 15.5, so the outer edge keeps its curve.
          painter.drawPath(
              ControlPaint::roundedRect(c.rect.adjusted(0.5, 0.5, -0.5, -0.5), c.radius - 0.5));
        }
      }
      EXPECT_EQ(drawn, expected) << c.rect.width() << "x" << c.rect.height() << " radius "
                                 << c.radius << " format " << format;
    }
  }
}

} // namespace samepixelstest
