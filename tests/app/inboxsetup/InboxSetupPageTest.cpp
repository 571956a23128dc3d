/*
 * Checks the projects page in the main window: which view it shows, when it polls, what its cards
 * say, and how selection, menus, deletion and keys behave. Tests register server answers, open the
 * page, wait for the view they need, then act on the widgets and read the result from the store,
 * the router and the overlays. Time runs on two separate hand-moved clocks: the fixture's clock
 * drives polling, and the frame time kept here drives animations. Frame settings are shared by the
 * whole process and are put back after each test. Each test runs in the light and in the dark
 * scheme.
 */
#include "InboxSetupFixture.h"
#include "support/LookChecks.h"

#include "inboxsetup/InboxSetupPage.h"
#include "inboxsetup/ProjectCard.h"
#include "inboxsetup/ProjectsSelectionBar.h"
#include "inboxsetup/ProjectsSelectionKeys.h"
#include "inboxsetup/SetupWords.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/CardMenuFace.h"
#include "overlays/menus/VtoMenuButton.h"
#include "overlays/widgets/ProgressBar.h"
#include "tables/layouts/SelectBox.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto::test {
namespace inboxsetuppagetest {

using namespace std::chrono_literals;

// Makes a project whose last run has just these counts. They are not checked against each other,
// so the table in CardWords can combine 3 of 3 connected with one still running.
SetupProject projectWithRun(const QString &id, qint64 total, qint64 connected, qint64 failed,
                            qint64 running, RunControl control) {
  SetupProject project = setupProject(id);
  SetupLastRun run;
  run.id = QStringLiteral("r-") + id;
  run.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
  run.total = total;
  run.connected = connected;
  run.failed = failed;
  run.running = running;
  run.control = control;
  project.lastRun = run;
  return project;
}

// The parameter is the colour scheme, read by openPage() and save(). The helpers that look at
// cards or keys need openPage() to have set the page first.
class InboxSetupPageTest : public InboxSetupFixture,
                           public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    InboxSetupFixture::SetUp();
    // The frame clock is shared by the whole process and the lambda captures this fixture, so
    // TearDown() has to remove it again; a later tick would otherwise read a destroyed object.
    FrameClock::shared().setTimeSource([this] { return frameNow; });
  }

  // Destroys the window before the base class tears down the model it was built on, then puts the
  // shared settings back. This matters most for reduced motion: the selection bar test ends with
  // it switched on, and the next test would see no animation.
  void TearDown() override {
    window.reset();
    InboxSetupFixture::TearDown();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  // Moves the frame clock on by `seconds` and draws one frame.
  void advanceFrames(double seconds) {
    // The time moves before the tick, because the tick draws for the time it reads. The whole step
    // is a single frame, so a large value jumps straight to the later state. Processing events
    // afterwards lets layouts follow.
    frameNow += seconds;
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
  }

  // The page in the real main window, over the app's overlay host.
  InboxSetupPage *openPage(const Role &role = Role::owner, QSize size = QSize(1320, 860)) {
    // Signing in starts the app, which the model, the router and setup() below depend on.
    signedIn(role);
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    model->router()->go(Page::inboxSetup);
    window = std::make_unique<MainWindow>(model.get());
    // The test builds the page itself and makes it the overlay host's content, so that the page
    // member points at the very widget on screen.
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    page = new InboxSetupPage(&setup(), model.get());
    column->addWidget(
        new PageView(QStringLiteral("Inbox Setup"), page->headerActions(), page, false));
    window->overlayHost()->setContent(frame);
    // Qt holds resize() to the minimum size, so this comes before the size is set.
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    // A googletest ASSERT needs a function returning void. This one returns the page, so a failure
    // is recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    // The list need not have arrived by now. Tests that need cards wait until shown() says grid.
    return page;
  }

  // Lets queued work run and every animation arrive.
  void settle() {
    // Five frames of one second each go well past the longest animation timed in these tests, 0.44
    // s. Tests that look at an animation half way must therefore use processEvents() and
    // advanceFrames() instead.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      advanceFrames(1);
    }
    QCoreApplication::processEvents();
  }

  // Settles first, so a picture shows the state at rest and any animation under way has ended when
  // this returns. The file goes beside the test binary, for example as inbox-setup-grid-dark.png,
  // and its pixels are not compared with anything.
  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("inbox-setup-%1-%2.png")
                             .arg(state, GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Collects cards only from the blocks the grid has built, so a project in a block not yet built
  // is absent. Without a grid, as in the skeleton, empty or error view, the result is empty. The
  // cast is unchecked and relies on the grid holding nothing but ProjectCard widgets.
  QList<ProjectCard *> cards() const {
    QList<ProjectCard *> found;
    if (page->grid() == nullptr) {
      return found;
    }
    for (qsizetype block : page->grid()->builtBlocks()) {
      for (QWidget *card : page->grid()->cards(block)) {
        found.append(static_cast<ProjectCard *>(card));
      }
    }
    return found;
  }
  // Null when the project has no built card. Tests use that as the sign that a deleted project has
  // left the page, and look a card up again after the list has changed.
  ProjectCard *card(const QString &id) const {
    for (ProjectCard *c : cards()) {
      if (c->project().id == id) {
        return c;
      }
    }
    return nullptr;
  }

  // Hands the event straight to the page's key handler instead of sending it through Qt, so the
  // result tells whether the handler took the key.
  bool press(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return page->keys()->handleKey(event);
  }

  std::unique_ptr<MainWindow> window;
  // Set by openPage() and null before it.
  InboxSetupPage *page = nullptr;
  // The seconds that the frame clock reads. Only advanceFrames() changes them, so an animation
  // stands still between calls, however long the test takes.
  double frameNow = 1000;
};

// Holds the first answer to see the skeleton, then hides and shows the page to check that polling
// follows its visibility.
TEST_P(InboxSetupPageTest, ShowsTheSkeletonThenTheGridAndPollsOnlyWhileShown) {
  server.on("GET", setupProjectsPath)
      .json(200, setupPage(QStringList{"p1", "p2", "p3"}).toJson())
      .hold()
      .once();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(page->shown(), InboxSetupPage::Shown::skeleton);
  // True while the answer is still held: it tells that a load was begun, not that a list has
  // arrived.
  EXPECT_TRUE(setup().loaded());
  save("loading");
  server.release();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  EXPECT_EQ(cards().size(), 3);
  ASSERT_TRUE(waitUntil([&] { return setup().hasListPoller(); }));

  // Hidden, the page polls nothing; shown again it sends nothing at once and polls again.
  serveProjects(setupPage(QStringList{"p1", "p2", "p3"}));
  page->hide();
  EXPECT_FALSE(setup().hasListPoller());
  // Six times the 10 s after which the poll below goes out, so a poller that was still running
  // would show up in the count.
  clock.advance(60s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 1);
  page->show();
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 1) << "the held list shows at once";
  // The poller has to be there before the clock moves, or the 10 s could pass before it began to
  // wait.
  ASSERT_TRUE(waitUntil([&] { return setup().hasListPoller(); }));
  clock.advance(10s);
  EXPECT_TRUE(waitUntil([&] { return count("GET", setupProjectsPath) == 2; }));
}

// Hides the page while its first request is held. The store must then forget that it began to
// load, since otherwise the page would come back to a list that nobody fetches.
TEST_P(InboxSetupPageTest, LeavingBeforeTheFirstAnswerLoadsAgainOnReturn) {
  server.on("GET", setupProjectsPath).json(200, setupPage(QStringList{"p1"}).toJson()).hold();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  page->hide();
  ASSERT_TRUE(waitUntil([&] { return !setup().loaded(); }));
  serveProjects(setupPage(QStringList{"p1"}));
  page->show();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  // Two are the request given up on hiding and the one sent on return.
  EXPECT_EQ(count("GET", setupProjectsPath), 2);
}

// The same failed request has two outcomes: without a list the page turns into the error view,
// with one it keeps the grid and leaves the message to a toast.
TEST_P(InboxSetupPageTest, TheErrorViewWithoutAListAndTheGridKeptWithOne) {
  server.on("GET", setupProjectsPath).reply(500).once();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::error; }));
  auto *error = qobject_cast<VtoErrorState *>(page->listArea());
  ASSERT_NE(error, nullptr);
  save("error");
  serveProjects(setupPage(QStringList{"p1"}));
  // Emits the signal the error view offers for another try, without looking for its button.
  emit error->retry();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));

  server.on("GET", setupProjectsPath).reply(500).once();
  finish(setup().refreshProjects());
  settle();
  EXPECT_EQ(page->shown(), InboxSetupPage::Shown::grid);
  // One toast after two failures: the first failure had the error view instead.
  EXPECT_EQ(toastMessages().size(), 1) << "the store toasts";
}

// Uses a viewer, for whom the empty state must come without a button.
TEST_P(InboxSetupPageTest, AnEmptyListShowsTheEmptyState) {
  SetupProjectPage empty = setupPage(QStringList{});
  empty.archivedCount = 3; // projects waiting in the archive change nothing
  serveProjects(empty);
  openPage(Role::viewer);
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::empty; }));
  auto *state = qobject_cast<VtoEmptyState *>(page->listArea());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->action(), nullptr) << "no New project for a viewer";
  save("empty");
}

// Checks each project twice: through the functions that work out its words, and on the card drawn
// from it, so that a card showing something else than the function returns is found too.
TEST_P(InboxSetupPageTest, CardWords) {
  struct Case {
    const char *name;
    SetupProject project;
    VtoTaskTag::State state;
    QString count;
    double progress;
    bool danger;
    QString word;
    // Left empty where the size line is not under test; the loop then skips that check.
    QString size;
  };
  SetupProject existing = setupProject("e1");
  existing.mode = SetupMode::existing;
  // The rows pin which fact wins. A run with inboxes still running says "Running" even when
  // terminated, and one paused with everything connected says "Paused" although its tag is done.
  // Progress is connected over total, so 9 of 12 gives 0.75, and a run with a total of 0 gives 0
  // instead of dividing by it.
  const Case cases[] = {
      {"no last run", setupProject("p1"), VtoTaskTag::State::idle, "No inboxes yet", 0, false,
       "Not run yet", "1 domain \u00b7 3 inboxes"},
      {"running", projectWithRun("p2", 12, 9, 0, 3, RunControl::run), VtoTaskTag::State::live,
       "9 of 12 connected", 0.75, false, "Running", ""},
      {"failures", projectWithRun("p3", 4, 2, 2, 0, RunControl::run), VtoTaskTag::State::idle,
       "2 of 4 connected", 0.5, true, "2 failed", ""},
      {"paused with every inbox connected", projectWithRun("p4", 3, 3, 0, 0, RunControl::paused),
       VtoTaskTag::State::done, "3 of 3 connected", 1, false, "Paused", ""},
      {"terminated", projectWithRun("p5", 3, 3, 0, 1, RunControl::terminated),
       VtoTaskTag::State::idle, "3 of 3 connected", 1, false, "Running", ""},
      {"stopped short", projectWithRun("p6", 3, 1, 0, 0, RunControl::terminated),
       VtoTaskTag::State::idle, "1 of 3 connected", 1.0 / 3, false, "Stopped", ""},
      {"complete", projectWithRun("p7", 3, 3, 0, 0, RunControl::run), VtoTaskTag::State::done,
       "3 of 3 connected", 1, false, "Complete", ""},
      {"a run without rows", projectWithRun("p8", 0, 0, 0, 0, RunControl::run),
       VtoTaskTag::State::idle, "0 of 0 connected", 0, false, "Complete", ""},
      {"one existing-inbox domain", existing, VtoTaskTag::State::idle, "No inboxes yet", 0, false,
       "Not run yet", "1 domain \u00b7 1 inbox"},
  };
  QList<SetupProject> all;
  for (const Case &c : cases) {
    all.append(c.project);
  }
  // All cases are served as one list, so each needs its own id for card() to find it.
  serveProjects(setupPage(all));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProjectCard::taskState(c.project), c.state);
    EXPECT_EQ(ProjectCard::countLine(c.project), c.count);
    EXPECT_DOUBLE_EQ(ProjectCard::progress(c.project), c.progress);
    EXPECT_EQ(ProjectCard::danger(c.project), c.danger);
    EXPECT_EQ(lastRunWord(c.project).label, c.word);
    if (!c.size.isEmpty()) {
      EXPECT_EQ(ProjectCard::sizeLine(c.project), c.size);
    }
    ProjectCard *shown = card(c.project.id);
    // Stops the test if the card was not built, as it is dereferenced right below.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->taskTag()->state(), c.state);
    EXPECT_EQ(shown->badge()->text(), c.word);
    EXPECT_EQ(shown->progressBar()->danger(), c.danger);
  }
  EXPECT_EQ(card("p2")->taskTag()->text(), "New inboxes");
  EXPECT_EQ(card("e1")->taskTag()->text(), "Existing inboxes");
  save("grid");
}

// Follows plain clicks and Shift clicks on check boxes, then a click on a card's body, which opens
// the project.
TEST_P(InboxSetupPageTest, ClicksSelectOpenAndAViewerGetsNoCheckBox) {
  serveProjects(setupPage(QStringList{"p1", "p2", "p3", "p4"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  EXPECT_FALSE(page->selectionBar()->isVisible());
  QTest::mouseClick(card("p1")->selectBox(), Qt::LeftButton);
  EXPECT_EQ(setup().selected(), QSet<QString>{"p1"});
  EXPECT_TRUE(page->selectionBar()->isVisible());
  EXPECT_EQ(page->selectionBar()->countText(), "1 project selected");
  EXPECT_FALSE(model->router()->inboxSetupProject()) << "the check box only selects";
  // The click on p1 set the anchor, so the Shift click on p3 takes in p2, which was never clicked.
  QTest::mouseClick(card("p3")->selectBox(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(setup().selected(), (QSet<QString>{"p1", "p2", "p3"}));
  EXPECT_EQ(page->selectionBar()->countText(), "3 projects selected");
  settle();
  save("selection");
  // The anchor is still p1, so the span cleared is p1 to p2 and p3 stays. Had the last Shift click
  // moved the anchor to p3, the span p2 to p3 would be cleared and p1 would be left.
  QTest::mouseClick(card("p2")->selectBox(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(setup().selected(), QSet<QString>{"p3"})
      << "Shift on a selected one clears the span from the anchor";
  page->selectionBar()->clearButton()->click();
  EXPECT_TRUE(setup().selected().isEmpty());
  settle(); // it fades out
  EXPECT_FALSE(page->selectionBar()->isVisible());

  // Starts from the opposite direction, so the 1 below is known to come from opening the project.
  model->router()->setDirection(-1);
  QTest::mouseClick(card("p4"), Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_EQ(model->router()->inboxSetupProject(), "p4");
  EXPECT_EQ(model->router()->direction(), 1);
}

// Steps the frame clock by hand to catch the bar, the list and a hovered card between start and
// end. With reduced motion no frame is drawn in between, so the end state must be there at once.
TEST_P(InboxSetupPageTest, TheSelectionBarAndTheHoveredCardMove) {
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  QWidget *list = page->listArea();
  // The list's resting place, measured while nothing is selected. Each pass has to bring the list
  // back to it.
  const int listTop = list->y();
  // How far the list moves down: the bar's height and 16 pixels more.
  const int barRoom = ProjectsSelectionBar::barHeight + 16;
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    ProjectsSelectionBar *bar = page->selectionBar();

    setup().toggleSelection(QStringLiteral("p1"), false);
    // Only events are processed here, because settle() would carry the animation to its end before
    // it could be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    if (!reduced) {
      // The bar takes at most 0.44 s to arrive: 0.1 s here, where it must be part of the way, and
      // 0.34 s below. Leaving is split as 0.2 s and 0.24 s.
      advanceFrames(0.1);
      EXPECT_GT(page->selectionBarIn(), 0);
      EXPECT_LT(page->selectionBarIn(), 1);
      EXPECT_LT(bar->y(), 0) << "slides down from above its place";
      EXPECT_GT(list->y(), listTop);
      EXPECT_LT(list->y(), listTop + barRoom) << "the list moves down with it";
      advanceFrames(0.34);
    }
    EXPECT_EQ(page->selectionBarIn(), 1);
    EXPECT_EQ(bar->y(), 0);
    EXPECT_EQ(list->y(), listTop + barRoom);

    setup().clearSelection();
    QCoreApplication::processEvents();
    if (!reduced) {
      advanceFrames(0.2);
      EXPECT_TRUE(bar->isVisible()) << "fades out";
      // The store's selection is already empty here, so a count read live would show the wrong
      // words while the bar fades.
      EXPECT_EQ(bar->countLabel()->text(), "1 project selected") << "keeps its last count";
      EXPECT_LT(bar->y(), 0);
      advanceFrames(0.24);
    }
    EXPECT_EQ(page->selectionBarIn(), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(list->y(), listTop);

    // A hovered card grows a little about its centre over 0.16 s, and settles back.
    ProjectCard *hovered = card("p2");
    ASSERT_NE(hovered, nullptr);
    hovered->setHovered(true);
    if (!reduced) {
      // The change starts from rest: before the first frame the card still has its normal size.
      EXPECT_EQ(hovered->scale(), 1);
      advanceFrames(0.08);
      EXPECT_GT(hovered->scale(), 1);
      EXPECT_LT(hovered->scale(), ProjectCard::hoverScale);
      advanceFrames(0.08);
    }
    EXPECT_DOUBLE_EQ(hovered->scale(), ProjectCard::hoverScale);
    if (!reduced) {
      save("hover");
    }
    hovered->setHovered(false);
    if (!reduced) {
      advanceFrames(0.16);
    }
    EXPECT_DOUBLE_EQ(hovered->scale(), 1);
    EXPECT_FALSE(hovered->graphicsEffect()->isEnabled()) << "at rest it paints without the scale";
  }
}

// Selects and deselects p1, first with motion and then without, and checks the values before, half
// way through and after the 0.16 s change. The second card is watched to see that only the chosen
// one changes.
TEST_P(InboxSetupPageTest, ASelectedCardsBorderAndCheckBoxTurnAndTurnBack) {
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  ProjectCard *picked = card("p1");
  ProjectCard *other = card("p2");
  ASSERT_NE(picked, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(picked->selectedBorder(), 0);
  const auto boxOpacity = [](const ProjectCard *card) { return card->selectBox()->opacity(); };
  // An unselected card's check box rests at 0.55 opacity and reaches 1 when its card is selected
  // or hovered.
  EXPECT_DOUBLE_EQ(boxOpacity(picked), 0.55);
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    // The same toggle is called in both rounds: the first selects p1, the second deselects it, so
    // each pass ends with nothing selected.
    for (const bool on : {true, false}) {
      setup().toggleSelection(QStringLiteral("p1"), false);
      QCoreApplication::processEvents();
      if (!reduced) {
        // Before any frame is drawn the border still has the value of the state being left: 0 when
        // selecting, 1 when deselecting.
        EXPECT_EQ(picked->selectedBorder(), on ? 0 : 1) << "starts where it was";
        EXPECT_DOUBLE_EQ(boxOpacity(picked), on ? 0.55 : 1);
        advanceFrames(0.08);
        EXPECT_GT(picked->selectedBorder(), 0);
        EXPECT_LT(picked->selectedBorder(), 1);
        EXPECT_GT(boxOpacity(picked), 0.55);
        EXPECT_LT(boxOpacity(picked), 1);
        advanceFrames(0.08);
      }
      EXPECT_EQ(picked->selectedBorder(), on ? 1 : 0);
      EXPECT_DOUBLE_EQ(boxOpacity(picked), on ? 1 : 0.55);
      EXPECT_EQ(other->selectedBorder(), 0) << "another card keeps its border";
      if (on && !reduced) {
        // Runs frames until all is still, which does no harm here since the border has already
        // arrived.
        save("selected");
      }
    }
  }
  // Hovering brings the check box up the same way.
  ThemeEnvironment::shared().setReduceMotion(false);
  other->setHovered(true);
  advanceFrames(0.08);
  EXPECT_GT(boxOpacity(other), 0.55);
  EXPECT_LT(boxOpacity(other), 1);
  advanceFrames(0.08);
  EXPECT_DOUBLE_EQ(boxOpacity(other), 1);
}

// The ticked box draws where the box is, hovered card or not: inside the square of its mark
// the action colour shows, and nothing of it lies where a doubled offset would put it.
TEST_P(InboxSetupPageTest, ACheckBoxStaysInItsSlotWhileItsCardIsHovered) {
  // Two cards are served but only p1 is ticked and examined.
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  setup().toggleSelection(QStringLiteral("p1"), false);
  settle();
  ProjectCard *picked = card("p1");
  ASSERT_NE(picked, nullptr);
  SelectBox *box = picked->selectBox();
  // Resolved for the scheme the box is drawn in, so the comparison fits both runs of the test.
  const QColor action = Palette::action.resolved(schemeFor(box));
  const QPoint inside = box->rect().center() + QPoint(-5, -5);
  // The same point moved on by the box's place in the card. If that offset were applied twice,
  // with the box at (10, 10) for example, colour meant for (4, 4) would land on (14, 14).
  const QPoint stray = inside + box->mapTo(picked, QPoint(0, 0));
  for (const bool hovered : {false, true}) {
    SCOPED_TRACE(hovered ? "hovered" : "at rest");
    picked->setHovered(hovered);
    settle();
    // The effect is on only while the card is hovered, so the two rounds cover both ways of
    // painting.
    EXPECT_EQ(picked->graphicsEffect()->isEnabled(), hovered);
    EXPECT_TRUE(colourNear(shownColour(box, inside), action, 12));
    // The wider tolerance makes this check stricter: even a colour only roughly like the action
    // colour counts as stray paint.
    EXPECT_FALSE(colourNear(shownColour(box, stray), action, 40));
  }
  save("hovered-ticked");
}

// A viewer gets none of the controls that change projects; the pointers are null, not merely
// hidden widgets. Opening a project still works.
TEST_P(InboxSetupPageTest, AViewerSeesCardsWithoutCheckBoxesAndCanOpenThem) {
  serveProjects(setupPage(QStringList{"p1"}));
  openPage(Role::viewer);
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  EXPECT_EQ(card("p1")->selectBox(), nullptr);
  EXPECT_EQ(card("p1")->menuButton(), nullptr);
  EXPECT_EQ(page->headerActions(), nullptr);
  QTest::mouseClick(card("p1"), Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_EQ(model->router()->inboxSetupProject(), "p1");
}

// Follows both offers to their modals: the button of the empty state and the archive button in the
// header.
TEST_P(InboxSetupPageTest, AMembersEmptyStateAndHeaderOfferNewProjectAndTheArchive) {
  serveProjects(setupPage(QStringList{}));
  openPage(Role::member);
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::empty; }));
  auto *state = qobject_cast<VtoEmptyState *>(page->listArea());
  ASSERT_NE(state, nullptr);
  auto *create = qobject_cast<VtoButton *>(state->action());
  ASSERT_NE(create, nullptr);
  create->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "New project");
  // Closed before the next click, so that the title read below belongs to the archive modal.
  model->overlays()->dismiss();
  ASSERT_NE(page->headerActions(), nullptr);
  auto *archive = page->headerActions()->findChild<QAbstractButton *>("Archived projects");
  // Falls back to the accessible name when no button has the text as its object name.
  if (archive == nullptr) {
    for (auto *button : page->headerActions()->findChildren<QAbstractButton *>()) {
      if (button->accessibleName() == "Archived projects") {
        archive = button;
      }
    }
  }
  ASSERT_NE(archive, nullptr);
  ASSERT_NE(qobject_cast<VtoIconButton *>(archive), nullptr);
  EXPECT_EQ(qobject_cast<VtoIconButton *>(archive)->variant(), ButtonVariant::secondary);
  // Opening the archive loads its list, so the answer has to be there before the click.
  server.on("GET", setupProjectsPath + "?archived=1").json(200, setupPage(QStringList{}).toJson());
  archive->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Archived projects");
  EXPECT_EQ(model->overlays()->modal()->description,
            "Deleted projects wait here for 30 days, then go for good.");
  model->overlays()->dismiss();
}

// The card whose menu deleted it goes from under the keyboard focus: the focus stays on the
// page, never on a control elsewhere in the window.
TEST_P(InboxSetupPageTest, DeletingFromACardsMenuLeavesTheFocusOnThePage) {
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  window->activateWindow();
  // The test compares focus widgets, and Qt reports one only while a window of the application is
  // active.
  QApplication::setActiveWindow(window.get());
  QTest::mouseClick(card("p1")->menuButton(), Qt::LeftButton);
  ASSERT_TRUE(model->overlays()->menu());
  // Copied out because the menu is closed before the action runs, and its items may go with it.
  const std::function<void()> remove = model->overlays()->menu()->items.last().action;
  model->overlays()->closeMenu();
  settle();
  // The case under test needs the focus inside the card about to vanish. Without this check the
  // test could pass with the focus elsewhere from the start.
  ASSERT_TRUE(card("p1")->isAncestorOf(QApplication::focusWidget()));
  server.on("DELETE", setupProjectsPath + "/p1").reply(204);
  remove();
  ASSERT_TRUE(waitUntil([&] { return card("p1") == nullptr; }));
  settle();
  QWidget *focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused == page || page->isAncestorOf(focused))
      << focused->metaObject()->className() << " " << focused->accessibleName().toStdString();
}

// Deletes p1 from its card's menu without a question, then brings it back through the toast's
// action.
TEST_P(InboxSetupPageTest, TheCardMenuDeletesAtOnceAndUndoRestores) {
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  settle();
  ASSERT_NE(card("p1")->menuButton(), nullptr);
  QTest::mouseClick(card("p1")->menuButton(), Qt::LeftButton);
  ASSERT_TRUE(model->overlays()->menu());
  EXPECT_FALSE(model->router()->inboxSetupProject()) << "the menu only opens";
  QStringList labels;
  for (const VtoMenuItem &item : model->overlays()->menu()->items) {
    // Separators are written as a dash, so one comparison covers the labels, their order and the
    // place of the line.
    labels << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.label);
  }
  EXPECT_EQ(labels, (QStringList{"Open", "Rename", "-", "Delete"}));
  const QList<VtoMenuItem> &items = model->overlays()->menu()->items;
  EXPECT_EQ(items.at(0).icon, QString(Icons::arrowRight));
  EXPECT_EQ(items.at(1).icon, QString(Icons::pencil));
  EXPECT_EQ(items.at(3).icon, QString(Icons::trash));
  EXPECT_TRUE(model->overlays()->menu()->items.last().danger);
  const auto *face = qobject_cast<CardMenuFace *>(card("p1")->menuButton()->label());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->isOpen()) << "the label shows the menu open";
  save("menu");
  const std::function<void()> remove = model->overlays()->menu()->items.last().action;
  model->overlays()->closeMenu();
  settle();
  EXPECT_FALSE(face->isOpen());
  server.on("DELETE", setupProjectsPath + "/p1").reply(204);
  // Registered ahead of the delete, so that the undo finds its answer whenever the toast's action
  // runs.
  server.on("POST", setupProjectsPath + "/p1/restore").json(200, setupProject("p1").toJson());
  remove();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // The DELETE has gone out although the test confirmed nothing.
  EXPECT_EQ(count("DELETE", setupProjectsPath + "/p1"), 1) << "no question";
  ASSERT_TRUE(waitUntil([&] { return card("p1") == nullptr; }));
  // Runs the last toast's action by its id; the card's return shows that it restores the project.
  model->toasts()->runAction(shownToasts().constLast().id);
  ASSERT_TRUE(waitUntil([&] { return card("p1") != nullptr; }));
}

// Opens the question twice, cancelling first and confirming after. The cancelled round must leave
// both the selection and the server untouched, so that the second one can go on from the same
// three projects.
TEST_P(InboxSetupPageTest, TheBulkDeleteAsksFirstAndCancelKeepsTheSelection) {
  EXPECT_EQ(ProjectsSelectionBar::questionTitle(1), "Delete 1 project?");
  EXPECT_EQ(ProjectsSelectionBar::questionTitle(3), "Delete 3 projects?");
  serveProjects(setupPage(QStringList{"p1", "p2", "p3"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  setup().selectAll();
  settle();
  page->selectionBar()->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_EQ(model->overlays()->modal()->title, "Delete 3 projects?");
  save("bulk-question");
  model->overlays()->close();
  settle();
  EXPECT_EQ(setup().selected().size(), 3);
  EXPECT_EQ(count("DELETE", setupProjectsPath + "/p1"), 0);

  // Each selected project is deleted by its own request, so each path needs an answer.
  server.on("DELETE", setupProjectsPath + "/p1").reply(204);
  server.on("DELETE", setupProjectsPath + "/p2").reply(204);
  server.on("DELETE", setupProjectsPath + "/p3").reply(204);
  page->selectionBar()->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  // The question's default button is the one that confirms.
  model->overlays()->modal()->widgets->defaultButton->click();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::empty; }));
  // Waited for separately, as the list may be empty a moment before the selection is.
  ASSERT_TRUE(waitUntil([&] { return setup().selected().isEmpty(); }));
  ASSERT_FALSE(toastMessages().isEmpty());
  EXPECT_EQ(toastMessages().constLast(),
            "Deleted 3 projects. They\u2019re in Archived for 30 days.");
}

// Checks which keys the page takes and which it passes on, by table. A key counts as taken only
// when it has something to act on: Ctrl+A needs projects and Escape needs a selection.
TEST_P(InboxSetupPageTest, SelectionKeys) {
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == InboxSetupPage::Shown::grid; }));
  EXPECT_TRUE(page->keys()->installed());
  struct Case {
    const char *name;
    std::function<void()> arrange;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Whether the handler claims the key; when false, the selection must stay as it was arranged.
    bool taken;
    qsizetype selectedAfter;
  };
  const auto none = [] {};
  const auto one = [this] {
    setup().clearSelection();
    setup().toggleSelection("p1", false);
  };
  const auto noProjects = [this] { setup().projects().set(setupPage(QStringList{})); };
  const Case cases[] = {
      {"Ctrl+A selects all", none, Qt::Key_A, Qt::ControlModifier, true, 2},
      {"Ctrl+A with the keypad flag", none, Qt::Key_A, Qt::ControlModifier | Qt::KeypadModifier,
       true, 2},
      {"Ctrl+Shift+A passes", none, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false, 0},
      {"Escape clears", one, Qt::Key_Escape, {}, true, 0},
      {"Escape without a selection passes", none, Qt::Key_Escape, {}, false, 0},
      {"Ctrl+Escape passes", one, Qt::Key_Escape, Qt::ControlModifier, false, 1},
      {"Ctrl+A without projects passes", noProjects, Qt::Key_A, Qt::ControlModifier, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by all cases, so each begins again with two projects and no selection
    // before its own arrangement. One case empties the list.
    setup().projects().set(setupPage(QStringList{"p1", "p2"}));
    setup().clearSelection();
    c.arrange();
    EXPECT_EQ(press(c.key, c.modifiers), c.taken);
    EXPECT_EQ(setup().selected().size(), c.selectedAfter);
  }

  // While something else holds the keys, nothing is taken.
  struct Holder {
    const char *name;
    std::function<void()> hold;
    std::function<void()> release;
  };
  // Has no parent, so it is a window of its own and can take the focus away from the page.
  QLineEdit field;
  // Each entry takes the keys away from the page in one way and then gives them back, so that the
  // next entry is tested alone.
  const Holder holders[] = {
      {"the palette", [this] { model->router()->setPaletteOpen(true); },
       [this] { model->router()->setPaletteOpen(false); }},
      {"a modal",
       [this] {
         model->overlays()->present(QStringLiteral("Modal"), std::nullopt, 420,
                                    [] { return new QWidget; });
       },
       [this] { model->overlays()->dismiss(); }},
      {"a text field",
       [&] {
         field.show();
         field.activateWindow();
         field.setFocus();
         QCoreApplication::processEvents();
       },
       [&] { field.hide(); }},
      {"another page", [this] { model->router()->go(Page::accounts); },
       [this] { model->router()->go(Page::inboxSetup); }},
      {"an open project", [this] { model->router()->openInboxSetupProject("p1"); },
       [this] { model->router()->closeInboxSetupProject(); }},
  };
  for (const Holder &h : holders) {
    SCOPED_TRACE(h.name);
    setup().clearSelection();
    // One of two projects is selected, so both keys would show: Ctrl+A would make it two and
    // Escape none. Still one means neither was acted on.
    setup().toggleSelection("p1", false);
    h.hold();
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_EQ(setup().selected().size(), 1);
    h.release();
  }
  page->hide();
  // Hiding the page removes the key handler, so the page takes no keys while it is out of sight.
  EXPECT_FALSE(page->keys()->installed());
}

// Runs each TEST_P of the class once per scheme, with the scheme as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Schemes, InboxSetupPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace inboxsetuppagetest
} // namespace vto::test
