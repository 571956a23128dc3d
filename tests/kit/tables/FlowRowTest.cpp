#include "tables/layouts/FlowRow.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace vto {
namespace flowrowtest {

class Sized final : public QWidget {
public:
  explicit Sized(QSize size, QWidget *parent = nullptr) : QWidget(parent), size_(size) {}
  QSize sizeHint() const override { return size_; }

private:
  QSize size_;
};

QList<QSizeF> chips(std::initializer_list<QSizeF> sizes) {
  return QList<QSizeF>(sizes);
}

TEST(FlowRow, MeasuresTheWorkedCases) {
  struct Case {
    const char *name;
    QList<QSizeF> sizes;
    std::optional<double> width;
    double spacing;
    QSizeF size;
  };
  const QList<Case> cases = {
      {"no children", {}, 160, 6, {160, 0}},
      {"no children, no width", {}, std::nullopt, 6, {0, 0}},
      // The third chip would end at 162.
      {"two 50-wide chips a line", chips({{50, 20}, {50, 20}, {50, 20}}), 160, 6, {160, 46}},
      // The 120 takes a line of its own, reaching past the edge; the 10 starts a third line.
      {"a child wider than the row", chips({{50, 20}, {120, 20}, {10, 20}}), 100, 6, {100, 72}},
      {"lines as tall as their tallest child",
       chips({{40, 20}, {40, 30}, {100, 20}}),
       100,
       6,
       {100, 56}},
      // The spacing after the last child counts.
      {"no width: one line", chips({{50, 20}, {70, 24}}), std::nullopt, 6, {132, 24}},
      {"an infinite width counts as none",
       chips({{50, 20}, {70, 24}}),
       std::numeric_limits<double>::infinity(),
       6,
       {132, 24}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FlowRow::measure(c.sizes, c.width, c.spacing), c.size) << c.name;
  }
}

TEST(FlowRow, PlacesAgainstTheBoundsOwnRightEdge) {
  // Bounds from x 20 to 120: the 50 and the 40 share a line (ending at 116); the 30 wraps.
  const QList<QRectF> frames =
      FlowRow::place(chips({{50, 20}, {40, 30}, {30, 20}}), QRectF(20, 10, 100, 200), 6);
  const QList<QRectF> expected = {QRectF(20, 10, 50, 20), QRectF(76, 10, 40, 30),
                                  QRectF(20, 46, 30, 20)};
  EXPECT_EQ(frames, expected);
}

TEST(FlowRow, LaysChipsOutAtTheirOwnSize) {
  QWidget row;
  auto *layout = new FlowRow(6, &row);
  QList<Sized *> children;
  for (int width : {50, 50, 50, 120}) {
    children.append(new Sized({width, 24}));
    layout->addWidget(children.last());
  }
  EXPECT_TRUE(layout->hasHeightForWidth());
  EXPECT_EQ(layout->heightForWidth(160), 24 + 6 + 24 + 6 + 24);
  EXPECT_EQ(layout->sizeHint(), QSize(50 + 50 + 50 + 120 + 4 * 6, 24));

  row.resize(160, 100);
  row.show();
  layout->activate();
  EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 50, 24));
  EXPECT_EQ(children[1]->geometry(), QRect(56, 0, 50, 24));
  EXPECT_EQ(children[2]->geometry(), QRect(0, 30, 50, 24));
  EXPECT_EQ(children[3]->geometry(), QRect(0, 60, 120, 24));

  // A hidden chip leaves no gap.
  children[1]->hide();
  layout->activate();
  EXPECT_EQ(children[2]->geometry(), QRect(56, 0, 50, 24));
}

} // namespace flowrowtest
} // namespace vto
