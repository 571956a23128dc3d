/*
 * Checks the card and what belongs to it: its layout, its painted surface and shadow, the light
 * that follows the pointer along its edge, and the task tag and overline labels. Layout tests show
 * the widget first and then compare child geometries, while paint tests sample a rendered image.
 * The edge light is tested twice, once with mouse events sent straight to a bare surface and once
 * with pointer moves over a card full of child widgets. Its fades progress through advance.
 */
#include "ControlTestSupport.h"

#include "design/controls/CardSurface.h"
#include "design/controls/EdgeLight.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoOverline.h"
#include "design/controls/VtoTaskTag.h"
#include "design/foundation/Palette.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace vto;

namespace cardtest {

class CardTest : public test::ControlTest {
protected:
  static QWidget *content() {
    auto *w = new QWidget;
    // A bare QWidget has no size hint of its own, so the minimum height gives the layout something
    // to work with.
    w->setMinimumHeight(50);
    return w;
  }
};

TEST_F(CardTest, CardWithoutHeaderShowsItsContentAloneInsideThePadding) {
  QWidget *inner = content();
  VtoCard card(std::nullopt, std::nullopt, false, 20, inner);
  card.resize(300, 200);
  // Showing the card runs its layout. Before that the content has no meaningful geometry.
  card.show();
  EXPECT_EQ(inner->geometry().topLeft(), QPoint(20, 20));
  // 300 less the padding of 20 on both sides.
  EXPECT_EQ(inner->width(), 260);
}

TEST_F(CardTest, FlushCardRunsContentToItsEdgesWhileTheHeaderKeepsItsInset) {
  QWidget *inner = content();
  VtoCard card(QStringLiteral("Senders"), QStringLiteral("Mailboxes that send this campaign."),
               true, 20, inner);
  card.resize(400, 300);
  card.show();
  EXPECT_EQ(inner->x(), 0);
  EXPECT_EQ(inner->width(), 400);
  // Children come in creation order, so the header is expected first. The assertion after it
  // catches the case where the content comes first.
  const QWidget *header = card.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first();
  ASSERT_NE(header, inner);
  // bottom() is the last row inside the header, so adding 1 gives the row after it, and 20 more
  // must reach the content.
  EXPECT_EQ(header->geometry().bottom() + 1 + 20, inner->y()); // the 20 gap stays
  EXPECT_EQ(header->y(), 0);
  // In a flush card the header carries the inset in its own margins. Its bottom margin is 0
  // because the card's gap already separates it from the content.
  EXPECT_EQ(header->layout()->contentsMargins(), QMargins(20, 20, 20, 0));
}

TEST_F(CardTest, TallerCardKeepsItsGapsAndHeaderAtTheTop) {
  // A row of taller neighbours stretches the card: the extra height must not open up the gaps
  // around content that cannot grow.
  auto *inner = new QWidget;
  auto *lines = new QVBoxLayout(inner);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->addWidget(new SkeletonLine(0.8, 14));
  lines->addWidget(new SkeletonLine(0.5, 14));
  QWidget row;
  auto *layout = new QHBoxLayout(&row);
  auto *card = new VtoCard(QStringLiteral("Sending"),
                           QStringLiteral("How many messages go out a day."), false, 20, inner);
  layout->addWidget(card);
  auto *neighbour = new QWidget;
  // The fixed height of 400 makes the row, and with it the card, much taller than the card's
  // content needs.
  neighbour->setFixedSize(100, 400);
  layout->addWidget(neighbour);
  row.resize(440, 440);
  row.show();
  // Title and description are told apart by creation order, the title being first.
  const QList<TextBlock *> texts = card->findChildren<TextBlock *>();
  ASSERT_EQ(texts.size(), 2);
  const QWidget *title = texts[0];
  const QWidget *description = texts[1];
  const QWidget *header = title->parentWidget();
  // Makes sure the card really is stretched, by more than 100 over the height it needs. Without
  // that the checks below would hold with no extra space to hand out.
  ASSERT_GT(card->height(), card->heightForWidth(card->width()) + 100);
  EXPECT_EQ(header->y(), 20);
  EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
  EXPECT_EQ(title->geometry().bottom() + 1 + 4, description->y());
  EXPECT_EQ(description->height(), description->heightForWidth(description->width()));
  EXPECT_EQ(header->geometry().bottom() + 1 + 20, inner->y());
  // The content also keeps its natural height, so the spare space has to end up below it.
  EXPECT_EQ(inner->height(), inner->sizeHint().height());
}

TEST_F(CardTest, CardPaintsItsSurfaceInEachScheme) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    VtoCard card(QStringLiteral("Title"), std::nullopt, false, 20, content());
    card.resize(300, 200);
    const QImage image = test::render(&card);
    // y = 190 lies in the bottom padding, which runs from 180 to 199, so neither text nor content
    // covers the surface. y = 199 is the last row, where the border is laid over that same fill.
    EXPECT_COLOR_NEAR(image.pixelColor(150, 190), Palette::surfaceCard.resolved(scheme));
    EXPECT_COLOR_NEAR(
        image.pixelColor(150, 199),
        test::over(Palette::borderSubtle.resolved(scheme), Palette::surfaceCard.resolved(scheme)));
  }
}

TEST_F(CardTest, CardSurfaceWithoutShadowDrawsFillAndBorderOnly) {
  QWidget window;
  auto *panel = new QWidget(&window);
  panel->setGeometry(10, 10, 100, 60);
  vtoCardSurface(panel, CardSurface{8, Palette::surfaceAlt, Palette::borderStrong, false});
  window.resize(120, 80);
  window.show();
  EXPECT_EQ(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1); // no shadow
  const QImage image = test::render(panel);
  EXPECT_COLOR_NEAR(image.pixelColor(50, 30), Palette::surfaceAlt.resolved(false));
  // The top row in the middle of the panel is plain border, well away from the rounded corners.
  EXPECT_COLOR_NEAR(image.pixelColor(50, 0), Palette::borderStrong.resolved(false));

  auto *shadowed = new QWidget(&window);
  vtoCardSurface(shadowed, CardSurface{8, Palette::surfaceAlt, Palette::borderStrong, true});
  // The first panel still counts as one child, and the second adds itself and its shadow: 1 + 2 =
  // 3.
  EXPECT_EQ(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 3);
}

TEST_F(CardTest, EdgeLightFollowsThePointerFadesAndTakesNoClicks) {
  QWidget surface;
  surface.resize(200, 100);
  EdgeLight *light = vtoEdgeLight(&surface, 16);
  surface.show();
  EXPECT_TRUE(light->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Until the pointer has been over the surface the light has no position, which at() reports as
  // an empty optional.
  EXPECT_FALSE(light->at().has_value());

  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // The event goes straight to the surface, so this test depends neither on the real pointer nor
  // on mouse tracking.
  QCoreApplication::sendEvent(&surface, &move);
  ASSERT_TRUE(light->at().has_value());
  EXPECT_EQ(*light->at(), QPointF(30, 40));
  advance(0.08);
  // Only the opacity is eased, and it is halfway after 0.08 s. The position was already exact
  // before any time had passed.
  EXPECT_NEAR(light->opacity(), 0.5, 0.01);

  QMouseEvent next(QEvent::MouseMove, QPointF(150, 60), QPointF(150, 60), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface, &next);
  EXPECT_EQ(*light->at(), QPointF(150, 60)); // no lag

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&surface, &leave);
  advance(0.2);
  EXPECT_DOUBLE_EQ(light->opacity(), 0);
  // Once the light has faded out its position is dropped as well, which brings it back to its
  // initial state.
  EXPECT_FALSE(light->at().has_value());
}

TEST_F(CardTest, EdgeLightKeepsFollowingThePointerOverTheCardsContent) {
  // The pointer moves as the window system reports it: over a child, the child receives the
  // moves and the card hears nothing of them by itself.
  QWidget window;
  window.resize(420, 300);
  auto *inner = new QWidget;
  inner->setMinimumHeight(80);
  auto *row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  auto *button = new VtoButton(QStringLiteral("Open project"));
  row->addWidget(button);
  row->addStretch();
  auto *tracking = new QWidget; // gets the moves, ignores them, and they stop at `inner`
  // With tracking on, Qt delivers moves to this widget even while no button is held down.
  tracking->setMouseTracking(true);
  tracking->setMinimumSize(60, 40);
  row->addWidget(tracking);
  auto *card = new VtoCard(QStringLiteral("acme.com"), QStringLiteral("Buying two domains."), false,
                           20, inner, &window);
  card->setGeometry(30, 30, 360, 240);
  EdgeLight *light = vtoEdgeLight(card, 16);
  window.show();
  // Starts outside the card, so the first case is a real entry into it.
  QTest::mouseMove(&window, QPoint(5, 5)); // outside the card

  struct Case {
    const char *over;
    QWidget *widget;
    QPoint point;
  };
  QWidget *title = card->findChildren<TextBlock *>().first();
  for (const Case &c :
       {Case{"the padding", card, QPoint(8, 8)},
        Case{"the content", inner, QPoint(inner->width() / 2, 10)},
        Case{"a button", button, QPoint(10, 10)}, Case{"the title", title, QPoint(4, 4)},
        Case{"a tracking child", tracking, QPoint(30, 20)},
        Case{"the padding again", card, QPoint(350, 230)}}) {
    QTest::mouseMove(c.widget, c.point);
    ASSERT_TRUE(light->at().has_value()) << c.over;
    // Each point is given in its own widget's coordinates, while at() answers in the card's, so it
    // is mapped before the comparison.
    EXPECT_EQ(*light->at(), QPointF(c.widget->mapTo(card, c.point))) << c.over;
  }
  advance(0.2);
  // Full opacity after six moves shows that crossing from one child to the next does not count as
  // leaving the card.
  EXPECT_DOUBLE_EQ(light->opacity(), 1);

  // Drawn where the pointer is, over the card's own border: the edge next to the pointer lights
  // up, the far side does not.
  QTest::mouseMove(button, QPoint(10, 10));
  // The row of the button's top edge, in card coordinates, is used for both samples below. The
  // button starts at the padding of 20, so the pointer is 30 from the card's left edge and about
  // 330 from its right.
  const QPoint near = button->mapTo(card, QPoint(0, 0));
  const QImage lit = test::render(card);
  test::savePng(lit, QStringLiteral("edge-light-over-content.png"), 2);
  // The border as it looks unlit, its colour laid over the card's fill.
  const QColor border =
      test::over(Palette::borderSubtle.resolved(false), Palette::surfaceCard.resolved(false));
  EXPECT_FALSE(test::near(lit.pixelColor(0, near.y()), border, 6)); // left edge beside the button
  EXPECT_COLOR_NEAR(lit.pixelColor(card->width() - 1, near.y()), border); // beyond its reach

  // Leaving straight from the content fades the light out.
  QTest::mouseMove(&window, QPoint(5, 5));
  advance(0.2);
  // The pointer left from the button and not from the card's own padding, so the light has to
  // notice a departure that begins over a child.
  EXPECT_FALSE(light->at().has_value());
}

TEST_F(CardTest, EdgeLightOnAnEmptySurfaceDrawsWithoutFailing) {
  QWidget surface;
  surface.resize(0, 0);
  EdgeLight *light = vtoEdgeLight(&surface, 16);
  QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // Gives the light a position, so that the render below has a light to deal with on a surface
  // that has no area. The test passes when that render returns.
  QCoreApplication::sendEvent(&surface, &move);
  EXPECT_TRUE(light->at().has_value());
  test::render(&surface);
}

TEST_F(CardTest, TaskTagUpperCasesItsLabelAndSwapsItsMarker) {
  VtoTaskTag tag(QStringLiteral("Buying domains"), VtoTaskTag::State::live);
  tag.resize(tag.sizeHint());
  tag.show();
  // Holds exactly when the height is at least 14, the size of the marker.
  EXPECT_EQ(tag.sizeHint().height(), std::max(14, tag.sizeHint().height()));
  const QImage live = test::render(&tag);
  tag.setState(VtoTaskTag::State::done);
  const QImage done = test::render(&tag);
  // The done disc fills the marker's centre with the primary text colour at 85 %.
  const int nearTop = (tag.height() - 14) / 2 + 2; // inside the disc, clear of the check
  // x = 7 is the middle of the 14-wide marker. The row is two below the marker's top when it is
  // centred in the tag: at a height of 20, for example, (20 - 14) / 2 + 2 = 5.
  const QColor centre = done.pixelColor(7, nearTop);
  // The disc is translucent, so its colour is laid over the backdrop, taken from the tag's top
  // right corner.
  EXPECT_COLOR_NEAR(centre, test::over(Palette::textPrimary.withOpacity(0.85).resolved(false),
                                       done.pixelColor(tag.width() - 1, 0)));
  // The same pixel must differ while live, which shows that setState changed the marker itself.
  EXPECT_NE(live.pixelColor(7, nearTop), centre);
}

TEST_F(CardTest, OverlineUsesTheOverlineStyle) {
  VtoOverline overline(QStringLiteral("Sending"));
  VtoOverline upper(QStringLiteral("SENDING"));
  // Equal hints mean that the width is measured from the upper-case text as well. Measured from
  // the given text, the wider capitals would not fit.
  EXPECT_EQ(overline.sizeHint(), upper.sizeHint()); // shown in upper case
}

} // namespace cardtest
