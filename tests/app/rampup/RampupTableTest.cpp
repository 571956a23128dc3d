/*
 * Checks the ramp-up table from two sides: what each column's cell says for a kind of row, and how
 * the built table answers mouse and keys. The cell tests need no page; they run a column's cell
 * function and compare the pieces and tooltips it produced. The interaction tests open a page with
 * five rows, drive it with simulated input, call settle so the interface catches up, and then read
 * the ticked ids or the open modal. They run once per colour scheme.
 */
#include "RampupPageFixture.h"

#include "rampup/RampupColumns.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "overlays/host/Toasts.h"
#include "tables/layouts/SelectBox.h"

#include <QLineEdit>

namespace vto::test {
namespace rampuptabletest {

// A cell as its pieces say it: texts, numbers and names as they read, painted pieces by key.
struct CellSeen {
  QStringList pieces;
  QStringList tooltips;
  bool animated = false;
};

// Finds the column by id, lets it fill a CellBuilder and flattens the pieces and marks into plain
// strings that can be compared. An unknown id records a test failure and returns an empty result,
// so a mistyped column cannot pass as an empty cell.
CellSeen cellOf(const QString &column, const RampupItem &item) {
  for (const VtoColumn<RampupItem> &c : RampupColumns::all()) {
    if (c.id != column) {
      continue;
    }
    CellBuilder builder;
    c.cell(builder, item);
    CellSeen seen;
    for (const CellPiece &piece : builder.take()) {
      std::visit(
          [&](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            // Custom pieces are painted and have a key in place of text. The check is made at
            // compile time because the other piece types are read through their text member, and
            // each branch must compile only for the types that have what it reads.
            if constexpr (std::is_same_v<P, CellCustom>) {
              seen.pieces << p.key;
            } else {
              seen.pieces << p.text;
            }
          },
          piece);
    }
    for (const MarkedPiece &mark : builder.takeMarks()) {
      if (!mark.target.tooltip.isEmpty()) {
        seen.tooltips << mark.target.tooltip;
      }
      // One mark with motion is enough to call the whole cell animated.
      seen.animated = seen.animated || mark.target.motion.has_value();
    }
    return seen;
  }
  ADD_FAILURE() << qPrintable(column);
  return {};
}

TEST(RampupColumns, CellsOfEachKindOfRow) {
  // Fixes locale, time zone and clock, since the expected strings depend on them: the comma in
  // 1,200 comes from en_GB. The setting is shared by the process, so the reset at the end of the
  // test is needed to keep it from leaking into later tests.
  Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                            return QDateTime(QDate(2026, 12, 18), QTime(9, 0), QTimeZone::utc());
                          }});
  RampupItem pool = rampupRow("p", "pool");
  RampupItem none = rampupRow("n", "pending");
  RampupItem first = rampupRow("f", "warmup");
  // The day index counts from 0 while the cell counts from 1: index 0 reads 1 / 28. Indexes beyond
  // the plan stop at its length, so both 40 and the live row's 30 read 28 / 28.
  first.plan->dayIndex = 0;
  RampupItem past = rampupRow("x", "rampup");
  past.plan->dayIndex = 40;
  RampupItem live = rampupRow("l", "live");
  live.plan->dayIndex = 30;
  // The campaign cell is expected to show this name without its trailing day count. The escape
  // takes exactly four hex digits, so the 28 after it is ordinary text.
  live.plan->templateName = QStringLiteral("Google Workspace \u00b728days");
  RampupItem off = rampupRow("o", "warmup");
  off.settings.enabled = false;
  // A planned count on the row itself wins over the plan's 5, and four digits make the thousands
  // separator visible. With warm-up off the number is also painted in the muted colour.
  off.sent.warmupPlanned = 1200;
  off.health.score = 72;
  off.health.low = true;
  none.health.score = std::nullopt;
  struct Case {
    const char *name;
    RampupItem item;
    QString column;
    QStringList pieces;
    QStringList tooltips;
  };
  const QString dash = QStringLiteral("-");
  // The expected strings of painted pieces are their whole keys, with parts divided by line
  // breaks; for the counts these are a word, the numbers and the light scheme's colour. A change
  // in how a key is put together therefore breaks these cases even when the cell looks the same.
  const QList<Case> cases{
      {"pool phase",
       pool,
       "phase",
       {"phase\n0\n0\nWarm-up only\nno dot"},
       {"This mailbox only warms up the others; it never sends campaigns."}},
      {"pool campaign", pool, "campaign", {dash}, {}},
      {"pool day", pool, "day", {dash}, {}},
      {"pool campaign today", pool, "campaignToday", {dash}, {}},
      {"pool warm-up",
       pool,
       "warmup",
       {"warmup\n4 / 5\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Warm-up emails sent today of the 5 planned"}},
      {"no plan campaign", none, "campaign", {dash}, {}},
      {"no plan day", none, "day", {dash}, {}},
      {"no plan cap",
       none,
       "campaignToday",
       {"campaign\n1 / 0\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Campaign emails sent today. The roadmap suggests 0; it is a guide and never stops a "
        "campaign."}},
      {"no plan warm-up falls to the limit",
       none,
       "warmup",
       {"warmup\n4 / 40\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Warm-up emails sent today of the 40 planned"}},
      {"no score", none, "health", {dash}, {"No checked warm-up emails in 30 days yet"}},
      {"day index 0",
       first,
       "day",
       {"day\n1 / 28\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Roadmap day 1 of 28; full volume from " + Format::longDay("2027-01-11")}},
      {"past the end",
       past,
       "day",
       {"day\n28 / 28\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Roadmap day 28 of 28; full volume from " + Format::longDay("2027-01-11")}},
      {"live shows the length",
       live,
       "day",
       {"day\n28 / 28\n" + Palette::textPrimary.resolved(ColorScheme::light).name()},
       {"Roadmap day 28 of 28; full volume from " + Format::longDay("2027-01-11")}},
      {"a name without its day count", live, "campaign", {"Google Workspace"}, {}},
      {"a name kept whole", first, "campaign", {"Google Workspace"}, {}},
      {"live phase",
       live,
       "phase",
       {"phase\n" + QString::number(int(BadgeTone::success)) + "\n0\nLive-ready\nno dot"},
       {RampupWords::phaseHint(live)}},
      {"warm-up off",
       off,
       "warmup",
       {"warmup\n4 / 1,200\n" + Palette::textMuted.resolved(ColorScheme::light).name()},
       {"Warm-up is off for this account"}},
      {"72 low",
       off,
       "health",
       {"health\n" + QString::number(int(BadgeTone::danger)) + "\n72%\nno dot"},
       {RampupWords::healthHint(off.health)}},
  };
  for (const Case &c : cases) {
    const CellSeen seen = cellOf(c.column, c.item);
    EXPECT_EQ(seen.pieces, c.pieces) << c.name;
    EXPECT_EQ(seen.tooltips, c.tooltips) << c.name;
  }
  const CellSeen warm = cellOf("phase", first);
  EXPECT_TRUE(warm.animated) << "the warm-up badge pulses";
  EXPECT_TRUE(warm.pieces.value(0).endsWith(QStringLiteral("Warm-up")));
  EXPECT_FALSE(cellOf("phase", past).animated);
  Format::resetEnvironment();
}

class RampupTableTest : public RampupPageFixture {
protected:
  // Three ramp-up rows, b, c and e, stand around the live row d, with the warm-up row a on top.
  // The ramp-up filter thus hides a row in the middle as well as the first one, and no row is
  // pending.
  QList<RampupItem> five() const {
    return {rampupRow("a", "warmup"), rampupRow("b", "rampup"), rampupRow("c", "rampup"),
            rampupRow("d", "live"), rampupRow("e", "rampup")};
  }
};

TEST_P(RampupTableTest, TicksToggleShiftExtendsAndTheHeaderBoxCountsOnlyShownRows) {
  openPage(five());
  shoot(QStringLiteral("ready-1320"));
  clickTick("b");
  EXPECT_EQ(ticked(), (QSet<QString>{"b"}));
  EXPECT_FALSE(model->overlays()->modal().has_value()) << "the tick takes the click";
  // The plain click on b set the starting point, so Shift extends from b down to d and takes in c
  // between them.
  clickTick("d", Qt::ShiftModifier);
  EXPECT_EQ(ticked(), (QSet<QString>{"b", "c", "d"}));
  clickTick("c");
  EXPECT_EQ(ticked(), (QSet<QString>{"b", "d"}));

  // Under "Ramp-up" (b, c, e) with a hidden d and b ticked, the box is off until every
  // shown row is ticked.
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::rampup));
  selection().setSelected({"b", "d", "a"});
  settle();
  ASSERT_TRUE(page->table()->selectAllBox());
  EXPECT_FALSE(page->table()->selectAllBox()->isOn());
  // Switching the box on replaces the selection with the shown rows instead of adding to it: b, d
  // and a were ticked, b, c and e are shown, and the result is b, c, e. Switching it off again
  // then leaves nothing ticked.
  QTest::mouseClick(page->table()->selectAllBox(), Qt::LeftButton);
  settle();
  EXPECT_EQ(ticked(), (QSet<QString>{"b", "c", "e"}));
  ASSERT_TRUE(page->table()->selectAllBox());
  EXPECT_TRUE(page->table()->selectAllBox()->isOn());
  QTest::mouseClick(page->table()->selectAllBox(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(ticked().isEmpty());
}

TEST_P(RampupTableTest, ARowClickOpensItsRoadmapAndAHoverPrefetchesOnce) {
  server.on("GET", rampupPathOf("b")).json(200, detailJson(rampupRow("b", "rampup")));
  server.on("GET", rampupPathOf("b/stats")).json(200, statsJson());
  openPage(five());
  const auto tick = table()->pieceRect("b", QStringLiteral("tick"));
  ASSERT_TRUE(tick.has_value());
  // A point 300 pixels to the right of the tick lies on the row but clear of the box, where a
  // click would toggle the tick instead of opening the roadmap.
  const QPoint onRow = tick->center().toPoint() + QPoint(300, 0);
  QTest::mouseMove(table()->rowsViewport(), onRow);
  settle();
  // The prefetch is asynchronous, so the test waits until the stats are cached. Only then does the
  // second move within the same row show that held data is reused.
  ASSERT_TRUE(waitUntil([&] { return caches().stats().contains("b"); }));
  QTest::mouseMove(table()->rowsViewport(), onRow + QPoint(10, 0));
  settle();
  EXPECT_EQ(sent("GET", rampupPathOf("b")).size(), 1) << "a cached detail is not fetched again";

  // The row's sliders button opens its warm-up settings.
  QWidget *actions = table()->actionsWidget();
  ASSERT_TRUE(actions);
  auto *sliders = actions->findChild<VtoIconButton *>();
  ASSERT_TRUE(sliders);
  EXPECT_EQ(sliders->label(), QStringLiteral("Warm-up settings"));
  sliders->click();
  settle();
  ASSERT_TRUE(model->overlays()->modal().has_value());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Warm-up settings"));
  // Closed before the row click, so that the modal found next must come from that click.
  model->overlays()->dismiss();
  settle();

  QTest::mouseClick(table()->rowsViewport(), Qt::LeftButton, {}, onRow);
  settle();
  ASSERT_TRUE(model->overlays()->modal().has_value());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("b@north.example"));
  EXPECT_EQ(model->overlays()->modal()->width, 880);
  // Still one request after the modal opened: it shows the detail that the hover had fetched.
  EXPECT_EQ(sent("GET", rampupPathOf("b")).size(), 1);
  model->overlays()->dismiss();
}

TEST_P(RampupTableTest, CtrlAAndEscapeAsTheKeysAllow) {
  openPage(five());
  struct Case {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool taken;
  };
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::rampup));
  // Row a is hidden by the ramp-up filter yet ticked, so a shortcut that wrongly reacted would
  // show up either way: select-all would bring b, c and e, and Escape would clear a.
  selection().setSelected({"a"});
  settle();
  const QList<Case> passes{
      {"Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false},
      {"Alt+A", Qt::Key_A, Qt::AltModifier, false},
      {"Meta+A", Qt::Key_A, Qt::MetaModifier, false},
      {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, false},
      {"Ctrl+Escape", Qt::Key_Escape, Qt::ControlModifier, false},
  };
  for (const Case &c : passes) {
    EXPECT_EQ(press(c.key, c.modifiers), c.taken) << c.name;
  }
  EXPECT_EQ(ticked(), (QSet<QString>{"a"}));
  EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier | Qt::KeypadModifier)) << "keypad flag";
  EXPECT_EQ(ticked(), (QSet<QString>{"b", "c", "e"})) << "the hidden tick is dropped";
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(ticked().isEmpty());
  EXPECT_FALSE(press(Qt::Key_Escape)) << "nothing ticked: Escape goes on";

  // Where the keys stand aside.
  selection().setSelected({"b"});
  // Expects both keys to be passed on and the tick on b to stay. Each obstacle below is removed
  // before the next one is set up, so every call tests a single reason.
  const auto standsAside = [&](const char *name) {
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << name;
    EXPECT_FALSE(press(Qt::Key_Escape)) << name;
    EXPECT_EQ(ticked(), (QSet<QString>{"b"})) << name;
  };
  model->overlays()->present(QStringLiteral("A modal"), std::nullopt, 420,
                             [] { return new QWidget; });
  standsAside("a modal");
  model->overlays()->dismiss();
  model->router()->setPaletteOpen(true);
  standsAside("the palette");
  model->router()->setPaletteOpen(false);
  model->router()->go(Page::accounts);
  standsAside("another page");
  model->router()->go(Page::rampup);
  model->router()->openRampupTemplate(QStringLiteral("t1"));
  standsAside("a template open");
  model->router()->closeRampupTemplate();
  auto *field = new QLineEdit(page);
  field->show();
  field->setFocus();
  // A line edit gets keyboard focus only in the active window, so the window is activated and the
  // focus waited for before the keys are pressed.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
  standsAside("a text field");
  delete field;
  settle();

  // None of the five rows is pending, so select-all has nothing to act on and lets the key go on,
  // even though b is still ticked.
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::pending));
  settle();
  EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier)) << "no rows shown";
}

// Runs every TEST_P above in both schemes; the plain cell test is not affected.
INSTANTIATE_TEST_SUITE_P(Schemes, RampupTableTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace rampuptabletest
} // namespace vto::test
