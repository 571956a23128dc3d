/*
 * Checks the layout of a page by exact geometry: a fixed header with title, info icon and actions,
 * and below it content that either fills the area or scrolls. The content is made of blocks with
 * known heights, so every expected position can be worked out from the page size, the 64 of the
 * header and the inset of 24. Most tests wait until the window is exposed, because the layout is
 * only final by then. The last one also saves a picture of a whole page.
 */
#include "shell/PageView.h"

#include "design/foundation/ThemeEnvironment.h"
#include "tables/layouts/TitleBarZone.h"

#include "support/LookChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace vto::test {
namespace pageviewtest {

// A block of a fixed height, as a page's section.
QWidget *block(int height) {
  // Made without a parent; the page or stack it is added to takes it into its own widget tree.
  auto *widget = new QWidget;
  widget->setFixedHeight(height);
  return widget;
}

QWidget *buttonRow() {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(PageView::actionSpacing));
  auto *button = new QPushButton(QStringLiteral("New campaign"));
  // A fixed size, so the position of the row depends on the page's layout alone and not on the
  // font or style of the machine.
  button->setFixedSize(120, 32);
  layout->addWidget(button);
  return row;
}

// Goes through a plain title, one with an info icon and actions, and one repeated six times to 192
// characters, which cannot fit on the line and has to be cut.
TEST(PageViewTest, HeaderKeepsItsHeightTitleLineAndInfo) {
  struct Case {
    const char *name;
    QString title;
    std::optional<QString> info;
    bool actions;
  } cases[] = {
      {"plain", QStringLiteral("Campaigns"), std::nullopt, false},
      {"info", QStringLiteral("Archived campaigns"),
       QStringLiteral("Archived campaigns send nothing."), true},
      {"long title", QString(QStringLiteral("Deliverability of every mailbox ")).repeated(6),
       std::nullopt, true},
  };
  for (const Case &c : cases) {
    PageView page(c.title, c.actions ? buttonRow() : nullptr, block(200), false, c.info);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.header()->geometry(), QRect(0, 0, 900, 64)) << c.name;
    EXPECT_EQ(page.titleBarZone()->geometry(), page.header()->rect()) << "the drag area";
    const QRectF title = page.titleRect();
    EXPECT_EQ(title.left(), 24) << c.name;
    EXPECT_EQ(bool(page.infoIcon()), c.info.has_value()) << c.name;
    if (page.infoIcon() != nullptr) {
      // The title ends at a fraction of a point while a widget stands on whole ones, so the
      // expected position is cut down to an integer.
      EXPECT_EQ(page.infoIcon()->x(), int(title.right() + 8)) << "8 after the title";
      EXPECT_EQ(page.infoIcon()->size(), QSize(15, 15));
    }
    if (c.actions) {
      const QRect actions = page.actions()->geometry();
      // QRect::right() is the last column inside the rectangle, one less than the true edge, hence
      // the 1 added here.
      EXPECT_EQ(actions.right() + 1, 900 - 24) << c.name;
      // Converted to QRectF because QRect::center() rounds to whole points and could hide an error
      // of half a point. The centre of a header 64 high is 32.
      EXPECT_EQ(QRectF(actions).center().y(), 32) << c.name;
      EXPECT_LE(title.right(), actions.left() - 16) << c.name << ": the title leaves room";
    } else {
      EXPECT_FALSE(page.actions()) << c.name;
    }
    const bool cut = page.shownTitle() != c.title;
    // Only the long title may be cut; a shortened title in either of the other cases is a failure
    // too.
    EXPECT_EQ(cut, QLatin1String(c.name) == QLatin1String("long title")) << c.name;
    if (cut) {
      EXPECT_TRUE(page.shownTitle().endsWith(QChar(0x2026))) << "cut at its end, one line";
    }
  }
}

TEST(PageViewTest, ContentFillsOrScrollsUnderTheHeader) {
  // Not scrolling: the content fills the area, 24 from the sides and bottom, none at the top.
  auto *list = block(10);
  // Undoes the fixed height that block() set as both minimum and maximum. With it in place the
  // content could not stretch to fill the area.
  list->setMinimumHeight(0);
  list->setMaximumHeight(QWIDGETSIZE_MAX);
  PageView fixed(QStringLiteral("Accounts"), nullptr, list, false);
  fixed.resize(900, 600);
  fixed.show();
  // The width is 900 less 24 on each side, 852, and the height is 600 less the header and the
  // bottom inset, 512.
  EXPECT_EQ(list->geometry(), QRect(24, 64, 852, 600 - 64 - 24));

  // Scrolling, short content: at the top-left under the header, nothing to scroll.
  auto *shortContent = block(200);
  PageView scrolls(QStringLiteral("Dashboard"), nullptr, shortContent, true);
  scrolls.resize(900, 600);
  scrolls.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrolls));
  ASSERT_TRUE(scrolls.scrollArea());
  EXPECT_EQ(scrolls.scrollArea()->geometry(), QRect(0, 64, 900, 536));
  EXPECT_EQ(shortContent->mapTo(&scrolls, QPoint(0, 0)), QPoint(24, 64));
  EXPECT_EQ(shortContent->width(), 852);
  // A maximum of 0 means the whole content is in view. The 200 of the block and the inset of 24
  // stay well under the 536 of the area.
  EXPECT_EQ(scrolls.scrollArea()->verticalScrollBar()->maximum(), 0);

  // Tall content scrolls; the header stays.
  auto *tall = block(2000);
  PageView tallPage(QStringLiteral("Analytics"), nullptr, tall, true);
  tallPage.resize(900, 600);
  tallPage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tallPage));
  QScrollBar *bar = tallPage.scrollArea()->verticalScrollBar();
  // Content and inset make 2024, of which 536 are in view, so 1488 are left to scroll.
  EXPECT_EQ(bar->maximum(), 2000 + 24 - 536) << "the bottom inset scrolls with it";
  // The kit's thin bar, over the content's right inset rather than beside the content.
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), 10);
  // The bar takes the last 10 points of the page, within the right inset of 24, so a page does not
  // change its content width when it starts to scroll.
  EXPECT_EQ(bar->mapTo(&tallPage, QPoint(0, 0)), QPoint(900 - 10, 64));
  EXPECT_EQ(tall->width(), 852) << "the content keeps its width";
  bar->setValue(bar->maximum());
  EXPECT_EQ(tallPage.header()->geometry(), QRect(0, 0, 900, 64));
  EXPECT_TRUE(tallPage.header()->isVisible());
}

TEST(PageViewTest, StackSpacesSectionsEvenly) {
  // The sections and gaps need 80 + 24 + 120 + 24 + 40 = 288 of the 400 available. The rest must
  // stay empty below the last section and not be shared out among the gaps.
  Stack stack;
  QWidget *a = block(80);
  QWidget *b = block(120);
  QWidget *c = block(40);
  stack.add(a);
  stack.add(b);
  stack.add(c);
  stack.resize(600, 400);
  stack.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
  EXPECT_EQ(a->geometry(), QRect(0, 0, 600, 80));
  EXPECT_EQ(b->y(), 80 + 24);
  EXPECT_EQ(c->y(), 80 + 24 + 120 + 24);
}

TEST(PageViewTest, Picture) {
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  auto *column = new Stack;
  // Only kept for the checks below; the column holds the labels.
  QList<const QWidget *> sections;
  for (int i = 0; i < 3; ++i) {
    auto *label = new QLabel(QStringLiteral("Section %1").arg(i + 1));
    label->setFixedHeight(120);
    label->setStyleSheet(
        QStringLiteral("background: #e8edf5; border-radius: 12px; padding: 16px;"));
    column->add(label);
    sections.append(label);
  }
  PageView page(QStringLiteral("Archived campaigns"), buttonRow(), column, true,
                QStringLiteral("Archived campaigns send nothing."));
  page.setAutoFillBackground(true);
  page.resize(1060, 700);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("shell-page-frame.png"));
  // The whole title, its info icon and the actions share the header's line without meeting;
  // the sections stand in the scrolling area under it, 24 apart, none cut.
  EXPECT_EQ(page.shownTitle(), page.title());
  ASSERT_TRUE(page.infoIcon());
  EXPECT_TRUE(inside(page.infoIcon(), page.header()));
  EXPECT_TRUE(inside(page.actions(), page.header()));
  EXPECT_LT(page.infoIcon()->geometry().right(), page.actions()->geometry().left());
  for (qsizetype i = 0; i < sections.size(); ++i) {
    // Three sections of 120 and two gaps of 24 make 408, which fits under the header of a page 700
    // high, so each one must be wholly in view without scrolling.
    EXPECT_TRUE(inside(sections[i], page.scrollArea()->viewport()));
    if (i > 0) {
      // As bottom() is the last row inside the section, 1 is added to reach its edge before the
      // gap of 24.
      EXPECT_EQ(sections[i]->y(), sections[i - 1]->geometry().bottom() + 1 + 24);
    }
  }
  EXPECT_TRUE(laidOut(&page));
  // The scheme is shared by the whole process and this test has no fixture to reset it, so it is
  // given back here.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

} // namespace pageviewtest
} // namespace vto::test
