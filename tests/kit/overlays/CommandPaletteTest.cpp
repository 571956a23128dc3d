/*
 * Tests the command palette in two layers. The static functions that score items, group them into
 * sections, number the lines, mark matches and size the panel are checked with tables of inputs.
 * The widget is then opened in a host window and driven by keys, clicks and pointer moves on a
 * clock the tests advance. Typing changes the query, the query decides the sections, and keyboard
 * and pointer share one highlight whose row is picked. A pick closes the palette at once but is
 * signalled only after a short delay.
 */
#include "WidgetsTestSupport.h"

#include "overlays/widgets/CommandPalette.h"
#include "overlays/widgets/PaletteRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace vto {
namespace commandpalettetest {

// Fills CommandItem by position, so a change in the order of its fields has to be followed here.
// The fields without a parameter stay empty.
CommandItem command(const QString &id, const QString &label, const QString &group,
                    QStringList keywords = {}, std::optional<QString> hint = std::nullopt) {
  return CommandItem{id,           label, group, std::nullopt, std::move(keywords), std::move(hint),
                     std::nullopt, {}};
}

// Sections as "Title: id id | Title: id".
QString describe(const QList<CommandPalette::Section> &sections) {
  // One string makes the order of sections and items part of the comparison. No sections give an
  // empty string, which the NothingMatches case expects.
  QStringList parts;
  for (const auto &section : sections) {
    QStringList ids;
    for (const CommandItem *item : section.items) {
      ids.append(item->id);
    }
    parts.append(section.title + QStringLiteral(": ") + ids.join(u' '));
  }
  return parts.join(QStringLiteral(" | "));
}

// --- Scores ----------------------------------------------------------------------------------

struct ScoreCase {
  // Names the case in the test output, so it must be unique and hold only letters, digits and
  // underscores.
  const char *name;
  CommandItem item;
  QString query; // trimmed
  int score;
};

class PaletteScore : public ::testing::TestWithParam<ScoreCase> {};

// An item's score is the best over its label and keywords, so one strong field is enough.
TEST_P(PaletteScore, RanksTheBestField) {
  const ScoreCase &c = GetParam();
  EXPECT_EQ(CommandPalette::score(c.item, c.query), c.score);
}

// A field that begins with the query scores 100 + 2 * query length - field length: "cam" in
// "Campaigns" gives 100 + 6 - 9 = 97. Otherwise the start of a later word gives 80, a match
// anywhere 60, scattered letters in order 20, and nothing 0. The 104 characters of the repeated
// "ab" give 100 + 4 - 104 = 0, and the field does not fall back to the 60 for containing the
// query. Counting units instead of characters would make the accented case 98, not 97.
INSTANTIATE_TEST_SUITE_P(
    Table, PaletteScore,
    ::testing::Values(
        ScoreCase{"LabelBegins", command("a", "Campaigns", "Pages"), "cam", 100 + 6 - 9},
        ScoreCase{"KeywordEqualsQuery", command("a", "Settings", "Pages", {"set"}), "set", 103},
        ScoreCase{"LongLabelBeginsScoresBelowAWord",
                  command("a", "Archive every finished campaign", "Actions"), "a", 100 + 2 - 31},
        ScoreCase{"WordBegins", command("a", "Open settings", "Actions"), "set", 80},
        ScoreCase{"IgnoresCase", command("a", "Open Settings", "Actions"), "SET", 80},
        ScoreCase{"Contains", command("a", "Reset filters", "Actions"), "set", 60},
        ScoreCase{"Subsequence", command("a", "Sales report", "Pages"), "srt", 20},
        ScoreCase{"NoMatch", command("a", "Inbox", "Pages"), "xyz", 0},
        ScoreCase{"GroupAndHintAreNotMatched",
                  command("a", "Inbox", "Reports", {}, QStringLiteral("Reports")), "reports", 0},
        // A field the query begins is scored by that rule alone, here to nothing, although
        // it also contains the query.
        ScoreCase{"BeginsButTooLong", command("a", QStringLiteral("ab").repeated(52), "Pages"),
                  "ab", 0},
        ScoreCase{"TooLongLabelLeavesTheKeyword",
                  command("a", QStringLiteral("ab").repeated(52), "Pages", {"lab"}), "ab", 60},
        // Lengths count characters: "é" written as e and a combining accent is one.
        ScoreCase{"CountsCharactersNotUnits", command("a", QStringLiteral("e\u0301cole"), "Pages"),
                  QStringLiteral("e\u0301"), 100 + 2 - 5}),
    [](const auto &info) { return std::string(info.param.name); });

// Each letter has to be found after the one before it. "cmp" matches at positions 0, 2 and 3;
// "pmc" fails because no m follows the p; "aa" fails on "ab" because one letter cannot serve
// twice. An empty query matches.
TEST(PaletteScore, SubsequenceWalksTheFieldOnce) {
  EXPECT_TRUE(CommandPalette::isSubsequence(u"cmp", u"campaigns"));
  EXPECT_TRUE(CommandPalette::isSubsequence(u"", u"x"));
  EXPECT_FALSE(CommandPalette::isSubsequence(u"pmc", u"campaigns"));
  EXPECT_FALSE(CommandPalette::isSubsequence(u"aa", u"ab"));
}

// --- Sections --------------------------------------------------------------------------------

QList<CommandItem> standardItems() {
  // Seven of these eight items show without a query. Other tests rely on that count and on the
  // order: dashboard, campaigns and inbox are rows 0, 1 and 2.
  return {
      command("dashboard", "Dashboard", "Pages"),
      command("campaigns", "Campaigns", "Pages"),
      command("inbox", "Inbox", "Pages"),
      command("new-campaign", "New campaign", "Actions", {"create"}),
      command("ws-north", "North Agency", "Workspaces"),
      command("theme-dark", "Dark appearance", "Appearance"),
      command("help", "Help and support", "General"),
      command("lead-42", "Ada Lovelace", "Leads"), // found only by searching
  };
}

// One call of CommandPalette::sections(), with the expected result written in the form describe()
// gives.
struct SectionCase {
  const char *name;
  QList<CommandItem> items;
  QStringList recent;
  QString query;
  QString sections;
};

class PaletteSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(PaletteSections, GroupsAndRanks) {
  const SectionCase &c = GetParam();
  // Compared as std::string so that a failure prints readable text.
  EXPECT_EQ(describe(CommandPalette::sections(c.items, c.recent, c.query)).toStdString(),
            c.sections.toStdString());
}

// For the query "report", r0 scores 100 + 12 - 7 = 105 and each further x costs one point. "Report
// builder" scores 98, so its section comes second although its item is first in the list.
QList<CommandItem> twelveReports() {
  QList<CommandItem> items{command("other", "Report builder", "Actions")};
  for (int i = 0; i < 12; ++i) {
    // Longer labels score lower: "Report 0" is best.
    items.append(command(QStringLiteral("r%1").arg(i),
                         QStringLiteral("Report %1").arg(QString(i, u'x')), "Reports"));
  }
  return items;
}

// Without a query, the result is up to five recent items followed by the fixed groups, and a
// recent item may come from a group that is otherwise hidden. With a query, the recent section
// disappears and any group can show. In the equal-score case all three labels have ten characters
// and score 100 + 8 - 10 = 98, so both the items and the sections keep the order of the input.
INSTANTIATE_TEST_SUITE_P(
    Table, PaletteSections,
    ::testing::Values(
        SectionCase{"EmptyStateOnlyFixedGroups",
                    standardItems(),
                    {},
                    "",
                    "Pages: dashboard campaigns inbox | Actions: new-campaign | Workspaces: "
                    "ws-north | Appearance: theme-dark | General: help"},
        SectionCase{"SpacesOnlyIsTheEmptyState",
                    standardItems(),
                    {"inbox"},
                    " \t  ",
                    "Recent: inbox | Pages: dashboard campaigns inbox | Actions: new-campaign | "
                    "Workspaces: ws-north | Appearance: theme-dark | General: help"},
        // Seven ids, of which six resolve: the first five that resolve, in recent order.
        SectionCase{
            "StaleRecentsAreSkipped",
            standardItems(),
            {"gone", "help", "lead-42", "inbox", "old", "dashboard", "ws-north", "campaigns"},
            "",
            "Recent: help lead-42 inbox dashboard ws-north | Pages: dashboard campaigns "
            "inbox | Actions: new-campaign | Workspaces: ws-north | Appearance: "
            "theme-dark | General: help"},
        SectionCase{"DuplicateRecentsRepeat",
                    {command("a", "Inbox", "Pages")},
                    {"a", "a"},
                    "",
                    "Recent: a a | Pages: a"},
        SectionCase{
            "OtherGroupsShowWhenMatched", standardItems(), {"help"}, "ada", "Leads: lead-42"},
        SectionCase{"KeywordsMatch", standardItems(), {}, " create ", "Actions: new-campaign"},
        // Twelve matches in one group: the eight best; sections follow their best item.
        SectionCase{"EightBestOfAGroup",
                    twelveReports(),
                    {},
                    "report",
                    "Reports: r0 r1 r2 r3 r4 r5 r6 r7 | Actions: other"},
        SectionCase{"EqualScoresKeepTheirOrder",
                    {command("b", "Open leads", "Actions"), command("a", "Open lists", "Pages"),
                     command("c", "Open later", "Actions")},
                    {},
                    "open",
                    "Actions: b c | Pages: a"},
        SectionCase{"NothingMatches", standardItems(), {"inbox"}, "zzz", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PaletteSections, LinesNumberTheFlatListAndTitleEachSection) {
  // Kept in a variable because sections refer to their items by pointer, so the list has to
  // outlive them.
  const QList<CommandItem> items = standardItems();
  const auto sections = CommandPalette::sections(items, {"inbox"}, "");
  const auto lines = CommandPalette::lines(sections);
  // One recent entry plus the seven items of the fixed groups. The assertion stops the test before
  // the indexing below could run past the end.
  ASSERT_EQ(lines.size(), 8); // the recent inbox is counted in both places
  EXPECT_EQ(CommandPalette::flat(sections).size(), 8);
  EXPECT_EQ(lines[0].id, 0);
  EXPECT_EQ(lines[0].group, QStringLiteral("Recent"));
  EXPECT_EQ(lines[1].group, QStringLiteral("Pages"));
  // Only the first line of a section carries the title; the lines after it have none, so no header
  // is repeated.
  EXPECT_EQ(lines[2].group, std::nullopt);
  EXPECT_EQ(lines[7].id, 7);
  EXPECT_EQ(lines[3].item->id, QStringLiteral("inbox"));
}

// --- Highlight -------------------------------------------------------------------------------

TEST(PaletteRow, MarksTheFirstPlaceTheTrimmedQueryOccurs) {
  struct Case {
    QString label;
    QString query;
    // Start and length in UTF-16 units of the original label; nothing when there is no match to
    // mark.
    std::optional<std::pair<qsizetype, qsizetype>> range;
  };
  const Case cases[] = {
      {"Open settings", "SET", std::pair{5, 3}},
      {"Open settings", "  set ", std::pair{5, 3}},
      {"Settings set", "set", std::pair{0, 3}},
      {"Open settings", "   ", std::nullopt},
      {"Open settings", "ost", std::nullopt}, // scattered letters are not marked
      // Lower-casing "İ" gives two units; the range stays inside the label itself.
      {"İzmir İstanbul", QStringLiteral("i\u0307stanbul"), std::nullopt},
      {"İzmir İstanbul", "İstanbul", std::pair{6, 8}},
      {"Café", "CAFÉ", std::pair{0, 4}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PaletteRow::highlightRange(c.label, c.query), c.range)
        << qPrintable(c.label) << " / " << qPrintable(c.query);
    // The range is used to cut the label, so it must not pass the end. For the second "İzmir
    // İstanbul" case, 6 + 8 is exactly the label's 14 units.
    if (const auto range = PaletteRow::highlightRange(c.label, c.query)) {
      EXPECT_LE(range->first + range->second, c.label.size());
    }
  }
}

// The panel is the area's width less 32, at most 640. Its top inset is 14% of the height, held
// between 40 and 120: 200 would give 28 and becomes 40. The list gets what is left after that
// inset and 108 more, held between 160 and 420: a height of 300 leaves 300 - 42 - 108 = 150,
// raised to 160.
TEST(PaletteLayout, PanelAndListFollowTheArea) {
  EXPECT_EQ(CommandPalette::panelWidth(500), 468);
  EXPECT_EQ(CommandPalette::panelWidth(672), 640);
  EXPECT_EQ(CommandPalette::panelWidth(1600), 640);
  EXPECT_EQ(CommandPalette::topInset(200), 40);
  EXPECT_DOUBLE_EQ(CommandPalette::topInset(500), 70);
  EXPECT_EQ(CommandPalette::topInset(2000), 120);
  EXPECT_EQ(CommandPalette::maxListHeight(300), 160); // short: still room for 160
  EXPECT_DOUBLE_EQ(CommandPalette::maxListHeight(600), 600 - 84 - 56 - 36 - 16);
  EXPECT_EQ(CommandPalette::maxListHeight(2000), 420);
}

// --- The palette on screen -------------------------------------------------------------------

class PaletteTest : public test::WidgetsTest {
protected:
  // The base set-up runs first. The host owns the palette and is activated because the search
  // field can only take focus in an active window.
  void SetUp() override {
    WidgetsTest::SetUp();
    host.resize(1000, 700);
    palette = new CommandPalette(&host);
    // Replaces the system's pointer position with a value the tests set, so that a mouse event and
    // the reported position can be controlled separately.
    palette->setPointerSource([this] { return pointer; });
    QList<CommandItem> items = standardItems();
    // Twelve more pages bring the list to 19 lines, more than fit at once, so the scrolling test
    // has something to scroll.
    for (int i = 0; i < 12; ++i) {
      items.append(
          command(QStringLiteral("p%1").arg(i), QStringLiteral("Project %1").arg(i), "Pages"));
    }
    palette->setItems(items);
    host.show();
    host.activateWindow();
    QApplication::setActiveWindow(&host);
  }

  void open() {
    palette->setOpen(true);
    advance(0.3); // in place, the search field focused
  }

  // Keys go to the search field even when they are meant for the list, because the field keeps the
  // focus while the palette is open.
  void key(Qt::Key k) { QTest::keyClick(palette->searchField(), k); }

  // Moves the pointer over a row; `screen` is where the system says it is now. Each move
  // lands a little apart, so that the window sees a move every time.
  void hoverRow(qsizetype id, QPoint screen) {
    // Set before the event is sent, because the palette asks for the position while handling the
    // move.
    pointer = screen;
    QTest::mouseMove(palette->listViewport(),
                     palette->rowRect(id).center() + QPoint(nudge++ % 9, 0));
  }

  QWidget host;
  // Owned by the host. A test may delete it earlier, since a deleted child removes itself from its
  // parent.
  CommandPalette *palette = nullptr;
  QPoint pointer{500, 500};
  int nudge = 0;
};

TEST_F(PaletteTest, ArrowsMoveWithinTheListWithoutWrapping) {
  open();
  EXPECT_EQ(palette->active(), 0);
  key(Qt::Key_Up);
  EXPECT_EQ(palette->active(), 0);
  const qsizetype last = palette->shownLines().size() - 1;
  // Three presses more than there are steps to the last row, so a highlight that wrapped would end
  // near the top.
  for (qsizetype i = 0; i < last + 3; ++i) {
    key(Qt::Key_Down);
  }
  EXPECT_EQ(palette->active(), last);
  EXPECT_GT(palette->scrollPosition(), 0); // the list followed the highlight
  // Row rectangles are in viewport coordinates, so these bounds show that the highlighted row is
  // in view.
  const QRect row = palette->rowRect(last);
  EXPECT_LE(row.bottom(), palette->listViewport()->height());
  EXPECT_GE(row.top(), 0);

  // Typing goes back to the first entry and shows the first header.
  QTest::keyClicks(palette->searchField(), QStringLiteral("pro"));
  EXPECT_EQ(palette->active(), 0);
  EXPECT_LE(palette->scrollPosition(), 6);
}

// The last frame of the entrance often comes before its end, and the paint after it reads the
// end: the live list still comes into place, so the highlight the keys move is the one drawn.
TEST_F(PaletteTest, AnEntranceEndingBetweenFramesLeavesTheLiveListInPlace) {
  palette->setOpen(true);
  advance(0.2); // a frame just before the end
  // Moves the time alone, without a frame in between, so the repaint below is the first to see the
  // entrance finished.
  clock.advance(std::chrono::milliseconds(200));
  palette->repaint(); // the paint after it reads the end
  // Lets work queued by that paint run before the geometry is read.
  QCoreApplication::processEvents();
  const QRect inPlace = palette->panelGeometry();
  const QWidget *list = palette->listViewport();
  // Compares the centre of the list in the palette's coordinates, since a list moved out of sight
  // could still report itself visible.
  EXPECT_TRUE(inPlace.contains(list->mapTo(palette, list->rect().center())))
      << "the live list stands in the panel, not parked out of sight";
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(palette->active(), 2);
}

TEST_F(PaletteTest, WithNoResultsReturnDoesNothing) {
  QSignalSpy picked(palette, &CommandPalette::picked);
  open();
  QTest::keyClicks(palette->searchField(), QStringLiteral("zzzz"));
  EXPECT_TRUE(palette->shownLines().isEmpty());
  // With no lines the highlight stays at 0, so an index of 0 does not prove that a row exists;
  // Return has to check the list as well.
  key(Qt::Key_Down);
  EXPECT_EQ(palette->active(), 0);
  key(Qt::Key_Return);
  // Longer than the delay of a pick, so a wrongly started one would have arrived by now.
  advance(0.2);
  EXPECT_TRUE(palette->isOpen());
  EXPECT_EQ(picked.size(), 0);
}

TEST_F(PaletteTest, EscapeClosesWithoutAPick) {
  QSignalSpy picked(palette, &CommandPalette::picked);
  QSignalSpy opened(palette, &CommandPalette::openChanged);
  open();
  key(Qt::Key_Escape);
  // Closed from the first moment of the exit, but visible until the exit animation ends; the two
  // states must not be confused.
  EXPECT_FALSE(palette->isOpen());
  advance(0.3);
  EXPECT_FALSE(palette->isVisible());
  // One signal for opening and one for closing. Its argument is the new state.
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(opened.last().first().toBool(), false);
  EXPECT_EQ(picked.size(), 0);
}

TEST_F(PaletteTest, PickIsDeliveredOnceAfterTheDelay) {
  QSignalSpy picked(palette, &CommandPalette::picked);
  QSignalSpy opened(palette, &CommandPalette::openChanged);
  open();
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_FALSE(palette->isOpen()); // closed at once
  ASSERT_EQ(opened.size(), 2);
  // Neither this Return nor the click below may start another pick or replace the one already
  // waiting.
  key(Qt::Key_Return); // a second Return during the exit
  QTest::mouseClick(palette->listViewport(), Qt::LeftButton, {}, palette->rowRect(3).center());
  // One millisecond short of the 50 ms delay; the next step reaches it exactly.
  advance(0.049);
  EXPECT_EQ(picked.size(), 0);
  advance(0.001);
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked.first().first().value<CommandItem>().id, QStringLiteral("campaigns"));
  // Leaves time for a second delivery to show up, had the extra input queued one.
  advance(1);
  EXPECT_EQ(picked.size(), 1);
}

TEST_F(PaletteTest, PickIsDroppedWhenThePaletteIsGone) {
  int picks = 0;
  QObject::connect(palette, &CommandPalette::picked, [&] { ++picks; });
  open();
  key(Qt::Key_Return);
  // The delivery is still waiting here. It must end with the palette, or it would run on a
  // destroyed object.
  delete palette;
  advance(0.1);
  EXPECT_EQ(picks, 0);
}

TEST_F(PaletteTest, ClickPicksTheClickedRow) {
  QSignalSpy picked(palette, &CommandPalette::picked);
  open();
  // Puts the highlight on row 1, so that picking row 2 proves the click uses the row under it and
  // not the highlight.
  key(Qt::Key_Down);
  QTest::mouseClick(palette->listViewport(), Qt::LeftButton, {}, palette->rowRect(2).center());
  EXPECT_FALSE(palette->isOpen());
  advance(0.05);
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked.first().first().value<CommandItem>().id, QStringLiteral("inbox"));
}

TEST_F(PaletteTest, RestingPointerDoesNotTakeTheHighlightFromTheKeyboard) {
  open();
  // Opening records where the pointer rests: hovering from there is ignored.
  hoverRow(3, pointer);
  EXPECT_EQ(palette->active(), 0);
  // Any movement hands the highlight to the pointer.
  hoverRow(3, pointer + QPoint(1, 0));
  EXPECT_EQ(palette->active(), 3);
  // An arrow key takes it back; the pointer left still over another row changes nothing.
  key(Qt::Key_Down);
  EXPECT_EQ(palette->active(), 4);
  hoverRow(1, pointer);
  EXPECT_EQ(palette->active(), 4);
  // Each arrow key records where the pointer was. Hovering is ignored while the reported position
  // equals that record, even if the list has moved another row under the pointer.
  EXPECT_EQ(palette->keyedAt(), pointer);
  hoverRow(1, pointer + QPoint(0, 1));
  EXPECT_EQ(palette->active(), 1);
  // Once the pointer has taken over, the record is cleared and later hovers are no longer held
  // back.
  EXPECT_EQ(palette->keyedAt(), std::nullopt);
}

// The pointer has really moved here, so the hover takes the highlight; the count of key moves must
// still stay the same.
TEST_F(PaletteTest, HoverNeverScrolls) {
  open();
  const int moves = palette->keyMoves();
  hoverRow(2, pointer + QPoint(5, 5));
  EXPECT_EQ(palette->keyMoves(), moves);
}

TEST_F(PaletteTest, BackdropClickCloses) {
  open();
  // Above the panel, whose top lies at 98 in this window, so the click lands on the backdrop.
  QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(palette->isOpen());
  advance(0.3);
  EXPECT_FALSE(palette->isVisible());
}

TEST_F(PaletteTest, OpeningClearsTheQueryAndFocusesTheField) {
  open();
  QTest::keyClicks(palette->searchField(), QStringLiteral("inb"));
  key(Qt::Key_Escape);
  advance(0.3);
  palette->setOpen(true);
  // The old query is cleared as the palette opens, before any frame, so the previous results are
  // never shown. Focus is checked only after the entrance.
  EXPECT_TRUE(palette->query().isEmpty());
  EXPECT_EQ(palette->active(), 0);
  advance(0.3);
  EXPECT_TRUE(palette->searchField()->hasFocus());
  EXPECT_EQ(palette->panelGeometry().width(), 640);
  // 14% of the host's height of 700; the width is at its limit of 640 because 1000 - 32 is more.
  EXPECT_EQ(palette->panelGeometry().top(), 98);
}

// No clock time passes in this test: presence must jump to its end on opening, and closing must
// hide the widget without an exit animation.
TEST_F(PaletteTest, ReduceMotionOpensAndClosesAtOnce) {
  ThemeEnvironment::shared().setReduceMotion(true);
  palette->setOpen(true);
  EXPECT_DOUBLE_EQ(palette->presence(), 1);
  palette->setOpen(false);
  EXPECT_FALSE(palette->isVisible());
}

} // namespace commandpalettetest
} // namespace vto
