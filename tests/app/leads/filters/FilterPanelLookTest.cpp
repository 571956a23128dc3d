/*
 * Draws the filter panel and its parts in the light and the dark scheme, saves pictures of them
 * and checks colours, geometry and visibility. Apart from the test of the marks, which paints
 * straight into an image, the tests start with openThemed() and then change the store or the
 * search. Colours are sampled at points clear of text and compared with palette colours resolved
 * for the widget. save() settles before it grabs, so a hover or an edit just before it is already
 * in the picture.
 */
#include "FilterPanelFixture.h"

#include "leads/filters/DatabaseOption.h"
#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/FilterChip.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/FilterRail.h"
#include "leads/filters/KeywordBlock.h"
#include "leads/filters/LeadChips.h"
#include "leads/filters/RailButton.h"
#include "leads/filters/SourceMarks.h"

#include "design/controls/VtoControl.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "tables/layouts/FlowRow.h"

#include "support/LookChecks.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace vto::test {
namespace filterpanellooktest {

// The scheme is the test parameter, and the base fixture applies it. The two helpers work on any
// widget of the open panel.
class FilterPanelLookTest : public ThemedPanelFixture {
protected:
  // The event goes directly to the widget and is never followed by a leave event, so the hovered
  // look lasts through the picture and the checks after it.
  static void hover(QWidget *widget) {
    QEnterEvent enter(QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)),
                      widget->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(widget, &enter);
  }

  // The point is given in the widget's own units, while the grabbed image is in device pixels. At
  // a ratio of 2, the point (50, 2) is read at (100, 4).
  QColor pixel(QWidget *widget, QPoint at) const {
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
  }
};

TEST_P(FilterPanelLookTest, ColumnWithAndWithoutFilters) {
  openThemed();
  save(QStringLiteral("column-empty"));
  // The row on is filled; the others are clear.
  DatabaseOption *all = panel->column()->databaseRows().first();
  DatabaseOption *linkedin = panel->column()->databaseRows()[1];
  // Two units below the top edge the point lies above the row's text, so a difference in colour
  // comes from the fill.
  EXPECT_NE(pixel(all, QPoint(all->width() / 2, 2)), pixel(linkedin, QPoint(all->width() / 2, 2)));

  results().setSearch(searchOf({{"q", "yoga"}, {"title", "cto|ceo"}, {"city", "leeds"}}));
  settle();
  // The row is looked up again instead of reusing the pointer from before the search changed.
  hover(panel->column()->databaseRows()[1]);
  save(QStringLiteral("column-filters"));
}

TEST_P(FilterPanelLookTest, EachDatabaseOn) {
  openThemed();
  const QColor card = resolved(Palette::surfaceCard, panel);
  for (const char *database : {"linkedin", "instagram"}) {
    store().pick(QString::fromLatin1(database));
    settle();
    save(QStringLiteral("database-%1").arg(QString::fromLatin1(database)), panel);
    // Only the row on is filled, and every row has room for its name and its count.
    for (DatabaseOption *row : panel->column()->databaseRows()) {
      SCOPED_TRACE(row->label().toStdString());
      const bool on = row->database() == QLatin1String(database);
      EXPECT_EQ(row->isOn(), on);
      // The soft brand colour is laid over the card before comparing, because the picture shows
      // the blend of the two. A row that is off paints no fill and shows the card itself.
      EXPECT_TRUE(colourNear(shownColour(row, QPoint(row->width() / 2, 2)),
                             on ? over(resolved(Palette::brandSoft, row), card) : card));
      ASSERT_TRUE(row->sizeText().has_value());
      const double count = QFontMetricsF(VtoType::caption()).horizontalAdvance(*row->sizeText());
      // The size hint doesn't count the figure at the end of the row, so the gap and the figure's
      // width in the caption font are added to it. A narrower row would squeeze the name or the
      // count.
      EXPECT_GE(row->width(), row->sizeHint().width() + DatabaseOption::gap + count);
    }
    EXPECT_TRUE(laidOut(panel));
  }
}

TEST_P(FilterPanelLookTest, ExcludeLinkAndBox) {
  openThemed();
  KeywordBlock *keywords = panel->column()->keywords();
  ExcludeReveal *reveal = keywords->excludeReveal();
  save(QStringLiteral("exclude-link"), keywords);
  EXPECT_TRUE(reveal->link()->isVisibleTo(keywords));
  EXPECT_TRUE(laidOut(keywords));

  reveal->link()->click();
  settle();
  keywords->excludeField()->setText(QStringLiteral("agency, recruiter"));
  save(QStringLiteral("exclude-box"), keywords);
  // The tinted box holds its heading and the field inside its padding, the one over the other.
  ASSERT_TRUE(reveal->field());
  EXPECT_FALSE(reveal->link()->isVisibleTo(keywords));
  // The reveal's own rectangle is drawn in by the padding on all four sides, and the field has to
  // lie wholly inside what is left.
  const QRect padded =
      reveal->rect().adjusted(int(ExcludeReveal::padding), int(ExcludeReveal::padding),
                              -int(ExcludeReveal::padding), -int(ExcludeReveal::padding));
  EXPECT_TRUE(padded.contains(reveal->field()->geometry()));
  const QList<const QWidget *> shown = shownChildren(reveal);
  // Only the heading and the field may be showing, so a third visible child fails the test even if
  // it overlaps nothing.
  EXPECT_EQ(shown.size(), 2);
  EXPECT_TRUE(apart(shown));
  // The point 3 units below the top edge lies within the padding, where neither the heading nor
  // the field covers the tint. The expected colour is the soft danger colour at the tint's
  // opacity, laid over the card.
  EXPECT_TRUE(
      colourNear(shownColour(reveal, QPoint(reveal->width() / 2, 3)),
                 over(resolved(Palette::dangerSoft.withOpacity(ExcludeReveal::tint), reveal),
                      resolved(Palette::surfaceCard, reveal))));
  EXPECT_TRUE(laidOut(keywords));
}

TEST_P(FilterPanelLookTest, RailWithBadgesAndAHoveredButton) {
  openThemed(searchOf(
      {{"source", "linkedin"}, {"q", "yoga"}, {"title", "cto|ceo"}, {"country", "France"}}));
  // The rail takes the place of the column only after this change has settled, so it is fetched
  // from the panel afterwards.
  store().setRailed(true);
  settle();
  FilterRail *rail = panel->rail();
  ASSERT_TRUE(rail);
  hover(rail->groupButton(FilterGroupKey::email));
  settle();
  // The fixture turns on reduced motion and settle() ticks the frame clock five times, so the
  // hover has reached its end value before the picture is taken.
  EXPECT_EQ(rail->groupButton(FilterGroupKey::email)->hoverAmount(), 1);
  save(QStringLiteral("rail"));
  // The badge's ring keeps the card's colour around it.
  RailButton *title = rail->groupButton(FilterGroupKey::title);
  const QRectF badge = title->badgeRect();
  // Reads the pixel just above the middle of the badge's top edge, where the ring runs.
  const QColor ring = pixel(title, QPoint(int(badge.center().x()), int(badge.top()) - 1));
  const QColor card = resolved(Palette::surfaceCard, title).toRgb();
  // The differences of the three channels are added up, which leaves a little room for smoothed
  // edges: 2 off in each channel makes 6 and still passes.
  EXPECT_LE(std::abs(ring.red() - card.red()) + std::abs(ring.green() - card.green()) +
                std::abs(ring.blue() - card.blue()),
            6);
}

TEST_P(FilterPanelLookTest, ChipsInARow) {
  openThemed(searchOf({{"q", "yoga"},
                       {"qin", "title"},
                       {"xband", "2"},
                       {"followersMin", "500"},
                       {"campaign", "none"},
                       {"city", "new york"}}));
  // The row has no parent, so the unique_ptr below takes ownership and deletes it, with its
  // children, when the test ends.
  auto *row = new FilterPanelGround;
  auto *flow = new FlowRow(6, row);
  flow->setContentsMargins(12, 12, 12, 12);
  QList<const QWidget *> chips;
  for (const LeadChips::Chip &chip :
       LeadChips::chips(results().search(), LeadChips::resultsOrder())) {
    FilterChip *view = filterChipFor(&store(), chip, FilterChipPrefix::own);
    flow->addWidget(view);
    chips.append(view);
  }
  std::unique_ptr<QWidget> owner(row);
  // The height depends on how the chips wrap at this width, so it is asked for only after all of
  // them have been added.
  row->resize(520, flow->heightForWidth(520));
  row->show();
  settle();
  save(QStringLiteral("chips"), row);
  // The chips wrap onto more than one line inside the margins, each as wide as its texts.
  EXPECT_TRUE(wrapsWithin(chips, row, QMargins(12, 12, 12, 12)));
  // The last chip standing lower than the first proves that there is a second line.
  EXPECT_GT(chips.last()->y(), chips.first()->y());
  for (const FilterChip *chip : row->findChildren<FilterChip *>()) {
    // A size equal to the hint means that the layout neither stretched nor squeezed the chip.
    EXPECT_EQ(chip->size(), chip->sizeHint()) << chip->objectName().toStdString();
    EXPECT_TRUE(inside(chip->closeButton(), chip));
  }
}

TEST_P(FilterPanelLookTest, GroupsClosedWithChipsAndOpen) {
  openThemed(searchOf({{"seniority", "vp|director"},
                       {"band", "3"},
                       {"xband", "2"},
                       {"esp", "google"},
                       {"xverification", "catch_all"},
                       {"campaign", "none"},
                       {"country", "France"}}));
  // Closes every group, because a group shows its chips only while it is closed.
  store().setOpenGroups({});
  settle();
  FilterGroupView *email = panel->column()->groupSlot(FilterGroupKey::email);
  hover(email->header());
  save(QStringLiteral("groups-closed"));
  // Each closed group with values shows its chips under its header, wrapping within the
  // group; only the hovered header is lit, with its clear button inside it.
  const QWidget *viewport = panel->column()->scrollArea()->viewport();
  QList<const QWidget *> groups;
  int withChips = 0;
  for (const FilterGroupKey key : panel->column()->groupSlots()) {
    const FilterGroupView *group = panel->column()->groupSlot(key);
    SCOPED_TRACE(group->objectName().toStdString());
    groups.append(group);
    EXPECT_FALSE(group->body());
    // This point is 2 units from the left edge at half the header's height, clear of the title.
    const QPoint left(2, group->header()->height() / 2);
    // A header scrolled out of the viewport has no shown colour to sample, so only those in view
    // are checked.
    if (viewport->rect().contains(group->header()->mapTo(viewport, left))) {
      const QColor card = resolved(Palette::surfaceCard, group);
      // One comparison covers both cases: the colour must match the card for each header except
      // the hovered email one, where it must not.
      EXPECT_EQ(colourNear(shownColour(group->header(), left), card), group != email);
    }
    if (const QWidget *row = group->chipsRow(); row && row->isVisibleTo(group)) {
      ++withChips;
      EXPECT_TRUE(inside(row, group));
      EXPECT_GE(row->y(), group->header()->geometry().bottom());
      QList<const QWidget *> chips;
      for (const FilterChip *chip : row->findChildren<FilterChip *>()) {
        chips.append(chip);
      }
      EXPECT_FALSE(chips.isEmpty());
      EXPECT_TRUE(wrapsWithin(chips, row));
    }
  }
  // Seven keys give five groups with chips, because "esp" and "xverification" share the email
  // group and "band" and "xband" are the two sides of one filter.
  EXPECT_EQ(withChips, 5);
  EXPECT_TRUE(apart(groups));
  EXPECT_TRUE(email->clearButton()->isVisibleTo(email));
  EXPECT_TRUE(inside(email->clearButton(), email->header()));
  EXPECT_TRUE(laidOut(panel));

  store().setOpenGroups({QStringLiteral("email"), QStringLiteral("lists")});
  settle();
  save(QStringLiteral("groups-open"));
  // The open groups show their fields in place of their chips, under their headers.
  for (const FilterGroupKey key : {FilterGroupKey::email, FilterGroupKey::lists}) {
    const FilterGroupView *group = panel->column()->groupSlot(key);
    SCOPED_TRACE(group->objectName().toStdString());
    ASSERT_TRUE(group->body());
    EXPECT_TRUE(group->body()->isVisibleTo(group));
    EXPECT_TRUE(inside(group->body(), group));
    EXPECT_GE(group->body()->y(), group->header()->geometry().bottom());
    // The chips row of an open group may be gone or just hidden; both count as not showing.
    EXPECT_FALSE(group->chipsRow() && group->chipsRow()->isVisibleTo(group));
  }
  // These are the pointers collected while the groups were closed, so opening two of them must
  // keep the same views and push the others down without overlap.
  EXPECT_TRUE(apart(groups));
  EXPECT_TRUE(laidOut(panel));
}

TEST_P(FilterPanelLookTest, MarksAt16And64) {
  // The LinkedIn radius is a sixth of the side, 16 / 6 = 2.667, which is why the check allows
  // 0.005 around 2.67. The Instagram radius is a quarter, exactly 4.
  EXPECT_NEAR(LinkedInMark::cornerRadius(16), 2.67, 0.005);
  EXPECT_EQ(InstagramMark::cornerRadius(16), 4);
  for (int side : {16, 64}) {
    // Both marks share one image with 12 pixels between them. For a side of 16 the image is 44
    // wide and the second mark starts at x = 28; for 64 it is 140 wide and the start is 76.
    QImage image(QSize(side * 2 + 12, side), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared first; otherwise the alpha checks at
    // the corners would read chance values.
    image.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image is read and saved.
      QPainter painter(&image);
      LinkedInMark::paint(painter, QRectF(0, 0, side, side));
      InstagramMark::paint(painter, QRectF(side + 12, 0, side, side));
    }
    // The corners are round: the very corner stays clear, the middle of an edge is filled.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 64);
    // A corner may keep some alpha from smoothing, up to 63, but the middle of the edge has to be
    // fully opaque.
    EXPECT_EQ(image.pixelColor(side / 2, 0).alpha(), 255);
    EXPECT_LT(image.pixelColor(side + 12, 0).alpha(), 64);
    const QString scheme =
        GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    EXPECT_TRUE(
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("filters-marks-%1-%2.png").arg(side).arg(scheme))));
  }
}

// Runs each test above once per scheme. The function supplies the last part of the test's name,
// which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Schemes, FilterPanelLookTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace filterpanellooktest
} // namespace vto::test
