/*
 * Drives the setup progress card, its rows and its domain checks modal through a test server and a
 * clock that moves only when told. Most tests build a run from hand-made rows, mount the card in a
 * real main window through show(), then change it with set(), toggle() or a button and read back
 * its widgets, toasts and sent requests. Pure rules such as grouping, percentages and cell layout
 * are checked directly on static or free functions. Changes need settle() before the widgets are
 * read, and motion is stepped by hand with HandFrames. Tests also save screenshots in both colour
 * schemes next to the test program.
 */
#include "HandFrames.h"
#include "InboxSetupFixture.h"
#include "support/FileManagerStandIn.h"

#include "inboxsetup/SetupWords.h"
#include "inboxsetup/project/fields/SetupReveal.h"
#include "inboxsetup/project/progress/DomainChecksModal.h"
#include "inboxsetup/project/progress/ProgressRow.h"
#include "inboxsetup/project/progress/ProgressTable.h"
#include "shell/MainWindow.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CopyText.h"
#include "overlays/widgets/PaintedRowsAccessible.h"
#include "overlays/widgets/RampupStripCard.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

namespace vto::test {
namespace progresstabletest {

using namespace std::chrono_literals;

// Retry requests go to this path plus the run's id and "/retry", with an optional domain in the
// query.
const QByteArray runsPath = "/api/v1/w/north/inbox-setup/runs";

SetupRow row(const QString &id, const QString &domain, RowState state,
             std::optional<QString> message = std::nullopt,
             std::optional<QString> lockedUntil = std::nullopt) {
  SetupRow r = setupRow(id, state);
  r.domain = domain;
  r.address = id + u'@' + domain;
  r.message = std::move(message);
  r.lockedUntil = std::move(lockedUntil);
  return r;
}

// The run's domain list is derived from its rows: each domain once, in the order it first appears.
// Rows on a.com, b.com, a.com give a.com, b.com, and no rows give no domains.
SetupRun runOf(const QList<SetupRow> &rows, RunControl control = RunControl::run) {
  SetupRun run = setupRun("p1", {}, control);
  run.rows = rows;
  QSet<QString> seen;
  for (const SetupRow &r : rows) {
    if (!seen.contains(r.domain)) {
      seen.insert(r.domain);
      SetupRunDomain domain;
      domain.domain = r.domain;
      run.domains.append(domain);
    }
  }
  return run;
}

// Flattens groups to one string each, so {{y, z}, {x}} becomes "y,z", "x" and a case can state
// both the order of groups and the order inside them.
QStringList ids(const QList<QList<SetupRow>> &groups) {
  QStringList out;
  for (const QList<SetupRow> &group : groups) {
    QStringList one;
    for (const SetupRow &r : group) {
      one << r.id;
    }
    out << one.join(u',');
  }
  return out;
}

// The checks of a.com with one inbox on it, a@a.com.
DomainChecks checksWithInbox(InboxRole role) {
  DomainChecks checks = domainChecks("a.com");
  DomainChecks::Inbox inbox;
  inbox.address = "a@a.com";
  inbox.role = role;
  checks.inboxes = {inbox};
  return checks;
}

class ProgressTableTest : public InboxSetupFixture {
protected:
  void SetUp() override {
    // Noon on this date is the reference for the lock times in the tests: a lock until 13:00 is
    // still closed for an hour.
    clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    // With motion reduced, tests that don't study animation see end states at once.
    ThemeEnvironment::shared().setReduceMotion(true);
  }
  void TearDown() override {
    // The window goes first because it and the card hold raw pointers to the model and the setup
    // state, which must still exist while they are destroyed. The theme is process-wide, so both
    // of its settings are put back for the next test.
    window.reset();
    InboxSetupFixture::TearDown();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // The card alone in the real window, over the app's overlay host.
  ProgressTable *show(SetupProject project, std::optional<SetupRun> run,
                      ColorScheme scheme = ColorScheme::light) {
    // A test may have signed in already to set up its own server answers; that model is then kept.
    if (!model) {
      signedIn();
    }
    // The scheme is set before the window is built, so the first paint already uses it.
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    holdProjects(setupPage(QList<SetupProject>{project}));
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 24, 24, 24);
    // Created without a parent; adding it to the layout below hands it to frame, so the window's
    // widget tree owns it and the fixture keeps only a guarded pointer.
    table = new ProgressTable(&setup(), project, run, model.get());
    column->addWidget(table);
    // The stretch takes the spare height, so the card stays at the top with its natural height.
    column->addStretch(1);
    window->overlayHost()->setContent(frame);
    window->setMinimumSize(QSize(100, 100));
    // A fixed size keeps row widths and screenshots the same from run to run.
    window->resize(1100, 760);
    window->show();
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return table;
  }

  // One change can need several rounds: an event posts a layout request or starts an animation,
  // and the frame tick posts more events. Five rounds of events and ticks let such chains run out,
  // and the last pass delivers what the fifth tick posted.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // The window as it shows now, in both schemes.
  void save(const QString &name) {
    // The caller's scheme is remembered and restored at the end, so a screenshot in the middle of
    // a test leaves the later checks in the scheme they started with.
    const std::optional<ColorScheme> preferred = ThemeEnvironment::shared().preferredScheme();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const bool dark = scheme == ColorScheme::dark;
      EXPECT_TRUE(window->grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath())
              .filePath("progress-" + name + "-" + (dark ? "dark" : "light") + ".png")));
    }
    ThemeEnvironment::shared().setPreferredScheme(preferred);
    settle();
  }

  std::unique_ptr<MainWindow> window;
  // Becomes null by itself when the window deletes the card, so it can't dangle after TearDown.
  QPointer<ProgressTable> table;
};

TEST_F(ProgressTableTest, TheCardSaysWhatThereIsBeforeAndWithoutRows) {
  signedIn();
  struct Case {
    const char *name;
    QStringList domains;
    QString text;
  };
  // No domains ask for some first, and the count picks "domain" or "domains".
  const Case cases[] = {
      {"no domains", {}, "Add domains above, then press Run."},
      {"one domain", {"a.com"}, "Press Run to start on 1 domain."},
      {"three domains", {"a.com", "b.com", "c.com"}, "Press Run to start on 3 domains."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetupProject project = setupProject("p1");
    project.domains = c.domains;
    // The card has no window here: what it shows is decided from the project and run alone, so it
    // can be read without painting.
    ProgressTable card(&setup(), project, std::nullopt, model.get());
    EXPECT_EQ(card.shown(), ProgressTable::Shown::noRun);
    auto *empty = qobject_cast<VtoEmptyState *>(card.area());
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->findChild<QWidget *>(), nullptr);
    QStringList texts;
    for (const auto *block : empty->findChildren<TextBlock *>()) {
      texts << block->text();
    }
    EXPECT_TRUE(texts.contains("No run yet"));
    EXPECT_TRUE(texts.contains(c.text)) << texts.join("|").toStdString();
  }

  // While the run is first fetched: the placeholder.
  serveRun(std::nullopt);
  // Holding the reply keeps the load in flight while the placeholder is checked. Its null body,
  // once released, means the project has no run, and the card turns to noRun.
  server.on("GET", setupLatestRunPath).json(200, QJsonValue(QJsonValue::Null)).hold().once();
  ProgressTable waiting(&setup(), setupProject("p1"), std::nullopt, model.get());
  TaskHandle loading = TaskHandle::start(
      [&](CancelToken cancel) { return setup().loadLatestRun("p1", false, cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(waiting.shown(), ProgressTable::Shown::placeholder);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return waiting.shown() == ProgressTable::Shown::noRun; }));

  // A run without rows.
  ProgressTable empty(&setup(), setupProject("p1"), runOf({}), model.get());
  ASSERT_EQ(empty.shown(), ProgressTable::Shown::run);
  // Tiles keep a fixed order: 0 for new inboxes, 1 for those in progress, 2 for those connected
  // with their share of the whole, 3 for failures. A run of zero rows has no share, so tile 2 has
  // an empty detail instead of a division by zero.
  const QList<RampupStripCard *> &tiles = empty.tiles();
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(tiles.at(1)->value(), "0");
  EXPECT_EQ(tiles.at(1)->detail(), "All settled");
  EXPECT_EQ(tiles.at(2)->detail(), "");
  EXPECT_EQ(tiles.at(3)->detail(), "Nothing failed");
  EXPECT_FALSE(tiles.at(3)->danger());
  EXPECT_TRUE(empty.rows()->isHidden());
  // isVisibleTo() asks whether the button would show if the card did. The card itself is never
  // shown here, so isVisible() would be false for any button and prove nothing.
  EXPECT_FALSE(empty.retryButton()->isVisibleTo(&empty));
  EXPECT_FALSE(empty.exportButton()->isVisibleTo(&empty));
}

TEST_F(ProgressTableTest, PercentagesGroupsAndRerunTargets) {
  // Rounded to the nearest whole number with halves going up: 1 of 8 is 12.5 and gives 13%. A
  // total of zero gives empty text.
  EXPECT_EQ(ProgressTable::percent(1, 3), "33%");
  EXPECT_EQ(ProgressTable::percent(2, 3), "67%");
  EXPECT_EQ(ProgressTable::percent(1, 8), "13%");
  EXPECT_EQ(ProgressTable::percent(0, 0), "");

  const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
  const QString soon = "2026-03-01T12:10:00Z";
  const QString later = "2026-03-01T13:00:00Z";
  struct Case {
    const char *name;
    QList<SetupRow> rows;
    QStringList groups;
  };
  // Groups come in the order setting up, waiting, stopped, failed, connected. Among failures,
  // locked groups are ordered by the sooner lock, then groups by size with the larger first, then
  // by domain. Failures with the same message share a group even across domains, and rows inside a
  // group keep the run's order.
  const Case cases[] = {
      {"setting up, waiting, stopped, failed, connected",
       {row("c", "a.com", RowState::connected), row("f", "a.com", RowState::error, "bad"),
        row("s", "a.com", RowState::stopped), row("w", "a.com", RowState::waiting),
        row("m", "a.com", RowState::creating)},
       {"m", "w", "s", "f", "c"}},
      {"two locks: the sooner first",
       {row("l2", "a.com", RowState::error, "locked", later),
        row("l1", "b.com", RowState::error, "held", soon)},
       {"l1", "l2"}},
      {"equal locks: the larger first",
       {row("x", "a.com", RowState::error, "one", soon),
        row("y", "b.com", RowState::error, "two", soon),
        row("z", "c.com", RowState::error, "two", soon)},
       {"y,z", "x"}},
      {"one message on two domains is one group",
       {row("a", "a.com", RowState::error, "Google said no"),
        row("b", "b.com", RowState::error, "Google said no"),
        row("c", "c.com", RowState::error, "other")},
       {"a,b", "c"}},
      {"equal sizes: by domain",
       {row("q", "q.com", RowState::error, "one"), row("p", "p.com", RowState::error, "two")},
       {"p", "q"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ids(setupRowGroups(c.rows, now)), c.groups) << c.name;
  }

  // On a.com both failures are open, so the first, a1, is the target. On b.com b1 is locked until
  // 13:00, an hour after now, so b2 takes its place. c.com has no failure and gives none.
  const SetupRun run =
      runOf({row("a1", "a.com", RowState::error, "x"), row("a2", "a.com", RowState::error, "y"),
             row("b1", "b.com", RowState::error, "x", later),
             row("b2", "b.com", RowState::error, "x"), row("c1", "c.com", RowState::connected)});
  EXPECT_EQ(ProgressTable::rerunTargets(run, now), (QSet<QString>{"a1", "b2"}))
      << "first open failure per domain, never a locked row";
  // A paused run offers its reruns; a terminated one none, nor Retry failed.
  SetupRun paused = run;
  paused.control = RunControl::paused;
  show(setupProject("p1"), paused);
  EXPECT_TRUE(table->offersRerun("a1"));
  // a2 has failed too, but a1 already stands for a.com: a rerun works on a whole domain, so one
  // offer per domain is enough.
  EXPECT_FALSE(table->offersRerun("a2"));
  EXPECT_TRUE(table->retryButton()->isVisible());
  SetupRun terminated = run;
  terminated.control = RunControl::terminated;
  table->set(setupProject("p1"), terminated);
  settle();
  EXPECT_FALSE(table->offersRerun("a1"));
  EXPECT_FALSE(table->retryButton()->isVisible());
  // The key joins the run's id and its number of rows, so it changes when a row is added but not
  // when a row only changes state. No run gives an empty id and 0.
  EXPECT_EQ(ProgressTable::changeKey(run), "run1|5");
  EXPECT_EQ(ProgressTable::changeKey(std::nullopt), "|0");
}

TEST_F(ProgressTableTest, TheBarAndTheStripFollowTheRun) {
  const QString later = "2026-03-01T13:00:00Z";
  // Four rows: two failed on two domains, one connected, one still being created. That gives 1 in
  // progress, 1 of 4 connected or 25%, and a retry that covers 2 domains.
  const SetupRun run =
      runOf({row("a1", "a.com", RowState::error, "x"), row("b1", "b.com", RowState::error, "x"),
             row("c1", "c.com", RowState::connected), row("c2", "c.com", RowState::creating)});
  show(setupProject("p1"), run);
  EXPECT_TRUE(table->retryButton()->isVisible());
  EXPECT_EQ(TooltipModifier::of(table->retryButton())->text(),
            "Runs the 2 domains with errors again.");
  EXPECT_TRUE(table->exportButton()->isVisible());
  // Nothing is selected yet, and Copy shows only with a selection.
  EXPECT_FALSE(table->copyButton()->isVisible());
  EXPECT_EQ(table->tiles().at(0)->detail(), "New inboxes");
  EXPECT_EQ(table->tiles().at(1)->detail(), "1 in progress");
  EXPECT_EQ(table->tiles().at(2)->value(), "1");
  EXPECT_EQ(table->tiles().at(2)->of(), "4");
  EXPECT_EQ(table->tiles().at(2)->detail(), "25%");
  EXPECT_EQ(table->tiles().at(3)->detail(), "Hover a badge for the reason");
  EXPECT_TRUE(table->tiles().at(3)->danger());
  save("run");

  // Terminated: no retry, no reruns.
  table->set(setupProject("p1"), runOf(run.rows, RunControl::terminated));
  settle();
  EXPECT_FALSE(table->retryButton()->isVisible());
  // Every failure locked: no retry, still counted.
  table->set(setupProject("p1"), runOf({row("a1", "a.com", RowState::error, "x", later)}));
  settle();
  EXPECT_FALSE(table->retryButton()->isVisible());
  EXPECT_TRUE(table->tiles().at(3)->danger());
  save("locked");
}

TEST_F(ProgressTableTest, CopyAndRetryGrowFromNinetyFivePercentAndClearOnlyFades) {
  const SetupRun run =
      runOf({row("a1", "a.com", RowState::error, "x"), row("c1", "c.com", RowState::connected)});
  show(setupProject("p1"), run);
  HandFrames frames;
  // Each of these buttons sits directly in a SetupReveal that animates it. The cast gives null if
  // that parent changes, which the assertion after it catches before any use.
  const auto holder = [](QWidget *button) {
    return qobject_cast<SetupReveal *>(button->parentWidget());
  };
  SetupReveal *copy = holder(table->copyButton());
  SetupReveal *clear = holder(table->clearButton());
  SetupReveal *retry = holder(table->retryButton());
  ASSERT_TRUE(copy && clear && retry);
  // Selecting the first row brings Copy and Clear in together. At progress 0 Copy already stands
  // at 95% of its size while Clear has its full size and only its opacity to gain.
  table->toggle("a1", false);
  settle();
  EXPECT_TRUE(copy->isVisible() && copy->isMoving());
  EXPECT_DOUBLE_EQ(copy->scale(), 0.95);
  EXPECT_DOUBLE_EQ(clear->scale(), 1) << "Clear fades without growing";
  EXPECT_DOUBLE_EQ(clear->progress(), 0);
  // The expected curve is taken from the same glide the reveal uses, so the checks follow its
  // easing rather than assume a straight line.
  const Animation glide = Motion::glide(0.44);
  frames.elapse(0.2);
  EXPECT_NEAR(copy->progress(), glide.progressAt(0.2), 1e-6);
  EXPECT_NEAR(clear->progress(), glide.progressAt(0.2), 1e-6);
  // 0.2 s and 0.3 s make 0.5 s, past the 0.44 s of the glide.
  frames.elapse(0.3);
  EXPECT_FALSE(copy->isMoving());
  EXPECT_EQ(table->copyButton()->title(), "Copy 1");
  save("copy-shown");

  // A terminated run takes Retry failed away the same way.
  SetupRun terminated = run;
  terminated.control = RunControl::terminated;
  table->set(setupProject("p1"), terminated);
  settle();
  // While going, the holder is still visible so it can be drawn fading, yet isShown() is already
  // false. Code that asks whether the button is offered must use isShown(), not isVisible().
  EXPECT_TRUE(retry->isVisible() && retry->isMoving()) << "going";
  EXPECT_FALSE(retry->isShown());
  frames.elapse(0.5);
  EXPECT_FALSE(retry->isVisible());
  table->clearSelection();
  settle();
  EXPECT_TRUE(clear->isMoving());
  frames.elapse(0.5);
  EXPECT_FALSE(copy->isVisible());
  EXPECT_FALSE(clear->isVisible());
}

TEST_F(ProgressTableTest, OtherRowsAndANewCheckResultGlideInUnderWhatShowed) {
  const SetupRun run = runOf({row("a1", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  HandFrames frames;
  // A crossfade lays a child named "fadeOver" over the new content for as long as it runs, so
  // counting these children tells how many crossfades are under way.
  const auto fading = [](const QWidget *widget) {
    return widget->findChildren<QWidget *>(QStringLiteral("fadeOver")).size();
  };
  SetupRun more = run;
  // Going from one row to two changes the number of rows, which is what starts the crossfade of
  // the list.
  more.rows.append(row("a2", "a.com", RowState::creating));
  table->set(setupProject("p1"), more);
  settle();
  EXPECT_EQ(fading(table), 1) << "a new number of rows";
  frames.elapse(0.3);
  EXPECT_EQ(fading(table), 1) << "still gliding at 0.3 s";
  frames.elapse(0.2);
  EXPECT_EQ(fading(table), 0) << "done after 0.44 s";
  SetupRun moved = more;
  // Only the state changes and the count stays at two, so the list must not crossfade as a whole.
  moved.rows[1].state = RowState::connected;
  table->set(setupProject("p1"), moved);
  settle();
  EXPECT_EQ(fading(table), 0) << "a row that moves changes only itself";

  const QByteArray path = setupChecksPath("run1", "a.com");
  // The held reply keeps the modal on its placeholder until releaseAll(), so the change to the
  // sections happens at a known moment.
  server.on("GET", path).json(200, domainChecks("a.com").toJson()).hold();
  table->openChecks(moved.rows.first());
  auto *modal = qobject_cast<DomainChecksModal *>(model->overlays()->modal()->widgets->content);
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // A full second of frames lets earlier motion end, so the single fade counted after the reply is
  // the one from placeholder to sections.
  frames.elapse(1);
  ASSERT_TRUE(modal->body()->isVisible()) << "the placeholder shows";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::sections; }));
  settle();
  EXPECT_EQ(fading(modal), 1) << "the placeholder fades out over the sections";
  frames.elapse(0.5);
  EXPECT_EQ(fading(modal), 0);
  model->overlays()->dismiss();
  frames.elapse(1);

  // A hovered row's fill fades in over 0.16 s.
  QWidget host;
  // The host is the row's parent and lives on the stack, so the row is deleted with it at the end
  // of the test.
  auto *hovered = new ProgressRow(moved.rows.first(), {}, clock, &host);
  host.resize(900, 36);
  hovered->resize(900, 36);
  host.show();
  hovered->fadeFillIn();
  EXPECT_DOUBLE_EQ(hovered->fill(), 0);
  frames.elapse(0.08);
  EXPECT_GT(hovered->fill(), 0);
  EXPECT_LT(hovered->fill(), 1);
  // 0.08 s and 0.1 s make 0.18 s, just past the 0.16 s of the fade.
  frames.elapse(0.1);
  EXPECT_DOUBLE_EQ(hovered->fill(), 1);
}

// The areas of the rows asked to paint.
class PaintedAreas final : public QObject {
public:
  // Grows with each paint event until a test resets it.
  QRegion region;

protected:
  // Only records. The base filter returns false, so the event still reaches the widget and the
  // paint happens as usual.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      region += static_cast<const QPaintEvent *>(event)->region();
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(ProgressTableTest, APollChangingOneRowRepaintsOnlyThatRow) {
  // The run alternates c0, w0, c1, w1 and so on, while the card shows all the c rows before the w
  // rows. A row's place in the run therefore differs from its place on screen, and a repaint aimed
  // at the run's index would hit the wrong row.
  QList<SetupRow> rows;
  for (int i = 0; i < 6; ++i) {
    rows << row(QStringLiteral("c%1").arg(i), "c.com", RowState::creating);
    rows << row(QStringLiteral("w%1").arg(i), "w.com", RowState::waiting);
  }
  const SetupRun run = runOf(rows);
  show(setupProject("p1"), run);
  // Installed after show() has settled, so the first full paint isn't counted.
  PaintedAreas painted;
  table->rows()->installEventFilter(&painted);
  SetupRun polled = run;
  // Index 4 in the run is c2, shown third. Its step changes but not its state, so it stays in its
  // group and no other row has to move or repaint.
  polled.rows[4].step = QStringLiteral("photo");
  table->set(setupProject("p1"), polled);
  settle();
  // One rectangle of exactly one row's height means the neighbours were left alone; a list that
  // repainted fully would give a taller area.
  ASSERT_EQ(painted.region.rectCount(), 1);
  const QRect area = painted.region.boundingRect();
  EXPECT_EQ(area.height(), int(ProgressTable::rowHeight));
  const std::optional<SetupRow> shown = table->rows()->rowAt(area.center().y());
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->id, "c2");
  // A poll that changes nothing paints nothing.
  painted.region = QRegion();
  table->set(setupProject("p1"), polled);
  settle();
  EXPECT_TRUE(painted.region.isEmpty());
}

TEST_F(ProgressTableTest, ATicksNewAnswerTurnsItInPlaceOverTheStandardTime) {
  const SetupRun run = runOf({row("a1", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  HandFrames frames;
  const QByteArray path = setupChecksPath("run1", "a.com");
  DomainChecks checks = checksWithInbox(InboxRole::admin);
  checks.inboxes[0].imap = true;
  // Kept as it was before the flips below, to serve later as the template for a second inbox.
  const DomainChecks::Inbox inbox = checks.inboxes[0];
  // Each answer is served once, because every check in this test gets a different body.
  server.on("GET", path).json(200, checks.toJson()).once();
  table->openChecks(run.rows.first());
  auto *modal = qobject_cast<DomainChecksModal *>(model->overlays()->modal()->widgets->content);
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::sections; }));
  frames.elapse(1);
  QWidget *body = modal->body();
  // Looks the tick up anew on every call instead of keeping a pointer, since new sections bring
  // new ticks. An unknown label gives null.
  const auto tick = [&](const QString &label) -> Tick * {
    for (Tick *t : modal->ticks()) {
      if (t->label() == label) {
        return t;
      }
    }
    return nullptr;
  };
  ASSERT_NE(tick("MX"), nullptr);
  ASSERT_NE(tick("IMAP on"), nullptr);
  // Five ticks for the domain and three for its one inbox; a second inbox later makes 5 + 6 = 11.
  EXPECT_EQ(modal->ticks().size(), 8);
  const auto fading = [&] {
    return modal->findChildren<QWidget *>(QStringLiteral("fadeOver")).size();
  };
  // Each pass turns MX and IMAP the other way and leaves the rest as they were.
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    // Both values are optional and must hold an answer before they can be flipped. Two passes flip
    // them twice, so they end where they began.
    checks.dns.mx = !*checks.dns.mx;
    checks.inboxes[0].imap = !*checks.inboxes[0].imap;
    server.on("GET", path).json(200, checks.toJson()).once();
    modal->checkAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return tick("MX")->ok() == checks.dns.mx; }));
    // Same pointer as before the check: the answer changed values but not what the sections hold,
    // so the body is updated in place and not rebuilt.
    EXPECT_EQ(modal->body(), body) << "the same sections";
    EXPECT_EQ(tick("IMAP on")->ok(), checks.inboxes[0].imap);
    EXPECT_EQ(fading(), 0) << "only the ticks move, not the whole body";
    // change() runs from 0, just turned, to 1, at rest, so a tick whose answer stayed the same
    // remains at 1.
    EXPECT_EQ(tick("SPF")->change(), 1) << "an unchanged tick stays";
    if (!reduced) {
      EXPECT_EQ(tick("MX")->change(), 0);
      // Halfway through the 0.16 s turn. Both ticks started on the same answer and must be equally
      // far along; the second 0.08 s below finishes them.
      frames.elapse(0.08);
      EXPECT_GT(tick("MX")->change(), 0);
      EXPECT_LT(tick("MX")->change(), 1);
      EXPECT_DOUBLE_EQ(tick("IMAP on")->change(), tick("MX")->change());
      save("checks-turning");
      frames.elapse(0.08);
    }
    EXPECT_EQ(tick("MX")->change(), 1);
    EXPECT_EQ(tick("IMAP on")->change(), 1);
  }
  EXPECT_EQ(TooltipModifier::of(tick("MX"))->text(), "Mail for the domain goes to Google.");

  // Another inbox changes what the sections hold: they glide in anew.
  DomainChecks::Inbox second = inbox;
  second.address = "b@a.com";
  checks.inboxes.append(second);
  // The last pass left motion reduced, and the crossfade expected below needs it on.
  ThemeEnvironment::shared().setReduceMotion(false);
  server.on("GET", path).json(200, checks.toJson()).once();
  modal->checkAgainButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->ticks().size() == 11; }));
  // A new pointer this time: the number of inboxes changed, so the sections were built again.
  EXPECT_NE(modal->body(), body);
  EXPECT_EQ(fading(), 1);
  model->overlays()->dismiss();
  frames.elapse(1);
}

TEST_F(ProgressTableTest, ARowsHoverFillFadesOutAsThePointerLeavesAndInAgainOnItsReturn) {
  const SetupRun run =
      runOf({row("a1", "a.com", RowState::connected), row("a2", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  HandFrames frames;
  QWidget *list = table->rows();
  // Sends hover events straight to the list, so the real pointer plays no part. A y gives a move
  // to that height, and nullopt gives a leave, with -1 as a position outside the list.
  const auto pointerAt = [&](std::optional<int> y) {
    const QPointF at(list->width() / 2.0, y.value_or(-1));
    const QPointF global = list->mapToGlobal(at);
    QHoverEvent event(y ? QEvent::HoverMove : QEvent::HoverLeave, at, global, at);
    QCoreApplication::sendEvent(list, &event);
    QCoreApplication::processEvents();
  };
  // Where a row shows nothing but its surface.
  const auto surface = [&](int y) {
    return list->grab().toImage().pixelColor(list->width() - 3, y);
  };
  // The eased value halfway through the 0.16 s fade, which need not be 0.5.
  const double half = Motion::standard.progressAt(0.08);
  // y 18 falls in the first row and 54 in the second.
  pointerAt(18);
  ASSERT_EQ(table->rows()->hovered(), QStringLiteral("a1"));
  EXPECT_EQ(table->fillOf("a1"), 0);
  frames.elapse(0.16);
  EXPECT_EQ(table->fillOf("a1"), 1);

  // To the next row: the one left fades out as the new one fades in.
  pointerAt(54);
  ASSERT_EQ(table->rows()->hovered(), QStringLiteral("a2"));
  EXPECT_EQ(table->fillOf("a1"), 1) << "starts where it was";
  frames.elapse(0.08);
  // The row being left runs the same curve downwards, so the two fills add up to 1 throughout.
  EXPECT_NEAR(table->fillOf("a1"), 1 - half, 1e-6);
  EXPECT_NEAR(table->fillOf("a2"), half, 1e-6);
  const QColor fading = surface(18);
  save("hover-leaving");
  frames.elapse(0.08);
  EXPECT_EQ(table->fillOf("a1"), 0);
  EXPECT_NE(surface(18), fading) << "the fading fill is painted on the row at rest";

  // Off the list, and back onto the same row halfway: it fades in again from there.
  pointerAt(std::nullopt);
  EXPECT_FALSE(table->rows()->hovered());
  frames.elapse(0.08);
  EXPECT_NEAR(table->fillOf("a2"), 1 - half, 1e-6);
  pointerAt(54);
  // On return the fade starts from the value it had reached, so the fill doesn't jump.
  EXPECT_NEAR(table->fillOf("a2"), 1 - half, 1e-6);
  frames.elapse(0.08);
  // The way back takes the full 0.16 s although only part of the fill is missing: after 0.08 s it
  // is still short of 1, and 0.08 s later it is there.
  EXPECT_GT(table->fillOf("a2"), 1 - half);
  EXPECT_LT(table->fillOf("a2"), 1);
  frames.elapse(0.08);
  EXPECT_EQ(table->fillOf("a2"), 1);

  ThemeEnvironment::shared().setReduceMotion(true);
  pointerAt(std::nullopt);
  EXPECT_EQ(table->fillOf("a2"), 0) << "reduced motion: gone at once";
  pointerAt(54);
  EXPECT_EQ(table->fillOf("a2"), 1);
}

TEST_F(ProgressTableTest, ShiftRangesFollowTheDisplayOrderAndCopyKeepsTheRunsOrder) {
  // Run order c, m, w; shown m, w, c.
  const SetupRun run =
      runOf({row("c", "a.com", RowState::connected), row("m", "a.com", RowState::creating),
             row("w", "b.com", RowState::waiting)});
  show(setupProject("p1"), run);
  QStringList named;
  for (const PaintedRow &painted : table->paintedRows()) {
    named << painted.name;
  }
  EXPECT_EQ(named, (QStringList{"m@a.com, Setting up", "w@b.com, Pending", "c@a.com, Connected"}))
      << "assistive tools read the rows as shown";
  // The last painted row is c, shown last because it is connected. Pressing it through the
  // accessible list opens the checks of its domain, as a click would.
  table->paintedRows().constLast().press();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "a.com");
  model->overlays()->dismiss();
  settle();
  // The first pick selects m. The next, with the range flag, runs from m to c in the order shown,
  // m, w, c, and so takes w as well. In run order w would lie outside that range.
  table->toggle("m", false);
  table->toggle("c", true);
  EXPECT_EQ(table->selected(), (QSet<QString>{"m", "w", "c"}));
  EXPECT_EQ(table->lastPicked(), "c");
  // The range runs from the last pick, c, back to w. w was selected, so its opposite, not
  // selected, is applied to both and only m remains.
  table->toggle("w", true);
  EXPECT_EQ(table->selected(), (QSet<QString>{"m"})) << "the range takes w's former opposite";
  table->toggle("c", false);
  settle();
  EXPECT_TRUE(table->copyButton()->isVisible());
  EXPECT_EQ(table->copyButton()->title(), "Copy 2");
  save("selection");
  table->copyAddresses();
  // m and c are selected, and c comes first because copying follows the run's order and not the
  // order on screen.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "c@a.com\nm@a.com");
  EXPECT_EQ(toastMessages().constLast(), "Copied 2 addresses");

  // A plain toggle when the last pick left the run; a new row count prunes.
  table->set(setupProject("p1"), runOf({row("m", "a.com", RowState::creating)}));
  EXPECT_EQ(table->selected(), (QSet<QString>{"m"}));
  table->toggle("m", true);
  EXPECT_TRUE(table->selected().isEmpty());
  table->toggle("m", false);
  // With no run there are no rows left to select, so the selection empties too.
  table->set(setupProject("p1"), std::nullopt);
  EXPECT_TRUE(table->selected().isEmpty());
}

TEST_F(ProgressTableTest, RetryAndRerunPostWithAndWithoutADomainAndTwoPressesSendOne) {
  const SetupRun run =
      runOf({row("a1", "a.com", RowState::error, "x"), row("b1", "b.com", RowState::error, "x")});
  show(setupProject("p1"), run);
  serveRun(run);
  // The held reply keeps the first retry in flight, so the second press meets a busy state and
  // must send nothing.
  server.on("POST", runsPath + "/run1/retry").json(200, run.toJson()).hold();
  table->retryFailed();
  table->retryFailed();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_TRUE(table->retryButton()->isLoading());
  server.releaseAll();
  // The busy set empties only when the retry is over; counting the requests before that could miss
  // a late second one.
  ASSERT_TRUE(waitUntil([&] { return setup().busy().isEmpty(); }));
  settle();
  EXPECT_EQ(sent("POST", runsPath + "/run1/retry"), 1);
  EXPECT_FALSE(server.lastRequest().target.contains("domain="));

  server.on("POST", runsPath + "/run1/retry").json(200, run.toJson());
  table->rerun(run.rows.at(1));
  ASSERT_TRUE(waitUntil([&] { return sent("POST", runsPath + "/run1/retry") == 2; }));
  ASSERT_TRUE(waitUntil([&] { return setup().busy().isEmpty(); }));
  bool withDomain = false;
  // Searches the whole log, so the check doesn't depend on the retry being the latest request.
  for (const auto &request : server.requests()) {
    withDomain = withDomain || request.target.endsWith("/retry?domain=b.com");
  }
  EXPECT_TRUE(withDomain);

  // The failed reply must end in a toast that begins with this text; whatever detail follows is
  // left open.
  server.on("POST", runsPath + "/run1/retry").reply(500).once();
  table->retryFailed();
  ASSERT_TRUE(waitUntil([&] {
    return !toastMessages().isEmpty() &&
           toastMessages().constLast().startsWith("Couldn\u2019t retry.");
  }));
}

TEST_F(ProgressTableTest, TheCredentialsFileIsSavedWholeAndPrivate) {
  // A slash would be read as a folder separator, so it becomes a dash.
  EXPECT_EQ(ProgressTable::proposedFileName("Q3/EU"), "Q3-EU inboxes.csv");
  // Each of these characters takes 2 bytes in UTF-8, so 300 of them take 600. The limit of 255
  // counts bytes, and the 12-byte ending must survive the cut: at most 243 bytes, or 121 such
  // characters, are left for the name.
  const QString longName = QString(300, QChar(0x00E9));
  const QString cut = ProgressTable::proposedFileName(longName);
  EXPECT_LE(cut.toUtf8().size(), 255);
  EXPECT_TRUE(cut.endsWith(" inboxes.csv"));

  SetupProject project = setupProject("p1");
  project.name = "Q3/EU";
  const SetupRun run = runOf({row("c", "a.com", RowState::connected)});
  show(project, run);
  const QByteArray bytes = "email,password\r\nc@a.com,pa55\r\n";
  server.on("GET", setupProjectsPath + "/p1/credentials.csv").reply(200, bytes);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("out.csv");
  {
    // The old content is longer than the new, so a write that didn't replace the file would leave
    // its tail behind. The block closes the file before the export starts.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file that must be replaced whole\n");
  }
  QStringList proposed;
  std::optional<QString> answer = path;
  // Stands in for the save dialog. It captures by reference, so changing answer later changes what
  // the next export is told, and proposed grows by one for each time the dialog is asked.
  table->setSavePanel([&](QString name) -> QCoro::Task<std::optional<QString>> {
    proposed << name;
    co_return answer;
  });
  table->exportCredentials();
  ASSERT_TRUE(waitUntil([&] { return !table->isExporting(); }));
  EXPECT_EQ(proposed, QStringList{"Q3-EU inboxes.csv"});
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), bytes);
  // The struct keyword is needed because stat is also the name of the function called next.
  struct stat mode {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &mode), 0);
  // The mask drops the file type bits. 0600 lets only the owner read and write, which matters for
  // a file that holds passwords.
  EXPECT_EQ(mode.st_mode & 0777, 0600u);
  EXPECT_EQ(toastMessages().constLast(), "Saved out.csv");
  EXPECT_EQ(shownToasts().constLast().actionLabel, "Show in folder");
  // Just the one file: no temporary file stays beside it after the save.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.csv"});
  FileManagerStandIn fileManager;
  if (fileManager.claim()) {
    model->toasts()->runAction(shownToasts().constLast().id);
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown.constFirst(), QStringList{QUrl::fromLocalFile(path).toString()});
  }

  // Cancelled: no toast.
  const qsizetype toasts = toastMessages().size();
  // No path means that the user cancelled.
  answer.reset();
  table->exportCredentials();
  // Waiting for the second proposal as well matters, since isExporting() alone could be false
  // before the export has begun.
  ASSERT_TRUE(waitUntil([&] { return proposed.size() == 2 && !table->isExporting(); }));
  EXPECT_EQ(toastMessages().size(), toasts);

  // A place that takes no file.
  answer = ::geteuid() == 0 ? QStringLiteral("/proc/vantoro-credentials.csv")
                            : QStringLiteral("/nonexistent-folder/credentials.csv");
  // The path now set depends on the user: /proc refuses new files even from root, and for others
  // the folder doesn't exist. Either way the save must fail and say so.
  table->exportCredentials();
  ASSERT_TRUE(waitUntil([&] { return proposed.size() == 3 && !table->isExporting(); }));
  EXPECT_EQ(toastMessages().constLast(), "Couldn\u2019t save the file.");
}

TEST_F(ProgressTableTest, RowsTellTheirReasonAndTheirLock) {
  struct Case {
    const char *name;
    SetupRow row;
    bool staff;
    std::optional<QString> reason;
  };
  // Connected rows hide their message, and an empty message counts as none. Gmail steps are told
  // to staff only, while a waiting row tells its message to everyone.
  const Case cases[] = {
      {"connected with a message", row("a", "a.com", RowState::connected, "done"), false,
       std::nullopt},
      {"failed without a message", row("a", "a.com", RowState::error, ""), false, std::nullopt},
      {"failed with a message", row("a", "a.com", RowState::error, "bad password"), false,
       "bad password"},
      {"gmail, not staff", row("a", "a.com", RowState::gmail, "opening Gmail"), false,
       std::nullopt},
      {"gmail, staff", row("a", "a.com", RowState::gmail, "opening Gmail"), true, "opening Gmail"},
      {"waiting", row("a", "a.com", RowState::waiting, "in line"), false, "in line"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ProgressRow::reason(c.row, c.staff), c.reason) << c.name;
  }
  // Several states share one badge: gmail reads as "Setting up" to the user, and exists as
  // "Connected".
  EXPECT_EQ(ProgressRow::badge(RowState::gmail).label, "Setting up");
  EXPECT_TRUE(ProgressRow::badge(RowState::gmail).pulse);
  EXPECT_EQ(ProgressRow::badge(RowState::exists).label, "Connected");
  EXPECT_EQ(ProgressRow::badge(RowState::waiting).label, "Pending");

  const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
  const QRectF rect(0, 0, 900, 36);
  struct Lock {
    std::optional<QString> until;
    bool countdown;
  };
  // Measured from noon: 59 seconds left still counts as locked, while a lock that ends exactly
  // now, or has ended, shows no countdown.
  const Lock locks[] = {{"2026-03-01T13:02:05Z", true},
                        {"2026-03-01T12:00:59Z", true},
                        {"2026-03-01T12:00:00Z", false},
                        {"2026-03-01T11:00:00Z", false}};
  for (const Lock &l : locks) {
    const auto cells = ProgressRow::cells(row("a", "a.com", RowState::error, "x", l.until),
                                          ProgressRow::Flags{}, rect, now);
    EXPECT_EQ(cells.countdown.has_value(), l.countdown) << l.until->toStdString();
  }
  // The same gmail row laid out twice. With the second and third flags set it gets room for role,
  // message and rerun; with default flags it gets none of them.
  const auto staff = ProgressRow::cells(row("a", "a.com", RowState::gmail, "step"),
                                        ProgressRow::Flags{false, true, true, false}, rect, now);
  EXPECT_TRUE(staff.role && staff.message && staff.rerun);
  const auto member = ProgressRow::cells(row("a", "a.com", RowState::gmail, "step"),
                                         ProgressRow::Flags{}, rect, now);
  EXPECT_FALSE(member.role || member.message || member.rerun);

  // The hovered row: its rerun control is there but does nothing while busy.
  signedIn();
  // The fourth flag leaves the rerun button in place but disabled, so the row's layout doesn't
  // shift while work goes on.
  ProgressRow busy(row("a", "a.com", RowState::error, "x"), {false, true, false, true}, clock);
  ASSERT_NE(busy.rerunButton(), nullptr);
  EXPECT_FALSE(busy.rerunButton()->isEnabled());
  // Built against the fixture's clock at 12:00, so the lock has an hour left and the countdown
  // with its hint is there.
  ProgressRow locked(row("a", "a.com", RowState::error, "x", "2026-03-01T13:00:00Z"), {}, clock);
  ASSERT_NE(locked.countdownArea(), nullptr);
  EXPECT_EQ(TooltipModifier::of(locked.countdownArea())->text(), ProgressRow::lockHint);
}

TEST_F(ProgressTableTest, TheChecksModalShowsItsThreeFormsAndChecksFourSecondsAfterEach) {
  const SetupRun run = runOf({row("a", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  const QByteArray path = setupChecksPath("run1", "a.com");
  // The very first check fails, so there are no sections to keep and the modal shows its failed
  // form.
  server.on("GET", path).reply(500).once();
  table->openChecks(run.rows.first());
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "a.com");
  auto *modal = qobject_cast<DomainChecksModal *>(model->overlays()->modal()->widgets->content);
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::failed; }));
  save("checks-banner");

  DomainChecks checks = checksWithInbox(InboxRole::user3);
  checks.dns.dkim = true;
  checks.inboxes[0].connected = true;
  server.on("GET", path).json(200, checks.toJson()).once();
  // A press checks at once, without waiting for the next timed pass.
  modal->checkAgainButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::sections; }));
  settle();
  QStringList ticks;
  QStringList words;
  // Children are found in the order they sit in the tree, so positions in this list stand for the
  // order in which the ticks are laid out.
  for (QWidget *w : modal->body()->findChildren<QWidget *>()) {
    if (!w->accessibleName().isEmpty()) {
      ticks << w->accessibleName();
    }
  }
  for (const TextBlock *t : modal->body()->findChildren<TextBlock *>()) {
    words << t->text();
  }
  EXPECT_LT(ticks.indexOf("DKIM"), ticks.indexOf("Verified")) << ticks.join(",").toStdString();
  EXPECT_TRUE(words.contains("1 Inbox")) << words.join("|").toStdString();
  // The role user3 is worded as "Inbox 3".
  EXPECT_TRUE(words.contains("Inbox 3"));
  EXPECT_FALSE(modal->note()->isVisible());
  save("checks-sections");

  // A failure after a success keeps the sections and adds the note; failed or not, the next
  // check comes 4 s after each one ends.
  server.on("GET", path).reply(500);
  const qsizetype before = sent("GET", path);
  // Each step moves the clock only once the loop sleeps, or the move would come before the
  // sleep and be lost on a busy machine.
  const auto sleeping = [&](std::chrono::seconds pause) {
    // Waits until some task is asleep on the test clock with exactly this pause left.
    return waitUntil([&] { return clock.waitsDueIn(pause) > 0; });
  };
  ASSERT_TRUE(sleeping(4s));
  clock.advance(4s);
  ASSERT_TRUE(waitUntil([&] { return sent("GET", path) == before + 1; }));
  ASSERT_TRUE(waitUntil([&] { return !modal->note()->isHidden(); }));
  EXPECT_EQ(modal->shown(), DomainChecksModal::Shown::sections);
  save("checks-note");
  // Each pass moves 3 s, sees no new request, then moves 1 s more and sees one. For i = 2 that is
  // the second timed check, 4 s after the first failure ended.
  for (int i = 2; i <= 3; ++i) {
    ASSERT_TRUE(sleeping(4s));
    clock.advance(3s);
    // Gives a check that came too early the chance to be sent, so the count after it means
    // something.
    settle();
    EXPECT_EQ(sent("GET", path), before + i - 1) << "3 s after failure " << i - 1;
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return sent("GET", path) == before + i; }));
  }

  // Closed: nothing more.
  model->overlays()->dismiss();
  settle();
  const qsizetype closed = sent("GET", path);
  // At one check every 4 s, 120 s would bring up to 30 more if the loop outlived the modal.
  clock.advance(120s);
  settle();
  EXPECT_EQ(sent("GET", path), closed);
}

TEST_F(ProgressTableTest, TheChecksModalForcesItsFirstPassAndSaysWhatIsNotCheckedYet) {
  const SetupRun run = runOf({row("a", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  const QByteArray path = setupChecksPath("run1", "a.com");
  DomainChecks checks = domainChecks("a.com");
  // An empty optional means not checked yet, which differs from a check that failed.
  checks.dns.spf.reset();
  server.on("GET", path).json(200, checks.toJson());
  // Loads a result before the modal opens. The clock doesn't move after it, so the result is still
  // fresh and only a forced pass can cause the second request.
  finish(setup().loadChecks("run1", "a.com", false));
  ASSERT_TRUE(setup().checkResult("run1", "a.com"));
  ASSERT_EQ(sent("GET", path), 1);

  table->openChecks(run.rows.first());
  auto *modal = qobject_cast<DomainChecksModal *>(model->overlays()->modal()->widgets->content);
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return sent("GET", path) == 2; }))
      << "a held result is asked for again at once";
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::sections; }));
  settle();
  QStringList words;
  for (const TextBlock *t : modal->body()->findChildren<TextBlock *>()) {
    words << t->text();
  }
  EXPECT_TRUE(words.contains("0 Inboxes")) << words.join("|").toStdString();
  // Maps each tick's accessible name to its tooltip. Widgets without either are passed over.
  QHash<QString, QString> hints;
  for (QWidget *w : modal->body()->findChildren<QWidget *>()) {
    if (const TooltipModifier *tip = TooltipModifier::of(w);
        tip && !w->accessibleName().isEmpty()) {
      hints.insert(w->accessibleName(), tip->text());
    }
  }
  EXPECT_EQ(hints.value("SPF"), "Not checked yet.");
  EXPECT_NE(hints.value("MX"), "Not checked yet.");
  EXPECT_FALSE(hints.value("MX").isEmpty());
  model->overlays()->dismiss();
  settle();
}

// Addresses too long for their room keep their start, where inboxes of one domain differ.
TEST_F(ProgressTableTest, TheChecksModalCutsAnAddressAtItsEnd) {
  const QString domain = QStringLiteral("q2-mail-for-outreach.com");
  const SetupRun run = runOf({row("a", domain, RowState::connected)});
  show(setupProject("p1"), run);
  DomainChecks checks = domainChecks(domain);
  // The three names differ only just before the @, so cutting at the start or in the middle could
  // hide what tells them apart.
  for (const char *local : {"inbox9", "inbox10", "inbox11"}) {
    DomainChecks::Inbox inbox;
    inbox.address = QString::fromLatin1(local) + QLatin1Char('@') + domain;
    inbox.role = InboxRole::admin;
    checks.inboxes.append(inbox);
  }
  server.on("GET", setupChecksPath("run1", domain.toUtf8())).json(200, checks.toJson());
  table->openChecks(run.rows.first());
  auto *modal = qobject_cast<DomainChecksModal *>(model->overlays()->modal()->widgets->content);
  ASSERT_NE(modal, nullptr);
  ASSERT_TRUE(waitUntil([&] { return modal->shown() == DomainChecksModal::Shown::sections; }));
  settle();
  QStringList shown;
  for (const CopyText *address : modal->body()->findChildren<CopyText *>()) {
    // Checks the premise first: if the address fitted, nothing would be cut and the checks below
    // would pass without testing anything.
    ASSERT_LT(address->width(), address->sizeHint().width()) << "the room is short";
    const QString local = address->text().section(QLatin1Char('@'), 0, 0);
    EXPECT_TRUE(address->shownText().startsWith(local + QLatin1Char('@')))
        << address->shownText().toStdString();
    shown << address->shownText();
  }
  EXPECT_EQ(shown.size(), 3);
  // A set drops duplicates, so three entries mean that no two shortened addresses look the same.
  EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3) << "each tells itself apart";
  save("checks-long-addresses");
  model->overlays()->dismiss();
  settle();
}

TEST_F(ProgressTableTest, EscapeClearsASelectionAndAHoverAsksForTheChecksOnce) {
  const SetupRun run =
      runOf({row("a", "a.com", RowState::error, "x"), row("b", "a.com", RowState::connected)});
  show(setupProject("p1"), run);
  // Sends the key to the window itself and returns whether something accepted it.
  const auto escape = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    return QCoreApplication::sendEvent(window.get(), &press) && press.isAccepted();
  };
  table->toggle("a", false);
  // Any modal will do: while it is open, Escape must not reach the card's selection.
  model->overlays()->present("Something", std::nullopt, 420, [] { return new QWidget; });
  escape();
  EXPECT_EQ(table->selected().size(), 1) << "a modal holds the keys";
  model->overlays()->dismiss();
  settle();
  escape();
  EXPECT_TRUE(table->selected().isEmpty());

  const QByteArray path = setupChecksPath("run1", "a.com");
  server.on("GET", path).json(200, domainChecks("a.com").toJson());
  table->prefetchChecks(run.rows.at(0));
  ASSERT_TRUE(waitUntil([&] { return sent("GET", path) == 1; }));
  // Waits for the result to be stored and not just asked for, so the next hover is judged by its
  // freshness and not by a load still in flight.
  ASSERT_TRUE(waitUntil([&] { return setup().checkResult("run1", "a.com").has_value(); }));
  // The other row is on the same domain. Results are held per run and domain, so this hover finds
  // the one already fetched.
  table->prefetchChecks(run.rows.at(1));
  settle();
  EXPECT_EQ(sent("GET", path), 1) << "fresh for 30 s";
  // One second past the 30 s for which a result counts as fresh.
  clock.advance(31s);
  table->prefetchChecks(run.rows.at(1));
  ASSERT_TRUE(waitUntil([&] { return sent("GET", path) == 2; }));
}

} // namespace progresstabletest
} // namespace vto::test
