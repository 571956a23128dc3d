/*
 * Draws the overlay widgets in the light and the dark scheme, saves the pictures for looking at,
 * and checks what can be told from geometry and pixels. A test builds its widgets on a Page, shows
 * it, moves the manual clock on with advance() so that motion can run, then saves and measures.
 * The scheme is the test parameter and is set before any widget is made. Whatever starts a motion,
 * such as opening, hovering or typing, needs another advance() before its result is checked.
 */
#include "WidgetsTestSupport.h"

#include "support/LookChecks.h"

#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "overlays/widgets/CommandPalette.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/ListEndLoader.h"
#include "overlays/widgets/LoadingComet.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/StatTile.h"
#include "overlays/widgets/TileGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace vto {
namespace widgetgallerytest {

// The page the widgets are drawn on.
class Page final : public QWidget {
protected:
  // Fills the whole widget, so the corner that save() samples has the page colour wherever no
  // child covers it.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Used in picture names and test names, where it keeps the results of the two schemes apart.
const char *schemeName(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? "dark" : "light";
}

class WidgetGallery : public test::WidgetsTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The base class sets the light scheme, so it has to run first; the other way round, the dark
    // runs would be drawn light. Its TearDown() clears the scheme again.
    WidgetsTest::SetUp();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
  }

  // Saves the picture; unless something lies over the whole page, its colour shows in a
  // corner.
  void save(QWidget *widget, const char *name, bool pageShows = true) {
    const QImage image = test::render(widget);
    const QString file =
        QStringLiteral("overlays-%1-%2.png")
            .arg(QLatin1StringView(name), QLatin1StringView(schemeName(GetParam())));
    // The dark chart, for example, is saved as overlays-chart-dark.png.
    EXPECT_TRUE(test::savePicture(image, file)) << qPrintable(file);
    if (pageShows) {
      // Reads the pixel one in from the left and bottom edges, so this corner must be free of
      // widgets whenever pageShows is true.
      EXPECT_COLOR_NEAR(image.pixelColor(1, image.height() - 2),
                        Palette::surfacePage.resolved(GetParam()));
    }
  }
};

// Entries in five groups, some with a hint, some with a shortcut and some with neither, so
// different kinds of row get drawn. The test picks its recent entries from them by id.
QList<CommandItem> paletteItems() {
  const auto item = [](const char *id, const char *label, const char *group, const char *icon,
                       std::optional<QString> hint = std::nullopt,
                       std::optional<QStringList> shortcut = std::nullopt) {
    return CommandItem{id, label, group, QString::fromLatin1(icon), {}, hint, shortcut, {}};
  };
  return {
      item("dashboard", "Dashboard", "Pages", "layout-dashboard", std::nullopt,
           QStringList{"Ctrl", "1"}),
      item("campaigns", "Campaigns", "Pages", "send", std::nullopt, QStringList{"Ctrl", "2"}),
      item("inbox", "Inbox", "Pages", "inbox", QStringLiteral("12 unread")),
      item("analytics", "Analytics", "Pages", "chart-column"),
      item("new-campaign", "New campaign", "Actions", "plus"),
      item("settings", "Open settings", "Actions", "settings", std::nullopt,
           QStringList{"Ctrl", ","}),
      item("ws-north", "North Agency", "Workspaces", "building-2", QStringLiteral("Owner")),
      item("theme", "Switch to dark appearance", "Appearance", "moon"),
      item("help", "Help and support", "General", "circle-help"),
  };
}

TEST_P(WidgetGallery, CommandPalette) {
  Page page;
  page.resize(900, 640);
  // The page is its parent and deletes it.
  auto *palette = new CommandPalette(&page);
  palette->setItems(paletteItems());
  palette->setRecent({"inbox", "settings"});
  page.show();
  palette->setOpen(true);
  // Fully in over the dimmed page, the panel in its place with the rows one under another
  // inside the list, the highlighted one lit unlike the rest.
  const auto expectShown = [&] {
    EXPECT_EQ(palette->presence(), 1);
    EXPECT_TRUE(page.rect().contains(palette->panelGeometry()));
    EXPECT_EQ(palette->panelGeometry().width(), int(CommandPalette::panelWidth(page.width())));
    const QImage image = test::render(&page);
    // A point near the bottom left corner, outside the panel, where the page must show through
    // dimmed.
    EXPECT_TRUE(test::dimmed(image.pixelColor(2, page.height() - 3), &page));
    const QWidget *list = palette->listViewport();
    std::optional<QRect> above;
    std::optional<QColor> lit;
    QList<QColor> unlit;
    for (const CommandPalette::Line &line : palette->shownLines()) {
      const QRect row = palette->rowRect(line.id);
      // A row that is only partly in view is skipped as well, since its sample point could lie
      // outside the list.
      if (!list->rect().contains(row)) {
        continue; // scrolled out of sight
      }
      if (above) {
        // QRect's bottom() is top + height - 1: a row at 0 that is 40 high ends at 39, and one
        // directly beneath it starts at 40.
        EXPECT_GE(row.top(), above->bottom());
      }
      above = row;
      // Sampled 4 pixels in from the row's left edge at mid-height. Row positions are relative to
      // the list and the picture is of the page, hence the mapping.
      const QColor left =
          image.pixelColor(list->mapTo(&page, QPoint(row.left() + 4, row.center().y())));
      if (line.id == palette->active()) {
        lit = left;
      } else {
        unlit.append(left);
      }
    }
    // The list's own ground under its last row counts among what is not lit.
    if (above && above->bottom() + 4 < list->height()) {
      unlit.append(
          image.pixelColor(list->mapTo(&page, QPoint(above->left() + 4, above->bottom() + 4))));
    }
    if (!palette->shownLines().isEmpty()) {
      // Fails when the highlighted row isn't fully in view, as it was then skipped above. ASSERT
      // leaves just this lambda, so the test itself goes on; it also guards the use of lit below.
      ASSERT_TRUE(lit.has_value());
      for (const QColor &other : unlit) {
        EXPECT_NE(other.rgb(), lit->rgb());
      }
    }
  };
  advance(0.3);
  // The dimming covers the page to its corners, so the page colour check is turned off for the
  // palette pictures.
  save(&page, "palette-recents", false);
  expectShown();

  QTest::keyClicks(palette->searchField(), QStringLiteral("set"));
  // Moves the highlight by key after the search, so expectShown() also checks that it is still on
  // a visible row.
  QTest::keyClick(palette->searchField(), Qt::Key_Down);
  advance(0.1);
  save(&page, "palette-search", false);
  expectShown();

  // Text that matches nothing, with leading blanks and markup characters for the picture to show.
  // With no rows, expectShown() checks just the panel and the dimming.
  palette->searchField()->setText(QStringLiteral("  quarterly <b>report</b>"));
  advance(0.1);
  save(&page, "palette-no-match", false);
  EXPECT_TRUE(palette->shownLines().isEmpty());
  expectShown();
}

TEST_P(WidgetGallery, StatTiles) {
  Page page;
  auto *row = new QHBoxLayout(&page);
  row->setContentsMargins(24, 24, 24, 24);
  row->setSpacing(16);
  auto *value =
      new StatTile(QStringLiteral("Emails sent"), 48210, QStringLiteral("+12% on last week"),
                   QList<qint64>{120, 340, 280, 460, 390, 610, 580}, Palette::brand, 0, [] {});
  // No value yet: this is the tile that shows a placeholder where the others have a number.
  auto *loading = new StatTile(QStringLiteral("Replies"), std::nullopt,
                               QStringLiteral("Counting replies across every mailbox"),
                               std::nullopt, Palette::success, 1, nullptr);
  auto *hovered = new StatTile(QStringLiteral("Positive"), 318, QStringLiteral("6.6% of replies"),
                               QList<qint64>{3, 8, 5, 9, 12, 10, 14}, Palette::success, 2, [] {});
  for (StatTile *tile : {value, loading, hovered}) {
    // Adding a tile to the layout makes it a child of the page, which then owns it.
    row->addWidget(tile);
  }
  page.resize(960, 260);
  page.show();
  advance(1.5);
  // The tiles have had 1.5 s to settle before the pointer arrives; the next 0.3 s are for the lift
  // alone.
  test::movePointer(hovered, QPoint(120, 90));
  advance(0.3);
  EXPECT_TRUE(hovered->isHovered());
  save(&page, "stat-tiles");
  // One even row of whole tiles: the counting tile shows its bar in place of a number, and
  // only the hovered tile is lifted.
  const QList<const QWidget *> tiles{value, loading, hovered};
  EXPECT_TRUE(test::apart(tiles));
  for (const StatTile *tile : {value, loading, hovered}) {
    EXPECT_EQ(tile->y(), value->y());
    EXPECT_EQ(tile->height(), value->height());
    // The lift must have reached its full 2 by now, and the tiles without the pointer must be at
    // exactly 0.
    EXPECT_DOUBLE_EQ(tile->lift(), tile == hovered ? 2 : 0);
  }
  ASSERT_TRUE(loading->placeholder());
  EXPECT_TRUE(loading->placeholder()->isVisibleTo(loading));
  EXPECT_FALSE(loading->number());
  // Stops here if there is no number, since inside() is about to be given it.
  ASSERT_TRUE(value->number());
  EXPECT_TRUE(test::inside(value->number(), value));
  // The hovered tile's content rises by its lift, past its top edge by design.
  EXPECT_TRUE(test::laidOut(value));
  EXPECT_TRUE(test::laidOut(loading));
}

TEST_P(WidgetGallery, KpiCards) {
  Page page;
  auto *grid = new TileGrid(4, 180, 16, false, &page);
  grid->setContentsMargins(24, 24, 24, 24);
  // The four cards differ on purpose: one still loading, one with a value and a trend, one whose
  // value is a real 0 rather than none, and one with a detail text too long for its space.
  grid->addWidget(new KpiCard(QStringLiteral("Sent"), std::nullopt, true, std::nullopt, false,
                              QList<qint64>{4, 9, 6, 12, 10}));
  grid->addWidget(new KpiCard(QStringLiteral("Bounced"), 37, false,
                              QStringLiteral("2.4% of sent, above the 2% limit"), true,
                              QList<qint64>{1, 3, 2, 7, 9}));
  grid->addWidget(new KpiCard(QStringLiteral("Unsubscribed"), 0, false,
                              QStringLiteral("None this month"), true, std::nullopt));
  grid->addWidget(
      new KpiCard(QStringLiteral("Replies"), 1284, false,
                  QStringLiteral("A long detail line that needs more than one line "
                                 "and is cut after the second one to keep the row even"),
                  false, std::nullopt));
  // Texts wrap, so the height depends on the width. It can only be asked for once the cards are in
  // the grid.
  page.resize(1000, page.heightForWidth(1000));
  page.show();
  advance(1.5);
  save(&page, "kpi-cards");
  // The four cards stand in one even row, each tall enough for its texts.
  const QList<KpiCard *> cards = page.findChildren<KpiCard *>();
  // Guards first() below, which needs a list that isn't empty.
  ASSERT_EQ(cards.size(), 4);
  EXPECT_TRUE(test::apart(QList<const QWidget *>(cards.begin(), cards.end())));
  for (const KpiCard *card : cards) {
    EXPECT_EQ(card->y(), cards.first()->y());
    EXPECT_EQ(card->height(), cards.first()->height());
  }
  EXPECT_TRUE(test::laidOut(&page));
}

// Makes the same figures on every run, so pictures can be compared. Dates run on across month
// ends: day 31, counted from 0, is 2026-02-01.
QList<MetricDay> chartDays(int count) {
  QList<MetricDay> days;
  const QDate first(2026, 1, 1);
  for (int i = 0; i < count; ++i) {
    // Five days of every seven get 60 added and the other two lose 120, which gives the line a
    // weekly dip. Day 0 gives 180 + 0 + 60 = 240, day 5 gives 180 + 125 - 120 = 185. The lowest
    // possible result is 180 - 120 = 60.
    const qint64 sent = 180 + (i * 53) % 140 + (i % 7 < 5 ? 60 : -120);
    days.append(MetricDay{first.addDays(i).toString(Qt::ISODate), std::max<qint64>(0, sent),
                          std::nullopt, sent / 3 + (i * 7) % 20, std::nullopt, 4 + (i * 11) % 9,
                          std::nullopt});
    days.last().clicks = (i * 3) % 11;
  }
  return days;
}

TEST_P(WidgetGallery, MetricsChart) {
  const QSet<Series> all{Series::sent, Series::opens, Series::replies, Series::clicks};
  Page page;
  auto *column = new QVBoxLayout(&page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(32);
  // A chart without days still has its legend, so it goes through the pill checks too.
  auto *empty = new MetricsChart({}, all, {true, false});
  auto *month = new MetricsChart(chartDays(31), all, {true, true});
  auto *quarter = new MetricsChart(chartDays(90), {Series::sent, Series::replies}, {true, true});
  column->addWidget(empty);
  column->addWidget(month);
  column->addWidget(quarter);
  // Two margins of 24, three charts of 300 and two gaps of 32 come to 1012.
  page.resize(1000, 24 * 2 + 300 * 3 + 32 * 2);
  page.show();
  advance(1);
  // Asks the chart's own geometry, for the same plot size and 31 days, where day 12 is drawn. It
  // has to come after the page is shown and laid out, or the plot area would not have its final
  // size.
  const auto g = MetricsChart::Geometry::of(month->plotArea().size(), 31, 1);
  test::movePointer(month, QPoint(int(g.x(12)), int(month->plotArea().center().y())));
  advance(0.3);
  // Days count from 0, so this is 13 January.
  EXPECT_EQ(month->active(), 12);
  save(&page, "chart");
  // The hovered day's box shows whole inside its chart, and each chart's legend pills stand
  // apart inside it.
  EXPECT_DOUBLE_EQ(month->detailsOpacity(), 1);
  EXPECT_FALSE(month->detailsBox().isEmpty());
  EXPECT_TRUE(QRectF(month->rect()).contains(month->detailsBox()));
  // The pointer is over the month chart, so the quarter chart must have no box.
  EXPECT_TRUE(quarter->detailsBox().isEmpty());
  for (const MetricsChart *chart : {empty, month, quarter}) {
    QList<QRectF> pills;
    for (const Series series : chart->series()) {
      pills.append(chart->pillRect(series));
    }
    for (qsizetype i = 0; i < pills.size(); ++i) {
      EXPECT_TRUE(QRectF(chart->rect()).contains(pills[i]));
      // Starting after i compares each pair once and never a pill with itself.
      for (qsizetype j = i + 1; j < pills.size(); ++j) {
        EXPECT_FALSE(pills[i].intersects(pills[j]));
      }
    }
  }
  EXPECT_TRUE(test::laidOut(&page));
}

TEST_P(WidgetGallery, ListEndLoader) {
  Page page;
  auto *column = new QVBoxLayout(&page);
  column->setContentsMargins(0, 0, 0, 0);
  auto *loader = new ListEndLoader(false);
  column->addWidget(loader);
  page.resize(400, 72);
  page.show();
  // Switched on after the page is shown, so the picture catches the change from idle to loading.
  loader->setLoading(true);
  advance(0.8);
  save(&page, "list-end-loader");
  // The comet shows in the middle of the row.
  EXPECT_TRUE(loader->comet()->isShown());
  EXPECT_TRUE(loader->comet()->isVisible());
  // The widget is 400 by 72 and QRect centres are whole numbers, so this must match to the pixel.
  EXPECT_EQ(loader->comet()->geometry().center(), loader->rect().center());
  // The comet close up, drawn at eight times the density.
  QImage zoom(QSize(80, 72) * 8, QImage::Format_ARGB32);
  // The image has 640 by 576 pixels; with a ratio of 8 it stands for 80 by 72 of the page, so the
  // comet is drawn afresh in fine detail and not enlarged.
  zoom.setDevicePixelRatio(8);
  // The middle 80 of the 400 pixels start at (400 - 80) / 2 = 160. A new QImage holds undefined
  // pixels, and the page's fill covers them all.
  page.render(&zoom, QPoint(), QRegion(160, 0, 80, 72));
  EXPECT_TRUE(test::savePicture(zoom, QStringLiteral("overlays-list-end-loader-zoom-%1.png")
                                          .arg(QLatin1StringView(schemeName(GetParam())))));
}

// Runs each test above once per scheme. GoogleTest adds the returned text to the test's name, so
// it must differ between the schemes and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Schemes, WidgetGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) { return std::string(schemeName(info.param)); });

} // namespace widgetgallerytest
} // namespace vto
