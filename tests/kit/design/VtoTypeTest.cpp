/*
 * Checks the text styles against real fonts: the bundled Inter, the system's monospaced face, and
 * the measuring and drawing of styled text. Font registration belongs to the whole process, so a
 * test may find it already done by an earlier one. Widths and heights are mostly compared with
 * each other rather than with fixed pixel counts, which keeps the checks independent of exact font
 * metrics. Qt's font classes need a running QGuiApplication before any of this works.
 */
#include "design/foundation/VtoType.h"
#include "design/foundation/SystemFonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace vto;

namespace vtotypetest {

TEST(VtoType, TheFirstFontRegistersTheBundledInter) {
  // No explicit registration first: asking for a style registers the font.
  const QFont &body = VtoType::body();
  EXPECT_EQ(VtoFont::family(), QStringLiteral("Inter"));
  // QFontInfo reports the face that was really matched, not the one asked for, so a failed
  // registration would show up here as a fallback family.
  EXPECT_EQ(QFontInfo(body).family(), QStringLiteral("Inter"));
  EXPECT_EQ(body.pixelSize(), 14);
  EXPECT_EQ(VtoType::display().weight(), QFont::DemiBold);
  EXPECT_EQ(VtoType::caption().weight(), QFont::Medium);
  VtoFont::ensureRegistered(); // a second call changes nothing
  EXPECT_EQ(VtoFont::family(), QStringLiteral("Inter"));
}

// The system's fonts read on another thread while the font database reads them too: the
// bundled face still registers and resolves, and a second call starts nothing more.
TEST(VtoType, FontsReadAheadLeaveTheBundledInterRegistered) {
  SystemFonts::readAhead();
  SystemFonts::readAhead();
  EXPECT_EQ(VtoFont::family(), QStringLiteral("Inter"));
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Inter")));
  EXPECT_EQ(QFontInfo(VtoType::label()).family(), QStringLiteral("Inter"));
}

TEST(VtoType, WeightsPickDifferentInstancesOfTheVariableFont) {
  const QString text = QStringLiteral("Campaigns and mailboxes");
  QList<double> widths;
  // Ordered from light to heavy, with text and size held constant, so only the weight can change
  // the width.
  for (const auto weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
    widths.append(QFontMetricsF(VtoType::inter(14, weight)).horizontalAdvance(text));
  }
  for (int i = 1; i < widths.size(); ++i) {
    // Strictly greater, because a font whose weight axis was ignored would give neighbouring
    // entries the same width.
    EXPECT_GT(widths[i], widths[i - 1]);
  }
}

TEST(VtoType, MonoIsTheSystemMonospacedFace) {
  const QFont &mono = VtoType::mono();
  const QFontInfo info(mono);
  // Whatever face the machine names its monospaced one, and never the UI font.
  EXPECT_EQ(info.family(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
  EXPECT_NE(info.family(), VtoFont::family());
  // Monospaced by what it draws: fontconfig does not flag every such face as fixed-pitch
  // (Noto Sans Mono, say), so its flag says nothing here.
  const QFontMetricsF metrics(mono);
  const double advance = metrics.horizontalAdvance(u'0');
  // Rules out a face that reports zero for everything, which would pass the equality loop below.
  EXPECT_GT(advance, 0);
  // Mixes wide and narrow letters, a digit, punctuation and a space, where a proportional face
  // would differ most.
  for (const QChar c : QStringLiteral("iMW.l_1 m")) {
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), advance) << QString(c).toStdString();
  }
  EXPECT_EQ(mono.pixelSize(), 13);
}

TEST(VtoTextStyle, LineSpacingIsTheLineHeightBeyondTheNaturalOne) {
  // Label is 13 px on a line of 16, so a spacing of 0.27 means the natural line takes 15.73, or
  // 1.21 times the size.
  EXPECT_NEAR(vtoText(Tokens::Typography::label).lineSpacing(), 0.27, 1e-9);
  EXPECT_NEAR(vtoText(Tokens::Typography::overline).lineSpacing(), 0.69, 1e-9);
  // By the same ratio 12 px needs 14.52, more than the 14 given. The result stops at 0 instead of
  // going to -0.52, so lines are never pulled together.
  EXPECT_EQ(vtoText(TypeSpec{12, 14, QFont::Normal, 0, false, false}).lineSpacing(), 0);
}

TEST(VtoTextStyle, AppliesTrackingAndUpperCaseOnlyWhenTheSpecSaysSo) {
  const QFont label = vtoText(Tokens::Typography::label).font();
  // Upper case is a property of the font, so the string itself keeps its original letters.
  EXPECT_EQ(label.capitalization(), QFont::AllUppercase);
  EXPECT_NEAR(label.letterSpacing(), 0.39, 1.0 / 64); // Qt keeps it in 1/64 steps
  EXPECT_EQ(label.letterSpacingType(), QFont::AbsoluteSpacing);
  const QFont body = vtoText(Tokens::Typography::body).font();
  EXPECT_EQ(body.capitalization(), QFont::MixedCase);
  EXPECT_EQ(body.letterSpacing(), 0);
}

TEST(VtoTextStyle, WithoutAColourKeepsThePaintersPen) {
  QImage image(80, 24, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Set before draw(), which gets a scheme but no colour of its own; the text must come out in
  // this red and not in a theme colour.
  painter.setPen(QColor(255, 0, 0));
  vtoText(Tokens::Typography::heading)
      .draw(painter, QRectF(0, 0, 80, 24), "HHH", ColorScheme::dark);
  painter.end();
  bool sawRed = false;
  for (int y = 0; y < image.height() && !sawRed; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Thresholds instead of an exact match, since antialiasing blends the edges of the letters
      // with the white background.
      if (c.red() > 200 && c.green() < 60) {
        sawRed = true;
        break;
      }
    }
  }
  EXPECT_TRUE(sawRed);
}

TEST(VtoTextStyle, WrappedLinesKeepTheStyleSpacing) {
  const VtoTextStyle style = vtoText(Tokens::Typography::overline);
  const QSizeF one = style.measure("WORD", 400);
  // Room for one word plus 4 px, too little for a second, so each of the three words takes its own
  // line.
  const QSizeF three = style.measure("WORD WORD WORD", style.measure("WORD").width() + 4);
  // Three lines have only two gaps between them, so the spacing counts twice and isn't added after
  // the last line.
  EXPECT_NEAR(three.height(), 3 * one.height() + 2 * style.lineSpacing(), 0.01);
}

TEST(VtoTextStyle, LineBreaksInTheTextStartNewLinesAndAnEmptyOneSeparatesParagraphs) {
  const VtoTextStyle style = vtoText(Tokens::Typography::body);
  const double one = style.measure("First.", 400).height();
  struct Case {
    const char *text;
    int lines;
  };
  // A carriage return with a line feed counts as one break, and an empty line takes full height:
  // "First.\n\nSecond." measures three lines and two gaps.
  for (const Case &c : {Case{"First. Second.", 1}, Case{"First.\nSecond.", 2},
                        Case{"First.\r\nSecond.", 2}, Case{"First.\n\nSecond.", 3}}) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(style.measure(c.text, 400).height(),
                c.lines * one + (c.lines - 1) * style.lineSpacing(), 0.01);
  }
}

TEST(TabularText, EveryDigitTakesTheSameWidth) {
  const QFont font = VtoType::body();
  // 1 and 8 usually differ in width in a proportional face. The second pair also puts a comma at
  // the same place in both numbers, so only the digits could cause a difference.
  EXPECT_DOUBLE_EQ(TabularText::width(font, "1111"), TabularText::width(font, "8888"));
  EXPECT_DOUBLE_EQ(TabularText::width(font, "1,204"), TabularText::width(font, "9,876"));
}

} // namespace vtotypetest
