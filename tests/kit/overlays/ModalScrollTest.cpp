#include "WidgetsTestSupport.h"

#include "design/controls/CardSurface.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ModalScroll.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vto {
namespace modalscrolltest {

// A dialog body of rows 40 high, in a window that gives the container the height it asks for.
struct Dialog {
  Dialog(int rows, double maxHeight) {
    content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addRows(rows);
    scroll = new ModalScroll(maxHeight, content);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    layout->addStretch();
    window.resize(400, 800);
  }

  void addRows(int rows) {
    for (int i = 0; i < rows; ++i) {
      auto *row = new QWidget;
      row->setFixedHeight(40);
      column->addWidget(row);
    }
  }

  void removeRows(int rows) {
    for (int i = 0; i < rows; ++i) {
      delete column->itemAt(column->count() - 1)->widget();
    }
  }

  // Lets the layouts settle and returns the container's height.
  int shownHeight() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return scroll->height();
  }

  QScrollBar *bar() const { return scroll->scrollArea()->verticalScrollBar(); }

  QWidget window;
  QWidget *content = nullptr;
  QVBoxLayout *column = nullptr;
  ModalScroll *scroll = nullptr;
};

class ModalScrollTest : public test::WidgetsTest {};

TEST_F(ModalScrollTest, FollowsTheContentUpToTheCap) {
  struct Case {
    int rows;
    double maxHeight;
    int height;
    int scrollRange;
  };
  const QList<Case> cases = {
      {3, 300, 120, 0},    // short: exactly as tall as the content, nothing to scroll
      {20, 300, 300, 500}, // tall: cut to the cap, the rest scrolls
      {7, 280, 280, 0},    // exactly the cap
      {0, 300, 0, 0},      // nothing to show
  };
  for (const Case &c : cases) {
    Dialog dialog(c.rows, c.maxHeight);
    dialog.window.show();
    EXPECT_EQ(dialog.shownHeight(), c.height) << c.rows << " rows";
    EXPECT_EQ(dialog.bar()->maximum(), c.scrollRange) << c.rows << " rows";
    EXPECT_EQ(dialog.bar()->isVisible(), c.scrollRange > 0) << c.rows << " rows";
  }
}

TEST_F(ModalScrollTest, SnapsToTheFirstMeasurement) {
  Dialog dialog(3, 300);
  // Before the first measurement the container is as tall as it may be.
  EXPECT_FALSE(dialog.scroll->measuredHeight());
  EXPECT_EQ(dialog.scroll->sizeHint().height(), 300);
  dialog.window.show();
  // The first measurement does not glide, though it differs from the cap.
  EXPECT_EQ(dialog.scroll->measuredHeight(), 120);
  EXPECT_EQ(dialog.shownHeight(), 120);
}

TEST_F(ModalScrollTest, LaterChangesGlideThere) {
  Dialog dialog(3, 300);
  dialog.window.show();
  ASSERT_EQ(dialog.shownHeight(), 120);

  // Grows past the cap: glides up to it over 0.44 s and stops there.
  dialog.addRows(7);
  EXPECT_EQ(dialog.shownHeight(), 120);
  EXPECT_EQ(dialog.scroll->measuredHeight(), 400);
  advance(0.05);
  const int halfway = dialog.shownHeight();
  EXPECT_GT(halfway, 120);
  EXPECT_LT(halfway, 300);
  advance(0.4);
  EXPECT_EQ(dialog.shownHeight(), 300);

  // Shrinks: glides down to the content's height.
  dialog.removeRows(8);
  EXPECT_EQ(dialog.shownHeight(), 300);
  advance(0.1);
  const int shrinking = dialog.shownHeight();
  EXPECT_LT(shrinking, 300);
  EXPECT_GT(shrinking, 80);
  advance(0.4);
  EXPECT_EQ(dialog.shownHeight(), 80);

  // A new cap applies at once; the measured height stays.
  dialog.scroll->setMaxHeight(60);
  EXPECT_EQ(dialog.shownHeight(), 60);
  EXPECT_EQ(dialog.scroll->measuredHeight(), 80);
}

TEST_F(ModalScrollTest, JumpsWhenMotionIsReduced) {
  Dialog dialog(3, 300);
  dialog.window.show();
  ASSERT_EQ(dialog.shownHeight(), 120);
  ThemeEnvironment::shared().setReduceMotion(true);
  dialog.addRows(2);
  EXPECT_EQ(dialog.shownHeight(), 200);
}

// One line of an import history, as the gallery shows it.
class HistoryRow final : public QWidget {
public:
  explicit HistoryRow(int number) : number_(number) { setFixedHeight(44); }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setFont(VtoType::body());
    painter.setPen(Palette::textPrimary.resolved(scheme));
    painter.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("leads-march-%1.csv").arg(number_));
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(rect().adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 leads").arg(120 * number_));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::borderSubtle.resolved(scheme));
  }

private:
  int number_;
};

class ModalScrollGallery : public test::WidgetsTest,
                           public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(ModalScrollGallery, ADialogBodyCutAtItsCap) {
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  QWidget page;
  page.setAutoFillBackground(true);
  page.resize(440, 380);
  auto *outer = new QVBoxLayout(&page);
  outer->setContentsMargins(32, 32, 32, 32);
  auto *panel = new QWidget;
  vtoCardSurface(
      panel, CardSurface{Tokens::Radius::rxl, Palette::surfaceCard, Palette::borderSubtle, true});
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(20, 20, 20, 20);
  auto *content = new QWidget;
  auto *rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int i = 1; i <= 12; ++i) {
    rows->addWidget(new HistoryRow(i));
  }
  auto *scroll = new ModalScroll(220, content);
  column->addWidget(scroll);
  outer->addWidget(panel);
  outer->addStretch();
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QCoreApplication::processEvents();
  scroll->scrollArea()->verticalScrollBar()->setValue(30);
  EXPECT_EQ(scroll->height(), 220);
  const QString name = QStringLiteral("overlays-modal-scroll-%1.png")
                           .arg(GetParam() == ColorScheme::dark ? "dark" : "light");
  EXPECT_TRUE(test::savePicture(test::render(&page), name));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ModalScrollGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return std::string(info.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace modalscrolltest
} // namespace vto
