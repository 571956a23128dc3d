/*
 * Shows list, grid, glass and row pieces in real windows, saves a picture of each, and checks
 * positions and colours on the live widgets. Every gallery test runs once in the light and once in
 * the dark scheme, which SetUp puts into the shared ThemeEnvironment before widgets are built. A
 * test builds its page, shows it, waits until the window is exposed, moves the pointer if it needs
 * a hovered piece, and only then saves and measures. Still rows and the hovered row go through the
 * same paintJob, so they differ only in the hover fill and the live controls.
 */
#include "kit/overlays/WidgetsTestSupport.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "tables/layouts/FlowRow.h"
#include "tables/layouts/RowColumns.h"
#include "tables/layouts/SelectBox.h"
#include "tables/layouts/SelectMark.h"
#include "tables/layouts/VirtualGrid.h"
#include "tables/layouts/VirtualSections.h"
#include "tables/layouts/VisualEffect.h"

#include "support/LookChecks.h"

#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vto {
namespace layoutsgallerytest {

// The page the pieces are drawn on.
class Page final : public QWidget {
protected:
  // The scroll areas have their own fill switched off, so this colour is what shows around and
  // between the pieces.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// Used in picture names and as the suffix of test names, where googletest accepts only letters,
// digits and underscores.
const char *schemeName(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? "dark" : "light";
}

QScrollArea *scrollArea(QWidget *parent) {
  auto *area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  // Lets the area stretch its content to the viewport's width, so list and grid follow the page.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setAutoFillBackground(false);
  // The viewport is a widget of its own with its own fill, so clearing the area alone would still
  // hide the page.
  area->viewport()->setAutoFillBackground(false);
  return area;
}

// Draws one line, centred vertically and shortened with an ellipsis to the width of the rectangle.
// The font used for measuring is the one set on the painter, or the cut would fall in the wrong
// place.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, Qt::Alignment align = Qt::AlignLeft) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// One row of setup work.
struct Job {
  // What the list reports as hovered. It counts from zero while the domain counts from one: mail1
  // goes with mail-2.example.com.
  QString id;
  QString domain;
  QString state;
  bool picked = false;
};

constexpr double rowHeight = 36;
constexpr double pickColumn = 40;

// The row as every row but the hovered one is painted.
void paintJob(QPainter &painter, const Job &job, const QRectF &rect, ColorScheme scheme,
              bool hovered) {
  if (hovered) {
    painter.fillRect(rect, Palette::rowHover.resolved(scheme));
  }
  // A 28 pixel mark in a 36 pixel row leaves 4 above and below; it ends at 34, inside the 40 of
  // the pick column.
  SelectMark::paint(painter, QRectF(rect.left() + 6, rect.top() + 4, 28, 28), job.picked ? 1 : 0,
                    scheme);
  // The text starts 48 from the left and is 200 narrower than the row, so it ends 152 before the
  // right edge, 2 short of where the state begins.
  drawText(painter,
           QRectF(rect.left() + pickColumn + 8, rect.top(), rect.width() - 200, rect.height()),
           job.domain, VtoType::body(), Palette::textPrimary.resolved(scheme));
  // The hovered row shows its state as a VtoPill, so painting the text as well would put one over
  // the other.
  if (!hovered) {
    drawText(painter, QRectF(rect.right() - 150, rect.top(), 136, rect.height()), job.state,
             VtoType::small(), Palette::textMuted.resolved(scheme), Qt::AlignRight);
  }
  painter.fillRect(QRectF(rect.left() + 12, rect.bottom() - 1, rect.width() - 24, 1),
                   Palette::borderSubtle.resolved(scheme));
}

// The hovered row: the same look, with real controls laid out by a row layout.
class HoveredJob final : public QWidget {
public:
  // The button is built first because RowColumns needs its width in the constructor. Each widget
  // gets its column rule before it is added, and the order of adding, not of building, is the
  // order in the row. The empty callback makes the SelectBox do nothing when clicked.
  explicit HoveredJob(const Job &job) : job_(job) {
    auto *open =
        new VtoButton(QStringLiteral("Open"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
    rowColumn(open, RowColumn::reserved());
    auto *row = new RowColumns(8, 6, open->sizeHint().width(), this);
    auto *pick = new SelectBox(job.picked, [] {});
    rowColumn(pick, RowColumn::fixed(28));
    auto *name = new QWidget; // painted by the row
    // An empty widget that takes up the flexible space, so the domain text painted below stays
    // visible there.
    rowColumn(name, RowColumn::flex(0));
    auto *state = new VtoPill(job.state, BadgeTone::info);
    rowColumn(state, RowColumn::trailing());
    // The type is spelled out because the four pointers have different types, from which the loop
    // could not deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{pick, name, state, open}) {
      row->addWidget(w);
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted in the widget's own coordinates, beneath the child controls.
    paintJob(painter, job_, rect(), schemeFor(this), true);
  }

private:
  Job job_;
};

class LayoutsGallery : public test::WidgetsTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The base class prepares first; the scheme is set after it, so that nothing the base does can
    // replace it.
    WidgetsTest::SetUp();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
  }
  void TearDown() override {
    // A static hook outlives the test that set it. Clearing it keeps a glass backdrop from one
    // test out of the next.
    ControlHooks::glassBackdrop = nullptr;
    WidgetsTest::TearDown();
  }

  // The name carries piece and scheme, such as tables-sections-dark.png, so the two runs do not
  // overwrite each other. A failed save is reported but does not stop the checks that follow.
  void save(QWidget *widget, const char *name) {
    const QImage image = test::render(widget);
    const QString file =
        QStringLiteral("tables-%1-%2.png")
            .arg(QLatin1StringView(name), QLatin1StringView(schemeName(GetParam())));
    EXPECT_TRUE(test::savePicture(image, file)) << qPrintable(file);
  }
};

TEST_P(LayoutsGallery, SectionedListWithAHoveredRow) {
  Page page;
  page.resize(560, 420);
  auto *layout = new QVBoxLayout(&page);
  layout->setContentsMargins(24, 24, 24, 24);
  auto *area = scrollArea(&page);
  layout->addWidget(area);

  SectionRowsLook<Job> look;
  // The painter callbacks get no widget to ask for its scheme, so they take it from the shared
  // environment.
  look.paintRow = [](QPainter &p, const Job &job, const QRectF &r) {
    paintJob(p, job, r, ThemeEnvironment::shared().scheme(), false);
  };
  look.hoveredRow = [](const Job &job) { return new HoveredJob(job); };
  look.paintBackdrop = [](QPainter &p, const QRectF &r) {
    CardSurface{Tokens::Radius::rlg, Palette::surfaceCard, Palette::borderSubtle, false}.paint(
        p, r, ThemeEnvironment::shared().scheme());
  };
  auto *list = new VirtualSections<Job>(rowHeight, 12, look);
  // With picked left at -1 no index matches and no row is picked. The call for reach with 3 and 1
  // gives reach0 to reach2, with reach1 picked.
  const auto jobs = [](const QString &prefix, const QString &state, int count, int picked = -1) {
    QList<Job> rows;
    for (int i = 0; i < count; ++i) {
      rows.append({prefix + QString::number(i),
                   QStringLiteral("%1-%2.example.com").arg(prefix).arg(i + 1), state, i == picked});
    }
    return rows;
  };
  // The 47 rows of 36 pixels alone need 1692, far more than the 372 left inside the page margins,
  // so the list has to scroll.
  list->setSections(
      {jobs("reach", "Running", 3, 1), jobs("mail", "Queued", 4), jobs("send", "Done", 40)});
  area->setWidget(list);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // Three rows and the gap end at 120, mail0 ends at 156, and 18 more is the middle of mail1 at
  // 174.
  test::movePointer(list, QPoint(200, 36 * 3 + 12 + 36 + 18));
  ASSERT_EQ(list->hovered(), QStringLiteral("mail1"));
  // Widgets given up with deleteLater are destroyed now, so that none is still there in the
  // picture or the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(list->hoveredRowWidget(), nullptr);
  save(&page, "sections");
  // The hovered row's widget stands over the row under the pointer, one row tall, its pieces
  // whole and side by side.
  const QWidget *hovered = list->hoveredRowWidget();
  EXPECT_TRUE(hovered->geometry().contains(QPoint(200, 36 * 3 + 12 + 36 + 18)));
  EXPECT_EQ(hovered->height(), int(rowHeight));
  EXPECT_TRUE(test::inside(hovered, list));
  const auto *pill = hovered->findChild<VtoPill *>();
  ASSERT_NE(pill, nullptr);
  EXPECT_TRUE(pill->isVisibleTo(hovered));
  EXPECT_TRUE(test::inside(pill, hovered));
  EXPECT_TRUE(test::apart(test::shownChildren(hovered)));
  EXPECT_TRUE(test::laidOut(&page));
}

// A card of the grid.
class DomainCard final : public QWidget {
public:
  DomainCard(int number, bool hovered) : number_(number), hovered_(hovered) {}
  // Changes the card in place, so the grid need not build a new one when the pointer moves; update
  // schedules the repaint.
  void setHovered(bool hovered) {
    hovered_ = hovered;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts a one-pixel border on pixel centres, where it is drawn sharp and
    // not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    CardSurface{Tokens::Radius::rlg, hovered_ ? Palette::surfaceRaised : Palette::surfaceCard,
                hovered_ ? Palette::brand : Palette::borderDefault, false}
        .paint(painter, r, scheme);
    drawText(painter, QRectF(16, 16, width() - 32, 22),
             QStringLiteral("outreach-%1.com").arg(number_), VtoType::bodyStrong(),
             Palette::textPrimary.resolved(scheme));
    // The remainder gives 2 to 4 inboxes: card 4 shows 3.
    drawText(painter, QRectF(16, 42, width() - 32, 20),
             QStringLiteral("%1 inboxes").arg(2 + number_ % 3), VtoType::small(),
             Palette::textMuted.resolved(scheme));
  }

private:
  int number_;
  bool hovered_;
};

TEST_P(LayoutsGallery, CardGrid) {
  Page page;
  page.resize(560, 420);
  auto *layout = new QVBoxLayout(&page);
  layout->setContentsMargins(24, 24, 24, 24);
  auto *area = scrollArea(&page);
  layout->addWidget(area);
  GridCards<int> cards;
  cards.make = [](const int &item, bool hovered) { return new DomainCard(item, hovered); };
  cards.setHovered = [](QWidget *card, bool hovered) {
    // The cast holds because make, just above, builds nothing but DomainCard.
    static_cast<DomainCard *>(card)->setHovered(hovered);
  };
  auto *grid = new VirtualGrid<int>(160, 80, 8, cards);
  QList<int> items;
  for (int i = 1; i <= 40; ++i) {
    items.append(i);
  }
  grid->setItems(items);
  area->setWidget(grid);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QCoreApplication::processEvents();
  // One card of 80 and a gap of 8 put the second row at 88; 40 more is the middle of its height.
  test::movePointer(grid, QPoint(grid->width() / 2, 88 + 40));
  ASSERT_TRUE(grid->hovered());
  save(&page, "grid");
  // The card under the pointer is the hovered one and alone shows the brand border; the
  // cards of its row stand side by side at one height.
  const QPoint pointer(grid->width() / 2, 88 + 40);
  // The grid reports the hovered item, not its place. The items run from 1 to 40 without repeats,
  // so indexOf finds the one right index: item 5 gives 4.
  const QWidget *lit = grid->cardFor(items.indexOf(*grid->hovered()));
  ASSERT_NE(lit, nullptr);
  EXPECT_TRUE(lit->geometry().contains(pointer));
  QList<const QWidget *> row;
  for (const QWidget *card : grid->cards(grid->builtBlocks().constFirst())) {
    // Cards at another height belong to other rows of the block. If the lit card were not in the
    // first block, the row would stay empty and the size check would report it.
    if (card->y() == lit->y()) {
      row.append(card);
    }
  }
  EXPECT_GT(row.size(), 1);
  // Halfway down the left edge lies the straight part of the border, away from the rounded
  // corners.
  const QPoint edge(0, lit->height() / 2);
  for (const QWidget *card : row) {
    if (card != lit) {
      // Compares the lit card with its neighbour instead of asking for the exact brand colour, as
      // smoothing can blend the border with what lies behind it.
      EXPECT_TRUE(test::tintedTowards(test::shownColour(lit, edge), resolved(Palette::brand, lit),
                                      test::shownColour(card, edge)));
    }
  }
  EXPECT_TRUE(test::apart(row));
}

// A decorative backdrop of soft coloured glows.
class Glows final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.fillRect(rect(), Palette::surfacePage.resolved(scheme));
    // Fades to the same colour with zero alpha. Beyond the radius the gradient keeps its last
    // stop, so filling the whole page leaves the area outside the glow as it was.
    const auto glow = [&](QPointF centre, double radius, const ThemedColor &color) {
      QRadialGradient gradient(centre, radius);
      gradient.setColorAt(0, color.resolved(scheme));
      QColor clear = color.resolved(scheme);
      clear.setAlpha(0);
      gradient.setColorAt(1, clear);
      painter.fillRect(rect(), gradient);
    };
    glow({140, 120}, 220, Palette::brand);
    glow({440, 330}, 200, Palette::success);
    glow({470, 80}, 140, Palette::warning);
    // Sharp content running under the panel, to show the blur.
    for (int i = 0; i < 6; ++i) {
      drawText(painter, QRectF(40, 60 + 44 * i, 480, 30),
               QStringLiteral("Reply rate 12.4%  ·  Sent 1,284  ·  Opened 842"), VtoType::heading(),
               Palette::textPrimary.resolved(scheme));
    }
    // Drawn last, so the stripe from x 300 to 306 runs unbroken over the text; the step check
    // samples it.
    painter.fillRect(QRectF(300, 0, 6, height()), Palette::brandDeep.resolved(scheme));
  }
};

TEST_P(LayoutsGallery, GlassPanelOverContent) {
  // Installed before the panel is made and shown, so that its first paint can already use the
  // backdrop.
  VisualEffect::installGlassBackdrop();
  Glows page;
  page.resize(560, 420);
  auto *panel = new QWidget(&page);
  panel->setGeometry(110, 90, 340, 200);
  vtoGlass(panel, 20);
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 24, 24, 24);
  auto *open = new VtoButton(QStringLiteral("Continue"), std::nullopt, ButtonVariant::primary);
  column->addStretch();
  column->addWidget(open);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // Handling an event can post further ones, so a single pass might leave a repaint waiting when
  // the picture is taken.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
  save(&page, "glass");
  // Under the panel the sharp stripe is veiled: its edge steps far less than beside the panel.
  const auto step = [&](int y) {
    // The point at 296 lies just left of the stripe and the one at 303 inside it, so the
    // difference in lightness is the height of the stripe's edge.
    const QColor left = test::shownColour(&page, QPoint(296, y));
    const QColor right = test::shownColour(&page, QPoint(303, y));
    return std::abs(left.lightness() - right.lightness());
  };
  // The panel spans y 90 to 290, so 360 is beside it and 150 under it. If the step beside it were
  // 80, the one under it would have to stay below 20.
  EXPECT_GT(step(360), 40);
  EXPECT_LT(step(150) * 4, step(360));
  // The panel is drawn from a blurred copy of what lies beneath: just inside its edge, between
  // the lines of text, it keeps the colour of the glow beside it, which the plain fill shown
  // without that copy washes out.
  for (const int y : {100, 143}) {
    // Text lines are 30 tall and start every 44 pixels from 60, so they cover 60 to 90, 104 to 134
    // and 148 to 178; 100 and 143 fall between them. With the panel's left edge at 110, x 125 is
    // inside and x 100 outside.
    EXPECT_TRUE(test::colourNear(test::shownColour(&page, QPoint(125, y)),
                                 test::shownColour(&page, QPoint(100, y)), 85))
        << y;
  }
  EXPECT_TRUE(test::inside(open, panel));
  EXPECT_TRUE(test::laidOut(&page));
}

TEST_P(LayoutsGallery, ChipsSelectBoxesAndARow) {
  Page page;
  page.resize(420, 260);
  auto *column = new QVBoxLayout(&page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  auto *chips = new QWidget;
  auto *flow = new FlowRow(6, chips);
  // Eight tags for a width of 372 inside the margins; the checks at the end need them to fill more
  // than one line.
  for (const char *tag : {"warm-up", "Google Workspace", "priority", "EU", "new domain",
                          "follow-up", "Microsoft 365", "SMTP"}) {
    flow->addWidget(new VtoPill(QString::fromLatin1(tag), BadgeTone::neutral));
  }
  column->addWidget(chips);

  auto *boxes = new QWidget;
  auto *boxRow = new QHBoxLayout(boxes);
  boxRow->setContentsMargins(0, 0, 0, 0);
  boxRow->addWidget(new SelectBox(false, [] {}));
  boxRow->addWidget(new SelectBox(true, [] {}));
  boxRow->addWidget(new SelectMark(false));
  boxRow->addWidget(new SelectMark(true));
  // Takes up the spare width, so the four marks stay together on the left.
  boxRow->addStretch();
  column->addWidget(boxes);

  auto *row = new QWidget;
  row->setFixedHeight(40);
  vtoCardSurface(
      row, CardSurface{Tokens::Radius::rmd, Palette::surfaceCard, Palette::borderSubtle, false});
  auto *remove =
      new VtoButton(QStringLiteral("Remove"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  rowColumn(remove, RowColumn::reserved());
  // Takes the button's width for the reserved column, which is why the button is built before the
  // cells to its left.
  auto *cells = new RowColumns(8, 4, remove->sizeHint().width(), row);
  auto *name = new VtoPill(QStringLiteral("mail.example.com"), BadgeTone::brand);
  rowColumn(name, RowColumn::flex(0));
  auto *state = new VtoPill(QStringLiteral("Ready"), BadgeTone::success);
  rowColumn(state, RowColumn::trailing());
  for (QWidget *w : std::initializer_list<QWidget *>{name, state, remove}) {
    cells->addWidget(w);
  }
  column->addWidget(row);
  column->addStretch();
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  save(&page, "pieces");
  // The tags wrap onto a second line inside their row; the boxes and the row's pieces stand
  // apart, and nothing is cut.
  QList<const QWidget *> tags;
  // Children are listed in the order they were added, which the check on the first and last tag
  // relies on.
  for (const VtoPill *tag : chips->findChildren<VtoPill *>()) {
    tags.append(tag);
  }
  EXPECT_EQ(tags.size(), 8);
  EXPECT_TRUE(test::wrapsWithin(tags, chips));
  // The last tag lying lower than the first proves that the line really broke.
  EXPECT_GT(tags.last()->y(), tags.first()->y());
  EXPECT_TRUE(test::apart(test::shownChildren(boxes)));
  EXPECT_TRUE(test::apart(test::shownChildren(row)));
  for (const QWidget *piece : test::shownChildren(row)) {
    EXPECT_TRUE(test::inside(piece, row));
  }
  EXPECT_TRUE(test::laidOut(&page));
}

// Runs each test for both schemes and names it after the scheme, such as
// Schemes/LayoutsGallery.CardGrid/dark, so a failure tells which look broke.
INSTANTIATE_TEST_SUITE_P(Schemes, LayoutsGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) { return std::string(schemeName(info.param)); });

} // namespace layoutsgallerytest
} // namespace vto
