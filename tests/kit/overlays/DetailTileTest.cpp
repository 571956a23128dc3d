#include "WidgetsTestSupport.h"

#include "design/foundation/Palette.h"
#include "overlays/widgets/DetailTile.h"

#include <QLabel>

namespace vto {
namespace detailtiletest {

class DetailTileTest : public test::WidgetsTest {};

// Equal within what the image's rounding leaves.
bool near(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
         std::abs(a.blue() - b.blue()) <= 4;
}

TEST_F(DetailTileTest, TheCallersViewStandsInForAMissingFigureUnlessRedacted) {
  auto *view = new QLabel(QStringLiteral("copy me"));
  DetailTile tile(QStringLiteral("Address"), std::nullopt, QStringLiteral("The link."), view);
  tile.resize(300, tile.heightForWidth(300));
  tile.show();
  EXPECT_TRUE(tile.showsExtra());
  EXPECT_TRUE(view->isVisible());
  // Below the caption, at the leading edge, within the row of the figure.
  EXPECT_EQ(view->x(), 16);
  EXPECT_GE(view->y(), 16);
  EXPECT_LE(view->geometry().bottom(), 16 + 16 + 4 + 26);

  tile.setValue(QStringLiteral("-"));
  EXPECT_FALSE(view->isVisible()) << "a figure takes its place";
  tile.setValue(std::nullopt);
  EXPECT_TRUE(view->isVisible());
  tile.setRedacted(true);
  EXPECT_FALSE(view->isVisible()) << "a placeholder bar takes its place";
  tile.setRedacted(false);
  EXPECT_TRUE(view->isVisible());
}

TEST_F(DetailTileTest, TheExplanationTakesAtMostTwoLines) {
  DetailTile none(QStringLiteral("Plan"), QStringLiteral("Free"), QString());
  DetailTile one(QStringLiteral("Plan"), QStringLiteral("Free"), QStringLiteral("Short."));
  const QString words = QStringLiteral("Change it on the web app's billing page. ");
  DetailTile two(QStringLiteral("Plan"), QStringLiteral("Free"), words.repeated(2));
  DetailTile many(QStringLiteral("Plan"), QStringLiteral("Free"), words.repeated(20));
  EXPECT_LT(none.heightForWidth(200), one.heightForWidth(200));
  EXPECT_LT(one.heightForWidth(200), two.heightForWidth(200));
  EXPECT_EQ(two.heightForWidth(200), many.heightForWidth(200));
  // Redacting keeps the size.
  many.setRedacted(true);
  EXPECT_EQ(two.heightForWidth(200), many.heightForWidth(200));
}

TEST_F(DetailTileTest, RedactedItDrawsBarsInTheSkeletonColourWhereTheTextsWere) {
  DetailTile tile(QStringLiteral("Workspace ID"), QStringLiteral("wsp_123"),
                  QStringLiteral("Quote it when you ask for help."));
  tile.resize(300, tile.heightForWidth(300));
  const QColor bar = Palette::skeletonBase.resolved(ColorScheme::light);
  // A point inside the caption's bar and one inside the figure's.
  const QPoint caption(20, 16 + 8);
  const QPoint figure(20, 16 + 16 + 4 + 13);
  tile.setRedacted(true);
  const QImage redacted = tile.grab().toImage();
  EXPECT_TRUE(near(redacted.pixelColor(caption), bar));
  EXPECT_TRUE(near(redacted.pixelColor(figure), bar));
  tile.setRedacted(false);
  const QImage plain = tile.grab().toImage();
  EXPECT_FALSE(near(plain.pixelColor(figure), bar));
}

} // namespace detailtiletest
} // namespace vto
