/*
 * Checks the stack of toast pills in a window's bottom right corner: where they stand, which
 * clicks they take, how their text is cut and how they come and go. A test posts toasts to the
 * model, runs the event loop so the stack catches up, and then reads the pills or clicks on them.
 * Animated tests switch reduced motion off before opening the window and move time by hand; the
 * others see pills appear at once. Clicks that a pill does not take are counted by the page below.
 */
#include "OverlayTestSupport.h"

#include "overlays/host/ToastPill.h"
#include "overlays/host/ToastStack.h"

using namespace vto;
using namespace vto::test;
using namespace std::chrono_literals;

namespace toaststacktest {

class Owner final : public QObject {};

class ToastStackTest : public OverlayTest {
public:
  ToastStack *stack() const { return host->toastStack(); }

  // Pills sit inside the stack, so their own coordinates say nothing about the window. The mapping
  // makes positions comparable with the window's size and with each other.
  QRect inWindow(const QWidget *widget) const {
    return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
  }

  // Posts a toast with an Undo button that counts its runs in *runs, and returns its id. Events
  // run before the return, so the pill already exists. The counter is held by pointer and must
  // live as long as the toast.
  QUuid postUndo(const QString &message, int *runs) {
    toasts.show(message, Toasts::Tone::success,
                Toasts::Action{QStringLiteral("Undo"), &owner, [runs] { ++*runs; }});
    runEvents();
    return toasts.toasts().last().id;
  }

  // Stands behind the button in postUndo(). As a fixture member it outlives the test body, so
  // those buttons do not vanish halfway through.
  Owner owner;
};

TEST_F(ToastStackTest, PillsStandInTheBottomRightCornerNewestLast) {
  open(QSize(900, 640));
  toasts.show(QStringLiteral("Saved"));
  toasts.success(QStringLiteral("Campaign paused. Booked sends were cancelled."));
  toasts.error(QStringLiteral("Couldn\u2019t load the campaigns."));
  runEvents();
  const QList<ToastPill *> pills = stack()->pills();
  ASSERT_EQ(pills.size(), 3);
  for (qsizetype i = 0; i < pills.size(); ++i) {
    const QRect frame = inWindow(pills.at(i));
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 here and the - 1 in
    // the gap below: pills 8 apart have a top 9 above the previous bottom.
    EXPECT_EQ(frame.right() + 1, 900 - 20) << i;
    EXPECT_LE(frame.width(), 440);
    if (i > 0) {
      EXPECT_EQ(frame.top() - inWindow(pills.at(i - 1)).bottom() - 1, 8) << i;
    }
  }
  EXPECT_EQ(inWindow(pills.last()).bottom() + 1, 640 - 20);
  EXPECT_FALSE(pills.at(0)->showsIcon()) << "a standard toast has no icon";
  EXPECT_TRUE(pills.at(1)->showsIcon());
  EXPECT_TRUE(pills.at(2)->showsIcon());
}

TEST_F(ToastStackTest, TheButtonRunsTheActionOnceAndAClickElsewhereOnlyDismisses) {
  open();
  int runs = 0;
  postUndo(QStringLiteral("Campaign archived."), &runs);
  ToastPill *pill = stack()->pills().constFirst();
  ASSERT_TRUE(pill->showsButton());
  // Taken before the first click, so both clicks land on the same spot whatever the pill does in
  // between.
  const QPoint button = pill->buttonRect().center().toPoint();
  QTest::mouseClick(pill, Qt::LeftButton, {}, button);
  // Comes before the event loop runs, so the pill is still there to receive it; the action must
  // nevertheless run only once.
  QTest::mouseClick(pill, Qt::LeftButton, {}, button);
  runEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(toasts.toasts().isEmpty());
  EXPECT_TRUE(stack()->pills().isEmpty());

  postUndo(QStringLiteral("Lead deleted."), &runs);
  pill = stack()->pills().constFirst();
  // Near the left edge, away from the button: the toast goes but the counter stays at 1.
  QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(8, pill->height() / 2));
  runEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(toasts.toasts().isEmpty());
  EXPECT_TRUE(page->presses.isEmpty());
}

TEST_F(ToastStackTest, ALeavingPillTakesNoClicks) {
  ThemeEnvironment::shared().setReduceMotion(false);
  open();
  int runs = 0;
  const QUuid id = postUndo(QStringLiteral("Campaign archived."), &runs);
  // Lets the pill finish coming in; until then it is hidden and could not be clicked.
  advance(0.4);
  ToastPill *pill = stack()->pillFor(id);
  ASSERT_TRUE(pill && pill->isVisible());
  // Worked out before the dismissal, since pillFor() no longer finds the pill afterwards.
  const QPoint button = pill->mapTo(window.get(), pill->buttonRect().center().toPoint());

  toasts.dismiss(id);
  runEvents();
  EXPECT_FALSE(stack()->pillFor(id));
  EXPECT_FALSE(stack()->isSettled()) << "still drawn on its way out";
  // mouseClick() delivers to the widget it is given, so the test first asks the window what now
  // lies at that point.
  QTest::mouseClick(window->childAt(button), Qt::LeftButton, {},
                    window->childAt(button)->mapFrom(window.get(), button));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(page->presses.size(), 1) << "the click reaches the page";
  advance(0.4);
  EXPECT_TRUE(stack()->isSettled());
}

TEST_F(ToastStackTest, AClickBesideThePillsReachesThePage) {
  open(QSize(900, 640));
  toasts.show(QStringLiteral("Saved"));
  toasts.show(QStringLiteral("Copied"));
  runEvents();
  const QList<ToastPill *> pills = stack()->pills();
  ASSERT_EQ(pills.size(), 2);
  const QRect upper = inWindow(pills.at(0));
  const QList<QPoint> beside = {
      QPoint(upper.left() - 6, upper.center().y()),   // left of a pill
      QPoint(upper.center().x(), upper.bottom() + 5), // in the gap between pills
      QPoint(895, 635),                               // in the stack's padding
  };
  // Finding the target with childAt() imitates a real click. Sending it straight to the page would
  // pass even if the stack covered these points.
  for (const QPoint &at : beside) {
    QWidget *target = window->childAt(at);
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), at));
  }
  EXPECT_EQ(page->presses.size(), 3);
  EXPECT_EQ(toasts.toasts().size(), 2);
}

TEST_F(ToastStackTest, TheButtonGoesWithItsOwner) {
  open();
  int runs = 0;
  // A separate owner that can be destroyed while its toast is still shown.
  auto store = std::make_unique<Owner>();
  toasts.show(QStringLiteral("Lead deleted."), Toasts::Tone::standard,
              Toasts::Action{QStringLiteral("Undo"), store.get(), [&runs] { ++runs; }});
  runEvents();
  ToastPill *pill = stack()->pills().constFirst();
  const QRectF button = pill->buttonRect();
  const int wide = pill->width();
  // The toast stays and only its button goes, so the pill becomes narrower. The old button
  // position may now lie outside it, so the click below aims at the pill's new right end.
  store.reset();
  runEvents();
  EXPECT_FALSE(pill->showsButton());
  EXPECT_LT(pill->width(), wide);
  QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(pill->width() - 4, pill->height() / 2));
  EXPECT_EQ(runs, 0);
  Q_UNUSED(button);
}

TEST_F(ToastStackTest, ALongMessageStopsAtThreeLinesWithAnEllipsis) {
  open();
  // The tags and the ampersand must appear as typed; read as rich text or as a shortcut marker
  // they would disappear from the lines.
  const QString sentence =
      QStringLiteral("The mailbox could not be reached with <b>SMTP</b> & IMAP. ");
  toasts.error(sentence.repeated(8));
  toasts.show(QStringLiteral("Saved <b>R&D</b>"));
  runEvents();
  const QList<ToastPill *> pills = stack()->pills();
  const QStringList lines = pills.at(0)->shownLines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
  EXPECT_TRUE(lines.first().startsWith(
      QStringLiteral("The mailbox could not be reached with <b>SMTP</b>")));
  // Text that needs wrapping uses the full 440, the widest a pill gets, while the short one below
  // stays under 200.
  EXPECT_EQ(pills.at(0)->width(), 440);
  EXPECT_EQ(pills.at(1)->shownLines(), QStringList{"Saved <b>R&D</b>"});
  EXPECT_LT(pills.at(1)->width(), 200) << "a short toast hugs its text";
}

TEST_F(ToastStackTest, ToastsComeInRisingAndLeaveSliding) {
  // The offsets give the directions: a toast starts 14 below its place and rises, and leaves 24 to
  // the right.
  EXPECT_EQ(ToastIn::look(true), (SnapshotLook{0, 0.97, QPointF(0, 14), 2}));
  EXPECT_EQ(ToastOut::look(true), (SnapshotLook{0, 0.98, QPointF(24, 0), 0}));
  ThemeEnvironment::shared().setReduceMotion(false);
  open();
  toasts.show(QStringLiteral("Saved"));
  runEvents();
  const QUuid id = toasts.toasts().constFirst().id;
  EXPECT_TRUE(stack()->pillFor(id)->isHidden()) << "its picture comes in";
  advance(0.2);
  EXPECT_TRUE(stack()->pillFor(id)->isHidden());
  // Makes 0.4 s in all: the real pill takes over from its picture somewhere after the first 0.2 s.
  advance(0.2);
  EXPECT_TRUE(stack()->pillFor(id)->isVisible());

  // A newer toast moves the older one up over the same time.
  const int before = stack()->pillFor(id)->y();
  toasts.show(QStringLiteral("Copied"));
  runEvents();
  advance(0.1);
  // Read in the middle of the move. A pill that jumped straight to its new place would fail the
  // last comparison, which expects it still to be climbing.
  const int during = stack()->pillFor(id)->y();
  EXPECT_LT(during, before);
  advance(0.3);
  EXPECT_LT(stack()->pillFor(id)->y(), during);
  EXPECT_TRUE(stack()->isSettled());
}

TEST_F(ToastStackTest, WithReduceMotionPillsComeAndGoAtOnce) {
  open();
  toasts.show(QStringLiteral("Saved"));
  runEvents();
  EXPECT_TRUE(stack()->pills().constFirst()->isVisible());
  EXPECT_TRUE(stack()->isSettled());
  toasts.dismiss(toasts.toasts().constFirst().id);
  runEvents();
  EXPECT_TRUE(stack()->pills().isEmpty());
  EXPECT_TRUE(stack()->isSettled());
}

TEST_F(ToastStackTest, ToastsStandAboveAModalAndTakeClicksThere) {
  open();
  presentForm();
  int runs = 0;
  postUndo(QStringLiteral("Campaign archived."), &runs);
  ToastPill *pill = stack()->pills().constFirst();
  const QPoint button = pill->mapTo(window.get(), pill->buttonRect().center().toPoint());
  // Asks the window which widget lies on top there, as the click below goes straight to the pill
  // and would not notice a modal covering it.
  EXPECT_EQ(window->childAt(button), pill);
  QTest::mouseClick(pill, Qt::LeftButton, {}, pill->buttonRect().center().toPoint());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(overlays->modal()) << "the click was the toast's, not the backdrop's";
}

} // namespace toaststacktest
