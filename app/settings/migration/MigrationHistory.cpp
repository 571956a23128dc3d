/*
 * Lists the workspace's moves in a table that can be filtered by direction and sorted, and keeps
 * the list fresh while a move in it runs. Answers land in the `runs_` resource, whose signals call
 * `sync()`; that shows either the failure or the table, hands over the filtered rows and decides
 * whether the poll is needed. The poll writes its answers into the same resource, so they take the
 * same path to the screen. Showing the view starts a load, and hiding it drops the poll and its
 * key together. The badge and time texts are free functions, so other views can word a move the
 * same way.
 */
#include "settings/migration/MigrationHistory.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/migration/RequestsMigration.h"
#include "tables/table/VtoTable.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double migrationHistorySkeleton = 0.6;
constexpr double migrationHistoryArrow = 14;
constexpr double migrationHistoryArrowStroke = 1.75;
constexpr double migrationHistoryOpenIcon = 16;
constexpr double migrationHistoryOpenBox = 28;
constexpr char migrationHistoryOpenTarget[] = "open";

// A direction other than exactly "in" is treated as outgoing by the arrow and the label.
bool migrationHistoryIncoming(const MigrationRun &run) {
  return run.direction == QLatin1String("in");
}

bool migrationHistoryRunning(const MigrationRun &run) {
  return run.status == QLatin1String("running");
}

// The direction's arrow, painted as a cell piece.
CellCustom migrationHistoryArrowPiece(bool incoming) {
  // The icon goes into the piece's first string, so the two directions give different strings
  // although their sizes are equal. The colour stays themed until painting, where the scheme
  // handed to the painter resolves it.
  const QString icon = QString(incoming ? Icons::arrowDownLeft : Icons::arrowUpRight);
  const ThemedColor color = incoming ? Palette::success : Palette::brand;
  return CellCustom{QStringLiteral("arrow\n") + icon,
                    QSizeF(migrationHistoryArrow, migrationHistoryArrow),
                    [icon, color](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      ControlPaint::icon(painter, rect, icon, color.resolved(scheme),
                                         migrationHistoryArrowStroke);
                    }};
}

// The open button's chevron, in the ghost icon button's place and colour.
CellCustom migrationHistoryOpenPiece() {
  return CellCustom{
      QStringLiteral("open"), QSizeF(migrationHistoryOpenBox, migrationHistoryOpenBox),
      [](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool lit) {
        // Centres the 16-unit icon in the 28-unit box: with the box starting at x = 0 its centre
        // is 14, so the icon starts at 14 - 8 = 6 and leaves 6 on either side.
        const QRectF icon(rect.center().x() - migrationHistoryOpenIcon / 2,
                          rect.center().y() - migrationHistoryOpenIcon / 2,
                          migrationHistoryOpenIcon, migrationHistoryOpenIcon);
        ControlPaint::icon(painter, icon, QString(Icons::chevronRight),
                           (lit ? Palette::textPrimary : Palette::textMuted).resolved(scheme),
                           migrationHistoryArrowStroke);
      }};
}

// Serves both as the row's accessible name and as the tooltip of the open button, so the two
// always say the same.
QString migrationHistoryOpenLabel(const MigrationRun &run) {
  return QStringLiteral("Open the move ") +
         (migrationHistoryIncoming(run) ? QStringLiteral("from") : QStringLiteral("to")) +
         QLatin1Char(' ') + run.otherName;
}

// Builds a new widget on each call, which is why it is asked for only at construction and when the
// filter really changes. A filter other than "in" or "out" gets the general text.
VtoEmptyState *migrationHistoryEmpty(const QString &filter) {
  if (filter == QLatin1String("in")) {
    return new VtoEmptyState(QString(Icons::arrowDownLeft), QStringLiteral("Nothing moved in yet"),
                             QStringLiteral("Inboxes another workspace sends here show up with "
                                            "where they came from."));
  }
  if (filter == QLatin1String("out")) {
    return new VtoEmptyState(QString(Icons::arrowUpRight), QStringLiteral("Nothing moved out yet"),
                             QStringLiteral("Inboxes you send to another workspace show up "
                                            "here."));
  }
  return new VtoEmptyState(QString(Icons::arrowLeftRight), QStringLiteral("No moves yet"),
                           QStringLiteral("Every move in or out of this workspace shows up here, "
                                          "live while it runs."));
}

} // namespace

// The order of the tests decides the badge. A running move with 2 failures so far still reads
// "Moving", and a move whose status is "failed" reads "Failed" whatever its count. Only then does
// the count matter: 3 gives "3 not moved", and 0 gives "Done" for any remaining status.
RunBadge runBadge(const QString &status, qint64 failed) {
  if (status == QLatin1String("running")) {
    return {QStringLiteral("Moving"), BadgeTone::info, true};
  }
  if (status == QLatin1String("failed")) {
    return {QStringLiteral("Failed"), BadgeTone::danger, false};
  }
  if (failed > 0) {
    return {Format::num(failed) + QStringLiteral(" not moved"), BadgeTone::warning, false};
  }
  return {QStringLiteral("Done"), BadgeTone::success, false};
}

QString whenText(const QString &iso, const QDateTime &now) {
  const std::optional<QDateTime> at = PlatformDate::parse(iso);
  if (!at) {
    return QString();
  }
  // Both moments are turned into the user's zone before their dates are compared, because a UTC
  // day can end in the middle of the user's day. At UTC+2, a move begun at 23:30 UTC and looked at
  // an hour later falls on one local date (01:30 and 02:30), so just the time is shown.
  const QTimeZone zone = Format::environment().timeZone;
  if (at->toTimeZone(zone).date() == now.toTimeZone(zone).date()) {
    return Format::timeOfDay(*at);
  }
  return Format::when(iso);
}

// Builds the controls and draws the state without data; no request goes out until the view is
// shown. The signals are connected and `sync()` is called last, since `sync()` uses the table and
// the body's layout.
MigrationHistory::MigrationHistory(WorkspaceSession *session, Open open, QWidget *parent)
    : QWidget(parent), session_(session), open_(std::move(open)),
      runs_(new Resource<MigrationRunList>([](const MigrationRunList &) { return false; }, this)) {
  segments_ = new VtoSegmented({SegmentItem(QStringLiteral("all"), QStringLiteral("All")),
                                SegmentItem(QStringLiteral("in"), QStringLiteral("Incoming")),
                                SegmentItem(QStringLiteral("out"), QStringLiteral("Outgoing"))},
                               filter_);
  segments_->setAccessibleName(QStringLiteral("Moves shown"));
  connect(segments_, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &selection) { setFilter(selection.toString()); });
  auto *actions = new QWidget;
  auto *actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->addWidget(segments_);

  body_ = new QWidget;
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  // The time column's closure and the table keep using this clock, so it has to outlive them.
  // Without a session the system clock stands in.
  Clock *clock = session != nullptr ? &session->clock() : &Clock::system();
  // The columns get a function instead of a fixed time, so "today" is judged whenever a cell is
  // built and stays right past midnight.
  table_ = new VtoTable<MigrationRun>(columns([clock] { return clock->now(); }), nullptr, *clock);
  table_->setAccessibleName(QStringLiteral("Moves"));
  table_->setFill(false);
  // Assistive tools meet each row as one button whose press opens the move: it takes the name
  // of the row's painted open button.
  table_->setRowName(migrationHistoryOpenLabel);
  table_->setEmptyView(migrationHistoryEmpty(filter_));
  table_->setOnRowClick([this](const MigrationRun &run) {
    if (open_) {
      open_(run.id);
    }
  });
  // The id matched here is the one the last column sets as its target; the two must stay the same
  // for the chevron to open the move.
  table_->setOnPieceClick(
      [this](const MigrationRun &run, const PieceHit &hit, Qt::KeyboardModifiers) {
        if (hit.id == QLatin1String(migrationHistoryOpenTarget) && open_) {
          open_(run.id);
        }
      });
  // `sort_` is empty at first, so no column sort is asked for. After that the view holds the sort:
  // a change reported by the table is stored and then handed back to it.
  table_->setSort(sort_);
  connect(table_, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
    sort_ = sort;
    table_->setSort(sort_);
  });
  stack->addWidget(table_);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new ActionCard(QStringLiteral("History"), std::nullopt, actions, body_));

  // Both signals are needed: one follows the data and the error, the other the refreshing flag
  // that the failure display is given.
  connect(runs_, &ResourceBase::stateChanged, this, &MigrationHistory::sync);
  connect(runs_, &ResourceBase::refreshingChanged, this, &MigrationHistory::sync);
  sync();
}

MigrationHistory::~MigrationHistory() = default;

QList<VtoColumn<MigrationRun>> MigrationHistory::columns(std::function<QDateTime()> now) {
  QList<VtoColumn<MigrationRun>> out;
  out << VtoColumn<MigrationRun>(
      QStringLiteral("where"), QStringLiteral("Workspace"), ColumnWidth::flex(170),
      ColumnAlign::start, migrationHistorySkeleton, [](CellBuilder &cell, const MigrationRun &run) {
        cell.add(migrationHistoryArrowPiece(migrationHistoryIncoming(run)));
        cell.text(run.otherName, Tokens::Typography::body, Palette::textPrimary);
      });
  out << VtoColumn<MigrationRun>(QStringLiteral("inboxes"), QStringLiteral("Inboxes"),
                                 ColumnWidth::fixed(90), ColumnAlign::end, migrationHistorySkeleton,
                                 [](CellBuilder &cell, const MigrationRun &run) {
                                   // While a move runs, or when some inboxes failed, the total is
                                   // shown too: 12 moved of 40 reads "12/40". A finished move
                                   // without failures shows just its moved count. Sorting uses the
                                   // moved count in either case, so "12/40" ranks below a plain
                                   // 15.
                                   if (migrationHistoryRunning(run) || run.failed > 0) {
                                     cell.num(Format::num(run.moved) + QLatin1Char('/') +
                                              Format::num(run.total));
                                   } else {
                                     cell.num(run.moved);
                                   }
                                 })
             .sortedBy([](const MigrationRun &run) { return VtoSortValue::number(run.moved); });
  out << VtoColumn<MigrationRun>(
      QStringLiteral("tag"), QStringLiteral("Tag"), ColumnWidth::fixed(140), ColumnAlign::start,
      migrationHistorySkeleton, [](CellBuilder &cell, const MigrationRun &run) {
        // A move without a tag is described as one of inboxes picked by hand.
        cell.text(run.tag.value_or(QStringLiteral("Picked inboxes")), Tokens::Typography::small,
                  Palette::textMuted);
      });
  // The cell shows local time, but sorting compares the raw `createdAt` text. That matches the
  // order in time as long as the service writes its stamps in one fixed-width form and zone.
  out << VtoColumn<MigrationRun>(QStringLiteral("when"), QStringLiteral("When"),
                                 ColumnWidth::fixed(180), ColumnAlign::start,
                                 migrationHistorySkeleton,
                                 [now](CellBuilder &cell, const MigrationRun &run) {
                                   cell.text(whenText(run.createdAt, now()),
                                             Tokens::Typography::small, Palette::textMuted);
                                 })
             .sortedBy([](const MigrationRun &run) { return VtoSortValue::text(run.createdAt); });
  out << VtoColumn<MigrationRun>(
      QStringLiteral("status"), QStringLiteral("Status"), ColumnWidth::fixed(150),
      ColumnAlign::start, migrationHistorySkeleton, [](CellBuilder &cell, const MigrationRun &run) {
        const RunBadge badge = runBadge(run.status, run.failed);
        cell.add(badgeCell(QStringLiteral("status\n") + badge.text, badge.text, badge.tone));
        // `runBadge` sets the pulse for a running move alone, so finished rows get no animation.
        if (badge.pulse) {
          cell.animate(badgePulse(badge.tone));
        }
      });
  out << VtoColumn<MigrationRun>(QStringLiteral("open"), QString(), ColumnWidth::fixed(50),
                                 ColumnAlign::end, migrationHistorySkeleton,
                                 [](CellBuilder &cell, const MigrationRun &run) {
                                   cell.add(migrationHistoryOpenPiece());
                                   cell.target(QString::fromLatin1(migrationHistoryOpenTarget));
                                   cell.tooltip(migrationHistoryOpenLabel(run));
                                 });
  return out;
}

// Needs no request, since the filter is applied to the list already held.
void MigrationHistory::setFilter(const QString &filter) {
  if (filter == filter_) {
    return;
  }
  // Stored before the segments are told: should they answer with `selectionChanged`, the nested
  // call finds the same filter and returns at once.
  filter_ = filter;
  segments_->setSelection(filter_);
  table_->setEmptyView(migrationHistoryEmpty(filter_));
  sync();
}

QList<MigrationRun> MigrationHistory::rows() const {
  const MigrationRunList *held = runs_->value();
  // Before the first load there is no list, and the result is empty just as for a filter that
  // matches nothing. `sync()` checks the held value itself to tell the two apart.
  if (held == nullptr) {
    return {};
  }
  if (filter_ == QLatin1String("all")) {
    return held->items;
  }
  QList<MigrationRun> out;
  for (const MigrationRun &run : held->items) {
    if (run.direction == filter_) {
      out << run;
    }
  }
  return out;
}

// Looks at the whole held list and not at the filtered rows, so the poll carries on while the
// filter hides the running move.
bool MigrationHistory::anyRunning() const {
  const MigrationRunList *held = runs_->value();
  return held != nullptr &&
         std::any_of(held->items.cbegin(), held->items.cend(), migrationHistoryRunning);
}

void MigrationHistory::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and do not count as a new showing.
  if (!event->spontaneous()) {
    QPointer<MigrationHistory> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = SettingsChanges::reloadIfThere(self);
      co_await loading;
    });
  }
}

void MigrationHistory::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) {
    // Off screen it asks nothing; showing again loads afresh, and polls when a move runs.
    poll_ = TaskHandle();
    // Without this reset a move still running at the next showing would give the same key, and
    // `keyPoll()` would return before starting a new poll.
    pollKey_.reset();
  }
}

// The outcome is left in `runs_`, whose signals redraw the view, so there is nothing to return. It
// sends the same request as the poll.
QCoro::Task<> MigrationHistory::load() {
  auto loading = SettingsChanges::loadReported(*runs_, session_, Requests::migrationRuns());
  co_await loading;
}

void MigrationHistory::retry() {
  // Without a session, or a store for it, pressing retry does nothing.
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  // Not tied to the view: a retry that outlives it changes only a view still there.
  QPointer<MigrationHistory> self(this);
  store->run([self](CancelToken) -> QCoro::Task<> {
    auto loading = SettingsChanges::reloadIfThere(self);
    co_await loading;
  });
}

// Runs at the end of each `sync()`, so also after each poll answer that changes the list.
// Comparing keys keeps such an answer from replacing the very poll that brought it. An unset key
// equals neither true nor false, so the first call always passes.
void MigrationHistory::keyPoll() {
  const bool key = anyRunning();
  if (pollKey_ == key) {
    return;
  }
  pollKey_ = key;
  if (!key) {
    poll_ = TaskHandle();
    return;
  }
  QPointer<MigrationHistory> self(this);
  QPointer<WorkspaceSession> session = session_;
  Clock *clock = session_ ? &session_->clock() : &Clock::system();
  poll_ = TaskHandle::start([self, session, clock](CancelToken cancel) -> QCoro::Task<> {
    for (;;) {
      // Sleeps before asking, because the list that started the poll has only just arrived. The
      // view and the session may both go during a wait, so they are checked after it.
      const bool slept = co_await clock->sleep(pollEvery, cancel);
      if (!slept || !self || !session || cancel.isCancelled()) {
        co_return;
      }
      auto sending = session->send(Requests::migrationRuns(), cancel);
      const auto answer = co_await sending;
      if (!self || cancel.isCancelled()) {
        co_return;
      }
      // A failed request is passed over: the held list stays as it is and the next round asks
      // again.
      if (answer) {
        const MigrationRunList fresh = *answer;
        // May end this poll: the last running move finished.
        self->runs_->update([&fresh](MigrationRunList &held) { held = fresh; });
      }
      // The update reaches `keyPoll()` through `sync()`, which may have dropped this task's own
      // handle. The token tells, and the loop ends here instead of going into another sleep.
      if (cancel.isCancelled()) {
        co_return;
      }
    }
  });
}

void MigrationHistory::sync() {
  const MigrationRunList *held = runs_->value();
  QPointer<MigrationHistory> self(this);
  // The helper reports whether the failure is shown in place of the table. It is told whether a
  // list is held and whether a refresh is under way; `error_` is assigned nowhere else here.
  const bool failed =
      SettingsChanges::showFailure(error_, static_cast<QBoxLayout *>(body_->layout()),
                                   QStringLiteral("Couldn\u2019t load moves"), runs_->error(),
                                   held == nullptr, runs_->refreshing(), [self] {
                                     if (self) {
                                       self->retry();
                                     }
                                   });
  table_->setVisible(!failed);
  if (!failed) {
    table_->setLoading(runs_->isLoading());
    // No value means that no list has arrived yet, while an empty list means that no move passes
    // the filter. Keep the two apart, or a table still waiting would look like one without moves.
    table_->setRows(held != nullptr ? std::optional(rows()) : std::nullopt);
  }
  // Called after a failure too: with no list held nothing counts as running, so a poll left over
  // is dropped.
  keyPoll();
}

} // namespace vto
