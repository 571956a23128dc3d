/*
 * Checks which columns the leads table offers and shows for each database, what their cells hold,
 * and how the columns menu changes the choice. Column tests set a choice or a database on the
 * store and its results, then read the visible headers or the menu's items. Cell tests take a
 * plain row from lead(), change the fields in question and run the column's own cell builder
 * through cellOf(). The source chip and the day cache are tested without the fixture; the cache is
 * shared by the process, so its test counts from whatever is there.
 */
#include "leads/LeadsFixture.h"

#include "leads/results/ColumnsMenu.h"
#include "leads/results/LeadCells.h"
#include "leads/results/LeadsTable.h"
#include "leads/results/SourceChip.h"

#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/Lead.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/menus/OverlayHooks.h"
#include "tables/table/TileList.h"

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

namespace vto::test {

namespace leadstabletest {

using namespace std::chrono_literals;

class LeadsTableBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// The ids of columns as the table shows them, without "select".
QStringList headers(const QList<VtoColumn<Lead>> &columns) {
  QStringList out;
  for (const VtoColumn<Lead> &column : columns) {
    // The box column is recognised by its id, but what is collected is the header text, which can
    // differ by database for one and the same id.
    if (column.id != QLatin1String("select")) {
      out << column.header;
    }
  }
  return out;
}

// What a cell of one column holds for a lead: its texts, and the keys of its painted pieces.
QStringList cellOf(const QList<VtoColumn<Lead>> &columns, const QString &id, const Lead &lead) {
  for (const VtoColumn<Lead> &column : columns) {
    if (column.id != id) {
      continue;
    }
    // The column writes its pieces into a builder and take() hands them over in order, so the
    // result follows the cell from left to right.
    CellBuilder builder;
    column.cell(builder, lead);
    QStringList out;
    for (const CellPiece &piece : builder.take()) {
      if (const auto *text = std::get_if<CellText>(&piece)) {
        out << text->text;
      } else if (const auto *num = std::get_if<NumText>(&piece)) {
        out << num->text;
      } else if (const auto *custom = std::get_if<CellCustom>(&piece)) {
        // A painted piece has no text of its own, so the first line of its key stands for it, as
        // in "verify" or "unlock". Anything after a line break in the key is ignored.
        out << custom->key.section(QLatin1Char('\n'), 0, 0);
      }
    }
    return out;
  }
  // A marker rather than an empty list, so a missing column cannot be mistaken for a cell that
  // holds nothing.
  return {QStringLiteral("<no column>")};
}

// Phone, website, title and the lock are left unset, so a test sees only the values it adds
// itself.
Lead lead(const QString &id) {
  Lead row;
  row.id = id;
  row.email = id + QStringLiteral("@example.com");
  row.esp = QStringLiteral("google");
  row.verification = QStringLiteral("ok");
  row.source = QStringLiteral("linkedin");
  row.createdAt = QStringLiteral("2026-03-01");
  return row;
}

class LeadsTableTest : public LeadsFixture {
protected:
  void TearDown() override {
    window.reset();
    // The opener is static and would outlive this test, so it is cleared before the next one
    // starts.
    ExternalLink::setOpener(nullptr);
    LeadsFixture::TearDown();
  }

  void setDatabase(const QString &database) {
    // The search is changed as a copy and handed back whole, so the results take the new database
    // through setSearch().
    LeadSearch search = results().search();
    search.pick(database);
    results().setSearch(search);
  }

  // These are the columns left after the user's choice, whereas LeadsTable::columns() is used
  // further down to reach cells that may not be shown.
  QList<VtoColumn<Lead>> visible(const QString &database) {
    return LeadsTable::visibleColumns(database, &store(), &results());
  }

  std::unique_ptr<MainWindow> window;
};

// ---- columns ---------------------------------------------------------------------------------

TEST_F(LeadsTableTest, DefaultHeadersFollowTheDatabase) {
  loadedStore();
  EXPECT_EQ(headers(visible("all")),
            (QStringList{"Name", "Title", "Company", "Email", "Location"}));
  EXPECT_EQ(headers(visible("linkedin")),
            (QStringList{"Name", "Title", "Company", "Email", "LinkedIn", "Location"}));
  EXPECT_EQ(headers(visible("instagram")),
            (QStringList{"Name", "Instagram", "Category", "Followers", "Email", "Location"}));
  // These count all the columns a database has, shown or not. A database without a set of its own,
  // such as "csv", gets the one of "all".
  EXPECT_EQ(LeadsTable::columnIds("all").size(), 22);
  EXPECT_EQ(LeadsTable::columnIds("linkedin").size(), 19);
  EXPECT_EQ(LeadsTable::columnIds("instagram").size(), 15);
  EXPECT_EQ(LeadsTable::columnIds("csv"), LeadsTable::columnIds("all"));
}

TEST_F(LeadsTableTest, AnEmptyChoiceShowsTheBoxAndNameOnlyAndTheMenuOffersReset) {
  loadedStore();
  // An empty choice is still a choice: it hides everything that can be hidden and does not fall
  // back to the defaults.
  store().setColumnChoice({{"all", {}}});
  EXPECT_EQ(headers(visible("all")), (QStringList{"Name"}));
  const QList<VtoMenuItem> items = ColumnsMenu::items(&store(), &results());
  // One title row, 20 toggles and two closing rows, the last being the reset. The toggles are two
  // fewer than the 22 column ids of "all", since the box and the name cannot be turned off.
  ASSERT_EQ(items.size(), 1 + 20 + 2);
  EXPECT_EQ(items.first().label, QStringLiteral("Show columns"));
  for (int i = 1; i <= 20; ++i) {
    EXPECT_FALSE(items[i].checked) << items[i].id.toStdString();
    EXPECT_TRUE(items[i].keepsOpen);
  }
  EXPECT_EQ(items.last().label, QStringLiteral("Reset to default"));
  EXPECT_FALSE(items.last().disabled);
}

TEST_F(LeadsTableTest, AChoiceTheDatabaseLacksAddsNothing) {
  loadedStore();
  // LinkedIn has no "niche" column, so that id is passed over while "title" beside it still takes
  // effect.
  store().setColumnChoice({{"linkedin", {"niche", "title"}}});
  EXPECT_EQ(headers(visible("linkedin")), (QStringList{"Name", "Title"}));
  setDatabase("linkedin");
  QStringList ids;
  for (const VtoMenuItem &item : ColumnsMenu::items(&store(), &results())) {
    ids << item.id;
  }
  EXPECT_FALSE(ids.contains("niche"));
  EXPECT_EQ(ColumnsMenu::items(&store(), &results()).size(), 1 + 17 + 2);
}

TEST_F(LeadsTableTest, ResetIsOffAtTheDefaultOnAfterAToggleAndOffWhenToggledBack) {
  loadedStore();
  setDatabase("instagram");
  // The menu is built anew on each call, because an item's disabled and checked states are fixed
  // when it is made.
  const auto reset = [&] { return ColumnsMenu::items(&store(), &results()).last(); };
  EXPECT_TRUE(reset().disabled);
  const QList<VtoMenuItem> items = ColumnsMenu::items(&store(), &results());
  const auto niche = std::ranges::find(items, QStringLiteral("niche"), &VtoMenuItem::id);
  ASSERT_NE(niche, items.end());
  // The label follows the database: the id stays "industry" while Instagram's menu calls it
  // "Category".
  EXPECT_EQ(std::ranges::find(items, QStringLiteral("industry"), &VtoMenuItem::id)->label,
            QStringLiteral("Category"));
  niche->action();
  EXPECT_FALSE(reset().disabled);
  // The second toggle is taken from a fresh menu at the same index, which works because toggling
  // does not reorder the items.
  ColumnsMenu::items(&store(), &results())[niche - items.begin()].action();
  EXPECT_TRUE(reset().disabled);
  // Toggled once more so that the choice differs from the defaults and the reset has something to
  // undo.
  niche->action();
  reset().action();
  EXPECT_EQ(store().shownColumns("instagram"), LeadsStore::defaultColumns("instagram"));
}

// ---- cells -----------------------------------------------------------------------------------

struct LinkCase {
  const char *name;
  const char *column;
  std::function<void(Lead &)> edit;
  std::optional<QString> url; // none: no link, the dash
  // An empty label in a case means that the label is not compared, not that it should be empty.
  QString label;
  bool opens;
};

TEST_F(LeadsTableTest, LinkCellsBuildTheirAddressAndLabelAndOpenOnlyWebLinks) {
  const QList<LinkCase> cases{
      {"instagram name", "instagram",
       [](Lead &l) { l.instagramUsername = QStringLiteral("ada/../x?y"); },
       QStringLiteral("https://www.instagram.com/ada%2F..%2Fx%3Fy"), QStringLiteral("@ada/../x?y"),
       true},
      {"instagram url", "instagram",
       [](Lead &l) { l.instagramUrl = QStringLiteral("https://www.instagram.com/ada"); },
       QStringLiteral("https://www.instagram.com/ada"), QStringLiteral("instagram.com"), true},
      {"instagram neither", "instagram", [](Lead &) {}, std::nullopt, {}, false},
      {"website bare", "website", [](Lead &l) { l.website = QStringLiteral("acme.test/about"); },
       QStringLiteral("https://acme.test/about"), QStringLiteral("acme.test"), true},
      {"website with scheme", "website",
       [](Lead &l) { l.website = QStringLiteral("http://Acme.test"); },
       QStringLiteral("http://Acme.test"), QStringLiteral("acme.test"), true},
      {"website file",
       "website",
       [](Lead &l) { l.website = QStringLiteral("file:///etc/passwd"); },
       QStringLiteral("file:///etc/passwd"),
       {},
       false},
      {"website javascript",
       "website",
       [](Lead &l) { l.website = QStringLiteral("javascript://%0Aalert(1)"); },
       QStringLiteral("javascript://%0Aalert(1)"),
       {},
       false},
      {"website smb",
       "website",
       [](Lead &l) { l.website = QStringLiteral("smb://share/x"); },
       QStringLiteral("smb://share/x"),
       {},
       false},
      {"linkedin path", "linkedin",
       [](Lead &l) { l.linkedinUrl = QStringLiteral("https://www.linkedin.com/in/ada-l/"); },
       QStringLiteral("https://www.linkedin.com/in/ada-l/"), QStringLiteral("in/ada-l"), true},
  };
  for (const LinkCase &c : cases) {
    Lead row = lead(QStringLiteral("x"));
    c.edit(row);
    const auto link = LeadCells::linkFor(QString::fromLatin1(c.column), row);
    ASSERT_EQ(link.has_value(), c.url.has_value()) << c.name;
    if (!link) {
      continue;
    }
    EXPECT_EQ(link->url, *c.url) << c.name;
    if (!c.label.isEmpty()) {
      EXPECT_EQ(link->label, c.label) << c.name;
    }
    // linkFor() gives a link for file, javascript and smb addresses too. Whether one may open is
    // decided separately by ExternalLink::isAllowed(), which turns those three down.
    EXPECT_EQ(ExternalLink::isAllowed(QUrl(link->url, QUrl::StrictMode)), c.opens) << c.name;
  }
}

TEST_F(LeadsTableTest, LinkLabelDropsSchemeWwwDomainAndOuterSlashesKeepingCase) {
  EXPECT_EQ(LeadCells::linkLabel("https://www.linkedin.com/in/Ada/"), QStringLiteral("in/Ada"));
  // The domain is matched whatever its case, while the path after it keeps the capitals it came
  // with.
  EXPECT_EQ(LeadCells::linkLabel("http://LinkedIn.com/company/X"), QStringLiteral("company/X"));
  // A scheme in capitals is not recognised, so here just the closing slash goes.
  EXPECT_EQ(LeadCells::linkLabel("HTTPS://www.x.test/"), QStringLiteral("HTTPS://www.x.test"));
}

struct LockCase {
  const char *name;
  bool member;
  std::optional<QString> pool; // none: "new"
  bool listPage;
  std::optional<bool> rowLocked;
  // None and an empty string are different answers: in a locked row the empty one shows the lock,
  // while none shows the dash.
  std::optional<QString> phone;
  QStringList email; // what the e-mail cell holds after the dot
  QStringList phoneCell;
};

const QList<LockCase> &lockCases() {
  const QStringList shows{"email"};
  const QStringList unlock{"unlock"};
  const QStringList locked{"locked"};
  // In the "new" pool e-mail and phone are locked whatever the row says. In another pool or on a
  // list page the row's own lock decides: it hides the e-mail, but a phone that has text is still
  // shown. A locked e-mail offers "unlock" to a member and plain "locked" to a viewer.
  static const QList<LockCase> cases{
      {"member net new", true, std::nullopt, false, std::nullopt, "+1 555", unlock, locked},
      {"member net new empty phone", true, std::nullopt, false, false, "", unlock, locked},
      {"viewer net new", false, std::nullopt, false, std::nullopt, "+1 555", locked, locked},
      {"member another pool", true, "used", false, std::nullopt, "+1 555", shows, {"+1 555"}},
      {"member another pool locked row", true, "used", false, true, "+1 555", unlock, {"+1 555"}},
      {"viewer another pool locked row", false, "used", false, true, std::nullopt, locked, {"-"}},
      {"viewer list page locked row", false, std::nullopt, true, true, "", locked, locked},
      {"member list page", true, std::nullopt, true, false, std::nullopt, shows, {"-"}},
      {"member list page locked row", true, std::nullopt, true, true, "+1 555", unlock, {"+1 555"}},
  };
  return cases;
}

class LeadsTableLockTest : public LeadsTableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeadsTableLockTest, LocksFollowTheRoleThePoolAndThePage) {
  WorkspaceSummary w = workspace("north");
  w.role = GetParam() ? Role::member : Role::viewer;
  signedIn({w});
  serveAll();
  finish(store().load());
  // Makes sure that locking is on in this workspace, since the cases below would say nothing about
  // roles without it.
  ASSERT_TRUE(store().unlockUsage() && store().unlockUsage()->locked);
  for (const LockCase &c : lockCases()) {
    // The table mixes both roles, but the role is fixed at sign-in, so each run takes its own rows
    // and leaves the rest to the other.
    if (c.member != GetParam()) {
      continue;
    }
    store().use(c.pool.value_or(QStringLiteral("new")));
    // A list page has its own results object. Passing it is what tells the columns that they are
    // not on the search page, where the pool would count.
    LeadResults *set = c.listPage ? store().listResults(QStringLiteral("l1")) : &results();
    const auto columns = LeadsTable::columns("all", &store(), set);
    Lead row = lead(QStringLiteral("r"));
    row.locked = c.rowLocked;
    row.phone = c.phone;
    const QStringList email = cellOf(columns, "email", row);
    ASSERT_FALSE(email.isEmpty()) << c.name;
    // The cell starts with the verification dot, locked or not, so the case's expected pieces are
    // compared from the second one on.
    EXPECT_EQ(email.first(), QStringLiteral("verify")) << c.name;
    EXPECT_EQ(email.mid(1), c.email) << c.name;
    EXPECT_EQ(cellOf(columns, "phone", row), c.phoneCell) << c.name;
  }
}

// Runs the test twice, with true for a member and false for a viewer.
INSTANTIATE_TEST_SUITE_P(Roles, LeadsTableLockTest, ::testing::Values(true, false));

TEST_F(LeadsTableTest, LongTextsAreCutTo90CharactersBeforeLayout) {
  loadedStore();
  const auto columns = LeadsTable::columns("all", &store(), &results());
  Lead row = lead(QStringLiteral("t"));
  // An "e" with a combining accent is one character made of two code units. Here it comes after
  // 119 others, well past the cut, so just 90 of the "a" remain.
  row.title = QString(119, QLatin1Char('a')) + QStringLiteral("e\u0301");
  const QStringList title = cellOf(columns, "title", row);
  ASSERT_EQ(title.size(), 1);
  EXPECT_EQ(title.first(), QString(90, QLatin1Char('a')));
  // Here the accented letter falls inside the cut and counts once: 30 + 1 + 59 makes 90
  // characters, though the string is 91 code units long. Counting code units would lose one "c".
  row.title = QString(30, QLatin1Char('b')) + QStringLiteral("e\u0301") + QString(88, u'c');
  EXPECT_EQ(cellOf(columns, "title", row).first(),
            QString(30, QLatin1Char('b')) + QStringLiteral("e\u0301") + QString(59, u'c'));
  row.title = QString();
  EXPECT_EQ(cellOf(columns, "title", row), QStringList{"-"});
}

// The database chip names each source with its icon; a source the words lack keeps its raw
// value and the person icon. The table's cell and the widget draw the same chip.
TEST(SourceChipTest, NamesEachDatabaseWithItsIconAndDrawsOnANeutralCapsule) {
  struct Row {
    const char *source;
    const char *label;
    QLatin1StringView icon;
  };
  // "tiktok" is a source without words of its own, and the empty one checks that no text is made
  // up for it; both fall to the person icon.
  for (const Row &row :
       {Row{"linkedin", "LinkedIn", Icons::linkedin},
        Row{"instagram", "Instagram", Icons::instagram}, Row{"csv", "CSV", Icons::fileSpreadsheet},
        Row{"manual", "Manual", Icons::user}, Row{"tiktok", "tiktok", Icons::user},
        Row{"", "", Icons::user}}) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(SourceChip::label(row.source), QString::fromUtf8(row.label));
    EXPECT_EQ(SourceChip::icon(row.source), QString(row.icon));
    const SourceChip chip(row.source);
    EXPECT_EQ(chip.accessibleName(), QString::fromUtf8(row.label));
    EXPECT_EQ(QSizeF(chip.sizeHint()), SourceChip::size(row.source));
    // The table reserves this size for its painted chip, so it must match the widget's or the two
    // would be drawn differently.
    EXPECT_EQ(LeadCells::sourceChip(row.source).size, SourceChip::size(row.source));
  }
  EXPECT_GT(SourceChip::size("instagram").width(), SourceChip::size("csv").width());

  const QDir folder(QCoreApplication::applicationDirPath());
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Leaves 4 units of page on every side of the chip, which is why it is painted at (4, 4).
    const QSize size = SourceChip::size("linkedin").toSize() + QSize(8, 8);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    // Painting now uses logical units while pixel() still counts device pixels, hence the factor
    // of 2 in the positions read below.
    image.setDevicePixelRatio(2);
    image.fill(Palette::surfacePage.resolved(scheme));
    QPainter painter(&image);
    SourceChip::paint(painter, QRectF(QPointF(4, 4), SourceChip::size("linkedin")), "linkedin",
                      scheme);
    // The painter has to let go of the image before its pixels are read and it is saved.
    painter.end();
    // The capsule's fill (over the page) between its rounded end and the icon; the corner
    // stays the page.
    QImage fill(1, 1, QImage::Format_ARGB32_Premultiplied);
    fill.fill(Palette::surfacePage.resolved(scheme));
    // The expected colour is made by painting the fill over the page, so it also comes out right
    // for a fill that is partly see-through.
    QPainter(&fill).fillRect(0, 0, 1, 1, Palette::neutralSoft.resolved(scheme));
    // Reads x = 18, which is 5 units inside the capsule's left edge, at half the image's height.
    // The next check reads (9, 9), half a unit inside the chip's corner, where the rounding leaves
    // the page bare.
    EXPECT_EQ(image.pixel(2 * (4 + 5), size.height()), fill.pixel(0, 0));
    EXPECT_EQ(image.pixel(2 * 4 + 1, 2 * 4 + 1),
              QColor(Palette::surfacePage.resolved(scheme)).rgba());
    EXPECT_TRUE(image.save(folder.filePath(
        QStringLiteral("sourcechip-%1.png").arg(scheme == ColorScheme::dark ? "dark" : "light"))));
  }
}

TEST(LeadCellsDays, TheDayCacheIsEmptiedWholeOnTheMissAfter20001Entries) {
  // The loop runs on the cache's size and not on a fixed count, because earlier tests in the same
  // process may have stored days already.
  for (int i = 0; LeadCells::dayTextCacheSize() < 20001; ++i) {
    LeadCells::dayText(QStringLiteral("fill-%1").arg(i));
  }
  EXPECT_EQ(LeadCells::dayTextCacheSize(), 20001);
  // Text that is not a date gives the dash, and that answer is cached as well, so asking for
  // "fill-0" again is a hit.
  EXPECT_EQ(LeadCells::dayText(QStringLiteral("fill-0")), QStringLiteral("-"));
  EXPECT_EQ(LeadCells::dayTextCacheSize(), 20001) << "a hit stores nothing";
  // A new day on the full cache is the miss that empties it. The entry is stored after the
  // emptying, so the size ends at 1 and not 0.
  LeadCells::dayText(QStringLiteral("2026-03-01"));
  EXPECT_EQ(LeadCells::dayTextCacheSize(), 1);
}

} // namespace leadstabletest

} // namespace vto::test
