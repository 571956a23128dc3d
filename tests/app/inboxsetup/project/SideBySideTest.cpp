/*
 * Checks where SideBySide puts two children and what height it reports, at widths on both sides of
 * its minimum. Each case builds a Laid, calls place() with a width, then compares the children's
 * rectangles and heightForWidth() with worked-out values.
 */
#include "inboxsetup/project/SideBySide.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vto::test {
namespace sidebysidetest {

// A child as wide as it likes and of a fixed height at any width.
class Block final : public QWidget {
public:
  Block(int width, int height) : width_(width), height_(height) {}
  QSize sizeHint() const override { return {width_, height_}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override { return height_; }

private:
  int width_;
  int height_;
};

// `host` is declared first because members are built in order and the layout takes its address.
struct Laid {
  QWidget host;
  Block *first = new Block(300, 100);
  Block *second = new Block(500, 180);
  SideBySide *layout;

  Laid(double minWidth, double spacing, std::optional<double> trailing)
      : layout(new SideBySide(minWidth, spacing, trailing, &host)) {
    layout->addWidget(first);
    layout->addWidget(second);
  }
  void place(int width) { layout->setGeometry(QRect(0, 0, width, 1000)); }
};

TEST(SideBySide, ColumnsFromTheWidthGiven) {
  struct Row {
    const char *name;
    double minWidth, spacing;
    std::optional<double> trailing;
    int width;
    QRect first, second;
    int height;
  };
  // Two equal columns share what the spacing leaves: (900 - 16) / 2 = 442, so the second starts at
  // 458. A trailing column keeps its 300 and the first gets 1000 - 24 - 300 = 676. Stacked heights
  // add up: 100 + 16 + 180 = 296.
  const QList<Row> rows{
      {"900: two of 442", 900, 16, std::nullopt, 900, {0, 0, 442, 100}, {458, 0, 442, 180}, 180},
      {"899 stacks", 900, 16, std::nullopt, 899, {0, 0, 899, 100}, {0, 116, 899, 180}, 296},
      {"a trailing column of 300", 820, 24, 300, 1000, {0, 0, 676, 100}, {700, 0, 300, 180}, 180},
      {"819 stacks", 820, 24, 300, 819, {0, 0, 819, 100}, {0, 124, 819, 180}, 304},
  };
  for (const Row &row : rows) {
    Laid laid(row.minWidth, row.spacing, row.trailing);
    laid.place(row.width);
    EXPECT_EQ(laid.first->geometry(), row.first) << row.name;
    EXPECT_EQ(laid.second->geometry(), row.second) << row.name;
    EXPECT_EQ(laid.layout->heightForWidth(row.width), row.height) << row.name;
  }
}

TEST(SideBySide, WithoutAWidthItStacksAndReportsTheWidestChild) {
  Laid laid(900, 16, std::nullopt);
  EXPECT_FALSE(laid.layout->columns(std::nullopt));
  // 500 is the wider child; 296 is the stacked height.
  EXPECT_EQ(laid.layout->sizeHint(), QSize(500, 296));
  SideBySide empty(900, 16);
  EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
  EXPECT_EQ(empty.heightForWidth(1000), 0);
}

} // namespace sidebysidetest
} // namespace vto::test
