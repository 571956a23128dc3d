/*
 * Shows a single move, with its route, progress, times and figures above a table of its inboxes,
 * and follows it until nothing more is expected to change. Showing the view starts one watching
 * task, which loads the move and then polls at the pace `pollDelay()` gives; hiding the view drops
 * it. Fetched answers pass through `apply()`, which stores them in `run_` and announces the end of
 * a move seen running. The resource's signals call `sync()`, which chooses between error, skeleton
 * and content and passes the held move on to the summary, the route and the figures.
 */
#include "settings/migration/MigrationRunView.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/migration/MigrationHistory.h"
#include "settings/migration/MigrationViews.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/migration/RequestsMigration.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/ProgressBar.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int runViewSpacing = 20;
constexpr int runViewPadding = 24;
constexpr int runViewSummarySpacing = 16;
constexpr int runViewLineSpacing = 8;
constexpr int runViewTimeSpacing = 12;
constexpr int runViewSkeletonSpacing = 12;
constexpr double runViewSkeletonHeight = 14;
constexpr double runViewDoneIcon = 18;
constexpr double runViewIconStroke = 1.75;
// From this many inboxes on, a running move guesses the time left.
constexpr qint64 runViewEstimateFrom = 5;

bool runViewRunning(const MigrationRunDetail &run) {
  return run.status == QLatin1String("running");
}

// Anything but exactly "out" is worded and drawn as a move into this workspace.
bool runViewOutgoing(const MigrationRunDetail &run) {
  return run.direction == QLatin1String("out");
}

// A running move keeps the brand colour even when some inboxes have already failed. Once it has
// ended, a single failure is enough for the warning colour.
ThemedColor runViewAccent(const MigrationRunDetail &run) {
  if (runViewRunning(run)) {
    return Palette::brand;
  }
  return run.failed > 0 ? Palette::warning : Palette::success;
}

// The block starts empty; the caller or a later sync gives it its text.
TextBlock *runViewText(const TypeSpec &type, ThemedColor color, bool wraps = false) {
  return new TextBlock(QString(), VtoTextStyle{type, color}, wraps,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

// The finished line's icon, in the move's accent.
class MigrationRunView::RunIcon final : public QWidget {
public:
  RunIcon() {
    setFixedSize(int(runViewDoneIcon), int(runViewDoneIcon));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void set(const QString &icon, ThemedColor color) {
    icon_ = icon;
    color_ = color;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved at each painting, so the icon follows a change of scheme without a
    // new call to `set`.
    ControlPaint::icon(painter, QRectF(rect()), icon_, color_.resolved(schemeFor(this)),
                       runViewIconStroke);
  }

private:
  QString icon_ = QString(Icons::circleCheck);
  ThemedColor color_ = Palette::success;
};

// Builds the whole view around an empty resource and asks for nothing; the first request goes out
// when the view is shown. `mine` is kept for that moment, where it decides whether a move that is
// already over at the first answer still gets its toast.
MigrationRunView::MigrationRunView(WorkspaceSession *session, std::optional<WorkspaceDetail> ws,
                                   QString runId, bool mine, Back back, QWidget *parent)
    : QWidget(parent), session_(session), ws_(std::move(ws)), runId_(std::move(runId)), mine_(mine),
      backTo_(std::move(back)), run_(new Resource<MigrationRunDetail>(
                                    [](const MigrationRunDetail &) { return false; }, this)),
      now_(session != nullptr ? session->clock().now() : Clock::system().now()) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(runViewSpacing);

  back_ = new VtoButton(QStringLiteral("Migration"), QString(Icons::arrowLeft),
                        ButtonVariant::ghost, ButtonSize::sm);
  connect(back_, &VtoButton::clicked, this, [this] {
    if (backTo_) {
      backTo_();
    }
  });
  column_->addWidget(back_, 0, Qt::AlignLeft);

  auto *skeletons = new QWidget;
  auto *lines = new QVBoxLayout(skeletons);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(runViewSkeletonSpacing);
  lines->addWidget(new SkeletonLine(0.4, runViewSkeletonHeight));
  lines->addWidget(new SkeletonLine(0.7, runViewSkeletonHeight));
  placeholder_ = new VtoCard(std::nullopt, std::nullopt, false, runViewPadding, skeletons);
  column_->addWidget(placeholder_);

  auto *summaryContent = new QWidget;
  setupSummary(summaryContent);
  badge_ = new VtoBadge(QString(), BadgeTone::info, true);
  auto *badgeHolder = new QWidget;
  auto *badgeRow = new QHBoxLayout(badgeHolder);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->addWidget(badge_);
  summary_ = new ActionCard(QString(), std::nullopt, badgeHolder, summaryContent);
  column_->addWidget(summary_);

  auto *itemsContent = new QWidget;
  setupItems(itemsContent);
  itemsCard_ =
      new VtoCard(QStringLiteral("Inboxes"), std::nullopt, false, runViewPadding, itemsContent);
  column_->addWidget(itemsCard_);
  column_->addStretch(1);

  // Connected only now that the widgets exist, because `sync()` touches nearly all of them without
  // checking for null. `error_` is the exception: it is made at the first failure.
  connect(run_, &ResourceBase::stateChanged, this, &MigrationRunView::sync);
  connect(run_, &ResourceBase::refreshingChanged, this, &MigrationRunView::sync);
  sync();
}

MigrationRunView::~MigrationRunView() = default;

void MigrationRunView::setupSummary(QWidget *column) {
  auto *stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(runViewSummarySpacing);

  // An empty holder that keeps the route's place in the column, so that `syncWire` can delete the
  // route and put a new one in the same spot.
  wireSlot_ = new QWidget;
  auto *wireRow = new QVBoxLayout(wireSlot_);
  wireRow->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(wireSlot_);

  auto *progress = new QVBoxLayout;
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(runViewLineSpacing);
  auto *line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);

  // The running line and the done line share one row, and `syncSummary` shows exactly one of them.
  // The count and the smaller text beside it are aligned at the bottom so that they end on the
  // same edge.
  runningLine_ = new QWidget;
  auto *running = new QHBoxLayout(runningLine_);
  running->setContentsMargins(0, 0, 0, 0);
  running->setSpacing(0);
  movedCount_ = new CountUp(0, VtoType::font(Tokens::Typography::title), Palette::textPrimary,
                            [](qint64 n) { return Format::num(n); });
  running->addWidget(movedCount_, 0, Qt::AlignBottom);
  ofText_ = runViewText(Tokens::Typography::body, Palette::textSecondary);
  running->addWidget(ofText_, 0, Qt::AlignBottom);
  line->addWidget(runningLine_, 0, Qt::AlignBottom);

  doneLine_ = new QWidget;
  auto *done = new QHBoxLayout(doneLine_);
  done->setContentsMargins(0, 0, 0, 0);
  done->setSpacing(runViewLineSpacing);
  doneIcon_ = new RunIcon;
  done->addWidget(doneIcon_, 0, Qt::AlignVCenter);
  auto *doneWord = runViewText(Tokens::Typography::title, Palette::textPrimary);
  doneWord->setText(QStringLiteral("Done"));
  done->addWidget(doneWord, 0, Qt::AlignVCenter);
  doneText_ = runViewText(Tokens::Typography::small, Palette::textMuted);
  done->addWidget(doneText_, 0, Qt::AlignVCenter);
  line->addWidget(doneLine_, 0, Qt::AlignBottom);

  line->addStretch(1);
  auto *time = new QHBoxLayout;
  time->setContentsMargins(0, 0, 0, 0);
  time->setSpacing(runViewTimeSpacing);
  timeText_ = runViewText(Tokens::Typography::small, Palette::textMuted);
  time->addWidget(timeText_);
  estimate_ = runViewText(Tokens::Typography::small, Palette::textMuted);
  time->addWidget(estimate_);
  line->addLayout(time);
  progress->addLayout(line);

  bar_ = new ProgressBar(0, false);
  progress->addWidget(bar_);
  stack->addLayout(progress);

  figures_ = new QWidget;
  auto *figureRow = new QHBoxLayout(figures_);
  figureRow->setContentsMargins(0, 0, 0, 0);
  figureRow->setSpacing(runViewLineSpacing);
  // The stretch goes in first and stays last: `syncFigures` inserts its figures from index 0, in
  // front of it, which keeps them to the left.
  figureRow->addStretch(1);
  stack->addWidget(figures_);

  note_ = runViewText(Tokens::Typography::small, Palette::textSecondary, true);
  stack->addWidget(note_);

  openAccounts_ = new VtoButton(QStringLiteral("Open Accounts"), std::nullopt,
                                ButtonVariant::secondary, ButtonSize::md);
  connect(openAccounts_, &VtoButton::clicked, this, &MigrationRunView::goToAccounts);
  stack->addWidget(openAccounts_, 0, Qt::AlignLeft);
}

// Adds each comparison as 0 or 1. The copy status and the sign-in check are counted separately, so
// one inbox can add to both groups, and an inbox without a check adds nothing to the second. One
// queued inbox, one copying and one whose check is "ok" give `queued` 1, `copying` 1 and
// `signedIn` 1.
MigrationRunView::Counts MigrationRunView::countsOf(const MigrationRunDetail &run) {
  Counts counts;
  for (const MigrationRunItem &item : run.items) {
    counts.copying += item.status == QLatin1String("copying");
    counts.queued += item.status == QLatin1String("queued");
    if (item.check) {
      counts.signedIn += *item.check == QLatin1String("ok");
      counts.checking += *item.check == QLatin1String("pending");
      counts.signInFailed += *item.check == QLatin1String("failed");
    }
  }
  return counts;
}

// The name, id and logo of this workspace are part of the route's key, so a change in them
// rebuilds the route during this sync.
void MigrationRunView::setWorkspace(std::optional<WorkspaceDetail> ws) {
  ws_ = std::move(ws);
  sync();
}

// Counts the inboxes that are through, whether they moved or failed: 8 moved and 2 failed make 10.
// The bar and the estimate rest on this number, so failures bring a move closer to its end as
// well.
qint64 MigrationRunView::done() const {
  const MigrationRunDetail *held = run_->value();
  return held != nullptr ? held->moved + held->failed : 0;
}

// Gives seconds from the start to the finish or, while there is no readable finish, to `now_`.
// That time is renewed after each poll request and not by a timer, so the shown time advances at
// the pace of the poll. A start at 10:00:00 with `now_` at 10:01:30 gives 90. A running move whose
// start cannot be read gives 0.
double MigrationRunView::elapsed() const {
  const MigrationRunDetail *held = run_->value();
  if (held == nullptr) {
    return 0;
  }
  const QDateTime end = PlatformDate::parse(held->finishedAt).value_or(now_);
  const QDateTime start = PlatformDate::parse(held->createdAt).value_or(now_);
  return double(start.msecsTo(end)) / 1000.0;
}

// Until a move is held, the view counts as the sending side.
bool MigrationRunView::senderSide() const {
  const MigrationRunDetail *held = run_->value();
  return held == nullptr || held->direction != QLatin1String("in");
}

// Gives the wait before the next request, or nothing when the watch may end. A finished move is
// still polled while a sign-in check is pending, but only for `checksFor` after its finish, so a
// check that never settles cannot keep the poll going for good.
std::optional<std::chrono::milliseconds> MigrationRunView::pollDelay() const {
  const MigrationRunDetail *held = run_->value();
  // With nothing held the watch goes on as well. After a failed first load its answers change
  // nothing, but once a retry has loaded the move, the loop is still there to follow it.
  if (held == nullptr || runViewRunning(*held)) {
    return runningPoll;
  }
  const std::optional<QDateTime> finished = PlatformDate::parse(held->finishedAt);
  const bool pending =
      std::any_of(held->items.cbegin(), held->items.cend(), [](const MigrationRunItem &item) {
        return item.check == QLatin1String("pending");
      });
  const QDateTime current = session_ ? session_->clock().now() : Clock::system().now();
  // Without a readable finish there is no way to tell how long the checks have been going on, so
  // the watch ends.
  if (finished && pending && current < finished->addSecs(checksFor.count())) {
    return checkingPoll;
  }
  return std::nullopt;
}

void MigrationRunView::apply(const MigrationRunDetail &fetched) {
  // Changes nothing while nothing is held: only a load (the retry) leaves the error state.
  run_->update([&fetched](MigrationRunDetail &held) { held = fetched; });
  // `sawRunning_` remembers that the move was seen under way. A move that had already finished
  // when it was opened, and is not marked as the user's own, therefore ends here without a toast.
  if (runViewRunning(fetched)) {
    sawRunning_ = true;
    return;
  }
  if (!sawRunning_) {
    return;
  }
  // Cleared before the toast, because polling may go on for the sign-in checks and those answers
  // must not announce the end again.
  sawRunning_ = false;
  if (!session_) {
    return;
  }
  // With 12 moved and 3 failed on the way out, the text is the count for 12, " moved to ", the
  // other workspace's name and ", 3 couldn’t move". The failures are left out when there are none,
  // and only then does the toast take the success tone.
  QString text = inboxCountText(fetched.moved) +
                 (runViewOutgoing(fetched) ? QStringLiteral(" moved to ")
                                           : QStringLiteral(" moved in from ")) +
                 fetched.otherName;
  if (fetched.failed > 0) {
    text +=
        QStringLiteral(", ") + Format::num(fetched.failed) + QStringLiteral(" couldn\u2019t move");
  }
  session_->toast(text, fetched.failed == 0 ? Toasts::Tone::success : Toasts::Tone::standard);
}

void MigrationRunView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    // One's own move counts as seen running from the start, so that a move finished before the
    // first answer is still announced. The flag has to be set before `watch()` starts the load
    // that reads it.
    sawRunning_ = mine_;
    watch();
  }
}

void MigrationRunView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) {
    // Off screen it asks nothing; showing again watches the move anew.
    watch_ = TaskHandle();
  }
}

// The load fills `run_` by itself; `apply()` is called afterwards for its other work, noting a
// running move or announcing its end. After a failed load it gets the older move, if one is held.
QCoro::Task<> MigrationRunView::load() {
  QPointer<MigrationRunView> self(this);
  auto loading = SettingsChanges::loadReported(*run_, session_, Requests::migrationRun(runId_));
  co_await loading;
  if (self && self->run_->value() != nullptr) {
    // A copy, because `apply()` writes into the very value the resource holds and would otherwise
    // read from what it is overwriting.
    const MigrationRunDetail held = *self->run_->value();
    self->apply(held);
  }
}

// Replaces the former watch with a new one. The task holds weak pointers and its own copy of the
// id, since the view or the session can go while it waits.
void MigrationRunView::watch() {
  QPointer<MigrationRunView> self(this);
  QPointer<WorkspaceSession> session = session_;
  Clock *clock = session_ ? &session_->clock() : &Clock::system();
  const QString id = runId_;
  watch_ = TaskHandle::start([self, session, clock, id](CancelToken cancel) -> QCoro::Task<> {
    // The first fetch is a full load, which can report an error to the view; the requests in the
    // loop below only deliver good answers.
    auto loading = SettingsChanges::reloadIfThere(self);
    co_await loading;
    for (;;) {
      if (!self || !session || cancel.isCancelled()) {
        co_return;
      }
      // Asked anew in each round, so the pace changes by itself when the move finishes and its
      // checks begin, and the task ends when no wait is given.
      const std::optional<std::chrono::milliseconds> wait = self->pollDelay();
      if (!wait) {
        co_return;
      }
      const bool slept = co_await clock->sleep(*wait, cancel);
      if (!slept || !self || !session || cancel.isCancelled()) {
        co_return;
      }
      auto sending = session->send(Requests::migrationRun(id), cancel);
      const auto answer = co_await sending;
      if (!self || cancel.isCancelled()) {
        co_return;
      }
      // A failed request leaves the held move alone. The time below still advances, and the next
      // round asks again.
      if (answer) {
        self->apply(*answer);
      }
      // `now_` is a plain field that sends no signal, so the view must be synced by hand to show
      // the new time. Any sync that `apply()` set off still used the old one.
      self->now_ = clock->now();
      self->sync();
    }
  });
}

void MigrationRunView::retry() {
  // Without a session, or a store for it, the button has no effect.
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr) {
    return;
  }
  // Not tied to the view: a retry that outlives it changes only a view still there.
  QPointer<MigrationRunView> self(this);
  store->run([self](CancelToken) -> QCoro::Task<> {
    auto loading = SettingsChanges::reloadIfThere(self);
    co_await loading;
  });
}

// Does nothing when the session has gone or belongs to no app.
void MigrationRunView::goToAccounts() {
  AppModel *app = session_ ? session_->app() : nullptr;
  if (app != nullptr) {
    app->router()->go(Page::accounts);
  }
}

// Children are found in the order they were added, and `syncFigures` adds them from left to right,
// so the texts come in the order shown.
QStringList MigrationRunView::figureTexts() const {
  QStringList out;
  for (const MigrationStat *stat : figures_->findChildren<MigrationStat *>()) {
    out << stat->text();
  }
  return out;
}

void MigrationRunView::sync() {
  const MigrationRunDetail *held = run_->value();
  const std::optional<APIError> error = run_->error();
  // An error counts only while nothing is held; when a refresh fails, the move already on screen
  // stays.
  const bool failed = error.has_value() && held == nullptr;
  if (failed) {
    if (error_ == nullptr) {
      error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load this move"), *error);
      QPointer<MigrationRunView> self(this);
      connect(error_, &VtoErrorState::retry, this, [self] {
        if (self) {
          self->retry();
        }
      });
      // Index 1 is the place right below the back button, above the cards. The error view is made
      // once and later only hidden or shown.
      column_->insertWidget(1, error_);
    }
    error_->setError(*error);
    error_->setRetrying(run_->refreshing());
  }
  if (error_ != nullptr) {
    error_->setVisible(failed);
  }
  placeholder_->setVisible(!failed && held == nullptr);
  summary_->setVisible(!failed && held != nullptr);
  // Unlike the summary, the inbox card is also visible during the first load, with its table in
  // the loading state.
  itemsCard_->setVisible(!failed);
  if (failed) {
    return;
  }
  items_->setLoading(run_->isLoading());
  fitItems(held != nullptr ? held->items.size() : 0);
  // Passing no value says that the inboxes are not known yet, which differs from a move that has
  // none.
  items_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  if (held != nullptr) {
    syncSummary(*held);
  }
}

void MigrationRunView::syncSummary(const MigrationRunDetail &run) {
  const bool running = runViewRunning(run);
  const bool outgoing = runViewOutgoing(run);
  const bool allGood = !running && run.failed == 0;
  const ThemedColor accent = runViewAccent(run);
  const Counts counts = countsOf(run);

  QString title;
  if (outgoing) {
    title = running ? QStringLiteral("Moving to") : QStringLiteral("Moved to");
  } else {
    title = running ? QStringLiteral("Moving in from") : QStringLiteral("Moved in from");
  }
  summary_->card()->setTitle(title + QLatin1Char(' ') + run.otherName);
  // Uses the badge rule of the history, so a move reads the same in the list and here.
  const RunBadge badge = runBadge(run.status, run.failed);
  badge_->setText(badge.text);
  badge_->setTone(badge.tone);
  badge_->setPulse(badge.pulse);

  syncWire(run, accent);

  runningLine_->setVisible(running);
  doneLine_->setVisible(!running);
  if (running) {
    movedCount_->setValue(run.moved);
    ofText_->setText(QStringLiteral(" of ") + Format::num(run.total) + QStringLiteral(" moved"));
  } else {
    doneIcon_->set(QString(allGood ? Icons::circleCheck : Icons::alert), accent);
    // With all 12 inboxes moved, the text is "12 of " and the count text for 12, then " moved".
    // With 9 of 12 it reads "9 of 12 moved · 3 couldn’t move".
    doneText_->setText(allGood
                           ? Format::num(run.moved) + QStringLiteral(" of ") +
                                 inboxCountText(run.total) + QStringLiteral(" moved")
                           : Format::num(run.moved) + QStringLiteral(" of ") +
                                 Format::num(run.total) + QStringLiteral(" moved \u00b7 ") +
                                 Format::num(run.failed) + QStringLiteral(" couldn\u2019t move"));
  }
  const double took = elapsed();
  timeText_->setText(running ? clockText(took) + QStringLiteral(" so far")
                             : QStringLiteral("Took ") + clockText(took));
  const qint64 through = done();
  // At least one inbox must be through, since the estimate divides by that number, and small moves
  // get no estimate at all.
  const bool estimates = running && through > 0 && run.total >= runViewEstimateFrom;
  estimate_->setVisible(estimates);
  if (estimates) {
    // Assumes that the rest goes at the average pace so far: with 5 of 20 inboxes through after 30
    // seconds, the remaining 15 take 15 * 30 / 5 = 90 seconds.
    estimate_->setText(QStringLiteral("About ") +
                       clockText(double(run.total - through) * took / double(through)) +
                       QStringLiteral(" left"));
  }
  // A move of no inboxes leaves the bar empty instead of dividing by zero; 10 through out of 40
  // fill it to 0.25.
  bar_->setValue(run.total < 1 ? 0.0 : double(through) / double(run.total));
  // The danger look is kept for a finished move in which not one inbox got across. A partial
  // failure shows in the accent and the figures instead.
  bar_->setDanger(run.moved == 0 && run.failed > 0 && !running);

  syncFigures(run, counts);

  // Waits until no check is pending, so the count in the note does not climb while it is being
  // read.
  const bool noted = !running && counts.signInFailed > 0 && counts.checking == 0;
  note_->setVisible(noted);
  if (noted) {
    // After a move out the inboxes belong to the other workspace, so the note points to its owner;
    // after a move in, the reader can reconnect them directly.
    note_->setText(inboxCountText(counts.signInFailed) +
                   QStringLiteral(" moved but couldn\u2019t sign in. ") +
                   (outgoing ? run.otherName + QStringLiteral("\u2019s owner can reconnect them in "
                                                              "Accounts. Hover a red badge below "
                                                              "for the reason.")
                             : QStringLiteral("Reconnect them in Accounts. Hover a red badge "
                                              "below for the reason.")));
  }
  // Shown after each finished move into this workspace that had inboxes, but after a move out only
  // when something failed. A move out that went through completely does not offer it.
  openAccounts_->setVisible(!running && run.total >= 1 && (run.failed > 0 || !outgoing));
}

// Picks the figures that matter at this stage and rebuilds the row only if one of them changed.
void MigrationRunView::syncFigures(const MigrationRunDetail &run, const Counts &counts) {
  const bool running = runViewRunning(run);
  struct Figure {
    qint64 n;
    QString label;
    BadgeTone tone;
  };
  QList<Figure> shown;
  shown.append({run.moved, QStringLiteral("moved"), BadgeTone::success});
  if (running) {
    shown.append({counts.copying, QStringLiteral("copying"), BadgeTone::info});
    shown.append({counts.queued, QStringLiteral("waiting"), BadgeTone::neutral});
  }
  // While the move runs this figure shows even at 0; afterwards it stays only if something failed.
  if (running || run.failed > 0) {
    shown.append({run.failed, QStringLiteral("couldn\u2019t move"), BadgeTone::danger});
  }
  // Appears as soon as any check is pending, so it can read 0 at first and then grow as the checks
  // come in.
  if (counts.signedIn + counts.checking > 0) {
    shown.append({counts.signedIn, QStringLiteral("signed in"), BadgeTone::success});
  }
  if (counts.checking > 0) {
    shown.append({counts.checking, QStringLiteral("checking sign-in"), BadgeTone::info});
  }
  if (counts.signInFailed > 0) {
    shown.append({counts.signInFailed, QStringLiteral("sign-in failed"), BadgeTone::danger});
  }
  // Number and label are enough to tell figures apart, as each label goes with one fixed tone.
  // Equal keys let the widgets stay in place from one poll to the next.
  QStringList keys;
  for (const Figure &figure : shown) {
    keys << QString::number(figure.n) + QLatin1Char(' ') + figure.label;
  }
  if (keys == figureKeys_) {
    return;
  }
  figureKeys_ = keys;
  auto *row = static_cast<QHBoxLayout *>(figures_->layout());
  // Deleted at once and not later, so the old figures have left the layout before the new ones are
  // inserted, and `figureTexts()` cannot find both sets.
  for (MigrationStat *old : figures_->findChildren<MigrationStat *>(Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  int at = 0;
  for (const Figure &figure : shown) {
    row->insertWidget(at++, new MigrationStat(figure.n, figure.label, figure.tone));
  }
}

void MigrationRunView::syncWire(const MigrationRunDetail &run, const ThemedColor &tint) {
  // Until the workspace's details are set, a general name takes their place. The other side comes
  // from the move itself, which is given no logo here.
  const WorkspaceChip::Data here{ws_ ? ws_->name : QStringLiteral("This workspace"),
                                 ws_ ? ws_->publicId.value_or(QString()) : QString(),
                                 ws_ ? ws_->logoUrl : std::nullopt};
  const WorkspaceChip::Data other{run.otherName, run.otherPublicId, std::nullopt};
  const bool outgoing = runViewOutgoing(run);
  const WorkspaceChip::Data from = outgoing ? here : other;
  const WorkspaceChip::Data to = outgoing ? other : here;
  const QString count = inboxCountText(run.total);
  const bool running = runViewRunning(run);
  // Holds what the route can only take when it is built: both ends and the tint. The count and the
  // running state are left out because they have setters. When a move ends, its accent changes
  // from the brand colour, so the key differs and a new route is built.
  const QString key = QStringList{from.name,
                                  from.publicId,
                                  from.logo.value_or(QString()),
                                  to.name,
                                  to.publicId,
                                  to.logo.value_or(QString()),
                                  QString::number(qHash(tint))}
                          .join(QLatin1Char('\n'));
  if (wire_ != nullptr && key == wireKey_) {
    wire_->setCount(count);
    wire_->setRunning(running);
    return;
  }
  wireKey_ = key;
  // On the first call there is no route yet, and deleting null does nothing. Later, deleting the
  // old one also takes it out of the holder's layout before the new one goes in.
  delete wire_;
  wire_ = new TransferWire(from, to, count, running, tint);
  wireSlot_->layout()->addWidget(wire_);
}

} // namespace vto
