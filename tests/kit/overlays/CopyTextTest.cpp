#include "WidgetsTestSupport.h"

#include "overlays/widgets/CopyText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace copytexttest {

class CopyTextTest : public WidgetsTest {
protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    ControlHooks::tooltip = [this](QWidget *, const QString &text, TooltipPlacement placement) {
      tooltips.append(text);
      placements.append(placement);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void TearDown() override {
    ControlHooks::tooltip = nullptr;
    WidgetsTest::TearDown();
  }

  static QString clipboard() { return QGuiApplication::clipboard()->text(); }

  QStringList tooltips;
  QList<TooltipPlacement> placements;
};

TEST_F(CopyTextTest, AnEmptyTextCopiesAndShowsTheMarkAndTooltipAbove) {
  CopyText copy(QString(), clock);
  copy.resize(copy.sizeHint());
  copy.show();
  QTest::mouseClick(&copy, Qt::LeftButton);
  EXPECT_EQ(clipboard(), QString());
  EXPECT_TRUE(copy.isCopied());
  EXPECT_EQ(tooltips, QStringList{QStringLiteral("Copied")});
  EXPECT_EQ(placements.value(0), TooltipPlacement::top);
  advance(1.49);
  EXPECT_TRUE(copy.isCopied());
  advance(0.02);
  EXPECT_FALSE(copy.isCopied());
  EXPECT_EQ(tooltips, (QStringList{QStringLiteral("Copied"), QString()}));
}

TEST_F(CopyTextTest, QuickClicksEndTheMarkAtTheFirstClicksReset) {
  CopyText copy(QStringLiteral("ada@north.example"), clock);
  copy.resize(copy.sizeHint());
  copy.show();
  QTest::mouseClick(&copy, Qt::LeftButton);
  advance(1.0);
  QGuiApplication::clipboard()->setText(QStringLiteral("between"));
  QTest::mouseClick(&copy, Qt::LeftButton);
  EXPECT_EQ(clipboard(), QStringLiteral("ada@north.example")) << "the second click copies again";
  advance(0.51);
  EXPECT_FALSE(copy.isCopied()) << "1.5 s after the first click";
  advance(1.0);
  EXPECT_FALSE(copy.isCopied()) << "the second reset finds it already off";
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(CopyTextTest, TheMarkOutlastsThePointerThenTheRoomIsEmpty) {
  QWidget frame;
  frame.resize(300, 40);
  auto *copy = new CopyText(QStringLiteral("client-123"), clock, &frame);
  copy->setGeometry(QRect(QPoint(10, 10), copy->sizeHint()));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QRect mark(copy->width() - 12, (copy->height() - 12) / 2, 12, 12);
  // Pixels of the mark's room that differ from its corner, which no icon reaches.
  const auto inkIn = [&](const QImage &image) {
    const QColor ground = image.pixelColor(mark.topLeft());
    int ink = 0;
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
      for (int x = mark.left(); x <= mark.right(); ++x) {
        ink += near(image.pixelColor(x, y), ground, 8) ? 0 : 1;
      }
    }
    return ink;
  };
  EXPECT_EQ(inkIn(render(copy)), 0) << "at rest the mark's room is empty";
  movePointer(&frame, copy->geometry().center());
  advance(0.5);
  EXPECT_TRUE(copy->isHovered());
  EXPECT_GT(inkIn(render(copy)), 0) << "the copy mark under the pointer";
  QTest::mouseClick(copy, Qt::LeftButton);
  movePointer(&frame, QPoint(290, 30));
  advance(0.5);
  EXPECT_FALSE(copy->isHovered());
  EXPECT_TRUE(copy->isCopied());
  EXPECT_GT(inkIn(render(copy)), 0) << "the check stays while the pointer is away";
  advance(1.5);
  EXPECT_FALSE(copy->isCopied());
  EXPECT_EQ(inkIn(render(copy)), 0);
}

TEST_F(CopyTextTest, ALongValueIsCutInTheMiddleAndCopiedWhole) {
  const QString value =
      QStringLiteral("start-") + QString(200, u'x') + QStringLiteral("-end.example");
  CopyText copy(value, clock);
  CopyTextShell shell(value);
  copy.resize(160, copy.sizeHint().height());
  shell.resize(160, shell.sizeHint().height());
  EXPECT_EQ(copy.sizeHint(), shell.sizeHint()) << "the twins keep the same room";
  const QString shown = copy.shownText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("start"))) << qPrintable(shown);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("example"))) << qPrintable(shown);
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown);
  copy.show();
  QTest::mouseClick(&copy, Qt::LeftButton);
  EXPECT_EQ(clipboard(), value);
  EXPECT_TRUE(savePicture(render(&copy), QStringLiteral("copytext-long.png")));
}

TEST_F(CopyTextTest, GoingWhileTheMarkShowsLeavesNothingBehind) {
  auto copy = std::make_unique<CopyText>(QStringLiteral("x"), clock);
  copy->show();
  QTest::mouseClick(copy.get(), Qt::LeftButton);
  EXPECT_EQ(clock.pendingWaits(), 1);
  copy.reset();
  advance(2);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

} // namespace copytexttest
} // namespace vto::test
