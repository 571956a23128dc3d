/*
 * Drives the import history modal against a scripted server and checks what its rows show, how
 * cancelling goes and how polling moves a row along. A test scripts the reply for the imports
 * path, opens the modal through the overlay host, then waits until the store's page has reached
 * the rows. Time is a test clock, so a poll comes round only when a test advances it, and the
 * reply it should find must be scripted before that. Rows exist only near the visible part of the
 * list and may be replaced on an update, which is why they are looked up by import id again after
 * a wait. Two tests also look at pixels or layout in the light and dark schemes.
 */
#include "leads/LeadUseFixture.h"
#include "leads/import/SteppedFrames.h"

#include "leads/import/ImportHistoryModal.h"
#include "leads/import/ImportRow.h"

#include "api/Format.h"
#include "design/controls/SelectableText.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/Role.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/TooltipModifier.h"
#include "shell/MainWindow.h"

#include "support/LookChecks.h"

#include "design/foundation/FrameClock.h"
#include "overlays/host/OverlayHost.h"

#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace vto::test {
namespace importhistorytest {

using namespace std::chrono_literals;

// Builds one import as the service sends it, with zero counts. Optional keys such as totalRows,
// parts, listId, fileName and lastError are left out unless `extra` brings them, so a test can
// tell a missing value from a zero one.
QJsonObject importJson(const QString &id, const QString &status, const QJsonObject &extra = {}) {
  QJsonObject item{{"id", id},      {"kind", "csv"},  {"status", status},
                   {"readRows", 0}, {"inserted", 0},  {"updated", 0},
                   {"skipped", 0},  {"partsDone", 0}, {"createdAt", "2026-03-01T10:00:00Z"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    // QJsonObject::insert replaces a value under an existing key, so `extra` also overrides the
    // defaults above.
    item.insert(it.key(), it.value());
  }
  return item;
}

QJsonObject importsJson(const QJsonArray &items) {
  return {{"items", items}};
}

class ImportHistoryTest : public LeadUseFixture {
protected:
  // Opens the modal and reads it back from the overlay host. Returns null when no modal is up or
  // its content is of another type, so callers assert on the result before using it.
  ImportHistoryModal *openHistory() {
    ImportHistoryModal::open(&store(), model.get());
    const auto &modal = model->overlays()->modal();
    auto *history = modal ? qobject_cast<ImportHistoryModal *>(modal->content()) : nullptr;
    if (history != nullptr) {
      // Which rows get built depends on what is in view, so the content needs a real size before a
      // test asks for rows.
      history->resize(472, 600);
      history->show();
    }
    return history;
  }

  // Loaded, with the session's preload wait over, so that the clock's waits are the poll's.
  void loaded() {
    loadedWithLists();
    clock.advance(1s);
    settle();
  }

  // isVisibleTo asks whether the widget would show if `within` did, so whatever happens to the
  // ancestors above `within` does not affect the answer.
  static bool shows(QWidget *widget, QWidget *within) { return widget->isVisibleTo(within); }

  // The rows are on show and the first of them built (the grid builds once it is placed).
  static bool rowsShown(ImportHistoryModal *history) {
    // Both conditions are needed: the modal can already be in its rows state while the grid has
    // not built a row yet.
    return waitUntil([&] {
      return history->shown() == ImportHistoryModal::Shown::rows && !history->rows().isEmpty();
    });
  }

  // The row of the import at `index`, scrolled into view.
  ImportRow *rowAt(ImportHistoryModal *history, qsizetype index) {
    // The body is a ModalScroll only while rows are on show. In other states, and for an index
    // past the page, the result is null.
    auto *scroll = qobject_cast<ModalScroll *>(history->body());
    if (scroll == nullptr) {
      return nullptr;
    }
    // QScrollBar clamps the value to its range, so a row near the end comes into view without
    // reaching the top. The settle that follows lets the grid build the rows at the new position.
    scroll->scrollArea()->verticalScrollBar()->setValue(int(index) * ImportRow::rowHeight);
    settle();
    // The index counts along the store's page, and the row is then found by that import's id.
    const LeadImportPage *page = store().imports().value();
    return page != nullptr && index < page->items.size() ? history->row(page->items[index].id)
                                                         : nullptr;
  }
};

TEST_F(ImportHistoryTest, ShowsPlaceholdersThenEmptyOrErrorOrRows) {
  loaded();
  // The held reply keeps the first load pending, so the placeholder can be seen without racing the
  // server.
  server.on("GET", importsPath).json(200, importsJson({})).hold();
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Import history");
  EXPECT_EQ(model->overlays()->modal()->description, "CSV imports into your leads, newest first.");
  EXPECT_EQ(model->overlays()->modal()->width, 520);
  EXPECT_EQ(history->shown(), ImportHistoryModal::Shown::placeholder);
  // Waits until the request has reached the server, so that there is a reply to release.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(
      waitUntil([&] { return history->shown() != ImportHistoryModal::Shown::placeholder; }));
  EXPECT_EQ(history->shown(), ImportHistoryModal::Shown::empty);
  // The body widget is swapped with the state, so a successful cast also proves which state is on
  // show.
  auto *empty = qobject_cast<VtoEmptyState *>(history->body());
  ASSERT_NE(empty, nullptr);
  QStringList texts;
  for (const TextBlock *text : empty->findChildren<TextBlock *>()) {
    texts << text->text();
  }
  EXPECT_TRUE(texts.contains("No imports yet")) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("Import a CSV to add your own leads."));
}

TEST_F(ImportHistoryTest, AFailedFirstLoadShowsTheErrorWithARetry) {
  loaded();
  server.on("GET", importsPath).json(500, problemJson());
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(waitUntil([&] { return history->shown() == ImportHistoryModal::Shown::error; }));
  auto *error = qobject_cast<VtoErrorState *>(history->body());
  ASSERT_NE(error, nullptr);

  // The good reply has to be scripted before the click, because the retry asks the same path
  // again.
  server.on("GET", importsPath).json(200, importsJson({importJson("i1", "done")}));
  error->retryButton()->click();
  ASSERT_TRUE(rowsShown(history));
  ASSERT_EQ(history->rows().size(), 1);
}

// Each entry pairs an import with what its row must show. `progressShown` also stands for the
// cancel button, since just the queued and running imports have both. An empty `outcome` with a
// tooltip means the line is visible but its text is not compared.
TEST_F(ImportHistoryTest, RowsShowProgressOutcomeAndReason) {
  struct Row {
    const char *name;
    QJsonObject json;
    bool progressShown;
    double fraction;
    QString caption;
    QString outcome;
    QString tooltip;
    QString reason;
    QString target;
    bool pulses;
  };
  // A known total gives the caption and the fraction: 250 / 1000 = 0.25. Without one, parts give
  // the fraction (1 / 4) and the caption stays "Reading the file". Reading 25 of 10 caps the bar
  // at 1 but leaves the caption as counted. The list id "a" resolves to Alpha, while "zz" matches
  // no list and reads "Into a list".
  const QList<Row> rows{
      {"queued without counts", importJson("q", "queued"), true, 0, "Reading the file\u2026", "",
       "", "", "Into your leads", false},
      {"running 250 of 1,000",
       importJson("r", "running", {{"totalRows", 1000}, {"readRows", 250}, {"listId", "a"}}), true,
       0.25, "250 of " + Format::num(1000) + " rows", "", "", "", "Into Alpha", true},
      {"parts 1 of 4", importJson("p", "running", {{"parts", 4}, {"partsDone", 1}}), true, 0.25,
       "Reading the file\u2026", "", "", "", "Into your leads", true},
      {"more read than the total",
       importJson("m", "running", {{"totalRows", 10}, {"readRows", 25}, {"listId", "zz"}}), true, 1,
       "25 of 10 rows", "", "", "", "Into a list", true},
      {"done with nothing new", importJson("d", "done"), false, 0, "", "Nothing new", "", "",
       "Into your leads", false},
      {"done with skipped rows",
       importJson("s", "done", {{"inserted", 1200}, {"skipped", 3}, {"lastError", "Bad email"}}),
       false, 0, "", "", "Bad email", "", "Into your leads", false},
      {"cancelled", importJson("c", "cancelled"), false, 0, "", "", "", "", "Into your leads",
       false},
      {"failed with a reason", importJson("f", "failed", {{"lastError", "No email column"}}), false,
       0, "", "", "", "No email column", "Into your leads", false},
      {"failed without a reason", importJson("e", "failed", {{"lastError", ""}}), false, 0, "", "",
       "", "", "Into your leads", false},
  };
  loaded();
  QJsonArray items;
  for (const Row &row : rows) {
    items.append(row.json);
  }
  server.on("GET", importsPath).json(200, importsJson(items));
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(rowsShown(history));
  settle();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Row &row = rows[i];
    SCOPED_TRACE(row.name);
    // Each row is scrolled to first, since one far from the visible part may not be built.
    ImportRow *shown = rowAt(history, i);
    ASSERT_NE(shown, nullptr);
    // None of these imports has a file name, so the title falls back to the kind.
    EXPECT_EQ(shown->title()->text(), "CSV");
    EXPECT_TRUE(shown->subtitle()->text().startsWith(row.target + QStringLiteral(" \u00b7 ")));
    EXPECT_EQ(shows(shown->progressBar(), shown), row.progressShown);
    if (row.progressShown) {
      EXPECT_DOUBLE_EQ(shown->progressBar()->fraction(), row.fraction);
      EXPECT_EQ(shown->progressLine()->text(), row.caption);
      // Even a fraction of 0 paints a sliver: the fill never gets narrower than the least width.
      EXPECT_GE(shown->progressBar()->fillWidth(), ImportProgressBar::leastFill);
      EXPECT_LE(shown->progressBar()->width(), ImportRow::progressWidth);
    }
    // The line shows for a done import and is hidden for queued, running, cancelled and failed
    // ones.
    EXPECT_EQ(shows(shown->outcomeLine(), shown), !row.outcome.isEmpty() || !row.tooltip.isEmpty());
    if (!row.outcome.isEmpty()) {
      EXPECT_EQ(shown->outcomeLine()->text(), row.outcome);
    }
    // The tooltip modifier has to be attached on every row, also where its text is empty, because
    // its result is used here without a null check.
    EXPECT_EQ(TooltipModifier::of(shown->outcomeLine())->text(), row.tooltip);
    EXPECT_EQ(shows(shown->errorLine(), shown), !row.reason.isEmpty());
    // A failed import with an empty reason hides the error line instead of leaving a blank one.
    EXPECT_EQ(shown->errorLine()->text(), row.reason);
    EXPECT_EQ(shown->badge()->pulse(), row.pulses);
    EXPECT_EQ(shows(shown->cancelButton(), shown), row.progressShown) << "the owner may cancel";
  }
}

TEST_F(ImportHistoryTest, TheProgressFractionStaysWithinZeroAndOne) {
  struct Row {
    std::optional<qint64> total;
    qint64 read;
    std::optional<qint64> parts;
    qint64 partsDone;
    double fraction;
  };
  // Rows win over parts when both are known: 250 of 1,000 gives 0.25 although 3 of 4 parts would
  // give 0.75. A total of zero or less counts as unknown, which also avoids a division by zero.
  // Reading 9 of 4 is capped at 1, and a negative count is raised to 0.
  const QList<Row> rows{
      {std::nullopt, 0, std::nullopt, 0, 0},
      {0, 5, 0, 3, 0},
      {1000, 250, 4, 3, 0.25},
      {4, 9, std::nullopt, 0, 1},
      {std::nullopt, 0, 4, 1, 0.25},
      {-5, 3, -1, 2, 0},
      {10, -4, std::nullopt, 0, 0},
  };
  for (const Row &row : rows) {
    LeadImport item;
    item.totalRows = row.total;
    item.readRows = row.read;
    item.parts = row.parts;
    item.partsDone = row.partsDone;
    EXPECT_DOUBLE_EQ(ImportRow::progress(item), row.fraction);
  }
}

// Signs in with a viewer's workspace instead of calling loaded(), so the role is the one thing
// that takes the cancel button away from a running import.
TEST_F(ImportHistoryTest, AViewerSeesRunningImportsWithoutCancel) {
  WorkspaceSummary north = workspace("north");
  north.role = Role::viewer;
  signedIn({north});
  server.on("GET", importsPath).json(200, importsJson({importJson("r", "running")}));
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(rowsShown(history));
  EXPECT_FALSE(shows(history->rows().at(0)->cancelButton(), history->rows().at(0)));
}

// Runs a cancel that succeeds and then one that fails, on the same open modal. In both rounds the
// button has to come back to full strength and exactly one toast has to tell the result.
TEST_F(ImportHistoryTest, CancelSaysHowItWentAndDimsTheButtonMeanwhile) {
  struct Row {
    int status;
    QString toast;
  };
  const QList<Row> rows{
      {200, "Cancelled the import of people.csv"},
      {500, "Couldn\u2019t cancel the import. Nope: The service said no."},
  };
  loaded();
  server.on("GET", importsPath)
      .json(200, importsJson({importJson("r", "running", {{"fileName", "people.csv"}})}));
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(rowsShown(history));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.status);
    // Toasts outlive a round, so the earlier ones are cleared to let the check below expect a
    // single message.
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
    // The row can be destroyed while the cancel is under way if the list is rebuilt. QPointer then
    // turns null, where a plain pointer would dangle.
    QPointer<ImportRow> shown = history->row("r");
    ASSERT_NE(shown, nullptr);
    server.on("POST", importsPath + "/r/cancel")
        .json(row.status, row.status == 200 ? importJson("r", "cancelled") : problemJson())
        .hold();
    // The reply is held, so the checks that follow see the time between the click and the answer.
    shown->cancelButton()->click();
    EXPECT_TRUE(shown->cancelling());
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(shown->cancelButton()->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.5);
    // The button is dimmed but stays enabled, so opacity is the only sign of work in progress.
    EXPECT_TRUE(shown->cancelButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.release();
    // Looks the row up by id again, since the answer may have brought a new row for the same
    // import.
    ASSERT_TRUE(waitUntil([&] { return history->row("r") && !history->row("r")->cancelling(); }));
    EXPECT_EQ(toastMessages(), QStringList{row.toast});
    if (shown) {
      EXPECT_EQ(shown->cancelButton()->graphicsEffect(), nullptr);
    }
    // The row now on show is checked as well as the one that was clicked; they can be different
    // objects.
    EXPECT_EQ(history->row("r")->cancelButton()->graphicsEffect(), nullptr);
  }
}

TEST_F(ImportHistoryTest, ARowFollowsItsImportFromQueuedToDoneOnTheClock) {
  loaded();
  server.on("GET", importsPath).json(200, importsJson({importJson("i", "queued")}));
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(rowsShown(history));
  // A lambda rather than a stored pointer, because each poll may replace the row.
  const auto row = [&] { return history->row("i"); };
  ASSERT_NE(row(), nullptr);
  EXPECT_EQ(row()->badge()->text(), "Queued");
  // The poll must already be waiting on the clock before time is advanced, or the advance could
  // pass before there is a wait for it to end.
  ASSERT_TRUE(waitUntil([&] { return store().importPolling() && clock.pendingWaits() > 0; }));

  // Scripted ahead of the advance so that the next poll is the one that finds the import running.
  server.on("GET", importsPath)
      .json(200, importsJson({importJson("i", "running", {{"totalRows", 4}, {"readRows", 1}})}));
  clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return row() && row()->badge()->text() == "Running"; }));
  EXPECT_EQ(row()->progressLine()->text(), "1 of 4 rows");
  EXPECT_TRUE(row()->badge()->pulse());

  server.on("GET", importsPath)
      .json(200, importsJson({importJson("i", "done",
                                         {{"totalRows", 4}, {"readRows", 4}, {"inserted", 4}})}));
  // After the poll has delivered, the next wait has to be in place before the clock moves again.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() > 0; }));
  clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return row() && row()->badge()->text() == "Done"; }));
  // Done removes the bar, the cancel button and the pulse together and brings in the outcome line.
  EXPECT_FALSE(shows(row()->progressBar(), row()));
  EXPECT_FALSE(shows(row()->cancelButton(), row()));
  EXPECT_FALSE(row()->badge()->pulse());
  EXPECT_TRUE(shows(row()->outcomeLine(), row()));
}

TEST_F(ImportHistoryTest, ALongHistoryBuildsRowsOnlyNearWhatShows) {
  loaded();
  QJsonArray items;
  for (int i = 0; i < 1000; ++i) {
    items.append(importJson(QStringLiteral("i%1").arg(i), "done"));
  }
  server.on("GET", importsPath).json(200, importsJson(items));
  ImportHistoryModal *history = openHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(rowsShown(history));
  settle();
  EXPECT_GT(history->rows().size(), 0);
  // With 1,000 imports held, fewer than 30 row widgets may exist, so the cost follows the height
  // of the view and not the length of the history.
  EXPECT_LT(history->rows().size(), 30);
  EXPECT_EQ(history->rows().constFirst()->item().id, "i0");
  ImportRow *last = rowAt(history, 999);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->item().id, "i999");
  // Rows left behind are dropped on scrolling. Without that the count would grow as a user moves
  // through the list, which the next check also bounds.
  EXPECT_EQ(history->row("i0"), nullptr);
  EXPECT_LT(history->rows().size(), 30);
}

// As the window shows it: a history opened over imports the store already holds is built while
// its panel is still hidden, and the panel's entrance draws a picture of it first.
TEST_F(ImportHistoryTest, TheWindowDrawsTheRowsOfAHistoryOpenedOverHeldImportsInBothSchemes) {
  loaded();
  server.on("GET", importsPath)
      .json(200, importsJson(
                     {importJson("d", "done", {{"fileName", "agencies.csv"}, {"inserted", 3}}),
                      importJson("f", "failed",
                                 {{"fileName", "broken.csv"}, {"lastError", "No email column"}})}));
  // The store has its page before the modal opens, so the rows are there from the start instead of
  // arriving after a placeholder.
  finish(store().refreshImports());
  ASSERT_NE(store().imports().value(), nullptr);
  // Its destructor puts the scheme, the motion setting and the frame clock back, also when an
  // assertion leaves the test early. Being declared before the loop, it outlives each window made
  // there.
  SteppedFrames frames;
  const auto settleFrames = [&frames] { frames.settle(); };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const std::unique_ptr<MainWindow> window = SteppedFrames::showWindow(model.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ImportHistoryModal::open(&store(), model.get());
    settleFrames();
    const auto &modal = model->overlays()->modal();
    auto *history = modal ? qobject_cast<ImportHistoryModal *>(modal->content()) : nullptr;
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(rowsShown(history));
    // Steps the frames once more after the rows are built, so the picture is taken with the
    // entrance finished.
    settleFrames();
    // What the window's own surface holds, not a fresh drawing of the widgets.
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const double ratio = shown.devicePixelRatio();
    const auto at = [&](QWidget *widget, QPoint point) {
      // Widget positions are in logical pixels and the grabbed image in device pixels: at a ratio
      // of 2, the point (40, 20) of the window is pixel (80, 40).
      return shown.pixelColor(widget->mapTo(window.get(), point) * ratio);
    };
    for (ImportRow *row : history->rows()) {
      SCOPED_TRACE(row->item().id.toStdString());
      // The status tile's tint against the bare panel in the gap after it.
      const QColor tile = at(row, QPoint(4, ImportRow::rowHeight / 2));
      const QColor gap = at(row, QPoint(40, ImportRow::rowHeight / 2));
      EXPECT_NE(tile, gap) << "the status tile is drawn";
      const QColor badge = at(row->badge(), row->badge()->rect().center() - QPoint(8, 0));
      EXPECT_NE(badge, gap) << "the badge is drawn";
    }
    // The overlay host belongs to the model and outlives this window, so the modal is closed
    // before the next scheme opens its own.
    model->overlays()->dismiss();
    settleFrames();
  }
}

TEST_F(ImportHistoryTest, PicturesOfEveryStatus) {
  // The pictures go to VTO_PICTURES when it names a folder; the checks run either way.
  const QString out = qEnvironmentVariable("VTO_PICTURES");
  loaded();
  server.on("GET", importsPath)
      .json(200, importsJson({importJson("q", "queued", {{"fileName", "march-owners.csv"}}),
                              importJson("r", "running",
                                         {{"fileName", "dentists-us.csv"},
                                          {"totalRows", 1000},
                                          {"readRows", 250},
                                          {"listId", "a"}}),
                              importJson("d", "done",
                                         {{"fileName", "agencies.csv"},
                                          {"inserted", 1200},
                                          {"updated", 40},
                                          {"skipped", 3},
                                          {"lastError", "3 rows had no email"}}),
                              importJson("f", "failed",
                                         {{"fileName", "broken.csv"},
                                          {"lastError", "The file has no email column"}}),
                              importJson("c", "cancelled", {{"fileName", "old.csv"}})}));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ImportHistoryModal *history = openHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(rowsShown(history));
    forceScheme(history, scheme);
    // The height follows the content, so all five rows fit into view and get built; a shorter
    // modal could leave some of them out and fail the count below.
    history->resize(472, history->sizeHint().height());
    settle();
    if (!out.isEmpty()) {
      history->grab().save(
          out +
          QStringLiteral("/history-%1.png").arg(scheme == ColorScheme::dark ? "dark" : "light"));
    }
    // Nothing in the modal cut, and a row for every import, one under another.
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(laidOut(history));
    QList<const QWidget *> rows;
    for (const ImportRow *row : history->rows()) {
      rows.append(row);
    }
    EXPECT_EQ(rows.size(), 5);
    // The rows must not overlap one another.
    EXPECT_TRUE(apart(rows));
  }
}

} // namespace importhistorytest
} // namespace vto::test
