/*
 * Shows a skeleton at a fixed size for several line counts and checks the fraction and place of
 * each line widget found in it, with a lone line treated as the last, short one.
 */
#include "inbox/drafts/DraftSkeleton.h"

#include "design/controls/Skeleton.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace vto {
namespace draftskeletontest {

TEST(DraftSkeleton, DrawsItsLinesWithTheLastOneShortInsideItsPadding) {
  struct Case {
    int lines;
    QList<double> fractions;
  };
  for (const Case &c : {Case{0, {}}, Case{1, {0.4}}, Case{3, {0.8, 0.8, 0.4}},
                        Case{6, {0.8, 0.8, 0.8, 0.8, 0.8, 0.4}}}) {
    SCOPED_TRACE(c.lines);
    DraftSkeleton skeleton(c.lines);
    skeleton.resize(400, 300);
    skeleton.show();
    QApplication::processEvents();
    QList<double> fractions;
    QList<int> tops;
    for (const SkeletonLine *line : skeleton.findChildren<SkeletonLine *>()) {
      fractions << line->fraction();
      tops << line->geometry().top();
      EXPECT_EQ(line->geometry().left(), 20);
      EXPECT_EQ(line->geometry().width(), 400 - 2 * 20);
      EXPECT_EQ(line->geometry().height(), 14);
    }
    EXPECT_EQ(fractions, c.fractions);
    // Zero lines leave the list empty, and first() may only be called on a list with an element.
    if (!tops.isEmpty()) {
      EXPECT_EQ(tops.first(), 20);
    }
    // A height of 14 and a gap of 12 put three lines at 20, 46 and 72.
    for (qsizetype i = 1; i < tops.size(); ++i) {
      EXPECT_EQ(tops[i] - tops[i - 1], 14 + 12);
    }
  }
}

} // namespace draftskeletontest
} // namespace vto
