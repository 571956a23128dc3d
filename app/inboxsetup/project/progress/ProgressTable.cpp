/*
 * Draws the progress card and keeps it in step with the run it is given. `set` or a store signal
 * leads to `render`, which picks one of three forms (placeholder, no run, run), builds it through
 * `setArea` only when the form changes, and then refreshes the bar, the strip and the rows in
 * place. Locks are judged against `now`, so the rerun offers and the countdowns depend on the
 * clock as well as on the run. The hover fill is handed between the hovered row's widget and the
 * painted list, and the ticker and the key filter work only while the card shows.
 */
#include "inboxsetup/project/progress/ProgressTable.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupSkeletons.h"
#include "inboxsetup/SetupWords.h"
#include "inboxsetup/project/fields/SetupReveal.h"
#include "inboxsetup/project/progress/ProgressRow.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/desktop/SaveFilePanel.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/SelectionKeys.h"
#include "overlays/host/TextEditing.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/FadeOver.h"
#include "overlays/widgets/PaintedRowsAccessible.h"
#include "overlays/widgets/RampupStripCard.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace vto {

namespace {

// How the content changes and the bar's buttons come and go.
constexpr Animation barMotion = Motion::glide(Motion::glideDuration);
constexpr double barButtonFrom = 0.95;

// Shows or hides a bar button through the holder that fades it.
void showInBar(QWidget *button, bool shown) {
  // A button that does not sit directly in a `SetupReveal` is left as it is. That is why
  // `export_`, added to the bar without one, is switched with `setVisible` instead.
  if (auto *reveal = qobject_cast<SetupReveal *>(button->parentWidget())) {
    reveal->setShown(shown);
  }
}

using namespace std::chrono_literals;

constexpr double progressCardPadding = 24;
constexpr int progressSpacing = 16;
constexpr int progressBarSpacing = 8;
constexpr int progressBarHeight = 32;
constexpr int progressStripSpacing = 12;
constexpr int progressPlaceholderRows = 3;
constexpr double progressBackdropRadius = 10;
constexpr double progressBackdropFill = 0.015;

void paintProgressBackdrop(QPainter &painter, const QRectF &rect, ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The half-pixel inset puts the middle of the 1 px pen inside the edge: for a rect from 0 to 100
  // the path runs from 0.5 to 99.5, so the line covers 0 to 1 and 99 to 100 and nothing spills out
  // of the rect.
  shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), progressBackdropRadius,
                       progressBackdropRadius);
  painter.fillPath(shape, Palette::textPrimary.withOpacity(progressBackdropFill).resolved(scheme));
  painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
  painter.drawPath(shape);
  painter.restore();
}

// The rows as assistive technology sees them: each inbox by its address and badge, pressed to
// open its domain's checks.
QAccessibleInterface *progressRowsAccessible(const QString &, QObject *object) {
  // A class template cannot carry `Q_OBJECT`, so `qobject_cast` could not tell this row type from
  // another; the C++ cast can. The object name then narrows it to this card's list, and null
  // leaves any other object to the next factory.
  auto *list = dynamic_cast<VirtualSections<SetupRow> *>(object);
  if (list == nullptr || list->objectName() != QLatin1String("progressRows")) {
    return nullptr;
  }
  const QPointer<VirtualSections<SetupRow>> held(list);
  return new PaintedRowsAccessible(
      list, QAccessible::List, QStringLiteral("Inbox rows"), QAccessible::ListItem, [held] {
        // The table is looked up on each call rather than held: the accessible face is made when
        // the list is named, before the list is placed in the table. Until then, or once the list
        // is gone, the climb finds no table and the answer is an empty list.
        QWidget *up = held ? held->parentWidget() : nullptr;
        while (up != nullptr && qobject_cast<ProgressTable *>(up) == nullptr) {
          up = up->parentWidget();
        }
        auto *table = qobject_cast<ProgressTable *>(up);
        return table ? table->paintedRows() : QList<PaintedRow>{};
      });
}

} // namespace

// Runs one full `render`, so an area exists before anyone calls `set`. `store` and `model` may be
// null: without a store nothing is busy or loading and the system clock is used, and without a
// model the user does not count as staff.
ProgressTable::ProgressTable(InboxSetupStore *store, SetupProject project,
                             std::optional<SetupRun> run, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)), run_(std::move(run)),
      model_(model) {
  watchTextEditing();
  // Accessibility factories belong to the whole process, so the static's initialiser installs this
  // one with the first table and later tables skip it.
  static const bool accessible = [] {
    QAccessible::installFactory(progressRowsAccessible);
    return true;
  }();
  Q_UNUSED(accessible);
  savePanel_ = [](QString name) { return askSaveLocation(std::move(name)); };
  setupCard();
  if (store_) {
    connect(store_, &InboxSetupStore::busyChanged, this, &ProgressTable::render);
    connect(store_, &InboxSetupStore::runLoadingChanged, this, &ProgressTable::render);
  }
  // Taken before the first `set`, so that a later `set` with the same run id and row count is seen
  // as an update and does not fade the content.
  changeKey_ = changeKey(run_);
  render();
}

// The filter is also removed on hide; this covers a table destroyed while showing. `qApp` is null
// once the application object has gone, hence the check.
ProgressTable::~ProgressTable() {
  if (qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
}

// ---- Rules ---------------------------------------------------------------------------------

QSet<QString> ProgressTable::rerunTargets(const SetupRun &run, const QDateTime &now) {
  QSet<QString> targets;
  QSet<QString> domains;
  for (const SetupRow &row : openFailures(run, now)) {
    if (!domains.contains(row.domain)) {
      domains.insert(row.domain);
      targets.insert(row.id);
    }
  }
  return targets;
}

// Run "r7" with 40 rows gives "r7|40", and no run gives "|0". A row that only changes state leaves
// the key alone, so an ordinary poll neither fades the card nor prunes the selection.
QString ProgressTable::changeKey(const std::optional<SetupRun> &run) {
  return (run ? run->id : QString()) + u'|' + QString::number(run ? run->rows.size() : 0);
}

// A failed row under a running lock is left out because the run tries it again by itself. The
// result therefore depends on `now`: the same run can have more open failures a minute later.
QList<SetupRow> ProgressTable::openFailures(const SetupRun &run, const QDateTime &now) {
  QList<SetupRow> failures;
  for (const SetupRow &row : run.rows) {
    if (row.state == RowState::error && !row.isLocked(now)) {
      failures.append(row);
    }
  }
  return failures;
}

// 1 of 8 is 12.5 and gives "13%"; 1 of 3 gives "33%". A `whole` of zero or less returns before the
// division.
QString ProgressTable::percent(qint64 part, qint64 whole) {
  if (whole <= 0) {
    return QString();
  }
  // std::round takes halves away from zero.
  return QString::number(qint64(std::round(double(part) / double(whole) * 100))) + u'%';
}

// ---- Drawing -------------------------------------------------------------------------------

void ProgressTable::setupCard() {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *content = new QWidget;
  content_ = new QVBoxLayout(content);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(progressSpacing);
  card_ =
      new VtoCard(QStringLiteral("Progress"), std::nullopt, false, progressCardPadding, content);
  outer->addWidget(card_);
}

// Everything that compares times goes through here, so lock checks and the "Started" text follow
// the session's clock, the same one the ticker sleeps on. The system clock stands in when there is
// no store or session.
QDateTime ProgressTable::now() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr ? session->clock().now() : Clock::system().now();
}

// A missing model, a missing stored session or an unset flag all count as not staff, so the
// staff-only cells stay hidden until the flag is known to be true.
bool ProgressTable::isStaff() const {
  return model_ && model_->stored() && model_->stored()->user.isPlatformAdmin.value_or(false);
}

QList<PaintedRow> ProgressTable::paintedRows() const {
  QList<PaintedRow> painted;
  if (rows_ == nullptr) {
    return painted;
  }
  // The press handlers may outlive the table, so they hold a guarded pointer. The cast is needed
  // because `openChecks` is not const while this method is.
  const QPointer<ProgressTable> self(const_cast<ProgressTable *>(this));
  for (const SectionsGeometry::PlacedBlock &block : rows_->placement().blocks) {
    for (qsizetype k = 0; k < block.count; ++k) {
      // `first` is the block's offset within its section: a block of section 1 with `first` 20 and
      // `count` 3 covers that section's rows 20, 21 and 22. The handler below copies the row, so
      // it does not depend on the list keeping it.
      const SetupRow &row = rows_->sections().at(block.block.section).at(block.first + k);
      const QRect rect = rows_->rowRect(block, k).toAlignedRect();
      PaintedRow one;
      one.key = row.id;
      one.name = row.address + QStringLiteral(", ") + ProgressRow::badge(row.state).label;
      one.rect = QRect(rows_->mapToGlobal(rect.topLeft()), rect.size());
      one.checked = selected_.contains(row.id);
      one.press = [self, row] {
        if (self) {
          self->openChecks(row);
        }
      };
      painted.append(one);
    }
  }
  return painted;
}

ProgressRow::Flags ProgressTable::flagsOf(const SetupRow &row) const {
  // The values fill `Flags` in the order its fields are declared: selected, canRerun, staff, busy.
  // All four are bool, so a swapped pair would still compile.
  return {selected_.contains(row.id), rerunTargets_.contains(row.id), isStaff(), isBusy()};
}

bool ProgressTable::isBusy() const {
  return store_ && store_->busy().contains(project_.id);
}

// An equal project and run return at once, so a poll that brings nothing new costs no redraw. The
// selection is pruned before `render`, so the bar's count and the rows are drawn from the same
// ids.
void ProgressTable::set(SetupProject project, std::optional<SetupRun> run) {
  if (project == project_ && run == run_) {
    return;
  }
  project_ = std::move(project);
  run_ = std::move(run);
  const QString key = changeKey(run_);
  if (key != changeKey_) {
    changeKey_ = key;
    // Another run or other rows: what showed glides out over what comes.
    FadeOver::start(area_, this, barMotion);
    pruneSelection();
  }
  render();
}

// Swaps the card's content and resets every pointer into the old one. Callers that build the run
// form must call this first and assign their widgets afterwards, or the fresh pointers would be
// cleared here.
void ProgressTable::setArea(QWidget *area, Shown shown) {
  if (area_ != nullptr) {
    // Deletion waits for the event loop, so the old area is hidden now; a hidden widget takes no
    // room in the layout beside its successor.
    area_->hide();
    area_->deleteLater();
  }
  area_ = area;
  shown_ = shown;
  built_ = true;
  copy_ = clear_ = retry_ = export_ = nullptr;
  tiles_.clear();
  rows_ = nullptr;
  // No row of the list that goes stays filled or fades.
  filledRow_.clear();
  filledWidget_ = nullptr;
  leavingRow_.clear();
  leavingFill_.jumpTo(0);
  // The fade is a member and outlives the list, so it lets go of the old list here; the next run
  // form sets its own.
  leavingFill_.setOwner(nullptr);
  gettingReady_ = nullptr;
  rowsLook_.clear();
  content_->addWidget(area_);
}

void ProgressTable::render() {
  // Worked out anew on every render, since the relative time ages even when the run does not
  // change.
  card_->setDescription(run_ ? QStringLiteral("Started ") + Format::relative(run_->createdAt, now())
                             : QStringLiteral("Nothing has run yet."));
  if (!run_) {
    // With no rows there is nothing for a Shift range to follow and no countdown to redraw.
    displayOrder_.clear();
    ticker_.cancel();
    const bool loading = store_ && store_->runLoading().contains(project_.id);
    if (loading) {
      // `shown_` starts out as placeholder before anything is built, so `built_` has to be asked
      // too, or the first placeholder would never be made.
      if (!built_ || shown_ != Shown::placeholder) {
        // The placeholder while the run is first fetched: three rows of a line and a pill.
        setArea(setupSkeletonRows(progressPlaceholderRows, int(rowHeight), 8, 0.4, 80),
                Shown::placeholder);
      }
      return;
    }
    const QString text =
        project_.domains.isEmpty()
            ? QStringLiteral("Add domains above, then press Run.")
            : QStringLiteral("Press Run to start on ") +
                  Format::plural(project_.domains.size(), QStringLiteral("domain")) + u'.';
    // The empty state is rebuilt only when its words change, for example when the number of
    // domains does.
    if (shown_ == Shown::noRun && built_ && noRunText_ == text) {
      return;
    }
    noRunText_ = text;
    setArea(new VtoEmptyState(QString(Icons::play), QStringLiteral("No run yet"), text),
            Shown::noRun);
    return;
  }
  // Built once per stay in this form. Later renders only update the widgets, which keeps the
  // hovered row and any running fade alive across polls.
  if (!built_ || shown_ != Shown::run) {
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(progressSpacing);
    setArea(area, Shown::run);

    auto *bar = new QWidget;
    bar->setMinimumHeight(progressBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(progressBarSpacing);
    copy_ = new VtoButton(QStringLiteral("Copy"), QString(Icons::copy), ButtonVariant::secondary,
                          ButtonSize::sm);
    clear_ =
        new VtoButton(QStringLiteral("Clear"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
    retry_ = new VtoButton(QStringLiteral("Retry failed"), QString(Icons::refresh),
                           ButtonVariant::secondary, ButtonSize::sm);
    export_ = new VtoButton(QStringLiteral("Export"), QString(Icons::download),
                            ButtonVariant::ghost, ButtonSize::sm);
    vtoTooltip(export_,
               QStringLiteral("A CSV of every connected inbox with its password, for the "
                              "sending tool."),
               TooltipPlacement::bottom);
    // "Copy" and "Retry failed" grow from 95 % as they fade in; "Clear" only fades.
    row->addWidget(new SetupReveal(copy_, barButtonFrom, barMotion));
    row->addWidget(new SetupReveal(clear_, 1, barMotion));
    row->addStretch(1);
    row->addWidget(new SetupReveal(retry_, barButtonFrom, barMotion));
    row->addWidget(export_);
    connect(copy_, &QAbstractButton::clicked, this, &ProgressTable::copyAddresses);
    connect(clear_, &QAbstractButton::clicked, this, &ProgressTable::clearSelection);
    connect(retry_, &QAbstractButton::clicked, this, &ProgressTable::retryFailed);
    connect(export_, &QAbstractButton::clicked, this, &ProgressTable::exportCredentials);
    column->addWidget(bar);

    auto *strip = new QWidget;
    auto *tiles = new QHBoxLayout(strip);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(progressStripSpacing);
    // `renderStrip` reaches the tiles by position, 0 to 3, so this order and the indexes there
    // must change together.
    for (const char *label : {"Domains", "Inboxes", "Connected", "Failed"}) {
      auto *tile = new RampupStripCard(QString::fromLatin1(label), QString(), std::nullopt,
                                       QString(), false, false, 1);
      tiles_.append(tile);
      tiles->addWidget(tile, 1);
    }
    column->addWidget(strip);

    SectionRowsLook<SetupRow> look;
    look.paintRow = [this](QPainter &painter, const SetupRow &row, const QRectF &rect) {
      // The fading fill goes down first so that the row's text and badge are drawn over it.
      if (row.id == leavingRow_) {
        ProgressRow::paintFill(painter, rect, leavingFill_.value(), schemeFor(this));
      }
      ProgressRow::paint(painter, rect, row, flagsOf(row), now(), schemeFor(this));
    };
    look.hoveredRow = [this](const SetupRow &row) -> QWidget * {
      WorkspaceSession *session = store_ ? store_->session() : nullptr;
      auto *widget =
          new ProgressRow(row, flagsOf(row), session ? session->clock() : Clock::system());
      const QString id = row.id;
      connect(widget, &ProgressRow::toggled, this, [this, id] {
        toggle(id, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
      });
      connect(widget, &ProgressRow::rerunRequested, this, [this, row] { rerun(row); });
      // The same row made again (a poll changed it) keeps its fill; a newly hovered one fades
      // it in, from where it was fading out when the pointer comes back to it.
      double from = 1;
      // Three cases: the filled row made again goes on from its widget's present fill, a row still
      // fading out at 0.4 starts again at 0.4, and any other row starts at 0.
      if (row.id == filledRow_) {
        from = filledWidget_ ? filledWidget_->fill() : 1;
      } else {
        // Does nothing when the pointer came across a gap, as no row is filled then and
        // `leavingRow_` still names the last one. When another row is still filled, that row
        // becomes the leaving one.
        leaveFilledRow();
        from = row.id == leavingRow_ ? leavingFill_.value() : 0;
      }
      // The row now draws its own fill, so the painted one is dropped; otherwise both would show
      // on the same row.
      if (row.id == leavingRow_) {
        leavingRow_.clear();
        leavingFill_.jumpTo(0);
      }
      widget->fadeFillIn(from);
      filledRow_ = row.id;
      filledWidget_ = widget;
      return widget;
    };
    look.paintBackdrop = [this](QPainter &painter, const QRectF &rect) {
      paintProgressBackdrop(painter, rect, schemeFor(this));
    };
    rows_ = new VirtualSections<SetupRow>(rowHeight, rowGap, std::move(look));
    // Named first: the accessible face is made, once, when the name is given.
    rows_->setObjectName(QStringLiteral("progressRows"));
    rows_->setAccessibleName(QStringLiteral("Inbox rows"));
    rows_->setCursor(Qt::PointingHandCursor);
    rows_->setOnHover([this](const SetupRow &row) { prefetchChecks(row); });
    leavingFill_.setOwner(rows_);
    // A list on its way out (another form of the card replaced it) no longer counts.
    auto *list = rows_;
    connect(list, &VirtualSectionsView::hoveredRowChanged, this, [this, list] {
      if (list == rows_ && !list->hovered()) {
        leaveFilledRow();
      }
    });
    rows_->setOnTap([this](const SetupRow &row, double x) {
      // The same edge the row declares for its selection side: a tap at 39 toggles the row, with
      // Shift read at that moment, and a tap at 40 opens the checks.
      if (x < ProgressRow::selectionEdge) {
        toggle(row.id, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
      } else {
        openChecks(row);
      }
    });
    column->addWidget(rows_);
    gettingReady_ =
        new TextBlock(QStringLiteral("The run is getting ready."),
                      vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignLeft);
    column->addWidget(gettingReady_);
  }
  renderBar();
  renderStrip();
  renderRows();
}

// Hands the fill from the widget to the painted row: a widget at 0.6 leaves a fade from 0.6 to 0.
// If the widget is already gone the fade starts from 1. Only one row fades out at a time, so a
// newer one replaces it.
void ProgressTable::leaveFilledRow() {
  if (filledRow_.isEmpty() || rows_ == nullptr) {
    return;
  }
  leavingRow_ = std::exchange(filledRow_, QString());
  leavingFill_.jumpTo(filledWidget_ ? filledWidget_->fill() : 1);
  leavingFill_.animateTo(0, Motion::resolved(Motion::standard, reduceMotion()));
  filledWidget_ = nullptr;
  rows_->update();
}

double ProgressTable::fillOf(const QString &rowId) const {
  if (rowId == filledRow_) {
    return filledWidget_ ? filledWidget_->fill() : 0;
  }
  return rowId == leavingRow_ ? leavingFill_.value() : 0;
}

// Needs `run_` and the run form's buttons, so it must not be called in the other two forms.
void ProgressTable::renderBar() {
  const QDateTime at = now();
  const bool picked = !selected_.isEmpty();
  showInBar(copy_, picked);
  copy_->setTitle(QStringLiteral("Copy ") + Format::num(selected_.size()));
  showInBar(clear_, picked);
  const QList<SetupRow> failures = openFailures(*run_, at);
  // A terminated run offers no retry even with open failures, matching `renderRows`, which empties
  // the rerun targets in that case.
  showInBar(retry_, !failures.isEmpty() && run_->control != RunControl::terminated);
  retry_->setLoading(isBusy());
  // The tooltip counts domains, not rows, because a retry works by domain: five failed inboxes on
  // two domains read as two.
  QSet<QString> domains;
  for (const SetupRow &row : failures) {
    domains.insert(row.domain);
  }
  vtoTooltip(retry_,
             QStringLiteral("Runs the ") +
                 Format::plural(domains.size(), QStringLiteral("domain")) +
                 QStringLiteral(" with errors again."),
             TooltipPlacement::bottom);
  export_->setVisible(run_->connectedCount() >= 1);
  export_->setLoading(exporting_);
}

// Needs `run_` and the four tiles. "In progress" counts the rows whose state is not done; with 40
// rows of which 30 are connected, the third tile shows 30 of 40 and "75%".
void ProgressTable::renderStrip() {
  const SetupRun &run = *run_;
  const qint64 total = run.rows.size();
  qint64 live = 0;
  for (const SetupRow &row : run.rows) {
    live += row.state.isDone() ? 0 : 1;
  }
  const qint64 connected = run.connectedCount();
  const qint64 failed = run.failedCount();
  tiles_.at(0)->set(Format::num(run.domains.size()), std::nullopt,
                    run.mode == SetupMode::newInboxes ? QStringLiteral("New inboxes")
                                                      : QStringLiteral("Existing inboxes"),
                    false, false);
  tiles_.at(1)->set(Format::num(total), std::nullopt,
                    live >= 1 ? Format::num(live) + QStringLiteral(" in progress")
                              : QStringLiteral("All settled"),
                    false, false);
  tiles_.at(2)->set(Format::num(connected), Format::num(total), percent(connected, total), false,
                    false);
  tiles_.at(3)->set(Format::num(failed), std::nullopt,
                    failed == 0 ? QStringLiteral("Nothing failed")
                                : QStringLiteral("Hover a badge for the reason"),
                    false, failed > 0);
}

// Regroups the rows and rebuilds `displayOrder_` from the groups, so a Shift range follows what is
// on screen and not the run's own order. One time, `at`, serves the grouping, the locks and the
// rerun targets, so they cannot disagree within a pass.
void ProgressTable::renderRows() {
  const QDateTime at = now();
  const QList<QList<SetupRow>> groups = setupRowGroups(run_->rows, at);
  displayOrder_.clear();
  bool locked = false;
  for (const QList<SetupRow> &group : groups) {
    displayOrder_.append(group);
    for (const SetupRow &row : group) {
      locked = locked || (row.state == RowState::error && row.isLocked(at));
    }
  }
  rows_->setVisible(!run_->rows.isEmpty());
  gettingReady_->setVisible(run_->rows.isEmpty());
  // What every row's look reads besides the row: while it is unchanged a poll repaints only
  // the rows that moved.
  const auto sorted = [](const QSet<QString> &ids) {
    // A `QSet` has no fixed order, so the ids are sorted; otherwise equal sets could give
    // different strings and force a full redraw.
    QStringList list = ids.values();
    list.sort();
    return list.join(u',');
  };
  // Set before the rows are handed over, because `flagsOf` reads it whenever a row is drawn.
  rerunTargets_ =
      run_->control == RunControl::terminated ? QSet<QString>() : rerunTargets(*run_, at);
  // Two selected rows, a busy project, a staff user and one rerun target give a key such as
  // "r1,r4|bs|r2". Anything new that `flagsOf` takes from outside the row has to join this key, or
  // rows that did not change themselves would keep their old look.
  const QString look = sorted(selected_) + u'|' + (isBusy() ? u'b' : u'-') +
                       (isStaff() ? u's' : u'-') + u'|' + sorted(rerunTargets_);
  if (look == rowsLook_) {
    rows_->updateSections(groups);
  } else {
    rowsLook_ = look;
    rows_->setSections(groups);
  }
  // One tick a second redraws the countdowns while a lock holds and the card shows.
  if (locked && isVisible()) {
    // A running ticker is left alone: starting it again on every poll would keep pushing the next
    // tick back.
    if (!ticker_.isRunning()) {
      tick();
    }
  } else {
    ticker_.cancel();
  }
}

// Starts the once-a-second loop. It ends when it is cancelled or when the table or the session
// goes. Without a session it does not start.
void ProgressTable::tick() {
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (session == nullptr) {
    return;
  }
  QPointer<ProgressTable> self(this);
  ticker_ = TaskHandle::start(
      [self, link = QPointer<WorkspaceSession>(session)](CancelToken cancel) -> QCoro::Task<> {
        while (self && link && !cancel.isCancelled()) {
          // The table can be destroyed during the sleep, so `self` is checked again before it is
          // touched. A sleep that reports false also ends the loop.
          if (!co_await link->clock().sleep(1s, cancel) || !self) {
            co_return;
          }
          if (self->rows_ != nullptr) {
            self->rows_->update();
            // The hovered row is a widget of its own and not part of the list's painting, so its
            // countdown is asked to redraw as well.
            if (QWidget *hovered = self->rows_->hoveredRowWidget()) {
              hovered->update();
            }
          }
        }
      });
}

void ProgressTable::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (qApp != nullptr) {
    // Installed on the application because Escape goes to whichever widget has the focus, which
    // need not be inside this card.
    qApp->installEventFilter(this);
  }
  if (run_ && rows_ != nullptr) {
    // Hiding cancelled the ticker, and locks may have ended since; this regroups the rows and
    // starts the ticker again if a lock still holds.
    renderRows();
  }
}

void ProgressTable::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  ticker_.cancel();
}

// Escape clears the selection while there is one and nothing else holds the keys.
bool ProgressTable::eventFilter(QObject *watched, QEvent *event) {
  // The filter sees every event of the application, so the cheap tests come first. The model check
  // also guards the `overlays` and `router` calls below.
  if (event->type() != QEvent::KeyPress || selected_.isEmpty() || !isVisible() || model_.isNull()) {
    return QWidget::eventFilter(watched, event);
  }
  const auto &key = static_cast<const QKeyEvent &>(*event);
  if (selectionKeyOf(key) != SelectionKey::clear) {
    return QWidget::eventFilter(watched, event);
  }
  const Overlays *overlays = model_->overlays();
  const Router *router = model_->router();
  auto *target = qobject_cast<QWidget *>(watched);
  // Only a key sent to a widget of this same window counts. An open palette, modal or menu, or a
  // text field being edited, has first claim on Escape.
  const bool inWindow = target != nullptr && target->window() == window();
  if (!inWindow || textEditingActive() || (router != nullptr && router->paletteOpen()) ||
      (overlays != nullptr && (overlays->modal().has_value() || overlays->menu().has_value()))) {
    return QWidget::eventFilter(watched, event);
  }
  clearSelection();
  // Consumes the key, so the Escape that cleared the selection does nothing else.
  return true;
}

} // namespace vto
