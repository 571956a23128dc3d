#include "overlays/widgets/ClampedText.h"

#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

namespace vto {
namespace clampedtexttest {

const QString sentence = QStringLiteral("6.4% reply rate \u00b7 18 auto replies this week");

// The lines of a text are kept between layouts: whatever was asked before, each question gets
// the answer for its own width, style and line limit.
TEST(ClampedText, AnswersEachWidthStyleAndLimitAfterOthersWereAsked) {
  const VtoTextStyle small = vtoText(Tokens::Typography::small);
  const VtoTextStyle title = vtoText(Tokens::Typography::title);
  const int wide = ClampedText::lineCount(sentence, small, 2000, 3);
  const int narrow = ClampedText::lineCount(sentence, small, 90, 3);
  const int narrowTwo = ClampedText::lineCount(sentence, small, 90, 2);
  EXPECT_EQ(wide, 1);
  EXPECT_EQ(narrow, 3);
  EXPECT_EQ(narrowTwo, 2);
  const double width = small.measure(sentence).width() + 1;
  EXPECT_EQ(ClampedText::lineCount(sentence, small, width, 3), 1);
  EXPECT_GT(ClampedText::lineCount(sentence, title, width, 3), 1) << "a larger font wraps";
  EXPECT_EQ(ClampedText::lineCount(sentence, small, 2000, 3), wide);
  EXPECT_EQ(ClampedText::lineCount(sentence, small, 90, 3), narrow);
  EXPECT_EQ(ClampedText::lineCount(QString(), small, 90, 3), 0);
  EXPECT_EQ(ClampedText::lineCount(sentence, small, 90, 0), 0);
}

} // namespace clampedtexttest
} // namespace vto
