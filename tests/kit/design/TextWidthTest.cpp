/*
 * Checks two shortcuts in text measuring against the full computation. TextWidth::fitting may add
 * up widths for simple text, but must give the shaped width where shaping matters, and must keep
 * fonts apart. TextBlock::heightForWidth must give the height that the style's own wrapped
 * measurement gives, above all at widths close to the text's natural one.
 */
#include "design/foundation/TextWidth.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <string>

using namespace vto;

namespace textwidthtest {

// The summed room is never narrower than the shaped line, and for plain text hardly wider;
// text that shaping changes (marks, joined letters, right to left, emoji) is shaped.
TEST(TextWidth, NeverNarrowerThanTheShapedLine) {
  // The flag says which bound applies: true demands the exact shaped width, false allows a
  // slightly wider sum. The same accented word appears both ways, since é as one code point can be
  // summed while e with a combining mark must be shaped.
  const struct {
    const char *name;
    QString text;
    bool shaped;
  } cases[] = {
      {"plain", QStringLiteral("Founders in fintech \u00b7 Q3"), false},
      {"kerned pairs", QStringLiteral("AVATAR To Wa Yo"), false},
      {"ligatures", QStringLiteral("office affluent"), false},
      {"digits", QStringLiteral("12,345 leads"), false},
      {"precomposed accent", QStringLiteral("Caf\u00e9 Cr\u00e8me"), false},
      {"Cyrillic", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"), false},
      {"combining mark", QStringLiteral("Cafe\u0301 Cre\u0300me"), true},
      {"Hebrew", QStringLiteral("\u05e9\u05dc\u05d5\u05dd list"), true},
      {"Arabic", QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), true},
      {"emoji", QStringLiteral("Launch \U0001F680"), true},
      {"joiner", QStringLiteral("a\u200db"), true},
      {"CJK", QStringLiteral("\u6f22\u5b57"), true},
      {"empty", QString(), false},
  };
  for (const QFont &font : {VtoType::small(), VtoType::caption()}) {
    const QFontMetricsF metrics(font);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      const double shaped = metrics.horizontalAdvance(c.text);
      const double fitting = TextWidth::fitting(font, c.text);
      if (c.shaped) {
        EXPECT_DOUBLE_EQ(fitting, shaped);
      } else {
        // The tiny allowance absorbs floating-point error from the summing. Above, a shaped width
        // of 200 may come out as at most 200 * 1.08 + 1 = 217.
        EXPECT_GE(fitting + 1e-9, shaped);
        EXPECT_LE(fitting, shaped * 1.08 + 1);
      }
    }
  }
}

TEST(TextWidth, AnotherFontIsMeasuredAnew) {
  const QString text = QStringLiteral("Spring domains");
  QFont big = VtoType::small();
  big.setPixelSize(big.pixelSize() * 2);
  const double small = TextWidth::fitting(VtoType::small(), text);
  EXPECT_GT(TextWidth::fitting(big, text), 1.8 * small);
  // The small font is asked again after the big one: the second measurement must not have replaced
  // the first.
  EXPECT_DOUBLE_EQ(TextWidth::fitting(VtoType::small(), text), small);
}

// A wrapping block answers a text that fits without laying it out: the height must be the one
// the layout gives, at widths on both sides of the text's own.
TEST(TextWidth, AWrappingBlockIsAsTallAsItsLayoutSays) {
  // The line break needs two lines even at a width of 900, so comparing widths alone is not enough
  // to call a text fitting.
  const QString texts[] = {
      QStringLiteral("Outbound notes, part 24"),
      QStringLiteral("What we learned sending short e-mails to founders of small firms."),
      QStringLiteral("trailing spaces   "),
      QString(),
      QStringLiteral("two\nlines"),
      QStringLiteral("Launch \U0001F680 day"),
      QStringLiteral("\u05e9\u05dc\u05d5\u05dd and more words"),
  };
  for (const TypeSpec &type : {Tokens::Typography::body, Tokens::Typography::small,
                               Tokens::Typography::heading, Tokens::Typography::label}) {
    const VtoTextStyle style = vtoText(type, Palette::textPrimary);
    for (const QString &text : texts) {
      const double natural = style.measure(style.shown(text)).width();
      // The widths sit just below and just above the natural one: for 150.6 they are 149, 151 and
      // 152. With 40 and 900 the clearly wrapped and clearly fitting cases are covered too.
      for (const int width : {40, int(natural) - 1, int(natural) + 1, int(natural) + 2, 900}) {
        // An empty text has no natural width, which makes the second entry negative.
        if (width <= 0) {
          continue;
        }
        SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
        // A new block for each width, so no earlier answer can be reused.
        const TextBlock block(text, style, true, Qt::AlignLeft | Qt::AlignTop);
        // The style's line height is the lower limit, so an empty text still takes a line;
        // fractions round up so that nothing is cut off.
        const int laid = int(
            std::ceil(std::max(style.height(), style.measure(style.shown(text), width).height())));
        EXPECT_EQ(block.heightForWidth(width), laid);
      }
    }
  }
}

} // namespace textwidthtest
