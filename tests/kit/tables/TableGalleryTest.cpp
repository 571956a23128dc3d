/*
 * Draws a table of leads in its loading, empty, sorted, hovered, row-action and sideways-scrolled
 * states, once per colour scheme, and saves a picture of each. The fixture sets the scheme, then
 * builds a page with a sorted table on it; a test brings the table into its state and calls save,
 * which lets animations pass and renders the page. Pixels are then probed at points of the table,
 * counted from its top-left corner: 1 for the edge, 32 for the header, then 44 for each row.
 */
#include "TableTestSupport.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/ListEndLoader.h"
#include "tables/table/RowActionsHost.h"
#include "tables/table/TableListView.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>

namespace vto {
namespace tablegallerytest {

using test::Lead;

// The page behind a table, in the page colour.
class Page final : public QWidget {
public:
  // Leaves 24 on every side of the 900 × 520 table: 900 + 48 and 520 + 48.
  Page() { resize(948, 568); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::surfacePage.resolved(schemeFor(this)));
  }
};

// A status badge drawn in its cell.
CellCustom statusBadge(const QString &status) {
  const BadgeTone tone =
      status == QStringLiteral("Active") ? BadgeTone::success : BadgeTone::neutral;
  const QFont font = VtoType::caption();
  // The text is centred in the badge, so the extra 16 leaves 8 at each end.
  const double width = QFontMetricsF(font).horizontalAdvance(status) + 16;
  // The painter function runs after this function has returned, so it holds its own copies of
  // status, tone and font; the scheme arrives with each call, so colours are resolved only then.
  return CellCustom{
      QStringLiteral("badge:") + status, QSizeF(width, 22),
      [status, tone, font](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const BadgeColors colors = Palette::badge(tone);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlPaint::fill(painter, rect, rect.height() / 2, colors.background.resolved(scheme));
        painter.setFont(font);
        painter.setPen(colors.foreground.resolved(scheme));
        painter.drawText(rect, Qt::AlignCenter, status);
      }};
}

QList<VtoColumn<Lead>> galleryColumns() {
  return {
      VtoColumn<Lead>("name", "Name", ColumnWidth::flex(220), ColumnAlign::start, 0.5,
                      [](CellBuilder &cell, const Lead &lead) { cell.rowName(lead.name); })
          .sortedBy([](const Lead &lead) { return VtoSortValue::text(lead.name); }),
      VtoColumn<Lead>("email", "E-mail", ColumnWidth::fixed(220), ColumnAlign::start, 0.7,
                      [](CellBuilder &cell, const Lead &lead) {
                        cell.text(lead.id + QStringLiteral("@northwind.example"),
                                  Palette::textSecondary);
                      }),
      VtoColumn<Lead>(
          "status", "Status", ColumnWidth::fixed(120), ColumnAlign::start, 0.6,
          [](CellBuilder &cell, const Lead &lead) { cell.add(statusBadge(lead.status)); }),
      VtoColumn<Lead>(
          "sent", "Sent", ColumnWidth::fixed(100), ColumnAlign::end, 0.4,
          [](CellBuilder &cell, const Lead &lead) { cell.num(qint64(lead.sent) * 1234); })
          .sortedBy([](const Lead &lead) { return VtoSortValue::number(lead.sent); }),
  };
}

// The stretch pushes the button to the right, 12 short of the edge. The box is returned without a
// parent, and the lead makes no difference to it.
QWidget *moreButton(const Lead &) {
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 12, 0);
  layout->addStretch();
  layout->addWidget(new VtoIconButton(QStringLiteral("More"), QString(Icons::ellipsis),
                                      ButtonVariant::ghost, ButtonSize::sm));
  return box;
}

// Every state a table shows, drawn in both schemes and saved next to the test, with a few
// pixels probed.
class TableGalleryTest : public test::TablesTest,
                         public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    page = std::make_unique<Page>();
    table = new VtoTable<Lead>(galleryColumns(), page.get(), clock);
    table->setGeometry(24, 24, 900, 520);
    table->setRowHeight(44);
    table->setSort(VtoSort{"sent", false});
    page->show();
  }

  // The page goes first, so that events posted while it is destroyed are handled before the base
  // fixture is taken down.
  void TearDown() override {
    page.reset();
    QCoreApplication::processEvents();
    TablesTest::TearDown();
  }

  // Part of the file name, so the two runs don't overwrite each other: table-hover-light.png and
  // table-hover-dark.png.
  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  QImage save(const QString &state) {
    // Past the rows' first appearance.
    QCoreApplication::processEvents();
    advance(0.5);
    // The empty state has no tile list. Where there is one, a frame is run after the clock has
    // moved, so the picture shows the new time.
    if (TileList *tiles = table->tileList()) {
      tiles->frame();
    }
    const QImage image = test::render(page.get());
    EXPECT_TRUE(test::savePicture(image, QStringLiteral("table-%1-%2.png").arg(state, scheme())));
    return image;
  }

  QColor color(const ThemedColor &token) const { return token.resolved(GetParam()); }

  // A pixel of the page at a point of the table.
  static QColor at(const QImage &image, QPoint tablePoint) {
    // The 24 is the table's position on the page; a test that moves the table must keep it there.
    return image.pixelColor(tablePoint + QPoint(24, 24));
  }

  std::unique_ptr<Page> page;
  VtoTable<Lead> *table = nullptr;
};

TEST_P(TableGalleryTest, Loading) {
  ThemeEnvironment::shared().setReduceMotion(true); // bars at rest
  table->setLoading(true);
  const QImage image = save(QStringLiteral("loading"));
  ASSERT_NE(table->listView(), nullptr);
  EXPECT_EQ(table->listView()->inputs().placeholders, 12); // 520 / 44, and one more
  // 16 is half-way down the 32-high header, below the 1-pixel edge.
  EXPECT_COLOR_NEAR(at(image, QPoint(450, 16)), color(Palette::surfaceAlt));
  // The first column's bar, 14 high in the middle of the first row.
  EXPECT_COLOR_NEAR(at(image, QPoint(30, 1 + 32 + 22)), color(Palette::skeletonBase));
}

TEST_P(TableGalleryTest, Empty) {
  table->setEmptyView(
      new VtoEmptyState(QString(Icons::leads), QStringLiteral("No leads yet"),
                        QStringLiteral("Leads you add to this campaign show here.")));
  table->setRows(QList<Lead>{});
  const QImage image = save(QStringLiteral("empty"));
  ASSERT_NE(table->listView(), nullptr);
  EXPECT_EQ(table->listView()->inputs().content, TableListView::Content::empty);
  EXPECT_EQ(table->tileList(), nullptr);
  EXPECT_COLOR_NEAR(at(image, QPoint(450, 16)), color(Palette::surfaceAlt));
}

TEST_P(TableGalleryTest, Sorted) {
  table->setRows(test::leads(40));
  // Selection goes by id, so it follows the lead wherever the sort puts it. The plain row probed
  // below is row 2, which must not be this lead.
  table->setIsSelected([](const Lead &lead) { return lead.id == QStringLiteral("l11"); });
  const QImage image = save(QStringLiteral("sorted"));
  ASSERT_NE(table->tileList(), nullptr);
  EXPECT_DOUBLE_EQ(table->rowAt(0).sent, 100);
  EXPECT_COLOR_NEAR(at(image, QPoint(450, 16)), color(Palette::surfaceAlt));
  // A plain row's blank part shows the card.
  EXPECT_COLOR_NEAR(at(image, QPoint(775, 33 + 44 * 2 + 20)), color(Palette::surfaceCard));
}

TEST_P(TableGalleryTest, Hover) {
  table->setRows(test::leads(40));
  QCoreApplication::processEvents();
  table->tileList()->setManualFrames(true);
  // The viewport starts below the header, so row 3 is hit at 132 + 20 = 152 here, while the probe
  // below counts from the table's top: 33 + 152 = 185. Its x of 775 falls in the status column,
  // past the end of the badge.
  test::movePointer(table->tileList()->viewport(), QPoint(300, 44 * 3 + 20));
  const QImage image = save(QStringLiteral("hover"));
  EXPECT_EQ(table->pointer().id(), table->rowAt(3).id);
  // The hover tint is translucent, so the expected colour is blended by a painter as well: 5 % of
  // the text colour over the card.
  QImage expected(1, 1, QImage::Format_ARGB32);
  expected.fill(color(Palette::surfaceCard));
  {
    QPainter painter(&expected);
    painter.fillRect(QRect(0, 0, 1, 1), color(Palette::textPrimary.withOpacity(0.05)));
  }
  EXPECT_COLOR_NEAR(at(image, QPoint(775, 33 + 44 * 3 + 20)), expected.pixelColor(0, 0));
}

TEST_P(TableGalleryTest, Actions) {
  table->setRows(test::leads(40));
  table->setActions(&moreButton);
  QCoreApplication::processEvents();
  table->tileList()->setManualFrames(true);
  test::movePointer(table->tileList()->viewport(), QPoint(300, 44 * 2 + 20));
  advance(0.2);
  ASSERT_NE(table->actionsWidget(), nullptr);
  save(QStringLiteral("actions"));
  // The actions end at the table's inner right edge: 899 − 56 = 843 across, and 33 + 88 = 121
  // down, the top of row 2.
  EXPECT_EQ(table->actionsWidget()->mapTo(table, QPoint(0, 0)),
            QPoint(1 + 900 - 2 - 56, 1 + 32 + 44 * 2));
}

TEST_P(TableGalleryTest, Sideways) {
  page->resize(560, 568);
  table->setGeometry(24, 24, 500, 520);
  QList<VtoColumn<Lead>> columns = galleryColumns();
  // With no flexible column the width is a plain sum: 200 + 220 + 120 + 100 = 640, and 56 for the
  // actions gives the 696 expected below.
  columns[0].width = ColumnWidth::fixed(200);
  table->setColumns(columns);
  table->setActions(&moreButton);
  table->setRows(test::leads(40));
  table->setOnLoadMore([](bool) {});
  QCoreApplication::processEvents();
  TileList *tiles = table->tileList();
  ASSERT_NE(tiles, nullptr);
  tiles->setManualFrames(true);
  EXPECT_DOUBLE_EQ(table->contentWidth(), 696);
  // Inside the edges 498 of the 696 are visible, which leaves 198 to scroll, so 150 is not cut
  // short.
  tiles->horizontalScrollBar()->setValue(150);
  tiles->verticalScrollBar()->setValue(tiles->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  save(QStringLiteral("sideways"));
  EXPECT_DOUBLE_EQ(table->lastOffset(), 150);
  EXPECT_EQ(table->loader()->parentWidget(), tiles->viewport());
  // Had it moved with the columns, it would stand at −150.
  EXPECT_EQ(table->loader()->x(), 0); // the footer stays in the visible width
}

// The last argument names each run by its scheme, as in Schemes/TableGalleryTest.Hover/Dark;
// GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(Schemes, TableGalleryTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("Dark")
                                                                  : std::string("Light");
                         });

} // namespace tablegallerytest
} // namespace vto
