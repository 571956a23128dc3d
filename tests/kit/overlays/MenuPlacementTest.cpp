/*
 * Pins down the arithmetic behind menus and tooltips: where a panel or bubble lands beside its
 * anchor, how it looks at the start of its entrance, and how a menu's entries are divided and
 * sized. The longer tests are tables whose rows are fed to static functions, so a changed constant
 * shows up as a failing row with its numbers. Rectangles and windows are plain values with y
 * growing downwards, and no test here shows a widget. For tooltips the steps are checked apart:
 * first the side, then the position on that side, then the tail and the entrance.
 */
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/MenuPlacer.h"
#include "overlays/menus/TipPlacer.h"
#include "overlays/menus/TooltipBubble.h"

#include "design/foundation/VtoType.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainterPath>

// Points print as coordinates in failure messages.
static void PrintTo(const QPointF &p, std::ostream *out) {
  *out << "(" << p.x() << ", " << p.y() << ")";
}

using namespace vto;

namespace menuplacementtest {

TEST(MenuPlacer, PlacesFlipsAndClamps) {
  struct Case {
    const char *name;
    QRectF anchor;
    MenuPlacement placement;
    // Whether the menu has a search field; in this table it moves a bottom menu from left-aligned
    // to centred, 300 + 60 - 100 = 260.
    bool search;
    QSizeF panel;
    QSizeF window;
    // Top left corner of the panel after flipping and clamping, in the same coordinates as the
    // anchor.
    QPointF expected;
  };
  const QSizeF panel(200, 150);
  const QSizeF window(900, 640);
  // The rows share three numbers: a gap of 6 to the anchor, a margin of 8 to the window, and a
  // flip when the panel would cross that margin. A bottom menu under an anchor at y 444 starts at
  // 444 + 32 + 6 = 482 and ends at 632, just 640 - 8, so it stays; at 445 it ends at 633 and goes
  // to 445 - 6 - 150 = 289. Clamping comes after the flip, and where both margins cannot be kept
  // the left and top ones win: 300 wide in a window of 200 starts at 8, not at 200 - 8 - 300 =
  // -108.
  const Case cases[] = {
      {"bottom: left edges aligned, 6 below",
       {300, 60, 120, 32},
       MenuPlacement::bottom,
       false,
       panel,
       window,
       {300, 98}},
      {"bottom with a search field: centred",
       {300, 60, 120, 32},
       MenuPlacement::bottom,
       true,
       panel,
       window,
       {260, 98}},
      {"bottomTrailing: right edges aligned",
       {300, 60, 120, 32},
       MenuPlacement::bottomTrailing,
       false,
       panel,
       window,
       {220, 98}},
      {"right: top edges aligned, 6 beside",
       {300, 60, 120, 32},
       MenuPlacement::right,
       false,
       panel,
       window,
       {426, 60}},
      {"top: 6 above", {300, 300, 120, 32}, MenuPlacement::top, false, panel, window, {300, 144}},
      {"bottom near the bottom flips above",
       {300, 560, 120, 32},
       MenuPlacement::bottom,
       false,
       panel,
       window,
       {300, 404}},
      {"bottomTrailing near the bottom flips too",
       {300, 560, 120, 32},
       MenuPlacement::bottomTrailing,
       false,
       panel,
       window,
       {220, 404}},
      {"top near the top flips below",
       {300, 20, 120, 32},
       MenuPlacement::top,
       false,
       panel,
       window,
       {300, 58}},
      {"right near the right edge is pushed left over its anchor",
       {800, 60, 80, 32},
       MenuPlacement::right,
       false,
       panel,
       window,
       {692, 60}},
      {"bottomTrailing at the left edge is clamped to 8",
       {0, 60, 40, 32},
       MenuPlacement::bottomTrailing,
       false,
       panel,
       window,
       {8, 98}},
      {"300 high: flips up to -106 and is clamped to 8",
       {40, 100, 120, 20},
       MenuPlacement::bottom,
       false,
       {200, 200},
       {900, 300},
       {40, 8}},
      {"ending exactly 8 above the bottom stays below",
       {40, 444, 120, 32},
       MenuPlacement::bottom,
       false,
       panel,
       window,
       {40, 482}},
      {"one point further flips",
       {40, 445, 120, 32},
       MenuPlacement::bottom,
       false,
       panel,
       window,
       {40, 289}},
      {"top landing exactly at 8 stays above",
       {40, 164, 120, 32},
       MenuPlacement::top,
       false,
       panel,
       window,
       {40, 8}},
      {"wider than the window less 16: starts 8 from the left",
       {40, 60, 120, 32},
       MenuPlacement::bottom,
       false,
       {300, 150},
       {200, 640},
       {8, 98}},
  };
  // The trace adds the row's name to a failure, and EXPECT rather than ASSERT lets the remaining
  // rows run.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MenuPlacer::place(c.anchor, c.placement, c.search, c.panel, c.window), c.expected);
  }
}

// The origin is the fixed point of the entrance's scaling. It lies on the anchor, not on the
// panel, so the panel seems to grow out of what opened it.
TEST(MenuIn, GrowsFromTheAnchorsEdgeAndSlidesFromItsSide) {
  const QRectF anchor(100, 40, 80, 20);
  // Both bottom placements use the middle of the anchor's bottom edge, 100 + 80 / 2 = 140,
  // although their panels align to different sides.
  EXPECT_EQ(MenuIn::origin(anchor, MenuPlacement::bottom), QPointF(140, 60));
  EXPECT_EQ(MenuIn::origin(anchor, MenuPlacement::bottomTrailing), QPointF(140, 60));
  // A menu to the right has its top edge level with the anchor's, so it grows from the top right
  // corner and not from the middle of the right edge.
  EXPECT_EQ(MenuIn::origin(anchor, MenuPlacement::right), QPointF(180, 40));
  EXPECT_EQ(MenuIn::origin(anchor, MenuPlacement::top), QPointF(140, 40));

  // The frame starts at 66, the usual 6 below the anchor's bottom edge at 60, so the origin lies
  // outside the rectangle being transformed.
  const QRectF frame(100, 66, 200, 100);
  const QPointF origin(140, 60);
  // The first flag asks for the look at the hidden end of the entrance; the second turns the slide
  // round, as for a panel above its anchor.
  const SnapshotLook down = MenuIn::look(true, false, origin, frame);
  EXPECT_EQ(down.opacity, 0);
  EXPECT_DOUBLE_EQ(down.scale, 0.97);
  // The origin stays where it is under the scale; the panel starts 6 higher.
  const QPointF moved = down.transform(frame).map(origin);
  // Scaling about the origin cannot move it, so the shift measured here is the slide alone: y goes
  // from 60 to 54. Scaling about any other point would show up as an extra offset.
  EXPECT_NEAR(moved.x(), origin.x(), 1e-9);
  EXPECT_NEAR(moved.y(), origin.y() - 6, 1e-9);
  const SnapshotLook up = MenuIn::look(true, true, origin, frame);
  EXPECT_NEAR(up.transform(frame).map(origin).y(), origin.y() + 6, 1e-9);
  // At rest the look must equal the default one, with nothing left over from the origin or the
  // frame.
  EXPECT_EQ(MenuIn::look(false, false, origin, frame), SnapshotLook{});
}

// The side is settled from the anchor and the window alone; the bubble's size is not an argument,
// so the limits are fixed distances: 44 above or below, 256 to the left or right.
TEST(TipPlacer, FlipsOnceNearTheEdges) {
  struct Case {
    const char *name;
    TooltipPlacement preferred;
    QRectF anchor;
    QSizeF window;
    TooltipPlacement expected;
  };
  const QSizeF window(900, 640);
  // Each limit is tested on both sides of its edge. To the right, an anchor at 604 ends at 644 =
  // 900 - 256 and keeps its side, while 605 ends at 645 and flips. The last row flips to the left
  // with only 10 free there: the choice is made once and never turned back.
  const Case cases[] = {
      {"top at 43 goes below",
       TooltipPlacement::top,
       {300, 43, 40, 20},
       window,
       TooltipPlacement::bottom},
      {"top at 44 stays above",
       TooltipPlacement::top,
       {300, 44, 40, 20},
       window,
       TooltipPlacement::top},
      {"bottom ending at H - 43 goes above",
       TooltipPlacement::bottom,
       {300, 577, 40, 20},
       window,
       TooltipPlacement::top},
      {"bottom ending at H - 44 stays below",
       TooltipPlacement::bottom,
       {300, 576, 40, 20},
       window,
       TooltipPlacement::bottom},
      {"left starting at 255 goes right",
       TooltipPlacement::left,
       {255, 300, 40, 20},
       window,
       TooltipPlacement::right},
      {"left starting at 256 stays left",
       TooltipPlacement::left,
       {256, 300, 40, 20},
       window,
       TooltipPlacement::left},
      {"right ending past W - 256 goes left",
       TooltipPlacement::right,
       {605, 300, 40, 20},
       window,
       TooltipPlacement::left},
      {"right ending at W - 256 stays right",
       TooltipPlacement::right,
       {604, 300, 40, 20},
       window,
       TooltipPlacement::right},
      {"the opposite side is not tested for room",
       TooltipPlacement::right,
       {10, 300, 40, 20},
       {200, 640},
       TooltipPlacement::left},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TipPlacer::side(c.preferred, c.anchor, c.window), c.expected);
  }
}

// The side is taken as given here, so a bubble that lacks room is pushed along or over its anchor,
// not moved to another side.
TEST(TipPlacer, PlacesBesideTheAnchorAndClampsInside) {
  struct Case {
    const char *name;
    QRectF anchor;
    TooltipPlacement side;
    QSizeF bounds;
    QPointF expected;
  };
  const QSizeF bubble(100, 30);
  const QSizeF bounds(900, 640);
  // The bubble stands 8 from the anchor and is centred on it along the other axis: on top, x is
  // 320 - 50 = 270 and y is 300 - 8 - 30 = 262. Clamping then keeps 8 to the bounds, so the anchor
  // at y 630 gives 602 instead of 648 and the bubble covers part of it. In bounds 100 wide the
  // left margin wins over the right one.
  const Case cases[] = {
      {"top", {300, 300, 40, 20}, TooltipPlacement::top, bounds, {270, 262}},
      {"bottom", {300, 300, 40, 20}, TooltipPlacement::bottom, bounds, {270, 328}},
      {"left", {300, 300, 40, 20}, TooltipPlacement::left, bounds, {192, 295}},
      {"right", {300, 300, 40, 20}, TooltipPlacement::right, bounds, {348, 295}},
      {"at the left edge: 8 in", {0, 300, 20, 20}, TooltipPlacement::bottom, bounds, {8, 328}},
      {"at the right edge: 8 in", {880, 300, 20, 20}, TooltipPlacement::bottom, bounds, {792, 328}},
      {"at the bottom: 8 above it",
       {300, 630, 40, 10},
       TooltipPlacement::bottom,
       bounds,
       {270, 602}},
      {"narrower than the bubble and 16: at 8, running past",
       {30, 300, 20, 20},
       TooltipPlacement::bottom,
       {100, 640},
       {8, 328}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TipPlacer::place(c.anchor, c.side, bubble, c.bounds), c.expected);
  }
}

// The tail sits on the bubble's edge opposite to the side's name: a bubble on top of its anchor
// has the tail at its bottom edge.
TEST(TipTail, PointsAtTheAnchorWithACutTip) {
  struct Case {
    TooltipPlacement side;
    QRectF frame;
    // Corners in the order they are drawn, clockwise on screen from the top left one. The flat tip
    // therefore has different indices for each side, which is why the row names them.
    std::array<QPointF, 4> points;
    // The two corners of the flat tip.
    std::pair<size_t, size_t> tip;
  };
  const QRectF bubble(100, 100, 80, 30);
  // The base is 12 long and the frame 6 deep. The tip is cut at 5.52, which is 0.92 of the depth,
  // with corners 0.6 to either side of the middle: 130 + 5.52 = 135.52 and 140 ± 0.6 for the top
  // side.
  const Case cases[] = {
      {TooltipPlacement::top,
       {134, 130, 12, 6},
       {QPointF(134, 130), QPointF(146, 130), QPointF(140.6, 135.52), QPointF(139.4, 135.52)},
       {2, 3}},
      {TooltipPlacement::bottom,
       {134, 94, 12, 6},
       {QPointF(139.4, 94.48), QPointF(140.6, 94.48), QPointF(146, 100), QPointF(134, 100)},
       {0, 1}},
      {TooltipPlacement::left,
       {180, 109, 6, 12},
       {QPointF(180, 109), QPointF(185.52, 114.4), QPointF(185.52, 115.6), QPointF(180, 121)},
       {1, 2}},
      {TooltipPlacement::right,
       {94, 109, 6, 12},
       {QPointF(94.48, 114.4), QPointF(100, 109), QPointF(100, 121), QPointF(94.48, 115.6)},
       {0, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.side));
    // The computed frame, not the expected one, goes into the points, so a wrong frame makes the
    // corner checks fail as well.
    const QRectF frame = TipTail::frame(bubble, c.side);
    EXPECT_EQ(frame, c.frame) << "centred on the edge facing the anchor, just outside it";
    const std::array<QPointF, 4> points = TipTail::points(c.side, frame);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x(), c.points[i].x(), 1e-9) << i;
      EXPECT_NEAR(points[i].y(), c.points[i].y(), 1e-9) << i;
    }
    EXPECT_NEAR(QLineF(points[c.tip.first], points[c.tip.second]).length(), 1.2, 1e-9)
        << "a tenth of the base";
    // Five elements are the starting point and four lines, the last one leading back to the start.
    EXPECT_EQ(TipTail::path(c.side, frame).elementCount(), 5) << "one closed four-corner figure";
  }
}

TEST(TooltipBubble, WrapsAt216OnAtMostThreeLines) {
  // Sizes come from text measurement, so the fonts have to be registered before the first size is
  // asked for.
  VtoFont::ensureRegistered();
  const QSizeF word = TooltipBubble::size(QStringLiteral("Copy"));
  // A short word keeps its own width; the wrapping width is a limit, not a fixed size.
  EXPECT_LT(word.width(), 100);
  const VtoTextStyle style = vtoText(Tokens::Typography::caption);
  // The expected height is taken from the style itself, rounded up to whole points before the 15
  // is added, so the test does not depend on the font's exact metrics.
  EXPECT_EQ(word.height(), std::ceil(style.height(1)) + 15);

  // 280 characters, far more than three lines of 216 can hold, so both the wrapping and the cut
  // take effect.
  const QString long_ = QStringLiteral("Only members can create campaigns. ").repeated(8);
  const QSizeF cut = TooltipBubble::size(long_);
  EXPECT_EQ(cut.width(), 240) << "wrapped at 216 plus 24 of padding";
  EXPECT_EQ(cut.height(), std::ceil(style.height(3)) + 15) << "cut after the third line";
}

// The bubble scales about the middle of the edge facing its anchor. That point shows the slide
// without the scaling, as the origin does for menus.
TEST(TooltipBubble, ComesInFromItsEdgeTowardsTheAnchor) {
  const QRectF bubble(100, 100, 80, 30);
  const SnapshotLook top = TipIn::look(true, TooltipPlacement::top, bubble);
  EXPECT_DOUBLE_EQ(top.opacity, 0.45);
  EXPECT_DOUBLE_EQ(top.blur, 1.5);
  EXPECT_DOUBLE_EQ(top.scale, 0.94);
  // The middle of the bottom edge only moves the 4 towards the anchor.
  const QPointF edge = top.transform(bubble).map(QPointF(140, 130));
  EXPECT_NEAR(edge.x(), 140, 1e-9);
  EXPECT_NEAR(edge.y(), 134, 1e-9);
  // On the right side the facing edge is the left one, so its middle at (100, 115) moves 4 to the
  // left.
  const QPointF leading =
      TipIn::look(true, TooltipPlacement::right, bubble).transform(bubble).map(QPointF(100, 115));
  EXPECT_NEAR(leading.x(), 96, 1e-9);
  EXPECT_NEAR(leading.y(), 115, 1e-9);
  EXPECT_EQ(TipIn::look(false, TooltipPlacement::left, bubble), SnapshotLook{});
}

// --- The panel's rules -----------------------------------------------------------------------

VtoMenuItem action(const QString &id, const QString &label, bool disabled = false) {
  return VtoMenuItem(id, label, std::nullopt, false, false, std::nullopt, disabled, false,
                     std::nullopt, [] {});
}

// Reduces entries to comparable ids. A separator becomes a bar, so one that slipped into the rows
// or the footer would show in the comparison.
QStringList ids(const QList<VtoMenuItem> &items) {
  QStringList out;
  for (const VtoMenuItem &item : items) {
    out << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("|") : item.id);
  }
  return out;
}

TEST(MenuPanelRules, SplitsAndFiltersSections) {
  // Chosen so that each rule has an entry to catch it: a leading caption and a later one, a
  // disabled row, a match in the middle of a word (Westacme), and footer labels that contain a
  // word to search for.
  const QList<VtoMenuItem> switcher{
      VtoMenuItem::caption(QStringLiteral("Workspaces")),
      action(QStringLiteral("ws-acme"), QStringLiteral("Acme")),
      action(QStringLiteral("ws-beta"), QStringLiteral("Beta Labs")),
      action(QStringLiteral("ws-old"), QStringLiteral("acme (old)"), true),
      VtoMenuItem::caption(QStringLiteral("Clients")),
      action(QStringLiteral("ws-west"), QStringLiteral("Westacme")),
      VtoMenuItem::separator(),
      action(QStringLiteral("new"), QStringLiteral("New client workspace")),
      action(QStringLiteral("settings"), QStringLiteral("Workspace settings"))};
  struct Case {
    const char *name;
    QList<VtoMenuItem> entries;
    QString query;
    // Id of the caption used as the title, or nothing. A caption's id is its text after
    // "caption-".
    std::optional<QString> head;
    QStringList rows;
    QStringList foot;
  };
  // The separator ends the rows and starts the footer, and belongs to neither. The query is
  // trimmed and looked for in the labels regardless of case. Searching for "workspace" leaves no
  // rows even though the caption "Workspaces" contains it, since captions do not take part in a
  // search.
  const Case cases[] = {
      {"empty query: title, everything else, footer",
       switcher,
       QString(),
       QStringLiteral("caption-Workspaces"),
       {"ws-acme", "ws-beta", "ws-old", "caption-Clients", "ws-west"},
       {"new", "settings"}},
      {"spaces, tabs and case do not matter; captions drop out, disabled stays",
       switcher,
       QStringLiteral("  ACME\t"),
       std::nullopt,
       {"ws-acme", "ws-old", "ws-west"},
       {"new", "settings"}},
      {"blanks only count as empty",
       switcher,
       QStringLiteral(" \t "),
       QStringLiteral("caption-Workspaces"),
       {"ws-acme", "ws-beta", "ws-old", "caption-Clients", "ws-west"},
       {"new", "settings"}},
      {"the footer is never filtered",
       switcher,
       QStringLiteral("workspace"),
       std::nullopt,
       {},
       {"new", "settings"}},
      {"no match at all", switcher, QStringLiteral("zzz"), std::nullopt, {}, {"new", "settings"}},
      {"no separator: no footer",
       {action(QStringLiteral("a"), QStringLiteral("Alpha")),
        action(QStringLiteral("b"), QStringLiteral("Beta"))},
       QString(),
       std::nullopt,
       {"a", "b"},
       {}},
      {"a caption not first titles nothing",
       {action(QStringLiteral("a"), QStringLiteral("Alpha")),
        VtoMenuItem::caption(QStringLiteral("More"))},
       QString(),
       std::nullopt,
       {"a", "caption-More"},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const MenuPanel::Sections parts = MenuPanel::sections(c.entries, c.query);
    // Only the title's id is compared, wrapped in an optional so that a missing title can be
    // compared too.
    EXPECT_EQ(parts.head ? std::optional(parts.head->id) : std::nullopt, c.head);
    EXPECT_EQ(ids(parts.rows), c.rows);
    EXPECT_EQ(ids(parts.foot), c.foot);
  }
}

TEST(MenuPanelRules, BoundsItsHeightAndWidth) {
  // The height is the given one less 16, kept between 160 and 340: 400 gives 384 and is cut to
  // 340, 300 gives 284, and 150 gives 134 and is raised to 160.
  EXPECT_EQ(MenuPanel::maxHeight(400), 340);
  EXPECT_EQ(MenuPanel::maxHeight(150), 160);
  EXPECT_EQ(MenuPanel::maxHeight(300), 284);
  EXPECT_EQ(MenuPanel::maxHeight(0), 160);

  // The first number is held between 180 and 420, then raised to the second if that is larger. The
  // second is not capped: 600 with 500 gives 420 and then 500.
  EXPECT_EQ(MenuPanel::widthFor(100, 0), 180);
  EXPECT_EQ(MenuPanel::widthFor(300, 0), 300);
  EXPECT_EQ(MenuPanel::widthFor(600, 0), 420);
  EXPECT_EQ(MenuPanel::widthFor(100, 500), 500);
  EXPECT_EQ(MenuPanel::widthFor(600, 500), 500);
  EXPECT_EQ(MenuPanel::widthFor(100, 250), 250);
}

TEST(MenuPanelRules, GivesTheListWhatTheFooterAndBarLeave) {
  // Builds plain action rows, used for the list and, in the last case, as an oversized footer.
  const auto rows = [](int n) {
    QList<VtoMenuItem> list;
    for (int i = 0; i < n; ++i) {
      list << action(QString::number(i), QStringLiteral("Row %1").arg(i));
    }
    return list;
  };
  struct Case {
    const char *name;
    MenuPanel::Sections sections;
    double expected;
  };
  const QList<VtoMenuItem> foot{action(QStringLiteral("new"), QStringLiteral("New")),
                                action(QStringLiteral("settings"), QStringLiteral("Settings"))};
  // A row is 36 high; the list adds 6 of padding under a title and 12 without one. What it may
  // take is 340 less the footer, 2 * 36 + 13 = 85, and less 76 for the bar and title: 179, where
  // twenty rows would want 726. In the last case eight footer rows use 8 * 36 + 13 = 301 and leave
  // at most 39, so the minimum of 48 applies.
  const Case cases[] = {
      {"title, three rows, footer: shrinks to its content",
       {VtoMenuItem::caption(QStringLiteral("Workspaces")), rows(3), foot},
       3 * 36 + 6},
      {"no title: 12 of padding", {std::nullopt, rows(3), {}}, 3 * 36 + 12},
      {"many rows give way to the bar, title and footer",
       {VtoMenuItem::caption(QStringLiteral("Workspaces")), rows(20), foot},
       340 - (2 * 36 + 13) - 76},
      {"no rows: never below 48", {std::nullopt, {}, foot}, 48},
      {"a short window: never below 48", {std::nullopt, rows(20), rows(8)}, 48},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MenuPanel::listHeight(c.sections, 340), c.expected);
  }
}

} // namespace menuplacementtest
