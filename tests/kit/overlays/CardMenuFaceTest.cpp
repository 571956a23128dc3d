#include "WidgetsTestSupport.h"

#include "overlays/menus/CardMenuFace.h"

#include <QPalette>

namespace vto {
namespace cardmenufacetest {

class CardMenuFaceTest : public test::WidgetsTest {};

// The faint square shows while the menu is open or the card is hovered; the ellipsis is brighter
// only while the menu is open.
TEST_F(CardMenuFaceTest, TheSquareFollowsTheMenuAndTheCardsHoverAndTheMarkTheMenu) {
  QWidget host;
  host.setAutoFillBackground(true);
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, Qt::white);
  host.setPalette(palette);
  host.resize(40, 40);
  bool hovered = false;
  auto *face = new CardMenuFace([&] { return hovered; }, &host);
  host.show();
  EXPECT_EQ(face->size(), QSize(CardMenuFace::box, CardMenuFace::box));
  EXPECT_TRUE(face->testAttribute(Qt::WA_TransparentForMouseEvents));

  const auto picture = [&](bool open, bool hover) {
    hovered = hover;
    face->setOpen(open);
    face->update();
    return test::render(&host);
  };
  const QPoint edge(3, CardMenuFace::box / 2); // inside the square, clear of the ellipsis
  const QPoint dot(CardMenuFace::box / 2, CardMenuFace::box / 2); // the middle dot
  const QImage rest = picture(false, false);
  EXPECT_COLOR_NEAR(rest.pixelColor(edge), QColor(Qt::white));
  for (const auto &[open, hover] : {std::pair{true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::string(open ? "open" : "closed") + (hover ? ", hovered" : ""));
    const QImage image = picture(open, hover);
    EXPECT_FALSE(test::near(image.pixelColor(edge), QColor(Qt::white)));
    EXPECT_EQ(test::near(image.pixelColor(dot), rest.pixelColor(dot)), !open)
        << "the mark brightens only while open";
  }
}

} // namespace cardmenufacetest
} // namespace vto
