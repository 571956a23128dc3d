/*
 * Shows what the selected items can take and starts the work its buttons ask for. showAll derives
 * the text, titles, visibility and loading state afresh from the store, and it is wired to the
 * signals of the selection, the bulk operations, the filter, the session, the list and the model,
 * so no count is kept between calls. Bulk and warm-up requests run through the store's run with
 * weak pointers and not as work of the bar. The page animates the strip from outside through
 * setShift.
 */
#include "rampup/RampupSelectionBar.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupBulkAction.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"
#include "rampup/roadmaps/RoadmapEditor.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/rampup/RequestsRampup.h"
#include "models/workspace/Role.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr int rampupBarSpacing = 8;
constexpr int rampupBarPadding = 16;
constexpr int rampupBarHeight = 44;
constexpr double rampupBarRadius = 12;

// The warm-up run over `rows`: one request each, in order, each awaited before the next. A
// failure is reported and the run goes on; a session gone skips the rest silently. The closing
// summary counts what went through, in the success tone whatever failed on the way.
QCoro::Task<> rampupBarWarmupRun(QPointer<RampupStore> store, QPointer<AppModel> model,
                                 QList<RampupItem> rows, bool enabled, CancelToken cancel) {
  qint64 ok = 0;
  for (const RampupItem &row : rows) {
    // Checked before each request, because the store can go or the run can be cancelled while the
    // previous one was awaited. Leaving here also skips the closing summary.
    if (!store || cancel.isCancelled()) {
      co_return;
    }
    WorkspaceSession *live = store->session();
    if (live == nullptr) {
      continue;
    }
    // The session may be destroyed during the await below, so code after it must use this guarded
    // pointer and not the raw one.
    QPointer<WorkspaceSession> session(live);
    WarmupSettingsPatch patch;
    patch.enabled = enabled;
    auto sending = live->send(Requests::saveWarmupSettings(row.mailboxId, patch), cancel);
    auto answer = co_await sending;
    // The store has to be tested again after the await, before its caches are touched.
    if (!store) {
      co_return;
    }
    if (answer) {
      // Each answer is applied at once, so rows already done show their new state even when a
      // later request fails or the run is cancelled.
      store->caches()->applyItem(*answer);
      ++ok;
    } else {
      // Cancelling is no failure to report: the run ends without an error and without a summary.
      if (answer.error().isCancelled()) {
        co_return;
      }
      if (session) {
        session->report(answer.error(),
                        QStringLiteral("Couldn\u2019t update ") + row.address + QLatin1Char('.'));
      }
    }
  }
  // For five rows of which one fails, the error is reported during the run and the summary then
  // counts 4.
  if (model) {
    model->toasts()->show(
        QStringLiteral("Warm-up ") +
            (enabled ? QStringLiteral("resumed") : QStringLiteral("paused")) +
            QStringLiteral(" on ") +
            Format::plural(ok, QStringLiteral("mailbox"), QStringLiteral("mailboxes")),
        Toasts::Tone::success);
  }
}

} // namespace

RampupSelectionBar::RampupSelectionBar(RampupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  setAccessibleName(QStringLiteral("Selected mailboxes"));
  setFixedHeight(rampupBarHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(rampupBarPadding, 0, rampupBarPadding, 0);
  row->setSpacing(rampupBarSpacing);
  // One line for assistive technology, drawn in two weights.
  count_ = new QWidget;
  auto *count = new QHBoxLayout(count_);
  count->setContentsMargins(0, 0, 0, 0);
  count->setSpacing(0);
  number_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                          false, Qt::AlignLeft | Qt::AlignVCenter);
  words_ = new TextBlock(QString(), vtoText(Tokens::Typography::body, Palette::textSecondary),
                         false, Qt::AlignLeft | Qt::AlignVCenter);
  count->addWidget(number_);
  count->addWidget(words_);
  row->addWidget(count_);
  row->addStretch(1);

  const int secondary = int(ButtonVariant::secondary);
  const int ghost = int(ButtonVariant::ghost);
  pause_ = addButton(QStringLiteral("Pause roadmap"), QString(Icons::pause), secondary);
  resume_ = addButton(QStringLiteral("Resume roadmap"), QString(Icons::play), secondary);
  // The number of days comes from the bulk action's own constant, so the title follows it when it
  // changes.
  extend_ = addButton(QStringLiteral("Extend %1 days").arg(RampupBulkAction::extendDays),
                      QString(Icons::calendar), secondary);
  edit_ = addButton(QStringLiteral("Edit roadmaps"), QString(Icons::pencil),
                    int(ButtonVariant::primary));
  pauseWarmup_ = addButton(QStringLiteral("Pause warmup"), std::nullopt, ghost);
  resumeWarmup_ = addButton(QStringLiteral("Resume warmup"), std::nullopt, ghost);
  clear_ = addButton(QStringLiteral("Clear"), std::nullopt, ghost);

  connect(pause_, &VtoButton::clicked, this, [this] { runBulk(RampupBulkAction::pause); });
  connect(resume_, &VtoButton::clicked, this, [this] { runBulk(RampupBulkAction::resume); });
  connect(extend_, &VtoButton::clicked, this, [this] { runBulk(RampupBulkAction::extend); });
  connect(edit_, &VtoButton::clicked, this, [this] { editRoadmaps(); });
  connect(pauseWarmup_, &VtoButton::clicked, this, [this] { setWarmup(false); });
  connect(resumeWarmup_, &VtoButton::clicked, this, [this] { setWarmup(true); });
  connect(clear_, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->selection()->setSelected({});
    }
  });

  // Different signals share one refresh, since each of these sources can change a count, a right
  // or the busy state. Several may fire for one action; showAll only reads, so running it again
  // gives the same result.
  if (store_) {
    const auto refresh = [this] { showAll(); };
    connect(store_->selection(), &RampupSelection::selectedChanged, this, refresh);
    connect(store_->operations(), &RampupOperations::bulkBusyChanged, this, refresh);
    connect(store_, &RampupStore::filterChanged, this, refresh);
    connect(store_, &RampupStore::sessionChanged, this, refresh);
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
  }
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showAll(); });
  }
  // The signals report later changes only, so the first state is read here.
  showAll();
}

// Buttons appear in the order of these calls, and the layout makes each a child of the bar. The
// variant travels as an int because the header only forward-declares the button class and does not
// know its enum.
VtoButton *RampupSelectionBar::addButton(const QString &title, std::optional<QString> icon,
                                         int variant) {
  auto *made = new VtoButton(title, std::move(icon), ButtonVariant(variant), ButtonSize::sm);
  layout()->addWidget(made);
  buttons_.append(made);
  return made;
}

// Splits the rows two ways at once. A row without a plan, or with one in another state, is in
// neither roadmap count, while the warm-up counts always add up to all rows. For one running, one
// scheduled, one paused and one without a plan, with warm-up on for three, the result is running
// 2, paused 1, warmupOn 3 and warmupOff 1.
RampupSelectionBar::Counts RampupSelectionBar::counts(const QList<RampupItem> &rows) {
  Counts out;
  out.rows = rows;
  for (const RampupItem &row : rows) {
    if (row.plan) {
      // A scheduled plan counts as running here, so it is offered for pausing along with the
      // started ones.
      if (row.plan->state == u"running" || row.plan->isScheduled()) {
        ++out.running;
      } else if (row.plan->isPaused()) {
        ++out.paused;
      }
    }
    if (row.settings.enabled) {
      ++out.warmupOn;
    } else {
      ++out.warmupOff;
    }
  }
  return out;
}

// The words start with a space of their own, so the two parts join without a separator: "3" and "
// mailboxes selected".
QString RampupSelectionBar::countText() const {
  return number_->text() + words_->text();
}

// Matches the title as it stands now, including any count showAll added, such as "Pause roadmap
// 2". isHidden looks at the button's own flag, so a button is still found while the whole bar is
// hidden; null means no such button is offered.
VtoButton *RampupSelectionBar::button(const QString &title) const {
  for (VtoButton *made : buttons_) {
    if (made->title() == title && !made->isHidden()) {
      return made;
    }
  }
  return nullptr;
}

// Without a store or a session nobody may edit, which leaves only the count and "Clear".
bool RampupSelectionBar::canEdit() const {
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

// Can be called at any time and repeatedly. Once the store is gone it leaves the last state as it
// was.
void RampupSelectionBar::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Counts c = counts(store_->selectedItems());
  const qsizetype n = c.rows.size();
  number_->setText(Format::num(n));
  words_->setText(n == 1 ? QStringLiteral(" mailbox selected")
                         : QStringLiteral(" mailboxes selected"));
  count_->setAccessibleName(countText());
  const bool edit = canEdit();
  const bool busy = store_->operations()->bulkBusy();
  pause_->setTitle(QStringLiteral("Pause roadmap ") + Format::num(c.running));
  pause_->setVisible(edit && c.running > 0);
  resume_->setTitle(QStringLiteral("Resume roadmap ") + Format::num(c.paused));
  resume_->setVisible(edit && c.paused > 0);
  // These two depend on the role alone; the other actions also need at least one row they would
  // change.
  extend_->setVisible(edit);
  edit_->setVisible(edit);
  pauseWarmup_->setTitle(QStringLiteral("Pause warmup ") + Format::num(c.warmupOn));
  pauseWarmup_->setVisible(edit && c.warmupOn > 0);
  resumeWarmup_->setTitle(QStringLiteral("Resume warmup ") + Format::num(c.warmupOff));
  resumeWarmup_->setVisible(edit && c.warmupOff > 0);
  // The three buttons share the one busy flag, so starting any of them puts all three into
  // loading. Editing and the warm-up switches stay usable meanwhile.
  for (VtoButton *bulk : {pause_, resume_, extend_}) {
    bulk->setLoading(busy);
  }
  // New titles and buttons that come or go change the width the bar asks for, so the parent layout
  // must measure it again.
  updateGeometry();
}

void RampupSelectionBar::runBulk(int action) {
  // The click is checked again here: a bulk request may already be running, or the role may have
  // changed since the button was drawn.
  if (store_.isNull() || store_->operations()->bulkBusy() || !canEdit()) {
    return;
  }
  // The store keeps the work: the bar may go with the selection while it runs. Without ids the
  // store sends every selected one, those the filter hides too.
  QPointer<RampupStore> store = store_;
  const RampupBulkAction chosen(static_cast<RampupBulkAction::Case>(action));
  store_->run([store, chosen](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto running = store->operations()->bulk(chosen, std::nullopt, std::nullopt, std::nullopt,
                                               false, std::move(cancel));
      co_await running;
    }
  });
}

void RampupSelectionBar::editRoadmaps() {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  RoadmapEditor::present(store_, store_->selectedItems(), model_);
}

// The candidates are picked now and copied into the run, so ticking other rows later does not
// alter it. With five rows selected and two already off, setWarmup(false) sends three requests.
void RampupSelectionBar::setWarmup(bool enabled) {
  if (store_.isNull()) {
    return;
  }
  QList<RampupItem> candidates;
  for (const RampupItem &row : store_->selectedItems()) {
    if (row.settings.enabled != enabled) {
      candidates.append(row);
    }
  }
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  store_->run([store, model, candidates, enabled](CancelToken cancel) {
    return rampupBarWarmupRun(store, model, candidates, enabled, std::move(cancel));
  });
}

// The height is fixed, so only the width is taken from the layout.
QSize RampupSelectionBar::sizeHint() const {
  return QSize(QWidget::sizeHint().width(), rampupBarHeight);
}

void RampupSelectionBar::setShift(double shift) {
  if (shift_ == shift) {
    return;
  }
  shift_ = shift;
  const int moved = int(std::lround(shift));
  // The top and bottom margins move by opposite amounts, so the contents slide without being
  // squeezed. A shift of -4.5 rounds to -5, giving a top of -5 and a bottom of 5, and the 44
  // points of height remain.
  layout()->setContentsMargins(rampupBarPadding, moved, rampupBarPadding, -moved);
  update();
}

void RampupSelectionBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The background follows the exact fraction while the contents move by whole points, so the two
  // can differ by up to half a point during the animation.
  const QRectF frame = QRectF(rect()).translated(0, shift_);
  ControlPaint::fill(painter, frame, rampupBarRadius, Palette::brandSoft.resolved(schemeFor(this)));
}

} // namespace vto
